// The page view's place in the frame, the drawing of a page for the screen, a picture or the
// printer, and what lies under a point.
#include "PrintCentre.h"
#include "PrintCentreFontHook.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// Places the page view in the frame window, draws the page and finds the item and handle under a
// point. Item rectangles are kept in page units and converted to pixels of the target at hand,
// which lets one drawing path serve screen, picture and printer; picture handles and text frames
// are added for the screen alone. Drawing also feeds hit testing: DrawTextItems stores each text's
// measured size in its rectangle, and the handle zones mirror the squares drawn round pictures.
// PageRect in the shared state must be computed before the view is created or moved.
void ComputePageRectFor(int cw, int ch, const int pageSize[2], int orientation, RECT* out)
{
    int boxW, boxH, x0;
    if (orientation == 0) {
        // The page gets the right half of the frame less 16 pixels: a width of 1000 gives a box of
        // 484 starting at 500. Below 32 pixels the box is 0 instead of negative.
        boxW = cw / 2 > 15 ? cw / 2 - 16 : 0;
        x0 = cw / 2;
    } else {
        // The other orientation takes the right three fifths: a width of 1000 gives a box of 584
        // starting at 400.
        boxW = (3 * cw) / 5 - 16;
        if (boxW < 0)
            boxW = 0;
        x0 = (2 * cw) / 5;
    }
    boxH = ch - 64;
    if (boxH < 0)
        boxH = 0;
    RECT r = { 0, 0, pageSize[0], pageSize[1] };
    int w = 0, h = 0;
    // If no fitting rectangle can be made, w and h stay 0 and the result is an empty rectangle at
    // x0, halfway down the frame.
    if (GetJustifyedRect(&r, boxW, boxH, 1)) {
        w = r.right - r.left;
        h = r.bottom - r.top;
    }
    // Centred vertically but flush with x0: a page 600 high in a frame 700 high runs from 50 to
    // 650.
    SetRect(out, x0, (ch - h) / 2, x0 + w, (ch - h) / 2 + h);
}

void ComputePageRect(void)
{
    RECT c;
    GetClientRect(PrintCentre->FrameWindow, &c);
    ComputePageRectFor(c.right, c.bottom, PrintCentre->PageSize, PrintCentre->Orientation,
                       &PrintCentre->PageRect);
}

int CreatePrintCentreView(void)
{
    PrintCentreState* s = PrintCentre;
    ComputePageRect();
    // A reference into the state, valid for the window position only because ComputePageRect has
    // just filled it.
    const RECT& r = s->PageRect;
    s->ViewWindow = CreateWindowExA(s->Mode == PCMODE_ADDRESS ? 0 : WS_EX_ACCEPTFILES, "PLOV_PC_VIEW", "",
                                    WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                    s->FrameWindow, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!s->ViewWindow)
        return 0;
    // Creating the view resets the paper to white, so a colour meant to last has to be set after
    // this call.
    s->PaperColour = RGB(255, 255, 255);
    return 1;
}

void MovePageView(void)
{
    ComputePageRect();
    const RECT& r = PrintCentre->PageRect;
    MoveWindow(PrintCentre->ViewWindow, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    // Forces a redraw even when the new rectangle equals the old one and moving the window alone
    // would repaint nothing.
    InvalidateRect(PrintCentre->ViewWindow, nullptr, FALSE);
}

// Builds the whole page in a memory bitmap and copies it over in one step, so the separate layers
// and the inverted handles are not seen being drawn.
int PaintPageView(HDC dc, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Made compatible with dc, not with the memory context: a new memory context holds a
    // monochrome bitmap, and one compatible with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    if (!bitmap)
        return 0;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    SetStretchBltMode(mem, COLORONCOLOR);
    RECT target = { 0, 0, width, height };
    DrawPrintCentrePage(mem, &target, DRAW_SCREEN);
    BitBlt(dc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the context before it is deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
    return 1;
}

static void DrawLattice(HDC dc, int W, int H)
{
    int step = PrintCentre->GridStep;
    // A step of 0 means no grid, and it would divide by zero in the loops below.
    if (!step)
        return;
    COLORREF p = PrintCentre->PaperColour;
    // The pen takes the inverse of the paper colour, so white paper gets black lines.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255 - GetRValue(p), 255 - GetGValue(p), 255 - GetBValue(p)));
    HGDIOBJ old = SelectObject(dc, pen);
    // With W = 100 and a step of 30, i runs from 0 to 3 and draws lines at 0, 30, 60 and 90.
    for (int i = 0; i <= W / step; i++) {
        MoveToEx(dc, i * step, 0, nullptr);
        LineTo(dc, i * step, H);
    }
    for (int i = 0; i <= H / step; i++) {
        MoveToEx(dc, 0, i * step, nullptr);
        LineTo(dc, W, i * step);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Inverting needs no colour choice against the picture beneath. Drawing the same square twice
// restores the pixels, so handle squares must not overlap.
static void InvertSquare(HDC dc, int x, int y, int size)
{
    PatBlt(dc, x, y, size, size, DSTINVERT);
}

// Large pictures are drawn on the screen from a copy no larger than the view needs, made once,
// so that every drag step redraws quickly; page pictures and prints use the picture itself.
enum { SCREEN_COPY_SIDE = 1400 };

// Chooses what to draw for one picture: the DIB itself if both sides are at most 1400, otherwise
// the item's cached copy. The cache is keyed by the source address, so switching between plain and
// corrected picture rebuilds it, but pixels changed in place at the same address go unnoticed. The
// item owns the copy, and FreePageItems releases it.
static const void* ScreenPicture(PrintPictureItem& item, const void* dib, const SIZE& size)
{
    if (size.cx <= SCREEN_COPY_SIDE && size.cy <= SCREEN_COPY_SIDE)
        return dib;
    if (item.screenCopy && item.screenSource == dib)
        return item.screenCopy;
    FreePtr(&item.screenCopy);
    // the transparent colour must stay exact, so a keyed picture is not smoothed
    item.screenCopy =
        GetJustifyedDib(dib, SCREEN_COPY_SIDE, SCREEN_COPY_SIDE, 0, item.rec.transparent == -1, 0);
    item.screenSource = dib;
    // If the copy could not be made the full picture is drawn, and the next call tries again
    // because screenCopy is still null.
    return item.screenCopy ? item.screenCopy : dib;
}

// Draws the current page's pictures in array order, so later ones cover earlier ones.
// PictureItemFromPoint searches backwards to match.
static void DrawPictureItems(HDC dc, const RECT* t, int purpose)
{
    PrintCentreState* s = PrintCentre;
    int L = t->left, T = t->top, W = t->right - t->left, H = t->bottom - t->top;
    for (int i = 0; i < s->PictureCount; i++) {
        PrintPictureItem& item = s->Pictures[i];
        if (item.rec.page != s->CurrentPage)
            continue;
        const RECT& r = item.rec.rect;
        int x = L + PageToPixel(W, r.left), y = T + PageToPixel(H, r.top);
        int w = PageToPixel(W, r.right - r.left), h = PageToPixel(H, r.bottom - r.top);
        const void* dib = item.picture;
        if (s->EpsonOptionSet == 1 && item.corrected && !ProgramOptions.pimoff)
            dib = item.corrected;
        SIZE size = {};
        if (dib && GetDibSize(dib, &size) && purpose == DRAW_SCREEN) {
            dib = ScreenPicture(item, dib, size);
            // The size is read again because dib may now be the smaller copy, and the calls below
            // pass it as the extent of the source.
            GetDibSize(dib, &size);
        }
        if (dib && size.cx > 0) {
            // A transparent value of -1 means no key colour. Only such a picture going to the
            // printer takes the plain MyDibBlt route.
            if (purpose == DRAW_PRINTER && item.rec.transparent == -1)
                MyDibBlt(dc, x, y, w, h, dib, 0, 0, size.cx, size.cy, 100, (COLORREF)-1, 0);
            else
                MyDibBlt2(dc, x, y, w, h, dib, 0, 0, size.cx, size.cy, (COLORREF)item.rec.transparent);
        }
        if (purpose != DRAW_SCREEN)
            continue;
        // Squares of 8 pixels sit inside the corners, two of 4 pixels lie outside the edges near
        // each corner, and one lies 4 pixels off the middle of each side. ItemHandleFromPoint has
        // matching zones, so a position changed here must be changed there too.
        int rr = x + w, b = y + h;
        InvertSquare(dc, x, y, 8);
        InvertSquare(dc, rr - 8, y, 8);
        InvertSquare(dc, x, b - 8, 8);
        InvertSquare(dc, rr - 8, b - 8, 8);
        InvertSquare(dc, x + 8, y - 4, 4);
        InvertSquare(dc, x - 4, y + 8, 4);
        InvertSquare(dc, rr - 12, y - 4, 4);
        InvertSquare(dc, rr, y + 8, 4);
        InvertSquare(dc, x - 4, b - 12, 4);
        InvertSquare(dc, x + 8, b, 4);
        InvertSquare(dc, rr, b - 12, 4);
        InvertSquare(dc, rr - 12, b, 4);
        InvertSquare(dc, x + w / 2 - 2, y - 8, 4);
        InvertSquare(dc, x - 8, y + h / 2 - 2, 4);
        InvertSquare(dc, rr + 4, y + h / 2 - 2, 4);
        InvertSquare(dc, x + w / 2 - 2, b + 4, 4);
    }
}

// Returns the space before the first " : " in the line, or null. Later separators stay part of the
// value: "Time : 10 : 20" splits after "Time".
static const char* FindColon(const char* line, const char* end)
{
    for (const char* p = line; p + 3 <= end; p++)
        if (p[0] == ' ' && p[1] == ':' && p[2] == ' ')
            return p;
    return nullptr;
}

// Measures each text on a screen context, draws it on the target and writes the measured size back
// to the item. Only left and top of the rectangle are input; right and bottom are results.
static void DrawTextItems(HDC dc, const RECT* t, int purpose)
{
    PrintCentreState* s = PrintCentre;
    int L = t->left, T = t->top, W = t->right - t->left, H = t->bottom - t->top;
    HDC screen = GetDC(nullptr);
    for (int i = 0; i < s->TextCount; i++) {
        PrintTextItem& item = s->Texts[i];
        LOGFONTA font = item.rec.font;
        // Stored heights refer to a page 640 pixels wide: -20 becomes -40 at a width of 1280 and
        // -10 at 320. The change is made to a copy, so repeated drawing does not scale the font
        // again.
        font.lfHeight = font.lfHeight * W / 640;
        HFONT hf = CreateFontIndirectA(&font);
        HGDIOBJ oldScreen = SelectObject(screen, hf);
        SIZE eight;
        // The digit supplies the line height and the smallest width, which gives an empty text a
        // box that can still be seen and grabbed.
        GetTextExtentPoint32A(screen, "8", 1, &eight);
        int lineH = eight.cy, italic = font.lfItalic ? eight.cx / 2 : 0;
        const char* text = item.text ? item.text : "";
        int lines = 0, width = eight.cx, labelW = 0;
        // Only "\r\n" ends a line. An empty text counts as one line, and a break at the very end
        // adds an empty line to the height.
        for (const char* p = text;;) {
            const char* e = strstr(p, "\r\n");
            const char* end = e ? e : p + strlen(p);
            SIZE sz = {};
            GetTextExtentPoint32A(screen, p, (int)(end - p), &sz);
            if (sz.cx + italic > width)
                width = sz.cx + italic;
            if (item.rec.alignColon) {
                const char* c = FindColon(p, end);
                if (c) {
                    // Three more characters take in the separator, so labelW is the width of the
                    // widest label including " : ". This reuses sz, whose line width has already
                    // been taken.
                    GetTextExtentPoint32A(screen, p, (int)(c - p) + 3, &sz);
                    if (sz.cx > labelW)
                        labelW = sz.cx;
                }
            }
            lines++;
            if (!e)
                break;
            p = e + 2;
        }
        // The font has to leave the screen context before it is deleted further down.
        SelectObject(screen, oldScreen);
        int x = L + PageToPixel(W, item.rec.rect.left), y = T + PageToPixel(H, item.rec.rect.top);
        int textW = width, textH = lines * lineH;
        if (item.rec.vertical) {
            // For vertical text the lines stand side by side, so their number sets the width and
            // the longest line sets the height.
            textW = lines * lineH;
            textH = width;
            RECT box = { x, y, x + textW, y + textH };
            DrawMultiLineTextVertical(dc, &box, text, &font, item.rec.colour, (COLORREF)-1, 1, 0);
        } else {
            HGDIOBJ old = SelectObject(dc, hf);
            int oldMode = SetBkMode(dc, TRANSPARENT);
            COLORREF oldColour = SetTextColor(dc, item.rec.colour);
            int k = 0;
            for (const char* p = text;; k++) {
                const char* e = strstr(p, "\r\n");
                const char* end = e ? e : p + strlen(p);
                if (item.rec.alignColon) {
                    const char* c = FindColon(p, end);
                    if (c) {
                        // The label is drawn with " :" and the value starts at labelW, so with "A
                        // : 1" above "Model : X" both values begin where "Model : " ends.
                        TextOutA(dc, x, y + k * lineH, p, (int)(c - p) + 2);
                        TextOutA(dc, x + labelW, y + k * lineH, c + 3, (int)(end - c - 3));
                    }
                } else {
                    TextOutA(dc, x, y + k * lineH, p, (int)(end - p));
                }
                if (!e)
                    break;
                p = e + 2;
            }
            SetTextColor(dc, oldColour);
            SetBkMode(dc, oldMode);
            SelectObject(dc, old);
        }
        DeleteObject(hf);
        // TextItemFromPoint relies on this rectangle, so a changed text or font reaches hit
        // testing only after the next drawing.
        item.rec.rect.right = item.rec.rect.left + PixelToPage(W, textW);
        item.rec.rect.bottom = item.rec.rect.top + PixelToPage(H, textH);
        if (purpose == DRAW_SCREEN) {
            HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
            // The empty brush keeps Rectangle from painting over the text. As a stock object it is
            // not deleted.
            HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, x, y, x + textW, y + textH);
            SelectObject(dc, ob);
            SelectObject(dc, op);
            DeleteObject(pen);
            InvertSquare(dc, x, y, 8);
            InvertSquare(dc, x + textW - 8, y, 8);
            InvertSquare(dc, x, y + textH - 8, 8);
            InvertSquare(dc, x + textW - 8, y + textH - 8, 8);
        }
    }
    ReleaseDC(nullptr, screen);
}

// The guides are in view pixels; the engine maps them from the view's page onto the target.
static void DrawFreeTexts(HDC dc, const RECT* target, int purpose)
{
    PrintCentreState* s = PrintCentre;
    RECT view = { 0, 0, PageWidth(), PageHeight() };
    for (int i = 0; i < s->FreeTextCount; i++) {
        if (purpose == DRAW_SCREEN)
            TextFxShowGuide(dc, &s->FreeTexts[i]);
        TextFx(dc, &s->FreeTexts[i], target, &view);
    }
}

// The order of the calls is the stacking order: paper and grid at the bottom, free texts on top.
int DrawPrintCentrePage(HDC dc, const RECT* target, int purpose)
{
    SetStretchBltMode(dc, COLORONCOLOR);
    DrawRect(dc, target->left, target->top, target->right, target->bottom, PrintCentre->PaperColour);
    if (purpose == DRAW_SCREEN)
        DrawLattice(dc, target->right - target->left, target->bottom - target->top);
    DrawPictureItems(dc, target, purpose);
    DrawCatalog(dc, target, purpose);
    DrawPageCalendar(dc, target, purpose);
    DrawAddressSide(dc, target, purpose);
    DrawAlbumArea(dc, target, purpose);
    DrawTextItems(dc, target, purpose);
    DrawFreeTexts(dc, target, purpose);
    return 1;
}

// The upper bound is excluded, so two zones that meet at a value do not both claim it.
static inline bool In(int v, int lo, int hi)
{
    return v >= lo && v < hi;
}

// Zones overlap and the first match wins, which makes the order of tests part of the result. With
// L = 100 and T = 50, the point (106, 48) is corner 1, although it also lies in the zone of handle
// 10; (110, 48) gives 10. Free texts are looked up in their own list, and r is not used for them.
int ItemHandleFromPoint(const POINT* pt, const RECT* r, int kind)
{
    if (kind == HIT_FREETEXT)
        return TextFxPortionFromPoint2(pt, PrintCentre->FreeTextCount, PrintCentre->FreeTexts);
    int x = pt->x, y = pt->y, L = r->left, T = r->top, R = r->right, B = r->bottom;
    if (In(x, L - 8, L + 8) && In(y, T - 8, T + 8))
        return 1;
    if (In(x, R - 8, R + 8) && In(y, T - 8, T + 8))
        return 2;
    if (In(x, L - 8, L + 8) && In(y, B - 8, B + 8))
        return 3;
    if (In(x, R - 8, R + 8) && In(y, B - 8, B + 8))
        return 4;
    if (kind == HIT_PICTURE) {
        // Each zone is the drawn 4-pixel square widened by 4 pixels on every side, which makes it
        // 12 pixels wide.
        if (In(x, L + 4, L + 16) && In(y, T - 8, T + 4))
            return 10;
        if (In(x, L - 8, L + 4) && In(y, T + 4, T + 16))
            return 11;
        if (In(x, R - 16, R - 4) && In(y, T - 8, T + 4))
            return 13;
        if (In(x, R - 4, R + 8) && In(y, T + 4, T + 16))
            return 12;
        if (In(x, L - 8, L + 4) && In(y, B - 16, B - 4))
            return 14;
        if (In(x, L + 4, L + 16) && In(y, B - 4, B + 8))
            return 15;
        if (In(x, R - 4, R + 8) && In(y, B - 16, B - 4))
            return 17;
        if (In(x, R - 16, R - 4) && In(y, B - 4, B + 8))
            return 16;
        int Mx = L + (R - L) / 2, My = T + (B - T) / 2;
        if (In(x, Mx - 6, Mx + 6) && In(y, T - 12, T))
            return 20;
        if (In(x, L - 12, L) && In(y, My - 6, My + 6))
            return 18;
        if (In(x, R, R + 12) && In(y, My - 6, My + 6))
            return 19;
        if (In(x, Mx - 6, Mx + 6) && In(y, B, B + 12))
            return 21;
    }
    // Texts have no edge handles, since their width and height follow from font and contents.
    if (kind != HIT_TEXT) {
        if (In(x, L + 8, R - 8) && In(y, T - 8, T + 8))
            return 7;
        if (In(x, L + 8, R - 8) && In(y, B - 8, B + 8))
            return 8;
        if (In(y, T + 8, B - 8) && In(x, L - 8, L + 8))
            return 5;
        if (In(y, T + 8, B - 8) && In(x, R - 8, R + 8))
            return 6;
    }
    if (In(x, L, R) && In(y, T, B))
        return 9;
    return 0;
}

static void PixelRect(const RECT& page, int W, int H, RECT* out)
{
    SetRect(out, PageToPixel(W, page.left), PageToPixel(H, page.top), PageToPixel(W, page.right),
            PageToPixel(H, page.bottom));
}

int PictureItemFromPoint(const POINT* pt, RECT* out)
{
    int W = PageWidth(), H = PageHeight();
    for (int i = PrintCentre->PictureCount - 1; i >= 0; i--) {
        RECT r;
        PixelRect(PrintCentre->Pictures[i].rec.rect, W, H, &r);
        // The handle test is needed besides PtInRect because the zones reach up to 12 pixels
        // outside the picture.
        if (PtInRect(&r, *pt) || ItemHandleFromPoint(pt, &r, HIT_PICTURE)) {
            if (out)
                *out = r;
            return i;
        }
    }
    return -1;
}

int TextItemFromPoint(const POINT* pt, RECT* out)
{
    int W = PageWidth(), H = PageHeight();
    // Runs from the last text to the first, so the one drawn on top is found first.
    for (int i = PrintCentre->TextCount - 1; i >= 0; i--) {
        RECT r;
        PixelRect(PrintCentre->Texts[i].rec.rect, W, H, &r);
        if (PtInRect(&r, *pt) || ItemHandleFromPoint(pt, &r, HIT_TEXT)) {
            if (out)
                *out = r;
            return i;
        }
    }
    return -1;
}

// Opposite handles share a cursor, such as corners 1 and 4. An unlisted number, 0 included, leaves
// the current cursor alone.
void SetHandleCursor(int handle)
{
    LPCSTR system = nullptr;
    int own = -1;
    switch (handle) {
    case 1:
    case 4: system = IDC_SIZENWSE; break;
    case 2:
    case 3: system = IDC_SIZENESW; break;
    case 5:
    case 6: system = IDC_SIZEWE; break;
    case 7:
    case 8: system = IDC_SIZENS; break;
    case 9:
    case 1004: own = CUR_HANDCUR2; break;
    case 10:
    case 17: own = CUR_ARW_NE; break;
    case 11:
    case 16: own = CUR_ARW_SW; break;
    case 12:
    case 15: own = CUR_ARW_SE; break;
    case 13:
    case 14: own = CUR_ARW_NW; break;
    case 18:
    case 19:
    case 20:
    case 21: own = CUR_FLIPCUR; break;
    case 1000:
    case 1001:
    case 1002:
    case 1003: own = CUR_HANDCUR; break;
    default: return;
    }
    // own is a valid index whenever it is used: each case sets either system or own, and the
    // default has already returned.
    HCURSOR c = system ? LoadCursorA(nullptr, system) : ProgramState.Cursors[own];
    if (c)
        SetCursor(c);
}

void SetCursorAtHandle(const POINT* pt, const RECT* r, int kind)
{
    SetHandleCursor(ItemHandleFromPoint(pt, r, kind));
}
