// What each effect leaves in a real window under Xvfb, read back from the screen.
#include "TransitionTestKit.h"
#include <gtest/gtest.h>
#include <string>
#include "TestKit.h"

namespace {

// Width and height of the test window. Read() results are indexed row by row from the top as y *
// kW + x, so these two must match the window built in EndState.
const int kW = 96, kH = 64;
// The margins around it are 24 left, 32 right, 16 top and 18 bottom, all different, so a picture
// placed at a mirrored position cannot match. All four edges are even, which the FXLINES test
// relies on.
const RECT kDest = { 24, 16, 64, 46 }; // a 40 x 30 picture at its own size
const COLORREF kOld = RGB(0, 160, 0), kBack = RGB(20, 40, 200);

// Takes window coordinates and shifts them into the picture; right and bottom are exclusive. (24,
// 16) gives PatternColour(0, 0), (63, 45) gives PatternColour(39, 29), and (64, 45) is already
// background.
COLORREF Expected(int x, int y)
{
    if (x >= kDest.left && x < kDest.right && y >= kDest.top && y < kDest.bottom)
        return PatternColour(x - kDest.left, y - kDest.top);
    return kBack;
}

// Googletest builds a fresh fixture for each test, but several Play calls inside one test share
// the same window and picture.
struct EndState : ::testing::Test {
    TestWindow window{ 0, 0, kW, kH, kOld };
    void* picture = MakeTestPicture(40, 30, PatternColour);
    ~EndState() override { FreeTestPicture(picture); }
    // Plays one plug-in with FillBackground and returns what the window shows.
    std::vector<COLORREF> Play(const char* file, void (*adjust)(TransitionParams*) = nullptr, int fill = 1)
    {
        // An earlier Play in the same test may have left the finished picture here; without the
        // refill an effect that draws nothing would still pass.
        window.Fill(kOld);
        Plugin plugin(file);
        EXPECT_TRUE(plugin.Ok()) << file;
        CallSetup setup(plugin, window.window, picture, kDest, kBack);
        setup.params()->Wait = 1;
        setup.params()->FillBackground = fill;
        // Runs after the common settings so that it can override them, as the FXBLACK case does
        // with Wait 10.
        if (adjust)
            adjust(setup.params());
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and Play returns
        // a vector.
        EXPECT_EQ(plugin.play(setup.params()), 1) << file;
        EXPECT_EQ(setup.params()->Result, 1) << file;
        // GDI may still hold drawing calls in this thread's batch; they must reach the window
        // before its pixels are read.
        GdiFlush();
        return window.Read();
    }
};

} // namespace

TEST_F(EndState, WholeAreaEffectsEndOnTheBackgroundAndThePicture)
{
    // These eleven must match Expected in every pixel, margins included. Effects with another last
    // frame have their own tests below.
    const char* exact[] = { "FXTILES", "FXBLINDS", "FXBLEED",  "FXSPECKLE", "FXCYCLE", "FXPATCH",
                            "PSYCHE",  "MELT",     "FXSPIRAL", "SLIDE",     "FXMOSAIC" };
    for (const char* file : exact) {
        std::vector<COLORREF> shown = Play(file);
        // Counts all wrong pixels, but the increment sits behind the comparison and the limit of
        // 3, so only the first three are printed for each effect.
        int wrong = 0;
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++)
                if (shown[(size_t)y * kW + x] != Expected(x, y) && wrong++ < 3)
                    ADD_FAILURE() << file << " at " << x << "," << y << ": " << std::hex
                                  << shown[(size_t)y * kW + x] << " instead of " << Expected(x, y);
        EXPECT_EQ(wrong, 0) << file;
        Sleep(100); // the screen catches up with the window
        testkit::SaveScreenshot(window.window, std::string("transition-end-") + file);
    }
    // Horizontal strips and a melt to the right end the same way
    std::vector<COLORREF> rows = Play("FXBLINDS", [](TransitionParams* p) {
        p->Effect[0] = 5;
        p->Effect[1] = 1;
    });
    std::vector<COLORREF> melted = Play("MELT", [](TransitionParams* p) { p->Effect[0] = 1; });
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            ASSERT_EQ(rows[(size_t)y * kW + x], Expected(x, y)) << x << "," << y;
            ASSERT_EQ(melted[(size_t)y * kW + x], Expected(x, y)) << x << "," << y;
        }
}

TEST_F(EndState, LinesLeaveEveryEvenLineDoubled)
{
    // Effect[0] = 0 doubles rows: row 17 shows what belongs in row 16, since 17 & ~1 is 16. The
    // picture spans rows 16 to 45, so no pair is split between picture and margin.
    std::vector<COLORREF> shown = Play("FXLINES", [](TransitionParams* p) { p->Effect[0] = 0; });
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            ASSERT_EQ(shown[(size_t)y * kW + x], Expected(x, y & ~1)) << x << "," << y;
    // Without an adjustment the effect works on columns, so column 25 repeats column 24. The left
    // edge 24 and right edge 64 are even too.
    std::vector<COLORREF> columns = Play("FXLINES");
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            ASSERT_EQ(columns[(size_t)y * kW + x], Expected(x & ~1, y)) << x << "," << y;
}

TEST_F(EndState, ChannelTakesOverOneColourOnly)
{
    // A COLORREF is 0x00BBGGRR, so 0x00FF00 selects green and 0xFF00FF keeps the old red and blue.
    // In the margin, kOld (0, 160, 0) and kBack (20, 40, 200) must give (0, 40, 0).
    std::vector<COLORREF> shown = Play("FXCHANNEL", [](TransitionParams* p) { p->Effect[0] = 1; });
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            ASSERT_EQ(shown[(size_t)y * kW + x], (kOld & 0xFF00FF) | (Expected(x, y) & 0x00FF00))
                << x << "," << y;
}

TEST_F(EndState, RainDropsShowOnlyOldOrNewPixels)
{
    std::vector<COLORREF> shown = Play("RAIN", [](TransitionParams* p) { p->Effect[0] = 10; });
    // Counts pixels that already show the new content, so that a window left untouched cannot pass
    // on the old colour alone. The limit is 96 * 64 / 4 = 1536 pixels.
    int fresh = 0;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const COLORREF c = shown[(size_t)y * kW + x];
            ASSERT_TRUE(c == kOld || c == Expected(x, y)) << x << "," << y;
            fresh += c == Expected(x, y);
        }
    EXPECT_GT(fresh, kW * kH / 4); // 30 drops of 5 to 15 pixels
}

TEST_F(EndState, PictureEffectsLastFrames)
{
    // GRAY with Wait 1: the old picture, then plain grey, then the margins
    std::vector<COLORREF> grey = Play("GRAY");
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const bool inside = x >= kDest.left && x < kDest.right && y >= kDest.top && y < kDest.bottom;
            ASSERT_EQ(grey[(size_t)y * kW + x], inside ? RGB(128, 128, 128) : kBack) << x << "," << y;
        }
    // FXBLACK darkening with Wait 10 ends 255 / 10 = 25 darker
    std::vector<COLORREF> dark = Play("FXBLACK", [](TransitionParams* p) { p->Wait = 10; });
    for (int y = kDest.top; y < kDest.bottom; y++)
        for (int x = kDest.left; x < kDest.right; x++) {
            const COLORREF e = Expected(x, y);
            // Each channel stops at zero instead of wrapping: 200 becomes 175, 20 becomes 0.
            auto down = [](int v) { return v > 25 ? v - 25 : 0; };
            ASSERT_EQ(dark[(size_t)y * kW + x],
                      RGB(down(GetRValue(e)), down(GetGValue(e)), down(GetBValue(e))));
        }
    // The corner lies in the margin, which is filled but not darkened.
    EXPECT_EQ(dark[0], kBack);
    // FXDISSOLVE with Wait 4 from the window's content: the last blend is 75 percent
    std::vector<COLORREF> blend = Play(
        "FXDISSOLVE", [](TransitionParams* p) { p->Wait = 4; }, 0);
    for (int y = kDest.top; y < kDest.bottom; y++)
        for (int x = kDest.left; x < kDest.right; x++) {
            const COLORREF e = Expected(x, y);
            // Whole-number percent blend, rounded down: new 255 over old 160 gives (19125 + 4000)
            // / 100 = 231. Rounding to the nearest would fail on other values.
            auto mix = [](int n, int o) { return (75 * n + 25 * o) / 100; };
            ASSERT_EQ(blend[(size_t)y * kW + x],
                      RGB(mix(GetRValue(e), GetRValue(kOld)), mix(GetGValue(e), GetGValue(kOld)),
                          mix(GetBValue(e), GetBValue(kOld))));
        }
    EXPECT_EQ(blend[0], kOld); // no margins without FillBackground
    // ROTATE ends on the upright picture, with Wait 1 at once; it fills only the destination
    std::vector<COLORREF> upright = Play("ROTATE");
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const bool inside = x >= kDest.left && x < kDest.right && y >= kDest.top && y < kDest.bottom;
            ASSERT_EQ(upright[(size_t)y * kW + x], inside ? Expected(x, y) : kOld) << x << "," << y;
        }
    // With a longer Wait the last frame must still be the exact upright picture; only the
    // destination is compared here.
    std::vector<COLORREF> turned = Play("ROTATE", [](TransitionParams* p) { p->Wait = 15; });
    for (int y = kDest.top; y < kDest.bottom; y++)
        for (int x = kDest.left; x < kDest.right; x++)
            ASSERT_EQ(turned[(size_t)y * kW + x], Expected(x, y)) << x << "," << y;
}

TEST(EndStatePush, FromTheRightStopsOneStepShort)
{
    // 300 wide, Wait 10: 30 frames, the last with the picture's left edge at 10
    TestWindow window(0, 0, 320, 40, RGB(0, 160, 0));
    void* picture = MakeTestPicture(300, 30, PatternColour);
    Plugin plugin("FXPUSH");
    // The destination is exactly 300 x 30, so the picture is not scaled and can be compared pixel
    // by pixel.
    CallSetup setup(plugin, window.window, picture, { 10, 5, 310, 35 }, RGB(20, 40, 200));
    // Effect[0] = 1 makes the picture enter from the right.
    setup.params()->Effect[0] = 1;
    EXPECT_EQ(plugin.play(setup.params()), 1);
    std::vector<COLORREF> shown = window.Read();
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 320; x++) {
            COLORREF e = RGB(20, 40, 200);
            // The picture starts 10 pixels inside the destination, at 10 + 10 = 20, and is cut at
            // 310. Columns 10 to 19 stay background and column 309 shows picture column 289; the
            // last ten columns never appear.
            if (y >= 5 && y < 35 && x >= 20 && x < 310)
                e = PatternColour(x - 20, y - 5);
            ASSERT_EQ(shown[(size_t)y * 320 + x], e) << x << "," << y;
        }
    FreeTestPicture(picture);
}
