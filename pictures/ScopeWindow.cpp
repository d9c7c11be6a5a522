// The navigator window.
#include "ScopeWindow.h"
#include "ImageWindow.h"
#include "Pictures.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include "CommandIds.h"
#include "TimerIds.h"
#include "Common.h"
#include "CommonPictureBlocks.h"
#include <math.h>

// Keeps one small window in step with the image window in front. UpdateScopeWindow decides whether
// it shows, copies that window's thumbnail and stores its handle as the target. Painting turns the
// target's scroll state into a frame, and dragging turns the frame back into scroll positions by
// the inverse formula. All of this works on the static Scope record, which OnScopeDestroy clears.
// CreateScopeWindow must run first: without a window, an update just drops the old thumbnail.
static const char ScopeClassName[] = "VESTORIN_V10_SCOPE_WND";
enum { SCOPE_TIMER_MS = 500 };
static const COLORREF SCOPE_HATCH = 0x808080, SCOPE_FRAME = 0x0000FF;

struct ScopeStateRecord {
    HWND window;
    HWND target;     // the image window followed, or null
    void* thumbnail; // copy of the target's scopeThumbnail; owned
};
static ScopeStateRecord Scope;

HWND GetScopeWindow(void)
{
    return Scope.window;
}

int ScopeWindowExists(void)
{
    return Scope.window != nullptr;
}

// The record is looked up from the handle on each call, so callers get null once no record is
// found for it.
ImageWindowRecord* GetScopeTarget(void)
{
    ImageWindowRecord* record;
    return FindImageWindowRecord(Scope.target, &record) ? record : nullptr;
}

static int RoundHalfUp(double v)
{
    return (int)floor(v + 0.5);
}

// The scroll range plus the client size is the whole picture's length as displayed. An 800 x 600
// picture in a 400 x 300 client has ranges 400 and 300 and a 100 x 75 thumbnail, so factor is 100
// / 800 = 0.125. With scroll 200, 150 the frame is 25..75 across and 31..68 down, dy = 12
// included.
void GetScopeFrameRect(int scrollX, int scrollY, int rangeX, int rangeY, int clientWidth, int clientHeight,
                       int thumbWidth, int thumbHeight, RECT* frame)
{
    double factor = thumbWidth == SCOPE_SIZE ? (double)SCOPE_SIZE / (rangeX + clientWidth)
                                             : (double)thumbHeight / (rangeY + clientHeight);
    int dx = (SCOPE_SIZE - thumbWidth) / 2, dy = (SCOPE_SIZE - thumbHeight) / 2;
    frame->left = RoundHalfUp(scrollX * factor) + dx;
    frame->top = RoundHalfUp(scrollY * factor) + dy;
    frame->right = RoundHalfUp((scrollX + clientWidth) * factor) + dx;
    frame->bottom = RoundHalfUp((scrollY + clientHeight) * factor) + dy;
}

// Maps the frame's free travel onto the scroll range: a frame 50 long, 25 into a thumbnail 100
// long, has travel 50, so a range of 400 gives 25 * 400 / 50 = 200.
static int ScrollOnAxis(int frameStart, int frameLength, int thumbStart, int thumbLength, int range)
{
    int travel = thumbLength - frameLength;
    // A frame as long as the thumbnail has nowhere to go, and travel is the divisor below.
    if (travel <= 0 || range <= 0)
        return 0;
    int v = RoundHalfUp((double)(frameStart - thumbStart) * range / travel);
    return v < 0 ? 0 : v > range ? range : v;
}

void ScrollFromScopeFrame(const RECT* frame, const RECT* thumbnail, int rangeX, int rangeY, int* scrollX,
                          int* scrollY)
{
    *scrollX = ScrollOnAxis(frame->left, frame->right - frame->left, thumbnail->left,
                            thumbnail->right - thumbnail->left, rangeX);
    *scrollY = ScrollOnAxis(frame->top, frame->bottom - frame->top, thumbnail->top,
                            thumbnail->bottom - thumbnail->top, rangeY);
}

// The thumbnail is kept in the record, so later calls return 1 at once. Animations and windows
// without a picture get none.
int MakeScopeThumbnail(ImageWindowRecord* record)
{
    if (record->scopeThumbnail)
        return 1;
    if (!record->picture || record->isAnimation)
        return 0;
    SIZE size;
    if (!GetDibSize(record->picture, &size))
        return 0;
    RECT all = { 0, 0, size.cx, size.cy }, fit = all;
    if (!GetJustifyedRect(&fit, SCOPE_SIZE, SCOPE_SIZE, 1))
        return 0;
    // sampled smoothing keeps a large picture's navigator cheap
    record->scopeThumbnail = GetModifyedDibPart(record->picture, &all, fit.right, fit.bottom, 1);
    return record->scopeThumbnail != nullptr;
}

static void HideScope(void)
{
    if (Scope.window && IsWindowVisible(Scope.window))
        ShowWindow(Scope.window, SW_HIDE);
}

static int PictureFits(const ImageWindowRecord* record)
{
    return record->scrollRangeX == 0 && record->scrollRangeY == 0;
}

int UpdateScopeWindow(ImageWindowRecord* record)
{
    // The old copy goes first, so an early return leaves no other window's picture behind.
    FreePtr(&Scope.thumbnail);
    if (!Scope.window)
        return 1;
    // A picture that fits both ways needs no navigator. A capture held by another window of this
    // thread hides it too, but its own capture must not, or dragging the frame would make it
    // vanish.
    if (!record || record->isAnimation || PictureFits(record) || record->scopeClosedByUser ||
        record->animationPreview || (GetCapture() && GetCapture() != Scope.window)) {
        HideScope();
        Scope.target = nullptr;
        return 1;
    }
    if (!MakeScopeThumbnail(record))
        return 0;
    Scope.thumbnail = GetPtrCopy(record->scopeThumbnail);
    // The place is chosen only when the target changes, so a navigator the user has moved stays
    // put. It goes off the image window's upper left corner: an image at 300, 200 and a 110 x 110
    // navigator give 190, 90, and negative values become 0.
    if (Scope.target != record->hwnd) {
        Scope.target = record->hwnd;
        RECT image, scope;
        GetWindowRect(record->hwnd, &image);
        GetWindowRect(Scope.window, &scope);
        int x = image.left - (scope.right - scope.left);
        int y = image.top - (scope.bottom - scope.top);
        SetWindowPos(Scope.window, nullptr, x > 0 ? x : 0, y > 0 ? y : 0, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Shown without activation, with the focus given to the image window so that keys go there.
    if (!IsWindowVisible(Scope.window)) {
        ShowWindow(Scope.window, SW_SHOWNA);
        SetFocus(record->hwnd);
    }
    InvalidateRect(Scope.window, nullptr, FALSE);
    return 1;
}

// Without a thumbnail the rectangle is empty. A height of 75 gives rows 12 to 87, starting at the
// same 12 that GetScopeFrameRect adds.
static void ThumbnailRect(RECT* r)
{
    SIZE size = {};
    if (Scope.thumbnail)
        GetDibSize(Scope.thumbnail, &size);
    SetRect(r, (SCOPE_SIZE - size.cx) / 2, (SCOPE_SIZE - size.cy) / 2, (SCOPE_SIZE + size.cx) / 2,
            (SCOPE_SIZE + size.cy) / 2);
}

static int CurrentFrame(const ImageWindowRecord* record, RECT* frame)
{
    SIZE size;
    if (!Scope.thumbnail || !GetDibSize(Scope.thumbnail, &size))
        return 0;
    RECT client;
    GetClientRect(record->hwnd, &client);
    GetScopeFrameRect(record->scrollX, record->scrollY, record->scrollRangeX, record->scrollRangeY,
                      client.right, client.bottom, size.cx, size.cy, frame);
    return 1;
}

// The picture, hatch and frame are composed in a memory bitmap and copied in one step, so a
// dragged frame does not flicker.
static void DrawScope(HDC dc)
{
    ImageWindowRecord* record = GetScopeTarget();
    // The target may have closed or grown since the last update.
    if (!record || PictureFits(record)) {
        HideScope();
        return;
    }
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, SCOPE_SIZE, SCOPE_SIZE);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = { 0, 0, SCOPE_SIZE, SCOPE_SIZE };
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, SCOPE_HATCH);
    FillRect(memory, &all, hatch);
    DeleteObject(hatch);
    RECT thumb, frame;
    ThumbnailRect(&thumb);
    if (Scope.thumbnail)
        DibBlt(memory, thumb.left, thumb.top, thumb.right - thumb.left, thumb.bottom - thumb.top,
               Scope.thumbnail, 0, 0);
    if (CurrentFrame(record, &frame))
        DrawWaku(memory, frame.left, frame.top, frame.right, frame.bottom, 1, SCOPE_FRAME);
    BitBlt(dc, 0, 0, SCOPE_SIZE, SCOPE_SIZE, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

static LRESULT OnScopeCreate(HWND hwnd, UINT, WPARAM, LPARAM)
{
    SetTimer(hwnd, TIMER_SCOPE, SCOPE_TIMER_MS, nullptr);
    return 0;
}

// This check only hides: the topmost window goes away soon after another program comes to the
// front, and UpdateScopeWindow shows it again.
static LRESULT OnScopeTimer(HWND hwnd, UINT, WPARAM, LPARAM)
{
    HWND front = GetForegroundWindow();
    if (!(Scope.target && (IsImageWindow(front) || front == hwnd)))
        HideScope();
    return 0;
}

static LRESULT OnScopeNothing(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

static LRESULT OnScopePaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DrawScope(dc);
    EndPaint(hwnd, &ps);
    return 0;
}

// Keys typed here are meant for the image window, which comes to the front and handles them before
// this returns.
static LRESULT OnScopeKeyDown(HWND, UINT msg, WPARAM wp, LPARAM lp)
{
    if (Scope.target) {
        SetForegroundWindow(Scope.target);
        SendMessageA(Scope.target, msg, wp, lp);
    }
    return 0;
}

static LRESULT OnScopeCommand(HWND, UINT, WPARAM wp, LPARAM lp)
{
    int id = LOWORD(wp);
    if (Scope.target && id >= IDM_CUT && id <= IDM_SHIFT_UP) {
        SetForegroundWindow(Scope.target);
        PostMessageA(Scope.target, WM_COMMAND, wp, lp);
    }
    return 0;
}

static int PointInFrame(POINT p)
{
    ImageWindowRecord* record = GetScopeTarget();
    RECT frame;
    return record && CurrentFrame(record, &frame) && PtInRect(&frame, p);
}

static HCURSOR HandCursor(void)
{
    HCURSOR c = ProgramState.Cursors[CUR_HANDCUR2];
    return c ? c : LoadCursorA(nullptr, (LPCSTR)IDC_HAND);
}

static LRESULT OnScopeMouseMove(HWND, UINT, WPARAM, LPARAM lp)
{
    POINT p = { (short)LOWORD(lp), (short)HIWORD(lp) };
    // The window class has no cursor, so it is set on each move.
    SetCursor(PointInFrame(p) ? HandCursor() : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    return 0;
}

// Moves the frame with the pointer until the button is released.
static LRESULT OnScopeLButtonDown(HWND hwnd, UINT, WPARAM, LPARAM lp)
{
    ImageWindowRecord* record = GetScopeTarget();
    RECT frame, thumb;
    if (!record || !CurrentFrame(record, &frame))
        return 0;
    // The handle is kept because messages dispatched during the drag can make the record pointer
    // invalid.
    HWND target = record->hwnd;
    ThumbnailRect(&thumb);
    SetCursor(HandCursor());
    SetCapture(hwnd);
    RECT clip = thumb;
    // ClipCursor takes screen coordinates, so both corners are converted.
    MapWindowPoints(hwnd, nullptr, (POINT*)&clip, 2);
    ClipCursor(&clip);
    POINT last = { (short)LOWORD(lp), (short)HIWORD(lp) };
    MSG msg;
    // The drag runs its own message loop, which also ends when the capture is lost or WM_QUIT
    // comes.
    while (GetCapture() == hwnd && GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_LBUTTONUP)
            break;
        // Other messages are still dispatched, so timers and painting go on.
        if (msg.message != WM_MOUSEMOVE || msg.hwnd != hwnd) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        POINT p = { (short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam) };
        OffsetRect(&frame, p.x - last.x, p.y - last.y);
        last = p;
        // back inside the thumbnail, edge by edge
        if (frame.right > thumb.right)
            OffsetRect(&frame, thumb.right - frame.right, 0);
        // Left is checked after right, so a frame wider than the thumbnail ends at its left edge.
        if (frame.left < thumb.left)
            OffsetRect(&frame, thumb.left - frame.left, 0);
        if (frame.bottom > thumb.bottom)
            OffsetRect(&frame, 0, thumb.bottom - frame.bottom);
        if (frame.top < thumb.top)
            OffsetRect(&frame, 0, thumb.top - frame.top);
        // The image window may have closed meanwhile, so the record is found again before it is
        // written.
        if (!FindImageWindowRecord(target, &record))
            break;
        ScrollFromScopeFrame(&frame, &thumb, record->scrollRangeX, record->scrollRangeY, &record->scrollX,
                             &record->scrollY);
        UpdateImageWindowScrollBars(record);
        RedrawImageWindow(record, 0);
        InvalidateRect(hwnd, nullptr, FALSE);
        // Painted at once, as WM_PAINT would otherwise wait until the queue is empty.
        UpdateWindow(hwnd);
    }
    // Each way out of the loop passes here, because the clipping is system-wide and must not
    // outlive the drag.
    ClipCursor(nullptr);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    return 0;
}

// Closing just hides the window. The flag makes UpdateScopeWindow keep it away for this image
// window, while others still get it.
static LRESULT OnScopeClose(HWND, UINT, WPARAM, LPARAM)
{
    ImageWindowRecord* record = GetScopeTarget();
    if (record)
        record->scopeClosedByUser = 1;
    HideScope();
    return 0;
}

static LRESULT OnScopeDestroy(HWND hwnd, UINT, WPARAM, LPARAM)
{
    FreePtr(&Scope.thumbnail);
    KillTimer(hwnd, TIMER_SCOPE);
    Scope.window = nullptr;
    Scope.target = nullptr;
    return 0;
}

static const WindowMessageEntry ScopeEntries[] = {
    { WM_CREATE, OnScopeCreate },
    { WM_TIMER, OnScopeTimer },
    { WM_SETFOCUS, OnScopeNothing },
    { WM_KILLFOCUS, OnScopeNothing },
    { WM_SIZE, OnScopeNothing },
    { WM_PAINT, OnScopePaint },
    { WM_KEYDOWN, OnScopeKeyDown },
    { WM_COMMAND, OnScopeCommand },
    { WM_LBUTTONDOWN, OnScopeLButtonDown },
    { WM_MOUSEMOVE, OnScopeMouseMove },
    { WM_CLOSE, OnScopeClose },
    { WM_DESTROY, OnScopeDestroy },
};
static WINDOW_MESSAGE_TABLE(ScopeMessages, ScopeEntries);

static LRESULT CALLBACK ScopeWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&ScopeMessages, hwnd, msg, wp, lp);
}

int CreateScopeWindow(void)
{
    if (Scope.window)
        return 1;
    WNDCLASSA wc = {};
    // The class stays registered after the window is destroyed, so a second creation skips this.
    if (!GetClassInfoA(ProgramState.Instance, ScopeClassName, &wc)) {
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = ScopeWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = ScopeClassName;
        if (!RegisterClassA(&wc))
            return 0;
    }
    DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
    DWORD style = WS_POPUPWINDOW | WS_DLGFRAME;
    Scope.window = CreateWindowExA(exStyle, ScopeClassName, "", style, 100, 100, SCOPE_SIZE, SCOPE_SIZE,
                                   nullptr, nullptr, ProgramState.Instance, nullptr);
    if (!Scope.window)
        return 0;
    // SCOPE_SIZE has to be the client size, because drawing and mouse code use client pixels
    // directly.
    RECT r = { 0, 0, SCOPE_SIZE, SCOPE_SIZE };
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    SetWindowPos(Scope.window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(Scope.window, &client);
    // If the measured client area still differs, the difference is added: a client 98 wide makes
    // the window 2 wider.
    if (client.right != SCOPE_SIZE || client.bottom != SCOPE_SIZE)
        SetWindowPos(Scope.window, nullptr, 0, 0, r.right - r.left + SCOPE_SIZE - client.right,
                     r.bottom - r.top + SCOPE_SIZE - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

void DestroyScopeWindow(void)
{
    if (Scope.window)
        DestroyWindow(Scope.window);
}
