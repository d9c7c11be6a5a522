// The catalogue mode's controls for real under Xvfb: spins and typed values repage the album,
// the loose button cannot turn on over a selection, and the settings are kept at closing.
#include "Catalog.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "AlbumRecord.h"
#include "BalloonHelp.h"
#include "AlbumTableStartup.h"
#include "FileKinds.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

namespace {

// Opens the print centre on an album of twenty linked pictures, drives its controls with window
// messages, and compares the settings, the page state and the text of the controls with what each
// step should give. SetUp builds the album in the first record of the shared album table; TearDown
// closes a print centre that is still open before it releases that record. Messages are pumped
// between a change and its check to give the window time to act. The tests take the settings
// pointer once after opening, so later changes show through it.
struct CatalogWindowTest : ::testing::Test {
    std::string folder;
    AlbumRecord* album = nullptr;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_catalog_window");
        // Without a profile the window opens with its defaults; the first test counts on 4 columns
        // and 4 rows at opening.
        DeleteFileA(ProgramState.ProfilePath);
        // The table is allocated by the first test that runs and stays for the later ones, as
        // TearDown clears only the record.
        if (!AlbumTable.records)
            AllocateAlbumTable();
        AlbumTable.count = 1;
        album = &AlbumTable.records[0];
        InitAlbumRecord(album);
        album->frameCount = 20;
        ResizeAlbumItems(album, 20);
        std::string picture = pctest::WritePicture(folder, "cell.bmp", 60, 40);
        for (int i = 0; i < 20; i++) {
            album->items[i].kind = ITEM_KIND_LINKED;
            lstrcpynA(album->items[i].name, picture.c_str(), ITEM_NAME_SIZE);
            album->items[i].thumbnail = THUMB_NOT_LOADED;
        }
        // A popup without WS_VISIBLE stays hidden; it only gives the album a window handle, which
        // TearDown destroys.
        album->window =
            CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        if (PrintCentre) {
            // The frame goes first and the state after it, the same order a test uses when it
            // closes the window itself.
            if (PrintCentre->FrameWindow)
                DestroyWindow(PrintCentre->FrameWindow);
            ClosePrintCentre();
        }
        ProgramState.PrintCentreRunning = 0;
        DestroyWindow(album->window);
        album->window = nullptr;
        // The selection comes from calloc in a test or is null, and free accepts both. The pointer
        // and count are reset because the record stays in the table.
        free(album->selection);
        album->selection = nullptr;
        album->selectionCount = 0;
        FreeAlbumItems(album);
    }
    HWND Control(int id) { return GetDlgItem(PrintCentre->FrameWindow, id); }
    void Spin(int id, int code)
    {
        // The message has the form an up-down control sends to its parent: the code in wParam and
        // the control's handle in lParam.
        SendMessageA(PrintCentre->FrameWindow, WM_VSCROLL, code, (LPARAM)Control(id));
        testkit::PumpMessages(100);
    }
    int Number(int id)
    {
        char t[16];
        GetWindowTextA(Control(id), t, sizeof(t));
        // atoi gives 0 for an empty or non-numeric box, so such a box fails the comparisons here,
        // which expect larger numbers.
        return atoi(t);
    }
};

TEST_F(CatalogWindowTest, SpinsAndTypedValuesRepageTheAlbum)
{
    ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, album, 3));
    testkit::PumpMessages(500);
    CatalogSettings* c = PageCatalog();
    EXPECT_EQ(4, c->Columns);
    EXPECT_EQ(2, PrintCentre->PageCount); // 20 pictures in 4 x 4
    EXPECT_EQ(4, Number(IDC_PC_CLG_ROWS));
    Spin(IDC_PC_CLG_ROWS_SPIN, SB_LINEUP);
    EXPECT_EQ(5, c->Rows);
    // Five rows of 4 columns hold 20 pictures, so the second page disappears.
    EXPECT_EQ(1, PrintCentre->PageCount);
    EXPECT_EQ(5, Number(IDC_PC_CLG_ROWS));
    Spin(IDC_PC_PAGE_SPIN, SB_LINEUP); // only one page
    EXPECT_EQ(0, PrintCentre->CurrentPage);
    // typed: rows 60 become 48, the gap keeps what was typed but is limited
    SetWindowTextA(Control(IDC_PC_CLG_ROWS), "60");
    testkit::PumpMessages(1400);
    EXPECT_EQ(48, c->Rows);
    EXPECT_EQ(48, Number(IDC_PC_CLG_ROWS));
    SetWindowTextA(Control(IDC_PC_CLG_GAP), "300");
    testkit::PumpMessages(1400);
    EXPECT_EQ(100, c->Gap);
    SetWindowTextA(Control(IDC_PC_CLG_GAP), "6");
    testkit::PumpMessages(1400);
    // Changing the rows after the gap checks that repaging leaves the typed gap of 6 alone.
    SetWindowTextA(Control(IDC_PC_CLG_ROWS), "3");
    testkit::PumpMessages(1400);
    EXPECT_EQ(6, c->Gap);
    // the text-below button and the repeat button
    SendMessageA(PrintCentre->Buttons[IDC_PC_CLG_TYPE_FIRST + 3 - PC_BUTTON_FIRST].window, BM_CLICK, 0, 0);
    testkit::PumpMessages(200);
    EXPECT_EQ(3, c->CellType);
    SendMessageA(PrintCentre->Buttons[IDC_PC_CLG_ORDER1 - PC_BUTTON_FIRST].window, BM_CLICK, 0, 0);
    testkit::PumpMessages(200);
    EXPECT_EQ(1, c->Repeat);
    // With repeating on, a page is filled with one picture, so 20 pictures need 20 pages; one
    // after another in 4 x 3 cells they would need 2.
    EXPECT_EQ(20, PrintCentre->PageCount);
    RedrawWindow(PrintCentre->FrameWindow, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testkit::PumpMessages(200);
    // the first cell's caption below its picture shows its ten ruled lines on the screen
    void* view = DibFromWindow(PrintCentre->ViewWindow, 0);
    ASSERT_NE(nullptr, view);
    int W = PageWidth(), H = PageHeight();
    // The grid leaves a margin of 1% on each side, and the remaining 98% is split into 4 columns
    // and 3 rows.
    double cw = W * 0.98 / 4, ch = H * 0.98 / 3;
    int x = (int)(W * 0.01 + cw * 0.5), dark = 0;
    // The scan goes down the middle of the first cell from 55% of its height to its bottom. For H
    // = 1000, ch is about 326.7 and y runs from 189 to 336. Each dark pixel adds 1.
    for (int y = (int)(H * 0.01 + ch * 0.55); y < (int)(H * 0.01 + ch); y++)
        dark += GetRValue(pctest::PixelOf(view, x, y)) < 80;
    EXPECT_GE(dark, 5);
    FreePtr(&view);
    void* shot = DibFromWindow(PrintCentre->FrameWindow, 0);
    pctest::SavePng(shot, "pc_catalog_repeated_captions");
    FreePtr(&shot);
    DestroyWindow(PrintCentre->FrameWindow);
    ClosePrintCentre();
    // A separate struct is filled from the profile, so these checks depend on what was written at
    // closing and not on the window's own settings.
    CatalogSettings kept;
    ASSERT_TRUE(ReadProfileStruct("Clg", "Option", &kept, sizeof(kept), ProgramState.ProfilePath));
    EXPECT_EQ(3, kept.Rows);
    EXPECT_EQ(6, kept.Gap);
    EXPECT_EQ(1, kept.Repeat);
}

TEST_F(CatalogWindowTest, ASelectionStaysPacked)
{
    // The focused item 3 is not among the selected 7 and 11, yet it counts too, which gives the 3
    // catalogue items expected below.
    album->focusItem = 3;
    album->selectionCount = 2;
    album->selection = (int*)calloc(2, sizeof(int));
    album->selection[0] = 7;
    album->selection[1] = 11;
    ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, album, 3));
    testkit::PumpMessages(500);
    CatalogSettings* c = PageCatalog();
    EXPECT_EQ(3, PrintCentre->CatalogItemCount);
    SendMessageA(PrintCentre->Buttons[IDC_PC_CLG_LOOSE - PC_BUTTON_FIRST].window, BM_CLICK, 0, 0);
    testkit::PumpMessages(200);
    EXPECT_EQ(0, c->Loose);
}

// The catalogue's own buttons name what they set in their tips.
TEST_F(CatalogWindowTest, TheCatalogueButtonsTipsNameWhatTheySet)
{
    ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, album, 3));
    testkit::PumpMessages(300);
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        { IDC_PC_CLG_TYPE_FIRST, "文章を表示しない" },     { IDC_PC_CLG_TYPE_FIRST + 1, "文章を右に表示" },
        { IDC_PC_CLG_TYPE_FIRST + 2, "文章を左に表示" },   { IDC_PC_CLG_TYPE_FIRST + 3, "文章を下に表示" },
        { IDC_PC_CLG_TYPE_FIRST + 4, "文章を上に表示" },   { IDC_PC_CLG_PACKED, "空きフレームを表示しない" },
        { IDC_PC_CLG_LOOSE, "空きフレームも表示" },        { IDC_PC_CLG_ORDER0, "各々の画像を順番に並べる" },
        { IDC_PC_CLG_ORDER1, "ページに同じ画像を並べる" },
    };
    for (const Case& c : cases) {
        // Clearing first keeps the tip of the previous button from passing for this one.
        ClearBalloonTipText();
        ASSERT_NE(nullptr, Control(c.id)) << c.id;
        EXPECT_EQ(BALLOON_TEXT_FILTERED, GetPrintCentreButtonTipText(Control(c.id))) << c.id;
        EXPECT_EQ(pctest::Sjis(c.text), GetBalloonTipValue(0)) << c.id;
    }
    // the number boxes beside them have no tip
    EXPECT_EQ(BALLOON_TEXT_NONE, GetPrintCentreButtonTipText(Control(IDC_PC_CLG_ROWS)));
}

} // namespace
