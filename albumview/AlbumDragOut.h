// Items dragged out of an album window as files, and what a drag out does over album windows.
#pragma once
#include <windows.h>
#include "TimerIds.h"

struct AlbumRecord;

enum { ALBUM_REMOVAL_TIMER_MS = 50 };

// Drags the album's prepared file list out (DragSelectionOut) with its workers held, then sets the
// removal timer. The drop effect, or -1 as DragSelectionOut.
int DragItemFilesOut(AlbumRecord* album);
// Timer 11: the items whose picture a drop target moved away leave the album.
void OnAlbumRemovalTimer(AlbumRecord* album);
// Removes the items whose picture is one of the listed files and no longer exists; an item that
// still has a memo or sound file of its own (not in the list) keeps its frame. The count removed.
int RemoveMovedOutItems(AlbumRecord* album, int count, const char* paths);
// What a drag out does over an album window (the spread under the point turns after a pause; 1 when
// the window is an album window) and over a bookmark tab (its spread turns).
int FeedbackOverAlbum(HWND window, POINT screen, DWORD* lastTurn);
void FeedbackOverBookmark(HWND window, DWORD* lastTurn);
