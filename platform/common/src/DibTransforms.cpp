// DIB transforms: crop, resize, fit, quarter turns, mirrors, free rotation, composing, margins.
// Each returns a new 24-bit DIB (the caller frees it) and leaves its input alone.
#include "Common.h"
#include "CommonPictureBlocks.h"
#include "DibWork.h"

// Runs fn(srcView, dstView) over a 24-bit working copy of dib and a new w x h result.
template <typename Fn>
static void* Transform(const void* dib, int w, int h, Fn fn)
{
    void* temp;
    void* src = Borrow24(dib, &temp);
    if (!src)
        return nullptr;
    void* out = NewDib24(w, h);
    // When fn reports failure the new DIB is discarded, not handed out half written.
    if (out && !fn(DibView(src), DibView(out)))
        FreePtr(&out);
    // Freed only after fn has run, since src may lie in this block.
    FreePtr(&temp);
    return out;
}

// Leaves w and h untouched when it returns false.
static bool DibDims(const void* dib, int* w, int* h)
{
    SIZE s;
    if (!GetDibSize(dib, &s))
        return false;
    *w = s.cx, *h = s.cy;
    return true;
}

// Largest w x h of the same proportions inside the box; unchanged when it fits and may not grow.
static void FitSize(int w, int h, int boxW, int boxH, int enlarge, int* outW, int* outH)
{
    if (!enlarge && w <= boxW && h <= boxH) {
        *outW = w, *outH = h;
        return;
    }
    // Cross-multiplied to find the limiting side without fractions, in 64 bits so large sides do
    // not overflow. For 400 x 300 in 200 x 200, 80000 >= 60000 makes the width the limit, and the
    // height is (60000 + 200) / 400 = 150.
    if ((long long)w * boxH >= (long long)h * boxW) {
        *outW = boxW;
        *outH = (int)(((long long)h * boxW + w / 2) / w);
    } else {
        *outH = boxH;
        *outW = (int)(((long long)w * boxH + h / 2) / h);
    }
    // Very thin pictures would round to nothing: 1000 x 1 in a 100 x 100 box gives height 0,
    // raised to 1 here.
    if (*outW < 1)
        *outW = 1;
    if (*outH < 1)
        *outH = 1;
}

// Resizes rect in place from its top-left corner, without centring it in the box. An empty or
// inverted rect returns 0 and is left as it was.
COMMON_API int GetJustifyedRect(RECT* rect, int boxWidth, int boxHeight, int enlarge)
{
    if (!rect || boxWidth <= 0 || boxHeight <= 0)
        return 0;
    int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0)
        return 0;
    int fw, fh;
    FitSize(w, h, boxWidth, boxHeight, enlarge, &fw, &fh);
    rect->right = rect->left + fw;
    rect->bottom = rect->top + fh;
    return 1;
}

// A part that hangs over the edge is clipped, so the result can be smaller than asked for. A part
// wholly outside returns 0 with *out null.
COMMON_API int CropDib(const void* dib, const RECT* part, void** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    int w, h;
    if (!part || !DibDims(dib, &w, &h))
        return 0;
    RECT r = *part, all = { 0, 0, w, h };
    if (!IntersectRect(&r, &r, &all))
        return 0;
    *out = Transform(dib, r.right - r.left, r.bottom - r.top, [&](const PixelView& s, const PixelView& d) {
        // The sub-view shares the source's rows: only the start and size change, while the stride
        // still steps over whole source rows.
        PixelView sub = s;
        sub.top = PixelAt(s, r.left, r.top);
        sub.width = d.width, sub.height = d.height;
        return CopyPixels(sub, d);
    });
    return *out ? 1 : 0;
}

static void* Resized(const void* dib, int w, int h, ResizeFilter filter)
{
    return Transform(dib, w, h,
                     [filter](const PixelView& s, const PixelView& d) { return ResizePixels(s, d, filter); });
}

COMMON_API void* GetModifyedDib(const void* dib, int width, int height, int smooth, int reserved)
{
    (void)reserved;
    if (width <= 0 || height <= 0 || width > kDibMaxSide || height > kDibMaxSide)
        return nullptr;
    return Resized(dib, width, height, smooth ? kResizeSmooth : kResizeNearest);
}

// The part is clipped first and what remains is stretched to the full width x height. Asking for
// columns 0-200 of a picture 100 wide at width 400 therefore enlarges 4 times, not 2.
COMMON_API void* GetModifyedDibPart(const void* dib, const RECT* part, int width, int height, int smooth)
{
    int w, h;
    if (!part || width <= 0 || height <= 0 || width > kDibMaxSide || height > kDibMaxSide ||
        !DibDims(dib, &w, &h))
        return nullptr;
    RECT r = *part, all = { 0, 0, w, h };
    if (!IntersectRect(&r, &r, &all))
        return nullptr;
    ResizeFilter filter = smooth ? kResizeSmoothSampled : kResizeNearest;
    return Transform(dib, width, height, [&](const PixelView& s, const PixelView& d) {
        PixelView sub = s;
        sub.top = PixelAt(s, r.left, r.top);
        sub.width = r.right - r.left, sub.height = r.bottom - r.top;
        return ResizePixels(sub, d, filter);
    });
}

COMMON_API void* GetJustifyedDib(const void* dib, int width, int height, int enlarge, int smooth,
                                 int reserved)
{
    (void)reserved;
    int w, h;
    if (width <= 0 || height <= 0 || !DibDims(dib, &w, &h))
        return nullptr;
    int fw, fh;
    FitSize(w, h, width, height, enlarge, &fw, &fh);
    // No resampling is needed, but the caller still gets a DIB of its own to free.
    if (fw == w && fh == h)
        return FullColourCopy(dib);
    return Resized(dib, fw, fh, smooth ? kResizeSmooth : kResizeNearest);
}

COMMON_API void* Rotate90CW(const void* dib)
{
    int w, h;
    // Height and width are passed in exchanged order, as the result of a quarter turn needs.
    return DibDims(dib, &w, &h) ? Transform(dib, h, w, RotatePixels90CW) : nullptr;
}

COMMON_API void* Rotate90CCW(const void* dib)
{
    int w, h;
    return DibDims(dib, &w, &h) ? Transform(dib, h, w, RotatePixels90CCW) : nullptr;
}

COMMON_API void* MirrorHorz(const void* dib)
{
    int w, h;
    return DibDims(dib, &w, &h) ? Transform(dib, w, h, MirrorPixelsHorz) : nullptr;
}

COMMON_API void* MirrorVert(const void* dib)
{
    int w, h;
    return DibDims(dib, &w, &h) ? Transform(dib, w, h, MirrorPixelsVert) : nullptr;
}

COMMON_API void* RotateDib(const void* dib, int angle, COLORREF edgeColour)
{
    int w, h;
    if (!DibDims(dib, &w, &h))
        return nullptr;
    // The remainder keeps the sign of angle, so negative turns are brought into 0-35999: -9000
    // becomes 27000, a quarter turn anticlockwise.
    int a = angle % 36000;
    if (a < 0)
        a += 36000;
    // Multiples of 90 degrees only move pixels, so they avoid the blending and the edge colour of
    // the general case.
    switch (a) {
    case 0: return FullColourCopy(dib);
    case 9000: return Rotate90CW(dib);
    case 18000: return Transform(dib, w, h, RotatePixels180);
    case 27000: return Rotate90CCW(dib);
    }
    int rw, rh;
    RotatedSize(w, h, a, &rw, &rh);
    // Without an edge colour the corners become white.
    uint32_t edge = edgeColour == (COLORREF)-1 ? 0xFFFFFF : edgeColour & 0xFFFFFF;
    return Transform(dib, rw, rh, [a, edge](const PixelView& s, const PixelView& d) {
        return RotatePixelsAngle(s, d, a, edge);
    });
}

// Blends into *target in place, but a target that is not plain 24-bit is replaced, so pointers
// into the old block must not be kept. The replacement stays even if a later step returns 0. A
// null rect puts src at the top left in its own size.
COMMON_API int DibSyn(void** target, const RECT* rect, const void* src, int opacity, COLORREF key)
{
    if (!target || !IsUsableDib(*target) || !IsUsableDib(src))
        return 0;
    // The target becomes 24-bit first; it is only replaced once that copy exists.
    const BITMAPINFOHEADER* th = (const BITMAPINFOHEADER*)*target;
    if (th->biBitCount != 24 || th->biCompression != BI_RGB) {
        void* full = FullColourCopy(*target);
        if (!full)
            return 0;
        FreePtr(target);
        *target = full;
    }
    int sw = 0, sh = 0;
    DibDims(src, &sw, &sh);
    RECT r = rect ? *rect : RECT{ 0, 0, sw, sh };
    int rw = r.right - r.left, rh = r.bottom - r.top;
    if (rw <= 0 || rh <= 0)
        return 0;
    void* temp = nullptr;
    void* piece;
    if (rw == sw && rh == sh) {
        piece = Borrow24(src, &temp);
    } else {
        // Stretched into the rectangle; a key colour needs exact pixels, so no smoothing then.
        temp = Resized(src, rw, rh, key == (COLORREF)-1 ? kResizeSmooth : kResizeNearest);
        piece = temp;
    }
    int ok = 0;
    // r may reach beyond the target. The piece was sized for the whole rectangle, so clipping cuts
    // it without changing its scale.
    if (piece)
        ok = BlendPixels(DibView(*target), r.left, r.top, DibView(piece), opacity,
                         key == (COLORREF)-1 ? kNoColour : (uint32_t)(key & 0xFFFFFF));
    FreePtr(&temp);
    return ok;
}

// Cuts the picture down to the smallest rectangle holding every pixel that differs from colour;
// pixels of that colour inside it stay. Returns nullptr if no other colour occurs, and a plain
// copy if colour is -1.
COMMON_API void* EraseTransparentMargin(const void* dib, COLORREF colour)
{
    int w, h;
    if (!DibDims(dib, &w, &h))
        return nullptr;
    if (colour == (COLORREF)-1)
        return FullColourCopy(dib);
    void* temp;
    void* src = Borrow24(dib, &temp);
    if (!src)
        return nullptr;
    PixelView v = DibView(src);
    uint32_t key = colour & 0xFFFFFF;
    // Starts inside out, so the first differing pixel sets all four bounds, and right stays -1 if
    // there is none.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; y++) {
        const uint8_t* p = PixelRow(v, y);
        for (int x = 0; x < w; x++, p += 3) {
            if (PixelColour(p) == key)
                continue;
            if (x < left)
                left = x;
            if (x > right)
                right = x;
            if (y < top)
                top = y;
            if (y > bottom)
                bottom = y;
        }
    }
    void* out = nullptr;
    if (right >= 0) {
        // The bounds are inclusive but a RECT ends one past the last pixel: columns 3 to 7 become
        // 3 and 8, a width of 5.
        RECT part = { left, top, right + 1, bottom + 1 };
        CropDib(src, &part, &out);
    }
    // Must follow the crop, which still reads src.
    FreePtr(&temp);
    return out;
}
