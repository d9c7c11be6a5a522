// Scoped GDI objects for one function: the screen DC, and a compatible bitmap selected in a memory DC.
#pragma once
#include <windows.h>

// Ties GDI handles to a C++ scope, so that every return from a function releases the screen DC, or
// takes the bitmap out of its memory DC and then deletes both.
struct ScreenDC {
    HDC dc;
    ScreenDC() : dc(GetDC(nullptr)) {}
    ~ScreenDC()
    {
        if (dc)
            ReleaseDC(nullptr, dc);
    }
};

struct MemoryBitmap {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    MemoryBitmap() {}
    MemoryBitmap(HDC like, int w, int h) { Make(like, w, h); }
    bool Make(HDC like, int w, int h)
    {
        if (w <= 0 || h <= 0)
            return false;
        dc = CreateCompatibleDC(like);
        bitmap = CreateCompatibleBitmap(like, w, h);
        if (dc && bitmap)
            old = SelectObject(dc, bitmap);
        return Ok();
    }
    bool Ok() const { return dc && bitmap && old; }
    // Frees the bitmap for selection into another DC while this object still owns it; Ok() is
    // false from then on.
    void Deselect()
    {
        if (dc && old) {
            SelectObject(dc, old);
            old = nullptr;
        }
    }
    ~MemoryBitmap()
    {
        Deselect();
        if (dc)
            DeleteDC(dc);
        if (bitmap)
            DeleteObject(bitmap);
    }
    // A copy would release the same handles a second time.
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;
};
