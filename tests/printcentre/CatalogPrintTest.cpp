// The album catalogue print's arithmetic: option defaults and ranges, band heights, page-number
// positions against the footer, printed page numbers, cells of the grid and sheets of a spread.
#include "CatalogPrint.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

TEST(CatalogPrint, DefaultsFollowTheLastMeasuredArea)
{
    struct Row {
        int w, h, columns, rows;
    } rows[] = {
        { 0, 0, 2, 5 },       // nothing measured yet
        { 1800, 2600, 2, 8 }, // portrait
        { 2600, 1800, 3, 5 }, // landscape
        { 2000, 2000, 2, 5 },
    };
    for (const Row& r : rows) {
        CatalogPrintOptions o;
        SetDefaultCatalogPrintOptions(&o, r.w, r.h, nullptr);
        EXPECT_EQ(r.columns, o.Columns) << r.w << " x " << r.h;
        EXPECT_EQ(r.rows, o.Rows) << r.w << " x " << r.h;
    }
    CatalogPrintOptions o;
    LOGFONTA album = {};
    album.lfHeight = 33;
    strcpy(album.lfFaceName, "Album face");
    SetDefaultCatalogPrintOptions(&o, 0, 0, &album);
    EXPECT_EQ(14, o.TextLines);
    EXPECT_EQ(CPN_TOP_RIGHT, o.PageNumberPosition);
    EXPECT_EQ(1, o.PrintTexts);
    EXPECT_EQ(1, o.PrintPageNumbers);
    EXPECT_EQ(1, o.PrintRules);
    EXPECT_EQ(0, o.PrintTitle);
    EXPECT_EQ(0, o.PrintFooter);
    EXPECT_STREQ("Album face", o.TextFont.lfFaceName);
    for (unsigned char c : o.Reserved)
        ASSERT_EQ(0, c);
}

TEST(CatalogPrint, StoredValuesOutOfRangeAreClamped)
{
    struct Row {
        int columns, rows, lines, title, number, footer;
        int wantColumns, wantRows, wantLines, wantTitle, wantNumber, wantFooter;
    } rows[] = {
        { 0, 0, 0, -1, 101, 50, 1, 1, 14, 50, 50, 50 },
        { 17, 99, 51, 0, 100, 7, 16, 16, 14, 0, 100, 7 },
        { 4, 6, 50, 100, 0, -20, 4, 6, 50, 100, 0, 50 },
        { -5, 16, 1, 200, 50, 1000, 1, 16, 1, 50, 50, 50 },
    };
    for (const Row& r : rows) {
        CatalogPrintOptions o;
        SetDefaultCatalogPrintOptions(&o, 0, 0, nullptr);
        o.Columns = r.columns, o.Rows = r.rows, o.TextLines = r.lines;
        o.TitleSize = r.title, o.PageNumberSize = r.number, o.FooterSize = r.footer;
        o.PageNumberPosition = 6;
        o.PrintRange = 2;
        memset(o.TitleFont.lfFaceName, 'x', sizeof(o.TitleFont.lfFaceName)); // no terminator stored
        ClampCatalogPrintOptions(&o);
        EXPECT_EQ(r.wantColumns, o.Columns);
        EXPECT_EQ(r.wantRows, o.Rows);
        EXPECT_EQ(r.wantLines, o.TextLines);
        EXPECT_EQ(r.wantTitle, o.TitleSize);
        EXPECT_EQ(r.wantNumber, o.PageNumberSize);
        EXPECT_EQ(r.wantFooter, o.FooterSize);
        EXPECT_EQ(CPN_TOP_RIGHT, o.PageNumberPosition);
        EXPECT_EQ(0, o.PrintRange);
        EXPECT_EQ(LF_FACESIZE - 1, (int)strlen(o.TitleFont.lfFaceName));
    }
}

TEST(CatalogPrint, BandsGrowWithTheirSizesAndShareTheTopOrBottom)
{
    const int H = 3000;
    CatalogPrintOptions o;
    SetDefaultCatalogPrintOptions(&o, 0, 0, nullptr);
    o.PrintTitle = o.PrintFooter = 1;
    struct Row {
        int size, title, number;
    } sizes[] = { { 50, 150, 100 }, { 100, 300, 200 }, { 0, 100, 66 } };
    for (const Row& r : sizes) {
        o.TitleSize = o.PageNumberSize = o.FooterSize = r.size;
        CatalogBands b = ComputeCatalogBandsFor(&o, 0, 0, H);
        EXPECT_EQ(r.title, b.Title) << r.size;
        EXPECT_EQ(r.number, b.PageNumber) << r.size;
        EXPECT_EQ(r.number, b.Footer) << r.size;
    }
    o.TitleSize = o.PageNumberSize = o.FooterSize = 50;
    // top right: the number shares the top with the title, the footer has the bottom alone
    CatalogBands b = ComputeCatalogBandsFor(&o, 0, 0, H);
    EXPECT_EQ(150, b.TopReserve);
    EXPECT_EQ(100, b.BottomReserve);
    EXPECT_EQ(H - 250, b.CatalogHeight);
    // no title text: the top holds only the number
    b = ComputeCatalogBandsFor(&o, 1, 0, H);
    EXPECT_EQ(0, b.Title);
    EXPECT_EQ(100, b.TopReserve);
    // bottom left with the title and footer off: the number takes the bottom
    o.PrintTitle = o.PrintFooter = 0;
    o.PageNumberPosition = CPN_BOTTOM_LEFT;
    b = ComputeCatalogBandsFor(&o, 0, 0, H);
    EXPECT_EQ(0, b.TopReserve);
    EXPECT_EQ(100, b.BottomReserve);
    // page numbers off: no bands at all
    o.PrintPageNumbers = 0;
    b = ComputeCatalogBandsFor(&o, 0, 0, H);
    EXPECT_EQ(H, b.CatalogHeight);
    // a page too small for its bands leaves no room, not less than none
    o.PrintPageNumbers = o.PrintTitle = 1;
    o.TitleSize = 100;
    EXPECT_EQ(0, ComputeCatalogBandsFor(&o, 0, 0, -10).CatalogHeight);
}

TEST(CatalogPrint, BottomCentreNumberAndFooterExcludeEachOther)
{
    CatalogPrintOptions o;
    SetDefaultCatalogPrintOptions(&o, 0, 0, nullptr);
    SetCatalogFooter(&o, 1);
    SetCatalogPageNumberPosition(&o, CPN_BOTTOM_CENTRE);
    EXPECT_EQ(0, o.PrintFooter);
    EXPECT_EQ(CPN_BOTTOM_CENTRE, o.PageNumberPosition);
    SetCatalogFooter(&o, 1);
    EXPECT_EQ(1, o.PrintFooter);
    EXPECT_EQ(CPN_BOTTOM_RIGHT, o.PageNumberPosition);
    SetCatalogPageNumberPosition(&o, 3); // not a position: nothing changes
    EXPECT_EQ(CPN_BOTTOM_RIGHT, o.PageNumberPosition);
    EXPECT_EQ(1, o.PrintFooter);
}

TEST(CatalogPrint, PrintedNumbersFollowTheRangeAndOffset)
{
    struct Row {
        int range, offset, page, from, number;
    } rows[] = {
        { 0, 1, 1, 0, 1 },   { 0, 1, 7, 0, 7 },
        { 0, 10, 3, 0, 12 }, { 1, 5, 9, 0, 5 }, // the previewed page carries the offset
        { 2, 1, 3, 3, 1 },   { 2, 1, 4, 3, 2 }, // from 3 to 4: the sheets are numbered 1 and 2
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.number, CatalogPrintedPageNumber(r.range, r.offset, r.page, r.from))
            << r.range << " " << r.offset << " " << r.page << " " << r.from;
}

TEST(CatalogPrint, CellsFillColumnByColumnAndPageByPage)
{
    struct Row {
        int n, page, column, row;
    } rows[] = {
        { 0, 0, 0, 0 },       { 2, 0, 0, 2 }, { 3, 0, 1, 0 }, // the fourth picture opens the second column
        { 5, 0, 1, 2 },       { 6, 1, 0, 0 },                 // the seventh the second page
        { 9999, 1666, 1, 0 },                                 // a catalogue of 10,000 pictures
    };
    for (const Row& r : rows) {
        int page, column, row;
        PlaceCatalogCell(r.n, 3, 2, &page, &column, &row);
        EXPECT_EQ(r.page, page) << r.n;
        EXPECT_EQ(r.column, column) << r.n;
        EXPECT_EQ(r.row, row) << r.n;
    }
    int page, column, row;
    PlaceCatalogCell(4, 0, 0, &page, &column, &row); // no grid: one cell a page, never a division by 0
    EXPECT_EQ(4, page);
}

TEST(CatalogPrint, GridCellsAndTheAlbumSheetForm)
{
    // 2 columns of 3 rows in 2000 x 3000: wide cells keep their height
    CatalogGrid g = ComputeCatalogGrid(2000, 3000, 3, 2);
    EXPECT_EQ(964, g.CellWidth); // 2000 x 40 / 83
    EXPECT_EQ(24, g.Gap);
    EXPECT_EQ(923, g.CellHeight); // 3000 x 16 / 52
    EXPECT_EQ(58, g.VerticalGap);
    // narrow cells become square and the rows spread the rest evenly
    g = ComputeCatalogGrid(2000, 3000, 2, 4);
    EXPECT_EQ(g.CellWidth, g.CellHeight);
    EXPECT_EQ((3000 - 2 * g.CellHeight) / 3, g.VerticalGap);
    EXPECT_TRUE(IsAlbumSheetForm(3, 1, 2000, 3000));
    EXPECT_FALSE(IsAlbumSheetForm(3, 1, 3000, 2000)); // landscape paper
    EXPECT_FALSE(IsAlbumSheetForm(3, 2, 2000, 3000));
}

TEST(CatalogPrint, AnItemAcrossTheMiddleIsOnBothSheets)
{
    struct Row {
        int left, right;
        bool onLeft, onRight;
    } rows[] = {
        { 100, 499, true, false },
        { 450, 550, true, true },
        { 500, 900, false, true },
        { 499, 500, true, true },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.onLeft, ItemOnLeftSheet(r.left) != 0) << r.left << ".." << r.right;
        EXPECT_EQ(r.onRight, ItemOnRightSheet(r.right) != 0) << r.left << ".." << r.right;
    }
}

TEST(CatalogPrint, RectanglesOverlapWhenACornerOfEitherLiesInsideTheOther)
{
    const RECT a = { 0, 0, 100, 100 };
    struct Row {
        RECT b;
        bool overlap;
    } rows[] = {
        { { 50, 50, 150, 150 }, true },   { { -50, -50, 10, 10 }, true },  { { 10, 10, 20, 20 }, true },
        { { -10, -10, 200, 200 }, true }, // a inside b
        { { 100, 0, 200, 100 }, true },   // a's top-right corner is b's top-left, inside b
        { { 101, 0, 200, 100 }, false },  { { 0, 101, 100, 200 }, false }, { { 200, 200, 300, 300 }, false },
        { { 40, -10, 60, 110 }, false }, // a cross: no corner lies inside the other
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.overlap, RectsOverlap(&a, &r.b) != 0) << r.b.left << "," << r.b.top;
        EXPECT_EQ(r.overlap, RectsOverlap(&r.b, &a) != 0) << r.b.left << "," << r.b.top;
    }
}

TEST(CatalogPrint, FontsAreFittedToTheirBandsAndNeverBelowOne)
{
    HDC dc = CreateCompatibleDC(nullptr);
    auto eight = [&](const LOGFONTA& f) {
        HFONT font = CreateFontIndirectA(&f);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE s = {};
        GetTextExtentPoint32A(dc, "8", 1, &s);
        SelectObject(dc, old);
        DeleteObject(font);
        return (int)s.cy;
    };
    CatalogPrintOptions o;
    SetDefaultCatalogPrintOptions(&o, 0, 0, nullptr);
    o.TextLines = 10;
    ASSERT_EQ(1, FitCatalogFonts(dc, &o, 400, 60, 120, 90));
    EXPECT_LT(10 * eight(o.TextFont), 400);
    LOGFONTA next = o.TextFont;
    next.lfHeight += 2;
    EXPECT_GE(10 * eight(next), 400); // one more and the lines no longer fit
    EXPECT_LT(2 * eight(o.TitleFont), 120);
    EXPECT_LT(1.5 * eight(o.PageNumberFont), 60);
    EXPECT_LT(1.5 * eight(o.FooterFont), 90);
    EXPECT_GT(o.TitleFont.lfHeight, o.PageNumberFont.lfHeight);
    // bands of nothing (switched off) and cells too small still give a font of height 1
    ASSERT_EQ(1, FitCatalogFonts(dc, &o, 0, 0, -5, 0));
    EXPECT_EQ(1, o.TextFont.lfHeight);
    EXPECT_EQ(1, o.TitleFont.lfHeight);
    EXPECT_EQ(1, o.FooterFont.lfHeight);
    DeleteDC(dc);
}

} // namespace
