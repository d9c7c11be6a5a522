// DIBs and GDI bitmaps: conversions both ways, copies and parts of bitmaps, window captures, icons.
#include "Common.h"
#include "CommonPictureBlocks.h"
#include "DibUtil.h"
#include "DibWork.h"
#include <string.h>

namespace {

// Releases a GetDC/GetWindowDC context on every way out.
struct WindowDc {
    HWND window;
    HDC dc;
    WindowDc(HWND w, bool whole) : window(w), dc(whole ? GetWindowDC(w) : GetDC(w)) {}
    ~WindowDc()
    {
        if (dc)
            ReleaseDC(window, dc);
    }
};

// A memory DC with one object selected, both released at the end.
struct MemoryDc {
    HDC dc;
    HGDIOBJ old;
    MemoryDc(HDC like, HGDIOBJ object) : dc(CreateCompatibleDC(like)), old(nullptr)
    {
        if (dc && object)
            old = SelectObject(dc, object);
    }
    ~MemoryDc()
    {
        if (dc) {
            if (old)
                SelectObject(dc, old);
            DeleteDC(dc);
        }
    }
};

// New bitmap compatible with the screen holding the w x h part of src at (sx, sy).
HBITMAP CopyBitmapPart(HBITMAP src, int sx, int sy, int w, int h)
{
    WindowDc screen(nullptr, false);
    if (!screen.dc)
        return nullptr;
    HBITMAP out = CreateCompatibleBitmap(screen.dc, w, h);
    if (!out)
        return nullptr;
    bool ok;
    {
        MemoryDc from(screen.dc, src), to(screen.dc, out);
        ok = from.dc && to.dc && BitBlt(to.dc, 0, 0, w, h, from.dc, sx, sy, SRCCOPY);
    }
    if (!ok) {
        DeleteObject(out);
        return nullptr;
    }
    return out;
}

} // namespace

COMMON_API int GetBitmapSize(HBITMAP bitmap, SIZE* size)
{
    BITMAP bm;
    if (!bitmap || !size || !GetObjectA(bitmap, sizeof(bm), &bm))
        return 0;
    size->cx = bm.bmWidth;
    size->cy = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    return 1;
}

COMMON_API void* DibFromBitmap(HBITMAP bitmap, HPALETTE palette, int bitCount)
{
    SIZE size;
    if (!GetBitmapSize(bitmap, &size) || size.cx <= 0 || size.cy <= 0 || size.cx > kDibMaxSide ||
        size.cy > kDibMaxSide)
        return nullptr;
    int bits = bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 32)
        bits = 24;
    int colours = bits <= 8 ? 1 << bits : 0;
    long long stride = DibStride(size.cx, bits);
    if (stride * size.cy > 0x20000000LL)
        return nullptr;
    void* dib = AllocPtr(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD) + (size_t)(stride * size.cy));
    if (!dib)
        return nullptr;
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = size.cx;
    h->biHeight = size.cy;
    h->biPlanes = 1;
    h->biBitCount = (WORD)bits;
    h->biCompression = BI_RGB;
    h->biSizeImage = (DWORD)(stride * size.cy);
    h->biClrUsed = (DWORD)colours;
    WindowDc screen(nullptr, false);
    int rows = 0;
    if (screen.dc) {
        HPALETTE oldPalette = palette ? SelectPalette(screen.dc, palette, FALSE) : nullptr;
        if (palette)
            RealizePalette(screen.dc);
        rows = GetDIBits(screen.dc, bitmap, 0, size.cy, (uint8_t*)dib + DibPixelOffset(h), (BITMAPINFO*)dib,
                         DIB_RGB_COLORS);
        if (oldPalette)
            SelectPalette(screen.dc, oldPalette, FALSE);
    }
    // GetDIBits may rewrite the header; keep ours.
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biClrUsed = (DWORD)colours;
    h->biCompression = BI_RGB;
    if (rows != size.cy)
        FreePtr(&dib);
    return dib;
}

COMMON_API HBITMAP BitmapFromDib(const void* dib)
{
    if (!IsUsableDib(dib))
        return nullptr;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    WindowDc screen(nullptr, false);
    if (!screen.dc)
        return nullptr;
    return CreateDIBitmap(screen.dc, h, CBM_INIT, (const uint8_t*)dib + DibPixelOffset(h),
                          (const BITMAPINFO*)dib, DIB_RGB_COLORS);
}

COMMON_API HBITMAP CopyBitmap(HBITMAP bitmap)
{
    SIZE size;
    if (!GetBitmapSize(bitmap, &size) || size.cx <= 0 || size.cy <= 0)
        return nullptr;
    return CopyBitmapPart(bitmap, 0, 0, size.cx, size.cy);
}

COMMON_API HBITMAP CropBitmap(HBITMAP bitmap, const RECT* part)
{
    SIZE size;
    if (!part || !GetBitmapSize(bitmap, &size))
        return nullptr;
    RECT r = *part, all = { 0, 0, size.cx, size.cy };
    if (!IntersectRect(&r, &r, &all))
        return nullptr;
    return CopyBitmapPart(bitmap, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

COMMON_API void* DibFromWindow(HWND window, int wholeWindow)
{
    if (!window || !IsWindow(window))
        return nullptr;
    RECT r;
    if (wholeWindow) {
        GetWindowRect(window, &r);
        OffsetRect(&r, -r.left, -r.top);
    } else {
        GetClientRect(window, &r);
    }
    if (r.right <= 0 || r.bottom <= 0)
        return nullptr;
    WindowDc source(window, wholeWindow != 0);
    if (!source.dc)
        return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(source.dc, r.right, r.bottom);
    if (!bitmap)
        return nullptr;
    bool ok;
    {
        MemoryDc to(source.dc, bitmap);
        ok = to.dc && BitBlt(to.dc, 0, 0, r.right, r.bottom, source.dc, 0, 0, SRCCOPY);
    }
    void* dib = ok ? DibFromBitmap(bitmap, nullptr, 24) : nullptr;
    DeleteObject(bitmap);
    return dib;
}

COMMON_API HICON CreateIconFromDib(const void* dib)
{
    int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    if (cx <= 0 || cy <= 0)
        cx = cy = 32;
    // sampled smoothing: a large picture's icon costs little more than a small one's
    SIZE size;
    if (!GetDibSize(dib, &size))
        return nullptr;
    RECT all = { 0, 0, size.cx, size.cy }, fit = all;
    if (!GetJustifyedRect(&fit, cx, cy, 1))
        return nullptr;
    void* fitted = GetModifyedDibPart(dib, &all, fit.right, fit.bottom, 1);
    if (!fitted)
        return nullptr;
    PixelView pic = DibView(fitted);
    int ox = (cx - pic.width) / 2, oy = (cy - pic.height) / 2;
    // 32-bit colour with alpha over the picture; the mask marks the letterbox as transparent.
    BITMAPINFO bi;
    memset(&bi, 0, sizeof(bi));
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    int maskStride = ((cx + 15) / 16) * 2;
    uint8_t* maskBits = (uint8_t*)AllocPtr((size_t)maskStride * cy);
    HICON icon = nullptr;
    if (colour && bits && maskBits) {
        memset(maskBits, 0xFF, (size_t)maskStride * cy);
        uint8_t* px = (uint8_t*)bits;
        memset(px, 0, (size_t)cx * cy * 4);
        for (int y = 0; y < pic.height; y++) {
            const uint8_t* s = PixelRow(pic, y);
            for (int x = 0; x < pic.width; x++, s += 3) {
                uint8_t* d = px + ((size_t)(oy + y) * cx + ox + x) * 4;
                d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
                maskBits[(oy + y) * maskStride + (ox + x) / 8] &= (uint8_t) ~(0x80 >> ((ox + x) & 7));
            }
        }
        GdiFlush();
        HBITMAP mask = CreateBitmap(cx, cy, 1, 1, maskBits);
        if (mask) {
            ICONINFO info = { TRUE, 0, 0, mask, colour };
            icon = CreateIconIndirect(&info);
            DeleteObject(mask);
        }
    }
    if (colour)
        DeleteObject(colour);
    FreePtr(&maskBits);
    FreePtr(&fitted);
    return icon;
}
