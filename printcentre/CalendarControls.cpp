// The calendar mode's controls on the print-centre frame: year, first month and month count with
// their spins, their labels and the holiday list; reading, stepping and showing their values.
#include "Calendar.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdlib.h>

namespace {
// Index 0 is the year, 1 the first month and 2 the month count. Control ids and label strings are
// numbered in the same order.
struct CalendarControlSet {
    HWND edits[3], spins[3];
    char labels[3][32];
    RECT labelRects[3];
};
// A null first edit means the controls have not been created; the functions below test it before
// using the set.
CalendarControlSet Controls;
} // namespace

// Controls start with no size and are placed later by LayoutCalendarControls.
static HWND MakeControl(const char* cls, DWORD style, int id)
{
    return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 0, 0, PrintCentre->FrameWindow,
                           (HMENU)(INT_PTR)id, GetModuleHandleA(nullptr), nullptr);
}

static void SystemFontSize(int* cx, int* cy)
{
    HWND frame = PrintCentre->FrameWindow;
    HDC dc = GetDC(frame);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(frame, dc);
    *cx = tm.tmAveCharWidth;
    *cy = tm.tmHeight;
}

int CalendarLineHeight(void)
{
    int cx, cy;
    SystemFontSize(&cx, &cy);
    return cy;
}

void CreateCalendarControls(void)
{
    PrintCentreState* s = PrintCentre;
    // Drops window handles and label rectangles left from an earlier frame.
    Controls = CalendarControlSet();
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    for (int k = 0; k < 3; k++) {
        Controls.edits[k] =
            MakeControl("EDIT", WS_VISIBLE | WS_BORDER | ES_NUMBER | ES_RIGHT, IDC_PC_CAL_YEAR + k);
        Controls.spins[k] = MakeControl("SCROLLBAR", WS_VISIBLE | SBS_VERT, IDC_PC_CAL_YEAR_SPIN + k);
        SendMessageA(Controls.edits[k], WM_SETFONT, (WPARAM)font, 0);
        LoadProgramString(IDS_PC_CAL_YEAR_LABEL + k, Controls.labels[k], sizeof(Controls.labels[k]));
    }
    s->HolidayList = MakeControl("LISTBOX", WS_VSCROLL | WS_BORDER | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                                 IDC_PC_HOLIDAY_LIST);
    SendMessageA(s->HolidayList, WM_SETFONT, (WPARAM)font, 0);
    // The list is made without WS_VISIBLE and shown here, so that viewer mode keeps it hidden.
    if (!ProgramState.ViewerMode)
        ShowWindow(s->HolidayList, SW_SHOWNA);
    ShowCalendarEditValues();
}

void ShowCalendarEditValues(void)
{
    CalendarSettings* c = PageCalendar();
    if (!c || !Controls.edits[0])
        return;
    int values[3] = { c->Blocks[0].Year, c->Blocks[0].Month, c->BlockCount };
    // Setting an edit's text sends a change notice to the frame, so SpinBusy is raised meanwhile.
    // The former value is put back, not 0, so a nested call does not lower it too early.
    int busy = PrintCentre->SpinBusy;
    PrintCentre->SpinBusy = 1;
    for (int k = 0; k < 3; k++) {
        char text[16];
        wsprintfA(text, "%d", values[k]);
        char shown[16];
        GetWindowTextA(Controls.edits[k], shown, sizeof(shown));
        // Unchanged text is left alone, because setting it again would move the caret while the
        // user types.
        if (lstrcmpA(text, shown))
            SetWindowTextA(Controls.edits[k], text);
    }
    PrintCentre->SpinBusy = busy;
}

// A wrong month is corrected first and the count then left as typed; storing keeps it in 1..6.
static void StoreCalendarRange(int year, int month, int count)
{
    // The callers have already checked that a calendar exists.
    CalendarSettings* c = PageCalendar();
    ClampCalendarRange(&month, &count);
    // Block 0 and the count must be stored before UpdateCalendarMonths, which takes no values of
    // its own. The edits are refreshed last, so they show the corrected values.
    c->Blocks[0].Year = year;
    c->Blocks[0].Month = month;
    c->BlockCount = count;
    UpdateCalendarMonths();
    ShowCalendarEditValues();
}

// All three edits are parsed before anything is stored, so one unreadable edit leaves the calendar
// as it was.
void ReadCalendarEdits(void)
{
    CalendarSettings* c = PageCalendar();
    if (!c || !Controls.edits[0])
        return;
    int values[3];
    for (int k = 0; k < 3; k++) {
        char text[32], *end;
        GetWindowTextA(Controls.edits[k], text, sizeof(text));
        long v = strtol(text, &end, 10);
        if (end == text)
            return; // an edit without a number changes nothing
        // Limits the parsed value before it is used as an int; strtol gives its largest value on
        // overflow, which ends as 100000.
        values[k] = v < -100000 ? -100000 : v > 100000 ? 100000 : (int)v;
    }
    // A year outside 1990 to 2090 moves to the nearer end and is written back to the edit, so 1850
    // turns into 1990.
    int year = values[0] < 1990 ? 1990 : values[0] > 2090 ? 2090 : values[0];
    StoreCalendarRange(year, values[1], values[2]);
}

// The month may step to 0 or 13 here; StoreCalendarRange passes it through ClampCalendarRange
// before storing it. A handle that is none of the three spins changes nothing.
void StepCalendarSpin(HWND spin, int up)
{
    CalendarSettings* c = PageCalendar();
    if (!c)
        return;
    int year = c->Blocks[0].Year, month = c->Blocks[0].Month, count = c->BlockCount;
    int step = up ? 1 : -1;
    if (spin == Controls.spins[0])
        year += step;
    else if (spin == Controls.spins[1])
        month += step;
    else if (spin == Controls.spins[2])
        count += step;
    else
        return;
    StoreCalendarRange(year, month, count);
}

void LayoutCalendarControls(int PL, int y3, int width, int V, int G, int c, int closeTop, int show)
{
    PrintCentreState* s = PrintCentre;
    if (!Controls.edits[0])
        return;
    if (!show) {
        for (int k = 0; k < 3; k++) {
            ShowWindow(Controls.edits[k], SW_HIDE);
            ShowWindow(Controls.spins[k], SW_HIDE);
            // An empty rectangle makes DrawCalendarLabels skip the label, which is painted on the
            // frame and has no window to hide.
            SetRectEmpty(&Controls.labelRects[k]);
        }
        ShowWindow(s->HolidayList, SW_HIDE);
        return;
    }
    int cx, cy;
    SystemFontSize(&cx, &cy);
    // The row is divided into 38 units: 10 for the year and 14 each for the month and the count.
    // At a width of 380 the groups start 0, 100 and 240 pixels from PL, each with an edit 60 wide,
    // then the spin, then the label in what remains.
    double u = width / 38.0;
    int r6 = RoundHalf(6 * u), h = cy + 4;
    int starts[3] = { PL, PL + RoundHalf(10 * u), PL + RoundHalf(24 * u) };
    int ends[3] = { PL + RoundHalf(10 * u), PL + RoundHalf(24 * u), PL + width };
    for (int k = 0; k < 3; k++) {
        MoveWindow(Controls.edits[k], starts[k], y3, r6, h, TRUE);
        MoveWindow(Controls.spins[k], starts[k] + r6, y3, 2 * cx, h, TRUE);
        ShowWindow(Controls.edits[k], SW_SHOWNA);
        ShowWindow(Controls.spins[k], SW_SHOWNA);
        SetRect(&Controls.labelRects[k], starts[k] + r6 + 2 * cx, y3, ends[k], y3 + h);
    }
    int y4 = y3 + cy + V + 4 + 2 * (G + V);
    int listBottom = closeTop - 34;
    // The list ends 34 pixels above closeTop. When no room is left its height is 0 rather than
    // negative.
    MoveWindow(s->HolidayList, PL, y4, 2 * G + 3 * c - 4, listBottom > y4 ? listBottom - y4 : 0, TRUE);
    if (!ProgramState.ViewerMode)
        ShowWindow(s->HolidayList, SW_SHOWNA);
    FillHolidayList(s->FrameWindow, IDC_PC_HOLIDAY_LIST, s->Holidays);
    ShowCalendarEditValues();
}

void DrawCalendarLabels(HDC dc)
{
    if (!PrintCentre || PrintCentre->Mode != PCMODE_CALENDAR || !Controls.edits[0])
        return;
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (int k = 0; k < 3; k++) {
        RECT r = Controls.labelRects[k];
        if (IsRectEmpty(&r))
            continue;
        // A white copy one pixel down and to the right is drawn first and the black text over it,
        // which gives an engraved look.
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextA(dc, Controls.labels[k], -1, &shifted, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextA(dc, Controls.labels[k], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old);
}

// Entering calendar mode with no calendar on the page places it by the page's orientation.
void SetCalendarPosition(int position)
{
    // Stores the position only; nothing is laid out or redrawn here. Without an open print centre
    // the call has no effect.
    CalendarSettings* c = PageCalendar();
    if (c)
        c->Style.Position = position;
}
