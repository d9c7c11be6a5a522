// The stand-alone calendar print's set-up dialog for real under Xvfb, on the PDF test printer:
// what it opens on, the page turning with the style, margins and their fallback, Cancel keeping the
// stored settings, and the preview.
#include "CalendarPrint.h"
#include "PrintCentreIds.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>

namespace {

// PrintCalendarPages blocks in its dialog on the test's own thread, so a second thread finds the
// dialog by caption, works its controls with messages and copies what it sees into a local struct.
// The checks on those values follow after join, when the dialog has closed. Each script ends by
// posting IDCANCEL or IDOK, because the dialog would otherwise stay open and the call would not
// return. The fixture redirects the calendar's shelf profile to a scratch file through a function
// pointer, and this string holds the path which that function returns.
std::string ShelfProfileFile;

// A plain function pointer cannot capture the fixture's folder, so the path comes from the string
// above. The returned pointer holds until that string is assigned again, which SetUp does before
// it installs the function.
const char* TestShelfProfile(void)
{
    return ShelfProfileFile.c_str();
}

struct CalendarPrintWindowTest : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_calendar_print_window");
        ShelfProfileFile = folder + "\\BKSPROF.DAT";
        // A profile left by an earlier run would bring back stored margins. The tests expect the
        // defaults of a fresh printer, and after Cancel no stored record at all.
        DeleteFileA(ShelfProfileFile.c_str());
        CalendarShelfProfilePath = TestShelfProfile;
    }
    // The hook is global, so it is taken back before tests outside this fixture can run with it.
    void TearDown() override { CalendarShelfProfilePath = nullptr; }
};

HWND FindSetupDialog(void)
{
    std::string caption = pctest::Sjis("カレンダーの印刷の設定");
    return testkit::WaitForOwnDialog([&](HWND w) { return testkit::WindowText(w) == caption; }, 15000);
}

int Number(HWND d, int id)
{
    // TRUE reads the number as signed, so a margin of -5 comes back as -5. Text that is no number
    // gives 0, since no success flag is asked for.
    return (int)GetDlgItemInt(d, id, nullptr, TRUE);
}

int Checked(HWND d, int id)
{
    return (int)SendDlgItemMessageA(d, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Click(HWND d, int id)
{
    // A sent click returns only after the dialog's thread has handled it, so the new state can be
    // read afterwards. The pause leaves time for repainting.
    SendMessageA(GetDlgItem(d, id), BM_CLICK, 0, 0);
    Sleep(200);
}

TEST_F(CalendarPrintWindowTest, OpensOnStyleOneAndTodayAndTurnsThePageWithTheStyle)
{
    void* picture = pctest::PatternDib(400, 300);
    SYSTEMTIME now;
    GetLocalTime(&now);
    struct Seen {
        bool found = false;
        // The selections start at -2 because -1 is a real answer: a combo box without a selection
        // returns it, and the year check below expects it for years outside the list.
        int style1 = 0, names0 = 0, yearSel = -2, monthSel = -2;
        int paper[4][2] = {};
        int margins[4] = {};
        int fallbackLeft = 0, fallbackRight = 0;
        double printableWidth = 0;
        std::string printer;
        int previewWidth[2] = {};
    } seen;
    // The thread only records values. A failed ASSERT in here would leave the lambda but not the
    // test. No lock is needed, as the other thread reads the struct only after join.
    std::thread user([&] {
        HWND d = FindSetupDialog();
        if (!d)
            return;
        seen.found = true;
        Sleep(300);
        seen.style1 = Checked(d, IDC_CPS_STYLE_FIRST);
        seen.names0 = Checked(d, IDC_CPS_NAMES_FIRST);
        seen.yearSel = (int)SendDlgItemMessageA(d, IDC_CPS_YEAR, CB_GETCURSEL, 0, 0);
        seen.monthSel = (int)SendDlgItemMessageA(d, IDC_CPS_MONTH, CB_GETCURSEL, 0, 0);
        seen.printer = testkit::WindowText(GetDlgItem(d, IDC_PS_PRINTER_NAME));
        seen.paper[0][0] = Number(d, IDC_PS_PAPER_WIDTH);
        seen.paper[0][1] = Number(d, IDC_PS_PAPER_HEIGHT);
        RECT w;
        GetWindowRect(d, &w);
        // The width of the whole dialog is measured, which grows with the preview inside it.
        seen.previewWidth[0] = w.right - w.left;
        void* shot = DibFromWindow(d, 0);
        pctest::SavePng(shot, "calendar-setup-style1");
        FreePtr(&shot);
        Click(d, IDC_CPS_STYLE_FIRST + 1); // "2": landscape
        seen.paper[1][0] = Number(d, IDC_PS_PAPER_WIDTH);
        seen.paper[1][1] = Number(d, IDC_PS_PAPER_HEIGHT);
        GetWindowRect(d, &w);
        seen.previewWidth[1] = w.right - w.left;
        RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);
        shot = DibFromWindow(d, 0);
        pctest::SavePng(shot, "calendar-setup-style2");
        FreePtr(&shot);
        Click(d, IDC_CPS_STYLE_FIRST + 5); // "6": portrait again
        seen.paper[2][0] = Number(d, IDC_PS_PAPER_WIDTH);
        seen.paper[2][1] = Number(d, IDC_PS_PAPER_HEIGHT);
        for (int i = 0; i < 4; i++)
            seen.margins[i] = Number(d, IDC_PS_MARGIN_LEFT + i);
        // Read while style "6" is still chosen, so that it belongs to the margins just taken.
        // Style "8" below turns the page and changes this width.
        seen.printableWidth = PageSetupMetrics.PrintableMm[2];
        // a negative right margin makes the area too wide: a tenth on every side
        SetDlgItemTextA(d, IDC_PS_MARGIN_RIGHT, "-5");
        Sleep(200);
        // With a printable width of 200 mm, a right margin of -5 would put the right edge at 205.
        // The fallback gives left 20 and right edge 180, so both values here come to 20. Adding
        // 0.5 before the cast rounds.
        seen.fallbackLeft = (int)(PageSetupArea.Left + 0.5);
        seen.fallbackRight = (int)(PageSetupMetrics.PrintableMm[2] - PageSetupArea.Right + 0.5);
        Click(d, IDC_CPS_STYLE_FIRST + 7); // "8": landscape, small calendars
        RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);
        shot = DibFromWindow(d, 0);
        pctest::SavePng(shot, "calendar-setup-style8");
        FreePtr(&shot);
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    int result = PrintCalendarPages(nullptr, picture, "photo.jpg");
    user.join();
    FreePtr(&picture);
    ASSERT_TRUE(seen.found);
    // 1 is also the result of a cancelled dialog, so it does not tell whether anything was
    // printed.
    EXPECT_EQ(1, result);
    EXPECT_EQ("PDF", seen.printer);
    EXPECT_TRUE(seen.style1);
    EXPECT_TRUE(seen.names0);
    // The year list runs downwards from 2090 at index 0 to 1990 at index 100, so 2026 is at 64.
    // The months run downwards too, with December at 0.
    EXPECT_EQ(now.wYear >= 1990 && now.wYear <= 2090 ? 2090 - now.wYear : -1, seen.yearSel);
    EXPECT_EQ(12 - now.wMonth, seen.monthSel);
    // A4: 210 x 297 in portrait, turned for style "2", back for "6"
    EXPECT_NEAR(210, seen.paper[0][0], 1);
    EXPECT_NEAR(297, seen.paper[0][1], 1);
    EXPECT_NEAR(297, seen.paper[1][0], 1);
    EXPECT_NEAR(210, seen.paper[1][1], 1);
    EXPECT_NEAR(210, seen.paper[2][0], 1);
    EXPECT_GT(seen.previewWidth[1], seen.previewWidth[0]); // the landscape preview is wider
    // a fresh printer starts with margins of a tenth of the printable size
    EXPECT_NEAR(seen.printableWidth / 10, seen.margins[0], 1);
    EXPECT_NEAR(seen.margins[0], seen.margins[1], 1);
    EXPECT_NEAR(seen.fallbackLeft, seen.fallbackRight, 1);
    EXPECT_NEAR(seen.printableWidth / 10, seen.fallbackRight, 1);
    // Cancel stores nothing and the printer's context is gone
    PrintAreaSetting stored;
    EXPECT_FALSE(ReadProfileStruct("print", "valid", &stored, sizeof(stored), ShelfProfileFile.c_str()));
    CalendarStyle style;
    EXPECT_FALSE(ReadProfileStruct("Calendar", "Config2", &style, sizeof(style), ShelfProfileFile.c_str()));
    EXPECT_EQ(nullptr, PageSetupMetrics.PrinterDC);
    EXPECT_EQ(nullptr, CalendarPrint);
    // holiday.dat is written also after a cancelled dialog
    EXPECT_TRUE(testkit::FileExists(folder + "\\holiday.dat"));
}

TEST_F(CalendarPrintWindowTest, YearAndMonthChoicesChangeTheMonthsAndPrintStoresTheSettings)
{
    void* picture = pctest::PatternDib(300, 300);
    struct Seen {
        bool found = false;
        int main[2] = {}, previous[2] = {}, next[2] = {};
    } seen;
    std::thread user([&] {
        HWND d = FindSetupDialog();
        if (!d)
            return;
        seen.found = true;
        Sleep(300);
        HWND year = GetDlgItem(d, IDC_CPS_YEAR), month = GetDlgItem(d, IDC_CPS_MONTH);
        SendMessageA(year, CB_SETCURSEL, 2090 - 2031, 0);
        // CB_SETCURSEL does not notify the parent, so the change message a user's choice would
        // cause is sent by hand. Without it the dialog would not learn of the new year.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_CPS_YEAR, CBN_SELCHANGE), (LPARAM)year);
        SendMessageA(month, CB_SETCURSEL, 12 - 1, 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_CPS_MONTH, CBN_SELCHANGE), (LPARAM)month);
        // Slot 0 is the main month, 1 the one before and 2 the one after. They must be read while
        // the dialog is open, since CalendarPrint is null again once the call has returned.
        const CalendarPrintMonth* m = CalendarPrint->Months->Months;
        seen.main[0] = m[0].Year, seen.main[1] = m[0].Month;
        seen.previous[0] = m[1].Year, seen.previous[1] = m[1].Month;
        seen.next[0] = m[2].Year, seen.next[1] = m[2].Month;
        Click(d, IDC_CPS_NAMES_FIRST + 2); // English names
        SetDlgItemTextA(d, IDC_PS_MARGIN_LEFT, "25");
        Sleep(200);
        // the print itself: the document goes to the PDF printer's folder
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
    int result = PrintCalendarPages(nullptr, picture, "zlcal_window");
    user.join();
    FreePtr(&picture);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(1, result);
    EXPECT_EQ(2031, seen.main[0]);
    EXPECT_EQ(1, seen.main[1]);
    EXPECT_EQ(2030, seen.previous[0]);
    EXPECT_EQ(12, seen.previous[1]);
    EXPECT_EQ(2031, seen.next[0]);
    EXPECT_EQ(2, seen.next[1]);
    PrintAreaSetting stored;
    ASSERT_TRUE(ReadProfileStruct("print", "valid", &stored, sizeof(stored), ShelfProfileFile.c_str()));
    EXPECT_DOUBLE_EQ(25, stored.Left);
    CalendarStyle style;
    ASSERT_TRUE(ReadProfileStruct("Calendar", "Config2", &style, sizeof(style), ShelfProfileFile.c_str()));
    EXPECT_EQ(2, style.NameStyle);
    EXPECT_EQ(nullptr, PageSetupMetrics.PrinterDC);
}

HWND FindDialogTitled(const char* utf8)
{
    std::string caption = pctest::Sjis(utf8);
    return testkit::WaitForOwnDialog([&](HWND w) { return testkit::WindowText(w) == caption; }, 10000);
}

TEST_F(CalendarPrintWindowTest, HolidaysAddedBeforeCancellingAreKept)
{
    void* picture = pctest::PatternDib(200, 200);
    bool reached = false;
    std::thread user([&] {
        HWND d = FindSetupDialog();
        if (!d)
            return;
        Sleep(300);
        // Posted, not sent: a sent command would hold this thread until the holiday dialog closes,
        // and this thread is the one that has to work it.
        PostMessageA(d, WM_COMMAND, IDC_CPS_HOLIDAYS, 0);
        HWND list = FindDialogTitled("休日の編集");
        if (!list)
            return;
        PostMessageA(list, WM_COMMAND, IDC_HOLDLG_ADD, 0);
        HWND add = FindDialogTitled("休日の追加");
        if (!add)
            return;
        Sleep(200);
        HWND month = GetDlgItem(add, IDC_ADDHOL_MONTH), day = GetDlgItem(add, IDC_ADDHOL_DAY);
        // These lists run upwards from 0, so index 5 is June and index 9 below is the 10th.
        SendMessageA(month, CB_SETCURSEL, 5, 0);
        SendMessageA(add, WM_COMMAND, MAKEWPARAM(IDC_ADDHOL_MONTH, CBN_SELCHANGE), (LPARAM)month);
        SendMessageA(day, CB_SETCURSEL, 9, 0);
        SendMessageA(add, WM_COMMAND, MAKEWPARAM(IDC_ADDHOL_DAY, CBN_SELCHANGE), (LPARAM)day);
        SetDlgItemTextA(add, IDC_ADDHOL_NAME, "test day");
        PostMessageA(add, WM_COMMAND, IDOK, 0);
        Sleep(400);
        PostMessageA(list, WM_COMMAND, IDOK, 0);
        Sleep(400);
        reached = true;
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(1, PrintCalendarPages(nullptr, picture, "photo.jpg"));
    user.join();
    FreePtr(&picture);
    ASSERT_TRUE(reached);
    std::string table = testkit::ReadFileBytes(folder + "\\holiday.dat");
    // The size has to be right before the lookup, which reaches into the bytes by month and day.
    ASSERT_EQ((size_t)HOLIDAY_FILE_SIZE, table.size());
    char name[HOLIDAY_SLOT];
    // The table stores no years, so a name entered for June 10 is found in 2030 as well. The 1 is
    // the weekday, Monday.
    EXPECT_EQ(1, GetHolidayName((const unsigned char*)table.data(), 2030, 6, 10, 1, name));
    EXPECT_STREQ("test day", name);
}

} // namespace
