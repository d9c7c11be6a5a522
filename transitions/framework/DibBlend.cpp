// Blending one picture onto another.
#include "TransitionDib.h"
#include "TransitionBlocks.h"

// Returns a new 24-bit copy of the base with the overlay mixed in at the rectangle, leaving both
// inputs unchanged; the caller frees the result. The overlay is brought to the rectangle's size
// and 24 bits first, then mixed row by row, and parts outside the base are left out. Percent 0
// keeps the base and 100 shows the overlay alone.
void* BlendDibOnto(const void* base, const RECT* rect, const void* overlay, int percent, COLORREF key)
{
    if (!DibIsUsable(base) || !DibIsUsable(overlay) || !rect)
        return nullptr;
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    void* out = DibAs24Bit(base);
    // an overlay of the rectangle's size in 24 bits is used as it is, not copied first
    int dims[2];
    const bool asItIs = DibBitCount(overlay) == 24 && DibDimensions(overlay, dims) &&
                        dims[0] == rect->right - rect->left && dims[1] == rect->bottom - rect->top;
    void* scaled = asItIs ? nullptr : ScaleDibStepwise(overlay, rect, 1, 0);
    if (scaled && DibBitCount(scaled) != 24) {
        void* wide = DibAs24Bit(scaled);
        FreeBlock(&scaled);
        scaled = wide;
    }
    if (!out || (!scaled && !asItIs)) {
        FreeBlock(&out);
        FreeBlock(&scaled);
        return nullptr;
    }
    const void* drawn = asItIs ? overlay : scaled;
    const BITMAPINFOHEADER* bh = (const BITMAPINFOHEADER*)out;
    const BITMAPINFOHEADER* oh = (const BITMAPINFOHEADER*)drawn;
    const int BW = bh->biWidth, BH = bh->biHeight, OW = oh->biWidth, OH = oh->biHeight;
    const int bStride = DibRowBytes(BW, 24), oStride = DibRowBytes(OW, 24);
    uint8_t* bp = DibPixels(out);
    const uint8_t* op = DibPixels(drawn);
    // Overlay pixels of the key colour leave the base as it is. A key of -1 means no key: a pixel
    // has only 24 bits and can't equal 0xFFFFFFFF.
    const uint32_t keyValue = key == (COLORREF)-1 ? 0xFFFFFFFFu : (key & 0xFFFFFF);
    for (int oy = 0; oy < OH; oy++) {
        const int by = rect->top + oy; // top-down rows
        if (by < 0 || by >= BH)
            continue;
        // Both pictures are stored bottom-up: with BH 100, row 0 of the picture is stored row 99.
        uint8_t* brow = bp + (size_t)(BH - 1 - by) * bStride;
        const uint8_t* orow = op + (size_t)(OH - 1 - oy) * oStride;
        if (keyValue == 0xFFFFFFFFu && rect->left >= 0 && rect->left + OW <= BW) {
            // no key and the row inside: every byte blends
            uint8_t* b = brow + 3 * rect->left;
            // With percent 25, an overlay byte of 200 over 100 gives (5000 + 7500) / 100 = 125.
            for (int k = 0; k < 3 * OW; k++)
                b[k] = (uint8_t)((percent * orow[k] + (100 - percent) * b[k]) / 100);
            continue;
        }
        for (int ox = 0; ox < OW; ox++) {
            const int bx = rect->left + ox;
            if (bx < 0 || bx >= BW)
                continue;
            const uint8_t* o = orow + 3 * ox;
            // The stored bytes are blue, green, red, while a COLORREF has red lowest, so they are
            // put together in that order for the comparison.
            if (((uint32_t)o[0] << 16 | (uint32_t)o[1] << 8 | o[2]) == keyValue)
                continue;
            uint8_t* b = brow + 3 * bx;
            for (int c = 0; c < 3; c++)
                b[c] = (uint8_t)((percent * o[c] + (100 - percent) * b[c]) / 100);
        }
    }
    // Only the scaled copy is freed; an overlay used as it is still belongs to the caller.
    FreeBlock(&scaled);
    return out;
}
