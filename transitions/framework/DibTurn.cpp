// Turning, flipping, mirroring and cutting packed DIBs of any bit depth.
#include "TransitionDib.h"
#include "TransitionBlocks.h"
#include "DibPixelAccess.h"

// A DIB of the source's depth and colour table with new sides.
static void* NewDibOfDepth(const void* dib, int w, int h)
{
    const BITMAPINFOHEADER* s = (const BITMAPINFOHEADER*)dib;
    size_t head = s->biSize + DibColourTableBytes(s);
    int64_t rows = (int64_t)DibRowBytes(w, s->biBitCount) * h;
    BITMAPINFOHEADER* out = (BITMAPINFOHEADER*)AllocBlock(head + (size_t)rows);
    if (!out)
        return nullptr;
    // Has to come before the new sides are set, because the copied header still holds those of the
    // source.
    memcpy(out, dib, head);
    out->biWidth = w;
    out->biHeight = h;
    out->biSizeImage = (DWORD)rows;
    return out;
}

// Maps every pixel (x, top-down y) of the source to (x', y') of a new w x h picture.
template <typename Map>
static void* Remap(const void* dib, int w, int h, Map map)
{
    if (!DibIsUsable(dib))
        return nullptr;
    void* out = NewDibOfDepth(dib, w, h);
    if (!out)
        return nullptr;
    const BITMAPINFOHEADER* s = (const BITMAPINFOHEADER*)dib;
    const int SW = s->biWidth, SH = s->biHeight, bits = s->biBitCount;
    const int sStride = DibRowBytes(SW, bits), dStride = DibRowBytes(w, bits);
    const uint8_t* sp = DibPixels(dib);
    uint8_t* dp = DibPixels(out);
    for (int y = 0; y < SH; y++) {
        // Rows are stored bottom-up, so row y from the top lies SH - 1 - y rows into the pixels;
        // the target row below is turned round in the same way.
        const uint8_t* row = sp + (size_t)(SH - 1 - y) * sStride;
        for (int x = 0; x < SW; x++) {
            int tx, ty;
            // The map must send the source one to one onto w x h: tx and ty are used unchecked,
            // and a target pixel that no source pixel maps to is not written.
            map(x, y, SW, SH, tx, ty);
            SetPixelAt(dp + (size_t)(h - 1 - ty) * dStride, tx, bits, PixelAt(row, x, bits));
        }
    }
    return out;
}

static int Width(const void* dib)
{
    // The callers ask for the sides before Remap has checked the DIB, so null must be bearable
    // here.
    return dib ? ((const BITMAPINFOHEADER*)dib)->biWidth : 0;
}
static int Height(const void* dib)
{
    return dib ? ((const BITMAPINFOHEADER*)dib)->biHeight : 0;
}

// A quarter turn clockwise with the sides swapped: in a 3 x 2 picture the top-left pixel (0, 0)
// goes to (1, 0), the top-right corner of the 2 x 3 result.
void* TurnDib90(const void* dib)
{
    return Remap(dib, Height(dib), Width(dib), [](int x, int y, int, int sh, int& tx, int& ty) {
        tx = sh - 1 - y;
        ty = x;
    });
}

// A quarter turn anticlockwise: the top-left pixel of a 3 x 2 picture goes to (0, 2), the
// bottom-left corner.
void* TurnDib270(const void* dib)
{
    return Remap(dib, Height(dib), Width(dib), [](int x, int y, int sw, int, int& tx, int& ty) {
        tx = y;
        ty = sw - 1 - x;
    });
}

// Reverses both axes, so (0, 0) of a 3 x 2 picture lands on (2, 1) and the sides stay as they are.
void* TurnDib180(const void* dib)
{
    return Remap(dib, Width(dib), Height(dib), [](int x, int y, int sw, int sh, int& tx, int& ty) {
        tx = sw - 1 - x;
        ty = sh - 1 - y;
    });
}

void* FlipDibRows(const void* dib)
{
    return Remap(dib, Width(dib), Height(dib), [](int x, int y, int, int sh, int& tx, int& ty) {
        tx = x;
        ty = sh - 1 - y;
    });
}

void* MirrorDibColumns(const void* dib)
{
    return Remap(dib, Width(dib), Height(dib), [](int x, int y, int sw, int, int& tx, int& ty) {
        tx = sw - 1 - x;
        ty = y;
    });
}

BOOL CutDibRect(const void* dib, const RECT* rect, void** out)
{
    // Cleared before any check, so a FALSE result does not leave an old pointer with the caller.
    if (out)
        *out = nullptr;
    if (!out || !rect || !DibIsUsable(dib))
        return FALSE;
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    const int SW = Width(dib), SH = Height(dib);
    // The rectangle is in top-down coordinates and must start inside the picture, but it may reach
    // past the right and bottom edges.
    if (rect->left < 0 || rect->top < 0 || w <= 0 || h <= 0 || rect->left >= SW || rect->top >= SH)
        return FALSE;
    void* cut = NewDibOfDepth(dib, w, h);
    if (!cut)
        return FALSE;
    const int bits = DibBitCount(dib);
    const int sStride = DibRowBytes(SW, bits), dStride = DibRowBytes(w, bits);
    const uint8_t* sp = DibPixels(dib);
    uint8_t* dp = DibPixels(cut);
    // The cut keeps the full size asked for, while copying stops at the source's edge: left 90 and
    // width 20 in a picture 100 wide copy 10 columns.
    for (int y = 0; y < h && rect->top + y < SH; y++) {
        const uint8_t* srow = sp + (size_t)(SH - 1 - (rect->top + y)) * sStride;
        uint8_t* drow = dp + (size_t)(h - 1 - y) * dStride;
        for (int x = 0; x < w && rect->left + x < SW; x++)
            SetPixelAt(drow, x, bits, PixelAt(srow, rect->left + x, bits));
    }
    *out = cut;
    return TRUE;
}
