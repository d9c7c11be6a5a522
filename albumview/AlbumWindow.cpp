// The album window: a borderless popup showing one album as a book on a desk, its focus, size,
// paint, key, wheel and timer handlers.
#include "BalloonHelp.h"
#include "AlbumStoreHost.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumMouse.h"
#include "AlbumDropFiles.h"
#include "AlbumDragOut.h"
#include "AlbumBookmarkWindows.h"
#include "AppMessages.h"
#include "DragOut.h"
#include "AlbumWorkers.h"
#include "AlbumTitleButtons.h"
#include "AlbumCommandHost.h"
#include "AlbumItemPlayers.h"
#include "AlbumCommandKeys.h"
#include "AlbumSelection.h"
#include "AlbumInsertPicture.h"
#include <vfw.h>
#include "AlbumStrayFiles.h"
#include "AlbumPaintParts.h"
#include "PageGeometry.h"
#include "CommandIds.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include "Menus.h"
#include "AlbumTextEffect.h"
#include "AnimatedBookendExport.h"
#include "PackedCoverExport.h"

// Messages for an album window enter at AlbumWndProc and are sent through the AlbumWindowEntries
// table to their handlers. Most handlers here first turn the window handle into its album record
// with GetAlbumByWindow and leave when there is none, which is the case during creation because
// OpenAlbumWindow stores the handle later. Wheel turns are translated into Page Up and Page Down
// key messages, so both kinds of paging run through OnAlbumKeyDown. Painting and printing both end
// in PaintAlbum.
static LRESULT OnAlbumCreate(HWND window, UINT, WPARAM, LPARAM)
{
    DragAcceptFiles(window, TRUE);
    return 0;
}

// The title strip again, its window-menu button telling whether the window is in front.
static void RedrawTitleStrip(HWND window, AlbumRecord* album)
{
    // The strip is drawn straight onto the window DC outside WM_PAINT, so an album without items
    // or a minimized window is left alone.
    if (!album->items || IsIconic(window))
        return;
    HDC dc = GetDC(window);
    if (dc) {
        DrawTitleBand(dc, album);
        ReleaseDC(window, dc);
    }
}

static LRESULT OnAlbumSetFocus(HWND window, UINT, WPARAM, LPARAM)
{
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album))
        return 0;
    RedrawTitleStrip(window, album);
    // A nonzero tick dates the last gain of focus; losing the focus stores 0.
    album->lastActivationTick = GetTickCount();
    return 0;
}

static LRESULT OnAlbumKillFocus(HWND window, UINT, WPARAM, LPARAM)
{
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album))
        return 0;
    album->lastActivationTick = 0;
    RedrawTitleStrip(window, album);
    return 0;
}

static LRESULT OnAlbumWindowPosChanging(HWND window, UINT, WPARAM, LPARAM lp)
{
    // a disabled album window keeps its place in the z-order
    if (!IsWindowEnabled(window))
        ((WINDOWPOS*)lp)->flags |= SWP_NOZORDER;
    return 0;
}

// The stored rectangle follows the window's corner and keeps its size.
static LRESULT OnAlbumSizeOrMove(HWND window, UINT message, WPARAM, LPARAM)
{
    AlbumRecord* album;
    // While animationDrawing is set, ZoomAlbumWindowByEdge moves the window and stores the
    // rectangle itself, so the size and move messages it causes are passed over.
    if (!GetAlbumByWindow(window, &album) || album->animationDrawing)
        return 0;
    LayoutBookmarkTabs(album);
    // Windows parks a minimized window far off the screen, and that corner must not reach
    // windowRect.
    if (IsIconic(window))
        return 0;
    RECT r;
    if (!GetWindowRect(window, &r))
        return 0;
    // Both corners shift by the same difference: a stored left of 100 with the window now at 130
    // moves the rectangle by 30 and leaves its width as it was.
    OffsetRect(&album->windowRect, r.left - album->windowRect.left, r.top - album->windowRect.top);
    if (message == WM_SIZE)
        LayoutAlbumTitleButtons(album);
    return 0;
}

static LRESULT OnAlbumPaint(HWND window, UINT, WPARAM, LPARAM)
{
    if (!GetUpdateRect(window, nullptr, FALSE))
        return 0;
    AlbumRecord* album;
    int found = GetAlbumByWindow(window, &album);
    if (found) {
        // the title strip follows the focus item, also when only frames were invalidated
        RECT strip = { 0, 0, GetAlbumWindowWidth(album), GetSpreadTop(album) - GetTitleStripGap(album) };
        // The strip has to be invalidated before BeginPaint, which fixes the clipping region and
        // validates the window. Done later, it would be clipped out of this paint and ask for
        // another one.
        InvalidateRect(window, &strip, FALSE);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // A null clip is passed when the background was to be erased; otherwise PaintAlbum gets the
    // update rectangle, which by now includes the strip.
    if (found)
        PaintAlbum(dc, album, ps.fErase ? nullptr : &ps.rcPaint);
    EndPaint(window, &ps);
    return 0;
}

// The window's present look painted into the given DC (window snapshots, the simple album print):
// no page turn, fade or sound of a new spread starts from it.
static LRESULT OnAlbumPrintClient(HWND window, UINT, WPARAM wp, LPARAM)
{
    AlbumRecord* album;
    if (!wp || !GetAlbumByWindow(window, &album))
        return 0;
    // The record is looked up again by this number after painting, and the two saved values go
    // back only if it is still found.
    int number = GetAlbumNumber(album);
    int turn = album->turnDirection, fade = album->openingAnimationPending;
    album->turnDirection = 0;
    album->openingAnimationPending = 0;
    RECT all = { 0, 0, GetAlbumWindowWidth(album), GetAlbumWindowHeight(album) };
    PaintAlbum((HDC)wp, album, &all);
    album = GetAlbumRecord(number);
    if (album) {
        album->turnDirection = turn;
        album->openingAnimationPending = fade;
    }
    return 0;
}

// Returns an item index that may lie just outside the array on purpose. With 10 items, Home gives
// -1 and End gives 10; MoveAlbumFocus receives these as they are, while the selection branch of
// OnAlbumKeyDown clamps them to 0 and 9. The page keys start from the shown spread and not from
// index.
static int NavigationTarget(AlbumRecord* album, UINT key, int index)
{
    switch (key) {
    case VK_PRIOR:
        // On the first spread Page Up gives the same result as Home.
        if (GetSpreadFirstItem(album, album->spreadFirstItem) == 0)
            return -1;
        // The last item of the previous spread is mapped to the first item of its spread, so
        // paging back lands at the start of that spread.
        return GetSpreadFirstItem(album, GetPrevSpreadLastItem(album));
    case VK_NEXT: return GetNextSpreadFirstItem(album);
    case VK_END: return album->frameCount;
    case VK_HOME: return -1;
    case VK_LEFT:
    case VK_UP: return index - 1;
    default: // VK_RIGHT, VK_DOWN
        return index + 1;
    }
}

static int IsNavigationKey(UINT key)
{
    return key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_LEFT ||
           key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

// Digits 1 to 8 choose designs 0 to 7. The key handler also passes 9, which is dropped here, and
// in ViewerMode the design cannot be changed by key.
static void SelectPageSurface(AlbumRecord* album, int digit)
{
    if (ProgramState.ViewerMode || digit < 1 || digit > 8)
        return;
    album->mountDesign = digit - 1;
    InvalidateRect(album->window, nullptr, FALSE);
}

static LRESULT OnAlbumKeyDown(HWND window, UINT, WPARAM wp, LPARAM)
{
    CloseItemPlayers(1); // the spread's players live only while nothing happens to it
    if (wp == VK_F12) {
        if (ProgramState.BookshelfWindow)
            PostMessageA(ProgramState.BookshelfWindow, UM_RUNWIZARD, 0, 0);
        return 0;
    }
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album))
        return 0;
    if (IsPackedCoverKeyHeld()) {
        ExportPackedCoverFile(window, album);
        return 0;
    }
    if (IsAnimatedBookendKeyHeld()) {
        MakeAnimatedBookend(window, album);
        return 0;
    }
    SettleTextEffects(album);
    UINT key = (UINT)wp;
    // Command keys are tried with the key as pressed. The arrows are mirrored afterwards, so in a
    // right-to-left album the left arrow becomes VK_RIGHT and moves to index + 1.
    if (HandleAlbumCommandKey(window, album, key))
        return 0;
    if (IsRightToLeft(album) && (key == VK_LEFT || key == VK_RIGHT))
        key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    if (IsNavigationKey(key)) {
        // with Shift or Ctrl the keys move from the anchor and extend the selection to there
        static int keyAnchor = -1;
        // The static anchor is shared by all album windows; -1 means that no extension is under
        // way.
        int shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
        if (!shift && !ctrl) {
            keyAnchor = -1;
            if (HasMultiSelection(album))
                ClearSelection(album);
            MoveAlbumFocus(album, NavigationTarget(album, key, album->focusItem));
            return 0;
        }
        // An anchor left from another album, or from before items were removed, can lie past the
        // end, so the extension then starts at the focus item.
        if (keyAnchor < 0 || keyAnchor >= album->frameCount)
            keyAnchor = album->focusItem;
        int i = NavigationTarget(album, key, keyAnchor);
        // The selection is extended only on an open spread. On a cover the key is still used up
        // but changes nothing.
        if (album->items && album->frameCount > 0 && !album->frontCoverShown && !album->backCoverShown) {
            int clamped = i < 0 ? 0 : i >= album->frameCount ? album->frameCount - 1 : i;
            ExtendSelection(window, album, clamped, shift, ctrl);
            // The clamped item becomes the next starting point. With 10 items and the anchor at 9,
            // Shift+Right gives 10, is clamped to 9 and stays there.
            keyAnchor = clamped;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    // Posting lets this handler finish before the window is closed.
    if (key == VK_ESCAPE)
        PostMessageA(window, WM_CLOSE, 0, 0);
    else if (key >= '1' && key <= '9')
        SelectPageSurface(album, key - '0');
    else if (key >= VK_NUMPAD1 && key <= VK_NUMPAD9)
        SelectPageSurface(album, key - VK_NUMPAD0);
    return 0;
}

// Rotation not yet turned into a page change, shared by all album windows.
static int WheelAccumulator;
// Set while the wheel handler sends its key messages; a wheel message arriving meanwhile is
// ignored.
static int HandlingWheel;

static LRESULT OnAlbumMouseWheel(HWND window, UINT, WPARAM wp, LPARAM lp)
{
    if (IsBalloonTipScrollable()) { // the wheel scrolls the tip over the view
        PostMessageA(GetBalloonTipWindow(), WM_MOUSEWHEEL, wp, lp);
        return 0;
    }
    CloseItemPlayers(1); // the spread's players live only while nothing happens to it
    AlbumRecord* album;
    if (HandlingWheel || !GetAlbumByWindow(window, &album))
        return 0;
    HandlingWheel = 1;
    SettleTextEffects(album);
    // The high word is signed, negative when turned towards the user. Two turns of 60 add up to
    // 120, giving one Page Up and leaving 0.
    WheelAccumulator += (short)HIWORD(wp);
    // SendMessageA finishes one page change before the next starts. The key handler reads Shift
    // and Ctrl itself, so holding one of them while turning the wheel extends the selection.
    for (; WheelAccumulator >= WHEEL_DELTA; WheelAccumulator -= WHEEL_DELTA)
        SendMessageA(window, WM_KEYDOWN, VK_PRIOR, 0);
    for (; WheelAccumulator <= -WHEEL_DELTA; WheelAccumulator += WHEEL_DELTA)
        SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    HandlingWheel = 0;
    return 0;
}

static LRESULT OnAlbumTimer(HWND window, UINT, WPARAM wp, LPARAM)
{
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album))
        return 0;
    if (wp == TIMER_ALBUM_THUMBNAILS) {
        // Windows timers repeat, so this one is killed on its first tick to start the thumbnail
        // thread once.
        KillTimer(window, TIMER_ALBUM_THUMBNAILS);
        album->thumbnailTimer = 0;
        StartAlbumThumbnailThread(album);
    } else if (wp == TIMER_ALBUM_REMOVAL)
        OnAlbumRemovalTimer(album);
    return 0;
}

// Owner-drawn menu items of the context menu, and the title buttons.
static LRESULT OnAlbumDrawItem(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lp;
    if (item && item->CtlType == ODT_MENU)
        return OnDrawMenuItem(window, message, wp, lp);
    return DrawAlbumTitleButton(window, item);
}

// WM_SIZE and WM_MOVE share one handler, which tells them apart by the message number.
static const WindowMessageEntry AlbumWindowEntries[] = {
    { WM_CREATE, OnAlbumCreate },
    { WM_SETFOCUS, OnAlbumSetFocus },
    { WM_KILLFOCUS, OnAlbumKillFocus },
    { WM_WINDOWPOSCHANGING, OnAlbumWindowPosChanging },
    { WM_SIZE, OnAlbumSizeOrMove },
    { WM_MOVE, OnAlbumSizeOrMove },
    { WM_PAINT, OnAlbumPaint },
    { WM_PRINTCLIENT, OnAlbumPrintClient },
    { WM_KEYDOWN, OnAlbumKeyDown },
    { WM_MOUSEWHEEL, OnAlbumMouseWheel },
    { WM_TIMER, OnAlbumTimer },
    { WM_LBUTTONDOWN, OnAlbumLButtonDown },
    { WM_LBUTTONDBLCLK, OnAlbumLButtonDblClk },
    { WM_RBUTTONDOWN, OnAlbumRButtonDown },
    { WM_MOUSEMOVE, OnAlbumMouseMove },
    { WM_CONTEXTMENU, OnAlbumContextMenu },
    { WM_MEASUREITEM, OnMeasureMenuItem },
    { WM_DRAWITEM, OnAlbumDrawItem },
    { WM_DROPFILES, OnAlbumDropFiles },
    { WM_COMMAND, OnAlbumCommand },
    { UM_INSERTPICTURE, OnAlbumInsertPicture },
    { UM_ADOPTALBUMFILES, OnAlbumAdoptFiles },
    { UM_PLAYITEMSOUND, OnAlbumPlayItemSound },
    { UM_PLAYPAGEMEDIA, OnAlbumPlayPageMedia },
    { MCIWNDM_NOTIFYMODE, OnAlbumMciNotifyMode },
    { UM_RENDERDRAGDATA, OnRenderDragData },
    { WM_DESTROY, OnAlbumDestroy },
};
static WINDOW_MESSAGE_TABLE(AlbumWindowMessageTable, AlbumWindowEntries);

LRESULT CALLBACK AlbumWndProc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    return DispatchMainWindowMessage(&AlbumWindowMessageTable, window, message, wp, lp);
}
