// Scaling packed DIBs: one pass, or in steps of 1.5 for large enlargements.
#include "TransitionDib.h"
#include "TransitionBlocks.h"
#include "TransitionLimits.h"
#include "DibPixelAccess.h"
#include <string.h>

// Resizes packed DIBs into newly allocated ones, leaving the source untouched. ScaleDibOnce does
// one pass, taking the nearest pixel, averaging blocks or blending neighbours. ScaleDibStepwise
// asks StepwiseScaleSizes for a list of sizes and feeds each result into the next pass. A null
// result means bad arguments, lack of memory or a scaling ended with Escape.
static int RectWidth(const RECT* r)
{
    return r->right - r->left;
}
static int RectHeight(const RECT* r)
{
    return r->bottom - r->top;
}

static void* NewDibLike(const void* dib, int w, int h)
{
    const BITMAPINFOHEADER* src = (const BITMAPINFOHEADER*)dib;
    int64_t rows = (int64_t)DibRowBytes(w, src->biBitCount) * h;
    size_t head = src->biSize + DibColourTableBytes(src);
    if (rows + (int64_t)head > kMaxDibBytes)
        return nullptr;
    BITMAPINFOHEADER* out = (BITMAPINFOHEADER*)AllocBlock(head + (size_t)rows);
    if (!out)
        return nullptr;
    // The copied head brings along depth, colour table and masks. The new sides must be set after
    // it, or the copy would overwrite them.
    memcpy(out, dib, head);
    out->biWidth = w;
    out->biHeight = h;
    out->biSizeImage = (DWORD)rows;
    return out;
}

// One pending Escape key-down ends an abortable scaling.
static bool EscapePressed()
{
    MSG msg;
    // PM_REMOVE takes one key-down off the thread's queue, whichever key it was.
    return PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) && msg.wParam == VK_ESCAPE;
}

static int Channel(int base, int vertical, int horizontal, int dy, int dx)
{
    // The weights are in 256ths and 128 rounds: base 100, vertical 200 and dy 64 with dx 0 give
    // 100 + (6528 >> 8) = 125.
    int v = base + (((vertical - base) * dy + (horizontal - base) * dx + 128) >> 8);
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

void* ScaleDibOnce(const void* dib, const RECT* size, int smooth, int abortable)
{
    if (!DibIsUsable(dib) || !size)
        return nullptr;
    int w = RectWidth(size), h = RectHeight(size);
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
        return nullptr;
    void* converted = nullptr;
    // Blending works on colour bytes and would make nonsense of palette indices, so smooth scaling
    // yields a 24-bit result. If the conversion fails, the nearest pixel is taken at the original
    // depth.
    if (smooth && DibBitCount(dib) != 24) {
        converted = DibAs24Bit(dib);
        if (converted)
            dib = converted;
        else
            smooth = 0;
    }
    const BITMAPINFOHEADER* sh = (const BITMAPINFOHEADER*)dib;
    const int SW = sh->biWidth, SH = sh->biHeight, bits = sh->biBitCount;
    void* out = NewDibLike(dib, w, h);
    if (!out) {
        FreeBlock(&converted);
        return nullptr;
    }
    const uint8_t* src = DibPixels(dib);
    uint8_t* dst = DibPixels(out);
    const int srcStride = DibRowBytes(SW, bits), dstStride = DibRowBytes(w, bits);
    const bool shrinkBoth = SW >= 2 * w && SH >= 2 * h;
    for (int y = 0; y < h; y++) {
        // The queue is looked at on rows 15, 31 and so on, so a result of fewer than 16 rows
        // cannot be interrupted.
        if (abortable && y % 16 == 15 && EscapePressed()) {
            FreeBlock(&out);
            // Leaves the loop instead of returning, so that the converted copy is still freed
            // below.
            break;
        }
        uint8_t* drow = dst + (size_t)y * dstStride;
        if (SW == w && SH == h) {
            memcpy(drow, src + (size_t)y * srcStride, (size_t)dstStride);
            continue;
        }
        // Both pictures are stored bottom-up, so stored rows map to stored rows without flipping.
        const int sy = (int)((int64_t)y * SH / h);
        const int fy = (int)(((int64_t)y * 256 * SH / h) % 256);
        for (int x = 0; x < w; x++) {
            const int sx = (int)((int64_t)x * SW / w);
            // The fraction in 256ths: from 10 to 15 columns, x = 1 gives sx 0 and fx 170.
            const int fx = (int)(((int64_t)x * 256 * SW / w) % 256);
            if (!smooth) {
                SetPixelAt(drow, x, bits, PixelAt(src + (size_t)sy * srcStride, sx, bits));
            } else if (shrinkBoth) {
                // Each target pixel is the mean of a block of whole source pixels; shrinking 100
                // to 40 averages 2 x 2 blocks.
                const int bw = SW / w, bh = SH / h;
                int sums[3] = { 0, 0, 0 }, count = 0;
                for (int yy = sy; yy < sy + bh && yy < SH; yy++) {
                    const uint8_t* p = src + (size_t)yy * srcStride;
                    for (int xx = sx; xx < sx + bw && xx < SW; xx++, count++)
                        for (int c = 0; c < 3; c++)
                            sums[c] += p[3 * xx + c];
                }
                for (int c = 0; c < 3; c++)
                    drow[3 * x + c] = (uint8_t)(count ? sums[c] / count : 0);
            } else {
                // The nearer source pixel becomes the base and the one on the other side its
                // neighbour. With fx 170, column 1 is the base and column 0 gets the weight 256 -
                // 170 = 86.
                int bx = fx > 127 ? sx + 1 : sx, by = fy > 127 ? sy + 1 : sy;
                if (bx > SW - 1)
                    bx = SW - 1;
                if (by > SH - 1)
                    by = SH - 1;
                const int dx = fx > 127 ? 256 - fx : fx, dy = fy > 127 ? 256 - fy : fy;
                int hx = fx > 127 ? bx - 1 : bx + 1, vy = fy > 127 ? by - 1 : by + 1;
                // At the picture's edge the base stands in for the missing neighbour, so that
                // direction adds nothing.
                if (hx < 0 || hx > SW - 1)
                    hx = bx;
                if (vy < 0 || vy > SH - 1)
                    vy = by;
                const uint8_t* base = src + (size_t)by * srcStride + 3 * bx;
                const uint8_t* horz = src + (size_t)by * srcStride + 3 * hx;
                const uint8_t* vert = src + (size_t)vy * srcStride + 3 * bx;
                for (int c = 0; c < 3; c++)
                    drow[3 * x + c] = (uint8_t)Channel(base[c], vert[c], horz[c], dy, dx);
            }
        }
    }
    FreeBlock(&converted);
    return out;
}

int StepwiseScaleSizes(int sw, int sh, int tw, int th, SIZE* sizes, int capacity)
{
    int count = 0;
    auto add = [&](int w, int h) {
        if (count < capacity) {
            sizes[count].cx = w;
            sizes[count].cy = h;
        }
        // Counts sizes that did not fit as well, so the caller can tell from the result that its
        // array was too small.
        count++;
    };
    if (sw == tw && sh == th)
        return 0;
    // One pass is enough when either side grows at most 2.5 times, or when a source side is 10
    // pixels or less.
    if ((int64_t)sw * 5 >= (int64_t)tw * 2 || (int64_t)sh * 5 >= (int64_t)th * 2 || sw <= 10 || sh <= 10) {
        add(tw, th);
        return count;
    }
    // Starts from the largest size with the target's proportions that fits in the source: 100 x 50
    // to 400 x 400 has g = 8 and first goes to 50 x 50.
    double g = (double)tw / sw > (double)th / sh ? (double)tw / sw : (double)th / sh;
    int w = (int)(tw / g), h = (int)(th / g);
    if (w < 1)
        w = 1;
    if (h < 1)
        h = 1;
    if (w != sw || h != sh)
        add(w, h);
    // From 100 x 100 to 400 x 400 this gives 150, 225 and then 400, as 337 is beyond 0.8 * 400.
    // The side with the larger ratio starts at about its source length, so it grows each round and
    // the loop ends.
    for (;;) {
        w = (int)(w * 1.5);
        h = (int)(h * 1.5);
        if (w > tw || h > th || w > 0.8 * tw || h > 0.8 * th) {
            add(tw, th);
            return count;
        }
        add(w, h);
    }
}

void* ScaleDibStepwise(const void* dib, const RECT* size, int smooth, int abortable)
{
    if (!DibIsUsable(dib) || !size)
        return nullptr;
    int dims[2];
    DibDimensions(dib, dims);
    int tw = RectWidth(size), th = RectHeight(size);
    if (tw <= 0 || th <= 0)
        return nullptr;
    // Equal sizes give no steps at all, so the copy has to be made here for the caller to get a
    // DIB of its own.
    if (dims[0] == tw && dims[1] == th)
        return CopyDib(dib);
    SIZE steps[64];
    int n = StepwiseScaleSizes(dims[0], dims[1], tw, th, steps, 64);
    if (n > 64)
        return nullptr;
    void* current = nullptr;
    for (int i = 0; i < n; i++) {
        RECT r = { 0, 0, steps[i].cx, steps[i].cy };
        void* next = ScaleDibOnce(current ? current : dib, &r, smooth, abortable);
        // The previous step was the source of this one and can go only now; the caller's own DIB
        // is not freed.
        FreeBlock(&current);
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}
