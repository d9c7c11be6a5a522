// The kept printer choice of the stand-alone prints with its measurements, the stored print area
// in millimetres, and the helpers that turn them into device units and preview rectangles.
#pragma once
#include <windows.h>
#include <commdlg.h>
#include <stddef.h>
#include <stdint.h>

// Millimetres from the printable area's top-left corner; right and bottom are edges, not margins.
struct PrintAreaSetting {
    double Left, Top, Right, Bottom;
};
static_assert(sizeof(PrintAreaSetting) == 32, "layout");
static_assert(offsetof(PrintAreaSetting, Bottom) == 24, "layout");

struct PageMetrics {
    HDC PrinterDC;
    HGLOBAL DevMode, DevNames;
    uint16_t Copies;
    uint32_t Flags;
    char PrinterName[256];
    int32_t PrintableWidth, PrintableHeight;
    double DotsPerMmX, DotsPerMmY;
    double PrintableMm[4];
    double PixelAspect;
    int32_t PhysicalOffsetX, PhysicalOffsetY;
    int32_t AreaLeft, AreaTop, AreaWidth, AreaHeight;
};

// What a printer DC tells about its page, for computing without one.
struct PrinterCaps {
    int PhysicalWidth, PhysicalHeight, PhysicalOffsetX, PhysicalOffsetY, LogPixelsX, LogPixelsY;
};

extern PageMetrics PageSetupMetrics;
extern PrintAreaSetting PageSetupArea;

int PrintAreaValid(const PrintAreaSetting* area, const PageMetrics* m);
void MeasurePage(PageMetrics* m, const PrinterCaps* caps, PrintAreaSetting* area); // may rewrite area
void UpdatePageMetrics(const PRINTDLGA* result);
void PreviewRectForHeight(RECT* out, const RECT* in);
void PrintAreaInPreview(const RECT* preview, RECT* out);
void FillPrintDlgFromPrinter(HWND owner, PRINTDLGA* pd);
// 1 when a default printer is set up (nothing is kept).
int HasDefaultPrinter(HWND owner);
// The default printer's DC in a fresh pd; 0 with the no-printer message when there is none.
int OpenDefaultPrinter(HWND owner, PRINTDLGA* pd);
// The print dialog for another printer: 1 with its DC in pd (the kept DC and print area dropped),
// 0 when it was cancelled (the handles it may have replaced are kept).
int ChooseOtherPrinter(HWND owner, PRINTDLGA* pd);
void FitDialogToPreview(HWND dialog, const RECT* preview);
void ReadPrintAreaSetting(const char* shelfProfile);
void WritePrintAreaSetting(const char* shelfProfile);
// The printer name, paper size and margins of a set-up dialog shown again (their edits' change
// notifications are to be ignored while PageSetupFilling is set); the four margin edits taken.
extern int PageSetupFilling;
void ShowPageSetupControls(HWND dialog);
void TakePageSetupEdits(HWND dialog);
