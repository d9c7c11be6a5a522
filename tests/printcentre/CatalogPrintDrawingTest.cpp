// The album catalogue's pages drawn into small bitmaps: grid cells column by column and across
// pages, missing pictures left empty, spreads cut into left and right sheets, the page number's place.
#include "CatalogPrint.h"
#include "PrintCentreSupport.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "FileKinds.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace {

// Draws the album catalogue into a 400 by 600 memory bitmap and reads pixels back, so that a
// picture's place shows in its colour. SetUp points the shared CatalogRun at the fixture's run;
// the tests set its layout options, call ComputeCatalogBands after that, choose a sheet through
// PreviewPage and call one of the two print functions on the memory DC. PrintSelectionCatalog is
// checked against the grid and PrintAlbumPagesCatalog against the frames. The album table, the
// page metrics and CatalogRun outlive a test, so SetUp fills them and TearDown clears what pointed
// into the fixture.
const int W = 400, H = 600; // printable area = preview size: no scaling

struct CatalogDrawingTest : ::testing::Test {
    std::string folder;
    AlbumRecord* a = nullptr;
    CatalogPrintData run = {};
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    HWND window = nullptr;

    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_catalog_drawing");
        if (!AlbumTable.records)
            AllocateAlbumTable();
        AlbumTable.count = 1;
        a = &AlbumTable.records[0];
        InitAlbumRecord(a);
        PageMetrics& m = PageSetupMetrics;
        m.PrintableWidth = W;
        m.PrintableHeight = H;
        m.AreaLeft = 40;
        m.AreaTop = 60;
        m.AreaWidth = 320;
        m.AreaHeight = 480;
        SetDefaultCatalogPrintOptions(&run.Options, 320, 480, nullptr);
        run.Album = a;
        run.PageOffset = 1;
        run.PreviewPage = 1;
        CatalogRun = &run;
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = W;
        // A negative height stores the rows top-down, so that At can use y * W + x; at 32 bits a
        // row needs no padding.
        bi.bmiHeader.biHeight = -H;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    void TearDown() override
    {
        CatalogRun = nullptr;
        // GDI does not delete a bitmap that is selected into a DC, so the old object goes back
        // first; bits dies with the bitmap.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        free(a->selection);
        a->selection = nullptr;
        FreeAlbumItems(a);
        if (window)
            DestroyWindow(window);
        memset(&PageSetupMetrics, 0, sizeof(PageSetupMetrics));
    }
    std::string Solid(const char* name, COLORREF colour)
    {
        std::string path = folder + "\\" + name;
        void* dib = CreateDib(60, 40, 24, colour);
        SaveImage(path.c_str(), dib, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 0);
        FreePtr(&dib);
        return path;
    }
    void SetItem(int i, const std::string& path, int page, Srect frame)
    {
        a->items[i].kind = ITEM_KIND_LINKED;
        lstrcpynA(a->items[i].name, path.c_str(), ITEM_NAME_SIZE);
        a->items[i].thumbnail = THUMB_NOT_LOADED;
        a->items[i].frameSpec.page = (uint16_t)page;
        a->items[i].frameSpec.frame = frame;
    }
    void SelectAll(int count)
    {
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        a->window = window;
        a->focusItem = 0;
        // The focused item is not in the array: for 7 items focusItem is 0 and the array holds the
        // other six, 1 to 6.
        a->selectionCount = count - 1;
        a->selection = (int*)calloc(count, sizeof(int));
        for (int k = 1; k < count; k++)
            a->selection[k - 1] = k;
    }
    COLORREF At(int x, int y) const
    {
        // The bitmap keeps red in bits 16 to 23 while COLORREF keeps it in the lowest byte, so red
        // and blue have to change places.
        uint32_t p = bits[y * W + x];
        return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
    int DarkIn(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++) {
                COLORREF c = At(x, y);
                // All three channels must be below 100, which takes in black text but not the
                // solid colours used here, even brown with its red of 128.
                n += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
            }
        return n;
    }
};

const COLORREF Colours[] = { RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 200, 0),
                             RGB(0, 200, 200), RGB(200, 0, 200), RGB(128, 64, 0) };

TEST_F(CatalogDrawingTest, GridFillsColumnByColumnAndOpensTheNextPage)
{
    a->frameCount = 7;
    ResizeAlbumItems(a, 7);
    for (int i = 0; i < 7; i++) {
        char name[16];
        snprintf(name, sizeof(name), "p%d.bmp", i);
        // Item 4 points to a file that is not written here, so its cell at column 1, row 1 has to
        // stay empty while item 5 keeps its own place.
        SetItem(i, i == 4 ? folder + "\\gone.bmp" : Solid(name, Colours[i]), 0, Srect{ 0, 0, 100, 100 });
    }
    SelectAll(7);
    run.Selection = 1;
    run.Options.Columns = 2;
    run.Options.Rows = 3;
    run.Options.PrintTexts = 0;
    run.Options.PrintPageNumbers = 0;
    ComputeCatalogBands();
    EXPECT_EQ(2, CountCatalogPages()); // seven filled frames, six to a page
    CatalogGrid g = ComputeCatalogGrid(320, run.Bands.CatalogHeight, 3, 2);
    // With texts off the picture sits in a square of CellHeight at the left of its cell, so the
    // two columns take one cell, one gap and one square. Half of the remaining width is the left
    // margin; Gap is taken off the shift because centre adds it back.
    int used = g.Gap + g.CellWidth + g.CellHeight;
    int shift = (320 - used) / 2 - g.Gap;
    auto centre = [&](int column, int row, int* x, int* y) {
        *x = 40 + column * (g.CellWidth + g.Gap) + g.Gap + shift + g.CellHeight / 2;
        *y = 60 + row * (g.CellHeight + g.VerticalGap) + g.VerticalGap + g.CellHeight / 2;
    };
    ASSERT_EQ(1, PrintSelectionCatalog(nullptr, dc, W, H, nullptr));
    struct Cell {
        // Item i stands at column i / 3, row i % 3: item 5 is at column 1, row 2.
        int item, column, row;
    } cells[] = { { 0, 0, 0 }, { 1, 0, 1 }, { 2, 0, 2 }, { 3, 1, 0 }, { 5, 1, 2 } };
    for (const Cell& c : cells) {
        int x, y;
        centre(c.column, c.row, &x, &y);
        EXPECT_EQ(Colours[c.item], At(x, y)) << "item " << c.item;
    }
    int x, y;
    centre(1, 1, &x, &y);
    EXPECT_EQ(RGB(255, 255, 255), At(x, y)) << "a missing picture leaves its cell empty";
    run.PreviewPage = 2;
    ASSERT_EQ(1, PrintSelectionCatalog(nullptr, dc, W, H, nullptr));
    centre(0, 0, &x, &y);
    EXPECT_EQ(Colours[6], At(x, y)) << "the seventh picture opens the second page";
}

TEST_F(CatalogDrawingTest, SpreadItemsGoToTheirSheetsAndOneOverTheMiddleToBoth)
{
    a->frameCount = 3;
    ResizeAlbumItems(a, 3);
    SetItem(0, Solid("l.bmp", Colours[0]), 0, Srect{ 100, 100, 300, 300 }); // left page only
    // 400 to 600 crosses the middle at 500. Sheet 1 shows it from 40 + 320 * 400 / 500 = 296 to
    // the edge at 360, sheet 2 from 40 to 40 + 320 * 100 / 500 = 104, so the probes at x 334 and
    // 65 fall inside.
    SetItem(1, Solid("m.bmp", Colours[1]), 0, Srect{ 400, 600, 600, 800 }); // over the middle
    SetItem(2, Solid("r.bmp", Colours[2]), 0, Srect{ 700, 100, 900, 300 }); // right page only
    run.Selection = 0;
    run.Options.PrintPageNumbers = 0;
    ComputeCatalogBands();
    EXPECT_EQ(2, CountCatalogPages());
    // thousandths to the sheet: x = 40 + 320 * (left - 500 on the right) / 500, y = 60 + 480 * top / 1000
    struct Probe {
        int page, x, y;
        COLORREF colour;
    } probes[] = {
        { 1, 40 + 320 * 200 / 500, 60 + 480 * 200 / 1000, Colours[0] },
        { 1, 40 + 320 * 460 / 500, 60 + 480 * 700 / 1000, Colours[1] },
        { 2, 40 + 320 * 40 / 500, 60 + 480 * 700 / 1000, Colours[1] },
        { 2, 40 + 320 * 300 / 500, 60 + 480 * 200 / 1000, Colours[2] },
        { 2, 40 + 320 * 200 / 500 - 200, 60 + 480 * 200 / 1000, RGB(255, 255, 255) },
    };
    for (const Probe& p : probes) {
        run.PreviewPage = p.page;
        ASSERT_EQ(1, PrintAlbumPagesCatalog(nullptr, dc, W, H, nullptr));
        EXPECT_EQ(p.colour, At(p.x, p.y)) << "page " << p.page << " at " << p.x << "," << p.y;
    }
    // bound right to left, a left-page frame is measured from the middle: 500 - right
    int x = 40 + 320 * 360 / 500, y = 60 + 480 * 200 / 1000; // 104..232 from the left, 168..296 from the middle
    // The loop left sheet 2 selected. x is 40 + 230 = 270, outside 104..232 but inside 168..296,
    // so the same pixel is white in one binding and coloured in the other.
    run.PreviewPage = 1;
    ASSERT_EQ(1, PrintAlbumPagesCatalog(nullptr, dc, W, H, nullptr));
    EXPECT_EQ(RGB(255, 255, 255), At(x, y));
    a->PgngOrdr = 1;
    ASSERT_EQ(1, PrintAlbumPagesCatalog(nullptr, dc, W, H, nullptr));
    EXPECT_EQ(Colours[0], At(x, y));
}

// Transparent pictures on a sheet: without the option their colour key is drawn like any colour;
// with it each transparent picture stands on white, so one in front hides one behind it where its
// own key is.
TEST_F(CatalogDrawingTest, TransparentPicturesAreComposedOnWhiteWhenTheOptionIsOn)
{
    const COLORREF key = RGB(0, 255, 0);
    auto keyed = [&](const char* name, int redHalf) {
        std::string path = folder + "\\" + name;
        void* dib = CreateDib(60, 40, 24, redHalf ? key : RGB(0, 0, 255));
        // With redHalf the right half stays in the key colour; without it the file is saved with a
        // key that none of its pixels has.
        if (redHalf) {
            void* red = CreateDib(30, 40, 24, RGB(255, 0, 0));
            RECT left = { 0, 0, 30, 40 };
            DibSyn(&dib, &left, red, 100, (COLORREF)-1);
            FreePtr(&red);
        }
        SaveImage(path.c_str(), dib, IMAGE_FORMAT_GIF, 0, key, 0);
        FreePtr(&dib);
        return path;
    };
    a->frameCount = 2;
    ResizeAlbumItems(a, 2);
    // item 0 (in front): red left half, keyed right half; item 1 (behind): blue, keyed but all blue
    SetItem(0, keyed("front.gif", 1), 0, Srect{ 100, 100, 300, 300 });
    SetItem(1, keyed("back.gif", 0), 0, Srect{ 150, 100, 350, 300 });
    ASSERT_NE((COLORREF)-1, GetTransparentColor((folder + "\\front.gif").c_str()));
    run.Selection = 0;
    run.Options.PrintPageNumbers = 0;
    ComputeCatalogBands();
    // front drawn at x 104..232, back at 136..264; rows 113..198
    const int y = 156, redX = 120, keyX = 200, backX = 250;
    struct Case {
        int keep;
        COLORREF red, key, back;
    } cases[] = {
        { 0, RGB(255, 0, 0), key, RGB(0, 0, 255) },
        { 1, RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255) },
    };
    for (const Case& c : cases) {
        run.Options.KeepTransparency = c.keep;
        ASSERT_EQ(1, PrintAlbumPagesCatalog(nullptr, dc, W, H, nullptr));
        EXPECT_EQ(c.red, At(redX, y)) << "keep " << c.keep;
        EXPECT_EQ(c.key, At(keyX, y)) << "keep " << c.keep;
        EXPECT_EQ(c.back, At(backX, y)) << "keep " << c.keep;
    }
    // a plain picture behind a transparent one gets it composed in: the front's red over it, its
    // own colour through the front's key
    SetItem(1, Solid("plain.bmp", RGB(255, 200, 0)), 0, Srect{ 150, 100, 350, 300 });
    run.Options.KeepTransparency = 1;
    ASSERT_EQ(1, PrintAlbumPagesCatalog(nullptr, dc, W, H, nullptr));
    // x 150 is where the front's red, 104..168, overlaps the plain picture, which starts at 136,
    // so the front must win.
    EXPECT_EQ(RGB(255, 0, 0), At(150, y));
    EXPECT_EQ(RGB(255, 200, 0), At(keyX, y));
    EXPECT_EQ(RGB(255, 255, 255), At(110, 205)) << "below the front picture's rows";
}

TEST_F(CatalogDrawingTest, PageNumberIsDrawnAtItsPosition)
{
    a->frameCount = 1;
    ResizeAlbumItems(a, 1);
    // A left edge of 600 puts the picture on the second sheet, while PreviewPage stays 1, so the
    // sheet drawn holds the page number and no picture.
    SetItem(0, Solid("one.bmp", Colours[0]), 0, Srect{ 600, 600, 700, 700 });
    run.Selection = 0;
    run.PageOffset = 8;
    struct Row {
        int position;
        RECT where, elsewhere;
    } rows[] = {
        { CPN_TOP_LEFT, { 40, 60, 120, 100 }, { 280, 60, 360, 100 } },
        { CPN_TOP_RIGHT, { 280, 60, 360, 100 }, { 40, 60, 120, 100 } },
        { CPN_BOTTOM_LEFT, { 40, 500, 120, 540 }, { 280, 500, 360, 540 } },
        { CPN_BOTTOM_CENTRE, { 160, 500, 240, 540 }, { 40, 500, 120, 540 } },
    };
    for (const Row& r : rows) {
        run.Options.PageNumberPosition = r.position;
        ComputeCatalogBands();
        ASSERT_EQ(1, PrintAlbumPagesCatalog(nullptr, dc, W, H, nullptr));
        // Checks where ink falls, not which digits it forms: some in the expected box, none in the
        // other.
        EXPECT_GT(DarkIn(r.where.left, r.where.top, r.where.right, r.where.bottom), 0) << r.position;
        EXPECT_EQ(0, DarkIn(r.elsewhere.left, r.elsewhere.top, r.elsewhere.right, r.elsewhere.bottom))
            << r.position;
    }
}

} // namespace
