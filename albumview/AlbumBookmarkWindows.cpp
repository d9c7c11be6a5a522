// The bookmark windows of an open album: one small window per bookmark, a tab owned by the album
// window (tab mode) or a line in the bookmark list window (list mode). A click turns to the
// bookmark's spread, a drag carries it out as an album tag file, the context menu edits it.
#include "AlbumBookmarkWindows.h"
#include "AlbumBookmarks.h"
#include "BookmarkTextDialog.h"
#include "AlbumPageTurn.h"
#include "AlbumPointerLoop.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumTagFile.h"
#include "AlbumDesignImages.h"
#include "CommandIds.h"
#include "ContextMenus.h"
#include "DragOut.h"
#include "Menus.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include "MemoryDc.h"
#include <string.h>

// Keeps a row of small windows in step with an album's bookmarks: slot k of bookmarkTabs shows
// slot k of bookmarks, so both arrays must shift together. The measuring loops stop at the first
// empty text, so used slots must stand first without gaps. The window procedures find their record
// by searching the album table for the handle, and search again after a loop that ran messages.
// GetBookmarkTabRect computes the places and sizes, RebuildBookmarkWindows makes the windows from
// them, LayoutBookmarkTabs moves the tabs when the spread or the album window changes, and
// PaintBookmark draws one slot.
static const char kTabClass[] = "VESTORIN_V10_BOOKMARK_WND";
static const char kListClass[] = "VESTORIN_V10_BOOKMARKLIST_WND";

// Lengths are in pixels. Only the cover overlap is scaled by the zoom; the inset on a spread is
// used as it stands.
enum { TAG_FILE_LIFETIME_MS = 1000, TAB_INSET_ON_SPREAD = 6, TAB_COVER_OVERLAP = 4, TAB_FAR_SPREADS = 4 };

const COLORREF BookmarkColours[16] = {
    RGB(208, 208, 255), RGB(208, 255, 208), RGB(255, 208, 208), RGB(255, 255, 255),
    RGB(255, 224, 192), RGB(192, 255, 224), RGB(224, 192, 255), RGB(255, 192, 224),
    RGB(224, 255, 192), RGB(192, 224, 255), RGB(255, 208, 208), RGB(208, 255, 208),
    RGB(208, 208, 255), RGB(255, 255, 160), RGB(160, 255, 255), RGB(255, 160, 255),
};

// The tag file of the last tab drag, deleted by the tab's timer.
static char PendingTagFile[MAX_PATH];

// TagDisp 1 is list mode; any other value gives tabs.
static int ListMode(const AlbumRecord* album)
{
    return album->TagDisp == 1;
}

// Measuring and painting both take the font from here, so a text fits the window sized for it. The
// handle is borrowed, and callers only select it and put the old font back.
static HFONT BookmarkFont(void)
{
    return AlbumDesignImages.bookmarkFont ? AlbumDesignImages.bookmarkFont
                                          : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

// Goes by the class name alone, so it also holds for a tab that no album record lists any more.
// List windows have another class and give 0.
int IsBookmarkWindow(HWND window)
{
    char name[64];
    return window && GetClassNameA(window, name, sizeof(name)) && !strcmp(name, kTabClass);
}

int FindBookmarkOwner(HWND window, AlbumRecord** album, int* slot)
{
    *album = nullptr;
    *slot = -1;
    // Free slots hold a null handle, so a null window would match the first free slot in the
    // table.
    if (!window)
        return 0;
    for (int i = 0; i < AlbumTable.count; i++)
        for (int k = 0; k < ALBUM_BOOKMARK_COUNT; k++)
            if (AlbumTable.records[i].bookmarkTabs[k] == window) {
                *album = &AlbumTable.records[i];
                *slot = k;
                return 1;
            }
    return 0;
}

// The list window's counterpart of FindBookmarkOwner, with the same guard: albums without a list
// hold null, which must not match.
static int FindListOwner(HWND window, AlbumRecord** album)
{
    *album = nullptr;
    for (int i = 0; i < AlbumTable.count; i++)
        if (window && AlbumTable.records[i].bookmarkList == window) {
            *album = &AlbumTable.records[i];
            return 1;
        }
    return 0;
}

int IsBookmarkOnShownSpread(const AlbumRecord* album, int slot)
{
    if (album->frontCoverShown || album->backCoverShown || !album->items || album->frameCount <= 0)
        return 0;
    int frame = album->bookmarks[slot].frame;
    if (frame >= album->frameCount)
        return 0;
    // Two frames share a spread when both lead to the same first item, so the bookmark need not be
    // on the spread's first frame.
    return GetSpreadFirstItem(album, frame) == GetSpreadFirstItem(album, album->spreadFirstItem);
}

// Tabs of pages beyond the shown one stand on the right of a left-to-right book.
static int TabOnRightSide(const AlbumRecord* album, int slot)
{
    // A page equal to the current one is not beyond it, so its tab stands on the left, or on the
    // right in a right-to-left book.
    int beyond = GetItemSidePage(album, album->bookmarks[slot].frame) > GetCurrentPage(album);
    return IsRightToLeft(album) ? !beyond : beyond;
}

static SIZE MeasureText(HDC dc, const char* text)
{
    SIZE size = { 0, 0 };
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    return size;
}

// Besides measuring, this may change the record: a text that is too long is cut in place and the
// call still gives 0. The next call then measures the cut text. Callers take 0 as "no window for
// this slot", and LayoutBookmarkTabs even drops the bookmark.
int GetBookmarkTabRect(AlbumRecord* album, int slot, RECT* out)
{
    if (slot < 0 || slot >= ALBUM_BOOKMARK_COUNT || !album->bookmarks[slot].text[0])
        return 0;
    AlbumBookmark* mark = &album->bookmarks[slot];
    // strnlen stops at the field's size, so a text without a terminator is not read past its end.
    if (strnlen(mark->text, sizeof(mark->text)) > BOOKMARK_TEXT_MAX) {
        mark->text[BOOKMARK_TEXT_MAX] = 0;
        return 0;
    }
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, BookmarkFont());
    // One digit gives the line height for all slots, so the lines of the list stack evenly
    // whatever their texts hold.
    int lineHeight = MeasureText(dc, "8").cy;
    int textWidth = MeasureText(dc, mark->text).cx;
    int widest = 0;
    // All texts are measured, not just this slot's, because the lines of the list share the width
    // of the widest one.
    for (int k = 0; k < ALBUM_BOOKMARK_COUNT && album->bookmarks[k].text[0]; k++) {
        int w = MeasureText(dc, album->bookmarks[k].text).cx;
        if (w > widest)
            widest = w;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Client coordinates of the list window: with a line height of 13 and a widest text of 90,
    // slot 2 gets 0, 26, 92, 39. This case comes before the window test, as it needs no album
    // window.
    if (ListMode(album)) {
        SetRect(out, 0, lineHeight * slot, widest + 2, lineHeight * (slot + 1));
        return 1;
    }
    if (!album->window)
        return 0;
    RECT window;
    GetWindowRect(album->window, &window);
    POINT origin = { 0, 0 };
    ClientToScreen(album->window, &origin);
    int width = textWidth + BOOKMARK_TAB_PADDING;
    // Slots are 28 apart and a tab is 20 high, which leaves a gap of 8. Slot 2 starts 2 * 28 + 8 =
    // 64 below the top of the spread.
    int top = origin.y + GetSpreadTop(album) + slot * BOOKMARK_TAB_STEP + 8;
    int spreadLeft = GetSpreadLeft(album);
    int left;
    int rightToLeft = IsRightToLeft(album);
    if (album->frontCoverShown || album->backCoverShown) {
        // With a cover shown all tabs stand on one side: the right for the front cover of a
        // left-to-right book, the left for its back cover, and the reverse for a right-to-left
        // book.
        int onRight = album->frontCoverShown ? !rightToLeft : rightToLeft;
        left = onRight ? window.right - ZoomLength(album, TAB_COVER_OVERLAP)
                       : window.left + ZoomLength(album, TAB_COVER_OVERLAP) - width;
    } else {
        int inset = TAB_INSET_ON_SPREAD;
        if (!IsBookmarkOnShownSpread(album, slot)) {
            int n = GetItemPage(album, mark->frame) -
                    GetItemPage(album, GetSpreadFirstItem(album, album->spreadFirstItem));
            // Two pages make a spread, so half the page distance is the distance in spreads. A
            // bookmark 6 pages away gives n = 3 and an inset of -6; from 4 spreads on it stays at
            // -8. The further the page, the further out its tab stands, while a tab of the shown
            // spread reaches 6 inward.
            n = (n < 0 ? -n : n) / 2;
            inset = -2 * (n < TAB_FAR_SPREADS ? n : TAB_FAR_SPREADS);
        }
        // A positive inset moves the tab towards the book on either side. On the left the tab's
        // right edge is what is placed, so its width is taken off.
        left = TabOnRightSide(album, slot) ? window.right - inset - spreadLeft
                                           : window.left + spreadLeft + inset - width;
    }
    SetRect(out, left, top, left + width, top + BOOKMARK_TAB_HEIGHT);
    return 1;
}

static LRESULT CALLBACK BookmarkTabProc(HWND window, UINT message, WPARAM wp, LPARAM lp);
static LRESULT CALLBACK BookmarkListProc(HWND window, UINT message, WPARAM wp, LPARAM lp);

// Can be called before each window is made: a class that is already registered counts as success.
static int RegisterBookmarkClass(const char* name, WNDPROC proc)
{
    WNDCLASSA wc;
    if (GetClassInfoA(ProgramState.Instance, name, &wc))
        return 1;
    ZeroMemory(&wc, sizeof(wc));
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = proc;
    wc.hInstance = ProgramState.Instance;
    // The null brush leaves the background unerased, so a tab does not flash before its finished
    // picture is copied in.
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

// A minimized window still counts as visible for IsWindowVisible, so IsIconic is asked as well.
static int AlbumShown(const AlbumRecord* album)
{
    return album->window && IsWindowVisible(album->window) && !IsIconic(album->window);
}

// Stores the handle in the slot without looking at what was there, so the slot must be free. In
// list mode the list window must exist first, since it becomes the parent.
int CreateBookmarkTab(AlbumRecord* album, int slot)
{
    if (!album->window || !IsWindow(album->window))
        return 0;
    RECT r;
    if (!GetBookmarkTabRect(album, slot, &r) || !RegisterBookmarkClass(kTabClass, BookmarkTabProc))
        return 0;
    HWND tab;
    if (ListMode(album)) {
        if (!album->bookmarkList)
            return 0;
        tab = CreateWindowExA(WS_EX_TOOLWINDOW, kTabClass, "", WS_CHILD, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, album->bookmarkList, nullptr, ProgramState.Instance, nullptr);
    } else {
        // An owned popup, not a child: it can stand outside the album window's client area, stays
        // above that window and is destroyed with it.
        tab = CreateWindowExA(WS_EX_TOOLWINDOW, kTabClass, "", WS_POPUP, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, album->window, nullptr, ProgramState.Instance, nullptr);
    }
    if (!tab)
        return 0;
    album->bookmarkTabs[slot] = tab;
    // A tab of a hidden or minimized album stays hidden until LayoutBookmarkTabs shows it. A line
    // of the list is shown at once, as a child appears only with its parent.
    if (ListMode(album) || AlbumShown(album)) {
        ShowWindow(tab, SW_SHOWNOACTIVATE);
        UpdateWindow(tab);
    }
    return 1;
}

// Sizes the window so that its client area is width x height; the frame's own size is found by
// trying, since a captioned window may refuse a size below its minimum.
static void SetClientSize(HWND window, int width, int height)
{
    RECT want = { 0, 0, width, height };
    AdjustWindowRectEx(&want, (DWORD)GetWindowLongA(window, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongA(window, GWL_EXSTYLE));
    int w = want.right - want.left, h = want.bottom - want.top;
    // Each round adds what the client area lacks: if 80 was wanted and 76 came out, the outer
    // width grows by 4. Four rounds bound the loop when the system keeps refusing the size.
    for (int step = 0; step < 4; step++) {
        SetWindowPos(window, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client;
        GetClientRect(window, &client);
        if (client.right == width && client.bottom == height)
            return;
        w += width - client.right;
        h += height - client.bottom;
    }
}

static int CreateBookmarkListWindow(AlbumRecord* album, const POINT* screen)
{
    int height = 0, width = 0;
    for (int k = 0; k < ALBUM_BOOKMARK_COUNT && album->bookmarks[k].text[0]; k++) {
        RECT r;
        if (GetBookmarkTabRect(album, k, &r)) {
            height += r.bottom - r.top;
            // The last width serves for all, as lines in list mode are equally wide.
            width = r.right - r.left;
        }
    }
    if (!RegisterBookmarkClass(kListClass, BookmarkListProc))
        return 0;
    // Made hidden at 1 x 1. It is sized next, because its outer width is needed to place it in a
    // right-to-left book, and shown last, so that it does not jump on the screen.
    HWND list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, kListClass, album->title,
                                WS_POPUPWINDOW | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 1, 1, album->window,
                                nullptr, ProgramState.Instance, nullptr);
    if (!list)
        return 0;
    album->bookmarkList = list;
    SetClientSize(list, width, height);
    RECT outer, window;
    GetWindowRect(list, &outer);
    GetWindowRect(album->window, &window);
    POINT at;
    if (screen)
        at = *screen;
    else {
        at.x = IsRightToLeft(album) ? window.right - (outer.right - outer.left) - GetSpreadLeft(album)
                                    : window.left + GetSpreadLeft(album);
        at.y = window.top + GetSpreadTop(album);
    }
    SetWindowPos(list, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(list, SW_SHOWNOACTIVATE);
    return 1;
}

// Each handle is cleared before its window is destroyed, so the WM_DESTROY handlers find no owner
// and leave the record alone. The lines go before the list that is their parent. IsWindow passes
// over handles whose window has already gone with its owner.
void DestroyBookmarkWindows(AlbumRecord* album)
{
    for (int k = 0; k < ALBUM_BOOKMARK_COUNT; k++) {
        HWND tab = album->bookmarkTabs[k];
        album->bookmarkTabs[k] = nullptr;
        if (tab && IsWindow(tab))
            DestroyWindow(tab);
    }
    HWND list = album->bookmarkList;
    album->bookmarkList = nullptr;
    if (list && IsWindow(list))
        DestroyWindow(list);
}

// Closes the gap by moving later bookmarks and their window handles down together, then empties
// the last slot. It destroys no window: the handle in the dropped slot is overwritten, so its
// window must be gone already.
static void DropBookmark(AlbumRecord* album, int slot)
{
    for (int k = slot; k < ALBUM_BOOKMARK_COUNT - 1; k++) {
        album->bookmarks[k] = album->bookmarks[k + 1];
        album->bookmarkTabs[k] = album->bookmarkTabs[k + 1];
    }
    memset(&album->bookmarks[ALBUM_BOOKMARK_COUNT - 1], 0, sizeof(AlbumBookmark));
    album->bookmarkTabs[ALBUM_BOOKMARK_COUNT - 1] = nullptr;
}

int RebuildBookmarkWindows(AlbumRecord* album, const POINT* screen)
{
    DestroyBookmarkWindows(album);
    // Runs downwards because DropBookmark moves later slots into k. With slots 3 and 4 both past
    // the end, 4 goes first and then 3; running upwards, the old slot 4 would slip into 3
    // unchecked.
    for (int k = ALBUM_BOOKMARK_COUNT - 1; k >= 0; k--)
        if (album->bookmarks[k].text[0] && album->bookmarks[k].frame >= album->frameCount)
            DropBookmark(album, k);
    // Having no bookmarks or no open window is a success with nothing to make.
    if (!CountBookmarks(album) || !album->window)
        return 1;
    // The list comes before its lines, as CreateBookmarkTab refuses to make a line without it.
    if (ListMode(album) && !CreateBookmarkListWindow(album, screen))
        return 0;
    for (int k = 0; k < ALBUM_BOOKMARK_COUNT; k++)
        if (album->bookmarks[k].text[0] && !album->bookmarkTabs[k])
            CreateBookmarkTab(album, k);
    return 1;
}

void LayoutBookmarkTabs(AlbumRecord* album)
{
    if (ListMode(album) || !album->window)
        return;
    // Dropping a bookmark moves the slots, so the pass starts over. Each restart removes one
    // bookmark, so the passes cannot outnumber the slots by more than one.
    for (int guard = 0; guard <= ALBUM_BOOKMARK_COUNT; guard++) {
        int again = 0;
        for (int k = 0; k < ALBUM_BOOKMARK_COUNT && !again; k++) {
            HWND tab = album->bookmarkTabs[k];
            if (!tab)
                continue;
            if (IsIconic(album->window)) {
                // A minimized album has no spread to stand beside, so its tabs shrink to nothing;
                // the next layout after restoring gives them their size back.
                SetWindowPos(tab, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
                continue;
            }
            RECT r;
            if (!GetBookmarkTabRect(album, k, &r)) {
                // The slot and its handle are emptied before DestroyWindow, so the tab's
                // WM_DESTROY handler does not touch the record while it is being changed.
                album->bookmarks[k].text[0] = 0;
                album->bookmarkTabs[k] = nullptr;
                DestroyWindow(tab);
                DropBookmark(album, k);
                SortBookmarks(album);
                again = 1;
                continue;
            }
            UINT show = AlbumShown(album) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
            SetWindowPos(tab, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | show);
            InvalidateRect(tab, nullptr, FALSE);
        }
        if (!again)
            return;
    }
}

void RedrawBookmarkWindows(AlbumRecord* album)
{
    for (int k = 0; k < ALBUM_BOOKMARK_COUNT; k++)
        if (album->bookmarkTabs[k])
            InvalidateRect(album->bookmarkTabs[k], nullptr, FALSE);
}

void RefreshBookmarkWindows(AlbumRecord* album)
{
    if (album->dragState)
        return; // a frame drag does not move the tabs
    // Lines of the list keep their places when the spread turns; only their highlight changes, so
    // a repaint is enough.
    if (ListMode(album))
        RedrawBookmarkWindows(album);
    else
        LayoutBookmarkTabs(album);
}

void GetBookmarkShownText(const char* text, char* out)
{
    // The length given to lstrcpynA includes the terminator, so at most BOOKMARK_TEXT_MAX bytes of
    // text are copied. "Trip," comes out as "Trip", and "Trip,," loses just one comma.
    lstrcpynA(out, text, BOOKMARK_TEXT_MAX + 1);
    char* last = nullptr;
    for (char* c = out; *c; c = CharNextA(c))
        last = c; // by characters: the last byte may end a double-byte one
    if (last && *last == ',')
        *last = 0;
}

// Opaque text output without any text fills the rectangle with the background colour, so no brush
// has to be made and deleted. It leaves that colour set in the dc.
static void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    RECT r = { left, top, right, bottom };
    SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

static void PaintBookmark(HDC dc, AlbumRecord* album, int slot, int width, int height)
{
    AlbumBookmark* mark = &album->bookmarks[slot];
    // An index outside the palette is put back to 0 in the record itself, before it is used to
    // read BookmarkColours.
    if (mark->color > 15)
        mark->color = 0;
    COLORREF colour = BookmarkColours[mark->color];
    char text[BOOKMARK_TEXT_MAX + 1];
    GetBookmarkShownText(mark->text, text);
    HGDIOBJ oldFont = SelectObject(dc, BookmarkFont());
    SetBkMode(dc, TRANSPARENT);
    RECT all = { 0, 0, width, height };
    int onSpread = IsBookmarkOnShownSpread(album, slot);
    if (ListMode(album)) {
        FillSolid(dc, 0, 0, width, height, onSpread ? RGB(255, 64, 64) : colour);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextA(dc, text, -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        FillSolid(dc, 0, height - 1, width, height, RGB(128, 128, 128));
    } else {
        FillSolid(dc, 0, 0, width, height, RGB(0, 0, 0));
        // The black fill shows through as a border of one pixel. The edge facing the book is left
        // open, so a tab 60 wide on the left is coloured from 1 to 60; a tab of the shown spread
        // gets a border on both sides, 1 to 59.
        int outerLeft = !TabOnRightSide(album, slot);
        int left = outerLeft || onSpread ? 1 : 0;
        int right = !outerLeft || onSpread ? width - 1 : width;
        FillSolid(dc, left, 1, right, height - 1, colour);
        SetBkMode(dc, TRANSPARENT);
        // The same text two pixels lower and to the right in grey; it must be drawn first so that
        // the black text lies over it.
        RECT shadow = { 2, 2, width + 2, height + 2 };
        SetTextColor(dc, RGB(192, 192, 192));
        DrawTextA(dc, text, -1, &shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextA(dc, text, -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
}

static LRESULT OnBookmarkTabPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    AlbumRecord* album;
    int slot;
    RECT client;
    GetClientRect(window, &client);
    // Drawing is skipped for a tab without an owner, of a minimized album or of no size, but
    // BeginPaint and EndPaint still run; otherwise Windows would keep sending WM_PAINT.
    if (FindBookmarkOwner(window, &album, &slot) &&
        !(!ListMode(album) && album->window && IsIconic(album->window)) && client.right > 0 &&
        client.bottom > 0) {
        MemoryDc memory(dc, client.right, client.bottom);
        if (memory.dc) {
            PaintBookmark(memory.dc, album, slot, client.right, client.bottom);
            BitBlt(dc, 0, 0, client.right, client.bottom, memory.dc, 0, 0, SRCCOPY);
        }
    }
    EndPaint(window, &ps);
    return 0;
}

// The class has no cursor of its own, so the hand is set again on each move.
static LRESULT OnBookmarkTabMouseMove(HWND, UINT, WPARAM, LPARAM)
{
    SetProgramCursor(CUR_HANDCUR);
    return 0;
}

// There is one pending path for all tabs, so a new drag from any tab first removes the file of the
// one before. With no path pending only the timer is stopped.
static void DeletePendingTagFile(HWND window)
{
    KillTimer(window, TIMER_TAG_FILE);
    if (PendingTagFile[0])
        DeleteFileA(PendingTagFile);
    PendingTagFile[0] = 0;
}

// Covers a tab destroyed from outside, as with its album window: the slot is cleared here. After
// DestroyBookmarkWindows no owner is found and only the file is left to remove.
static LRESULT OnBookmarkTabDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    AlbumRecord* album;
    int slot;
    if (FindBookmarkOwner(window, &album, &slot))
        album->bookmarkTabs[slot] = nullptr;
    DeletePendingTagFile(window);
    return 0;
}

static LRESULT OnBookmarkTabTimer(HWND window, UINT, WPARAM wp, LPARAM)
{
    if (wp == TIMER_TAG_FILE)
        DeletePendingTagFile(window);
    return 0;
}

// The bookmark leaves as an album tag file, deleted a second after the drag.
static void DragBookmarkOut(HWND tab, AlbumRecord* album, int slot)
{
    DeletePendingTagFile(tab);
    char path[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, path))
        return;
    const AlbumBookmark* mark = &album->bookmarks[slot];
    if (!WriteAlbumTagFile(path, mark->text, mark->color, GetAlbumNumber(album), slot))
        return;
    // Noted before the drag starts, so that the file is also deleted if the tab is destroyed while
    // the drag runs.
    lstrcpynA(PendingTagFile, path, MAX_PATH);
    char paths[1][MAX_PATH];
    lstrcpynA(paths[0], path, MAX_PATH);
    DragFilesOut(tab, 1, paths[0]);
    // The timer belongs to the tab. If the tab is gone or no timer can be had, nothing would
    // delete the file later, so it goes at once.
    if (!IsWindow(tab) || !SetTimer(tab, TIMER_TAG_FILE, TAG_FILE_LIFETIME_MS, nullptr)) {
        DeleteFileA(path);
        PendingTagFile[0] = 0;
        if (IsWindow(tab))
            ShowError(tab, IDS_TIMER_CREATE_FAILED);
    }
}

static void TurnToBookmark(AlbumRecord* album, int slot)
{
    PlaySoundEffect("pushbtn.wav");
    int frame = album->bookmarks[slot].frame;
    if (!album->items || frame >= album->frameCount)
        return;
    // From a cover the spread is set and laid out directly, without TurnToItemSpread. The cover
    // flags must be cleared first, as layout and tab places depend on them.
    if (album->frontCoverShown || album->backCoverShown) {
        album->frontCoverShown = album->backCoverShown = 0;
        album->turnDirection = 0;
        album->focusItem = frame;
        album->spreadFirstItem = GetSpreadFirstItem(album, frame);
        LayoutCurrentSpread(album);
        InvalidateRect(album->window, nullptr, FALSE);
        return;
    }
    TurnToItemSpread(album, frame);
}

// Click or drag is settled in a loop of its own: leaving the tab's rectangle with the button down
// makes a drag, and any other end of the loop counts as a click. Small moves inside the tab
// therefore still turn the page.
static LRESULT OnBookmarkTabLButtonDown(HWND window, UINT, WPARAM, LPARAM)
{
    AlbumRecord* album;
    int slot;
    if (!FindBookmarkOwner(window, &album, &slot))
        return 0;
    if (album->window)
        SetFocus(album->window);
    SetCapture(window);
    RECT client;
    GetClientRect(window, &client);
    PointerMessage m;
    int left = 0;
    while (NextPointerMessage(window, &m)) {
        if (IsButtonUp(m.message))
            break;
        if (m.message == WM_MOUSEMOVE && !PtInRect(&client, m.client)) {
            left = 1;
            break;
        }
    }
    // Only the tab's own capture is released; another window may have taken it during the loop.
    if (GetCapture() == window)
        ReleaseCapture();
    // the tab may have gone while the loop ran
    if (!FindBookmarkOwner(window, &album, &slot))
        return 0;
    if (left)
        DragBookmarkOut(window, album, slot);
    else
        TurnToBookmark(album, slot);
    return 0;
}

static LRESULT OnBookmarkTabRButtonDown(HWND window, UINT, WPARAM, LPARAM lp)
{
    AlbumRecord* album;
    int slot;
    if (!FindBookmarkOwner(window, &album, &slot))
        return 0;
    if (album->window)
        SetFocus(album->window);
    POINT at = { (short)LOWORD(lp), (short)HIWORD(lp) };
    ShowFrameColourMenu(window, at, slot, CountBookmarks(album), ListMode(album),
                        album->bookmarks[slot].color, BookmarkColours);
    return 0;
}

static POINT ListWindowPlace(const AlbumRecord* album, int* known)
{
    POINT at = { 0, 0 };
    RECT r;
    *known = album->bookmarkList && GetWindowRect(album->bookmarkList, &r);
    if (*known) {
        at.x = r.left;
        at.y = r.top;
    }
    return at;
}

static void RebuildAtListPlace(AlbumRecord* album)
{
    int known;
    // The place has to be read before the rebuild, which destroys the window it is read from.
    POINT at = ListWindowPlace(album, &known);
    RebuildBookmarkWindows(album, known ? &at : nullptr);
}

static void EditBookmarkText(HWND window, AlbumRecord* album, int slot)
{
    // The dialog runs messages, so the album may be closed meanwhile. Its number is kept and the
    // record fetched again, rather than trusting the old pointer.
    int number = GetAlbumNumber(album);
    char text[BOOKMARK_TEXT_MAX + 1];
    lstrcpynA(text, album->bookmarks[slot].text, sizeof(text));
    if (!AskBookmarkText(window, text))
        return;
    album = GetAlbumRecord(number);
    if (!album || !strcmp(text, album->bookmarks[slot].text))
        return;
    // Emptying the text deletes the bookmark, since an empty text marks a free slot.
    if (!text[0]) {
        DeleteBookmark(album, slot);
        return;
    }
    lstrcpynA(album->bookmarks[slot].text, text, BOOKMARK_TEXT_MAX + 1);
    // A changed text can change the widest width and so every line, hence the rebuild of the list.
    // Tabs have widths of their own and are just laid out again.
    if (ListMode(album))
        RebuildAtListPlace(album);
    else
        LayoutBookmarkTabs(album);
    if (album->window)
        SetFocus(album->window);
}

// The contents change places while the windows stay with their slots. Lines of the list are equal
// in size, so a repaint shows the new order.
static void ExchangeBookmarks(AlbumRecord* album, int a, int b)
{
    AlbumBookmark t = album->bookmarks[a];
    album->bookmarks[a] = album->bookmarks[b];
    album->bookmarks[b] = t;
    if (album->bookmarkTabs[a])
        InvalidateRect(album->bookmarkTabs[a], nullptr, FALSE);
    if (album->bookmarkTabs[b])
        InvalidateRect(album->bookmarkTabs[b], nullptr, FALSE);
}

static LRESULT OnBookmarkTabCommand(HWND window, UINT, WPARAM wp, LPARAM)
{
    AlbumRecord* album;
    int slot;
    if (!FindBookmarkOwner(window, &album, &slot))
        return 0;
    int id = LOWORD(wp);
    // Editing or deleting may destroy this very window, so nothing after these calls uses it.
    if (id == IDM_BOOKMARK_EDIT)
        EditBookmarkText(window, album, slot);
    else if (id == IDM_BOOKMARK_DELETE)
        DeleteBookmark(album, slot);
    else if (id >= IDM_BOOKMARK_COLOUR_FIRST && id <= IDM_BOOKMARK_COLOUR_LAST) {
        // The offset from the first colour id is the palette index: the first id + 5 stores 5,
        // which is RGB(192, 255, 224).
        album->bookmarks[slot].color = (uint8_t)(id - IDM_BOOKMARK_COLOUR_FIRST);
        InvalidateRect(window, nullptr, FALSE);
    } else if (id == IDM_BOOKMARK_UP && slot > 0)
        ExchangeBookmarks(album, slot, slot - 1);
    else if (id == IDM_BOOKMARK_DOWN && slot + 1 < ALBUM_BOOKMARK_COUNT && album->bookmarkTabs[slot + 1])
        ExchangeBookmarks(album, slot, slot + 1);
    return 0;
}

// The measure and draw messages are here because Windows sends them to the window that owns an
// owner-drawn menu.
static const WindowMessageEntry BookmarkTabEntries[] = {
    { WM_PAINT, OnBookmarkTabPaint },
    { WM_MOUSEMOVE, OnBookmarkTabMouseMove },
    { WM_LBUTTONDOWN, OnBookmarkTabLButtonDown },
    { WM_RBUTTONDOWN, OnBookmarkTabRButtonDown },
    { WM_COMMAND, OnBookmarkTabCommand },
    { WM_TIMER, OnBookmarkTabTimer },
    { WM_MEASUREITEM, OnMeasureMenuItem },
    { WM_DRAWITEM, OnDrawMenuItem },
    { WM_DESTROY, OnBookmarkTabDestroy },
};
static WINDOW_MESSAGE_TABLE(BookmarkTabMessageTable, BookmarkTabEntries);

static LRESULT CALLBACK BookmarkTabProc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&BookmarkTabMessageTable, window, message, wp, lp);
}

// The list's lines are its children: they go with it, and their handles are cleared.
static LRESULT OnBookmarkListDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    AlbumRecord* album;
    if (!FindListOwner(window, &album))
        return 0;
    // Reached with an owner when the list is closed by itself; the bookmarks stay and only the
    // handles go. A parent gets WM_DESTROY before its children, so the lines still exist here.
    for (int k = 0; k < ALBUM_BOOKMARK_COUNT; k++) {
        HWND tab = album->bookmarkTabs[k];
        if (tab && IsWindow(tab) && GetParent(tab) == window)
            DestroyWindow(tab);
        album->bookmarkTabs[k] = nullptr;
    }
    album->bookmarkList = nullptr;
    return 0;
}

// Nothing is drawn, as the lines cover the client area; the empty paint just marks it as done.
static LRESULT OnBookmarkListPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
    return 0;
}

static const WindowMessageEntry BookmarkListEntries[] = {
    { WM_PAINT, OnBookmarkListPaint },
    { WM_DESTROY, OnBookmarkListDestroy },
};
static WINDOW_MESSAGE_TABLE(BookmarkListMessageTable, BookmarkListEntries);

static LRESULT CALLBACK BookmarkListProc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&BookmarkListMessageTable, window, message, wp, lp);
}

int RunBookmarkCommand(HWND window, int id)
{
    AlbumRecord* album;
    if ((id != IDM_ADD_BOOKMARK && id != IDM_SHOW_INDEX_WINDOW) || !GetAlbumByWindow(window, &album))
        return 0;
    if (id == IDM_ADD_BOOKMARK) {
        // from the context menu: the page the menu was opened on
        if (!album->insertPoint.x && !album->insertPoint.y && !album->frontCoverShown &&
            !album->backCoverShown) {
            // An odd page lies on the right of a left-to-right book and on the left of a
            // right-to-left one. The point is the middle of that page: in a spread 800 wide, 600
            // or 200 from its left edge.
            int right = (album->commandPage & 1) != (IsRightToLeft(album));
            album->insertPoint.x = GetSpreadLeft(album) + GetSpreadWidth(album) * (right ? 3 : 1) / 4;
            album->insertPoint.y = GetSpreadTop(album) + 1;
        }
        // A failed list window still returns 1, since the command was handled, but it is not
        // recorded as recent.
        AddBookmarkFromDialog(window, album);
    } else if (!RebuildBookmarkWindows(album, nullptr))
        return 1;
    RecordRecentCommand(window, id);
    return 1;
}
