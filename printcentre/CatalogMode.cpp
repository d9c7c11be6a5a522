// The catalogue mode: its settings record, paging over the album's pictures, and the grid of
// pictures and ruled captions drawn into any device context.
#include "Catalog.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "AlbumFolder.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumRecord.h"
#include "AlbumSelection.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>
#include <string>
#include <vector>

// The settings are a typed view of a block inside the print centre's state, not a copy: changes
// show at once in what SaveCatalogSettings writes, and the pointer must not outlive the print
// centre.
CatalogSettings* PageCatalog(void)
{
    return PrintCentre ? reinterpret_cast<CatalogSettings*>(PrintCentre->CatalogSettings) : nullptr;
}

void SetDefaultCatalogSettings(CatalogSettings* c)
{
    // Zeroing also chooses the remaining defaults: picture only, packed, and different entries on
    // one page.
    memset(c, 0, sizeof(*c));
    c->Columns = 4;
    c->Rows = 4;
    c->Gap = 1;
    c->TextWidth = 90;
    c->TextHeight = 90;
    c->TextLines = 10;
    // Reserved begins at offset 36, so index 16 lies at 36 + 16 * 4 = 100.
    c->Reserved[16] = 1; // offsets 100 and 104
    c->Reserved[17] = 1;
}

// The range is tested before the item is looked at, so any number may be passed. The answer comes
// from the disk on each call, which makes it costly over a large album.
int ItemHasExistingPicture(AlbumRecord* album, int item)
{
    char path[MAX_PATH];
    return album && item >= 0 && item < album->frameCount && IsItemFilled(album, item) &&
           GetItemPicturePath(album, item, path) && CheckFileExistence(path) == 1;
}

// Item numbers for the catalogue: the selection when there is a multiple one, otherwise the whole
// album. Items without a picture are included; leaving them out is up to the callers.
static std::vector<int> Entries(AlbumRecord* album)
{
    std::vector<int> e;
    if (!album || !album->items)
        return e;
    if (HasMultiSelection(album)) {
        int n = album->selectionCount + 1;
        for (int k = 0; k < n; k++) {
            int item = GetSelectedItem(album, k);
            // Numbers outside the album are dropped, so the list may be shorter than n and its
            // values can index the items directly.
            if (item >= 0 && item < album->frameCount)
                e.push_back(item);
        }
    } else {
        e.reserve(album->frameCount);
        for (int i = 0; i < album->frameCount; i++)
            e.push_back(i);
    }
    return e;
}

// Returns the full number of entries even when it exceeds max, while out receives at most max of
// them. A caller must not read out up to the returned count without comparing it to max.
int CatalogEntries(AlbumRecord* album, int* out, int max)
{
    std::vector<int> e = Entries(album);
    for (int k = 0; k < (int)e.size() && k < max; k++)
        out[k] = e[k];
    return (int)e.size();
}

// Brings the four values into range, writes them back and returns 1 if one of them changed.
// Without a print centre or outside catalogue mode it returns 0 and leaves them alone.
int UpdateCatalogPaging(int* pageCount, int* page, int* columns, int* rows)
{
    PrintCentreState* s = PrintCentre;
    CatalogSettings* c = PageCatalog();
    if (!s || !c)
        return 0;
    AlbumRecord* album = s->Album;
    int multi = album && HasMultiSelection(album);
    if (multi)
        c->Loose = 0; // a selection is always packed
    if (s->Mode != PCMODE_CATALOG)
        return 0;
    int cols = *columns < 1 ? 1 : *columns > 48 ? 48 : *columns;
    int rws = *rows < 1 ? 1 : *rows > 48 ? 48 : *rows;
    int p = *page < 0 ? 0 : *page;
    std::vector<int> entries = Entries(album);
    int itemCount = album ? album->frameCount : 0;
    int withPicture = 0;
    // Looks up every item's file on disk, so the cost of each call grows with the album.
    for (int i = 0; i < itemCount; i++)
        withPicture += ItemHasExistingPicture(album, i);
    int count;
    if (!c->Repeat) {
        int n = multi ? (int)entries.size() : c->Loose ? itemCount : withPicture;
        // DrawCatalog ends loose pages at this count, so paging has to be updated before drawing
        // when the album or the settings change.
        s->CatalogItemCount = n;
        // Rounds up to whole pages: 33 items on a 4 by 4 grid give (33 + 15) / 16 = 3.
        count = (n + cols * rws - 1) / (cols * rws);
    } else {
        // With repeating on, each entry fills a page of its own, so the grid size plays no part in
        // the count.
        count = multi ? (int)entries.size() : c->Loose ? itemCount : withPicture;
    }
    // An empty catalogue has count 0 and would give page -1; the next test lifts it to 0, so the
    // order of the two matters.
    if (p > count - 1)
        p = count - 1;
    if (p < 0)
        p = 0;
    int changed = count != *pageCount || p != *page || cols != *columns || rws != *rows;
    *pageCount = count;
    *page = p;
    *columns = cols;
    *rows = rws;
    return changed;
}

// Converts thousandths to pixels of the target. Width and height are rounded on their own and
// added to the corner: a target 2100 wide with 10..990 gives left 21, width 2058 and right 2079.
static RECT AreaPixels(const RECT& area, const RECT* target)
{
    int W = target->right - target->left, H = target->bottom - target->top;
    RECT r;
    r.left = target->left + RoundHalf((double)W * area.left / 1000);
    r.top = target->top + RoundHalf((double)H * area.top / 1000);
    r.right = r.left + RoundHalf((double)W * (area.right - area.left) / 1000);
    r.bottom = r.top + RoundHalf((double)H * (area.bottom - area.top) / 1000);
    return r;
}

// The point must be in page pixels with the origin at the page corner. A hit on one of the area's
// handles counts as well, and out is filled only on a hit.
int CatalogAreaHitTest(POINT* pt, RECT* out)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode != PCMODE_CATALOG)
        return 0;
    RECT page = { 0, 0, PageWidth(), PageHeight() };
    RECT r = AreaPixels(s->CatalogArea, &page);
    int hit = PtInRect(&r, *pt) || ItemHandleFromPoint(pt, &r, HIT_CATALOG);
    if (hit && out)
        *out = r;
    return hit;
}

// Breaks a memo into lines that fit the width: at line breaks and where the next character
// would not fit; double-byte characters are never split.
std::vector<std::string> BreakTextLines(HDC dc, const char* text, int width, int maxLines)
{
    std::vector<std::string> lines;
    std::string line;
    const char* p = text;
    while (*p && (int)lines.size() < maxLines) {
        if (*p == '\r' || *p == '\n') {
            // A carriage return with a line feed is one break. A break right after another gives
            // an empty line, so blank lines of the memo keep their place.
            if (*p == '\r' && p[1] == '\n')
                p++;
            p++;
            lines.push_back(line);
            line.clear();
            continue;
        }
        // CharNextA steps over a double-byte character as a whole.
        const char* next = CharNextA(p);
        std::string tried = line + std::string(p, next);
        SIZE size = {};
        GetTextExtentPoint32A(dc, tried.c_str(), (int)tried.size(), &size);
        // The character that did not fit is not consumed; it is tried again on the new line. On an
        // empty line it is taken even if too wide, as the loop would otherwise never advance.
        if (size.cx > width && !line.empty()) {
            lines.push_back(line);
            line.clear();
            continue;
        }
        line = tried;
        p = next;
    }
    // The last line usually has no break after it and is added here, if there is still room.
    if (!line.empty() && (int)lines.size() < maxLines)
        lines.push_back(line);
    return lines;
}

// rule: the rules' thickness (a magnified caption draws them thicker to keep them after scaling)
static int DrawCaptionRuled(HDC dc, const RECT* r, int item, int rule)
{
    PrintCentreState* s = PrintCentre;
    CatalogSettings* c = PageCatalog();
    if (!s || !c || s->Mode != PCMODE_CATALOG || !s->Album)
        return 0;
    int k = c->TextLines < 1 ? 1 : c->TextLines > 48 ? 48 : c->TextLines;
    // Whole pixels per line: a height of 100 with 8 lines gives 12, and the last 4 pixels stay
    // free. With fewer pixels than lines nothing is drawn.
    int lh = (r->bottom - r->top) / k;
    if (lh < 1)
        return 0;
    char memoPath[MAX_PATH] = "";
    char* text = nullptr;
    // An item without a memo leaves text null, and the caption still gets its rules, as lines to
    // write on.
    if (item >= 0 && item < s->Album->frameCount) {
        GetItemMemoPath(s->Album, item, memoPath);
        if (memoPath[0] && CheckFileExistence(memoPath) == 1)
            text = (char*)LoadWholeFile(memoPath);
    }
    std::vector<std::string> lines;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    if (text) {
        // the block may carry no terminator: copy what it holds
        std::string whole(text, strnlen(text, GetPtrLen(text)));
        FreePtr(&text);
        LOGFONTA lf;
        memcpy(&lf, &s->Album->items[item].frameSpec.font, sizeof(lf));
        // Closes the face name in case the stored record fills the whole field.
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
        // A positive height asks for the cell height, so a line of text fills the distance between
        // two rules.
        lf.lfHeight = lh;
        // The item's font may be slanted for its place in the album; a caption line has to run
        // level.
        lf.lfEscapement = lf.lfOrientation = 0;
        font = CreateFontIndirectA(&lf);
        if (font)
            oldFont = SelectObject(dc, font);
        SetTextColor(dc, (COLORREF)s->Album->items[item].frameSpec.textColor);
        SetBkMode(dc, TRANSPARENT);
        lines = BreakTextLines(dc, whole.c_str(), r->right - r->left, k + 1);
    }
    HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
    for (int i = 0; i < k; i++) {
        // The rule takes the lowest pixels of its line: with lh 12 and rule 1, the first covers 11
        // to 12. It goes before the text, so descenders lie on top of it.
        RECT line = { r->left, r->top + (i + 1) * lh - rule, r->right, r->top + (i + 1) * lh };
        FillRect(dc, &line, black);
        if (i < (int)lines.size())
            TextOutA(dc, r->left, r->top + i * lh, lines[i].c_str(), (int)lines[i].size());
    }
    if (font) {
        // A font still selected into a device context cannot be deleted properly, so the old one
        // goes back first.
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    return 1;
}

int DrawCatalogCaption(HDC dc, const RECT* r, int item)
{
    return DrawCaptionRuled(dc, r, item, 1);
}

// Small captions on the screen are drawn m times larger and scaled back with smoothing.
static void DrawCaptionMagnified(HDC dc, const RECT& r, int item, int m)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC mem = CreateCompatibleDC(dc);
    // Made from dc and not from mem, because a new memory context holds a monochrome bitmap and
    // would yield one without colour.
    HBITMAP big = CreateCompatibleBitmap(dc, w * m, h * m);
    if (!mem || !big) {
        if (big)
            DeleteObject(big);
        if (mem)
            DeleteDC(mem);
        return; // that caption is left out
    }
    HGDIOBJ old = SelectObject(mem, big);
    SetStretchBltMode(mem, COLORONCOLOR);
    // The ground already on dc is enlarged into the bitmap first. The text is drawn transparently
    // over it, and copying back does not wipe out what lay under the caption.
    StretchBlt(mem, 0, 0, w * m, h * m, dc, r.left, r.top, w, h, SRCCOPY);
    RECT inside = { 0, 0, w * m, h * m };
    // Rules m pixels thick come out about one pixel thick after shrinking.
    DrawCaptionRuled(mem, &inside, item, m);
    int mode = SetStretchBltMode(dc, HALFTONE);
    // Windows requires the brush origin to be set after choosing HALFTONE, or the pattern may be
    // misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, r.left, r.top, w, h, mem, 0, 0, w * m, h * m, SRCCOPY);
    SetStretchBltMode(dc, mode);
    SelectObject(mem, old);
    DeleteObject(big);
    DeleteDC(mem);
}

static void DrawCellPicture(HDC dc, void* pic, COLORREF key, int x, int y, int w, int h)
{
    SIZE size;
    if (!pic || w <= 0 || h <= 0 || !GetDibSize(pic, &size))
        return;
    RECT fit = { 0, 0, size.cx, size.cy };
    GetJustifyedRect(&fit, w, h, 1);
    int fw = fit.right - fit.left, fh = fit.bottom - fit.top;
    // Centres the fitted picture: one 150 wide in a cell 200 wide starts 25 pixels in.
    MyDibBlt2(dc, x + (w - fw) / 2, y + (h - fh) / 2, fw, fh, pic, 0, 0, size.cx, size.cy, key);
}

// Draws one page into target, which may be the screen or a printer. It first finds the entries of
// the page, then fills the grid column by column, so the second entry stands below the first and
// not beside it.
int DrawCatalog(HDC dc, const RECT* target, int purpose)
{
    PrintCentreState* s = PrintCentre;
    CatalogSettings* c = PageCatalog();
    if (!s || !c || s->Mode != PCMODE_CATALOG || !s->Album)
        return 0;
    AlbumRecord* album = s->Album;
    RECT area = AreaPixels(s->CatalogArea, target);
    int cols = c->Columns < 1 ? 1 : c->Columns > 48 ? 48 : c->Columns;
    int rows = c->Rows < 1 ? 1 : c->Rows > 48 ? 48 : c->Rows;
    int per = cols * rows, p = s->CurrentPage < 0 ? 0 : s->CurrentPage;
    double cw = (double)(area.right - area.left) / cols, ch = (double)(area.bottom - area.top) / rows;
    int gapPercent = c->Gap < 0 ? 0 : c->Gap > 100 ? 100 : c->Gap;
    int tw = c->TextWidth < 1 ? 1 : c->TextWidth > 100 ? 100 : c->TextWidth;
    int th = c->TextHeight < 1 ? 1 : c->TextHeight > 100 ? 100 : c->TextHeight;
    // g is the gap as a fraction of a cell; mx and my are the caption's margin on each side. A
    // text width of 90 leaves 10 percent, so mx is 0.05.
    double g = gapPercent / 100.0, mx = (100 - tw) * 0.005, my = (100 - th) * 0.005;
    int type = c->CellType < 0 || c->CellType > 4 ? 0 : c->CellType;
    std::vector<int> entries = Entries(album);
    int n = (int)entries.size();
    // files are looked at only as far as the page needs them: large albums repaint quickly
    std::vector<signed char> known(n, -1);
    // Remembers each answer in known, where -1 means not asked yet. Thus the search for the page's
    // start and the packing loop ask the disk once per entry.
    auto exists = [&](int k) {
        if (known[k] < 0)
            known[k] = (signed char)ItemHasExistingPicture(album, entries[k]);
        return known[k] != 0;
    };

    // With first at n the grid loop does not run, which is the outcome when no entry belongs to
    // the page.
    int first = n, stop = n;
    if (c->Repeat) {
        // Only existing pictures are counted, so page p shows the picture with p others before it.
        for (int k = 0, seen = 0; k < n; k++)
            if (exists(k) && seen++ == p) {
                first = k;
                break;
            }
    } else if (c->Loose) {
        // Loose pages can be reckoned directly: page 2 of a 4 by 4 grid covers entries 32 to 47,
        // cut off at the item count.
        first = p * per;
        stop = (p + 1) * per < s->CatalogItemCount ? (p + 1) * per : s->CatalogItemCount;
        if (stop > n)
            stop = n;
    } else {
        for (int k = 0, seen = 0; k < n; k++) {
            // Skips entries until p full pages of existing pictures have gone by. For page 1 with
            // 16 cells that is the entry right after the 16th picture; it may itself lack a file,
            // which the packing loop then passes over.
            if (seen / per >= p) {
                first = k;
                break;
            }
            seen += exists(k);
        }
    }
    HWND focus = album->window ? album->window : s->FrameWindow;
    void* repeatPicture = nullptr;
    COLORREF repeatKey = (COLORREF)-1;
    int next = first;
    for (int col = 0; col < cols && next < stop; col++) {
        for (int row = 0; row < rows && next < stop; row++) {
            int e = next;
            if (!c->Loose && !c->Repeat) {
                while (e < stop && !exists(e))
                    e++; // packed: missing pictures close up
                if (e >= stop) {
                    next = stop;
                    break;
                }
            }
            int item = entries[e];
            // Half the gap lies on each side of a cell: with cells 200 wide and a gap of 10
            // percent, the inside starts 10 pixels in and is 180 wide.
            double x0 = area.left + (col + g / 2) * cw, y0 = area.top + (row + g / 2) * ch;
            double iw = cw * (1 - g), ih = ch * (1 - g);
            int ix = RoundHalf(x0), iy = RoundHalf(y0), iW = RoundHalf(iw), iH = RoundHalf(ih);
            int px = ix, py = iy, pw = iW, ph = iH;
            // With a caption the picture keeps half of the cell: left for type 1, right for 2, top
            // for 3, bottom for 4.
            switch (type) {
            case 1: pw = iW / 2; break;
            case 2:
                px = ix + iW / 2;
                pw = iW / 2;
                break;
            case 3: ph = iH / 2; break;
            case 4:
                py = iy + iH / 2;
                ph = iH / 2;
                break;
            default: break;
            }
            SIZE box = { iW, iH };
            COLORREF key = (COLORREF)-1;
            void* pic = nullptr;
            if (c->Repeat) {
                // One picture serves all cells of a repeated page; it is built at the first cell
                // and freed after the loops.
                if (!repeatPicture)
                    repeatPicture = BuildItemPictureDib(focus, album, item, 0, &box, &repeatKey, 0);
                pic = repeatPicture;
                key = repeatKey;
            } else {
                pic = BuildItemPictureDib(focus, album, item, 0, &box, &key, 0);
            }
            DrawCellPicture(dc, pic, key, px, py, pw, ph);
            if (!c->Repeat)
                FreePtr(&pic);
            RECT t = {};
            switch (type) {
            case 1:
                // The caption takes the other half, inset by its margins. With iw 180 and mx 0.05
                // it runs from 94.5 to 175.5, which is 4.5 in from both ends of the right half.
                t = { RoundHalf(x0 + iw * (1 + mx) / 2), RoundHalf(y0 + ih * my),
                      RoundHalf(x0 + iW - iw * mx / 2), RoundHalf(y0 + iH - ih * my) };
                break;
            case 2:
                t = { RoundHalf(x0 + iw * mx / 2), RoundHalf(y0 + ih * my),
                      RoundHalf(x0 + iW / 2 - iw * mx / 2), RoundHalf(y0 + iH - ih * my) };
                break;
            case 3:
                t = { RoundHalf(x0 + iw * mx), RoundHalf(y0 + ih * (1 + my) / 2),
                      RoundHalf(x0 + iW - iw * mx), RoundHalf(y0 + iH - ih * my / 2) };
                break;
            case 4:
                t = { RoundHalf(x0 + iw * mx), RoundHalf(y0 + ih * my / 2), RoundHalf(x0 + iW - iw * mx),
                      RoundHalf(y0 + ih * (1 - my) / 2) };
                break;
            default: break;
            }
            if (type && t.right > t.left && t.bottom > t.top) {
                int lines = c->TextLines < 1 ? 1 : c->TextLines > 48 ? 48 : c->TextLines;
                int height = t.bottom - t.top;
                // The screen needs at least 8 pixels per line to draw directly. A printer always
                // does, having resolution enough for small text.
                if (purpose == DRAW_PRINTER || height / lines > 7) {
                    DrawCatalogCaption(dc, &t, item);
                } else {
                    // Chosen so that a line gets more than 8 pixels when enlarged: 10 lines in 50
                    // pixels give 80 / 50 + 1 = 2, so 5 pixels become 10. The limit of 8 keeps the
                    // bitmap from growing too large.
                    int m = lines * 8 / height + 1;
                    DrawCaptionMagnified(dc, t, item, m > 8 ? 8 : m);
                }
            }
            // With repeating on, next stays put and each cell gets the same entry.
            if (!c->Repeat)
                next = e + 1;
        }
    }
    FreePtr(&repeatPicture);
    // The dotted frame and the four inverted corner squares are editing marks, drawn for the
    // screen purpose only so that they do not reach the paper.
    if (purpose == DRAW_SCREEN) {
        HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
        HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        Rectangle(dc, area.left, area.top, area.right, area.bottom);
        SelectObject(dc, op);
        SelectObject(dc, ob);
        DeleteObject(pen);
        PatBlt(dc, area.left, area.top, 8, 8, DSTINVERT);
        PatBlt(dc, area.right - 8, area.top, 8, 8, DSTINVERT);
        PatBlt(dc, area.left, area.bottom - 8, 8, 8, DSTINVERT);
        PatBlt(dc, area.right - 8, area.bottom - 8, 8, 8, DSTINVERT);
    }
    return 1;
}

void SaveCatalogSettings(void)
{
    PrintCentreState* s = PrintCentre;
    // OpenCatalogMode loads the record only in catalogue mode, so saving from another mode could
    // overwrite the stored settings with a block that was never filled from them.
    if (!s || s->Mode != PCMODE_CATALOG)
        return;
    WriteProfileStruct("Clg", "Option", s->CatalogSettings, CATALOG_SETTINGS_SIZE, ProgramState.ProfilePath);
}
