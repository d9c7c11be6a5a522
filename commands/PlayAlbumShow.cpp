// The play-album show: the album window lifted into a darkened full-screen window, its pages
// turned one after another at the interval set, from the front cover to the back cover.
#include "PlayAlbumShow.h"
#include "TimerIds.h"
#include "AlbumOutputHandOvers.h"
#include "AlbumItemPlayers.h"
#include "ShowConfigDialogs.h"
#include "AlbumIndexFile.h"
#include "AlbumRecord.h"
#include "AlbumSpreads.h"
#include "AlbumTitleButtons.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "MediaPlayers.h"
#include "MessageBoxes.h"
#include "PicturesStringIds.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "WindowMessageTable.h"
#include "Common.h"

// Runs a full-screen slide show of one album by moving the real album window into a topmost
// background window and turning its pages from a timer. Starting reads and stores the settings,
// creates the background window, reparents the album window, disables it and starts the timer. The
// timer then waits for playing media, turns a page, shows the back cover, and finally loops or
// closes. A key or a left or right click closes the show too, and the destroy handler hands the
// album window back. One static state holds it together, so a single show can run at a time.
static const char PlayAlbumClassName[] = "VESTORIN_V10_PLAYABM_WND";
static const char PlayAlbumSection[] = "PlyAbm";
// The pause before looking again when a spread is still playing something; it is shorter than the
// smallest page interval of one second.
enum { WAIT_MS = 250 };

// A window other than null means that a show is running. The background bitmap is owned here and
// deleted with the window, while the album is borrowed.
struct PlayAlbumState {
    HWND window;
    AlbumRecord* album;
    HWND previousParent;
    UINT_PTR timer;
    HBITMAP background;
    SIZE backgroundSize;
    int interval, loop;
};
static PlayAlbumState PlayAlbum;

int IsPlayAlbumRunning(void)
{
    return PlayAlbum.window != nullptr;
}

HWND GetPlayAlbumWindow(void)
{
    return PlayAlbum.window;
}

// Puts the album on its closed front cover, with the turn direction set backwards. It serves the
// start, the loop and the end of a show, so the album is left at its beginning.
static void ToFrontCover(AlbumRecord* album)
{
    album->spreadFirstItem = 0;
    album->focusItem = 0;
    album->frontCoverShown = 1;
    album->backCoverShown = 0;
    album->turnDirection = -1;
    RedrawAlbum(album, nullptr);
}

static void PlaceAlbumWindow(AlbumRecord* album)
{
    RECT r;
    GetWindowRect(album->window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    // Centres the window: 1000 pixels on a 1920 screen start at 460. An album larger than the
    // screen gets a negative start and overlaps both sides equally.
    SetWindowPos(album->window, HWND_TOP, (W - w) / 2, (H - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

static void RestartTimer(int ms)
{
    PlayAlbum.timer = SetTimer(PlayAlbum.window, TIMER_PLAY_ALBUM_PAGE, (UINT)ms, nullptr);
}

// Something on the spread still plays: the page waits for it.
static int SpreadIsBusy(AlbumRecord* album)
{
    // Sounds count program-wide through PlayingSoundCount, while the other three tests look at
    // this album.
    return PlayingSoundCount > 0 || album->soundPlayer || AnyItemPlayerOpen(album) ||
           SpreadHasPlayingJpegAnimation(album);
}

static LRESULT OnPlayAlbumTimer(HWND hwnd, UINT, WPARAM, LPARAM)
{
    // The timer is used as a one-shot: it stops first and is set again at the end, so the page
    // time starts after the turn was requested and ticks do not pile up.
    KillTimer(hwnd, TIMER_PLAY_ALBUM_PAGE);
    PlayAlbum.timer = 0;
    AlbumRecord* album = PlayAlbum.album;
    if (!album || !album->window)
        return 0;
    if (SpreadIsBusy(album)) {
        RestartTimer(WAIT_MS);
        return 0;
    }
    if (!album->backCoverShown) {
        // Once the last item's page is showing, the next step is the back cover, set directly. The
        // front cover is excluded because a short album could already be on that page while still
        // closed.
        if (!album->frontCoverShown && GetCurrentPage(album) == GetItemPage(album, album->frameCount - 1)) {
            album->spreadFirstItem = album->focusItem = GetSpreadFirstItem(album, album->frameCount - 1);
            album->frontCoverShown = 0;
            album->backCoverShown = 1;
            album->turnDirection = 1;
            RedrawAlbum(album, nullptr);
        } else
            PostMessageA(album->window, WM_KEYDOWN, VK_NEXT, 0);
    } else if (PlayAlbum.loop)
        ToFrontCover(album);
    else {
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    // The interval is in seconds, so 5 becomes 5000 ms; the upper limit of 3600 still fits an int.
    RestartTimer(PlayAlbum.interval * 1000);
    return 0;
}

static LRESULT OnPlayAlbumPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (PlayAlbum.background && PlayAlbum.backgroundSize.cx > 0 && PlayAlbum.backgroundSize.cy > 0) {
        HDC tile = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(tile, PlayAlbum.background);
        int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
        // Repeats the bitmap from the top left corner over the whole screen. The size test above
        // matters, as a step of 0 would keep these loops from ending.
        for (int y = 0; y < H; y += PlayAlbum.backgroundSize.cy)
            for (int x = 0; x < W; x += PlayAlbum.backgroundSize.cx)
                BitBlt(dc, x, y, PlayAlbum.backgroundSize.cx, PlayAlbum.backgroundSize.cy, tile, 0, 0,
                       SRCCOPY);
        // The bitmap has to leave the DC, because one that is still selected cannot be deleted
        // when the show ends.
        SelectObject(tile, old);
        DeleteDC(tile);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnPlayAlbumInput(HWND hwnd, UINT, WPARAM, LPARAM)
{
    // The close is posted, so the window is destroyed after this input message has been handled.
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return 0;
}

static LRESULT OnPlayAlbumDestroy(HWND hwnd, UINT, WPARAM, LPARAM)
{
    ReleaseCapture();
    if (PlayAlbum.timer)
        KillTimer(hwnd, TIMER_PLAY_ALBUM_PAGE);
    PlayAlbum.timer = 0;
    if (PlayAlbum.background)
        DeleteObject(PlayAlbum.background);
    PlayAlbum.background = nullptr;
    // The window and album fields are cleared before the album is redrawn and moved, so
    // IsPlayAlbumRunning already answers no during that work.
    PlayAlbum.window = nullptr;
    EnableIME(hwnd, 1);
    ShowCursor(TRUE);
    AlbumRecord* album = PlayAlbum.album;
    PlayAlbum.album = nullptr;
    if (album && album->window) {
        ToFrontCover(album);
        CloseAlbumBgm(album);
        CloseItemSound(album);
        RECT r;
        GetWindowRect(album->window, &r);
        // WM_DESTROY reaches a parent before its children are destroyed. Moving the album window
        // out now is what keeps it from being destroyed along with the show.
        SetParent(album->window, PlayAlbum.previousParent);
        // The rectangle was taken in screen coordinates before the move, so the window is placed
        // again where it was seen.
        SetWindowPos(album->window, HWND_TOP, r.left, r.top, 0, 0, SWP_NOSIZE);
        EnableWindow(album->window, TRUE);
        ShowAlbumTitleButtons(album, 1);
    }
    return 0;
}

static const WindowMessageEntry PlayAlbumEntries[] = {
    { WM_PAINT, OnPlayAlbumPaint },       { WM_TIMER, OnPlayAlbumTimer },
    { WM_KEYDOWN, OnPlayAlbumInput },     { WM_LBUTTONDOWN, OnPlayAlbumInput },
    { WM_RBUTTONDOWN, OnPlayAlbumInput }, { WM_DESTROY, OnPlayAlbumDestroy },
};
WINDOW_MESSAGE_TABLE(PlayAlbumMessages, PlayAlbumEntries);

static LRESULT CALLBACK PlayAlbumWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&PlayAlbumMessages, hwnd, msg, wp, lp);
}

int StartPlayAlbum(HWND owner, AlbumRecord* album)
{
    if (!album || IsAlbumEmpty(album)) {
        ShowError(owner, IDS_NO_USABLE_PICTURE);
        return 0;
    }
    // A show already running, like a cancelled dialog, returns 1; 0 is kept for a start that
    // failed.
    if (PlayAlbum.window)
        return 1;
    ShowConfig config = {};
    config.interval = ReadProfileIntRange(PlayAlbumSection, "interval", 5, 1, 3600, ProgramState.ProfilePath);
    config.loop = ReadProfileIntRange(PlayAlbumSection, "loop", 0, 0, 1, ProgramState.ProfilePath);
    if (!RunPlayAlbumConfigDialog(owner, &config))
        return 1;
    // The settings are stored once the dialog is confirmed, even if one of the following steps
    // fails.
    WriteProfileInt(PlayAlbumSection, "interval", config.interval, ProgramState.ProfilePath);
    WriteProfileInt(PlayAlbumSection, "loop", config.loop, ProgramState.ProfilePath);
    if (!album->window && !OpenAlbumWindow(owner, album, 1))
        return 0;
    PlayAlbum.background = GetBitmapFromRawDataRes(ProgramState.Instance, "SHADOWBK");
    if (!PlayAlbum.background || !GetBitmapSize(PlayAlbum.background, &PlayAlbum.backgroundSize)) {
        if (PlayAlbum.background)
            DeleteObject(PlayAlbum.background);
        PlayAlbum.background = nullptr;
        return 0;
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlayAlbumWndProc;
    wc.hInstance = ProgramState.Instance;
    // No background brush is used, since the paint handler covers the screen with tiles and
    // erasing first would flicker.
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = PlayAlbumClassName;
    WNDCLASSA existing;
    // The class stays registered after a show, so a second show finds it and does not register it
    // again.
    if (!GetClassInfoA(ProgramState.Instance, PlayAlbumClassName, &existing))
        RegisterClassA(&wc);
    // WS_CLIPCHILDREN keeps the tiles from being painted over the album window, which becomes a
    // child below.
    HWND window = CreateWindowExA(WS_EX_TOPMOST, PlayAlbumClassName, "", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                  nullptr, ProgramState.Instance, nullptr);
    if (!window) {
        DeleteObject(PlayAlbum.background);
        PlayAlbum.background = nullptr;
        ShowError(owner, IDS_WINDOW_CREATE_FAILED);
        return 0;
    }
    PlayAlbum.window = window;
    PlayAlbum.album = album;
    PlayAlbum.interval = config.interval;
    PlayAlbum.loop = config.loop;
    EnableIME(window, 0);
    ShowCursor(FALSE);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // Centring happens while the album window still has its old parent. The show window starts at
    // 0,0, so the same coordinates fit after the move.
    PlaceAlbumWindow(album);
    ShowAlbumTitleButtons(album, 0);
    ToFrontCover(album);
    RECT r;
    GetWindowRect(album->window, &r);
    PlayAlbum.previousParent = SetParent(album->window, window);
    SetWindowPos(album->window, HWND_TOP, r.left, r.top, 0, 0, SWP_NOSIZE);
    // The disabled album window takes no clicks or keys. Focus and capture go to the show window,
    // where input ends the show.
    EnableWindow(album->window, FALSE);
    SetFocus(window);
    SetCapture(window);
    RestartTimer(config.interval * 1000);
    return 1;
}

int SpreadHasPlayingJpegAnimation(AlbumRecord* album)
{
    if (!album || !album->items || !album->spreadPictureCache || album->frontCoverShown ||
        album->backCoverShown || (album->window && IsIconic(album->window)))
        return 0;
    // the spread's pictures as the album window keeps them: an animation still in its rounds
    for (int i = 0; i < SPREAD_ITEM_MAX; i++) {
        // The cache can hold empty slots or an index outside the album, so the entry is checked
        // before its record is read.
        const SpreadPictureCacheEntry* e = &album->spreadPictureCache[i];
        int item = e->itemIndex;
        if (!e->picture || item < 0 || item >= album->frameCount || !IsItemFilled(album, item) ||
            !GetFrameFlag(&album->items[item], 2))
            continue;
        if (IsThisAnimation(e->picture) && IsPlayingJpegAnimation(e->picture))
            return 1;
    }
    return 0;
}
