// The stand-alone calendar page without its dialog: the style tables at their byte places, the
// months around the main one, one target's layout, font fitting and the drawn page.
#include "CalendarPrint.h"
#include "PrintCentreSupport.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string.h>
#include <ostream>
#include <string>

static bool operator==(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != 0;
}
static std::ostream& operator<<(std::ostream& o, const RECT& r)
{
    return o << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

struct CalendarPrintTest : ::testing::Test {
    void SetUp() override
    {
        pctest::UseScratchProgram("pc_calendar_print");
        DeleteFileA((std::string(ProgramState.DataFolder) + "\\holiday.dat").c_str());
        ASSERT_EQ(1, OpenCalendarPrintData());
        InitCalendarPrintTables();
        SetDefaultCalendarStyle(&CalendarPrintStyle);
        SetMonth(2026, 5);
        CalendarPrint->Months->Today = 17;
    }
    void TearDown() override
    {
        ProgramState.ViewerMode = 1; // nothing written back to the scratch folder
        CloseCalendarPrintData();
        ProgramState.ViewerMode = 0;
        FreePtr(&picture);
    }
    void SetMonth(int year, int month)
    {
        CalendarPrint->Months->Months[0].Year = year;
        CalendarPrint->Months->Months[0].Month = month;
        UpdateCalendarPrintMonths();
    }
    const double* TableAt(size_t offset)
    {
        return (const double*)((const char*)CalendarPrint->Tables + offset);
    }
    void* picture = nullptr;
};

TEST_F(CalendarPrintTest, StyleAreasLieAtTheirPlacesInTheTables)
{
    struct Row {
        int area, style;
        double rect[4];
    } rows[] = {
        { 0, 0, { 0, 0, 1, 0.475 } },
        { 1, 0, { 0, 0.525, 1, 1 } },
        { 2, 0, { 0, 0, 0, 0 } },
        { 4, 0, { 0, 0.5, 0.357, 0.6 } },
        { 3, 1, { 0.75, 0.65, 1, 1 } },
        { 0, 3, { 0.333, 0.592, 0.666, 1 } },
        { 2, 4, { 0.175, 0, 0.475, 0.3 } },
        { 1, 5, { 0.3, 0, 1, 0.325 } },
        { 0, 6, { 0.525, 0.525, 1, 0.929 } },
        { 3, 6, { 0, 0, 0, 0 } },
        { 4, 7, { 0, 0, 0.225, 0.125 } },
        { 2, 7, { 0, 0.7, 0.3, 1 } },
    };
    for (const Row& r : rows) {
        const double* d = TableAt(r.area * 256 + r.style * 32);
        for (int i = 0; i < 4; i++)
            EXPECT_DOUBLE_EQ(r.rect[i], d[i]) << "area " << r.area << " style " << r.style << " side " << i;
    }
    // the pieces inside a calendar: month label, weekday 6, day cell (4, 6), rule 1
    EXPECT_DOUBLE_EQ(0.65, TableAt(1280)[0]);
    EXPECT_DOUBLE_EQ(2.0 / 77, TableAt(1280)[1]);
    EXPECT_DOUBLE_EQ(1.0, TableAt(1312 + 32 * 6)[2]);
    EXPECT_DOUBLE_EQ(16.0 / 77, TableAt(1312 + 32 * 6)[1]);
    EXPECT_DOUBLE_EQ(6.0 / 7, TableAt(1536 + 32 * (7 * 4 + 6))[0]);
    EXPECT_DOUBLE_EQ(7.65 * 10 / 77, TableAt(1536 + 32 * (7 * 4 + 6))[3]);
    EXPECT_DOUBLE_EQ(26.5 / 77, TableAt(2688)[3]);
}

TEST_F(CalendarPrintTest, OrientationAndSmallCalendarsByStyle)
{
    const struct {
        int portrait, small;
    } styles[8] = { { 1, 0 }, { 0, 1 }, { 0, 0 }, { 0, 1 }, { 0, 1 }, { 1, 1 }, { 0, 0 }, { 0, 1 } };
    for (int s = 0; s < 8; s++) {
        EXPECT_EQ(styles[s].portrait, StyleIsPortrait(s)) << s;
        EXPECT_EQ(styles[s].small, StyleHasSmallCalendars(s)) << s;
        // the tables agree: styles without small calendars leave areas 2 and 3 empty
        EXPECT_EQ(styles[s].small != 0, TableAt(2 * 256 + s * 32)[2] > 0) << s;
        EXPECT_EQ(styles[s].small != 0, TableAt(3 * 256 + s * 32)[2] > 0) << s;
    }
}

TEST_F(CalendarPrintTest, MonthsBeforeAndAfterWrapAroundTheYear)
{
    struct Row {
        int year, month, py, pm, ny, nm;
    } rows[] = {
        { 2026, 1, 2025, 12, 2026, 2 },  { 2026, 12, 2026, 11, 2027, 1 },
        { 2026, 7, 2026, 6, 2026, 8 },   { 2026, 0, 2025, 12, 2026, 2 }, // a month 0 is taken as January
        { 2026, 13, 2026, 11, 2027, 1 },                                 // and 13 as December
    };
    for (const Row& r : rows) {
        SetMonth(r.year, r.month);
        const CalendarPrintMonth* m = CalendarPrint->Months->Months;
        EXPECT_EQ(r.py, m[1].Year) << r.month;
        EXPECT_EQ(r.pm, m[1].Month) << r.month;
        EXPECT_EQ(r.ny, m[2].Year) << r.month;
        EXPECT_EQ(r.nm, m[2].Month) << r.month;
    }
    // the grids are built: December 2026 begins on a Tuesday, the January after on a Friday
    SetMonth(2026, 12);
    EXPECT_STREQ("1", CalendarPrint->Months->Months[0].Days[2]);
    EXPECT_STREQ("1", CalendarPrint->Months->Months[2].Days[5]);
}

TEST_F(CalendarPrintTest, LayoutPlacesTheStylesAreasAndCentresThePicture)
{
    picture = pctest::PatternDib(300, 600); // a portrait picture in a wide area
    CalendarPrint->Picture = picture;
    CalendarPrintLayout l;
    CalendarPrintStyle.Position = 0;
    LayoutCalendarPrintTarget(&l, nullptr, 2000, 3000, 100);
    EXPECT_EQ(RECT({ 0, 1575, 2000, 3000 }), l.MonthAreas[0]);
    EXPECT_TRUE(IsRectEmpty(&l.MonthAreas[1]));
    EXPECT_TRUE(IsRectEmpty(&l.MonthAreas[2]));
    EXPECT_EQ(RECT({ 0, 1500, 714, 1800 }), l.YearArea);
    // month label and first day cell from the area's size: 1425 high
    EXPECT_EQ(RECT({ 1300, 1575 + 37, 2000, 1575 + 259 }), l.Blocks[0].Label);
    EXPECT_EQ(RECT({ 0, 1575 + 490, 286, 1575 + 675 }), l.Blocks[0].Days[0]);
    // area 0 is 2000 x 1425: the picture 712 x 1425, centred with equal room at both sides
    EXPECT_EQ(1425, l.Picture.bottom - l.Picture.top);
    EXPECT_NEAR(712, l.Picture.right - l.Picture.left, 1);
    EXPECT_NEAR(l.Picture.left, 2000 - l.Picture.right, 1);
    for (const RECT& rule : l.Blocks[0].Rules)
        EXPECT_GE(rule.bottom - rule.top, 1);

    CalendarPrintStyle.Position = 5;
    LayoutCalendarPrintTarget(&l, nullptr, 2000, 3000, 100);
    EXPECT_EQ(RECT({ 0, 2325, 950, 3000 }), l.MonthAreas[1]);
    EXPECT_EQ(RECT({ 1050, 2325, 2000, 3000 }), l.MonthAreas[2]);
    EXPECT_EQ(l.MonthAreas[1].left, l.Blocks[1].Weekdays[0].left);

    // a tiny page: nothing to fit the fonts into, and the fitting ends at once
    HDC dc = CreateCompatibleDC(nullptr);
    CalendarPrintStyle.Position = 1;
    LayoutCalendarPrintTarget(&l, dc, 3, 2, 100);
    DeleteDC(dc);
    for (int k = 0; k < 3; k++)
        EXPECT_LE(l.Heights[k][HEIGHT_DAY], 101) << k;

    // a page of nothing lays out nothing and a stored style out of range becomes 0
    CalendarPrintStyle.Position = 9;
    LayoutCalendarPrintTarget(&l, nullptr, 0, 0, 100);
    EXPECT_TRUE(IsRectEmpty(&l.MonthAreas[0]));
    EXPECT_EQ(0, CalendarPrintStyle.Position);
}

TEST_F(CalendarPrintTest, FittedHeightIsTheFirstThatReachesTheTargetWhateverTheStep)
{
    HDC dc = CreateCompatibleDC(nullptr);
    auto textHeight = [&](const LOGFONTA& f, int h) {
        LOGFONTA lf = f;
        lf.lfHeight = h;
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE s = {};
        GetTextExtentPoint32A(dc, "17", 2, &s);
        SelectObject(dc, old);
        DeleteObject(font);
        return (int)s.cy;
    };
    for (int target : { 9, 57, 230, 1234 }) {
        int results[3], k = 0;
        for (int step : { 100, 10, 1 }) {
            LOGFONTA f = CalendarPrintStyle.DayFont;
            int h = FitCalendarFontHeight(dc, "17", &f, target, step);
            EXPECT_GE(textHeight(f, h), target) << target << " step " << step;
            EXPECT_LT(textHeight(f, h - 1), target) << target << " step " << step;
            EXPECT_EQ(h - 1, f.lfHeight);
            results[k++] = h;
        }
        EXPECT_EQ(results[0], results[1]) << target;
        EXPECT_EQ(results[0], results[2]) << target;
    }
    // nothing to fit into: the smallest height at once, no endless search
    LOGFONTA f = CalendarPrintStyle.DayFont;
    EXPECT_LE(FitCalendarFontHeight(dc, "17", &f, 0, 100), 101);
    EXPECT_EQ(2, FitCalendarFontHeight(dc, "17", &f, -5, 1));
    DeleteDC(dc);
}

// A white 24-bit page drawn with the layout of its size.
struct DrawnPage {
    HDC dc;
    HBITMAP bitmap;
    unsigned char* bits;
    int w, h;
    DrawnPage(int width, int height) : w(width), h(height)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
        SelectObject(dc, bitmap);
        RECT all = { 0, 0, w, h };
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
    ~DrawnPage()
    {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    COLORREF At(int x, int y) const
    {
        const unsigned char* p = bits + y * ((w * 3 + 3) & ~3) + x * 3;
        return RGB(p[2], p[1], p[0]);
    }
    int Count(const RECT& r, bool (*match)(COLORREF)) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                n += match(At(x, y));
        return n;
    }
};

bool Black(COLORREF c)
{
    return c == 0;
}
bool Reddish(COLORREF c)
{
    return GetRValue(c) > 160 && GetGValue(c) < 100 && GetBValue(c) < 100;
}
bool Bluish(COLORREF c)
{
    return GetBValue(c) > 160 && GetRValue(c) < 100 && GetGValue(c) < 100;
}
bool Dark(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
}

TEST_F(CalendarPrintTest, DrawnPageShowsPictureRulesColouredDaysAndHolidays)
{
    picture = pctest::PatternDib(400, 300);
    CalendarPrint->Picture = picture;
    SetHolidayName(StandaloneHolidays, 5, 5, pctest::Sjis("こどもの日").c_str()); // a Tuesday in 2026
    CalendarPrintStyle.Position = 1; // landscape, with small calendars
    DrawnPage page(1200, 850);
    CalendarPrintLayout& l = *CalendarPrint->PreviewLayout;
    LayoutCalendarPrintTarget(&l, page.dc, page.w, page.h, 1);
    DrawCalendarPrintPage(page.dc, picture, &l);
    // the picture fills its rectangle
    RECT pic = l.Picture;
    EXPECT_GT(page.Count(pic, [](COLORREF c) { return c != RGB(255, 255, 255); }),
              (pic.right - pic.left) * (pic.bottom - pic.top) * 9 / 10);
    for (int k = 0; k < 3; k++) {
        const CalendarPrintBlock& b = l.Blocks[k];
        for (const RECT& rule : b.Rules)
            EXPECT_EQ((rule.right - rule.left) * (rule.bottom - rule.top), page.Count(rule, Black)) << k;
        EXPECT_GT(page.Count(b.Weekdays[0], Reddish), 0) << k; // Sunday
        EXPECT_GT(page.Count(b.Weekdays[6], Bluish), 0) << k;  // Saturday
        EXPECT_GT(page.Count(b.Weekdays[3], Dark), 0) << k;
        EXPECT_GT(page.Count(b.Label, Dark), 0) << k; // the month name
    }
    // May 2026 begins on a Friday: the 5th is a Tuesday (cell 9) in the holiday colour, the 6th not
    const CalendarPrintBlock& main = l.Blocks[0];
    EXPECT_STREQ("5", CalendarPrint->Months->Months[0].Days[9]);
    EXPECT_GT(page.Count(main.Days[9], Reddish), 0);
    EXPECT_EQ(0, page.Count(main.Days[10], Reddish));
    EXPECT_GT(page.Count(main.Days[10], Dark), 0);
    // the year label in the year area
    EXPECT_GT(page.Count(l.YearArea, Dark), 0);
    // the 31st shares the last row's Sunday with the 24th: both drawn, small, in red
    EXPECT_STREQ("24/31", CalendarPrint->Months->Months[0].Days[28]);
    RECT cell = main.Days[28], topLeft = cell, bottomRight = cell;
    topLeft.right = topLeft.left + (cell.right - cell.left) / 2;
    topLeft.bottom = topLeft.top + (cell.bottom - cell.top) / 2;
    bottomRight.left = topLeft.right;
    bottomRight.top = topLeft.bottom;
    EXPECT_GT(page.Count(topLeft, Reddish), 0);
    EXPECT_GT(page.Count(bottomRight, Reddish), 0);
}

TEST_F(CalendarPrintTest, PrinterLayoutIsShiftedByTheMarginLessTheUnprintableBorder)
{
    CalendarPrintStyle.Position = 2;
    PageMetrics keep = PageSetupMetrics;
    PageSetupMetrics.AreaLeft = 130;
    PageSetupMetrics.AreaTop = 90;
    PageSetupMetrics.PhysicalOffsetX = 30;
    PageSetupMetrics.PhysicalOffsetY = 40;
    DrawnPage page(900, 700);
    CalendarPrintLayout& l = *CalendarPrint->PrinterLayout;
    LayoutCalendarPrintTarget(&l, page.dc, 600, 400, 10);
    DrawCalendarPrintPage(page.dc, nullptr, &l);
    PageSetupMetrics = keep;
    RECT rule = l.Blocks[0].Rules[0];
    OffsetRect(&rule, 100, 50);
    EXPECT_EQ((rule.right - rule.left) * (rule.bottom - rule.top), page.Count(rule, Black));
    EXPECT_EQ(0, page.Count(l.Blocks[0].Rules[0], Black)); // nothing where the unshifted rule would be
}

} // namespace
