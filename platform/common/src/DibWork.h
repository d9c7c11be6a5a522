// Helpers of the DIB exports: checking a packed DIB, viewing its pixels, 24-bit working copies.
#pragma once
#include <windows.h>
#include "DibPixels.h"
#include "PictureLimits.h"

const int kDibMaxSide = kMaxPictureSide;

// Header sane, depth 1/4/8/16/24/32 uncompressed or bit fields, size within the picture limits.
bool IsUsableDib(const void* dib);
// Offset of the pixel rows from the start of a packed DIB.
size_t DibPixelOffset(const BITMAPINFOHEADER* h);
// A new bottom-up DIB of w x h at a depth with `colours` zeroed palette entries; null on bad size or no memory.
void* NewDib(int w, int h, int bits, int colours);
// A new 24-bit bottom-up DIB of w x h, black; null on bad size or no memory.
void* NewDib24(int w, int h);
// A new w x h DIB of 1, 4 or 8 bits with `colours` palette entries (zeroed); null on failure.
void* NewPaletteDib(int w, int h, int bits, int colours);
// View of a 24-bit DIB (bottom-up or top-down) with the top row as row 0.
PixelView DibView(void* dib24);
// The DIB itself when it is 24-bit BI_RGB, else a 24-bit copy stored in *temp (caller frees *temp).
// Null when the DIB is unusable or no memory.
void* Borrow24(const void* dib, void** temp);
// New 24-bit copy of any usable DIB.
void* FullColourCopy(const void* dib);
// COLORREF of pixel (x, y), y = 0 the top row; -1 outside or unusable.
COLORREF ReadDibPixel(const void* dib, int x, int y);

// Pixel colour helpers on B,G,R bytes.
inline uint32_t PixelColour(const uint8_t* p)
{
    return p[2] | (p[1] << 8) | ((uint32_t)p[0] << 16);
}
inline void SetPixelColour(uint8_t* p, uint32_t c)
{
    p[0] = (uint8_t)(c >> 16), p[1] = (uint8_t)(c >> 8), p[2] = (uint8_t)c;
}
