// The slide show's control panel: a drag grip, six buttons and a counter, drawn from the SSCPL
// picture (cells of 20 x 20 every 19 pixels, one row per button state).
#include "SlideShowInternal.h"
#include "SlideShowSettings.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include <stdio.h>

// Draws the panel and turns mouse and key input on it into show commands. The window procedure
// passes messages to handlers that change the button states, highlight and command in the shared
// Show record and then repaint. Presses and drags poll inside the button-down handler, so other
// messages, even the panel's destruction, can be handled before it returns. Show.panel is null
// while no panel exists, which is why the loops and the redraw test it.
extern const char SlideShowPanelClassName[] = "VESTORIN_V10_SLIDESHOW_CONTROLPANEL_WND";
enum { COUNTER_X = 133, COUNTER_WIDTH = 77, COUNTER_CENTRE_X = 171, COUNTER_CENTRE_Y = 10, GRIP_LIMIT = 190 };

// A second call only moves the focus to the existing panel. A new one is owned by the show window,
// so Windows destroys it along with its owner.
int CreateSlideShowPanel(HWND show)
{
    if (Show.panel) {
        SetFocus(Show.panel);
        return 1;
    }
    for (int i = 0; i < PANEL_BUTTONS; i++)
        Show.buttons[i] = BUTTON_NORMAL;
    Show.buttons[SHOW_PAUSE] = BUTTON_DISABLED;
    Show.buttons[SHOW_PLAY] = BUTTON_HIGHLIGHTED;
    Show.command = Show.highlight = SHOW_PLAY;
    Show.panel = CreateWindowExA(WS_EX_TOOLWINDOW, SlideShowPanelClassName, "", WS_POPUP,
                                 Show.screen.cx - PANEL_WIDTH, Show.screen.cy - PANEL_HEIGHT, PANEL_WIDTH,
                                 PANEL_HEIGHT, show, nullptr, ProgramState.Instance, nullptr);
    // shown once the show window is on the screen, so that it comes up above it
    return Show.panel != nullptr;
}

// Without a tick timer the stored figure stands still. With one, whole elapsed seconds come off:
// 10 remaining and 3700 ms gone gives 7. The unsigned tick difference stays right when
// GetTickCount wraps.
static int RemainingSeconds(void)
{
    int left = Show.remaining;
    if (Show.tickTimer)
        left -= (int)((GetTickCount() - Show.startTick) / 1000);
    return left < 0 ? 0 : left;
}

static void PaintPanel(HDC dc)
{
    if (SlideShowConfig.HidePanel || !Show.panelBitmap)
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, Show.panelBitmap);
    // The state value picks the source row, so the BUTTON_ values must follow the order of the
    // rows in the picture. Neighbouring cells share a pixel column, and the later one covers it.
    for (int i = 0; i < PANEL_BUTTONS; i++)
        BitBlt(dc, PANEL_CELL * i, 0, PANEL_HEIGHT, PANEL_HEIGHT, source, PANEL_CELL * i,
               PANEL_CELL * Show.buttons[i], SRCCOPY);
    BitBlt(dc, COUNTER_X, 0, COUNTER_WIDTH, PANEL_HEIGHT, source, COUNTER_X, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    int shown = Show.at.title ? 0 : Show.at.position + 1;
    if (shown > Show.count)
        shown = Show.count;
    char text[64];
    snprintf(text, sizeof(text), "%d/%d - %d sec.", shown, Show.count, RemainingSeconds());
    HGDIOBJ oldFont = Show.panelFont ? SelectObject(dc, Show.panelFont) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    SIZE size;
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    HFONT narrow = nullptr;
    if (size.cx > COUNTER_WIDTH - 4) {
        // a substitute face can be wider than the counter: the same face, narrowed to fit
        LOGFONTA font = {};
        TEXTMETRICA tm;
        GetObjectA(Show.panelFont, sizeof(font), &font);
        GetTextMetricsA(dc, &tm);
        // Scales the average character width by room over measured width: average 6 and text 90
        // wide give 6 * 73 / 90 = 4. The text is then measured again because centring needs the
        // new width.
        font.lfWidth = tm.tmAveCharWidth * (COUNTER_WIDTH - 4) / size.cx;
        if ((narrow = CreateFontIndirectA(&font)) != nullptr) {
            SelectObject(dc, narrow);
            GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
        }
    }
    RECT counter = { COUNTER_X + 1, 1, COUNTER_X + COUNTER_WIDTH - 1, PANEL_HEIGHT - 1 };
    ExtTextOutA(dc, COUNTER_CENTRE_X - size.cx / 2, COUNTER_CENTRE_Y - size.cy / 2, ETO_CLIPPED, &counter,
                text, (UINT)lstrlenA(text), nullptr);
    if (oldFont)
        SelectObject(dc, oldFont);
    if (narrow)
        DeleteObject(narrow);
}

void RedrawSlideShowPanel(void)
{
    if (!Show.panel)
        return;
    HDC dc = GetDC(Show.panel);
    PaintPanel(dc);
    ReleaseDC(Show.panel, dc);
}

// The ranges tested here do not overlap, unlike the drawn cells, so a point belongs to one button
// at most. 0 means no button: the grip, the counter or a point outside.
static int ButtonAt(int x, int y)
{
    if (y < 0 || y >= PANEL_HEIGHT)
        return 0;
    for (int k = 1; k < PANEL_BUTTONS; k++)
        if (x >= PANEL_CELL * k && x <= PANEL_CELL * k + PANEL_CELL - 1)
            return k;
    return 0;
}

// Other windows keep being served while the panel polls the mouse.
static void PollOnce(void)
{
    MSG msg;
    // A message is looked at first and then removed by its own window and number. A mouse message
    // for the panel stays queued and ends the loop, so the panel's mouse handlers are not entered
    // again while one of them is still polling.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.hwnd == Show.panel && msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            break;
        PeekMessageA(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Sleep(1);
}

static int ButtonHeld(void)
{
    // Asks for the button's present state, since PollOnce leaves the panel's button-up message
    // unread in the queue.
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

static void DragPanel(HWND panel)
{
    Show.panelHold = 1;
    SetCapture(panel);
    POINT grab;
    GetCursorPos(&grab);
    RECT start;
    GetWindowRect(panel, &start);
    while (ButtonHeld() && Show.panel) {
        POINT p;
        GetCursorPos(&p);
        if (p.x > Show.screen.cx - GRIP_LIMIT) {
            p.x = Show.screen.cx - GRIP_LIMIT;
            SetCursorPos(p.x, p.y);
        }
        // Each position is worked out from the start of the drag: left edge 800, grabbed at 805,
        // cursor now at 700 gives 695. The clamps then keep the panel within the screen.
        int x = start.left + p.x - grab.x, y = start.top + p.y - grab.y;
        x = x < 0 ? 0 : x > Show.screen.cx - PANEL_WIDTH ? Show.screen.cx - PANEL_WIDTH : x;
        y = y < 0 ? 0 : y > Show.screen.cy - PANEL_HEIGHT ? Show.screen.cy - PANEL_HEIGHT : y;
        SetWindowPos(panel, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawSlideShowPanel();
        PollOnce();
    }
    ReleaseCapture();
    Show.panelHold = 0;
}

// The old button goes back to normal only if it is still highlighted, so a disabled or pressed one
// keeps its state. Button k is overwritten whatever its state, so callers have to rule out
// disabled ones first.
static void SetHighlight(int k)
{
    if (Show.highlight > 0 && Show.highlight < PANEL_BUTTONS &&
        Show.buttons[Show.highlight] == BUTTON_HIGHLIGHTED)
        Show.buttons[Show.highlight] = BUTTON_NORMAL;
    Show.buttons[k] = BUTTON_HIGHLIGHTED;
    Show.highlight = Show.command = k;
}

static LRESULT OnPanelLButtonDown(HWND hwnd, UINT, WPARAM, LPARAM lp)
{
    int x = (short)LOWORD(lp), y = (short)HIWORD(lp);
    if (x < PANEL_CELL) {
        DragPanel(hwnd);
        return 0;
    }
    int k = ButtonAt(x, y);
    if (!k || Show.buttons[k] == BUTTON_DISABLED)
        return 0;
    Show.panelHold = 1;
    Show.buttons[k] = BUTTON_PRESSED;
    RedrawSlideShowPanel();
    SetCapture(hwnd);
    while (ButtonHeld() && Show.panel)
        PollOnce();
    ReleaseCapture();
    Show.panelHold = 0;
    if (!Show.panel)
        return 0;
    SetHighlight(k);
    RedrawSlideShowPanel();
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    // The command runs only if the button is released over the cell it was pressed on; sliding off
    // cancels it but keeps the highlight. A command returning 0 ends the show.
    if (ButtonAt(p.x, p.y) == k && !RunSlideShowPanelCommand(k))
        CloseSlideShow();
    return 0;
}

static LRESULT OnPanelMouseMove(HWND, UINT, WPARAM, LPARAM lp)
{
    int k = ButtonAt((short)LOWORD(lp), (short)HIWORD(lp));
    if (k && Show.buttons[k] == BUTTON_NORMAL) {
        SetHighlight(k);
        RedrawSlideShowPanel();
    }
    return 0;
}

static LRESULT OnPanelKeyDown(HWND, UINT, WPARAM wp, LPARAM)
{
    if (Show.transition)
        return 0;
    if (wp == VK_RETURN) {
        if (!Show.command || !RunSlideShowPanelCommand(Show.command))
            CloseSlideShow();
    } else if (wp == VK_ESCAPE)
        CloseSlideShow();
    else if (wp == VK_LEFT || wp == VK_RIGHT) {
        int step = wp == VK_RIGHT ? 1 : -1, k = Show.highlight;
        // Walks buttons 1 to PANEL_BUTTONS - 1 as a ring, so Right from the last comes to 1. The
        // limit on tries ends the search after one full round.
        for (int tries = 0; tries < PANEL_BUTTONS - 1; tries++) {
            k += step;
            if (k < 1)
                k = PANEL_BUTTONS - 1;
            if (k > PANEL_BUTTONS - 1)
                k = 1;
            if (Show.buttons[k] != BUTTON_DISABLED)
                break;
        }
        SetHighlight(k);
        RedrawSlideShowPanel();
    }
    return 0;
}

static LRESULT OnPanelPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintPanel(dc);
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnPanelCreate(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

static LRESULT OnPanelDestroy(HWND, UINT, WPARAM, LPARAM)
{
    // Ends any polling loop still running and lets CreateSlideShowPanel make a new window.
    Show.panel = nullptr;
    return 0;
}

static const WindowMessageEntry SlideShowPanelEntries[] = {
    { WM_CREATE, OnPanelCreate },       { WM_PAINT, OnPanelPaint },
    { WM_KEYDOWN, OnPanelKeyDown },     { WM_LBUTTONDOWN, OnPanelLButtonDown },
    { WM_MOUSEMOVE, OnPanelMouseMove }, { WM_DESTROY, OnPanelDestroy },
};
WINDOW_MESSAGE_TABLE(SlideShowPanelMessages, SlideShowPanelEntries);

LRESULT CALLBACK SlideShowPanelWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // a transition owns the mouse until it ends
    if (Show.transition && msg >= WM_MOUSEFIRST && msg <= WM_MOUSEWHEEL)
        return DefWindowProcA(hwnd, msg, wp, lp);
    return DispatchWindowMessage(&SlideShowPanelMessages, hwnd, msg, wp, lp);
}
