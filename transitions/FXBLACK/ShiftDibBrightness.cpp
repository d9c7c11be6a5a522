// A picture made lighter or darker by a fixed amount.
#include "ShiftDibBrightness.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"

// Converts the DIB to a 24-bit one and adds a single signed offset to each colour byte of the
// result, which the caller must free.
void* ShiftDibBrightness(const void* dib, int lighten, int amount)
{
    void* out = DibAs24Bit(dib);
    if (!out)
        return nullptr;
    const int k = lighten ? amount : -amount;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)out;
    uint8_t* p = DibPixels(out);
    const int stride = DibRowBytes(h->biWidth, 24);
    for (int y = 0; y < h->biHeight; y++) {
        uint8_t* row = p + (size_t)y * stride;
        // Three bytes per pixel; the padding that fills the row up to stride is left alone.
        for (int i = 0; i < 3 * h->biWidth; i++) {
            // The sum is taken as int so that it can leave the byte range before clamping: 200 +
            // 100 gives 300, stored as 255, where a byte would wrap to 44.
            const int v = row[i] + k;
            row[i] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    return out;
}
