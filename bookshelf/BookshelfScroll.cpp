// Scrolling the shelf: the arrows' and programs' WM_HSCROLL, the shelf's own scroll bar that shows
// while the arrows are held and hides itself three seconds after its last use.
#include "BookshelfView.h"
#include "Bookshelf.h"
#include "AlbumRecord.h"
#include "ProgramState.h"

// Moves the shelf's view and keeps the focused book in step with it. WM_HSCROLL and the mouse on
// the shelf's own bar both end in a position held between 0 and scrollRange by ClampScroll,
// followed by a walk of the focus in the direction of the move. The bar's visibility hangs on
// scrollBarTick, which showing and dragging renew and the timer compares with the clock.
static int ClampScroll(int position)
{
    if (position > BookshelfViewState.scrollRange)
        position = BookshelfViewState.scrollRange;
    return position < 0 ? 0 : position;
}

void ScrollShelfTo(int position)
{
    position = ClampScroll(position);
    if (position == BookshelfViewState.scrollPosition)
        return;
    BookshelfViewState.scrollPosition = position;
    RedrawBookshelf(-1, 0, nullptr);
}

// The focus walks toward the moved view until its book is wholly in view or the end is reached.
static void WalkFocusIntoView(int direction)
{
    // A reference, so each step of the walk changes the shared focusAlbum itself.
    int& focus = BookshelfViewState.focusAlbum;
    while (!IsBookFullyVisible(focus)) {
        int next = focus + direction;
        if (next < 0 || next >= AlbumTable.count)
            break;
        focus = next;
    }
}

LRESULT OnBookshelfHScroll(HWND, UINT, WPARAM wp, LPARAM lp)
{
    int u = CurrentShelfGeometry().unit;
    int before = BookshelfViewState.scrollPosition, position = before;
    int code = LOWORD(wp), lineOrPage = 0;
    switch (code) {
    case SB_LINELEFT:
        position -= u;
        lineOrPage = 1;
        break;
    case SB_LINERIGHT:
        position += u;
        lineOrPage = 1;
        break;
    case SB_PAGELEFT:
        // A page is one unit plus two thirds of a unit for each count in lp: with u = 60, lp = 0
        // moves 60, lp = 1 moves 100 and lp = 3 moves 180.
        position -= u + (int)(2LL * u * lp / 3);
        lineOrPage = 1;
        break;
    case SB_PAGERIGHT:
        position += u + (int)(2LL * u * lp / 3);
        lineOrPage = 1;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = HIWORD(wp); break;
    default: return 0;
    }
    BookshelfViewState.scrollPosition = ClampScroll(position);
    int focusBefore = BookshelfViewState.focusAlbum;
    if (ShelfView.selectionCount == 0 && AlbumTable.count >= 2 && BookshelfViewState.scrollPosition != before)
        WalkFocusIntoView(BookshelfViewState.scrollPosition > before ? 1 : -1);
    // Line and page steps with a nonzero lp update position and focus but paint nothing here.
    if (lineOrPage && lp)
        return 0;
    if (BookshelfViewState.scrollPosition != before)
        RedrawBookshelf(-1, 0, nullptr);
    else if (BookshelfViewState.focusAlbum != focusBefore)
        RedrawBookshelf(-1, 1, nullptr);
    return 0;
}

void ShowShelfScrollBar(HWND window, int arrow)
{
    ShelfView.scrollBarTick = GetTickCount();
    ShelfView.scrollBarArrow = arrow;
    // Setting a timer with the same id replaces the running one, so repeated calls do not pile up
    // timers.
    SetTimer(window, TIMER_SHELF_SCROLLBAR, 100, nullptr);
    RedrawBookshelf(-1, 0, nullptr);
}

void OnShelfScrollBarTimer(HWND window)
{
    // The unsigned difference stays right when the tick count wraps around to 0.
    if (GetTickCount() - ShelfView.scrollBarTick <= SHELF_SCROLLBAR_SHOWN_MS)
        return;
    KillTimer(window, TIMER_SHELF_SCROLLBAR);
    ShelfView.scrollBarArrow = 0;
    RedrawBookshelf(-1, 0, nullptr);
}

// A pointer x on the bar gives a scroll position; the thumb's centre at 0 lies 4 px into the bar.
static int PositionAt(int x)
{
    // The track is 100 px long. With scrollBarX = 20 and range = 400, c is 24, so x = 74 gives 50
    // * 400 / 100 = 200; the long long keeps the product from overflowing.
    int c = ShelfView.scrollBarX + 4, range = BookshelfViewState.scrollRange;
    if (x <= c)
        return 0;
    if (x > c + 100)
        return range;
    return (int)((long long)(x - c) * range / 100);
}

int ScrollBarTrack(HWND window, POINT pt)
{
    int part = HitTestShelfScrollBar(pt);
    if (!part)
        return 0;
    int before = BookshelfViewState.scrollPosition;
    if (part == 1) {
        SetCapture(window);
        MSG msg;
        for (;;) {
            // The loop takes mouse messages only. With none waiting it checks that the capture is
            // still held, since without it the button's release might never arrive here.
            if (!PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
                if (GetCapture() != window)
                    break;
                Sleep(5);
                continue;
            }
            if (msg.message == WM_LBUTTONUP)
                break;
            if (msg.message == WM_MOUSEMOVE) {
                ShelfView.scrollBarTick = GetTickCount();
                // With the mouse captured x can be negative, left of the window; the cast to short
                // keeps the sign, and PositionAt then gives 0.
                ScrollShelfTo(PositionAt((short)LOWORD(msg.lParam)));
            }
        }
        ReleaseCapture();
    } else {
        ScrollShelfTo(PositionAt(pt.x));
    }
    if (BookshelfViewState.scrollPosition != before)
        WalkFocusIntoView(BookshelfViewState.scrollPosition > before ? 1 : -1);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}
