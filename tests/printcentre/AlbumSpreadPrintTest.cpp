// A spread rendered for print against the album window's own painting of the same spread, under
// Xvfb: background, pictures, empty frame and text box in the same places, for both bindings, and
// the same print whether the window shows the spread or a cover.
#include "../albumview/AlbumWindowFixture.h"
#include "AlbumPrint.h"
#include "PrintCentre.h"
#include "PrintCentreSupport.h"
#include "PageGeometry.h"
#include "PageLayoutFormat.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Mean colours of cells x cells pixel squares, three numbers a cell.
std::vector<int> Grid(const void* dib, int cell)
{
    SIZE size = {};
    GetDibSize(dib, &size);
    std::vector<int> grid;
    for (int y0 = 0; y0 + cell <= size.cy; y0 += cell)
        for (int x0 = 0; x0 + cell <= size.cx; x0 += cell) {
            long r = 0, g = 0, b = 0;
            for (int y = y0; y < y0 + cell; y++)
                for (int x = x0; x < x0 + cell; x++) {
                    COLORREF c = GetDibPixel(dib, x, y);
                    r += GetRValue(c);
                    g += GetGValue(c);
                    b += GetBValue(c);
                }
            long n = (long)cell * cell;
            grid.push_back((int)(r / n));
            grid.push_back((int)(g / n));
            grid.push_back((int)(b / n));
        }
    return grid;
}

class AlbumSpreadPrintTest : public AlbumWindowTest {
  protected:
    void TearDown() override
    {
        pctest::FreePageState();
        AlbumWindowTest::TearDown();
    }

    // Sixteen frames on four spreads; the second spread holds three pictures, an empty frame and
    // a text box with a memo under the green picture.
    AlbumRecord* MakeSpreadAlbum(int rightToLeft)
    {
        AlbumRecord* album = AddAlbum(16, "spread");
        if (!album)
            return nullptr;
        album->zoom = 100;
        album->PgngOrdr = rightToLeft;
        MakeEmptyFrames(album, 16, 4);
        PlaceFourFramesASpread(album, 16);
        PutPicture(album, 4, "red.bmp", 160, 120, RGB(220, 60, 40));
        PutPicture(album, 5, "green.bmp", 120, 160, RGB(60, 180, 80));
        PutPicture(album, 6, "blue.bmp", 200, 100, RGB(50, 90, 210));
        SetSrect(&album->items[5].frameSpec.textBox, 60, 905, 440, 990);
        GetDefAbmTxtFont((LOGFONTA*)&album->items[5].frameSpec.font);
        char memo[MAX_PATH] = "";
        GetAlbumFolder(album, memo);
        CatPath(memo, "green.txt");
        EXPECT_TRUE(WriteAll(memo, Sjis("緑の写真")));
        // the album's page layout lays a yellow pattern picture over the left page's top edge
        char pageCfg[MAX_PATH] = "";
        GetAlbumPageCfgPath(album, pageCfg);
        std::string bmp = std::string(pageCfg) + ".bmp";
        void* bar = CreateDib(60, 20, 24, RGB(240, 200, 0));
        EXPECT_TRUE(SaveImage(bmp.c_str(), bar, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 0));
        FreePtr(&bar);
        std::string bytes = ReadAll(bmp);
        DeleteFileA(bmp.c_str());
        LayoutPatternPiece piece = { bytes.data(), (uint32_t)bytes.size(), -1, {} };
        SetSrect(&piece.rect, 100, 10, 400, 70);
        AlbumItemRecord record = {};
        size_t size = 0;
        void* layout = BuildPageLayoutFile(&record, 1, nullptr, 0, &piece, 1, &size);
        EXPECT_TRUE(layout && WriteAll(pageCfg, std::string((const char*)layout, size)));
        FreePtr(&layout);
        EXPECT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
        return GetAlbumRecord(AlbumTable.count - 1);
    }

    // The print centre over the album in a mode, with the print-centre design beside the album's.
    void OpenOver(AlbumRecord* album, int mode)
    {
        std::string design = root_ + "\\install\\DEFDESIGN\\0";
        ASSERT_TRUE(CopyFileA((testkit::DistDir() + "\\DEFDESIGN\\0\\SKINPRINT.ZPT").c_str(),
                              (design + "\\SKINPRINT.ZPT").c_str(), FALSE));
        lstrcpynA(ProgramState.DataFolder, root_.c_str(), MAX_PATH);
        lstrcpynA(ProgramState.ProfilePath, (root_ + "\\Profile.dat").c_str(), MAX_PATH);
        ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, album, mode));
        testkit::PumpMessages(300);
    }
    void ClosePrintCentreWindows()
    {
        DestroyWindow(PrintCentre->FrameWindow);
        ClosePrintCentre();
        ProgramState.PrintCentreRunning = 0;
    }
    void SpinPage(int steps)
    {
        for (int k = 0; k < (steps < 0 ? -steps : steps); k++)
            SendMessageA(PrintCentre->FrameWindow, WM_VSCROLL, steps > 0 ? SB_LINEUP : SB_LINEDOWN,
                         (LPARAM)PrintCentre->PageSpin);
        RedrawWindow(PrintCentre->FrameWindow, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testkit::PumpMessages(200);
    }

    // RenderPrintPage of album page 2 (the second spread) into a picture of the window's spread size.
    void* Print(AlbumRecord* album)
    {
        if (!PrintCentre)
            pctest::NewPageState(PCMODE_ALBUM, 600, 400);
        PrintCentre->Album = album;
        int w = GetSpreadWidth(album), h = GetSpreadHeight(album);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DrawRect(dc, 0, 0, w, h, RGB(128, 128, 128));
        RECT area = { 0, 0, w, h };
        int drawn = RenderPrintPage(dc, &area, 2, 0, DRAW_PRINTER);
        SelectObject(dc, old);
        void* dib = drawn ? DibFromBitmap(bitmap, nullptr, 24) : nullptr;
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return dib;
    }

    // The spread part of the window's painting.
    static void* WindowSpread(HWND window, AlbumRecord* album)
    {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        testkit::PumpMessages(100);
        void* whole = DibFromWindow(window, 0);
        if (!whole)
            return nullptr;
        int w = GetSpreadWidth(album), h = GetSpreadHeight(album);
        void* part = CreateDib(w, h, 24, 0);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DibBlt(dc, -GetSpreadLeft(album), -GetSpreadTop(album), GetAlbumWindowWidth(album),
               GetAlbumWindowHeight(album), whole, 0, 0);
        SelectObject(dc, old);
        FreePtr(&part);
        part = DibFromBitmap(bitmap, nullptr, 24);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        FreePtr(&whole);
        return part;
    }
};

// The window's painting adds its own marks (page numbers, corner curls, the empty frame's link mark,
// the text box's ruled lines); cells of 16 x 16 pixels are compared, and a cell whose mean colour
// is more than 24 apart in a channel counts as different. At most 4 of the 1,026 cells may differ (1 and 2 do here).
TEST_F(AlbumSpreadPrintTest, PrintedSpreadLooksLikeTheAlbumWindowsOwnPainting)
{
    const int CELL = 16, TOLERANCE = 24, CELLS_APART = 4;
    for (int rtl = 0; rtl < 2; rtl++) {
        AlbumRecord* album = MakeSpreadAlbum(rtl);
        ASSERT_NE(nullptr, album);
        int n = GetAlbumNumber(album);
        HWND window = Open(album);
        ASSERT_TRUE(window);
        SetForegroundWindow(window);
        album = GetAlbumRecord(n);
        ASSERT_TRUE(album->frontCoverShown);
        // the window shows its front cover and has painted no spread
        void* beforeSpread = Print(album);
        ASSERT_NE(nullptr, beforeSpread);
        SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
        SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
        album = GetAlbumRecord(n);
        ASSERT_EQ(4, album->spreadFirstItem);
        album->focusItem = 0; // no focus frame on the spread compared
        void* painted = WindowSpread(window, album);
        ASSERT_NE(nullptr, painted);
        void* printed = Print(album);
        ASSERT_NE(nullptr, printed);
        const char* suffix = rtl ? "-rtl" : "";
        pctest::SavePng(painted, std::string("albumspread-window") + suffix);
        pctest::SavePng(printed, std::string("albumspread-print") + suffix);
        testkit::SaveScreenshot(window, std::string("albumspread-albumwindow") + suffix);
        std::vector<int> a = Grid(painted, CELL), b = Grid(printed, CELL);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_LE(testkit::CellsApart(a, b, TOLERANCE), CELLS_APART) << rtl;
        EXPECT_EQ(0, testkit::CellsApart(b, Grid(beforeSpread, CELL), 0)) << rtl;
        // the red picture on the left page, or on the right page when the album binds on the right
        int w = GetSpreadWidth(album), h = GetSpreadHeight(album);
        int x = rtl ? w - w / 4 : w / 4, y = h * 15 / 100; // above the picture's darker band
        COLORREF red = GetDibPixel(printed, x, y);
        EXPECT_GT(GetRValue(red), 180) << rtl;
        EXPECT_LT(GetGValue(red), 100) << rtl;
        // the layout's pattern picture: over the left page, or the right one when mirrored
        int yellowX = rtl ? 457 : 152, otherX = rtl ? 152 : 457;
        for (void* dib : { printed, painted }) {
            COLORREF yellow = GetDibPixel(dib, yellowX, 17), other = GetDibPixel(dib, otherX, 17);
            EXPECT_GT(GetRValue(yellow), 200) << rtl;
            EXPECT_LT(GetBValue(yellow), 60) << rtl;
            EXPECT_GT(GetBValue(other), 150) << rtl;
        }
        // the empty fourth frame is white in both
        int ex = rtl ? w / 4 : w - w / 4, ey = h * 3 / 4 - 20;
        EXPECT_EQ(RGB(255, 255, 255), GetDibPixel(printed, ex, ey)) << rtl;
        EXPECT_EQ(RGB(255, 255, 255), GetDibPixel(painted, ex, ey)) << rtl;
        FreePtr(&beforeSpread);
        FreePtr(&painted);
        FreePtr(&printed);
        DestroyWindow(window);
    }
}

// The print centre's album print over the open album window: the page view and the page picture
// show the second spread with the album's own background inside the album area.
TEST_F(AlbumSpreadPrintTest, TheAlbumPrintPageShowsTheSpreadWithItsBackground)
{
    AlbumRecord* album = MakeSpreadAlbum(0);
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    void* painted = WindowSpread(window, GetAlbumRecord(n));
    ASSERT_NE(nullptr, painted);
    album = GetAlbumRecord(n);
    OpenOver(album, PCMODE_ALBUM);
    ASSERT_TRUE(PrintCentre && PrintCentre->FrameWindow);
    // one page a spread: the page spin runs from the first to the fourth spread and no further
    EXPECT_EQ(4, PrintCentre->PageCount);
    EXPECT_EQ(pctest::Sjis("4 ページ中"), PrintCentre->PageLabels[0]);
    for (int k = 0; k < 5; k++)
        SendMessageA(PrintCentre->FrameWindow, WM_VSCROLL, SB_LINEUP, (LPARAM)PrintCentre->PageSpin);
    EXPECT_EQ(3, PrintCentre->CurrentPage);
    for (int k = 0; k < 2; k++)
        SendMessageA(PrintCentre->FrameWindow, WM_VSCROLL, SB_LINEDOWN, (LPARAM)PrintCentre->PageSpin);
    ASSERT_EQ(1, PrintCentre->CurrentPage); // album pages 2 and 3: the second spread
    char shown[16] = "";
    GetWindowTextA(PrintCentre->PageEdit, shown, sizeof(shown));
    EXPECT_STREQ("2", shown);
    testkit::PumpMessages(300);
    RedrawWindow(PrintCentre->FrameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testkit::PumpMessages(200);
    void* shot = DibFromWindow(PrintCentre->FrameWindow, 0);
    ASSERT_NE(nullptr, shot);
    pctest::SavePng(shot, "pc_album_print_spread");
    FreePtr(&shot);
    void* page = RenderPageToDib();
    ASSERT_NE(nullptr, page);
    pctest::SavePng(page, "pc_album_print_page");
    // where the spread lies on the page picture: the album area, the spread fitted and centred in it
    SIZE size;
    ASSERT_TRUE(GetDibSize(page, &size));
    RECT a = PrintCentre->AlbumArea;
    double L = size.cx * a.left / 1000.0, T = size.cy * a.top / 1000.0;
    double W = size.cx * (a.right - a.left) / 1000.0, H = size.cy * (a.bottom - a.top) / 1000.0;
    double SW = GetDesignSpreadWidth(), SH = GetDesignSpreadHeight();
    double w = W, h = H;
    if (W / H > SW / SH)
        w = SW / SH * H, L += (W - w) / 2;
    else
        h = SH / SW * W, T += (H - h) / 2;
    auto at = [&](double fx, double fy) { return GetDibPixel(page, (int)(L + fx * w), (int)(T + fy * h)); };
    COLORREF red = at(0.25, 0.15), paper = at(0.25, 0.03);
    EXPECT_GT(GetRValue(red), 180);
    EXPECT_LT(GetGValue(red), 100);
    // the page surface above the frames, as the album window paints it
    COLORREF surface = GetDibPixel(painted, GetSpreadWidth(album) / 4, GetSpreadHeight(album) * 3 / 100);
    EXPECT_NE(RGB(255, 255, 255), paper);
    EXPECT_NEAR(GetRValue(surface), GetRValue(paper), 24);
    EXPECT_NEAR(GetGValue(surface), GetGValue(paper), 24);
    EXPECT_NEAR(GetBValue(surface), GetBValue(paper), 24);
    FreePtr(&painted);
    FreePtr(&page);
    ClosePrintCentreWindows();
}

// The simple album print copies the album window: its pages are the front cover, the spreads and
// the back cover, and the window turns to the page shown.
TEST_F(AlbumSpreadPrintTest, TheSimpleAlbumPrintTurnsTheAlbumWindowWithItsPages)
{
    AlbumRecord* album = MakeSpreadAlbum(0);
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    ASSERT_TRUE(Open(album));
    OpenOver(GetAlbumRecord(n), PCMODE_SIMPLE_ALBUM);
    ASSERT_TRUE(PrintCentre && PrintCentre->FrameWindow);
    EXPECT_EQ(6, PrintCentre->PageCount); // four spreads and the two covers
    album = GetAlbumRecord(n);
    EXPECT_TRUE(album->frontCoverShown);
    SpinPage(1);
    album = GetAlbumRecord(n);
    EXPECT_EQ(1, PrintCentre->CurrentPage);
    EXPECT_FALSE(album->frontCoverShown);
    EXPECT_FALSE(album->backCoverShown);
    EXPECT_EQ(0, album->spreadFirstItem);
    SpinPage(1);
    album = GetAlbumRecord(n);
    EXPECT_EQ(4, album->spreadFirstItem); // the second spread, as on the page
    // the page's picture is the window's own painting of that spread
    ASSERT_NE(nullptr, PrintCentre->AlbumPicture);
    SIZE size;
    ASSERT_TRUE(GetDibSize(PrintCentre->AlbumPicture, &size));
    EXPECT_EQ(GetAlbumWindowWidth(album), size.cx);
    EXPECT_EQ(GetAlbumWindowHeight(album), size.cy);
    COLORREF red = GetDibPixel(PrintCentre->AlbumPicture, GetSpreadLeft(album) + GetSpreadWidth(album) / 4,
                               GetSpreadTop(album) + GetSpreadHeight(album) * 15 / 100);
    EXPECT_GT(GetRValue(red), 180);
    EXPECT_LT(GetGValue(red), 100);
    void* painted = WindowSpread(album->window, album);
    ASSERT_NE(nullptr, painted);
    void* copied = nullptr;
    {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, GetSpreadWidth(album), GetSpreadHeight(album));
        HGDIOBJ old = SelectObject(dc, bitmap);
        DibBlt(dc, -GetSpreadLeft(album), -GetSpreadTop(album), size.cx, size.cy, PrintCentre->AlbumPicture, 0, 0);
        SelectObject(dc, old);
        copied = DibFromBitmap(bitmap, nullptr, 24);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    ASSERT_NE(nullptr, copied);
    EXPECT_LE(testkit::CellsApart(Grid(painted, 16), Grid(copied, 16), 24), 2);
    FreePtr(&painted);
    FreePtr(&copied);
    void* shot = DibFromWindow(PrintCentre->FrameWindow, 0);
    ASSERT_NE(nullptr, shot);
    pctest::SavePng(shot, "pc_simple_album_print_spread");
    FreePtr(&shot);
    SpinPage(9);
    EXPECT_EQ(5, PrintCentre->CurrentPage);
    EXPECT_TRUE(GetAlbumRecord(n)->backCoverShown);
    ClosePrintCentreWindows();
}

} // namespace
