// A memory DC for one scope: a bitmap selected into it, the old one put back and the DC freed at the
// end. Either its own compatible bitmap of a size (freed with it) or a given bitmap (its owner keeps it).
#pragma once
#include <windows.h>

class MemoryDc {
  public:
    // Its own bitmap of width x height, compatible with like; dc is null when either cannot be made.
    MemoryDc(HDC like, int width, int height) : owned(true)
    {
        dc = CreateCompatibleDC(like);
        bitmap = dc ? CreateCompatibleBitmap(like, width, height) : nullptr;
        if (!bitmap && dc) {
            DeleteDC(dc);
            dc = nullptr;
        }
        old = dc ? SelectObject(dc, bitmap) : nullptr;
    }
    // The given bitmap selected; dc is null when there is none or no DC could be made.
    MemoryDc(HDC like, HBITMAP given) : bitmap(given), owned(false)
    {
        dc = given ? CreateCompatibleDC(like) : nullptr;
        old = dc ? SelectObject(dc, given) : nullptr;
    }
    ~MemoryDc()
    {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (owned && bitmap)
            DeleteObject(bitmap);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC dc;
    HBITMAP bitmap;

  private:
    HGDIOBJ old;
    bool owned;
};
