// The full-screen picture window: a top-most borderless popup without cursor; the arrow keys, the
// mouse buttons and the wheel step through the album's pictures, Esc closes.
#include "FullScreenPicture.h"
#include "ImageWindow.h"
#include "ImageWindowLoad.h"
#include "PictureStepping.h"
#include "PicturesStringIds.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "WindowMessageTable.h"
#include "TimerIds.h"
#include "Common.h"
#include <string.h>

// Shows one picture or animation over the whole screen and steps through an album from there. All
// state sits in the static FullScreen, which the window's thread and the animation worker both
// use; the worker is therefore paused while the picture or the mode is replaced.
// OpenFullScreenPicture loads first and creates the window afterwards, or replaces the picture in
// a window already open. Keys, mouse buttons and wheel all end in StepFullScreenPicture, which
// loads the next picture and invalidates the window. DrawFullScreenPicture does the drawing for
// both the paint message and the worker, and WM_DESTROY returns the record to its closed state.
static const char FullScreenClassName[] = "VESTORIN_V10_ZENIMG_WND";
// The first three are milliseconds; WHEEL_STEP is one wheel notch as Windows reports it.
enum { FOREGROUND_MS = 50, WORKER_SLEEP_MS = 20, STACKED_FRAME_MS = 50, WHEEL_STEP = 120 };

// window is null while nothing is open, and that is how the other functions tell. item counts only
// together with album.
struct FullScreenStateRecord {
    HWND window;
    int mode;
    HBITMAP shadowBackground;
    SIZE shadowSize;
    void* picture; // DIB or animation block; owned
    int isAnimation;
    char path[MAX_PATH];
    AlbumRecord* album; // null outside albums
    int item;
    UINT_PTR foregroundTimer;
    MyThreadRecord worker;
    // Wheel movement not yet turned into steps.
    int wheelDelta;
    // Set while wheel steps are being made; wheel messages that arrive meanwhile are dropped.
    int wheelRunning;
};
static FullScreenStateRecord FullScreen;

static SIZE ScreenSize(void)
{
    SIZE s = ProgramState.ScreenSize;
    if (s.cx <= 0 || s.cy <= 0) {
        s.cx = GetSystemMetrics(SM_CXSCREEN);
        s.cy = GetSystemMetrics(SM_CYSCREEN);
    }
    return s;
}

int IsFullScreenPictureWindow(HWND window)
{
    char name[64];
    return window && GetClassNameA(window, name, sizeof(name)) && lstrcmpiA(name, FullScreenClassName) == 0;
}

HWND GetFullScreenPictureWindow(void)
{
    return FullScreen.window;
}

// Points into the live record, so the text changes with each step and is empty after closing.
const char* GetFullScreenPicturePath(void)
{
    return FullScreen.path;
}

int GetFullScreenPictureItem(void)
{
    return FullScreen.album ? FullScreen.item : -1;
}

static void PauseWorker(void)
{
    if (FullScreen.worker.thread)
        SuspendMyThread(&FullScreen.worker);
}

static void ResumeWorker(void)
{
    if (FullScreen.worker.thread)
        ResumeMyThread(&FullScreen.worker);
}

// Loaded on first need and kept until the window closes. A bitmap without a positive size is
// refused, because ComposeOnScreen divides by its width and height.
static int LoadShadowBackground(void)
{
    if (FullScreen.shadowBackground)
        return 1;
    FullScreen.shadowBackground = GetBitmapFromRawDataRes(ProgramState.Instance, "SHADOWBK");
    if (!FullScreen.shadowBackground || !GetBitmapSize(FullScreen.shadowBackground, &FullScreen.shadowSize) ||
        FullScreen.shadowSize.cx <= 0 || FullScreen.shadowSize.cy <= 0) {
        if (FullScreen.shadowBackground)
            DeleteObject(FullScreen.shadowBackground);
        FullScreen.shadowBackground = nullptr;
        return 0;
    }
    return 1;
}

static void FreeShadowBackground(void)
{
    if (FullScreen.shadowBackground)
        DeleteObject(FullScreen.shadowBackground);
    FullScreen.shadowBackground = nullptr;
}

// Draws on a screen-sized bitmap and turns it into a DIB; null on failure.
static void* ComposeOnScreen(const void* picture, int mode)
{
    SIZE screen = ScreenSize(), size;
    GetDibSize(picture, &size);
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    HDC screenDc = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screenDc);
    // Made from the screen's DC: a new memory DC holds a one-colour bitmap, and a bitmap
    // compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screenDc, screen.cx, screen.cy);
    ReleaseDC(nullptr, screenDc);
    void* result = nullptr;
    if (dc && bitmap) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        SetStretchBltMode(dc, COLORONCOLOR);
        if (mode == FULLSCREEN_SHADOW) {
            HDC tileDc = CreateCompatibleDC(dc);
            HGDIOBJ oldTile = SelectObject(tileDc, FullScreen.shadowBackground);
            int w = FullScreen.shadowSize.cx, h = FullScreen.shadowSize.cy;
            // The extra row and column cover the remainder: 1920 / 256 is 7, so 8 tiles are drawn,
            // and the last one runs off the edge.
            for (int row = 0; row < screen.cy / h + 1; row++)
                for (int col = 0; col < screen.cx / w + 1; col++)
                    BitBlt(dc, col * w, row * h, w, h, tileDc, 0, 0, SRCCOPY);
            SelectObject(tileDc, oldTile);
            DeleteDC(tileDc);
            RECT r = { (screen.cx - size.cx) / 2, (screen.cy - size.cy) / 2, 0, 0 };
            r.right = r.left + size.cx;
            r.bottom = r.top + size.cy;
            DrawRectShadow(dc, 8, 8, &r);
            DibBlt(dc, r.left, r.top, size.cx, size.cy, picture, 0, 0);
        } else {
            // an odd number of copies each way, one of them in the middle
            int cols = 2 * ((screen.cx / size.cx + 1) / 2) + 1;
            // Always odd and enough to cover the screen: for a height of 1080 and a picture of
            // 300, 1080 / 300 is 3, and 2 * ((3 + 1) / 2) + 1 gives 5 rows.
            int rows = 2 * ((screen.cy / size.cy + 1) / 2) + 1;
            // Usually negative, so the outer copies are cut off evenly. With those 5 rows y0 is
            // (1080 - 1500) / 2 = -210, and the middle copy runs from 390 to 690, centred on 540.
            int x0 = (screen.cx - size.cx * cols) / 2, y0 = (screen.cy - size.cy * rows) / 2;
            for (int row = 0; row < rows; row++)
                for (int col = 0; col < cols; col++)
                    DibBlt(dc, x0 + col * size.cx, y0 + row * size.cy, size.cx, size.cy, picture, 0, 0);
        }
        // The bitmap leaves the DC before it is read and deleted; GDI does not delete a bitmap
        // that is still selected.
        SelectObject(dc, old);
        result = DibFromBitmap(bitmap, nullptr, 0);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
    return result;
}

// Prepares the picture for FullScreen.mode, which must be set beforehand. Fitting only scales,
// shadow scales and then composes, tiling composes at the picture's own size, and animations stay
// as loaded. With a window open, the caller must have paused the worker.
int LoadFullScreenPicture(HWND, const char* path)
{
    SIZE screen = ScreenSize();
    int isAnimation = 0;
    void* picture = LoadImageWindowPicture(path, &isAnimation);
    if (!picture)
        return 0;
    if (!isAnimation && FullScreen.mode != FULLSCREEN_TILE) {
        // Shadow mode leaves a margin: on 1920 x 1080 the picture gets at most 1440 x 810.
        int w = FullScreen.mode == FULLSCREEN_SHADOW ? screen.cx * 3 / 4 : screen.cx;
        int h = FullScreen.mode == FULLSCREEN_SHADOW ? screen.cy * 3 / 4 : screen.cy;
        void* fitted = GetJustifyedDib(picture, w, h, 1, 1, 0);
        FreePtr(&picture);
        if (!fitted)
            return 0;
        picture = fitted;
    }
    if (!isAnimation && FullScreen.mode != FULLSCREEN_FIT) {
        void* composed = ComposeOnScreen(picture, FullScreen.mode);
        FreePtr(&picture);
        if (!composed)
            return 0;
        picture = composed;
    }
    // The old picture goes only once the new one is complete, so a failed load leaves the current
    // one on show.
    FreePtr(&FullScreen.picture);
    FullScreen.picture = picture;
    FullScreen.isAnimation = isAnimation;
    lstrcpynA(FullScreen.path, path, MAX_PATH);
    return 1;
}

// Paints only what the picture leaves free, so nothing is drawn twice. The side bands are as high
// as the picture, the other two as wide as the screen. A picture larger than the screen gives
// negative x or y and no band there.
static void FillBands(HDC dc, int x, int y, int w, int h, SIZE screen)
{
    COLORREF c = ProgramOptions.FulBkClr;
    if (y > 0)
        DrawRect(dc, 0, 0, screen.cx, y, c);
    if (y + h < screen.cy)
        DrawRect(dc, 0, y + h, screen.cx, screen.cy, c);
    if (x > 0)
        DrawRect(dc, 0, y, x, y + h, c);
    if (x + w < screen.cx)
        DrawRect(dc, x + w, y, screen.cx, y + h, c);
}

static int EscapeWaiting(void)
{
    MSG msg;
    return PeekMessageA(&msg, FullScreen.window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) &&
           msg.wParam == VK_ESCAPE;
}

// Without a worker exactly one frame is drawn. With one, the animation may return several frames
// stacked in one DIB, which are shown one after another. Returns 0 when there is nothing to draw.
int DrawFullScreenPicture(HDC dc, int fromPaint, MyThreadRecord* worker)
{
    if (!FullScreen.picture)
        return 0;
    SIZE screen = ScreenSize(), size;
    void* frame = nullptr;
    int frames = 1;
    const void* shown = FullScreen.picture;
    if (FullScreen.isAnimation) {
        if (!GetDibFromAnimation(FullScreen.picture, &frame, nullptr, worker, fromPaint, -1,
                                 ProgramOptions.FulBkClr, worker ? &frames : nullptr))
            return 0;
        shown = frame;
    }
    GetDibSize(shown, &size);
    if (frames < 1)
        frames = 1;
    // Height of one frame: a DIB 600 high with 3 frames gives 200, and the copies start at 0, 200
    // and 400.
    int h = size.cy / frames;
    int x = (screen.cx - size.cx) / 2, y = (screen.cy - h) / 2;
    SetStretchBltMode(dc, COLORONCOLOR);
    for (int i = 0; i < frames; i++) {
        if (i > 0) {
            if (EscapeWaiting())
                break;
            Sleep(STACKED_FRAME_MS);
        }
        // stacked frames: the first is the top one of the DIB
        DibBlt(dc, x, y, size.cx, h, shown, 0, i * h);
        if (i == 0)
            FillBands(dc, x, y, size.cx, h, screen);
    }
    FreePtr(&frame);
    if (FullScreen.album)
        DrawItemDateStamp(dc, FullScreen.album, FullScreen.item, screen.cx, screen.cy, worker == nullptr);
    return 1;
}

// One pass of the worker. The lock covers both the test and the drawing, but not the sleep, so
// others can take it between passes.
static int FullScreenAnimationThread(MyThreadRecord* worker)
{
    EnterCriticalSection(&worker->lock);
    if (FullScreen.window && FullScreen.isAnimation && FullScreen.picture &&
        IsItTheTimeToRedrawAnimation(FullScreen.picture)) {
        HDC dc = GetDC(FullScreen.window);
        DrawFullScreenPicture(dc, 0, worker);
        ReleaseDC(FullScreen.window, dc);
    }
    LeaveCriticalSection(&worker->lock);
    Sleep(WORKER_SLEEP_MS);
    return 1;
}

// Plays the item's sound if the option and the item's flag allow it. From the first sound until
// the window closes, the timer keeps bringing the window back to the front.
static void PlayFullScreenItemSound(void)
{
    AlbumRecord* album = FullScreen.album;
    int i = FullScreen.item;
    if (!ProgramOptions.ImageSnd || !album || !album->items || i < 0 || i >= album->frameCount ||
        !GetFrameFlag(&album->items[i], FRAME_FLAG_SOUND))
        return;
    char sound[MAX_PATH];
    GetItemSoundPath(album, i, sound);
    if (!sound[0])
        return;
    PlaySoundFile(FullScreen.window, sound);
    if (!FullScreen.foregroundTimer)
        FullScreen.foregroundTimer =
            SetTimer(FullScreen.window, TIMER_FULL_SCREEN_FOREGROUND, FOREGROUND_MS, nullptr);
}

static int RegisterFullScreenClass(void)
{
    WNDCLASSA existing;
    if (GetClassInfoA(ProgramState.Instance, FullScreenClassName, &existing))
        return 1;
    // Declared here because the table is defined at the end, after the handlers it lists.
    extern const WindowMessageTable FullScreenPictureMessages;
    struct Proc {
        static LRESULT CALLBACK Run(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
        {
            return DispatchWindowMessage(&FullScreenPictureMessages, hwnd, msg, wp, lp);
        }
    };
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc::Run;
    wc.hInstance = ProgramState.Instance;
    wc.lpszClassName = FullScreenClassName;
    return RegisterClassA(&wc) != 0;
}

// A picture for the open window: the window stays, the picture and the album position change.
static int ReplaceFullScreenPicture(const char* path, AlbumRecord* album, int item, int mode)
{
    // Keeps the worker from drawing while mode, picture and album position do not yet belong
    // together.
    PauseWorker();
    int oldMode = FullScreen.mode;
    // Set before loading, which reads it; a failure puts the old mode back, to match the picture
    // still shown.
    FullScreen.mode = mode;
    int ok = (mode != FULLSCREEN_SHADOW || LoadShadowBackground()) &&
             LoadFullScreenPicture(FullScreen.window, path);
    if (!ok)
        FullScreen.mode = oldMode;
    else {
        FullScreen.album = album;
        FullScreen.item = item;
    }
    ResumeWorker();
    if (!ok)
        return 0;
    InvalidateRect(FullScreen.window, nullptr, FALSE);
    SetForegroundWindow(FullScreen.window);
    PlayFullScreenItemSound();
    return 1;
}

// A mode out of range becomes shadow. Loading comes before the window is created, so an unreadable
// picture never brings up an empty screen.
int OpenFullScreenPicture(HWND owner, const char* path, AlbumRecord* album, int item, int mode)
{
    if (mode < FULLSCREEN_SHADOW || mode > FULLSCREEN_TILE)
        mode = FULLSCREEN_SHADOW;
    if (FullScreen.window)
        return ReplaceFullScreenPicture(path, album, item, mode);
    FullScreen.mode = mode;
    if (mode == FULLSCREEN_SHADOW && !LoadShadowBackground())
        return 0;
    if (!LoadFullScreenPicture(nullptr, path)) {
        FreeShadowBackground();
        return 0;
    }
    SIZE screen = ScreenSize();
    HWND window = nullptr;
    if (RegisterFullScreenClass())
        window = CreateWindowExA(WS_EX_TOPMOST, FullScreenClassName, "", WS_POPUP, 0, 0, screen.cx, screen.cy,
                                 nullptr, nullptr, ProgramState.Instance, nullptr);
    if (!window) {
        ShowError(owner, IDS_WINDOW_CREATE_FAILED);
        FreePtr(&FullScreen.picture);
        FullScreen.path[0] = 0;
        FreeShadowBackground();
        return 0;
    }
    FullScreen.window = window;
    // Started only after window is set, since the worker draws nothing without it.
    if (!FullScreen.worker.thread)
        CreateMyThread(&FullScreen.worker, FullScreenAnimationThread);
    EnableIME(window, 0);
    FullScreen.album = album;
    FullScreen.item = album ? item : -1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetForegroundWindow(window);
    PlayFullScreenItemSound();
    return 1;
}

static void StepFullScreenPicture(WPARAM key)
{
    AlbumRecord* album = FullScreen.album;
    if (!album)
        return; // folder pictures of the explorer are not reachable from here
    PlaySoundEffect("pushbtn.wav");
    char path[MAX_PATH];
    PauseWorker();
    int next =
        FindSteppedAlbumItem(album, FullScreen.item, IsForwardStepKey(key, IsRightToLeft(album)), path);
    ResumeWorker();
    // No other picture in that direction: the current one stays, without a redraw.
    if (next < 0 || next == FullScreen.item)
        return;
    PauseWorker();
    int ok = LoadFullScreenPicture(FullScreen.window, path);
    if (ok) {
        FullScreen.item = next;
        if (ProgramOptions.FulEfct && !FullScreen.isAnimation) {
            MSG msg;
            // Throws away the keys and mouse input that piled up during loading, so they do not
            // cause further steps after the transition.
            while (PeekMessageA(&msg, FullScreen.window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
                   PeekMessageA(&msg, FullScreen.window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            }
            RECT client;
            GetClientRect(FullScreen.window, &client);
            CallTOfunctionAtRandom(FullScreen.window, FullScreen.picture, &client, ProgramOptions.FulBkClr,
                                   0);
        }
    }
    // Resumed on both paths, before a failed load closes the window and its destroy handler ends
    // the worker.
    ResumeWorker();
    if (!ok) {
        DestroyWindow(FullScreen.window);
        return;
    }
    InvalidateRect(FullScreen.window, nullptr, FALSE);
    PlayFullScreenItemSound();
}

static LRESULT OnFullScreenPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DrawFullScreenPicture(dc, 1, nullptr);
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnFullScreenTimer(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    if (wp == TIMER_FULL_SCREEN_FOREGROUND && GetForegroundWindow() != hwnd)
        SetForegroundWindow(hwnd);
    return 0;
}

static LRESULT OnFullScreenKeyDown(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    if (wp == VK_ESCAPE)
        DestroyWindow(hwnd);
    else if (wp == VK_LEFT || wp == VK_UP || wp == VK_RIGHT || wp == VK_DOWN)
        StepFullScreenPicture(wp);
    return 0;
}

static LRESULT OnFullScreenLButtonDown(HWND hwnd, UINT, WPARAM, LPARAM)
{
    if (FullScreen.album)
        SendMessageA(hwnd, WM_KEYDOWN, VK_LEFT, 0);
    return 0;
}

static LRESULT OnFullScreenRButtonDown(HWND hwnd, UINT, WPARAM, LPARAM)
{
    if (FullScreen.album)
        SendMessageA(hwnd, WM_KEYDOWN, VK_RIGHT, 0);
    return 0;
}

// Adds up movement until it makes whole notches: three messages of 40 give one step, while a
// single 300 gives two and leaves 60. Away from the user steps as the up arrow does, towards the
// user as the down arrow.
static LRESULT OnFullScreenMouseWheel(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    if (FullScreen.wheelRunning)
        return 0;
    FullScreen.wheelRunning = 1;
    FullScreen.wheelDelta += (short)HIWORD(wp);
    for (; FullScreen.wheelDelta >= WHEEL_STEP && FullScreen.window; FullScreen.wheelDelta -= WHEEL_STEP)
        SendMessageA(hwnd, WM_KEYDOWN, VK_UP, 0);
    for (; FullScreen.wheelDelta <= -WHEEL_STEP && FullScreen.window; FullScreen.wheelDelta += WHEEL_STEP)
        SendMessageA(hwnd, WM_KEYDOWN, VK_DOWN, 0);
    FullScreen.wheelRunning = 0;
    return 0;
}

static LRESULT OnFullScreenSetCursor(HWND, UINT, WPARAM, LPARAM)
{
    // Returning TRUE after this stops the default handling from choosing a cursor again.
    SetCursor(nullptr);
    return TRUE;
}

static LRESULT OnFullScreenDestroy(HWND hwnd, UINT, WPARAM, LPARAM)
{
    if (FullScreen.foregroundTimer)
        KillTimer(hwnd, TIMER_FULL_SCREEN_FOREGROUND);
    FullScreen.foregroundTimer = 0;
    // The worker must end before the picture is freed, because it draws from it.
    if (FullScreen.worker.thread)
        KillMyThread(&FullScreen.worker);
    FreePtr(&FullScreen.picture);
    FullScreen.path[0] = 0;
    FreeShadowBackground();
    FullScreen.window = nullptr;
    FullScreen.album = nullptr;
    FullScreen.item = -1;
    FullScreen.wheelDelta = 0;
    EnableIME(hwnd, 1);
    return 0;
}

static const WindowMessageEntry FullScreenPictureEntries[] = {
    { WM_PAINT, OnFullScreenPaint },
    { WM_TIMER, OnFullScreenTimer },
    { WM_KEYDOWN, OnFullScreenKeyDown },
    { WM_LBUTTONDOWN, OnFullScreenLButtonDown },
    { WM_RBUTTONDOWN, OnFullScreenRButtonDown },
    { WM_MOUSEWHEEL, OnFullScreenMouseWheel },
    { WM_SETCURSOR, OnFullScreenSetCursor },
    { WM_DESTROY, OnFullScreenDestroy },
};
WINDOW_MESSAGE_TABLE(FullScreenPictureMessages, FullScreenPictureEntries);
