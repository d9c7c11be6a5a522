// Free-form texts between two guide lines: drawing the lines with the mouse, the text over the band
// between them, the handles and the drags, and the text alone as a picture.
#include "CommonTextFx.h"
#include "DibUtil.h"
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Lets the user draw two guide lines and sets a text into the band between them.
// TextFxGetGuideLine tracks the mouse and hands back one line as evenly spaced points; a record
// holding two such lines and a text passes IsTextFxComplete, which the drawing, hit test and drag
// functions check first. Drawing gives each character an equal share of both lines and stretches
// it there by a world transform. TextFxPortionFromPoint names the part under the pointer, and
// TextFxMargeGuideOffset takes that part number to change the lines in place. CreateTextFxDib
// reuses the same drawing for a standalone picture.
enum {
    GUIDE_SPACING = 8,    // pixels between the points of a guide line
    MIN_GUIDE_POINTS = 4, // a line shorter than three spacings is no line
    HANDLE_REACH = 5,     // pixels around a handle that take the pointer
    GLYPH_EM = 96,        // the font height the characters are made at before they are stretched
    PICTURE_MARGIN = 4,
    PART_FIRST_START = 1000,
    PART_FIRST_END,
    PART_SECOND_START,
    PART_SECOND_END,
    PART_BODY,
};

struct Vec {
    double x, y;
};

Vec operator+(Vec a, Vec b) { return { a.x + b.x, a.y + b.y }; }
Vec operator-(Vec a, Vec b) { return { a.x - b.x, a.y - b.y }; }
Vec operator*(Vec a, double k) { return { a.x * k, a.y * k }; }

double Length(Vec v)
{
    return sqrt(v.x * v.x + v.y * v.y);
}

Vec ToVec(POINT p)
{
    return { (double)p.x, (double)p.y };
}

// The point a fraction s (0..1) of the way along a polyline, measured by length.
Vec PointAlong(const POINT* line, int count, double s)
{
    if (count <= 0)
        return { 0, 0 };
    if (count == 1 || s <= 0)
        return ToVec(line[0]);
    // Two passes: the first adds up the length, the second walks it off piece by piece. For (0,0),
    // (10,0), (10,10) and s = 0.75 the wanted length is 15 of 20; the first piece uses up 10, and
    // the remaining 5 lead to (10,5).
    double total = 0;
    for (int i = 1; i < count; i++)
        total += Length(ToVec(line[i]) - ToVec(line[i - 1]));
    double wanted = total * (s > 1 ? 1 : s);
    for (int i = 1; i < count; i++) {
        Vec a = ToVec(line[i - 1]), b = ToVec(line[i]);
        double piece = Length(b - a);
        // The last piece takes whatever is left, so a rounding error in the sum cannot run past
        // the end. A piece of length 0, from a repeated point, returns its start instead of
        // dividing by zero.
        if (wanted <= piece || i == count - 1)
            return piece > 0 ? a + (b - a) * (wanted / piece) : a;
        wanted -= piece;
    }
    return ToVec(line[count - 1]);
}

// A drawn line as evenly spaced points; empty when it is too short.
std::vector<POINT> Resample(const std::vector<POINT>& raw)
{
    double total = 0;
    for (size_t i = 1; i < raw.size(); i++)
        total += Length(ToVec(raw[i]) - ToVec(raw[i - 1]));
    // Rounds to the nearest number of spacings, plus one for the starting point. A length of 20
    // gives (int)(2.5 + 0.5) + 1 = 4 points, the fewest accepted; a length of 19 gives 3 and the
    // line is dropped.
    int n = (int)(total / GUIDE_SPACING + 0.5) + 1;
    std::vector<POINT> out;
    if (raw.size() < 2 || n < MIN_GUIDE_POINTS)
        return out;
    for (int i = 0; i < n; i++) {
        // Dividing by n - 1 makes the first and last points fall on the ends of the drawn line;
        // the real spacing therefore differs a little from GUIDE_SPACING.
        Vec v = PointAlong(raw.data(), (int)raw.size(), (double)i / (n - 1));
        // floor(v + 0.5) rounds negative coordinates to the nearest pixel as well, where a plain
        // cast would pull them towards zero.
        out.push_back({ (LONG)floor(v.x + 0.5), (LONG)floor(v.y + 0.5) });
    }
    return out;
}

// The characters of a Shift-JIS text, line breaks and other controls left out.
std::vector<std::string> Characters(const char* text)
{
    std::vector<std::string> out;
    for (const char* p = text; p && *p;) {
        // A lead byte with nothing after it counts as one byte, so the step never passes the
        // terminator.
        int n = IsDBCSLeadByteEx(932, (BYTE)*p) && p[1] ? 2 : 1;
        // The BYTE cast matters: as signed chars, Shift-JIS bytes from 0x80 up would be negative
        // and be dropped as controls.
        if ((BYTE)*p >= 0x20)
            out.emplace_back(p, (size_t)n);
        p += n;
    }
    return out;
}

// Guide coordinates onto the target.
struct Mapping {
    double sx, sy, dx, dy;
    Vec operator()(Vec v) const { return { v.x * sx + dx, v.y * sy + dy }; }
};

// Scale first, then shift: a page from 0 to 100 shown on a target from 50 to 250 gives sx = 2 and
// dx = 50, so x = 10 lands on 70. Without either rectangle the coordinates stay as they are; with
// an empty page only the origin is moved.
Mapping MappingOf(const RECT* target, const RECT* page)
{
    Mapping m = { 1, 1, 0, 0 };
    if (!target || !page)
        return m;
    int pw = page->right - page->left, ph = page->bottom - page->top;
    if (pw > 0 && ph > 0) {
        m.sx = (double)(target->right - target->left) / pw;
        m.sy = (double)(target->bottom - target->top) / ph;
    }
    m.dx = target->left - page->left * m.sx;
    m.dy = target->top - page->top * m.sy;
    return m;
}

void DrawCharacters(HDC dc, const TextFxObject* fx, const Mapping& map, BYTE quality)
{
    TextFxPointers p = TextFxPointersOf(fx);
    std::vector<std::string> chars = Characters(p.text);
    int n = (int)chars.size();
    if (!n)
        return;
    LOGFONTA lf = fx->rec.Font;
    // A negative height asks for the em height rather than the cell height. Width and rotation are
    // cleared because the world transform alone shapes each character.
    lf.lfHeight = -GLYPH_EM;
    lf.lfWidth = 0;
    lf.lfEscapement = lf.lfOrientation = 0;
    lf.lfQuality = quality;
    HFONT font = CreateFontIndirectA(&lf);
    if (!font)
        return;
    // World transforms work only in the advanced graphics mode, so it has to be set before the
    // first transform call.
    int oldMode = SetGraphicsMode(dc, GM_ADVANCED);
    XFORM oldForm;
    GetWorldTransform(dc, &oldForm);
    HGDIOBJ oldFont = SelectObject(dc, font);
    int oldBk = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, fx->rec.Colour);
    UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (int k = 0; k < n; k++) {
        // Each character gets the same fraction of both lines whatever its own width: the second
        // of four covers 0.25 to 0.5.
        double s0 = (double)k / n, s1 = (double)(k + 1) / n;
        Vec a0 = map(PointAlong(p.firstLine, fx->rec.FirstCount, s0));
        Vec a1 = map(PointAlong(p.firstLine, fx->rec.FirstCount, s1));
        Vec b0 = map(PointAlong(p.secondLine, fx->rec.SecondCount, s0));
        Vec b1 = map(PointAlong(p.secondLine, fx->rec.SecondCount, s1));
        // the character's cell goes onto the parallelogram nearest to its share of the band
        Vec across = ((a1 - a0) + (b1 - b0)) * 0.5;
        // A world transform can only make parallelograms, so the two opposite edges of the
        // four-cornered share are averaged. The result is laid around the centre of the corners,
        // which spreads the error evenly.
        Vec down = ((b0 - a0) + (b1 - a1)) * 0.5;
        Vec centre = (a0 + a1 + b0 + b1) * 0.25;
        Vec origin = centre - (across + down) * 0.5;
        SIZE cell;
        if (!GetTextExtentPoint32A(dc, chars[k].data(), (int)chars[k].size(), &cell) || cell.cx <= 0 ||
            cell.cy <= 0)
            continue;
        XFORM form;
        // The cell's width is mapped onto across and its height onto down: a cell 48 wide with
        // across = (24, 0) gets eM11 = 0.5 and eM12 = 0.
        form.eM11 = (FLOAT)(across.x / cell.cx);
        form.eM12 = (FLOAT)(across.y / cell.cx);
        form.eM21 = (FLOAT)(down.x / cell.cy);
        form.eM22 = (FLOAT)(down.y / cell.cy);
        form.eDx = (FLOAT)origin.x;
        form.eDy = (FLOAT)origin.y;
        // A determinant near zero means the band is pinched flat here; GDI cannot use such a
        // transform, so the character is left out and the rest go on.
        double det = (double)form.eM11 * form.eM22 - (double)form.eM12 * form.eM21;
        if (fabs(det) < 1e-6 || !SetWorldTransform(dc, &form))
            continue;
        TextOutA(dc, 0, 0, chars[k].data(), (int)chars[k].size());
        // Clears this character's transform before the next one is measured.
        ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    }
    SetTextAlign(dc, oldAlign);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldBk);
    SelectObject(dc, oldFont);
    // The old transform must go back before the old mode: SetGraphicsMode refuses to leave the
    // advanced mode while a transform other than identity is set.
    SetWorldTransform(dc, &oldForm);
    SetGraphicsMode(dc, oldMode);
    DeleteObject(font);
}

// Tests a square, not a circle, with its edges included: 11 by 11 pixels around the handle.
int Near(POINT a, POINT b)
{
    return abs(a.x - b.x) <= HANDLE_REACH && abs(a.y - b.y) <= HANDLE_REACH;
}

// The band between the lines: the first line forward, the second backward, as one polygon.
int InsideBand(POINT pt, const POINT* first, int firstCount, const POINT* second, int secondCount)
{
    std::vector<POINT> ring(first, first + firstCount);
    // Running the second line backwards joins end to end and start to start, so lines drawn in the
    // same direction form an outline that does not cross itself.
    for (int i = secondCount - 1; i >= 0; i--)
        ring.push_back(second[i]);
    int inside = 0;
    size_t n = ring.size();
    // Even-odd rule: each edge crossed to the right of pt flips the answer. j starts at the last
    // point so that the closing edge is tested too.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const POINT& a = ring[i];
        const POINT& b = ring[j];
        // Comparing both ends with the same strict test counts a shared corner once, and leaves
        // out horizontal edges, so the division below never has a zero divisor.
        if ((a.y > pt.y) != (b.y > pt.y) &&
            pt.x < (double)(b.x - a.x) * (pt.y - a.y) / (double)(b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Moves one end of a line to pt; the points behind it follow less the farther they are.
void BendLine(POINT* line, int count, int atEnd, POINT pt)
{
    if (count < 2)
        return;
    // A copy, because the loop moves the end point itself.
    POINT end = line[atEnd ? count - 1 : 0];
    double dx = pt.x - end.x, dy = pt.y - end.y;
    for (int i = 0; i < count; i++) {
        // The weight runs from 0 at the fixed end to 1 at the dragged one: five points with the
        // end dragged by 8 move by 0, 2, 4, 6 and 8.
        double w = atEnd ? (double)i / (count - 1) : (double)(count - 1 - i) / (count - 1);
        line[i].x += (LONG)floor(dx * w + 0.5);
        line[i].y += (LONG)floor(dy * w + 0.5);
    }
}

void DrawHandle(HDC dc, POINT p)
{
    // Rectangle leaves out its right and bottom edges, so -3 and +4 give 7 by 7 pixels with p in
    // the middle.
    Rectangle(dc, p.x - 3, p.y - 3, p.x + 4, p.y + 4);
}

} // namespace

// Besides the pointers this guarantees at least MIN_GUIDE_POINTS points per line, which is why
// callers may index the first and last point without a check.
COMMON_API int IsTextFxComplete(const TextFxObject* fx)
{
    if (!fx)
        return 0;
    TextFxPointers p = TextFxPointersOf(fx);
    return p.firstLine && p.secondLine && p.text && fx->rec.FirstCount >= MIN_GUIDE_POINTS &&
           fx->rec.SecondCount >= MIN_GUIDE_POINTS;
}

// Runs its own message loop until the button is released, then returns 1 with a block the caller
// owns and frees with FreePtr or through TextFxDelTemp. Cancelling, a line that is too short and a
// failed allocation all return 0 with *points null and *count 0.
COMMON_API int TextFxGetGuideLine(HWND window, POINT** points, int* count, int phase)
{
    if (points)
        *points = nullptr;
    if (count)
        *count = 0;
    if (!window || !points || !count)
        return 0;
    std::vector<POINT> raw;
    // Capture keeps the mouse messages coming while the pointer is outside the window.
    SetCapture(window);
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 2, phase ? RGB(224, 32, 32) : RGB(32, 64, 224));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    int done = 0, broken = 0;
    while (!done && !broken) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            // The short casts keep the sign: with the mouse captured, positions left of or above
            // the window are negative.
            POINT pt = { (short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam) };
            if (msg.message == WM_MOUSEWHEEL) {
                // Wheel messages carry screen coordinates, not client ones, so they are dropped
                // before they could become a point.
                continue;
            } else if (msg.hwnd && msg.hwnd != window) {
                // The peek takes mouse messages for any window of this thread, so positions from
                // another window are converted to this one's client area.
                ClientToScreen(msg.hwnd, &pt);
                ScreenToClient(window, &pt);
            }
            // The release position is the last point of the line; a right click ends the drawing
            // without adding one.
            if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
                if (raw.empty())
                    MoveToEx(dc, pt.x, pt.y, nullptr);
                else
                    LineTo(dc, pt.x, pt.y);
                raw.push_back(pt);
            }
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN)
                done = 1;
            continue;
        }
        if (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
            if (msg.wParam == VK_ESCAPE)
                broken = 1;
            continue;
        }
        // Reached only when no mouse or key message is waiting. Capture taken by another window
        // means the release may never arrive here, so the drawing is given up.
        if (GetCapture() != window) {
            broken = 1;
            break;
        }
        // Paint messages are passed on so that windows still refresh during the loop. Otherwise it
        // sleeps for at most 10 ms, which also limits how long a lost capture goes unnoticed.
        if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_MOUSE | QS_KEY | QS_PAINT | QS_POSTMESSAGE);
    }
    // The pen has to be out of the DC before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(window, dc);
    if (GetCapture() == window)
        ReleaseCapture();
    if (broken)
        return 0;
    std::vector<POINT> line = Resample(raw);
    if (line.empty())
        return 0;
    POINT* block = (POINT*)AllocPtr(line.size() * sizeof(POINT));
    if (!block)
        return 0;
    memcpy(block, line.data(), line.size() * sizeof(POINT));
    *points = block;
    *count = (int)line.size();
    return 1;
}

COMMON_API void TextFxDelTemp(TextFxObject* fx)
{
    if (!fx)
        return;
    TextFxPointers p = TextFxPointersOf(fx);
    FreePtr(&p.firstLine);
    FreePtr(&p.secondLine);
    FreePtr(&p.text);
    // FreePtr worked on the local copies, so the record's own pointers are cleared here; with the
    // counts at 0 the record then reads as incomplete.
    SetTextFxPointers(fx, nullptr, nullptr, nullptr);
    fx->rec.FirstCount = fx->rec.SecondCount = 0;
    fx->rec.Placing = 0;
}

COMMON_API void TextFxShowGuide(HDC dc, const TextFxObject* fx)
{
    if (!dc || !IsTextFxComplete(fx))
        return;
    TextFxPointers p = TextFxPointersOf(fx);
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 64, 255));
    HGDIOBJ oldPen = SelectObject(dc, dotted);
    // Keeps the gaps of the dotted pen see-through instead of filling them with the background
    // colour.
    int oldBk = SetBkMode(dc, TRANSPARENT);
    Polyline(dc, p.firstLine, fx->rec.FirstCount);
    Polyline(dc, p.secondLine, fx->rec.SecondCount);
    // The handles get a solid outline. The return value is ignored because oldPen already holds
    // the pen to restore.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DrawHandle(dc, p.firstLine[0]);
    DrawHandle(dc, p.firstLine[fx->rec.FirstCount - 1]);
    DrawHandle(dc, p.secondLine[0]);
    DrawHandle(dc, p.secondLine[fx->rec.SecondCount - 1]);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SetBkMode(dc, oldBk);
    DeleteObject(dotted);
}

COMMON_API void TextFx(HDC dc, const TextFxObject* fx, const RECT* target, const RECT* page)
{
    if (!dc || !IsTextFxComplete(fx))
        return;
    DrawCharacters(dc, fx, MappingOf(target, page), ANTIALIASED_QUALITY);
}

COMMON_API int TextFxPortionFromPoint(const POINT* pt, const TextFxObject* fx)
{
    if (!pt || !IsTextFxComplete(fx))
        return 0;
    TextFxPointers p = TextFxPointersOf(fx);
    int n1 = fx->rec.FirstCount, n2 = fx->rec.SecondCount;
    // Handles come before the band because they sit on its corners, where the band test could
    // claim the point first. Where handles overlap, the first one tested wins.
    if (Near(*pt, p.firstLine[0]))
        return PART_FIRST_START;
    if (Near(*pt, p.firstLine[n1 - 1]))
        return PART_FIRST_END;
    if (Near(*pt, p.secondLine[0]))
        return PART_SECOND_START;
    if (Near(*pt, p.secondLine[n2 - 1]))
        return PART_SECOND_END;
    return InsideBand(*pt, p.firstLine, n1, p.secondLine, n2) ? PART_BODY : 0;
}

COMMON_API int TextFxGetNumFromPoint(const POINT* pt, int count, const TextFxObject* fx)
{
    // Searches from the end, so where objects overlap the one with the highest index is found. A
    // null array or no hit gives -1.
    for (int i = count - 1; fx && i >= 0; i--)
        if (TextFxPortionFromPoint(pt, &fx[i]))
            return i;
    return -1;
}

COMMON_API int TextFxPortionFromPoint2(const POINT* pt, int count, const TextFxObject* fx)
{
    int i = TextFxGetNumFromPoint(pt, count, fx);
    return i < 0 ? 0 : TextFxPortionFromPoint(pt, &fx[i]);
}

// The meaning of pt depends on part: for the four handles it is the new position of that end, for
// PART_BODY it is a distance added to each point. Other part values change nothing.
COMMON_API void TextFxMargeGuideOffset(const POINT* pt, int part, TextFxObject* fx)
{
    if (!pt || !IsTextFxComplete(fx))
        return;
    TextFxPointers p = TextFxPointersOf(fx);
    int n1 = fx->rec.FirstCount, n2 = fx->rec.SecondCount;
    switch (part) {
    case PART_FIRST_START: BendLine(p.firstLine, n1, 0, *pt); break;
    case PART_FIRST_END: BendLine(p.firstLine, n1, 1, *pt); break;
    case PART_SECOND_START: BendLine(p.secondLine, n2, 0, *pt); break;
    case PART_SECOND_END: BendLine(p.secondLine, n2, 1, *pt); break;
    case PART_BODY:
        for (int i = 0; i < n1; i++) {
            p.firstLine[i].x += pt->x;
            p.firstLine[i].y += pt->y;
        }
        for (int i = 0; i < n2; i++) {
            p.secondLine[i].x += pt->x;
            p.secondLine[i].y += pt->y;
        }
        break;
    default: break;
    }
}

// Returns a 24-bit DIB for the caller to own, or null. *transparent and *bounds are written only
// on success; the bounds are in guide coordinates, so they tell where the picture belongs.
COMMON_API void* CreateTextFxDib(const TextFxObject* fx, COLORREF* transparent, RECT* bounds)
{
    if (!IsTextFxComplete(fx))
        return nullptr;
    TextFxPointers p = TextFxPointersOf(fx);
    RECT box = { p.firstLine[0].x, p.firstLine[0].y, p.firstLine[0].x, p.firstLine[0].y };
    auto take = [&box](const POINT* line, int n) {
        for (int i = 0; i < n; i++) {
            box.left = line[i].x < box.left ? line[i].x : box.left;
            box.top = line[i].y < box.top ? line[i].y : box.top;
            box.right = line[i].x > box.right ? line[i].x : box.right;
            box.bottom = line[i].y > box.bottom ? line[i].y : box.bottom;
        }
    };
    take(p.firstLine, fx->rec.FirstCount);
    take(p.secondLine, fx->rec.SecondCount);
    // The margin also keeps the box from being empty when both lines lie on one straight
    // horizontal or vertical line.
    InflateRect(&box, PICTURE_MARGIN, PICTURE_MARGIN);
    int w = box.right - box.left, h = box.bottom - box.top;
    // The product is formed in 64 bits because w * h could overflow an int before the limit is
    // compared.
    if (w <= 0 || h <= 0 || (long long)w * h > 64LL * 1024 * 1024)
        return nullptr;
    // The key must differ from the text colour, or the characters would vanish with the
    // background: magenta text gets green instead.
    COLORREF key = fx->rec.Colour == RGB(255, 0, 255) ? RGB(0, 255, 0) : RGB(255, 0, 255);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    void* dib = section ? CreateDib(w, h, 24, 0) : nullptr;
    if (!dib) {
        if (section)
            DeleteObject(section);
        return nullptr;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    HBRUSH brush = CreateSolidBrush(key);
    RECT all = { 0, 0, w, h };
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // hard edges: a smoothed edge would blend into the key colour
    DrawCharacters(dc, fx, MappingOf(&all, &box), NONANTIALIASED_QUALITY);
    // GDI may still hold drawing calls back in its batch; they must be carried out before the bits
    // are read directly.
    GdiFlush();
    // DIB rows are padded to 4 bytes: w = 5 needs 15 bytes and takes 16. The single copy relies on
    // both bitmaps having the same size, depth and row order.
    size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
    memcpy(DibBits(dib), bits, stride * (size_t)h);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
    if (transparent)
        *transparent = key;
    if (bounds)
        *bounds = box;
    return dib;
}
