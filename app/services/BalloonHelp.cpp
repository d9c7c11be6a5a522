// Balloon help: a hidden timer window notices the mouse resting over one of the program's views and
// makes a tip there with the lines that the views' texts give; a tip of a view with a context menu
// carries that menu, which docks into it as the menu sheet. Tall tips scroll.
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
#include "MemoryDc.h"
#include <math.h>
#include <string.h>

// An idle tick of the hover timer leads to ShowBalloonTip, which lets the host fill the text
// lines, drops a repeat of the last tip, and creates the window. The WM_CREATE handler then
// measures those lines and sets size, place and scrolling, so anchor, font and menu mode must be
// ready before the window is created. The message hook and CheckBalloonTipCursor watch input and
// close the tip. Its WM_DESTROY handler clears the state and starts the hover timer again. All of
// this works on one state record and one block of lines, so there is one tip at a time.
BalloonTipHostRecord BalloonTipHost;

// The program's own windows, the wizard's and the print centre's among them.
static int IsTipWindow(HWND window)
{
    // The wizard and host callbacks are optional: a null pointer counts as "not theirs".
    return IsOwnWindow(window) || (WizardHost.IsWizardWindow && WizardHost.IsWizardWindow(window)) ||
           (BalloonTipHost.IsServedWindow && BalloonTipHost.IsServedWindow(window));
}

namespace {

const char kTimerClass[] = "PLOV_BHLPTIMER_WND";
const char kTipClass[] = "PLOV_BHLP_WND";
enum { HOVER_MS = 500, TIP_MS = 250, TIP_SCROLLBAR_ID = 100, TIP_FONT_HEIGHT = 14, WHEEL_STEP = 120 };
const POINT kNoPosition = { -100, -100 };
const COLORREF kTipColour = 0xE0FFFF;

// Slot of one line: its value and label, and the previous tip's value and label.
enum { TEXT_VALUE, TEXT_LABEL, TEXT_OLD_VALUE, TEXT_OLD_LABEL, TEXTS_PER_LINE };
// One line takes 4 slots of 256 bytes, 1024 in all, so the 64 lines fill exactly the 65536 bytes
// asserted below.
typedef char TipLine[TEXTS_PER_LINE][BALLOON_TIP_TEXT_SIZE];
static_assert(sizeof(TipLine) * BALLOON_TIP_LINES == 65536, "the line block");

struct BalloonHelpState {
    HWND tip, timerWindow;
    UINT_PTR hoverTimer;
    POINT anchor, previousAnchor;
    POINT centre;
    int menuMode, pendingMenu;
    int savedMenuType;
    AlbumRecord* album;
    int scrollMode;
    HWND scrollBar;
    int scrollPosition, scrollMaximum;
    int valueColumn; // x of the value column, less 3, in two-column tips
    HFONT font;
    LOGFONTA logFont;
    int lineHeight;
    POINT last, reference; // the hook's last position seen and its reference position
    int smallestDistance;
    int wheelRemainder;
    int inWheel, inTipTimer;
};
BalloonHelpState B;
TipLine* Lines;                        // BALLOON_TIP_LINES slots, one block
TipLine SpareLines[BALLOON_TIP_LINES]; // until the timer window makes the block, and when it cannot

// Call this anew rather than keeping the pointer: creating or destroying the timer window switches
// between the two blocks, and texts are not carried across.
TipLine* TheLines(void)
{
    return Lines ? Lines : SpareLines;
}

bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// Restarts the idle period that the hover tick measures against bhlpwait.
DWORD TouchInputTime(void)
{
    ProgramState.LastInputTime = GetTickCount();
    return ProgramState.LastInputTime;
}

// A negative GetKeyState result means that the key is down.
bool ModifierHeld(void)
{
    return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

void WorkArea(RECT* work)
{
    *work = ProgramState.WorkArea;
    // An empty cached rectangle means that no work area has been stored, so the system is asked
    // instead.
    if (work->right <= work->left)
        SystemParametersInfoA(SPI_GETWORKAREA, 0, work, 0);
}

int IconSize(void)
{
    return ProgramOptions.siconw > 0 ? ProgramOptions.siconw : 32;
}

// Copies text into a slot, cut before a double-byte character that would not fit.
void CopyTipText(char* slot, const char* text)
{
    int n = 0;
    if (text)
        while (text[n] && n < BALLOON_TIP_TEXT_SIZE - 1) {
            // A lead byte counts as two bytes only when another byte follows; a lone one at the
            // end of the text is copied as a single byte.
            int width = IsDBCSLeadByteEx(932, (BYTE)text[n]) && text[n + 1] ? 2 : 1;
            // The last byte is kept for the terminator: at n = 254 a two-byte character would end
            // at 256, past the limit of 255, so the text is cut at 254.
            if (n + width > BALLOON_TIP_TEXT_SIZE - 1)
                break;
            n += width;
        }
    if (n)
        memcpy(slot, text, n);
    // Null or empty text ends up here with n = 0 and empties the slot.
    slot[n] = 0;
}

// Counting stops at the first empty value, so a line set after a gap is neither measured nor
// drawn.
int LineCount(void)
{
    int n = 0;
    while (n < BALLOON_TIP_LINES && TheLines()[n][TEXT_VALUE][0])
        n++;
    return n;
}

int HasFirstValue(void)
{
    return TheLines()[0][TEXT_VALUE][0] != 0;
}

// The first line's label alone decides the layout of the whole tip.
int IsTwoColumn(void)
{
    return TheLines()[0][TEXT_LABEL][0] != 0;
}

// The same texts at the same place as the last tip: no new tip. Otherwise the texts are remembered.
bool RepeatsLastTip(void)
{
    TipLine* lines = TheLines();
    bool same = SamePoint(B.anchor, B.previousAnchor);
    // Slot t + 2 is the remembered twin of slot t: value 0 pairs with 2, label 1 with 3. Empty
    // slots take no part in the comparison.
    for (int i = 0; same && i < BALLOON_TIP_LINES; i++)
        for (int t = TEXT_VALUE; same && t <= TEXT_LABEL; t++)
            if (lines[i][t][0] && strcmp(lines[i][t], lines[i][t + 2]) != 0)
                same = false;
    if (same)
        return true;
    // Place and texts are remembered before the window is made, for comparison with the next
    // candidate.
    B.previousAnchor = B.anchor;
    for (int i = 0; i < BALLOON_TIP_LINES; i++)
        for (int t = TEXT_VALUE; t <= TEXT_LABEL; t++)
            if (lines[i][t][0])
                memcpy(lines[i][t + 2], lines[i][t], BALLOON_TIP_TEXT_SIZE);
    return false;
}

// Room for three rows of icons and 2 pixels more, so 98 pixels with 32-pixel icons.
int MenuStripHeight(void)
{
    return B.menuMode ? 3 * IconSize() + 2 : 0;
}

// ---- The tip window

LRESULT OnBalloonTipCreate(HWND tip, UINT, WPARAM, LPARAM)
{
    // Returning -1 from WM_CREATE makes CreateWindowExA give null, and ShowBalloonTip then cleans
    // up.
    if (!HasFirstValue() && !B.menuMode)
        return -1;
    TipLine* lines = TheLines();
    int count = LineCount();
    int widestValue = 0, widestLabel = 0, gap = 16;
    B.lineHeight = 16;
    if (HDC screen = GetDC(nullptr)) {
        // Measured with the same font that DrawBalloonTip selects, or the sizes would not fit the
        // drawn text.
        HGDIOBJ old = SelectObject(screen, B.font ? (HGDIOBJ)B.font : GetStockObject(SYSTEM_FONT));
        SIZE eight;
        if (GetTextExtentPoint32A(screen, "8", 1, &eight)) {
            B.lineHeight = eight.cy;
            // The space between the columns is two digit widths, so it grows with the font.
            gap = 2 * eight.cx;
        }
        for (int i = 0; i < count; i++) {
            SIZE s;
            if (GetTextExtentPoint32A(screen, lines[i][TEXT_VALUE], lstrlenA(lines[i][TEXT_VALUE]), &s) &&
                s.cx > widestValue)
                widestValue = s.cx;
            if (lines[i][TEXT_LABEL][0] &&
                GetTextExtentPoint32A(screen, lines[i][TEXT_LABEL], lstrlenA(lines[i][TEXT_LABEL]), &s) &&
                s.cx > widestLabel)
                widestLabel = s.cx;
        }
        SelectObject(screen, old);
        ReleaseDC(nullptr, screen);
    }
    bool anyLabel = false;
    for (int i = 0; i < count; i++)
        anyLabel = anyLabel || lines[i][TEXT_LABEL][0];
    B.valueColumn = gap + widestLabel;
    // Three lines of 16 pixels need 48 + 8 = 56; a menu strip of 98 makes that 154. The 8 pixels
    // are the margins above and below the text.
    int height = count * B.lineHeight + (HasFirstValue() ? 8 : 0) + MenuStripHeight();
    int width = widestValue + (anyLabel ? gap + widestLabel : 0) + 18;
    B.scrollMode = 0;
    // A height of exactly 200 scrolls too. Fifteen lines of 16 pixels give 248, so the scroll
    // maximum is 48 and the client height becomes 200.
    if (height >= BALLOON_TIP_MAX_HEIGHT) {
        B.scrollMode = 1;
        B.scrollMaximum = height - BALLOON_TIP_MAX_HEIGHT;
        B.scrollPosition = 0;
        // Created without a size; it is placed further down, once the tip has its final client
        // area.
        B.scrollBar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, tip,
                                      (HMENU)(INT_PTR)TIP_SCROLLBAR_ID, ProgramState.Instance, nullptr);
        width += GetSystemMetrics(SM_CXVSCROLL);
        height = BALLOON_TIP_MAX_HEIGHT;
    }
    // the measures are the client area's; the border comes around them
    RECT frame = { 0, 0, width, height };
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLongPtrA(tip, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongPtrA(tip, GWL_EXSTYLE));
    width = frame.right - frame.left;
    height = frame.bottom - frame.top;
    RECT work;
    WorkArea(&work);
    int x = B.anchor.x + 16;
    // A tip that would pass the right edge is moved left until it just fits.
    if (x + width > work.right)
        x = work.right - width;
    // The tip stands above the anchor, and 16 pixels higher still if its top would lie within the
    // work area.
    int y = B.anchor.y - height;
    if (y >= work.top)
        y -= 16;
    // Clamped after the move to the left, so a tip wider than the screen keeps its left edge
    // visible.
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    SetWindowPos(tip, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (B.scrollMode && B.scrollBar) {
        RECT client;
        GetClientRect(tip, &client);
        int bar = GetSystemMetrics(SM_CXVSCROLL);
        // The bar ends above the menu strip, which the docked menu sheet needs for itself.
        int bottom = client.bottom - (B.menuMode ? 3 * IconSize() + 1 : 0);
        MoveWindow(B.scrollBar, client.right - bar, 0, bar, bottom, FALSE);
        // With a page size of 0 the thumb can reach scrollMaximum itself, the same upper limit
        // that ScrollTipTo applies.
        SCROLLINFO si = { sizeof si, SIF_RANGE | SIF_POS | SIF_PAGE, 0, B.scrollMaximum, 0, 0, 0 };
        SetScrollInfo(B.scrollBar, SB_CTL, &si, TRUE);
    }
    return 0;
}

// Paints everything into a memory bitmap and copies it in one go to avoid flicker; without a
// memory DC it draws straight to the window.
void DrawBalloonTip(HWND tip, HDC dc)
{
    RECT client;
    GetClientRect(tip, &client);
    // An empty client area still asks for a bitmap of 1 by 1, never one of zero size.
    MemoryDc off(dc, client.right > 0 ? client.right : 1, client.bottom > 0 ? client.bottom : 1);
    HDC target = off.dc ? off.dc : dc;
    DrawRect(target, 0, 0, client.right, client.bottom, kTipColour);
    HGDIOBJ oldFont = SelectObject(target, B.font ? (HGDIOBJ)B.font : GetStockObject(SYSTEM_FONT));
    SetBkMode(target, TRANSPARENT);
    SetTextColor(target, RGB(0, 0, 0));
    TipLine* lines = TheLines();
    int count = LineCount(), twoColumns = IsTwoColumn();
    int textWidth = client.right - (B.scrollMode ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    for (int i = 0; i < count; i++) {
        // The 4 pixels are the upper half of the margin of 8 counted in OnBalloonTipCreate;
        // scrolling shifts every line up by the scroll position.
        int y = i * B.lineHeight + 4 - (B.scrollMode ? B.scrollPosition : 0);
        const char* value = lines[i][TEXT_VALUE];
        int length = lstrlenA(value);
        if (twoColumns) {
            TextOutA(target, 3, y, lines[i][TEXT_LABEL], lstrlenA(lines[i][TEXT_LABEL]));
            TextOutA(target, B.valueColumn + 3, y, value, length);
        } else if (B.menuMode) {
            // Text in a menu tip is left-aligned, while plain one-column text is centred.
            TextOutA(target, 3, y, value, length);
        } else {
            SIZE s = {};
            GetTextExtentPoint32A(target, value, length, &s);
            // Centred in the width left of the scroll bar: text 60 wide in 100 starts at 20.
            TextOutA(target, (textWidth - s.cx) / 2, y, value, length);
        }
    }
    // The font must not stay selected in the DC, since OnBalloonTipDestroy deletes it later.
    SelectObject(target, oldFont);
    if (off.dc)
        BitBlt(dc, 0, 0, client.right, client.bottom, off.dc, 0, 0, SRCCOPY);
}

LRESULT OnBalloonTipPaint(HWND tip, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tip, &ps);
    DrawBalloonTip(tip, dc);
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
    // Posted, so that the window is not torn down while its own handler is still running.
    PostMessageA(tip, WM_CLOSE, 0, 0);
    return 0;
}

// Every scroll goes through here, which keeps the position within 0 to scrollMaximum and the bar
// in step with the text. The immediate repaint lets the text follow a dragged thumb.
void ScrollTipTo(HWND tip, int position)
{
    if (position > B.scrollMaximum)
        position = B.scrollMaximum;
    if (position < 0)
        position = 0;
    B.scrollPosition = position;
    if (B.scrollBar)
        SetScrollPos(B.scrollBar, SB_CTL, position, TRUE);
    InvalidateRect(tip, nullptr, FALSE);
    UpdateWindow(tip);
}

LRESULT OnBalloonTipScroll(HWND tip, UINT, WPARAM wp, LPARAM)
{
    if (!B.scrollMode)
        return 0;
    // lfHeight may be negative, which in a LOGFONT means character height, so its absolute value
    // serves as the line step.
    int step = B.logFont.lfHeight < 0 ? -B.logFont.lfHeight : B.logFont.lfHeight;
    if (step <= 0)
        step = B.lineHeight > 0 ? B.lineHeight : 14;
    int position = B.scrollPosition;
    switch (LOWORD(wp)) {
    case SB_LINEUP: position -= step; break;
    case SB_LINEDOWN: position += step; break;
    case SB_PAGEUP: position -= 4 * step; break;
    case SB_PAGEDOWN: position += 4 * step; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The message carries only 16 bits of the thumb position; the scroll bar itself gives the
        // full value, and the message's value is the fallback.
        SCROLLINFO si = { sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0 };
        if (B.scrollBar && GetScrollInfo(B.scrollBar, SB_CTL, &si))
            position = si.nTrackPos;
        else
            position = (short)HIWORD(wp);
        break;
    }
    // Other codes, such as the end of a scroll, change nothing and need no repaint.
    default: return 0;
    }
    ScrollTipTo(tip, position);
    return 0;
}

LRESULT OnBalloonTipWheel(HWND tip, UINT, WPARAM wp, LPARAM)
{
    // inWheel stops a wheel message that arrives during the sends below from changing the
    // remainder while the loops use it.
    if (!B.scrollMode || B.inWheel)
        return 0;
    B.inWheel = 1;
    // Partial turns add up: two deltas of 60 make one line step, and a delta of 300 makes two
    // steps and leaves 60 for the next message.
    B.wheelRemainder += (short)HIWORD(wp);
    for (; B.wheelRemainder >= WHEEL_STEP; B.wheelRemainder -= WHEEL_STEP)
        SendMessageA(tip, WM_VSCROLL, SB_LINEUP, 0);
    for (; B.wheelRemainder <= -WHEEL_STEP; B.wheelRemainder += WHEEL_STEP)
        SendMessageA(tip, WM_VSCROLL, SB_LINEDOWN, 0);
    B.inWheel = 0;
    return 0;
}

// The first tick of a menu tip opens the context menu of the view under the anchor, docked into the
// tip; later ticks close the tip once the mouse has left the program's windows.
LRESULT OnBalloonTipTimer(HWND tip, UINT, WPARAM wp, LPARAM)
{
    // OpenContextMenu returns only when the menu is done, and this timer can go on ticking
    // meanwhile; inTipTimer makes those ticks do nothing.
    if (wp != TIMER_BALLOON_TIP || B.inTipTimer)
        return 0;
    B.inTipTimer = 1;
    if (B.pendingMenu) {
        B.pendingMenu = 0;
        // The tip is still hidden at this point, so WindowFromPoint finds the view beneath it.
        HWND view = WindowFromPoint(B.anchor);
        ProgramOptions.menutype = 3; // the menu sheet docked into this tip
        if (view && BalloonTipHost.OpenContextMenu)
            BalloonTipHost.OpenContextMenu(view, B.anchor);
        // The docked type holds only for this one menu; the user's setting comes back before
        // anything else opens one.
        ProgramOptions.menutype = B.savedMenuType;
        // The menu's commands may already have destroyed the tip.
        if (IsWindow(tip))
            PostMessageA(tip, WM_CLOSE, 0, 0);
    } else {
        POINT pt;
        GetCursorPos(&pt);
        HWND under = WindowFromPoint(pt);
        // The tip's children count as the tip, so resting on its scroll bar does not close it.
        if (!under || (under != tip && !IsChild(tip, under) && !IsTipWindow(under)))
            PostMessageA(tip, WM_CLOSE, 0, 0);
    }
    B.inTipTimer = 0;
    return 0;
}

LRESULT OnBalloonTipDestroy(HWND tip, UINT, WPARAM, LPARAM)
{
    // The font belongs to the tip: ShowBalloonTip creates it and it is released here, whichever
    // way the window was closed.
    if (B.font) {
        DeleteObject(B.font);
        B.font = nullptr;
    }
    KillTimer(tip, TIMER_BALLOON_TIP);
    // HideBalloonTip waits for this to become null.
    if (B.tip == tip)
        B.tip = nullptr;
    B.pendingMenu = 0;
    B.menuMode = 0;
    B.scrollMode = 0;
    B.scrollPosition = B.scrollMaximum = 0;
    B.wheelRemainder = 0;
    if (B.scrollBar && IsWindow(B.scrollBar))
        DestroyWindow(B.scrollBar);
    B.scrollBar = nullptr;
    TipLine* lines = TheLines();
    for (int i = 0; i < BALLOON_TIP_LINES; i++)
        lines[i][TEXT_VALUE][0] = lines[i][TEXT_LABEL][0] = 0; // the remembered texts stay
    B.last = kNoPosition;
    // The hover tick that led to this tip stopped its timer. Starting it again also renews the
    // input time, so a full idle period must pass before the next tip.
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
    { WM_CREATE, OnBalloonTipCreate },
    { WM_PAINT, OnBalloonTipPaint },
    { WM_MOUSEMOVE, OnBalloonTipMouseMove },
    { WM_MOUSEWHEEL, OnBalloonTipWheel },
    { WM_VSCROLL, OnBalloonTipScroll },
    { WM_RBUTTONDOWN, OnBalloonTipRButtonDown },
    { WM_TIMER, OnBalloonTipTimer },
    { WM_DESTROY, OnBalloonTipDestroy },
};
WINDOW_MESSAGE_TABLE(TipMessageTable, kTipEntries);

LRESULT CALLBACK BalloonTipProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&TipMessageTable, window, msg, wp, lp);
}

// ---- The hover timer window

LRESULT OnBalloonHelpTimer(HWND window, UINT, WPARAM wp, LPARAM)
{
    // KillTimer leaves ticks that are already queued, and the zero hoverTimer makes them harmless.
    if (!ProgramOptions.BHelp || wp != TIMER_BALLOON_HOVER || !B.hoverTimer)
        return 0;
    // The unsigned difference stays right when the tick count wraps around. With a bhlpwait of
    // 500, exactly 500 ms of rest is not yet enough.
    if (GetTickCount() - ProgramState.LastInputTime <= (DWORD)OptionCompanions.bhlpwait)
        return 0;
    // Stopped before the tip is made, so no second hover tick comes while it is open.
    KillTimer(window, TIMER_BALLOON_HOVER);
    B.hoverTimer = 0;
    // When a tip was made, its destruction restarts the timer; when none was made, it must be
    // restarted here or no tip would ever come again.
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
    // Tips come and go, but their class is registered once; registering an existing name would
    // fail.
    if (GetClassInfoA(ProgramState.Instance, name, &wc))
        return;
    wc = WNDCLASSA{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = ProgramState.Instance;
    wc.hCursor = cursor;
    // The null brush leaves the background alone, as DrawBalloonTip covers the whole client area
    // itself.
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

// A tip with a menu strip or a scroll bar stays while the mouse is on it or comes nearer; any other
// goes at the first move.
void FollowMouse(UINT message)
{
    POINT pos;
    GetCursorPos(&pos);
    if (SamePoint(B.last, kNoPosition)) {
        // measured from where the tip was made, so the first movement already counts
        B.reference = B.anchor;
        // Larger than any distance on a screen, so the first one measured becomes the record.
        B.smallestDistance = 100000;
    }
    B.last = pos;
    // A click inside the tip is handled like a move.
    if (message == WM_LBUTTONDOWN && !IsPointInBalloonTip(&pos)) {
        HideBalloonTip();
        return;
    }
    // Windows also sends mouse moves when the pointer has not changed place; those must not close
    // the tip.
    if (SamePoint(pos, B.reference))
        return;
    B.reference = pos;
    if ((B.menuMode && ProgramOptions.DspMenuBtn) || B.scrollMode) {
        HWND under = WindowFromPoint(pos);
        if (under && (under == B.tip || IsChild(B.tip, under)))
            return;
        double dx = pos.x - B.centre.x, dy = pos.y - B.centre.y;
        int distance = (int)sqrt(dx * dx + dy * dy);
        // The distance to the tip's centre may only shrink. From a centre of (200, 100) the point
        // (230, 140) is 50 away; a next point at 50 or less keeps the tip, one at 51 closes it.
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
        // Without a tip the hook only notes mouse activity, which puts off the next tip.
        if (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL)
            TouchInputTime();
        return;
    }
    // A held Shift, Ctrl or Alt closes the tip on whatever message comes next.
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
    case WM_MOUSEWHEEL:
        // a scrolling tip takes the wheel when its message is dispatched (the views post theirs to it)
        if (!B.scrollMode)
            HideBalloonTip();
        break;
    default: break;
    }
}

// Does the work of a mouse move without a message. It can be called repeatedly, since FollowMouse
// ignores a pointer that has not moved.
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

DWORD HideBalloonTip(void)
{
    if (B.tip) {
        // Kept in a local because WM_DESTROY clears B.tip during the call below.
        HWND tip = B.tip;
        ShowWindow(tip, SW_HIDE);
        DestroyWindow(tip);
        B.last = kNoPosition;
        MSG msg;
        // Waits at most about 100 rounds of 10 ms for the tip to be gone. Messages are dispatched
        // meanwhile, so other handlers can run before this returns.
        for (int guard = 0; B.tip && guard < 100; guard++) {
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (B.tip)
                Sleep(10);
        }
        // Undoes the docked type if the tip is closed while its menu is open.
        ProgramOptions.menutype = B.savedMenuType;
        B.album = nullptr;
    }
    return TouchInputTime();
}

// Returns 1 only when both the window and its hover timer exist.
int CreateBalloonHelpTimerWindow(void)
{
    RegisterClassOnce(kTimerClass, BalloonTimerProc, 0, nullptr);
    B.timerWindow = CreateWindowExA(WS_EX_TOOLWINDOW, kTimerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    ProgramState.Instance, nullptr);
    if (!B.timerWindow)
        return 0;
    ShowWindow(B.timerWindow, SW_SHOWNA); // visible, but it never takes the activation from a view
    B.previousAnchor = { -1, -1 };
    // An existing block is used again; zeroing it also forgets the texts of the last tip.
    if (!Lines)
        Lines = (TipLine*)AllocPtr(sizeof(TipLine) * BALLOON_TIP_LINES);
    if (Lines)
        memset(Lines, 0, sizeof(TipLine) * BALLOON_TIP_LINES);
    return StartBalloonHelpTimer();
}

void DestroyBalloonHelpTimerWindow(void)
{
    // The tip goes first: its WM_DESTROY handler still clears the lines and starts the hover
    // timer, which the timer window then stops as it goes. The block is freed last.
    if (B.tip && IsWindow(B.tip))
        DestroyWindow(B.tip);
    if (B.timerWindow && IsWindow(B.timerWindow))
        DestroyWindow(B.timerWindow);
    B.timerWindow = nullptr;
    if (Lines) {
        FreePtr(Lines);
        Lines = nullptr;
    }
}

int StartBalloonHelpTimer(void)
{
    if (!B.timerWindow || !IsWindow(B.timerWindow))
        return 0;
    // Setting a timer with the same window and id replaces the old one, so repeated calls just
    // begin the interval again.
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
    // A captured mouse, a held modifier, a running drag or starting media means that the user is
    // busy, so the idle period starts over.
    if (GetCapture() || ModifierHeld() || ProgramState.DragOutRunning || ProgramState.ItemMediaStarting) {
        TouchInputTime();
        return 0;
    }
    // Saved before HideBalloonTip, which writes savedMenuType back if it closes a tip.
    B.savedMenuType = ProgramOptions.menutype;
    HideBalloonTip();
    POINT cursor;
    GetCursorPos(&cursor);
    HWND under = WindowFromPoint(cursor);
    HWND foreground = GetForegroundWindow();
    // a served window inside a dialog of ours (a chooser's cell) has that dialog in the foreground
    int served = under && under != GetDesktopWindow() && IsTipWindow(under);
    // The window under the mouse must be one that tips serve, and either the foreground window is
    // too or it is the root of the window under the mouse.
    if (!served || !(IsTipWindow(foreground) || GetAncestor(under, GA_ROOT) == foreground)) {
        TouchInputTime();
        return 0;
    }
    B.menuMode = 0;
    B.album = nullptr;
    // BuildText sets only what it needs, so lines, menu mode and album must start empty.
    ClearBalloonTipText();
    if (BalloonTipHost.BuildText)
        BalloonTipHost.BuildText();
    // In viewer mode an album's tip carries no menu, whatever BuildText asked for.
    if (B.album && ProgramState.ViewerMode)
        B.menuMode = 0;
    if (!HasFirstValue() && !B.menuMode)
        return 0;
    // RepeatsLastTip compares this point, and OnBalloonTipCreate places the window by it.
    B.anchor = cursor;
    if (RepeatsLastTip()) {
        B.menuMode = 0;
        return 0; // the same tip again where the last one was closed
    }
    B.logFont = LOGFONTA{};
    GetDefFont(&B.logFont, TIP_FONT_HEIGHT);
    B.font = CreateFontIndirectA(&B.logFont);
    B.last = kNoPosition;
    RegisterClassOnce(kTipClass, BalloonTipProc, CS_SAVEBITS, LoadCursorA(nullptr, IDC_ARROW));
    // The size is zero because WM_CREATE sets it. WS_CLIPCHILDREN keeps the full-area copy in
    // DrawBalloonTip off the scroll bar.
    HWND tip = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kTipClass, "",
                               WS_POPUP | WS_CLIPCHILDREN | WS_BORDER, cursor.x, cursor.y, 0, 0, nullptr,
                               nullptr, ProgramState.Instance, nullptr);
    if (!tip) {
        if (B.font) {
            DeleteObject(B.font);
            B.font = nullptr;
        }
        B.menuMode = 0;
        B.scrollMode = 0;
        return 0;
    }
    B.tip = tip;
    RECT r;
    GetWindowRect(tip, &r);
    // Taken after WM_CREATE has placed the tip; FollowMouse measures the mouse's approach from
    // here.
    B.centre = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    if (B.menuMode) {
        B.pendingMenu = 1; // hidden until the docked menu sheet shows it
    } else {
        ShowWindow(tip, SW_SHOWNA);
        UpdateWindow(tip);
    }
    SetTimer(tip, TIMER_BALLOON_TIP, TIP_MS, nullptr);
    return 1;
}

int IsBalloonTipShown(void)
{
    return B.tip != nullptr;
}

int IsBalloonTipScrollable(void)
{
    return B.tip != nullptr && B.scrollMode;
}

HWND GetBalloonTipWindow(void)
{
    return B.tip;
}

// Gives 0 for a null point and when there is no tip.
int IsPointInBalloonTip(const POINT* pt)
{
    RECT r;
    return B.tip && pt && GetWindowRect(B.tip, &r) && PtInRect(&r, *pt);
}

// Clears the new texts only; the remembered ones stay for RepeatsLastTip.
void ClearBalloonTipText(void)
{
    TipLine* lines = TheLines();
    for (int i = 0; i < BALLOON_TIP_LINES; i++)
        lines[i][TEXT_VALUE][0] = lines[i][TEXT_LABEL][0] = 0;
}

// A line number outside 0 to 63 is ignored, and a null text empties its slot.
void SetBalloonTipLine(int line, const char* value, const char* label)
{
    if (line < 0 || line >= BALLOON_TIP_LINES)
        return;
    CopyTipText(TheLines()[line][TEXT_VALUE], value);
    CopyTipText(TheLines()[line][TEXT_LABEL], label);
}

// The pointer leads into the live slot, so its text changes with the next set or clear.
const char* GetBalloonTipValue(int line)
{
    return line >= 0 && line < BALLOON_TIP_LINES ? TheLines()[line][TEXT_VALUE] : "";
}

const char* GetBalloonTipLabel(int line)
{
    return line >= 0 && line < BALLOON_TIP_LINES ? TheLines()[line][TEXT_LABEL] : "";
}

int GetBalloonTipLineCount(void)
{
    return LineCount();
}

// Takes effect while the tip is being built, as the window's height is worked out from it at
// creation.
void SetBalloonTipMenuMode(int on)
{
    B.menuMode = on ? 1 : 0;
}

int GetBalloonTipMenuMode(void)
{
    return B.menuMode;
}

// Only the pointer is kept; the record is not freed here, and HideBalloonTip drops it when it
// closes a tip.
void SetBalloonTipAlbum(AlbumRecord* album)
{
    B.album = album;
}

AlbumRecord* GetBalloonTipAlbum(void)
{
    return B.album;
}

int GetBalloonTipScrollPosition(void)
{
    return B.scrollPosition;
}

// Zero unless the tip scrolls, since OnBalloonTipDestroy resets it.
int GetBalloonTipScrollMaximum(void)
{
    return B.scrollMaximum;
}
