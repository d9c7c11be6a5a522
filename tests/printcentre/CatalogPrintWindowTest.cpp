// The album catalogue print's set-up dialogs for real under Xvfb, on the PDF test printer: what the
// grid dialog opens on, the clamps of its edits, the page-number position against the footer,
// Cancel keeping the stored settings, and the album-pages dialog's settings kept by printing.
#include "CatalogPrint.h"
#include "Calendar.h"
#include "PrintCentreIds.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "FileKinds.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <thread>

namespace {

// Kept outside the fixture because the profile hook is a plain function that takes no arguments.
// SetUp must fill it before a test opens the dialog, and the pointer handed out holds only until
// the string is next changed.
std::string ShelfProfileFile;

const char* TestShelfProfile(void)
{
    return ShelfProfileFile.c_str();
}

// Each test gets six linked pictures in record 0 of the shared album table and a shelf profile in
// a scratch folder. PrintAlbumCatalog occupies the test's own thread while the dialog is open, so
// a second thread plays the user.
struct CatalogPrintWindowTest : ::testing::Test {
    std::string folder;
    AlbumRecord* a = nullptr;
    HWND window = nullptr;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_catalog_print_window");
        ShelfProfileFile = folder + "\\BKSPROF.DAT";
        // Settings left by an earlier run would replace the defaults the grid test expects and
        // spoil its check that Cancel stores nothing.
        DeleteFileA(ShelfProfileFile.c_str());
        CalendarShelfProfilePath = TestShelfProfile;
        // The table outlives the fixture, so it is allocated once and only record 0 is set up
        // afresh.
        if (!AlbumTable.records)
            AllocateAlbumTable();
        AlbumTable.count = 1;
        a = &AlbumTable.records[0];
        InitAlbumRecord(a);
        lstrcpynA(a->title, pctest::Sjis("旅行").c_str(), sizeof(a->title));
        a->frameCount = 6;
        ResizeAlbumItems(a, 6);
        for (int i = 0; i < 6; i++) {
            char name[16];
            snprintf(name, sizeof(name), "c%d.bmp", i);
            std::string path = pctest::WritePicture(folder, name, 120, 90, i);
            a->items[i].kind = ITEM_KIND_LINKED;
            lstrcpynA(a->items[i].name, path.c_str(), ITEM_NAME_SIZE);
            a->items[i].thumbnail = THUMB_NOT_LOADED;
            // Integer division comes first: items 0 to 2 get page 0 and items 3 to 5 get page 2,
            // the left pages of two spreads.
            a->items[i].frameSpec.page = (uint16_t)(i / 3 * 2);
            int k = i % 3;
            // The frames run 60 to 300, 380 to 620 and 700 to 940, so the middle one crosses the
            // fold at 500.
            a->items[i].frameSpec.frame = Srect{ (int16_t)(60 + 320 * k), 200, (int16_t)(300 + 320 * k), 600 };
        }
    }
    void TearDown() override
    {
        CalendarShelfProfilePath = nullptr;
        // Null unless SelectAll ran, which free accepts. The pointer is cleared because the record
        // lives on after the test.
        free(a->selection);
        a->selection = nullptr;
        FreeAlbumItems(a);
        if (window)
            DestroyWindow(window);
    }
    // Selects the whole album: item 0 has the focus and the list holds the other five, so
    // selectionCount is one less than frameCount. With this selection PrintAlbumCatalog opens the
    // grid dialog; without it, the album-pages dialog. The list comes from calloc because TearDown
    // releases it with free.
    void SelectAll(void)
    {
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        a->window = window;
        a->focusItem = 0;
        a->selectionCount = a->frameCount - 1;
        a->selection = (int*)calloc(a->frameCount, sizeof(int));
        for (int k = 1; k < a->frameCount; k++)
            a->selection[k - 1] = k;
    }
};

// Both set-up dialogs carry this caption, so it can't tell which one opened. Callers must handle
// null, the result when none appears in 15 seconds.
HWND FindSetupDialog(void)
{
    std::string caption = pctest::Sjis("カタログ印刷(2)...");
    return testkit::WaitForOwnDialog([&](HWND w) { return testkit::WindowText(w) == caption; }, 15000);
}

// Reads the field as signed. Text that is not a number also gives 0, as no success flag is asked
// for.
int Number(HWND d, int id)
{
    return (int)GetDlgItemInt(d, id, nullptr, TRUE);
}

int Checked(HWND d, int id)
{
    return (int)SendDlgItemMessageA(d, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The send returns only after the dialog's thread has handled the click; the pause leaves time for
// what follows from it.
void Click(HWND d, int id)
{
    SendMessageA(GetDlgItem(d, id), BM_CLICK, 0, 0);
    Sleep(200);
}

void Shot(HWND d, const char* name)
{
    RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    void* shot = DibFromWindow(d, 0);
    pctest::SavePng(shot, name);
    FreePtr(&shot);
}

TEST_F(CatalogPrintWindowTest, GridDialogOpensOnTheDefaultsClampsAndCancelKeepsNothing)
{
    SelectAll();
    // Written by the user thread and read only after join, so it needs no lock. Title, footer and
    // footerAfterCentre start at 1 because 0 is expected, so a reading never taken fails its
    // check.
    struct Seen {
        bool found = false;
        int columns = 0, rows = 0, lines = 0, texts = 0, numbers = 0, rules = 0, title = 1, footer = 1;
        int topRight = 0, pageText = 0;
        std::string titleText, pages;
        int clampedColumns = 0, clampedRows = 0, clampedLines = 0;
        int footerAfterCentre = 1, positionAfterFooter = 0, numbersStayOn = 0, rulesStayOn = 0;
    } seen;
    std::thread user([&] {
        HWND d = FindSetupDialog();
        if (!d)
            return;
        seen.found = true;
        Sleep(300);
        seen.columns = Number(d, IDC_CAP_COLUMNS);
        seen.rows = Number(d, IDC_CAP_ROWS);
        seen.lines = Number(d, IDC_CAP_LINES);
        seen.texts = Checked(d, IDC_CAP_PRINT_TEXTS);
        seen.numbers = Checked(d, IDC_CAP_PRINT_NUMBERS);
        seen.rules = Checked(d, IDC_CAP_PRINT_RULES);
        seen.title = Checked(d, IDC_CAP_PRINT_TITLE);
        seen.footer = Checked(d, IDC_CAP_PRINT_FOOTER);
        seen.topRight = Checked(d, IDC_CAP_NUMBER_TOP_RIGHT);
        seen.titleText = testkit::WindowText(GetDlgItem(d, IDC_CAP_TITLE));
        seen.pages = testkit::WindowText(GetDlgItem(d, IDC_CAP_PAGE_TEXT));
        Shot(d, "catalog-setup-grid");
        Click(d, IDC_CAP_PRINT_TITLE);
        // Typed values go to the nearest limit: 40 columns become 16, 0 rows become 1 and 99 lines
        // become 50. A stored line count out of range goes back to 14 instead.
        SetDlgItemTextA(d, IDC_CAP_COLUMNS, "40");
        SetDlgItemTextA(d, IDC_CAP_ROWS, "0");
        SetDlgItemTextA(d, IDC_CAP_LINES, "99");
        Sleep(200);
        seen.clampedColumns = Number(d, IDC_CAP_COLUMNS);
        seen.clampedRows = Number(d, IDC_CAP_ROWS);
        seen.clampedLines = Number(d, IDC_CAP_LINES);
        SetDlgItemTextA(d, IDC_CAP_COLUMNS, "3");
        SetDlgItemTextA(d, IDC_CAP_ROWS, "2");
        Click(d, IDC_CAP_PRINT_FOOTER);
        SetDlgItemTextA(d, IDC_CAP_FOOTER, pctest::Sjis("夏の思い出").c_str());
        Shot(d, "catalog-setup-grid-title-footer");
        // The footer and a bottom-centre number exclude each other. This click switches the footer
        // off; switching it on again moves the number to bottom right.
        Click(d, IDC_CAP_NUMBER_BOTTOM_CENTRE);
        seen.footerAfterCentre = Checked(d, IDC_CAP_PRINT_FOOTER);
        Click(d, IDC_CAP_PRINT_FOOTER);
        seen.positionAfterFooter = Checked(d, IDC_CAP_NUMBER_BOTTOM_RIGHT);
        // the position buttons leave the check boxes between their ids alone
        seen.numbersStayOn = Checked(d, IDC_CAP_PRINT_NUMBERS);
        seen.rulesStayOn = Checked(d, IDC_CAP_PRINT_RULES);
        // Posted, not sent, so this thread can finish without waiting for the dialog to close.
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    int result = PrintAlbumCatalog(nullptr, a);
    // Must precede the first ASSERT: that returns on failure, and destroying a thread not yet
    // joined ends the program.
    user.join();
    ASSERT_TRUE(seen.found);
    // Cancel also returns 1, so the result doesn't show whether anything was printed.
    EXPECT_EQ(1, result);
    // nothing measured before in this run: 2 x 5
    EXPECT_EQ(2, seen.columns);
    EXPECT_EQ(5, seen.rows);
    EXPECT_EQ(14, seen.lines);
    EXPECT_EQ(1, seen.texts);
    EXPECT_EQ(1, seen.numbers);
    EXPECT_EQ(1, seen.rules);
    EXPECT_EQ(0, seen.title);
    EXPECT_EQ(0, seen.footer);
    EXPECT_EQ(1, seen.topRight);
    EXPECT_EQ(pctest::Sjis("旅行"), seen.titleText);
    EXPECT_EQ("1 / 1", seen.pages); // six pictures in ten cells
    EXPECT_EQ(16, seen.clampedColumns);
    EXPECT_EQ(1, seen.clampedRows);
    EXPECT_EQ(50, seen.clampedLines);
    EXPECT_EQ(0, seen.footerAfterCentre);
    EXPECT_EQ(1, seen.positionAfterFooter);
    EXPECT_EQ(1, seen.numbersStayOn);
    EXPECT_EQ(1, seen.rulesStayOn);
    CatalogPrintOptions stored;
    // The read has to fail: SetUp deleted the file, so an entry here could only come from the
    // cancelled dialog.
    EXPECT_FALSE(ReadProfileStruct("PrntAbm", "Option", &stored, sizeof(stored), ShelfProfileFile.c_str()));
    EXPECT_EQ(nullptr, CatalogRun);
}

TEST_F(CatalogPrintWindowTest, PagesDialogPrintsAndKeepsItsSettings)
{
    struct Seen {
        bool found = false;
        std::string pages, afterNext;
        int transparencyShown = 0;
    } seen;
    std::thread user([&] {
        HWND d = FindSetupDialog();
        if (!d)
            return;
        seen.found = true;
        Sleep(300);
        seen.pages = testkit::WindowText(GetDlgItem(d, IDC_CAP_PAGE_TEXT));
        seen.transparencyShown = GetDlgItem(d, IDC_CAP_TRANSPARENCY) != nullptr;
        Shot(d, "catalog-setup-pages");
        Click(d, IDC_CAP_NEXT);
        seen.afterNext = testkit::WindowText(GetDlgItem(d, IDC_CAP_PAGE_TEXT));
        // The defaults are no title and the number at top right. Both are changed so that the
        // stored values can't be mistaken for defaults.
        Click(d, IDC_CAP_PRINT_TITLE);
        Click(d, IDC_CAP_NUMBER_BOTTOM_LEFT);
        Shot(d, "catalog-setup-pages-2");
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
    int result = PrintAlbumCatalog(nullptr, a);
    user.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(1, result);
    EXPECT_EQ("1 / 4", seen.pages); // two spreads: the last item's page 2 plus 2
    EXPECT_EQ("2 / 4", seen.afterNext);
    EXPECT_TRUE(seen.transparencyShown);
    CatalogPrintOptions stored = {};
    ASSERT_TRUE(ReadProfileStruct("PrntAbm", "Option", &stored, sizeof(stored), ShelfProfileFile.c_str()));
    EXPECT_EQ(1, stored.PrintTitle);
    EXPECT_EQ(CPN_BOTTOM_LEFT, stored.PageNumberPosition);
    PrintAreaSetting area = {};
    EXPECT_TRUE(ReadProfileStruct("print", "valid", &area, sizeof(area), ShelfProfileFile.c_str()));
}

} // namespace
