// Pictures of the program's windows.
#pragma once
#include <windows.h>

// A new 24-bit DIB of the bookshelf, an album window or a picture window; box null = client size.
void* SnapshotWindowToDib(HWND window, const SIZE* box, int mark);
