// The album catalogue printed outside the print centre: its stored options, the bands of title,
// page number and footer, the grid of the selection catalogue and the album-pages sheets.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// [PrntAbm] Option of the shelf profile.
struct CatalogPrintOptions {
    int32_t Columns;            // 1..16
    int32_t Rows;               // 1..16
    int32_t TextLines;          // 1..50
    int32_t TitleSize;          // 0..100
    int32_t PageNumberSize;     // 0..100
    int32_t FooterSize;         // 0..100
    int32_t PageNumberPosition; // 0 top left, 1 top right, 4 bottom left, 5 bottom right, 6 bottom centre
    int32_t PrintRange;         // 0 all pages, 1 the previewed page, 2 from-to
    LOGFONTA TextFont;
    LOGFONTA TitleFont;
    LOGFONTA FooterFont;
    LOGFONTA PageNumberFont;
    COLORREF TextColour;
    COLORREF TitleColour;
    COLORREF FooterColour;
    COLORREF PageNumberColour;
    int32_t PrintTexts;
    int32_t PrintTitle;
    int32_t PrintFooter;
    int32_t PrintPageNumbers;
    int32_t PrintRules;
    int32_t KeepTransparency;
    uint8_t Reserved[716];
};
static_assert(sizeof(CatalogPrintOptions) == 1028, "layout");
static_assert(offsetof(CatalogPrintOptions, TextFont) == 32, "layout");
static_assert(offsetof(CatalogPrintOptions, TitleFont) == 92, "layout");
static_assert(offsetof(CatalogPrintOptions, FooterFont) == 152, "layout");
static_assert(offsetof(CatalogPrintOptions, PageNumberFont) == 212, "layout");
static_assert(offsetof(CatalogPrintOptions, TextColour) == 272, "layout");
static_assert(offsetof(CatalogPrintOptions, PrintTexts) == 288, "layout");
static_assert(offsetof(CatalogPrintOptions, KeepTransparency) == 308, "layout");
static_assert(offsetof(CatalogPrintOptions, Reserved) == 312, "layout");

enum {
    CPN_TOP_LEFT = 0,
    CPN_TOP_RIGHT = 1,
    CPN_BOTTOM_LEFT = 4,
    CPN_BOTTOM_RIGHT = 5,
    CPN_BOTTOM_CENTRE = 6
};

struct CatalogBands {
    int Title, PageNumber, Footer;
    int TopReserve, BottomReserve;
    int CatalogHeight; // the area inside the margins less both reserves
};

// Defaults for an area inside the margins of w x h as last measured (0 x 0 before any measuring);
// textFont is the album's (null: the default face).
void SetDefaultCatalogPrintOptions(CatalogPrintOptions* o, int w, int h, const LOGFONTA* textFont);
// Stored values brought into their ranges; the position and range start at top right and all pages.
void ClampCatalogPrintOptions(CatalogPrintOptions* o);
CatalogBands ComputeCatalogBandsFor(const CatalogPrintOptions* o, int titleEmpty, int footerEmpty,
                                    int areaHeight);
// Position 6 puts the footer off; the footer put on at position 6 moves the number to 5.
void SetCatalogPageNumberPosition(CatalogPrintOptions* o, int position);
void SetCatalogFooter(CatalogPrintOptions* o, int on);
// The number printed on a page (from 1) for the print range.
int CatalogPrintedPageNumber(int range, int offset, int page, int from);
// Which sheets of a spread an item's frame (thousandths of the spread) lies on.
int ItemOnLeftSheet(int frameLeft);
int ItemOnRightSheet(int frameRight);

// The selection grid: cell n's page, column and row (filled column by column).
void PlaceCatalogCell(int n, int rows, int columns, int* page, int* column, int* row);
struct CatalogGrid {
    int CellWidth, Gap, CellHeight, VerticalGap;
};
CatalogGrid ComputeCatalogGrid(int width, int height, int rows, int columns);
int IsAlbumSheetForm(int rows, int columns, int paperWidth, int paperHeight);
// 1 when a corner of either rectangle lies inside the other (left and top inclusive).
int RectsOverlap(const RECT* a, const RECT* b);
// The four fonts' heights fitted on dc by the height of "8": the text font to lines in the cell's
// text height, the title to half its band, page number and footer to two thirds of theirs.
// 0 when a font cannot be made.
int FitCatalogFonts(HDC dc, CatalogPrintOptions* o, int cellTextHeight, int pageNumberBand, int titleBand,
                    int footerBand);

#include "PageSetup.h"
struct AlbumRecord;

// What one run of the catalogue print holds; CatalogRun points to it while the print runs.
struct CatalogPrintData {
    CatalogPrintOptions Options;
    AlbumRecord* Album;
    HWND Owner;
    int Selection; // 1: the selected pictures in a grid; 0: the album's pages as sheets
    char Title[128];
    int PageOffset;  // the number printed on the first page
    int PreviewPage; // from 1
    int PageCount, From, To;
    CatalogBands Bands;
    PrintAreaSetting AreaAtOpening;
    PRINTDLGA PrintDialog;
    RECT Preview, PreviewArea; // dialog client coordinates
    int Filling, Modal;
};
extern CatalogPrintData* CatalogRun;
// Kept from one opening of the dialog to the next while the program runs.
extern char CatalogFooterText[256];

// The bands and catalogue area for the current options, texts and paper.
void ComputeCatalogBands(void);
// Pages of the grid (rows x columns filled pictures each) or of the album (last page + 2).
int CountCatalogPages(void);
// With doc: every page in range printed on dc (width x height its printable size), each page a
// document of its own, with an abortable progress window; without: only the previewed page drawn
// scaled to width x height. 0 when a font cannot be made.
int PrintSelectionCatalog(HWND owner, HDC dc, int width, int height, const DOCINFOA* doc);
int PrintAlbumPagesCatalog(HWND owner, HDC dc, int width, int height, const DOCINFOA* doc);
// Whether page (from 1) is printed with the current range.
int CatalogPageInRange(int page);

int PrintAlbumCatalog(HWND owner, AlbumRecord* album);
INT_PTR CALLBACK CatalogPrintDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
void UpdateCatalogPageCount(HWND dialog);
void RecreateCatalogPrinterDC(HWND dialog, const PRINTDLGA* result);
