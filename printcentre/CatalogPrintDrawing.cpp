// The album catalogue's pages: the selected pictures in numbered grids, or the album's spreads as one
// sheet per page, with the title, footer and page number, on the printer or in the preview.
#include "CatalogPrint.h"
#include "Catalog.h"
#include "PrintCentre.h"
#include "AlbumFolder.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumRecord.h"
#include "AlbumSelection.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "PageGeometry.h"
#include "Progress.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

// Lays out and draws catalogue pages in one of two ways: numbered grids of selected pictures, or
// one side of an album spread per sheet. PrintSelectionCatalog and PrintAlbumPagesCatalog are the
// entry points; both read the job from CatalogRun, build a Sheet with MakeSheet, draw the pictures
// and finish with the title, footer and page number. A null doc means preview: a single page is
// drawn, scaled to the given width and height. With a doc, each page in range is printed as its
// own document. The reserves in CatalogRun->Bands have to be computed with ComputeCatalogBands
// before either entry point runs, because MakeSheet only scales them.
CatalogPrintData* CatalogRun = nullptr;
// An empty text means no footer: it is passed to the band calculation as such, and DrawDecorations
// then draws none.
char CatalogFooterText[256] = "";

static int Rnd(double x)
{
    // Rounds halves away from zero, so -2.5 gives -3 and 2.5 gives 3. A plain cast would cut
    // towards zero and shift negative offsets differently from positive ones.
    return (int)(x < 0 ? x - 0.5 : x + 0.5);
}

void ComputeCatalogBands(void)
{
    // The bands are kept in the unscaled units of the page setup, and MakeSheet scales them per
    // target. After a change of title, footer, options or page setup they are stale until this
    // runs again.
    CatalogPrintData* r = CatalogRun;
    if (!r)
        return;
    r->Bands = ComputeCatalogBandsFor(&r->Options, r->Title[0] == 0, CatalogFooterText[0] == 0,
                                      PageSetupMetrics.AreaHeight);
}

// Filled pictures of the selection (or of the whole album) in order.
static std::vector<int> SelectionPictures(AlbumRecord* album)
{
    std::vector<int> out;
    if (!album || !album->items || album->frameCount <= 0)
        return out;
    // CatalogEntries is given room for one entry per album item. The loop below is bounded by both
    // its result and the vector, so a larger result cannot run past the end.
    std::vector<int> all(album->frameCount);
    int n = CatalogEntries(album, all.data(), (int)all.size());
    for (int k = 0; k < n && k < (int)all.size(); k++)
        if (IsItemFilled(album, all[k]))
            out.push_back(all[k]);
    return out;
}

// Takes the page of the last item, which is the highest page only while the items stay in page
// order. An empty album gives 0, the same as an album with a single first page.
static int LastAlbumPage(AlbumRecord* album)
{
    if (!album || !album->items || album->frameCount <= 0)
        return 0;
    return album->items[album->frameCount - 1].frameSpec.page;
}

// Counts sheets for the current mode and answers at least 1, so an empty selection still has one
// page to preview.
int CountCatalogPages(void)
{
    CatalogPrintData* r = CatalogRun;
    if (!r || !r->Album)
        return 1;
    if (r->Selection) {
        // Rows and columns below 1 count as 1, as in DrawSelectionPage; the two must agree or
        // pages would be lost or left empty.
        int per = (r->Options.Rows < 1 ? 1 : r->Options.Rows) * (r->Options.Columns < 1 ? 1 : r->Options.Columns);
        int n = (int)SelectionPictures(r->Album).size();
        // Rounds up: 13 pictures in a grid of 3 x 4 give (13 + 11) / 12 = 2 pages.
        return n > 0 ? (n + per - 1) / per : 1;
    }
    // Album pages count from 0 and sheets from 1. If the last item is on page 4, its spread gives
    // sheets 5 and 6, hence 4 + 2.
    return LastAlbumPage(r->Album) + 2;
}

// Takes the sheet number counted from 1. Range 1 is just the previewed page, range 2 includes both
// ends, and other values let each page through.
int CatalogPageInRange(int page)
{
    const CatalogPrintData* r = CatalogRun;
    if (!r)
        return 0;
    switch (r->Options.PrintRange) {
    case 1: return page == r->PreviewPage;
    case 2: return page >= r->From && page <= r->To;
    default: return 1;
    }
}

namespace {

// One target's geometry: lengths of the printable area scaled to the target.
struct Sheet {
    // The device context is borrowed from the caller; nothing here deletes it.
    HDC dc;
    int Preview;
    int X, Y, W, AreaH; // the area inside the margins
    int Top, Bottom;    // reserves
    int H;              // the catalogue area's height
    CatalogPrintOptions Fonts; // fitted on dc
};

// Fills the sheet for one target and returns the result of FitCatalogFonts; both entry points give
// up when that is 0. CatalogRun must be set, which they check first.
int MakeSheet(Sheet* s, HDC dc, int width, int height, int preview)
{
    const PageMetrics& m = PageSetupMetrics;
    const CatalogPrintData* r = CatalogRun;
    // On the printer the scale is 1 and width and height are ignored. In the preview, a printable
    // width of 4800 shown 600 wide gives kx = 0.125, so a left margin of 200 lands at 25. The two
    // directions scale separately.
    double kx = preview && m.PrintableWidth > 0 ? (double)width / m.PrintableWidth : 1;
    double ky = preview && m.PrintableHeight > 0 ? (double)height / m.PrintableHeight : 1;
    s->dc = dc;
    s->Preview = preview;
    s->X = Rnd(m.AreaLeft * kx);
    s->Y = Rnd(m.AreaTop * ky);
    s->W = Rnd(m.AreaWidth * kx);
    s->AreaH = Rnd(m.AreaHeight * ky);
    s->Top = Rnd(r->Bands.TopReserve * ky);
    s->Bottom = Rnd(r->Bands.BottomReserve * ky);
    s->H = s->AreaH - s->Top - s->Bottom;
    // Large reserves on a small area could leave a negative height, which would turn the cells and
    // frames inside out.
    if (s->H < 0)
        s->H = 0;
    // The fonts are fitted on a copy, so the user's options keep their sizes for the next target.
    s->Fonts = r->Options;
    // The grid is needed here just for its cell height, which limits the text font.
    // DrawSelectionPage computes the grid again for placing.
    CatalogGrid g = ComputeCatalogGrid(s->W, s->H, r->Options.Rows, r->Options.Columns);
    return FitCatalogFonts(dc, &s->Fonts, g.CellHeight, Rnd(r->Bands.PageNumber * ky), Rnd(r->Bands.Title * ky),
                           Rnd(r->Bands.Footer * ky));
}

// Paints the whole sheet hatched and then whitens the area inside the margins, so the margins stay
// visible as hatching.
void FillPreviewPaper(const Sheet& s, int width, int height)
{
    RECT all = { 0, 0, width, height };
    FillRect(s.dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(224, 224, 224));
    // A hatch brush fills the gaps between its lines with the background colour only in opaque
    // mode.
    int oldMode = SetBkMode(s.dc, OPAQUE);
    COLORREF oldBk = SetBkColor(s.dc, RGB(255, 255, 255));
    FillRect(s.dc, &all, hatch);
    DeleteObject(hatch);
    SetBkMode(s.dc, oldMode);
    SetBkColor(s.dc, oldBk);
    RECT area = { s.X, s.Y, s.X + s.W, s.Y + s.AreaH };
    FillRect(s.dc, &area, (HBRUSH)GetStockObject(WHITE_BRUSH));
}

// Skips empty text, and leaves the band blank when the font cannot be created. The text colour and
// background mode stay changed on dc afterwards; just the font is put back.
void DrawBandText(HDC dc, const LOGFONTA* font, COLORREF colour, const char* text, RECT box, UINT format)
{
    if (!text || !*text)
        return;
    HFONT f = CreateFontIndirectA(font);
    if (!f)
        return;
    HGDIOBJ old = SelectObject(dc, f);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    // DT_BOTTOM works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in a
    // title from becoming an underline.
    DrawTextA(dc, text, -1, &box, format | DT_SINGLELINE | DT_NOPREFIX);
    // A font must be deselected before it is deleted.
    SelectObject(dc, old);
    DeleteObject(f);
}

void DrawDecorations(const Sheet& s, int page)
{
    const CatalogPrintData* r = CatalogRun;
    const CatalogPrintOptions& o = r->Options;
    int right = s.X + s.W, bottom = s.Y + s.AreaH;
    // The title hangs from the top of the upper reserve and the footer stands on the bottom of the
    // lower one. Both use the sheet's fitted fonts, but the colours come straight from the
    // options.
    if (o.PrintTitle && r->Title[0])
        DrawBandText(s.dc, &s.Fonts.TitleFont, o.TitleColour, r->Title, RECT{ s.X, s.Y, right, s.Y + s.Top },
                     DT_CENTER | DT_TOP);
    if (o.PrintFooter && CatalogFooterText[0])
        DrawBandText(s.dc, &s.Fonts.FooterFont, o.FooterColour, CatalogFooterText,
                     RECT{ s.X, bottom - s.Bottom, right, bottom }, DT_CENTER | DT_BOTTOM);
    if (o.PrintPageNumbers) {
        char number[16];
        snprintf(number, sizeof(number), "%d", CatalogPrintedPageNumber(o.PrintRange, r->PageOffset, page, r->From));
        RECT topBand = { s.X, s.Y, right, s.Y + s.Top };
        RECT bottomBand = { s.X, bottom - s.Bottom, right, bottom };
        UINT format = 0;
        // The top band is the starting choice, and the bottom cases replace it. Any unlisted
        // position falls to the bottom centre.
        RECT box = topBand;
        switch (o.PageNumberPosition) {
        case CPN_TOP_LEFT: format = DT_LEFT | DT_TOP; break;
        case CPN_TOP_RIGHT: format = DT_RIGHT | DT_TOP; break;
        case CPN_BOTTOM_LEFT: box = bottomBand; format = DT_LEFT | DT_BOTTOM; break;
        case CPN_BOTTOM_RIGHT: box = bottomBand; format = DT_RIGHT | DT_BOTTOM; break;
        default: box = bottomBand; format = DT_CENTER | DT_BOTTOM; break;
        }
        DrawBandText(s.dc, &s.Fonts.PageNumberFont, o.PageNumberColour, number, box, format);
    }
}

// The item's picture for a box of w x h and where it lands fitted and centred in the part
// (px, py, pw, ph); *key its transparent colour or -1. Null when it cannot be made.
void* FittedItemPicture(HWND owner, AlbumRecord* album, int item, int w, int h, int px, int py, int pw, int ph,
                        COLORREF* key, RECT* drawn)
{
    *key = (COLORREF)-1;
    // A box without area is refused before any picture is built; *key is already -1 by then, but
    // *drawn stays unset.
    if (w < 1 || h < 1)
        return nullptr;
    SIZE box = { w, h };
    void* pic = BuildItemPictureDib(owner, album, item, 0, &box, key, 0);
    SIZE size;
    if (!pic || !GetDibSize(pic, &size) || size.cx <= 0 || size.cy <= 0) {
        // Also reached with a null pic. On success the caller owns the returned picture and must
        // release it with FreePtr.
        FreePtr(&pic);
        return nullptr;
    }
    RECT fit = { 0, 0, size.cx, size.cy };
    // The fitted size is centred in the part, which may be larger than the box. A picture fitted
    // to 200 x 300 in a part of 400 x 300 starts 100 to the right of px.
    GetJustifyedRect(&fit, w, h, 1);
    int fw = fit.right - fit.left, fh = fit.bottom - fit.top;
    drawn->left = px + (pw - fw) / 2;
    drawn->top = py + (ph - fh) / 2;
    drawn->right = drawn->left + fw;
    drawn->bottom = drawn->top + fh;
    return pic;
}

// Stretches the whole picture to the drawn rectangle. A key other than -1 selects the blit that
// takes a transparent colour.
void BlitPicture(HDC dc, const void* pic, const RECT& drawn, COLORREF key)
{
    SIZE size;
    if (!GetDibSize(pic, &size))
        return;
    int w = drawn.right - drawn.left, h = drawn.bottom - drawn.top;
    if (key != (COLORREF)-1)
        MyDibBlt2(dc, drawn.left, drawn.top, w, h, (void*)pic, 0, 0, size.cx, size.cy, key);
    else
        StretchDibBlt(dc, drawn.left, drawn.top, w, h, (void*)pic, 0, 0, size.cx, size.cy);
}

// A picture fitted into w x h, centred in the part (px, py, pw, ph).
void DrawFittedPicture(HDC dc, HWND owner, AlbumRecord* album, int item, int w, int h, int px, int py, int pw,
                       int ph, int keepKey)
{
    COLORREF key;
    RECT drawn;
    void* pic = FittedItemPicture(owner, album, item, w, h, px, py, pw, ph, &key, &drawn);
    // With keepKey 0 the transparent colour is dropped and the picture covers its full rectangle.
    if (pic)
        BlitPicture(dc, pic, drawn, keepKey ? key : (COLORREF)-1);
    FreePtr(&pic);
}

// Returns the memo file's text, or an empty string when there is no path, no file or nothing could
// be loaded, so callers need no error case.
std::string ReadMemo(AlbumRecord* album, int item)
{
    char path[MAX_PATH] = "";
    GetItemMemoPath(album, item, path);
    if (!path[0] || CheckFileExistence(path) != 1)
        return std::string();
    char* text = (char*)LoadWholeFile(path);
    if (!text)
        return std::string();
    // The loaded block need not end in a zero, so the search for one stops at the block's length.
    std::string whole(text, strnlen(text, GetPtrLen(text)));
    FreePtr(&text);
    // A final 0x1a is the old DOS end-of-file mark and would otherwise be printed as a character.
    if (!whole.empty() && whole.back() == 0x1a)
        whole.pop_back();
    return whole;
}

// Gives the line pitch of the font selected in dc, so the font must be selected first. It is never
// below 1, because DrawItemMemo divides by it.
int EightHeight(HDC dc)
{
    SIZE e = {};
    GetTextExtentPoint32A(dc, "8", 1, &e);
    return e.cy > 0 ? e.cy : 1;
}

// Fills a strip one unit high instead of drawing with a pen, so the line's thickness does not
// depend on the selected pen.
void Rule(HDC dc, int left, int right, int y)
{
    RECT line = { left, y, right, y + 1 };
    FillRect(dc, &line, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

// The cell's memo on its lines, the rules under them.
void DrawCellText(const Sheet& s, AlbumRecord* album, int item, int x, int y, int w, int h, int gap, int sheetForm)
{
    const CatalogPrintOptions& o = CatalogRun->Options;
    HFONT font = CreateFontIndirectA(&s.Fonts.TextFont);
    if (!font)
        return;
    // The font has to be selected before anything is measured, since the pitch, the indent and the
    // line breaks all depend on it.
    HGDIOBJ old = SelectObject(s.dc, font);
    SetTextColor(s.dc, o.TextColour);
    SetBkMode(s.dc, TRANSPARENT);
    int pitch = EightHeight(s.dc);
    int lines = o.TextLines < 1 ? 1 : o.TextLines;
    std::string memo = ReadMemo(album, item);
    SIZE eight = {};
    GetTextExtentPoint32A(s.dc, "8", 1, &eight);
    // In the sheet form the text is indented by half a digit, while the rules below still start at
    // x.
    int left = x + (sheetForm ? eight.cx / 2 : 0);
    std::vector<std::string> text;
    if (!memo.empty())
        text = BreakTextLines(s.dc, memo.c_str(), w - gap > 1 ? w - gap : 1, lines);
    // Text beyond the allowed number of lines is dropped.
    int drawn = (int)text.size() < lines ? (int)text.size() : lines;
    // The sheet form writes from the top of the cell. Otherwise the block is centred: 3 lines of
    // pitch 40 in a height of 300 start 90 below y.
    int top = sheetForm ? y : y + (h - drawn * pitch) / 2;
    for (int k = 0; k < drawn; k++)
        TextOutA(s.dc, left, top + k * pitch, text[k].c_str(), (int)text[k].size());
    if (o.PrintRules) {
        // The sheet form rules each allowed line, even with no memo, while the other layouts rule
        // only the lines that carry text.
        int ruled = sheetForm ? lines : drawn;
        // Each rule takes the last unit row of its line: with pitch 40, the first is at top + 39.
        for (int k = 0; k < ruled; k++)
            Rule(s.dc, x, x + w - gap, top + (k + 1) * pitch - 1);
    }
    SelectObject(s.dc, old);
    DeleteObject(font);
}

void DrawSelectionCell(const Sheet& s, HWND owner, AlbumRecord* album, int item, int x, int y, const CatalogGrid& g,
                       int sheetForm)
{
    const CatalogPrintOptions& o = CatalogRun->Options;
    // The cell stays blank but keeps its place in the grid, so the pictures after it do not move
    // up.
    if (!ItemHasExistingPicture(album, item))
        return;
    int texts = o.PrintTexts != 0;
    int bw, bh, part;
    // Three layouts share the cell. bw and bh limit the picture, and part is the width it is
    // centred in and where the text begins. The sheet form uses a 4:3 box from the cell height:
    // height 300 gives width 400.
    if (sheetForm) {
        bh = g.CellHeight;
        bw = g.CellHeight * 4 / 3;
        part = bw;
    } else if (texts) {
        // With texts, the picture gets the left half of the cell, in a box no higher than it is
        // wide.
        bw = g.CellWidth / 2;
        bh = g.CellHeight < bw ? g.CellHeight : bw;
        part = g.CellWidth / 2;
    } else {
        bw = g.CellWidth < g.CellHeight ? g.CellWidth : g.CellHeight;
        bh = g.CellHeight;
        // Without texts the part is as wide as the cell is high. The centring in DrawSelectionPage
        // counts on this.
        part = g.CellHeight;
    }
    DrawFittedPicture(s.dc, owner, album, item, bw, bh, x, y, part, g.CellHeight, 0);
    if (texts)
        DrawCellText(s, album, item, x + part, y, g.CellWidth - part, g.CellHeight, g.Gap, sheetForm);
}

// 0 when the user stopped the job in the progress window (done counts the pictures printed).
int DrawSelectionPage(const Sheet& s, HWND owner, const std::vector<int>& pictures, int page, int* done)
{
    const CatalogPrintData* r = CatalogRun;
    const CatalogPrintOptions& o = r->Options;
    int rows = o.Rows < 1 ? 1 : o.Rows, columns = o.Columns < 1 ? 1 : o.Columns;
    CatalogGrid g = ComputeCatalogGrid(s.W, s.H, rows, columns);
    const PageMetrics& m = PageSetupMetrics;
    int sheetForm = IsAlbumSheetForm(rows, columns, m.PrintableWidth, m.PrintableHeight);
    int shift = 0;
    if (!o.PrintTexts && !sheetForm) {
        // centred: the last column's picture part is the cell height wide
        int used = (columns - 1) * (g.Gap + g.CellWidth) + g.CellHeight;
        shift = (s.W - used) / 2 - g.Gap;
    }
    int per = rows * columns;
    // page counts from 0 here, although the callers count sheets from 1. With 12 cells, page 1
    // takes pictures 12 to 23, or fewer at the end.
    for (int n = page * per; n < (int)pictures.size() && n < (page + 1) * per; n++) {
        int p, column, row;
        PlaceCatalogCell(n, rows, columns, &p, &column, &row);
        int x = s.X + column * (g.CellWidth + g.Gap) + g.Gap + shift;
        int y = s.Y + s.Top + row * (g.CellHeight + g.VerticalGap) + g.VerticalGap;
        DrawSelectionCell(s, owner, r->Album, pictures[n], x, y, g, sheetForm);
        // The step comes first so that the abort check sees the progress just made. A null done,
        // as in the preview, skips both.
        if (done && (StepProgress(++*done), IsProgressAborted()))
            return 0;
    }
    return 1;
}

// Which side of the spread the frame or text box [left, right) of thousandths is on.
int OnSide(int left, int right, int side)
{
    // The left sheet looks at the left edge and the right sheet at the right edge, so a frame
    // across the middle can belong to both.
    return side == 0 ? ItemOnLeftSheet(left) : ItemOnRightSheet(right);
}

// Converts a frame in thousandths of the spread to the target. One sheet is 500 of them wide, but
// the full 1000 high.
RECT PlaceOnSheet(const Sheet& s, const Srect& f, int side, int rightToLeft)
{
    int left = f.left, right = f.right;
    // On the right sheet, a frame from 600 to 900 starts at 100 of 500; with W = 1000 that is 200
    // in, and 600 wide. Right to left, the offset is mirrored from the right edge. A frame from
    // 400 to 700 starts at -100 on the right sheet, and the clip in DrawAlbumSheet cuts that part
    // away.
    int fromEdge = rightToLeft ? (side == 0 ? 500 - right : 1000 - right) : (side == 0 ? left : left - 500);
    RECT out;
    out.left = s.X + Rnd((double)s.W * fromEdge / 500);
    out.top = s.Y + s.Top + Rnd((double)s.H * f.top / 1000);
    out.right = out.left + Rnd((double)s.W * (f.right - f.left) / 500);
    out.bottom = out.top + Rnd((double)s.H * (f.bottom - f.top) / 1000);
    return out;
}

// Draws an item's memo in its own font and colour, with as many lines as fit the box.
void DrawItemMemo(const Sheet& s, AlbumRecord* album, int item, const RECT& box)
{
    const AlbumItemRecord& it = album->items[item];
    LOGFONTA lf;
    memcpy(&lf, &it.frameSpec.font, sizeof(lf));
    // Ends the face name whatever the album record held.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    int spreadHeight = GetSpreadHeight(album);
    // The height is stored relative to the spread's height: -16 for a spread 800 high becomes -48
    // when H is 2400. The sign is kept, because it tells GDI how to read the height.
    if (spreadHeight > 0)
        lf.lfHeight = Rnd((double)lf.lfHeight * s.H / spreadHeight);
    HFONT font = CreateFontIndirectA(&lf);
    if (!font)
        return;
    HGDIOBJ old = SelectObject(s.dc, font);
    SetTextColor(s.dc, (COLORREF)it.frameSpec.textColor);
    SetBkMode(s.dc, TRANSPARENT);
    int pitch = EightHeight(s.dc);
    // Only whole lines count, up to 50, the same limit that is given to BreakTextLines. The rules
    // below cover all of these lines, including the empty ones.
    int count = (box.bottom - box.top) / pitch;
    if (count > 50)
        count = 50;
    std::string memo = ReadMemo(album, item);
    std::vector<std::string> lines = BreakTextLines(s.dc, memo.c_str(), box.right - box.left, 50);
    for (int k = 0; k < count && k < (int)lines.size(); k++)
        TextOutA(s.dc, box.left, box.top + k * pitch, lines[k].c_str(), (int)lines[k].size());
    if (CatalogRun->Options.PrintRules)
        for (int k = 0; k < count; k++)
            Rule(s.dc, box.left, box.right, box.top + (k + 1) * pitch - 1);
    SelectObject(s.dc, old);
    DeleteObject(font);
}

// Asks only whether an item is filled. The print loop uses it to leave out empty spreads.
int SpreadHasFilledItem(AlbumRecord* album, int first, int count)
{
    for (int k = 0; k < count; k++)
        if (IsItemFilled(album, first + k))
            return 1;
    return 0;
}

// A picture held while one side is being composed. pic is owned by the list and released with
// FreePtr on each way out; key is -1 for a picture without transparency.
struct SheetPicture {
    void* pic;
    COLORREF key;
    RECT drawn;
};

// With transparency kept: every transparent picture on white first, then every other picture with
// each transparent picture it overlaps composed into it at its place, so the overlap shows through.
// 0 (nothing drawn) when the side has no transparent picture.
int DrawComposedSheetPictures(const Sheet& s, HWND owner, AlbumRecord* album, int first, int count, int side,
                              int rtl)
{
    std::vector<SheetPicture> keyed, plain;
    // Going from the last item to the first keeps the stacking order of DrawAlbumSheet: lower
    // items are drawn later and end up on top within their list.
    for (int k = count - 1; k >= 0; k--) {
        int i = first + k;
        if (!ItemHasExistingPicture(album, i))
            continue;
        const Srect& f = album->items[i].frameSpec.frame;
        if (!OnSide(f.left, f.right, side))
            continue;
        RECT r = PlaceOnSheet(s, f, side, rtl);
        int w = r.right - r.left, h = r.bottom - r.top;
        SheetPicture p;
        p.pic = FittedItemPicture(owner, album, i, w, h, r.left, r.top, w, h, &p.key, &p.drawn);
        if (p.pic)
            (p.key != (COLORREF)-1 ? keyed : plain).push_back(p);
    }
    // The plain pictures are released and 0 makes DrawAlbumSheet build and draw them itself.
    if (keyed.empty()) {
        for (SheetPicture& p : plain)
            FreePtr(&p.pic);
        return 0;
    }
    for (SheetPicture& t : keyed) {
        SIZE size;
        // The result can be ignored, because FittedItemPicture returns only pictures whose size
        // could be read.
        GetDibSize(t.pic, &size);
        void* white = CreateDib(size.cx, size.cy, 24, RGB(255, 255, 255));
        if (white && DibSyn(&white, nullptr, t.pic, 100, t.key))
            BlitPicture(s.dc, white, t.drawn, (COLORREF)-1);
        FreePtr(&white);
    }
    // Drawn after the transparent ones, a plain picture would hide them where they overlap.
    // Composing them into its own pixels first keeps them visible.
    for (SheetPicture& p : plain) {
        SIZE size;
        GetDibSize(p.pic, &size);
        int dw = p.drawn.right - p.drawn.left, dh = p.drawn.bottom - p.drawn.top;
        for (const SheetPicture& t : keyed) {
            if (dw < 1 || dh < 1 || !RectsOverlap(&t.drawn, &p.drawn))
                continue;
            // Target distances are turned into the plain picture's pixels. If it is 1200 pixels
            // wide and drawn from 100 to 500, sx is 3, and a transparent picture starting at 300
            // goes in at pixel 600. A start left of the plain picture gives a negative position.
            double sx = (double)size.cx / dw, sy = (double)size.cy / dh;
            RECT at = { Rnd((t.drawn.left - p.drawn.left) * sx), Rnd((t.drawn.top - p.drawn.top) * sy),
                        Rnd((t.drawn.right - p.drawn.left) * sx), Rnd((t.drawn.bottom - p.drawn.top) * sy) };
            DibSyn(&p.pic, &at, t.pic, 100, t.key);
        }
        BlitPicture(s.dc, p.pic, p.drawn, (COLORREF)-1);
        FreePtr(&p.pic);
    }
    for (SheetPicture& t : keyed)
        FreePtr(&t.pic);
    return 1;
}

// One side (0 left, 1 right) of the spread whose first page is spreadPage.
void DrawAlbumSheet(const Sheet& s, HWND owner, AlbumRecord* album, int spreadPage, int side)
{
    int first = FindSpreadOfPage(album, spreadPage);
    // No spread holds this page. Nothing is drawn, yet the caller still adds the decorations.
    if (first >= album->frameCount)
        return;
    int count = CountSpreadItems(album, first);
    int rtl = IsRightToLeft(album);
    int keep = CatalogRun->Options.KeepTransparency != 0;
    // a frame over the middle shows on each sheet only its own half
    int saved = SaveDC(s.dc);
    // The clip leaves out both reserves, so it must be undone by RestoreDC before EndSheet writes
    // the title and footer there.
    IntersectClipRect(s.dc, s.X, s.Y + s.Top, s.X + s.W, s.Y + s.Top + s.H);
    int composed = keep && DrawComposedSheetPictures(s, owner, album, first, count, side, rtl);
    // plain pictures first, then those with a transparent colour, each from the last item to the first
    for (int pass = 0; pass < 2 && !composed; pass++)
        for (int k = count - 1; k >= 0; k--) {
            int i = first + k;
            if (!ItemHasExistingPicture(album, i))
                continue;
            const Srect& f = album->items[i].frameSpec.frame;
            if (!OnSide(f.left, f.right, side))
                continue;
            int keyed = GetItemTransparentColor(album, i) != (COLORREF)-1;
            // Pass 0 takes the plain pictures and pass 1 the keyed ones, so the second group lies
            // on top. This compares with the pass number and needs keyed to be exactly 0 or 1.
            if (keyed != pass)
                continue;
            RECT r = PlaceOnSheet(s, f, side, rtl);
            int w = r.right - r.left, h = r.bottom - r.top;
            DrawFittedPicture(s.dc, owner, album, i, w, h, r.left, r.top, w, h, 0);
        }
    // Memos follow all pictures so that none covers them. The text box is tested by itself, so a
    // memo can be on a different sheet from its picture.
    for (int k = count - 1; k >= 0 && CatalogRun->Options.PrintTexts; k--) {
        int i = first + k;
        const Srect& t = album->items[i].frameSpec.textBox;
        if (!ItemHasExistingPicture(album, i) || t.right <= t.left || t.bottom <= t.top || !OnSide(t.left, t.right, side) ||
            !ItemHasMemo(album, i))
            continue;
        DrawItemMemo(s, album, i, PlaceOnSheet(s, t, side, rtl));
    }
    RestoreDC(s.dc, saved);
}

void EndSheet(const Sheet& s, int page)
{
    // Comes after the pictures, so the title, footer and number lie over anything drawn in the
    // reserves.
    DrawDecorations(s, page);
}

// Each printed page is a document of its own. 0 when the document or its page cannot start.
int StartPageDocument(HDC dc, const DOCINFOA* doc)
{
    if (StartDocA(dc, doc) <= 0)
        return 0;
    // The document is already open at this point and has to be aborted, or the next StartDocA on
    // this dc would fail.
    if (StartPage(dc) <= 0) {
        AbortDoc(dc);
        return 0;
    }
    return 1;
}

void EndPageDocument(HDC dc, int stopped)
{
    // Pairs with a successful StartPageDocument. The page is closed first in both cases; a stopped
    // job then discards the document instead of sending it.
    EndPage(dc);
    if (stopped)
        AbortDoc(dc);
    else
        EndDoc(dc);
}

} // namespace

// Returns 0 only when the job could not be set up. A stopped job, or a document that would not
// start, still returns 1.
int PrintSelectionCatalog(HWND owner, HDC dc, int width, int height, const DOCINFOA* doc)
{
    CatalogPrintData* r = CatalogRun;
    if (!r || !r->Album || !dc)
        return 0;
    Sheet s;
    // One sheet serves all pages and copies, as the geometry and fonts depend on the target alone.
    if (!MakeSheet(&s, dc, width, height, doc == nullptr))
        return 0;
    std::vector<int> pictures = SelectionPictures(r->Album);
    if (!doc) {
        FillPreviewPaper(s, width, height);
        DrawSelectionPage(s, owner, pictures, r->PreviewPage - 1, nullptr);
        EndSheet(s, r->PreviewPage);
        return 1;
    }
    int pages = CountCatalogPages();
    int copies = PageSetupMetrics.Copies ? PageSetupMetrics.Copies : 1;
    // The total covers all pictures in each copy, even if the page range then skips some of them.
    int progress = BeginProgress(owner, (int)pictures.size() * copies, 1);
    int done = 0, stopped = 0;
    for (int copy = 0; copy < copies && !stopped; copy++)
        for (int page = 1; page <= pages && !stopped; page++) {
            if (!CatalogPageInRange(page))
                continue;
            if (!StartPageDocument(dc, doc))
                break; // on to the next copy
            // A stopped page still gets its decorations, but EndPageDocument aborts its document.
            stopped = !DrawSelectionPage(s, owner, pictures, page - 1, progress ? &done : nullptr);
            EndSheet(s, page);
            EndPageDocument(dc, stopped);
        }
    if (progress)
        EndProgress();
    return 1;
}

// Follows the same pattern as PrintSelectionCatalog, but steps through spreads and their two
// sides, and progress counts sheets instead of pictures.
int PrintAlbumPagesCatalog(HWND owner, HDC dc, int width, int height, const DOCINFOA* doc)
{
    CatalogPrintData* r = CatalogRun;
    if (!r || !r->Album || !r->Album->items || !dc)
        return 0;
    Sheet s;
    if (!MakeSheet(&s, dc, width, height, doc == nullptr))
        return 0;
    AlbumRecord* album = r->Album;
    if (!doc) {
        FillPreviewPaper(s, width, height);
        int p = r->PreviewPage - 1;
        // Preview page 4 gives p = 3, so spread 2 and side 1, the reverse of the page number
        // formula in the loop below.
        DrawAlbumSheet(s, owner, album, p / 2 * 2, p % 2);
        EndSheet(s, r->PreviewPage);
        return 1;
    }
    int lastPage = LastAlbumPage(album);
    int copies = PageSetupMetrics.Copies ? PageSetupMetrics.Copies : 1;
    int progress = BeginProgress(owner, (lastPage + 1) * copies, 1);
    int done = 0, stopped = 0;
    for (int copy = 0; copy < copies && !stopped; copy++) {
        int broken = 0;
        for (int spread = 0; spread <= lastPage && !stopped && !broken; spread += 2) {
            int first = FindSpreadOfPage(album, spread);
            // Skipped spreads still use up their numbers, so the sheets after them keep the same
            // page numbers.
            if (first >= album->frameCount || !SpreadHasFilledItem(album, first, CountSpreadItems(album, first)))
                continue; // a spread without pictures gives no sheet
            for (int side = 0; side < 2 && !stopped && !broken; side++) {
                int page = spread + side + 1;
                if (!CatalogPageInRange(page))
                    continue;
                if (!StartPageDocument(dc, doc)) {
                    broken = 1; // on to the next copy
                    break;
                }
                DrawAlbumSheet(s, owner, album, spread, side);
                EndSheet(s, page);
                if (progress)
                    stopped = (StepProgress(++done), IsProgressAborted());
                EndPageDocument(dc, stopped);
            }
        }
    }
    if (progress)
        EndProgress();
    return 1;
}
