// Paints the empty designed shelf (frame, backdrop with its bookend, caption band) from the
// bookshelf design pictures; the bookshelf draws its books over it.
#pragma once
#include <windows.h>

// 0 when the pictures are not loaded (the caller paints plainly).
int PaintDesignedShelf(HDC dc, int width, int height, const char* caption);
