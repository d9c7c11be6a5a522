// Mouse input of the album window: a left press is tried against the window's zones in a fixed
// order; the move handler shows the cursor of the zone under the pointer and lets the focus follow.
#include "AlbumCommandHost.h"
#include "AlbumMouse.h"
#include "AlbumItemSounds.h"
#include "AlbumFrameEdit.h"
#include "AlbumHitTest.h"
#include "AlbumPageTurn.h"
#include "AlbumPointerLoop.h"
#include "AlbumSelection.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumWindowPlacement.h"
#include "AlbumWindowTracking.h"
#include "AlbumStoreHost.h"
#include "AlbumFolder.h"
#include "AlbumItemKinds.h"
#include "PageGeometry.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "BalloonHelp.h"
#include "Common.h"
#include "AlbumWorkers.h"
#include "AlbumTextEffect.h"

// Turns mouse messages of the album window into page turns, window moves, selection, opening and
// focus changes. A left press passes a chain of zone tests and the first zone that takes it ends
// the handling; on an item it reaches HoldOnItem, which reads pointer messages itself until the
// release, so click, drag and opening are all decided within one button-down message. The move
// handler asks the same zones for a cursor and then lets the focus follow. Both must test
// overlapping zones in the same order, or the cursor would promise something the press doesn't do.
// focusItem ties them together: hovering or pressing sets it, and a double click opens it.
int AlbumDragStartedHere;
int LastHoveredItem = -1;
// Windows also sends move messages when the pointer stands still, for instance after a window
// change, so the last position is kept to tell real movement.
static POINT LastPointer = { -1, -1 };
static int PointerOffItems; // the pointer left every item since the focus moved

int IsPointerOffItems(void)
{
    return PointerOffItems;
}

// The two distances are squares, which saves a root: 4 means 2 pixels and 64 means 8. A move by 2
// and 1 gives 5 and starts a drag, while a release 6 and 5 away gives 61 and still counts as a
// click.
enum { ACTIVATION_GRACE_MS = 100, OPEN_DISTANCE_SQUARED = 64, DRAG_DISTANCE_SQUARED = 4 };
enum { ITEM_KIND_LINK = 4103, ITEM_KIND_CONTROL_BUTTON = 4106 };

static POINT PointOf(LPARAM lp)
{
    // While the mouse is captured, coordinates left of or above the window are negative, and the
    // casts to short keep that sign.
    POINT p = { (short)LOWORD(lp), (short)HIWORD(lp) };
    return p;
}

static int HasFlag(const AlbumRecord* album, int n, int bit)
{
    return GetFrameFlag(&album->items[n], bit);
}

static int OpensOnSingleClick(const AlbumRecord* album, int n)
{
    // With Opening off every item opens on one click; with it on only items carrying the flag do,
    // and the others wait for the double click.
    return !album->Opening || HasFlag(album, n, FRAME_FLAG_SINGLECLICK);
}

static void OpenItemPicture(HWND window, AlbumRecord* album, int n)
{
    char path[MAX_PATH];
    if (!GetItemPicturePath(album, n, path))
        return;
    PlaySoundEffect("pushbtn.wav");
    HostOpenItemFile(window, path, GetAlbumNumber(album), n, 1, 0);
}

static void SetFocusItem(AlbumRecord* album, int n)
{
    // This runs on mouse moves too, so an unchanged focus must not cause a redraw.
    if (album->focusItem == n)
        return;
    album->focusItem = n;
    RedrawAlbum(album, nullptr);
}

static void CloseOnFrontCover(AlbumRecord* album)
{
    // The spread is reset along with the cover, so that opening the book from the front shows the
    // first spread.
    album->focusItem = album->spreadFirstItem = 0;
    album->frontCoverShown = 1;
    album->backCoverShown = 0;
    album->turnDirection = TURN_BACKWARD;
    RedrawAlbum(album, nullptr);
}

static void CloseOnBackCover(AlbumRecord* album)
{
    album->focusItem = album->spreadFirstItem = GetLastSpreadFirstItem(album);
    album->frontCoverShown = 0;
    album->backCoverShown = 1;
    album->turnDirection = TURN_FORWARD;
    RedrawAlbum(album, nullptr);
}

static void OpenBook(AlbumRecord* album, int fromFront)
{
    album->frontCoverShown = album->backCoverShown = 0;
    album->turnDirection = fromFront ? TURN_OPEN_FRONT : TURN_OPEN_BACK;
    // From the back the last spread is set here. From the front the spread stays as it is, which
    // after CloseOnFrontCover is the first.
    if (!fromFront)
        album->focusItem = album->spreadFirstItem = GetLastSpreadFirstItem(album);
    // The layout comes before the redraw, as painting needs the positions of the spread now shown.
    LayoutCurrentSpread(album);
    RedrawAlbum(album, nullptr);
}

// A press on the handles of a frame or a text box; 1 when it was theirs.
static int PressOnHandles(AlbumRecord* album, POINT pt)
{
    int item = -1;
    int corner = HitTestTextBoxCorner(album, pt, &item);
    // A text box corner whose resize is refused does not end the search: the frame handles at the
    // same point still get their turn.
    if (corner && ResizeTextBox(album, item, pt, corner))
        return 1;
    item = -1;
    int handle = HitTestItemHandles(album, pt, &item);
    return handle && ResizeOrRotateFrame(album, item, pt, handle);
}

// Press and hold on an item: a drag beyond 2 pixels takes the item along; a release opens it.
static void HoldOnItem(HWND window, AlbumRecord* album, int item, POINT pt, int textHit, int wasSelected,
                       int selectionCleared)
{
    // Distances are measured in screen coordinates, the form in which the pointer messages bring
    // them; pt stays in client coordinates for the drag.
    POINT press = pt;
    ClientToScreen(window, &press);
    POINT release = press;
    WPARAM keys = 0;
    // Without the capture, a release outside the window would never arrive and the loop would miss
    // the end of the press.
    SetCapture(window);
    PointerMessage m;
    while (NextPointerMessage(window, &m)) {
        if (IsButtonUp(m.message)) {
            keys = m.keys;
            release = m.screen;
            break;
        }
        if (m.message != WM_MOUSEMOVE)
            continue;
        release = m.screen;
        if (SquaredDistance(m.screen, press) > DRAG_DISTANCE_SQUARED) {
            // The capture is given up before the drag, which tracks the mouse by itself.
            ReleaseCapture();
            StopAlbumThumbnailThread(album);
            // The mark is set only for the duration of BeginItemDrag, so it holds for exactly the
            // drags that began in an album window.
            AlbumDragStartedHere = 1;
            BeginItemDrag(album, item, pt, textHit);
            AlbumDragStartedHere = 0;
            return;
        }
    }
    if (GetCapture() == window)
        ReleaseCapture();
    // The keys held at the release decide here, not those of the press, which PressOnSpread has
    // already used.
    int shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
    if ((shift || ctrl) && !textHit) {
        // An item that was not selected before has just been added by the press. Only one selected
        // earlier is handled again here, otherwise the same click would add it and take it out at
        // once.
        if (item != album->focusItem && wasSelected)
            ExtendSelection(window, album, item, shift, ctrl);
        else if (ctrl && item == album->focusItem && HasMultiSelection(album))
            ExtendSelection(window, album, item, 0, 1);
        RedrawAlbum(album, nullptr);
        return;
    }
    // A plain click on a member of a group dissolves the group. That uses up the click, so nothing
    // is opened.
    if (HasMultiSelection(album)) {
        ClearSelection(album);
        selectionCleared = 1;
    }
    if (textHit || selectionCleared)
        return;
    SetFocusItem(album, item);
    // The focus has already moved at this point; an empty frame or a release more than 8 pixels
    // away just doesn't open anything.
    if (!IsItemFilled(album, item) || SquaredDistance(release, press) > OPEN_DISTANCE_SQUARED)
        return;
    if (OpensOnSingleClick(album, item))
        OpenItemPicture(window, album, item);
    else if (HasFlag(album, item, FRAME_FLAG_ANIMATION))
        RedrawAlbum(album, nullptr); // the animation starts over
}

static void PressOnSpread(HWND window, AlbumRecord* album, POINT pt, WPARAM keys)
{
    if (IsPointOnFrontCoverTab(album, pt)) {
        CloseOnFrontCover(album);
        return;
    }
    if (IsPointOnBackCoverTab(album, pt)) {
        CloseOnBackCover(album);
        return;
    }
    // Handles and page zones can overlap. With HideCurl set the handles win; otherwise the page
    // zones are tried first and the handles afterwards. SpreadCursor follows the same rule.
    if (album->HideCurl && PressOnHandles(album, pt))
        return;
    if (IsPointOnPrevPageZone(album, pt)) {
        // Turning back from page 0 closes the book on its front cover; turning on past the last
        // item closes it on the back cover.
        if (GetCurrentPage(album) != 0)
            TurnToItemSpread(album, GetPrevSpreadLastItem(album));
        else
            CloseOnFrontCover(album);
        return;
    }
    if (IsPointOnNextPageZone(album, pt)) {
        int next = GetNextSpreadFirstItem(album);
        if (next < album->frameCount)
            TurnToItemSpread(album, next);
        else
            CloseOnBackCover(album);
        return;
    }
    if (!album->HideCurl && PressOnHandles(album, pt))
        return;
    int kind;
    int item = ItemAtPoint(album, pt, &kind);
    if (item < 0) {
        // Beside the items a press may move the slider or the window. Only a press that neither of
        // them takes clears the selection.
        if (!TrackPageSlider(album, pt) && !DragAlbumWindow(album, pt))
            ClearSelection(album);
        return;
    }
    int shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
    int textHit = 0;
    // With Shift or Ctrl held a press on text counts as a press on the item, so text boxes can be
    // used to build a selection too.
    if (kind == ITEM_HIT_TEXT && !shift && !ctrl) {
        textHit = 1;
        if (album->focusItem != item) {
            ClearSelection(album);
            SetFocusItem(album, item);
        }
    }
    if (kind == ITEM_HIT_PICTURE && album->DspIco) {
        int iconItem, icon;
        // An icon takes the press before selection and dragging see it. The icon may belong to
        // another item than the one hit, so the focus goes to iconItem.
        if (TrackMediaIconClick(album, pt, &iconItem, &icon)) {
            ClearSelection(album);
            SetFocusItem(album, iconItem);
            return;
        }
    }
    if (TrackPageSlider(album, pt))
        return;
    // Remembered before the selection changes below, because HoldOnItem has to know the state from
    // before the press.
    int wasSelected = IsItemSelected(album, item);
    int cleared = 0;
    // With focus on 3 and 5 selected, a plain press on 8 drops the group, moves the focus to 8 and
    // sets cleared, so the release won't open 8. With Ctrl held the press extends the selection
    // instead.
    if (item != album->focusItem && !wasSelected) {
        if (HasMultiSelection(album) && !shift && !ctrl) {
            ClearSelection(album);
            cleared = 1;
        } else {
            ExtendSelection(window, album, item, shift, ctrl);
        }
        // While a group exists the focus item stays where it is.
        if (!HasMultiSelection(album))
            SetFocusItem(album, item);
    }
    HoldOnItem(window, album, item, pt, textHit, wasSelected, cleared);
}

LRESULT OnAlbumLButtonDown(HWND window, UINT, WPARAM wp, LPARAM lp)
{
    CloseItemPlayers(1); // the spread's players live only while nothing happens to it
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album) || !album->items)
        return 0;
    // a tip that stays while the mouse moves to it keeps the frame it was made for
    if (IsBalloonTipShown())
        return 0;
    POINT pt = PointOf(lp);
    // While a text effect is being placed every press belongs to it, wherever it lands.
    if (IsTextEffectPlacing(album)) {
        PickTextEffectGuideLine(album, window);
        return 0;
    }
    if (HasPageTextEffect(album)) {
        int part = PageTextEffectPortion(album, pt);
        if (part) {
            DragTextEffectGuide(album, pt, part);
            return 0;
        }
        // A press outside the effect makes it an item and is then handled like any other press, so
        // one click both finishes the effect and acts on what lies under it.
        CommitTextEffectAsItem(album);
    }
    int zone = HitTestAlbumWindowEdge(album, pt);
    if (zone) {
        ZoomAlbumWindowByEdge(album, pt, zone);
        return 0;
    }
    if (IsPointOnMenuButton(album, pt)) {
        ShowAlbumSystemMenu(album, pt);
        return 0;
    }
    // The click that brings the window to the front should not turn a page or open an item as
    // well. Edges and the menu button are tested earlier and so work at once. The unsigned
    // subtraction stays right when the tick count wraps.
    if (GetTickCount() - album->lastActivationTick < ACTIVATION_GRACE_MS)
        return 0;
    // A closed book offers only the other cover's tab and the zone that opens it; anywhere else
    // the press moves the window.
    if (album->frontCoverShown) {
        if (IsPointOnBackCoverTab(album, pt))
            CloseOnBackCover(album);
        else if (IsPointOnNextPageZone(album, pt))
            OpenBook(album, 1);
        else
            DragAlbumWindow(album, pt);
        return 0;
    }
    if (album->backCoverShown) {
        if (IsPointOnFrontCoverTab(album, pt))
            CloseOnFrontCover(album);
        else if (IsPointOnPrevPageZone(album, pt))
            OpenBook(album, 0);
        else
            DragAlbumWindow(album, pt);
        return 0;
    }
    PressOnSpread(window, album, pt, wp);
    return 0;
}

// The fit-to-screen zoom and back to the zoom before it.
static void ToggleFitZoom(AlbumRecord* album)
{
    RECT work = ProgramState.WorkArea;
    int fit = GetAlbumFitZoom(&work);
    if (album->zoom != fit) {
        // Position and zoom are saved before either changes, as they are what the next double
        // click goes back to.
        GetWindowRect(album->window, &album->restoreRect);
        album->previousZoom = album->zoom;
        // The zoom is set before the width and height are asked for, so they describe the window
        // at its new size.
        album->zoom = fit;
        int w = GetAlbumWindowWidth(album), h = GetAlbumWindowHeight(album);
        // The window is centred in the work area: with a work area 1920 wide and a window of 1200,
        // left becomes 360.
        RECT r = { work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2,
                   0, 0 };
        r.right = r.left + w;
        r.bottom = r.top + h;
        ResizeAlbumWindowToZoom(album, fit, &r);
    } else if (album->zoom != album->previousZoom && !IsRectEmpty(&album->restoreRect)) {
        // The saved rectangle gives only the corner; the size is computed anew for the old zoom.
        // It is emptied as it is used, so each fit can be undone once.
        RECT r = album->restoreRect;
        SetRectEmpty(&album->restoreRect);
        int z = album->previousZoom;
        album->zoom = z;
        r.right = r.left + GetAlbumWindowWidth(album);
        r.bottom = r.top + GetAlbumWindowHeight(album);
        ResizeAlbumWindowToZoom(album, z, &r);
    }
}

LRESULT OnAlbumLButtonDblClk(HWND window, UINT, WPARAM, LPARAM lp)
{
    CloseItemPlayers(1); // the spread's players live only while nothing happens to it
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album) || !album->items)
        return 0;
    SettleTextEffects(album);
    POINT pt = PointOf(lp);
    if (IsPointOnMenuButton(album, pt)) {
        // The close is posted, not sent, so this handler has returned before the window and its
        // record go away.
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    int kind;
    int item = ItemAtPoint(album, pt, &kind);
    if (item >= 0) {
        if (kind == ITEM_HIT_TEXT && IsItemFilled(album, item)) {
            EditItemMemo(window, album, item);
            return 0;
        }
        // Items that open on a single click are left out, as the first click of the pair has
        // already opened them. The item opened is the focus item, which that first click has set.
        if (kind == ITEM_HIT_PICTURE && album->Opening && IsItemFilled(album, item) &&
            !HasFlag(album, item, FRAME_FLAG_SINGLECLICK))
            OpenItemPicture(window, album, album->focusItem);
        return 0;
    }
    if (IsPointAbovePages(album, pt))
        ToggleFitZoom(album);
    return 0;
}

LRESULT OnAlbumRButtonDown(HWND window, UINT, WPARAM, LPARAM lp)
{
    CloseItemPlayers(1); // the spread's players live only while nothing happens to it
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album))
        return 0;
    SettleTextEffects(album);
    POINT pt = PointOf(lp);
    // A nonzero result means that the press was on the system menu's zone and is used up.
    if (ShowAlbumSystemMenu(album, pt))
        return 0;
    if (ProgramState.ViewerMode && HasMultiSelection(album))
        ClearSelection(album);
    // the menu shows on the press; the release's WM_CONTEXTMENU is then passed over
    POINT screen = pt;
    ClientToScreen(window, &screen);
    // A mark left from an earlier press would make the call below return without showing a menu,
    // so it is cleared first and set only afterwards.
    AlbumMenuShownOnPress = 0;
    OnAlbumContextMenu(window, WM_CONTEXTMENU, (WPARAM)window, MAKELPARAM(screen.x, screen.y));
    AlbumMenuShownOnPress = 1;
    return 0;
}

static int CoverZoneCursor(const AlbumRecord* album, POINT pt)
{
    int slot = -1;
    if (IsPointOnFrontCoverTab(album, pt))
        slot = CUR_HANDLLCUR;
    else if (IsPointOnBackCoverTab(album, pt))
        slot = CUR_HANDRRCUR;
    else if (IsPointOnPrevPageZone(album, pt))
        slot = CUR_HANDLCUR;
    else if (IsPointOnNextPageZone(album, pt))
        slot = CUR_HANDRCUR;
    // In a right-to-left album the zones keep their meaning but lie on the other side, so the
    // hands point the other way.
    if (slot >= 0 && IsRightToLeft(album)) {
        static const int mirror[][2] = {
            { CUR_HANDLLCUR, CUR_HANDRRCUR },
            { CUR_HANDRRCUR, CUR_HANDLLCUR },
            { CUR_HANDLCUR, CUR_HANDRCUR },
            { CUR_HANDRCUR, CUR_HANDLCUR },
        };
        for (const auto& m : mirror)
            if (m[0] == slot) {
                slot = m[1];
                // The table holds each pair in both directions; going on after a match would find
                // the reverse entry and swap the cursor back.
                break;
            }
    }
    return slot;
}

static int TurnZoneCursor(const AlbumRecord* album, POINT pt)
{
    if (IsPointOnPrevPageZone(album, pt))
        return IsRightToLeft(album) ? CUR_HANDRCUR : CUR_HANDLCUR;
    if (IsPointOnNextPageZone(album, pt))
        return IsRightToLeft(album) ? CUR_HANDLCUR : CUR_HANDRCUR;
    return -1;
}

// These are negative to stay apart from the program's cursor slots, which are 0 or more. -1
// doubles as "no zone", so a miss in CoverZoneCursor shows as the plain arrow.
static const int CURSOR_ARROW = -1, CURSOR_NWSE = -2, CURSOR_NESW = -3, CURSOR_NS = -4, CURSOR_WE = -5;

// The cursor of the open spread under the pointer: a cursor slot or one of the CURSOR_ values.
static int SpreadCursor(AlbumRecord* album, POINT pt, int shiftOrCtrl)
{
    int kind, item;
    // With Shift or Ctrl held only the items count, since such clicks select; the zones around
    // them are not shown.
    if (shiftOrCtrl) {
        item = ItemAtPoint(album, pt, &kind);
        return item >= 0 && IsItemFilled(album, item) ? CUR_HANDCUR : CURSOR_ARROW;
    }
    if (IsPointOnFrontCoverTab(album, pt) || IsPointOnBackCoverTab(album, pt))
        return CoverZoneCursor(album, pt);
    if (HitTestPageSlider(album, pt))
        return CUR_HANDCUR;
    if (IsPointOutsidePageBand(album, pt))
        return CUR_HANDCUR2;
    // Worked out once but used before or after the handles depending on HideCurl, in step with
    // PressOnSpread.
    int turn = TurnZoneCursor(album, pt);
    if (!album->HideCurl && turn >= 0)
        return turn;
    int corner = HitTestTextBoxCorner(album, pt, &item);
    // Corners 1 and 4 lie on one diagonal and 2 and 3 on the other; handles 1 to 4 are numbered
    // alike.
    if (corner)
        return corner == 1 || corner == 4 ? CURSOR_NWSE : CURSOR_NESW;
    int handle = HitTestItemHandles(album, pt, &item);
    switch (handle) {
    case 1:
    case 4: return CURSOR_NWSE;
    case 2:
    case 3: return CURSOR_NESW;
    case 10:
    case 17: return CUR_ARW_NE;
    case 11:
    case 16: return CUR_ARW_SW;
    case 12:
    case 15: return CUR_ARW_SE;
    case 13:
    case 14: return CUR_ARW_NW;
    default: break;
    }
    if (album->HideCurl && turn >= 0)
        return turn;
    item = ItemAtPoint(album, pt, &kind);
    if (item < 0)
        return CURSOR_ARROW;
    // In viewer mode a text box is not singled out and gets the cursor of its item.
    if (kind == ITEM_HIT_TEXT && !ProgramState.ViewerMode)
        return CURSOR_ARROW;
    int filled = IsItemFilled(album, item);
    if (filled && OpensOnSingleClick(album, item))
        return CUR_HANDCUR;
    int itemKind = album->items[item].kind;
    if (itemKind == ITEM_KIND_CONTROL_BUTTON || itemKind == ITEM_KIND_LINK ||
        HasFlag(album, item, FRAME_FLAG_ANIMATION))
        return CUR_HANDCUR;
    // An empty frame shows a hand only where it can be changed, so not in viewer mode or with the
    // layout locked.
    if (!filled)
        return ProgramState.ViewerMode || album->layoutLock ? CURSOR_ARROW : CUR_HANDCUR2;
    return CURSOR_ARROW;
}

static void ShowCursorOf(int cursor)
{
    switch (cursor) {
    case CURSOR_ARROW: SetStandardCursor(IDC_ARROW); break;
    case CURSOR_NWSE: SetStandardCursor(IDC_SIZENWSE); break;
    case CURSOR_NESW: SetStandardCursor(IDC_SIZENESW); break;
    case CURSOR_NS: SetStandardCursor(IDC_SIZENS); break;
    case CURSOR_WE: SetStandardCursor(IDC_SIZEWE); break;
    default: SetProgramCursor(cursor); break;
    }
}

static int EdgeCursor(int zone)
{
    // Indexed by the edge zone, 1 to 8. Entry 0 only fills the place, because the caller asks for
    // a cursor only when a zone was hit; a new zone number needs an entry here.
    static const int cursors[] = { 0,         CURSOR_NWSE, CURSOR_NESW, CURSOR_NESW, CURSOR_NWSE,
                                   CURSOR_NS, CURSOR_WE,   CURSOR_NS,   CURSOR_WE };
    return cursors[zone];
}

static void FollowPointer(AlbumRecord* album, POINT pt, int shiftOrCtrl)
{
    // A group stays as it is while the pointer travels over other items; otherwise hovering would
    // change its focus item.
    if (HasMultiSelection(album))
        return;
    int kind;
    int item = ItemAtPoint(album, pt, &kind);
    int moved = pt.x != LastPointer.x || pt.y != LastPointer.y;
    if (!shiftOrCtrl && item < 0)
        PointerOffItems = 1;
    // Only entering another item moves the focus, so a focus set some other way stays while the
    // pointer rests. With Shift or Ctrl held the pointer must really have moved as well.
    if (item != LastHoveredItem && item >= 0 && (!shiftOrCtrl || moved)) {
        PointerOffItems = 0;
        SetFocusItem(album, item);
    }
    // Kept even when it is -1, so leaving an item and coming back to it sets the focus again.
    LastHoveredItem = item;
    LastPointer = pt;
}

LRESULT OnAlbumMouseMove(HWND window, UINT, WPARAM wp, LPARAM lp)
{
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album) || !album->items)
        return 0;
    // a tip that stays while the mouse moves to it keeps the frame it was made for
    if (IsBalloonTipShown())
        return 0;
    POINT pt = PointOf(lp);
    if (IsTextEffectPlacing(album)) {
        SetStandardCursor(IDC_ARROW);
        return 0;
    }
    // Without an activation time the window reacts only once it is in front. The first move then
    // stamps the time, and that starts the grace period in which OnAlbumLButtonDown ignores
    // presses.
    if (!album->lastActivationTick) {
        if (GetForegroundWindow() != window) {
            SetStandardCursor(IDC_ARROW);
            return 0;
        }
        album->lastActivationTick = GetTickCount();
    }
    if (int part = HasPageTextEffect(album) ? PageTextEffectPortion(album, pt) : 0) {
        SetProgramCursor(part == 1004 ? CUR_HANDCUR2 : CUR_HANDCUR);
        return 0;
    }
    // From here the order is that of OnAlbumLButtonDown: edges, menu button, covers, then the open
    // spread.
    int zone = HitTestAlbumWindowEdge(album, pt);
    if (zone) {
        ShowCursorOf(EdgeCursor(zone));
        return 0;
    }
    if (IsPointOnMenuButton(album, pt)) {
        SetProgramCursor(CUR_HANDCUR);
        return 0;
    }
    if (album->frontCoverShown || album->backCoverShown) {
        int slot = CoverZoneCursor(album, pt);
        // On a closed book the space outside the zones drags the window, so it gets a hand instead
        // of an arrow.
        SetProgramCursor(slot >= 0 ? slot : CUR_HANDCUR2);
        return 0;
    }
    int shiftOrCtrl = (wp & (MK_SHIFT | MK_CONTROL)) != 0;
    ShowCursorOf(SpreadCursor(album, pt, shiftOrCtrl));
    FollowPointer(album, pt, shiftOrCtrl);
    return 0;
}
