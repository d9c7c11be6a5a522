// Mouse input of the album window: the button and move handlers of its message table.
#pragma once
#include <windows.h>

LRESULT OnAlbumLButtonDown(HWND window, UINT message, WPARAM wp, LPARAM lp);
LRESULT OnAlbumLButtonDblClk(HWND window, UINT message, WPARAM wp, LPARAM lp);
LRESULT OnAlbumRButtonDown(HWND window, UINT message, WPARAM wp, LPARAM lp);
LRESULT OnAlbumMouseMove(HWND window, UINT message, WPARAM wp, LPARAM lp);

// Set while an item drag that started in an album window runs (a drop on an album is then a move).
extern int AlbumDragStartedHere;
// The item the pointer hovered last: -1 none, -2 after switching to another album.
extern int LastHoveredItem;
// The pointer rests on no item (Enter, Insert and Delete then do nothing).
int IsPointerOffItems(void);
