// The bookshelf window's own events: focus, size and position, paint, display changes, the owner-
// drawn tool buttons, the timers and its end.
#include "Menus.h"
#include "BookshelfView.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "AlbumRecord.h"
#include "AppMessages.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "AlbumDesignImages.h"
#include "BookshelfDesignImages.h"
#include "Common.h"
#include <stdlib.h>

// Keeps the shelf's picture and layout in step with its window. Size and move messages both store
// the new rectangle through one helper and go on to refit the range only when the size really
// changed. ShelfView and BookshelfViewState hold the state these handlers share. The bookend
// worker starts with the window, is suspended while a display change replaces the design pictures,
// and stops in the clean-up before the caches are freed. Most timers only post a message, so the
// longer work starts from the message loop.
LRESULT OnBookshelfCreate(HWND, UINT, WPARAM, LPARAM)
{
    StartBookendWorker();
    return 0;
}

LRESULT OnBookshelfSetFocus(HWND window, UINT, WPARAM, LPARAM)
{
    ShelfView.activationTick = GetTickCount();
    // Zero means that the shelf is not active, and the kill-focus handler stores it. The tick
    // count can itself be 0 when it wraps after about 49.7 days, so 1 stands in for it.
    if (!ShelfView.activationTick)
        ShelfView.activationTick = 1;
    if (!ShelfView.creating)
        RedrawBookshelf(-1, 0, nullptr);
    (void)window;
    return 0;
}

LRESULT OnBookshelfKillFocus(HWND, UINT, WPARAM, LPARAM)
{
    ShelfView.activationTick = 0;
    if (!ShelfView.creating)
        RedrawBookshelf(-1, 0, nullptr);
    return 0;
}

LRESULT OnBookshelfPosChanging(HWND window, UINT, WPARAM, LPARAM lp)
{
    // A disabled shelf keeps its place in the window order, so activating it cannot lift it over
    // the dialog that disabled it.
    if (!IsWindowEnabled(window))
        ((WINDOWPOS*)lp)->flags |= SWP_NOZORDER;
    return 0;
}

static void RefitRange(void)
{
    // The upper bound is applied before the lower one, so a negative range also ends at position
    // 0. With a new range of 300 a position of 500 becomes 300.
    BookshelfViewState.scrollRange = GetShelfScrollRange();
    if (BookshelfViewState.scrollPosition > BookshelfViewState.scrollRange)
        BookshelfViewState.scrollPosition = BookshelfViewState.scrollRange;
    if (BookshelfViewState.scrollPosition < 0)
        BookshelfViewState.scrollPosition = 0;
}

// Stores the new rectangle; a new height refits the design pictures. 0 when they could not be.
static int FollowNewRect(HWND window)
{
    // Besides 0 and 1 the result can be -1: the rectangle is stored but its size is unchanged, or
    // a show is running. Callers refit only on a positive result.
    RECT r;
    GetWindowRect(window, &r);
    // The rectangle kept among the options is left alone during a show, or the tiny show window
    // would replace the user's own placement.
    if (!ProgramState.SlideShowAutoPlay)
        OptionCompanions.bookshelfRect = r;
    RECT& old = BookshelfViewState.rect;
    if (ProgramState.SlideShowAutoPlay) { // the 1 x 1 window of a show is never painted
        old = r;
        return -1;
    }
    if (r.right - r.left == old.right - old.left && r.bottom - r.top == old.bottom - old.top) {
        old = r;
        return -1;
    }
    // The heights must be compared before the next assignment, because old refers to the stored
    // rectangle itself.
    int heightChanged = r.bottom - r.top != old.bottom - old.top;
    old = r;
    // A change of width alone keeps the spine caches and the design pictures and still returns 1.
    if (heightChanged) {
        ForgetSpineCaches();
        ForgetSpinePictures();
        if (!ReloadBookshelfPackOnResize(window))
            return 0;
    }
    return 1;
}

LRESULT OnBookshelfSize(HWND window, UINT, WPARAM type, LPARAM)
{
    if (type == SIZE_MINIMIZED || IsIconic(window))
        return 0;
    // The first restore computes the range even if the rectangle proves unchanged below, where the
    // handler would return without doing it.
    if (ShelfView.firstRestore && type == SIZE_RESTORED) {
        ShelfView.firstRestore = 0;
        RefitRange();
    }
    if (FollowNewRect(window) <= 0)
        return 0;
    RefitRange();
    FitBookshelfWindowHeight();
    PlaceShelfToolButtons();
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

LRESULT OnBookshelfMove(HWND window, UINT, WPARAM, LPARAM)
{
    if (IsIconic(window))
        return 0;
    // A plain move ends here with the new origin stored. The lines below run when the move also
    // brought another size.
    if (FollowNewRect(window) <= 0)
        return 0;
    RefitRange();
    FitBookshelfWindowHeight();
    return 0;
}

LRESULT OnBookshelfPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // With fErase set the whole shelf is painted, otherwise just the invalid rectangle.
    if (!PaintBookshelf(dc, -1, 0, ps.fErase ? nullptr : &ps.rcPaint)) {
        // no design pictures: a plain shelf
        RECT client;
        GetClientRect(window, &client);
        HBRUSH shelf = CreateSolidBrush(RGB(96, 64, 40));
        FillRect(dc, &client, shelf);
        DeleteObject(shelf);
    }
    EndPaint(window, &ps);
    return 0;
}

// Paint into a device context: SnapshotWindowToDib asks the shelf to draw itself into its DC.
LRESULT OnBookshelfPrintClient(HWND, UINT, WPARAM wp, LPARAM)
{
    PaintBookshelf((HDC)wp, -1, 0, nullptr);
    return 0;
}

LRESULT OnBookshelfDisplayChange(HWND window, UINT, WPARAM depth, LPARAM size)
{
    // Both start at 0, so the first real message reloads everything. A repeat with the same depth
    // and size is ignored.
    static WPARAM lastDepth;
    static LPARAM lastSize;
    if (IsPaletteMode()) {
        ShowError(window, IDS_TOO_FEW_COLOURS);
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (depth == lastDepth && size == lastSize)
        return 0;
    lastDepth = depth;
    lastSize = size;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &ProgramState.WorkArea, 0);
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The worker must stand still before the pictures and caches go, or it could use them while
    // they are being freed.
    SuspendBookendWorker(1);
    FreeBookshelfPackImages();
    FreeAlbumPackImages();
    FreeShelfCache();
    ForgetSpineCaches();
    ForgetSpinePictures();
    int ok = LoadBookshelfPackImages() && LoadAlbumPackImages();
    // The worker resumes before the result is looked at, so a failed load does not leave it
    // suspended while the window closes.
    SuspendBookendWorker(0);
    SetCursor(old);
    if (!ok) {
        ShowError(window, IDS_RESOURCE_LOAD_FAILED);
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

LRESULT OnBookshelfDrawItem(HWND window, UINT msg, WPARAM id, LPARAM lp)
{
    // Owner-drawn menus send the same message, and the id names a control only when the sender is
    // one, so the type is tested first.
    if (((DRAWITEMSTRUCT*)lp)->CtlType == ODT_MENU)
        return OnDrawMenuItem(window, msg, id, lp);
    if (id >= SHELF_BUTTON_CLOSE && id <= SHELF_BUTTON_NEWS)
        DrawShelfToolButton(window, (int)id, (DRAWITEMSTRUCT*)lp);
    return TRUE;
}

static void PostOnce(HWND window, UINT_PTR id, UINT message, WPARAM arg)
{
    // A window timer repeats until it is killed, so it is killed before the message is posted.
    KillTimer(window, id);
    PostMessageA(window, message, arg, 0);
}

LRESULT OnBookshelfTimer(HWND window, UINT, WPARAM id, LPARAM)
{
    switch (id) {
    case TIMER_SHELF_STARTUP:
        KillTimer(window, id);
        // a box the start-up opened over the shelf stays in front of it
        SetForegroundWindow(GetLastActivePopup(window));
        // News is requested only on a plain start, with no files waiting, no command file, no card
        // job and no viewer mode.
        if (!ProgramState.PendingFileCount && !ProgramState.CommandFileMode && !ProgramState.CardJobDrive &&
            !ProgramState.ViewerMode)
            RequestNewsAsync(window);
        break;
    case TIMER_SHELF_NEWS:
        KillTimer(window, id);
        // The timer rearms itself while the counter is at most 10. Counting from 0, eleven ticks
        // raise it to 11 and the twelfth only redraws the buttons.
        if (ShelfView.newsCounter <= 10) {
            ShelfView.newsCounter++;
            SetTimer(window, TIMER_SHELF_NEWS, 1000, nullptr);
        }
        InvalidateShelfToolButtons();
        break;
    case TIMER_COMMANDFILE: PostOnce(window, id, UM_RUNCOMMANDFILE, 0); break;
    case TIMER_CARDJOB: PostOnce(window, id, UM_RUNWIZARD, 1); break;
    case TIMER_PENDINGFILES: PostOnce(window, id, UM_OPENPENDINGFILES, 0); break;
    case TIMER_SHELF_SCROLLBAR: OnShelfScrollBarTimer(window); break;
    }
    return 0;
}

void CleanUpBookshelfWindow(HWND window)
{
    DestroyShelfToolButtons();
    static const UINT_PTR timers[] = { TIMER_SHELF_STARTUP, TIMER_SHELF_NEWS,   TIMER_COMMANDFILE,
                                       TIMER_CARDJOB,       TIMER_PENDINGFILES, TIMER_SHELF_SCROLLBAR,
                                       TIMER_INSERT_FILES };
    for (UINT_PTR t : timers)
        KillTimer(window, t);
    // The worker stops before the spine caches and pictures it may be working with are released.
    StopBookendWorker();
    FreeShelfCache();
    ForgetSpineCaches();
    ForgetSpinePictures();
    free(ShelfView.selection);
    ShelfView.selection = nullptr;
    ShelfView.selectionCount = 0;
    ShelfView.scrollBarArrow = 0;
    // The last file dragged out is deleted with the window, and the emptied name keeps a second
    // call from trying again.
    if (ShelfView.lastDragOutFile[0]) {
        DeleteFileA(ShelfView.lastDragOutFile);
        ShelfView.lastDragOutFile[0] = 0;
    }
}
