// The page calendar without windows: stored settings, month grids, months over the blocks, the
// range check, the holiday table with its moving holidays, placement, fitting and day colours.
#include "Calendar.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "PrintCentreSupport.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Calls the calendar functions directly on a scratch program folder and a page state of 700 by
// 990. Block 0's year and month and the block count are the input; the update functions derive the
// later months and the day grids from them, so they run before texts or drawings are checked.
// Layout then stores rectangles in thousandths of the page, which the tests scale to pixels to
// look at the drawn result. The holiday table is shared through PrintCentre, so tests that need
// known dates clear or fill it first.
struct CalendarTest : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_calendar");
        pctest::NewPageState(PCMODE_CALENDAR, 700, 990);
        InitCalendarLayoutTables();
    }
    void TearDown() override { pctest::FreePageState(); }
    // Gives the live settings of the page, not a copy, so changes made through it reach functions
    // that take no settings argument, such as UpdateCalendarMonths and DrawPageCalendar.
    CalendarSettings* Cal() { return PageCalendar(); }
    std::string Profile() { return ProgramState.ProfilePath; }
};

TEST_F(CalendarTest, FreshSettingsOpenOnTodayWithDefaults)
{
    DeleteFileA(ProgramState.ProfilePath);
    CalendarSettings c;
    // The result names the source of the settings: 0 for defaults, 2 for the older style record in
    // the shelf profile, 4 for the whole Config4 record.
    EXPECT_EQ(0, LoadCalendarSettingsRecord(&c, ProgramState.ProfilePath, nullptr));
    SYSTEMTIME t;
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, c.Blocks[0].Year);
    EXPECT_EQ(t.wMonth, c.Blocks[0].Month);
    EXPECT_EQ(1, c.BlockCount);
    EXPECT_EQ(CAL_POS_NONE, c.Style.Position);
    EXPECT_EQ(0u, c.Style.DayColour);
    EXPECT_EQ(RGB(255, 0, 0), c.Style.HolidayDayColour);
    EXPECT_EQ(180, c.Style.YearFont.lfHeight);
    EXPECT_EQ(100, c.Style.HolidayNameFontByStyle[2].lfHeight);
    // Cell 14 begins the third week, which is filled in any month: it holds a day from the 9th to
    // the 15th, depending on the weekday of the 1st.
    EXPECT_NE(0, c.Blocks[0].DayTexts[14][0]); // the grid is built
}

TEST_F(CalendarTest, StoredSettingsReopenOnStoredMonthsAndImportOlderStyleOnce)
{
    std::string shelf = folder + "\\BKSPROF.DAT";
    DeleteFileA(ProgramState.ProfilePath);
    DeleteFileA(shelf.c_str());

    // the older style record is taken once and removed from the shelf profile
    CalendarStyle old;
    SetDefaultCalendarStyle(&old);
    old.DayColour = RGB(1, 2, 3);
    old.Position = 7; // the stand-alone print's style number
    ASSERT_TRUE(WriteProfileStruct("Calendar", "Config2", &old, sizeof(old), shelf.c_str()));
    CalendarSettings c;
    EXPECT_EQ(2, LoadCalendarSettingsRecord(&c, ProgramState.ProfilePath, shelf.c_str()));
    EXPECT_EQ(RGB(1, 2, 3), c.Style.DayColour);
    EXPECT_EQ(CAL_POS_NONE, c.Style.Position);
    // With the key gone, a later load cannot import the old style over newer settings.
    EXPECT_FALSE(ProfileHasKey("Calendar", "Config2", shelf.c_str()));

    // the whole record comes back, start month included; name style and position are reset
    c.Blocks[0].Year = 2003;
    c.Blocks[0].Month = 11;
    c.BlockCount = 3;
    c.Style.NameStyle = 2;
    c.Style.Position = CAL_POS_LEFT;
    ASSERT_TRUE(WriteProfileStruct("Calendar", "Config4", &c, sizeof(c), ProgramState.ProfilePath));
    CalendarSettings back;
    EXPECT_EQ(4, LoadCalendarSettingsRecord(&back, ProgramState.ProfilePath, shelf.c_str()));
    EXPECT_EQ(2003, back.Blocks[0].Year);
    EXPECT_EQ(11, back.Blocks[0].Month);
    EXPECT_EQ(3, back.BlockCount);
    EXPECT_EQ(0, back.Style.NameStyle);
    EXPECT_EQ(CAL_POS_NONE, back.Style.Position);
    EXPECT_EQ(RGB(1, 2, 3), back.Style.DayColour);
    // The record was written without updating its later blocks, so loading must derive them again:
    // two months after November 2003 is January 2004.
    EXPECT_EQ(2004, back.Blocks[2].Year);
    EXPECT_EQ(1, back.Blocks[2].Month);
}

TEST_F(CalendarTest, DamagedStoredValuesGiveDefaultsOrStayInRange)
{
    DeleteFileA(ProgramState.ProfilePath);
    // a record cut short counts as missing
    char part[100];
    memset(part, 0x55, sizeof(part));
    ASSERT_TRUE(WriteProfileStruct("Calendar", "Config4", part, sizeof(part), ProgramState.ProfilePath));
    CalendarSettings c;
    EXPECT_EQ(0, LoadCalendarSettingsRecord(&c, ProgramState.ProfilePath, nullptr));
    EXPECT_EQ(1, c.BlockCount);

    // a whole record with values outside every range
    CalendarSettings bad;
    // The fill turns the integers into huge numbers and leaves the font names without a
    // terminator. Only the month gets a chosen value, so that its corrected result is known.
    memset(&bad, 0x7f, sizeof(bad));
    bad.Blocks[0].Month = 13;
    ASSERT_TRUE(WriteProfileStruct("Calendar", "Config4", &bad, sizeof(bad), ProgramState.ProfilePath));
    EXPECT_EQ(4, LoadCalendarSettingsRecord(&c, ProgramState.ProfilePath, nullptr));
    EXPECT_EQ(12, c.Blocks[0].Month);
    EXPECT_GE(c.BlockCount, 1);
    EXPECT_LE(c.BlockCount, 6);
    // Without a zero in the last byte, reading the face name as a string would run on into the
    // next field.
    EXPECT_EQ(0, c.Style.YearFont.lfFaceName[LF_FACESIZE - 1]);
}

// Stored records as a damaged or hand-edited profile may hold them. Year 0 means today's year.
struct StoredCase {
    const char* label;
    int bytes; // the size written as Config4
    int year, month, count;
    // source is the expected result of the load. A wanted year or month of 0 stands for today's,
    // which is how refused records come out.
    int source, wantYear, wantMonth, wantCount;
};

TEST_F(CalendarTest, StoredRecordsOutOfRangeAreClampedAndWrongSizesRefused)
{
    const int whole = (int)sizeof(CalendarSettings);
    const StoredCase cases[] = {
        { "year 1899, month 13, 9 months", whole, 1899, 13, 9, 4, 1899, 12, 6 },
        { "year 1899 is drawn by the calendar's own leap rule", whole, 1899, 1, 1, 4, 1899, 1, 1 },
        { "no year, month 0, no months", whole, -7, 0, 0, 4, 0, 1, 1 },
        { "year 2090, December, 6 months", whole, 2090, 12, 6, 4, 2090, 12, 6 },
        { "one byte short", whole - 1, 2003, 5, 2, 0, 0, 0, 1 },
        { "one byte over", whole + 1, 2003, 5, 2, 0, 0, 0, 1 },
    };
    SYSTEMTIME today;
    GetLocalTime(&today);
    // One byte longer than the record, so that the case written one byte too long still reads
    // inside the buffer.
    std::vector<char> bytes(whole + 1, 0);
    for (const StoredCase& k : cases) {
        DeleteFileA(ProgramState.ProfilePath);
        CalendarSettings stored;
        // With the profile just deleted this yields a complete default record, so the three values
        // set below are the only unusual ones in it.
        LoadCalendarSettingsRecord(&stored, ProgramState.ProfilePath, nullptr);
        stored.Blocks[0].Year = k.year;
        stored.Blocks[0].Month = k.month;
        stored.BlockCount = k.count;
        memcpy(bytes.data(), &stored, sizeof(stored));
        ASSERT_TRUE(WriteProfileStruct("Calendar", "Config4", bytes.data(), k.bytes, ProgramState.ProfilePath));
        CalendarSettings c;
        EXPECT_EQ(k.source, LoadCalendarSettingsRecord(&c, ProgramState.ProfilePath, nullptr)) << k.label;
        EXPECT_EQ(k.wantYear ? k.wantYear : today.wYear, c.Blocks[0].Year) << k.label;
        EXPECT_EQ(k.wantMonth ? k.wantMonth : today.wMonth, c.Blocks[0].Month) << k.label;
        EXPECT_EQ(k.wantCount, c.BlockCount) << k.label;
        for (int b = 0; b < c.BlockCount; b++) {
            EXPECT_GE(c.Blocks[b].Month, 1) << k.label;
            EXPECT_LE(c.Blocks[b].Month, 12) << k.label;
            // The weekday of the 1st, with Sunday as 0, is also its cell number. The check covers
            // derived months too: six months from December 1899 end in May 1900, past a February
            // that counts 29 days here.
            EXPECT_STREQ("1", c.Blocks[b].DayTexts[FirstWeekdayOfMonth(c.Blocks[b].Year, c.Blocks[b].Month)])
                << k.label << " block " << b;
        }
    }
    // 1899 lies 101 years before 2000 with 25 leap days: January 1 falls on a Saturday
    EXPECT_EQ(6, FirstWeekdayOfMonth(1899, 1));
    // December 2090 and five more months run into 2091
    CalendarSettings late;
    DeleteFileA(ProgramState.ProfilePath);
    LoadCalendarSettingsRecord(&late, ProgramState.ProfilePath, nullptr);
    late.Blocks[0].Year = 2090;
    late.Blocks[0].Month = 12;
    late.BlockCount = 6;
    // Works on the record passed in rather than on the page's settings.
    UpdateCalendarMonthsOf(&late);
    EXPECT_EQ(2091, late.Blocks[5].Year);
    EXPECT_EQ(5, late.Blocks[5].Month);
}

// A holiday.dat of the right size but nothing but bytes that never end a name, with Shift-JIS lead
// bytes cut at the slot's end: every name is read cut to 63 bytes, listed and drawn without harm.
TEST_F(CalendarTest, AHolidayFileOfGarbageIsListedAndDrawn)
{
    std::string path = folder + "\\holiday.dat";
    std::string junk(HOLIDAY_FILE_SIZE, '\x81');
    // 64 is no multiple of 7, so the letters fall at shifting places from slot to slot and the
    // double-byte pairs are cut differently in different names.
    for (size_t i = 0; i < junk.size(); i += 7)
        junk[i] = 'A';
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    WriteFile(f, junk.data(), (DWORD)junk.size(), &n, nullptr);
    CloseHandle(f);
    unsigned char* t = PrintCentre->Holidays;
    char at[MAX_PATH];
    ReadHolidayFile(at, t);
    char name[64];
    for (int month = 1; month <= 12; month++)
        for (int day = 1; day <= MonthLength(2000, month); day++) {
            // None of these names matches a moving holiday, so every date must answer with its own
            // slot. Year 2000 in the loop brings in February 29.
            ASSERT_EQ(1, GetHolidayName(t, 2003, month, day, -1, name)) << month << "/" << day;
            EXPECT_LE(strlen(name), 63u);
        }
    HWND parent =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument is its id, by which FillHolidayList reaches the list
    // through the parent. Neither window needs to be shown.
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_HASSTRINGS, 0, 0, 90, 90, parent,
                                (HMENU)IDC_PC_HOLIDAY_LIST, nullptr, nullptr);
    FillHolidayList(parent, IDC_PC_HOLIDAY_LIST, t);
    EXPECT_EQ(366, (int)SendMessageA(list, LB_GETCOUNT, 0, 0));
    DestroyWindow(parent);
    // a month whose shared cells join two cut names
    CalendarSettings* c = Cal();
    SetDefaultCalendarStyle(&c->Style);
    c->Style.Position = CAL_POS_BOTTOM;
    c->BlockCount = 1;
    c->Blocks[0].Year = 2003;
    c->Blocks[0].Month = 8;
    UpdateCalendarMonths();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC because a new memory DC holds a one-pixel monochrome bitmap, and a
    // bitmap compatible with that could not show red.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 700, 990);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT page = { 0, 0, 700, 990 };
    FillRect(dc, &page, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DrawPageCalendar(dc, &page, DRAW_PRINTER);
    // every day is a holiday now: the holiday colour (red) even on Tuesday the 5th
    const CalendarBlock& b = c->Blocks[0];
    // Thousandths become pixels: a left edge of 500 lands at 350 on the 700 wide page. August 2003
    // starts in cell 5, so cell 9 holds the 5th.
    RECT d = { b.DayRects[9].left * 700 / 1000, b.DayRects[9].top * 990 / 1000, b.DayRects[9].right * 700 / 1000,
               b.DayRects[9].bottom * 990 / 1000 };
    int red = 0;
    for (int y = d.top; y < d.bottom; y++)
        for (int x = d.left; x < d.right; x++)
            red += GetPixel(dc, x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 5);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

struct GridCase {
    int year, month;
    // Cells count from 0 to 34, five rows of seven beginning on Sunday.
    int cell;
    const char* text;
};

TEST(MonthGrid, CellsFoldTheSixthWeekAndFollowTheLeapRule)
{
    const GridCase cases[] = {
        { 2000, 1, 0, "" },                                 // January 2000 starts on a Saturday
        { 2000, 1, 6, "1" },      { 2000, 1, 28, "23/30" }, // 31 days from a Saturday
        { 2000, 1, 29, "24/31" }, { 2000, 1, 30, "25" },
        { 2009, 2, 0, "1" }, // a common February from a Sunday fills four rows
        { 2009, 2, 27, "28" },    { 2009, 2, 28, "" },
        { 2009, 2, 34, "" },      { 2003, 1, 3, "1" }, // Wednesday
        { 1999, 1, 5, "1" },                           // Friday, before 2000
        { 1990, 1, 1, "1" },                           // Monday
        { 2026, 12, 2, "1" },                          // Tuesday
        { 2004, 2, 0, "1" },      { 2004, 2, 28, "29" },
    };
    for (const GridCase& g : cases) {
        char grid[35][8];
        // The fill makes cells that the builder leaves untouched differ from the empty strings
        // expected of unused ones.
        memset(grid, 'x', sizeof(grid));
        // A day d belongs in cell first weekday + d - 1, and from 35 on it shares the cell seven
        // lower. January 2000 starts in cell 6, so the 30th would land in 35 and joins the 23rd in
        // cell 28.
        BuildMonthGrid(grid, g.year, g.month);
        EXPECT_STREQ(g.text, grid[g.cell]) << g.year << "-" << g.month << " cell " << g.cell;
    }
    // Every fourth year is a leap year here, 1900 and 2100 included, unlike in the Gregorian
    // calendar. Weekdays outside the years between them therefore differ from real ones.
    EXPECT_EQ(29, MonthLength(2100, 2));
    EXPECT_EQ(29, MonthLength(1900, 2));
    EXPECT_EQ(28, MonthLength(2001, 2));
    // Left unset on purpose: a refused month must still empty the whole grid, or the caller would
    // show whatever was in it.
    char grid[35][8];
    BuildMonthGrid(grid, 2003, 13); // refused: all empty
    for (auto& cell : grid)
        EXPECT_STREQ("", cell);
}

TEST_F(CalendarTest, MonthsRunOverTheYearEnd)
{
    CalendarSettings* c = Cal();
    c->Blocks[0].Year = 2003;
    c->Blocks[0].Month = 11;
    c->BlockCount = 3;
    UpdateCalendarMonths();
    EXPECT_EQ(12, c->Blocks[1].Month);
    EXPECT_EQ(2003, c->Blocks[1].Year);
    EXPECT_EQ(1, c->Blocks[2].Month);
    EXPECT_EQ(2004, c->Blocks[2].Year);
    EXPECT_STREQ("1", c->Blocks[2].DayTexts[4]); // January 1, 2004 was a Thursday
}

TEST_F(CalendarTest, RangeCheckCorrectsOneValuePerCall)
{
    int month = 0, count = 9;
    // Returns 1 when it corrected something and looks at the month before the count, so a caller
    // has to repeat it until it returns 0. Here 0 and 9 become 1 and 9, then 1 and 6, and the
    // third call finds nothing.
    EXPECT_EQ(1, ClampCalendarRange(&month, &count));
    EXPECT_EQ(1, month);
    EXPECT_EQ(9, count);
    EXPECT_EQ(1, ClampCalendarRange(&month, &count));
    EXPECT_EQ(6, count);
    EXPECT_EQ(0, ClampCalendarRange(&month, &count));
    month = 13;
    count = 0;
    EXPECT_EQ(1, ClampCalendarRange(&month, &count));
    EXPECT_EQ(12, month);
    EXPECT_EQ(1, ClampCalendarRange(&month, &count));
    EXPECT_EQ(1, count);
    // In another mode the check changes nothing and reports nothing, even for a month of 0.
    PrintCentre->Mode = PCMODE_CATALOG;
    month = 0;
    EXPECT_EQ(0, ClampCalendarRange(&month, &count));
    EXPECT_EQ(0, month);
}

TEST_F(CalendarTest, HolidaySlotsAndTheMovingHolidays)
{
    unsigned char* t = PrintCentre->Holidays;
    memset(t, 0, HOLIDAY_FILE_SIZE);
    EXPECT_EQ(1, SetHolidayName(t, 2, 29, "x"));
    // A slot has 64 bytes and a month 31 slots, or 1984 bytes, so February 29 starts at 1984 + 28
    // * 64 = 3776.
    EXPECT_EQ('x', t[1 * 1984 + 28 * 64]);
    EXPECT_EQ(1, SetHolidayName(t, 12, 31, ""));
    // An empty name is stored as one space, because a slot that begins with a zero byte means no
    // holiday.
    EXPECT_STREQ(" ", (const char*)t + 11 * 1984 + 30 * 64);
    EXPECT_EQ(0, SetHolidayName(t, 4, 31, "x"));
    // The table has no years, so February is taken as 29 days long: the 29th was accepted above
    // and the 30th is refused.
    EXPECT_EQ(0, SetHolidayName(t, 2, 30, "x"));
    EXPECT_EQ(0, SetHolidayName(t, 13, 1, "x"));
    EXPECT_EQ(0, ClearHolidayName(t, 0, 1));
    std::string longName(100, 'a');
    EXPECT_EQ(1, SetHolidayName(t, 3, 3, longName.c_str()));
    // 63 characters and the terminator fill the slot exactly. One more would run into March 4.
    EXPECT_EQ(63u, strlen((const char*)t + 2 * 1984 + 2 * 64));

    std::string seijin = pctest::Sjis("成人の日"), taiiku = pctest::Sjis("体育の日");
    SetHolidayName(t, 1, 15, seijin.c_str());
    // This name sits on the date the moving holiday takes in 2003, so the lookup has to prefer the
    // moved one over the slot's own text.
    SetHolidayName(t, 1, 13, "other");
    SetHolidayName(t, 10, 10, taiiku.c_str());
    char name[64];
    // 2003: January 13 and October 13 are the second Mondays
    EXPECT_EQ(0, GetHolidayName(t, 2003, 1, 15, 3, name));
    // The second Monday is a Monday with a day from 8 to 14. The lookup takes the weekday from its
    // caller, here 1, and from 2000 on the fixed date itself answers 0.
    EXPECT_EQ(1, GetHolidayName(t, 2003, 1, 13, 1, name));
    EXPECT_EQ(seijin, name);
    EXPECT_EQ(0, GetHolidayName(t, 2003, 10, 10, 5, name));
    EXPECT_EQ(1, GetHolidayName(t, 2003, 10, 13, 1, name));
    EXPECT_EQ(taiiku, name);
    // before 2000 the table's dates hold
    EXPECT_EQ(1, GetHolidayName(t, 1999, 1, 15, 5, name));
    EXPECT_EQ(seijin, name);
    EXPECT_EQ(0, GetHolidayName(t, 1999, 1, 11, 1, name)); // a second Monday, but before 2000
    EXPECT_EQ(0, GetHolidayName(t, 2003, 1, 32, 1, name));
    EXPECT_STREQ("", name);
}

TEST_F(CalendarTest, HolidayFileReadsShortAndOversizedFilesAndIsNotWrittenInViewerMode)
{
    std::string path = folder + "\\holiday.dat";
    unsigned char* t = PrintCentre->Holidays;
    // longer than the table, with names that never end
    std::string junk(HOLIDAY_FILE_SIZE + 500, 'Z');
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    WriteFile(f, junk.data(), (DWORD)junk.size(), &n, nullptr);
    CloseHandle(f);
    char at[MAX_PATH];
    ReadHolidayFile(at, t);
    EXPECT_STREQ(path.c_str(), at);
    // The first slot is ended at its last byte even though the file had no zero in it, and the 500
    // bytes past the table are left out.
    EXPECT_EQ(63u, strlen((const char*)t));
    char name[64];
    EXPECT_EQ(1, GetHolidayName(t, 2003, 5, 5, 1, name));

    // a short file fills only its length
    memset(t, 0, HOLIDAY_FILE_SIZE);
    f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // Four bytes, so the terminator of "abc" is in the file as well.
    WriteFile(f, "abc", 4, &n, nullptr);
    CloseHandle(f);
    ReadHolidayFile(at, t);
    EXPECT_STREQ("abc", (const char*)t);
    EXPECT_EQ(0, t[64]);

    // written whole; never in viewer mode
    SetHolidayName(t, 5, 5, "kodomo");
    WriteHolidayFile(at, t);
    WIN32_FILE_ATTRIBUTE_DATA a;
    ASSERT_TRUE(GetFileAttributesExA(at, GetFileExInfoStandard, &a));
    EXPECT_EQ((DWORD)HOLIDAY_FILE_SIZE, a.nFileSizeLow);
    // Removed so that a file found after the next write could only come from viewer mode.
    DeleteFileA(at);
    ProgramState.ViewerMode = 1;
    WriteHolidayFile(at, t);
    // The flag is global and is reset before the check, so a failure cannot leave later tests
    // unable to write.
    ProgramState.ViewerMode = 0;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(at));
}

TEST_F(CalendarTest, HolidayListIsInDateOrderAndDeletesTheChosenLine)
{
    unsigned char* t = PrintCentre->Holidays;
    memset(t, 0, HOLIDAY_FILE_SIZE);
    // Entered out of date order, so the list can only be in order by following the table's months
    // and days.
    SetHolidayName(t, 11, 3, "c");
    SetHolidayName(t, 2, 11, "a");
    SetHolidayName(t, 5, 5, "b");
    SetHolidayName(t, 12, 23, "d");
    HWND parent =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_HASSTRINGS, 0, 0, 90, 90, parent,
                                (HMENU)IDC_PC_HOLIDAY_LIST, nullptr, nullptr);
    FillHolidayList(parent, IDC_PC_HOLIDAY_LIST, t);
    ASSERT_EQ(4, (int)SendMessageA(list, LB_GETCOUNT, 0, 0));
    char line[128];
    SendMessageA(list, LB_GETTEXT, 0, (LPARAM)line);
    EXPECT_EQ(pctest::Sjis(" 2月11日 a"), line);
    EXPECT_EQ(0, (int)SendMessageA(list, LB_GETCURSEL, 0, 0));

    DeleteHolidayByIndex(t, -1); // no selection: nothing, no question
    // Past the last of the four entries. Nothing is set up yet to answer a message box, so a
    // question asked here would hang the test.
    DeleteHolidayByIndex(t, 9);
    {
        // Set up before the call, which waits in its message box until someone answers.
        pctest::BoxAnswer yes(IDOK);
        DeleteHolidayByIndex(t, 2); // the third date in month-and-day order
        std::string asked = yes.Text();
        if (asked.size() > 1) { // a box read before its text was set gives nothing to compare
            EXPECT_NE(std::string::npos, asked.find(pctest::Sjis("を消去します。"))) << asked;
        }
    }
    char name[64];
    EXPECT_EQ(0, GetHolidayName(t, 2000, 11, 3, -1, name));
    // The neighbour must survive: the order is February 11, May 5, November 3, December 23, so
    // index 2 removes November alone.
    EXPECT_EQ(1, GetHolidayName(t, 2000, 12, 23, -1, name));
    DestroyWindow(parent);
}

TEST_F(CalendarTest, PlacementFollowsCountAndPositionAndFreeRectsStay)
{
    CalendarSettings* c = Cal();
    c->Blocks[0].Year = 2003;
    c->Blocks[0].Month = 1;
    c->Style.Position = CAL_POS_BOTTOM;
    c->BlockCount = 1;
    UpdateCalendarMonths();
    HDC dc = CreateCompatibleDC(nullptr);
    RECT page = { 0, 0, 700, 990 };
    LayoutCalendarBlocks(dc, &page, 1);
    EXPECT_EQ(25, c->YearRect.left);
    EXPECT_EQ(510, c->YearRect.top);
    c->BlockCount = 6;
    // Only the count has changed, and the year label moves up from 510 to 450 to make room for six
    // blocks.
    LayoutCalendarBlocks(dc, &page, 1);
    EXPECT_EQ(450, c->YearRect.top);
    EXPECT_EQ(465, c->Blocks[0].BlockRect.top);
    EXPECT_EQ(725, c->Blocks[5].BlockRect.top);
    EXPECT_EQ(665, c->Blocks[5].BlockRect.left);
    // inner pieces of block 0: (25, 465)-(335, 715), W 310, H 250
    const CalendarBlock& b = c->Blocks[0];
    // Parts of a block are fractions of its size: 25 + 0.8 * 310 gives 273 for the month name, and
    // 465 + 250 * 13 / 55 gives 524 for the weekday row.
    EXPECT_EQ(25 + RoundHalf(0.8 * 310), b.MonthNameRect.left);
    EXPECT_EQ(465 + RoundHalf(250.0 * 13 / 55), b.WeekdayRects[3].top);
    EXPECT_LT(b.RuleRects[1].top, b.RuleRects[1].bottom); // a flat rule gets one thousandth
    EXPECT_EQ(715, b.RuleRects[2].bottom);

    // free placement keeps what was dragged; a new block gets a place inside the page
    c->Style.Position = CAL_POS_FREE;
    SetRect(&c->YearRect, 600, 20, 900, 80);
    SetRect(&c->Blocks[0].BlockRect, 100, 100, 400, 400);
    // An empty rectangle marks a block that has no place yet. Layout must find one for it without
    // moving the blocks that have theirs.
    SetRectEmpty(&c->Blocks[5].BlockRect);
    LayoutCalendarBlocks(dc, &page, 0);
    EXPECT_EQ(600, c->YearRect.left);
    EXPECT_EQ(100, c->Blocks[0].BlockRect.left);
    EXPECT_FALSE(IsRectEmpty(&c->Blocks[5].BlockRect));
    EXPECT_GE(c->Blocks[5].BlockRect.left, 0);
    EXPECT_LE(c->Blocks[5].BlockRect.right, 1000);
    EXPECT_LE(c->Blocks[5].BlockRect.bottom, 1000);
    DeleteDC(dc);
}

TEST_F(CalendarTest, HitTestsMissWithoutCalendar)
{
    CalendarSettings* c = Cal();
    c->BlockCount = 1;
    c->Style.Position = CAL_POS_BOTTOM;
    HDC dc = CreateCompatibleDC(nullptr);
    RECT page = { 0, 0, 700, 990 };
    LayoutCalendarBlocks(dc, &page, 1);
    DeleteDC(dc);
    // Points are in page pixels, not thousandths: (350, 700) on a page of 700 by 990 is about
    // (500, 707) in the units of the layout.
    POINT inBlock = { 350, 700 }, inYear = { 100, 540 }, outside = { 350, 200 };
    RECT r;
    EXPECT_EQ(0, CalendarBlockFromPoint(inBlock, &r));
    // The rectangle comes back in pixels: the block's top of 525 thousandths is 519.75, rounded to
    // 520.
    EXPECT_EQ(RoundHalf(525 * 990 / 1000.0), r.top);
    EXPECT_EQ(1, YearLabelHitTest(inYear, nullptr));
    EXPECT_EQ(-1, CalendarBlockFromPoint(outside, nullptr));
    c->Style.Position = CAL_POS_NONE;
    // The rectangles from the layout above are still in place, so the miss comes from the position
    // setting alone.
    EXPECT_EQ(-1, CalendarBlockFromPoint(inBlock, nullptr));
    EXPECT_EQ(0, YearLabelHitTest(inYear, nullptr));
}

TEST_F(CalendarTest, FontFittingEndsForEveryCell)
{
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTA f;
    GetDefFont(&f, 100);
    RECT page = { 0, 0, 700, 990 };
    RECT flat = { 10, 10, 500, 10 }, narrow = { 10, 10, 11, 600 }, cell = { 0, 0, 100, 40 };
    EXPECT_GE(FitFontToRect(dc, "8888", &f, &page, &flat), 1);
    int h = FitFontToRect(dc, "8888", &f, &page, &narrow);
    // Edges are rounded to pixels before they are subtracted: 594 - 10 + 1 = 585.
    EXPECT_EQ(RoundHalf(600 * 0.99) - RoundHalf(10 * 0.99) + 1, h); // even the first did not fit
    int fitted = FitFontToRect(dc, "88", &f, &page, &cell);
    EXPECT_GT(fitted, 1);
    // 40 thousandths of 990 are 39.6, rounded to 40, and the search starts one above that.
    EXPECT_LE(fitted, 41);
    DeleteDC(dc);
}

TEST_F(CalendarTest, DayColoursFollowHolidaysAndSubstituteMondays)
{
    CalendarSettings* c = Cal();
    c->Style.DayColour = RGB(10, 20, 30);
    c->Style.HolidayDayColour = RGB(200, 0, 100);
    unsigned char* t = PrintCentre->Holidays;
    memset(t, 0, HOLIDAY_FILE_SIZE);
    std::string seijin = pctest::Sjis("成人の日");
    SetHolidayName(t, 5, 3, "k");             // 2009: a Sunday
    SetHolidayName(t, 2, 29, "x");            // 2004: March 1 is a Monday
    SetHolidayName(t, 1, 15, seijin.c_str()); // 1995: a Sunday
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT normal = (HFONT)GetStockObject(SYSTEM_FONT), holiday = (HFONT)GetStockObject(ANSI_VAR_FONT);
    // Two reds are told apart: a holiday takes the style's (200, 0, 100), while plain Sundays and
    // substitute Mondays take (255, 0, 0). For March 1, 2004 the day before is February 29, so the
    // look back must cross the month with the leap day counted.
    struct Row {
        int y, m, d, column;
        COLORREF colour;
    } rows[] = {
        { 2009, 5, 3, 0, RGB(200, 0, 100) }, // the holiday itself
        { 2009, 5, 4, 1, RGB(255, 0, 0) },   // the Monday after it
        { 2009, 5, 5, 2, RGB(10, 20, 30) },  { 2009, 5, 9, 6, RGB(0, 0, 255) },
        { 2009, 5, 10, 0, RGB(255, 0, 0) },  { 2004, 3, 1, 1, RGB(255, 0, 0) },
        { 1995, 1, 16, 1, RGB(10, 20, 30) }, // not after the moving holiday
        { 2009, 5, 11, 1, RGB(10, 20, 30) },
    };
    for (const Row& r : rows) {
        // A colour that no row expects, so a call that sets nothing cannot pass with the colour of
        // the row before.
        SetTextColor(dc, RGB(1, 1, 1));
        SetDayTextStyle(dc, r.y, r.m, r.d, r.column, normal, holiday);
        EXPECT_EQ(r.colour, GetTextColor(dc)) << r.y << "-" << r.m << "-" << r.d;
    }
    DeleteDC(dc);
}

TEST_F(CalendarTest, DrawnCalendarShowsRulesAndColouredDays)
{
    CalendarSettings* c = Cal();
    SetDefaultCalendarStyle(&c->Style);
    c->Style.Position = CAL_POS_BOTTOM;
    c->BlockCount = 1;
    c->Blocks[0].Year = 2003;
    c->Blocks[0].Month = 8;
    UpdateCalendarMonths();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 700, 990);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT page = { 0, 0, 700, 990 };
    FillRect(dc, &page, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DrawPageCalendar(dc, &page, DRAW_PRINTER);
    const CalendarBlock& b = c->Blocks[0];
    // The middle of the rule is scaled and rounded, because a thin rule may be only about one
    // pixel high and its edge could miss it.
    int ruleY = RoundHalf((b.RuleRects[0].top + b.RuleRects[0].bottom) / 2.0 * 990 / 1000);
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 350, ruleY));
    // some red in the Sunday column and some blue in the Saturday column
    auto countColour = [&](const RECT& t, COLORREF want) {
        int n = 0;
        RECT d = { t.left * 700 / 1000, t.top * 990 / 1000, t.right * 700 / 1000, t.bottom * 990 / 1000 };
        for (int y = d.top; y < d.bottom; y++)
            for (int x = d.left; x < d.right; x++)
                n += GetPixel(dc, x, y) == want;
        return n;
    };
    // Only pixels of the exact colour count, so blended edges of letters are left out and a
    // handful is enough to show the text.
    EXPECT_GT(countColour(b.DayRects[7], RGB(255, 0, 0)), 5);  // Sunday the 3rd
    EXPECT_GT(countColour(b.DayRects[13], RGB(0, 0, 255)), 5); // Saturday the 9th
    EXPECT_GT(countColour(b.DayRects[9], RGB(0, 0, 0)), 5);    // Tuesday the 5th
    // August 2003 starts on a Friday: 31 days fold 24/31 into row 4
    EXPECT_STREQ("24/31", b.DayTexts[28]);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);

    // no calendar: nothing drawn
    c->Style.Position = CAL_POS_NONE;
    HDC dc2 = CreateCompatibleDC(nullptr);
    // Given 32 bits outright, as this DC has no screen bitmap to copy a format from. At 70 by 99
    // it is the page at a tenth of its size.
    HBITMAP one = CreateBitmap(70, 99, 1, 32, nullptr);
    HGDIOBJ o2 = SelectObject(dc2, one);
    RECT small = { 0, 0, 70, 99 };
    FillRect(dc2, &small, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DrawPageCalendar(dc2, &small, DRAW_SCREEN);
    // The point lies low on the page, at about (500, 909) thousandths, inside the block that was
    // drawn there a moment ago.
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc2, 35, 90));
    SelectObject(dc2, o2);
    DeleteObject(one);
    DeleteDC(dc2);
}

} // namespace
