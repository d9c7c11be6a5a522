// The album catalogue print's arithmetic: options with their defaults and ranges, the bands, the
// page numbers and which cell or sheet an item takes.
#include "CatalogPrint.h"
#include "Common.h"
#include <string.h>

// Works out the catalogue print's layout from its options and the measured area: bands, cell
// sizes, cell positions and printed page numbers. An options record is either given defaults or,
// when it comes from storage, clamped; the two setters then stop the bottom-centre page number and
// the footer from being on together. Band and grid sizes are computed from arguments alone, while
// the font fitting at the end measures real text on a device context and writes the heights back
// into the options. Rounding adds a half and truncates, which suits values of zero and above.
static int Rnd(double x)
{
    return (int)(x + 0.5);
}

// An upright area gets 2 x 8 cells, a wide one 3 x 5. Before any measuring, 0 x 0 fails both
// comparisons and gives 2 x 5.
void SetDefaultCatalogPrintOptions(CatalogPrintOptions* o, int w, int h, const LOGFONTA* textFont)
{
    // Title, footer and transparency are not set below, so this leaves them off and the four
    // colours black.
    memset(o, 0, sizeof(*o));
    o->Columns = w > h ? 3 : 2;
    o->Rows = h > w ? 8 : 5;
    o->TextLines = 14;
    o->TitleSize = o->PageNumberSize = o->FooterSize = 50;
    o->PageNumberPosition = CPN_TOP_RIGHT;
    o->PrintRange = 0;
    if (textFont)
        o->TextFont = *textFont;
    else
        GetDefFont(&o->TextFont, 20);
    GetDefFont(&o->TitleFont, 20);
    GetDefFont(&o->FooterFont, 20);
    GetDefFont(&o->PageNumberFont, 10);
    o->PrintTexts = 1;
    o->PrintPageNumbers = 1;
    o->PrintRules = 1;
}

static int Clamp(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

// Bad line counts and sizes go back to their defaults (60 lines become 14), but rows and columns
// move to the nearest bound (20 becomes 16).
void ClampCatalogPrintOptions(CatalogPrintOptions* o)
{
    if (o->TextLines < 1 || o->TextLines > 50)
        o->TextLines = 14;
    int* sizes[] = { &o->TitleSize, &o->PageNumberSize, &o->FooterSize };
    for (int* s : sizes)
        if (*s < 0 || *s > 100)
            *s = 50;
    o->Rows = Clamp(o->Rows, 1, 16);
    o->Columns = Clamp(o->Columns, 1, 16);
    o->PageNumberPosition = CPN_TOP_RIGHT;
    o->PrintRange = 0;
    LOGFONTA* fonts[] = { &o->TextFont, &o->TitleFont, &o->FooterFont, &o->PageNumberFont };
    // A stored name may fill the whole array without a terminator.
    for (LOGFONTA* f : fonts)
        f->lfFaceName[LF_FACESIZE - 1] = 0;
}

static double SizeFactor(int s)
{
    // Size 0 gives 2/3, 50 gives exactly 1 and 100 gives 2, so 50 keeps the nominal band height.
    return (double)s * s / 7500 + 2.0 / 3;
}

// With H 3000, all sizes 50, everything on and the number at the top: title 150, number and footer
// 100 each, reserves 150 and 100, catalogue height 2750.
CatalogBands ComputeCatalogBandsFor(const CatalogPrintOptions* o, int titleEmpty, int footerEmpty, int H)
{
    CatalogBands b = {};
    if (o->PrintTitle && !titleEmpty)
        b.Title = (int)(SizeFactor(o->TitleSize) * H * 0.05);
    if (o->PrintPageNumbers)
        b.PageNumber = (int)(SizeFactor(o->PageNumberSize) * H / 30);
    if (o->PrintFooter && !footerEmpty)
        b.Footer = (int)(SizeFactor(o->FooterSize) * H / 30);
    int top = o->PageNumberPosition <= CPN_TOP_RIGHT;
    // The number shares its strip with the title or footer, so the larger height is reserved, not
    // the sum.
    b.TopReserve = b.Title > (top ? b.PageNumber : 0) ? b.Title : (top ? b.PageNumber : 0);
    b.BottomReserve = b.Footer > (top ? 0 : b.PageNumber) ? b.Footer : (top ? 0 : b.PageNumber);
    b.CatalogHeight = H - b.TopReserve - b.BottomReserve;
    if (b.CatalogHeight < 0)
        b.CatalogHeight = 0;
    return b;
}

// An unknown position changes nothing. Leaving the bottom centre later does not bring the footer
// back.
void SetCatalogPageNumberPosition(CatalogPrintOptions* o, int position)
{
    if (position != CPN_TOP_LEFT && position != CPN_TOP_RIGHT && position != CPN_BOTTOM_LEFT &&
        position != CPN_BOTTOM_RIGHT && position != CPN_BOTTOM_CENTRE)
        return;
    o->PageNumberPosition = position;
    if (position == CPN_BOTTOM_CENTRE)
        o->PrintFooter = 0;
}

void SetCatalogFooter(CatalogPrintOptions* o, int on)
{
    o->PrintFooter = on != 0;
    if (on && o->PageNumberPosition == CPN_BOTTOM_CENTRE)
        o->PageNumberPosition = CPN_BOTTOM_RIGHT;
}

// With offset 10, page 6 prints as 15 for all pages, but as 12 when the range starts at page 4.
int CatalogPrintedPageNumber(int range, int offset, int page, int from)
{
    return range == 1 ? offset : range == 2 ? offset + page - from : offset + page - 1;
}

// A frame from 400 to 600 passes both tests and so lies on both sheets.
int ItemOnLeftSheet(int frameLeft)
{
    return frameLeft < 500;
}

int ItemOnRightSheet(int frameRight)
{
    return frameRight > 499;
}

// n counts from 0. With 4 rows and 3 columns, cell 17 is on page 1, column 1, row 1.
void PlaceCatalogCell(int n, int rows, int columns, int* page, int* column, int* row)
{
    rows = rows < 1 ? 1 : rows;
    columns = columns < 1 ? 1 : columns;
    int perPage = rows * columns;
    *page = n / perPage;
    *column = (n % perPage) / rows;
    *row = n % rows;
}

CatalogGrid ComputeCatalogGrid(int width, int height, int rows, int columns)
{
    rows = rows < 1 ? 1 : rows;
    columns = columns < 1 ? 1 : columns;
    CatalogGrid g;
    // A cell is 40 parts wide and a gap 1, with a gap on both outer sides: 3 columns make 124
    // parts, so width 2480 gives cells of 800 and gaps of 20.
    g.CellWidth = Rnd((double)width * 40 / (41 * columns + 1));
    g.Gap = Rnd(g.CellWidth / 40.0);
    g.CellHeight = Rnd((double)height * 16 / (17 * rows + 1));
    g.VerticalGap = Rnd(g.CellHeight / 16.0);
    // Cells never end up taller than wide; the height saved is shared among the rows + 1 gaps.
    if (g.CellWidth < g.CellHeight) {
        g.CellHeight = g.CellWidth;
        g.VerticalGap = (height - rows * g.CellHeight) / (rows + 1);
    }
    return g;
}

int IsAlbumSheetForm(int rows, int columns, int paperWidth, int paperHeight)
{
    return columns == 1 && rows == 3 && paperHeight > paperWidth;
}

int RectsOverlap(const RECT* a, const RECT* b)
{
    auto inside = [](const RECT* r, LONG x, LONG y) {
        return x >= r->left && x < r->right && y >= r->top && y < r->bottom;
    };
    auto cornerIn = [&](const RECT* r, const RECT* in) {
        return inside(in, r->left, r->top) || inside(in, r->right, r->top) ||
               inside(in, r->left, r->bottom) || inside(in, r->right, r->bottom);
    };
    // Both directions are needed: a rectangle wholly inside another contains none of the outer
    // one's corners.
    return cornerIn(a, b) || cornerIn(b, a);
}

// Height of "8" in a font at a height; -1 when the font cannot be made.
static int EightHeight(HDC dc, const LOGFONTA* font, int height)
{
    LOGFONTA lf = *font;
    lf.lfHeight = height;
    HFONT f = CreateFontIndirectA(&lf);
    if (!f)
        return -1;
    HGDIOBJ old = SelectObject(dc, f);
    SIZE s = {};
    GetTextExtentPoint32A(dc, "8", 1, &s);
    SelectObject(dc, old);
    DeleteObject(f);
    return s.cy;
}

// Grows the height from start while times x the text height stays below room; the height kept is
// one below the first that fails, at least 1. 0 when a font cannot be made.
static int GrowFont(HDC dc, LOGFONTA* font, int start, double times, int room)
{
    const int limit = 20000; // a band can be no higher than a page
    int h = start;
    for (; h < limit; h++) {
        int th = EightHeight(dc, font, h);
        if (th < 0)
            return 0;
        if (times * th >= room)
            break;
    }
    // A height of 0 would make GDI choose its default size, hence the floor of 1.
    font->lfHeight = h - 1 > 1 ? h - 1 : 1;
    return 1;
}

int FitCatalogFonts(HDC dc, CatalogPrintOptions* o, int cellTextHeight, int pageNumberBand, int titleBand,
                    int footerBand)
{
    // With 0 lines the product in GrowFont would stay 0 and run to the limit.
    int lines = o->TextLines > 0 ? o->TextLines : 1;
    return GrowFont(dc, &o->TextFont, 2, lines, cellTextHeight) &&
           GrowFont(dc, &o->TitleFont, 1, 2, titleBand) &&
           GrowFont(dc, &o->PageNumberFont, 1, 1.5, pageNumberBand) &&
           GrowFont(dc, &o->FooterFont, 1, 1.5, footerBand);
}
