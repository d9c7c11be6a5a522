// The stand-alone calendar print: one picture with the year, the chosen month and, in most styles,
// the months before and after as small calendars, printed without the print centre's page.
#pragma once
#include "Calendar.h"
#include "PageSetup.h"
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

enum { CALPRINT_STYLES = 8, CALPRINT_AREAS = 5 };

// The main month (0), the month before (1) and after (2), with their day texts.
struct CalendarPrintMonth {
    int32_t Year;
    int32_t Month;
    char Days[35][8];
};
struct CalendarPrintMonths {
    int32_t Today; // day of the month: the probe of the day font
    CalendarPrintMonth Months[3];
};
static_assert(sizeof(CalendarPrintMonths) == 868, "layout");
static_assert(offsetof(CalendarPrintMonths, Months[0].Year) == 4, "layout");
static_assert(offsetof(CalendarPrintMonths, Months[0].Days) == 12, "layout");
static_assert(offsetof(CalendarPrintMonths, Months[1].Year) == 292, "layout");
static_assert(offsetof(CalendarPrintMonths, Months[2].Month) == 584, "layout");
static_assert(offsetof(CalendarPrintMonths, Months[2].Days) == 588, "layout");

// Rectangles as four doubles: left, top, right, bottom.
struct CalendarPrintTables {
    double Areas[CALPRINT_AREAS][CALPRINT_STYLES][4]; // fractions of the page; all zero: not used
    double MonthLabel[4];                             // fractions of a calendar's area from here on
    double Weekdays[7][4];
    double Days[35][4];
    double Rules[3][4];
};
static_assert(sizeof(CalendarPrintTables) == 2752, "layout");
static_assert(offsetof(CalendarPrintTables, MonthLabel) == 1280, "layout");
static_assert(offsetof(CalendarPrintTables, Weekdays) == 1312, "layout");
static_assert(offsetof(CalendarPrintTables, Days) == 1536, "layout");
static_assert(offsetof(CalendarPrintTables, Rules) == 2656, "layout");

enum {
    CALPRINT_AREA_PICTURE,
    CALPRINT_AREA_MAIN,
    CALPRINT_AREA_PREVIOUS,
    CALPRINT_AREA_NEXT,
    CALPRINT_AREA_YEAR
};

struct CalendarPrintBlock {
    RECT Label;
    RECT Weekdays[7];
    RECT Days[35];
    RECT Rules[3];
};
// One page's pieces in the target's units.
struct CalendarPrintLayout {
    RECT Picture;
    RECT MonthAreas[3]; // main, previous, next; empty when the style has no small calendars
    RECT YearArea;
    CalendarPrintBlock Blocks[3];
    int32_t Heights[3][4]; // fitted heights: year (main only), month name, weekday names, day numbers
};
static_assert(sizeof(CalendarPrintLayout) == 2336, "layout");
static_assert(offsetof(CalendarPrintLayout, Blocks[0]) == 5 * 16, "layout");
static_assert(offsetof(CalendarPrintLayout, Blocks[1]) == 51 * 16, "layout");
static_assert(offsetof(CalendarPrintLayout, Blocks[2].Rules) == 140 * 16, "layout");
static_assert(offsetof(CalendarPrintLayout, Heights) == 143 * 16, "layout");

enum { HEIGHT_YEAR, HEIGHT_MONTH, HEIGHT_WEEKDAY, HEIGHT_DAY };

// What one run of the print holds; CalendarPrint points to it while the print runs.
struct CalendarPrintData {
    CalendarPrintTables* Tables;
    CalendarPrintLayout* PrinterLayout;
    CalendarPrintLayout* PreviewLayout;
    CalendarPrintMonths* Months;
    char HolidayPath[MAX_PATH];
    PrintAreaSetting AreaAtOpening;
    PRINTDLGA PrintDialog;
    const void* Picture;       // the caller's
    void* PreviewPicture;      // fitted into 200 x 200; the dialog's
    RECT Preview, PreviewArea; // dialog client coordinates
    char DocumentName[MAX_PATH];
    int Modal; // the set-up dialog holds the program's modal state
};
extern CalendarPrintData* CalendarPrint;
// The settings, kept for the program's run; Position is used as the print style 0..7.
extern CalendarStyle CalendarPrintStyle;

int PrintCalendarPages(HWND owner, const void* dib, const char* documentName);
int OpenCalendarPrintData(void);
void CloseCalendarPrintData(void);
INT_PTR CALLBACK CalendarSetupDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
void ApplyCalendarPageSetup(HWND dialog, const PRINTDLGA* result, int invalidate);
void ApplyStyleOrientation(void);
int StyleIsPortrait(int style);
int StyleHasSmallCalendars(int style);
void UpdateCalendarPrintMonths(void);
void InitCalendarDefaultFonts(CalendarStyle* style);

void InitCalendarPrintTables(void);
void LayoutCalendarPrintPage(HWND dialog, const RECT* preview, const RECT* area);
// One target's layout of a page of W x H; fonts are measured on dc with the given step.
void LayoutCalendarPrintTarget(CalendarPrintLayout* out, HDC dc, int W, int H, int step);
int FitCalendarFontHeight(HDC dc, const char* probe, LOGFONTA* font, int target, int step);
void DrawCalendarPrintPage(HDC dc, const void* dib, const CalendarPrintLayout* layout);
void SetPrintDayTextStyle(HDC dc, int year, int month, int day, int column, HFONT normal, HFONT holiday);
