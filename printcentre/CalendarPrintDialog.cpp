// The stand-alone calendar print's run: the default printer, the set-up dialog with its preview, the
// settings and holidays kept, and one print job per copy.
#include "CalendarPrint.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "Common.h"
#include <commdlg.h>
#include <stdio.h>
#include <string.h>

// Runs a calendar print from the first printer check to the last copy, around one modal dialog.
// PrintCalendarPages allocates the shared CalendarPrint data, and the dialog fills it with date,
// style, printer and preview. A change in the dialog updates the style, months or page metrics
// first, then the layouts, then the preview, because later steps read what earlier ones stored. On
// OK the printer context stays in PageSetupMetrics for the copies, which use the layout the dialog
// computed; on cancel it is deleted. The data must outlive the dialog and is released at the end
// of the run.
static const char* ShelfProfile(void)
{
    return CalendarShelfProfilePath ? CalendarShelfProfilePath() : nullptr;
}

void InitCalendarDefaultFonts(CalendarStyle* style)
{
    SetDefaultCalendarStyle(style);
}

// The active fonts are the arrays' entries of the current name style.
static void TakeNameStyleFonts(CalendarStyle* st)
{
    // NameStyle indexes arrays of three and must be 0 to 2 here. Call this after a change of
    // NameStyle or of an array entry, or the active fonts keep the old values.
    int n = st->NameStyle;
    st->YearFont = st->YearFontByStyle[n];
    st->MonthFont = st->MonthFontByStyle[n];
    st->WeekdayFont = st->WeekdayFontByStyle[n];
    st->DayFont = st->DayFontByStyle[n];
    st->HolidayDayFont = st->HolidayDayFontByStyle[n];
    st->HolidayNameFont = st->HolidayNameFontByStyle[n];
}

static void LoadCalendarPrintStyle(void)
{
    CalendarStyle& st = CalendarPrintStyle;
    const char* shelf = ShelfProfile();
    // Uses the same section, key and structure size as EndCalendarSetup. Without a profile path or
    // a readable entry the defaults apply.
    if (!shelf || !*shelf || !ReadProfileStruct("Calendar", "Config2", &st, sizeof(st), shelf)) {
        InitCalendarDefaultFonts(&st);
        st.NameStyle = 0;
    }
    // The stored structure may hold other values, and this one is about to be used as an array
    // index.
    if (st.NameStyle < 0 || st.NameStyle > 2)
        st.NameStyle = 0;
    LOGFONTA* arrays[] = { st.YearFontByStyle, st.MonthFontByStyle,      st.WeekdayFontByStyle,
                           st.DayFontByStyle,  st.HolidayDayFontByStyle, st.HolidayNameFontByStyle };
    // Face names come from the profile as raw bytes, so they are terminated before
    // TakeNameStyleFonts copies them to the active fonts.
    for (LOGFONTA* fonts : arrays)
        for (int k = 0; k < 3; k++)
            fonts[k].lfFaceName[LF_FACESIZE - 1] = 0;
    TakeNameStyleFonts(&st);
    // The set-up starts with the first print style whatever was stored. This has to be settled
    // before ApplyStyleOrientation reads it.
    st.Position = 0;
}

void UpdateCalendarPrintMonths(void)
{
    CalendarPrintMonths* m = CalendarPrint ? CalendarPrint->Months : nullptr;
    if (!m)
        return;
    CalendarPrintMonth* k = m->Months;
    // Brings the main month into range before the neighbours are derived from it. January 2024
    // gives December 2023 and February 2024; the three grids are then rebuilt together so that
    // they cannot disagree.
    if (k[0].Month < 1 || k[0].Month > 12)
        k[0].Month = k[0].Month < 1 ? 1 : 12;
    if (k[0].Year < 1 || k[0].Year > 9999)
        k[0].Year = k[0].Year < 1 ? 1 : 9999;
    k[1].Year = k[0].Month == 1 ? k[0].Year - 1 : k[0].Year;
    k[1].Month = k[0].Month == 1 ? 12 : k[0].Month - 1;
    k[2].Year = k[0].Month == 12 ? k[0].Year + 1 : k[0].Year;
    k[2].Month = k[0].Month == 12 ? 1 : k[0].Month + 1;
    for (int i = 0; i < 3; i++)
        BuildMonthGrid(k[i].Days, k[i].Year, k[i].Month);
}

int OpenCalendarPrintData(void)
{
    CalendarPrintData* p = (CalendarPrintData*)AllocPtr(sizeof(CalendarPrintData));
    if (!p)
        return 0;
    p->Tables = (CalendarPrintTables*)AllocPtr(sizeof(CalendarPrintTables));
    p->PrinterLayout = (CalendarPrintLayout*)AllocPtr(sizeof(CalendarPrintLayout));
    p->PreviewLayout = (CalendarPrintLayout*)AllocPtr(sizeof(CalendarPrintLayout));
    p->Months = (CalendarPrintMonths*)AllocPtr(sizeof(CalendarPrintMonths));
    StandaloneHolidays = (unsigned char*)AllocPtr(HOLIDAY_FILE_SIZE);
    // Set before the allocations are tested, because CloseCalendarPrintData finds what it has to
    // free through this pointer.
    CalendarPrint = p;
    if (!p->Tables || !p->PrinterLayout || !p->PreviewLayout || !p->Months || !StandaloneHolidays) {
        // Freed ahead of the close call so that a table that was not read is not written over the
        // holiday file: closing writes the table just when the pointer is set.
        FreePtr(&StandaloneHolidays);
        CloseCalendarPrintData();
        return 0;
    }
    ReadHolidayFile(p->HolidayPath, StandaloneHolidays);
    return 1;
}

void CloseCalendarPrintData(void)
{
    CalendarPrintData* p = CalendarPrint;
    if (!p)
        return;
    // Holidays are written back whether the dialog ended with OK or cancel. This must come before
    // the table and the path are freed.
    if (StandaloneHolidays)
        WriteHolidayFile(p->HolidayPath, StandaloneHolidays);
    FreePtr(&StandaloneHolidays);
    FreePtr(&p->Tables);
    FreePtr(&p->PrinterLayout);
    FreePtr(&p->PreviewLayout);
    FreePtr(&p->Months);
    FreePtr(&p->PreviewPicture);
    CalendarPrint = nullptr;
    FreePtr(&p);
}

void ApplyStyleOrientation(void)
{
    PageMetrics& m = PageSetupMetrics;
    DEVMODEA* dm = m.DevMode ? (DEVMODEA*)GlobalLock(m.DevMode) : nullptr;
    if (dm) {
        // The driver heeds dmOrientation when its bit in dmFields is set. The block stays locked
        // until CreateDCA has read it.
        dm->dmOrientation =
            StyleIsPortrait(CalendarPrintStyle.Position) ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        dm->dmFields |= DM_ORIENTATION;
    }
    HDC dc = CreateDCA(nullptr, m.PrinterName, nullptr, dm);
    if (dm)
        GlobalUnlock(m.DevMode);
    if (!dc)
        return; // the old context stays
    // The old context is deleted once its replacement exists, so a failed creation still leaves a
    // usable one. The print dialog's handle is then updated because it would otherwise name a
    // deleted context.
    if (m.PrinterDC)
        DeleteDC(m.PrinterDC);
    m.PrinterDC = dc;
    if (CalendarPrint)
        CalendarPrint->PrintDialog.hDC = dc;
}

// The preview keeps its place and height and takes the printable area's proportions.
static void PlacePreview(HWND d)
{
    CalendarPrintData* p = CalendarPrint;
    // The source is copied because the call writes its result to p->Preview. The printable area
    // depends on that new rectangle, and the layout on both, so the order of the calls matters.
    RECT in = p->Preview;
    PreviewRectForHeight(&p->Preview, &in);
    PrintAreaInPreview(&p->Preview, &p->PreviewArea);
    FitDialogToPreview(d, &p->Preview);
    LayoutCalendarPrintPage(d, &p->Preview, &p->PreviewArea);
}

void ApplyCalendarPageSetup(HWND d, const PRINTDLGA* result, int invalidate)
{
    // The metrics are taken twice: first from the chosen printer, then again after
    // ApplyStyleOrientation may have replaced the context, since portrait and landscape measure
    // differently. The preview follows once they are final.
    UpdatePageMetrics(result);
    ApplyStyleOrientation();
    UpdatePageMetrics(nullptr);
    PlacePreview(d);
    if (invalidate)
        InvalidateRect(d, nullptr, TRUE);
}

static void CheckRadios(HWND d)
{
    // Relies on consecutive control ids in the order of the styles and name styles.
    CheckRadioButton(d, IDC_CPS_STYLE_FIRST, IDC_CPS_STYLE_LAST,
                     IDC_CPS_STYLE_FIRST + CalendarPrintStyle.Position);
    CheckRadioButton(d, IDC_CPS_NAMES_FIRST, IDC_CPS_NAMES_LAST,
                     IDC_CPS_NAMES_FIRST + CalendarPrintStyle.NameStyle);
}

static void FillDateCombos(HWND d)
{
    const CalendarPrintMonth& m = CalendarPrint->Months->Months[0];
    char text[16];
    // Years and months are added in falling order, so the index is 2090 - year or 12 - month: 2024
    // is entry 66 and March is entry 9. OnCalendarSetupCommand reverses this, so both places must
    // change together, and the boxes must not sort their entries.
    for (int y = 2090; y >= 1990; y--) {
        snprintf(text, sizeof(text), "%d", y);
        SendDlgItemMessageA(d, IDC_CPS_YEAR, CB_ADDSTRING, 0, (LPARAM)text);
    }
    for (int month = 12; month >= 1; month--) {
        snprintf(text, sizeof(text), "%d", month);
        SendDlgItemMessageA(d, IDC_CPS_MONTH, CB_ADDSTRING, 0, (LPARAM)text);
    }
    // a year outside the list leaves the box without a selection
    SendDlgItemMessageA(d, IDC_CPS_YEAR, CB_SETCURSEL, m.Year >= 1990 && m.Year <= 2090 ? 2090 - m.Year : -1,
                        0);
    SendDlgItemMessageA(d, IDC_CPS_MONTH, CB_SETCURSEL, 12 - m.Month, 0);
}

static int OpenCalendarSetup(HWND d)
{
    CalendarPrintData* p = CalendarPrint;
    SYSTEMTIME now;
    GetLocalTime(&now);
    p->Months->Today = now.wDay;
    p->Months->Months[0].Year = now.wYear;
    p->Months->Months[0].Month = now.wMonth;
    ReadPrintAreaSetting(ShelfProfile());
    // Remembered after reading and before the user can change it, so that cancel can put it back.
    p->AreaAtOpening = PageSetupArea;
    LoadCalendarPrintStyle();
    UpdateCalendarPrintMonths();
    InitCalendarPrintTables();
    PRINTDLGA& pd = p->PrintDialog;
    // Without a printer there is nothing to measure, and the dialog ends with 0 before the modal
    // state has begun.
    if (!OpenDefaultPrinter(d, &pd))
        return 0;
    UpdatePageMetrics(&pd);
    ApplyStyleOrientation();
    UpdatePageMetrics(nullptr);
    ShowPageSetupControls(d);
    HWND holder = GetDlgItem(d, IDC_PS_PREVIEW);
    GetWindowRect(holder, &p->Preview);
    // A RECT is passed as two points to turn screen into client coordinates. The holder control is
    // then shrunk to nothing so that it does not cover the preview the dialog paints there itself.
    MapWindowPoints(nullptr, d, (POINT*)&p->Preview, 2);
    SetWindowPos(holder, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlacePreview(d);
    CheckRadios(d);
    FillDateCombos(d);
    // Repaints of the preview draw this small copy, while the print uses the caller's picture.
    if (p->Picture)
        p->PreviewPicture = GetJustifyedDib(p->Picture, 200, 200, 0, 1, 0);
    InvalidateRect(d, nullptr, TRUE);
    CenterWindow(d);
    BeginModalState();
    // Tells WM_DESTROY that there is a modal state to end, which is not so when opening failed
    // earlier.
    p->Modal = 1;
    return 1;
}

static void PaintPreview(HWND d, HDC dc)
{
    CalendarPrintData* p = CalendarPrint;
    int w = p->Preview.right - p->Preview.left, h = p->Preview.bottom - p->Preview.top;
    if (w < 1 || h < 1)
        return;
    HDC mem = CreateCompatibleDC(dc);
    // Made compatible with the window's context, because a new memory context holds a monochrome
    // bitmap and would give a monochrome preview.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    if (mem && bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        RECT all = { 0, 0, w, h };
        FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(224, 224, 224));
        SetBkMode(mem, OPAQUE);
        SetBkColor(mem, RGB(255, 255, 255));
        // Hatching covers the whole sheet and the printable area is then painted white, which
        // leaves the margins hatched.
        FillRect(mem, &all, hatch);
        DeleteObject(hatch);
        RECT area = p->PreviewArea;
        // The bitmap starts at 0, 0 while the stored rectangles are in dialog coordinates, so the
        // preview's corner is subtracted.
        OffsetRect(&area, -p->Preview.left, -p->Preview.top);
        FillRect(mem, &area, (HBRUSH)GetStockObject(WHITE_BRUSH));
        DrawCalendarPrintPage(mem, p->PreviewPicture, p->PreviewLayout);
        BitBlt(dc, p->Preview.left, p->Preview.top, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (mem)
        DeleteDC(mem);
    (void)d;
}

static void ChangePrinter(HWND d)
{
    CalendarPrintData* p = CalendarPrint;
    PRINTDLGA& pd = p->PrintDialog;
    // A cancelled choice keeps the metrics and layout as they are; the controls are refreshed
    // either way.
    if (ChooseOtherPrinter(d, &pd))
        ApplyCalendarPageSetup(d, &pd, 0);
    ShowPageSetupControls(d);
    InvalidateRect(d, nullptr, TRUE);
}

static void ChooseFontOfRole(HWND d, int id)
{
    CalendarStyle& st = CalendarPrintStyle;
    int n = st.NameStyle;
    // Edits the entry of the current name style, so the other two keep their fonts, whereas a role
    // has one colour for all three. The active fonts are copied again once the choice is
    // confirmed.
    LOGFONTA* font = id == IDC_CALFONT_YEAR          ? &st.YearFontByStyle[n]
                     : id == IDC_CALFONT_MONTH       ? &st.MonthFontByStyle[n]
                     : id == IDC_CALFONT_WEEKDAY     ? &st.WeekdayFontByStyle[n]
                     : id == IDC_CALFONT_DAY         ? &st.DayFontByStyle[n]
                     : id == IDC_CALFONT_HOLIDAY_DAY ? &st.HolidayDayFontByStyle[n]
                                                     : &st.HolidayNameFontByStyle[n];
    COLORREF* colour = id == IDC_CALFONT_YEAR          ? &st.YearColour
                       : id == IDC_CALFONT_MONTH       ? &st.MonthColour
                       : id == IDC_CALFONT_WEEKDAY     ? &st.WeekdayColour
                       : id == IDC_CALFONT_DAY         ? &st.DayColour
                       : id == IDC_CALFONT_HOLIDAY_DAY ? &st.HolidayDayColour
                                                       : &st.HolidayNameColour;
    if (ChooseCalendarFontAt(d, font, colour, 20, 0))
        TakeNameStyleFonts(&st);
}

static void Relayout(HWND d)
{
    LayoutCalendarPrintPage(d, &CalendarPrint->Preview, &CalendarPrint->PreviewArea);
    // No erasing is needed, as the preview keeps its rectangle and is copied over it in one piece.
    InvalidateRect(d, nullptr, FALSE);
}

static void EndCalendarSetup(HWND d, int result)
{
    // OK stores the settings and leaves the printer context for PrintCalendarPages, which takes it
    // over. Cancel restores the print area and deletes the context. Style changes need no undoing,
    // since the next set-up loads the style again.
    if (result) {
        const char* shelf = ShelfProfile();
        if (shelf && *shelf)
            WriteProfileStruct("Calendar", "Config2", &CalendarPrintStyle, sizeof(CalendarPrintStyle), shelf);
        WritePrintAreaSetting(shelf);
    } else {
        PageSetupArea = CalendarPrint->AreaAtOpening;
        if (PageSetupMetrics.PrinterDC)
            DeleteDC(PageSetupMetrics.PrinterDC);
        PageSetupMetrics.PrinterDC = nullptr;
    }
    EndDialog(d, result);
}

static void OnCalendarSetupCommand(HWND d, int id, int code)
{
    CalendarPrintData* p = CalendarPrint;
    CalendarStyle& st = CalendarPrintStyle;
    switch (id) {
    case IDOK: EndCalendarSetup(d, 1); return;
    case IDCANCEL: EndCalendarSetup(d, 0); return;
    case IDC_PS_CHANGE_PRINTER: ChangePrinter(d); return;
    case IDC_CPS_YEAR:
    case IDC_CPS_MONTH:
        if (code == CBN_SELCHANGE) {
            // The result is negative when nothing is selected, and the stored value then stays: a
            // year outside the list survives a change of the month.
            int ys = (int)SendDlgItemMessageA(d, IDC_CPS_YEAR, CB_GETCURSEL, 0, 0);
            int ms = (int)SendDlgItemMessageA(d, IDC_CPS_MONTH, CB_GETCURSEL, 0, 0);
            if (ys >= 0)
                p->Months->Months[0].Year = 2090 - ys;
            if (ms >= 0)
                p->Months->Months[0].Month = 12 - ms;
            UpdateCalendarPrintMonths();
            Relayout(d);
        }
        return;
    case IDC_PS_MARGIN_LEFT:
    case IDC_PS_MARGIN_RIGHT:
    case IDC_PS_MARGIN_TOP:
    case IDC_PS_MARGIN_BOTTOM:
        // Filling the edit fields from code raises EN_CHANGE too. The flag keeps such changes from
        // being taken as the user's input.
        if (code == EN_CHANGE && !PageSetupFilling) {
            TakePageSetupEdits(d);
            ApplyCalendarPageSetup(d, nullptr, 0);
            InvalidateRect(d, nullptr, TRUE);
        }
        return;
    case IDC_CPS_HOLIDAYS:
        DialogBoxParamA(GetModuleHandleA(nullptr), "HOLIDAYDIALOG", d, HolidayDlgProc, 0);
        // Holidays affect how days are drawn but not their places, so a repaint is enough.
        InvalidateRect(d, nullptr, FALSE);
        return;
    case IDC_CALFONT_YEAR:
    case IDC_CALFONT_MONTH:
    case IDC_CALFONT_WEEKDAY:
    case IDC_CALFONT_DAY:
    case IDC_CALFONT_HOLIDAY_DAY:
    case IDC_CALFONT_HOLIDAY_NAME:
        ChooseFontOfRole(d, id);
        Relayout(d);
        return;
    }
    if (id >= IDC_CPS_STYLE_FIRST && id <= IDC_CPS_STYLE_LAST && code == BN_CLICKED) {
        int style = id - IDC_CPS_STYLE_FIRST;
        // Clicking the button already chosen also sends BN_CLICKED and is ignored. A new style can
        // turn the page, so it needs the whole page set-up, while a new name style changes fonts
        // and needs just a new layout.
        if (style != st.Position) {
            st.Position = style;
            ApplyCalendarPageSetup(d, nullptr, 0);
            ShowPageSetupControls(d);
            InvalidateRect(d, nullptr, TRUE);
        }
    } else if (id >= IDC_CPS_NAMES_FIRST && id <= IDC_CPS_NAMES_LAST && code == BN_CLICKED) {
        int names = id - IDC_CPS_NAMES_FIRST;
        if (names != st.NameStyle) {
            st.NameStyle = names;
            TakeNameStyleFonts(&st);
            Relayout(d);
        }
    }
}

INT_PTR CALLBACK CalendarSetupDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        if (!CalendarPrint || !OpenCalendarSetup(d))
            EndDialog(d, 0);
        return TRUE;
    case WM_COMMAND:
        if (CalendarPrint)
            OnCalendarSetupCommand(d, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without data, because Windows keeps sending WM_PAINT
        // until the region is validated.
        HDC dc = BeginPaint(d, &ps);
        if (CalendarPrint)
            PaintPreview(d, dc);
        EndPaint(d, &ps);
        return TRUE;
    }
    case WM_CLOSE: EndCalendarSetup(d, 0); return TRUE;
    case WM_DESTROY:
        if (CalendarPrint) {
            // The preview copy ends with the dialog. CloseCalendarPrintData frees the same field
            // later and relies on FreePtr having cleared it.
            FreePtr(&CalendarPrint->PreviewPicture);
            if (CalendarPrint->Modal)
                EndModalState(GetParent(d));
            CalendarPrint->Modal = 0;
        }
        return FALSE;
    }
    return FALSE;
}

static void ReleaseKeptPrinter(void)
{
    PageMetrics& m = PageSetupMetrics;
    // Both handles are cleared after freeing, so the routine can run at the start and the end of a
    // print without freeing anything twice.
    if (m.DevMode)
        GlobalFree(m.DevMode);
    if (m.DevNames)
        GlobalFree(m.DevNames);
    m.DevMode = m.DevNames = nullptr;
}

static void PrintCalendarCopies(HWND owner)
{
    CalendarPrintData* p = CalendarPrint;
    HDC dc = PageSetupMetrics.PrinterDC;
    EnableWindow(owner, FALSE);
    // The abort state is checked between copies. A copy whose job cannot be started is skipped and
    // the next one is still tried; a job that started without a page is aborted so that it does
    // not stay open.
    for (int copy = 0; copy < PageSetupMetrics.Copies && !PrintAborted(); copy++) {
        DOCINFOA di = {};
        di.cbSize = sizeof(di);
        di.lpszDocName = p->DocumentName;
        if (StartDocA(dc, &di) <= 0)
            continue;
        if (StartPage(dc) <= 0) {
            AbortDoc(dc);
            continue;
        }
        // PrinterLayout was computed in the dialog for this printer context, so the context must
        // not be replaced between OK and this point.
        DrawCalendarPrintPage(dc, p->Picture, p->PrinterLayout);
        EndPage(dc);
        EndDoc(dc);
    }
    EnableWindow(owner, TRUE);
}

// Returns 1 after a cancelled dialog as well. It returns 0 when there is no default printer,
// memory is short or the abort handling cannot be set up.
int PrintCalendarPages(HWND owner, const void* dib, const char* documentName)
{
    if (!HasDefaultPrinter(owner)) {
        ShowError(owner, IDS_PC_NO_DEFAULT_PRINTER);
        return 0;
    }
    if (!OpenCalendarPrintData())
        return 0;
    CalendarPrintData* p = CalendarPrint;
    // A count of 0 would make the copy loop end before its first pass.
    if (!PageSetupMetrics.Copies)
        PageSetupMetrics.Copies = 1;
    lstrcpynA(p->DocumentName, documentName ? documentName : "", sizeof(p->DocumentName));
    ReleaseKeptPrinter();
    if (PageSetupMetrics.PrinterDC) // left from an earlier set-up that did not end its job
        DeleteDC(PageSetupMetrics.PrinterDC);
    PageSetupMetrics.PrinterDC = nullptr;
    // Borrowed from the caller, who must keep it valid until this function returns; closing the
    // data does not free it.
    p->Picture = dib;
    INT_PTR ran =
        DialogBoxParamA(GetModuleHandleA(nullptr), "CALENDARSETUPDIALOG", owner, CalendarSetupDlgProc, 0);
    // The dialog can also end with 0 or fail to open, so just an OK with a context at hand leads
    // to printing.
    if (ran == 1 && PageSetupMetrics.PrinterDC) {
        if (!BeginPrintAbort(owner, PageSetupMetrics.PrinterDC)) {
            DeleteDC(PageSetupMetrics.PrinterDC);
            PageSetupMetrics.PrinterDC = nullptr;
            ReleaseKeptPrinter();
            CloseCalendarPrintData();
            return 0;
        }
        PrintCalendarCopies(owner);
        EndPrintAbort();
        // The context is deleted after EndPrintAbort and then cleared, so the next run does not
        // delete it a second time.
        DeleteDC(PageSetupMetrics.PrinterDC);
        PageSetupMetrics.PrinterDC = nullptr;
    }
    ReleaseKeptPrinter();
    CloseCalendarPrintData();
    return 1;
}
