// Files dropped on an album window.
#pragma once
#include <windows.h>
#include <shellapi.h>

struct AlbumRecord;

LRESULT OnAlbumDropFiles(HWND window, UINT message, WPARAM wp, LPARAM lp);
// Moves frames (a drag from this window) or starts the insertion job; finishes the drop.
void DropFilesOnAlbum(HWND target, HWND source, HDROP drop, AlbumRecord* album, int onCover);
