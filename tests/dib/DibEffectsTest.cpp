// Picture effects of COMMON: filters, colour correction, colour count and distortions.
#include "DibTestPictures.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

// Runs the picture effects on small pictures whose pixels come from formulas, so the expected
// output can be worked out in the test itself. GetFilteredBitmap chooses a filter by its kind
// number, Get3dTransformedDib takes a filled DistortionParams, and both return a new picture or
// null. Broad tests go through tables of kinds and check that size and input stay as they were and
// that a second call gives the same result. Narrow tests then pin exact pixels on flat, two-level
// or single-speck pictures.
COLORREF Photo(int x, int y)
{
    return RGB((x * 23 + y * 5) & 255, (x * 3 + y * 17) & 255, (x * y) & 255);
}

TEST(DibFilters, EveryFilterKeepsTheSizeLeavesItsInputAloneAndRepeatsItself)
{
    Dib in(MakePicture(21, 13, Photo));
    // A copy of the input's bytes, compared after each filter to show that none of them works in
    // place.
    std::vector<uint8_t> before = BlockBytes(in);
    struct Row {
        int kind, value1, value2;
    } rows[] = { { 3, 40, 0 }, { 4, -30, 0 }, { 5, 120, 0 }, { 6, 50, 0 },  { 7, 220, 0 }, { 9, 3, 0 },
                 { 10, 2, 0 }, { 11, 5, 0 },  { 12, 60, 0 }, { 12, 60, 2 }, { 13, 0, 0 },  { 14, 50, 1 },
                 { 15, 0, 0 }, { 16, 0, 0 },  { 17, 4, 0 },  { 18, 0, 0 },  { 19, 5, 0 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        Dib a(GetFilteredBitmap(in, r.kind, r.value1, r.value2, 0, 0, 0));
        // The second call with equal arguments must match the first exactly. That also holds for
        // the noise of kind 12, so it has to come from a repeatable sequence.
        Dib b(GetFilteredBitmap(in, r.kind, r.value1, r.value2, 0, 0, 0));
        ASSERT_NE(a.p, nullptr);
        EXPECT_EQ(DibW(a), 21);
        EXPECT_EQ(DibH(a), 13);
        EXPECT_EQ(MaxDifference(a, b), 0);
        EXPECT_EQ(BlockBytes(in), before);
    }
    // Numbers without a filter give null. Kind 20 is in neither list because it needs a bit count
    // and flags, and it has its own test below.
    for (int kind : { 0, 2, 8, 21, 99 })
        EXPECT_EQ(GetFilteredBitmap(in, kind, 1, 0, 0, 0, 0), nullptr) << kind;
}

// Expected output pixel of each point filter for an input pixel.
TEST(DibFilters, PointFiltersGiveTheirValues)
{
    Dib in(MakePicture(4, 3, Photo));
    struct Row {
        int kind, value1;
        // A plain function pointer is enough, as none of the lambdas in the table captures
        // anything.
        COLORREF (*expect)(COLORREF);
        // The largest channel difference allowed. Only the hue turns by 0 and 360 degrees get 1,
        // for the rounding on the way to hue and back.
        int tolerance;
    } rows[] = {
        { 15, 0, [](COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); },
          0 },
        { 18, 0,
          [](COLORREF c) {
              // The weights add up to 1000, and the added 500 rounds to nearest: pure red gives
              // (76245 + 500) / 1000 = 76.
              int l = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 + 500) / 1000;
              return RGB(l, l, l);
          },
          0 },
        { 3, 100, [](COLORREF) { return RGB(255, 255, 255); }, 0 },
        { 3, -100, [](COLORREF) { return RGB(0, 0, 0); }, 0 },
        { 7, 100, [](COLORREF c) { return c; }, 0 },
        { 5, 0, [](COLORREF c) { return c; }, 1 },
        { 5, 360, [](COLORREF c) { return c; }, 1 },
        { 11, 0, [](COLORREF c) { return c; }, 0 },
        { 17, 2,
          [](COLORREF c) {
              // With two levels a channel can only be 0 or 255, and the change lies at 128: 127
              // goes to 0, 128 to 255.
              auto two = [](int v) { return v >= 128 ? 255 : 0; };
              return RGB(two(GetRValue(c)), two(GetGValue(c)), two(GetBValue(c)));
          },
          0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        Dib out(GetFilteredBitmap(in, r.kind, r.value1, 0, 0, 0, 0));
        ASSERT_NE(out.p, nullptr);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 4; x++)
                EXPECT_LE(ChannelDiff(Pixel24(out, x, y), r.expect(Pixel24(in, x, y))), r.tolerance)
                    << x << "," << y;
    }
    // No saturation is grey; a hue turn of 120 degrees takes red to green.
    Dib red(CreateDib(2, 2, 24, RGB(255, 0, 0)));
    // Only equality of the channels is asked for; which grey pure red becomes is left open.
    Dib grey(GetFilteredBitmap(red, 6, -100, 0, 0, 0, 0));
    COLORREF g = Pixel24(grey, 0, 0);
    EXPECT_TRUE(GetRValue(g) == GetGValue(g) && GetGValue(g) == GetBValue(g));
    Dib green(GetFilteredBitmap(red, 5, 120, 0, 0, 0, 0));
    EXPECT_EQ(Pixel24(green, 1, 1), RGB(0, 255, 0));
}

TEST(DibFilters, NeighbourhoodFiltersOnKnownPictures)
{
    // One bright speck on grey: the median removes it, the mean spreads it.
    Dib speck(MakePicture(
        9, 9, [](int x, int y) { return x == 4 && y == 4 ? RGB(255, 255, 255) : RGB(100, 100, 100); }));
    // Eight of the nine pixels around the speck are 100, so the middle value is 100 as well.
    Dib median(GetFilteredBitmap(speck, 10, 1, 0, 0, 0, 0));
    EXPECT_EQ(Pixel24(median, 4, 4), RGB(100, 100, 100));
    Dib mean(GetFilteredBitmap(speck, 9, 1, 0, 0, 0, 0));
    EXPECT_EQ(Pixel24(mean, 4, 4), RGB(117, 117, 117)); // (8 * 100 + 255) / 9
    // The 3 x 3 square around (3, 3) still reaches the speck at (4, 4), but the one around (2, 2)
    // ends at 3 and keeps the plain grey.
    EXPECT_EQ(Pixel24(mean, 3, 3), RGB(117, 117, 117));
    EXPECT_EQ(Pixel24(mean, 2, 2), RGB(100, 100, 100));
    // A flat picture: blurs, sharpening, edges and oil paint change nothing; emboss gives mid grey.
    Dib flat(CreateDib(7, 5, 24, RGB(30, 60, 90)));
    for (int kind : { 9, 10, 11, 13, 19 }) {
        Dib out(GetFilteredBitmap(flat, kind, kind == 11 ? 10 : 3, 0, 0, 0, 0));
        EXPECT_EQ(MaxDifference(out, flat), 0) << kind;
    }
    Dib emboss(GetFilteredBitmap(flat, 14, 50, 1, 0, 0, 0));
    // Emboss shows differences between neighbours around a middle value; a flat picture has none,
    // so only the middle value is left.
    EXPECT_EQ(Pixel24(emboss, 3, 2), RGB(128, 128, 128));
    // Equalising two levels spreads them to black and white.
    Dib two(MakePicture(4, 4, [](int x, int) { return x < 2 ? RGB(100, 100, 100) : RGB(120, 120, 120); }));
    Dib eq(GetFilteredBitmap(two, 16, 0, 0, 0, 0, 0));
    EXPECT_EQ(Pixel24(eq, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(Pixel24(eq, 3, 0), RGB(255, 255, 255));
    // Noise on the red channel only leaves green and blue alone.
    Dib noisy(GetFilteredBitmap(flat, 12, 80, 1, 0, 0, 0));
    // Gathered over all 35 pixels, since noise may well leave single ones as they were. Without
    // this check a filter that does nothing would pass.
    bool redMoved = false;
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++) {
            COLORREF c = Pixel24(noisy, x, y);
            EXPECT_EQ(GetGValue(c), 60);
            EXPECT_EQ(GetBValue(c), 90);
            redMoved = redMoved || GetRValue(c) != 30;
        }
    EXPECT_TRUE(redMoved);
}

TEST(DibFilters, ColourCountConversion)
{
    Dib in(MakePicture(16, 8, Photo));
    struct Row {
        int bits, flags, expectBits;
        // 0 stands for no palette, and the colour check is then left out.
        unsigned maxColours;
    } rows[] = {
        { 1, 1, 1, 2 },
        { 1, 2 | 0x10000, 1, 2 },
        { 4, 1, 4, 16 },
        { 4, 8 | 0x70000, 4, 16 },
        { 8, 2 | 0x10000, 8, 256 },
        { 8, 1 | 0x20000, 8, 256 },
        { 8, 8 | 0x60000, 8, 256 },
        { 24, 4, 24, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.bits << " " << std::hex << r.flags);
        Dib out(GetFilteredBitmap(in, 20, 0, 0, r.bits, r.flags, 0));
        ASSERT_NE(out.p, nullptr);
        EXPECT_EQ(GetDibBitCount(out), r.expectBits);
        if (r.maxColours) {
            // Only an upper limit: a count of 0 would pass too, which in this header means the
            // full palette of the bit depth.
            EXPECT_LE(((BITMAPINFOHEADER*)out.p)->biClrUsed, r.maxColours);
        }
        SIZE s;
        GetDibSize(out, &s);
        EXPECT_EQ(s.cx, 16);
        EXPECT_EQ(s.cy, 8);
    }
    // Black and white stay exactly black and white in one bit.
    Dib bw(MakePicture(8, 2, [](int x, int) { return x % 3 ? RGB(255, 255, 255) : RGB(0, 0, 0); }));
    Dib one(GetFilteredBitmap(bw, 20, 0, 0, 1, 1 | 0x10000, 0));
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(GetDibPixel(one, x, 1), Pixel24(bw, x, 1));
}

TEST(DibFilters, ColourCorrectionAddsAndClamps)
{
    Dib in(MakePicture(3, 1, [](int x, int) { return RGB(x * 100, 128, 250); }));
    Dib out(ManupilateDibRGB(in, 10, -200, 255));
    ASSERT_NE(out.p, nullptr);
    // The three channels cover the three cases: red moves by 10 without reaching a limit, 128 -
    // 200 stops at 0, and 250 + 255 stops at 255.
    for (int x = 0; x < 3; x++)
        EXPECT_EQ(Pixel24(out, x, 0), RGB(x * 100 + 10, 0, 255));
    EXPECT_EQ(ManupilateDibRGB(nullptr, 1, 1, 1), nullptr);
}

DistortionParams Params(int transform, int v1, int v2, int v3, int v4, int v5, COLORREF edge, int type = 0)
{
    DistortionParams p;
    // Clears the whole structure first, so fields that Params does not set are zero and not chance
    // values that could change a result.
    memset(&p, 0, sizeof(p));
    p.transform = transform;
    p.value1 = v1, p.value2 = v2, p.value3 = v3, p.value4 = v4, p.value5 = v5;
    p.edgeColor = edge;
    p.transformType = type;
    return p;
}

TEST(DibDistortions, EveryTransformKeepsTheSizeAndLeavesItsInputAlone)
{
    Dib in(MakePicture(24, 16, Photo));
    std::vector<uint8_t> before = BlockBytes(in);
    const DistortionParams rows[] = {
        Params(0, 8, 12, 8, 0, 0, RGB(255, 255, 255)),
        Params(1, 12, 8, 100, 5, 0, 0),
        Params(2, 8, 12, 8, 0, 30, RGB(255, 255, 255)),
        Params(3, 12, 8, 100, 5, 45, 0),
        Params(4, 12, 8, 12, 8, 0, RGB(255, 255, 255)),
        Params(5, 12, 8, 12, 8, 0, RGB(255, 255, 255)),
        Params(6, 3, 0, 0, 0, 0, RGB(255, 255, 255)),
        Params(7, 8, 0, 0, 0, 0, 0),
        Params(8, 8, 0, 0, 0, 0, RGB(255, 255, 255)),
        Params(0, 8, 12, 8, 0, 0, 0, 7),
        Params(8, 8, 0, 0, 0, 0, 0, 1),
    };
    for (const DistortionParams& p : rows) {
        SCOPED_TRACE(testing::Message() << p.transform << " type " << p.transformType);
        // Two separate results from the same parameters, so the comparison below also catches a
        // transform that leaves its output partly unset.
        Dib a(Get3dTransformedDib(in, &p)), b(Get3dTransformedDib(in, &p));
        ASSERT_NE(a.p, nullptr);
        EXPECT_EQ(DibW(a), 24);
        EXPECT_EQ(DibH(a), 16);
        EXPECT_EQ(MaxDifference(a, b), 0);
        EXPECT_EQ(BlockBytes(in), before);
    }
    // A transform number past the known ones is refused with null, and so are missing parameters.
    DistortionParams bad = Params(10, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Get3dTransformedDib(in, &bad), nullptr);
    EXPECT_EQ(Get3dTransformedDib(in, nullptr), nullptr);
}

TEST(DibDistortions, KnownResults)
{
    Dib in(MakePicture(8, 6, Photo));
    // Mosaic of 4: each block is its mean colour.
    DistortionParams mosaic = Params(7, 4, 0, 0, 0, 0, 0);
    Dib m(Get3dTransformedDib(in, &mosaic));
    // The width of 8 divides evenly, but the height of 6 leaves a lower row of blocks only 2 high.
    // Those are averaged over their own 8 pixels, not over 16.
    for (int by = 0; by < 6; by += 4)
        for (int bx = 0; bx < 8; bx += 4) {
            int ex = bx + 4, ey = by + 4 > 6 ? 6 : by + 4, n = (ex - bx) * (ey - by), r = 0, g = 0, b = 0;
            for (int y = by; y < ey; y++)
                for (int x = bx; x < ex; x++)
                    r += GetRValue(Photo(x, y)), g += GetGValue(Photo(x, y)), b += GetBValue(Photo(x, y));
            // Adding half the count rounds to nearest: a sum of 1000 over 16 pixels gives 1008 /
            // 16 = 63 where plain division would give 62.
            COLORREF mean = RGB((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
            for (int y = by; y < ey; y++)
                for (int x = bx; x < ex; x++)
                    EXPECT_EQ(Pixel24(m, x, y), mean);
        }
    // The oval keeps its centre and paints its corners with the edge colour.
    DistortionParams oval = Params(5, 4, 3, 4, 3, 0, RGB(0, 0, 255));
    Dib o(Get3dTransformedDib(in, &oval));
    EXPECT_EQ(Pixel24(o, 4, 3), Photo(4, 3));
    EXPECT_EQ(Pixel24(o, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(Pixel24(o, 0, 5), RGB(0, 0, 255));
    // Kind 9 is the free rotation, angle in hundredths of a degree.
    DistortionParams turn = Params(9, 9000, 0, 0, 0, 0, 0);
    // 9000 is a quarter turn and must match the exact rotation pixel for pixel. The result is 6 x
    // 8, so kind 9 would not fit the table of transforms that keep the size.
    Dib t(Get3dTransformedDib(in, &turn)), r(Rotate90CW(in));
    EXPECT_EQ(MaxDifference(t, r), 0);
    // The sphere keeps its centre pixel, and its outside is the edge colour.
    DistortionParams sphere = Params(0, 3, 4, 3, 0, 0, RGB(0, 255, 0));
    Dib s(Get3dTransformedDib(in, &sphere));
    EXPECT_EQ(Pixel24(s, 4, 3), Photo(4, 3));
    EXPECT_EQ(Pixel24(s, 0, 0), RGB(0, 255, 0));
}

} // namespace
