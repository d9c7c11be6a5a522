// The progress window: a small top-most pop-up with a bar and, for abortable jobs, a stop button.
#include "Prog.h"
#include <commctrl.h>

static const char kClassName[] = "PROG_PROGRESS_WND";
enum { IDC_BAR = 100, IDC_STOP = 101 };

static HWND g_window;
static HWND g_bar;
static int g_total;
static int g_abortable;
static int g_aborted;
static int g_shown;      // the position the bar shows
static DWORD g_lastPump; // when the window's messages were last handled
static HINSTANCE g_instance;
static int g_barHeld;     // the bar's drawing is off until it is shown again
static DWORD g_lastDrawn; // when the bar last showed its position

// Lets the bar draw again and shows its position.
static void ReleaseBar()
{
    if (!g_barHeld || !g_bar)
        return;
    g_barHeld = 0;
    SendMessageA(g_bar, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(g_bar, nullptr, TRUE);
}

static LRESULT CALLBACK ProgressWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wp) == IDC_STOP)
            g_aborted = 1;
        return 0;
    case WM_CLOSE: g_aborted = 1; return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Keeps the window painted and its button alive while the caller's job holds the UI thread. A
// window filter also takes the messages of its children (the bar, the stop button).
static void PumpOwnMessages()
{
    MSG msg;
    if (!g_window)
        return;
    while (PeekMessageA(&msg, g_window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The bar shows its position every 100 ms (at once when forced). The window's messages are
// handled every 20 ms while it has a stop button; without one, when the bar was shown.
static void ServeWindow(int force)
{
    DWORD now = GetTickCount();
    int shown = force || now - g_lastDrawn >= 100;
    if (shown) {
        g_lastDrawn = now;
        ReleaseBar();
    }
    if (g_abortable ? force || now - g_lastPump >= 20 : shown) {
        g_lastPump = now;
        PumpOwnMessages();
    }
}

static bool RegisterOnce()
{
    static bool done;
    if (done)
        return true;
    g_instance = GetModuleHandleA("PROG.DLL");
    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_PROGRESS_CLASS };
    InitCommonControlsEx(&icc);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ProgressWndProc;
    wc.hInstance = g_instance;
    wc.hCursor = LoadCursor(nullptr, IDC_WAIT);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    done = RegisterClassA(&wc) != 0;
    return done;
}

PROG_API int SetProgBar(HWND owner, int total, int abortable)
{
    ResetProgBar();
    if (!RegisterOnce())
        return 0;
    g_total = total > 0 ? total : 1;
    g_shown = 0;
    g_lastPump = g_lastDrawn = GetTickCount();
    g_aborted = 0;
    g_abortable = abortable != 0;
    int w = 360, h = abortable ? 110 : 80;
    RECT area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
    g_window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kClassName, "", WS_POPUP | WS_CAPTION, x,
                               y, w, h, owner, nullptr, g_instance, nullptr);
    if (!g_window)
        return 0;
    g_bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 16, 14, w - 38, 20, g_window,
                            (HMENU)IDC_BAR, g_instance, nullptr);
    SendMessageA(g_bar, PBM_SETRANGE32, 0, g_total);
    if (abortable)
        // "中止"
        CreateWindowExA(0, "BUTTON", "\x92\x86\x8e\x7e", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                        (w - 90) / 2 - 3, 44, 90, 26, g_window, (HMENU)IDC_STOP, g_instance, nullptr);
    ShowWindow(g_window, SW_SHOWNOACTIVATE);
    UpdateWindow(g_window);
    PumpOwnMessages();
    return 1;
}

PROG_API int ProgProgBar(int done)
{
    if (!g_window)
        return 0;
    // A long job steps thousands of times: the bar moves in thousandths, and the window's messages
    // are handled at most every 20 ms, so stepping costs the job next to nothing.
    // The bar paints itself at every new position: its drawing is held, and it shows where it is
    // every 100 ms.
    int pos = done < 0 ? 0 : done > g_total ? g_total : done;
    int grain = g_total > 1000 ? g_total / 1000 : 1;
    if (pos / grain != g_shown / grain || pos == g_total) {
        if (!g_barHeld) {
            SendMessageA(g_bar, WM_SETREDRAW, FALSE, 0);
            g_barHeld = 1;
        }
        SendMessageA(g_bar, PBM_SETPOS, pos, 0);
        g_shown = pos;
    }
    ServeWindow(pos == g_total);
    return 1;
}

PROG_API int ResetProgBar(void)
{
    if (g_window)
        DestroyWindow(g_window);
    g_window = nullptr;
    g_bar = nullptr;
    g_barHeld = 0;
    g_total = 0;
    g_abortable = 0;
    return 1;
}

PROG_API int IsProgBar(void)
{
    return g_window != nullptr;
}

PROG_API int ChckProgBarAbort(void)
{
    // asked once an item by long jobs: served as when stepping
    ServeWindow(0);
    return g_aborted;
}

PROG_API int ShowProgBar(int show)
{
    if (!g_window)
        return 0;
    ShowWindow(g_window, show ? SW_SHOWNOACTIVATE : SW_HIDE);
    return 1;
}

PROG_API HWND GetProgBarWindow(void)
{
    return g_window;
}
