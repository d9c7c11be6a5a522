/*
 * Builds small DIBs from callbacks and reads them back by plain arithmetic on the header and rows.
 * The makers store rows bottom first and Pixel24 flips y the same way, so callers count y from the
 * top throughout. Stride serves both sides, so writing and reading agree on the padding. The
 * makers hand over a block that the caller must free, as Dib does.
 */
#include "DibTestPictures.h"
#include <string.h>

static int Stride(int w, int bits)
{
    // Rounds the bits of a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so 4
    // units or 16 bytes.
    return ((w * bits + 31) / 32) * 4;
}

void* MakePicture(int w, int h, const std::function<COLORREF(int x, int y)>& colour)
{
    void* dib = CreateDib(w, h, 24, 0);
    if (!dib)
        return nullptr;
    uint8_t* bits = (uint8_t*)dib + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            COLORREF c = colour(x, y);
            uint8_t* p = bits + (size_t)Stride(w, 24) * (h - 1 - y) + 3 * x;
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    return dib;
}

void* MakePaletteDib(int w, int h, int bits, const std::vector<COLORREF>& palette,
                     const std::function<int(int x, int y)>& index)
{
    int stride = Stride(w, bits);
    size_t size = sizeof(BITMAPINFOHEADER) + palette.size() * 4 + (size_t)stride * h;
    void* dib = AllocPtr(size);
    BITMAPINFOHEADER* hd = (BITMAPINFOHEADER*)dib;
    hd->biSize = sizeof(BITMAPINFOHEADER);
    hd->biWidth = w;
    hd->biHeight = h;
    hd->biPlanes = 1;
    hd->biBitCount = (WORD)bits;
    hd->biCompression = BI_RGB;
    hd->biClrUsed = (DWORD)palette.size();
    RGBQUAD* pal = (RGBQUAD*)(hd + 1);
    for (size_t i = 0; i < palette.size(); i++)
        pal[i] = RGBQUAD{ GetBValue(palette[i]), GetGValue(palette[i]), GetRValue(palette[i]), 0 };
    uint8_t* rows = (uint8_t*)(pal + palette.size());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* row = rows + (size_t)stride * (h - 1 - y);
            int i = index(x, y);
            // The packed depths OR into the row and so count on zeroed memory from AllocPtr. At 4
            // bits an even x takes the high half of the byte; at 1 bit x = 0 is the top bit.
            if (bits == 8)
                row[x] = (uint8_t)i;
            else if (bits == 4)
                row[x / 2] |= (uint8_t)(i << ((x & 1) ? 0 : 4));
            else if (i)
                row[x / 8] |= (uint8_t)(0x80 >> (x & 7));
        }
    return dib;
}

COLORREF Asymmetric(int x, int y)
{
    return RGB(10 + 37 * x, 20 + 53 * y, (x * 7 + y * 29) & 255);
}

int DibW(const void* dib)
{
    return ((const BITMAPINFOHEADER*)dib)->biWidth;
}
int DibH(const void* dib)
{
    int h = ((const BITMAPINFOHEADER*)dib)->biHeight;
    return h < 0 ? -h : h;
}

COLORREF Pixel24(const void* dib, int x, int y)
{
    const BITMAPINFOHEADER* hd = (const BITMAPINFOHEADER*)dib;
    // RGB leaves the top byte zero, so this marker equals no colour a test expects.
    if (hd->biBitCount != 24 || hd->biHeight <= 0)
        return 0xDEADBEEF;
    const uint8_t* bits = (const uint8_t*)dib + hd->biSize + hd->biClrUsed * 4;
    const uint8_t* p = bits + (size_t)Stride(hd->biWidth, 24) * (hd->biHeight - 1 - y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

std::vector<uint8_t> BlockBytes(const void* block)
{
    const uint8_t* p = (const uint8_t*)block;
    return std::vector<uint8_t>(p, p + GetPtrLen(block));
}

int MaxDifference(const void* a, const void* b)
{
    // -1 also covers a missing DIB, so a comparison with 0 fails instead of reading null.
    if (!a || !b || DibW(a) != DibW(b) || DibH(a) != DibH(b))
        return -1;
    int worst = 0;
    for (int y = 0; y < DibH(a); y++)
        for (int x = 0; x < DibW(a); x++) {
            int d = ChannelDiff(Pixel24(a, x, y), Pixel24(b, x, y));
            if (d > worst)
                worst = d;
        }
    return worst;
}
