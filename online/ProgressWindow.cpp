// ProgressWindow.cpp - the progress window and its module-wide state.
#include "ProgressWindow.h"
#include <string.h>
#include "LibraryMessageTable.h"
#include "OnlineModule.h"

// Draws a small popup with two texts and a bar, and records whether the user wants to cancel. The
// module has one such window, and its state is shared by the window procedure and the functions
// that callers use. A caller creates the window, sets the range and then calls SetProgress
// repeatedly. Those calls repaint and also take pending input off the queue, so cancelling works
// while the thread runs no message loop. The cancel flag stays set until it is cleared or the
// window is destroyed or made anew.
struct ProgressState {
    HWND window;
    int maximum;
    int position;
    int paintedPosition;
    char mainText[256];
    char hintText[256];
    bool cancelled;
    bool leftClickCancels;
};

static ProgressState s_progress;

static void CopyText(char* to, const char* from)
{
    // strncpy adds no terminator when the source fills the whole count, so the last byte is set by
    // hand. Null empties the text.
    strncpy(to, from ? from : "", 255);
    to[255] = 0;
}

// Scales the position to the 238 pixels between x = 7 and x = 245. Position 50 of 100 gives 7 +
// 119 = 126, and a full bar ends at 245, the right edge of its ground.
int ProgressBarRight(int position, int maximum)
{
    if (maximum <= 0)
        return 7;
    // 64 bits: a transfer of several megabytes times 238 does not fit in an int
    return 7 + (int)((long long)position * 238 / maximum);
}

void PaintProgress(HDC dc)
{
    // Everything is drawn into a memory bitmap and copied over in one step, so the half-drawn
    // picture does not flicker on screen.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, PROGRESS_WIDTH, PROGRESS_HEIGHT);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    LOGFONTA lf = {};
    lf.lfHeight = 10;
    lf.lfWidth = 5;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    strcpy(lf.lfFaceName, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"); // ＭＳ ゴシック
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(mem, font);
    RECT all = { 0, 0, PROGRESS_WIDTH, PROGRESS_HEIGHT };
    FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SetTextColor(mem, RGB(0, 0, 0));
    SetBkMode(mem, TRANSPARENT);
    if (s_progress.mainText[0])
        TextOutA(mem, 7, 10, s_progress.mainText, (int)strlen(s_progress.mainText));
    if (s_progress.hintText[0])
        TextOutA(mem, 30, 56, s_progress.hintText, (int)strlen(s_progress.hintText));
    RECT ground = { 7, 30, 245, 46 };
    HBRUSH groundBrush = CreateSolidBrush(RGB(214, 214, 255));
    FillRect(mem, &ground, groundBrush);
    DeleteObject(groundBrush);
    // A maximum of 0 means that no range is known, and just the empty ground is drawn.
    if (s_progress.maximum != 0) {
        RECT bar = { 7, 30, ProgressBarRight(s_progress.position, s_progress.maximum), 46 };
        HBRUSH barBrush = CreateSolidBrush(RGB(154, 154, 255));
        FillRect(mem, &bar, barBrush);
        DeleteObject(barBrush);
    }
    BitBlt(dc, 0, 0, PROGRESS_WIDTH, PROGRESS_HEIGHT, mem, 0, 0, SRCCOPY);
    // The old objects go back in first, because a bitmap or font must not be deleted while it is
    // selected into a device context.
    SelectObject(mem, oldFont);
    DeleteObject(font);
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

static LRESULT OnProgressPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintProgress(dc);
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnProgressButtonDown(HWND, UINT, WPARAM, LPARAM)
{
    s_progress.cancelled = true;
    return 0;
}

static LRESULT OnProgressKeyDown(HWND, UINT, WPARAM key, LPARAM)
{
    if (key == VK_ESCAPE)
        s_progress.cancelled = true;
    return 0;
}

// Runs inside DestroyWindow. Clearing the handle here turns later SetProgress calls into no-ops,
// however the window came to be destroyed.
static LRESULT OnProgressDestroy(HWND, UINT, WPARAM, LPARAM)
{
    s_progress.maximum = 0;
    s_progress.position = 0;
    s_progress.cancelled = false;
    s_progress.window = nullptr;
    return 0;
}

static const WindowMessageEntry s_progressEntries[] = {
    { WM_PAINT, OnProgressPaint },
    { WM_LBUTTONDOWN, OnProgressButtonDown },
    { WM_RBUTTONDOWN, OnProgressButtonDown },
    { WM_KEYDOWN, OnProgressKeyDown },
    { WM_DESTROY, OnProgressDestroy },
};
static WINDOW_MESSAGE_TABLE(s_progressTable, s_progressEntries);

static LRESULT CALLBACK ProgressWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&s_progressTable, hwnd, msg, wp, lp);
}

static void RegisterProgressClass()
{
    // The class stays registered after the window has gone, so a second window finds it here and
    // does not register it again.
    WNDCLASSA wc;
    if (GetClassInfoA(g_OnlineModule, PROGRESS_WINDOW_CLASS, &wc))
        return;
    memset(&wc, 0, sizeof(wc));
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ProgressWindowProc;
    wc.hInstance = g_OnlineModule;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = PROGRESS_WINDOW_CLASS;
    RegisterClassA(&wc);
}

HWND CreateProgressWindow(HWND owner, int maximum, bool leftClickCancels)
{
    // Must come first: destroying an old window runs OnProgressDestroy at once, which would wipe
    // the maximum set below.
    DestroyProgressWindow();
    s_progress.cancelled = false;
    s_progress.paintedPosition = 0;
    s_progress.maximum = maximum;
    s_progress.position = 0;
    s_progress.leftClickCancels = leftClickCancels;
    RegisterProgressClass();
    int x = (GetSystemMetrics(SM_CXSCREEN) - PROGRESS_WIDTH) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - PROGRESS_HEIGHT) / 2;
    s_progress.window =
        CreateWindowExA(WS_EX_TOOLWINDOW, PROGRESS_WINDOW_CLASS, "", WS_POPUP | WS_BORDER, x, y,
                        PROGRESS_WIDTH, PROGRESS_HEIGHT, owner, nullptr, g_OnlineModule, nullptr);
    return s_progress.window;
}

// One pending button press or key of the thread, taken off the queue; Esc and presses cancel.
static void SweepInput()
{
    MSG msg;
    // Left clicks are looked for just when they may cancel; right clicks are looked for either
    // way.
    bool found =
        s_progress.leftClickCancels && PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
    if (!found)
        found = PeekMessageA(&msg, nullptr, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE);
    if (found)
        s_progress.cancelled = true;
    else if (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) && msg.wParam == VK_ESCAPE)
        s_progress.cancelled = true;
    // Stands in for the missing message loop: a null window handle lets a waiting paint of any
    // window of this thread through.
    if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&msg);
}

// Returns 0 without a window, otherwise 1. A null text keeps the previous one.
int SetProgress(int position, const char* mainText)
{
    HWND w = s_progress.window;
    if (!w)
        return 0;
    if (GetForegroundWindow() != w)
        SetForegroundWindow(w);
    if (mainText)
        CopyText(s_progress.mainText, mainText);
    if (position > s_progress.maximum)
        position = s_progress.maximum;
    s_progress.position = position;
    // The direct repaint happens when the position enters another twentieth of the range. With a
    // maximum of 100 the step is 5, so going from 4 to 5 repaints and from 5 to 9 does not. The
    // floor of 1 prevents a division by zero for a maximum below 20.
    int step = s_progress.maximum / 20;
    if (step < 1)
        step = 1;
    if (s_progress.paintedPosition / step != position / step) {
        HDC dc = GetDC(w);
        PaintProgress(dc);
        ReleaseDC(w, dc);
        s_progress.paintedPosition = position;
    }
    SweepInput();
    // Tested again because the message dispatched in SweepInput can run code that destroys the
    // window.
    if (s_progress.window) {
        InvalidateRect(s_progress.window, nullptr, FALSE);
        UpdateWindow(s_progress.window);
    }
    return 1;
}

// Stores the values without needing a window and starts the position over; the next paint shows
// them.
void SetProgressRange(int maximum, bool leftClickCancels)
{
    s_progress.maximum = maximum;
    s_progress.leftClickCancels = leftClickCancels;
    s_progress.position = 0;
}

void SetProgressSubText(const char* text)
{
    CopyText(s_progress.hintText, text);
}

void ShowProgressWindow(bool show)
{
    if (s_progress.window)
        ShowWindow(s_progress.window, show ? SW_SHOW : SW_HIDE);
}

void DestroyProgressWindow()
{
    // The handle is not cleared here, since OnProgressDestroy does that during the call. A second
    // call finds null and does nothing.
    if (s_progress.window)
        DestroyWindow(s_progress.window);
}

bool IsProgressCancelled()
{
    // Without a window the answer is false, so a transfer with no progress display is not
    // cancelled from here.
    return s_progress.window && s_progress.cancelled;
}

void ClearProgressCancel()
{
    if (s_progress.window)
        s_progress.cancelled = false;
}

HWND GetProgressWindow()
{
    return s_progress.window;
}
