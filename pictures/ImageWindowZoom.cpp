// Zoom, window size and scroll bars of the image window.
#include "ImageWindow.h"
#include "ImageZoom.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"

// Keeps the zoom and scroll fields of an image window's record in step with its window, scroll
// bars and picture. Zooming, sizing and scrolling share one path: stop the quality timer, drop
// displayDib, change the fields, redraw fast, then restart the timer. Setting a scroll bar can
// change the client area and send WM_SIZE in the middle of that work, so SizeRunning and the
// record's zoomRunning make OnImageWindowSize ignore such nested messages. LastClientSize and
// SizeRunning are single values shared by all image windows.
static SIZE LastClientSize;
static int SizeRunning;

int ZoomViewLength(const ImageWindowRecord* record, int length)
{
    return ZoomLength(record->zoom, length);
}

int UnzoomViewLength(const ImageWindowRecord* record, int length)
{
    return UnzoomLength(record->zoom, length);
}

// A record without a picture gives 0 x 0. isAnimation decides how the picture pointer is read, so
// the two must be changed together.
void GetShownPictureSize(const ImageWindowRecord* record, SIZE* size)
{
    size->cx = size->cy = 0;
    if (!record->picture)
        return;
    if (record->isAnimation)
        GetAnimationSize(record->picture, size);
    else
        GetDibSize(record->picture, size);
}

// Each side is at least 1: at 5 percent a length of 9 gives 0.45, which rounds to 0 and is raised
// to 1. A missing picture therefore also counts as 1 x 1 here, and AnchorZoom gets old sizes it
// can divide by.
void GetZoomedPictureSize(const ImageWindowRecord* record, SIZE* size)
{
    SIZE shown;
    GetShownPictureSize(record, &shown);
    size->cx = ZoomViewLength(record, shown.cx);
    size->cy = ZoomViewLength(record, shown.cy);
    if (size->cx == 0)
        size->cx = 1;
    if (size->cy == 0)
        size->cy = 1;
}

// Adds what GetInnerSize takes off. With frames of 4 and a caption of 19, 640 x 480 becomes 648 x
// 507; a frameless window keeps the zoomed size.
void GetFramedSize(const ImageWindowRecord* record, const SIZE* zoomed, SIZE* size)
{
    *size = *zoomed;
    if (record->frameless)
        return;
    size->cx += 2 * GetSystemMetrics(SM_CXFRAME);
    size->cy += 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
}

// Works from the outer window, not the client area, so the result does not depend on whether
// scroll bars are showing.
static void GetInnerSize(const ImageWindowRecord* record, SIZE* inner)
{
    RECT r;
    GetWindowRect(record->hwnd, &r);
    inner->cx = r.right - r.left;
    inner->cy = r.bottom - r.top;
    if (record->frameless)
        return;
    inner->cx -= 2 * GetSystemMetrics(SM_CXFRAME);
    inner->cy -= 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
}

static void WorkArea(RECT* work)
{
    *work = ProgramState.WorkArea;
    // An empty or inverted stored area is replaced by the one the system reports.
    if (work->right <= work->left || work->bottom <= work->top)
        SystemParametersInfoA(SPI_GETWORKAREA, 0, work, 0);
}

void GetFitZoom(const ImageWindowRecord* record, int* zoom)
{
    // The rectangle of a minimised window says nothing about the room for the picture, so the
    // current zoom is kept.
    if (IsIconic(record->hwnd)) {
        *zoom = record->zoom;
        return;
    }
    SIZE shown, inner;
    GetShownPictureSize(record, &shown);
    GetInnerSize(record, &inner);
    *zoom = FitZoom(shown.cx, shown.cy, inner.cx, inner.cy);
}

// Rounds down where GetFitZoom rounds to nearest, so the picture does not grow past the inner size
// unless the minimum zoom forces it.
int GetWindowFitZoom(const ImageWindowRecord* record)
{
    SIZE shown, inner;
    GetShownPictureSize(record, &shown);
    GetInnerSize(record, &inner);
    return WindowFitZoom(shown.cx, shown.cy, inner.cx, inner.cy);
}

// May be called when no timer is running.
void KillQualityTimer(ImageWindowRecord* record)
{
    KillTimer(record->hwnd, TIMER_QUALITY);
    record->qualityTimer = 0;
}

// Starting again under the same timer id replaces the running timer, so the smooth redraw waits
// until the changes pause.
void StartQualityTimer(ImageWindowRecord* record)
{
    record->qualityTimer = SetTimer(record->hwnd, TIMER_QUALITY, QUALITY_REDRAW_DELAY, nullptr);
}

static void SetBar(HWND hwnd, int bar, int range, int pos)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    RECT client;
    GetClientRect(hwnd, &client);
    int page = bar == SB_HORZ ? client.right : client.bottom;
    si.nMin = 0;
    // Windows lets the thumb go up to nMax - nPage + 1, so the page is added to make that limit
    // equal range. For range 300 and page 500, nMax is 799 and the last position is 300. Range 0
    // sets everything to 0, which hides the bar.
    si.nMax = range > 0 ? range + page - 1 : 0;
    si.nPage = range > 0 ? (UINT)page : 0;
    si.nPos = pos;
    SetScrollInfo(hwnd, bar, &si, TRUE);
}

// Redraws once without smoothing; the quality timer brings the smooth one.
static void FastRedraw(ImageWindowRecord* record, int withTitle)
{
    // The flag covers just this one call, so later redraws are not marked as fast.
    record->fastRedraw = 1;
    RedrawImageWindow(record, withTitle);
    record->fastRedraw = 0;
}

// Changes the zoom while the picture point under point, given in client coordinates, stays in
// place as far as the scroll ranges allow. moveCursor then puts the mouse on that picture point.
int ZoomImageWindow(ImageWindowRecord* record, POINT point, int kind, int amount, int moveCursor)
{
    // Leaves before the timer is killed, so a pending smooth redraw still comes.
    if (kind == ZOOM_OUT && record->zoom <= IMAGE_ZOOM_MIN)
        return 1;
    record->zoomRunning = 1;
    KillQualityTimer(record);
    RECT client;
    GetClientRect(record->hwnd, &client);
    SIZE before;
    // Must be taken before the zoom changes; AnchorZoom needs both the old and the new size.
    GetZoomedPictureSize(record, &before);
    // the animation worker draws from these fields
    SuspendImageWindowWorker();
    record->zoom = StepZoom(record->zoom, kind, amount);
    SIZE after;
    GetZoomedPictureSize(record, &after);
    ZoomAnchor anchor;
    AnchorZoom(before.cx, before.cy, after.cx, after.cy, record->scrollX, record->scrollY, point.x, point.y,
               client.right, client.bottom, &anchor);
    record->scrollRangeX = anchor.rangeX;
    record->scrollRangeY = anchor.rangeY;
    record->scrollX = anchor.scrollX;
    record->scrollY = anchor.scrollY;
    if (!record->frameless) {
        SetBar(record->hwnd, SB_HORZ, record->scrollRangeX, record->scrollX);
        SetBar(record->hwnd, SB_VERT, record->scrollRangeY, record->scrollY);
        // The bars may have taken client space: take the ranges again
        GetClientRect(record->hwnd, &client);
        // If a picture 1000 wide has a client width of 800, the range is 200; a vertical bar 17
        // wide leaves 783 and makes it 217.
        int rx = after.cx - client.right > 0 ? after.cx - client.right : 0;
        int ry = after.cy - client.bottom > 0 ? after.cy - client.bottom : 0;
        if (rx != record->scrollRangeX || ry != record->scrollRangeY) {
            record->scrollRangeX = rx;
            record->scrollRangeY = ry;
            // A smaller range can leave the position past its end, so it is pulled back before the
            // bar is set.
            if (record->scrollX > rx)
                record->scrollX = rx;
            if (record->scrollY > ry)
                record->scrollY = ry;
            SetBar(record->hwnd, SB_HORZ, rx, record->scrollX);
            SetBar(record->hwnd, SB_VERT, ry, record->scrollY);
        }
    }
    ResumeImageWindowWorker();
    FreePtr(&record->displayDib);
    if (moveCursor) {
        // Uses the record's final scroll position, not the anchor's, because the second pass may
        // have reduced it. With the anchor at 500 and the scroll at 350 the cursor goes to client
        // x 150.
        POINT p = { anchor.anchorX - record->scrollX, anchor.anchorY - record->scrollY };
        ClientToScreen(record->hwnd, &p);
        SetCursorPos(p.x, p.y);
    }
    FastRedraw(record, 1);
    StartQualityTimer(record);
    record->zoomRunning = 0;
    return 1;
}

// Resizes the window around an already zoomed picture; the record's zoom is not set here. A
// frameless window takes exactly the zoomed size, without the work area as a limit.
void FitImageWindowToPicture(ImageWindowRecord* record, const SIZE* zoomed, int centre)
{
    // Kept apart from the record, because the handle is needed to find the record again after the
    // window has been resized.
    HWND hwnd = record->hwnd;
    RECT work, now;
    WorkArea(&work);
    GetWindowRect(hwnd, &now);
    int w, h;
    if (record->frameless) {
        w = zoomed->cx;
        h = zoomed->cy;
    } else {
        if (IsIconic(hwnd))
            return;
        // A maximised window keeps its size; only its bars and contents follow the picture.
        if (IsZoomed(hwnd)) {
            UpdateImageWindowScrollBars(record);
            InvalidateRect(hwnd, nullptr, FALSE);
            return;
        }
        SIZE size;
        int fits;
        FramedWindowSize(zoomed->cx, zoomed->cy, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME),
                         GetSystemMetrics(SM_CYCAPTION), work.right - work.left, work.bottom - work.top,
                         &size, &fits);
        w = size.cx;
        h = size.cy;
        // Clears old scroll offsets and hides the bars before resizing, so they take no client
        // space from a picture that fits.
        if (fits) {
            record->scrollX = record->scrollY = record->scrollRangeX = record->scrollRangeY = 0;
            SetBar(hwnd, SB_HORZ, 0, 0);
            SetBar(hwnd, SB_VERT, 0, 0);
        }
    }
    // When the size is already right the window is not moved, even if centre is set.
    if (w != now.right - now.left || h != now.bottom - now.top) {
        int x = now.left, y = now.top;
        if (centre) {
            x = work.left + (work.right - work.left - w) / 2;
            y = work.top + (work.bottom - work.top - h) / 2;
        }
        // Sends WM_SIZE before it returns, so OnImageWindowSize can run inside this call.
        SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!record->frameless) {
        ImageWindowRecord* again; // moving the window may have moved the table
        if (FindImageWindowRecord(hwnd, &again))
            UpdateImageWindowScrollBars(again);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Takes the ranges from the real client area, one bar at a time, since each bar that appears
// shrinks the space for the other. Scroll positions are kept unless they pass the new range.
void UpdateImageWindowScrollBars(ImageWindowRecord* record)
{
    if (record->frameless)
        return;
    SIZE zoomed, inner;
    GetZoomedPictureSize(record, &zoomed);
    GetInnerSize(record, &inner);
    if (zoomed.cx > inner.cx || zoomed.cy > inner.cy) {
        RECT client;
        GetClientRect(record->hwnd, &client);
        // Suppose a 1000 x 590 picture in an 800 x 600 client: ry is 0 here and rx becomes 200. A
        // horizontal bar 17 high then leaves 583, so the last pass finds ry 7 and shows the
        // vertical bar too.
        int ry = zoomed.cy - client.bottom > 0 ? zoomed.cy - client.bottom : 0;
        if (record->scrollY > ry)
            record->scrollY = ry;
        record->scrollRangeY = ry;
        SetBar(record->hwnd, SB_VERT, ry, record->scrollY);
        GetClientRect(record->hwnd, &client);
        int rx = zoomed.cx - client.right > 0 ? zoomed.cx - client.right : 0;
        if (record->scrollX > rx)
            record->scrollX = rx;
        record->scrollRangeX = rx;
        SetBar(record->hwnd, SB_HORZ, rx, record->scrollX);
        // The horizontal bar may have taken height in turn
        GetClientRect(record->hwnd, &client);
        ry = zoomed.cy - client.bottom > 0 ? zoomed.cy - client.bottom : 0;
        if (ry != record->scrollRangeY) {
            if (record->scrollY > ry)
                record->scrollY = ry;
            record->scrollRangeY = ry;
            SetBar(record->hwnd, SB_VERT, ry, record->scrollY);
        }
    } else {
        record->scrollX = record->scrollY = record->scrollRangeX = record->scrollRangeY = 0;
        SetBar(record->hwnd, SB_VERT, 0, 0);
        SetBar(record->hwnd, SB_HORZ, 0, 0);
    }
}

LRESULT OnImageWindowSize(HWND hwnd, UINT, WPARAM wp, LPARAM lp)
{
    ProgramState.LastInputTime = GetTickCount();
    ImageWindowRecord* record;
    // A minimised window keeps its zoom and scroll position, and messages caused by our own bar
    // changes stop here.
    if (wp == SIZE_MINIMIZED || !FindImageWindowRecord(hwnd, &record) || SizeRunning || record->zoomRunning)
        return 0;
    SizeRunning = 1;
    KillQualityTimer(record);
    FreePtr(&record->displayDib);
    SIZE size = { (LONG)LOWORD(lp), (LONG)HIWORD(lp) };
    if (size.cx != LastClientSize.cx || size.cy != LastClientSize.cy) {
        // GetKeyState is negative while a key is down, so holding Shift or Ctrl during sizing
        // keeps the current zoom.
        if (!record->frameless && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 &&
            ProgramOptions.AdjustImg)
            record->zoom = GetWindowFitZoom(record);
        UpdateImageWindowScrollBars(record);
        // Looked up again rather than trusting the pointer across the scroll bar calls.
        FindImageWindowRecord(hwnd, &record);
        LastClientSize = size;
        FastRedraw(record, 1);
        StartQualityTimer(record);
    }
    SizeRunning = 0;
    return 0;
}

// Handles both bars through one pointer to the position concerned. Line and page steps are fixed
// at 10 and 100 zoomed pixels, and the result is held between 0 and the stored range.
LRESULT OnImageWindowScroll(HWND hwnd, UINT msg, WPARAM wp, LPARAM)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(hwnd, &record))
        return 0;
    KillQualityTimer(record);
    FreePtr(&record->displayDib);
    int bar = msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
    int* pos = bar == SB_HORZ ? &record->scrollX : &record->scrollY;
    int range = bar == SB_HORZ ? record->scrollRangeX : record->scrollRangeY;
    int p = *pos;
    switch (LOWORD(wp)) {
    case SB_LINEUP: p -= 10; break;
    case SB_PAGEUP: p -= 100; break;
    case SB_LINEDOWN: p += 10; break;
    case SB_PAGEDOWN: p += 100; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        // The message carries only 16 bits of the thumb position; asking the bar gives the full
        // value for very large zoomed pictures.
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd, bar, &si);
        p = si.nTrackPos;
        break;
    }
    default: return 0;
    }
    *pos = p < 0 ? 0 : p > range ? range : p;
    SetBar(hwnd, bar, range, *pos);
    FastRedraw(record, 0);
    StartQualityTimer(record);
    return 0;
}
