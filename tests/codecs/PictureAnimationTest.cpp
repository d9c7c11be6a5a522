// Transparent colours of GIF and PNG files, animated GIF and animated JPEG files, and the
// playback state kept in animation blocks.
#include "Common.h"
#include "PictureTestKit.h"
#include <gtest/gtest.h>
#include <string.h>

using namespace pictest;

namespace {

// Owns one picture or animation block for a scope, so a failed ASSERT does not leak it. Where a
// test reuses one frame variable for several calls, it calls FreePtr itself instead.
struct Freer {
    void* p;
    ~Freer() { FreePtr(&p); }
};

const std::vector<uint8_t> kPalette = {
    255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255
}; // red green blue white

// Builds a frame filled with one palette index. The delay is in hundredths of a second, as GIF
// stores it; transparent -1 means no transparent index, and disposal 1 leaves the frame in place
// under the next one.
GifFrameSpec Flat(int index, int w, int h, int delayCs, int transparent = -1, int disposal = 1)
{
    return { std::vector<uint8_t>((size_t)w * h, (uint8_t)index), delayCs, transparent, disposal };
}

TEST(PictureTransparency, GifKeysItsTransparentPixelsJpegHasNone)
{
    Freer src = { MakePattern(16, 8, 1) };
    const COLORREF key = RGB(255, 0, 255);
    // Six pixels of row 2 take the key colour, which is then passed to SaveImage as the
    // transparent one.
    for (int x = 0; x < 6; x++)
        SetPixel(src.p, x, 2, key);
    std::string gif = PathOf("key.gif"), png = PathOf("key.png"), jpg = PathOf("key.jpg");
    ASSERT_TRUE(SaveImage(gif.c_str(), src.p, 2, 0, key, 1));
    ASSERT_TRUE(SaveImage(png.c_str(), src.p, 75, 0, key, 1));
    ASSERT_TRUE(SaveImage(jpg.c_str(), src.p, 10, 20, key, 1));
    EXPECT_EQ(key, GetTransparentColor(gif.c_str()));
    EXPECT_EQ(key, GetTransparentColor(png.c_str()));
    // JPEG cannot store transparency, so the key handed to SaveImage is not found again.
    EXPECT_EQ(CLR_INVALID, GetTransparentColor(jpg.c_str()));
    for (const std::string& path : { gif, png }) {
        Freer back = { LoadDib(path.c_str()) };
        // A largest difference of 0 means that each pixel came back exactly, the keyed ones
        // included.
        EXPECT_EQ(0, Compare(src.p, back.p).max) << path;
        ImageParam param;
        ASSERT_TRUE(GetImageParam(path.c_str(), &param));
        EXPECT_EQ(key, param.transparent);
    }
    Freer plain = { MakePattern(8, 8, 1) };
    std::string noKey = PathOf("nokey.gif");
    ASSERT_TRUE(SaveImage(noKey.c_str(), plain.p, 2, 0, CLR_INVALID, 1));
    EXPECT_EQ(CLR_INVALID, GetTransparentColor(noKey.c_str()));
    EXPECT_EQ(CLR_INVALID, GetTransparentColor(PathOf("missing.gif").c_str()));
}

TEST(PictureTransparency, KeyNeverEqualsAVisibleColour)
{
    // index 1 is transparent but has the same red as visible index 0
    std::vector<uint8_t> palette = { 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0 };
    // The indices fill a 3 x 2 picture row by row: 0 1 2, then 1 0 2. Index 1 is transparent, so
    // the keyed pixels are (1, 0) and (0, 1).
    GifFrameSpec f = { { 0, 1, 2, 1, 0, 2 }, 0, 1, 0 };
    std::string path = PathOf("collide.gif");
    ASSERT_TRUE(WriteBytes(path, BuildGif(3, 2, palette, { f }, -1)));
    COLORREF key = GetTransparentColor(path.c_str());
    ASSERT_NE(CLR_INVALID, key);
    // Using index 1's own palette red as the key would make the visible red of index 0 transparent
    // too, so another colour has to stand for it.
    EXPECT_NE(RGB(255, 0, 0), key);
    EXPECT_NE(RGB(0, 0, 255), key);
    Freer dib = { LoadDib(path.c_str()) };
    ASSERT_NE(nullptr, dib.p);
    EXPECT_EQ(RGB(255, 0, 0), Pixel(dib.p, 0, 0));
    EXPECT_EQ(key, Pixel(dib.p, 1, 0));
    EXPECT_EQ(RGB(0, 0, 255), Pixel(dib.p, 2, 0));
    EXPECT_EQ(key, Pixel(dib.p, 0, 1));
}

TEST(PictureAnimation, FramesDelaysAndLoopOfAnAnimatedGif)
{
    // frame 2 paints only its left half (the right half transparent over frame 1, kept by disposal 1)
    GifFrameSpec half = Flat(2, 4, 2, 7, 3);
    // Index 3 is transparent in this frame, so columns 2 and 3 keep the green of frame 1. The last
    // frame uses the same index as visible white, which shows that transparency is set for each
    // frame separately.
    half.indices = { 2, 2, 3, 3, 2, 2, 3, 3 };
    std::string path = PathOf("anim.gif");
    ASSERT_TRUE(WriteBytes(
        path, BuildGif(4, 2, kPalette, { Flat(0, 4, 2, 10), Flat(1, 4, 2, 25), half, Flat(3, 4, 2, 0) }, 0)));
    EXPECT_EQ(2, IsImage(path.c_str()));
    int animated = 0;
    Freer anim = { DibFromFile(path.c_str(), &animated, nullptr) };
    ASSERT_EQ(1, animated);
    ASSERT_TRUE(IsThisAnimation(anim.p));
    EXPECT_EQ(4, GetAnimationCount(anim.p));
    SIZE size;
    ASSERT_TRUE(GetAnimationSize(anim.p, &size));
    EXPECT_EQ(4, size.cx);
    EXPECT_EQ(2, size.cy);
    // From offset 48 the block holds one 32-bit delay per frame in milliseconds, so the GIF's 10,
    // 25 and 7 hundredths become 100, 250 and 70.
    const int32_t* delays = BlockHeaderWord(anim.p, 48);
    EXPECT_EQ(100, delays[0]);
    EXPECT_EQ(250, delays[1]);
    EXPECT_EQ(70, delays[2]);
    EXPECT_EQ(100, delays[3]) << "no delay at all plays at 100 ms";
    EXPECT_EQ(0, *BlockHeaderWord(anim.p, 24)) << "loop count 0 repeats forever";
    // For each frame, the colour at the left edge (x = 0) and at the right edge (x = 3). Only
    // frame 2 differs between the two.
    COLORREF expect[4][2] = { { RGB(255, 0, 0), RGB(255, 0, 0) },
                              { RGB(0, 255, 0), RGB(0, 255, 0) },
                              { RGB(0, 0, 255), RGB(0, 255, 0) },
                              { RGB(255, 255, 255), RGB(255, 255, 255) } };
    for (int k = 0; k < 4; k++) {
        void* frame = nullptr;
        // A frame number of 0 or more picks that frame directly, whatever the playback clock says.
        // The DIB returned is new and belongs to the caller.
        ASSERT_TRUE(GetDibFromAnimation(anim.p, &frame, nullptr, nullptr, 0, k, CLR_INVALID, nullptr));
        Freer f = { frame };
        EXPECT_EQ(expect[k][0], Pixel(frame, 0, 1)) << k;
        EXPECT_EQ(expect[k][1], Pixel(frame, 3, 1)) << k;
    }
    void* none = nullptr;
    // Frames count from 0, so 4 is the first number past the end.
    EXPECT_FALSE(GetDibFromAnimation(anim.p, &none, nullptr, nullptr, 0, 4, CLR_INVALID, nullptr));
    // without asking for animations the same file is a still picture: its first frame
    Freer still = { DibFromFile(path.c_str(), nullptr, nullptr) };
    ASSERT_NE(nullptr, still.p);
    EXPECT_FALSE(IsThisAnimation(still.p));
    EXPECT_EQ(RGB(255, 0, 0), Pixel(still.p, 3, 1));
    ImageParam param;
    ASSERT_TRUE(GetImageParam(path.c_str(), &param));
    // The facts of the file still report four frames, though loading it as a still gives one.
    EXPECT_EQ(4, param.frameCount);
}

TEST(PictureAnimation, SavedAnimationReadsBackFrameForFrame)
{
    // The delays are multiples of 10 ms, so they survive GIF's hundredths of a second without
    // rounding.
    Freer block = { MakeAnimationBlock(5, 3, { 120, 250, 60 },
                                       { RGB(10, 20, 30), RGB(200, 0, 0), RGB(0, 90, 250) }) };
    ASSERT_TRUE(IsThisAnimation(block.p));
    std::string path = PathOf("saved.gif");
    ASSERT_TRUE(SaveAnimationFile(block.p, path.c_str(), nullptr));
    int animated = 0;
    Freer back = { DibFromFile(path.c_str(), &animated, nullptr) };
    ASSERT_EQ(1, animated);
    ASSERT_EQ(3, GetAnimationCount(back.p));
    for (int k = 0; k < 3; k++) {
        void *a = nullptr, *b = nullptr;
        ASSERT_TRUE(GetDibFromAnimation(block.p, &a, nullptr, nullptr, 0, k, CLR_INVALID, nullptr));
        ASSERT_TRUE(GetDibFromAnimation(back.p, &b, nullptr, nullptr, 0, k, CLR_INVALID, nullptr));
        Freer fa = { a }, fb = { b };
        EXPECT_EQ(0, Compare(a, b).max) << k;
        // The delay of frame k lies at 48 + 4 * k, so the three are at offsets 48, 52 and 56.
        EXPECT_EQ(*BlockHeaderWord(block.p, 48 + 4 * k), *BlockHeaderWord(back.p, 48 + 4 * k));
    }
    EXPECT_EQ(0, *BlockHeaderWord(back.p, 24)) << "repeats";
    EXPECT_FALSE(IsPlayingJpegAnimation(back.p));

    // animated JPEG, playing once, with overlay steps
    uint8_t settings[316] = {};
    int32_t fields[4] = { 2, 5, 20, 0 };
    // The four values fill the first 16 bytes of the settings; the other 300 stay zero.
    memcpy(settings, fields, sizeof(fields));
    std::string zaj = PathOf("saved.zaj");
    ASSERT_TRUE(SaveAnimationFile(block.p, zaj.c_str(), settings));
    EXPECT_EQ(4105, IsImage(zaj.c_str()));
    Freer jpeg = { DibFromFile(zaj.c_str(), &animated, nullptr) };
    ASSERT_EQ(1, animated);
    ASSERT_EQ(3, GetAnimationCount(jpeg.p));
    EXPECT_EQ(1, *BlockHeaderWord(jpeg.p, 24)) << "plays once";
    EXPECT_TRUE(IsPlayingJpegAnimation(jpeg.p));
    // A second argument of 0 puts the animation at rest, so no frame is due any more; 1 sets it
    // playing again.
    EXPECT_TRUE(ResetJpegAnimationCount(jpeg.p, 0));
    EXPECT_FALSE(IsPlayingJpegAnimation(jpeg.p)) << "not played on a page turn";
    EXPECT_FALSE(IsItTheTimeToRedrawAnimation(jpeg.p));
    EXPECT_TRUE(ResetJpegAnimationCount(jpeg.p, 1));
    EXPECT_TRUE(IsPlayingJpegAnimation(jpeg.p));
    void* frame = nullptr;
    ASSERT_TRUE(GetDibFromAnimation(jpeg.p, &frame, nullptr, nullptr, 0, 1, CLR_INVALID, nullptr));
    Freer f = { frame };
    // JPEG is lossy, so the red of frame 1 may be off by up to 12 from the 200 it was made with.
    EXPECT_LE(abs((int)GetRValue(Pixel(frame, 3, 2)) - 200), 12);
    Freer still = { LoadDib(zaj.c_str()) };
    ASSERT_NE(nullptr, still.p);
    EXPECT_EQ(5, Width(still.p));
}

// Follows playback through a whole pass. Frame number -1 asks for what the clock says, and header
// word 36 holds the tick the current frame is timed from. The test sets that word back instead of
// sleeping, which keeps the steps quick and repeatable.
TEST(PictureAnimation, DueFramesComeStackedAndAPlayOnceAnimationStops)
{
    Freer block = { MakeAnimationBlock(4, 2, { 100, 250, 70 },
                                       { RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255) }) };
    *BlockHeaderWord(block.p, 24) = 1; // one pass
    EXPECT_TRUE(IsItTheTimeToRedrawAnimation(block.p)) << "never shown: due at once";
    void* frame = nullptr;
    // With the fifth argument 1 the current frame is returned whether or not it is due, and
    // showing it starts its delay. With 0, as below, the call fails unless a newer frame is due.
    ASSERT_TRUE(GetDibFromAnimation(block.p, &frame, nullptr, nullptr, 1, -1, CLR_INVALID, nullptr));
    EXPECT_EQ(RGB(255, 0, 0), Pixel(frame, 3, 1)) << "painting shows the current frame";
    FreePtr(&frame);
    EXPECT_FALSE(IsItTheTimeToRedrawAnimation(block.p)) << "frame 0 has just come up";
    int count = 0;
    EXPECT_FALSE(GetDibFromAnimation(block.p, &frame, nullptr, nullptr, 0, -1, CLR_INVALID, &count))
        << "nothing due yet";

    // 360 ms later frames 1 (after 100) and 2 (after 350) are due, frame 2's 70 ms are not over
    *(uint32_t*)BlockHeaderWord(block.p, 36) = GetTickCount() - 360;
    EXPECT_TRUE(IsItTheTimeToRedrawAnimation(block.p));
    // Frame 1 is due after 100 ms and frame 2 after 100 + 250 = 350, but frame 2 lasts until 420.
    // At 360 that makes two due frames, and the test has about 60 ms left before the result would
    // change.
    ASSERT_TRUE(GetDibFromAnimation(block.p, &frame, nullptr, nullptr, 0, -1, CLR_INVALID, &count));
    ASSERT_EQ(2, count);
    EXPECT_EQ(4, Height(frame)) << "two frames of 2 rows";
    EXPECT_EQ(RGB(0, 255, 0), Pixel(frame, 3, 1)) << "the stack starts with frame 1";
    // Each frame has two rows, so row 3 of the stack is the second row of frame 2.
    EXPECT_EQ(RGB(0, 0, 255), Pixel(frame, 3, 3));
    FreePtr(&frame);
    EXPECT_TRUE(IsPlayingJpegAnimation(block.p));

    // past the last frame's delay the one pass is over: it stays on the last frame
    *(uint32_t*)BlockHeaderWord(block.p, 36) = GetTickCount() - 200;
    // 200 ms is more than frame 2's 70. With its single pass used up, the animation does not wrap
    // to frame 0; this call returns the last frame and ends playback.
    ASSERT_TRUE(GetDibFromAnimation(block.p, &frame, nullptr, nullptr, 0, -1, CLR_INVALID, nullptr));
    EXPECT_EQ(RGB(0, 0, 255), Pixel(frame, 3, 1));
    FreePtr(&frame);
    EXPECT_FALSE(IsPlayingJpegAnimation(block.p));
    EXPECT_FALSE(IsItTheTimeToRedrawAnimation(block.p));

    // A finished animation can be started again: the reset brings back both the pass and the first
    // frame.
    ASSERT_TRUE(ResetJpegAnimationCount(block.p, 1));
    ASSERT_TRUE(GetDibFromAnimation(block.p, &frame, nullptr, nullptr, 1, -1, CLR_INVALID, nullptr));
    EXPECT_EQ(RGB(255, 0, 0), Pixel(frame, 3, 1)) << "restarted at frame 0";
    FreePtr(&frame);
}

TEST(PictureAnimation, BackgroundReplacesTheKeyAndDelaysCanBeSetForAll)
{
    // a transparent animated GIF: frame 0 keys its right half
    GifFrameSpec f0 = { { 0, 0, 3, 3, 0, 0, 3, 3 }, 10, 3, 2 }, f1 = Flat(1, 4, 2, 10, 3, 2);
    std::string path = PathOf("keyed.gif");
    ASSERT_TRUE(WriteBytes(path, BuildGif(4, 2, kPalette, { f0, f1 }, 0)));
    COLORREF key = GetTransparentColor(path.c_str());
    // No visible pixel uses white here, so the transparent index can keep its own palette colour
    // as the key.
    ASSERT_EQ(RGB(255, 255, 255), key);
    int animated = 0;
    Freer anim = { DibFromFile(path.c_str(), &animated, nullptr) };
    ASSERT_EQ(1, animated);
    void* frame = nullptr;
    ASSERT_TRUE(GetDibFromAnimation(anim.p, &frame, nullptr, nullptr, 0, 0, CLR_INVALID, nullptr));
    EXPECT_EQ(key, Pixel(frame, 3, 0));
    FreePtr(&frame);
    // A real colour in place of CLR_INVALID is painted where the key would be; visible pixels such
    // as the red at (0, 0) stay as they are.
    ASSERT_TRUE(GetDibFromAnimation(anim.p, &frame, nullptr, nullptr, 0, 0, RGB(1, 2, 3), nullptr));
    EXPECT_EQ(RGB(1, 2, 3), Pixel(frame, 3, 0));
    EXPECT_EQ(RGB(255, 0, 0), Pixel(frame, 0, 0));
    FreePtr(&frame);

    // Delays are held between 10 and 5000 ms: 7000 is cut to 5000 and 1 is raised to 10. Offsets
    // 48 and 52 are the delays of both frames.
    ASSERT_TRUE(SetAnimationDelayAll(anim.p, 7000));
    EXPECT_EQ(5000, *BlockHeaderWord(anim.p, 48));
    EXPECT_EQ(5000, *BlockHeaderWord(anim.p, 52));
    ASSERT_TRUE(SetAnimationDelayAll(anim.p, 1));
    EXPECT_EQ(10, *BlockHeaderWord(anim.p, 52));

    // The 4 x 2 picture is fitted into 40 x 40 with its proportions kept: the width allows a
    // factor of 10, which gives 40 x 20.
    Freer resized = { GetResizedAnimation(anim.p, 40, 40) };
    ASSERT_TRUE(IsThisAnimation(resized.p));
    SIZE size;
    GetAnimationSize(resized.p, &size);
    EXPECT_EQ(40, size.cx);
    EXPECT_EQ(20, size.cy);
    EXPECT_EQ(2, GetAnimationCount(resized.p));
    ASSERT_TRUE(GetDibFromAnimation(resized.p, &frame, nullptr, nullptr, 0, 0, CLR_INVALID, nullptr));
    // Blending the key with its neighbours would give colours that no longer match it, and those
    // pixels would turn visible.
    EXPECT_EQ(key, Pixel(frame, 39, 0)) << "keyed pixels stay exact";
    EXPECT_EQ(RGB(255, 0, 0), Pixel(frame, 0, 19));
    FreePtr(&frame);
}

TEST(PictureAnimation, NotAnAnimation)
{
    Freer dib = { CreateDib(4, 4, 24, 0) };
    // The right opening text followed by zeros: a matching start alone must not make a block pass
    // as an animation.
    uint8_t junk[64] = "MMmulti";
    void* frame = nullptr;
    SIZE size;
    // A plain DIB, the junk block and null must each be refused by every call with a plain failure
    // result, so callers may pass a picture without checking its kind first.
    for (void* p : { dib.p, (void*)junk, (void*)nullptr }) {
        EXPECT_FALSE(IsThisAnimation(p));
        EXPECT_EQ(0, GetAnimationCount(p));
        EXPECT_FALSE(GetAnimationSize(p, &size));
        EXPECT_FALSE(GetDibFromAnimation(p, &frame, nullptr, nullptr, 0, -1, CLR_INVALID, nullptr));
        EXPECT_FALSE(IsItTheTimeToRedrawAnimation(p));
        EXPECT_FALSE(IsPlayingJpegAnimation(p));
        EXPECT_FALSE(ResetJpegAnimationCount(p, 1));
        EXPECT_EQ(nullptr, GetResizedAnimation(p, 10, 10));
        EXPECT_FALSE(SaveAnimationFile(p, PathOf("none.gif").c_str(), nullptr));
    }
    // a block whose header claims more frames than it holds
    Freer block = { MakeAnimationBlock(4, 2, { 100, 100 }, { RGB(1, 1, 1), RGB(2, 2, 2) }) };
    *BlockHeaderWord(block.p, 32) = 3;
    // The block was built with two frames, but header word 32, the frame count, now says 3.
    // Accepting it would let later calls read past the end of the block.
    EXPECT_FALSE(IsThisAnimation(block.p));
}

} // namespace
