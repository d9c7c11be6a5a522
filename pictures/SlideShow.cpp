// The slide show: its modal run, the show window, the picture timer and the step commands.
#include "SlideShow.h"
#include "SlideShowInternal.h"
#include "SlideShowSettings.h"
#include "SlideShowDialog.h"
#include "ScreenSaverGuard.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "WindowMessageTable.h"
#include <mmsystem.h>
#include <vfw.h>
#include <stdlib.h>
#include <string.h>

// Runs one slide show at a time from start to end. RunSlideShow builds the list of album items,
// gets the settings, creates the window and pumps messages until OnSlideShowDestroy clears
// Show.window. The tick timer and the step and play commands load pictures through LoadAndShow,
// and when a command returns 0 the input handlers close the show. The state is in the global Show
// record. A worker thread redraws animations from it, so LoadAndShow suspends the worker while it
// loads, and window painting takes the worker's lock.
SlideShowStateRecord Show;

static const char ShowClassName[] = "VESTORIN_V10_SLIDESHOW_WND";
extern const char SlideShowPanelClassName[];
enum { TICK_MS = 200, TITLE_WAIT_MS = 2000, WHEEL_STEP = 120, WORKER_SLEEP_MS = 20, IDLE_SLEEP_MS = 10 };

HWND GetSlideShowWindow(void)
{
    return Show.window;
}

HWND GetSlideShowPanelWindow(void)
{
    return Show.panel;
}

int SlideShowItem(int position)
{
    return position >= 0 && position < Show.count ? Show.list[position] : -1;
}

void GetSlideShowStatus(SlideShowStatus* s)
{
    s->position = Show.at.position;
    s->count = Show.count;
    s->title = Show.at.title;
    s->playing = Show.tickTimer != 0;
    s->transition = Show.transition;
    // The title screen stands for no item, so it gives -1 even when the position is a valid one.
    s->pictureItem = Show.at.title ? -1 : SlideShowItem(Show.at.position);
}

// DestroyWindow runs OnSlideShowDestroy before it returns, so Show.window is null afterwards and
// callers can test it to see that the show is over.
void CloseSlideShow(void)
{
    StopSlideShowMusic(0);
    if (Show.window)
        DestroyWindow(Show.window);
}

// Timers come after paints, so the next picture is decoded once the current one is on the screen.
static void ScheduleAhead(void)
{
    // Setting a timer with the same id replaces the pending one, so repeated calls still lead to
    // one decoding.
    if (Show.window)
        SetTimer(Show.window, TIMER_SLIDESHOW_AHEAD, 10, nullptr);
}

static int StartTick(void)
{
    Show.tickTimer = SetTimer(Show.window, TIMER_SLIDESHOW_TICK, TICK_MS, nullptr);
    return Show.tickTimer != 0;
}

static void StopTick(void)
{
    if (Show.tickTimer)
        KillTimer(Show.window, TIMER_SLIDESHOW_TICK);
    Show.tickTimer = 0;
}

static void PauseWorker(void)
{
    if (Show.worker.thread)
        SuspendMyThread(&Show.worker);
}

static void ResumeWorker(void)
{
    if (Show.worker.thread)
        ResumeMyThread(&Show.worker);
}

// Loads and shows the picture at a position with the worker held; 1 shown, -1 movie, 0 failed.
static int LoadAndShow(int position)
{
    // The worker draws from Show.picture, which must not be replaced under it.
    PauseWorker();
    int shown = LoadSlideShowPicture(position) ? ShowSlideShowPicture(position) : 0;
    ResumeWorker();
    return shown;
}

// After a new picture: its own time from now (a movie's second ends it at once).
static void RestartPictureTime(int shown)
{
    Show.remaining = shown < 0 ? 1 : SlideShowConfig.Interval;
    Show.startTick = GetTickCount();
}

// The tick timer is already stopped when this is called, so the title stays until a command starts
// the show again.
static void ReturnToTitle(void)
{
    Show.startTick = GetTickCount();
    Show.at.title = 1;
    Show.at.position = 0;
    Show.remaining = 0;
    FreePtr(&Show.picture);
    Show.isAnimation = 0;
    StopSlideShowMusic(1);
    InvalidateRect(Show.window, nullptr, FALSE);
    Show.buttons[SHOW_PAUSE] = BUTTON_DISABLED;
    Show.buttons[SHOW_PLAY] = BUTTON_HIGHLIGHTED;
    Show.command = Show.highlight = SHOW_PLAY;
    RedrawSlideShowPanel();
}

// A waiting Escape is taken out of the queue and answered with 1. Any other key is only looked at
// and stays there for OnSlideShowKeyDown.
static int PeekKeyOrRightButton(void)
{
    MSG msg;
    if (PeekMessageA(&msg, Show.window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) {
        if (msg.wParam == VK_ESCAPE) {
            PeekMessageA(&msg, Show.window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
            return 1;
        }
        return 0;
    }
    if (PeekMessageA(&msg, Show.window, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE))
        return 1;
    return 0;
}

static void OnShowTick(void)
{
    DWORD now = GetTickCount();
    // The unsigned difference stays right when GetTickCount wraps to 0. The title stands for at
    // least 2000 ms, even with a shorter interval.
    if (Show.at.title && now - Show.startTick < TITLE_WAIT_MS)
        return;
    DWORD due = (DWORD)SlideShowConfig.Interval * 1000;
    if (now - Show.startTick < due || Show.frameSoundPlaying) {
        // the last wait is cut to the moment the picture is due, not to the next 200 ms
        DWORD left = Show.frameSoundPlaying ? (DWORD)TICK_MS : due - (now - Show.startTick);
        // With an interval of 5 and 4900 ms passed, left is 100, so the timer is set again for 100
        // ms. While a frame sound plays, left equals TICK_MS and the usual tick goes on.
        if (left < TICK_MS && Show.tickTimer)
            Show.tickTimer = SetTimer(Show.window, TIMER_SLIDESHOW_TICK, left ? left : 1, nullptr);
        return;
    }
    // Worked out before loading, because RestartPictureTime replaces Show.startTick;
    // SlideShowTimeStart below gets both values.
    DWORD dueTick = Show.startTick + due;
    // OnSlideShowCreate left the position at -1. As the title flag is cleared before SHOW_PLAY
    // runs, that command takes its resume branch and loads nothing itself; the advance on the next
    // tick does.
    if (SlideShowConfig.HidePanel && Show.at.title) {
        // the automatic start: one interval back, so the next tick shows the first picture
        StopTick();
        Show.at.title = 0;
        Show.command = SHOW_PLAY;
        RunSlideShowPanelCommand(SHOW_PLAY);
        return;
    }
    StopTick();
    Show.remaining = 0;
    int closesAtEnd = Show.mode == SLIDESHOW_MODE_PREVIEW || Show.mode == SLIDESHOW_MODE_AUTOMATIC;
    int move = AdvanceSlideShow(&Show.at, Show.count, SlideShowConfig.Loop, closesAtEnd);
    if (move == SLIDESHOW_CLOSE) {
        DestroyWindow(Show.window);
        return;
    }
    if (move == SLIDESHOW_TITLE) {
        ReturnToTitle();
        return;
    }
    // a picture that cannot be shown is passed over; the show ends when none can
    int shown = LoadAndShow(Show.at.position);
    // Together with the first attempt this makes at most Show.count loads, so a list in which
    // nothing can be shown does not loop forever. Show.window is tested because the show can be
    // closed while a movie plays.
    for (int tries = 1; !shown && Show.window && tries < Show.count; tries++) {
        move = AdvanceSlideShow(&Show.at, Show.count, SlideShowConfig.Loop, closesAtEnd);
        if (move == SLIDESHOW_CLOSE) {
            DestroyWindow(Show.window);
            return;
        }
        if (move == SLIDESHOW_TITLE) {
            ReturnToTitle();
            return;
        }
        shown = LoadAndShow(Show.at.position);
    }
    if (!shown || !Show.window) {
        CloseSlideShow();
        return;
    }
    RestartPictureTime(shown);
    // A movie keeps the start just set; for a picture it is worked out from the moment it was due.
    if (shown > 0)
        Show.startTick = SlideShowTimeStart(dueTick, Show.startTick, SlideShowConfig.Interval);
    RedrawSlideShowPanel();
    StartSlideShowFrameSound();
    if (!StartTick())
        CloseSlideShow();
    // If StartTick failed, the window is gone and this does nothing.
    ScheduleAhead();
}

static LRESULT OnSlideShowTimer(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    if (PeekKeyOrRightButton()) {
        CloseSlideShow();
        return 0;
    }
    if (wp == TIMER_SLIDESHOW_AHEAD) {
        // Windows timers repeat, so this one is killed to fire just once.
        KillTimer(hwnd, TIMER_SLIDESHOW_AHEAD);
        PrepareSlideShowPictureAhead();
        return 0;
    }
    if (wp == TIMER_SLIDESHOW_DEFERRED) {
        KillTimer(hwnd, TIMER_SLIDESHOW_DEFERRED);
        Show.deferredTimer = 0;
        // A command given during a movie waits here. The timer is set again every 200 ms until the
        // movie has ended, and then Show.command is run.
        if (Show.movie)
            Show.deferredTimer = SetTimer(hwnd, TIMER_SLIDESHOW_DEFERRED, TICK_MS, nullptr);
        else if (!RunSlideShowPanelCommand(Show.command))
            CloseSlideShow();
        return 0;
    }
    // While panelHold is set the ticks are ignored, but the time since startTick goes on counting.
    if (wp != TIMER_SLIDESHOW_TICK || Show.panelHold)
        return 0;
    RedrawSlideShowPanel();
    if (SlideShowConfig.HidePanel)
        SetCursor(nullptr);
    OnShowTick();
    return 0;
}

// Previous and next: at the edge only the time starts again, unless the show loops.
static int StepCommand(int command)
{
    int wasPlaying = Show.tickTimer != 0;
    // The step is tried on a copy, so a restart at the edge or a refused step leaves Show.at as it
    // was.
    SlideShowPosition at = Show.at;
    int move = StepSlideShow(&at, command == SHOW_NEXT ? SLIDESHOW_NEXT : SLIDESHOW_PREVIOUS, Show.count,
                             SlideShowConfig.Loop);
    if (move == SLIDESHOW_RESTART) {
        // A paused show has no running time to start again.
        if (!wasPlaying)
            return 1;
        StopTick();
        RestartPictureTime(1);
        return StartTick();
    }
    if (move != SLIDESHOW_SHOW)
        return 0;
    StopTick();
    SlideShowPosition original = Show.at;
    Show.at = at;
    int shown = LoadAndShow(Show.at.position);
    // Goes on in the same direction past pictures that cannot be shown, with at most Show.count
    // loads in all, and stops at the edge of the list.
    for (int tries = 1; !shown && Show.window && tries < Show.count; tries++) {
        SlideShowPosition before = Show.at;
        if (StepSlideShow(&Show.at, command == SHOW_NEXT ? SLIDESHOW_NEXT : SLIDESHOW_PREVIOUS, Show.count,
                          SlideShowConfig.Loop) != SLIDESHOW_SHOW) {
            Show.at = before;
            break;
        }
        shown = LoadAndShow(Show.at.position);
    }
    // From the title there is no earlier picture to keep, so the step fails and the caller closes
    // the show.
    if (!shown && Show.window && Show.picture && !original.title) {
        // nothing further can be shown: the current picture stays
        Show.at = original;
        shown = 1;
    }
    if (!shown)
        return 0;
    // A paused show stays paused on the new picture, since the timer is started only if it ran
    // before.
    if (wasPlaying) {
        RestartPictureTime(shown);
        // A start of 0 counts the whole system uptime as passed, so the next tick moves on after
        // the movie.
        if (shown < 0) {
            Show.remaining = 0;
            Show.startTick = 0;
        }
        if (!StartTick())
            return 0;
    }
    RedrawSlideShowPanel();
    StartSlideShowFrameSound();
    ScheduleAhead();
    return 1;
}

// Returns 1 when the command was done or postponed and 0 when the show cannot go on.
int RunSlideShowPanelCommand(int command)
{
    if (!Show.window)
        return 0;
    // No command runs while a movie plays: movieStop is set to end it, and a single deferred timer
    // comes back for Show.command.
    if (Show.movie) {
        Show.movieStop = 1;
        if (!Show.deferredTimer)
            Show.deferredTimer = SetTimer(Show.window, TIMER_SLIDESHOW_DEFERRED, TICK_MS, nullptr);
        return 1;
    }
    StopSlideShowFrameSound();
    switch (command) {
    case SHOW_PREVIOUS:
    case SHOW_NEXT: return StepCommand(command);
    case SHOW_PLAY: {
        Show.buttons[SHOW_PLAY] = BUTTON_DISABLED;
        Show.buttons[SHOW_PAUSE] = BUTTON_HIGHLIGHTED;
        Show.command = Show.highlight = SHOW_PAUSE;
        RedrawSlideShowPanel();
        // Music that is already there is not started a second time.
        if (Show.soundWorks && SlideShowConfig.PlayBgm && !Show.music)
            StartSlideShowMusic();
        // From the title the picture is loaded now and gets its full time. A position of -1 counts
        // as 0, and the title flag is cleared only after the picture is up and the timer runs.
        if (Show.at.title) {
            int shown = LoadAndShow(Show.at.position < 0 ? 0 : Show.at.position);
            if (!shown)
                return 0;
            if (Show.at.position < 0)
                Show.at.position = 0;
            RestartPictureTime(shown);
            StartSlideShowFrameSound();
            if (!StartTick())
                return 0;
            Show.at.title = 0;
            ScheduleAhead();
        } else {
            // Sets the start back so that just the remaining seconds are left: with an interval of
            // 5 and 2 remaining, it lies 3000 ms in the past. The negative product wraps in
            // unsigned arithmetic and still subtracts correctly.
            Show.startTick = GetTickCount() + (Show.remaining - SlideShowConfig.Interval) * 1000;
            if (!StartTick())
                return 0;
        }
        RedrawSlideShowPanel();
        return 1;
    }
    case SHOW_PAUSE: {
        Show.buttons[SHOW_PAUSE] = BUTTON_DISABLED;
        Show.buttons[SHOW_PLAY] = BUTTON_HIGHLIGHTED;
        Show.command = Show.highlight = SHOW_PLAY;
        RedrawSlideShowPanel();
        int wasPlaying = Show.tickTimer != 0;
        StopTick();
        // In a show that was already paused startTick is out of date, so time is taken off only if
        // the timer was running.
        if (wasPlaying) {
            int passed = (int)((GetTickCount() - Show.startTick) / 1000);
            Show.remaining = Show.remaining > passed ? Show.remaining - passed : 0;
        }
        StopSlideShowMusic(0);
        RedrawSlideShowPanel();
        return 1;
    }
    // Ends in the same title state as ReturnToTitle, but stops the tick timer itself, so the show
    // waits there for Play.
    case SHOW_STOP:
        Show.at.title = 1;
        StopTick();
        Show.remaining = 0;
        Show.buttons[SHOW_STOP] = BUTTON_NORMAL;
        Show.buttons[SHOW_PAUSE] = BUTTON_DISABLED;
        Show.buttons[SHOW_PLAY] = BUTTON_HIGHLIGHTED;
        Show.command = Show.highlight = SHOW_PLAY;
        Show.at.position = 0;
        FreePtr(&Show.picture);
        Show.isAnimation = 0;
        StopSlideShowMusic(0);
        InvalidateRect(Show.window, nullptr, FALSE);
        RedrawSlideShowPanel();
        return 1;
    case SHOW_CLOSE: CloseSlideShow(); return 1;
    }
    // A command not listed above counts as a failure.
    return 0;
}

static LRESULT OnSlideShowCreate(HWND hwnd, UINT, WPARAM, LPARAM)
{
    // CreateWindowExA has not returned yet at this point, but the timers started below already
    // need Show.window.
    Show.window = hwnd;
    Show.startTick = GetTickCount();
    Show.at.title = 1;
    Show.at.position = 0;
    Show.tune = 0;
    Show.frameSoundPlaying = 0;
    Show.remaining = 0;
    FreePtr(&Show.picture);
    Show.ahead = nullptr;
    Show.aheadPosition = -1;
    // Returning -1 makes CreateWindowExA fail, so RunSlideShow leaves its loop.
    if (!CreateSlideShowPanel(hwnd))
        return -1;
    ScheduleAhead(); // the first picture, while the title screen stands
    // With the panel hidden the show has to start by itself, so the tick runs from the beginning.
    // The position -1 lets the first advance land on picture 0.
    if (SlideShowConfig.HidePanel) {
        SetClassLongPtrA(hwnd, GCLP_HCURSOR, 0);
        Show.at.position = -1;
        if (!StartTick())
            return -1;
    }
    return 0;
}

static LRESULT OnSlideShowPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The worker may be drawing the same picture into this window, so the two take turns through
    // its lock.
    EnterCriticalSection(&Show.worker.lock);
    PaintSlideShow(dc, 1);
    LeaveCriticalSection(&Show.worker.lock);
    EndPaint(hwnd, &ps);
    if (Show.mode == SLIDESHOW_MODE_AUTOMATIC && GetFocus() != hwnd)
        SetFocus(hwnd);
    return 0;
}

static LRESULT OnSlideShowKeyDown(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (wp == VK_ESCAPE) {
        // Set before closing, because this key can arrive while a movie is still playing.
        Show.movieStop = 1;
        CloseSlideShow();
    } else if (wp == VK_LEFT || wp == VK_UP) {
        if (!RunSlideShowPanelCommand(SHOW_PREVIOUS))
            CloseSlideShow();
    } else if (wp == VK_RIGHT || wp == VK_DOWN) {
        if (!RunSlideShowPanelCommand(SHOW_NEXT))
            CloseSlideShow();
    } else if (Show.panel)
        SendMessageA(Show.panel, msg, wp, lp);
    (void)hwnd;
    return 0;
}

static LRESULT OnSlideShowMouseMove(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

// A left click goes back one picture, while the right button goes forward.
static LRESULT OnSlideShowLButtonDown(HWND, UINT, WPARAM, LPARAM)
{
    if (!RunSlideShowPanelCommand(SHOW_PREVIOUS))
        CloseSlideShow();
    return 0;
}

static LRESULT OnSlideShowRButtonDown(HWND, UINT, WPARAM, LPARAM)
{
    if (!RunSlideShowPanelCommand(SHOW_NEXT))
        CloseSlideShow();
    return 0;
}

static LRESULT OnSlideShowMouseWheel(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    // A step is carried out inside SendMessageA and may play a movie, during which more wheel
    // messages can come in. Those are ignored until the steps are done.
    if (Show.wheelRunning)
        return 0;
    Show.wheelRunning = 1;
    // Small turns add up: 90 and then 60 make 150, which is one step back and leaves 30 for the
    // next turn.
    Show.wheelDelta += (short)HIWORD(wp);
    for (; Show.wheelDelta >= WHEEL_STEP && Show.window; Show.wheelDelta -= WHEEL_STEP)
        SendMessageA(hwnd, WM_KEYDOWN, VK_UP, 0);
    for (; Show.wheelDelta <= -WHEEL_STEP && Show.window; Show.wheelDelta += WHEEL_STEP)
        SendMessageA(hwnd, WM_KEYDOWN, VK_DOWN, 0);
    Show.wheelRunning = 0;
    return 0;
}

static LRESULT OnSlideShowNotifyMode(HWND, UINT, WPARAM wp, LPARAM lp)
{
    if (lp == MCI_MODE_STOP)
        OnSlideShowMusicStopped((HWND)wp);
    return 0;
}

// The screen saver and the monitor's power-saving stay away while a show runs.
static LRESULT OnSlideShowSysCommand(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Windows uses the low four bits of a system command itself, so they are masked off before the
    // comparison.
    UINT command = (UINT)(wp & 0xFFF0);
    if (command == SC_SCREENSAVE || command == SC_MONITORPOWER)
        return 0;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// A new display mode: the show's pictures no longer fit, so it ends cleanly.
static LRESULT OnSlideShowDisplayChange(HWND hwnd, UINT, WPARAM, LPARAM)
{
    // Posted, so the window is destroyed later from the message queue and not while this message
    // is being handled.
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return 0;
}

static LRESULT OnSlideShowClose(HWND hwnd, UINT, WPARAM, LPARAM)
{
    StopSlideShowMusic(1);
    Show.movieStop = 1;
    DestroyWindow(hwnd);
    return 0;
}

// The cleanup is here so that it runs whichever way the window is destroyed. The order matters:
// the worker is killed before the pictures it draws from are freed, and StopTick needs
// Show.window, which is cleared only after it. Clearing that handle is also what ends the message
// loop in RunSlideShow.
static LRESULT OnSlideShowDestroy(HWND hwnd, UINT, WPARAM, LPARAM)
{
    StopSlideShowMusic(1);
    if (Show.panel)
        DestroyWindow(Show.panel);
    Show.panel = nullptr;
    CloseSlideShowSoundWindows();
    if (Show.worker.thread)
        KillMyThread(&Show.worker);
    StopTick();
    if (Show.deferredTimer)
        KillTimer(hwnd, TIMER_SLIDESHOW_DEFERRED);
    KillTimer(hwnd, TIMER_SLIDESHOW_AHEAD);
    Show.deferredTimer = 0;
    FreePtr(&Show.picture);
    Show.isAnimation = 0;
    FreePtr(&Show.titlePicture);
    DropSlideShowPictureAhead();
    Show.window = nullptr;
    Show.movieStop = 1;
    return 0;
}

static const WindowMessageEntry SlideShowEntries[] = {
    { WM_CREATE, OnSlideShowCreate },
    { WM_PAINT, OnSlideShowPaint },
    { WM_KEYDOWN, OnSlideShowKeyDown },
    { WM_MOUSEMOVE, OnSlideShowMouseMove },
    { WM_LBUTTONDOWN, OnSlideShowLButtonDown },
    { WM_RBUTTONDOWN, OnSlideShowRButtonDown },
    { WM_MOUSEWHEEL, OnSlideShowMouseWheel },
    { MCIWNDM_NOTIFYMODE, OnSlideShowNotifyMode },
    { WM_TIMER, OnSlideShowTimer },
    { WM_SYSCOMMAND, OnSlideShowSysCommand },
    { WM_DISPLAYCHANGE, OnSlideShowDisplayChange },
    { WM_CLOSE, OnSlideShowClose },
    { WM_DESTROY, OnSlideShowDestroy },
};
WINDOW_MESSAGE_TABLE(SlideShowMessages, SlideShowEntries);

static LRESULT CALLBACK SlideShowWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&SlideShowMessages, hwnd, msg, wp, lp);
}

// One round of the worker. Show is read and painted under the lock, so OnSlideShowPaint cannot
// draw at the same time. The lock is released before the sleep, or painting would have to wait for
// it.
static int SlideShowAnimationThread(MyThreadRecord* worker)
{
    EnterCriticalSection(&worker->lock);
    if (Show.window && Show.isAnimation && Show.picture && IsItTheTimeToRedrawAnimation(Show.picture)) {
        HDC dc = GetDC(Show.window);
        PaintSlideShow(dc, 0);
        ReleaseDC(Show.window, dc);
    }
    LeaveCriticalSection(&worker->lock);
    Sleep(WORKER_SLEEP_MS);
    return 1;
}

static int RegisterSlideShowClasses(void)
{
    extern LRESULT CALLBACK SlideShowPanelWndProc(HWND, UINT, WPARAM, LPARAM);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SlideShowWndProc;
    wc.hInstance = ProgramState.Instance;
    wc.hCursor = SlideShowConfig.HidePanel ? nullptr : LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = ShowClassName;
    // The class is registered afresh for each run because its cursor depends on HidePanel, which
    // the dialog may have changed. The panel's class does not vary, so it is registered once and
    // kept.
    UnregisterClassA(ShowClassName, ProgramState.Instance);
    if (!RegisterClassA(&wc))
        return 0;
    WNDCLASSA existing;
    if (GetClassInfoA(ProgramState.Instance, SlideShowPanelClassName, &existing))
        return 1;
    wc.lpfnWndProc = SlideShowPanelWndProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = SlideShowPanelClassName;
    return RegisterClassA(&wc) != 0;
}

// Every filled item, or the selected ones (the focus frame counting as selected) in item order.
static int BuildShowList(AlbumRecord* album)
{
    Show.count = 0;
    if (!album->items || album->frameCount <= 0)
        return 0;
    // Room for every item, the longest list possible.
    Show.list = (int*)AllocPtr((size_t)album->frameCount * sizeof(int));
    if (!Show.list)
        return 0;
    // The selection counts only when the album has a window and something is selected; otherwise
    // all filled items are shown.
    int selected = album->window && album->selection && album->selectionCount > 0;
    for (int i = 0; i < album->frameCount; i++) {
        if (selected && i != album->focusItem) {
            int found = 0;
            // Searching the selection for each item, and not walking through the selection, is
            // what keeps the item order.
            for (int k = 0; k < album->selectionCount && !found; k++)
                found = album->selection[k] == i;
            if (!found)
                continue;
        }
        if (IsItemFilled(album, i))
            Show.list[Show.count++] = i;
    }
    return Show.count;
}

// The null tests are needed because this also runs when the setup stopped halfway. The album is
// not owned, so its pointer is just dropped.
static void FreeShowResources(void)
{
    FreePtr(&Show.list);
    Show.count = 0;
    if (Show.panelBitmap)
        DeleteObject(Show.panelBitmap);
    Show.panelBitmap = nullptr;
    if (Show.panelFont)
        DeleteObject(Show.panelFont);
    Show.panelFont = nullptr;
    Show.album = nullptr;
}

// Only the palette mode gives 0. An empty list, a cancelled dialog or a window that could not be
// created all return 1.
int RunSlideShow(HWND owner, int mode, AlbumRecord* album)
{
    if (IsPaletteMode()) {
        ShowError(GetFocus(), IDS_TOO_FEW_COLOURS);
        return 0;
    }
    if (Show.window)
        return 1; // one show at a time
    // Playing null stops a sound that is still running, and the result is taken as the sign that
    // sound works.
    Show.soundWorks = sndPlaySoundA(nullptr, SND_SYNC) ? 1 : 0;
    Show.mode = mode;
    Show.repeatDialog = Show.cdOutput = 0;
    SetPcdSize(ReadProfileInt("common", "PcdSize", 3, ProgramState.ProfilePath));
    Show.screen.cx = GetSystemMetrics(SM_CXSCREEN);
    Show.screen.cy = GetSystemMetrics(SM_CYSCREEN);
    if (!album)
        return 1;
    Show.panelBitmap = GetBitmapFromRawDataRes(ProgramState.Instance, "SSCPL");
    if (!Show.panelBitmap)
        return 1;
    LOGFONTA font = {};
    font.lfHeight = 14;
    font.lfWeight = FW_NORMAL;
    lstrcpyA(font.lfFaceName, "Times New Roman");
    Show.panelFont = CreateFontIndirectA(&font);
    LoadSlideShowSettings();
    // These two values hold for this run only, since an automatic show skips the dialog and the
    // storing of settings that follows it.
    if (mode == SLIDESHOW_MODE_AUTOMATIC) {
        SlideShowConfig.HidePanel = 1;
        SlideShowConfig.Loop = 0;
    }
    Show.album = album;
    if (!BuildShowList(album)) {
        FreeShowResources();
        return 1;
    }
    lstrcpynA(Show.title, album->title, sizeof(Show.title));
    Show.ftc = album->ftc;
    Show.tc = album->tc;
    // Each round is one dialog and one show. Only a preview with repeatDialog set comes round
    // again.
    for (;;) {
        if (mode != SLIDESHOW_MODE_AUTOMATIC) {
            if (!RunSlideShowConfigDialog(GetFocus(), mode == SLIDESHOW_MODE_PREVIEW, &Show.repeatDialog,
                                          &Show.cdOutput))
                break;
            StoreSlideShowSettings(&SlideShowConfig, ProgramState.ProfilePath);
        }
        // The choice is noted in the profile and no show is run.
        if (mode == SLIDESHOW_MODE_PREVIEW && Show.cdOutput) {
            WriteProfileText("SlideShow", "write", "1", ProgramState.ProfilePath);
            break;
        }
        if (!RegisterSlideShowClasses())
            break;
        // The list is shuffled in place, so a repeated preview shuffles the previous order again.
        if (SlideShowConfig.RandomOrder)
            ShuffleSlideShowList(Show.list, Show.count, rand);
        HWND window = CreateWindowExA(0, ShowClassName, "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, Show.screen.cx,
                                      Show.screen.cy, owner, nullptr, ProgramState.Instance, nullptr);
        if (!window)
            break;
        // Done only once the window exists, so a failed creation leaves the screen saver as it
        // was.
        Show.screenSaverWasActive = SuppressScreenSaver();
        // The first paint already takes the worker's lock, so the worker is created before the
        // window is shown.
        CreateMyThread(&Show.worker, SlideShowAnimationThread);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        SetForegroundWindow(window);
        if (Show.panel && !SlideShowConfig.HidePanel)
            ShowWindow(Show.panel, SW_SHOWNA);
        EnableIME(window, 0);
        MSG msg;
        // The loop ends when the window is destroyed, without a WM_QUIT that would also end the
        // program's main loop.
        while (Show.window && GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        RestoreScreenSaver(Show.screenSaverWasActive);
        // OnSlideShowDestroy normally does this; it is left to do here when WM_QUIT ended the loop
        // with the window still open.
        if (Show.worker.thread)
            KillMyThread(&Show.worker);
        // The owner may have been destroyed while the show ran.
        if (owner && IsWindow(owner))
            SetForegroundWindow(owner);
        if (!(mode == SLIDESHOW_MODE_PREVIEW && Show.repeatDialog))
            break;
        Show.repeatDialog = 0;
    }
    FreeShowResources();
    return 1;
}
