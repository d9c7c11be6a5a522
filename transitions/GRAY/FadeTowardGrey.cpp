// A picture with every channel moved toward mid-grey.
#include "FadeTowardGrey.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"

// Converts the DIB to a 24-bit one and moves each colour byte of the result toward 128 by the same
// distance, so contrast shrinks as percent grows. The caller must free the result.
void* FadeTowardGrey(const void* dib, int percent)
{
    void* out = DibAs24Bit(dib);
    if (!out)
        return nullptr;
    // 100 percent gives m = 128, enough to bring any byte value to 128.
    const int m = percent * 128 / 100;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)out;
    uint8_t* p = DibPixels(out);
    const int stride = DibRowBytes(h->biWidth, 24);
    for (int y = 0; y < h->biHeight; y++) {
        uint8_t* row = p + (size_t)y * stride;
        for (int i = 0; i < 3 * h->biWidth; i++) {
            const int v = row[i];
            // Stops at 128 instead of crossing it: with m = 64, 100 becomes 128 and 250 becomes
            // 186.
            row[i] = (uint8_t)(v <= 128 ? (v + m < 128 ? v + m : 128) : (v - m > 128 ? v - m : 128));
        }
    }
    return out;
}
