// Files found in an album folder without an item, taken in as items when the window opens.
#pragma once
#include <windows.h>

struct AlbumRecord;

// Adopts the album's stray files (its list from the index reader) and frees the list.
void AdoptStrayFiles(HWND owner, AlbumRecord* album);
// UM_ADOPTALBUMFILES of the album window.
LRESULT OnAlbumAdoptFiles(HWND window, UINT message, WPARAM wp, LPARAM lp);
// A 320 x 240 picture of the path's file name, 8 bits per pixel; null on failure. The caller frees it.
void* MakeFileNamePicture(const char* path);
// Names of the album folder that are never adopted (the first part of a relative path counts).
int IsReservedAlbumName(const char* relativeName);
