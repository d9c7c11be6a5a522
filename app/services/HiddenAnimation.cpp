// The hidden animation: five pictures bounce over a black screen, leaving their trail.
#include "HiddenAnimation.h"
#include "TimerIds.h"
#include "ProgramState.h"
#include "Common.h"
#include <math.h>
#include <stdlib.h>

// Shows a full-screen window in which a picture moves, changes and bounces on a timer.
// ShowHiddenAnimation tests the held keys, loads the pictures and creates the window; WM_CREATE
// centres the picture and starts the timer, and each tick moves, draws and sets the next tick. All
// of it works on the single record Hidden, so only one animation can run. WM_DESTROY releases the
// pictures and restores cursor and input method.
static const char kClassName[] = "PLOV_BIPO_WND";

// Two alternative gates of four keys each; none of them is part of an accelerator.
static const BYTE kGateA[4] = { VK_CONTROL, VK_SHIFT, 'Q', 'J' };
static const BYTE kGateB[4] = { VK_SHIFT, 'Y', 'U', 'K' };

struct HiddenAnimationState {
    int running;
    HWND window;
    void* pictures[HIDDEN_PICTURE_COUNT];
    HiddenAnimationMotion motion;
    int tick;
};
static HiddenAnimationState Hidden;

// The high bit of a key state means held down; the low bit is only the toggle state and is
// ignored.
static int IsSetHeld(const BYTE keys[256], const BYTE set[4])
{
    for (int i = 0; i < 4; i++)
        if (!(keys[set[i]] & 0x80))
            return 0;
    return 1;
}

int IsHiddenAnimationGateHeld(const BYTE keys[256])
{
    return IsSetHeld(keys, kGateA) || IsSetHeld(keys, kGateB);
}

// Swings between 0 and 100 ms: tick 0 gives 50, tick 16 gives 99, tick 47 gives 0. Windows raises
// very short periods to its own timer minimum.
int HiddenAnimationPeriod(int tick)
{
    return (int)((1.0 + sin(0.1 * tick)) * 50.0);
}

int HiddenAnimationFrame(int tick)
{
    static const int kFrames[8] = { 0, 1, 2, 3, 4, 3, 2, 1 };
    // The pictures run forward and back in a cycle of eight. Adding 8 keeps a negative tick inside
    // the table: -1 becomes 7, which is picture 1.
    return kFrames[((tick % 8) + 8) % 8];
}

// Clamps to the edge and turns round. With limit 672, 671 plus 3 becomes 672 and heads back; 2
// minus 3 becomes 0 and heads forward.
static void StepAxis(int* pos, int* dir, int step, int limit)
{
    *pos += *dir * step;
    if (*pos < 0) {
        *pos = 0;
        *dir = -*dir;
    }
    if (*pos >= limit) {
        *pos = limit;
        *dir = -*dir;
    }
}

// The axes bounce independently. The limits apply to the top-left corner: on an 800 x 600 screen,
// x ends at 672 and y at 414.
void StepHiddenAnimation(HiddenAnimationMotion* m, int sx, int sy, int screenWidth, int screenHeight)
{
    StepAxis(&m->x, &m->dx, sx, screenWidth - HIDDEN_PICTURE_WIDTH);
    StepAxis(&m->y, &m->dy, sy, screenHeight - HIDDEN_PICTURE_HEIGHT);
}

int IsHiddenAnimationRunning(void)
{
    return Hidden.running;
}

static void FreePictures(void)
{
    for (int i = 0; i < HIDDEN_PICTURE_COUNT; i++)
        FreePtr(&Hidden.pictures[i]);
}

static void DrawPicture(HWND window, const void* dib, int x, int y)
{
    if (!dib)
        return;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    // The pixels follow the palette, so its length must be known. Up to 8 bits per pixel,
    // biClrUsed 0 means a full palette: 8 bits give 256 entries, 1024 bytes.
    int colours =
        h->biBitCount <= 8 ? (h->biClrUsed ? (int)h->biClrUsed : 1 << h->biBitCount) : (int)h->biClrUsed;
    const BYTE* bits = (const BYTE*)dib + h->biSize + colours * sizeof(RGBQUAD);
    // A negative height marks a top-down bitmap; the drawing call needs the plain row count.
    int height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    HDC dc = GetDC(window);
    SetDIBitsToDevice(dc, x, y, (DWORD)h->biWidth, (DWORD)height, 0, 0, 0, (UINT)height, bits,
                      (const BITMAPINFO*)dib, DIB_RGB_COLORS);
    ReleaseDC(window, dc);
}

static int StartTimer(HWND window)
{
    return SetTimer(window, TIMER_HIDDEN_ANIMATION, (UINT)HiddenAnimationPeriod(Hidden.tick), nullptr) != 0;
}

static void OnHiddenTimer(HWND window)
{
    // Each timer is used for one tick, because the next period depends on the new tick number.
    KillTimer(window, TIMER_HIDDEN_ANIMATION);
    int sx = 1 + rand() % 3, sy = 1 + rand() % 3;
    StepHiddenAnimation(&Hidden.motion, sx, sy, ProgramState.ScreenSize.cx, ProgramState.ScreenSize.cy);
    DrawPicture(window, Hidden.pictures[HiddenAnimationFrame(Hidden.tick)], Hidden.motion.x, Hidden.motion.y);
    Hidden.tick++;
    // Without a timer no further tick would come, so the window closes instead of standing still.
    if (!StartTimer(window))
        PostMessageA(window, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK HiddenAnimationWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE:
        // The record outlives the window, so each showing has to start from fresh values.
        Hidden.tick = 0;
        Hidden.motion.x = (ProgramState.ScreenSize.cx - HIDDEN_PICTURE_WIDTH) / 2;
        Hidden.motion.y = (ProgramState.ScreenSize.cy - HIDDEN_PICTURE_HEIGHT) / 2;
        Hidden.motion.dx = 1;
        Hidden.motion.dy = 1;
        // ShowCursor keeps a counter; this call is balanced by the one in WM_DESTROY.
        ShowCursor(FALSE);
        // Returning -1 makes Windows destroy the window and fail the creation.
        if (!StartTimer(window))
            return -1;
        EnableIME(window, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // Only the invalid area turns black; pictures drawn there are not restored.
        FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(BLACK_BRUSH));
        EndPaint(window, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wp == TIMER_HIDDEN_ANIMATION)
            OnHiddenTimer(window);
        return 0;
    case WM_KEYDOWN:
        if (wp != VK_ESCAPE)
            return 0;
        // fall through
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        KillTimer(window, TIMER_HIDDEN_ANIMATION);
        // DefWindowProcA answers WM_CLOSE by destroying the window, which leads to the cleanup in
        // WM_DESTROY.
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        EnableIME(window, 1);
        Hidden.window = nullptr;
        FreePictures();
        Hidden.running = 0;
        ShowCursor(TRUE);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return 0;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

int ShowHiddenAnimation(void)
{
    BYTE keys[256];
    // The running test also protects the loaded pictures, which the loop below would overwrite.
    if (!GetKeyboardState(keys) || !IsHiddenAnimationGateHeld(keys) || Hidden.running)
        return 0;
    for (int i = 0; i < HIDDEN_PICTURE_COUNT; i++) {
        char name[8];
        wsprintfA(name, "BIPO%d", i);
        Hidden.pictures[i] = GetDibFromRawDataRes(nullptr, name);
        if (!Hidden.pictures[i]) {
            FreePictures();
            return 0;
        }
    }
    WNDCLASSA wc = {};
    // The class stays registered after the first showing, so later ones find it and skip this.
    if (!GetClassInfoA(ProgramState.Instance, kClassName, &wc)) {
        wc.lpfnWndProc = HiddenAnimationWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = kClassName;
        RegisterClassA(&wc);
    }
    // Set before the window exists, because WM_CREATE, and WM_DESTROY after a failure, run inside
    // the creation call.
    Hidden.running = 1;
    HWND window =
        CreateWindowExA(WS_EX_TOPMOST, kClassName, "", WS_POPUP, 0, 0, ProgramState.ScreenSize.cx,
                        ProgramState.ScreenSize.cy, nullptr, nullptr, ProgramState.Instance, nullptr);
    if (!window) {
        // WM_DESTROY has cleaned up when creation failed inside WM_CREATE
        FreePictures();
        Hidden.running = 0;
        return 0;
    }
    Hidden.window = window;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return 1;
}
