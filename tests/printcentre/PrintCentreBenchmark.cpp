// Measured by hand, not a test: printcentre_benchmark.exe
// Opening the print centre on a 12-megapixel picture up to the first painted page, one drag
// step's redraw of the page, and one A4 page printed at 300 dpi to the PDF printer, against
// rendering the same page into a picture in the same run.
#include "PrintCentre.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "Common.h"
#include <stdio.h>

static double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart * 1000.0 / f.QuadPart;
}

int main()
{
    std::string folder = pctest::UseScratchProgram("pc_bench");
    std::string picture = pctest::WritePicture(folder, "12mp.bmp", 4000, 3000, 1);
    double t0 = Now();
    if (!OpenPrintCentre(nullptr, picture.c_str(), nullptr, 0))
        return 1;
    while (!IsWindowVisible(PrintCentre->FrameWindow))
        testkit::PumpMessages(5);
    UpdateWindow(PrintCentre->ViewWindow);
    double opened = Now() - t0;
    HDC dc = GetDC(PrintCentre->ViewWindow);
    t0 = Now();
    const int steps = 20;
    for (int i = 0; i < steps; i++) {
        OffsetRect(&PrintCentre->Pictures[0].rec.rect, 1, 1);
        PaintPageView(dc, PageWidth(), PageHeight());
    }
    double drag = (Now() - t0) / steps;
    ReleaseDC(PrintCentre->ViewWindow, dc);
    t0 = Now();
    void* page = RenderPageToDib();
    double render = Now() - t0;
    FreePtr(&page);
    HDC printer = CreateDCA(nullptr, "PDF", nullptr, nullptr);
    double print = -1;
    if (printer) {
        RECT margins, target;
        UnprintableBorders(printer, &margins);
        PrintTargetRect(printer, &margins, &target);
        FitRectToAspect(PrintCentre->PageSize, &target, 1);
        t0 = Now();
        PrintPageDocuments(printer, &target, 1);
        print = Now() - t0;
        DeleteDC(printer);
    }
    printf("open on a 12-MP picture to the first painted page: %.0f ms\n", opened);
    printf("one drag step's redraw (%d x %d page): %.1f ms\n", PageWidth(), PageHeight(), drag);
    printf("page rendered to a 1024 x 1412 picture: %.0f ms\n", render);
    printf("one A4 page printed at 300 dpi to PDF (spooling): %.0f ms\n", print);
    DestroyWindow(PrintCentre->FrameWindow);
    ClosePrintCentre();
    return 0;
}
