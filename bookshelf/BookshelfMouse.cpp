// The mouse on the bookshelf: cursors and hover focus, moving and sizing the skinned window by its
// frame, the arrows, opening and closing a book with a click and dragging it to another place.
#include "BookshelfView.h"
#include "BalloonHelp.h"
#include "Bookshelf.h"
#include "BookSelection.h"
#include "BookshelfIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include <math.h>

// Turns mouse messages into focus changes, window moves and sizes, selections, and the opening,
// closing and moving of books. A left press is hit-tested first: frame parts go to DragShelfFrame,
// while a book is selected, closed or handed to DragBook. Both drags hold the capture and pull
// mouse messages themselves, so they return when the gesture is over. The selection lives in
// ShelfView as a pointer and a count, wrapped in a ShelfSelection for the helpers. LastMovePoint
// is the last point inside the shelf that the move handler saw.
static POINT LastMovePoint = { -1, -1 };

static HCURSOR ProgramCursor(int slot)
{
    HCURSOR c = ProgramState.Cursors[slot];
    return c ? c : LoadCursor(nullptr, IDC_HAND);
}

static HCURSOR CursorForPart(int part)
{
    switch (part) {
    case SHELF_HIT_LEFT_ARROW:
    case SHELF_HIT_RIGHT_ARROW:
    case SHELF_HIT_SCROLLBAR: return ProgramCursor(CUR_HANDCUR);
    case SHELF_HIT_LEFT:
    case SHELF_HIT_RIGHT: return LoadCursor(nullptr, IDC_SIZEWE);
    case SHELF_HIT_TOP:
    case SHELF_HIT_TOPLEFT:
    case SHELF_HIT_TOPRIGHT:
    case SHELF_HIT_PLATE: return ProgramCursor(CUR_HANDCUR2);
    case SHELF_HIT_BOTTOM: return LoadCursor(nullptr, IDC_SIZENS);
    case SHELF_HIT_BOTTOMLEFT: return LoadCursor(nullptr, IDC_SIZENESW);
    case SHELF_HIT_BOTTOMRIGHT: return LoadCursor(nullptr, IDC_SIZENWSE);
    }
    return LoadCursor(nullptr, IDC_ARROW);
}

static int ModifierDown(void)
{
    return (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000);
}

LRESULT OnBookshelfMouseMove(HWND, UINT, WPARAM, LPARAM lp)
{
    if (!ShelfView.activationTick) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return 0;
    }
    // a tip that stays while the mouse moves to it keeps the book it was made for
    if (IsBalloonTipShown())
        return 0;
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    int part = HitTestBookshelfWindow(pt);
    if (part != SHELF_HIT_INSIDE) {
        SetCursor(CursorForPart(part));
        return 0;
    }
    int n = BookAtPoint(pt);
    AlbumRecord* album = GetAlbumRecord(n);
    if (!album)
        SetCursor(IsPointOnBookend(pt) && HasBookendLink() ? ProgramCursor(CUR_HANDCUR)
                                                           : LoadCursor(nullptr, IDC_ARROW));
    else
        SetCursor(album->window ? LoadCursor(nullptr, IDC_ARROW) : ProgramCursor(CUR_HANDCUR));
    // Hovering moves the focus only when the pointer has really moved: Windows also sends
    // WM_MOUSEMOVE to a resting pointer, and that would pull the focus back from wherever
    // something else had put it. A selection or a held Shift or Ctrl also keeps the focus in
    // place.
    if (album && ShelfView.selectionCount == 0 && !ModifierDown() && n != BookshelfViewState.focusAlbum &&
        (pt.x != LastMovePoint.x || pt.y != LastMovePoint.y)) {
        BookshelfViewState.focusAlbum = n;
        RedrawBookshelf(-1, 1, nullptr);
    }
    LastMovePoint = pt;
    return 0;
}

// The drag loops take nothing but mouse messages from the queue, so without this the windows would
// stay unpainted until the button is released.
static void DispatchOnePaint(void)
{
    MSG msg;
    if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&msg);
}

// Clearing the lowest bit rounds an odd height down: 481 becomes 480, and 50 is first raised to
// 96.
static int EvenHeight(int h)
{
    if (h < 96)
        h = 96;
    return h & ~1;
}

// Moves or sizes the window by the pointer's movement for the frame part held.
static void FollowPointer(HWND window, int part, int dx, int dy)
{
    RECT r;
    GetWindowRect(window, &r);
    int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    int minWidth = 2 * CurrentShelfGeometry().height / 3;
    switch (part) {
    case SHELF_HIT_TOP:
    case SHELF_HIT_TOPLEFT:
    case SHELF_HIT_TOPRIGHT:
    case SHELF_HIT_PLATE:
        x += dx;
        y += dy;
        break;
    case SHELF_HIT_RIGHT: w += dx; break;
    // The right edge stays put because the width loses what the left edge gains: x 100 and width
    // 500 with dx 20 give 120 and 480, still ending at 600.
    case SHELF_HIT_LEFT:
        w -= dx;
        x += dx;
        break;
    case SHELF_HIT_BOTTOM: h = EvenHeight(h + dy); break;
    case SHELF_HIT_BOTTOMRIGHT:
        w += dx;
        h = EvenHeight(h + dy);
        break;
    case SHELF_HIT_BOTTOMLEFT:
        w -= dx;
        x += dx;
        h = EvenHeight(h + dy);
        break;
    default: return;
    }
    // At the least width a left-hand drag must hold the right edge, or the window would slide
    // along with the pointer: with the right edge at 600 and a least width of 320, x becomes 280.
    if (w < minWidth) {
        if (part == SHELF_HIT_LEFT || part == SHELF_HIT_BOTTOMLEFT)
            x = r.right - minWidth;
        w = minWidth;
    }
    MoveWindow(window, x, y, w, h, TRUE);
}

void DragShelfFrame(HWND window, POINT pt, int part)
{
    SetCursor(CursorForPart(part));
    DWORD pressed = GetTickCount();
    if (part == SHELF_HIT_LEFT_ARROW || part == SHELF_HIT_RIGHT_ARROW)
        SendMessageA(window, WM_HSCROLL, part == SHELF_HIT_LEFT_ARROW ? SB_LINELEFT : SB_LINERIGHT, 0);
    ShowShelfToolButtons(SW_HIDE);
    SetCapture(window);
    POINT last;
    GetCursorPos(&last);
    int barShown = 0;
    for (;;) {
        if (part == SHELF_HIT_SCROLLBAR) {
            ShelfView.scrollBarTick = GetTickCount();
            break;
        }
        // The unsigned difference stays right when the tick count wraps. barShown keeps the bar
        // from being brought up again on later turns.
        if ((part == SHELF_HIT_LEFT_ARROW || part == SHELF_HIT_RIGHT_ARROW) && !barShown &&
            GetTickCount() - pressed > 200) {
            barShown = 1;
            ShowShelfScrollBar(window, part);
        }
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (GetCapture() != window || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000 || GetCapture() == window))
                break;
            DispatchOnePaint();
            Sleep(5);
            continue;
        }
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            POINT now;
            // Screen coordinates are needed here: the window moves under the pointer, so client
            // coordinates would shift with each MoveWindow and falsify the difference.
            GetCursorPos(&now);
            if (now.x != last.x || now.y != last.y)
                FollowPointer(window, part, now.x - last.x, now.y - last.y);
            last = now;
        }
    }
    ReleaseCapture();
    PlaceShelfToolButtons();
    ShowShelfToolButtons(SW_SHOW);
    if (part == SHELF_HIT_SCROLLBAR)
        ScrollBarTrack(window, pt);
    InvalidateRect(window, nullptr, FALSE);
}

static void SetTargetCursor(int target, int dragged)
{
    if (ShelfView.selectionCount > 0) {
        ShelfSelection selection = { ShelfView.selection, ShelfView.selectionCount };
        int selected = target == BookshelfViewState.focusAlbum || IsInSelection(&selection, target);
        SetCursor(selected ? ProgramCursor(CUR_HANDCUR) : LoadCursor(nullptr, IDC_NO));
    } else if (ProgramState.ViewerMode) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    } else {
        SetCursor(ProgramCursor(target == dragged ? CUR_HANDCUR : CUR_DRAGMOVE));
    }
}

// Where a dragged book would go: 0 left of the first book, the last one past the end; -2 nowhere.
int GetDropTarget(POINT pt, int dragged)
{
    RECT client;
    GetClientRect(ProgramState.BookshelfWindow, &client);
    // A data folder that cannot be written to rules out moving, but viewer mode passes, since
    // DragBook then changes the focus without calling MoveAlbum.
    if (pt.y < 0 || pt.y > client.bottom || (!ProgramState.DataFolderWritable && !ProgramState.ViewerMode) ||
        AlbumTable.count <= 0) {
        SetCursor(LoadCursor(nullptr, IDC_NO));
        return -2;
    }
    int n = BookAtPoint(pt);
    if (n == 0)
        return 0;
    if (n > 0) {
        SetTargetCursor(n, dragged);
        return n;
    }
    RECT first;
    GetBookRect(0, &first);
    if (pt.x < first.left) {
        SetTargetCursor(0, dragged);
        return 0;
    }
    ShelfGeometry g = CurrentShelfGeometry();
    int last = AlbumTable.count - 1;
    // Subtracting the scroll turns the shelf end into a window coordinate: an end at 900 scrolled
    // by 300 lies at 600, so x 650 gives the last book. With a selection the point must also lie
    // in the right margin.
    if (pt.x >= ShelfEndX() - g.scroll && (ShelfView.selectionCount == 0 || pt.x >= g.width - g.margin)) {
        SetCursor(ProgramState.ViewerMode ? LoadCursor(nullptr, IDC_ARROW) : ProgramCursor(CUR_DRAGMOVE));
        return last;
    }
    SetCursor(LoadCursor(nullptr, IDC_NO));
    return -2;
}

// Holds the book while the button is down; a drop elsewhere moves it there.
static void DragBook(HWND window, int book)
{
    SetCapture(window);
    int target = book, dragged = 0, outside = 0;
    DWORD soundTick = 0;
    POINT previous;
    GetCursorPos(&previous);
    for (;;) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (GetCapture() != window)
                break;
            DispatchOnePaint();
            Sleep(5);
            continue;
        }
        // The casts to short keep the sign: under capture the pointer may be left of or above the
        // window, and -5 would otherwise read as 65531.
        POINT pt = { (short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam) };
        if (msg.message == WM_LBUTTONUP) {
            target = GetDropTarget(pt, book);
            if (dragged && !ProgramState.ViewerMode && target != book)
                PlaySoundEffect("drop.wav");
            break;
        }
        if (msg.message != WM_MOUSEMOVE)
            continue;
        target = GetDropTarget(pt, book);
        POINT screen;
        GetCursorPos(&screen);
        // The jump is measured between two successive moves, not from the press: 30 across and 40
        // down make 50 and count. dragged decides about the drop sound alone; whether the book
        // moves depends on target.
        double jump = hypot(screen.x - previous.x, screen.y - previous.y);
        if (jump > 40 && !ProgramState.ViewerMode) {
            if (GetTickCount() - soundTick >= 1000) {
                PlaySoundEffect("drag.wav");
                soundTick = GetTickCount();
            }
            dragged = 1;
        }
        previous = screen;
        // A move without the button flag means the release was missed, so the drag ends at the
        // target just worked out.
        if (!(msg.wParam & MK_LBUTTON))
            break;
        RECT client;
        GetClientRect(window, &client);
        if (!PtInRect(&client, pt)) {
            outside = 1;
            break;
        }
    }
    ReleaseCapture();
    if (outside) {
        DragBookOut(window, book);
        return;
    }
    if (target < 0)
        return;
    if (target >= AlbumTable.count)
        target = AlbumTable.count - 1;
    // A release on the book's own place is a plain click, even after a detour, and opens the
    // album.
    if (target == book) {
        PlaySoundEffect("pushbtn.wav");
        HostOpenAlbumWindow(window, GetAlbumRecord(book), 1);
        return;
    }
    BookshelfViewState.focusAlbum = target;
    if (!ProgramState.ViewerMode)
        MoveAlbum(book, target);
    // Spine images are asked for by book number, and a move gives numbers to other albums, so the
    // cached ones must go before the redraw.
    ForgetSpineCaches();
    SetCursor(ProgramCursor(CUR_HANDCUR));
    RedrawBookshelf(-1, 0, nullptr);
}

int SelectWithModifier(HWND window, int n, int shift, int ctrl)
{
    if (ProgramState.ViewerMode)
        return 0;
    ShelfSelection selection = { ShelfView.selection, ShelfView.selectionCount };
    int changed = ApplySelectionClick(&selection, BookshelfViewState.focusAlbum, n, shift, ctrl);
    ShelfView.selection = selection.items;
    ShelfView.selectionCount = selection.count;
    if (changed < 0) {
        ShowError(window, IDS_OUT_OF_MEMORY);
        return 0;
    }
    return changed;
}

// FreeSelection works on a local copy of the pointer, so ShelfView's own pointer and count must be
// reset as well, or later code would read a freed list.
void ClearShelfSelection(void)
{
    ShelfSelection selection = { ShelfView.selection, ShelfView.selectionCount };
    FreeSelection(&selection);
    ShelfView.selection = nullptr;
    ShelfView.selectionCount = 0;
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
}

int GetSelectedAlbum(int k)
{
    ShelfSelection selection = { ShelfView.selection, ShelfView.selectionCount };
    return SelectedBookAt(&selection, BookshelfViewState.focusAlbum, AlbumTable.count, k);
}

LRESULT OnBookshelfLButtonDown(HWND window, UINT, WPARAM, LPARAM lp)
{
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    int part = HitTestBookshelfWindow(pt);
    if (part != SHELF_HIT_INSIDE) {
        DragShelfFrame(window, pt, part);
        return 0;
    }
    // A click on the shelf's inside shortly after activationTick is dropped, so the click that
    // activates the window does not also open a book; frame parts have been handled by then.
    if (GetTickCount() - ShelfView.activationTick < SHELF_CLICK_GUARD_MS)
        return 0;
    int n = BookAtPoint(pt);
    AlbumRecord* album = GetAlbumRecord(n);
    if (!album) {
        ClearShelfSelection();
        if (!IsPointOnBookend(pt) || !OpenBookendLink(window))
            PlaySoundEffect("dame.wav");
        return 0;
    }
    int shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0, ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // While a selection exists, a plain click on a book just ends it and moves the focus; opening
    // takes another click.
    if (ShelfView.selectionCount > 0 || shift || ctrl) {
        if (shift || ctrl) {
            SelectWithModifier(window, n, shift, ctrl);
        } else {
            ClearShelfSelection();
            BookshelfViewState.focusAlbum = n;
        }
        RedrawBookshelf(-1, 0, nullptr);
        return 0;
    }
    if (album->window) {
        PostMessageA(album->window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (n != BookshelfViewState.focusAlbum) {
        BookshelfViewState.focusAlbum = n;
        RedrawBookshelf(-1, 1, nullptr);
    }
    DragBook(window, n);
    return 0;
}

LRESULT OnBookshelfRButtonDown(HWND window, UINT, WPARAM, LPARAM lp)
{
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    int n = BookAtPoint(pt);
    AlbumRecord* album = GetAlbumRecord(n);
    if (album && album->window)
        return 0;
    if (album && ShelfView.selectionCount == 0 && n != BookshelfViewState.focusAlbum) {
        BookshelfViewState.focusAlbum = n;
        RedrawBookshelf(-1, 1, nullptr);
    }
    ShelfView.contextBook = album ? n : -1;
    ClientToScreen(window, &pt);
    ShowBookshelfContextMenu(window, pt);
    return 0;
}

// The second press of a double click arrives here and not at OnBookshelfLButtonDown, so it brings
// the album opened by the first to the front, restoring it if minimized, where a plain press would
// close it.
LRESULT OnBookshelfDoubleClick(HWND, UINT, WPARAM, LPARAM lp)
{
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    AlbumRecord* album = GetAlbumRecord(BookAtPoint(pt));
    if (album && album->window) {
        if (IsIconic(album->window))
            ShowWindow(album->window, SW_RESTORE);
        SetFocus(album->window);
    }
    return 0;
}
