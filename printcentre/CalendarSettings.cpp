// The page calendar's settings: defaults, loading (with the one-time import of the older style
// record) and saving, the month range, month propagation, month grids and the font dialog.
#include "Calendar.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

// Keeps the page calendar's settings inside the print centre's page settings buffer and derives
// the month grids from them. Loading takes a stored record, an older style or defaults, then
// repairs the values and builds the grids. Only the first block's year and month are taken as
// input; UpdateCalendarMonthsOf computes the following blocks, so it has to run after either
// changes. The font dialog works on a private copy and writes it back on OK.
const char* (*CalendarShelfProfilePath)(void) = nullptr;

// The result points into the print centre's own buffer, so callers must not free it; it is null
// while no print centre exists.
CalendarSettings* PageCalendar(void)
{
    return PrintCentre ? reinterpret_cast<CalendarSettings*>(PrintCentre->PageSettings) : nullptr;
}

void SetDefaultCalendarStyle(CalendarStyle* st)
{
    // Zeroing makes the colours black, apart from the red for holidays set at the end.
    memset(st, 0, sizeof(*st));
    for (int k = 0; k < 3; k++) {
        GetDefFont(&st->YearFontByStyle[k], 180);
        GetDefFont(&st->MonthFontByStyle[k], 120);
        GetDefFont(&st->WeekdayFontByStyle[k], 100);
        GetDefFont(&st->DayFontByStyle[k], 100);
        GetDefFont(&st->HolidayDayFontByStyle[k], 100);
        GetDefFont(&st->HolidayNameFontByStyle[k], 100);
    }
    st->YearFont = st->YearFontByStyle[0];
    st->MonthFont = st->MonthFontByStyle[0];
    st->WeekdayFont = st->WeekdayFontByStyle[0];
    st->DayFont = st->DayFontByStyle[0];
    st->HolidayDayFont = st->HolidayDayFontByStyle[0];
    st->HolidayNameFont = st->HolidayNameFontByStyle[0];
    st->HolidayDayColour = RGB(255, 0, 0);
}

// A record from a layout file or an older profile may hold anything: the layout tables, name
// tables and month lengths are only defined inside these ranges.
void SanitizeCalendarSettings(CalendarSettings* c)
{
    if (c->Style.Position < 0 || c->Style.Position > CAL_POS_NONE)
        c->Style.Position = CAL_POS_NONE;
    if (c->Style.NameStyle < 0 || c->Style.NameStyle > 2)
        c->Style.NameStyle = 0;
    if (c->BlockCount < 1)
        c->BlockCount = 1;
    if (c->BlockCount > 6)
        c->BlockCount = 6;
    // Only the first block is repaired, because UpdateCalendarMonthsOf recomputes the others in
    // use from it.
    CalendarBlock& b = c->Blocks[0];
    if (b.Month < 1 || b.Month > 12)
        b.Month = b.Month < 1 ? 1 : 12;
    // Unlike the month, which is clamped (0 to 1, 15 to 12), a bad year is replaced by the current
    // one.
    if (b.Year < 1 || b.Year > 9999) {
        SYSTEMTIME t;
        GetLocalTime(&t);
        b.Year = t.wYear;
    }
    LOGFONTA* fonts[] = { &c->Style.YearFont, &c->Style.MonthFont,      &c->Style.WeekdayFont,
                          &c->Style.DayFont,  &c->Style.HolidayDayFont, &c->Style.HolidayNameFont };
    // A face name from a stored record may fill its array without a terminator.
    for (LOGFONTA* f : fonts)
        f->lfFaceName[LF_FACESIZE - 1] = 0;
}

// Returns where the settings came from: 4 for the current record, 2 for the older style, 0 for
// defaults.
int LoadCalendarSettingsRecord(CalendarSettings* c, const char* profile, const char* shelfProfile)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    memset(c, 0, sizeof(*c));
    c->Blocks[0].Year = t.wYear;
    c->Blocks[0].Month = t.wMonth;
    int source = 0;
    CalendarSettings* stored = (CalendarSettings*)AllocPtr(sizeof(CalendarSettings));
    // Reading into a separate buffer keeps today's month in c if the read fails. A failed
    // allocation takes the same fallback.
    if (stored && profile && ReadProfileStruct("Calendar", "Config4", stored, sizeof(*stored), profile)) {
        *c = *stored;
        source = 4;
    } else {
        CalendarStyle style;
        if (shelfProfile && *shelfProfile &&
            ReadProfileStruct("Calendar", "Config2", &style, sizeof(style), shelfProfile)) {
            c->Style = style;
            // Clearing the old key keeps a later load from importing the same style again.
            WriteProfileStruct("Calendar", "Config2", nullptr, 0, shelfProfile);
            source = 2;
        } else {
            SetDefaultCalendarStyle(&c->Style);
        }
        c->BlockCount = 1;
    }
    FreePtr((void**)&stored);
    // Applied to every source, so a stored position or name style does not survive loading.
    c->Style.Position = CAL_POS_NONE;
    c->Style.NameStyle = 0;
    SanitizeCalendarSettings(c);
    UpdateCalendarMonthsOf(c);
    return source;
}

void LoadCalendarSettings(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode > PCMODE_CALENDAR)
        return;
    LoadCalendarSettingsRecord(PageCalendar(), ProgramState.ProfilePath,
                               CalendarShelfProfilePath ? CalendarShelfProfilePath() : nullptr);
    // The tables and controls come after the record has been loaded and repaired.
    InitCalendarLayoutTables();
    CreateCalendarControls();
}

void SaveCalendarSettings(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode > PCMODE_CALENDAR)
        return;
    WriteProfileStruct("Calendar", "Config4", s->PageSettings, PAGE_SETTINGS_SIZE, ProgramState.ProfilePath);
}

// Makes one correction per call and returns 1 for it. Month 13 with count 9 gives month 12 first;
// a second call gives count 6, and a third returns 0.
int ClampCalendarRange(int* month, int* count)
{
    if (!PrintCentre || PrintCentre->Mode > PCMODE_CALENDAR)
        return 0;
    if (*month < 1 || *month > 12) {
        *month = *month < 1 ? 1 : 12;
        return 1;
    }
    if (*count < 1 || *count > 6) {
        *count = *count < 1 ? 1 : 6;
        return 1;
    }
    return 0;
}

void UpdateCalendarMonthsOf(CalendarSettings* c)
{
    SanitizeCalendarSettings(c);
    const CalendarBlock& first = c->Blocks[0];
    // With at most six blocks, the year can turn just once: November 2023 with four blocks gives
    // 11 and 12 of 2023, then 1 and 2 of 2024.
    for (int k = 1; k < c->BlockCount; k++) {
        int m = first.Month + k;
        c->Blocks[k].Month = m > 12 ? m - 12 : m;
        c->Blocks[k].Year = m > 12 ? first.Year + 1 : first.Year;
    }
    for (int k = 0; k < c->BlockCount; k++)
        BuildMonthGrid(c->Blocks[k].DayTexts, c->Blocks[k].Year, c->Blocks[k].Month);
}

void UpdateCalendarMonths(void)
{
    if (PageCalendar())
        UpdateCalendarMonthsOf(PageCalendar());
}

// Every fourth year from 2000 is a leap year; the calendar knows no century rule.
static int IsCalendarLeapYear(int year)
{
    int d = year - 2000;
    if (d < 0)
        d = -d;
    return d % 4 == 0;
}

int MonthLength(int year, int month)
{
    static const int days[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsCalendarLeapYear(year) ? 29 : days[month - 1];
}

// Returns 0 for Sunday to 6 for Saturday, counting days from January 1, 2000 with the same leap
// rule as MonthLength.
int FirstWeekdayOfMonth(int year, int month)
{
    int d = year - 2000;
    if (d < 0)
        d = -d;
    // Counts the leap years passed: from 2000 up to the year before, or from the year itself up to
    // 1999. For 2024 that is 6.
    long long leaps = year == 2000 ? 0 : year > 2000 ? (year - 2001) / 4 + 1 : (2000 - year) / 4;
    int r = (int)((365LL * d + leaps) % 7);
    // For 2024, 8760 + 6 days leave remainder 2, and (6 + 2) % 7 is 1, a Monday. Going back, 13 -
    // r keeps the value positive: 1999 has r = 1 and gives 5, a Friday.
    int jan1 = year >= 2000 ? (6 + r) % 7 : (13 - r) % 7; // January 1, 2000 was a Saturday
    int before = 0;
    for (int m = 1; m < month && m <= 12; m++)
        before += MonthLength(year, m);
    return (jan1 + before % 7) % 7;
}

// Cells outside the month stay empty strings, and an invalid month leaves the whole grid empty.
void BuildMonthGrid(char grid[35][8], int year, int month)
{
    memset(grid, 0, 35 * 8);
    if (month < 1 || month > 12)
        return;
    int f = FirstWeekdayOfMonth(year, month), len = MonthLength(year, month);
    for (int k = 0; k < 35; k++) {
        int n = k - f + 1;
        if (k < f || n > len)
            continue;
        // A 31-day month starting on Saturday has 23 in cell 28, which becomes "23/30"; the next
        // is "24/31", then plain "25".
        if (k >= 28 && n + 7 <= len)
            snprintf(grid[k], 8, "%d/%d", n, n + 7); // the sixth week folds into the fifth
        else
            snprintf(grid[k], 8, "%d", n);
    }
}

const char* CalendarMonthName(int month, int nameStyle, char* out, int size)
{
    *out = 0;
    // String ids come in groups of three per month, one for each name style; other values leave
    // the text empty.
    if (month >= 1 && month <= 12 && nameStyle >= 0 && nameStyle <= 2)
        LoadProgramString(IDS_PC_CAL_MONTH_BASE + 3 * month + nameStyle, out, size);
    return out;
}

const char* CalendarWeekdayName(int weekday, int nameStyle, char* out, int size)
{
    *out = 0;
    if (weekday >= 0 && weekday <= 6 && nameStyle >= 0 && nameStyle <= 2)
        LoadProgramString(IDS_PC_CAL_WEEKDAY_BASE + 3 * weekday + nameStyle, out, size);
    return out;
}

// The font chooser starts from the stored font at height 32 and hides its size box.
static UINT_PTR CALLBACK CalendarFontHookProc(HWND d, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        const int sizeControls[] = { 0x442 /* size label */, 0x472 /* size box */ };
        for (int id : sizeControls)
            if (GetDlgItem(d, id))
                ShowWindow(GetDlgItem(d, id), SW_HIDE);
        CenterWindow(d);
    }
    // Zero lets the chooser go on with its own handling of the message.
    return 0;
}

static int ChooseCalendarFont(HWND owner, LOGFONTA* font, COLORREF* colour)
{
    return ChooseCalendarFontAt(owner, font, colour, 32, 1);
}

int ChooseCalendarFontAt(HWND owner, LOGFONTA* font, COLORREF* colour, int height, int hideSize)
{
    // The chooser edits a copy, so cancelling leaves the caller's font and colour untouched.
    LOGFONTA lf = *font;
    lf.lfHeight = height;
    CHOOSEFONTA cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    // CF_EFFECTS makes the chooser use and return rgbColors, and CF_INITTOLOGFONTSTRUCT makes it
    // start from lf.
    cf.Flags = CF_SCREENFONTS | CF_TTONLY | CF_NOVERTFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT |
               (hideSize ? CF_ENABLEHOOK : 0);
    cf.rgbColors = *colour;
    cf.lpfnHook = hideSize ? CalendarFontHookProc : nullptr;
    if (!ChooseFontA(&cf))
        return 0;
    *font = lf;
    *colour = cf.rgbColors;
    return 1;
}

INT_PTR CALLBACK CalendarFontDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM)
{
    // The window property carries the copy between messages; it is null until WM_INITDIALOG has
    // set it.
    CalendarSettings* copy = (CalendarSettings*)GetPropA(d, "CalCopy");
    switch (msg) {
    case WM_INITDIALOG:
        copy = (CalendarSettings*)AllocPtr(sizeof(CalendarSettings));
        if (copy && PageCalendar())
            *copy = *PageCalendar();
        SetPropA(d, "CalCopy", copy);
        CenterWindow(d);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (!copy)
            break;
        CalendarStyle& st = copy->Style;
        switch (id) {
        case IDC_CALFONT_YEAR: ChooseCalendarFont(d, &st.YearFont, &st.YearColour); return TRUE;
        case IDC_CALFONT_MONTH: ChooseCalendarFont(d, &st.MonthFont, &st.MonthColour); return TRUE;
        case IDC_CALFONT_WEEKDAY: ChooseCalendarFont(d, &st.WeekdayFont, &st.WeekdayColour); return TRUE;
        case IDC_CALFONT_DAY: ChooseCalendarFont(d, &st.DayFont, &st.DayColour); return TRUE;
        case IDC_CALFONT_HOLIDAY_DAY:
            ChooseCalendarFont(d, &st.HolidayDayFont, &st.HolidayDayColour);
            return TRUE;
        case IDC_CALFONT_HOLIDAY_NAME:
            ChooseCalendarFont(d, &st.HolidayNameFont, &st.HolidayNameColour);
            return TRUE;
        case IDOK:
            // Replaces the whole record, not just the fonts, with the copy taken when the dialog
            // opened.
            if (PageCalendar())
                *PageCalendar() = *copy;
            EndDialog(d, 1);
            return TRUE;
        case IDCANCEL: EndDialog(d, 0); return TRUE;
        }
        break;
    }
    case WM_CLOSE: EndDialog(d, 0); return TRUE;
    // OK, Cancel and close all lead here, so the copy is freed in one place.
    case WM_DESTROY:
        RemovePropA(d, "CalCopy");
        FreePtr((void**)&copy);
        return FALSE;
    }
    return FALSE;
}
