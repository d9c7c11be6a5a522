// Drawing DIBs and bitmaps into device contexts; rectangles, frames, shadows and shading.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include <string.h>
#include <vector>

namespace {

// A DIB that GDI can take as it is: bottom-up, BI_RGB or bit fields. Others get a 24-bit copy.
struct GdiDib {
    // Set only when a copy was needed. The info and bits pointers then point into it, so they are
    // valid only as long as this object.
    void* temp = nullptr;
    const BITMAPINFO* info = nullptr;
    const uint8_t* bits = nullptr;
    int width = 0, height = 0;
    explicit GdiDib(const void* dib)
    {
        if (!IsUsableDib(dib))
            return;
        const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
        // The drawing calls count source rows from the bottom, so a top-down DIB is replaced by
        // its bottom-up 24-bit copy. That also makes the height below positive.
        if (h->biHeight < 0) {
            temp = FullColourCopy(dib);
            if (!temp)
                return;
            dib = temp;
            h = (const BITMAPINFOHEADER*)dib;
        }
        info = (const BITMAPINFO*)dib;
        bits = (const uint8_t*)dib + DibPixelOffset(h);
        width = h->biWidth, height = h->biHeight;
    }
    ~GdiDib() { FreePtr(&temp); }
    bool Ok() const { return info != nullptr; }
};

// A top-down DIB section of w x h pixels (3 or 4 bytes each) with a memory DC holding it.
struct Section {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    PixelView view = { 0, 0, 0, 0, nullptr };
    // On failure the view stays empty and Ok() returns false; the destructor still releases
    // whatever was created.
    Section(int w, int h, int channels)
    {
        BITMAPINFO bi;
        memset(&bi, 0, sizeof(bi));
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        // A negative height asks GDI for top-down rows, so the view can start at the first byte
        // with a positive stride.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = (WORD)(channels * 8);
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        if (w <= 0 || h <= 0 || w > kDibMaxSide || h > kDibMaxSide)
            return;
        bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        if (!bitmap || !bits || !dc)
            return;
        old = SelectObject(dc, bitmap);
        view = { w, h, channels, DibStride(w, channels * 8), (uint8_t*)bits };
    }
    ~Section()
    {
        if (dc) {
            // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
            // first.
            if (old)
                SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bitmap)
            DeleteObject(bitmap);
    }
    bool Ok() const { return view.top != nullptr; }
};

// Sets a stretch mode for the life of the object and then restores the caller's. A zero from
// SetStretchBltMode means failure, and then there is nothing to restore.
struct SavedStretchMode {
    HDC dc;
    int old;
    SavedStretchMode(HDC d, int mode) : dc(d), old(SetStretchBltMode(d, mode)) {}
    ~SavedStretchMode()
    {
        if (old)
            SetStretchBltMode(dc, old);
    }
};

// Source rectangle clipped to the picture; false when nothing is left.
bool ClipSource(const void* dib, int* sx, int* sy, int* sw, int* sh)
{
    // On success the four values are overwritten: with a picture 100 wide, sx = -10 and sw = 50
    // become 0 and 40. On failure they stay as they were.
    SIZE s;
    if (!GetDibSize(dib, &s))
        return false;
    RECT r = { *sx, *sy, *sx + *sw, *sy + *sh }, all = { 0, 0, s.cx, s.cy };
    if (*sw <= 0 || *sh <= 0 || !IntersectRect(&r, &r, &all))
        return false;
    *sx = r.left, *sy = r.top, *sw = r.right - r.left, *sh = r.bottom - r.top;
    return true;
}

// The source part resampled to w x h as B,G,R,A with key pixels transparent.
bool PreparePart(const void* dib, int sx, int sy, int sw, int sh, COLORREF key, bool smooth,
                 const PixelView& out)
{
    void* temp;
    void* src = Borrow24(dib, &temp);
    if (!src)
        return false;
    PixelView all = DibView(src);
    std::vector<uint8_t> part;
    bool ok = true;
    try {
        // The size_t product avoids int overflow, and a failed allocation turns into a false
        // result instead of an exception leaving the drawing call.
        part.resize((size_t)sw * sh * 4);
    } catch (...) {
        ok = false;
    }
    if (ok) {
        PixelView pv = { sw, sh, 4, (ptrdiff_t)sw * 4, part.data() };
        // A key of -1 means no key and is exchanged for kNoColour, so that no real colour is taken
        // for it.
        uint32_t k = key == (COLORREF)-1 ? kNoColour : (uint32_t)(key & 0xFFFFFF);
        for (int y = 0; y < sh; y++) {
            const uint8_t* s = PixelAt(all, sx, sy + y);
            uint8_t* d = PixelRow(pv, y);
            for (int x = 0; x < sw; x++, s += 3, d += 4) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
                // Alpha is set before scaling, so smooth scaling turns the hard key border into
                // intermediate alpha values.
                d[3] = PixelColour(s) == k ? 0 : 255;
            }
        }
        ok = ResizePixels(pv, out, smooth ? kResizeSmooth : kResizeNearest) != 0;
    }
    FreePtr(&temp);
    return ok;
}

} // namespace

// Draws unscaled. The clipped w and h serve for source and target alike.
COMMON_API int DibBlt(HDC dc, int x, int y, int w, int h, const void* dib, int sx, int sy)
{
    if (!dc || !ClipSource(dib, &sx, &sy, &w, &h))
        return 0;
    GdiDib g(dib);
    if (!g.Ok())
        return 0;
    // Source rows count from the bottom of a bottom-up DIB.
    return SetDIBitsToDevice(dc, x, y, w, h, sx, g.height - sy - h, 0, g.height, g.bits, g.info,
                             DIB_RGB_COLORS) != 0;
}

COMMON_API int StretchDibBlt(HDC dc, int x, int y, int w, int h, const void* dib, int sx, int sy, int sw,
                             int sh)
{
    if (!dc || w <= 0 || h <= 0 || !ClipSource(dib, &sx, &sy, &sw, &sh))
        return 0;
    GdiDib g(dib);
    if (!g.Ok())
        return 0;
    // GDI wants the lower edge of the part counted from the bottom: with height 100, sy 10 and sh
    // 20 the part starts at 100 - 10 - 20 = 70.
    int rows = StretchDIBits(dc, x, y, w, h, sx, g.height - sy - sh, sw, sh, g.bits, g.info, DIB_RGB_COLORS,
                             SRCCOPY);
    return rows != 0 && rows != (int)GDI_ERROR;
}

// Opacity is a percentage. The cheapest route that can do the job is taken: a direct stretch, a
// plain copy of a resampled section, mask and picture for an opaque key, and alpha blending for
// the rest.
COMMON_API int MyDibBlt(HDC dc, int x, int y, int w, int h, const void* dib, int sx, int sy, int sw, int sh,
                        int opacity, COLORREF key, int smooth)
{
    if (!dc || w <= 0 || h <= 0 || !ClipSource(dib, &sx, &sy, &sw, &sh))
        return 0;
    // Fully transparent counts as success with nothing to draw.
    if (opacity <= 0)
        return 1;
    if (opacity > 100)
        opacity = 100;
    // Compared after clipping, so a source part cut at the picture's edge can count as scaled
    // although the caller passed equal sizes.
    bool scaled = sw != w || sh != h;
    if (opacity == 100 && key == (COLORREF)-1 && (!smooth || !scaled)) {
        SavedStretchMode mode(dc, COLORONCOLOR);
        return StretchDibBlt(dc, x, y, w, h, dib, sx, sy, sw, sh);
    }
    Section part(w, h, 4);
    if (!part.Ok() || !PreparePart(dib, sx, sy, sw, sh, key, smooth && scaled, part.view))
        return 0;
    // Without a key each alpha is 255, so the colours can be copied as they are.
    if (opacity == 100 && key == (COLORREF)-1)
        return BitBlt(dc, x, y, w, h, part.dc, 0, 0, SRCCOPY) != 0;
    if (opacity == 100) {
        // Opaque with a key: no need to read the target (printers cannot). Mask with AND, then
        // OR the picture whose left-out pixels are black.
        Section mask(w, h, 4);
        if (!mask.Ok())
            return 0;
        for (int yy = 0; yy < h; yy++) {
            uint8_t* p = PixelRow(part.view, yy);
            uint8_t* m = PixelRow(mask.view, yy);
            for (int xx = 0; xx < w; xx++, p += 4, m += 4) {
                // Smooth scaling leaves alpha between 0 and 255, but this route can only show or
                // hide a pixel, so the halfway point decides.
                bool shown = p[3] >= 128;
                // ANDing with 0 blackens the target where the picture will show, and 255 keeps it
                // elsewhere. The later OR then adds the picture to black and leaves the kept
                // pixels alone, because hidden picture pixels are black too.
                m[0] = m[1] = m[2] = shown ? 0 : 255;
                if (!shown)
                    p[0] = p[1] = p[2] = 0;
            }
        }
        GdiFlush();
        return BitBlt(dc, x, y, w, h, mask.dc, 0, 0, SRCAND) &&
               BitBlt(dc, x, y, w, h, part.dc, 0, 0, SRCPAINT);
    }
    // Partly transparent: premultiplied alpha and a constant opacity.
    for (int yy = 0; yy < h; yy++) {
        uint8_t* p = PixelRow(part.view, yy);
        for (int xx = 0; xx < w; xx++, p += 4)
            for (int c = 0; c < 3; c++)
                p[c] = (uint8_t)((p[c] * p[3] + 127) / 255);
    }
    GdiFlush();
    // Percent to 0..255 with rounding: 50 gives 12800 / 100 = 128. GDI applies this on top of the
    // alpha of each pixel.
    BLENDFUNCTION blend = { AC_SRC_OVER, 0, (BYTE)((opacity * 255 + 50) / 100), AC_SRC_ALPHA };
    return GdiAlphaBlend(dc, x, y, w, h, part.dc, 0, 0, w, h, blend) != 0;
}

COMMON_API int MyDibBlt2(HDC dc, int x, int y, int w, int h, const void* dib, int sx, int sy, int sw, int sh,
                         COLORREF key)
{
    // Opaque and without smoothing, so an unkeyed call takes the direct stretch.
    return MyDibBlt(dc, x, y, w, h, dib, sx, sy, sw, sh, 100, key, 0);
}

COMMON_API int MyBitBlt(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy, int sw, int sh,
                        int opacity, COLORREF key)
{
    if (!dc || !bitmap || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return 0;
    if (opacity <= 0)
        return 1;
    // A key needs access to single pixels, so the bitmap becomes a temporary 24-bit DIB and
    // MyDibBlt does the drawing.
    if (key != (COLORREF)-1) {
        void* dib = DibFromBitmap(bitmap, nullptr, 24);
        if (!dib)
            return 0;
        int ok = MyDibBlt(dc, x, y, w, h, dib, sx, sy, sw, sh, opacity, key, 0);
        FreePtr(&dib);
        return ok;
    }
    HDC mem = CreateCompatibleDC(dc);
    if (!mem)
        return 0;
    HGDIOBJ old = SelectObject(mem, bitmap);
    BOOL ok;
    if (opacity >= 100) {
        ok = StretchBlt(dc, x, y, w, h, mem, sx, sy, sw, sh, SRCCOPY);
    } else {
        // The last field is 0, so the bitmap's own alpha is ignored and only the constant opacity
        // counts.
        BLENDFUNCTION blend = { AC_SRC_OVER, 0, (BYTE)((opacity * 255 + 50) / 100), 0 };
        ok = GdiAlphaBlend(dc, x, y, w, h, mem, sx, sy, sw, sh, blend);
    }
    // The caller's bitmap must leave the memory DC before that is deleted, or the caller could not
    // go on using it freely.
    SelectObject(mem, old);
    DeleteDC(mem);
    return ok ? 1 : 0;
}

COMMON_API int MyBitBlt2(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy, int opacity)
{
    return MyBitBlt(dc, x, y, w, h, bitmap, sx, sy, w, h, opacity, (COLORREF)-1);
}

COMMON_API int DrawRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    // The value -1 means no colour and is reported as not drawn. Further down the top byte is
    // masked off, which leaves a plain RGB value.
    if (!dc || colour == (COLORREF)-1)
        return 0;
    HBRUSH brush = CreateSolidBrush(colour & 0xFFFFFF);
    if (!brush)
        return 0;
    RECT r = { left, top, right, bottom };
    int ok = FillRect(dc, &r, brush);
    DeleteObject(brush);
    return ok ? 1 : 0;
}

// Draws a frame that lies wholly inside the rectangle; right and bottom are exclusive, as in
// FillRect.
COMMON_API int DrawWaku(HDC dc, int left, int top, int right, int bottom, int width, COLORREF colour)
{
    if (!dc || width <= 0 || right <= left || bottom <= top)
        return 0;
    // When opposite edges would meet there is no hole left, so the rectangle is filled: a width of
    // 3 in a height of 6 is already solid.
    if (2 * width >= right - left || 2 * width >= bottom - top)
        return DrawRect(dc, left, top, right, bottom, colour);
    // The side strips run between the top and bottom ones, so no pixel is painted twice. The first
    // strip that fails ends the drawing.
    return DrawRect(dc, left, top, right, top + width, colour) &&
           DrawRect(dc, left, bottom - width, right, bottom, colour) &&
           DrawRect(dc, left, top + width, left + width, bottom - width, colour) &&
           DrawRect(dc, right - width, top + width, right, bottom - width, colour);
}

namespace {

// Darkens a region of a DC in place: each pixel is scaled by 1 - darkness(x, y) / 256.
template <typename Darkness>
bool DarkenRegion(HDC dc, int left, int top, int right, int bottom, Darkness darkness)
{
    int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0)
        return true;
    Section patch(w, h, 3);
    // The target has to be readable here. A false result lets DrawRectShadow switch to its flat
    // shadow.
    if (!patch.Ok() || !BitBlt(patch.dc, 0, 0, w, h, dc, left, top, SRCCOPY))
        return false;
    // GDI may batch the copy, so it must be finished before the bits are read directly.
    GdiFlush();
    for (int y = 0; y < h; y++) {
        uint8_t* p = PixelRow(patch.view, y);
        for (int x = 0; x < w; x++, p += 3) {
            // The callback gets target coordinates, not positions within the patch. A result of
            // 128 halves the pixel, 256 or more makes it black, and 0 or less leaves it alone.
            int d = darkness(left + x, top + y);
            if (d <= 0)
                continue;
            if (d > 256)
                d = 256;
            for (int c = 0; c < 3; c++)
                p[c] = (uint8_t)(p[c] * (256 - d) >> 8);
        }
    }
    return BitBlt(dc, left, top, w, h, patch.dc, 0, 0, SRCCOPY) != 0;
}

} // namespace

COMMON_API int DrawRectShadow(HDC dc, int dx, int dy, const RECT* rect)
{
    if (!dc || !rect || dx < 0 || dy < 0 || (dx == 0 && dy == 0) || IsRectEmpty(rect))
        return 0;
    const RECT r = *rect;
    // The rectangle moved by (dx, dy) casts the shadow, its edge softened over `soft` pixels.
    int soft = (dx < dy ? dx : dy) / 2;
    if (soft < 1)
        soft = 1;
    // The full-strength core is the moved rectangle shrunk by half the soft width, so the fade
    // lies on both sides of the true shadow edge. For dx = dy = 8, soft is 4 and the core is 2
    // pixels smaller on each side.
    RECT core = { r.left + dx + soft / 2, r.top + dy + soft / 2, r.right + dx - soft / 2,
                  r.bottom + dy - soft / 2 };
    auto darkness = [&](int x, int y) {
        // The region includes the picture's rectangle, whose pixels are written back unchanged, so
        // the shadow may be drawn after the picture.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return 0; // under the picture
        int ex = x < core.left ? core.left - x : x >= core.right ? x - core.right + 1 : 0;
        int ey = y < core.top ? core.top - y : y >= core.bottom ? y - core.bottom + 1 : 0;
        // Taking the larger distance gives square corners to the fade.
        int e = ex > ey ? ex : ey;
        if (e > soft)
            return 0;
        // Half darkness in the core, falling in even steps: with soft = 4, a distance of 2 gives
        // 128 * 3 / 5 = 76 and a distance of 4 gives 25.
        return 128 * (soft + 1 - e) / (soft + 1);
    };
    if (DarkenRegion(dc, r.left, r.top, r.right + dx + soft, r.bottom + dy + soft, darkness))
        return 1;
    // No way to read the target: a flat grey shadow.
    return DrawRect(dc, r.right, r.top + dy, r.right + dx, r.bottom + dy, RGB(128, 128, 128)) &&
           DrawRect(dc, r.left + dx, r.bottom, r.right, r.bottom + dy, RGB(128, 128, 128));
}

COMMON_API int GetGradientBitmap(HDC dc, int x, int y, int w, int h, int direction)
{
    if (!dc || w <= 0 || h <= 0 || direction < 0 || direction > 3)
        return 0;
    const int span = direction == 0 || direction == 2 ? w : h;
    auto darkness = [&](int px, int py) {
        // Distance from the dark edge, which is the left for direction 0, top for 1, right for 2
        // and bottom for 3. The callback works in target coordinates, so x and y are taken off
        // again.
        int along = direction == 0   ? px - x
                    : direction == 1 ? py - y
                    : direction == 2 ? x + w - 1 - px
                                     : y + h - 1 - py;
        int rest = span - along; // span at the dark edge, 0 past the light one
        return 160 * rest * rest / (span * span);
    };
    return DarkenRegion(dc, x, y, x + w, y + h, darkness) ? 1 : 0;
}
