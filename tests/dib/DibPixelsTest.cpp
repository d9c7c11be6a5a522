// The pure pixel functions under the DIB exports, on plain buffers.
#include "DibPixels.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

PixelView View(std::vector<uint8_t>& buf, int w, int h, int channels, bool bottomUp = false)
{
    ptrdiff_t stride = (ptrdiff_t)w * channels;
    if (bottomUp)
        return PixelView{ w, h, channels, -stride, buf.data() + stride * (h - 1) };
    return PixelView{ w, h, channels, stride, buf.data() };
}

TEST(DibPixels, SmoothResizeWeighsColourByAlpha)
{
    // Opaque red beside fully transparent blue: the blue must not tint the mix.
    std::vector<uint8_t> src = { 0, 0, 255, 255, 255, 0, 0, 0 }, dst(4);
    ASSERT_EQ(ResizePixels(View(src, 2, 1, 4), View(dst, 1, 1, 4), kResizeSmooth), 1);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1], 0);
    EXPECT_EQ(dst[2], 255);
    EXPECT_NEAR(dst[3], 128, 1);
    std::vector<uint8_t> three(3);
    EXPECT_EQ(ResizePixels(View(src, 2, 1, 4), View(three, 1, 1, 3), kResizeSmooth), 0); // channels differ
}

TEST(DibPixels, NegativeStrideViewsStartAtTheTopRow)
{
    // Stored bottom row first, as a DIB keeps them.
    std::vector<uint8_t> stored = { 1, 1, 1, 2, 2, 2, /* top: */ 9, 9, 9, 8, 8, 8 }, out(12);
    ASSERT_EQ(MirrorPixelsVert(View(stored, 2, 2, 3, true), View(out, 2, 2, 3)), 1);
    EXPECT_EQ(out[0], 1); // the bottom row is now on top
    EXPECT_EQ(out[6], 9);
    ASSERT_EQ(RotatePixels90CW(View(stored, 2, 2, 3, true), View(out, 2, 2, 3)), 1);
    EXPECT_EQ(out[0], 1); // bottom-left went to the top-left
    EXPECT_EQ(out[3], 9);
}

TEST(DibPixels, BlendClipsOnEverySide)
{
    std::vector<uint8_t> dst(4 * 4 * 3, 0), src(3 * 3 * 3, 200);
    for (int at : { -2, 3 }) {
        std::fill(dst.begin(), dst.end(), 0);
        ASSERT_EQ(BlendPixels(View(dst, 4, 4, 3), at, at, View(src, 3, 3, 3), 100, kNoColour), 1);
        int painted = 0;
        for (uint8_t v : dst)
            painted += v == 200;
        EXPECT_EQ(painted, 3); // one pixel of the source lies inside
    }
    int w, h;
    RotatedSize(100, 50, 9000, &w, &h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 100);
    RotatedSize(100, 50, 18000, &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
}

} // namespace
