// Pixel packers for surface formats.
#include "D3dPixelPack.h"

// Converts rows of 24-bit blue, green, red pixels into a surface format, low byte first.
// PixelBytesOf sets the step between pixels and must agree with what PackPixel writes; in both,
// unlisted formats count as four bytes, with the top one 0.
int PixelBytesOf(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return 2;
    default: return 4;
    }
}

void PackPixel(D3DFORMAT format, uint8_t b, uint8_t g, uint8_t r, uint8_t* dst)
{
    switch (format) {
    case D3DFMT_R8G8B8:
        dst[0] = b;
        dst[1] = g;
        dst[2] = r;
        break;
    case D3DFMT_R5G6B5: {
        // Red 255, green 128, blue 0 gives 31, 32, 0, or 0xFC00, stored as 00 FC.
        uint16_t v = (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        dst[0] = (uint8_t)v;
        dst[1] = (uint8_t)(v >> 8);
        break;
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        uint16_t v = (uint16_t)(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); // top bit 0
        dst[0] = (uint8_t)v;
        dst[1] = (uint8_t)(v >> 8);
        break;
    }
    default: {
        uint32_t v = ((uint32_t)r << 16) | ((uint32_t)g << 8) | b;
        dst[0] = (uint8_t)v;
        dst[1] = (uint8_t)(v >> 8);
        dst[2] = (uint8_t)(v >> 16);
        dst[3] = (uint8_t)(v >> 24);
        break;
    }
    }
}

// dst needs count times the pixel size; no row padding is written.
void PackRow(D3DFORMAT format, const uint8_t* bgr, int count, uint8_t* dst)
{
    int step = PixelBytesOf(format);
    for (int x = 0; x < count; x++, bgr += 3, dst += step)
        PackPixel(format, bgr[0], bgr[1], bgr[2], dst);
}
