// The album catalogue print's run: the default printer, the set-up dialog with its live preview, the
// settings kept in the shelf profile, and the print job.
#include "CatalogPrint.h"
#include "Calendar.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumSelection.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumWorkers.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "TimerIds.h"
#include "Common.h"
#include <commctrl.h>
#include <stdio.h>
#include <string.h>

// Runs the catalogue print from the set-up dialog to the finished job. PrintAlbumCatalog allocates
// the run's state, publishes it through CatalogRun for the dialog's handlers, and after OK prints
// on the context kept in PageSetupMetrics. Handlers change the options in that state, recompute
// the bands and invalidate the preview, which WM_PAINT draws with the same functions that print.
// Typed changes to the grid, range or page offset restart a timer of this length, so pages are
// recounted once typing pauses. While Filling is set, edit notifications caused by the code's own
// writes are ignored.
enum { CATALOG_TIMER_MS = 2000 };

// The result may be null, and an empty path is also possible, so code that reads or writes the
// options tests for both.
static const char* ShelfProfile(void)
{
    return CalendarShelfProfilePath ? CalendarShelfProfilePath() : nullptr;
}

// A stored record wins and is clamped; without a profile or a readable record the defaults are
// used.
static void LoadCatalogOptions(CatalogPrintOptions* o, AlbumRecord* album)
{
    const char* shelf = ShelfProfile();
    // A null value makes the profile call delete the Option0 key.
    if (shelf && *shelf)
        WritePrivateProfileStringA("PrntAbm", "Option0", nullptr, shelf);
    if (shelf && *shelf && ReadProfileStruct("PrntAbm", "Option", o, sizeof(*o), shelf)) {
        ClampCatalogPrintOptions(o);
        return;
    }
    // The terminator is set on a copy, so the album's own font stays unchanged. An empty face name
    // selects the default font through the null pointer.
    LOGFONTA albumFont = album->AbmTxtF;
    albumFont.lfFaceName[LF_FACESIZE - 1] = 0;
    SetDefaultCatalogPrintOptions(o, PageSetupMetrics.AreaWidth, PageSetupMetrics.AreaHeight,
                                  albumFont.lfFaceName[0] ? &albumFont : nullptr);
}

// The preview keeps its place and height and takes the printable area's proportions.
static void PlacePreview(HWND d)
{
    CatalogPrintData* r = CatalogRun;
    RECT in = r->Preview;
    PreviewRectForHeight(&r->Preview, &in);
    PrintAreaInPreview(&r->Preview, &r->PreviewArea);
    FitDialogToPreview(d, &r->Preview);
}

// The bands must be current before the repaint reads them. The background is not erased because
// the preview bitmap covers the whole rectangle.
static void Redraw(HWND d)
{
    ComputeCatalogBands();
    InvalidateRect(d, &CatalogRun->Preview, FALSE);
}

// Called with the print dialog's data when the printer is opened or changed, and with null when
// only margins changed. The metrics are updated before the context is made, since its printer name
// and DevMode come from them, and again afterwards for the new context.
void RecreateCatalogPrinterDC(HWND d, const PRINTDLGA* result)
{
    UpdatePageMetrics(result);
    PageMetrics& m = PageSetupMetrics;
    DEVMODEA* dm = m.DevMode ? (DEVMODEA*)GlobalLock(m.DevMode) : nullptr;
    if (dm) {
        // Portrait is forced whatever the printer's own setting; without the dmFields bit the
        // driver would ignore the orientation value.
        dm->dmOrientation = DMORIENT_PORTRAIT;
        dm->dmFields |= DM_ORIENTATION;
    }
    HDC dc = CreateDCA(nullptr, m.PrinterName, nullptr, dm);
    if (dm)
        GlobalUnlock(m.DevMode);
    if (dc) { // else the old context stays
        // The old context is deleted only once its replacement exists, so a failed CreateDCA still
        // leaves one to measure and print with.
        if (m.PrinterDC)
            DeleteDC(m.PrinterDC);
        m.PrinterDC = dc;
        // This is the same handle, not a second context; ReleaseKeptPrinter deletes it through
        // PageSetupMetrics.
        CatalogRun->PrintDialog.hDC = dc;
    }
    UpdatePageMetrics(nullptr);
    PlacePreview(d);
    ComputeCatalogBands();
    // The whole dialog is erased because the preview may have changed size and left old pixels
    // around it.
    InvalidateRect(d, nullptr, TRUE);
}

// Recounts the pages, then brings the range, the previewed page, the two step buttons and the page
// text into line with the count. It must run after anything that alters the count or PreviewPage.
void UpdateCatalogPageCount(HWND d)
{
    CatalogPrintData* r = CatalogRun;
    r->PageCount = CountCatalogPages();
    int from = r->From, to = r->To;
    // Both at 0 means that no range has been entered yet, so it becomes the whole catalogue.
    if (!r->From && !r->To) {
        r->From = 1;
        r->To = r->PageCount;
    }
    // From is settled first because it is the lower bound for To. With 12 pages, 9 to 5 becomes 9
    // to 9, and 15 to 20 becomes 12 to 12.
    r->From = r->From < 1 ? 1 : r->From > r->PageCount ? r->PageCount : r->From;
    r->To = r->To < r->From ? r->From : r->To > r->PageCount ? r->PageCount : r->To;
    if (r->From != from || r->To != to) {
        r->Filling = 1;
        SetDlgItemInt(d, IDC_SPP_FIRST, r->From, FALSE);
        SetDlgItemInt(d, IDC_SPP_LAST, r->To, FALSE);
        r->Filling = 0;
        // The preview jumps to the range's start only when an entered range was corrected, not
        // when the empty one was first filled.
        if (from || to)
            r->PreviewPage = r->From;
    }
    // This also catches a step past either end made by the previous and next buttons.
    if (r->PreviewPage > r->PageCount || r->PreviewPage < 1)
        r->PreviewPage = 1;
    EnableWindow(GetDlgItem(d, IDC_CAP_PREVIOUS), r->PreviewPage >= 2 && r->PageCount >= 2);
    EnableWindow(GetDlgItem(d, IDC_CAP_NEXT), r->PreviewPage < r->PageCount);
    char text[32];
    snprintf(text, sizeof(text), "%d / %d", r->PreviewPage, r->PageCount);
    SetDlgItemTextA(d, IDC_CAP_PAGE_TEXT, text);
    InvalidateRect(d, &r->Preview, FALSE);
}

static void EnableParts(HWND d)
{
    const CatalogPrintOptions& o = CatalogRun->Options;
    struct Part {
        int on;
        int ids[4];
    } parts[] = {
        { o.PrintTexts, { IDC_CAP_TEXT_FONT, IDC_CAP_LINES, IDC_CAP_LINES_SPIN, 0 } },
        { o.PrintTitle, { IDC_CAP_TITLE_FONT, IDC_CAP_TITLE_SIZE, IDC_CAP_TITLE, 0 } },
        { o.PrintFooter, { IDC_CAP_FOOTER_FONT, IDC_CAP_FOOTER_SIZE, IDC_CAP_FOOTER, 0 } },
        { o.PrintPageNumbers, { IDC_CAP_NUMBER_FONT, IDC_CAP_NUMBER_SIZE, 0, 0 } },
    };
    // The zeros in the table only pad the shorter lists and are skipped.
    for (const Part& p : parts)
        for (int id : p.ids)
            if (id)
                EnableWindow(GetDlgItem(d, id), p.on != 0);
    int positions[] = { IDC_CAP_NUMBER_TOP_LEFT, IDC_CAP_NUMBER_TOP_RIGHT, IDC_CAP_NUMBER_BOTTOM_LEFT,
                        IDC_CAP_NUMBER_BOTTOM_RIGHT, IDC_CAP_NUMBER_BOTTOM_CENTRE };
    for (int id : positions)
        EnableWindow(GetDlgItem(d, id), o.PrintPageNumbers != 0);
    // The from and to edits can be used only while the from-to range is chosen.
    EnableWindow(GetDlgItem(d, IDC_SPP_FIRST), o.PrintRange == 2);
    EnableWindow(GetDlgItem(d, IDC_SPP_LAST), o.PrintRange == 2);
}

// The default case serves the top right position and any unknown value, so one button is always
// found.
static int PositionButton(int position)
{
    switch (position) {
    case CPN_TOP_LEFT: return IDC_CAP_NUMBER_TOP_LEFT;
    case CPN_BOTTOM_LEFT: return IDC_CAP_NUMBER_BOTTOM_LEFT;
    case CPN_BOTTOM_RIGHT: return IDC_CAP_NUMBER_BOTTOM_RIGHT;
    case CPN_BOTTOM_CENTRE: return IDC_CAP_NUMBER_BOTTOM_CENTRE;
    default: return IDC_CAP_NUMBER_TOP_RIGHT;
    }
}

// The ids of the five buttons are not consecutive: others lie between them.
static void CheckPositionButton(HWND d, int position)
{
    int positions[] = { IDC_CAP_NUMBER_TOP_LEFT, IDC_CAP_NUMBER_TOP_RIGHT, IDC_CAP_NUMBER_BOTTOM_LEFT,
                        IDC_CAP_NUMBER_BOTTOM_RIGHT, IDC_CAP_NUMBER_BOTTOM_CENTRE };
    // Each button is set on its own because CheckRadioButton works on a whole id range and would
    // clear the controls lying between them.
    for (int id : positions)
        CheckDlgButton(d, id, id == PositionButton(position) ? BST_CHECKED : BST_UNCHECKED);
}

// Copies the whole state into the controls. Filling covers the writes so that EN_CHANGE does not
// feed half-filled edits back into the options.
static void ShowValues(HWND d)
{
    CatalogPrintData* r = CatalogRun;
    const CatalogPrintOptions& o = r->Options;
    r->Filling = 1;
    SetDlgItemInt(d, IDC_CAP_COLUMNS, o.Columns, FALSE);
    SetDlgItemInt(d, IDC_CAP_ROWS, o.Rows, FALSE);
    SetDlgItemInt(d, IDC_CAP_LINES, o.TextLines, FALSE);
    // The offset is written and read as signed, so the first page may carry a negative number.
    SetDlgItemInt(d, IDC_CAP_OFFSET, r->PageOffset, TRUE);
    SetDlgItemTextA(d, IDC_CAP_TITLE, r->Title);
    SetDlgItemTextA(d, IDC_CAP_FOOTER, CatalogFooterText);
    struct {
        int id, on;
    } checks[] = { { IDC_CAP_PRINT_TEXTS, o.PrintTexts },       { IDC_CAP_PRINT_TITLE, o.PrintTitle },
                   { IDC_CAP_PRINT_FOOTER, o.PrintFooter },     { IDC_CAP_PRINT_NUMBERS, o.PrintPageNumbers },
                   { IDC_CAP_PRINT_RULES, o.PrintRules },       { IDC_CAP_TRANSPARENCY, o.KeepTransparency } };
    for (auto& c : checks)
        CheckDlgButton(d, c.id, c.on ? BST_CHECKED : BST_UNCHECKED);
    CheckPositionButton(d, o.PageNumberPosition);
    // This needs the three range buttons to have consecutive ids in the order of the PrintRange
    // values: 2 selects IDC_SPP_RANGE.
    CheckRadioButton(d, IDC_SPP_ALL, IDC_SPP_RANGE, IDC_SPP_ALL + o.PrintRange);
    struct {
        int id, value;
    } sizes[] = { { IDC_CAP_TITLE_SIZE, o.TitleSize },
                  { IDC_CAP_NUMBER_SIZE, o.PageNumberSize },
                  { IDC_CAP_FOOTER_SIZE, o.FooterSize } };
    for (auto& s : sizes) {
        // The range comes before the position, which Windows would otherwise limit to the old
        // range.
        SetScrollRange(GetDlgItem(d, s.id), SB_CTL, 0, 100, FALSE);
        SetScrollPos(GetDlgItem(d, s.id), SB_CTL, s.value, TRUE);
    }
    r->Filling = 0;
    EnableParts(d);
}

// Prepares the state and controls, and returns 0 when no printer can be opened, on which the
// dialog procedure ends the dialog. The options are loaded before the printer is opened, so
// default rows and columns rest on whatever area was measured last.
static int OpenCatalogSetup(HWND d)
{
    CatalogPrintData* r = CatalogRun;
    char caption[128];
    if (LoadStringA(GetModuleHandleA(nullptr), IDM_CATALOG_PRINT2, caption, sizeof(caption)) > 0)
        SetWindowTextA(d, caption);
    ReadPrintAreaSetting(ShelfProfile());
    // Kept so that Cancel can put the shared margins back.
    r->AreaAtOpening = PageSetupArea;
    lstrcpynA(r->Title, r->Album->title, sizeof(r->Title));
    LoadCatalogOptions(&r->Options, r->Album);
    r->PageOffset = 1;
    r->PreviewPage = 1;
    // Zeros mark the range as not yet entered; UpdateCatalogPageCount fills it once the pages can
    // be counted.
    r->From = r->To = 0;
    // The limits leave one byte for the terminator in the 128 and 256 byte buffers.
    SendDlgItemMessageA(d, IDC_CAP_TITLE, EM_LIMITTEXT, 127, 0);
    SendDlgItemMessageA(d, IDC_CAP_FOOTER, EM_LIMITTEXT, 255, 0);
    ShowValues(d);
    PRINTDLGA& pd = r->PrintDialog;
    if (!OpenDefaultPrinter(d, &pd))
        return 0;
    HWND holder = GetDlgItem(d, IDC_PS_PREVIEW);
    // The holder control only marks where the preview goes. Its rectangle is taken in client
    // coordinates, then it is shrunk to nothing and the dialog paints there itself.
    // RecreateCatalogPrinterDC needs this rectangle, so it comes later.
    GetWindowRect(holder, &r->Preview);
    MapWindowPoints(nullptr, d, (POINT*)&r->Preview, 2);
    SetWindowPos(holder, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RecreateCatalogPrinterDC(d, &pd);
    ShowPageSetupControls(d);
    UpdateCatalogPageCount(d);
    CenterWindow(d);
    BeginModalState();
    // Set only after BeginModalState, so that WM_DESTROY does not end a modal state that a failed
    // opening never began.
    r->Modal = 1;
    return 1;
}

// Draws the page into a bitmap first and copies it over in one step, which avoids flicker. The
// null document makes the print functions draw just the previewed page, scaled to the bitmap.
static void PaintPreview(HDC dc)
{
    CatalogPrintData* r = CatalogRun;
    int w = r->Preview.right - r->Preview.left, h = r->Preview.bottom - r->Preview.top;
    if (w < 1 || h < 1)
        return;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    if (mem && bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        RECT all = { 0, 0, w, h };
        FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        if (r->Selection)
            PrintSelectionCatalog(r->Owner, mem, w, h, nullptr);
        else
            PrintAlbumPagesCatalog(r->Owner, mem, w, h, nullptr);
        BitBlt(dc, r->Preview.left, r->Preview.top, w, h, mem, 0, 0, SRCCOPY);
        // A bitmap still selected into a context cannot be deleted, so the old one goes back
        // first.
        SelectObject(mem, old);
    }
    // Either creation may have failed alone, so each is released separately.
    if (bitmap)
        DeleteObject(bitmap);
    if (mem)
        DeleteDC(mem);
}

static void ChangePrinter(HWND d)
{
    CatalogPrintData* r = CatalogRun;
    PRINTDLGA& pd = r->PrintDialog;
    // When no other printer is chosen the present context stays; the controls are refreshed in
    // both cases.
    if (ChooseOtherPrinter(d, &pd))
        RecreateCatalogPrinterDC(d, &pd);
    ShowPageSetupControls(d);
    InvalidateRect(d, nullptr, TRUE);
}

// OK stores the options and the print area in the shelf profile. Cancel needs to restore only the
// shared print area, because the options live in the run's own state and vanish with it.
static void EndCatalogSetup(HWND d, int result)
{
    KillTimer(d, TIMER_CATALOG_PRINT_PAGES);
    if (result) {
        const char* shelf = ShelfProfile();
        if (shelf && *shelf)
            WriteProfileStruct("PrntAbm", "Option", &CatalogRun->Options, sizeof(CatalogPrintOptions), shelf);
        WritePrintAreaSetting(shelf);
    } else {
        PageSetupArea = CatalogRun->AreaAtOpening;
    }
    EndDialog(d, result);
}

// A number edit's value clamped, the edit corrected when it was out of range.
static int TakeClampedEdit(HWND d, int id, int low, int high)
{
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(d, id, &ok, TRUE);
    // An empty edit reads as not ok and becomes the low bound at once; for columns, 20 becomes 16.
    int c = !ok ? low : v < low ? low : v > high ? high : v;
    if (c != v || !ok) {
        // Without the flag, the corrected text would raise EN_CHANGE and enter the command handler
        // again.
        CatalogRun->Filling = 1;
        SetDlgItemInt(d, id, c, TRUE);
        CatalogRun->Filling = 0;
    }
    return c;
}

// The pointers lead straight into the options, so the chosen font and colour need no copying back.
// Any id other than the first three means the page number font.
static void ChooseCatalogFont(HWND d, int id)
{
    CatalogPrintOptions& o = CatalogRun->Options;
    LOGFONTA* font = id == IDC_CAP_TEXT_FONT    ? &o.TextFont
                     : id == IDC_CAP_TITLE_FONT ? &o.TitleFont
                     : id == IDC_CAP_FOOTER_FONT ? &o.FooterFont
                                                 : &o.PageNumberFont;
    COLORREF* colour = id == IDC_CAP_TEXT_FONT    ? &o.TextColour
                       : id == IDC_CAP_TITLE_FONT ? &o.TitleColour
                       : id == IDC_CAP_FOOTER_FONT ? &o.FooterColour
                                                   : &o.PageNumberColour;
    ChooseCalendarFontAt(d, font, colour, 20, 1);
}

// Cases that break go on to EnableParts and Redraw at the end; those that return leave the dialog
// as it is. Edit cases return early unless the user changed the text.
static void OnCatalogCommand(HWND d, int id, int code)
{
    CatalogPrintData* r = CatalogRun;
    CatalogPrintOptions& o = r->Options;
    int checked = IsDlgButtonChecked(d, id) == BST_CHECKED;
    // Other notifications, such as a focus change, and writes made by the code itself do not count
    // as edits.
    int editChanged = code == EN_CHANGE && !r->Filling && !PageSetupFilling;
    switch (id) {
    case IDOK: EndCatalogSetup(d, 1); return;
    case IDCANCEL: EndCatalogSetup(d, 0); return;
    case IDC_PS_CHANGE_PRINTER: ChangePrinter(d); break;
    case IDC_CAP_COLUMNS:
    case IDC_CAP_ROWS:
        if (!editChanged)
            return;
        (id == IDC_CAP_COLUMNS ? o.Columns : o.Rows) = TakeClampedEdit(d, id, 1, 16);
        // A new grid may have fewer pages, so the preview goes back to the first.
        r->PreviewPage = 1;
        // Setting a timer with the same id restarts it: typing 1 and then 2 within two seconds
        // leads to one recount.
        SetTimer(d, TIMER_CATALOG_PRINT_PAGES, CATALOG_TIMER_MS, nullptr);
        break;
    case IDC_CAP_LINES:
        if (!editChanged)
            return;
        o.TextLines = TakeClampedEdit(d, id, 1, 50);
        break;
    case IDC_CAP_PRINT_TEXTS: o.PrintTexts = checked; break;
    case IDC_CAP_PRINT_RULES: o.PrintRules = checked; break;
    case IDC_CAP_TRANSPARENCY: o.KeepTransparency = checked; break;
    case IDC_CAP_PRINT_TITLE: o.PrintTitle = checked; break;
    case IDC_CAP_PRINT_NUMBERS: o.PrintPageNumbers = checked; break;
    case IDC_CAP_PRINT_FOOTER:
        SetCatalogFooter(&o, checked);
        // Switching the footer on may have moved the number from bottom centre to bottom right.
        CheckPositionButton(d, o.PageNumberPosition);
        break;
    case IDC_CAP_TEXT_FONT:
    case IDC_CAP_TITLE_FONT:
    case IDC_CAP_FOOTER_FONT:
    case IDC_CAP_NUMBER_FONT: ChooseCatalogFont(d, id); break;
    case IDC_CAP_TITLE:
    case IDC_CAP_FOOTER:
        if (!editChanged)
            return;
        if (id == IDC_CAP_TITLE)
            GetDlgItemTextA(d, id, r->Title, sizeof(r->Title));
        else
            GetDlgItemTextA(d, id, CatalogFooterText, sizeof(CatalogFooterText));
        break;
    case IDC_CAP_PREVIOUS:
    case IDC_CAP_NEXT:
        // The step is unchecked here; UpdateCatalogPageCount returns a page outside the count to 1
        // and disables the button at each end.
        r->PreviewPage += id == IDC_CAP_NEXT ? 1 : -1;
        UpdateCatalogPageCount(d);
        break;
    case IDC_PS_MARGIN_LEFT:
    case IDC_PS_MARGIN_RIGHT:
    case IDC_PS_MARGIN_TOP:
    case IDC_PS_MARGIN_BOTTOM:
        if (!editChanged)
            return;
        TakePageSetupEdits(d);
        // The printer stays the same, so there is no dialog result to pass, but the printable area
        // and the preview must be measured again.
        RecreateCatalogPrinterDC(d, nullptr);
        break;
    case IDC_CAP_NUMBER_TOP_LEFT: SetCatalogPageNumberPosition(&o, CPN_TOP_LEFT); break;
    case IDC_CAP_NUMBER_TOP_RIGHT: SetCatalogPageNumberPosition(&o, CPN_TOP_RIGHT); break;
    case IDC_CAP_NUMBER_BOTTOM_LEFT: SetCatalogPageNumberPosition(&o, CPN_BOTTOM_LEFT); break;
    case IDC_CAP_NUMBER_BOTTOM_RIGHT: SetCatalogPageNumberPosition(&o, CPN_BOTTOM_RIGHT); break;
    case IDC_CAP_NUMBER_BOTTOM_CENTRE:
        SetCatalogPageNumberPosition(&o, CPN_BOTTOM_CENTRE);
        // The setter has switched the footer off in the options, and the check box has to follow.
        CheckDlgButton(d, IDC_CAP_PRINT_FOOTER, BST_UNCHECKED);
        break;
    case IDC_SPP_ALL:
    case IDC_SPP_THIS:
    case IDC_SPP_RANGE: o.PrintRange = id - IDC_SPP_ALL; break;
    case IDC_SPP_FIRST:
    case IDC_SPP_LAST: {
        if (!editChanged)
            return;
        // An empty edit reads as 0. If both ends are 0, the recount takes the range as not entered
        // and restores all pages.
        int v = (int)GetDlgItemInt(d, id, nullptr, FALSE);
        int& kept = id == IDC_SPP_FIRST ? r->From : r->To;
        if (v != kept) {
            kept = v;
            SetTimer(d, TIMER_CATALOG_PRINT_PAGES, CATALOG_TIMER_MS, nullptr);
        }
        break;
    }
    case IDC_CAP_OFFSET:
        if (!editChanged)
            return;
        r->PageOffset = (int)GetDlgItemInt(d, id, nullptr, TRUE);
        SetTimer(d, TIMER_CATALOG_PRINT_PAGES, CATALOG_TIMER_MS, nullptr);
        break;
    default: return;
    }
    EnableParts(d);
    Redraw(d);
}

// Serves the three size bars and the three spins, and returns 1 for a message it has dealt with.
static int OnSizeScroll(HWND d, HWND bar, int code, int position)
{
    CatalogPrintOptions& o = CatalogRun->Options;
    int id = GetDlgCtrlID(bar);
    int* value = id == IDC_CAP_TITLE_SIZE    ? &o.TitleSize
                 : id == IDC_CAP_NUMBER_SIZE ? &o.PageNumberSize
                 : id == IDC_CAP_FOOTER_SIZE ? &o.FooterSize
                                             : nullptr;
    if (value) {
        int v = *value;
        switch (code) {
        case SB_LINELEFT: v--; break;
        case SB_LINERIGHT: v++; break;
        case SB_PAGELEFT: v -= 10; break;
        case SB_PAGERIGHT: v += 10; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: v = position; break;
        // Other codes, such as the end of a scroll, count as handled but change nothing.
        default: return 1;
        }
        // From 95, a page step to the right stops at 100, not 105.
        v = v < 0 ? 0 : v > 100 ? 100 : v;
        if (v != *value) {
            *value = v;
            SetScrollPos(bar, SB_CTL, v, TRUE);
            Redraw(d);
        }
        return 1;
    }
    // the spins answer their arrows only
    int* spin = id == IDC_CAP_COLUMNS_SPIN ? &o.Columns : id == IDC_CAP_ROWS_SPIN ? &o.Rows
              : id == IDC_CAP_LINES_SPIN                ? &o.TextLines
                                                        : nullptr;
    if (!spin || (code != SB_LINEUP && code != SB_LINEDOWN))
        return 0;
    int high = spin == &o.TextLines ? 50 : 16;
    // The up arrow raises the value, so SB_LINEUP adds 1.
    int v = *spin + (code == SB_LINEUP ? 1 : -1);
    *spin = v < 1 ? 1 : v > high ? high : v;
    // The edits are rewritten under Filling, so their EN_CHANGE starts no timer; the page count is
    // therefore updated directly below.
    ShowValues(d);
    if (spin != &o.TextLines) {
        CatalogRun->PreviewPage = 1;
        UpdateCatalogPageCount(d);
    }
    Redraw(d);
    return 1;
}

INT_PTR CALLBACK CatalogPrintDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        // Without a run or a printer the dialog closes at once with 0, which the caller treats
        // like Cancel.
        if (!CatalogRun || !OpenCatalogSetup(d))
            EndDialog(d, 0);
        return TRUE;
    case WM_COMMAND:
        if (CatalogRun)
            OnCatalogCommand(d, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // lp is null when the message comes from a window's own scroll bar and not from a control.
        if (CatalogRun && lp)
            return OnSizeScroll(d, (HWND)lp, LOWORD(wp), (short)HIWORD(wp));
        return FALSE;
    case WM_TIMER:
        if (wp == TIMER_CATALOG_PRINT_PAGES && CatalogRun) {
            // Windows timers repeat, so this one is stopped to act once for each pause in typing.
            KillTimer(d, TIMER_CATALOG_PRINT_PAGES);
            UpdateCatalogPageCount(d);
        }
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a run, because the area would otherwise stay
        // invalid and WM_PAINT would keep coming.
        HDC dc = BeginPaint(d, &ps);
        if (CatalogRun)
            PaintPreview(dc);
        EndPaint(d, &ps);
        return TRUE;
    }
    case WM_CLOSE: EndCatalogSetup(d, 0); return TRUE;
    case WM_DESTROY:
        // The run's state still exists here, since PrintAlbumCatalog frees it only after
        // DialogBoxParamA has returned.
        if (CatalogRun && CatalogRun->Modal) {
            EndModalState(GetParent(d));
            CatalogRun->Modal = 0;
        }
        return FALSE;
    }
    return FALSE;
}

// Clears each handle after freeing it, so calling this both before the dialog and after the job
// frees nothing twice.
static void ReleaseKeptPrinter(void)
{
    PageMetrics& m = PageSetupMetrics;
    if (m.PrinterDC)
        DeleteDC(m.PrinterDC);
    m.PrinterDC = nullptr;
    if (m.DevMode)
        GlobalFree(m.DevMode);
    if (m.DevNames)
        GlobalFree(m.DevNames);
    m.DevMode = m.DevNames = nullptr;
}


// Returns 0 when the print cannot start or a print function fails, and 1 after a finished job, a
// cancelled dialog or an album without usable pictures. A CatalogRun already set refuses a second
// print while one is running.
int PrintAlbumCatalog(HWND owner, AlbumRecord* album)
{
    if (!album || CatalogRun)
        return 0;
    if (!HasDefaultPrinter(owner)) {
        ShowError(owner, IDS_PC_NO_DEFAULT_PRINTER);
        return 0;
    }
    int readHere = 0;
    if (!album->items) {
        HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        int ok = ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
        SetCursor(old);
        if (!ok || !album->items)
            return 0;
        // Remembers that the items were loaded just for this print; each later return then makes
        // the WriteAlbumIndex call first.
        readHere = 1;
    }
    if (IsAlbumEmpty(album)) {
        ShowError(owner, IDS_NO_USABLE_PICTURE);
        if (readHere)
            WriteAlbumIndex(album, 1, 1, 1);
        return 1;
    }
    if (album->window)
        RefreshAlbumThumbnails(owner, album, -1);
    CatalogPrintData* r = (CatalogPrintData*)AllocPtr(sizeof(CatalogPrintData));
    if (!r) {
        if (readHere)
            WriteAlbumIndex(album, 1, 1, 1);
        return 0;
    }
    r->Album = album;
    r->Owner = owner;
    // This choice selects the dialog template, the preview and the print function alike.
    r->Selection = HasMultiSelection(album);
    CatalogRun = r;
    if (!PageSetupMetrics.Copies)
        PageSetupMetrics.Copies = 1;
    // Drops a printer left from earlier use, so the set-up opens the default one afresh.
    ReleaseKeptPrinter();
    // There must be no return between here and ResumeMyThread, or the animation thread would stay
    // suspended.
    SuspendMyThread(&AlbumAnimationRecord);
    INT_PTR ran = DialogBoxParamA(GetModuleHandleA(nullptr),
                                  r->Selection ? "PRNTABMSETUPDIALOG1" : "PRNTABMSETUPDIALOG2", owner,
                                  CatalogPrintDlgProc, 0);
    int result = 1;
    // Only 1 means OK; Cancel gives 0 and a dialog that could not be created gives -1, and neither
    // prints.
    if (ran == 1 && (r->Options.Columns < 1 || r->Options.Rows < 1))
        result = 0;
    else if (ran == 1 && PageSetupMetrics.PrinterDC) {
        HDC dc = PageSetupMetrics.PrinterDC;
        DOCINFOA doc = {};
        doc.cbSize = sizeof(doc);
        doc.lpszDocName = album->title;
        HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        // Passing a document makes these functions print every page in range instead of drawing
        // the preview.
        result = r->Selection ? PrintSelectionCatalog(owner, dc, PageSetupMetrics.PrintableWidth,
                                                      PageSetupMetrics.PrintableHeight, &doc)
                              : PrintAlbumPagesCatalog(owner, dc, PageSetupMetrics.PrintableWidth,
                                                       PageSetupMetrics.PrintableHeight, &doc);
        SetCursor(old);
    }
    // The job draws on the kept context itself, so it can be released only now.
    ReleaseKeptPrinter();
    if (readHere)
        WriteAlbumIndex(album, 1, 1, 1);
    ResumeMyThread(&AlbumAnimationRecord);
    // Cleared before the memory is freed, so the global never points to released state and the
    // next print can start.
    CatalogRun = nullptr;
    FreePtr(&r);
    return result;
}
