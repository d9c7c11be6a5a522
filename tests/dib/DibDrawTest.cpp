// Drawing of COMMON into memory device contexts, read back with GetDIBits; bitmaps and windows.
#include "DibTestPictures.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

// A screen-compatible bitmap in a memory DC, filled with one colour.
struct Canvas {
    // The screen DC is kept as long as the canvas lives, because Read needs a DC to convert with
    // while the bitmap is out of the memory DC.
    HDC screen, dc;
    HBITMAP bitmap;
    // The bitmap the memory DC was born with. It goes back in whenever the canvas bitmap has to be
    // free of the DC.
    HGDIOBJ old;
    int w, h;
    std::vector<uint8_t> pixels;
    Canvas(int width, int height, COLORREF fill) : w(width), h(height)
    {
        screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // Compatible with the screen, not with the new memory DC: that one still holds a
        // monochrome bitmap, and a bitmap made to match it would have no colours.
        bitmap = CreateCompatibleBitmap(screen, w, h);
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all = { 0, 0, w, h };
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        // The order counts: a bitmap cannot be deleted properly while it is selected into a DC, so
        // the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    // Reads the whole bitmap as top-down 24-bit rows.
    void Read()
    {
        // GDI may hold drawing calls in a batch; they must reach the bitmap before its bits are
        // read.
        GdiFlush();
        // GetDIBits requires that the bitmap is not selected into a DC. It is selected again after
        // the read, so a test can go on drawing.
        SelectObject(dc, old);
        BITMAPINFO bi;
        memset(&bi, 0, sizeof(bi));
        // The negative height asks for top-down rows, which lets At use y as the row number
        // without turning it round.
        bi.bmiHeader = { sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
        // Rows are padded to a multiple of four bytes: a width of 30 gives 90 bytes of pixels in a
        // row of 92. At must use the same formula.
        pixels.assign((size_t)((w * 3 + 3) & ~3) * h, 0);
        ASSERT_EQ(GetDIBits(screen, bitmap, 0, h, pixels.data(), &bi, DIB_RGB_COLORS), h);
        SelectObject(dc, bitmap);
    }
    // Answers from the copy made by the last Read, so drawing done after that is not seen, and
    // Read must have run once. There is no range check. The bytes lie in the order blue, green,
    // red.
    COLORREF At(int x, int y) const
    {
        const uint8_t* p = pixels.data() + (size_t)((w * 3 + 3) & ~3) * y + 3 * x;
        return RGB(p[2], p[1], p[0]);
    }
    // Bounding box of the pixels that differ from `background`; empty when none.
    RECT Ink(COLORREF background, int left, int top, int right, int bottom) const
    {
        // The box starts inside out, with left at the right limit and right at the left one.
        // Without any ink it stays that way, which is what Empty recognises. Right and bottom are
        // exclusive: one inked pixel at (12, 7) gives 12, 7, 13, 8.
        RECT r = { right, bottom, left, top };
        // A pixel counts as ink only when it differs by more than 60, so the faintest edges of
        // smoothed characters do not widen the box.
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                if (ChannelDiff(At(x, y), background) > 60) {
                    r.left = x < r.left ? x : r.left;
                    r.top = y < r.top ? y : r.top;
                    r.right = x + 1 > r.right ? x + 1 : r.right;
                    r.bottom = y + 1 > r.bottom ? y + 1 : r.bottom;
                }
        return r;
    }
};

bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

const COLORREF kWhite = RGB(255, 255, 255);

TEST(DibDraw, DibBltDrawsOneToOneWithTheTopRowFirst)
{
    Canvas c(20, 10, kWhite);
    Dib pic(MakePicture(5, 3, Asymmetric));
    // A checkerboard of two palette entries: index 0 at (0, 0), index 1 at (1, 0) and (0, 1).
    // Swapped rows or a wrong palette lookup would show in the three pixels checked below.
    Dib pal(MakePaletteDib(3, 2, 8, { RGB(1, 2, 3), RGB(200, 0, 100) },
                           [](int x, int y) { return (x + y) & 1; }));
    ASSERT_EQ(DibBlt(c.dc, 3, 2, 5, 3, pic, 0, 0), 1);
    ASSERT_EQ(DibBlt(c.dc, 10, 5, 2, 2, pic, 1, 1), 1); // part from (1, 1)
    ASSERT_EQ(DibBlt(c.dc, 15, 0, 3, 2, pal, 0, 0), 1);
    c.Read();
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(c.At(3 + x, 2 + y), Asymmetric(x, y)) << x << "," << y;
    // The picture covers x 3 to 7 and y 2 to 4, so these two pixels lie just outside its left and
    // right edges.
    EXPECT_EQ(c.At(2, 2), kWhite);
    EXPECT_EQ(c.At(8, 4), kWhite);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++)
            EXPECT_EQ(c.At(10 + x, 5 + y), Asymmetric(1 + x, 1 + y));
    EXPECT_EQ(c.At(15, 0), RGB(1, 2, 3));
    EXPECT_EQ(c.At(16, 0), RGB(200, 0, 100));
    EXPECT_EQ(c.At(15, 1), RGB(200, 0, 100));
}

TEST(DibDraw, StretchingWholePicturesAndParts)
{
    Canvas c(30, 20, kWhite);
    Dib pic(MakePicture(5, 3, Asymmetric));
    // This mode repeats or drops pixels without mixing them, so stretched pixels can be compared
    // exactly.
    SetStretchBltMode(c.dc, COLORONCOLOR);
    ASSERT_EQ(StretchDibBlt(c.dc, 0, 0, 10, 6, pic, 0, 0, 5, 3), 1);
    ASSERT_EQ(StretchDibBlt(c.dc, 20, 10, 4, 4, pic, 3, 1, 2, 2), 1);
    // Here 100 is full opacity, (COLORREF)-1 means no key colour, and the final 0 turns smoothing
    // off, so the result must equal the plain stretch above.
    ASSERT_EQ(MyDibBlt(c.dc, 0, 10, 10, 6, pic, 0, 0, 5, 3, 100, (COLORREF)-1, 0), 1);
    c.Read();
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 10; x++) {
            // At double size each source pixel covers a 2 x 2 block: target (7, 3) shows source
            // (3, 1).
            EXPECT_EQ(c.At(x, y), Asymmetric(x / 2, y / 2)) << x << "," << y;
            EXPECT_EQ(c.At(x, 10 + y), Asymmetric(x / 2, y / 2)) << x << "," << y;
        }
    // The part begins at source (3, 1), so target (22, 12) shows source (4, 2), the last pixel of
    // the picture.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(c.At(20 + x, 10 + y), Asymmetric(3 + x / 2, 1 + y / 2));
}

TEST(DibDraw, SmoothStretchInterpolates)
{
    Canvas c(8, 1, kWhite);
    Dib pair(MakePicture(2, 1, [](int x, int) { return RGB(x * 200, 0, 0); }));
    ASSERT_EQ(MyDibBlt(c.dc, 0, 0, 8, 1, pair, 0, 0, 2, 1, 100, (COLORREF)-1, 1), 1);
    c.Read();
    // The outermost pixels keep the pure end colours; mixing happens only between the centres of
    // the two source pixels.
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(c.At(7, 0), RGB(200, 0, 0));
    int r3 = GetRValue(c.At(3, 0)), r4 = GetRValue(c.At(4, 0));
    // Without smoothing these two pixels would be 0 and 200. Linear mixing between pixel centres
    // gives 75 and 125, and the wide limits leave room for another way of weighting.
    EXPECT_GT(r3, 20);
    EXPECT_LT(r3, r4);
    EXPECT_LT(r4, 180);
}

TEST(DibDraw, KeyColourAndOpacity)
{
    const COLORREF key = RGB(255, 0, 255), ground = RGB(0, 0, 200), paint = RGB(100, 200, 50);
    // Even columns hold the paint, odd columns the key colour, so each blit below shows both cases
    // side by side.
    Dib pic(MakePicture(4, 2, [&](int x, int) { return x % 2 ? key : paint; }));
    Canvas c(40, 10, ground);
    ASSERT_EQ(MyDibBlt(c.dc, 0, 0, 4, 2, pic, 0, 0, 4, 2, 100, key, 0), 1);
    ASSERT_EQ(MyDibBlt2(c.dc, 10, 0, 8, 4, pic, 0, 0, 4, 2, key), 1);
    ASSERT_EQ(MyDibBlt(c.dc, 20, 0, 4, 2, pic, 0, 0, 4, 2, 50, (COLORREF)-1, 0), 1);
    ASSERT_EQ(MyDibBlt(c.dc, 30, 0, 4, 2, pic, 0, 0, 4, 2, 50, key, 0), 1);
    // Opacity 0 still counts as success although the ground stays as it was.
    ASSERT_EQ(MyDibBlt(c.dc, 30, 5, 4, 2, pic, 0, 0, 4, 2, 0, (COLORREF)-1, 0), 1); // nothing at all
    c.Read();
    for (int x = 0; x < 4; x++) {
        EXPECT_EQ(c.At(x, 1), x % 2 ? ground : paint) << x;
        // The keyed copy is twice as large, so source column x covers target columns 10 + 2x and
        // 11 + 2x. One is read in the bottom row and the other in the top row.
        EXPECT_EQ(c.At(10 + 2 * x, 3), x % 2 ? ground : paint) << x;
        EXPECT_EQ(c.At(11 + 2 * x, 0), x % 2 ? ground : paint) << x;
        // Halfway between picture and ground: the key (255, 0, 255) over (0, 0, 200) gives 127.5
        // and 227.5, rounded up here, and the paint gives (50, 100, 125). The tolerance of 2
        // allows for other rounding.
        COLORREF half = x % 2 ? RGB(128, 0, 228) : RGB(50, 100, 125);
        EXPECT_LE(ChannelDiff(c.At(20 + x, 0), half), 2) << x;
        // With a key colour and half opacity together, key pixels drop out entirely and only the
        // paint is mixed.
        EXPECT_LE(ChannelDiff(c.At(30 + x, 0), x % 2 ? ground : RGB(50, 100, 125)), 2) << x;
        EXPECT_EQ(c.At(30 + x, 5), ground);
    }
}

TEST(DibDraw, BitmapBlitsWithKeyAndOpacity)
{
    Dib pic(MakePicture(5, 3, Asymmetric));
    HBITMAP bmp = BitmapFromDib(pic);
    ASSERT_NE(bmp, nullptr);
    Canvas c(30, 10, RGB(0, 0, 0));
    ASSERT_EQ(MyBitBlt(c.dc, 0, 0, 5, 3, bmp, 0, 0, 5, 3, 100, (COLORREF)-1), 1);
    // The key is the colour of pixel (1, 1), so only that pixel may drop out and show the black
    // canvas. This relies on no other pixel of the picture having the same colour.
    ASSERT_EQ(MyBitBlt(c.dc, 10, 0, 5, 3, bmp, 0, 0, 5, 3, 100, Asymmetric(1, 1)), 1);
    ASSERT_EQ(MyBitBlt2(c.dc, 20, 0, 5, 3, bmp, 0, 0, 50), 1);
    c.Read();
    DeleteObject(bmp);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(c.At(x, y), Asymmetric(x, y));
            EXPECT_EQ(c.At(10 + x, y), x == 1 && y == 1 ? RGB(0, 0, 0) : Asymmetric(x, y));
            // Over black, half opacity is simply half of each channel. Whole-number division loses
            // at most one half, which the tolerance covers.
            COLORREF a = Asymmetric(x, y), half = RGB(GetRValue(a) / 2, GetGValue(a) / 2, GetBValue(a) / 2);
            EXPECT_LE(ChannelDiff(c.At(20 + x, y), half), 2);
        }
}

TEST(DibDraw, RectanglesAndFrames)
{
    Canvas c(30, 20, kWhite);
    // Right and bottom are exclusive: the rectangle fills x 1 to 3 and y 1 to 2, so (4, 2) stays
    // white.
    ASSERT_EQ(DrawRect(c.dc, 1, 1, 4, 3, RGB(10, 20, 30)), 1);
    // A frame two pixels thick lies inside its rectangle: columns 10, 11, 18 and 19, and rows 2,
    // 3, 8 and 9. The points below touch its corners, its sides and the first pixels within and
    // beyond it.
    ASSERT_EQ(DrawWaku(c.dc, 10, 2, 20, 10, 2, RGB(255, 0, 0)), 1);
    ASSERT_EQ(DrawWaku(c.dc, 22, 2, 26, 6, 2, RGB(0, 0, 255)), 1); // as thick as half: filled
    // A frame without thickness is refused, not treated as drawn.
    EXPECT_EQ(DrawWaku(c.dc, 0, 0, 5, 5, 0, 0), 0);
    c.Read();
    EXPECT_EQ(c.At(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(c.At(3, 2), RGB(10, 20, 30));
    EXPECT_EQ(c.At(4, 2), kWhite);
    const POINT frame[] = { { 10, 2 }, { 11, 3 }, { 19, 9 }, { 18, 8 },
                            { 15, 2 }, { 10, 6 }, { 19, 5 }, { 15, 9 } };
    for (POINT p : frame)
        EXPECT_EQ(c.At(p.x, p.y), RGB(255, 0, 0)) << p.x << "," << p.y;
    const POINT inside[] = { { 12, 4 }, { 17, 7 }, { 15, 5 }, { 9, 2 }, { 20, 10 }, { 10, 10 } };
    for (POINT p : inside)
        EXPECT_EQ(c.At(p.x, p.y), kWhite) << p.x << "," << p.y;
    EXPECT_EQ(c.At(24, 4), RGB(0, 0, 255));
}

TEST(DibDraw, DropShadowDarkensRightAndBelowOnly)
{
    Canvas c(48, 48, kWhite);
    // Moved by (8, 8), the shadow of this rectangle reaches from 13 to 33 both ways. The points
    // below lie in the strips where it shows beside the picture, and in places it must leave
    // white.
    RECT r = { 5, 5, 25, 25 };
    ASSERT_EQ(DrawRectShadow(c.dc, 8, 8, &r), 1);
    c.Read();
    auto darker = [&](int x, int y) { return GetRValue(c.At(x, y)) < 200; };
    EXPECT_EQ(c.At(10, 10), kWhite); // under the picture
    EXPECT_TRUE(darker(28, 18));     // right
    EXPECT_TRUE(darker(18, 28));     // below
    EXPECT_TRUE(darker(28, 28));     // corner
    // Row 6 lies right of the picture but above 13, where the shadow starts; column 6 in the next
    // check is the same case for the lower side.
    EXPECT_EQ(c.At(28, 6), kWhite);  // right, above the shadow
    EXPECT_EQ(c.At(6, 28), kWhite);  // below, left of the shadow
    EXPECT_EQ(c.At(3, 15), kWhite);
    EXPECT_EQ(c.At(15, 3), kWhite);
    EXPECT_EQ(c.At(40, 40), kWhite);
    EXPECT_EQ(DrawRectShadow(c.dc, 8, 8, nullptr), 0);
}

TEST(DibDraw, GradientShadingIsDarkestAtItsEdge)
{
    Canvas c(40, 30, kWhite);
    // The last argument chooses the dark edge: 0 is the left one, 3 the bottom one. 4 is out of
    // range and gives 0.
    ASSERT_EQ(GetGradientBitmap(c.dc, 0, 0, 20, 10, 0), 1);
    ASSERT_EQ(GetGradientBitmap(c.dc, 0, 15, 20, 10, 3), 1);
    EXPECT_EQ(GetGradientBitmap(c.dc, 0, 0, 20, 10, 4), 0);
    c.Read();
    EXPECT_LT(GetRValue(c.At(0, 5)), GetRValue(c.At(10, 5)));
    // The added 1 turns "less than" into "not greater than", since the shading may already have
    // faded to white by column 10.
    EXPECT_LT(GetRValue(c.At(10, 5)), GetRValue(c.At(19, 5)) + 1);
    EXPECT_GT(GetRValue(c.At(19, 5)), 240);
    EXPECT_LT(GetRValue(c.At(0, 5)), 160);
    // Column 25 lies beyond the 20-wide box, and row 12, checked last, lies in the gap between the
    // two boxes.
    EXPECT_EQ(c.At(25, 5), kWhite);
    EXPECT_LT(GetRValue(c.At(5, 24)), GetRValue(c.At(5, 15)));
    EXPECT_EQ(c.At(5, 12), kWhite);
}

TEST(DibBitmaps, RoundTripsCopiesAndParts)
{
    Dib pic(MakePicture(7, 5, Asymmetric));
    HBITMAP bmp = BitmapFromDib(pic);
    ASSERT_NE(bmp, nullptr);
    SIZE s;
    ASSERT_EQ(GetBitmapSize(bmp, &s), 1);
    EXPECT_EQ(s.cx, 7);
    EXPECT_EQ(s.cy, 5);
    // A bit count of 0 leaves the choice to the function, which must give 24 bits here.
    Dib back(DibFromBitmap(bmp, nullptr, 24)), back0(DibFromBitmap(bmp, nullptr, 0));
    EXPECT_EQ(MaxDifference(back, pic), 0);
    EXPECT_EQ(GetDibBitCount(back0), 24);
    HBITMAP copy = CopyBitmap(bmp);
    // The bottom edge, 9, reaches past the picture height of 5. The part is cut to the picture: 3
    // wide and 5 - 1 = 4 high.
    RECT part = { 2, 1, 5, 9 };
    HBITMAP cut = CropBitmap(bmp, &part);
    // The left edge, 8, is already past the width of 7, so nothing is left to cut and no bitmap
    // comes back.
    RECT outside = { 8, 0, 10, 3 };
    EXPECT_EQ(CropBitmap(bmp, &outside), nullptr);
    // The source goes before the copies are read, so a copy that still leaned on it would be found
    // out.
    DeleteObject(bmp);
    Dib fromCopy(DibFromBitmap(copy, nullptr, 24)), fromCut(DibFromBitmap(cut, nullptr, 24));
    EXPECT_EQ(MaxDifference(fromCopy, pic), 0);
    ASSERT_NE(fromCut.p, nullptr);
    EXPECT_EQ(DibW(fromCut), 3);
    EXPECT_EQ(DibH(fromCut), 4); // cut at the bottom
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(Pixel24(fromCut, x, y), Asymmetric(2 + x, 1 + y));
    DeleteObject(copy);
    DeleteObject(cut);
    EXPECT_EQ(DibFromBitmap(nullptr, nullptr, 24), nullptr);
    EXPECT_EQ(BitmapFromDib(nullptr), nullptr);
}

LRESULT CALLBACK PlainWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Default handling erases the window with the class brush, which gives the plain colour the
    // capture is checked for.
    return DefWindowProcA(w, m, wp, lp);
}

TEST(DibBitmaps, WindowCaptureAndIcon)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(200, 30, 40));
    wc.lpszClassName = "DibTestCaptureWindow";
    RegisterClassA(&wc);
    // A popup without a border has a client area as large as the window, so a capture measures 64
    // x 48 either way. Being topmost keeps ordinary windows from covering it.
    HWND window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "capture", WS_POPUP | WS_VISIBLE, 50, 50,
                                  64, 48, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    Dib shot;
    // Waits about a second at most, 50 tries with 20 ms between them, and handles messages in each
    // so that the window can paint. The checks after the loop judge the last capture.
    for (int i = 0; i < 50; i++) { // until the window shows on the screen
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        shot.Reset(DibFromWindow(window, 0));
        if (shot.p && Pixel24(shot, 32, 24) == RGB(200, 30, 40))
            break;
        Sleep(20);
    }
    ASSERT_NE(shot.p, nullptr);
    EXPECT_EQ(DibW(shot), 64);
    EXPECT_EQ(DibH(shot), 48);
    EXPECT_EQ(Pixel24(shot, 32, 24), RGB(200, 30, 40));
    DestroyWindow(window);
    DeleteObject(wc.hbrBackground);
    EXPECT_EQ(DibFromWindow(window, 1), nullptr); // gone

    // Twice as wide as high, so the icon code has to fit a picture that is not square into the
    // system icon size.
    Dib pic(MakePicture(40, 20, Asymmetric));
    HICON icon = CreateIconFromDib(pic);
    ASSERT_NE(icon, nullptr);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    SIZE s;
    GetBitmapSize(info.hbmColor, &s);
    EXPECT_EQ(s.cx, GetSystemMetrics(SM_CXICON));
    // GetIconInfo makes new copies of both bitmaps, which the caller must delete; DestroyIcon does
    // not free them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

// Japanese test texts, Shift-JIS: "あいう" and "かき".
const char kLine1[] = "\x82\xa0\x82\xa2\x82\xa4";
// Three characters, a line break, then two. The different lengths let the tests tell the two
// columns apart.
const char kTwoLines[] = "\x82\xa0\x82\xa2\x82\xa4\r\n\x82\xa9\x82\xab";

// Measures the height of the font GDI really picks, which need not be the number in the LOGFONT.
// The text tests use it as both column width and step from one character to the next. The old font
// is selected again before the new one is deleted.
int CellHeight(HDC dc, const LOGFONTA& lf)
{
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(f);
    return tm.tmHeight;
}

TEST(DibText, VerticalColumnsRunRightToLeftFromTheTop)
{
    LOGFONTA lf;
    GetDefFont(&lf, 16);
    Canvas c(140, 230, kWhite);
    int p = CellHeight(c.dc, lf);
    ASSERT_GT(p, 8);
    RECT box = { 10, 10, 110, 210 };
    ASSERT_EQ(DrawMultiLineTextVertical(c.dc, &box, kTwoLines, &lf, RGB(0, 0, 0), (COLORREF)-1, 1, 0), 1);
    c.Read();
    // Columns are one cell wide and are counted from the right edge of the box, 110: the first
    // line lies in 110 - p to 110, the second directly left of it.
    RECT first = c.Ink(kWhite, 110 - p, 0, 110, 230), second = c.Ink(kWhite, 110 - 2 * p, 0, 110 - p, 230);
    ASSERT_FALSE(Empty(first));
    ASSERT_FALSE(Empty(second));
    EXPECT_TRUE(Empty(c.Ink(kWhite, 0, 0, 110 - 2 * p, 230)));
    EXPECT_TRUE(Empty(c.Ink(kWhite, 110, 0, 140, 230)));
    EXPECT_GE(first.top, 10);
    // With a cell of 16, three characters end by 58 and two by 42. The first column must therefore
    // end after 42 but no later than 59, and the second by 43, which shows that the lines were not
    // swapped.
    EXPECT_LE(first.top, 10 + p / 2);
    EXPECT_LE(first.bottom, 10 + 3 * p + 1);
    EXPECT_GT(first.bottom, 10 + 2 * p);
    EXPECT_LE(second.bottom, 10 + 2 * p + 1);
}

TEST(DibText, VerticalAlignmentOrderAndWrapping)
{
    LOGFONTA lf;
    GetDefFont(&lf, 16);
    Canvas c(300, 230, kWhite);
    int p = CellHeight(c.dc, lf);
    // The final argument 1 centres the column: the box runs from 10 to 210, so the middle of the
    // ink must be near 110, within half a cell.
    RECT centred = { 10, 10, 60, 210 };
    ASSERT_EQ(DrawMultiLineTextVertical(c.dc, &centred, kLine1, &lf, 0, (COLORREF)-1, 1, 1), 1);
    // With 0 as the last argument but one, the first line goes to the left column and the next to
    // its right.
    RECT leftFirst = { 100, 10, 200, 210 };
    ASSERT_EQ(DrawMultiLineTextVertical(c.dc, &leftFirst, kTwoLines, &lf, 0, (COLORREF)-1, 0, 0), 1);
    RECT low = { 220, 10, 290, 10 + 2 * p }; // room for two characters a column
    // This call also fills the box with yellow, so its ink has to be measured against yellow;
    // against white the whole box would count.
    ASSERT_EQ(DrawMultiLineTextVertical(c.dc, &low, kLine1, &lf, 0, RGB(255, 255, 0), 1, 0), 1);
    c.Read();
    RECT mid = c.Ink(kWhite, 10, 0, 60, 230);
    ASSERT_FALSE(Empty(mid));
    EXPECT_LE(abs((mid.top + mid.bottom) / 2 - 110), p / 2 + 1);
    RECT a = c.Ink(kWhite, 100, 0, 100 + p, 230), b = c.Ink(kWhite, 100 + p, 0, 100 + 2 * p, 230);
    ASSERT_FALSE(Empty(a));
    ASSERT_FALSE(Empty(b));
    EXPECT_GT(a.bottom - a.top, b.bottom - b.top); // three characters on the left, two next to them
    const COLORREF yellow = RGB(255, 255, 0);
    EXPECT_EQ(c.At(221, 11), yellow); // back colour filled
    RECT right = c.Ink(yellow, 290 - p, 10, 290, 10 + 2 * p),
         next = c.Ink(yellow, 290 - 2 * p, 10, 290 - p, 10 + 2 * p);
    EXPECT_FALSE(Empty(right));
    EXPECT_FALSE(Empty(next)); // the third character went on in the next column
    // Three characters at two a column need exactly two columns, so the rest of the box holds
    // nothing but the back colour.
    EXPECT_TRUE(Empty(c.Ink(yellow, 220, 10, 290 - 2 * p, 10 + 2 * p)));
    EXPECT_EQ(DrawMultiLineTextVertical(c.dc, nullptr, kLine1, &lf, 0, (COLORREF)-1, 1, 0), 0);
}

TEST(DibText, OneCharacterFillsItsBox)
{
    LOGFONTA lf;
    GetDefFont(&lf, 6); // passed unscaled; the box decides the size
    Canvas c(100, 100, kWhite);
    RECT box = { 20, 20, 60, 80 };
    ASSERT_EQ(DrawTextInRect(c.dc, &box, "7", &lf, RGB(0, 0, 0)), 1);
    // Empty text succeeds and must draw nothing; stray ink outside the box would break the limits
    // below.
    ASSERT_EQ(DrawTextInRect(c.dc, &box, "", &lf, RGB(0, 0, 0)), 1);
    c.Read();
    RECT ink = c.Ink(kWhite, 0, 0, 100, 100);
    ASSERT_FALSE(Empty(ink));
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 60);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 80);
    // The box is 40 wide and 60 high. Ink taller than 24 shows that the character was scaled up to
    // the box and not drawn at the small size passed in.
    EXPECT_GT(ink.bottom - ink.top, 24);
    EXPECT_LE(abs((ink.left + ink.right) / 2 - 40), 6);
    EXPECT_LE(abs((ink.top + ink.bottom) / 2 - 50), 8);
}

} // namespace
