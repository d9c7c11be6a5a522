// Free-form texts of the print-centre page: what lies under a point, the view commands on them,
// their drawing on the screen, in page pictures and in print, and their records in layout files.
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

// Builds free-form texts from two guide lines, then checks them by hit-testing, by counting
// coloured pixels of a rendered page, and by reading the bytes of saved layout files. The fixture
// makes a new page state of 640 x 880 pixels for each test, and the helpers work on that shared
// state through PrintCentre. Guide points are in pixels of this view, while pictures and text
// items are placed in thousandths of the page. The file tests save first, then load and compare,
// so the writer and the loader are checked against each other as well as against fixed offsets.
uint32_t U32(const std::string& b, size_t at)
{
    uint32_t v;
    memcpy(&v, b.data() + at, 4);
    return v;
}

bool Reddish(COLORREF c)
{
    // The limits accept the pure RGB(220, 0, 0) of the band and slightly blended edge pixels, but
    // not the green picture or the black outline.
    return GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90;
}

// Reddish pixels of a DIB within a rectangle (from the top).
int RedPixels(const void* dib, RECT r)
{
    int n = 0;
    // The right and bottom edges are excluded, so a 400 x 100 rectangle has exactly 40000 pixels
    // to count.
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += Reddish(pctest::PixelOf(dib, x, y));
    return n;
}

struct FreeTextTest : ::testing::Test {
    std::string folder;
    const int W = 640, H = 880;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_freetext");
        pctest::NewPageState(PCMODE_PICTURE, W, H);
    }
    void TearDown() override { pctest::FreePageState(); }
    std::string Path(const char* name) { return folder + "\\" + name; }
    // "WAVE" between two level lines, the band (100, 200) - (500, 300).
    void AddBand(COLORREF colour = RGB(220, 0, 0))
    {
        // The guides have different point counts, 6 and 7, so the two lines need not match. A
        // failed ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_EQ(1, pctest::AddFreeText("WAVE", pctest::Line({ 100, 200 }, { 500, 200 }, 6),
                                         pctest::Line({ 100, 300 }, { 500, 300 }, 7), colour));
    }
    // The page drawn for a purpose into a target of scale times the view's size, as a DIB.
    void* Render(int purpose, int scale)
    {
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        // The bitmap is made from the screen DC, because a new memory DC holds a monochrome bitmap
        // and would give a monochrome one.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, W * scale, H * scale);
        HGDIOBJ old = SelectObject(mem, bitmap);
        RECT target = { 0, 0, W * scale, H * scale };
        DrawPrintCentrePage(mem, &target, purpose);
        // The bitmap is taken out of the DC before its pixels are read, as GDI requires for
        // reading the bits of a bitmap.
        SelectObject(mem, old);
        void* dib = DibFromBitmap(bitmap, nullptr, 24);
        DeleteObject(bitmap);
        DeleteDC(mem);
        ReleaseDC(nullptr, screen);
        // The caller owns the block and releases it with FreePtr.
        return dib;
    }
};

TEST_F(FreeTextTest, PartsUnderAPointComeFromTheTopmostText)
{
    AddBand();
    // Parts 1000 and 1001 are the first and last point of the upper line, 1002 and 1003 those of
    // the lower one, and 1004 is the inside. The point (503, 198) shows that a near miss of a
    // corner still takes it, while 10 pixels left of the band is nothing.
    const struct {
        POINT pt;
        int index, part;
    } cases[] = {
        { { 100, 200 }, 0, 1000 }, { { 503, 198 }, 0, 1001 }, { { 100, 300 }, 0, 1002 },
        { { 500, 300 }, 0, 1003 }, { { 300, 250 }, 0, 1004 }, { { 300, 320 }, -1, 0 },
        { { 90, 250 }, -1, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.index, FreeTextFromPoint(&c.pt)) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.part, ItemHandleFromPoint(&c.pt, nullptr, HIT_FREETEXT)) << c.pt.x << "," << c.pt.y;
    }
    // a second text over the right half of the first is found first there
    ASSERT_EQ(1, pctest::AddFreeText("X", pctest::Line({ 300, 220 }, { 600, 220 }, 5),
                                     pctest::Line({ 300, 280 }, { 600, 280 }, 5), RGB(0, 0, 200)));
    // The point (400, 250) lies in both texts and gives the later one, index 1; (200, 250) is left
    // of x = 300, where the second begins.
    POINT both = { 400, 250 }, first = { 200, 250 };
    EXPECT_EQ(1, FreeTextFromPoint(&both));
    EXPECT_EQ(0, FreeTextFromPoint(&first));
}

TEST_F(FreeTextTest, DeletingAtThePointTakesTheFreeTextBeforeATextBeneathIt)
{
    // The item starts at 400 and 260 thousandths, which is about pixel (256, 229), so the click at
    // (265, 240) falls on it and inside both bands.
    pctest::AddText("under", { 400, 260, 0, 0 });
    AddBand();
    AddBand(RGB(0, 0, 200));
    void* dib = Render(DRAW_SCREEN, 1); // sets the text item's extent
    FreePtr(&dib);
    PrintCentre->ClickPoint = { 265, 240 };
    OnPageViewCommand(nullptr, IDM_PV_TEXT_DELETE);
    ASSERT_EQ(1, PrintCentre->FreeTextCount);
    EXPECT_EQ(RGB(220, 0, 0), PrintCentre->FreeTexts[0].rec.Colour) << "the topmost one goes first";
    OnPageViewCommand(nullptr, IDM_PV_TEXT_DELETE);
    EXPECT_EQ(0, PrintCentre->FreeTextCount);
    EXPECT_EQ(1, PrintCentre->TextCount);
    OnPageViewCommand(nullptr, IDM_PV_TEXT_DELETE); // now the text item under the point
    EXPECT_EQ(0, PrintCentre->TextCount);
}

TEST_F(FreeTextTest, DrawnOverPicturesWithTheGuideOnTheScreenOnlyAndScaledToTheTarget)
{
    // The picture covers the whole page, so red pixels can be found only if the text is drawn
    // after it.
    void* green = CreateDib(64, 64, 24, RGB(0, 160, 0));
    pctest::AddPicture(green, { 0, 0, 1000, 1000 });
    FreePtr(&green);
    AddBand();
    RECT band = { 100, 200, 500, 300 };
    for (int purpose : { DRAW_SCREEN, DRAW_PICTURE, DRAW_PRINTER }) {
        void* page = Render(purpose, 1);
        ASSERT_NE(nullptr, page);
        // The band has 400 x 100 pixels, and a tenth of them, 4000, must be red. The two checks
        // after it leave 10 pixels of room above and below the band.
        EXPECT_GT(RedPixels(page, band), 400 * 100 / 10) << "purpose " << purpose;
        EXPECT_EQ(0, RedPixels(page, { 0, 0, W, 190 })) << "purpose " << purpose;
        EXPECT_EQ(0, RedPixels(page, { 0, 310, W, 440 })) << "purpose " << purpose; // above the calendar
        // left of the band's first handle: its outline on the screen, the picture elsewhere
        COLORREF handle = pctest::PixelOf(page, 97, 200);
        if (purpose == DRAW_SCREEN)
            EXPECT_EQ(RGB(0, 0, 0), handle);
        else
            EXPECT_EQ(RGB(0, 160, 0), handle) << "purpose " << purpose;
        if (purpose == DRAW_PICTURE)
            pctest::SavePng(page, "pc-freetext-picture");
        FreePtr(&page);
    }
    // At twice the size the band becomes (200, 400) - (1000, 600), and the limits 190, 310 and 440
    // used above become 380, 620 and 880.
    void* twice = Render(DRAW_PRINTER, 2);
    ASSERT_NE(nullptr, twice);
    EXPECT_GT(RedPixels(twice, { 200, 400, 1000, 600 }), 800 * 200 / 10);
    EXPECT_EQ(0, RedPixels(twice, { 0, 0, 2 * W, 380 }));
    EXPECT_EQ(0, RedPixels(twice, { 0, 620, 2 * W, 880 }));
    FreePtr(&twice);
}

TEST_F(FreeTextTest, LayoutFilesCarryTheRecordTextAndBothGuidesAndLoadThemBack)
{
    const char* text = "\x82\xa0\x82\xa2W"; // "あいW" in CP932
    ASSERT_EQ(1, pctest::AddFreeText(text, pctest::Line({ 10, 20 }, { 310, 20 }, 4),
                                     pctest::Line({ 10, 90 }, { 310, 120 }, 5), RGB(1, 2, 3)));
    PrintFreeTextItem& item = PrintCentre->FreeTexts[0];
    item.rec.Page = 2;
    // Distinct byte values show a part of the record that is dropped or shifted, which zeros would
    // hide.
    for (int i = 0; i < (int)sizeof(item.rec.Reserved); i++)
        item.rec.Reserved[i] = (uint8_t)(i + 1);
    for (int i = 0; i < PAGE_SETTINGS_SIZE; i++)
        PrintCentre->PageSettings[i] = (unsigned char)(i * 3);
    ASSERT_EQ(1, WriteLayoutFile(nullptr, Path("free.cpt").c_str()));
    std::string b = testkit::ReadFileBytes(Path("free.cpt"));
    size_t at = 32768, n = strlen(text);
    // The parts are the header, a 256-byte record, a length word, 5 text bytes, guides of 4 and 5
    // points at 8 bytes a point, and the settings copy: 44297 bytes. The length counts bytes, not
    // characters, and no ending zero is stored.
    ASSERT_EQ(at + 256 + 4 + n + 4 * 8 + 5 * 8 + 11192, b.size());
    EXPECT_EQ(1u, U32(b, 32)); // the free-form text count
    EXPECT_EQ(4u, U32(b, at + 8));
    EXPECT_EQ(5u, U32(b, at + 12));
    EXPECT_EQ(0, memcmp(b.data() + at + 20, &item.rec.Font, sizeof(LOGFONTA)));
    EXPECT_EQ((uint32_t)RGB(1, 2, 3), U32(b, at + 80));
    EXPECT_EQ(2u, U32(b, at + 84));
    EXPECT_EQ(0, memcmp(b.data() + at + 88, (const char*)&item.rec + 88, 168));
    EXPECT_EQ(n, U32(b, at + 256));
    EXPECT_EQ(text, b.substr(at + 260, n));
    size_t points = at + 260 + n;
    // The second guide rises by 7.5 a step, and its halves are cut off: 97.5 becomes 97 and 112.5
    // becomes 112.
    const int32_t expected[] = { 10, 20, 110, 20, 210, 20, 310, 20, 10, 90, 85, 97, 160, 105, 235, 112, 310, 120 };
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); i++)
        EXPECT_EQ((uint32_t)expected[i], U32(b, points + 4 * i)) << "point word " << i;
    EXPECT_EQ(0, memcmp(b.data() + points + 9 * 8, PrintCentre->PageSettings, PAGE_SETTINGS_SIZE));

    // The page is emptied so that what is found afterwards can only come from the file.
    FreePageItems();
    ASSERT_EQ(1, LoadLayoutFile(nullptr, Path("free.cpt").c_str()));
    ASSERT_EQ(1, PrintCentre->FreeTextCount);
    TextFxPointers p = TextFxPointersOf(&PrintCentre->FreeTexts[0]);
    EXPECT_STREQ(text, p.text);
    EXPECT_EQ(310, p.firstLine[3].x);
    EXPECT_EQ(120, p.secondLine[4].y);
    POINT inside = { 160, 70 };
    EXPECT_EQ(0, FreeTextFromPoint(&inside)) << "a loaded text is hit-tested like a drawn one";
    ASSERT_EQ(1, WriteLayoutFile(nullptr, Path("again.cpt").c_str()));
    std::string again = testkit::ReadFileBytes(Path("again.cpt"));
    ASSERT_EQ(b.size(), again.size());
    for (size_t word : { at, at + 4, at + 16 }) { // this run's address words
        b.replace(word, 4, 4, '\0');
        again.replace(word, 4, 4, '\0');
    }
    EXPECT_TRUE(b == again);
}

TEST_F(FreeTextTest, AFreeTextCutShortKeepsTheTextsBeforeIt)
{
    ASSERT_EQ(1, pctest::AddFreeText("A", pctest::Line({ 10, 20 }, { 310, 20 }, 4),
                                     pctest::Line({ 10, 90 }, { 310, 90 }, 4), RGB(1, 2, 3)));
    ASSERT_EQ(1, pctest::AddFreeText("B", pctest::Line({ 10, 200 }, { 310, 200 }, 4),
                                     pctest::Line({ 10, 290 }, { 310, 290 }, 4), RGB(1, 2, 3)));
    ASSERT_EQ(1, WriteLayoutFile(nullptr, Path("two.cpt").c_str()));
    std::string b = testkit::ReadFileBytes(Path("two.cpt"));
    // The second record starts after the header, the first record, its length word, one text byte
    // and 8 points of 8 bytes, at 33093.
    size_t second = 32768 + 256 + 4 + 1 + 64;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "inside the second guide", b.substr(0, second + 256 + 4 + 1 + 60) },
        { "a point count past the end", [&] {
             // Here the second text is complete, but the count of its first guide is raised to
             // 5000000 points, or 40 million bytes where 64 remain.
             std::string c = b.substr(0, second + 256 + 4 + 1 + 64);
             uint32_t big = 5000000;
             memcpy(&c[second + 8], &big, 4);
             return c;
         }() },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(testkit::WriteFileBytes(Path("cut.cpt"), c.bytes));
        EXPECT_EQ(0, LoadLayoutFile(nullptr, Path("cut.cpt").c_str())) << c.what;
        // Loading reports failure and still replaces the page: text A is kept, and B is dropped as
        // a whole.
        ASSERT_EQ(1, PrintCentre->FreeTextCount) << c.what;
        EXPECT_STREQ("A", TextFxPointersOf(&PrintCentre->FreeTexts[0]).text) << c.what;
    }
}

} // namespace
