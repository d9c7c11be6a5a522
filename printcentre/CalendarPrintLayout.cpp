// The stand-alone calendar page: the areas of the eight styles, one target's layout with its fitted
// font heights, and the drawing for the printer and the preview.
#include "CalendarPrint.h"
#include "PrintCentreState.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

// Lays out and draws a one-page calendar with an optional picture, a main month, up to two small
// months and the year. The tables hold fractions of the page, so one layout routine serves printer
// and preview, given a different size and DC. InitCalendarPrintTables has to run before the
// layout, since zeroed tables give empty areas. LayoutCalendarPrintPage then fills the pixel
// rectangles and font heights, and DrawCalendarPrintPage draws from them. The open print and
// CalendarPrintStyle are shared globals, and the layout also writes into the style.
CalendarPrintData* CalendarPrint = nullptr;
CalendarStyle CalendarPrintStyle;

namespace {
// By style: picture, main month, previous month, next month, year; fractions of the page.
const double StyleAreas[CALPRINT_STYLES][CALPRINT_AREAS][4] = {
    { { 0, 0, 1, 0.475 }, { 0, 0.525, 1, 1 }, {}, {}, { 0, 0.5, 0.357, 0.6 } },
    { { 0, 0, 0.475, 1 },
      { 0.525, 0, 1, 0.6 },
      { 0.525, 0.65, 0.725, 1 },
      { 0.75, 0.65, 1, 1 },
      { 0.525, 0, 0.65, 0.125 } },
    { { 0, 0, 0.475, 1 }, { 0.525, 0.2, 1, 0.8 }, {}, {}, { 0.525, 0.2, 0.65, 0.3 } },
    { { 0.333, 0.592, 0.666, 1 },
      { 0.2, 0.1, 0.8, 0.567 },
      { 0, 0.647, 0.3, 1 },
      { 0.7, 0.647, 1, 1 },
      { 0.2, 0, 0.4, 0.125 } },
    { { 0.525, 0, 1, 1 },
      { 0, 0.333, 0.475, 0.666 },
      { 0.175, 0, 0.475, 0.3 },
      { 0.175, 0.7, 0.475, 1 },
      { 0, 0, 0.225, 0.125 } },
    { { 0, 0.35, 1, 0.75 },
      { 0.3, 0, 1, 0.325 },
      { 0, 0.775, 0.475, 1 },
      { 0.525, 0.775, 1, 1 },
      { 0, 0, 0.225, 0.125 } },
    { { 0.525, 0.525, 1, 0.929 }, { 0, 0, 0.475, 0.475 }, {}, {}, { 0, 0, 0.225, 0.125 } },
    { { 0.167, 0, 0.833, 0.6 },
      { 0.333, 0.625, 0.667, 1 },
      { 0, 0.7, 0.3, 1 },
      { 0.7, 0.7, 1, 1 },
      { 0, 0, 0.225, 0.125 } },
};

CalendarPrintTables StaticTables; // the tables when no print is open (tests, measuring)

// A print that brings its own tables after InitCalendarPrintTables has run needs another call to
// fill them.
CalendarPrintTables* Tables(void)
{
    return CalendarPrint && CalendarPrint->Tables ? CalendarPrint->Tables : &StaticTables;
}

void Set(double r[4], double l, double t, double rt, double b)
{
    r[0] = l;
    r[1] = t;
    r[2] = rt;
    r[3] = b;
}

// Adding a half before the cast rounds to the nearest pixel for the non-negative values used here:
// 475.5 becomes 476.
int Rnd(double x)
{
    return (int)(x + 0.5);
}

RECT Scaled(const double f[4], int W, int H)
{
    RECT r = { Rnd(f[0] * W), Rnd(f[1] * H), Rnd(f[2] * W), Rnd(f[3] * H) };
    return r;
}

// The fractions count from the corner of the area. Edges are rounded rather than widths, so
// neighbours with the same fraction share an edge: in an area 100 wide, column 0 ends and column 1
// starts at 14.
RECT Inside(const RECT& a, const double f[4])
{
    int w = a.right - a.left, h = a.bottom - a.top;
    RECT r = { a.left + Rnd(f[0] * w), a.top + Rnd(f[1] * h), a.left + Rnd(f[2] * w), a.top + Rnd(f[3] * h) };
    return r;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

// Text height of the probe at a font height; -1 when the font cannot be made.
int ProbeHeight(HDC dc, const char* probe, const LOGFONTA* font, int height)
{
    LOGFONTA lf = *font;
    lf.lfHeight = height;
    HFONT f = CreateFontIndirectA(&lf);
    if (!f)
        return -1;
    HGDIOBJ old = SelectObject(dc, f);
    SIZE size = {};
    GetTextExtentPoint32A(dc, probe, lstrlenA(probe), &size);
    // GDI does not delete a font that is still selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(f);
    return size.cy;
}

// Ends the search when the probe does not get as tall as the target.
const int MaxFontHeight = 32000;
} // namespace

int StyleIsPortrait(int style)
{
    return style == 0 || style == 5;
}

// Has to agree with StyleAreas, where styles 0, 2 and 6 have empty rectangles for the previous and
// next month.
int StyleHasSmallCalendars(int style)
{
    return !(style == 0 || style == 2 || style == 6);
}

// Turns the style-first constants into the area-first table, then divides a month's height into 77
// units: label 2 to 14, rule 15 to 16, weekdays 16 to 26, then a thin rule, the days and the
// closing rule.
void InitCalendarPrintTables(void)
{
    CalendarPrintTables* t = Tables();
    memset(t, 0, sizeof(*t));
    for (int s = 0; s < CALPRINT_STYLES; s++)
        for (int a = 0; a < CALPRINT_AREAS; a++)
            memcpy(t->Areas[a][s], StyleAreas[s][a], sizeof(t->Areas[a][s]));
    Set(t->MonthLabel, 0.65, 2.0 / 77, 1, 14.0 / 77);
    for (int c = 0; c < 7; c++) {
        Set(t->Weekdays[c], c / 7.0, 16.0 / 77, (c + 1) / 7.0, 26.0 / 77);
        // The 2.65 starts row 0 at 26.5/77, right below the second rule; row 4 ends at 76.5/77,
        // where the last rule begins.
        for (int r = 0; r < 5; r++)
            Set(t->Days[7 * r + c], c / 7.0, (r + 2.65) * 10 / 77, (c + 1) / 7.0, (r + 3.65) * 10 / 77);
    }
    Set(t->Rules[0], 0, 15.0 / 77, 1, 16.0 / 77);
    Set(t->Rules[1], 0, 26.0 / 77, 1, 26.5 / 77);
    Set(t->Rules[2], 0, 76.5 / 77, 1, 1);
}

// Returns the first height whose text reaches the target and stores one less in the font. If text
// were exactly as tall as its font, target 250 with step 100 would try 101, 201, 301, go down by
// tens to 241, then climb singly to 250; the font gets 249.
int FitCalendarFontHeight(HDC dc, const char* probe, LOGFONTA* font, int target, int step)
{
    int h = 2, th = 0;
    if (step >= 10) {
        // coarse steps up to the first height that reaches the target, then finer steps down
        for (h = step + 1; h < MaxFontHeight; h += step) {
            th = ProbeHeight(dc, probe, font, h);
            if (th < 0 || th >= target)
                break;
        }
        int down = step / 10;
        // Backing off until the text is no taller than the target lets the single steps below
        // approach it from underneath. A failed probe also moves on down.
        while (h > down) {
            th = ProbeHeight(dc, probe, font, h);
            if (th >= 0 && th <= target)
                break;
            h -= down;
        }
        if (h < 1)
            h = 1;
    }
    for (; h < MaxFontHeight; h++) {
        th = ProbeHeight(dc, probe, font, h);
        if (th < 0 || th >= target)
            break;
    }
    // A height of 0 would ask GDI for its default size, so the font then keeps its old height.
    if (h - 1 != 0)
        font->lfHeight = h - 1;
    return h;
}

// Fills rectangles relative to the target's own corner. Fitting also overwrites lfHeight in the
// shared style fonts, so the heights that count for drawing are those kept in the layout.
void LayoutCalendarPrintTarget(CalendarPrintLayout* out, HDC dc, int W, int H, int step)
{
    memset(out, 0, sizeof(*out));
    const CalendarPrintTables* t = Tables();
    CalendarStyle& st = CalendarPrintStyle;
    int style = st.Position;
    if (style < 0 || style >= CALPRINT_STYLES)
        style = st.Position = 0;
    // The layout stays zeroed, so its areas are empty and drawing skips them.
    if (W < 1 || H < 1)
        return;
    RECT pictureArea = Scaled(t->Areas[CALPRINT_AREA_PICTURE][style], W, H);
    for (int k = 0; k < 3; k++)
        out->MonthAreas[k] = Scaled(t->Areas[CALPRINT_AREA_MAIN + k][style], W, H);
    out->YearArea = Scaled(t->Areas[CALPRINT_AREA_YEAR][style], W, H);
    for (int k = 0; k < 3; k++) {
        const RECT& a = out->MonthAreas[k];
        if (IsRectEmpty(&a))
            continue;
        CalendarPrintBlock& b = out->Blocks[k];
        b.Label = Inside(a, t->MonthLabel);
        for (int c = 0; c < 7; c++)
            b.Weekdays[c] = Inside(a, t->Weekdays[c]);
        for (int i = 0; i < 35; i++)
            b.Days[i] = Inside(a, t->Days[i]);
        for (int i = 0; i < 3; i++) {
            b.Rules[i] = Inside(a, t->Rules[i]);
            // In a month area 40 pixels high, the second rule spans 13.5 to 13.8; both edges round
            // to 14, so it becomes 14 to 15.
            if (b.Rules[i].bottom <= b.Rules[i].top) // a thin rule still shows
                b.Rules[i].bottom = b.Rules[i].top + 1;
        }
    }
    // the picture fitted into its area, centred
    RECT pic = {};
    // Without a picture, or if it cannot be fitted, out->Picture stays empty and is not drawn.
    const void* picture = CalendarPrint ? CalendarPrint->Picture : nullptr;
    if (picture && GetDibRect(picture, &pic) &&
        GetJustifyedRect(&pic, pictureArea.right - pictureArea.left, pictureArea.bottom - pictureArea.top,
                         1)) {
        int w = pic.right - pic.left, h = pic.bottom - pic.top;
        int x = pictureArea.left + (pictureArea.right - pictureArea.left - w) / 2;
        int y = pictureArea.top + (pictureArea.bottom - pictureArea.top - h) / 2;
        SetRect(&out->Picture, x, y, x + w, y + h);
    }
    // Without a DC the rectangles are complete but the heights stay 0, for which FontAt makes no
    // font.
    if (!dc)
        return;
    // When no months are loaded, sample values stand in for the year, month and day, so the
    // fitting can still run.
    const CalendarPrintMonths* m = CalendarPrint ? CalendarPrint->Months : nullptr;
    char probe[64];
    snprintf(probe, sizeof(probe), "%d", m ? m->Months[0].Year : 2000);
    out->Heights[0][HEIGHT_YEAR] =
        FitCalendarFontHeight(dc, probe, &st.YearFont, Height(out->YearArea) * 2 / 3, step);
    char monthProbe[16], sunday[64], today[16];
    snprintf(monthProbe, sizeof(monthProbe), "%d", m ? m->Months[0].Month : 12);
    CalendarWeekdayName(0, st.NameStyle, sunday, sizeof(sunday));
    snprintf(today, sizeof(today), "%d", m ? m->Today : 28);
    for (int k = 0; k < 3; k++) {
        if (IsRectEmpty(&out->MonthAreas[k]))
            continue;
        const CalendarPrintBlock& b = out->Blocks[k];
        out->Heights[k][HEIGHT_MONTH] =
            FitCalendarFontHeight(dc, monthProbe, &st.MonthFont, Height(b.Label) * 2 / 3, step);
        out->Heights[k][HEIGHT_WEEKDAY] =
            FitCalendarFontHeight(dc, sunday, &st.WeekdayFont, Height(b.Weekdays[0]) / 2, step);
        // Holiday numbers and names have no fit of their own; DrawMonth derives their sizes from
        // this height.
        out->Heights[k][HEIGHT_DAY] =
            FitCalendarFontHeight(dc, today, &st.DayFont, Height(b.Days[0]) * 3 / 4, step);
    }
}

// Walks the layout as one array from Picture on: the picture, three month areas, the year area and
// three blocks of 46 rectangles make 143. These members must stay contiguous, and the count must
// follow any change to them.
static void ShiftLayout(CalendarPrintLayout* l, int dx, int dy)
{
    RECT* r = &l->Picture;
    for (int i = 0; i < 143; i++)
        OffsetRect(&r[i], dx, dy);
}

void LayoutCalendarPrintPage(HWND dialog, const RECT* preview, const RECT* area)
{
    CalendarPrintData* p = CalendarPrint;
    if (!p)
        return;
    const PageMetrics& m = PageSetupMetrics;
    // The printer target is the printable area plus the physical offset on both sides. Its many
    // dots make single font steps slow, hence the coarse step of 100.
    if (p->PrinterLayout)
        LayoutCalendarPrintTarget(p->PrinterLayout, m.PrinterDC, m.AreaWidth + 2 * m.PhysicalOffsetX,
                                  m.AreaHeight + 2 * m.PhysicalOffsetY, 100);
    if (p->PreviewLayout && preview && area) {
        HDC dc = GetDC(dialog);
        LayoutCalendarPrintTarget(p->PreviewLayout, dc, area->right - area->left, area->bottom - area->top,
                                  1);
        ReleaseDC(dialog, dc);
        // Moves the layout from the area's corner to preview coordinates. Empty rectangles stay
        // empty when shifted, so the later tests still hold.
        ShiftLayout(p->PreviewLayout, area->left - preview->left, area->top - preview->top);
    }
}

// DrawMonth measures and draws the number straight after this call, so it counts on the DC then
// holding the day's font and colour.
void SetPrintDayTextStyle(HDC dc, int year, int month, int day, int column, HFONT normal, HFONT holiday)
{
    StyleDayText(dc, StandaloneHolidays, CalendarPrintStyle.HolidayDayColour, CalendarPrintStyle.DayColour,
                 year, month, day, column, normal, holiday);
}

namespace {
// The caller owns the font and must delete it. Heights below 1 give null, which callers take as
// nothing to draw.
HFONT FontAt(const LOGFONTA& f, int height)
{
    if (height < 1)
        return nullptr;
    LOGFONTA lf = f;
    lf.lfHeight = height;
    return CreateFontIndirectA(&lf);
}

SIZE Extent(HDC dc, const char* text)
{
    SIZE s = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &s);
    return s;
}

// Text with the font already selected, its top-left at (x, y).
void Put(HDC dc, int x, int y, const char* text)
{
    TextOutA(dc, x, y, text, lstrlenA(text));
}

void PutIn(HDC dc, HFONT font, COLORREF colour, const char* text, const RECT& r)
{
    if (!font)
        return;
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    SIZE s = Extent(dc, text);
    Put(dc, (r.left + r.right) / 2 - s.cx / 2, (r.top + r.bottom) / 2 - s.cy / 2, text);
    SelectObject(dc, old);
}

void DrawMonth(HDC dc, const CalendarPrintLayout& l, int k, const CalendarPrintMonth& month, POINT shift)
{
    const CalendarStyle& st = CalendarPrintStyle;
    // A copy is shifted because the layout is const and may be drawn again. Label, 7 weekdays, 35
    // days and 3 rules are walked as 46 adjacent rectangles.
    CalendarPrintBlock b = l.Blocks[k];
    RECT* pieces = &b.Label;
    for (int i = 0; i < 46; i++)
        OffsetRect(&pieces[i], shift.x, shift.y);
    for (const RECT& rule : b.Rules)
        FillRect(dc, &rule, (HBRUSH)GetStockObject(BLACK_BRUSH));
    char text[64];
    // The year belongs to the page, so it is drawn once, with the main month. Its area lies
    // outside the block and needs the shift added by hand.
    if (k == 0) {
        if (HFONT f = FontAt(st.YearFont, l.Heights[0][HEIGHT_YEAR])) {
            HGDIOBJ old = SelectObject(dc, f);
            SetTextColor(dc, st.YearColour);
            snprintf(text, sizeof(text), "%d", month.Year);
            Put(dc, l.YearArea.left + shift.x, l.YearArea.top + shift.y, text);
            SelectObject(dc, old);
            DeleteObject(f);
        }
    }
    if (HFONT f = FontAt(st.MonthFont, l.Heights[k][HEIGHT_MONTH])) {
        HGDIOBJ old = SelectObject(dc, f);
        SetTextColor(dc, st.MonthColour);
        CalendarMonthName(month.Month, st.NameStyle, text, sizeof(text));
        SIZE s = Extent(dc, text);
        // Leaves half the text height free on the right: with right edge 600 and text 80 by 40, x
        // is 500.
        Put(dc, b.Label.right - s.cy / 2 - s.cx, b.Label.bottom - s.cy, text);
        SelectObject(dc, old);
        DeleteObject(f);
    }
    if (HFONT f = FontAt(st.WeekdayFont, l.Heights[k][HEIGHT_WEEKDAY])) {
        for (int c = 0; c < 7; c++) {
            // Sunday and Saturday keep fixed red and blue; the chosen colour applies to the other
            // five.
            COLORREF colour = c == 0 ? RGB(255, 0, 0) : c == 6 ? RGB(0, 0, 255) : st.WeekdayColour;
            CalendarWeekdayName(c, st.NameStyle, text, sizeof(text));
            PutIn(dc, f, colour, text, b.Weekdays[c]);
        }
        DeleteObject(f);
    }
    int dayHeight = l.Heights[k][HEIGHT_DAY];
    // Cells with two numbers use three quarters of the day height and holiday names a quarter: 40
    // gives 30 and 10.
    HFONT small = FontAt(st.DayFont, dayHeight * 3 / 4),
          smallHol = FontAt(st.HolidayDayFont, dayHeight * 3 / 4);
    HFONT full = FontAt(st.DayFont, dayHeight), fullHol = FontAt(st.HolidayDayFont, dayHeight);
    HFONT names = FontAt(st.HolidayNameFont, dayHeight / 4);
    int numberHeight = 0;
    if (full) {
        HGDIOBJ old = SelectObject(dc, full);
        numberHeight = Extent(dc, "8").cy;
        SelectObject(dc, old);
    }
    // Selecting a stock font here yields the DC's original font, to be put back after the loop.
    HGDIOBJ keep = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (int i = 0; i < 35 && full && small; i++) {
        const char* cell = month.Days[i];
        // A cell holds 8 bytes; one without a terminator gives 8 and is skipped before sscanf
        // could read past it.
        int len = (int)strnlen(cell, 8);
        if (!len || len >= 8)
            continue;
        const RECT& r = b.Days[i];
        int column = i % 7, first = 0, second = 0;
        // A folded cell such as "24/31" has more than four characters. Its days are a week apart,
        // so both take the same column.
        if (len > 4 && sscanf(cell, "%d/%d", &first, &second) == 2) {
            snprintf(text, sizeof(text), "%d", first);
            SetPrintDayTextStyle(dc, month.Year, month.Month, first, column, small, smallHol);
            Put(dc, r.left, r.top, text);
            snprintf(text, sizeof(text), "%d", second);
            SetPrintDayTextStyle(dc, month.Year, month.Month, second, column, small, smallHol);
            SIZE s = Extent(dc, text);
            Put(dc, r.right - s.cx, r.bottom - s.cy, text);
        } else if (sscanf(cell, "%d", &first) == 1) {
            snprintf(text, sizeof(text), "%d", first);
            SetPrintDayTextStyle(dc, month.Year, month.Month, first, column, full, fullHol);
            SIZE s = Extent(dc, text);
            Put(dc, (r.left + r.right) / 2 - s.cx / 2, (r.top + r.bottom) / 2 - s.cy / 2, text);
        } else {
            continue;
        }
        char name[HOLIDAY_SLOT];
        if (!names || !GetHolidayName(StandaloneHolidays, month.Year, month.Month, first, column, name) ||
            !name[0] || !strcmp(name, " "))
            continue;
        SelectObject(dc, names);
        SetTextColor(dc, st.HolidayNameColour);
        SIZE s = Extent(dc, name);
        // Centres the name in the gap below the number: with cell height 100, number 60 and name
        // 10, the gap is 20 and the name starts 15 above the bottom.
        int g = (Height(b.Days[0]) - numberHeight) / 2, n = s.cy;
        Put(dc, (r.left + r.right) / 2 - s.cx / 2, r.bottom - (g - n) / 2 - n, name);
    }
    // Releases whichever day or name font is still selected, so that the deletions below work.
    SelectObject(dc, keep);
    HFONT made[] = { small, smallHol, full, fullHol, names };
    for (HFONT h : made)
        if (h)
            DeleteObject(h);
}
} // namespace

void DrawCalendarPrintPage(HDC dc, const void* dib, const CalendarPrintLayout* layout)
{
    CalendarPrintData* p = CalendarPrint;
    if (!p || !p->Months || !layout)
        return;
    POINT shift = {};
    // A printer DC has its origin at the printable corner, so the physical offset comes off the
    // area's position: 300 with offset 100 shifts by 200. The preview was already shifted during
    // layout.
    if (layout == p->PrinterLayout) {
        shift.x = PageSetupMetrics.AreaLeft - PageSetupMetrics.PhysicalOffsetX;
        shift.y = PageSetupMetrics.AreaTop - PageSetupMetrics.PhysicalOffsetY;
    }
    int bk = SetBkMode(dc, TRANSPARENT);
    // Put takes its point as the top-left corner, which needs this alignment; the caller's DC
    // settings are restored at the end.
    UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    COLORREF colour = GetTextColor(dc);
    SIZE size = {};
    if (dib && GetDibSize(dib, &size) && !IsRectEmpty(&layout->Picture)) {
        int mode = SetStretchBltMode(dc, COLORONCOLOR);
        const RECT& r = layout->Picture;
        StretchDibBlt(dc, r.left + shift.x, r.top + shift.y, r.right - r.left, r.bottom - r.top, dib, 0, 0,
                      size.cx, size.cy);
        SetStretchBltMode(dc, mode);
    }
    for (int k = 0; k < 3; k++)
        if (!IsRectEmpty(&layout->MonthAreas[k]))
            DrawMonth(dc, *layout, k, p->Months->Months[k], shift);
    SetTextColor(dc, colour);
    SetTextAlign(dc, align);
    SetBkMode(dc, bk);
}
