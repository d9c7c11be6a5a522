// The catalogue without its frame: paging over an album's pictures (packed, loose, repeated,
// selections), clamps, and where the grid puts the pictures and captions.
#include "Catalog.h"
#include "PrintCentre.h"
#include "PrintCentreSupport.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "FileKinds.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace {

struct CatalogTest : ::testing::Test {
    std::string folder;
    AlbumRecord* a = nullptr;
    HWND window = nullptr;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_catalog");
        pctest::NewPageState(PCMODE_CATALOG, 400, 400);
        SetDefaultCatalogSettings(PageCatalog());
        if (!AlbumTable.records)
            AllocateAlbumTable();
        AlbumTable.count = 1; // album 0 of the table
        a = &AlbumTable.records[0];
        InitAlbumRecord(a);
        PrintCentre->Album = a;
        SetRect(&PrintCentre->CatalogArea, 0, 0, 1000, 1000);
    }
    void TearDown() override
    {
        free(a->selection);
        a->selection = nullptr;
        FreeAlbumItems(a);
        if (window)
            DestroyWindow(window);
        pctest::FreePageState();
    }
    // count items, each a picture file; the listed ones point at files that are gone
    void MakeAlbum(int count, std::initializer_list<int> missing = {})
    {
        a->frameCount = count;
        ResizeAlbumItems(a, count);
        std::string picture = pctest::WritePicture(folder, "cell.bmp", 40, 30);
        for (int i = 0; i < count; i++) {
            a->items[i].kind = ITEM_KIND_LINKED;
            std::string path = picture;
            for (int m : missing)
                if (m == i)
                    path = folder + "\\gone.bmp";
            lstrcpynA(a->items[i].name, path.c_str(), ITEM_NAME_SIZE);
            a->items[i].thumbnail = THUMB_NOT_LOADED;
        }
    }
    void Select(std::initializer_list<int> items)
    {
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        a->window = window;
        auto it = items.begin();
        a->focusItem = *it++;
        a->selectionCount = (int)items.size() - 1;
        a->selection = (int*)calloc(items.size(), sizeof(int));
        for (int k = 0; it != items.end(); ++it, ++k)
            a->selection[k] = *it;
    }
    int Pages(int* columns = nullptr, int* rows = nullptr)
    {
        CatalogSettings* c = PageCatalog();
        UpdateCatalogPaging(&PrintCentre->PageCount, &PrintCentre->CurrentPage, &c->Columns, &c->Rows);
        if (columns)
            *columns = c->Columns;
        if (rows)
            *rows = c->Rows;
        return PrintCentre->PageCount;
    }
};

TEST_F(CatalogTest, PagingCountsPackedLooseRepeatedAndSelectedEntries)
{
    MakeAlbum(40, { 2, 4 });
    CatalogSettings* c = PageCatalog();
    struct Row {
        int columns, rows, loose, repeat, pages, items;
    } rows[] = {
        { 4, 4, 0, 0, 3, 38 }, // packed: only the 38 existing pictures
        { 4, 4, 1, 0, 3, 40 },  { 2, 5, 0, 0, 4, 38 },   { 2, 5, 1, 0, 4, 40 },
        { 6, 6, 0, 0, 2, 38 },  { 48, 48, 0, 0, 1, 38 }, { 4, 4, 0, 1, 38, -1 }, // one page per picture
        { 4, 4, 1, 1, 40, -1 },
    };
    for (const Row& r : rows) {
        c->Columns = r.columns;
        c->Rows = r.rows;
        c->Loose = r.loose;
        c->Repeat = r.repeat;
        EXPECT_EQ(r.pages, Pages()) << r.columns << "x" << r.rows << " loose " << r.loose << " repeat "
                                    << r.repeat;
        if (r.items >= 0) {
            EXPECT_EQ(r.items, PrintCentre->CatalogItemCount);
        }
    }
    // typed grid sizes and pages are clamped
    c->Repeat = 0;
    c->Columns = 0;
    c->Rows = 60;
    int columns, rws;
    PrintCentre->CurrentPage = 99;
    Pages(&columns, &rws);
    EXPECT_EQ(1, columns);
    EXPECT_EQ(48, rws);
    EXPECT_EQ(PrintCentre->PageCount - 1, PrintCentre->CurrentPage);
    PrintCentre->CurrentPage = -5;
    Pages();
    EXPECT_EQ(0, PrintCentre->CurrentPage);
    // a multi-selection is always packed and counts only its items
    Select({ 30, 7, 12 });
    c->Loose = 1;
    c->Columns = c->Rows = 4;
    EXPECT_EQ(1, Pages());
    EXPECT_EQ(0, c->Loose);
    EXPECT_EQ(3, PrintCentre->CatalogItemCount);
    c->Repeat = 1;
    EXPECT_EQ(3, Pages());
    // outside the catalogue nothing is paged
    PrintCentre->Mode = PCMODE_ALBUM;
    int pc = 7, page = 3, cl = 0, rw = 0;
    EXPECT_EQ(0, UpdateCatalogPaging(&pc, &page, &cl, &rw));
    EXPECT_EQ(7, pc);
}

TEST_F(CatalogTest, TenThousandFramesPageWithoutTrouble)
{
    a->frameCount = 10000;
    ResizeAlbumItems(a, 10000); // all empty frames
    CatalogSettings* c = PageCatalog();
    c->Loose = 1;
    EXPECT_EQ(625, Pages());
    c->Loose = 0;
    EXPECT_EQ(0, Pages());
    EXPECT_EQ(0, PrintCentre->CurrentPage);
    // filled: the last page draws its 16 cells
    MakeAlbum(10000);
    EXPECT_EQ(625, Pages());
    PrintCentre->CurrentPage = 624;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(400, 400, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT page = { 0, 0, 400, 400 };
    FillRect(dc, &page, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(1, DrawCatalog(dc, &page, DRAW_PRINTER));
    EXPECT_NE(RGB(255, 255, 255), GetPixel(dc, 350, 350));
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

// Whether the cell (col, row) of a 4 x 4 grid on a 400 x 400 page holds anything but white.
static bool CellUsed(HDC dc, int col, int row)
{
    for (int y = row * 100 + 20; y < row * 100 + 80; y += 4)
        for (int x = col * 100 + 20; x < col * 100 + 80; x += 4)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255))
                return true;
    return false;
}

TEST_F(CatalogTest, TheGridFillsColumnByColumnAndClosesUpMissingPictures)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 400, 400);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT page = { 0, 0, 400, 400 };
    auto draw = [&]() {
        FillRect(dc, &page, (HBRUSH)GetStockObject(WHITE_BRUSH));
        Pages();
        DrawCatalog(dc, &page, DRAW_PRINTER);
    };
    MakeAlbum(10);
    draw();
    std::string used;
    for (int row = 0; row < 4; row++) {
        for (int col = 0; col < 4; col++)
            used += CellUsed(dc, col, row) ? 'X' : '.';
        used += '/';
    }
    EXPECT_EQ("XXX./XXX./XX../XX../", used); // 1-4 down the first column, 9 and 10 atop the third

    // two missing pictures: packed closes up, loose leaves their cells empty
    MakeAlbum(10, { 1, 2 });
    draw();
    EXPECT_TRUE(CellUsed(dc, 1, 3));
    EXPECT_FALSE(CellUsed(dc, 2, 0));
    PageCatalog()->Loose = 1;
    draw();
    EXPECT_FALSE(CellUsed(dc, 0, 1));
    EXPECT_FALSE(CellUsed(dc, 0, 2));
    EXPECT_TRUE(CellUsed(dc, 2, 1));

    // repeated: every cell of the page shows the same picture
    PageCatalog()->Repeat = 1;
    PrintCentre->CurrentPage = 3;
    draw();
    EXPECT_TRUE(CellUsed(dc, 3, 3));
    EXPECT_TRUE(CellUsed(dc, 0, 0));

    // with captions below: the ruled lines are drawn even without a memo
    PageCatalog()->Repeat = 0;
    PageCatalog()->CellType = 3;
    PageCatalog()->TextLines = 4;
    PrintCentre->CurrentPage = 0;
    draw();
    int black = 0;
    for (int y = 50; y < 100; y++)
        black += GetPixel(dc, 50, y) == RGB(0, 0, 0);
    EXPECT_GE(black, 3);
    // on the screen such small captions are drawn magnified and scaled back: the rules stay
    FillRect(dc, &page, (HBRUSH)GetStockObject(WHITE_BRUSH));
    PageCatalog()->TextLines = 10;
    DrawCatalog(dc, &page, DRAW_SCREEN);
    int dark = 0;
    for (int y = 50; y < 100; y++)
        dark += GetRValue(GetPixel(dc, 50, y)) < 80; // black, not the grey of a thin rule scaled down
    EXPECT_GE(dark, 5);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST_F(CatalogTest, SettingsAreKeptWholeAndMissingOnesGiveDefaults)
{
    DeleteFileA(ProgramState.ProfilePath);
    CatalogSettings* c = PageCatalog();
    c->Columns = 7;
    c->Repeat = 1;
    SaveCatalogSettings();
    CatalogSettings back;
    ASSERT_TRUE(ReadProfileStruct("Clg", "Option", &back, sizeof(back), ProgramState.ProfilePath));
    EXPECT_EQ(7, back.Columns);
    EXPECT_EQ(1, back.Repeat);
    EXPECT_EQ(1, back.Reserved[16]); // offset 100
    SetDefaultCatalogSettings(&back);
    EXPECT_EQ(4, back.Columns);
    EXPECT_EQ(4, back.Rows);
    EXPECT_EQ(1, back.Gap);
    EXPECT_EQ(90, back.TextWidth);
    EXPECT_EQ(10, back.TextLines);
}

} // namespace
