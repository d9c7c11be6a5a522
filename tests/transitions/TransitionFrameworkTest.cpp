// The plug-in framework linked in: the record, memory blocks, scaling, blending, turning, the order
// functions, the abort check and the picture routines of the effects.
#include "TransitionTestKit.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"
#include "TransitionInput.h"
#include "TransitionOrders.h"
#include "FadeTowardGrey.h"
#include "ShiftDibBrightness.h"
#include "RotateDibByAngle.h"
#include "TransitionMath.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Reads bottom-up 24-bit pictures only: the top row is the last in memory, so with height 4, y = 0
// reads stored row 3. Bytes lie blue, green, red. Nothing is range-checked, so x and y must be
// inside the picture.
COLORREF PixelOf(const void* dib, int x, int y) // y = 0 the top row
{
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    const uint8_t* p = DibPixels(dib) + (size_t)(h->biHeight - 1 - y) * DibRowBytes(h->biWidth, 24) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

// Takes over a block and frees it at the end of the scope, also when an ASSERT leaves the test
// early. A null block is fine, as FreeBlock then does nothing. It must not be copied, or both
// copies would free the same block.
struct Owned {
    void* p;
    explicit Owned(void* dib) : p(dib) {}
    ~Owned() { FreeBlock(&p); }
};


// The free turn worked out pixel by pixel, every test and neighbour in full: what the plug-in's
// faster row-wise turn must give byte for byte.
void* PlainTurn(const void* dib, int angle, COLORREF background)
{
    int dims[2];
    if (!DibDimensions(dib, dims))
        return nullptr;
    // Hundredths of a degree become tenths, brought into one positive turn: 47250 gives 1125, and
    // -4500 gives -450 + 3600 = 3150. Anything below a tenth is dropped, so 1 turns by nothing.
    const int t = (angle % 36000) / 10 + ((angle % 36000) < 0 ? 3600 : 0);
    void* src = DibAs24Bit(dib);
    const int W = dims[0], H = dims[1];
    // Tenths of a degree to radians: 450 gives a quarter of pi.
    const double theta = t * (1.0 / 1800) * 3.14159265359;
    const double c = TransitionCosine(theta), s = TransitionSine(theta), ac = TransitionAbs(c),
                 as = TransitionAbs(s);
    // Size of the upright box around the turned picture, rounded: 40 x 20 at 45 degrees gives 60 *
    // 0.7071 = 42.4, so 42 on both sides.
    const int bw = (int)(W * ac + H * as + 0.5), bh = (int)(W * as + H * ac + 0.5);
    // ox and oy are where the source's stored origin, its bottom-left corner, lands in the canvas.
    // Another corner touches the box's left and lower edge in each quarter turn, hence four cases.
    // In the first quarter the origin lies on the left edge, W * s above the bottom.
    double ox = theta < 1.570796326795 ? 0 : theta < 3.14159265359 ? W * ac
                : theta < 4.7123889803850005                       ? W * ac + H * as
                                                                   : H * as;
    double oy = theta < 1.570796326795 ? W * s : theta < 3.14159265359 ? W * s + H * ac
                : theta < 4.7123889803850005                           ? H * ac
                                                                       : 0;
    // The canvas is a fifth of the source size larger than the box, with the box in its middle: 40
    // x 20 adds 8 columns and 4 rows and shifts the origin by 4 and 2. The surplus is cut off at
    // the end.
    const int cw = bw + W / 5, ch = bh + H / 5;
    ox += (W / 5) / 2;
    oy += (H / 5) / 2;
    void* canvas = NewDib24(cw, ch);
    const uint8_t* sp = DibPixels(src);
    const int sStride = DibRowBytes(W, 24), cStride = DibRowBytes(cw, 24);
    // Bounds of the pixels that hit the source. They start inverted, so if none hits, maxX stays
    // below minX and the cut is skipped.
    int minX = cw, minY = ch, maxX = 0, maxY = 0;
    for (int y = 0; y < ch; y++) {
        for (int x = 0; x < cw; x++) {
            // Works backwards from each canvas pixel to its source position, so the result has no
            // holes.
            const double sx = c * (x - ox) - s * (y - oy), sy = s * (x - ox) + c * (y - oy);
            // The cast rounds toward zero, so -0.3 also becomes 0; that is why the test below
            // looks at sx and sy themselves for the low side.
            const int X = (int)sx, Y = (int)sy;
            uint8_t* out = DibPixels(canvas) + (size_t)y * cStride + 3 * x;
            if (sx < 0 || sy < 0 || X > W - 1 || Y > H - 1) {
                out[0] = GetBValue(background), out[1] = GetGValue(background), out[2] = GetRValue(background);
                continue;
            }
            // The fraction in 256ths: sx = 3.75 gives 960 - 768 = 192.
            const int fx = (int)(256 * sx) - 256 * X, fy = (int)(256 * sy) - 256 * Y;
            // The nearer source pixel becomes the base and the other one the neighbour, with the
            // distance measured from the base. A fraction of 192 at X = 3 takes pixel 4 as base,
            // pixel 3 as neighbour and distance 64, so distances stay at 128 or below.
            const int bx = fx > 127 ? X + 1 : X, by = fy > 127 ? Y + 1 : Y;
            const int hx = bx == X ? X + 1 : X, vy = by == Y ? Y + 1 : Y;
            const int dx = fx > 127 ? 256 - fx : fx, dy = fy > 127 ? 256 - fy : fy;
            // X + 1 or Y + 1 can lie one past the last column or row; the edge pixel then stands
            // in. No lower limit is needed, as X and Y are not negative here.
            auto at = [&](int px, int py) {
                return sp + (size_t)std::min(py, H - 1) * sStride + 3 * std::min(px, W - 1);
            };
            const uint8_t *base = at(bx, by), *horz = at(hx, by), *vert = at(bx, vy);
            // The base moves toward its vertical and horizontal neighbours; the diagonal one takes
            // no part. Base 100 with a vertical neighbour of 200 at distance 64 and an equal
            // horizontal one gives 100 + 6400 / 256 = 125. The single division for both terms
            // matters for the byte comparison.
            for (int k = 0; k < 3; k++)
                out[k] = (uint8_t)std::max(
                    0, std::min(255, base[k] + ((vert[k] - base[k]) * dy + (horz[k] - base[k]) * dx) / 256));
            // The upper bounds are one past the last hit, as a RECT needs them.
            minX = std::min(minX, x), maxX = std::max(maxX, x + 1);
            minY = std::min(minY, y), maxY = std::max(maxY, y + 1);
        }
    }
    FreeBlock(&src);
    void* cut = nullptr;
    // Canvas rows count from the bottom, the rectangle from the top, so the two vertical bounds
    // swap. Height 46 with rows 3 to 43 hit gives top 46 - 44 = 2 and bottom 46 - 3 = 43.
    const RECT part = { minX, ch - maxY, maxX, ch - minY };
    // On success the caller gets the cut copy and the canvas is freed; otherwise the canvas itself
    // is handed over. Either way the caller frees one block.
    if (maxX > minX && maxY > minY && CutDibRect(canvas, &part, &cut)) {
        FreeBlock(&canvas);
        return cut;
    }
    return canvas;
}

} // namespace

TEST(TransitionRecord, OffsetsOfTheSharedRecord)
{
    // The twenty Effect words run from byte 36 up to 116: 36 + 20 * 4. A field added or widened
    // before them would move all that follows.
    EXPECT_EQ(sizeof(TransitionParams), 124u);
    EXPECT_EQ(offsetof(TransitionParams, Window), 0u);
    EXPECT_EQ(offsetof(TransitionParams, Wait), 32u);
    EXPECT_EQ(offsetof(TransitionParams, Effect[1]), 40u);
    EXPECT_EQ(offsetof(TransitionParams, Effect[19]), 112u);
    EXPECT_EQ(offsetof(TransitionParams, AbortOnAnyMouse), 116u);
    EXPECT_EQ(offsetof(TransitionParams, Result), 120u);
    // The full pointers travel behind the record; the words keep the handles as 32-bit values
    TransitionCall call = {};
    RECT r = { 1, 2, 3, 4 };
    int32_t size[2] = { 5, 6 };
    char picture[64];
    // The second handle is negative on purpose: its word is 0xFFFFE000, which must be
    // sign-extended to give the same handle back in a 64-bit process. The handles are only
    // converted, not used for drawing.
    SetTransitionTargets(&call, (HWND)(intptr_t)0x10024, (HDC)(intptr_t)-0x2000, picture, size, &r);
    TransitionPointers p = TransitionPointersOf(&call.params);
    EXPECT_EQ(p.picture, picture);
    EXPECT_EQ(p.pictureSize, size);
    EXPECT_EQ(p.destRect, &r);
    EXPECT_EQ(HandleFromWord(call.params.Window), (void*)(intptr_t)0x10024);
    EXPECT_EQ(HandleFromWord(call.params.TargetDC), (void*)(intptr_t)-0x2000);
}

TEST(TransitionBlocks, AllocateFreeAndResize)
{
    void* none = nullptr;
    // FreeBlock takes the address of the pointer; both a null pointer behind it and a null address
    // count as nothing freed.
    EXPECT_EQ(FreeBlock(&none), 0);
    EXPECT_EQ(FreeBlock(nullptr), 0);
    // A request for zero bytes must still give a real block that can be resized.
    void* b = AllocBlock(0);
    ASSERT_NE(b, nullptr);
    EXPECT_GE(BlockSize(b), 1u);
    // The block may move when resized, so the returned pointer has to replace the old one.
    b = ResizeBlock(b, 100);
    ((char*)b)[99] = 7;
    void* copy = DuplicateBlock(b);
    EXPECT_EQ(((char*)copy)[99], 7);
    // 130 is rounded up to the next multiple of 64, which is 192.
    b = ResizeBlockRounded(b, 130, 64);
    EXPECT_EQ(BlockSize(b), 192u);
    // Freeing also clears the caller's pointer, so a second call would find null.
    EXPECT_EQ(FreeBlock(&b), 1);
    EXPECT_EQ(b, nullptr);
    FreeBlock(&copy);
}

TEST(TransitionScale, EnlargementPassesThroughStepsOfOneAndAHalf)
{
    SIZE steps[16];
    ASSERT_EQ(StepwiseScaleSizes(100, 100, 1000, 1000, steps, 16), 6);
    // Each step is one and a half times the last, rounded down: 225 gives 337 and 337 gives 505.
    // After 757 the next would be 1135, past the target, so the last step is the target itself.
    const int expected[6] = { 150, 225, 337, 505, 757, 1000 };
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(steps[i].cx, expected[i]) << i;
        EXPECT_EQ(steps[i].cy, expected[i]) << i;
    }
    // Small enlargements, shrinking and tiny sources go in one pass
    EXPECT_EQ(StepwiseScaleSizes(100, 100, 250, 250, steps, 16), 1);
    EXPECT_EQ(StepwiseScaleSizes(1000, 800, 10, 8, steps, 16), 1);
    EXPECT_EQ(StepwiseScaleSizes(8, 8, 800, 800, steps, 16), 1);
    // Equal sizes need no pass at all.
    EXPECT_EQ(StepwiseScaleSizes(50, 50, 50, 50, steps, 16), 0);

    // Red grows with x and green with y, up to 99 * 2 = 198 at the far edges; the tolerance of 3
    // below leaves room for interpolation and rounding.
    void* picture = MakeTestPicture(100, 100, [](int x, int y) { return RGB(x * 2, y * 2, 50); });
    RECT big = { 0, 0, 1000, 1000 };
    Owned scaled(ScaleDibStepwise(picture, &big, 1, 0));
    ASSERT_NE(scaled.p, nullptr);
    int dims[2];
    EXPECT_TRUE(DibDimensions(scaled.p, dims));
    EXPECT_EQ(dims[0], 1000);
    EXPECT_EQ(dims[1], 1000);
    // A smooth enlargement of a gradient stays a gradient: the far corners keep their colours
    EXPECT_LE(abs((int)GetRValue(PixelOf(scaled.p, 999, 0)) - 198), 3);
    EXPECT_LE(abs((int)GetGValue(PixelOf(scaled.p, 0, 999)) - 198), 3);
    FreeTestPicture(picture);
}

TEST(TransitionBlend, NoneAndAllWithAKeyColour)
{
    void* base = MakeTestPicture(6, 4, [](int, int) { return RGB(10, 20, 30); });
    const COLORREF key = RGB(255, 0, 255);
    // The overlay's bottom-right pixel has the key colour. Placed at (3, 1), it lands on (4, 2) of
    // the base.
    void* overlay =
        MakeTestPicture(2, 2, [&](int x, int y) { return x == 1 && y == 1 ? key : RGB(200, 100, 0); });
    RECT at = { 3, 1, 5, 3 };
    // The same placement at 0, 50 and 100 percent. Each call gives a new picture, so the base can
    // be used again.
    Owned none(BlendDibOnto(base, &at, overlay, 0, key));
    Owned all(BlendDibOnto(base, &at, overlay, 100, key));
    Owned half(BlendDibOnto(base, &at, overlay, 50, (COLORREF)-1));
    ASSERT_TRUE(none.p && all.p && half.p);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) {
            EXPECT_EQ(PixelOf(none.p, x, y), RGB(10, 20, 30));
            const bool covered = x >= 3 && x < 5 && y >= 1 && y < 3;
            const bool keyed = x == 4 && y == 2;
            EXPECT_EQ(PixelOf(all.p, x, y), covered && !keyed ? RGB(200, 100, 0) : RGB(10, 20, 30))
                << x << "," << y;
        }
    // Half of each: (200 + 10) / 2, (100 + 20) / 2 and (0 + 30) / 2.
    EXPECT_EQ(PixelOf(half.p, 3, 1), RGB(105, 60, 15));
    EXPECT_EQ(PixelOf(half.p, 4, 2), RGB((255 + 10) / 2, 10, (255 + 30) / 2)); // -1 keys out nothing
    // an overlay hanging over the left edge blends only where it lies on the picture
    RECT over = { -1, 0, 1, 2 };
    Owned edge(BlendDibOnto(base, &over, overlay, 50, (COLORREF)-1));
    ASSERT_TRUE(edge.p);
    EXPECT_EQ(PixelOf(edge.p, 0, 0), RGB(105, 60, 15));
    EXPECT_EQ(PixelOf(edge.p, 0, 1), RGB((255 + 10) / 2, 10, (255 + 30) / 2));
    EXPECT_EQ(PixelOf(edge.p, 1, 0), RGB(10, 20, 30));
    FreeTestPicture(base);
    FreeTestPicture(overlay);
}

TEST(TransitionTurn, ThreeByTwoTurnedAllWays)
{
    // Red and green hold the source column and row, so each pixel tells where it came from: RGB(2,
    // 1, 9) is the source's bottom right.
    void* p = MakeTestPicture(3, 2, [](int x, int y) { return RGB(x, y, 9); });
    // The turns are clockwise, and 90 and 270 degrees swap width and height.
    Owned r90(TurnDib90(p)), r180(TurnDib180(p)), r270(TurnDib270(p));
    int d[2];
    ASSERT_TRUE(DibDimensions(r90.p, d));
    EXPECT_EQ(d[0], 2);
    EXPECT_EQ(d[1], 3);
    EXPECT_EQ(PixelOf(r90.p, 1, 0), RGB(0, 0, 9)); // the source's top-left at the top right
    EXPECT_EQ(PixelOf(r90.p, 0, 2), RGB(2, 1, 9));
    EXPECT_EQ(PixelOf(r180.p, 0, 0), RGB(2, 1, 9));
    EXPECT_EQ(PixelOf(r270.p, 0, 0), RGB(2, 0, 9));
    EXPECT_EQ(PixelOf(r270.p, 0, 2), RGB(0, 0, 9));
    // Right angles of the free rotation are the exact turns
    Owned free90(RotateDibByAngle(p, 9000, 0));
    ASSERT_NE(free90.p, nullptr);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 2; x++)
            EXPECT_EQ(PixelOf(free90.p, x, y), PixelOf(r90.p, x, y));
    FreeTestPicture(p);
}

TEST(TransitionTurn, FreeAngleKeepsTheMiddleAndCutsToThePicture)
{
    void* p = MakeTestPicture(40, 20, [](int, int) { return RGB(200, 10, 10); });
    Owned turned(RotateDibByAngle(p, 4500, RGB(0, 0, 255)));
    ASSERT_NE(turned.p, nullptr);
    int d[2];
    ASSERT_TRUE(DibDimensions(turned.p, d));
    // 45 degrees: a box of about (40 + 20) / sqrt(2) on each side
    EXPECT_NEAR(d[0], 42, 2);
    EXPECT_NEAR(d[1], 42, 2);
    EXPECT_EQ(PixelOf(turned.p, d[0] / 2, d[1] / 2), RGB(200, 10, 10));
    // The corner lies outside the turned picture and shows the colour passed as background.
    EXPECT_EQ(PixelOf(turned.p, 0, 0), RGB(0, 0, 255));
    // A waiting right click or Esc breaks the turn off and is taken from the queue; another key is
    // taken and dropped; other messages neither break it nor go
    HWND w = CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const struct {
        UINT message;
        WPARAM wp;
        // breaks: the turn must give null. left: how many of the posted messages must still be
        // queued afterwards.
        bool breaks;
        int left;
    } waiting[] = {
        { WM_RBUTTONDOWN, 0, true, 0 },
        { WM_KEYDOWN, VK_ESCAPE, true, 0 },
        { WM_KEYDOWN, 'A', false, 0 },
        { WM_USER + 5, 0, false, 1 },
    };
    for (const auto& c : waiting) {
        PostMessageA(w, c.message, c.wp, 0);
        Owned again(RotateDibByAngle(p, 4500, 0));
        EXPECT_EQ(again.p == nullptr, c.breaks) << std::hex << c.message;
        EXPECT_EQ(CountQueued(c.message, c.message), c.left) << std::hex << c.message;
    }
    DestroyWindow(w);
    FreeTestPicture(p);
}

TEST(TransitionTurn, FreeAnglesMatchTheTurnPixelByPixel)
{
    // every pixel different, so that a wrong neighbour or weight shows
    auto colour = [](int x, int y) { return RGB((x * 37 + y * 11) & 255, (x * x + 5 * y) & 255, (x * y * 7 + 3) & 255); };
    // Single pixels, single rows and single columns make neighbours run past the edge. Sides below
    // 5 add no surplus to the canvas, since a fifth of them is 0.
    const struct {
        int w, h;
        COLORREF back;
    } pictures[] = {
        { 40, 20, RGB(0, 0, 255) }, { 101, 57, RGB(1, 2, 3) }, { 1, 1, 0 },   { 1, 9, RGB(255, 255, 255) },
        { 9, 1, RGB(9, 8, 7) },     { 3, 2, 0 },                { 2, 64, 0 }, { 257, 130, RGB(40, 40, 40) },
    };
    // Values a tenth of a degree either side of the right angles, less than a tenth, more than a
    // full turn, and negative. Exact right angles are not in the list.
    const int angles[] = { 1,     10,    100,   2400,  4500,  8990,  9010,  12000, 13500, 17990, 18010,
                           22500, 26990, 27010, 31500, 35000, 35990, 35999, 47250, -4500, -100 };
    for (const auto& pic : pictures) {
        void* p = MakeTestPicture(pic.w, pic.h, colour);
        for (int angle : angles) {
            Owned turned(RotateDibByAngle(p, angle, pic.back)), plain(PlainTurn(p, angle, pic.back));
            ASSERT_NE(turned.p, nullptr);
            // Has to come before the memcmp, which reads as many bytes as the plain result has.
            ASSERT_EQ(DibBytes(turned.p), DibBytes(plain.p)) << pic.w << "x" << pic.h << " " << angle;
            EXPECT_EQ(memcmp(turned.p, plain.p, (size_t)DibBytes(plain.p)), 0)
                << pic.w << "x" << pic.h << " " << angle;
        }
        FreeTestPicture(p);
    }
}

TEST(TransitionTurn, ARightClickDuringALongTurnBreaksItOff)
{
    // The queue is looked into every few milliseconds while the rows are turned, not only before
    void* p = MakeTestPicture(2000, 2000, [](int x, int y) { return RGB(x, y, 7); });
    HWND w = CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    // Seconds as a double; only differences between two calls are used.
    auto now = [&] {
        LARGE_INTEGER c;
        QueryPerformanceCounter(&c);
        return (double)c.QuadPart / f.QuadPart;
    };
    // a whole turn first; the click comes halfway through that time
    double start = now();
    Owned whole(RotateDibByAngle(p, 4500, 0));
    ASSERT_NE(whole.p, nullptr);
    // Half the measured time in milliseconds: 0.2 seconds times 500 is 100.
    const DWORD wait = (DWORD)((now() - start) * 500);
    bool checked = false;
    for (int attempt = 0; attempt < 5 && !checked; attempt++) {
        // Written by the clicker thread and read by this one, hence atomic.
        std::atomic<double> posted{ 0 };
        // The message goes to the queue of the thread that created the window, which is this one,
        // busy turning.
        std::thread clicker([&] {
            Sleep(wait);
            PostMessageA(w, WM_RBUTTONDOWN, 0, 0);
            posted = now();
        });
        start = now();
        Owned turned(RotateDibByAngle(p, 4500, 0));
        const double done = now();
        // The thread must have ended before posted is read, and before the locals it holds by
        // reference go out of scope.
        clicker.join();
        // A finished turn proves nothing if the click came in its last 10 ms or after it, so the
        // attempt is repeated, five at most. A finished turn with an earlier click falls through
        // and fails below.
        if (turned.p && posted > done - 0.01) { // the click came at the very end: too late to tell
            // The late click must not stay behind, or it would break off the next attempt at its
            // start.
            CountQueued(WM_RBUTTONDOWN, WM_RBUTTONDOWN);
            continue;
        }
        checked = true;
        EXPECT_EQ(turned.p, nullptr) << "the click waited " << (done - posted) * 1000 << " ms";
        EXPECT_EQ(CountQueued(WM_RBUTTONDOWN, WM_RBUTTONDOWN), 0);
    }
    DestroyWindow(w);
    FreeTestPicture(p);
    // Timing alone spoiled all five attempts; that is reported as skipped, not as a failure.
    if (!checked)
        GTEST_SKIP() << "every click came as the turn ended";
}

TEST(TransitionOrders, SpiralFromTheMiddle)
{
    int32_t list[9];
    // The return value is the number of cells written, and the buffer must hold width times height
    // entries.
    ASSERT_EQ(SpiralOrder(3, 3, list), 9);
    const int32_t expected[9] = { 3, 4, 7, 6, 0, 1, 2, 5, 8 };
    EXPECT_TRUE(std::equal(list, list + 9, expected));
    int32_t one[1];
    ASSERT_EQ(SpiralOrder(1, 1, one), 1);
    EXPECT_EQ(one[0], 0);
    // Every cell exactly once on odd, even and lopsided grids
    const int grids[][2] = { { 4, 4 }, { 5, 3 }, { 2, 7 }, { 32, 24 }, { 1, 9 }, { 9, 1 }, { 33, 2 } };
    for (const auto& g : grids) {
        const int n = g[0] * g[1];
        // Filled with -1 so that a slot left unwritten sorts to the front and fails against 0.
        std::vector<int32_t> cells((size_t)n, -1);
        ASSERT_EQ(SpiralOrder(g[0], g[1], cells.data()), n) << g[0] << "x" << g[1];
        // After sorting, a complete list without repeats is exactly 0 to n - 1.
        std::sort(cells.begin(), cells.end());
        for (int i = 0; i < n; i++)
            ASSERT_EQ(cells[(size_t)i], i) << g[0] << "x" << g[1];
    }
}

TEST(TransitionOrders, BlindsShuffleAndPacing)
{
    int32_t strips[5];
    // Even strips first, then the odd ones.
    BlindsOrder(5, strips);
    const int32_t expected[5] = { 0, 2, 4, 1, 3 };
    EXPECT_TRUE(std::equal(strips, strips + 5, expected));
    // The swap index: the magnitude of the 32-bit value made of four draws, modulo n
    EXPECT_EQ(ShuffleSwapIndex(0, 0, 0, 5, 7), 5);
    // Only the low byte of the first draw fits into the top byte: 0x1FF becomes 0xFF000000, which
    // is -0x01000000 as a signed value. Its magnitude modulo 1000 is 216.
    EXPECT_EQ(ShuffleSwapIndex(0x1FF, 0, 0, 0, 1000), (int)(0x01000000u % 1000));
    EXPECT_EQ(ShuffleSwapIndex(0x80, 0, 0, 0, 1000), (int)(0x80000000u % 1000)); // -2^31 stays 2^31
    EXPECT_EQ(ShuffleSwapIndex(0xFF, 0x7FFF, 0xFF, 0xFF, 1000), 1);              // -1 has magnitude 1
    // Static so that the lambda can use it without a capture. It is reset separately because a
    // static is initialised only once, even if the test runs again.
    static int draws;
    draws = 0;
    std::vector<int32_t> list(1000);
    // A fixed sequence in the range 0 to 0x7FFF replaces random numbers, which makes the run
    // repeatable.
    ShuffleOrder(list.data(), 1000, [] { return (draws++ * 7919) & 0x7FFF; });
    // Four draws for each of the 1000 entries.
    EXPECT_EQ(draws, 4000);
    std::vector<int32_t> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(sorted[(size_t)i], i);
    EXPECT_EQ(PacingStep(20), 1);
    EXPECT_EQ(PacingStep(21), 1);
    // 640 / 20 = 32; the two values above fit the same division rounded down.
    EXPECT_EQ(PacingStep(640), 32);
}

TEST(TransitionInput, KeysAndButtonsAbortMovesOnlyWhenAsked)
{
    HWND w = CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Input left over from window creation or earlier tests would change the results below.
    CountQueued(0, 0xFFFF);
    EXPECT_EQ(CheckTransitionAbort(0), 0);
    PostMessageA(w, WM_MOUSEMOVE, 0, 0);
    PostMessageA(w, WM_RBUTTONUP, 0, 0);
    PostMessageA(w, WM_KEYDOWN, 'X', 0);
    // The key was posted last but is found first: the check goes by kind of input, not by arrival.
    EXPECT_EQ(CheckTransitionAbort(0), 1); // the key first
    EXPECT_EQ(CheckTransitionAbort(0), 1); // then the button
    EXPECT_EQ(CheckTransitionAbort(0), 0); // a move does not count
    // This is the mouse move from above, still waiting because the checks with 0 passed over it.
    EXPECT_EQ(CheckTransitionAbort(1), 1); // unless any mouse input does
    PostMessageA(w, WM_MOUSEWHEEL, 0, 0);
    PostMessageA(w, WM_KEYUP, 'X', 0);
    EXPECT_EQ(CheckTransitionAbort(1), 1);
    EXPECT_EQ(CheckTransitionAbort(1), 0);
    EXPECT_EQ(CountQueued(WM_KEYUP, WM_KEYUP), 1); // key releases stay
    DestroyWindow(w);
}

TEST(TransitionPictures, GreyAndBrightnessSteps)
{
    void* p = MakeTestPicture(2, 1, [](int x, int) { return x ? RGB(0, 100, 255) : RGB(128, 129, 127); });
    Owned grey0(FadeTowardGrey(p, 0)), grey50(FadeTowardGrey(p, 50)), grey100(FadeTowardGrey(p, 100));
    EXPECT_EQ(PixelOf(grey0.p, 1, 0), RGB(0, 100, 255));
    // Each channel moves by a fixed 64 and stops at 128: 0 gives 64, 100 gives 128 and 255 gives
    // 191. A proportional blend would give 114 for the 100.
    EXPECT_EQ(PixelOf(grey50.p, 1, 0), RGB(64, 128, 191));
    EXPECT_EQ(PixelOf(grey100.p, 0, 0), RGB(128, 128, 128));
    EXPECT_EQ(PixelOf(grey100.p, 1, 0), RGB(128, 128, 128));
    // 0 darkens and 1 lightens, with results held within 0 to 255: 100 - 229 gives 0, 255 - 229
    // gives 26, and 255 + 25 stays 255.
    Owned darker(ShiftDibBrightness(p, 0, 229)), lighter(ShiftDibBrightness(p, 1, 25));
    EXPECT_EQ(PixelOf(darker.p, 1, 0), RGB(0, 0, 26));
    EXPECT_EQ(PixelOf(lighter.p, 1, 0), RGB(25, 125, 255));
    // An 8-bit picture gives a 24-bit result and stays as it was
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[256];
        uint8_t row[4];
    }* eight = (decltype(eight))AllocBlock(sizeof(*eight));
    // A packed 2 x 1 picture with 8 bits per pixel. The row takes 4 bytes because DIB rows are
    // padded to that, and a colour count of 0 means the full table of 256.
    eight->h = { sizeof(BITMAPINFOHEADER), 2, 1, 1, 8, BI_RGB, 4, 0, 0, 0, 0 };
    // RGBQUAD is ordered blue, green, red, so entry 3 is a red of 250. Both pixels use it.
    eight->colours[3] = { 0, 0, 250, 0 };
    eight->row[0] = eight->row[1] = 3;
    std::vector<uint8_t> before((uint8_t*)eight, (uint8_t*)eight + sizeof(*eight));
    Owned faded(FadeTowardGrey(eight, 100));
    ASSERT_NE(faded.p, nullptr);
    EXPECT_EQ(DibBitCount(faded.p), 24);
    EXPECT_EQ(PixelOf(faded.p, 0, 0), RGB(128, 128, 128));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), (uint8_t*)eight));
    FreeBlock(&eight);
    FreeTestPicture(p);
}

TEST(TransitionPictures, DamagedAndNullPicturesGiveNothing)
{
    EXPECT_EQ(PaintDibPart(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 1, 1), 0);
    EXPECT_EQ(DibAs24Bit(nullptr), nullptr);
    EXPECT_EQ(TurnDib90(nullptr), nullptr);
    void* p = MakeTestPicture(4, 4, PatternColour);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)p;
    h->biHeight = 100000; // rows beyond the block
    EXPECT_FALSE(DibIsUsable(p));
    EXPECT_EQ(FadeTowardGrey(p, 10), nullptr);
    // Restored first, so that the bit count is the only thing wrong in the next check.
    h->biHeight = 4;
    h->biBitCount = 7;
    EXPECT_FALSE(DibIsUsable(p));
    h->biBitCount = 24;
    EXPECT_TRUE(DibIsUsable(p));
    RECT zero = { 0, 0, 0, 5 };
    EXPECT_EQ(ScaleDibStepwise(p, &zero, 1, 0), nullptr);
    void* cut = nullptr;
    // Starts at column 4, one past the last column of a picture 4 wide, so nothing is left to cut.
    RECT beyond = { 4, 0, 6, 2 };
    EXPECT_FALSE(CutDibRect(p, &beyond, &cut));
    FreeTestPicture(p);
}
