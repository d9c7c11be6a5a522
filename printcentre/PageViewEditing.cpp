// The page view's window: painting, and editing the page with the mouse (bring to front, move,
// resize with the aspect kept at corners, the lattice, undo slots, off-page rescue, dropped files),
// and the free-form texts drawn between two guide lines and reshaped by their handles.
#include "PrintCentre.h"
#include "Calendar.h"
#include "SampleStrip.h"
#include "PrintCentreIds.h"
#include "BalloonHelp.h"
#include "MessageBoxes.h"
#include "FileKinds.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include <math.h>
#include <stdlib.h>
#include <shellapi.h>
#include <string.h>
#include <string>
#include <vector>

// Runs the page view window: paints the page, finds the object under the mouse and lets it be
// moved, resized or drawn. Object rectangles are kept in thousandths of the page while the mouse
// works in pixels, so dragging converts between the two. A press on an object runs its own message
// loop, which writes straight into the shared PrintCentre state and repaints as the mouse moves. A
// new free-form text is built in NewFreeText over two presses, then copied to the page's array.
// Adding, removing or bringing to front changes the arrays, so item pointers must be fetched
// afresh afterwards.
void CarryCornerOnDiagonal(int part, const RECT* st, double mx, double my, double* x, double* y)
{
    double L = st->left, T = st->top, R = st->right, B = st->bottom;
    // A rectangle without width has no diagonal slope, so the mouse position is passed on
    // unchanged.
    if (R == L) {
        *x = mx;
        *y = my;
        return;
    }
    double s, c;
    // Parts 1 and 4 lie on the diagonal from top left to bottom right, parts 2 and 3 on the other
    // one; y = s * x + c describes the one in use.
    if (part == 1 || part == 4) {
        s = (B - T) / (R - L);
        c = T - s * L;
    } else {
        s = -(B - T) / (R - L);
        c = T - s * R;
    }
    // Without height the slope is 0, and the formula below would divide by it.
    if (s == 0) {
        *x = mx;
        *y = my;
        return;
    }
    // Crosses the diagonal with the line of opposite slope through the mouse. For part 4 of a
    // rectangle 0,0 to 200,100, s is 0.5 and c is 0; a mouse at 240,100 gives e = 220 and the
    // corner 220,110, still two to one.
    double e = s * mx + my;
    *x = (e - c) / (2 * s);
    *y = (e + c) / 2;
}

// Parts 1 to 4 are the corners top left, top right, bottom left and bottom right; 5 to 8 are the
// left, right, top and bottom edges. Sides that are not named stay as they were, and another part
// returns the start rectangle. The sides are not put in order here.
RECT DraggedRect(int part, const RECT* st, int X, int Y)
{
    RECT r = *st;
    switch (part) {
    case 1:
        r.left = X;
        r.top = Y;
        break;
    case 2:
        r.right = X;
        r.top = Y;
        break;
    case 3:
        r.left = X;
        r.bottom = Y;
        break;
    case 4:
        r.right = X;
        r.bottom = Y;
        break;
    case 5: r.left = X; break;
    case 6: r.right = X; break;
    case 7: r.top = Y; break;
    case 8: r.bottom = Y; break;
    }
    return r;
}

// The screen area the cursor may use while a part is dragged, in view pixels. It ends 8 pixels
// short of the opposite side, which keeps the cursor from crossing it: part 4 of 100,100 to
// 300,200 on a 500 x 700 page gets 108,108 to 500,700.
void ConfineRectForPart(int part, const RECT* o, int W, int H, RECT* out)
{
    int l = o->left, t = o->top, r = o->right, b = o->bottom;
    switch (part) {
    case 1: SetRect(out, 0, 0, r - 8, b - 8); break;
    case 2: SetRect(out, l + 8, 0, W, b - 8); break;
    case 3: SetRect(out, 0, t + 8, r - 8, H); break;
    case 4: SetRect(out, l + 8, t + 8, W, H); break;
    case 5: SetRect(out, 0, t, r - 8, b); break;
    case 6: SetRect(out, l + 8, t, W, b); break;
    case 7: SetRect(out, l, 0, r, b - 8); break;
    case 8: SetRect(out, l, t + 8, r, H); break;
    default: SetRect(out, 0, 0, W, H); break;
    }
    RECT page = { 0, 0, W, H };
    // An object can reach over the page's edge: with a left of -50, part 6 starts at -42 and is
    // cut to 0 here.
    IntersectRect(out, out, &page);
}

int RescueOffPageRect(RECT* r)
{
    // More than 10 thousandths have to show in from every edge of the page; otherwise the object
    // could hardly be grabbed again.
    if (r->left < 990 && r->top < 990 && r->right > 10 && r->bottom > 10)
        return 0;
    RECT o = *r;
    // Both directions are centred, even if just one was off the page: 995 to 1195 is 200 wide and
    // becomes 400 to 600.
    r->left = (o.left - o.right + 1000) / 2;
    r->top = (o.top - o.bottom + 1000) / 2;
    r->right = (o.right - o.left + 1000) / 2;
    r->bottom = (o.bottom - o.top + 1000) / 2;
    return 1;
}

int SnapToGrid(int pixel, int step)
{
    // Goes to the nearest lattice line, halves up: with a step of 10, 34 gives 30 and 35 gives 40.
    // A step of 0 means no lattice and also avoids the division.
    return step ? step * ((pixel + step / 2) / step) : pixel;
}

// Points into the live state, so writing through it moves the object. Call it after BringToFront,
// which changes what an index refers to. Free-form texts have no rectangle here and give null.
static RECT* ObjectRect(int kind, int index)
{
    PrintCentreState* s = PrintCentre;
    switch (kind) {
    case HIT_PICTURE: return &s->Pictures[index].rec.rect;
    case HIT_TEXT: return &s->Texts[index].rec.rect;
    case HIT_YEAR: return &PageCalendar()->YearRect;
    case HIT_CALENDAR: return &PageCalendar()->Blocks[index].BlockRect;
    case HIT_CATALOG: return &s->CatalogArea;
    case HIT_ALBUM: return &s->AlbumArea;
    default: return nullptr;
    }
}

static void ToPixels(const RECT& page, RECT* out)
{
    int W = PageWidth(), H = PageHeight();
    SetRect(out, PageToPixel(W, page.left), PageToPixel(H, page.top), PageToPixel(W, page.right),
            PageToPixel(H, page.bottom));
}

static int AreaHit(const RECT& area, const POINT* pt, RECT* out)
{
    if (IsRectEmpty(&area))
        return 0;
    ToPixels(area, out);
    // PtInRect alone would miss a size handle that sticks out over the edge. The album area is
    // tested with the catalogue's handles as well.
    return PtInRect(out, *pt) || ItemHandleFromPoint(pt, out, HIT_CATALOG);
}

// The object under the point in the order free-form text, text, year, calendar, catalogue, album,
// picture: its kind (or -1), index and pixel rectangle.
static int ObjectFromPoint(const POINT* pt, int* index, RECT* r)
{
    PrintCentreState* s = PrintCentre;
    int i = FreeTextFromPoint(pt);
    if (i >= 0) {
        *index = i;
        // A free-form text is described by its guide lines, so callers get an empty rectangle and
        // must not use it as the object's bounds.
        SetRectEmpty(r);
        return HIT_FREETEXT;
    }
    i = TextItemFromPoint(pt, r);
    if (i >= 0) {
        *index = i;
        return HIT_TEXT;
    }
    *index = 0;
    if (YearLabelHitTest(*pt, r))
        return HIT_YEAR;
    i = CalendarBlockFromPoint(*pt, r);
    if (i >= 0) {
        *index = i;
        return HIT_CALENDAR;
    }
    if (s->Mode == PCMODE_CATALOG && AreaHit(s->CatalogArea, pt, r))
        return HIT_CATALOG;
    if ((s->Mode == PCMODE_SIMPLE_ALBUM || s->Mode == PCMODE_ALBUM) && AreaHit(s->AlbumArea, pt, r))
        return HIT_ALBUM;
    // Pictures come last, so a text or calendar lying over a picture is the one that is taken.
    i = PictureItemFromPoint(pt, r);
    if (i >= 0) {
        *index = i;
        return HIT_PICTURE;
    }
    return -1;
}

// The tip of the page view's part under the point, by its handle: size handles, the body and, for
// pictures, the turn and flip handles.
int GetPageViewTipText(POINT pt)
{
    PrintCentreState* s = PrintCentre;
    if (!s)
        return BALLOON_TEXT_NONE;
    char text[BALLOON_TIP_TEXT_SIZE];
    int index;
    RECT r;
    int kind = ObjectFromPoint(&pt, &index, &r);
    if (kind < 0) {
        if (s->Mode == PCMODE_ADDRESS)
            return BALLOON_TEXT_NONE;
        SetBalloonTipLine(0, LoadProgramString(IDS_PC_TIP_PAPER_COLOUR_CLICK, text, sizeof text), nullptr);
        SetBalloonTipLine(1, LoadProgramString(IDS_PC_TIP_RIGHT_CLICK_MENU, text, sizeof text), nullptr);
        return BALLOON_TEXT_FILTERED;
    }
    static const struct {
        int kind, size, move;
    } kParts[] = {
        { HIT_TEXT, IDS_PC_TIP_SIZE_TEXT, IDS_PC_TIP_MOVE_TEXT },
        { HIT_YEAR, IDS_PC_TIP_SIZE_YEAR, IDS_PC_TIP_MOVE_YEAR },
        { HIT_CALENDAR, IDS_PC_TIP_SIZE_CALENDAR, IDS_PC_TIP_MOVE_CALENDAR },
        { HIT_CATALOG, IDS_PC_TIP_SIZE_CATALOG, IDS_PC_TIP_MOVE_CATALOG },
        { HIT_ALBUM, IDS_PC_TIP_SIZE_ALBUM_AREA, IDS_PC_TIP_MOVE_ALBUM_AREA },
        { HIT_PICTURE, IDS_PC_TIP_SIZE_PICTURE, IDS_PC_TIP_MOVE_PICTURE },
    };
    int handle = ItemHandleFromPoint(&pt, &r, kind);
    int id = 0;
    // Handles 1 to 8 size the object and 9 moves it. Free-form texts are not in the table, so id
    // stays 0 and they show no tip.
    for (const auto& part : kParts)
        if (part.kind == kind) {
            if (handle >= 1 && handle <= 8)
                id = part.size;
            else if (handle == 9)
                id = part.move;
        }
    // From 10 to 17 even handles turn right and odd ones left; 18 and 19 flip horizontally, 20 and
    // 21 vertically. OnViewButtonDown decodes the same numbers and has to agree.
    if (kind == HIT_PICTURE && handle >= 10 && handle <= 21) {
        if (handle <= 17)
            id = handle % 2 == 0 ? IDS_PC_TIP_ROTATE_RIGHT : IDS_PC_TIP_ROTATE_LEFT;
        else
            id = handle <= 19 ? IDS_PC_TIP_FLIP_HORIZONTAL : IDS_PC_TIP_FLIP_VERTICAL;
    }
    if (!id)
        return BALLOON_TEXT_NONE;
    SetBalloonTipLine(0, LoadProgramString(id, text, sizeof text), nullptr);
    return BALLOON_TEXT_FILTERED;
}

// Free-form texts.

int FreeTextFromPoint(const POINT* pt)
{
    PrintCentreState* s = PrintCentre;
    return s ? TextFxGetNumFromPoint(pt, s->FreeTextCount, s->FreeTexts) : -1;
}

// Null stands for a missing block, a zero size and a failed allocation alike, so callers need one
// test only.
static void* CopyOfBlock(const void* block, size_t size)
{
    void* copy = block && size ? AllocPtr(size) : nullptr;
    if (copy)
        memcpy(copy, block, size);
    return copy;
}

// Copies the guide lines and the text, so the caller still owns those of made and has to release
// them itself. Returns 0, with the page's array unchanged, when made is incomplete or memory runs
// out.
int AppendFreeText(const PrintFreeTextItem* made)
{
    PrintCentreState* s = PrintCentre;
    if (!s || !IsTextFxComplete(made))
        return 0;
    TextFxPointers p = TextFxPointersOf(made);
    POINT* first = (POINT*)CopyOfBlock(p.firstLine, (size_t)made->rec.FirstCount * sizeof(POINT));
    POINT* second = (POINT*)CopyOfBlock(p.secondLine, (size_t)made->rec.SecondCount * sizeof(POINT));
    char* text = (char*)CopyOfBlock(p.text, strlen(p.text) + 1);
    PrintFreeTextItem* grown = first && second && text
                                   ? (PrintFreeTextItem*)ReAllocPtr(s->FreeTexts, sizeof(PrintFreeTextItem) *
                                                                                      (s->FreeTextCount + 1))
                                   : nullptr;
    // The array is grown only after all three copies succeeded, so a failure just has to give back
    // the copies.
    if (!grown) {
        FreePtr(&first);
        FreePtr(&second);
        FreePtr(&text);
        return 0;
    }
    s->FreeTexts = grown;
    PrintFreeTextItem& item = s->FreeTexts[s->FreeTextCount++];
    // The plain assignment also copies made's pointers; they are replaced just below, or two items
    // would own the same blocks.
    item = *made;
    item.rec.Placing = 0;
    SetTextFxPointers(&item, first, second, text);
    return 1;
}

void RemoveFreeText(int index)
{
    PrintCentreState* s = PrintCentre;
    if (!s || index < 0 || index >= s->FreeTextCount)
        return;
    // Has to come before the move, which overwrites the item's pointers. Removing index 1 of 4
    // then shifts two items down; the block itself is not shrunk.
    TextFxDelTemp(&s->FreeTexts[index]);
    memmove(&s->FreeTexts[index], &s->FreeTexts[index + 1],
            sizeof(PrintFreeTextItem) * (s->FreeTextCount - 1 - index));
    s->FreeTextCount--;
}

int BeginNewFreeText(HWND view, const char* text, const LOGFONTA* font, COLORREF colour)
{
    PrintCentreState* s = PrintCentre;
    if (!s || !text || !*text)
        return 0;
    // Drops a text still being drawn, since there is only one NewFreeText.
    CancelNewFreeText();
    char* copy = (char*)CopyOfBlock(text, strlen(text) + 1);
    if (!copy)
        return 0;
    SetTextFxPointers(&s->NewFreeText, nullptr, nullptr, copy);
    s->NewFreeText.rec.Font = *font;
    s->NewFreeText.rec.Colour = colour;
    s->NewFreeText.rec.Page = s->CurrentPage;
    s->NewFreeText.rec.Placing = 1;
    s->NewFreeTextActive = 1;
    s->NewFreeTextPhase = 1;
    RECT r;
    GetClientRect(view, &r);
    // SetCursorPos and ClipCursor take screen coordinates. The cursor stays confined until
    // CancelNewFreeText, which also runs after a text is completed.
    MapWindowPoints(view, nullptr, (POINT*)&r, 2);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    ClipCursor(&r);
    SetFocus(view);
    return 1;
}

// Ends the drawing, whether given up or finished, and can be called when none is under way. The
// cursor is released only for an active drawing, and the phase goes back to 1, the first line.
void CancelNewFreeText(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s)
        return;
    if (s->NewFreeTextActive) {
        ClipCursor(nullptr);
        if (s->ViewWindow)
            InvalidateRect(s->ViewWindow, nullptr, FALSE); // the lines drawn so far go
    }
    TextFxDelTemp(&s->NewFreeText);
    s->NewFreeTextActive = 0;
    s->NewFreeTextPhase = 1;
}

// A press while a free-form text is being drawn draws its next guide line; after the second the
// text joins the page.
static void DrawNextGuideLine(HWND view)
{
    PrintCentreState* s = PrintCentre;
    POINT* line = nullptr;
    int count = 0;
    TextFxGetGuideLine(view, &line, &count, s->NewFreeTextPhase);
    // A press that draws no line gives up the whole text, including a first line already drawn.
    if (!line || !count) {
        FreePtr(&line);
        CancelNewFreeText();
        return;
    }
    TextFxPointers p = TextFxPointersOf(&s->NewFreeText);
    // The line's memory now belongs to NewFreeText, so a line it held before is freed first.
    if (s->NewFreeTextPhase) {
        FreePtr(&p.firstLine);
        p.firstLine = line;
        s->NewFreeText.rec.FirstCount = count;
    } else {
        FreePtr(&p.secondLine);
        p.secondLine = line;
        s->NewFreeText.rec.SecondCount = count;
    }
    SetTextFxPointers(&s->NewFreeText, p.firstLine, p.secondLine, p.text);
    s->NewFreeTextPhase = !s->NewFreeTextPhase;
    if (!s->NewFreeTextPhase)
        return; // the first line is drawn; the next press draws the second
    // The page gets its own copies; CancelNewFreeText then releases the originals and the cursor.
    AppendFreeText(&s->NewFreeText);
    CancelNewFreeText();
    InvalidateRect(view, nullptr, FALSE);
}

static LRESULT OnViewKeyDown(HWND, UINT, WPARAM, LPARAM)
{
    CancelNewFreeText();
    return 0;
}

// Paints at once instead of invalidating: the drag loops take only mouse messages from the queue,
// so a WM_PAINT would wait until the drag is over.
static void RedrawNow(HWND view)
{
    HDC dc = GetDC(view);
    PaintPageView(dc, PageWidth(), PageHeight());
    ReleaseDC(view, dc);
}

static LRESULT OnViewPaint(HWND w, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    // BeginPaint and EndPaint run even without a page; otherwise Windows would keep sending
    // WM_PAINT.
    if (PrintCentre)
        PaintPageView(dc, PageWidth(), PageHeight());
    EndPaint(w, &ps);
    return 0;
}

// wp is the window that lost the focus; it gets it back, so clicking the page does not take the
// focus from the control in use.
static LRESULT OnViewSetFocus(HWND, UINT, WPARAM wp, LPARAM)
{
    if (wp && IsWindow((HWND)wp))
        SetFocus((HWND)wp);
    return 0;
}

// Moves a text or picture to the end of its array and updates the index, so that the caller goes
// on with the same object. Index 1 of 4 becomes 3 and the two behind it move down. Pictures with a
// frame keep their place.
static void BringToFront(int kind, int* index)
{
    PrintCentreState* s = PrintCentre;
    if (kind == HIT_TEXT && *index < s->TextCount - 1) {
        PrintTextItem t = s->Texts[*index];
        memmove(&s->Texts[*index], &s->Texts[*index + 1],
                sizeof(PrintTextItem) * (s->TextCount - 1 - *index));
        s->Texts[s->TextCount - 1] = t;
        *index = s->TextCount - 1;
    } else if (kind == HIT_PICTURE && !s->Pictures[*index].rec.frame && *index < s->PictureCount - 1) {
        PrintPictureItem p = s->Pictures[*index];
        memmove(&s->Pictures[*index], &s->Pictures[*index + 1],
                sizeof(PrintPictureItem) * (s->PictureCount - 1 - *index));
        s->Pictures[s->PictureCount - 1] = p;
        *index = s->PictureCount - 1;
    }
}

// The drag of a free-form text's guide handle (1000-1003) or of its body (1004); the capture and
// the cursor confinement are set.
static void DragFreeText(HWND view, int index, int part, POINT press)
{
    PrintCentreState* s = PrintCentre;
    int g = s->GridStep;
    POINT previous = press;
    // Starting on the lattice makes every later step a whole number of lattice steps.
    if (part == 1004 && g) {
        previous.x = SnapToGrid(previous.x, g);
        previous.y = SnapToGrid(previous.y, g);
    }
    MSG msg;
    while (index < s->FreeTextCount) {
        if (!PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            // Another window took the capture, so no button-up may arrive here; the drag ends
            // where it is.
            if (GetCapture() != view)
                break;
            WaitMessage();
            continue;
        }
        if (msg.message == WM_LBUTTONUP)
            break;
        // The present cursor position is used, not the one in the message, so the text does not
        // lag behind queued moves.
        POINT c;
        GetCursorPos(&c);
        ScreenToClient(view, &c);
        SetHandleCursor(part);
        if (part == 1004) {
            if (g) {
                c.x = SnapToGrid(c.x, g);
                c.y = SnapToGrid(c.y, g);
            }
            POINT step = { c.x - previous.x, c.y - previous.y };
            // Shift keeps only the larger part of each step: 7,3 becomes 7,0. As previous still
            // takes the full position, the dropped 3 is not made up later.
            if (GetKeyState(VK_SHIFT) < 0) {
                if (abs(step.x) >= abs(step.y))
                    step.y = 0;
                else
                    step.x = 0;
            }
            TextFxMargeGuideOffset(&step, part, &s->FreeTexts[index]);
            previous = c;
        } else {
            // A guide handle is given the cursor's position itself, the body above the step since
            // the last move.
            TextFxMargeGuideOffset(&c, part, &s->FreeTexts[index]);
        }
        RedrawNow(view);
    }
    ClipCursor(nullptr);
    ReleaseCapture();
    GetCursorPos(&s->ClickPoint);
    ScreenToClient(view, &s->ClickPoint);
    InvalidateRect(view, nullptr, FALSE);
}

static LRESULT OnViewButtonDown(HWND view, UINT, WPARAM, LPARAM lp)
{
    PrintCentreState* s = PrintCentre;
    HideBalloonTip();
    // The casts to short keep the sign, as coordinates left of or above the view are negative.
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    if (s->NewFreeTextActive) {
        DrawNextGuideLine(view);
        return 0;
    }
    int index;
    RECT pix;
    int kind = ObjectFromPoint(&pt, &index, &pix);
    if (kind < 0)
        return 0;
    // Has to come before the index is used for the rectangle, the font or the undo slot, since it
    // may change.
    BringToFront(kind, &index);
    SetCapture(view);
    int part = ItemHandleFromPoint(&pt, &pix, kind);
    s->ClickPoint = pt;
    // Turn and flip handles act on the press itself. The posted command carries no item, only its
    // number; ClickPoint has been set just before.
    if (kind == HIT_PICTURE && part >= 10 && part <= 21) {
        ReleaseCapture();
        int cmd = part >= 18 ? (part <= 19 ? IDM_PV_FLIP_H : IDM_PV_FLIP_V)
                             : ((part - 10) % 2 == 0 ? IDM_PV_ROTATE_CW : IDM_PV_ROTATE_CCW);
        PostMessageA(view, WM_COMMAND, cmd, 0);
        return 0;
    }
    int W = PageWidth(), H = PageHeight();
    RECT confine;
    // A free-form text's parts start at 1000 and take the default branch, the whole page, so its
    // empty rectangle does not matter.
    ConfineRectForPart(part, &pix, W, H, &confine);
    MapWindowPoints(view, nullptr, (POINT*)&confine, 2);
    ClipCursor(&confine);
    // wait for a move of 4 pixels
    MSG msg;
    POINT now = pt;
    int dragging = 0;
    // Until the mouse has moved far enough nothing is changed, so a plain click leaves the
    // position alone: 3,2 is about 3.6 pixels and not enough, 3,3 is about 4.2 and starts the
    // drag.
    while (!dragging) {
        if (!PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (GetCapture() != view)
                break;
            WaitMessage();
            continue;
        }
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            now.x = (short)LOWORD(msg.lParam);
            now.y = (short)HIWORD(msg.lParam);
            // PeekMessageA was asked for any window of the thread, so the point may be relative to
            // another one.
            if (msg.hwnd != view)
                MapWindowPoints(msg.hwnd, view, &now, 1);
            double d = hypot(now.x - pt.x, now.y - pt.y);
            if (d >= 4)
                dragging = 1;
        }
    }
    if (!dragging) {
        ClipCursor(nullptr);
        ReleaseCapture();
        InvalidateRect(view, nullptr, FALSE);
        return 0;
    }
    SetHandleCursor(9);
    if (kind == HIT_FREETEXT) {
        DragFreeText(view, index, part, pt);
        return 0;
    }
    if (kind == HIT_YEAR || kind == HIT_CALENDAR)
        SetCalendarPosition(CAL_POS_FREE); // a dragged calendar stays where it is put
    RECT* target = ObjectRect(kind, index);
    // Also keeps kind within what the undo slots and ObjectRect are used for below.
    if (!target || kind > HIT_ALBUM) {
        ClipCursor(nullptr);
        ReleaseCapture();
        return 0;
    }
    RECT start = *target;
    // One slot for each kind: it holds the rectangle from before this drag, and the next drag of
    // the same kind overwrites it.
    UndoSlot& undo = s->UndoMove[kind];
    undo.set = 1;
    undo.rect = start;
    undo.index = index;
    int startFont = kind == HIT_TEXT ? s->Texts[index].rec.font.lfHeight : 0;
    int startHeight = start.bottom - start.top;
    POINT press = pt;
    int g = s->GridStep;
    // Both the object's corner and the press go onto the lattice, so whole steps between them keep
    // the corner there. The size comes from the undo rectangle because start has already been
    // shifted.
    if (part == 9 && g) {
        start.left = PixelToPage(W, SnapToGrid(PageToPixel(W, start.left), g));
        start.top = PixelToPage(H, SnapToGrid(PageToPixel(H, start.top), g));
        press.x = SnapToGrid(press.x, g);
        press.y = SnapToGrid(press.y, g);
        int w0 = undo.rect.right - undo.rect.left, h0 = undo.rect.bottom - undo.rect.top;
        start.right = start.left + w0;
        start.bottom = start.top + h0;
    }
    for (int done = 0; !done;) {
        if (!PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (GetCapture() != view)
                break;
            WaitMessage();
            continue;
        }
        // The release only records the click point; the rectangle stays as the last move left it.
        if (msg.message == WM_LBUTTONUP) {
            now.x = (short)LOWORD(msg.lParam);
            now.y = (short)HIWORD(msg.lParam);
            done = 1;
            continue;
        }
        POINT c;
        GetCursorPos(&c);
        ScreenToClient(view, &c);
        if (part == 1 || part == 2 || part == 3 || part == 4) {
            double x, y;
            // The diagonal is worked out in thousandths, like start, and the result goes back to
            // pixels for the common path below.
            CarryCornerOnDiagonal(part, &start, 1000.0 * c.x / W, 1000.0 * c.y / H, &x, &y);
            c.x = RoundHalf(W * x / 1000);
            c.y = RoundHalf(H * y / 1000);
        } else if (part == 9 && g) {
            c.x = SnapToGrid(c.x, g);
            c.y = SnapToGrid(c.y, g);
        }
        SetHandleCursor(part);
        RECT r;
        if (part == 9) {
            // Measured from the press and applied to start, not to the last rectangle, so rounding
            // does not add up over the drag.
            int dxp = c.x - press.x, dyp = c.y - press.y;
            if (GetKeyState(VK_SHIFT) < 0) {
                // Shift compares the moves relative to the object's size: for one 400 wide and 100
                // high, 30 across and 10 down give 3000 < 4000, so it moves down only.
                if (abs(dxp) * (start.bottom - start.top) < abs(dyp) * (start.right - start.left))
                    dxp = 0;
                else
                    dyp = 0;
            }
            r = start;
            OffsetRect(&r, RoundHalf(dxp * 1000.0 / W), RoundHalf(dyp * 1000.0 / H));
        } else {
            r = DraggedRect(part, &start, PixelToPage(W, c.x), PixelToPage(H, c.y));
        }
        *target = r;
        // The font grows with the rectangle, again from the starting values: height 20 in a box of
        // 50 becomes 30 at 75.
        if (kind == HIT_TEXT && part != 9 && startHeight > 0)
            s->Texts[index].rec.font.lfHeight =
                RoundHalf((double)(r.bottom - r.top) * startFont / startHeight);
        RedrawNow(view);
    }
    ClipCursor(nullptr);
    ReleaseCapture();
    s->ClickPoint = now;
    // Runs only after the drag, so an object may pass over the edge meanwhile. The undo slot still
    // has the old place.
    if (kind == HIT_PICTURE || kind == HIT_TEXT)
        RescueOffPageRect(target);
    InvalidateRect(view, nullptr, FALSE);
    return 0;
}

static LRESULT OnViewDoubleClick(HWND view, UINT, WPARAM, LPARAM lp)
{
    CancelNewFreeText();
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    int index;
    RECT r;
    int kind = ObjectFromPoint(&pt, &index, &r);
    // A double click on the bare page asks the frame for the paper colour.
    if (kind < 0) {
        PostMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_PAPER_COLOUR, 0);
        return 0;
    }
    PrintCentre->ClickPoint = pt;
    if (kind == HIT_TEXT || kind == HIT_FREETEXT)
        PostMessageA(view, WM_COMMAND, IDM_PV_TEXT_EDIT, 0);
    return 0;
}

static LRESULT OnViewRightDown(HWND view, UINT, WPARAM, LPARAM lp)
{
    CancelNewFreeText();
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    PrintCentre->ClickPoint = pt;
    ShowPageViewMenu(view, pt);
    return 0;
}

static LRESULT OnViewMouseMove(HWND, UINT, WPARAM, LPARAM lp)
{
    // While a guide line is being drawn the cursor's shape is left alone.
    if (!PrintCentre || PrintCentre->NewFreeTextActive)
        return 0;
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    int index;
    RECT r;
    int kind = ObjectFromPoint(&pt, &index, &r);
    if (kind < 0)
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    else
        SetCursorAtHandle(&pt, &r, kind);
    return 0;
}

// Appends picture items for the files, each fitted into the page and centred; the count added.
int AddPicturesFromFiles(const char* const* paths, int count)
{
    PrintCentreState* s = PrintCentre;
    int W = PageWidth(), H = PageHeight(), added = 0;
    for (int i = 0; i < count; i++) {
        const char* path = paths[i];
        if (!GetFileKind(path))
            continue;
        void* dib = nullptr;
        void* corrected = nullptr;
        if (HasPimData(path)) {
            dib = GetPimCorrectedDib(path, 0);
            if (dib)
                corrected = GetPimCorrectedDib(path, 1);
        }
        // Reached for files without PIM data and for those whose data gave no picture.
        if (!dib)
            dib = LoadPictureDib(path, 0, nullptr);
        if (!dib)
            continue;
        PrintPictureItem* grown =
            (PrintPictureItem*)ReAllocPtr(s->Pictures, sizeof(PrintPictureItem) * (s->PictureCount + 1));
        // No item owns the two pictures yet, so they are freed here; the array is still intact and
        // the next file is tried.
        if (!grown) {
            FreePtr(&dib);
            FreePtr(&corrected);
            continue;
        }
        s->Pictures = grown;
        PrintPictureItem& item = s->Pictures[s->PictureCount++];
        memset(&item, 0, sizeof(item));
        item.picture = dib;
        item.corrected = corrected;
        item.rec.picture = AddressWord(dib);
        item.rec.corrected = AddressWord(corrected);
        item.rec.transparent = (int32_t)GetTransparentColor(path);
        item.rec.page = s->CurrentPage;
        RECT r;
        GetDibRect(dib, &r);
        GetJustifyedRect(&r, W, H, 1);
        int w = r.right - r.left, h = r.bottom - r.top;
        // Centres the fitted size and converts it to thousandths: 300 pixels on a page 500 wide
        // give 400 / 2 = 200 on the left and 1600 / 2 = 800 on the right.
        item.rec.rect.left = RoundHalf((W - w) * 1000.0 / W) / 2;
        item.rec.rect.top = RoundHalf((H - h) * 1000.0 / H) / 2;
        item.rec.rect.right = RoundHalf((W + w) * 1000.0 / W) / 2;
        item.rec.rect.bottom = RoundHalf((H + h) * 1000.0 / H) / 2;
        added++;
        // Painted after each picture, so that a long list appears one by one.
        if (s->ViewWindow)
            RedrawNow(s->ViewWindow);
    }
    return added;
}

// Adds the folder's own files first, then those of its subfolders. These are visited after
// FindClose, so only one search is open at a time however deep the folders go.
static void CollectFiles(const std::string& folder, std::vector<std::string>* out)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::string> subs;
    // A path ending in RECYCLED that holds a DESKTOP.INI is left out with everything below it. A
    // path shorter than 8 characters is compared whole.
    bool recycled =
        _stricmp(folder.c_str() + (folder.size() >= 8 ? folder.size() - 8 : 0), "RECYCLED") == 0 &&
        CheckFileExistence((folder + "\\DESKTOP.INI").c_str()) == 1;
    if (recycled) {
        FindClose(h);
        return;
    }
    do {
        // Following these two entries would search the same folders without end.
        if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, ".."))
            continue;
        std::string p = folder + "\\" + fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            subs.push_back(p);
        else
            out->push_back(p);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    for (auto& sub : subs)
        CollectFiles(sub, out);
}

static LRESULT OnViewDropFiles(HWND view, UINT, WPARAM wp, LPARAM)
{
    HDROP drop = (HDROP)wp;
    std::vector<std::string> files;
    // The index 0xFFFFFFFF asks for the number of dropped names instead of a name.
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; i++) {
        char path[MAX_PATH];
        if (!DragQueryFileA(drop, i, path, MAX_PATH))
            continue;
        if (CheckFileExistence(path) == 2) {
            HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            CollectFiles(path, &files);
            SetCursor(old);
        } else {
            files.push_back(path);
        }
    }
    // Frees the drop's memory, so the names have been copied into strings before.
    DragFinish(drop);
    // Holds pointers into the strings of files, which must therefore not change until the pictures
    // are added.
    std::vector<const char*> list;
    for (auto& f : files)
        list.push_back(f.c_str());
    AddPicturesFromFiles(list.data(), (int)list.size());
    InvalidateRect(view, nullptr, FALSE);
    return 0;
}

static LRESULT OnViewCommand(HWND view, UINT, WPARAM wp, LPARAM)
{
    OnPageViewCommand(view, LOWORD(wp));
    return 0;
}

static LRESULT OnViewDestroy(HWND, UINT, WPARAM, LPARAM)
{
    if (PrintCentre) {
        FreePageItems();
        // CancelNewFreeText and AddPicturesFromFiles test this before they draw, so clearing it
        // keeps them off the destroyed window.
        PrintCentre->ViewWindow = nullptr;
    }
    return 0;
}

static const WindowMessageEntry ViewEntries[] = {
    { WM_SETFOCUS, OnViewSetFocus },       { WM_PAINT, OnViewPaint },
    { WM_KEYDOWN, OnViewKeyDown },
    { WM_LBUTTONDOWN, OnViewButtonDown },  { WM_LBUTTONDBLCLK, OnViewDoubleClick },
    { WM_RBUTTONDOWN, OnViewRightDown },   { WM_MOUSEMOVE, OnViewMouseMove },
    { WM_DROPFILES, OnViewDropFiles },     { WM_COMMAND, OnViewCommand },
    { WM_MOUSEWHEEL, OnPrintCentreWheel }, { WM_DESTROY, OnViewDestroy },
};
WINDOW_MESSAGE_TABLE(ViewTable, ViewEntries);

LRESULT CALLBACK PrintCentreViewProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&ViewTable, w, msg, wp, lp);
}
