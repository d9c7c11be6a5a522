// A picture handed over by a picture window, and dropped design packs and page layouts.
#pragma once
#include <windows.h>

struct AlbumRecord;

// UM_INSERTPICTURE: wParam the insert position + 1, lParam a global atom with a temporary picture's path.
LRESULT OnAlbumInsertPicture(HWND window, UINT message, WPARAM wp, LPARAM lp);
// A single dropped design pack or page layout installed; 0 when the file is neither.
int DropPackOrLayout(HWND window, AlbumRecord* album, const char* path);
int IsDesignPackOrLayoutFile(const char* path);
