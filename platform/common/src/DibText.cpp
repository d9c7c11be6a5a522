// Text helpers: vertical Japanese columns and a character fitted into a box.
#include "Common.h"
#include <string.h>
#include <vector>

namespace {

// Keeps a DC's font, colours, alignment and clipping for one function.
struct SavedDc {
    HDC dc;
    // SaveDC returns 0 on failure, and then there is nothing to restore.
    int saved;
    explicit SavedDc(HDC d) : dc(d), saved(SaveDC(d)) {}
    ~SavedDc()
    {
        if (saved)
            RestoreDC(dc, saved);
    }
};

struct Font {
    // Owned by this object. The font must no longer be selected into a DC when the destructor
    // runs, as GDI cannot delete it then.
    HFONT handle;
    explicit Font(const LOGFONTA& lf) : handle(CreateFontIndirectA(&lf)) {}
    ~Font()
    {
        if (handle)
            DeleteObject(handle);
    }
};

// Double-byte characters that lie on their side in vertical writing (dashes, brackets, ...).
bool TurnsInColumns(unsigned code)
{
    static const unsigned kTurned[] = {
        0x815B, 0x815C, 0x815D, 0x8160, 0x8161, 0x8163, 0x8164, 0x8169, 0x816A,
        0x816B, 0x816C, 0x816D, 0x816E, 0x816F, 0x8170, 0x8171, 0x8172, 0x8173,
        0x8174, 0x8175, 0x8176, 0x8177, 0x8178, 0x8179, 0x817A, 0x817C, 0x8181,
    };
    for (unsigned c : kTurned)
        if (c == code)
            return true;
    return false;
}

struct Glyph {
    // Points into the caller's string and is not terminated, so it is always used together with
    // bytes.
    const char* text;
    int bytes;
    bool turned;
    bool smallMark; // 、 and 。 sit in the top-right corner of their cell
};

} // namespace

// Lines become columns, and a line too long for the box runs on into the next column. Columns
// advance leftwards if rightToLeft is set. align places each column by itself: 1 centres, 2 sets
// it to the bottom, anything else to the top. Running out of columns still returns 1.
COMMON_API int DrawMultiLineTextVertical(HDC dc, const RECT* box, const char* text, const LOGFONT* font,
                                         COLORREF colour, COLORREF backColour, int rightToLeft, int align)
{
    if (!dc || !box || !text || !font || IsRectEmpty(box))
        return 0;
    if (backColour != (COLORREF)-1)
        DrawRect(dc, box->left, box->top, box->right, box->bottom, backColour);
    LOGFONTA upright = *font;
    upright.lfEscapement = upright.lfOrientation = 0;
    LOGFONTA side = upright;
    side.lfEscapement = side.lfOrientation = 2700; // a quarter turn clockwise
    Font uprightFont(upright), sideFont(side);
    if (!uprightFont.handle)
        return 0;
    SavedDc saved(dc); // restored before the fonts go
    SelectObject(dc, uprightFont.handle);
    SetTextColor(dc, colour & 0xFFFFFF);
    SetBkMode(dc, TRANSPARENT);
    // The positions below are top-left corners, whatever alignment the caller had set on the DC.
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    IntersectClipRect(dc, box->left, box->top, box->right, box->bottom);
    TEXTMETRICA tm;
    if (!GetTextMetricsA(dc, &tm) || tm.tmHeight <= 0)
        return 0;
    const int pitch = tm.tmHeight, cell = tm.tmHeight, boxH = box->bottom - box->top;
    // At least one character per column, or a box lower than the font would never get through the
    // text. A height of 100 with 16-pixel cells gives 6.
    const int perColumn = boxH / cell > 0 ? boxH / cell : 1;
    int column = 0;
    const char* p = text;
    while (true) {
        // One line: up to CR LF (or LF) or the end.
        std::vector<Glyph> line;
        while (*p && *p != '\r' && *p != '\n') {
            Glyph g = { p, 1, false, false };
            // IsDBCSLeadByte goes by the system's ANSI code page. The test of p[1] keeps a lead
            // byte at the very end from pulling the terminator into a pair and stepping past it.
            if (IsDBCSLeadByte((BYTE)*p) && p[1]) {
                unsigned code = ((unsigned)(uint8_t)p[0] << 8) | (uint8_t)p[1];
                g.bytes = 2;
                g.turned = TurnsInColumns(code);
                g.smallMark = code == 0x8141 || code == 0x8142;
            }
            line.push_back(g);
            p += g.bytes;
        }
        size_t at = 0;
        // Runs once even for an empty line, which so takes up a blank column. A line that exactly
        // fills its column adds no second one.
        do {
            size_t count = line.size() - at < (size_t)perColumn ? line.size() - at : (size_t)perColumn;
            int colLeft = rightToLeft ? box->right - (column + 1) * pitch : box->left + column * pitch;
            // Stops only when the column lies wholly outside; one that is partly inside is drawn
            // and clipped.
            if (rightToLeft ? colLeft + pitch <= box->left : colLeft >= box->right)
                return 1; // no room for more columns
            int length = (int)count * cell;
            int y = align == 1   ? box->top + (boxH - length) / 2
                    : align == 2 ? box->bottom - length
                                 : box->top;
            for (size_t i = at; i < at + count; i++, y += cell) {
                const Glyph& g = line[i];
                SIZE ext = { 0, 0 };
                GetTextExtentPoint32A(dc, g.text, g.bytes, &ext);
                if (g.turned && sideFont.handle) {
                    SelectObject(dc, sideFont.handle);
                    // Turned text runs down from its reference point with its height extending to
                    // the left, so x is the right edge of the cell. ext.cx is now a vertical
                    // length and is centred in the cell's height.
                    TextOutA(dc, colLeft + (pitch + tm.tmHeight) / 2, y + (cell - ext.cx) / 2, g.text,
                             g.bytes);
                    // The next character is measured with the upright font.
                    SelectObject(dc, uprightFont.handle);
                } else if (g.smallMark) {
                    // In the upright glyph the mark sits at the lower left, so half a cell right
                    // and up brings it to the top right.
                    TextOutA(dc, colLeft + (pitch - ext.cx) / 2 + cell / 2, y - cell / 2, g.text, g.bytes);
                } else {
                    TextOutA(dc, colLeft + (pitch - ext.cx) / 2, y, g.text, g.bytes);
                }
            }
            at += count;
            column++;
        } while (at < line.size());
        if (!*p)
            break;
        // CR LF counts as one break, a lone CR or LF also as one.
        p += p[0] == '\r' && p[1] == '\n' ? 2 : 1;
    }
    return 1;
}

COMMON_API int DrawTextInRect(HDC dc, const RECT* box, const char* text, const LOGFONT* font, COLORREF colour)
{
    if (!dc || !box || !text || !font || IsRectEmpty(box))
        return 0;
    if (!*text)
        return 1;
    const int w = box->right - box->left, h = box->bottom - box->top;
    LOGFONTA lf = *font;
    lf.lfEscapement = lf.lfOrientation = 0;
    // Width 0 lets GDI keep the font's own proportions, so text width follows height and the
    // scaling below holds.
    lf.lfWidth = 0;
    lf.lfHeight = -(h * 80 / 100 > 0 ? h * 80 / 100 : 1); // character height, not cell height
    int len = (int)strlen(text);
    SIZE ext = { 0, 0 };
    {
        // The inner block deselects the trial font before its destructor deletes it.
        Font probe(lf);
        if (!probe.handle)
            return 0;
        HGDIOBJ old = SelectObject(dc, probe.handle);
        GetTextExtentPoint32A(dc, text, len, &ext);
        SelectObject(dc, old);
    }
    // Too wide for 90% of the box: scale the height down in proportion. In a 100 x 50 box the
    // height starts at 40; text 180 wide gets 40 * 90 / 180 = 20. A failed measurement leaves
    // ext.cx at 0 and skips the division.
    if (ext.cx > w * 90 / 100 && ext.cx > 0) {
        long height = -lf.lfHeight * (long)(w * 90 / 100) / ext.cx;
        lf.lfHeight = -(height > 0 ? height : 1);
    }
    Font fitted(lf);
    if (!fitted.handle)
        return 0;
    SavedDc saved(dc); // restored before the font goes
    SelectObject(dc, fitted.handle);
    SetTextColor(dc, colour & 0xFFFFFF);
    SetBkMode(dc, TRANSPARENT);
    RECT r = *box;
    // DT_VCENTER works only with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand as itself
    // instead of underlining the next letter.
    DrawTextA(dc, text, len, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    return 1;
}
