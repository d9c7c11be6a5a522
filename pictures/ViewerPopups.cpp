// The 1:1 picture pop-ups: any number, each with its own copy of the picture and scroll bars.
#include "ViewerPopups.h"
#include "Pictures.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include <string.h>

// Shows pictures at actual size in separate top-level windows that scroll when the picture is
// larger than the client area. ShowViewerPopup copies the picture, creates the window and adds a
// record to the ViewerPopups array; the message handlers find that record again by window handle.
// Resizing recomputes the scroll ranges, scrolling moves the position within them, and painting
// draws the picture shifted by it. OnViewerPopupDestroy frees the copy and removes the record, and
// the falling count is also what ends a waiting ShowViewerPopup.
static const char ViewerPopupClassName[] = "VESTORIN_V10_VIEWER_WND";
enum { LINE_STEP = 10, PAGE_STEP = 100 };

// The block grows by one record for each new popup and does not shrink when one closes; count says
// how many records are in use.
struct ViewerPopupListRecord {
    ViewerPopupRecord* records;
    int count;
};
static ViewerPopupListRecord ViewerPopups;

int CountViewerPopups(void)
{
    return ViewerPopups.count;
}

// Returns 0 for a null or unknown window and leaves the outputs alone; either may be null. The
// record points into the array, so it must not be kept once a popup is opened or closed.
int FindViewerPopup(HWND window, ViewerPopupRecord** record, int* index)
{
    for (int i = 0; window && i < ViewerPopups.count; i++) {
        if (ViewerPopups.records[i].hwnd == window) {
            if (record)
                *record = &ViewerPopups.records[i];
            if (index)
                *index = i;
            return 1;
        }
    }
    return 0;
}

static void SetPopupBars(ViewerPopupRecord* r)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    RECT client;
    GetClientRect(r->hwnd, &client);
    // Windows limits the position to nMax - nPage + 1, which this makes equal to scrollRangeX:
    // width 1000 and client 600 give 999 - 600 + 1 = 400. With nothing to scroll the range is 0 to
    // 0, which hides the bar.
    si.nMax = r->scrollRangeX ? r->width - 1 : 0;
    si.nPage = r->scrollRangeX ? (UINT)client.right : 0;
    si.nPos = r->scrollX;
    SetScrollInfo(r->hwnd, SB_HORZ, &si, TRUE);
    si.nMax = r->scrollRangeY ? r->height - 1 : 0;
    si.nPage = r->scrollRangeY ? (UINT)client.bottom : 0;
    si.nPos = r->scrollY;
    SetScrollInfo(r->hwnd, SB_VERT, &si, TRUE);
}

static void UpdatePopupRanges(ViewerPopupRecord* r)
{
    RECT client;
    GetClientRect(r->hwnd, &client);
    r->scrollRangeX = r->width - client.right > 0 ? r->width - client.right : 0;
    r->scrollRangeY = r->height - client.bottom > 0 ? r->height - client.bottom : 0;
    // A larger window leaves less to scroll. For a picture 1000 wide, growing the client from 600
    // to 800 lowers the range from 400 to 200, and a position of 300 is pulled back to 200.
    if (r->scrollX > r->scrollRangeX)
        r->scrollX = r->scrollRangeX;
    if (r->scrollY > r->scrollRangeY)
        r->scrollY = r->scrollRangeY;
    SetPopupBars(r);
}

static LRESULT OnViewerPopupSize(HWND hwnd, UINT, WPARAM, LPARAM)
{
    ViewerPopupRecord* r;
    if (FindViewerPopup(hwnd, &r, nullptr))
        UpdatePopupRanges(r);
    return 0;
}

// Serves both directions, since the left and right codes of a horizontal bar have the same values
// as the up and down codes used here.
static LRESULT OnViewerPopupScroll(HWND hwnd, UINT msg, WPARAM wp, LPARAM)
{
    ViewerPopupRecord* r;
    if (!FindViewerPopup(hwnd, &r, nullptr))
        return 0;
    int* pos = msg == WM_HSCROLL ? &r->scrollX : &r->scrollY;
    int range = msg == WM_HSCROLL ? r->scrollRangeX : r->scrollRangeY;
    // Worked out in v and limited to 0..range before it is stored: a line up from 5 gives -5 and
    // is stored as 0.
    int v = *pos;
    switch (LOWORD(wp)) {
    case SB_LINEUP:
        v -= LINE_STEP;
        break;
    case SB_PAGEUP:
        v -= PAGE_STEP;
        break;
    case SB_LINEDOWN:
        v += LINE_STEP;
        break;
    case SB_PAGEDOWN:
        v += PAGE_STEP;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        v = (short)HIWORD(wp);
        break;
    default:
        return 0;
    }
    *pos = v < 0 ? 0 : v > range ? range : v;
    SetPopupBars(r);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

static LRESULT OnViewerPopupPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a record, because an unvalidated window would go on
    // receiving WM_PAINT.
    HDC dc = BeginPaint(hwnd, &ps);
    ViewerPopupRecord* r;
    RECT client;
    GetClientRect(hwnd, &client);
    if (FindViewerPopup(hwnd, &r, nullptr) && client.right > 0 && client.bottom > 0) {
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
        HGDIOBJ old = SelectObject(memory, bitmap);
        // The class has a null background brush, so this fill supplies the grey around a smaller
        // picture. Composing in memory first avoids flicker.
        FillRect(memory, &client, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
        DibBlt(memory, -r->scrollX, -r->scrollY, r->width, r->height, r->dib, 0, 0);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnViewerPopupKeyDown(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    if (wp == VK_ESCAPE)
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return 0;
}

static LRESULT OnViewerPopupDestroy(HWND hwnd, UINT, WPARAM, LPARAM)
{
    ViewerPopupRecord* r;
    int index;
    if (!FindViewerPopup(hwnd, &r, &index))
        return 0;
    // The copy must be freed before the memmove below, which overwrites this record with the next.
    FreePtr(&r->dib);
    // An icon given with WM_SETICON still belongs to the program, so it is destroyed here.
    HICON icon = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0);
    if (icon)
        DestroyIcon(icon);
    // Closes the gap: with 3 records and index 0, two are moved down; for the last one, no bytes
    // are moved.
    memmove(r, r + 1, sizeof(ViewerPopupRecord) * (size_t)(ViewerPopups.count - index - 1));
    ViewerPopups.count--;
    return 0;
}

static const WindowMessageEntry ViewerPopupEntries[] = {
    { WM_SIZE, OnViewerPopupSize },       { WM_HSCROLL, OnViewerPopupScroll },   { WM_VSCROLL, OnViewerPopupScroll },
    { WM_PAINT, OnViewerPopupPaint },     { WM_KEYDOWN, OnViewerPopupKeyDown },  { WM_DESTROY, OnViewerPopupDestroy },
};
static WINDOW_MESSAGE_TABLE(ViewerPopupMessages, ViewerPopupEntries);

static LRESULT CALLBACK ViewerPopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&ViewerPopupMessages, hwnd, msg, wp, lp);
}

// Called for every popup. The class is registered only if it is not there yet, and an empty block
// is allocated for ReAllocPtr to grow.
int RegisterViewerPopupClass(void)
{
    WNDCLASSA wc = {};
    if (!GetClassInfoA(ProgramState.Instance, ViewerPopupClassName, &wc)) {
        wc.style = CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ViewerPopupProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = ViewerPopupClassName;
        if (!RegisterClassA(&wc))
            return 0;
    }
    if (!ViewerPopups.records)
        ViewerPopups.records = (ViewerPopupRecord*)AllocPtr(0);
    return 1;
}

void FreeViewerPopupList(void)
{
    // DestroyWindow runs OnViewerPopupDestroy before it returns, so records vanish during the
    // loop. Going from the end keeps the lower indexes valid, and the inner check covers several
    // having gone at once.
    for (int i = ViewerPopups.count - 1; i >= 0; i--)
        if (i < ViewerPopups.count)
            DestroyWindow(ViewerPopups.records[i].hwnd);
    FreePtr(&ViewerPopups.records);
    ViewerPopups.count = 0;
}

static void WorkAreaOf(RECT* work)
{
    *work = ProgramState.WorkArea;
    // An empty stored work area is replaced by the system's own.
    if (work->right <= work->left || work->bottom <= work->top)
        SystemParametersInfoA(SPI_GETWORKAREA, 0, work, 0);
}

int ShowViewerPopup(const char* title, const void* dib, int wait)
{
    SIZE size;
    if (!dib || !GetDibSize(dib, &size) || !RegisterViewerPopupClass())
        return 0;
    ViewerPopupRecord* grown = (ViewerPopupRecord*)ReAllocPtr(
        ViewerPopups.records, sizeof(ViewerPopupRecord) * (size_t)(ViewerPopups.count + 1));
    if (!grown)
        return 0;
    // Stored at once because the old block may have moved; the later failure returns leave count
    // unchanged, so the extra space is simply unused.
    ViewerPopups.records = grown;
    ViewerPopupRecord fresh = {};
    fresh.dib = GetPtrCopy(dib);
    if (!fresh.dib)
        return 0;
    fresh.width = size.cx;
    fresh.height = size.cy;
    DWORD style = WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL;
    HWND window = CreateWindowExA(0, ViewerPopupClassName, title ? title : "", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ProgramState.Instance, nullptr);
    if (!window) {
        FreePtr(&fresh.dib);
        return 0;
    }
    fresh.hwnd = window;
    // The record joins the list only after creation, so messages sent during CreateWindowExA find
    // none and the size handler does nothing.
    ViewerPopups.records[ViewerPopups.count++] = fresh;
    HICON icon = CreateIconFromDib(dib);
    if (icon)
        PostMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)icon);
    // client area exactly the picture, limited to the work area and centred there
    RECT outer = { 0, 0, size.cx, size.cy };
    // The bars are left out of the style because at full size they are hidden.
    AdjustWindowRectEx(&outer, style & ~(WS_HSCROLL | WS_VSCROLL), FALSE, 0);
    RECT work;
    WorkAreaOf(&work);
    int w = outer.right - outer.left, h = outer.bottom - outer.top;
    int workW = work.right - work.left, workH = work.bottom - work.top;
    if (w > workW)
        w = workW;
    if (h > workH)
        h = workH;
    // In a work area 1920 wide starting at 0, a window 800 wide is placed at 560; one cut down to
    // the full width starts at the left edge and scrolls.
    SetWindowPos(window, nullptr, work.left + (workW - w) / 2, work.top + (workH - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ViewerPopupRecord* r;
    // Needed even after SetWindowPos, which sends no WM_SIZE if the size happens to stay the same.
    if (FindViewerPopup(window, &r, nullptr))
        UpdatePopupRanges(r);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    if (wait) {
        MSG msg;
        while (ViewerPopups.count > 0) {
            BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got == 0) {
                // Passes the quit on to the outer message loop; popups may still be open when the
                // wait ends this way.
                PostQuitMessage((int)msg.wParam);
                break;
            }
            if (got < 0)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return 1;
}
