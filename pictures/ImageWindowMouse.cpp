// The image window's mouse: hold to zoom, Ctrl-drag as a hand, Shift-clicks, the wheel and cursors.
#include "BalloonHelp.h"
#include "ImageWindow.h"
#include "ImageZoom.h"
#include "ProgramState.h"
#include "Common.h"
#include <windowsx.h>

// Turns mouse messages of an image window into zooming, scrolling, window moves and file drags. A
// left press runs its own message loop until the button is released, the capture is lost or the
// pointer leaves the window, so moves and ticks in that time reach the loop and not the window
// procedure. Code that dispatches messages or zooms looks the record up again by window handle
// before further use. The record's clickDirection flips as a press ends, which makes successive
// holds alternate between zooming in and out.
enum { ZOOM_STEP_PERCENT = 20, HOLD_ARM_MS = 100, FRAMELESS_FOLLOW_MS = 76, WHEEL_NOTCH = 120 };

// Rotation short of a full notch waits here for the next wheel message, whichever window gets it.
static int WheelAccumulator;
// Set while the notches are worked off, since the keys sent there can lead back into the handler.
static int WheelRunning;

static HCURSOR CursorOf(int slot)
{
    HCURSOR c = ProgramState.Cursors[slot];
    return c ? c : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
}

static int IsScrollable(const ImageWindowRecord* record)
{
    return record->scrollRangeX != 0 || record->scrollRangeY != 0;
}

static void SetImageCursor(const ImageWindowRecord* record, int shift, int ctrl)
{
    // The order decides: frameless wins over the keys, and Shift wins over Ctrl, whose hand shows
    // only when there is something to scroll.
    if (record->frameless)
        SetCursor(CursorOf(CUR_HANDCUR2));
    else if (shift)
        SetCursor(CursorOf(CUR_ZOOMCUR0));
    else if (ctrl && IsScrollable(record))
        SetCursor(CursorOf(CUR_HANDCUR2));
    else
        SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
}

static void DropOneMouseMove(HWND hwnd)
{
    MSG msg;
    PeekMessageA(&msg, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
}

static POINT CursorInClient(HWND hwnd)
{
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    return p;
}

// Frameless windows follow the mouse while the button is held.
static void DragFramelessWindow(HWND hwnd, POINT start, int shift)
{
    SetCapture(hwnd);
    DWORD pressed = GetTickCount();
    int moved = 0, following = 0;
    POINT grab = start;
    for (;;) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!following && GetTickCount() - pressed >= FRAMELESS_FOLLOW_MS) {
                following = 1;
                SetCursor(CursorOf(CUR_HANDCUR2));
            }
            WaitMessage();
            continue;
        }
        // Without the capture the button release may never arrive here, so its loss ends the drag
        // too. WM_QUIT is posted again for the outer message loop.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_QUIT || GetCapture() != hwnd) {
            if (msg.message == WM_QUIT)
                PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_MOUSEMOVE && msg.hwnd == hwnd) {
            // Even a move too early to shift the window counts, and keeps a Shift press from
            // zooming below.
            moved = 1;
            if (GetTickCount() - pressed >= FRAMELESS_FOLLOW_MS) {
                POINT now;
                GetCursorPos(&now);
                // grab is the pressed point in client coordinates: grabbed at 40,20 with the
                // pointer now at 500,300 on the screen, the window goes to 460,280.
                SetWindowPos(hwnd, nullptr, now.x - grab.x, now.y - grab.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            continue;
        }
        if (msg.message == WM_PAINT || msg.message == WM_TIMER)
            DispatchMessageA(&msg);
    }
    ReleaseCapture();
    ImageWindowRecord* record;
    if (shift && !moved && FindImageWindowRecord(hwnd, &record))
        ZoomImageWindow(record, CursorInClient(hwnd), ZOOM_IN, ZOOM_STEP_PERCENT, 1);
}

// One zoom step of a held button; 0 when nothing more can happen.
static void HoldZoomStep(HWND hwnd)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(hwnd, &record))
        return;
    POINT p = CursorInClient(hwnd);
    if (record->clickDirection > 0) {
        ZoomImageWindow(record, p, ZOOM_IN, ZOOM_STEP_PERCENT, 1);
    } else if (IsScrollable(record)) {
        int fit;
        GetFitZoom(record, &fit);
        // Stops zooming out at the fit zoom instead of stepping past it. With fit 50, a zoom of 60
        // would come to 48, so 50 is set; a zoom of 70 would come to 56 and takes the normal step.
        if ((int)(record->zoom * 0.8 + 0.5) < fit) {
            ZoomImageWindow(record, p, ZOOM_SET, fit, 1);
            FindImageWindowRecord(hwnd, &record);
            record->scrollX = record->scrollY = record->scrollRangeX = record->scrollRangeY = 0;
            UpdateImageWindowScrollBars(record);
        } else {
            ZoomImageWindow(record, p, ZOOM_OUT, ZOOM_STEP_PERCENT, 1);
        }
    }
    DropOneMouseMove(hwnd);
    BringWindowToTop(hwnd);
}

LRESULT OnImageWindowLButtonDown(HWND hwnd, UINT, WPARAM wp, LPARAM lp)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(hwnd, &record))
        return 0;
    POINT start = { GET_X_LPARAM(lp), GET_Y_LPARAM(lp) };
    int shift = (wp & MK_SHIFT) != 0, ctrl = (wp & MK_CONTROL) != 0;
    // An overlay picture has first claim on the press; a nonzero result means it was used up
    // there.
    if (record->overlayCount > 0 && DragOverlayPicture(hwnd, start))
        return 0;
    if (record->frameless) {
        DragFramelessWindow(hwnd, start, shift);
        return 0;
    }
    SetImageCursor(record, shift, ctrl);
    // Ctrl on a picture that has nothing to scroll is treated as a plain hold.
    int hand = ctrl && IsScrollable(record);
    if (hand) {
        // Dragging by hand redraws on each move without smoothing, so the pending quality redraw
        // is called off until the button is up.
        KillQualityTimer(record);
        FreePtr(&record->displayDib);
    }
    SetCapture(hwnd);
    DropOneMouseMove(hwnd);
    int moved = 0, armed = 0, waiting = !shift && !hand, draggedOut = 0;
    DWORD pressed = GetTickCount(), armedAt = 0;
    // A timer without a window: its ticks arrive with a null hwnd and are told apart by this id.
    UINT_PTR tick = waiting ? SetTimer(nullptr, 0, 50, nullptr) : 0;
    for (;;) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_LBUTTONUP || GetCapture() != hwnd)
            break;
        if (msg.message == WM_PAINT) {
            DispatchMessageA(&msg);
            continue;
        }
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == tick) {
            // Once the pointer has moved, the hold zooms no more for the rest of this press.
            if (!waiting || moved)
                continue;
            if (!armed) {
                armed = 1;
                armedAt = GetTickCount();
                SetCursor(CursorOf(record->clickDirection > 0 ? CUR_ZOOMCUR2 : CUR_ZOOMCUR1));
            } else if (GetTickCount() - armedAt > HOLD_ARM_MS) {
                HoldZoomStep(hwnd);
            }
            continue;
        }
        if (msg.message == WM_TIMER) {
            DispatchMessageA(&msg);
            continue;
        }
        if (msg.message != WM_MOUSEMOVE || msg.hwnd != hwnd)
            continue;
        POINT now = { GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam) };
        if (hand) {
            if (!FindImageWindowRecord(hwnd, &record))
                break;
            // The picture follows the hand: pressed at 100 with scrollX 50, a move to 80 gives 70.
            // The result is clamped to the scroll range, and start moves along so the next move
            // counts from here.
            int x = start.x + record->scrollX - now.x, y = start.y + record->scrollY - now.y;
            record->scrollX = x < 0 ? 0 : x > record->scrollRangeX ? record->scrollRangeX : x;
            record->scrollY = y < 0 ? 0 : y > record->scrollRangeY ? record->scrollRangeY : y;
            SetScrollPos(hwnd, SB_HORZ, record->scrollX, TRUE);
            SetScrollPos(hwnd, SB_VERT, record->scrollY, TRUE);
            start = now;
            // Makes BuildDisplayDib scale without smoothing, for this redraw only.
            record->fastRedraw = 1;
            RedrawImageWindow(record, 0);
            record->fastRedraw = 0;
            continue;
        }
        if (now.x != start.x || now.y != start.y)
            moved = 1;
        POINT screen = now;
        ClientToScreen(hwnd, &screen);
        if (moved && WindowFromPoint(screen) != hwnd) {
            draggedOut = 1;
            break;
        }
        SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
        (void)pressed;
    }
    if (tick)
        KillTimer(nullptr, tick);
    // The file drag takes over the press, so clickDirection keeps its value.
    if (draggedOut) {
        DragImageWindowFileOut(hwnd); // the pointer left the window with the button held
        return 0;
    }
    ReleaseCapture();
    if (!FindImageWindowRecord(hwnd, &record))
        return 0;
    if (shift && !moved && !hand)
        ZoomImageWindow(record, CursorInClient(hwnd), ZOOM_IN, ZOOM_STEP_PERCENT, 1);
    if (hand)
        StartQualityTimer(record);
    FindImageWindowRecord(hwnd, &record);
    // Shift clicks and hand drags flip the direction as well.
    record->clickDirection = -record->clickDirection;
    return 0;
}

LRESULT OnImageWindowRButtonDown(HWND hwnd, UINT, WPARAM wp, LPARAM lp)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(hwnd, &record))
        return 0;
    POINT p = { GET_X_LPARAM(lp), GET_Y_LPARAM(lp) };
    record->menuPoint = p;
    if (wp & MK_SHIFT)
        ZoomImageWindow(record, p, ZOOM_OUT, ZOOM_STEP_PERCENT, 1);
    return 0;
}

LRESULT OnImageWindowMouseMove(HWND hwnd, UINT, WPARAM wp, LPARAM lp)
{
    POINT p = { GET_X_LPARAM(lp), GET_Y_LPARAM(lp) };
    if (SetOverlayCursor(hwnd, p))
        return 0;
    ImageWindowRecord* record;
    if (FindImageWindowRecord(hwnd, &record))
        SetImageCursor(record, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0);
    return 0;
}

LRESULT OnImageWindowMouseWheel(HWND hwnd, UINT, WPARAM wp, LPARAM lp)
{
    if (IsBalloonTipScrollable()) { // the wheel scrolls the tip over the view
        PostMessageA(GetBalloonTipWindow(), WM_MOUSEWHEEL, wp, lp);
        return 0;
    }
    if (WheelRunning)
        return 0;
    WheelRunning = 1;
    // The high word is signed: three turns of 40 make one notch, and a turn back cancels what was
    // saved up.
    WheelAccumulator += (short)HIWORD(wp);
    int shift = (LOWORD(wp) & MK_SHIFT) != 0;
    POINT p = { GET_X_LPARAM(lp), GET_Y_LPARAM(lp) };
    // Wheel messages carry screen coordinates, unlike the button messages.
    ScreenToClient(hwnd, &p);
    ImageWindowRecord* record;
    while (WheelAccumulator >= WHEEL_NOTCH) {
        WheelAccumulator -= WHEEL_NOTCH;
        if (!shift)
            SendMessageA(hwnd, WM_KEYDOWN, VK_UP, 0);
        else if (FindImageWindowRecord(hwnd, &record))
            ZoomImageWindow(record, p, ZOOM_IN, ZOOM_STEP_PERCENT, 1);
    }
    while (WheelAccumulator <= -WHEEL_NOTCH) {
        WheelAccumulator += WHEEL_NOTCH;
        if (!shift)
            SendMessageA(hwnd, WM_KEYDOWN, VK_DOWN, 0);
        else if (FindImageWindowRecord(hwnd, &record))
            ZoomImageWindow(record, p, ZOOM_OUT, ZOOM_STEP_PERCENT, 1);
    }
    WheelRunning = 0;
    return 0;
}
