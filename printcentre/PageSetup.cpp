// The stand-alone prints' page set-up: printer measurements, the print area kept in millimetres
// (a tenth of the printable size on every side when the kept one does not fit), and previews.
#include "PageSetup.h"
#include "PrintCentreIds.h"
#include "ProfileWriters.h"
#include "MessageBoxes.h"
#include <string.h>

// Turns what a printer reports into page measurements and keeps them, with the print area, in two
// globals that the other functions share. UpdatePageMetrics takes a print dialog's result, reads
// the DC's capabilities and has MeasurePage compute the sizes and check the area. The preview and
// control functions only convert those numbers, so a printer has to be measured first. Zeroing the
// area asks for the default, which the next MeasurePage fills in.
PageMetrics PageSetupMetrics = {};
PrintAreaSetting PageSetupArea = {};

static int Rnd(double x)
{
    return (int)(x + 0.5);
}

// NaN fails every comparison, so a damaged value is never valid.
int PrintAreaValid(const PrintAreaSetting* a, const PageMetrics* m)
{
    // Left < Right is strict, so an all-zero area is invalid too; ReadPrintAreaSetting and
    // ChooseOtherPrinter rely on this to get the default area.
    return a->Left >= 0 && a->Top >= 0 && a->Right <= m->PrintableMm[2] && a->Bottom <= m->PrintableMm[3] &&
           a->Left < a->Right && a->Top < a->Bottom;
}

void MeasurePage(PageMetrics* m, const PrinterCaps* c, PrintAreaSetting* a)
{
    // The offset is taken off twice, so the unprintable border counts as equal on both sides: 4960
    // dots with an offset of 100 leave 4760.
    m->PrintableWidth = c->PhysicalWidth - 2 * c->PhysicalOffsetX;
    m->PrintableHeight = c->PhysicalHeight - 2 * c->PhysicalOffsetY;
    // The factor is 1 / 25.4, from dots per inch to dots per millimetre: 600 dpi gives about
    // 23.62.
    m->DotsPerMmX = c->LogPixelsX * 0.03937007874015748;
    m->DotsPerMmY = c->LogPixelsY * 0.03937007874015748;
    m->PrintableMm[0] = m->PrintableMm[1] = 0;
    // A zero resolution gives a zero size instead of a division by zero, and no area is valid on
    // such a page.
    m->PrintableMm[2] = m->DotsPerMmX > 0 ? m->PrintableWidth / m->DotsPerMmX : 0;
    m->PrintableMm[3] = m->DotsPerMmY > 0 ? m->PrintableHeight / m->DotsPerMmY : 0;
    m->PixelAspect = c->LogPixelsY > 0 ? (double)c->LogPixelsX / c->LogPixelsY : 1;
    m->PhysicalOffsetX = c->PhysicalOffsetX;
    m->PhysicalOffsetY = c->PhysicalOffsetY;
    if (PrintAreaValid(a, m)) {
        m->AreaLeft = Rnd(a->Left * m->DotsPerMmX);
        m->AreaTop = Rnd(a->Top * m->DotsPerMmY);
        m->AreaWidth = Rnd((a->Right - a->Left) * m->DotsPerMmX);
        m->AreaHeight = Rnd((a->Bottom - a->Top) * m->DotsPerMmY);
        return;
    }
    m->AreaLeft = Rnd(m->PrintableWidth * 0.1);
    m->AreaTop = Rnd(m->PrintableHeight * 0.1);
    m->AreaWidth = m->PrintableWidth - 2 * m->AreaLeft;
    m->AreaHeight = m->PrintableHeight - 2 * m->AreaTop;
    // The default goes back to the caller in millimetres, so the kept area agrees with the device
    // units; without a resolution it is left as it was.
    if (m->DotsPerMmX > 0 && m->DotsPerMmY > 0) {
        a->Left = m->AreaLeft / m->DotsPerMmX;
        a->Top = m->AreaTop / m->DotsPerMmY;
        a->Right = m->PrintableMm[2] - m->AreaLeft / m->DotsPerMmX;
        a->Bottom = m->PrintableMm[3] - m->AreaTop / m->DotsPerMmY;
    }
}

void UpdatePageMetrics(const PRINTDLGA* result)
{
    PageMetrics* m = &PageSetupMetrics;
    // Null means there is no new dialog result: the kept DC is only measured again.
    if (result) {
        m->PrinterDC = result->hDC;
        m->DevMode = result->hDevMode;
        m->DevNames = result->hDevNames;
        m->Copies = result->nCopies;
        m->Flags = result->Flags;
        m->PrinterName[0] = 0;
        // wDeviceOffset counts from the start of the DEVNAMES block. The name was emptied above,
        // so it stays empty without that block; a long one is cut to 255 characters.
        if (const DEVNAMES* names = m->DevNames ? (const DEVNAMES*)GlobalLock(m->DevNames) : nullptr) {
            lstrcpynA(m->PrinterName, (const char*)names + names->wDeviceOffset, sizeof(m->PrinterName));
            GlobalUnlock(m->DevNames);
        }
    }
    if (!m->Copies)
        m->Copies = 1;
    if (!m->PrinterDC)
        return;
    PrinterCaps caps = {
        GetDeviceCaps(m->PrinterDC, PHYSICALWIDTH),   GetDeviceCaps(m->PrinterDC, PHYSICALHEIGHT),
        GetDeviceCaps(m->PrinterDC, PHYSICALOFFSETX), GetDeviceCaps(m->PrinterDC, PHYSICALOFFSETY),
        GetDeviceCaps(m->PrinterDC, LOGPIXELSX),      GetDeviceCaps(m->PrinterDC, LOGPIXELSY)
    };
    MeasurePage(m, &caps, &PageSetupArea);
}

void PreviewRectForHeight(RECT* out, const RECT* in)
{
    const PageMetrics* m = &PageSetupMetrics;
    double aspect = m->PixelAspect > 0 ? m->PixelAspect : 1;
    // Dividing by the pixel aspect keeps the paper's shape when the two resolutions differ: 4760 x
    // 3400 dots at 600 x 300 dpi and a height of 340 give 1.4 * 340 / 2 = 238.
    int width = m->PrintableHeight > 0
                    ? Rnd((double)m->PrintableWidth / m->PrintableHeight * (in->bottom - in->top) / aspect)
                    : 0;
    SetRect(out, in->left, in->top, in->left + width, in->bottom);
}

void PrintAreaInPreview(const RECT* preview, RECT* out)
{
    const PageMetrics* m = &PageSetupMetrics;
    const PrintAreaSetting* a = &PageSetupArea;
    int pw = preview->right - preview->left, ph = preview->bottom - preview->top;
    double sx = m->PrintableWidth > 0 ? (double)pw / m->PrintableWidth : 0;
    double sy = m->PrintableHeight > 0 ? (double)ph / m->PrintableHeight : 0;
    out->left = preview->left + Rnd(sx * m->DotsPerMmX * a->Left);
    out->top = preview->top + Rnd(sy * m->DotsPerMmY * a->Top);
    // Right and bottom are placed by their margin from the far edge, so an area that reaches the
    // printable edge ends exactly on the preview's edge.
    out->right = preview->left + pw - Rnd(m->DotsPerMmX * sx * (m->PrintableMm[2] - a->Right));
    out->bottom = preview->top + ph - Rnd(m->DotsPerMmY * sy * (m->PrintableMm[3] - a->Bottom));
}

// Sets only these members; hDC and the page range are left to the caller. The handles are lent,
// not copied, and PrintDlgA may replace them.
void FillPrintDlgFromPrinter(HWND owner, PRINTDLGA* pd)
{
    pd->lStructSize = sizeof(PRINTDLGA); // 66 bytes in the 32-bit build
    pd->hwndOwner = owner;
    pd->hDevMode = PageSetupMetrics.DevMode;
    pd->hDevNames = PageSetupMetrics.DevNames;
    pd->Flags = PageSetupMetrics.Flags;
    pd->nCopies = PageSetupMetrics.Copies ? PageSetupMetrics.Copies : 1;
}

void FitDialogToPreview(HWND dialog, const RECT* preview)
{
    RECT w, ok;
    GetWindowRect(dialog, &w);
    HWND button = GetDlgItem(dialog, IDOK);
    if (!button)
        return;
    GetWindowRect(button, &ok);
    // The gap below the OK button is repeated to the right of the preview: a right edge of 400 and
    // a gap of 12 give 412.
    int width = preview->right + (w.bottom - ok.bottom);
    SetWindowPos(dialog, nullptr, 0, 0, width, w.bottom - w.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ReadPrintAreaSetting(const char* shelfProfile)
{
    memset(&PageSetupArea, 0, sizeof(PageSetupArea));
    if (shelfProfile && *shelfProfile)
        ReadProfileStruct("print", "valid", &PageSetupArea, sizeof(PageSetupArea), shelfProfile);
}

void WritePrintAreaSetting(const char* shelfProfile)
{
    if (shelfProfile && *shelfProfile)
        WriteProfileStruct("print", "valid", &PageSetupArea, sizeof(PageSetupArea), shelfProfile);
}

int PageSetupFilling = 0;

void ShowPageSetupControls(HWND d)
{
    const PageMetrics* m = &PageSetupMetrics;
    const PrintAreaSetting* a = &PageSetupArea;
    // Setting an edit's text sends its change notification before the call returns, so the flag is
    // still set when it arrives.
    PageSetupFilling = 1;
    SetDlgItemTextA(d, IDC_PS_PRINTER_NAME, m->PrinterName);
    SetDlgItemInt(d, IDC_PS_MARGIN_LEFT, Rnd(a->Left), TRUE);
    SetDlgItemInt(d, IDC_PS_MARGIN_TOP, Rnd(a->Top), TRUE);
    SetDlgItemInt(d, IDC_PS_MARGIN_RIGHT, Rnd(m->PrintableMm[2] - a->Right), TRUE);
    SetDlgItemInt(d, IDC_PS_MARGIN_BOTTOM, Rnd(m->PrintableMm[3] - a->Bottom), TRUE);
    int w = 0, h = 0;
    if (m->PrinterDC && m->DotsPerMmX > 0 && m->DotsPerMmY > 0) {
        w = Rnd(GetDeviceCaps(m->PrinterDC, PHYSICALWIDTH) / m->DotsPerMmX);
        h = Rnd(GetDeviceCaps(m->PrinterDC, PHYSICALHEIGHT) / m->DotsPerMmY);
    }
    SetDlgItemInt(d, IDC_PS_PAPER_WIDTH, w, FALSE);
    SetDlgItemInt(d, IDC_PS_PAPER_HEIGHT, h, FALSE);
    PageSetupFilling = 0;
}

void TakePageSetupEdits(HWND d)
{
    const PageMetrics* m = &PageSetupMetrics;
    int left = (int)GetDlgItemInt(d, IDC_PS_MARGIN_LEFT, nullptr, TRUE);
    int top = (int)GetDlgItemInt(d, IDC_PS_MARGIN_TOP, nullptr, TRUE);
    int right = (int)GetDlgItemInt(d, IDC_PS_MARGIN_RIGHT, nullptr, TRUE);
    int bottom = (int)GetDlgItemInt(d, IDC_PS_MARGIN_BOTTOM, nullptr, TRUE);
    // An empty or non-numeric edit reads as 0. The right and bottom margins become edges again:
    // 200 mm printable and a margin of 15 give 185. Nothing is checked here; MeasurePage replaces
    // an area that does not fit.
    PageSetupArea.Left = left;
    PageSetupArea.Top = top;
    PageSetupArea.Right = m->PrintableMm[2] - right;
    PageSetupArea.Bottom = m->PrintableMm[3] - bottom;
}

int HasDefaultPrinter(HWND owner)
{
    PRINTDLGA probe = {};
    probe.lStructSize = sizeof(probe);
    probe.hwndOwner = owner;
    probe.Flags = PD_RETURNDEFAULT;
    int found = PrintDlgA(&probe) && probe.hDevNames && probe.hDevMode;
    // PrintDlgA allocates both blocks and leaves them to its caller, and only the answer is wanted
    // here.
    if (probe.hDevMode)
        GlobalFree(probe.hDevMode);
    if (probe.hDevNames)
        GlobalFree(probe.hDevNames);
    return found;
}

int OpenDefaultPrinter(HWND owner, PRINTDLGA* pd)
{
    memset(pd, 0, sizeof(*pd));
    FillPrintDlgFromPrinter(owner, pd);
    pd->nFromPage = pd->nToPage = 1;
    pd->Flags = (pd->Flags & ~PD_RETURNDEFAULT) | PD_RETURNDEFAULT | PD_RETURNDC;
    if (!PrintDlgA(pd) || !pd->hDC) {
        ShowError(owner, IDS_PC_NO_DEFAULT_PRINTER);
        return 0;
    }
    return 1;
}

int ChooseOtherPrinter(HWND owner, PRINTDLGA* pd)
{
    FillPrintDlgFromPrinter(owner, pd);
    pd->Flags = (pd->Flags & ~PD_RETURNDEFAULT) | PD_RETURNDC;
    pd->hDC = nullptr;
    pd->nFromPage = pd->nToPage = 1;
    if (PrintDlgA(pd) && pd->hDC) {
        if (PageSetupMetrics.PrinterDC && PageSetupMetrics.PrinterDC != pd->hDC)
            DeleteDC(PageSetupMetrics.PrinterDC);
        // No DC is kept from here on; the caller has to pass pd to UpdatePageMetrics to take over
        // the new printer and measure it.
        PageSetupMetrics.PrinterDC = nullptr;
        memset(&PageSetupArea, 0, sizeof(PageSetupArea));
        return 1;
    }
    // PrintDlgA may free or replace the handles it was lent even when cancelled, so the old values
    // could be stale.
    PageSetupMetrics.DevMode = pd->hDevMode;
    PageSetupMetrics.DevNames = pd->hDevNames;
    return 0;
}
