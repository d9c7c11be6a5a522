// Calendar mode for real under Xvfb: the calendar placed by the page, its edits, spins and
// buttons, the holiday list, the settings and holidays kept at closing, and the page picture.
#include "Calendar.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// Drives the print centre's calendar frame through real window messages and compares what the
// edits, lists and buttons show with the settings behind them. Each test opens the window on a
// scratch folder cleared of its profile and holiday file, sends clicks, text or commands, and
// pumps messages so that timers and posted work run before the checks. Closing is part of what is
// tested: the settings go to the profile and the holidays to holiday.dat, so the tests that look
// there first destroy the frame and then call ClosePrintCentre. TearDown does the same for a
// window still open.
struct CalendarWindowTest : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_calendar_window");
        // Leftovers of an earlier run would change the starting values and the holiday list that
        // the tests expect.
        DeleteFileA(ProgramState.ProfilePath);
        DeleteFileA((folder + "\\holiday.dat").c_str());
    }
    void TearDown() override
    {
        if (PrintCentre) {
            if (PrintCentre->FrameWindow)
                DestroyWindow(PrintCentre->FrameWindow);
            ClosePrintCentre();
        }
        ProgramState.PrintCentreRunning = 0;
    }
    // A button is found by its distance from PC_BUTTON_FIRST, so id must lie in that run of ids;
    // the edits, spins and lists go through Control.
    HWND Button(int id) { return PrintCentre->Buttons[id - PC_BUTTON_FIRST].window; }
    HWND Control(int id) { return GetDlgItem(PrintCentre->FrameWindow, id); }
    void Press(int id)
    {
        SendMessageA(Button(id), BM_CLICK, 0, 0);
        testkit::PumpMessages(300);
    }
    void Type(int id, const char* text)
    {
        SetWindowTextA(Control(id), text);
        // WM_TIMER arrives only through the message loop, so a plain Sleep would leave the old
        // values in place; 1400 ms outlasts the one-second delay.
        testkit::PumpMessages(1400); // the settle timer
    }
    std::string Text(int id)
    {
        char t[32];
        GetWindowTextA(Control(id), t, sizeof(t));
        return t;
    }
    void Shot(const char* name)
    {
        RedrawWindow(PrintCentre->FrameWindow, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testkit::PumpMessages(200);
        void* shot = DibFromWindow(PrintCentre->FrameWindow, 0);
        // A failed ASSERT leaves only Shot; the failure is recorded and the calling test goes on.
        ASSERT_NE(nullptr, shot);
        pctest::SavePng(shot, name);
        FreePtr(&shot);
    }
};

TEST_F(CalendarWindowTest, CalendarModePlacesTheCalendarAndItsControlsChangeIt)
{
    std::string picture = pctest::WritePicture(folder, "photo.bmp", 300, 400);
    // a holiday kept from before
    unsigned char table[HOLIDAY_FILE_SIZE] = {};
    SetHolidayName(table, 11, 3, pctest::Sjis("文化の日").c_str());
    SetHolidayName(table, 11, 23, pctest::Sjis("勤労感謝の日").c_str());
    HANDLE f =
        CreateFileA((folder + "\\holiday.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    WriteFile(f, table, sizeof(table), &n, nullptr);
    // Share mode 0 keeps other opens out while this handle lives, so it has to be closed before
    // the print centre reads the file.
    CloseHandle(f);

    ASSERT_EQ(1, OpenPrintCentre(nullptr, picture.c_str(), nullptr, 2));
    testkit::PumpMessages(500);
    CalendarSettings* c = PageCalendar();
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, PrintCentre->Orientation); // a portrait page: the calendar goes below
    EXPECT_EQ(CAL_POS_BOTTOM, c->Style.Position);
    for (int id = IDC_PC_CAL_YEAR; id <= IDC_PC_HOLIDAY_LIST; id++)
        EXPECT_TRUE(Control(id) && IsWindowVisible(Control(id))) << id;
    for (int id = IDC_PC_CAL_POS_FIRST; id <= IDC_PC_ADD_HOLIDAY; id++)
        EXPECT_TRUE(Button(id) && IsWindowVisible(Button(id))) << id;
    SYSTEMTIME t;
    GetLocalTime(&t);
    EXPECT_EQ(std::to_string(t.wYear), Text(IDC_PC_CAL_YEAR));
    EXPECT_EQ("1", Text(IDC_PC_CAL_COUNT));
    EXPECT_EQ(2, (int)SendMessageA(Control(IDC_PC_HOLIDAY_LIST), LB_GETCOUNT, 0, 0));

    // typed values settle a second later; months run into the next year
    Type(IDC_PC_CAL_YEAR, "2003");
    Type(IDC_PC_CAL_MONTH, "11");
    Type(IDC_PC_CAL_COUNT, "3");
    // Three months from November 2003 are blocks 0 to 2: November, December and January 2004.
    EXPECT_EQ(2003, c->Blocks[0].Year);
    EXPECT_EQ(3, c->BlockCount);
    EXPECT_EQ(2004, c->Blocks[2].Year);
    EXPECT_EQ(1, c->Blocks[2].Month);
    // a year out of range is limited, a month of 13 becomes 12
    Type(IDC_PC_CAL_YEAR, "1899");
    EXPECT_EQ(1990, c->Blocks[0].Year);
    EXPECT_EQ("1990", Text(IDC_PC_CAL_YEAR));
    Type(IDC_PC_CAL_MONTH, "13");
    EXPECT_EQ(12, c->Blocks[0].Month);
    // Back to November 2003, which the profile check at the end relies on.
    Type(IDC_PC_CAL_YEAR, "2003");
    Type(IDC_PC_CAL_MONTH, "11");

    // the spins step the values
    SendMessageA(PrintCentre->FrameWindow, WM_VSCROLL, SB_LINEUP, (LPARAM)Control(IDC_PC_CAL_COUNT_SPIN));
    EXPECT_EQ(4, c->BlockCount);
    EXPECT_EQ("4", Text(IDC_PC_CAL_COUNT));
    SendMessageA(PrintCentre->FrameWindow, WM_VSCROLL, SB_LINEDOWN, (LPARAM)Control(IDC_PC_CAL_COUNT_SPIN));
    SendMessageA(PrintCentre->FrameWindow, WM_VSCROLL, SB_LINEDOWN, (LPARAM)Control(IDC_PC_CAL_COUNT_SPIN));
    EXPECT_EQ(2, c->BlockCount);
    testkit::PumpMessages(1300);
    EXPECT_EQ(0, PrintCentre->Orientation);
    EXPECT_EQ(CAL_POS_BOTTOM, c->Style.Position);
    Shot("pc_calendar_bottom_two_months");

    // a side calendar turns the page; the pressed position button takes it off and back
    Press(IDC_PC_CAL_POS_FIRST + 2);
    testkit::PumpMessages(300);
    EXPECT_EQ(CAL_POS_LEFT, c->Style.Position);
    EXPECT_EQ(1, PrintCentre->Orientation);
    Press(IDC_PC_CAL_NAME_FIRST + 2);
    EXPECT_EQ(2, c->Style.NameStyle);
    Shot("pc_calendar_left_english");
    Press(IDC_PC_CAL_POS_FIRST + 2);
    EXPECT_EQ(CAL_POS_NONE, c->Style.Position);
    Press(IDC_PC_CAL_POS_FIRST + 2);
    EXPECT_EQ(CAL_POS_LEFT, c->Style.Position);
    // below on a landscape page turns it back to portrait
    Press(IDC_PC_CAL_POS_FIRST);
    testkit::PumpMessages(300);
    EXPECT_EQ(CAL_POS_BOTTOM, c->Style.Position);
    EXPECT_EQ(0, PrintCentre->Orientation);
    // Leaves the calendar on the left for the page picture and for the check after the mode
    // change.
    Press(IDC_PC_CAL_POS_FIRST + 2);
    testkit::PumpMessages(300);

    // the page picture carries the calendar
    void* page = RenderPageToDib();
    ASSERT_NE(nullptr, page);
    pctest::SavePng(page, "pc_calendar_page");
    FreePtr(&page);

    // the picture-print mode keeps the calendar on the page and hides the controls
    Press(IDC_PC_PICTURE_MODE);
    EXPECT_EQ(PCMODE_PICTURE, PrintCentre->Mode);
    EXPECT_FALSE(IsWindowVisible(Control(IDC_PC_CAL_YEAR)));
    EXPECT_FALSE(IsWindowVisible(Control(IDC_PC_HOLIDAY_LIST)));
    EXPECT_FALSE(IsWindowVisible(Button(IDC_PC_CAL_FONT)));
    EXPECT_EQ(CAL_POS_LEFT, c->Style.Position);

    DestroyWindow(PrintCentre->FrameWindow);
    ClosePrintCentre();
    // kept: the settings with their months, the holidays whole
    CalendarSettings stored;
    // stored is uninitialised until this call fills it, hence ASSERT rather than EXPECT: the
    // checks below must not run on a failed read.
    ASSERT_TRUE(ReadProfileStruct("Calendar", "Config4", &stored, sizeof(stored), ProgramState.ProfilePath));
    EXPECT_EQ(2003, stored.Blocks[0].Year);
    EXPECT_EQ(11, stored.Blocks[0].Month);
    EXPECT_EQ(2, stored.BlockCount);
    WIN32_FILE_ATTRIBUTE_DATA a;
    ASSERT_TRUE(GetFileAttributesExA((folder + "\\holiday.dat").c_str(), GetFileExInfoStandard, &a));
    EXPECT_EQ((DWORD)HOLIDAY_FILE_SIZE, a.nFileSizeLow);
}

TEST_F(CalendarWindowTest, HolidaysAreAddedAndDeletedFromTheFrame)
{
    ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, nullptr, 2));
    testkit::PumpMessages(500);
    HWND list = Control(IDC_PC_HOLIDAY_LIST);
    EXPECT_EQ(0, (int)SendMessageA(list, LB_GETCOUNT, 0, 0));
    // the add dialog: April 31 turns into April 30
    std::thread user([] {
        // The SendMessageA that opens the modal dialog returns only after it has closed, so a
        // second thread has to play the user. It looks for the standard dialog class up to 200
        // times, 50 ms apart, about ten seconds, and gives up if none appears.
        HWND d = nullptr;
        for (int i = 0; i < 200 && !d; i++, Sleep(50))
            d = FindWindowA("#32770", nullptr);
        if (!d)
            return;
        Sleep(200);
        HWND month = GetDlgItem(d, IDC_ADDHOL_MONTH), day = GetDlgItem(d, IDC_ADDHOL_DAY);
        // Combo indexes start at 0, so 3 is April and 30 is the 31st. CB_SETCURSEL sends no
        // CBN_SELCHANGE by itself, so the thread sends it to make the dialog react.
        SendMessageA(month, CB_SETCURSEL, 3, 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_ADDHOL_MONTH, CBN_SELCHANGE), (LPARAM)month);
        SendMessageA(day, CB_SETCURSEL, 30, 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_ADDHOL_DAY, CBN_SELCHANGE), (LPARAM)day);
        SetDlgItemTextA(d, IDC_ADDHOL_NAME, "");
        Sleep(100);
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_ADD_HOLIDAY, 0);
    user.join();
    testkit::PumpMessages(200);
    ASSERT_EQ(1, (int)SendMessageA(list, LB_GETCOUNT, 0, 0));
    char line[64];
    SendMessageA(list, LB_GETTEXT, 0, (LPARAM)line);
    EXPECT_EQ(pctest::Sjis(" 4月30日  "), line); // a holiday without a name
    {
        // The answerer has to exist before the command, because the confirmation box holds up
        // SendMessageA until it is answered.
        pctest::BoxAnswer ok(IDOK);
        SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_DEL_HOLIDAY, 0);
        EXPECT_NE(std::string::npos, ok.Text().find(pctest::Sjis("を消去します。")));
    }
    testkit::PumpMessages(200);
    EXPECT_EQ(0, (int)SendMessageA(list, LB_GETCOUNT, 0, 0));
}

TEST_F(CalendarWindowTest, ViewerModeHidesTheHolidayListAndNeverWritesTheFile)
{
    ProgramState.ViewerMode = 1;
    ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, nullptr, 2));
    testkit::PumpMessages(500);
    EXPECT_FALSE(IsWindowVisible(Control(IDC_PC_HOLIDAY_LIST)));
    EXPECT_FALSE(IsWindowVisible(Button(IDC_PC_ADD_HOLIDAY)));
    EXPECT_TRUE(IsWindowVisible(Button(IDC_PC_CAL_FONT)));
    DestroyWindow(PrintCentre->FrameWindow);
    ClosePrintCentre();
    // TearDown leaves this flag alone, so it is put back here for the tests that follow.
    ProgramState.ViewerMode = 0;
    // SetUp deleted the file, so its absence after closing shows that nothing was written.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "\\holiday.dat").c_str()));
}

} // namespace
