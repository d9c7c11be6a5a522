// DIB creation.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"

COMMON_API void* CreateDib(int width, int height, int bitCount, COLORREF colour)
{
    if (width <= 0 || height <= 0 || (bitCount != 24 && bitCount != 32 && bitCount != 8))
        return nullptr;
    int stride = DibStride(width, bitCount);
    void* dib = NewDib(width, height, bitCount, bitCount == 8 ? 256 : 0);
    if (!dib)
        return nullptr;
    BITMAPINFOHEADER* h = DibHeader(dib);
    uint8_t* bits = DibBits(dib);
    if (bitCount == 8) {
        RGBQUAD* pal = (RGBQUAD*)((uint8_t*)dib + h->biSize);
        for (int i = 0; i < 256; i++)
            pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = (BYTE)i;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                bits[y * stride + x] = GetRValue(colour);
        return dib;
    }
    if ((colour & 0xFFFFFF) == 0)
        return dib; // the block comes zeroed: already black
    int bpp = bitCount / 8;
    for (int y = 0; y < height; y++) {
        uint8_t* row = bits + (size_t)y * stride;
        for (int x = 0; x < width; x++) {
            row[x * bpp + 0] = GetBValue(colour);
            row[x * bpp + 1] = GetGValue(colour);
            row[x * bpp + 2] = GetRValue(colour);
        }
    }
    return dib;
}
