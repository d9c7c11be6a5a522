// Free-form texts between two guide lines: the lines drawn with the mouse, hit tests, drags and the
// text made into a picture.
#include "CommonTextFx.h"
#include "TestKit.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// A record with two straight horizontal lines: the first from (x0, y0) to (x1, y0), the second
// `gap` pixels below it; n points each.
struct Band {
    // The struct gives up its lines and text through TextFxDelTemp in the destructor. A plain copy
    // of fx, as in the array test, carries the same addresses, so the Band has to outlive it.
    TextFxObject fx = {};
    Band(int x0, int x1, int y0, int gap, int n, const char* text)
    {
        POINT* a = (POINT*)AllocPtr(n * sizeof(POINT));
        POINT* b = (POINT*)AllocPtr(n * sizeof(POINT));
        for (int i = 0; i < n; i++) {
            // Whole-number interpolation that hits both ends exactly: x0 = 10, x1 = 110 and n = 5
            // give 10, 35, 60, 85, 110. n must be at least 2, because n - 1 is the divisor.
            a[i] = { x0 + (x1 - x0) * i / (n - 1), y0 };
            b[i] = { a[i].x, y0 + gap };
        }
        char* t = (char*)AllocPtr(strlen(text) + 1);
        strcpy(t, text);
        SetTextFxPointers(&fx, a, b, t);
        fx.rec.FirstCount = fx.rec.SecondCount = n;
        GetDefFont(&fx.rec.Font, 20);
        fx.rec.Colour = RGB(0, 0, 160);
    }
    ~Band() { TextFxDelTemp(&fx); }
    POINT First(int i) const { return TextFxPointersOf(&fx).firstLine[i]; }
    POINT Second(int i) const { return TextFxPointersOf(&fx).secondLine[i]; }
};

TEST(TextFx, RecordLayoutKeepsItsAddressWords)
{
    static_assert(offsetof(TextFxRecord, FirstCount) == 8 && offsetof(TextFxRecord, SecondCount) == 12, "");
    Band band(10, 110, 20, 40, 5, "ab");
    TextFxPointers p = TextFxPointersOf(&band.fx);
    // The record keeps the low 32 bits of an address, so the pointer is narrowed the same way
    // before comparing.
    EXPECT_EQ((uint32_t)(uintptr_t)p.firstLine, band.fx.rec.FirstLine);
    EXPECT_EQ((uint32_t)(uintptr_t)p.text, band.fx.rec.Text);
    EXPECT_TRUE(IsTextFxComplete(&band.fx));
    // Set to a nonzero value so that the zero expected below proves TextFxDelTemp cleared it.
    band.fx.rec.Placing = 1;
    // Band's destructor calls this a second time on the emptied record, so the call has to accept
    // one.
    TextFxDelTemp(&band.fx);
    EXPECT_FALSE(IsTextFxComplete(&band.fx));
    EXPECT_EQ(0, band.fx.rec.Placing);
    EXPECT_EQ(0u, band.fx.rec.FirstLine);
    EXPECT_EQ(0, band.fx.rec.SecondCount);
}

TEST(TextFx, PartsUnderThePoint)
{
    Band band(10, 110, 20, 40, 5, "ab");
    // The band's corners are (10,20), (110,20), (10,60) and (110,60). Parts 1000 and 1001 are the
    // ends of the first line, 1002 and 1003 those of the second, 1004 the area between them and 0
    // a miss. (14,24) is 4 pixels off in both directions and still takes the handle; (16,20) is 6
    // off and falls to the body.
    struct Row {
        POINT pt;
        int part;
    } rows[] = {
        { { 10, 20 }, 1000 },  { { 14, 24 }, 1000 }, { { 110, 20 }, 1001 }, { { 9, 61 }, 1002 },
        { { 108, 58 }, 1003 }, { { 60, 40 }, 1004 }, { { 60, 10 }, 0 },     { { 60, 70 }, 0 },
        { { 130, 40 }, 0 },    { { 16, 20 }, 1004 }, // beyond a handle's reach, on the band's edge
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.part, TextFxPortionFromPoint(&r.pt, &band.fx)) << r.pt.x << "," << r.pt.y;
    // an array answers for its topmost (last) record
    Band over(50, 150, 30, 40, 5, "cd");
    // The first band covers x 10 to 110 and y 20 to 60, the second x 50 to 150 and y 30 to 70. So
    // (80,45) lies in both and must give index 1, while (20,40) lies in the first alone.
    TextFxObject both[2] = { band.fx, over.fx };
    POINT shared = { 80, 45 }, lower = { 20, 40 }, none = { 300, 300 };
    EXPECT_EQ(1, TextFxGetNumFromPoint(&shared, 2, both));
    EXPECT_EQ(0, TextFxGetNumFromPoint(&lower, 2, both));
    EXPECT_EQ(-1, TextFxGetNumFromPoint(&none, 2, both));
    EXPECT_EQ(1004, TextFxPortionFromPoint2(&shared, 2, both));
    EXPECT_EQ(0, TextFxPortionFromPoint2(&none, 2, both));
}

TEST(TextFx, HandlesBendTheirLineAndTheBodyMoves)
{
    Band band(0, 100, 0, 40, 5, "ab");
    POINT to = { 0, -20 };
    TextFxMargeGuideOffset(&to, 1000, &band.fx);
    EXPECT_EQ(-20, band.First(0).y);
    EXPECT_EQ(-10, band.First(2).y); // halfway along, half the way
    EXPECT_EQ(0, band.First(4).y);   // the far end stays
    EXPECT_EQ(40, band.Second(0).y); // the other line too
    // For a corner handle the point is the new position, not a distance: the end at (100,40) lands
    // on (120,60), where an offset would have put it at (220,100).
    to = { 120, 60 };
    TextFxMargeGuideOffset(&to, 1003, &band.fx);
    EXPECT_EQ(120, band.Second(4).x);
    EXPECT_EQ(60, band.Second(4).y);
    EXPECT_EQ(0, band.Second(0).x);
    // For the body the point is an offset added to both lines: (0,-20) becomes (5,-23) and
    // (120,60) becomes (125,57).
    POINT step = { 5, -3 };
    TextFxMargeGuideOffset(&step, 1004, &band.fx);
    EXPECT_EQ(5, band.First(0).x);
    EXPECT_EQ(-23, band.First(0).y);
    EXPECT_EQ(125, band.Second(4).x);
    EXPECT_EQ(57, band.Second(4).y);
}

TEST(TextFx, PictureHoldsTheTextInsideItsBand)
{
    Band band(20, 220, 30, 60, 9, "ABCD");
    COLORREF key = 0;
    RECT bounds = {};
    void* dib = CreateTextFxDib(&band.fx, &key, &bounds);
    ASSERT_NE(nullptr, dib);
    SIZE size = {};
    ASSERT_TRUE(GetDibSize(dib, &size));
    // Right and bottom are exclusive, so the differences equal the picture's size with no extra
    // pixel.
    EXPECT_EQ(bounds.right - bounds.left, size.cx);
    EXPECT_EQ(bounds.bottom - bounds.top, size.cy);
    EXPECT_LE(bounds.left, 20);
    EXPECT_GE(bounds.right, 220);
    // The corner pixel must be background, since the loop below takes whatever differs from the
    // key as text.
    EXPECT_EQ(key, GetDibPixel(dib, 0, 0));
    // text pixels lie in the band, in each quarter of it (one character a quarter), and only in it
    int inQuarter[4] = {}, outside = 0;
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++) {
            if (GetDibPixel(dib, x, y) == key)
                continue;
            int gx = x + bounds.left, gy = y + bounds.top;
            // The band is x 20 to 220 and y 30 to 90, with 2 pixels allowed on each side for glyph
            // edges. Dividing by 201 cuts its 201 columns into quarters: gx = 70 gives 200 / 201 =
            // 0, gx = 71 gives 204 / 201 = 1, and gx = 222 would give 4 and is held at 3.
            if (gy < 28 || gy > 92 || gx < 18 || gx > 222)
                outside++;
            else
                inQuarter[(gx - 20) * 4 / 201 > 3 ? 3 : (gx - 20) * 4 / 201 < 0 ? 0 : (gx - 20) * 4 / 201]++;
        }
    for (int q = 0; q < 4; q++)
        EXPECT_GT(inQuarter[q], 40) << q;
    EXPECT_EQ(0, outside);
    FreePtr(&dib);
    // a key colour that is not the text's
    band.fx.rec.Colour = RGB(255, 0, 255);
    // The text is magenta now, so the key handed back has to be another colour or the text would
    // read as background.
    dib = CreateTextFxDib(&band.fx, &key, &bounds);
    ASSERT_NE(nullptr, dib);
    EXPECT_NE(RGB(255, 0, 255), key);
    FreePtr(&dib);
    // A record without lines or text yields no picture, so there is nothing to free.
    TextFxObject empty = {};
    EXPECT_EQ(nullptr, CreateTextFxDib(&empty, &key, &bounds));
}

class GuideLineTest : public ::testing::Test {
  protected:
    HWND window = nullptr;
    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZelmioTest_guide";
        // Repeated for each test and the result is ignored: the class is never unregistered, so
        // later registrations fail and the first one still serves.
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, window);
        // Clears the messages that showing the window caused, before a test queues its own.
        testkit::PumpMessages(50);
    }
    void TearDown() override { DestroyWindow(window); }
    // Posts the moves and the release the line's loop then takes, as a dragged pointer sends them.
    void Post(const std::vector<POINT>& moves, UINT end = WM_LBUTTONUP, WPARAM key = 0)
    {
        // The messages wait in this thread's queue until TextFxGetGuideLine runs its loop, so they
        // must be posted before that call. The release repeats the last position, or (0,0) when
        // there were no moves.
        POINT last = {};
        for (POINT m : moves) {
            PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(m.x, m.y));
            last = m;
        }
        if (end == WM_KEYDOWN)
            PostMessageA(window, WM_KEYDOWN, key, 0);
        else
            PostMessageA(window, end, 0, MAKELPARAM(last.x, last.y));
    }
};

TEST_F(GuideLineTest, ADraggedLineComesBackEvenlySpaced)
{
    // The moves are uneven on purpose, 40, 1, 79 and 40 pixels apart, so even steps in the result
    // show that the line was divided anew.
    Post({ { 20, 50 }, { 60, 50 }, { 61, 50 }, { 140, 50 }, { 180, 50 } });
    POINT* points = nullptr;
    int count = 0;
    ASSERT_EQ(1, TextFxGetGuideLine(window, &points, &count, 1));
    ASSERT_NE(nullptr, points);
    EXPECT_EQ(21, count); // 160 pixels at 8 a step
    EXPECT_EQ(20, points[0].x);
    EXPECT_EQ(180, points[count - 1].x);
    for (int i = 1; i < count; i++) {
        EXPECT_EQ(8, points[i].x - points[i - 1].x) << i;
        EXPECT_EQ(50, points[i].y);
    }
    // The mouse capture must not stay with the window once the drawing has ended.
    EXPECT_NE(window, GetCapture());
    FreePtr(&points);
}

TEST_F(GuideLineTest, ShortLinesAndBrokenOffDrawingsGiveNone)
{
    struct Case {
        std::vector<POINT> moves;
        UINT end;
        WPARAM key;
    };
    Case cases[] = {
        { { { 20, 50 }, { 35, 50 } }, WM_LBUTTONUP, 0 },  // shorter than three spacings
        { {}, WM_LBUTTONUP, 0 },                          // a click without a move
        { { { 20, 50 }, { 200, 50 } }, WM_KEYDOWN, VK_ESCAPE },
    };
    for (const Case& c : cases) {
        Post(c.moves, c.end, c.key);
        // Neither start value is a valid answer, so the null and the zero below prove that the
        // call wrote both outputs.
        POINT* points = (POINT*)1;
        int count = -1;
        EXPECT_EQ(0, TextFxGetGuideLine(window, &points, &count, 0));
        EXPECT_EQ(nullptr, points);
        EXPECT_EQ(0, count);
        // Takes out messages the call may have left, so they cannot run into the next case.
        testkit::PumpMessages(20);
    }
}

} // namespace
