// Small pictures made by the DIB tests, and pixels read back without COMMON's own accessors.
#pragma once
#include "Common.h"
#include <functional>
#include <vector>

// Owns one DIB of the tests.
struct Dib {
    void* p = nullptr;
    Dib() = default;
    explicit Dib(void* dib) : p(dib) {}
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    ~Dib() { FreePtr(&p); }
    void Reset(void* dib)
    {
        FreePtr(&p);
        p = dib;
    }
    operator void*() const { return p; }
};

// 24-bit bottom-up DIB with colour(x, y) at each pixel, y = 0 the top row.
void* MakePicture(int w, int h, const std::function<COLORREF(int x, int y)>& colour);
// 1/4/8-bit DIB with the given palette and index(x, y).
void* MakePaletteDib(int w, int h, int bits, const std::vector<COLORREF>& palette,
                     const std::function<int(int x, int y)>& index);
// A colour of its own for every pixel of a small picture.
COLORREF Asymmetric(int x, int y);
// Pixel of a 24-bit bottom-up DIB, read by hand from the rows padded to 4 bytes.
COLORREF Pixel24(const void* dib, int x, int y);
int DibW(const void* dib);
int DibH(const void* dib);
// The whole block, to show that a function left its input alone.
std::vector<uint8_t> BlockBytes(const void* block);
// Largest channel difference between two same-sized 24-bit DIBs; -1 when the sizes differ.
int MaxDifference(const void* a, const void* b);
inline int ChannelDiff(COLORREF a, COLORREF b)
{
    int d = 0;
    for (int s = 0; s < 24; s += 8) {
        int v = (int)((a >> s) & 255) - (int)((b >> s) & 255);
        if (v < 0)
            v = -v;
        if (v > d)
            d = v;
    }
    return d;
}
