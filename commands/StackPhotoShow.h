// The stack-photo show.
#pragma once
#include <windows.h>

struct AlbumRecord;

// 1 when the show runs or the settings were cancelled, 0 on failure.
int StartStackPhoto(HWND owner, AlbumRecord* album);
HWND GetStackPhotoWindow(void);
// Draws the next picture; 1 drawn or the items ran out without loop, 0 when no item gives one.
int PlaceNextStackPhoto(void);
// The bounds a picture's longer side is kept within for size 0..2 on a screen whose shorter side is m.
int StackPhotoBounds(int psize, int m, int* lower, int* upper);
