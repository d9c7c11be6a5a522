// The multi-page panel: a small tool window with a previous and a next button and the page
// counter, shown at the image window's bottom-right corner for files of two or more pages.
#include "ImageWindow.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include <stdio.h>

// Gives an image window with several pages a popup that it owns, and swaps the window's picture
// when a page button is pressed. The ImageWindowRecord holds the panel and button handles as well
// as the current page, and the panel's handlers find that record by searching the table for their
// own window. A button press goes through OnMultipagePanelCommand to ShowImageWindowPage, which
// loads the page, replaces the pictures while the worker is suspended and invalidates the windows,
// so that the counter and arrows are redrawn from the record. The handles are cleared whichever
// way the panel is destroyed.
static const char MultipagePanelClassName[] = "VESTORIN_V10_MPIMGCPL_WND";
// Places in the panel picture MPIMGCPL: 32 x 32 button cells in rows 0 (up) and 32 (pressed),
// the 128 x 40 background at (0, 64).
enum {
    PANEL_WIDTH = 128,
    PANEL_HEIGHT = 40,
    PANEL_BACK_Y = 64,
    BUTTON_SIZE = 32,
    CELL_PREVIOUS_OFF = 0,
    CELL_PREVIOUS = 32,
    CELL_NEXT = 64,
    CELL_NEXT_OFF = 96,
    COUNTER_FONT_HEIGHT = 16,
};

// Declared ahead because the window procedure needs the table, while the table needs the handlers
// defined further down.
extern const WindowMessageTable MultipagePanelMessages;

static LRESULT CALLBACK MultipagePanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&MultipagePanelMessages, hwnd, msg, wp, lp);
}

static int RegisterMultipagePanelClass(void)
{
    WNDCLASSA existing;
    // The class lasts for the whole process, and registering it a second time would fail, so later
    // panels reuse it.
    if (GetClassInfoA(ProgramState.Instance, MultipagePanelClassName, &existing))
        return 1;
    WNDCLASSA wc = {};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = MultipagePanelProc;
    wc.hInstance = ProgramState.Instance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = MultipagePanelClassName;
    return RegisterClassA(&wc) != 0;
}

// The null test matters: records without a panel hold a null pagePanel, and a null argument would
// otherwise match the first of them. The pointer handed out leads into the table itself.
int FindImageWindowOfPanel(HWND panel, ImageWindowRecord** record)
{
    *record = nullptr;
    for (int i = 0; panel && i < ImageWindowTable.count; i++) {
        if (ImageWindowTable.records[i].pagePanel == panel) {
            *record = &ImageWindowTable.records[i];
            return 1;
        }
    }
    return 0;
}

// Gives 1 when the panel exists already or was made, 0 for a single page, a missing panel picture
// or a failed window. On 0 the record is unchanged.
int CreateMultipagePanel(ImageWindowRecord* record)
{
    if (record->pagePanel)
        return 1;
    if (record->pageCount < 2 || !GetMultipagePanelBitmap() || !RegisterMultipagePanelClass())
        return 0;
    RECT window;
    GetWindowRect(record->hwnd, &window);
    // a window still being created shows its panel once it is shown itself (RaiseMultipagePanel)
    DWORD visible = IsWindowVisible(record->hwnd) ? WS_VISIBLE : 0;
    // A popup is placed in screen coordinates: an image window ending at (900, 700) gets its panel
    // at (772, 660). Making the image window its owner keeps the panel above it and destroys it
    // along with it.
    HWND panel = CreateWindowExA(WS_EX_TOOLWINDOW, MultipagePanelClassName, "", WS_POPUP | visible,
                                 window.right - PANEL_WIDTH, window.bottom - PANEL_HEIGHT, PANEL_WIDTH,
                                 PANEL_HEIGHT, record->hwnd, nullptr, ProgramState.Instance, nullptr);
    if (!panel)
        return 0;
    DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    // The buttons cover x 4..36 and 40..72, which leaves the space from 76 on for the counter.
    HWND previous = CreateWindowExA(0, "BUTTON", "", style, 4, 4, BUTTON_SIZE, BUTTON_SIZE, panel,
                                    (HMENU)(INT_PTR)PAGE_BUTTON_PREVIOUS, ProgramState.Instance, nullptr);
    HWND next = CreateWindowExA(0, "BUTTON", "", style, 40, 4, BUTTON_SIZE, BUTTON_SIZE, panel,
                                (HMENU)(INT_PTR)PAGE_BUTTON_NEXT, ProgramState.Instance, nullptr);
    // the button class keeps this cursor for every button made afterwards
    if (previous && ProgramState.Cursors[CUR_HANDCUR])
        SetClassLongPtrA(previous, GCLP_HCURSOR, (LONG_PTR)ProgramState.Cursors[CUR_HANDCUR]);
    // Until the handle is stored here, FindImageWindowOfPanel does not find the record, so the
    // handlers do nothing with it.
    record->pagePanel = panel;
    record->previousPageButton = previous;
    record->nextPageButton = next;
    return 1;
}

void RaiseMultipagePanel(const ImageWindowRecord* record)
{
    // owned windows stay above their owner; say so again after the owner came to the top
    if (!record->pagePanel)
        return;
    // The panel must not appear alone on the screen while its image window is still hidden.
    if (!IsWindowVisible(record->pagePanel) && IsWindowVisible(record->hwnd))
        ShowWindow(record->pagePanel, SW_SHOWNOACTIVATE);
    SetWindowPos(record->pagePanel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ShowMultipagePanelOnTop(const ImageWindowRecord* record)
{
    if (!record->pagePanel)
        return;
    if (!IsWindowVisible(record->pagePanel))
        ShowWindow(record->pagePanel, SW_SHOWNOACTIVATE);
    // a real change of order, under the window and back above it: a screen that stacked the
    // window's first showing over the panel takes the order from here
    SetWindowPos(record->pagePanel, record->hwnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(record->pagePanel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void DestroyMultipagePanel(ImageWindowRecord* record)
{
    HWND panel = record->pagePanel;
    // The handles are cleared first, so OnMultipagePanelDestroy finds no record during
    // DestroyWindow and no one can use a dying handle.
    record->pagePanel = nullptr;
    record->previousPageButton = record->nextPageButton = nullptr;
    if (panel)
        DestroyWindow(panel);
}

// Pages count from 0. Gives 0 and keeps the old picture when the window is unknown, the page is
// out of range or already shown, or the file cannot be read.
int ShowImageWindowPage(HWND window, int page)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(window, &record) || page < 0 || page >= record->pageCount ||
        page == record->currentPage)
        return 0;
    char path[MAX_PATH];
    // The path is copied so that loading does not depend on the record staying in place; the
    // record is looked up again afterwards.
    lstrcpynA(path, record->path, MAX_PATH);
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    void* picture = DibFromMultipageImageFile(path, page);
    SetCursor(cursor);
    // If the window has gone in the meantime, the loaded picture has no owner and is freed here.
    if (!picture || !FindImageWindowRecord(window, &record)) {
        FreePtr(&picture);
        return 0;
    }
    // The worker must stay suspended until the new picture and page number are both set, or it
    // could work on freed memory or on a mismatched pair.
    SuspendImageWindowWorker();
    KillQualityTimer(record);
    FreePtr(&record->picture);
    FreePtr(&record->scopeThumbnail);
    FreePtr(&record->displayDib);
    // a page of a multi-page file is never written back on its own; pasted pictures go with the page
    FreePtr(&record->previousPicture);
    ClearOverlayPictures(record, 0);
    record->picture = picture;
    record->currentPage = page;
    ResumeImageWindowWorker();
    SetImageWindowIcon(window, picture, 0);
    FindImageWindowRecord(window, &record);
    UpdateImageWindowScrollBars(record);
    // The buttons are redrawn too, because reaching or leaving the first or last page changes
    // their arrows.
    if (record->previousPageButton)
        InvalidateRect(record->previousPageButton, nullptr, FALSE);
    if (record->nextPageButton)
        InvalidateRect(record->nextPageButton, nullptr, FALSE);
    if (record->pagePanel)
        InvalidateRect(record->pagePanel, nullptr, FALSE);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

static LRESULT OnMultipagePanelPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, GetMultipagePanelBitmap());
    BitBlt(dc, 0, 0, PANEL_WIDTH, PANEL_HEIGHT, source, 0, PANEL_BACK_Y, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    ImageWindowRecord* record;
    if (FindImageWindowOfPanel(hwnd, &record)) {
        char counter[32];
        // Page index 2 of 5 is shown as "3/5".
        snprintf(counter, sizeof(counter), "%d/%d", record->currentPage + 1, record->pageCount);
        LOGFONTA lf;
        GetDefFont(&lf, COUNTER_FONT_HEIGHT);
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        RECT box = { 76, 4, 124, 36 };
        DrawTextA(dc, counter, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // A font must not be deleted while it is selected into a device context.
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// The panel follows the mouse while the button is held, then the image window takes the foreground.
static LRESULT OnMultipagePanelLButtonDown(HWND hwnd, UINT, WPARAM, LPARAM)
{
    POINT grab, now;
    GetCursorPos(&grab);
    RECT start;
    GetWindowRect(hwnd, &start);
    SetCapture(hwnd);
    HCURSOR hand = ProgramState.Cursors[CUR_HANDCUR3] ? ProgramState.Cursors[CUR_HANDCUR3]
                                                      : LoadCursorA(nullptr, (LPCSTR)IDC_SIZEALL);
    SetCursor(hand);
    // A message loop of its own runs until the button is released or the capture is lost. Other
    // messages are still dispatched, so the windows go on painting during the drag.
    for (;;) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // Taking WM_QUIT out of the queue here would hide it from the main loop, so it is
            // posted again.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_LBUTTONUP || GetCapture() != hwnd)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            GetCursorPos(&now);
            // The place is worked out from the starting point, not from the last step, so errors
            // cannot add up. Grabbed at (500, 400) with the panel at (772, 660), a mouse at (510,
            // 395) puts it at (782, 655).
            SetWindowPos(hwnd, nullptr, start.left + now.x - grab.x, start.top + now.y - grab.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // Moves are not dispatched, since OnMultipagePanelMouseMove would replace the dragging
            // cursor.
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (owner)
        SetForegroundWindow(owner);
    return 0;
}

static LRESULT OnMultipagePanelMouseMove(HWND, UINT, WPARAM, LPARAM)
{
    HCURSOR hand = ProgramState.Cursors[CUR_HANDCUR2];
    SetCursor(hand ? hand : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    return 0;
}

static LRESULT OnMultipagePanelDrawItem(HWND hwnd, UINT, WPARAM, LPARAM lp)
{
    const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lp;
    ImageWindowRecord* record;
    if (!FindImageWindowOfPanel(hwnd, &record))
        return TRUE;
    int cell;
    // On the first of three pages the cells are 0 and 64 (no way back), on the last 32 and 96 (no
    // way on). The "off" buttons are only drawn so; they still send their clicks, which
    // OnMultipagePanelCommand turns down.
    if (item->CtlID == PAGE_BUTTON_PREVIOUS)
        cell = record->currentPage > 0 ? CELL_PREVIOUS : CELL_PREVIOUS_OFF;
    else
        cell = record->currentPage + 1 < record->pageCount ? CELL_NEXT : CELL_NEXT_OFF;
    int row = (item->itemState & ODS_SELECTED) ? BUTTON_SIZE : 0;
    HDC source = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(source, GetMultipagePanelBitmap());
    BitBlt(item->hDC, 0, 0, BUTTON_SIZE, BUTTON_SIZE, source, cell, row, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    return TRUE;
}

// Keys that reach the panel are passed to the image window, so its keyboard commands work while
// the panel has the focus.
static LRESULT OnMultipagePanelKeyDown(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (owner)
        PostMessageA(owner, msg, wp, lp);
    return 0;
}

static LRESULT OnMultipagePanelCommand(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    int id = LOWORD(wp);
    ImageWindowRecord* record;
    if ((id != PAGE_BUTTON_PREVIOUS && id != PAGE_BUTTON_NEXT) || !FindImageWindowOfPanel(hwnd, &record))
        return 0;
    PlaySoundEffect("pushbtn.wav");
    // The handle is copied, since the record may no longer be at this place after
    // ShowImageWindowPage.
    HWND window = record->hwnd;
    int page = record->currentPage + (id == PAGE_BUTTON_NEXT ? 1 : -1);
    if (page < 0 || page >= record->pageCount)
        return 0;
    if (ShowImageWindowPage(window, page))
        SetForegroundWindow(window);
    return 0;
}

// Covers a panel destroyed without DestroyMultipagePanel, for instance together with its owner, so
// that the record keeps no dead handles.
static LRESULT OnMultipagePanelDestroy(HWND hwnd, UINT, WPARAM, LPARAM)
{
    ImageWindowRecord* record;
    if (FindImageWindowOfPanel(hwnd, &record)) {
        record->pagePanel = nullptr;
        record->previousPageButton = record->nextPageButton = nullptr;
    }
    return 0;
}

static const WindowMessageEntry MultipagePanelEntries[] = {
    { WM_PAINT, OnMultipagePanelPaint },         { WM_LBUTTONDOWN, OnMultipagePanelLButtonDown },
    { WM_MOUSEMOVE, OnMultipagePanelMouseMove }, { WM_DRAWITEM, OnMultipagePanelDrawItem },
    { WM_KEYDOWN, OnMultipagePanelKeyDown },     { WM_DESTROY, OnMultipagePanelDestroy },
    { WM_COMMAND, OnMultipagePanelCommand },
};
WINDOW_MESSAGE_TABLE(MultipagePanelMessages, MultipagePanelEntries);
