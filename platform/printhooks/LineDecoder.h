// The picture of a decode, read with COMMON, handed out one row at a time from the top.
#pragma once
#include "Common.h"

struct LineDecoder {
    void* dib = nullptr;
    int width = 0, height = 0, next = 0;
    int Begin(const char* path)
    {
        End();
        SIZE size;
        dib = LoadDib(path);
        if (!dib || !GetDibSize(dib, &size))
            return -1;
        width = size.cx;
        height = size.cy;
        next = 0;
        return 0;
    }
    // Row y from the top as blue, green, red.
    const unsigned char* Row(int y) const
    {
        int stride = (width * 3 + 3) & ~3;
        return (const unsigned char*)dib + 40 + (size_t)(height - 1 - y) * stride;
    }
    void End() { FreePtr(&dib); }
};
