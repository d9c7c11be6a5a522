// The stack-photo show: an album's pictures dropped one by one onto a full-screen desk, each where
// it covers the earlier ones least, in a white frame with a shadow; movies play in place.
#include "StackPhotoShow.h"
#include "TimerIds.h"
#include "AlbumOutputHandOvers.h"
#include "PictureEditing.h"
#include "ShowConfigDialogs.h"
#include "ShowPlacement.h"
#include "AlbumDesignImages.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumView.h"
#include "AlbumWindowInternal.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "PicturesStringIds.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "ScreenSaverGuard.h"
#include "StringIds.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include "CommonMedia.h"
#include <stdlib.h>

// Plays an album as a growing pile of pictures on a full-screen window, with all its state in the
// single global Stack, so one show runs at a time. StartStackPhoto takes the options from the
// profile and the dialog, fills Stack and starts a one-shot timer. Each tick places one picture
// and then starts the timer anew. Pictures are painted straight onto the window and not kept, so
// what is on the screen is the only copy of the pile. A key or click posts WM_CLOSE, whose handler
// offers to save the screen and cleans up.
static const char StackPhotoClassName[] = "VESTORIN_V10_STACKPHOTO_WND";
static const char StackPhotoSection[] = "StckPhot";
enum { FIRST_MS = 1000, WAIT_MS = 250, FIXED_RING = 10 };

struct StackPhotoState {
    HWND window;
    AlbumRecord* album;
    int next;
    // The latest places, which new pictures try to avoid. ringNext is the slot written next and
    // ringUsed the number of valid entries, at most ringLength.
    RECT* ring;
    int ringLength, ringNext, ringUsed;
    int fitSide;
    HWND movie;
    // Passed to PlayMov by address; closing the show sets it to 1 to end the movie.
    int movieStop;
    // 1 when the show itself opened the album window and may have to close it.
    int openedAlbum;
    int deskPainted;
    int screenSaverWasActive;
    UINT_PTR timer;
    ShowConfig config;
};
static StackPhotoState Stack;

HWND GetStackPhotoWindow(void)
{
    return Stack.window;
}

// Bounds for a picture's longer side as twelfths of m: psize 1 with m 1200 gives 400 and 800. For
// psize 3 it returns 0 and leaves both outputs alone.
int StackPhotoBounds(int psize, int m, int* lower, int* upper)
{
    static const int twelfths[3][2] = { { 2, 4 }, { 4, 8 }, { 6, 12 } };
    if (psize < 0 || psize > 2)
        return 0;
    *lower = twelfths[psize][0] * m / 12;
    *upper = twelfths[psize][1] * m / 12;
    return 1;
}

static int RandomNumber(void)
{
    return rand() & 0x7FFF;
}

// Takes over the picture and returns the one to use: the same one, or a resized one after freeing
// the old. The caller frees only what it gets back.
static void* SizedPicture(void* picture)
{
    SIZE size;
    GetDibSize(picture, &size);
    int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    int box = 0;
    if (Stack.config.psize == 3)
        box = Stack.fitSide;
    else {
        int lower = 0, upper = 0, longer = size.cx > size.cy ? size.cx : size.cy;
        StackPhotoBounds(Stack.config.psize, W < H ? W : H, &lower, &upper);
        // Only pictures outside the bounds are resized. With 400 and 800, a longer side of 300 is
        // fitted to 400 and one of 1000 to 800, while 600 gives 0 and stays as it is.
        box = longer < lower ? lower : longer >= upper ? upper : 0;
    }
    if (!box)
        return picture;
    void* fitted = GetJustifyedDib(picture, box, box, 1, 1, 0);
    if (!fitted)
        return picture;
    FreePtr(&picture);
    return fitted;
}

static void PlayStackPhotoMovie(const char* path, const RECT* place)
{
    HWND player = nullptr;
    Stack.movieStop = 0;
    if (!PreparePlayMov(Stack.window, path, nullptr, &player, place, 1))
        return;
    // While this is set, the timer handler puts off the next picture and the paint handler leaves
    // the desk alone.
    Stack.movie = player;
    PlayMov(&Stack.movie, &Stack.movieStop);
    Stack.movie = nullptr;
    Stack.movieStop = 0;
}

// Places the next item that gives a picture, skipping those that do not. 0 tells the timer handler
// to close the show because nothing can be shown; reaching the end after a later start gives 1
// without placing anything.
int PlaceNextStackPhoto(void)
{
    AlbumRecord* album = Stack.album;
    int start = Stack.next, i = start, count = album->frameCount;
    void* picture = nullptr;
    COLORREF key = (COLORREF)-1;
    for (int visited = 0;; visited++) {
        if (i >= count) {
            if (!Stack.config.loop)
                return start == 0 ? 0 : 1; // from the first item on, none gave a picture
            i = 0;
        }
        // A looping search ends once it is back where it began. With 3 items and start 2 it tries
        // 2, 0 and 1, then returns 0.
        if (visited > 0 && i == start)
            return 0;
        if (IsItemFilled(album, i)) {
            picture = BuildItemPictureDib(Stack.window, album, i, 0, nullptr, &key, 1);
            if (picture)
                break;
        }
        i++;
    }
    char path[MAX_PATH] = "";
    GetItemPicturePath(album, i, path);
    int kind = IsImage(path);
    Stack.next = i + 1;
    srand(GetTickCount());
    picture = SizedPicture(picture);
    SIZE size;
    GetDibSize(picture, &size);
    int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    // The frame is a hundredth of the screen width but at least 8: 1920 gives 19, and 640 gives 8
    // instead of 6. Fit-all pictures have none.
    int f = Stack.config.psize == 3 ? 0 : (W / 100 > 8 ? W / 100 : 8);
    // The room for the corner is the screen less the picture and both frame edges: 1920 - 38 - 600
    // = 1282 for a picture 600 wide.
    RECT r = PlaceWithLeastOverlap(W - 2 * f - size.cx, H - 2 * f - size.cy, size.cx, size.cy, Stack.ring,
                                   Stack.ringUsed, SHOW_PLACEMENT_TRIES, RandomNumber);
    Stack.ring[Stack.ringNext] = r;
    // Once the ring is full the oldest place is overwritten: with length 10, the eleventh picture
    // goes into slot 0.
    Stack.ringNext = (Stack.ringNext + 1) % Stack.ringLength;
    if (Stack.ringUsed < Stack.ringLength)
        Stack.ringUsed++;
    HDC dc = GetDC(Stack.window);
    // A key still at -1 means no transparent colour was set. A picture with one gets neither
    // shadow nor frame, which would show as a rectangle around its cut-out shape.
    if (key == (COLORREF)-1) {
        RECT framed = { r.left, r.top, r.left + size.cx + 2 * f, r.top + size.cy + 2 * f };
        DrawRectShadow(dc, 8, 8, &framed);
        if (f)
            DrawWaku(dc, framed.left, framed.top, framed.right, framed.bottom, f, RGB(255, 255, 255));
    }
    MyDibBlt(dc, r.left + f, r.top + f, size.cx, size.cy, picture, 0, 0, size.cx, size.cy, 100, key, 0);
    ReleaseDC(Stack.window, dc);
    FreePtr(&picture);
    if (kind == FILE_KIND_MOVIE_59 || kind == FILE_KIND_MOVIE_4097 || kind == FILE_KIND_MOVIE_4098) {
        // The movie plays inside the frame, exactly over the still picture just drawn.
        RECT place = { r.left + f, r.top + f, r.left + f + size.cx, r.top + f + size.cy };
        PlayStackPhotoMovie(path, &place);
    }
    return 1;
}

static void StartTimer(int ms)
{
    Stack.timer = SetTimer(Stack.window, TIMER_STACK_PHOTO, (UINT)ms, nullptr);
}

static LRESULT OnStackPhotoTimer(HWND hwnd, UINT, WPARAM, LPARAM)
{
    // Stopped first, so no tick comes due while a picture is being built or a movie plays; each
    // path that goes on starts it again.
    KillTimer(hwnd, TIMER_STACK_PHOTO);
    Stack.timer = 0;
    // Sound or a movie still playing holds the show back; it looks again in 250 ms without moving
    // on to another item.
    if (Stack.album->soundPlayer || Stack.movie) {
        StartTimer(WAIT_MS);
        return 0;
    }
    if (Stack.next >= Stack.album->frameCount) {
        if (!Stack.config.loop)
            return 0; // the pile stays until the user ends the show
        Stack.next = 0;
    }
    if (!PlaceNextStackPhoto()) {
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    // The show may have been closed while a movie played, and then there is no window left to
    // time.
    if (Stack.window)
        StartTimer(Stack.config.interval * 1000);
    return 0;
}

static LRESULT OnStackPhotoPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The desk is drawn once only, since drawing it again would wipe out the pile. BeginPaint and
    // EndPaint still run each time, or Windows would keep sending WM_PAINT.
    if (!Stack.deskPainted && !Stack.movie) {
        Stack.deskPainted = 1;
        DrawAlbumDesk(dc, hwnd);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnStackPhotoInput(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return 0;
}

static void SaveWallpaper(const void* screen)
{
    SetDibAsWallpaper(nullptr, screen, nullptr);
}

static void SaveScreenToAlbum(HWND window, const void* screen)
{
    char temp[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, temp))
        return;
    if (SaveDibWithJFIF(temp, screen, ProgramOptions.JpegQuality)) {
        AddFileToAlbum(window, temp, Stack.album, -1, 0, 0);
        if (Stack.album->window)
            InvalidateRect(Stack.album->window, nullptr, FALSE);
    }
    // The temporary file goes whether or not the picture could be saved.
    DeleteFileA(temp);
}

static LRESULT OnStackPhotoClose(HWND hwnd, UINT, WPARAM, LPARAM)
{
    Stack.movieStop = 1;
    if (Stack.timer)
        KillTimer(hwnd, TIMER_STACK_PHOTO);
    Stack.timer = 0;
    // Undoes the ShowCursor(FALSE) of StartStackPhoto, before the questions that need a pointer.
    ShowCursor(TRUE);
    if (Stack.config.saveimg || Stack.config.wallpaper) {
        // Taken before the first question appears, so that no message box is in the picture.
        void* screen = DibFromWindow(hwnd, 1);
        if (screen && Stack.config.wallpaper && AskQuestionDN(hwnd, IDS_SAVE_SCREEN_AS_WALLPAPER))
            SaveWallpaper(screen);
        if (screen && Stack.config.saveimg && AskQuestionDN(hwnd, IDS_SAVE_SCREEN_TO_ALBUM))
            SaveScreenToAlbum(hwnd, screen);
        FreePtr(&screen);
    }
    // The album window the show opened is closed again, but stays when saving the screen to the
    // album was chosen in the settings.
    if (Stack.openedAlbum && !Stack.config.saveimg && Stack.album->window)
        DestroyWindow(Stack.album->window);
    FreePtr(&Stack.ring);
    // Cleared so that a timer handler still waiting for its movie to end sees that the show is
    // over.
    Stack.window = nullptr;
    EnableIME(hwnd, 1);
    DestroyWindow(hwnd);
    return 0;
}

static LRESULT OnStackPhotoDestroy(HWND, UINT, WPARAM, LPARAM)
{
    RestoreScreenSaver(Stack.screenSaverWasActive);
    Stack.window = nullptr;
    return 0;
}

static const WindowMessageEntry StackPhotoEntries[] = {
    { WM_PAINT, OnStackPhotoPaint },       { WM_TIMER, OnStackPhotoTimer },
    { WM_KEYDOWN, OnStackPhotoInput },     { WM_LBUTTONDOWN, OnStackPhotoInput },
    { WM_RBUTTONDOWN, OnStackPhotoInput }, { WM_CLOSE, OnStackPhotoClose },
    { WM_DESTROY, OnStackPhotoDestroy },
};
WINDOW_MESSAGE_TABLE(StackPhotoMessages, StackPhotoEntries);

static LRESULT CALLBACK StackPhotoWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&StackPhotoMessages, hwnd, msg, wp, lp);
}

int StartStackPhoto(HWND owner, AlbumRecord* album)
{
    if (!album || IsAlbumEmpty(album)) {
        ShowError(owner, IDS_NO_USABLE_PICTURE);
        return 0;
    }
    // A show that is already running is left as it is and counts as started.
    if (Stack.window)
        return 1;
    const char* profile = ProgramState.ProfilePath;
    ShowConfig c = {};
    c.interval = ReadProfileIntRange(StackPhotoSection, "interval", 5, 0, 3600, profile);
    c.loop = ReadProfileIntRange(StackPhotoSection, "loop", 0, 0, 1, profile);
    c.psize = ReadProfileIntRange(StackPhotoSection, "psize", 1, 0, 3, profile);
    c.saveimg = ReadProfileIntRange(StackPhotoSection, "saveimg", 0, 0, 1, profile);
    c.wallpaper = ReadProfileIntRange(StackPhotoSection, "wallpaper", 1, 0, 1, profile);
    if (!RunStackPhotoConfigDialog(owner, &c, ProgramState.ViewerMode))
        return 1;
    // Reached only after OK, so cancelling leaves the stored settings as they were.
    WriteProfileInt(StackPhotoSection, "interval", c.interval, profile);
    WriteProfileInt(StackPhotoSection, "loop", c.loop, profile);
    WriteProfileInt(StackPhotoSection, "psize", c.psize, profile);
    WriteProfileInt(StackPhotoSection, "saveimg", c.saveimg, profile);
    WriteProfileInt(StackPhotoSection, "wallpaper", c.wallpaper, profile);
    Stack.openedAlbum = 0;
    if (!album->window) {
        if (!OpenAlbumWindow(owner, album, 1))
            return 0;
        Stack.openedAlbum = 1;
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StackPhotoWndProc;
    wc.hInstance = ProgramState.Instance;
    // With a null brush Windows erases nothing, and the pile is left to the paint handler.
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = StackPhotoClassName;
    WNDCLASSA existing;
    // The class stays registered after a show, so a later one finds it and skips the registration.
    if (!GetClassInfoA(ProgramState.Instance, StackPhotoClassName, &existing))
        RegisterClassA(&wc);
    int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, StackPhotoClassName, "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, W,
                                  H, nullptr, nullptr, ProgramState.Instance, nullptr);
    if (!window) {
        ShowError(owner, IDS_WINDOW_CREATE_FAILED);
        return 0;
    }
    Stack.window = window;
    Stack.album = album;
    Stack.config = c;
    EnableIME(window, 0);
    ShowCursor(FALSE);
    Stack.next = 0;
    Stack.ringNext = Stack.ringUsed = 0;
    Stack.deskPainted = 0;
    int filled = 0;
    for (int i = 0; i < album->frameCount; i++)
        filled += IsItemFilled(album, i) ? 1 : 0;
    // Fit-all remembers a place for every filled item. The length is at least 1 because
    // PlaceNextStackPhoto divides by it.
    Stack.ringLength = c.psize == 3 ? (filled > 0 ? filled : 1) : FIXED_RING;
    Stack.fitSide = ShowCardSide(W, H, filled);
    Stack.ring = (RECT*)AllocPtr(sizeof(RECT) * (size_t)Stack.ringLength);
    if (!Stack.ring) {
        DestroyWindow(window);
        Stack.window = nullptr;
        return 0;
    }
    ShowWindow(window, SW_SHOW);
    // Paints the desk now, so it is there before the first tick drops a picture on it.
    UpdateWindow(window);
    SetFocus(window);
    Stack.screenSaverWasActive = SuppressScreenSaver();
    StartTimer(FIRST_MS);
    return 1;
}
