// A picture of the bookshelf, an album window or a picture window, as the window paints itself.
#include "WindowSnapshot.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// Turns the client area of a shelf, album or picture window into a 24-bit DIB. The window paints
// itself into a bitmap, which may be shrunk towards the wanted box before conversion. If asked,
// the books or frames are then marked on the finished DIB, using rectangles obtained through this
// host record.
WindowSnapshotHostRecord WindowSnapshotHost;

// Accepts a window by comparing its class name with the three registered ones; an empty name in
// the table is skipped.
static int IsSnapshotWindow(HWND window)
{
    char cls[256];
    if (!window || !IsWindow(window) || !GetClassNameA(window, cls, sizeof(cls)))
        return 0;
    const int kinds[3] = { CLASS_BOOKSHELF, CLASS_ALBUM, CLASS_IMAGE };
    for (int kind : kinds) {
        const char* name = ProgramState.ClassNames[kind];
        if (name[0] && lstrcmpA(cls, name) == 0)
            return 1;
    }
    return 0;
}

// The window's own painter draws into the memory DC through WM_PRINT / WM_PRINTCLIENT.
static HBITMAP PaintClientToBitmap(HWND window, HDC screen, int width, int height)
{
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would yield
    // another one.
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (!bitmap) {
        if (dc)
            DeleteDC(dc);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = { 0, 0, width, height };
    // White shows through wherever the window paints nothing.
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SendMessageA(window, WM_PRINT, (WPARAM)dc, PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// Returns a new bitmap, or null on failure; the source stays the caller's in both cases.
static HBITMAP ShrinkBitmap(HDC screen, HBITMAP source, int sw, int sh, int width, int height)
{
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    HBITMAP result = from && to ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (result) {
        HGDIOBJ oldFrom = SelectObject(from, source);
        HGDIOBJ oldTo = SelectObject(to, result);
        // Drops surplus rows and columns instead of combining them, which would distort the
        // colours.
        SetStretchBltMode(to, COLORONCOLOR);
        StretchBlt(to, 0, 0, width, height, from, 0, 0, sw, sh, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    if (from)
        DeleteDC(from);
    if (to)
        DeleteDC(to);
    return result;
}

// A black overlay with a grey hole for every book or frame, laid over the snapshot at 75 %.
static void MarkBooksOrFrames(HWND window, void** dib, int clientWidth, int clientHeight)
{
    char cls[256];
    // Without a host callback, or for a picture window, the snapshot stays as it is.
    if (!WindowSnapshotHost.MarkedRects || !GetClassNameA(window, cls, sizeof(cls)) ||
        (lstrcmpA(cls, ProgramState.ClassNames[CLASS_BOOKSHELF]) != 0 &&
         lstrcmpA(cls, ProgramState.ClassNames[CLASS_ALBUM]) != 0))
        return;
    RECT rects[256];
    int count = WindowSnapshotHost.MarkedRects(window, rects, 256);
    SIZE size;
    if (count <= 0 || !GetDibSize(*dib, &size))
        return;
    // All three channels are equal, so the value means the same grey in either byte order.
    const COLORREF hole = 0xBEBEBE;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP overlay = dc ? CreateCompatibleBitmap(screen, size.cx, size.cy) : nullptr;
    if (overlay) {
        HGDIOBJ old = SelectObject(dc, overlay);
        DrawRect(dc, 0, 0, size.cx, size.cy, RGB(0, 0, 0));
        // The rectangles are in client coordinates, but the DIB may be smaller. With a client
        // width of 1000 and a DIB width of 600, a left edge of 200 moves to 120.
        for (int i = 0; i < count; i++)
            DrawRect(dc, MulDiv(rects[i].left, size.cx, clientWidth),
                     MulDiv(rects[i].top, size.cy, clientHeight),
                     MulDiv(rects[i].right, size.cx, clientWidth),
                     MulDiv(rects[i].bottom, size.cy, clientHeight), hole);
        // Taken out of the DC before the bitmap is converted and deleted.
        SelectObject(dc, old);
        void* shade = DibFromBitmap(overlay, nullptr, 24);
        DeleteObject(overlay);
        if (shade) {
            RECT all = { 0, 0, size.cx, size.cy };
            DibSyn(dib, &all, shade, 75, hole);
            FreePtr(&shade);
        }
    }
    if (dc)
        DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// Null for a foreign window, an empty client area or a failed conversion; otherwise the caller
// owns the DIB.
void* SnapshotWindowToDib(HWND window, const SIZE* box, int mark)
{
    if (!IsSnapshotWindow(window))
        return nullptr;
    RECT client;
    GetClientRect(window, &client);
    int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = PaintClientToBitmap(window, screen, width, height);
    if (bitmap && box) {
        // stop just above the box, so the caller's own fitting starts from a little more than it needs
        RECT fitted = { 0, 0, width, height };
        if (GetJustifyedRect(&fitted, box->cx, box->cy, 1)) {
            int w = (fitted.right - fitted.left) * 6 / 5;
            int h = (fitted.bottom - fitted.top) * 6 / 5;
            // A fitted size of 400 x 300 becomes 480 x 360 and shrinks a 1200 x 900 client. A
            // fitted width of 1100 would become 1320, which is not smaller, so the bitmap keeps
            // its full size.
            if (w > 0 && h > 0 && w < width && h < height) {
                HBITMAP smaller = ShrinkBitmap(screen, bitmap, width, height, w, h);
                // If shrinking fails, the full-size bitmap is used.
                if (smaller) {
                    DeleteObject(bitmap);
                    bitmap = smaller;
                }
            }
        }
    }
    ReleaseDC(nullptr, screen);
    if (!bitmap)
        return nullptr;
    void* dib = DibFromBitmap(bitmap, nullptr, 24);
    DeleteObject(bitmap);
    // Passes the client size, not the DIB's, since the marked rectangles are measured in it.
    if (dib && mark)
        MarkBooksOrFrames(window, &dib, width, height);
    return dib;
}
