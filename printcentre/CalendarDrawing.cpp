// The page calendar's placement, font fitting and drawing into any device context, and which
// calendar piece lies under a point.
#include "Calendar.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "MessageBoxes.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

namespace {
// One ready-made arrangement of the year label and the month blocks, with edges in the order left,
// top, right, bottom. LayoutCalendarBlocks picks it by BlockCount - 1 and position and scales it
// by 1000, so 0.025 becomes 25 thousandths of the page, whatever the device's resolution.
struct PlacementRow {
    double year[4];
    // A row for n blocks fills the first n entries and leaves the others zero, so a reader has to
    // stop at BlockCount.
    double blocks[6][4];
};
// By block count (1..6) and position (bottom, top, left, right), in fractions of the page.
const PlacementRow Placements[6][4] = {
    { { { 0.025, 0.51, 0.325, 0.6 }, { { 0.025, 0.525, 0.975, 0.975 } } },
      { { 0.025, 0.01, 0.325, 0.1 }, { { 0.025, 0.025, 0.975, 0.475 } } },
      { { 0.025, 0.215, 0.325, 0.305 }, { { 0.025, 0.225, 0.475, 0.775 } } },
      { { 0.525, 0.215, 0.825, 0.305 }, { { 0.525, 0.225, 0.975, 0.775 } } } },
    { { { 0.025, 0.61, 0.225, 0.66 }, { { 0.025, 0.625, 0.49, 0.975 }, { 0.51, 0.625, 0.975, 0.975 } } },
      { { 0.025, 0.01, 0.225, 0.06 }, { { 0.025, 0.025, 0.49, 0.375 }, { 0.51, 0.025, 0.975, 0.375 } } },
      { { 0.025, 0.01, 0.225, 0.06 }, { { 0.025, 0.025, 0.375, 0.49 }, { 0.025, 0.51, 0.375, 0.975 } } },
      { { 0.625, 0.01, 0.825, 0.06 }, { { 0.625, 0.025, 0.975, 0.49 }, { 0.625, 0.51, 0.975, 0.975 } } } },
    { { { 0.025, 0.71, 0.175, 0.75 },
        { { 0.025, 0.725, 0.335, 0.975 }, { 0.345, 0.725, 0.655, 0.975 }, { 0.665, 0.725, 0.975, 0.975 } } },
      { { 0.025, 0.01, 0.175, 0.05 },
        { { 0.025, 0.025, 0.335, 0.275 }, { 0.345, 0.025, 0.655, 0.275 }, { 0.665, 0.025, 0.975, 0.275 } } },
      { { 0.025, 0.01, 0.175, 0.05 },
        { { 0.025, 0.025, 0.275, 0.335 }, { 0.025, 0.345, 0.275, 0.655 }, { 0.025, 0.665, 0.275, 0.975 } } },
      { { 0.725, 0.01, 0.875, 0.05 },
        { { 0.725, 0.025, 0.975, 0.365 },
          { 0.725, 0.345, 0.975, 0.655 },
          { 0.725, 0.665, 0.975, 0.975 } } } },
    { { { 0.025, 0.45, 0.225, 0.51 },
        { { 0.025, 0.465, 0.49, 0.715 },
          { 0.51, 0.465, 0.975, 0.715 },
          { 0.025, 0.725, 0.49, 0.975 },
          { 0.51, 0.725, 0.975, 0.975 } } },
      { { 0.025, 0.01, 0.225, 0.07 },
        { { 0.025, 0.025, 0.49, 0.275 },
          { 0.51, 0.025, 0.975, 0.275 },
          { 0.025, 0.285, 0.49, 0.535 },
          { 0.51, 0.285, 0.975, 0.535 } } },
      { { 0.025, 0.01, 0.325, 0.1 },
        { { 0.025, 0.025, 0.275, 0.49 },
          { 0.285, 0.025, 0.535, 0.49 },
          { 0.025, 0.51, 0.275, 0.975 },
          { 0.285, 0.51, 0.535, 0.975 } } },
      { { 0.465, 0.01, 0.765, 0.1 },
        { { 0.465, 0.025, 0.715, 0.49 },
          { 0.725, 0.025, 0.975, 0.49 },
          { 0.465, 0.51, 0.715, 0.975 },
          { 0.725, 0.51, 0.975, 0.975 } } } },
    { { { 0.025, 0.45, 0.325, 0.54 },
        { { 0.345, 0.465, 0.655, 0.715 },
          { 0.665, 0.465, 0.975, 0.715 },
          { 0.025, 0.725, 0.335, 0.975 },
          { 0.345, 0.725, 0.655, 0.975 },
          { 0.665, 0.725, 0.975, 0.975 } } },
      { { 0.025, 0.01, 0.325, 0.1 },
        { { 0.345, 0.025, 0.655, 0.275 },
          { 0.665, 0.025, 0.975, 0.275 },
          { 0.025, 0.285, 0.335, 0.535 },
          { 0.345, 0.285, 0.655, 0.535 },
          { 0.665, 0.285, 0.975, 0.535 } } },
      { { 0.025, 0.01, 0.325, 0.1 },
        { { 0.285, 0.025, 0.535, 0.335 },
          { 0.025, 0.345, 0.275, 0.655 },
          { 0.285, 0.345, 0.535, 0.655 },
          { 0.025, 0.665, 0.275, 0.975 },
          { 0.285, 0.665, 0.535, 0.975 } } },
      { { 0.465, 0.01, 0.765, 0.1 },
        { { 0.725, 0.025, 0.975, 0.365 },
          { 0.465, 0.345, 0.715, 0.655 },
          { 0.725, 0.345, 0.975, 0.655 },
          { 0.465, 0.665, 0.715, 0.975 },
          { 0.725, 0.665, 0.975, 0.975 } } } },
    { { { 0.025, 0.45, 0.175, 0.49 },
        { { 0.025, 0.465, 0.335, 0.715 },
          { 0.345, 0.465, 0.655, 0.715 },
          { 0.665, 0.465, 0.975, 0.715 },
          { 0.025, 0.725, 0.335, 0.975 },
          { 0.345, 0.725, 0.655, 0.975 },
          { 0.665, 0.725, 0.975, 0.975 } } },
      { { 0.025, 0.01, 0.175, 0.05 },
        { { 0.025, 0.025, 0.335, 0.275 },
          { 0.345, 0.025, 0.655, 0.275 },
          { 0.665, 0.025, 0.975, 0.275 },
          { 0.025, 0.285, 0.335, 0.535 },
          { 0.345, 0.285, 0.655, 0.535 },
          { 0.665, 0.285, 0.975, 0.535 } } },
      { { 0.025, 0.01, 0.175, 0.05 },
        { { 0.025, 0.025, 0.275, 0.335 },
          { 0.285, 0.025, 0.535, 0.335 },
          { 0.025, 0.345, 0.275, 0.655 },
          { 0.285, 0.345, 0.535, 0.655 },
          { 0.025, 0.665, 0.275, 0.975 },
          { 0.285, 0.665, 0.535, 0.975 } } },
      { { 0.465, 0.01, 0.615, 0.05 },
        { { 0.465, 0.025, 0.715, 0.365 },
          { 0.725, 0.025, 0.975, 0.365 },
          { 0.465, 0.345, 0.715, 0.655 },
          { 0.725, 0.345, 0.975, 0.655 },
          { 0.465, 0.665, 0.715, 0.975 },
          { 0.725, 0.665, 0.975, 0.975 } } } },
};

// Pieces of one block, in fractions of the block (left, top, right, bottom).
struct BlockGeometry {
    double monthName[4];
    double weekdays[7][4];
    // Stored week by week at 7 * row + column, which is why DrawBlock gets the weekday back with k
    // % 7. The holiday name of a cell has the same index.
    double days[35][4];
    double holidayNames[35][4];
    double rules[3][4];
};
// Static storage starts as zeros, and DrawPageCalendar takes a zero in the last rule's bottom edge
// as the sign that the tables are still to be filled. That edge must therefore stay non-zero once
// they are.
BlockGeometry Geometry;
} // namespace

// Divides the block's height into 77 parts: month name, thick rule, weekday names, thin rule, then
// five weeks of 10 parts from 26.5 to 76.5 and a closing rule in the last half part. A change to
// one band has to be matched in its neighbours, or they overlap.
void InitCalendarLayoutTables(void)
{
    BlockGeometry& g = Geometry;
    const double mn[4] = { 0.8, 5.0 / 77, 1, 14.0 / 77 };
    memcpy(g.monthName, mn, sizeof(mn));
    for (int c = 0; c < 7; c++) {
        // Columns are a seventh of the width less 0.005 at either side, so neighbouring texts stay
        // 0.01 of the block apart.
        double l = c / 7.0 + 0.005, r = (c + 1) / 7.0 - 0.005;
        const double wd[4] = { l, 13.0 / 55, r, 17.0 / 55 };
        memcpy(g.weekdays[c], wd, sizeof(wd));
        for (int row = 0; row < 5; row++) {
            // For row 0 the number runs from 26.5/77 plus a 0.01 gap to 34.5/77, and its holiday
            // name takes the strip from there to 36.5/77, where row 1 begins. Row 4 ends at
            // 76.5/77, the top of the closing rule.
            double dayTop = (row + 2.65) * 10 / 77 + 0.01, dayBottom = (row + 3.65) * 10 / 77 - 2.0 / 77;
            const double day[4] = { l, dayTop, r, dayBottom };
            const double hol[4] = { l, dayBottom, r, (row + 3.65) * 10 / 77 };
            memcpy(g.days[7 * row + c], day, sizeof(day));
            memcpy(g.holidayNames[7 * row + c], hol, sizeof(hol));
        }
    }
    const double rules[3][4] = { { 0, 15.0 / 77, 1, 16.0 / 77 },
                                 { 0, 26.0 / 77, 1, 26.5 / 77 },
                                 { 0, 76.5 / 77, 1, 1 } };
    memcpy(g.rules, rules, sizeof(rules));
}

// The scale decides the unit of the result: 1000 gives thousandths of the page, a block's size
// gives pieces within that block. Edges are rounded one by one, so two pieces with a common edge
// still meet after rounding.
static RECT FromFractions(const double f[4], double scaleX, double scaleY, int offX, int offY)
{
    RECT r = { offX + RoundHalf(f[0] * scaleX), offY + RoundHalf(f[1] * scaleY),
               offX + RoundHalf(f[2] * scaleX), offY + RoundHalf(f[3] * scaleY) };
    return r;
}

// The result is still in thousandths of the page. For a block from 25 to 375 the month name's left
// edge of 0.8 becomes 25 + 0.8 * 350 = 305.
static RECT InBlock(const RECT& b, const double f[4])
{
    return FromFractions(f, b.right - b.left, b.bottom - b.top, b.left, b.top);
}

// Thousandths of the page -> device units of a page rectangle; with offset or without.
static RECT ToDevice(const RECT& r, const RECT* page, int withOffset)
{
    // On a page 2000 units wide that starts at 50, a left edge of 25 becomes 50, or 100 with the
    // offset. Font fitting needs just the size and leaves the offset out, while drawing needs the
    // place on the target.
    int W = page->right - page->left, H = page->bottom - page->top;
    RECT d = { RoundHalf((double)r.left * W / 1000), RoundHalf((double)r.top * H / 1000),
               RoundHalf((double)r.right * W / 1000), RoundHalf((double)r.bottom * H / 1000) };
    if (withOffset)
        OffsetRect(&d, page->left, page->top);
    return d;
}

// Starts at the rectangle's height and goes up by one until the probe reaches the width or height
// limit, so a probe too wide at the start ends the search at once. There are two results: the
// return value is one above the last height measured, and lfHeight is normally one below the last
// height tried. With a height of 20 and a face that measures 20, it returns 21 and leaves 19 in
// the font.
int FitFontToRect(HDC dc, const char* probe, LOGFONTA* font, const RECT* page, const RECT* rect)
{
    RECT d = ToDevice(*rect, page, 0);
    int w = d.right - d.left, h = d.bottom - d.top;
    if (h < 1)
        return 1; // a height of 0 would ask for the default size
    font->lfHeight = h;
    HFONT f = CreateFontIndirectA(font);
    if (!f)
        return h;
    int e = h, last = h, len = lstrlenA(probe);
    // The guard ends the search for a face whose measured size stops growing before it meets
    // either limit.
    for (int guard = 0; guard < 4096; guard++) {
        HGDIOBJ old = SelectObject(dc, f);
        SIZE size = {};
        GetTextExtentPoint32A(dc, probe, len, &size);
        // The font has to leave the context before it is deleted, since GDI does not delete an
        // object that is still selected.
        SelectObject(dc, old);
        DeleteObject(f);
        f = nullptr;
        e++;
        if (size.cx >= w || size.cy >= h)
            break;
        font->lfHeight = e;
        last = e;
        f = CreateFontIndirectA(font);
        if (!f)
            break;
    }
    if (f)
        DeleteObject(f);
    // Very small results keep the height they have, because one less could reach 0, which has a
    // special meaning to the font mapper.
    if (last - 1 > 1)
        font->lfHeight = last - 1;
    return e;
}

// A block that grew in while the calendar was free-placed starts in the middle of the page.
static void DefaultFreeBlockRect(RECT* r, int k)
{
    // Shifts block k by 40 thousandths so that new blocks do not cover each other exactly: block 2
    // gets 330, 380, 630, 680. The remainder keeps the square of 300 on the page and would first
    // wrap at k = 10.
    int off = 40 * k;
    SetRect(r, 250 + off % 400, 300 + off % 400, 550 + off % 400, 600 + off % 400);
}

// Works in three steps that build on each other: place the year and the blocks, derive the pieces
// from the block rectangles, then fit fonts to those pieces on the given context. Geometry must be
// filled beforehand, or the pieces collapse to nothing.
void LayoutCalendarBlocks(HDC dc, const RECT* page, int relayout)
{
    CalendarSettings* c = PageCalendar();
    if (!c)
        return;
    SanitizeCalendarSettings(c);
    int p = c->Style.Position, n = c->BlockCount;
    if (p == CAL_POS_NONE)
        return;
    // Fixed positions are taken from the table and overwrite what was stored. The index needs a
    // BlockCount of 1 to 6, so the count is read after SanitizeCalendarSettings has run.
    if (relayout && p < CAL_POS_FREE) {
        const PlacementRow& row = Placements[n - 1][p];
        c->YearRect = FromFractions(row.year, 1000, 1000, 0, 0);
        for (int k = 0; k < n; k++)
            c->Blocks[k].BlockRect = FromFractions(row.blocks[k], 1000, 1000, 0, 0);
    } else {
        // Stored rectangles are kept here and just the empty ones get a default, so a calendar the
        // user has placed freely stays where it is.
        if (IsRectEmpty(&c->YearRect))
            SetRect(&c->YearRect, 25, 10, 325, 100);
        for (int k = 0; k < n; k++)
            if (IsRectEmpty(&c->Blocks[k].BlockRect))
                DefaultFreeBlockRect(&c->Blocks[k].BlockRect, k);
    }
    const BlockGeometry& g = Geometry;
    for (int k = 0; k < n; k++) {
        CalendarBlock& b = c->Blocks[k];
        b.MonthNameRect = InBlock(b.BlockRect, g.monthName);
        for (int i = 0; i < 7; i++)
            b.WeekdayRects[i] = InBlock(b.BlockRect, g.weekdays[i]);
        for (int i = 0; i < 35; i++) {
            b.DayRects[i] = InBlock(b.BlockRect, g.days[i]);
            b.HolidayNameRects[i] = InBlock(b.BlockRect, g.holidayNames[i]);
        }
        for (int i = 0; i < 3; i++) {
            b.RuleRects[i] = InBlock(b.BlockRect, g.rules[i]);
            // A thin rule can round to no height: in a block 50 thousandths high both edges of the
            // middle rule land 17 below the top. One thousandth is added so that the rectangle is
            // not empty.
            if (b.RuleRects[i].bottom == b.RuleRects[i].top)
                b.RuleRects[i].bottom = b.RuleRects[i].top + 1;
        }
    }
    char probe[16];
    snprintf(probe, sizeof(probe), "%d", c->Blocks[0].Year);
    c->YearFontHeight = FitFontToRect(dc, probe, &c->Style.YearFont, page, &c->YearRect);
    // The blocks share the style's fonts but may differ in size, so the fitted height is stored in
    // the block and the style's lfHeight is left with the last block's value. Drawing must use the
    // heights in the block.
    for (int k = 0; k < n; k++) {
        CalendarBlock& b = c->Blocks[k];
        b.MonthFontHeight = FitFontToRect(dc, "8888", &c->Style.MonthFont, page, &b.MonthNameRect);
        b.WeekdayFontHeight = FitFontToRect(dc, c->Style.NameStyle == 2 ? "8888" : "888",
                                            &c->Style.WeekdayFont, page, &b.WeekdayRects[0]);
        b.DayFontHeight = FitFontToRect(dc, "88", &c->Style.DayFont, page, &b.DayRects[0]);
        // Fitting writes to the font it is given, so a copy is used. Otherwise the low name strip
        // would overwrite the height just fitted for the day numbers.
        LOGFONTA probeFont = c->Style.DayFont; // the name strip is measured with the day face
        b.HolidayNameFontHeight = FitFontToRect(dc, "88888888", &probeFont, page, &b.HolidayNameRects[0]);
    }
}

// The caller owns the font and must delete it. The style's own LOGFONT keeps its height because a
// copy is changed.
static HFONT FontAt(const LOGFONTA& f, int height)
{
    LOGFONTA lf = f;
    lf.lfHeight = height;
    return CreateFontIndirectA(&lf);
}

// A font that could not be created means the text is left out. DT_SINGLELINE is what makes the
// vertical alignments in format work, and DT_NOPREFIX shows an ampersand in a name as it is. The
// text colour stays changed until DrawPageCalendar puts the old one back.
static void TextIn(HDC dc, HFONT font, COLORREF colour, const char* text, RECT r, UINT format)
{
    if (!font)
        return;
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    DrawTextA(dc, text, -1, &r, format | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    SelectObject(dc, old);
}

static void EditFrame(HDC dc, const RECT& r)
{
    // Dotted pens need a width of 1. The hollow brush and the transparent gaps keep the calendar
    // visible inside the frame.
    HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
    HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    int bk = SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SetBkMode(dc, bk);
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(pen);
    // Inverting the target makes the corner squares stand out on light and dark pictures alike.
    PatBlt(dc, r.left, r.top, 8, 8, DSTINVERT);
    PatBlt(dc, r.right - 8, r.top, 8, 8, DSTINVERT);
    PatBlt(dc, r.left, r.bottom - 8, 8, 8, DSTINVERT);
    PatBlt(dc, r.right - 8, r.bottom - 8, 8, 8, DSTINVERT);
}

static const unsigned char* PageHolidays(void)
{
    return PrintCentre ? PrintCentre->Holidays : nullptr;
}

// Leaves the chosen font and colour selected for the caller's next text output, so the caller must
// save the old font and restore it. A holiday takes precedence over the weekday colours: column 0
// is red, column 6 is blue, and the rest use the day colour unless the Monday rule applies.
void StyleDayText(HDC dc, const unsigned char* table, COLORREF holidayColour, COLORREF dayColour, int year,
                  int month, int day, int column, HFONT normal, HFONT holiday)
{
    char name[HOLIDAY_SLOT];
    if (GetHolidayName(table, year, month, day, column, name)) {
        SelectObject(dc, holiday);
        SetTextColor(dc, holidayColour);
        return;
    }
    SelectObject(dc, normal);
    COLORREF colour = dayColour;
    if (column == 0)
        colour = RGB(255, 0, 0);
    else if (column == 6)
        colour = RGB(0, 0, 255);
    else if (column == 1) {
        // a Monday after a named holiday is a substitute holiday
        int pm = month, pd = day - 1;
        // Day 0 stands for the last day of the month before: for Monday 1 March 2021 the day
        // looked up is 28 February.
        if (pd < 1) {
            pm = month == 1 ? 12 : month - 1;
            pd = MonthLength(year, pm);
        }
        char before[HOLIDAY_SLOT], jan[HOLIDAY_SLOT], oct[HOLIDAY_SLOT];
        LoadProgramString(IDS_PC_HOLIDAY_JANUARY, jan, sizeof(jan));
        LoadProgramString(IDS_PC_HOLIDAY_OCTOBER, oct, sizeof(oct));
        // The two names loaded from the resources are exceptions: a Monday after one of them keeps
        // the ordinary day colour.
        if (GetHolidayName(table, year, pm, pd, 1, before) && strcmp(before, jan) && strcmp(before, oct))
            colour = RGB(255, 0, 0);
    }
    SetTextColor(dc, colour);
}

// Takes its colours and holiday table from the current page, so a page calendar must exist when
// this is called.
void SetDayTextStyle(HDC dc, int year, int month, int day, int column, HFONT normal, HFONT holiday)
{
    CalendarSettings* c = PageCalendar();
    StyleDayText(dc, PageHolidays(), c->Style.HolidayDayColour, c->Style.DayColour, year, month, day, column,
                 normal, holiday);
}

static void DayNumberAt(HDC dc, const CalendarBlock& b, int day, int column, HFONT normal, HFONT holiday,
                        RECT r, UINT format)
{
    char text[8];
    snprintf(text, sizeof(text), "%d", day);
    // Selecting the normal font first is how the context's old font is obtained; SetDayTextStyle
    // may then select another one without saving it.
    HGDIOBJ old = SelectObject(dc, normal);
    SetDayTextStyle(dc, b.Year, b.Month, day, column, normal, holiday);
    DrawTextA(dc, text, -1, &r, format | DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, old);
}

static void DrawBlock(HDC dc, const RECT* page, const CalendarBlock& b, const CalendarStyle& st)
{
    for (const RECT& rule : b.RuleRects) {
        RECT r = ToDevice(rule, page, 1);
        FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }
    char text[64];
    HFONT f = FontAt(st.MonthFont, b.MonthFontHeight);
    CalendarMonthName(b.Month, st.NameStyle, text, sizeof(text));
    TextIn(dc, f, st.MonthColour, text, ToDevice(b.MonthNameRect, page, 1), DT_RIGHT | DT_BOTTOM);
    DeleteObject(f);
    f = FontAt(st.WeekdayFont, b.WeekdayFontHeight);
    for (int c = 0; c < 7; c++) {
        COLORREF colour = c == 0 ? RGB(255, 0, 0) : c == 6 ? RGB(0, 0, 255) : st.WeekdayColour;
        CalendarWeekdayName(c, st.NameStyle, text, sizeof(text));
        TextIn(dc, f, colour, text, ToDevice(b.WeekdayRects[c], page, 1), DT_CENTER | DT_VCENTER);
    }
    DeleteObject(f);
    // Cells with two dates use three fifths of the fitted height, so 20 becomes 12 and both
    // numbers find room in opposite corners.
    HFONT small = FontAt(st.DayFont, b.DayFontHeight * 3 / 5),
          smallHol = FontAt(st.HolidayDayFont, b.DayFontHeight * 3 / 5);
    HFONT full = FontAt(st.DayFont, b.DayFontHeight), fullHol = FontAt(st.HolidayDayFont, b.DayFontHeight);
    HFONT names = FontAt(st.HolidayNameFont, b.HolidayNameFontHeight);
    const unsigned char* table = PageHolidays();
    for (int k = 0; k < 35; k++) {
        const char* cell = b.DayTexts[k];
        int len = (int)strnlen(cell, 8);
        // An empty cell has no day, and a text without a terminator within its 8 bytes is skipped
        // because sscanf would read past the cell.
        if (!len || len >= 8)
            continue;
        int column = k % 7, first = 0, second = 0;
        RECT r = ToDevice(b.DayRects[k], page, 1);
        // A pair such as "23/30" has at least five characters. Both days are a week apart and
        // share the column, so they get the same weekday colour. For a single number second stays
        // 0, which later leaves out the second name lookup.
        if (len > 4 && sscanf(cell, "%d/%d", &first, &second) == 2) {
            DayNumberAt(dc, b, first, column, small, smallHol, r, DT_LEFT | DT_TOP);
            DayNumberAt(dc, b, second, column, small, smallHol, r, DT_RIGHT | DT_BOTTOM);
        } else if (sscanf(cell, "%d", &first) == 1) {
            DayNumberAt(dc, b, first, column, full, fullHol, r, DT_CENTER | DT_VCENTER);
        } else {
            continue;
        }
        // Room for two names, the space between them and the terminator.
        char name[HOLIDAY_SLOT * 2 + 2] = "", part[HOLIDAY_SLOT];
        GetHolidayName(table, b.Year, b.Month, first, column, name);
        if (second) {
            if (name[0])
                strcat(name, " ");
            GetHolidayName(table, b.Year, b.Month, second, column, part);
            strcat(name, part);
        }
        // a holiday without a name is a single space: nothing to show
        if (name[0] && strcmp(name, " "))
            TextIn(dc, names, st.HolidayNameColour, name, ToDevice(b.HolidayNameRects[k], page, 1),
                   DT_CENTER | DT_VCENTER);
    }
    HFONT made[] = { small, smallHol, full, fullHol, names };
    for (HFONT h : made)
        if (h)
            DeleteObject(h);
}

// Lays the calendar out afresh for this target and then draws the year and the blocks from the
// stored heights. Background mode and text colour are put back at the end, since the helpers
// change the colour freely.
void DrawPageCalendar(HDC dc, const RECT* target, int purpose)
{
    PrintCentreState* s = PrintCentre;
    CalendarSettings* c = PageCalendar();
    if (!s || s->Mode > PCMODE_CALENDAR || !c || c->Style.Position == CAL_POS_NONE)
        return;
    if (Geometry.rules[2][3] == 0)
        InitCalendarLayoutTables();
    // The fitted heights belong to the context they were measured on and live in the shared
    // settings, so screen and printer output each need a new layout first. A free position passes
    // 0, which keeps the user's rectangles.
    LayoutCalendarBlocks(dc, target, c->Style.Position != CAL_POS_FREE);
    int bk = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = GetTextColor(dc);
    char year[16];
    snprintf(year, sizeof(year), "%d", c->Blocks[0].Year);
    HFONT f = FontAt(c->Style.YearFont, c->YearFontHeight);
    RECT yr = ToDevice(c->YearRect, target, 1);
    TextIn(dc, f, c->Style.YearColour, year, yr, DT_CENTER | DT_VCENTER);
    if (f)
        DeleteObject(f);
    // Frames and corner squares are editing aids and stay out of output for other purposes.
    if (purpose == DRAW_SCREEN)
        EditFrame(dc, yr);
    for (int k = 0; k < c->BlockCount; k++) {
        DrawBlock(dc, target, c->Blocks[k], c->Style);
        if (purpose == DRAW_SCREEN)
            EditFrame(dc, ToDevice(c->Blocks[k].BlockRect, target, 1));
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, bk);
}

static int HitRect(POINT pt, const RECT& thousandths, int kind, RECT* out)
{
    // The page is taken to start at 0, 0, so the point must be relative to the page's corner.
    // Right and bottom edges are outside, but a point on one of the item's handles counts as a hit
    // too. The rectangle is handed out on a hit and left untouched otherwise.
    RECT page = { 0, 0, PageWidth(), PageHeight() };
    RECT r = ToDevice(thousandths, &page, 0);
    int hit = (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) ||
              ItemHandleFromPoint(&pt, &r, kind) != 0;
    if (hit && out)
        *out = r;
    return hit;
}

int YearLabelHitTest(POINT pt, RECT* out)
{
    CalendarSettings* c = PageCalendar();
    if (!c || PrintCentre->Mode > PCMODE_CALENDAR || c->Style.Position == CAL_POS_NONE)
        return 0;
    return HitRect(pt, c->YearRect, HIT_YEAR, out);
}

int CalendarBlockFromPoint(POINT pt, RECT* out)
{
    CalendarSettings* c = PageCalendar();
    if (!c || PrintCentre->Mode > PCMODE_CALENDAR || c->Style.Position == CAL_POS_NONE)
        return -1;
    // Tests the rectangles as the last layout left them. Where blocks overlap, the lowest index
    // wins.
    for (int k = 0; k < c->BlockCount && k < 6; k++)
        if (HitRect(pt, c->Blocks[k].BlockRect, HIT_CALENDAR, out))
            return k;
    return -1;
}
