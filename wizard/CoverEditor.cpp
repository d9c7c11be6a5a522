// Step 250: the cover editor. The whole cover set (back, spine, front) is edited at 958 x 600 and
// shown at 663 x 423; pictures and texts are placed, moved, resized, turned and flipped on it,
// free-form texts drawn between two guide lines, and the result is written as the album's three
// cover files.
#include "WizardState.h"
#include "WizardIds.h"
#include "StringIds.h"
#include "WizardDrawing.h"
#include "CoverGeometry.h"
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "CoverLibrary.h"
#include "CoverLibraryDialog.h"
#include "CoverLibraryIds.h"
#include "FileDialogs.h"
#include "FileKinds.h"
#include "FolderWalk.h"
#include "MessageBoxes.h"
#include "PictureEditing.h"
#include "PrintCentreIds.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "TextDialogs.h"
#include "WindowMessageTable.h"
#include "CommandIds.h"
#include "Common.h"
#include "MemoryDc.h"
#include <shellapi.h>
#include <stdlib.h>
#include <string.h>

// The two windows nest: this class is the frame that paints the hatching and the labels, and
// CANVAS_CLASS is its child, on which the cover is shown and edited. CreateCoverEditor registers
// both under these names just before it creates the windows.
static const char EDITOR_CLASS[] = "PLOV_WIZ_EDITCVRWND";
static const char CANVAS_CLASS[] = "PLOV_WIZ_EDITCVR";

// ---------------------------------------------------------------- objects

// A picture file for the cover, read at no more than twice the cover's size: a huge scan would
// otherwise need hundreds of megabytes, or fail to load at all.
static void* LoadCoverPicture(const char* path)
{
    // With a cover of 958 by 600 this asks for at most 1916 by 1200 pixels, which leaves some
    // detail in hand for a picture that is enlarged on the cover later.
    SIZE most = { 2 * COVER_W, 2 * COVER_H };
    return LoadPictureDib(path, 0, &most);
}

// Takes over picture: it either becomes part of the new object or is freed here when the array
// can't grow, so a caller must not use or free it afterwards. The new object goes to the end of
// the array, which is the top of the pictures.
static void AppendPicture(void* picture, const char* path)
{
    WizardState* s = Wizard;
    CoverPictureObject* bigger = (CoverPictureObject*)ReAllocPtr(
        s->coverPictures, (size_t)(s->coverPictureCount + 1) * sizeof(CoverPictureObject));
    if (!bigger) {
        FreePtr(&picture);
        return;
    }
    s->coverPictures = bigger;
    CoverPictureObject& o = s->coverPictures[s->coverPictureCount++];
    memset(&o, 0, sizeof(o));
    o.picture = picture;
    // The value -1 marks a picture without a transparent colour. DrawCoverPictures and
    // BuildCoverCanvasMenu test for it, since border and shadow are drawn and offered just for
    // such pictures.
    o.transparent = path && path[0] ? GetTransparentColor(path) : (COLORREF)-1;
    if (path)
        lstrcpynA(o.path, path, MAX_PATH);
    SIZE size;
    GetDibSize(picture, &size);
    RECT fit = { 0, 0, size.cx, size.cy };
    // The box of 862 by 540 is nine tenths of the cover's 958 by 600, so a new picture leaves a
    // margin in which its outer handles can still be reached.
    GetJustifyedRect(&fit, 862, 540, 1);
    int w = fit.right - fit.left, h = fit.bottom - fit.top;
    // Right and bottom are computed from the rounded left and top, so an odd remainder can't
    // change the size: with w = 401, left is 557 / 2 = 278 and right is 679, still 401 apart.
    SetRect(&o.rect, (COVER_W - w) / 2, (COVER_H - h) / 2, (COVER_W - w) / 2 + w, (COVER_H - h) / 2 + h);
}

// Expects a valid index. The bitmap is freed before the memmove overwrites the slot that points to
// it, and the later objects keep their order, which is also their drawing order. The array itself
// keeps its size; AppendPicture reallocates it by the count.
static void RemovePicture(int i)
{
    WizardState* s = Wizard;
    FreePtr(&s->coverPictures[i].picture);
    memmove(s->coverPictures + i, s->coverPictures + i + 1,
            (size_t)(s->coverPictureCount - i - 1) * sizeof(CoverPictureObject));
    s->coverPictureCount--;
}

// Works as RemovePicture does: the text block goes first, then the gap is closed. With five texts
// and i = 1, the three behind it move down one place. Indexes above i that a caller still holds
// are stale afterwards.
static void RemoveText(int i)
{
    WizardState* s = Wizard;
    FreePtr(&s->coverTexts[i].text);
    memmove(s->coverTexts + i, s->coverTexts + i + 1,
            (size_t)(s->coverTextCount - i - 1) * sizeof(CoverTextObject));
    s->coverTextCount--;
}

// The font of a text at cover size: its height is kept for a 640-wide cover.
static HFONT CreateCoverFont(const CoverTextObject* t)
{
    LOGFONTA f = t->font;
    // MulDiv rounds to the nearest unit: a stored height of 20 becomes 20 * 958 / 640 = 29.9, so
    // 30. MeasureCoverText and the vertical branch of DrawCoverTexts convert the same way, and all
    // three must agree or the rectangles no longer fit the letters.
    f.lfHeight = MulDiv(f.lfHeight, COVER_W, 640);
    if (t->vertical && f.lfFaceName[0] != '@') {
        char face[LF_FACESIZE];
        lstrcpynA(face, f.lfFaceName, LF_FACESIZE - 1);
        f.lfFaceName[0] = '@';
        lstrcpynA(f.lfFaceName + 1, face, LF_FACESIZE - 1);
    }
    return CreateFontIndirectA(&f);
}

// Width and height of the text in cover units (before swapping for vertical writing).
static SIZE MeasureCoverText(HDC dc, const CoverTextObject* t)
{
    LOGFONTA f = t->font;
    f.lfHeight = MulDiv(f.lfHeight, COVER_W, 640);
    HFONT font = CreateFontIndirectA(&f);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE eight;
    // The height of one "8" is the height of each line, empty ones included. DrawCoverTexts
    // advances by the same measure, so the rectangle ends where the last line does.
    GetTextExtentPoint32A(dc, "8", 1, &eight);
    int widest = 0, lines = 0;
    const char* p = t->text ? t->text : "";
    // Lines are parted by CR LF pairs; a lone line feed is no break. "AB", CR LF, CR LF, "C"
    // counts three lines, and a text that ends in CR LF counts one more empty line. An empty or
    // null text gives one line of width 0.
    while (1) {
        const char* end = strstr(p, "\r\n");
        int len = end ? (int)(end - p) : lstrlenA(p);
        SIZE ext = { 0, 0 };
        if (len)
            GetTextExtentPoint32A(dc, p, len, &ext);
        if (ext.cx > widest)
            widest = ext.cx;
        lines++;
        if (!end)
            break;
        p = end + 2;
    }
    // Slanted letters lean out past the measured width, so half the width of an "8" is added for
    // the last one.
    if (f.lfItalic)
        widest += eight.cx / 2;
    SelectObject(dc, old);
    DeleteObject(font);
    return { widest, lines * eight.cy };
}

// Keeps the top left corner and derives the other two sides from the text. Vertical writing swaps
// the measures: a text of 200 by 40 gets a rectangle 40 wide and 200 high.
static void FitTextRect(HDC dc, CoverTextObject* t)
{
    SIZE s = MeasureCoverText(dc, t);
    int w = t->vertical ? s.cy : s.cx, h = t->vertical ? s.cx : s.cy;
    t->rect.right = t->rect.left + w;
    t->rect.bottom = t->rect.top + h;
}

// The new text goes on top of the other texts. With centred set it stands in the middle of the
// cover and top is ignored; otherwise it is centred across the width alone and starts at top. The
// text is copied, so the caller keeps its own buffer.
static void AppendText(const char* text, const LOGFONTA* font, COLORREF colour, int vertical, int centred,
                       int top)
{
    WizardState* s = Wizard;
    CoverTextObject* bigger = (CoverTextObject*)ReAllocPtr(s->coverTexts, (size_t)(s->coverTextCount + 1) *
                                                                              sizeof(CoverTextObject));
    if (!bigger)
        return;
    s->coverTexts = bigger;
    // The slot is filled before the count is raised. When the text can't be allocated, the
    // function leaves with the old count and the half-filled slot doesn't become an object.
    CoverTextObject& t = s->coverTexts[s->coverTextCount];
    memset(&t, 0, sizeof(t));
    t.text = (char*)AllocPtr(strlen(text) + 1);
    if (!t.text)
        return;
    strcpy(t.text, text);
    t.font = *font;
    t.colour = colour;
    t.vertical = vertical;
    s->coverTextCount++;
    HDC screen = GetDC(nullptr);
    SIZE m = MeasureCoverText(screen, &t);
    ReleaseDC(nullptr, screen);
    int w = vertical ? m.cy : m.cx, h = vertical ? m.cx : m.cy;
    t.rect.left = (COVER_W - w) / 2;
    t.rect.top = centred ? (COVER_H - h) / 2 : top;
    t.rect.right = t.rect.left + w;
    t.rect.bottom = t.rect.top + h;
}

// Searches from the end of the array, because the last picture is drawn last and so covers the
// others. Returns -1 when none is hit. The point is in cover coordinates, and a hit on a handle
// counts as well as one on the picture.
static int FindCoverPictureAt(POINT p)
{
    for (int i = Wizard->coverPictureCount - 1; i >= 0; i--)
        if (HitTestCoverObject(p, &Wizard->coverPictures[i].rect, COVER_KIND_PICTURE))
            return i;
    return -1;
}

static int FindCoverTextAt(POINT p)
{
    for (int i = Wizard->coverTextCount - 1; i >= 0; i--)
        if (HitTestCoverObject(p, &Wizard->coverTexts[i].rect, COVER_KIND_TEXT))
            return i;
    return -1;
}

// Takes a point in cover coordinates, like the two searches above, but can also be called without
// a wizard and then answers -1.
int FindCoverFreeTextAt(POINT p)
{
    return Wizard ? TextFxGetNumFromPoint(&p, Wizard->coverFreeTextCount, Wizard->coverFreeTexts) : -1;
}

// The object's temporary data is let go before the memmove, as the next object is copied over the
// pointers to it.
static void RemoveFreeText(int i)
{
    WizardState* s = Wizard;
    TextFxDelTemp(&s->coverFreeTexts[i]);
    memmove(s->coverFreeTexts + i, s->coverFreeTexts + i + 1,
            (size_t)(s->coverFreeTextCount - i - 1) * sizeof(TextFxObject));
    s->coverFreeTextCount--;
}

// Answers null for a null block, for a size of 0 and for a failed allocation alike, so
// AppendFreeText can check its three copies with a single test.
static void* CopyOfBlock(const void* block, size_t size)
{
    void* copy = block && size ? AllocPtr(size) : nullptr;
    if (copy)
        memcpy(copy, block, size);
    return copy;
}

// A copy of a finished placement, with blocks of its own, on top of the others.
static int AppendFreeText(const TextFxObject* made)
{
    WizardState* s = Wizard;
    if (!IsTextFxComplete(made))
        return 0;
    TextFxPointers p = TextFxPointersOf(made);
    // The caller ends the placement right after this and its blocks go with it, so the finished
    // object needs copies of both guide lines and of the text.
    POINT* first = (POINT*)CopyOfBlock(p.firstLine, (size_t)made->rec.FirstCount * sizeof(POINT));
    POINT* second = (POINT*)CopyOfBlock(p.secondLine, (size_t)made->rec.SecondCount * sizeof(POINT));
    char* text = (char*)CopyOfBlock(p.text, strlen(p.text) + 1);
    // The array grows once all three copies exist. If a copy or the growth fails, the copies are
    // freed and the array and its count stay as they were.
    TextFxObject* bigger =
        first && second && text
            ? (TextFxObject*)ReAllocPtr(s->coverFreeTexts, (size_t)(s->coverFreeTextCount + 1) * sizeof(TextFxObject))
            : nullptr;
    if (!bigger) {
        FreePtr(&first);
        FreePtr(&second);
        FreePtr(&text);
        return 0;
    }
    s->coverFreeTexts = bigger;
    TextFxObject& o = s->coverFreeTexts[s->coverFreeTextCount++];
    // This assignment also copies the pointers of the source. SetTextFxPointers below replaces
    // them with the new blocks; without it two objects would share the same memory.
    o = *made;
    o.rec.Placing = 0;
    SetTextFxPointers(&o, first, second, text);
    return 1;
}

// Starts the placement of a free-form text: the text, font and colour are stored, the pointer is
// put in the middle of the canvas and confined to it, and the next two presses draw the guide
// lines. Returns 0 without any change when there is no canvas or no text.
int BeginCoverFreeText(const char* text, const LOGFONTA* font, COLORREF colour)
{
    WizardState* s = Wizard;
    if (!s || !s->canvas || !text || !text[0])
        return 0;
    // A placement still under way is dropped first, which releases its text and its hold on the
    // pointer before the new one is set up.
    EndCoverFreeTextPlacing();
    char* copy = (char*)CopyOfBlock(text, strlen(text) + 1);
    if (!copy)
        return 0;
    SetTextFxPointers(&s->placingFreeText, nullptr, nullptr, copy);
    s->placingFreeText.rec.Font = *font;
    s->placingFreeText.rec.Colour = colour;
    s->placingFreeText.rec.Placing = 1;
    // Phase 1 means that the next press draws the first line, phase 0 the second.
    s->freeTextPhase = 1;
    POINT middle = { CANVAS_W / 2, CANVAS_H / 2 };
    ClientToScreen(s->canvas, &middle);
    SetCursorPos(middle.x, middle.y);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    RECT r = { 0, 0, CANVAS_W, CANVAS_H };
    // The rectangle is passed as two points, hence the 2, and comes back in screen coordinates,
    // which ClipCursor expects.
    MapWindowPoints(s->canvas, nullptr, (POINT*)&r, 2);
    ClipCursor(&r);
    SetFocus(s->canvas);
    return 1;
}

// Can be called at any time, with or without a placement under way: before a new text, on a right
// click and when the editor closes. It drops the text and lines held so far and sets the phase
// back to the first line.
void EndCoverFreeTextPlacing(void)
{
    WizardState* s = Wizard;
    if (!s)
        return;
    // The pointer is released just when a placement had confined it. The canvas can already be
    // gone here, as DestroyCoverEditor clears that field before it calls this.
    if (s->placingFreeText.rec.Placing) {
        ClipCursor(nullptr);
        if (s->canvas)
            InvalidateRect(s->canvas, nullptr, FALSE); // the lines drawn so far go
    }
    TextFxDelTemp(&s->placingFreeText);
    s->freeTextPhase = 1;
}

// A press while a free-form text is being placed draws its next guide line, kept in cover
// coordinates; after the second the text joins the cover.
static void PlaceNextGuideLine(HWND canvas)
{
    WizardState* s = Wizard;
    POINT* line = nullptr;
    int count = 0;
    TextFxGetGuideLine(canvas, &line, &count, s->freeTextPhase);
    // A line of three points or fewer, such as a mere click, gives up the whole placement,
    // including a first line that was already drawn.
    if (!line || count <= 3) {
        FreePtr(&line);
        EndCoverFreeTextPlacing();
        return;
    }
    // The line arrives in canvas pixels, but the objects are kept at cover size, so each point is
    // converted before it is stored.
    for (int i = 0; i < count; i++)
        line[i] = CanvasToCover(line[i]);
    TextFxPointers p = TextFxPointersOf(&s->placingFreeText);
    if (s->freeTextPhase) {
        FreePtr(&p.firstLine);
        p.firstLine = line;
        s->placingFreeText.rec.FirstCount = count;
    } else {
        FreePtr(&p.secondLine);
        p.secondLine = line;
        s->placingFreeText.rec.SecondCount = count;
    }
    SetTextFxPointers(&s->placingFreeText, p.firstLine, p.secondLine, p.text);
    // The phase runs 1, 0, 1. After the first line it becomes 0 and the function returns; after
    // the second it is 1 again and the text is complete.
    s->freeTextPhase = !s->freeTextPhase;
    if (!s->freeTextPhase)
        return; // the first line is drawn; the next press draws the second
    // AppendFreeText makes its own copies, so the placement can be cleared straight afterwards
    // whether or not the text could be added.
    AppendFreeText(&s->placingFreeText);
    EndCoverFreeTextPlacing();
}

// ---------------------------------------------------------------- drawing

static void InvertSquare(HDC dc, int x, int y, int size)
{
    PatBlt(dc, x, y, size, size, DSTINVERT);
}

// Draws the pictures from the bottom of the stack to the top, each followed by its own handles
// when guides is set, so a picture further up also covers the handles of those below.
static void DrawCoverPictures(HDC dc, int guides)
{
    SetStretchBltMode(dc, HALFTONE);
    for (int i = 0; i < Wizard->coverPictureCount; i++) {
        const CoverPictureObject& o = Wizard->coverPictures[i];
        SIZE s;
        GetDibSize(o.picture, &s);
        RECT r = o.rect;
        if (o.transparent == (COLORREF)-1) {
            // The order matters: shadow, white frame, picture. The frame lies outside the picture,
            // 10 units on each side, so a picture from 100 to 300 gets a frame from 90 to 310, and
            // the shadow is cast by that outer rectangle.
            RECT outer = r;
            if (o.border)
                InflateRect(&outer, 10, 10);
            if (o.shadow)
                DrawRectShadow(dc, 8, 8, &outer);
            if (o.border)
                FillRect(dc, &outer, (HBRUSH)GetStockObject(WHITE_BRUSH));
            StretchDibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, o.picture, 0, 0, s.cx, s.cy);
        } else {
            // A picture with a transparent colour has no rectangular outline, so border and shadow
            // are left out here even when their flags are set.
            MyDibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, o.picture, 0, 0, s.cx, s.cy, 100,
                     o.transparent, 1);
        }
        if (!guides)
            continue;
        int l = r.left, t = r.top, rt = r.right, b = r.bottom, m = l + (rt - l) / 2, c = t + (b - t) / 2;
        // Resize handles lie inside the corners, 8 units wide. The turning handles below are 4
        // units wide and sit just outside them. The clicks are judged by HitTestCoverObject from
        // the rectangle alone, so moving a square here doesn't move the place that reacts.
        InvertSquare(dc, l, t, 8);
        InvertSquare(dc, rt - 8, t, 8);
        InvertSquare(dc, l, b - 8, 8);
        InvertSquare(dc, rt - 8, b - 8, 8);
        int turning[8][2] = { { l + 8, t - 4 },  { l - 4, t + 8 }, { rt - 12, t - 4 }, { rt, t + 8 },
                              { l - 4, b - 12 }, { l + 8, b },     { rt, b - 12 },     { rt - 12, b } };
        for (auto& h : turning)
            InvertSquare(dc, h[0], h[1], 4);
        // The flip handles stand outside the middle of each side. For a picture from (100, 50) to
        // (300, 200) the middle is (200, 125), so the upper one is at (198, 42) and the left one
        // at (92, 123).
        int flips[4][2] = { { m - 2, t - 8 }, { l - 8, c - 2 }, { rt + 4, c - 2 }, { m - 2, b + 4 } };
        for (auto& h : flips)
            InvertSquare(dc, h[0], h[1], 4);
    }
}

// Besides drawing, this brings each text's rectangle up to date, so a changed text or font shows
// in later hit tests once the cover has been drawn again.
static void DrawCoverTexts(HDC dc, int guides)
{
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < Wizard->coverTextCount; i++) {
        CoverTextObject& t = Wizard->coverTexts[i];
        FitTextRect(dc, &t);
        SetTextColor(dc, t.colour);
        if (t.vertical) {
            LOGFONTA f = t.font;
            f.lfHeight = MulDiv(f.lfHeight, COVER_W, 640);
            // the column may run longer than the measured box: give it room down to the cover's foot
            RECT box = t.rect;
            if (box.bottom < (LONG)COVER_H)
                box.bottom = COVER_H;
            DrawMultiLineTextVertical(dc, &box, t.text, &f, t.colour, (COLORREF)-1, 1, 0);
        } else {
            HFONT font = CreateCoverFont(&t);
            HGDIOBJ old = SelectObject(dc, font);
            SIZE eight;
            GetTextExtentPoint32A(dc, "8", 1, &eight);
            const char* p = t.text;
            // The pointer becomes null after the last piece, which ends the loop. Empty lines
            // still raise the line number and so keep their height, as in MeasureCoverText.
            for (int line = 0; p; line++) {
                const char* end = strstr(p, "\r\n");
                int len = end ? (int)(end - p) : lstrlenA(p);
                TextOutA(dc, t.rect.left, t.rect.top + line * eight.cy, p, len);
                p = end ? end + 2 : nullptr;
            }
            SelectObject(dc, old);
            DeleteObject(font);
        }
        if (guides) {
            HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            // The hollow brush leaves the text visible; Rectangle would otherwise fill its inside
            // with the current brush.
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, t.rect.left, t.rect.top, t.rect.right, t.rect.bottom);
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
            InvertSquare(dc, t.rect.left, t.rect.top, 8);
            InvertSquare(dc, t.rect.right - 8, t.rect.top, 8);
            InvertSquare(dc, t.rect.left, t.rect.bottom - 8, 8);
            InvertSquare(dc, t.rect.right - 8, t.rect.bottom - 8, 8);
        }
    }
}

// Composes the cover set at full size into dc.
static void ComposeCover(HDC dc, int guides, int live)
{
    // The order here fixes the layers: background, pictures, texts, free-form texts, trash corner.
    // Each text therefore lies over each picture, and bringing a picture to the top raises it
    // above other pictures alone. Presses and cursor tests search the layers from the top, so a
    // new layer has to be added there too.
    WizardState* s = Wizard;
    MemoryDc background(dc, s->background);
    if (background.dc)
        BitBlt(dc, 0, 0, COVER_W, COVER_H, background.dc, 0, 0, SRCCOPY);
    DrawCoverPictures(dc, guides);
    DrawCoverTexts(dc, guides);
    RECT cover = { 0, 0, COVER_W, COVER_H };
    for (int i = 0; i < s->coverFreeTextCount; i++) {
        if (guides)
            TextFxShowGuide(dc, &s->coverFreeTexts[i]);
        TextFx(dc, &s->coverFreeTexts[i], &cover, &cover);
    }
    // The trash picture appears just while an object is dragged, in the lower right corner that
    // InTrash tests. The colour of its pixel (0, 0) is taken as the transparent one.
    if (live && !s->trashHidden && s->trash) {
        SIZE t;
        GetDibSize(s->trash, &t);
        MyDibBlt(dc, COVER_W - t.cx, COVER_H - t.cy, t.cx, t.cy, s->trash, 0, 0, t.cx, t.cy, 100,
                 GetDibPixel(s->trash, 0, 0), 0);
    }
}

// Draws the cover in one of three ways. Without guides it goes to target at full size, for the
// files. With guides and live it is shrunk quickly, for a drag. With guides alone it is shrunk
// with smoothing, for a still picture. Target must not be a fresh memory DC without a bitmap,
// since the work bitmap takes its colour format from it.
void RenderCoverCanvas(HDC target, int guides, int live)
{
    HBITMAP bitmap = CreateCompatibleBitmap(target, COVER_W, COVER_H);
    if (!bitmap)
        return;
    {
        // The inner block ends the memory DC before the bitmap is read below; a bitmap has to be
        // out of its DC when its pixels are fetched.
        MemoryDc memory(target, bitmap);
        if (memory.dc) {
            ComposeCover(memory.dc, guides, live);
            if (!guides)
                BitBlt(target, 0, 0, COVER_W, COVER_H, memory.dc, 0, 0, SRCCOPY);
            else if (live) {
                // COLORONCOLOR drops pixels instead of averaging them. That is coarse but fast
                // enough to follow the pointer, and the smooth picture returns with the next
                // WM_PAINT.
                SetStretchBltMode(target, COLORONCOLOR);
                StretchBlt(target, 0, 0, CANVAS_W, CANVAS_H, memory.dc, 0, 0, COVER_W, COVER_H, SRCCOPY);
            }
        }
    }
    if (guides && !live) {
        // resized with smoothing for the still picture
        void* whole = DibFromBitmap(bitmap, nullptr, 0);
        void* shown = whole ? GetModifyedDib(whole, CANVAS_W, CANVAS_H, 1, 0) : nullptr;
        if (shown)
            DibBlt(target, 0, 0, CANVAS_W, CANVAS_H, shown, 0, 0);
        FreePtr(&shown);
        FreePtr(&whole);
    }
    DeleteObject(bitmap);
}

// Draws straight to the canvas instead of invalidating it, so that the drag loops show each step
// at once, with the trash corner. A wizard with a canvas is required.
static void RedrawCanvasNow(void)
{
    HDC dc = GetDC(Wizard->canvas);
    RenderCoverCanvas(dc, 1, 1);
    ReleaseDC(Wizard->canvas, dc);
}

// ---------------------------------------------------------------- writing the covers

static int SaveCoverPart(HBITMAP whole, const RECT* part, const char* name, AlbumRecord* album)
{
    HBITMAP cut = CropBitmap(whole, part);
    if (!cut)
        return 0;
    void* dib = DibFromBitmap(cut, nullptr, 0);
    DeleteObject(cut);
    if (!dib)
        return 0;
    char path[MAX_PATH];
    // GetAlbumFilePath works on this buffer in place: it goes in with the short name and comes
    // back as the path to write to.
    lstrcpynA(path, name, MAX_PATH);
    GetAlbumFilePath(album, path);
    int ok = SaveDibWithJFIF(path, dib, ProgramOptions.JpegQuality);
    FreePtr(&dib);
    return ok;
}

// Renders the cover once at full size without handles or trash corner and cuts the three files
// from that one bitmap, so they join without a gap. Returns 1 when all three were written.
int SaveEditedCovers(AlbumRecord* album)
{
    if (!Wizard || !Wizard->background || !album)
        return 0;
    HDC screen = GetDC(nullptr);
    HBITMAP whole = CreateCompatibleBitmap(screen, COVER_W, COVER_H);
    int ok = 0;
    if (whole) {
        {
            MemoryDc memory(screen, whole);
            if (memory.dc)
                RenderCoverCanvas(memory.dc, 0, 0);
        }
        RECT left = { 0, 0, COVER_SPINE_LEFT, COVER_H };
        RECT right = { COVER_SPINE_RIGHT, 0, COVER_W, COVER_H };
        RECT spine = { COVER_SPINE_LEFT, 0, COVER_SPINE_RIGHT, COVER_H };
        int frontLeft = album->PgngOrdr != 0;
        // When PgngOrdr is not 0, the left part is the front cover and the right one the back. The
        // chain stops at the first part that fails; parts written before it stay on the disk.
        ok = SaveCoverPart(whole, &left, frontLeft ? "@FrCvr@" : "@BkCvr@", album) &&
             SaveCoverPart(whole, &right, frontLeft ? "@BkCvr@" : "@FrCvr@", album) &&
             SaveCoverPart(whole, &spine, "@SpCvr@", album);
        DeleteObject(whole);
    }
    ReleaseDC(nullptr, screen);
    return ok;
}

// ---------------------------------------------------------------- mouse editing

static HCURSOR PortionCursor(int portion)
{
    switch (portion) {
    case 1:
    case 4: return LoadCursor(nullptr, IDC_SIZENWSE);
    case 2:
    case 3: return LoadCursor(nullptr, IDC_SIZENESW);
    case 5:
    case 6: return LoadCursor(nullptr, IDC_SIZEWE);
    case 7:
    case 8: return LoadCursor(nullptr, IDC_SIZENS);
    case 9: return WizardCursor(CUR_HANDCUR2);
    case 10:
    case 17: return WizardCursor(CUR_ARW_NE);
    case 13:
    case 14: return WizardCursor(CUR_ARW_NW);
    case 12:
    case 15: return WizardCursor(CUR_ARW_SE);
    case 11:
    case 16: return WizardCursor(CUR_ARW_SW);
    case 18:
    case 19:
    case 20:
    case 21: return WizardCursor(CUR_FLIPCUR);
    default: return LoadCursor(nullptr, IDC_ARROW);
    }
}

static POINT EventPoint(LPARAM lp)
{
    // The casts to short keep the sign. While the mouse is captured it can be left of the canvas
    // or above it, and 0xFFFB must then be read as -5 and not as 65531.
    POINT canvas = { (short)LOWORD(lp), (short)HIWORD(lp) };
    return CanvasToCover(canvas);
}

// Takes the rectangle in cover coordinates. The clipping lasts until someone calls ClipCursor with
// null, which both drag functions do on their way out.
static void ConfineCursor(HWND canvas, const RECT* cover)
{
    POINT a = CoverToCanvas({ cover->left, cover->top }), b = CoverToCanvas({ cover->right, cover->bottom });
    ClientToScreen(canvas, &a);
    ClientToScreen(canvas, &b);
    // ClipCursor leaves out the right and lower edge, so 1 is added to keep the last pixel within
    // reach.
    RECT r = { a.x, a.y, b.x + 1, b.y + 1 };
    ClipCursor(&r);
}

// Without a trash picture the size stays 0 by 0, and no x can be both at least COVER_W and below
// it, so the answer is no. With one of 60 by 60 the corner covers x from 898 to 957 and y from 540
// to 599.
static int InTrash(POINT p)
{
    SIZE t = { 0, 0 };
    if (Wizard->trash)
        GetDibSize(Wizard->trash, &t);
    return !Wizard->trashHidden && p.x >= COVER_W - t.cx && p.y >= COVER_H - t.cy && p.x < COVER_W &&
           p.y < COVER_H;
}

// The new rectangle of a drag of portion from the press at start (rectangle then: from) to p.
static RECT DraggedRect(int portion, RECT from, POINT start, POINT p, int shift)
{
    // Each step starts again from the rectangle at the press, so rounding and snapping don't add
    // up during a long drag.
    RECT r = from;
    if (portion >= 1 && portion <= 4)
        p = KeepCornerProportions(p, &from, portion);
    switch (portion) {
    case 1: r.left = p.x, r.top = p.y; break;
    case 2: r.top = p.y, r.right = p.x; break;
    case 3: r.left = p.x, r.bottom = p.y; break;
    case 4: r.right = p.x, r.bottom = p.y; break;
    case 5: r.left = p.x; break;
    case 6: r.right = p.x; break;
    case 7: r.top = p.y; break;
    case 8: r.bottom = p.y; break;
    case 9: {
        // The body moves by the travel since the press: from (100, 100, 300, 200), pressed at
        // (150, 150) and now at (170, 140), it becomes (120, 90, 320, 190) before snapping.
        int dx = p.x - start.x, dy = p.y - start.y;
        if (shift)
            ConstrainCoverMove(&dx, &dy, from.right - from.left, from.bottom - from.top);
        OffsetRect(&r, dx, dy);
        break;
    }
    }
    SnapCoverRect(&r);
    return r;
}

// A free-form text's guide handle (1000-1003) follows the pointer, its body (1004) the pointer's
// travel; a body let go in the trash corner is deleted.
static void DragCoverFreeText(HWND hwnd, int index, POINT press)
{
    WizardState* s = Wizard;
    int portion = TextFxPortionFromPoint2(&press, s->coverFreeTextCount, s->coverFreeTexts);
    // Commands find their object by lastPoint, so it is kept up to date before anything can send
    // one.
    s->lastPoint = press;
    SetCapture(hwnd);
    RECT cover = { 0, 0, COVER_W, COVER_H };
    ConfineCursor(hwnd, &cover);
    int started = 0;
    POINT last = press, previous = press;
    MSG msg;
    // The drag runs its own message loop until the button is released, the capture is lost or the
    // program quits. Other messages are still dispatched, so windows go on painting, but further
    // mouse messages are swallowed so that no second press starts within the drag.
    while (GetCapture() == hwnd && GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_LBUTTONUP) {
            last = EventPoint(msg.lParam);
            break;
        }
        if (msg.message != WM_MOUSEMOVE) {
            if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        POINT p = EventPoint(msg.lParam);
        last = p;
        int dx = p.x - press.x, dy = p.y - press.y;
        // A drag begins after 4 cover units of travel, compared as squares: (3, 2) gives 13 and is
        // still a click, (4, 0) gives 16 and starts. Once started, small steps count as well.
        if (!started && dx * dx + dy * dy < 16)
            continue;
        started = 1;
        // Messages dispatched by this loop can change the list, so the index is checked again
        // before it is used.
        if (index >= s->coverFreeTextCount)
            break;
        if (portion == 1004) {
            // The body gets the step since the last move, while a handle below gets the pointer's
            // position itself. With Shift each step keeps its larger direction alone: (5, 2)
            // becomes (5, 0).
            POINT step = { p.x - previous.x, p.y - previous.y };
            if (GetKeyState(VK_SHIFT) & 0x8000) {
                if (abs(step.x) >= abs(step.y))
                    step.y = 0;
                else
                    step.x = 0;
            }
            TextFxMargeGuideOffset(&step, portion, &s->coverFreeTexts[index]);
            previous = p;
        } else {
            TextFxMargeGuideOffset(&p, portion, &s->coverFreeTexts[index]);
        }
        SetCursor(portion == 1004 && InTrash(p) ? WizardCursor(CUR_HANDCUR3)
                  : portion == 1004            ? WizardCursor(CUR_HANDCUR2)
                                               : WizardCursor(CUR_HANDCUR));
        RedrawCanvasNow();
    }
    ClipCursor(nullptr);
    ReleaseCapture();
    // The delete command below looks for the text under lastPoint, which must therefore be where
    // the text was let go and not where it was pressed.
    s->lastPoint = last;
    if (started && portion == 1004 && InTrash(last))
        SendMessageA(hwnd, WM_COMMAND, IDM_PV_TEXT_DELETE, 0);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Decides what a press means, in this order: the next guide line, a free-form text, a text, a
// picture. A press on a turning or flipping handle posts a command; any other press on a text or
// picture runs a drag loop until the button is up.
static LRESULT OnCoverCanvasLButtonDown(HWND hwnd, UINT, WPARAM, LPARAM lp)
{
    WizardState* s = Wizard;
    if (!s)
        return 0;
    if (s->placingFreeText.rec.Placing) {
        PlaceNextGuideLine(hwnd);
        return 0;
    }
    POINT press = EventPoint(lp);
    int freeText = FindCoverFreeTextAt(press);
    if (freeText >= 0) {
        DragCoverFreeText(hwnd, freeText, press);
        return 0;
    }
    int text = FindCoverTextAt(press), picture = text < 0 ? FindCoverPictureAt(press) : -1;
    if (text < 0 && picture < 0)
        return 0;
    // the pressed object goes on top
    if (text >= 0) {
        // The object is lifted out, the ones above it move down and it takes the last place: of 0,
        // 1, 2, 3 with 1 pressed, the order becomes 0, 2, 3, 1. The structure is moved as it is,
        // so its pointers keep one owner.
        CoverTextObject t = s->coverTexts[text];
        memmove(s->coverTexts + text, s->coverTexts + text + 1,
                (size_t)(s->coverTextCount - text - 1) * sizeof(t));
        text = s->coverTextCount - 1;
        s->coverTexts[text] = t;
    } else {
        CoverPictureObject o = s->coverPictures[picture];
        memmove(s->coverPictures + picture, s->coverPictures + picture + 1,
                (size_t)(s->coverPictureCount - picture - 1) * sizeof(o));
        picture = s->coverPictureCount - 1;
        s->coverPictures[picture] = o;
    }
    RECT* rect = text >= 0 ? &s->coverTexts[text].rect : &s->coverPictures[picture].rect;
    int portion = HitTestCoverObject(press, rect, text >= 0 ? COVER_KIND_TEXT : COVER_KIND_PICTURE);
    s->lastPoint = press;
    if (portion >= 10 && portion <= 21) {
        // The table is indexed by portion - 10, so its order must follow the hit test: 10 turns
        // clockwise, 11 the other way and so on to 17, then 18 and 19 flip sideways, 20 and 21
        // upside down. The command finds the picture again through lastPoint.
        static const int COMMANDS[] = { IDM_PV_ROTATE_CW,  IDM_PV_ROTATE_CCW, IDM_PV_ROTATE_CW,
                                        IDM_PV_ROTATE_CCW, IDM_PV_ROTATE_CW,  IDM_PV_ROTATE_CCW,
                                        IDM_PV_ROTATE_CW,  IDM_PV_ROTATE_CCW, IDM_PV_FLIP_H,
                                        IDM_PV_FLIP_H,     IDM_PV_FLIP_V,     IDM_PV_FLIP_V };
        PostMessageA(hwnd, WM_COMMAND, COMMANDS[portion - 10], 0);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    SetCapture(hwnd);
    RECT from = *rect, limit = { 0, 0, COVER_W, COVER_H };
    // The pointer is confined so that a resized object keeps at least 8 units: with (100, 100,
    // 300, 200) and the upper left corner, it can't go beyond (292, 192). Sides could otherwise
    // cross over and turn the rectangle inside out.
    switch (portion) {
    case 1: SetRect(&limit, 0, 0, from.right - 8, from.bottom - 8); break;
    case 2: SetRect(&limit, from.left + 8, 0, COVER_W, from.bottom - 8); break;
    case 3: SetRect(&limit, 0, from.top + 8, from.right - 8, COVER_H); break;
    case 4: SetRect(&limit, from.left + 8, from.top + 8, COVER_W, COVER_H); break;
    case 5: SetRect(&limit, 0, from.top, from.right - 8, from.bottom); break;
    case 6: SetRect(&limit, from.left + 8, from.top, COVER_W, from.bottom); break;
    case 7: SetRect(&limit, from.left, 0, from.right, from.bottom - 8); break;
    case 8: SetRect(&limit, from.left, from.top + 8, from.right, COVER_H); break;
    }
    RECT cover = { 0, 0, COVER_W, COVER_H };
    // An object can hang over the edge of the cover; its limits are cut back so that the pointer
    // stays on the canvas.
    IntersectRect(&limit, &limit, &cover);
    ConfineCursor(hwnd, &limit);
    // The font height at the press is the base for the whole drag. Scaling the current height at
    // each step would let the rounding errors grow.
    int fontStart = text >= 0 ? s->coverTexts[text].font.lfHeight : 0;
    int started = 0;
    POINT last = press;
    MSG msg;
    while (GetCapture() == hwnd && GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_LBUTTONUP) {
            last = EventPoint(msg.lParam);
            break;
        }
        if (msg.message != WM_MOUSEMOVE) {
            if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        POINT p = EventPoint(msg.lParam);
        last = p;
        int dx = p.x - press.x, dy = p.y - press.y;
        if (!started && dx * dx + dy * dy < 16)
            continue;
        started = 1;
        // GetKeyState tells the state that belongs to the message being handled, so Shift can be
        // pressed or released in the middle of a drag.
        RECT r = DraggedRect(portion, from, press, p, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
        SetCursor(portion == 9 && InTrash(p) ? WizardCursor(CUR_HANDCUR3) : PortionCursor(portion));
        if (text >= 0) {
            CoverTextObject& t = s->coverTexts[text];
            // A corner drag scales the font with the height of the rectangle, rounded to the
            // nearest unit by adding half the divisor. With a font of 20 and a height going from
            // 60 to 71: (2 * 20 * 71 + 60) / 120 = 24. The next drawing then fits the rectangle to
            // the new font.
            if (portion >= 1 && portion <= 4 && from.bottom > from.top)
                t.font.lfHeight = (int)((2LL * fontStart * (r.bottom - r.top) + (from.bottom - from.top)) /
                                        (2LL * (from.bottom - from.top)));
            t.rect = r;
        } else {
            s->coverPictures[picture].rect = r;
        }
        RedrawCanvasNow();
    }
    ClipCursor(nullptr);
    ReleaseCapture();
    s->lastPoint = last;
    if (started) {
        RECT* now = text >= 0 ? &s->coverTexts[text].rect : &s->coverPictures[picture].rect;
        // An object that IsOffCover reports as lost is put back in the middle at its current size,
        // as it could not be caught again with the mouse. This comes before the trash test, so
        // such an object isn't deleted.
        if (IsOffCover(now)) {
            int w = now->right - now->left, h = now->bottom - now->top;
            SetRect(now, (COVER_W - w) / 2, (COVER_H - h) / 2, (COVER_W - w) / 2 + w, (COVER_H - h) / 2 + h);
        } else if (portion == 9 && InTrash(last)) {
            SendMessageA(hwnd, WM_COMMAND, text >= 0 ? IDM_PV_TEXT_DELETE : IDM_PV_DELETE_PICTURE, 0);
        }
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

// Searches in the same order as a press, so the cursor announces what a press would do there.
// Returning TRUE keeps Windows from setting another cursor. Windows doesn't send this message
// while the mouse is captured, which is why the drag loops set their own.
static LRESULT OnCoverCanvasSetCursor(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!Wizard || LOWORD(lp) != HTCLIENT)
        return DefWindowProcA(hwnd, msg, wp, lp);
    POINT c;
    // WM_SETCURSOR carries no position, so the pointer is asked for and brought from screen to
    // canvas to cover coordinates.
    GetCursorPos(&c);
    ScreenToClient(hwnd, &c);
    POINT p = CanvasToCover(c);
    if (Wizard->placingFreeText.rec.Placing) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    int portion = 0, i = FindCoverFreeTextAt(p);
    if (i >= 0) {
        portion = TextFxPortionFromPoint2(&p, Wizard->coverFreeTextCount, Wizard->coverFreeTexts);
        SetCursor(portion == 1004 ? WizardCursor(CUR_HANDCUR2) : WizardCursor(CUR_HANDCUR));
        return TRUE;
    }
    if ((i = FindCoverTextAt(p)) >= 0)
        portion = HitTestCoverObject(p, &Wizard->coverTexts[i].rect, COVER_KIND_TEXT);
    else if ((i = FindCoverPictureAt(p)) >= 0)
        portion = HitTestCoverObject(p, &Wizard->coverPictures[i].rect, COVER_KIND_PICTURE);
    SetCursor(PortionCursor(portion));
    return TRUE;
}

// ---------------------------------------------------------------- menu and commands

// Menu items carry their string id and are drawn by the canvas; in explorer mode they are plain.
static void AddMenuItem(HMENU menu, UINT flags, UINT_PTR id, int textId)
{
    if (!ProgramState.ExplorerMode) {
        // The string id takes the place of the text and comes back as itemData in the two handlers
        // below, which load the string from it. For a submenu, id is the menu handle.
        AppendMenuA(menu, flags | MF_OWNERDRAW, id, (LPCSTR)(INT_PTR)textId);
        return;
    }
    char text[128] = "";
    LoadStringA(ProgramState.Instance, textId, text, sizeof(text));
    AppendMenuA(menu, flags | MF_STRING, id, text);
}

// Measuring and drawing both take their font from here; with different fonts the texts would not
// fit their items. The caller deletes it.
static HFONT CreateMenuFont(void)
{
    LOGFONTA lf;
    GetDefFont(&lf, 16);
    return CreateFontIndirectA(&lf);
}

static LRESULT OnCoverCanvasMeasureItem(HWND hwnd, UINT, WPARAM, LPARAM lp)
{
    MEASUREITEMSTRUCT* m = (MEASUREITEMSTRUCT*)lp;
    if (m->CtlType != ODT_MENU)
        return FALSE;
    char text[128] = "";
    LoadStringA(ProgramState.Instance, (int)m->itemData, text, sizeof(text));
    HDC dc = GetDC(hwnd);
    HFONT font = CreateMenuFont();
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size;
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(hwnd, dc);
    // One pixel is added on each side: a text of 80 by 16 gets an item of 82 by 18, and the
    // drawing starts one pixel in.
    m->itemWidth = size.cx + 2;
    m->itemHeight = size.cy + 2;
    return TRUE;
}

static LRESULT OnCoverCanvasDrawItem(HWND, UINT, WPARAM, LPARAM lp)
{
    const DRAWITEMSTRUCT* d = (const DRAWITEMSTRUCT*)lp;
    if (d->CtlType != ODT_MENU)
        return FALSE;
    int selected = (d->itemState & ODS_SELECTED) != 0;
    FillRect(d->hDC, &d->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    char text[128] = "";
    LoadStringA(ProgramState.Instance, (int)d->itemData, text, sizeof(text));
    HFONT font = CreateMenuFont();
    HGDIOBJ old = SelectObject(d->hDC, font);
    SetBkMode(d->hDC, TRANSPARENT);
    // Greyed comes before selected, so a disabled item keeps its grey text even on the highlight
    // bar.
    SetTextColor(d->hDC, GetSysColor((d->itemState & ODS_GRAYED) ? COLOR_GRAYTEXT
                                     : selected                  ? COLOR_HIGHLIGHTTEXT
                                                                 : COLOR_MENUTEXT));
    SIZE size;
    GetTextExtentPoint32A(d->hDC, text, lstrlenA(text), &size);
    TextOutA(d->hDC, d->rcItem.left + 1, d->rcItem.top + (d->rcItem.bottom - d->rcItem.top - size.cy) / 2,
             text, lstrlenA(text));
    SelectObject(d->hDC, old);
    DeleteObject(font);
    return TRUE;
}

// Builds the menu for what lies under p. The topmost kind decides, so a picture beneath a text
// gets no picture submenu. Of each on and off pair, the entry that changes the present state is
// offered. The caller destroys the menu, and the submenus go with it.
HMENU BuildCoverCanvasMenu(POINT p)
{
    WizardState* s = Wizard;
    int freeText = FindCoverFreeTextAt(p);
    int text = freeText < 0 ? FindCoverTextAt(p) : -1;
    int picture = freeText < 0 && text < 0 ? FindCoverPictureAt(p) : -1;
    HMENU menu = CreatePopupMenu();
    if (picture >= 0) {
        const CoverPictureObject& o = s->coverPictures[picture];
        HMENU sub = CreatePopupMenu();
        AddMenuItem(sub, 0, IDM_OPEN_EDIT_WINDOW, IDM_OPEN_EDIT_WINDOW);
        if (o.transparent == (COLORREF)-1) {
            AddMenuItem(sub, 0, o.border ? IDM_CV_BORDER_OFF : IDM_CV_BORDER_ON,
                        o.border ? IDM_CV_BORDER_OFF : IDM_CV_BORDER_ON);
            AddMenuItem(sub, 0, o.shadow ? IDM_CV_SHADOW_OFF : IDM_CV_SHADOW_ON,
                        o.shadow ? IDM_CV_SHADOW_OFF : IDM_CV_SHADOW_ON);
        }
        AddMenuItem(sub, 0, IDM_PV_DELETE_PICTURE, IDM_PV_DELETE_PICTURE);
        AddMenuItem(menu, MF_POPUP, (UINT_PTR)sub, IDM_PV_PICTURE);
    }
    HMENU texts = CreatePopupMenu();
    AddMenuItem(texts, 0, IDM_PV_TEXT_INPUT, IDM_PV_TEXT_INPUT);
    if (text >= 0 || freeText >= 0) {
        AddMenuItem(texts, 0, IDM_PV_TEXT_EDIT, IDM_PV_TEXT_EDIT);
        AddMenuItem(texts, 0, IDM_PV_TEXT_DELETE, IDM_PV_TEXT_DELETE);
    }
    AddMenuItem(menu, MF_POPUP, (UINT_PTR)texts, IDM_TEXT);
    if (s->coverMode)
        AddMenuItem(menu, 0, IDM_CV_CHOOSE_COVER, IDM_CV_CHOOSE_COVER);
    AddMenuItem(menu, 0, s->trashHidden ? IDM_CV_TRASH_SHOW : IDM_CV_TRASH_HIDE,
                s->trashHidden ? IDM_CV_TRASH_SHOW : IDM_CV_TRASH_HIDE);
    return menu;
}

static LRESULT OnCoverCanvasRButtonDown(HWND hwnd, UINT, WPARAM, LPARAM lp)
{
    WizardState* s = Wizard;
    if (!s)
        return 0;
    // A right click also serves to give up a placement, and it has to free the confined pointer
    // before the menu opens.
    EndCoverFreeTextPlacing();
    POINT p = EventPoint(lp);
    // The chosen entry arrives later as WM_COMMAND without a position; the handler looks for its
    // object at this point.
    s->lastPoint = p;
    HMENU menu = BuildCoverCanvasMenu(p);
    POINT screen = { (short)LOWORD(lp), (short)HIWORD(lp) };
    ClientToScreen(hwnd, &screen);
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd, nullptr);
    DestroyMenu(menu);
    SetFocus(s->frame);
    return 0;
}

// Hands a copy of the picture to the picture editor and takes the result if there is one. The
// original stays in place until then, so a cancelled edit leaves it untouched.
static void EditCoverPicture(HWND canvas, int i)
{
    WizardState* s = Wizard;
    CoverPictureObject& o = s->coverPictures[i];
    char temporary[MAX_PATH] = "";
    const char* path = o.path;
    // The editor is given a file path too. A picture that has none is written to a temporary file,
    // which is deleted at the end.
    if (!o.path[0]) {
        if (!CreateZelmioTempFileName(ProgramState.TempFolder, temporary) || !SaveDib(temporary, o.picture))
            return;
        path = temporary;
    }
    void* copy = GetPtrCopy(o.picture);
    EnableWindow(s->frame, FALSE);
    void* edited = copy ? EditDibWithModule(canvas, copy, path) : nullptr;
    EnableWindow(s->frame, TRUE);
    FreePtr(&copy);
    if (edited) {
        SIZE was, now;
        GetDibSize(o.picture, &was);
        GetDibSize(edited, &now);
        if (was.cx > 0 && was.cy > 0) {
            // The object keeps its scale and its upper left corner: shown 200 wide, a picture cut
            // from 1000 to 500 pixels is shown 100 wide. The test above avoids a division by zero.
            o.rect.right = o.rect.left + (o.rect.right - o.rect.left) * now.cx / was.cx;
            o.rect.bottom = o.rect.top + (o.rect.bottom - o.rect.top) * now.cy / was.cy;
        }
        FreePtr(&o.picture);
        o.picture = edited;
    }
    if (temporary[0])
        DeleteFileA(temporary);
}

// Edits a copy of the text in the dialog. A cancelled dialog changes nothing, and an emptied text
// removes the object.
static void EditCoverText(HWND canvas, int i)
{
    CoverTextObject& t = Wizard->coverTexts[i];
    TextEntryRecord rec = {};
    rec.text = (char*)AllocPtr(strlen(t.text) + 64);
    if (!rec.text)
        return;
    strcpy(rec.text, t.text);
    rec.font = t.font;
    rec.colour = t.colour;
    rec.scale = 100;
    rec.orientation = t.vertical;
    if (DialogBoxParamA(ProgramState.Instance, "EDITTEXTDIALOG", canvas, EditTextDialogProc, (LPARAM)&rec) >
        0) {
        // rec.text is tested again and used afterwards in place of an earlier pointer, as the
        // dialog works on the record itself.
        if (!rec.text || !rec.text[0]) {
            RemoveText(i);
        } else {
            char* copy = (char*)AllocPtr(strlen(rec.text) + 1);
            // The new text is allocated before the old one is freed, so when memory runs out the
            // object keeps its old text and font. The rectangle is left alone here, as the next
            // drawing fits it.
            if (copy) {
                strcpy(copy, rec.text);
                FreePtr(&t.text);
                t.text = copy;
                t.font = rec.font;
                t.colour = rec.colour;
            }
        }
    }
    FreePtr(&rec.text);
}

static void EditCoverFreeText(HWND canvas, int i)
{
    TextFxPointers p = TextFxPointersOf(&Wizard->coverFreeTexts[i]);
    TextEntryRecord rec = {};
    rec.text = (char*)AllocPtr(strlen(p.text) + 64);
    if (!rec.text)
        return;
    strcpy(rec.text, p.text);
    rec.font = Wizard->coverFreeTexts[i].rec.Font;
    rec.colour = Wizard->coverFreeTexts[i].rec.Colour;
    rec.scale = 100;
    // Orientation 2 stands for a free-form text, the same value that AddCoverText tests for.
    rec.orientation = 2;
    if (DialogBoxParamA(ProgramState.Instance, "EDITTEXTDIALOG", canvas, EditTextDialogProc, (LPARAM)&rec) >
        0) {
        if (!rec.text || !rec.text[0]) {
            RemoveFreeText(i);
        } else {
            char* copy = (char*)AllocPtr(strlen(rec.text) + 1);
            if (copy) {
                TextFxObject& o = Wizard->coverFreeTexts[i];
                strcpy(copy, rec.text);
                FreePtr(&p.text);
                // The guide lines are handed back unchanged and just the text block is new, so the
                // text keeps its place and shape.
                SetTextFxPointers(&o, p.firstLine, p.secondLine, copy);
                o.rec.Font = rec.font;
                o.rec.Colour = rec.colour;
            }
        }
    }
    FreePtr(&rec.text);
}

// Replaces a picture with its turned or mirrored copy.
static void TransformCoverPicture(int i, int command)
{
    CoverPictureObject& o = Wizard->coverPictures[i];
    void* next = nullptr;
    switch (command) {
    case IDM_PV_ROTATE_CW: next = Rotate90CW(o.picture); break;
    case IDM_PV_ROTATE_CCW: next = Rotate90CCW(o.picture); break;
    case IDM_PV_FLIP_H: next = MirrorHorz(o.picture); break;
    case IDM_PV_FLIP_V: next = MirrorVert(o.picture); break;
    }
    // When no copy could be made, the old picture and its rectangle stay.
    if (!next)
        return;
    FreePtr(&o.picture);
    o.picture = next;
    // A quarter turn swaps width and height, so the rectangle has to turn too or the picture would
    // be squeezed. A flip keeps both measures.
    if (command == IDM_PV_ROTATE_CW || command == IDM_PV_ROTATE_CCW)
        TurnCoverRect(&o.rect);
}

// The background becomes another cover style or library cover; the objects stay.
static int ChooseCoverBackground(HWND canvas)
{
    CoverCatalogueState state;
    memset(&state, 0, sizeof(state));
    INT_PTR result = DialogBoxParamA(ProgramState.Instance, IDD_COVER_LIBRARY, canvas, CoverLibraryDlgProc,
                                     (LPARAM)&state);
    void* set = nullptr;
    // The set is made before FreeCoverCatalogue, because the path of a library cover belongs to
    // the catalogue. Cells below COVER_CATALOGUE_STYLE_CELLS are designs made by number, those
    // from there on are library covers read from a file.
    if (result == 1 && state.selected >= 0 && state.selected < state.cellCount)
        set = state.selected >= COVER_CATALOGUE_STYLE_CELLS
                  ? MakeLibraryCoverSetDib(state.cells[state.selected].frontPath, 0)
                  : MakeDesignCoverSetDib(state.selected);
    FreeCoverCatalogue(&state);
    if (!set)
        return 0;
    HDC screen = GetDC(nullptr);
    HBITMAP background = CreateCompatibleBitmap(screen, COVER_W, COVER_H);
    if (background) {
        MemoryDc memory(screen, background);
        SIZE size;
        GetDibSize(set, &size);
        SetStretchBltMode(memory.dc, HALFTONE);
        StretchDibBlt(memory.dc, 0, 0, COVER_W, COVER_H, set, 0, 0, size.cx, size.cy);
    }
    ReleaseDC(nullptr, screen);
    FreePtr(&set);
    if (!background)
        return 0;
    // The old background goes once the new one is ready, so a cancelled dialog or a failure leaves
    // the cover as it was.
    DeleteObject(Wizard->background);
    Wizard->background = background;
    return 1;
}

// Carries out menu entries, handle clicks and drops in the trash. None of them says which object
// is meant: it is found again at lastPoint, which the mouse handlers set beforehand. Where a
// free-form text and a text overlap, the free-form one is taken, as it is drawn above.
static LRESULT OnCoverCanvasCommand(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    WizardState* s = Wizard;
    if (!s)
        return 0;
    int id = LOWORD(wp);
    POINT p = s->lastPoint;
    int picture = FindCoverPictureAt(p), text = FindCoverTextAt(p), freeText = FindCoverFreeTextAt(p);
    switch (id) {
    case IDM_PV_TEXT_INPUT: AddCoverText(); break;
    case IDM_CV_TRASH_SHOW: s->trashHidden = 0; break;
    case IDM_CV_TRASH_HIDE: s->trashHidden = 1; break;
    case IDM_CV_CHOOSE_COVER:
        if (!s->coverMode || !ChooseCoverBackground(hwnd))
            return 0; // cancelled: not even a redraw
        break;
    case IDM_PV_TEXT_EDIT:
        if (freeText >= 0)
            EditCoverFreeText(hwnd, freeText);
        else if (text >= 0)
            EditCoverText(hwnd, text);
        break;
    case IDM_PV_TEXT_DELETE:
        if (freeText >= 0)
            RemoveFreeText(freeText);
        else if (text >= 0)
            RemoveText(text);
        break;
    case IDM_OPEN_EDIT_WINDOW:
        if (picture >= 0)
            EditCoverPicture(hwnd, picture);
        break;
    case IDM_PV_DELETE_PICTURE:
        if (picture >= 0)
            RemovePicture(picture);
        break;
    case IDM_PV_ROTATE_CW:
    case IDM_PV_ROTATE_CCW:
    case IDM_PV_FLIP_H:
    case IDM_PV_FLIP_V:
        if (picture >= 0)
            TransformCoverPicture(picture, id);
        break;
    case IDM_CV_SHADOW_ON:
    case IDM_CV_SHADOW_OFF:
        // Both ids flip the flag. The menu offers just the one that fits the present state, so the
        // result matches the entry.
        if (picture >= 0)
            s->coverPictures[picture].shadow = !s->coverPictures[picture].shadow;
        break;
    case IDM_CV_BORDER_ON:
    case IDM_CV_BORDER_OFF:
        if (picture >= 0)
            s->coverPictures[picture].border = !s->coverPictures[picture].border;
        break;
    default: return 0;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

void AddCoverPicture(void)
{
    WizardState* s = Wizard;
    if (!s || !s->canvas)
        return;
    // An album whose covers are edited offers its own folder to start in; otherwise the dialog
    // gets null instead of a folder.
    char folder[MAX_PATH] = "";
    if (s->coverMode && s->coverAlbum)
        GetAlbumFolder(s->coverAlbum, folder);
    char path[MAX_PATH] = "";
    if (!ShowOpenPictureDialogAnyFolder(s->canvas, path, folder[0] ? folder : nullptr,
                                        IDS_PICTURE_FILES_FILTER, IDS_LOAD_PICTURE_FILE_TITLE))
        return;
    void* picture = LoadCoverPicture(path);
    if (!picture)
        return;
    AppendPicture(picture, path);
    InvalidateRect(s->canvas, nullptr, FALSE);
}

void AddCoverText(void)
{
    WizardState* s = Wizard;
    if (!s || !s->canvas)
        return;
    TextEntryRecord rec = {};
    rec.text = (char*)AllocPtr(64);
    if (!rec.text)
        return;
    GetDefFont(&rec.font, 20);
    rec.colour = RGB(0, 0, 0);
    rec.scale = 100;
    // The record goes in with -1. Afterwards 2 means a free-form text that still has to be placed,
    // 1 vertical writing, and any other value horizontal writing.
    rec.orientation = -1;
    if (DialogBoxParamA(ProgramState.Instance, "ADDTEXTDIALOG", s->canvas, AddTextDialogProc, (LPARAM)&rec) >
            0 &&
        rec.text && rec.text[0]) {
        if (rec.orientation == 2) {
            // A placement under way would keep the pointer confined to the canvas, so it ends
            // before the message appears. The new one begins after the message is closed, because
            // it moves the pointer and confines it again.
            EndCoverFreeTextPlacing();
            ShowInformation(s->canvas, IDS_DRAW_TWO_LINES);
            BeginCoverFreeText(rec.text, &rec.font, rec.colour);
        } else {
            AppendText(rec.text, &rec.font, rec.colour, rec.orientation == 1, 1, 0);
        }
    }
    // Both ways of adding a text make a copy, so the dialog's buffer can be freed in each case.
    FreePtr(&rec.text);
    InvalidateRect(s->canvas, nullptr, FALSE);
}

// Every file under a dropped folder, sub-folders included, without search conditions.
static void AppendDroppedFolder(const char* folder, char** list, int* count, int* capacity)
{
    // When the walk can't begin, the folder adds nothing and the other dropped names are still
    // handled.
    if (!BeginFolderWalk(1))
        return;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SearchFilesInFolder(folder); // a stopped walk still hands over what it found
    SetCursor(old);
    EndFolderWalk();
    int found = 0;
    char* walked = TakeFolderWalkList(&found);
    // The paths lie one after the other in slots of MAX_PATH characters. The loop ends at the
    // first path that can't be added, which keeps those already in the list.
    for (int i = 0; i < found && AppendPath(list, count, capacity, walked + (size_t)i * MAX_PATH); i++)
        ;
    FreePtr(&walked);
}

// First gathers all paths, with folders opened up, then loads them one by one. Files of an unknown
// kind and pictures that can't be read are skipped without a message.
static LRESULT OnCoverCanvasDropFiles(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    HDROP drop = (HDROP)wp;
    char* list = nullptr;
    int count = 0, capacity = 0;
    // The index 0xFFFFFFFF asks for the number of dropped names instead of a name.
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; i++) {
        char name[MAX_PATH];
        if (!DragQueryFileA(drop, i, name, MAX_PATH))
            continue;
        int kind = CheckFileExistence(name);
        if (kind == 2) {
            AppendDroppedFolder(name, &list, &count, &capacity);
        } else if (kind == 1) {
            AppendPath(&list, &count, &capacity, name);
        }
    }
    // Loading many pictures takes time, so the canvas is drawn after each one and the user sees
    // them arrive.
    for (int i = 0; i < count && Wizard; i++) {
        const char* path = list + (size_t)i * MAX_PATH;
        if (!GetFileKind(path))
            continue;
        void* picture = LoadCoverPicture(path);
        if (!picture)
            continue;
        AppendPicture(picture, path);
        HDC dc = GetDC(hwnd);
        RenderCoverCanvas(dc, 1, 0);
        ReleaseDC(hwnd, dc);
    }
    // This frees the memory behind the drop handle, so it has to come after the last
    // DragQueryFileA.
    DragFinish(drop);
    InvalidateRect(hwnd, nullptr, FALSE);
    FreePtr(&list);
    return 0;
}

static LRESULT OnCoverCanvasPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint are called even when there is nothing to draw, since they mark the
    // window as painted; otherwise Windows would send WM_PAINT again and again.
    HDC dc = BeginPaint(hwnd, &ps);
    if (Wizard && Wizard->background)
        RenderCoverCanvas(dc, 1, 0);
    EndPaint(hwnd, &ps);
    return 0;
}

// Reports the background as erased. Painting covers the whole window anyway, and erasing it first
// would make it flicker. The frame uses this handler too.
static LRESULT OnCoverCanvasEraseBackground(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}

// The canvas is the owner of its popup menu, so the messages for measuring and drawing the items
// arrive here along with the commands.
static const WindowMessageEntry CANVAS_ENTRIES[] = {
    { WM_PAINT, OnCoverCanvasPaint },
    { WM_ERASEBKGND, OnCoverCanvasEraseBackground },
    { WM_LBUTTONDOWN, OnCoverCanvasLButtonDown },
    { WM_RBUTTONDOWN, OnCoverCanvasRButtonDown },
    { WM_COMMAND, OnCoverCanvasCommand },
    { WM_SETCURSOR, OnCoverCanvasSetCursor },
    { WM_DROPFILES, OnCoverCanvasDropFiles },
    { WM_MEASUREITEM, OnCoverCanvasMeasureItem },
    { WM_DRAWITEM, OnCoverCanvasDrawItem },
};
WINDOW_MESSAGE_TABLE(CANVAS_TABLE, CANVAS_ENTRIES);

static LRESULT CALLBACK CoverCanvasWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&CANVAS_TABLE, hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------- the editor frame

static void DrawLabel(HDC dc, int textId, int x, int width)
{
    char text[64] = "";
    LoadStringA(ProgramState.Instance, textId, text, sizeof(text));
    RECT r = { x, 0, x + width, 15 };
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

static LRESULT OnCoverEditorPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(192, 192, 192));
    FillRect(dc, &r, hatch);
    DeleteObject(hatch);
    LOGFONTA lf;
    GetDefFont(&lf, 15);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(64, 96, 255));
    // In a right-to-left album the front cover is on the left, so the two outer labels change
    // places.
    int frontLeft = Wizard && IsRightToLeft(&Wizard->newAlbum);
    // The left label runs from 15 to 322 and the right one from 370 to 677. The spine label is
    // centred over the full width of 663 from 15, which puts it at about 346, the middle of the
    // gap between them.
    DrawLabel(dc, frontLeft ? IDS_WIZ_LABEL_FRONT : IDS_WIZ_LABEL_BACK, 15, 307);
    DrawLabel(dc, IDS_WIZ_LABEL_SPINE, 15, 663);
    DrawLabel(dc, frontLeft ? IDS_WIZ_LABEL_BACK : IDS_WIZ_LABEL_FRONT, 370, 307);
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
    return 0;
}

static const WindowMessageEntry EDITOR_ENTRIES[] = {
    { WM_PAINT, OnCoverEditorPaint },
    { WM_ERASEBKGND, OnCoverCanvasEraseBackground },
};
WINDOW_MESSAGE_TABLE(EDITOR_TABLE, EDITOR_ENTRIES);

static LRESULT CALLBACK CoverEditorWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&EDITOR_TABLE, hwnd, msg, wp, lp);
}

void DrawCoverEditorHint(HDC dc)
{
    if (!Wizard || !Wizard->hint)
        return;
    SIZE s;
    GetDibSize(Wizard->hint, &s);
    // The height 562 is the middle of the two buttons, 532 + 60 / 2, and x = 178 is just right of
    // the second one, which ends at 160. A hint 40 high starts at y = 542.
    DibBlt(dc, 178, 562 - s.cy / 2, s.cx, s.cy, Wizard->hint, 0, 0);
}

// Makes the background from the covers at hand, then the windows, the buttons and the first text.
// Returns 0 when no cover set, background or canvas could be made. The frame and the buttons are
// created hidden and appear through ShowCoverEditor.
int CreateCoverEditor(void)
{
    WizardState* s = Wizard;
    void* set = nullptr;
    if (s->coverMode) {
        if (s->coverAlbum) {
            EnsureAlbumCovers(s->coverAlbum);
            set = MakeAlbumCoverSetDib(s->coverAlbum);
            // Paging order and title are copied to newAlbum, because the labels and the title text
            // below are taken from there whether an album is new or already exists.
            s->newAlbum.PgngOrdr = s->coverAlbum->PgngOrdr;
            lstrcpynA(s->newAlbum.title, s->coverAlbum->title, sizeof(s->newAlbum.title));
        }
    } else if (s->chosenCover > 5 && s->chosenCover < s->covers.count) {
        // Choices 0 to 5 are made as designs by number; from 6 on the choice is an index into the
        // list of covers.
        set = MakeLibraryCoverSetDib(s->covers.entries[s->chosenCover].path, 0);
    } else if (s->chosenCover >= 0) {
        set = MakeDesignCoverSetDib(s->chosenCover);
    }
    if (!set)
        return 0;
    HDC screen = GetDC(nullptr);
    s->background = CreateCompatibleBitmap(screen, COVER_W, COVER_H);
    if (s->background) {
        MemoryDc memory(screen, s->background);
        SIZE size;
        GetDibSize(set, &size);
        SetStretchBltMode(memory.dc, HALFTONE);
        StretchDibBlt(memory.dc, 0, 0, COVER_W, COVER_H, set, 0, 0, size.cx, size.cy);
    }
    ReleaseDC(nullptr, screen);
    FreePtr(&set);
    if (!s->background)
        return 0;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CoverEditorWndProc;
    wc.hInstance = ProgramState.Instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = EDITOR_CLASS;
    // The results are not looked at: when the editor is opened again, the classes are still
    // registered, and the windows are created from them all the same.
    RegisterClassA(&wc);
    wc.lpfnWndProc = CoverCanvasWndProc;
    wc.lpszClassName = CANVAS_CLASS;
    RegisterClassA(&wc);
    // The frame is 15 pixels larger than the canvas on each side: 663 + 30 = 693 and 423 + 30 =
    // 453. WS_CLIPCHILDREN keeps its hatching from being painted over the canvas.
    s->editorFrame = CreateWindowExA(0, EDITOR_CLASS, "", WS_CHILD | WS_CLIPCHILDREN, 56, 72, 693, 453,
                                     s->frame, nullptr, ProgramState.Instance, nullptr);
    s->canvas = s->editorFrame ? CreateWindowExA(WS_EX_ACCEPTFILES, CANVAS_CLASS, "", WS_CHILD | WS_VISIBLE,
                                                 15, 15, CANVAS_W, CANVAS_H, s->editorFrame, nullptr,
                                                 ProgramState.Instance, nullptr)
                               : nullptr;
    if (!s->canvas) {
        DestroyCoverEditor();
        return 0;
    }
    s->addButtons = WizardPackDib("WIZECVRBTNBMP");
    s->trash = GetDibFromRawDataRes(nullptr, "TRASH");
    s->hint = WizardPackDib("WIZECVRRBTNBMP");
    // The buttons are children of the wizard's frame and not of the editor frame, so they have to
    // be shown, hidden and destroyed on their own.
    s->addPicture = CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_OWNERDRAW, 32, 532, 60, 60, s->frame,
                                    (HMENU)IDC_WIZ_ADD_PICTURE, ProgramState.Instance, nullptr);
    s->addText = CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_OWNERDRAW, 100, 532, 60, 60, s->frame,
                                 (HMENU)IDC_WIZ_ADD_TEXT, ProgramState.Instance, nullptr);
    // The title is set vertically in the middle of the width, where the spine is, and starts 32
    // units from the top. Its height of 28 becomes 28 * 958 / 640, so 42 units. It is an ordinary
    // text, which the user can move, edit or delete.
    if (s->newAlbum.title[0]) {
        LOGFONTA font;
        GetDefAbmBkTitleFont(&font);
        font.lfHeight = 28;
        AppendText(s->newAlbum.title, &font, RGB(0, 0, 0), 1, 0, 32);
    }
    return 1;
}

// Takes down whatever exists, so it also serves when CreateCoverEditor gives up halfway. The
// fields are cleared as it goes, and the editor can be created anew afterwards.
void DestroyCoverEditor(void)
{
    WizardState* s = Wizard;
    if (!s)
        return;
    // The windows go first, while the data they paint from is still there. The canvas is destroyed
    // along with its parent, so both fields are cleared together.
    if (s->editorFrame)
        DestroyWindow(s->editorFrame);
    s->editorFrame = s->canvas = nullptr;
    HWND* buttons[] = { &s->addPicture, &s->addText };
    for (HWND* b : buttons) {
        if (*b)
            DestroyWindow(*b);
        *b = nullptr;
    }
    // The objects are removed one by one from the end, which frees their own blocks and leaves
    // nothing to move. The arrays can be freed just after that, as they hold the pointers to those
    // blocks.
    while (s->coverPictureCount)
        RemovePicture(s->coverPictureCount - 1);
    while (s->coverTextCount)
        RemoveText(s->coverTextCount - 1);
    EndCoverFreeTextPlacing();
    while (s->coverFreeTextCount)
        RemoveFreeText(s->coverFreeTextCount - 1);
    FreePtr(&s->coverFreeTexts);
    FreePtr(&s->coverPictures);
    FreePtr(&s->coverTexts);
    if (s->background)
        DeleteObject(s->background);
    s->background = nullptr;
    FreePtr(&s->addButtons);
    FreePtr(&s->trash);
    FreePtr(&s->hint);
}

// The canvas was created visible and follows its frame, so it needs no call of its own; the two
// buttons do.
void ShowCoverEditor(int show)
{
    WizardState* s = Wizard;
    if (!s || !s->editorFrame)
        return;
    int cmd = show ? SW_SHOW : SW_HIDE;
    ShowWindow(s->editorFrame, cmd);
    ShowWindow(s->addPicture, cmd);
    ShowWindow(s->addText, cmd);
}
