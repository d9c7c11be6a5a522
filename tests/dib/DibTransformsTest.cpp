// Transforms of COMMON: quarter turns, mirrors, crop, resize, fit, free rotation, composing, margins.
#include "DibTestPictures.h"
#include <gtest/gtest.h>

namespace {

// Where output pixel (x, y) of a w x h input comes from.
struct TurnCase {
    const char* name;
    void* (*run)(const void*);
    bool swapsSides;
    // Inverse map: takes the input's size and an output pixel and gives the input pixel that must
    // show there. For Rotate90CW of 5 x 3, output (0, 0) comes from (0, 2), the bottom-left
    // corner.
    void (*source)(int w, int h, int x, int y, int* sx, int* sy);
};

// Angles are in hundredths of a degree. These wrappers fix the angle and the fill colour so that
// RotateDib fits the one-argument pointer in TurnCase.
void* Turn180(const void* d)
{
    return RotateDib(d, 18000, 0);
}
void* TurnMinus90(const void* d)
{
    return RotateDib(d, -9000, 0);
}
void* Turn270(const void* d)
{
    return RotateDib(d, 27000, 0);
}
void* Turn90(const void* d)
{
    return RotateDib(d, 9000, 0);
}
void* TurnFull(const void* d)
{
    return RotateDib(d, 36000, 0);
}

// Minus 90 and 270 degrees share one map, as do 90 degrees and Rotate90CW; a full turn must give
// the picture back unmoved.
const TurnCase kTurns[] = {
    { "Rotate90CW", Rotate90CW, true,
      [](int, int h, int x, int y, int* sx, int* sy) { *sx = y, *sy = h - 1 - x; } },
    { "Rotate90CCW", Rotate90CCW, true,
      [](int w, int, int x, int y, int* sx, int* sy) { *sx = w - 1 - y, *sy = x; } },
    { "MirrorHorz", MirrorHorz, false,
      [](int w, int, int x, int y, int* sx, int* sy) { *sx = w - 1 - x, *sy = y; } },
    { "MirrorVert", MirrorVert, false,
      [](int, int h, int x, int y, int* sx, int* sy) { *sx = x, *sy = h - 1 - y; } },
    { "RotateDib 9000", Turn90, true,
      [](int, int h, int x, int y, int* sx, int* sy) { *sx = y, *sy = h - 1 - x; } },
    { "RotateDib 18000", Turn180, false,
      [](int w, int h, int x, int y, int* sx, int* sy) { *sx = w - 1 - x, *sy = h - 1 - y; } },
    { "RotateDib 27000", Turn270, true,
      [](int w, int, int x, int y, int* sx, int* sy) { *sx = w - 1 - y, *sy = x; } },
    { "RotateDib -9000", TurnMinus90, true,
      [](int w, int, int x, int y, int* sx, int* sy) { *sx = w - 1 - y, *sy = x; } },
    { "RotateDib 36000", TurnFull, false,
      [](int, int, int x, int y, int* sx, int* sy) { *sx = x, *sy = y; } },
};

TEST(DibTurns, MapEveryPixelOfAnAsymmetricOddWidthPictureAndLeaveItAlone)
{
    for (const TurnCase& t : kTurns) {
        SCOPED_TRACE(t.name);
        Dib in(MakePicture(5, 3, Asymmetric)); // 15 bytes of pixels in a 16-byte row
        std::vector<uint8_t> before = BlockBytes(in);
        Dib out(t.run(in));
        ASSERT_NE(out.p, nullptr);
        EXPECT_EQ(BlockBytes(in), before);
        int w = DibW(out), h = DibH(out);
        EXPECT_EQ(w, t.swapsSides ? 3 : 5);
        EXPECT_EQ(h, t.swapsSides ? 5 : 3);
        EXPECT_EQ(GetDibBitCount(out), 24);
        // 24-bit rows are padded to 4 bytes: 5 pixels need 16 bytes, 3 pixels need 12. The block
        // may be larger than this, not smaller.
        EXPECT_GE(GetPtrLen(out), sizeof(BITMAPINFOHEADER) + (size_t)((w * 3 + 3) & ~3) * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int sx, sy;
                t.source(5, 3, x, y, &sx, &sy);
                ASSERT_EQ(Pixel24(out, x, y), Asymmetric(sx, sy)) << "at " << x << "," << y;
            }
    }
}

// Pins the direction with a single red corner and fixed coordinates, independently of the maps in
// kTurns, so a wrong map there could not hide swapped turns.
TEST(DibTurns, ClockwiseTakesTheTopLeftCornerToTheTopRight)
{
    Dib in(
        MakePicture(4, 2, [](int x, int y) { return x == 0 && y == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255); }));
    Dib cw(Rotate90CW(in)), ccw(Rotate90CCW(in));
    EXPECT_EQ(Pixel24(cw, 1, 0), RGB(255, 0, 0));  // 2 x 4, top right
    EXPECT_EQ(Pixel24(ccw, 0, 3), RGB(255, 0, 0)); // bottom left
}

TEST(DibTurns, PaletteAndTopDownInputsGiveFullColourResults)
{
    std::vector<COLORREF> pal = { RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255) };
    for (int bits : { 1, 4, 8 }) {
        SCOPED_TRACE(bits);
        int colours = bits == 1 ? 2 : 4;
        Dib in(MakePaletteDib(7, 3, bits, std::vector<COLORREF>(pal.begin(), pal.begin() + colours),
                              [=](int x, int y) { return (x + y) % colours; }));
        Dib out(MirrorHorz(in));
        ASSERT_NE(out.p, nullptr);
        EXPECT_EQ(GetDibBitCount(out), 24);
        // Mirroring takes output x from input 6 - x. With four colours, output (0, 1) had index (6
        // + 1) % 4 = 3, blue.
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 7; x++)
                EXPECT_EQ(Pixel24(out, x, y), pal[(6 - x + y) % colours]);
    }
    // A top-down DIB: the same picture stored from its first row.
    Dib bottomUp(MakePicture(3, 2, Asymmetric));
    Dib topDown(GetPtrCopy(bottomUp));
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)topDown.p;
    // A negative height marks the first stored row as the top one, so the rows have to change
    // places too for the picture to stay the same.
    h->biHeight = -2;
    uint8_t* rows = (uint8_t*)(h + 1);
    // Three pixels take 9 bytes, padded to 12, so this swaps two whole rows.
    std::swap_ranges(rows, rows + 12, rows + 12);
    Dib out(MirrorVert(topDown));
    for (int x = 0; x < 3; x++)
        EXPECT_EQ(Pixel24(out, x, 0), Asymmetric(x, 1));
}

TEST(DibCrop, CutsClipsAndRefuses)
{
    Dib in(MakePicture(9, 7, Asymmetric));
    std::vector<uint8_t> before = BlockBytes(in);
    struct Row {
        RECT part;
        // ok is the expected result, w and h the size of the cut, and x0, y0 the input pixel that
        // lands at its top-left. Right and bottom edges are exclusive: from (6, 5) on, a 9 x 7
        // picture has 3 x 2 pixels left.
        int ok, w, h, x0, y0;
    } rows[] = {
        { { 2, 1, 5, 4 }, 1, 3, 3, 2, 1 },   // inside
        { { 6, 5, 20, 20 }, 1, 3, 2, 6, 5 }, // right and bottom cut to the picture
        { { -3, -2, 2, 1 }, 1, 2, 1, 0, 0 }, // left and top cut
        { { 9, 0, 12, 3 }, 0, 0, 0, 0, 0 },  // outside
        { { 4, 4, 4, 6 }, 0, 0, 0, 0, 0 },   // empty
    };
    for (const Row& r : rows) {
        // A non-null start value shows that a refusal resets the pointer.
        void* out = (void*)1;
        int ok = CropDib(in, &r.part, &out);
        // Takes ownership only on success, so the made-up start value can never reach FreePtr.
        Dib owned(ok ? out : nullptr);
        EXPECT_EQ(ok, r.ok);
        if (!r.ok) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_EQ(DibW(out), r.w);
        ASSERT_EQ(DibH(out), r.h);
        for (int y = 0; y < r.h; y++)
            for (int x = 0; x < r.w; x++)
                EXPECT_EQ(Pixel24(out, x, y), Asymmetric(r.x0 + x, r.y0 + y));
    }
    EXPECT_EQ(BlockBytes(in), before);
    void* out = nullptr;
    EXPECT_EQ(CropDib(nullptr, &rows[0].part, &out), 0);
    EXPECT_EQ(CropDib(in, nullptr, &out), 0);
}

TEST(DibResize, ExactSizesAndBadOnes)
{
    Dib in(MakePicture(33, 21, Asymmetric));
    std::vector<uint8_t> before = BlockBytes(in);
    // Some sizes shrink one side and stretch the other, which a single scale for both axes would
    // get wrong.
    const int sizes[][2] = { { 10, 7 }, { 66, 42 }, { 1, 1 }, { 100, 3 }, { 3, 100 }, { 33, 21 }, { 1, 50 } };
    for (auto s : sizes)
        for (int smooth : { 0, 1 }) {
            Dib out(GetModifyedDib(in, s[0], s[1], smooth, 0));
            ASSERT_NE(out.p, nullptr);
            EXPECT_EQ(DibW(out), s[0]);
            EXPECT_EQ(DibH(out), s[1]);
        }
    EXPECT_EQ(BlockBytes(in), before);
    Dib same(GetModifyedDib(in, 33, 21, 1, 0));
    EXPECT_EQ(MaxDifference(same, in), 0);
    // 40000 x 5 is refused for its width, not its area: 200000 pixels is less than the 1280 x 960
    // that the fit test accepts.
    for (auto s : { std::make_pair(0, 5), std::make_pair(5, -1), std::make_pair(40000, 5) })
        EXPECT_EQ(GetModifyedDib(in, s.first, s.second, 1, 0), nullptr);
    EXPECT_EQ(GetModifyedDib(nullptr, 5, 5, 1, 0), nullptr);
}

TEST(DibResize, SmoothingAveragesAreasAndInterpolatesWhenGrowing)
{
    // Columns 0,0,100,100,200,200 ... shrunk by two: each output column is exactly one pair.
    Dib stripes(MakePicture(8, 2, [](int x, int) {
        // Pairs of columns hold 0, 60, 120 and 180, so an averaged pair keeps its exact value; a
        // window shifted by one column would mix neighbours.
        int v = (x / 2) * 60;
        return RGB(v, v, v);
    }));
    Dib half(GetModifyedDib(stripes, 4, 1, 1, 0));
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(Pixel24(half, x, 0), RGB(x * 60, x * 60, x * 60));
    // A checker board averages to mid grey with smoothing; the nearest pixel is black or white.
    Dib checker(
        MakePicture(4, 4, [](int x, int y) { return (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0); }));
    Dib smooth(GetModifyedDib(checker, 1, 1, 1, 0)), rough(GetModifyedDib(checker, 1, 1, 0, 0));
    EXPECT_LE(ChannelDiff(Pixel24(smooth, 0, 0), RGB(128, 128, 128)), 1);
    EXPECT_TRUE(Pixel24(rough, 0, 0) == RGB(0, 0, 0) || Pixel24(rough, 0, 0) == RGB(255, 255, 255));
    // Two pixels 0 and 90 grown to four: bilinear 0, 22/23, 67/68, 90; nearest 0, 0, 90, 90.
    Dib pair(MakePicture(2, 1, [](int x, int) { return RGB(x * 90, 0, 0); }));
    Dib grown(GetModifyedDib(pair, 4, 1, 1, 0)), blocky(GetModifyedDib(pair, 4, 1, 0, 0));
    // Pixel centres of the output fall at -0.25, 0.25, 0.75 and 1.25 in the input. The outer two
    // clamp to 0 and 90, the inner two give 22.5 and 67.5, and the tolerance of 1 leaves the
    // rounding open.
    int expected[4] = { 0, 23, 68, 90 };
    for (int x = 0; x < 4; x++) {
        EXPECT_LE(abs((int)GetRValue(Pixel24(grown, x, 0)) - expected[x]), 1) << x;
        EXPECT_EQ(GetRValue(Pixel24(blocky, x, 0)), x < 2 ? 0 : 90);
    }
}

// The box is the largest allowed size and fitW, fitH the expected result. With enlarge 0 a picture
// smaller than the box keeps its size.
struct FitRow {
    int w, h, boxW, boxH, enlarge, fitW, fitH;
};
// The tighter side sets the scale and the other is rounded to nearest: 91 x 45 in 90 x 90 gives 45
// * 90 / 91, slightly above 44.5, so 45; 3 x 2 in 256 x 256 gives 170.7, so 171. Long thin
// pictures keep a side of 1: 10 * 90 / 1000 = 0.9.
const FitRow kFits[] = {
    { 400, 300, 160, 120, 1, 160, 120 }, { 300, 400, 160, 120, 1, 90, 120 },
    { 100, 50, 200, 200, 1, 200, 100 },  { 100, 50, 200, 200, 0, 100, 50 },
    { 1000, 10, 90, 90, 0, 90, 1 },      { 10, 1000, 90, 90, 1, 1, 90 },
    { 333, 100, 90, 90, 1, 90, 27 },     { 90, 90, 90, 90, 0, 90, 90 },
    { 91, 45, 90, 90, 0, 90, 45 },       { 640, 480, 1280, 994, 1, 1280, 960 },
    { 3, 2, 256, 256, 1, 256, 171 },
};

TEST(DibFit, JustifiedDibAndRectangleAgreeOnTheFittedSize)
{
    for (const FitRow& r : kFits) {
        SCOPED_TRACE(testing::Message()
                     << r.w << "x" << r.h << " in " << r.boxW << "x" << r.boxH << " e" << r.enlarge);
        RECT rect = { 5, 7, 5 + r.w, 7 + r.h };
        ASSERT_EQ(GetJustifyedRect(&rect, r.boxW, r.boxH, r.enlarge), 1);
        EXPECT_EQ(rect.left, 5);
        EXPECT_EQ(rect.top, 7);
        EXPECT_EQ(rect.right - rect.left, r.fitW);
        EXPECT_EQ(rect.bottom - rect.top, r.fitH);
        // Pictures above this area are checked through the rectangle alone, which needs no pixels;
        // 640 x 480 has 307200 and still takes the full path.
        if ((long long)r.w * r.h > 400000)
            continue;
        Dib in(MakePicture(r.w, r.h, Asymmetric));
        std::vector<uint8_t> before = BlockBytes(in);
        for (int smooth : { 0, 1 }) {
            Dib out(GetJustifyedDib(in, r.boxW, r.boxH, r.enlarge, smooth, 0));
            ASSERT_NE(out.p, nullptr);
            EXPECT_EQ(DibW(out), r.fitW);
            EXPECT_EQ(DibH(out), r.fitH);
        }
        EXPECT_EQ(BlockBytes(in), before);
    }
    RECT empty = { 4, 4, 4, 9 };
    EXPECT_EQ(GetJustifyedRect(&empty, 10, 10, 1), 0);
    EXPECT_EQ(GetJustifyedRect(nullptr, 10, 10, 1), 0);
    Dib any(MakePicture(4, 4, Asymmetric));
    EXPECT_EQ(GetJustifyedDib(any, 0, 10, 1, 1, 0), nullptr);
}

TEST(DibRotate, AnyAngleGrowsTheCanvasAndFillsTheCorners)
{
    Dib red(MakePicture(10, 10, [](int, int) { return RGB(255, 0, 0); }));
    Dib turned(RotateDib(red, 4500, RGB(255, 255, 255)));
    ASSERT_NE(turned.p, nullptr);
    // The canvas rounds up so that no edge is cut: 14.1 becomes 15.
    EXPECT_EQ(DibW(turned), 15); // 10 * sqrt(2) = 14.1
    EXPECT_EQ(DibH(turned), 15);
    // Turned by 45 degrees the square stands on a corner, so the canvas corners lie outside it and
    // take the fill colour, while (7, 7) is its centre.
    EXPECT_EQ(Pixel24(turned, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(Pixel24(turned, 14, 14), RGB(255, 255, 255));
    EXPECT_EQ(Pixel24(turned, 7, 7), RGB(255, 0, 0));
    Dib wide(MakePicture(20, 10, Asymmetric));
    Dib thirty(RotateDib(wide, 3000, 0));
    EXPECT_EQ(DibW(thirty), 23); // 20 cos 30 + 10 sin 30 = 22.3
    EXPECT_EQ(DibH(thirty), 19); // 20 sin 30 + 10 cos 30 = 18.7
}

TEST(DibRotate, PositiveAnglesTurnClockwise)
{
    // A green block in the top-left quarter goes to the top middle after 45 degrees clockwise.
    Dib in(
        MakePicture(40, 40, [](int x, int y) { return x < 12 && y < 12 ? RGB(0, 255, 0) : RGB(0, 0, 0); }));
    std::vector<uint8_t> before = BlockBytes(in);
    Dib out(RotateDib(in, 4500, RGB(0, 0, 255)));
    ASSERT_NE(out.p, nullptr);
    // The canvas is 57 wide (40 * sqrt(2) = 56.6). The block's centre lies about 14 left of and 14
    // above the middle; the turn takes it straight above, 19.8 up, to y = 8.7. Anticlockwise it
    // would land at the left middle, which the second check excludes.
    int w = DibW(out);
    EXPECT_EQ(Pixel24(out, w / 2, 8), RGB(0, 255, 0));
    EXPECT_NE(Pixel24(out, 8, w / 2), RGB(0, 255, 0));
    EXPECT_EQ(BlockBytes(in), before);
}

TEST(DibSyn, BlendsWithOpacityAndLeavesOutTheKeyColour)
{
    Dib target(CreateDib(6, 4, 24, RGB(0, 0, 200)));
    Dib src(MakePicture(3, 2, [](int x, int) { return x == 1 ? RGB(255, 0, 255) : RGB(100, 200, 50); }));
    std::vector<uint8_t> srcBefore = BlockBytes(src);
    // Same size as the source, 3 x 2, so pixels map one to one: the key column x = 1 falls on
    // target x = 3.
    RECT at = { 2, 1, 5, 3 };
    ASSERT_EQ(DibSyn(&target.p, &at, src, 100, RGB(255, 0, 255)), 1);
    EXPECT_EQ(Pixel24(target, 2, 1), RGB(100, 200, 50));
    EXPECT_EQ(Pixel24(target, 3, 1), RGB(0, 0, 200)); // key colour left out
    EXPECT_EQ(Pixel24(target, 4, 2), RGB(100, 200, 50));
    EXPECT_EQ(Pixel24(target, 1, 1), RGB(0, 0, 200)); // outside the rectangle
    EXPECT_EQ(Pixel24(target, 2, 3), RGB(0, 0, 200));
    EXPECT_EQ(BlockBytes(src), srcBefore);
    // Half opacity, no key: every pixel is the rounded mean.
    Dib base(CreateDib(3, 2, 24, RGB(0, 0, 200)));
    RECT all = { 0, 0, 3, 2 };
    ASSERT_EQ(DibSyn(&base.p, &all, src, 50, (COLORREF)-1), 1);
    EXPECT_EQ(Pixel24(base, 0, 0), RGB(50, 100, 125));
    // Without a key the magenta column is blended too: 255 / 2 = 127.5 rounds to 128 and (200 +
    // 255) / 2 = 227.5 to 228.
    EXPECT_EQ(Pixel24(base, 1, 0), RGB(128, 0, 228));
    // 75 % as the overlay of a snapshot uses it.
    Dib grey(CreateDib(1, 1, 24, RGB(200, 200, 200)));
    Dib black(CreateDib(1, 1, 24, RGB(0, 0, 0)));
    // A null rectangle covers the whole target. At 75 % black leaves a quarter of 200, which is
    // 50.
    ASSERT_EQ(DibSyn(&grey.p, nullptr, black, 75, (COLORREF)-1), 1);
    EXPECT_EQ(Pixel24(grey, 0, 0), RGB(50, 50, 50));
}

TEST(DibSyn, StretchesIntoTheRectangleAndClipsAtTheEdges)
{
    Dib target(CreateDib(8, 8, 24, RGB(255, 255, 255)));
    Dib src(
        MakePicture(2, 2, [](int x, int y) { return x == 0 && y == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255); }));
    // The 2 x 2 source is stretched over the full 8 x 8, so its red pixel covers 4 x 4, exactly
    // the visible part. Stretching into the clipped 4 x 4 instead would leave red on 2 x 2 and,
    // blue being the key, the rest white.
    RECT big = { 4, 4, 12, 12 }; // 8 x 8 of which 4 x 4 lie in the target
    ASSERT_EQ(DibSyn(&target.p, &big, src, 100, RGB(0, 0, 255)), 1);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(Pixel24(target, x, y), x >= 4 && y >= 4 ? RGB(255, 0, 0) : RGB(255, 255, 255))
                << x << "," << y;
    RECT away = { 20, 20, 22, 22 };
    EXPECT_EQ(DibSyn(&target.p, &away, src, 100, (COLORREF)-1), 1); // nothing to draw is no failure
    RECT empty = { 1, 1, 1, 3 };
    EXPECT_EQ(DibSyn(&target.p, &empty, src, 100, (COLORREF)-1), 0);
    void* none = nullptr;
    EXPECT_EQ(DibSyn(&none, &big, src, 100, (COLORREF)-1), 0);
    EXPECT_EQ(DibSyn(&target.p, &big, nullptr, 100, (COLORREF)-1), 0);
}

TEST(DibSyn, APaletteTargetBecomesFullColour)
{
    Dib target(
        MakePaletteDib(4, 4, 8, { RGB(10, 20, 30), RGB(200, 100, 0) }, [](int x, int) { return x % 2; }));
    Dib dot(CreateDib(1, 1, 24, RGB(1, 2, 3)));
    RECT at = { 3, 3, 4, 4 };
    // The target goes in by address because its pixels need a larger block at 24 bits than at 8,
    // so the pointer may change. The Dib then frees whatever p holds.
    ASSERT_EQ(DibSyn(&target.p, &at, dot, 100, (COLORREF)-1), 1);
    EXPECT_EQ(GetDibBitCount(target), 24);
    EXPECT_EQ(Pixel24(target, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(Pixel24(target, 1, 0), RGB(200, 100, 0));
    EXPECT_EQ(Pixel24(target, 3, 3), RGB(1, 2, 3));
}

TEST(DibMargins, TransparentBorderRowsAndColumnsAreCut)
{
    Dib in(MakePicture(10, 8, [](int x, int y) {
        return x >= 3 && x < 7 && y >= 2 && y < 5 ? Asymmetric(x, y) : RGB(255, 255, 255);
    }));
    Dib out(EraseTransparentMargin(in, RGB(255, 255, 255)));
    ASSERT_NE(out.p, nullptr);
    EXPECT_EQ(DibW(out), 4);
    EXPECT_EQ(DibH(out), 3);
    EXPECT_EQ(Pixel24(out, 0, 0), Asymmetric(3, 2));
    Dib blank(CreateDib(5, 5, 24, RGB(255, 255, 255)));
    // Nothing is left of a picture that is all margin, so no DIB comes back.
    EXPECT_EQ(EraseTransparentMargin(blank, RGB(255, 255, 255)), nullptr);
    // -1 equals no RGB value, so no row or column counts as margin.
    Dib copy(EraseTransparentMargin(in, (COLORREF)-1));
    EXPECT_EQ(MaxDifference(copy, in), 0);
}

TEST(DibDepth, FullColourCopiesOfEveryDepth)
{
    // 16 bits 5-5-5 and 32 bits BI_RGB built by hand.
    Dib d16(AllocPtr(sizeof(BITMAPINFOHEADER) + 8 * 2));
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)d16.p;
    *h = BITMAPINFOHEADER{ sizeof(BITMAPINFOHEADER), 3, 2, 1, 16, BI_RGB, 0, 0, 0, 0, 0 };
    uint16_t* px = (uint16_t*)(h + 1);
    // Each row holds four words, the fourth being padding, so px[4] starts the second stored row,
    // which is the top one. A full 5-bit channel of 31 must widen to 255, not to 248.
    px[4] = 0x7C00; // top row, first pixel: red
    px[5] = 0x03E0;
    px[6] = 0x001F;
    Dib full(GetFullColorDib(d16));
    ASSERT_NE(full.p, nullptr);
    EXPECT_EQ(Pixel24(full, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel24(full, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(Pixel24(full, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(Pixel24(full, 0, 1), RGB(0, 0, 0));
    Dib d32(CreateDib(2, 2, 32, RGB(9, 8, 7)));
    Dib full32(GetFullColorDib(d32));
    EXPECT_EQ(Pixel24(full32, 1, 1), RGB(9, 8, 7));
    EXPECT_EQ(GetDibPixel(d32, 1, 1), RGB(9, 8, 7));
}

TEST(DibDepth, ReducingColoursKeepsFewColoursExactly)
{
    Dib three(MakePicture(9, 5, [](int x, int y) {
        return x < 3 ? RGB(255, 0, 255) : y < 2 ? RGB(1, 2, 3) : RGB(40, 80, 120);
    }));
    std::vector<uint8_t> before = BlockBytes(three);
    Dib eight(ChangeDibFormat(three, 8));
    ASSERT_NE(eight.p, nullptr);
    EXPECT_EQ(GetDibBitCount(eight), 8);
    EXPECT_EQ(BlockBytes(three), before);
    // Three colours fit easily into 256 entries, so each must survive exactly and no tolerance is
    // allowed here.
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 9; x++)
            EXPECT_EQ(GetDibPixel(eight, x, y), Pixel24(three, x, y));
    // Thousands of colours: at most 256 entries, close to the original.
    Dib ramp(MakePicture(64, 64, [](int x, int y) { return RGB(x * 4, y * 4, (x + y) * 2); }));
    Dib reduced(ChangeDibFormat(ramp, 8));
    ASSERT_NE(reduced.p, nullptr);
    EXPECT_LE(((BITMAPINFOHEADER*)reduced.p)->biClrUsed, 256u);
    Dib back(GetFullColorDib(reduced));
    EXPECT_LE(MaxDifference(back, ramp), 24);
    Dib mono(ChangeDibFormat(three, 1));
    EXPECT_EQ(GetDibBitCount(mono), 1);
    Dib full(ChangeDibFormat(reduced, 24));
    EXPECT_EQ(GetDibBitCount(full), 24);
    EXPECT_EQ(ChangeDibFormat(three, 7), nullptr);
}

TEST(DibFacts, SizesPixelsAndJunk)
{
    Dib in(MakePicture(7, 3, Asymmetric));
    SIZE s;
    RECT r;
    ASSERT_EQ(GetDibSize(in, &s), 1);
    EXPECT_EQ(s.cx, 7);
    EXPECT_EQ(s.cy, 3);
    ASSERT_EQ(GetDibRect(in, &r), 1);
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 7 && r.bottom == 3);
    EXPECT_EQ(GetDibPixel(in, 6, 2), Asymmetric(6, 2));
    EXPECT_EQ(GetDibPixel(in, 7, 0), (COLORREF)-1);
    EXPECT_EQ(GetDibPixel(in, 0, -1), (COLORREF)-1);
    BITMAPINFOHEADER junk[2] = {};
    junk[0].biSize = sizeof(BITMAPINFOHEADER);
    junk[0].biWidth = 4;
    junk[0].biHeight = 4;
    // 7 is no DIB depth, though the rest of the header is plausible. The functions must judge the
    // header before they touch pixels, since the array holds none.
    junk[0].biBitCount = 7;
    EXPECT_EQ(GetDibBitCount(junk), 0);
    EXPECT_EQ(GetDibSize(junk, &s), 0);
    EXPECT_EQ(Rotate90CW(junk), nullptr);
    junk[0].biBitCount = 24;
    junk[0].biWidth = 100000; // claims far more than any picture may be
    EXPECT_EQ(MirrorHorz(junk), nullptr);
    EXPECT_EQ(GetDibBitCount(nullptr), 0);
}

} // namespace
