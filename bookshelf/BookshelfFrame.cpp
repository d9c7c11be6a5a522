// The skinned frame over the shelf: border bands, side columns, scroll arrows or the shelf scroll
// bar, the name plate, the focused album's status line and the lock mark of a locked shelf.
#include "BookshelfView.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "BookshelfPassword.h"
#include "AlbumRecord.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "BookshelfDesignImages.h"
#include "Common.h"
#include <math.h>
#include <stdio.h>
#include <string.h>

// Draws the skin that lies over the books, taking it from one frame bitmap: side columns in its
// first windowHeight rows, border and arrow tiles stacked below them in steps of tileHeight.
// PaintShelfFrame lays down bands, arrows or scroll bar, plate and columns, then the status line
// and the lock mark, so later parts cover earlier ones. The place of the drawn scroll bar is kept
// in ShelfView for hit testing. Spine titles take a separate path and may pick their colour from
// pixels already in the DC.
static int TileY(int tile)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    return d.windowHeight + tile * d.tileHeight;
}

static void TileBand(HDC dc, HDC frame, int x0, int x1, int y)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    // The last tile is clipped to the band: with a frameWidth of 64, a band from 0 to 200 gets
    // full tiles at 0, 64 and 128 and one 8 pixels wide at 192. frameWidth must be positive, since
    // x advances by it.
    for (int x = x0; x < x1; x += d.frameWidth) {
        int w = x1 - x < d.frameWidth ? x1 - x : d.frameWidth;
        BitBlt(dc, x, y, w, d.tileHeight, frame, 0, TileY(FRAME_TILE_BORDER), SRCCOPY);
    }
}

// frame: a DC holding the frame bitmap.
static void DrawArrows(HDC dc, HDC frame, const ShelfGeometry& g)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    if (g.range <= 0)
        return;
    if (ShelfView.scrollBarArrow) {
        DrawShelfScrollBar(dc);
        return;
    }
    int y = g.height - g.margin;
    // An arrow shows only while there is shelf left on its side: none on the left at scroll 0,
    // none on the right once scroll reaches range.
    if (g.scroll > 0)
        BitBlt(dc, g.margin, y, d.frameWidth, d.tileHeight, frame, 0, TileY(FRAME_TILE_LEFT_ARROW), SRCCOPY);
    if (g.scroll < g.range)
        BitBlt(dc, g.width - 3 * g.margin, y, d.frameWidth, d.tileHeight, frame, 0,
               TileY(FRAME_TILE_RIGHT_ARROW), SRCCOPY);
}

// Shortens text in place to at most maxBytes bytes without splitting a double-byte character of
// code page 932. It walks from the start because a trail byte cannot be told by its value alone. A
// double-byte character followed by A keeps its two bytes at maxBytes 2 and becomes an empty
// string at maxBytes 1.
void CutAtCharacter(char* text, int maxBytes)
{
    int i = 0;
    while (text[i]) {
        int lead = IsDBCSLeadByteEx(932, (BYTE)text[i]);
        if (lead && !text[i + 1])
            break; // half a character left by an earlier cut
        int step = lead ? 2 : 1;
        if (i + step > maxBytes)
            break;
        i += step;
    }
    text[i] = 0;
}

// Without a focused album the result is an empty string, which DrawStatusLine takes as nothing to
// draw. The loaded format must take the title, frameCount, the one-based position and the album
// count in this order.
void FormatFocusedAlbumLine(char* out, int size)
{
    out[0] = 0;
    AlbumRecord* album = GetAlbumRecord(BookshelfViewState.focusAlbum);
    if (!album || size <= 0)
        return;
    char format[128];
    LoadProgramString(IDS_FOCUSED_ALBUM_LINE, format, sizeof(format));
    char title[ALBUM_TITLE_SIZE];
    lstrcpynA(title, album->title, sizeof(title));
    snprintf(out, (size_t)size, format, title, album->frameCount, BookshelfViewState.focusAlbum + 1,
             AlbumTable.count);
    // a line cut by the buffer ends on a whole character
    CutAtCharacter(out, size - 1);
}

static void DrawStatusLine(HDC dc, const ShelfGeometry& g)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    char line[400];
    FormatFocusedAlbumLine(line, sizeof(line));
    if (!line[0])
        return;
    HGDIOBJ oldFont = SelectObject(dc, d.captionFont ? (HGDIOBJ)d.captionFont : GetStockObject(SYSTEM_FONT));
    int room = g.width - 6 * g.margin;
    SIZE s;
    GetTextExtentPoint32A(dc, line, lstrlenA(line), &s);
    int n = lstrlenA(line);
    // Cutting to n - 1 bytes drops at least one character per round, so the loop ends, at the
    // latest with an empty line.
    while (n > 0 && s.cx > room) {
        CutAtCharacter(line, n - 1);
        n = lstrlenA(line);
        GetTextExtentPoint32A(dc, line, n, &s);
    }
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // Centres the text in the bottom band: a margin of 40 and a text height of 16 put its top 28
    // above the window's bottom, with 12 free above and below.
    int x = (g.width - s.cx) / 2, y = g.height - (g.margin + tm.tmHeight) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, x + 1, y + 1, line, n);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, x, y, line, n);
    SelectObject(dc, oldFont);
}

void PaintShelfFrame(HDC dc, int quick)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    if (!d.loaded || !d.frameBitmap)
        return;
    ShelfGeometry g = CurrentShelfGeometry();
    int m = g.margin, W = g.width, H = g.height;
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, d.frameBitmap);
    // A quick paint without FrameShadow leaves the top band, plate and columns alone and renews
    // just the middle of the bottom band, where the status line is written again.
    if (!quick || ProgramOptions.FrameShadow) {
        TileBand(dc, src, 0, W, 0);
        TileBand(dc, src, 0, W, H - m);
        DrawArrows(dc, src, g);
        if (d.plate) {
            SelectObject(src, d.plate);
            int active = GetForegroundWindow() == ProgramState.BookshelfWindow;
            BitBlt(dc, (W - d.plateCell.cx) / 2, 0, d.plateCell.cx, d.plateCell.cy, src, 0,
                   active ? 0 : d.plateCell.cy, SRCCOPY);
            // The columns are copied from the frame bitmap, so it must be back in src before them.
            SelectObject(src, d.frameBitmap);
        }
        BitBlt(dc, 0, 0, m, H, src, 0, 0, SRCCOPY);
        BitBlt(dc, W - m, 0, m, H, src, m, 0, SRCCOPY);
    } else {
        TileBand(dc, src, 3 * m, W - 3 * m, H - m);
        DrawArrows(dc, src, g);
    }
    SelectObject(src, old);
    DeleteDC(src);
    DrawStatusLine(dc, g);
    if (!ProgramState.ViewerMode && GetBookshelfPassword(ActiveBookshelf.active, nullptr) && d.lockMark) {
        // One offset serves both directions: a margin of 40 and a mark 24 high give 8, while a
        // mark higher than the margin starts at 0.
        int at = (m - d.lockMarkSize.cy) / 2;
        if (at < 0)
            at = 0;
        MyBitBlt(dc, at, at, d.lockMarkSize.cx, d.lockMarkSize.cy, d.lockMark, 0, 0, d.lockMarkSize.cx,
                 d.lockMarkSize.cy, 100, RGB(255, 255, 255));
    }
}

void DrawShelfScrollBar(HDC dc)
{
    ShelfGeometry g = CurrentShelfGeometry();
    if (g.range <= 0)
        return;
    int m = g.margin;
    int x0 = ShelfView.scrollBarArrow == 1 ? m : g.width - 108 - m;
    // A margin of at least 14 centres the bar in the bottom band: with 40 it starts 27 above the
    // bottom, 13 free on either side.
    int y = m < 14 ? g.height - 14 : g.height - (m - 14) / 2 - 14;
    static void* slider;
    // Loaded once and kept for later paints; a failed load leaves null, so the next paint tries
    // again.
    if (!slider)
        slider = GetDibFromRawDataRes(ProgramState.Instance, "SLIDER");
    // The 108 pixels are 100 steps plus the 8 of the thumb, so scroll 300 of range 1200 puts the
    // thumb at 25. The product is 64 bits wide so that a long shelf cannot overflow it.
    int thumb = (int)((long long)100 * g.scroll / g.range);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 108, 14);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The bar is put together over a copy of the background, so pixels it does not cover stay as
    // they were and the window changes in one step.
    BitBlt(mem, 0, 0, 108, 14, dc, x0, y, SRCCOPY);
    if (slider) {
        DibBlt(mem, 4, 5, 100, 4, slider, 0, 0);
        MyDibBlt(mem, thumb, 0, 8, 14, slider, 0, 4, 8, 14, 100, (COLORREF)-1, 0);
    } else {
        DrawRect(mem, 4, 5, 104, 9, RGB(64, 48, 32));
        DrawRect(mem, thumb, 0, thumb + 8, 14, RGB(224, 208, 176));
    }
    BitBlt(dc, x0, y, 108, 14, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ShelfView.scrollBarX = x0;
    ShelfView.scrollBarY = y;
    ShelfView.scrollThumbX = thumb;
}

// Each channel of what lies under the spine's middle: light spines get dark titles.
static COLORREF TitleColourOver(HDC dc, int x, int y)
{
    int sum[3] = {};
    for (int i = 0; i < 32; i++) {
        COLORREF c = GetPixel(dc, x, y + i);
        sum[0] += GetRValue(c);
        sum[1] += GetGValue(c);
        sum[2] += GetBValue(c);
    }
    int out[3];
    for (int k = 0; k < 3; k++) {
        int average = sum[k] / 32;
        // An average of 200 gives 183 and 255 gives 128; averages up to 128 give full 255.
        out[k] = average > 128 ? 383 - average : 255;
        if (out[k] > 255)
            out[k] = 255;
    }
    return RGB(out[0], out[1], out[2]);
}

int DrawBookSpineTitle(HDC dc, int bookWidth, int shelfHeight, AlbumRecord* album, int heightOverride)
{
    char title[ALBUM_TITLE_SIZE];
    lstrcpynA(title, album->title, sizeof(title));
    if (!title[0])
        GetDefAbmName(ProgramState.Instance, title);
    LOGFONTA font = album->AbmBkTtlF;
    HFONT probe = font.lfFaceName[0] ? CreateFontIndirectA(&font) : nullptr;
    if (probe) {
        DeleteObject(probe);
    } else {
        GetDefAbmBkTitleFont(&font);
        // The default font goes into the album record before the scaling below, which changes just
        // the local copy.
        album->AbmBkTtlF = font;
    }
    int H = heightOverride > 0 ? heightOverride : shelfHeight;
    if (H < 256) {
        font.lfWeight = FW_NORMAL;
        font.lfItalic = 0;
    }
    // The size follows the square root of the height, so titles shrink more slowly than books: at
    // H 120 a height of -24 becomes -12.
    font.lfHeight = (LONG)(font.lfHeight * sqrt(H / 480.0));
    COLORREF colour, shadow = RGB(32, 32, 32);
    int withShadow = 1;
    if (album->ftc) {
        colour = album->tc;
        withShadow = 0;
    } else {
        // Reads 32 rows around the middle of the spine, so the spine must already be painted in dc
        // and the title not yet.
        colour = TitleColourOver(dc, bookWidth / 2, shelfHeight / 2 - 16);
    }
    RECT box = { 0, H * 52 / 480, bookWidth, shelfHeight };
    if (album->YokoTitle) {
        HFONT f = CreateFontIndirectA(&font);
        HGDIOBJ old = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        if (withShadow) {
            RECT s = box;
            OffsetRect(&s, 1, 1);
            SetTextColor(dc, shadow);
            DrawTextA(dc, title, -1, &s, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        }
        SetTextColor(dc, colour);
        DrawTextA(dc, title, -1, &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        DeleteObject(f);
        return 1;
    }
    if (withShadow) {
        RECT s = box;
        OffsetRect(&s, 1, 1);
        DrawMultiLineTextVertical(dc, &s, title, (const LOGFONT*)&font, shadow, (COLORREF)-1, 0, 0);
    }
    return DrawMultiLineTextVertical(dc, &box, title, (const LOGFONT*)&font, colour, (COLORREF)-1, 0, 0);
}
