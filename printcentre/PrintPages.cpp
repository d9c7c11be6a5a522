// Printing the page (printer and paper choice, page set-up with its preview, the cancel box, one
// document per copy and page) and the page as a picture.
#include "PrintCentre.h"
#include "PrintCentreHost.h"
#include "PrintCentreIds.h"
#include "PrintCentreFontHook.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <commdlg.h>
#include <winspool.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

// Prints a range of pages and renders a page into a picture, both through DrawPrintCentrePage.
// PrintPrintCentrePages leads the user through page set-up and the print dialog, works out a
// target rectangle in printer dots and draws page by page, while the abort procedure keeps the
// cancel box answering. The two static dialog records hold printer, paper and margins between
// calls, so a second printing starts from the settings of the first. RenderPage is the picture
// side and serves both the set-up preview and mailing.
enum { PAPER_POSTCARD = 43 };

// rtMargin outlives a call and supplies the starting margins of the next page set-up, in
// hundredths of a millimetre.
static PAGESETUPDLGA PrintPageSetup;
static PRINTDLGA PrintDialogRecord;
static HWND PrintAbortWindow;
static int PrintCancelled;

// Resizes r about its centre to the proportions of pageSize: fit 1 shrinks it to lie inside the
// old rectangle, fit 0 enlarges it to cover it. For a 100 x 150 page and a 300 x 300 rectangle,
// fit 1 gives x from 50 to 250, and fit 0 gives y from -74 to 375. An empty rectangle or page
// leaves r unchanged.
void FitRectToAspect(const int pageSize[2], RECT* r, int fit)
{
    double W = r->right - r->left, H = r->bottom - r->top, pw = pageSize[0], ph = pageSize[1];
    if (W <= 0 || H <= 0 || pw <= 0 || ph <= 0)
        return;
    double nw = W, nh = H;
    if ((fit == 1 && W / H < pw / ph) || (fit == 0 && W / H >= pw / ph))
        nh = W * ph / pw;
    else
        nw = H * pw / ph;
    double dw = W - nw, dh = H - nh;
    RECT o = *r;
    r->left = (int)(o.left + (dw + 1) / 2);
    r->top = (int)(o.top + (dh + 1) / 2);
    r->right = (int)(o.right - dw / 2 + 0.5);
    r->bottom = (int)(o.bottom - dh / 2 + 0.5);
}

// Turns the printer's unprintable strips from dots into hundredths of a millimetre, the unit the
// page set-up dialog is asked to use. At 600 dpi there are 23.62 dots to the millimetre, so an
// offset of 100 dots becomes 423.
void UnprintableBorders(HDC dc, RECT* m)
{
    double dx = GetDeviceCaps(dc, LOGPIXELSX) / 25.4, dy = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
    int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    int pw = GetDeviceCaps(dc, PHYSICALWIDTH), ph = GetDeviceCaps(dc, PHYSICALHEIGHT);
    m->left = (int)(ox / dx * 100);
    m->top = (int)(oy / dy * 100);
    m->right = (int)((pw - ox - GetDeviceCaps(dc, HORZRES)) / dx * 100);
    m->bottom = (int)((ph - oy - GetDeviceCaps(dc, VERTRES)) / dy * 100);
}

// The reverse of UnprintableBorders: margins measured from the paper's edge become dots measured
// from the corner of the printable area, where a printer DC has its origin. That is why the offset
// is subtracted; a margin of 0 with an offset of 100 dots gives a left edge of -100.
void PrintTargetRect(HDC dc, const RECT* m, RECT* out)
{
    double dx = GetDeviceCaps(dc, LOGPIXELSX) / 25.4, dy = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
    int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    int pw = GetDeviceCaps(dc, PHYSICALWIDTH), ph = GetDeviceCaps(dc, PHYSICALHEIGHT);
    out->left = (int)(m->left * dx / 100 - ox);
    out->top = (int)(m->top * dy / 100 - oy);
    out->right = pw - (int)(m->right * dx / 100) - ox;
    out->bottom = ph - (int)(m->bottom * dy / 100) - oy;
}

// The paper to print on: the remembered one when the printer has it, else the post card (43),
// else a size within 1 mm of 100 x 148 mm; 0 keeps the driver's paper, -1 (address side) none.
int ChoosePaperCode(int remembered, const WORD* codes, int count, const POINT* sizes, int mode)
{
    for (int i = 0; i < count; i++)
        if (codes[i] == remembered)
            return remembered;
    for (int i = 0; i < count; i++)
        if (codes[i] == PAPER_POSTCARD)
            return PAPER_POSTCARD;
    // Driver sizes come in tenths of a millimetre, so 1005 x 1480 passes and a sheet listed
    // sideways as 1480 x 1000 does not. A null sizes skips this step.
    for (int i = 0; sizes && i < count; i++)
        if (abs(sizes[i].x - 1000) <= 10 && abs(sizes[i].y - 1480) <= 10)
            return codes[i];
    return mode == PCMODE_ADDRESS ? -1 : 0;
}

// The DEVNAMES block holds its strings at offsets from its own start. The name is copied out
// because the block is only locked here and may be replaced by the next dialog.
static void StorePrinterName(HGLOBAL devNames)
{
    if (!devNames)
        return;
    DEVNAMES* dn = (DEVNAMES*)GlobalLock(devNames);
    if (dn) {
        lstrcpynA(PrintCentre->PrinterName, (const char*)dn + dn->wDeviceOffset, 516);
        GlobalUnlock(devNames);
    }
}

// A DC takes its settings from the DEVMODE when it is created, so a changed paper or orientation
// needs a new one. The old DC goes first; on failure hDC is left null, so nothing can use or
// delete it again.
static HDC RecreateDc(void)
{
    if (PrintDialogRecord.hDC)
        DeleteDC(PrintDialogRecord.hDC);
    DEVMODEA* dm = (DEVMODEA*)GlobalLock(PrintDialogRecord.hDevMode);
    PrintDialogRecord.hDC = CreateDCA(nullptr, PrintCentre->PrinterName, nullptr, dm);
    GlobalUnlock(PrintDialogRecord.hDevMode);
    return PrintDialogRecord.hDC;
}

// GDI calls this while a document is being produced. It pumps the waiting messages so that the
// cancel box can paint and take a click; returning FALSE ends the job. Without a box there is
// nothing to pump for and printing goes on.
static BOOL CALLBACK PrintAbortProc(HDC, int)
{
    if (!PrintAbortWindow)
        return TRUE;
    MSG msg;
    while (!PrintCancelled && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageA(PrintAbortWindow, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return !PrintCancelled;
}

static INT_PTR CALLBACK AbortPrintDlgProc(HWND d, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        CenterWindow(d);
        SetFocus(GetDlgItem(d, IDCANCEL));
        // FALSE keeps the focus just set; TRUE would let the dialog manager choose the control.
        return FALSE;
    }
    // Any command counts as cancel, including Escape, which IsDialogMessage turns into IDCANCEL.
    // The box only raises the flag; whoever created it destroys it.
    if (msg == WM_COMMAND) {
        PrintCancelled = 1;
        return TRUE;
    }
    return FALSE;
}

// Call this before StartDoc, since the abort procedure must be in place by then, and pair it with
// EndPrintAbort. The flag is cleared first, or an earlier cancel would stop the new job. Returns 0
// when the box can't be created. The owner stays enabled.
int BeginPrintAbort(HWND owner, HDC dc)
{
    PrintCancelled = 0;
    SetAbortProc(dc, PrintAbortProc);
    PrintAbortWindow =
        CreateDialogParamA(GetModuleHandleA(nullptr), "ABORTPRINTDLG", owner, AbortPrintDlgProc, 0);
    if (!PrintAbortWindow)
        return 0;
    ShowWindow(PrintAbortWindow, SW_SHOW);
    UpdateWindow(PrintAbortWindow);
    return 1;
}

// The answer stays valid after EndPrintAbort, which leaves the flag alone until the next printing
// clears it.
int PrintAborted(void)
{
    return PrintCancelled;
}

void EndPrintAbort(void)
{
    if (PrintAbortWindow)
        DestroyWindow(PrintAbortWindow);
    PrintAbortWindow = nullptr;
}

// Draws the page into the sample sheet of the page set-up dialog in place of its dummy text.
// Returning 1 tells the dialog that this part is done, even when no preview could be made; 0
// leaves the other parts to the dialog.
static UINT_PTR CALLBACK PageSetupPaintHook(HWND, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_PSD_GREEKTEXTRECT || !PrintCentre)
        return 0;
    RECT r = *(RECT*)lp;
    FitRectToAspect(PrintCentre->PageSize, &r, 1);
    void* dib = RenderPagePreview();
    SIZE size;
    if (dib && GetDibSize(dib, &size)) {
        HDC dc = (HDC)wp;
        int old = SetStretchBltMode(dc, COLORONCOLOR);
        StretchDibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, dib, 0, 0, size.cx, size.cy);
        SetStretchBltMode(dc, old);
    }
    FreePtr(&dib);
    return 1;
}

static int PortOfPrinter(const char* name, char* port, int size)
{
    port[0] = 0;
    HANDLE printer;
    if (!OpenPrinterA((char*)name, &printer, nullptr))
        return 0;
    DWORD need = 0;
    // The first call only asks for the size; the second fills a buffer of that size, as the
    // strings lie behind the structure.
    GetPrinterA(printer, 2, nullptr, 0, &need);
    std::vector<unsigned char> buf(need ? need : 1);
    if (need && GetPrinterA(printer, 2, buf.data(), need, &need) && ((PRINTER_INFO_2A*)buf.data())->pPortName)
        lstrcpynA(port, ((PRINTER_INFO_2A*)buf.data())->pPortName, size);
    ClosePrinter(printer);
    return port[0] != 0;
}

// Prints the copies of the current page as documents of their own; the number of documents begun.
int PrintPageDocuments(HDC dc, const RECT* target, int copies)
{
    char name[128];
    LoadProgramString(IDS_PC_DOCUMENT_NAME, name, sizeof(name));
    DOCINFOA di = {};
    di.cbSize = sizeof(di);
    di.lpszDocName = name;
    int started = 0;
    for (int c = 0; c < copies; c++) {
        if (StartDocA(dc, &di) <= 0)
            continue;
        started++;
        if (StartPage(dc) > 0) {
            SetStretchBltMode(dc, COLORONCOLOR);
            DrawPrintCentrePage(dc, target, DRAW_PRINTER);
            EndPage(dc);
        }
        // A document that was started is closed even if its page failed, so the next copy can
        // start its own.
        EndDoc(dc);
    }
    return started;
}

// Returns 0 when a dialog is cancelled or a printer, DC or box can't be had, and 1 once the page
// loop has run, whether or not each document succeeded.
int PrintPrintCentrePages(HWND frame)
{
    PrintCentreState* s = PrintCentre;
    int paper = ReadProfileInt("pcprnt", "paper", PAPER_POSTCARD, ProgramState.ProfilePath);
    char port[MAX_PATH] = "";
    short wanted = s->Orientation ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // Settings from an earlier printing are used again. Only a change of orientation needs a new
    // DC, and then the margins are taken afresh, because the unprintable strips turn with the
    // sheet.
    if (s->PrinterName[0] && PrintDialogRecord.hDevMode && PrintDialogRecord.hDevNames) {
        DEVMODEA* dm = (DEVMODEA*)GlobalLock(PrintDialogRecord.hDevMode);
        int turn = dm && dm->dmOrientation != wanted;
        if (turn)
            dm->dmOrientation = wanted;
        GlobalUnlock(PrintDialogRecord.hDevMode);
        if (turn && RecreateDc())
            UnprintableBorders(PrintDialogRecord.hDC, &PrintPageSetup.rtMargin);
    } else {
        // PD_RETURNDEFAULT fetches the default printer without showing a dialog and requires both
        // handles to be null, hence the clearing.
        memset(&PrintDialogRecord, 0, sizeof(PrintDialogRecord));
        PrintDialogRecord.lStructSize = sizeof(PrintDialogRecord);
        PrintDialogRecord.hwndOwner = frame;
        PrintDialogRecord.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
        if (!PrintDlgA(&PrintDialogRecord) || !PrintDialogRecord.hDevMode || !PrintDialogRecord.hDC)
            return 0;
        StorePrinterName(PrintDialogRecord.hDevNames);
        if (PortOfPrinter(s->PrinterName, port, sizeof(port))) {
            // Asked without a buffer, the driver returns the number of papers, or -1 on failure,
            // which leaves both lists empty.
            int n = DeviceCapabilitiesA(s->PrinterName, port, DC_PAPERS, nullptr, nullptr);
            std::vector<WORD> codes(n > 0 ? n : 0);
            std::vector<POINT> sizes(n > 0 ? n : 0);
            if (n > 0) {
                DeviceCapabilitiesA(s->PrinterName, port, DC_PAPERS, (char*)codes.data(), nullptr);
                DeviceCapabilitiesA(s->PrinterName, port, DC_PAPERSIZE, (char*)sizes.data(), nullptr);
            }
            paper = ChoosePaperCode(paper, codes.data(), n > 0 ? n : 0, sizes.data(), s->Mode);
            if (paper < 0) {
                ShowError(frame, IDS_PC_NO_POSTCARD_PAPER);
                DeleteDC(PrintDialogRecord.hDC);
                PrintDialogRecord.hDC = nullptr;
                return 0;
            }
        }
        DEVMODEA* dm = (DEVMODEA*)GlobalLock(PrintDialogRecord.hDevMode);
        // Paper 0 keeps the driver's own size. The dmFields bits tell the driver which members to
        // heed, so they are set along with the values.
        int change = dm && ((paper && dm->dmPaperSize != paper) || dm->dmOrientation != wanted);
        if (change) {
            if (paper) {
                dm->dmPaperSize = (short)paper;
                dm->dmFields |= DM_PAPERSIZE;
            }
            dm->dmOrientation = wanted;
            dm->dmFields |= DM_ORIENTATION;
        }
        GlobalUnlock(PrintDialogRecord.hDevMode);
        if (change && !RecreateDc())
            return 0;
        memset(&PrintPageSetup, 0, sizeof(PrintPageSetup));
        PrintPageSetup.lStructSize = sizeof(PrintPageSetup);
        if (s->Mode == PCMODE_ADDRESS)
            SetRectEmpty(&PrintPageSetup.rtMargin);
        else
            UnprintableBorders(PrintDialogRecord.hDC, &PrintPageSetup.rtMargin);
    }
    PrintPageSetup.hwndOwner = frame;
    PrintPageSetup.hDevMode = PrintDialogRecord.hDevMode;
    PrintPageSetup.hDevNames = PrintDialogRecord.hDevNames;
    PrintPageSetup.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS | PSD_ENABLEPAGEPAINTHOOK;
    PrintPageSetup.lpfnPagePaintHook = PageSetupPaintHook;
    if (!PageSetupDlgA(&PrintPageSetup)) {
        DeleteDC(PrintDialogRecord.hDC);
        PrintDialogRecord.hDC = nullptr;
        return 0;
    }
    // The dialog may hand back other handles than it was given, so they must be copied back before
    // the record is used again.
    PrintDialogRecord.hDevMode = PrintPageSetup.hDevMode;
    PrintDialogRecord.hDevNames = PrintPageSetup.hDevNames;
    StorePrinterName(PrintDialogRecord.hDevNames);
    if (!port[0])
        PortOfPrinter(s->PrinterName, port, sizeof(port));
    if (SetEpsonDriverOption(s->PrinterName, port, &PrintDialogRecord)) {
        RecreateDc();
        s->EpsonOptionSet = 1;
    } else {
        s->EpsonOptionSet = 0;
    }
    // PD_RETURNDC makes the print dialog create a DC of its own; the old one would be lost if it
    // were not deleted here.
    if (PrintDialogRecord.hDC)
        DeleteDC(PrintDialogRecord.hDC);
    PrintDialogRecord.hDC = nullptr;
    PrintDialogRecord.hwndOwner = frame;
    PrintDialogRecord.Flags =
        PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
    PrintDialogRecord.nCopies = 1;
    if (!PrintDlgA(&PrintDialogRecord) || !PrintDialogRecord.hDC)
        return 0;
    StorePrinterName(PrintDialogRecord.hDevNames);
    HDC dc = PrintDialogRecord.hDC;
    int copies = 1;
    DEVMODEA* dm = (DEVMODEA*)GlobalLock(PrintDialogRecord.hDevMode);
    // Depending on the driver, the dialog reports copies in the DEVMODE or in nCopies, so the
    // larger counts: 3 and 1 give 3.
    if (dm && (dm->dmFields & DM_COPIES) && dm->dmCopies > 1)
        copies = dm->dmCopies;
    if (PrintDialogRecord.nCopies > copies)
        copies = PrintDialogRecord.nCopies;
    GlobalUnlock(PrintDialogRecord.hDevMode);
    PrintCancelled = 0;
    SetAbortProc(dc, PrintAbortProc);
    PrintAbortWindow =
        CreateDialogParamA(GetModuleHandleA(nullptr), "ABORTPRINTDLG", frame, AbortPrintDlgProc, 0);
    if (!PrintAbortWindow) {
        DeleteDC(dc);
        PrintDialogRecord.hDC = nullptr;
        return 0;
    }
    ShowWindow(PrintAbortWindow, SW_SHOW);
    UpdateWindow(PrintAbortWindow);
    // The abort procedure dispatches messages for every window of this thread, so the frame is
    // disabled to keep the user from changing the page in mid-print.
    EnableWindow(frame, FALSE);
    RECT target;
    PrintTargetRect(dc, &PrintPageSetup.rtMargin, &target);
    int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    // An offset of 10 dots or more, about 0.4 mm at 600 dpi, means a printer with borders, and the
    // page is fitted inside the margins. Below that an address side takes the whole sheet, and for
    // other pages the user may let the picture cover the margin rectangle, overhanging it on one
    // axis.
    if (ox >= 10 || oy >= 10) {
        FitRectToAspect(s->PageSize, &target, 1);
    } else if (s->Mode == PCMODE_ADDRESS) {
        SetRect(&target, 0, 0, GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT));
    } else if (AskQuestion(frame, IDS_PC_BORDERLESS)) {
        FitRectToAspect(s->PageSize, &target, 0);
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    // The drawing call takes no page number, so the loop moves CurrentPage itself and puts the
    // user's page back afterwards.
    int keep = s->CurrentPage;
    for (int page = s->FirstPrintPage; page <= s->LastPrintPage; page++) {
        s->CurrentPage = page;
        if (s->Mode == PCMODE_ADDRESS)
            PrintAddressCardDocuments(dc, &target, copies, PrintDialogRecord.hDevMode);
        else
            PrintPageDocuments(dc, &target, copies);
    }
    s->CurrentPage = keep;
    // The frame is enabled before the box goes; otherwise Windows could activate another program's
    // window.
    EnableWindow(frame, TRUE);
    DestroyWindow(PrintAbortWindow);
    PrintAbortWindow = nullptr;
    // Stores the paper finally used, including a change made in the dialogs, for the first
    // printing of a later run.
    dm = (DEVMODEA*)GlobalLock(PrintDialogRecord.hDevMode);
    if (dm)
        WriteProfileInt("pcprnt", "paper", dm->dmPaperSize, ProgramState.ProfilePath);
    GlobalUnlock(PrintDialogRecord.hDevMode);
    DeleteDC(dc);
    PrintDialogRecord.hDC = nullptr;
    return 1;
}

// Draws the page into a memory bitmap and returns it as a DIB, which the caller frees, or null. If
// a bitmap is too large to create, the size drops by a tenth of the original each time: 1000 x
// 1480, then 900 x 1332, down to about a tenth. The result can therefore be smaller than asked.
static void* RenderPage(int w, int h)
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return nullptr;
    HBITMAP bitmap = nullptr;
    double scale = 1.0;
    int bw = w, bh = h;
    while (scale > 0.05) {
        bw = (int)(w * scale + 0.5);
        bh = (int)(h * scale + 0.5);
        bitmap = CreateCompatibleBitmap(screen, bw, bh);
        if (bitmap)
            break;
        scale -= 0.1;
    }
    void* dib = nullptr;
    if (bitmap) {
        HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        HDC mem = CreateCompatibleDC(screen);
        HGDIOBJ o = SelectObject(mem, bitmap);
        RECT target = { 0, 0, bw, bh };
        DrawPrintCentrePage(mem, &target, DRAW_PICTURE);
        // The bitmap must be out of the DC before its bits are read.
        SelectObject(mem, o);
        DeleteDC(mem);
        dib = DibFromBitmap(bitmap, nullptr, 24);
        DeleteObject(bitmap);
        SetCursor(old);
    }
    ReleaseDC(nullptr, screen);
    return dib;
}

void* RenderPageToDib(void)
{
    return RenderPage(PrintCentre->PageSize[0], PrintCentre->PageSize[1]);
}

void* RenderPagePreview(void)
{
    int w = PrintCentre->PageSize[0], h = PrintCentre->PageSize[1];
    if (w <= 0 || h <= 0)
        return nullptr;
    // The longer side becomes 200 and the other follows: 1000 x 1480 gives 135 x 200.
    return h < w ? RenderPage(200, h * 200 / w) : RenderPage(w * 200 / h, 200);
}

int MailPageAsPicture(HWND frame)
{
    void* dib = RenderPageToDib();
    if (!dib)
        return 0;
    char path[MAX_PATH];
    int ok = CreateZelmioTempFileName(ProgramState.TempFolder, path);
    if (ok) {
        ChangeFileExtension(path, "JPG");
        ok = SaveImage(path, dib, IMAGE_FORMAT_JPEG, ProgramOptions.JpegQuality, (COLORREF)-1, 1);
    }
    FreePtr(&dib);
    if (!ok)
        return 0;
    // The temporary file is deleted as soon as the host returns, so the host must be finished with
    // it by then. Without a mail function the result is 0.
    int result = PrintCentreHost.MailPicture ? PrintCentreHost.MailPicture(frame, path) : 0;
    DeleteFileA(path);
    return result;
}
