// A spread rendered for print: frames placed in the spread's proportions, empty frames white,
// right-to-left albums mirrored in placement only, and nothing for a spread without items.
#include "AlbumPrint.h"
#include "PrintCentre.h"
#include "PrintCentreSupport.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "FileKinds.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string>

namespace {

struct AlbumPrintTest : ::testing::Test {
    std::string folder;
    AlbumRecord* a = nullptr;
    HDC screen = nullptr, dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_albumprint");
        pctest::NewPageState(PCMODE_ALBUM, 600, 400);
        if (!AlbumTable.records)
            AllocateAlbumTable();
        AlbumTable.count = 1;
        a = &AlbumTable.records[0];
        InitAlbumRecord(a);
        PrintCentre->Album = a;
        // two frames on the first spread: a picture on the left page, an empty frame on the right
        a->frameCount = 2;
        ResizeAlbumItems(a, 2);
        std::string picture = pctest::WritePicture(folder, "left.bmp", 80, 100, 1);
        a->items[0].kind = ITEM_KIND_LINKED;
        lstrcpynA(a->items[0].name, picture.c_str(), ITEM_NAME_SIZE);
        a->items[0].thumbnail = THUMB_NOT_LOADED;
        a->items[0].frameSpec.frame = { 50, 100, 450, 900 };
        a->items[1].frameSpec.frame = { 550, 100, 950, 900 };
        screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bmp = CreateCompatibleBitmap(screen, 600, 400);
        old = SelectObject(dc, bmp);
    }
    void TearDown() override
    {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        FreeAlbumItems(a);
        pctest::FreePageState();
    }
    RECT Render(int page)
    {
        RECT all = { 0, 0, 600, 400 };
        FillRect(dc, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
        RECT area = { 0, 0, 600, 400 };
        rendered = RenderPrintPage(dc, &area, page, 0, DRAW_PRINTER);
        return area;
    }
    int rendered = 0;
    // the colour in the middle of a frame given in thousandths of a spread fitted into 600 x 400
    COLORREF At(int x, int y)
    {
        int SW = 610, SH = 434; // the design spread
        int h = 400, w = (int)(SW * 400.0 / SH + 0.5), ox = (600 - w) / 2;
        (void)h;
        return GetPixel(dc, ox + x * w / 1000, y * 400 / 1000);
    }
};

TEST_F(AlbumPrintTest, FramesArePlacedAndRightToLeftAlbumsMirrored)
{
    Render(0);
    ASSERT_EQ(1, rendered);
    COLORREF gray = GetPixel(dc, 1, 1);
    EXPECT_NE(gray, At(250, 500));               // the picture
    EXPECT_EQ(RGB(255, 255, 255), At(750, 500)); // the empty frame
    EXPECT_NE(gray, At(500, 500));               // the spread's background between the pages
    a->PgngOrdr = 1;
    Render(0);
    EXPECT_EQ(RGB(255, 255, 255), At(250, 500));
    EXPECT_NE(gray, At(750, 500));
    EXPECT_NE(RGB(255, 255, 255), At(750, 500));
}

TEST_F(AlbumPrintTest, ASpreadWithoutItemsOrAnotherModeDrawsNothing)
{
    Render(4); // no items on pages 4 and 5
    EXPECT_EQ(0, rendered);
    PrintCentre->Mode = PCMODE_SIMPLE_ALBUM;
    Render(0);
    EXPECT_EQ(0, rendered);
}

TEST_F(AlbumPrintTest, PageCountIsTheSpreadsAndTheCoversOfTheSimplePrint)
{
    struct Case {
        const char* label;
        int mode, preset, album, want;
    };
    const Case cases[] = {
        { "album print: one page a spread", PCMODE_ALBUM, 0, 1, 1 },
        { "simple print: and the two covers", PCMODE_SIMPLE_ALBUM, 0, 1, 3 },
        { "a count already set stays", PCMODE_ALBUM, 9, 1, 9 },
        { "the catalogue pages itself", PCMODE_CATALOG, 0, 1, 0 },
        { "no album", PCMODE_ALBUM, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        PrintCentre->Mode = c.mode;
        PrintCentre->PageCount = c.preset;
        PrintCentre->Album = c.album ? a : nullptr;
        SetAlbumPrintPageCount();
        EXPECT_EQ(c.want, PrintCentre->PageCount) << c.label;
    }
    // eight frames, two a spread: four spreads
    PrintCentre->Album = a;
    PrintCentre->Mode = PCMODE_ALBUM;
    PrintCentre->PageCount = 0;
    a->frameCount = 8;
    ResizeAlbumItems(a, 8);
    for (int i = 0; i < 8; i++) {
        a->items[i].frameSpec.page = (uint16_t)(i / 2 * 2);
        a->items[i].frameSpec.frame = { 50, 100, 450, 900 };
    }
    SetAlbumPrintPageCount();
    EXPECT_EQ(4, PrintCentre->PageCount);
}

} // namespace
