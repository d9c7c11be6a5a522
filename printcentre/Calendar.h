// The page calendar: its stored settings, month grids, holidays, placement and drawing.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// Fonts and colours of a calendar; alone it is the older Config2 value.
struct CalendarStyle {
    int32_t Position;  // 0 bottom, 1 top, 2 left, 3 right, 4 free, 5 none
    int32_t NameStyle; // 0 modern, 1 traditional, 2 English month names
    LOGFONTA YearFont;
    COLORREF YearColour;
    LOGFONTA MonthFont;
    COLORREF MonthColour;
    LOGFONTA WeekdayFont;
    COLORREF WeekdayColour;
    LOGFONTA DayFont;
    COLORREF DayColour;
    LOGFONTA YearFontByStyle[3];
    LOGFONTA MonthFontByStyle[3];
    LOGFONTA WeekdayFontByStyle[3];
    LOGFONTA DayFontByStyle[3];
    LOGFONTA HolidayDayFont;
    COLORREF HolidayDayColour;
    LOGFONTA HolidayNameFont;
    COLORREF HolidayNameColour;
    LOGFONTA HolidayDayFontByStyle[3];
    LOGFONTA HolidayNameFontByStyle[3];
};
static_assert(sizeof(LOGFONTA) == 60, "layout");
static_assert(sizeof(CalendarStyle) == 1472, "layout");
static_assert(offsetof(CalendarStyle, YearColour) == 68, "layout");
static_assert(offsetof(CalendarStyle, DayColour) == 260, "layout");
static_assert(offsetof(CalendarStyle, YearFontByStyle) == 264, "layout");
static_assert(offsetof(CalendarStyle, HolidayDayFont) == 984, "layout");
static_assert(offsetof(CalendarStyle, HolidayNameColour) == 1108, "layout");
static_assert(offsetof(CalendarStyle, HolidayNameFontByStyle) == 1292, "layout");

// One month calendar; rectangles in thousandths of the page.
struct CalendarBlock {
    RECT BlockRect;
    RECT MonthNameRect;
    RECT WeekdayRects[7];
    RECT DayRects[35];
    RECT HolidayNameRects[35];
    RECT RuleRects[3];
    int32_t MonthFontHeight;
    int32_t WeekdayFontHeight;
    int32_t DayFontHeight;
    int32_t HolidayNameFontHeight;
    int32_t Year;
    int32_t Month;
    char DayTexts[35][8];
};
static_assert(sizeof(RECT) == 16, "layout");
static_assert(sizeof(CalendarBlock) == 1616, "layout");
static_assert(offsetof(CalendarBlock, HolidayNameRects) == 704, "layout");
static_assert(offsetof(CalendarBlock, RuleRects) == 1264, "layout");
static_assert(offsetof(CalendarBlock, Year) == 1328, "layout");
static_assert(offsetof(CalendarBlock, DayTexts) == 1336, "layout");

struct CalendarSettings {
    CalendarStyle Style;
    int32_t BlockCount;
    RECT YearRect;
    int32_t YearFontHeight;
    CalendarBlock Blocks[6];
};
static_assert(sizeof(CalendarSettings) == 11192, "layout");
static_assert(offsetof(CalendarSettings, BlockCount) == 1472, "layout");
static_assert(offsetof(CalendarSettings, YearRect) == 1476, "layout");
static_assert(offsetof(CalendarSettings, YearFontHeight) == 1492, "layout");
static_assert(offsetof(CalendarSettings, Blocks) == 1496, "layout");

enum {
    CAL_POS_BOTTOM = 0,
    CAL_POS_TOP = 1,
    CAL_POS_LEFT = 2,
    CAL_POS_RIGHT = 3,
    CAL_POS_FREE = 4,
    CAL_POS_NONE = 5
};
enum { HOLIDAY_FILE_SIZE = 23808, HOLIDAY_SLOT = 64, HOLIDAY_MONTH = 1984 };

// The open print centre's calendar (null while none is open).
CalendarSettings* PageCalendar(void);

// settings
void SetDefaultCalendarStyle(CalendarStyle* style);
void SanitizeCalendarSettings(CalendarSettings* c); // keeps stored values inside the defined ranges
int LoadCalendarSettingsRecord(CalendarSettings* c, const char* profile, const char* shelfProfile);
void LoadCalendarSettings(void);
void SaveCalendarSettings(void);
int ClampCalendarRange(int* month, int* count);
void UpdateCalendarMonths(void);
void UpdateCalendarMonthsOf(CalendarSettings* c);
void BuildMonthGrid(char grid[35][8], int year, int month);
int MonthLength(int year, int month);
int FirstWeekdayOfMonth(int year, int month); // 0 Sunday
const char* CalendarMonthName(int month, int nameStyle, char* out, int size);
const char* CalendarWeekdayName(int weekday, int nameStyle, char* out, int size);
// The system font chooser on a calendar font shown at a height; 1 when the font and colour were taken.
int ChooseCalendarFontAt(HWND owner, LOGFONTA* font, COLORREF* colour, int height, int hideSize);
INT_PTR CALLBACK CalendarFontDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The shelf profile (BKSPROF.DAT) the older settings are imported from; set by the program's top.
extern const char* (*CalendarShelfProfilePath)(void);

// the frame's calendar controls
void CreateCalendarControls(void);
int CalendarLineHeight(void); // the system font's height on the frame
void LayoutCalendarControls(int PL, int y3, int width, int V, int G, int c, int closeTop, int show);
void ShowCalendarEditValues(void);
void ReadCalendarEdits(void);
void StepCalendarSpin(HWND spin, int up);
void DrawCalendarLabels(HDC dc);
void SetCalendarPosition(int position);

// holidays
void ReadHolidayFile(char* path, unsigned char* table);
void WriteHolidayFile(const char* path, const unsigned char* table);
int HolidayDateValid(int month, int day);
int GetHolidayName(const unsigned char* table, int year, int month, int day, int weekday, char* out);
int SetHolidayName(unsigned char* table, int month, int day, const char* name);
int ClearHolidayName(unsigned char* table, int month, int day);
void FillHolidayList(HWND parent, int listId, const unsigned char* table);
void DeleteHolidayByIndex(unsigned char* table, int index);
void DeleteHolidayAtIndex(int index);
INT_PTR CALLBACK AddHolidayDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK HolidayDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
extern unsigned char* StandaloneHolidays; // the stand-alone print's table, edited by HOLIDAYDIALOG

// layout and drawing
void InitCalendarLayoutTables(void);
void LayoutCalendarBlocks(HDC dc, const RECT* page, int relayout);
int FitFontToRect(HDC dc, const char* probe, LOGFONTA* font, const RECT* page, const RECT* rect);
void DrawPageCalendar(HDC dc, const RECT* target, int purpose);
void SetDayTextStyle(HDC dc, int year, int month, int day, int column, HFONT normal, HFONT holiday);
// The day rule over any holiday table: holiday font and colour, Sundays and substitute Mondays red,
// Saturdays blue, other days in dayColour.
void StyleDayText(HDC dc, const unsigned char* table, COLORREF holidayColour, COLORREF dayColour, int year,
                  int month, int day, int column, HFONT normal, HFONT holiday);
int YearLabelHitTest(POINT pt, RECT* out);
int CalendarBlockFromPoint(POINT pt, RECT* out);
