// Balloon help: a hidden timer window notices the mouse resting over one of the program's views and
// makes a tip there; the tip carries the view's context menu, which docks into it as the menu sheet.
// Texts in tips are not made yet: a tip shows only where the view offers its menu.
#include "BalloonHelp.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "WindowMessageTable.h"
#include "WizardHost.h"
#include "Common.h"
#include <math.h>

// The program's own windows, the wizard's among them.
static int IsTipWindow(HWND window)
{
    return IsOwnWindow(window) || (WizardHost.IsWizardWindow && WizardHost.IsWizardWindow(window));
}

BalloonTipHostRecord BalloonTipHost;

namespace {

const char kTimerClass[] = "PLOV_BHLPTIMER_WND";
const char kTipClass[] = "PLOV_BHLP_WND";
enum { HOVER_MS = 500, TIP_MS = 250 };
const POINT kNoPosition = { -100, -100 };

struct BalloonHelpState {
    HWND tip, timerWindow;
    UINT_PTR hoverTimer;
    POINT anchor, previousAnchor;
    POINT centre;
    int menuMode, pendingMenu;
    int savedMenuType;
    POINT last, reference; // the hook's last position seen and its reference position
    int smallestDistance;
    int inTipTimer;
};
BalloonHelpState B = { nullptr, nullptr,        0,        { 0, 0 }, { -1, -1 }, { 0, 0 }, 0, 0,
                       0,       { -100, -100 }, { 0, 0 }, 0,        0 };

bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

DWORD TouchInputTime(void)
{
    ProgramState.LastInputTime = GetTickCount();
    return ProgramState.LastInputTime;
}

bool ModifierHeld(void)
{
    return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

void WorkArea(RECT* work)
{
    *work = ProgramState.WorkArea;
    if (work->right <= work->left)
        SystemParametersInfoA(SPI_GETWORKAREA, 0, work, 0);
}

int IconSize(void)
{
    return ProgramOptions.siconw > 0 ? ProgramOptions.siconw : 32;
}

// ---- The tip window

LRESULT OnBalloonTipCreate(HWND tip, UINT, WPARAM, LPARAM)
{
    if (!B.menuMode)
        return -1; // no text lines are made yet: a tip without its menu strip has nothing to show
    int height = 3 * IconSize() + 2, width = 18;
    RECT frame = { 0, 0, width, height };
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLongPtrA(tip, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongPtrA(tip, GWL_EXSTYLE));
    width = frame.right - frame.left;
    height = frame.bottom - frame.top;
    RECT work;
    WorkArea(&work);
    int x = B.anchor.x + 16;
    if (x + width > work.right)
        x = work.right - width;
    int y = B.anchor.y - height;
    if (y >= work.top)
        y -= 16;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    SetWindowPos(tip, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT OnBalloonTipPaint(HWND tip, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tip, &ps);
    RECT r;
    GetClientRect(tip, &r);
    DrawRect(dc, r.left, r.top, r.right, r.bottom, 0xE0FFFF);
    EndPaint(tip, &ps);
    return 0;
}

LRESULT OnBalloonTipMouseMove(HWND, UINT, WPARAM, LPARAM)
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return 0;
}

LRESULT OnBalloonTipRButtonDown(HWND tip, UINT, WPARAM, LPARAM)
{
    PostMessageA(tip, WM_CLOSE, 0, 0);
    return 0;
}

// The first tick of a menu tip opens the context menu of the view under the anchor, docked into the
// tip; later ticks close the tip once the mouse has left the program's windows.
LRESULT OnBalloonTipTimer(HWND tip, UINT, WPARAM wp, LPARAM)
{
    if (wp != TIMER_BALLOON_TIP || B.inTipTimer)
        return 0;
    B.inTipTimer = 1;
    if (B.pendingMenu) {
        B.pendingMenu = 0;
        HWND view = WindowFromPoint(B.anchor);
        ProgramOptions.menutype = 3; // the menu sheet docked into this tip
        if (view && BalloonTipHost.OpenContextMenu)
            BalloonTipHost.OpenContextMenu(view, B.anchor);
        ProgramOptions.menutype = B.savedMenuType;
        if (IsWindow(tip))
            PostMessageA(tip, WM_CLOSE, 0, 0);
    } else {
        POINT pt;
        GetCursorPos(&pt);
        HWND under = WindowFromPoint(pt);
        if (!under || (under != tip && !IsChild(tip, under) && !IsTipWindow(under)))
            PostMessageA(tip, WM_CLOSE, 0, 0);
    }
    B.inTipTimer = 0;
    return 0;
}

LRESULT OnBalloonTipDestroy(HWND tip, UINT, WPARAM, LPARAM)
{
    KillTimer(tip, TIMER_BALLOON_TIP);
    if (B.tip == tip)
        B.tip = nullptr;
    B.pendingMenu = 0;
    B.menuMode = 0;
    B.last = kNoPosition;
    StartBalloonHelpTimer();
    return 0;
}

// The tip never takes the activation (nor the focus) from the view under it.
LRESULT OnBalloonTipMouseActivate(HWND, UINT, WPARAM, LPARAM)
{
    return MA_NOACTIVATE;
}

const WindowMessageEntry kTipEntries[] = {
    { WM_MOUSEACTIVATE, OnBalloonTipMouseActivate },
    { WM_CREATE, OnBalloonTipCreate },       { WM_PAINT, OnBalloonTipPaint },
    { WM_MOUSEMOVE, OnBalloonTipMouseMove }, { WM_RBUTTONDOWN, OnBalloonTipRButtonDown },
    { WM_TIMER, OnBalloonTipTimer },         { WM_DESTROY, OnBalloonTipDestroy },
};
WINDOW_MESSAGE_TABLE(TipMessageTable, kTipEntries);

LRESULT CALLBACK BalloonTipProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&TipMessageTable, window, msg, wp, lp);
}

// ---- The hover timer window

LRESULT OnBalloonHelpTimer(HWND window, UINT, WPARAM wp, LPARAM)
{
    if (!ProgramOptions.BHelp || wp != TIMER_BALLOON_HOVER || !B.hoverTimer)
        return 0;
    if (GetTickCount() - ProgramState.LastInputTime <= (DWORD)OptionCompanions.bhlpwait)
        return 0;
    KillTimer(window, TIMER_BALLOON_HOVER);
    B.hoverTimer = 0;
    if (!ShowBalloonTip() && !B.tip)
        StartBalloonHelpTimer();
    return 0;
}

LRESULT OnBalloonHelpTimerDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    KillTimer(window, TIMER_BALLOON_HOVER);
    B.hoverTimer = 0;
    return 0;
}

const WindowMessageEntry kTimerEntries[] = {
    { WM_TIMER, OnBalloonHelpTimer },
    { WM_DESTROY, OnBalloonHelpTimerDestroy },
};
WINDOW_MESSAGE_TABLE(TimerMessageTable, kTimerEntries);

LRESULT CALLBACK BalloonTimerProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&TimerMessageTable, window, msg, wp, lp);
}

void RegisterClassOnce(const char* name, WNDPROC proc, UINT style, HCURSOR cursor)
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(ProgramState.Instance, name, &wc))
        return;
    wc = WNDCLASSA{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = ProgramState.Instance;
    wc.hCursor = cursor;
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

// The hook's rule for a tip with a menu strip: it stays while the mouse is on it or comes nearer.
void FollowMouse(UINT message)
{
    POINT pos;
    GetCursorPos(&pos);
    if (SamePoint(B.last, kNoPosition)) {
        B.reference = pos;
        B.smallestDistance = 100000;
    }
    B.last = pos;
    if (message == WM_LBUTTONDOWN && !IsPointInBalloonTip(&pos)) {
        HideBalloonTip();
        return;
    }
    if (SamePoint(pos, B.reference))
        return;
    B.reference = pos;
    if (B.menuMode && ProgramOptions.DspMenuBtn) {
        HWND under = WindowFromPoint(pos);
        if (under && (under == B.tip || IsChild(B.tip, under)))
            return;
        double dx = pos.x - B.centre.x, dy = pos.y - B.centre.y;
        int distance = (int)sqrt(dx * dx + dy * dy);
        if (distance <= B.smallestDistance) {
            B.smallestDistance = distance;
            return;
        }
    }
    HideBalloonTip();
}

} // namespace

void BalloonHelpMessageHook(const MSG* msg)
{
    UINT m = msg->message;
    if (!B.tip) {
        if (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL)
            TouchInputTime();
        return;
    }
    if (ModifierHeld()) {
        HideBalloonTip();
        return;
    }
    switch (m) {
    case WM_KEYDOWN: HideBalloonTip(); break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: FollowMouse(m); break;
    case WM_RBUTTONDOWN:
        if (B.menuMode) // the window's own context menu opens
            PostMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
        HideBalloonTip();
        break;
    case WM_MOUSEWHEEL: HideBalloonTip(); break;
    default: break;
    }
}

void CheckBalloonTipCursor(void)
{
    if (!B.tip)
        return;
    POINT pt;
    GetCursorPos(&pt);
    HWND under = WindowFromPoint(pt);
    if (!under || (under != B.tip && !IsChild(B.tip, under) && !IsTipWindow(under))) {
        HideBalloonTip();
        return;
    }
    FollowMouse(WM_MOUSEMOVE);
}

void HideBalloonTip(void)
{
    if (B.tip) {
        HWND tip = B.tip;
        ShowWindow(tip, SW_HIDE);
        DestroyWindow(tip);
        B.last = kNoPosition;
        MSG msg;
        for (int guard = 0; B.tip && guard < 100; guard++) {
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (B.tip)
                Sleep(10);
        }
        ProgramOptions.menutype = B.savedMenuType;
    }
    TouchInputTime();
}

int CreateBalloonHelpTimerWindow(void)
{
    RegisterClassOnce(kTimerClass, BalloonTimerProc, 0, nullptr);
    B.timerWindow = CreateWindowExA(WS_EX_TOOLWINDOW, kTimerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    ProgramState.Instance, nullptr);
    if (!B.timerWindow)
        return 0;
    ShowWindow(B.timerWindow, SW_SHOWNA); // visible, but it never takes the activation from a view
    return StartBalloonHelpTimer();
}

void DestroyBalloonHelpTimerWindow(void)
{
    if (B.tip && IsWindow(B.tip))
        DestroyWindow(B.tip);
    if (B.timerWindow && IsWindow(B.timerWindow))
        DestroyWindow(B.timerWindow);
    B.timerWindow = nullptr;
}

int StartBalloonHelpTimer(void)
{
    if (!B.timerWindow || !IsWindow(B.timerWindow))
        return 0;
    B.hoverTimer = SetTimer(B.timerWindow, TIMER_BALLOON_HOVER, HOVER_MS, nullptr);
    if (!B.hoverTimer) {
        ShowError(nullptr, IDS_TIMER_CREATE_FAILED);
        return 0;
    }
    TouchInputTime();
    return 1;
}

int ShowBalloonTip(void)
{
    if (GetCapture() || ModifierHeld() || ProgramState.DragOutRunning) {
        TouchInputTime();
        return 0;
    }
    B.savedMenuType = ProgramOptions.menutype;
    HideBalloonTip();
    POINT cursor;
    GetCursorPos(&cursor);
    HWND under = WindowFromPoint(cursor);
    if (!IsTipWindow(GetForegroundWindow()) || !under || under == GetDesktopWindow() || !IsTipWindow(under)) {
        TouchInputTime();
        return 0;
    }
    B.menuMode = BalloonTipHost.WantsMenuTip && BalloonTipHost.WantsMenuTip(under, cursor) &&
                 ProgramOptions.DspMenuBtn;
    if (!B.menuMode)
        return 0;
    B.anchor = cursor;
    if (SamePoint(B.anchor, B.previousAnchor)) {
        B.menuMode = 0;
        return 0; // the same tip again where the last one was closed
    }
    B.previousAnchor = B.anchor;
    B.last = kNoPosition;
    RegisterClassOnce(kTipClass, BalloonTipProc, CS_SAVEBITS, LoadCursorA(nullptr, IDC_ARROW));
    HWND tip = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTipClass, "",
                               WS_POPUP | WS_CLIPCHILDREN | WS_BORDER, cursor.x, cursor.y, 0, 0, nullptr,
                               nullptr, ProgramState.Instance, nullptr);
    if (!tip) {
        B.menuMode = 0;
        return 0;
    }
    B.tip = tip;
    RECT r;
    GetWindowRect(tip, &r);
    B.centre = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    B.pendingMenu = 1; // hidden until the docked menu sheet shows it
    SetTimer(tip, TIMER_BALLOON_TIP, TIP_MS, nullptr);
    return 1;
}

int IsBalloonTipShown(void)
{
    return B.tip != nullptr;
}

HWND GetBalloonTipWindow(void)
{
    return B.tip;
}

int IsPointInBalloonTip(const POINT* pt)
{
    RECT r;
    return B.tip && pt && GetWindowRect(B.tip, &r) && PtInRect(&r, *pt);
}
