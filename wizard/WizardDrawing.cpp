// Tiled pack pictures and line-broken texts of the wizard.
#include "WizardDrawing.h"
#include "Common.h"
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Paints pictures enlarged by repetition and text broken into lines. TileDib repeats a part of a
// picture and cuts the last copies; DrawNineSlice and DrawAreaBox build frames from it, the first
// inside the rectangle, the second partly outside it. BreakTextLines fills a caller's line array,
// which CountTextLines counts and DrawTextLines prints, so both agree on the breaks. The
// key-colour function changes a picture's bytes in place.
void TileDib(HDC dc, const void* dib, int sx, int sy, int sw, int sh, int x, int y, int w, int h)
{
    if (!dib || sw <= 0 || sh <= 0)
        return;
    for (int ty = 0; ty < h; ty += sh)
        for (int tx = 0; tx < w; tx += sw) {
            int cw = w - tx < sw ? w - tx : sw, ch = h - ty < sh ? h - ty : sh;
            DibBlt(dc, x + tx, y + ty, cw, ch, dib, sx, sy);
        }
}

void DrawNineSlice(HDC dc, const void* dib, int e, const RECT* r)
{
    SIZE s;
    if (!dib || !GetDibSize(dib, &s) || s.cx <= 2 * e || s.cy <= 2 * e)
        return;
    int W = r->right - r->left, H = r->bottom - r->top;
    // The order matters: the middle covers the whole rectangle, the edges go over it and the
    // corners go last over the edge ends.
    TileDib(dc, dib, e, e, s.cx - 2 * e, s.cy - 2 * e, r->left, r->top, W, H);
    TileDib(dc, dib, e, 0, s.cx - 2 * e, e, r->left, r->top, W, e);
    TileDib(dc, dib, e, s.cy - e, s.cx - 2 * e, e, r->left, r->bottom - e, W, e);
    TileDib(dc, dib, 0, e, e, s.cy - 2 * e, r->left, r->top, e, H);
    TileDib(dc, dib, s.cx - e, e, e, s.cy - 2 * e, r->right - e, r->top, e, H);
    DibBlt(dc, r->left, r->top, e, e, dib, 0, 0);
    DibBlt(dc, r->right - e, r->top, e, e, dib, s.cx - e, 0);
    DibBlt(dc, r->left, r->bottom - e, e, e, dib, 0, s.cy - e);
    DibBlt(dc, r->right - e, r->bottom - e, e, e, dib, s.cx - e, s.cy - e);
}

void DrawAreaBox(HDC dc, const void* dib, const RECT* r)
{
    SIZE s;
    if (!dib || !GetDibSize(dib, &s) || s.cx < 3 || s.cy < 3)
        return;
    // Thirds are whole pixels: a width of 50 gives parts of 16 and leaves the last 2 columns
    // unused.
    int tw = s.cx / 3, th = s.cy / 3;
    int W = r->right - r->left, H = r->bottom - r->top;
    TileDib(dc, dib, tw, th, tw, th, r->left, r->top, W, H);
    TileDib(dc, dib, tw, 0, tw, th, r->left, r->top - th, W, th);
    TileDib(dc, dib, tw, 2 * th, tw, th, r->left, r->bottom, W, th);
    TileDib(dc, dib, 0, th, tw, th, r->left - tw, r->top, tw, H);
    TileDib(dc, dib, 2 * tw, th, tw, th, r->right, r->top, tw, H);
    DibBlt(dc, r->left - tw, r->top - th, tw, th, dib, 0, 0);
    DibBlt(dc, r->right, r->top - th, tw, th, dib, 2 * tw, 0);
    DibBlt(dc, r->left - tw, r->bottom, tw, th, dib, 0, 2 * th);
    DibBlt(dc, r->right, r->bottom, tw, th, dib, 2 * tw, 2 * th);
}

int BreakTextLines(HDC dc, const char* text, int width, char lines[][WIZ_LINE_BYTES])
{
    int n = 0;
    const char* p = text;
    while (*p && n < WIZ_TEXT_LINES) {
        char* line = lines[n];
        int len = 0;
        while (*p && *p != '\r' && *p != '\n') {
            const char* next = CharNextA(p);
            int k = (int)(next - p);
            // Stops before a character that would not leave room for the terminator; a double-byte
            // one is not split, as k is its full length.
            if (len + k >= WIZ_LINE_BYTES - 1)
                break;
            memcpy(line + len, p, k);
            SIZE ext;
            GetTextExtentPoint32A(dc, line, len + k, &ext);
            // a comma or full stop stays at the end of its line
            int closing = k == 2 && (unsigned char)p[0] == 0x81 && (p[1] == 0x41 || p[1] == 0x42);
            // len > 0 lets the first character through even when it is wider than the line, so
            // every pass moves on and the loop ends.
            if (ext.cx > width && len > 0 && !closing)
                break;
            len += k;
            p = next;
        }
        line[len] = 0;
        n++;
        // Swallows one CR LF, CR or LF; after a break for width p is at an ordinary character and
        // nothing is skipped. Two line ends in a row give an empty line.
        if (*p == '\r')
            p++;
        if (*p == '\n')
            p++;
    }
    return n;
}

int CountTextLines(HDC dc, const char* text, int width)
{
    static char lines[WIZ_TEXT_LINES][WIZ_LINE_BYTES];
    return BreakTextLines(dc, text, width, lines);
}

void DrawTextLines(HDC dc, const char* text, int x, int y, int width, int boxHeight, int lineHeight,
                   int centred)
{
    char lines[WIZ_TEXT_LINES][WIZ_LINE_BYTES];
    int n = BreakTextLines(dc, text, width, lines);
    // With a box of 100 and three lines of 20 the text starts 20 lower.
    if (centred)
        y += (boxHeight - n * lineHeight) / 2;
    for (int i = 0; i < n; i++)
        TextOutA(dc, x, y + i * lineHeight, lines[i], lstrlenA(lines[i]));
}

int FontPixelHeight(const LOGFONTA* font)
{
    return font->lfHeight < 0 ? -font->lfHeight : font->lfHeight;
}

void SnapToKeyColour(void* dib, COLORREF key, int tolerance)
{
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
    if (!dib || h->biBitCount != 24 || h->biCompression != BI_RGB)
        return;
    int w = h->biWidth, rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    // Rows are padded to four bytes: 5 pixels need 15 bytes and take 16. Channels are stored blue,
    // green, red.
    int stride = (w * 3 + 3) & ~3;
    uint8_t* bits = (uint8_t*)dib + h->biSize;
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* p = bits + (size_t)y * stride + x * 3;
            if (abs(p[2] - GetRValue(key)) + abs(p[1] - GetGValue(key)) + abs(p[0] - GetBValue(key)) <=
                tolerance) {
                p[2] = GetRValue(key);
                p[1] = GetGValue(key);
                p[0] = GetBValue(key);
            }
        }
}
