// Drawing a page: the extent every drawing gives a text item, the lattice of the screen only, and
// the pictures of the current page only.
#include "PrintCentre.h"
#include "PrintCentreSupport.h"
#include "Common.h"
#include <gtest/gtest.h>

namespace {

struct PageDrawingTest : ::testing::Test {
    HDC screen = nullptr, mem = nullptr;
    HBITMAP bitmap = nullptr;
    const int W = 640, H = 880;
    void SetUp() override
    {
        pctest::UseScratchProgram("pc_drawing");
        pctest::NewPageState(PCMODE_PICTURE, W, H);
        screen = GetDC(nullptr);
        mem = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, W, H);
        SelectObject(mem, bitmap);
    }
    void TearDown() override
    {
        DeleteDC(mem);
        DeleteObject(bitmap);
        ReleaseDC(nullptr, screen);
        pctest::FreePageState();
    }
    void Draw(int purpose)
    {
        RECT page = { 0, 0, W, H };
        DrawPrintCentrePage(mem, &page, purpose);
    }
    // Size of a text in the font the first text item is drawn with (the page is 640 wide: 1:1).
    SIZE Extent(const char* text)
    {
        HFONT f = CreateFontIndirectA(&PrintCentre->Texts[0].rec.font);
        HGDIOBJ old = SelectObject(screen, f);
        SIZE s;
        GetTextExtentPoint32A(screen, text, lstrlenA(text), &s);
        SelectObject(screen, old);
        DeleteObject(f);
        return s;
    }
    SIZE DrawnSize(int i)
    {
        const RECT& r = PrintCentre->Texts[i].rec.rect;
        return { PageToPixel(W, r.right - r.left), PageToPixel(H, r.bottom - r.top) };
    }
};

TEST_F(PageDrawingTest, EveryDrawingSetsATextItemsExtent)
{
    pctest::AddText("", { 100, 100, 0, 0 });
    pctest::AddText("ab\r\nlonger line\r\nc", { 100, 300, 0, 0 });
    pctest::AddText("ab\r\nlonger line\r\nc", { 500, 300, 0, 0 });
    PrintCentre->Texts[2].rec.vertical = 1;
    pctest::AddText("Name : value\r\nno colon here\r\nDate : 2026", { 100, 600, 0, 0 });
    PrintCentre->Texts[3].rec.alignColon = 1;
    Draw(DRAW_PICTURE);
    SIZE eight = Extent("8"), longest = Extent("longer line");
    struct Case {
        int item;
        int width, height;
    } cases[] = {
        { 0, eight.cx, eight.cy },                       // an empty text is one line as wide as "8"
        { 1, longest.cx, 3 * eight.cy },                 // the longest line, three lines
        { 2, 3 * eight.cy, longest.cx },                 // vertical: a column per line
        { 3, Extent("no colon here").cx, 3 * eight.cy }, // the line without " : " still counts
    };
    for (const Case& c : cases) {
        SIZE got = DrawnSize(c.item);
        EXPECT_NEAR(c.width, got.cx, 1) << "item " << c.item;
        EXPECT_NEAR(c.height, got.cy, 1) << "item " << c.item;
    }
}

TEST_F(PageDrawingTest, TheLatticeShowsOnTheScreenOnlyInThePapersInverseColour)
{
    PrintCentre->PaperColour = RGB(255, 255, 0);
    PrintCentre->GridStep = 4;
    Draw(DRAW_SCREEN);
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(mem, 8, 3));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(mem, 5, 12));
    EXPECT_EQ(RGB(255, 255, 0), GetPixel(mem, 9, 13));
    Draw(DRAW_PICTURE);
    EXPECT_EQ(RGB(255, 255, 0), GetPixel(mem, 8, 3));
    PrintCentre->GridStep = 0;
    Draw(DRAW_SCREEN);
    EXPECT_EQ(RGB(255, 255, 0), GetPixel(mem, 8, 3));
}

TEST_F(PageDrawingTest, OnlyTheCurrentPagesPicturesAreDrawnAndLaterOnesLieOnTop)
{
    void* a = pctest::PatternDib(40, 40, 0);
    void* b = pctest::PatternDib(40, 40, 3);
    pctest::AddPicture(a, { 0, 0, 500, 500 });
    pctest::AddPicture(b, { 250, 250, 750, 750 });
    pctest::AddPicture(a, { 500, 500, 1000, 1000 }, 1);
    FreePtr(&a);
    FreePtr(&b);
    Draw(DRAW_PRINTER);
    COLORREF overlap = GetPixel(mem, 200, 300), onlyFirst = GetPixel(mem, 20, 20);
    EXPECT_EQ(RGB(60, 50, 220), onlyFirst); // picture 0's top-left quarter
    EXPECT_EQ(RGB(60, 50, 220), overlap);   // picture 1's top-left quarter over picture 0's bottom-right
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(mem, 600, 850)); // the page-1 picture is not on page 0
    PrintCentre->CurrentPage = 1;
    Draw(DRAW_PRINTER);
    EXPECT_NE(RGB(255, 255, 255), GetPixel(mem, 600, 850));
}

} // namespace
