// Packed DIB accessors: BITMAPINFOHEADER, colour table, bottom-up rows padded to 4 bytes.
#pragma once
#include <windows.h>
#include <stdint.h>

inline BITMAPINFOHEADER* DibHeader(const void* dib)
{
    return (BITMAPINFOHEADER*)dib;
}
inline int DibWidth(const void* dib)
{
    return DibHeader(dib)->biWidth;
}
inline int DibHeight(const void* dib)
{
    int h = DibHeader(dib)->biHeight;
    // A negative biHeight marks top-down rows, so the sign is dropped and callers get a plain row
    // count.
    return h < 0 ? -h : h;
}
inline int DibStride(int width, int bitCount)
{
    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take
    // 4 words, or 16 bytes.
    return ((width * bitCount + 31) / 32) * 4;
}
inline int DibStride(const void* dib)
{
    return DibStride(DibWidth(dib), DibHeader(dib)->biBitCount);
}
inline int DibColorCount(const void* dib)
{
    const BITMAPINFOHEADER* h = DibHeader(dib);
    if (h->biBitCount > 8)
        return h->biCompression == BI_BITFIELDS ? 3 : (int)h->biClrUsed;
    // A zero biClrUsed stands for a full table, so a 4-bit DIB has 16 entries.
    return h->biClrUsed ? (int)h->biClrUsed : 1 << h->biBitCount;
}
inline uint8_t* DibBits(const void* dib)
{
    return (uint8_t*)dib + DibHeader(dib)->biSize + DibColorCount(dib) * sizeof(RGBQUAD);
}
