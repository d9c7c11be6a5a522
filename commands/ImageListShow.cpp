// The image-list show: every picture of an album a card on a desk, placed where it covers the
// others least; cards can be dragged, and a click opens the item.
#include "ImageListShow.h"
#include "ShowPlacement.h"
#include "AlbumDesignImages.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumView.h"
#include "ItemOpening.h"
#include "MessageBoxes.h"
#include "PicturesStringIds.h"
#include "Progress.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include <shellapi.h>
#include <stdlib.h>

// Spreads an album's pictures as child windows over a full-screen popup and lets the user move or
// open them. StartImageList creates the hidden desk window, has MakeCards build a card for each
// usable picture, then hides the album and bookshelf windows and shows the desk. The shared state
// List ties desk, album and cards together, and card handlers find their data by window handle.
// Ending runs through the desk's WM_DESTROY, which brings the hidden windows back and frees the
// cards; an aborted preparation takes the same path.
static const char ImageListClassName[] = "PLOV_ITIRAN_WND";
static const char ImageListUnitClassName[] = "PLOV_ITIRANUNIT_WND";
// Distance in pixels that the mouse may stray from the press and still count as a click.
enum { CLICK_SLOP = 2 };

// A single show exists at a time. A non-null window marks it as running, the first count entries
// of units are valid, and openedAlbum tells that the album window was opened just for the show and
// has to be closed with it.
struct ImageListState {
    HWND window;
    AlbumRecord* album;
    int count;
    ImageListUnit* units;
    int side;
    int openedAlbum;
};
static ImageListState List;

int IsImageListRunning(void)
{
    // True from the creation of the desk window until its destruction, so also while the cards are
    // still being prepared.
    return List.window != nullptr;
}

HWND GetImageListWindow(void)
{
    return List.window;
}

int GetImageListUnitCount(void)
{
    return List.count;
}

int FindImageListUnit(HWND card, ImageListUnit** unit, int* index)
{
    // Either output may be null. The returned unit points into List.units and is valid until
    // FreeCards runs, so callers must look it up again after dispatching messages.
    for (int i = 0; i < List.count; i++)
        if (List.units[i].window == card) {
            if (unit)
                *unit = &List.units[i];
            if (index)
                *index = i;
            return 1;
        }
    return 0;
}

static int RandomNumber(void)
{
    return rand() & 0x7FFF;
}

static LRESULT OnImageListPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DrawAlbumDesk(dc, hwnd);
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnImageListKeyDown(HWND, UINT, WPARAM wp, LPARAM)
{
    // Posting WM_CLOSE lets this handler return before the question box opens in OnImageListClose.
    if (wp == VK_ESCAPE && List.window)
        PostMessageA(List.window, WM_CLOSE, 0, 0);
    return 0;
}

static LRESULT OnImageListRButtonDown(HWND, UINT, WPARAM, LPARAM)
{
    if (List.window)
        PostMessageA(List.window, WM_CLOSE, 0, 0);
    return 0;
}

static LRESULT OnImageListClose(HWND hwnd, UINT, WPARAM, LPARAM)
{
    // The question belongs to WM_CLOSE alone; StartImageList calls DestroyWindow directly and so
    // ends without asking.
    if (AskQuestion(hwnd, IDS_END_IMAGE_LIST))
        DestroyWindow(hwnd);
    return 0;
}

static void FreeCards(void)
{
    for (int i = 0; i < List.count; i++) {
        // The card windows go before the pictures they paint from, and the count drops to zero
        // last.
        if (List.units[i].window)
            DestroyWindow(List.units[i].window);
        FreePtr(&List.units[i].picture);
    }
    FreePtr(&List.units);
    List.count = 0;
}

static LRESULT OnImageListDestroy(HWND hwnd, UINT, WPARAM, LPARAM)
{
    // SW_SHOWNA brings the windows back without activating them.
    if (ProgramState.BookshelfWindow)
        ShowWindow(ProgramState.BookshelfWindow, SW_SHOWNA);
    AlbumRecord* album = List.album;
    if (album && album->window) {
        ShowWindow(album->window, SW_SHOWNA);
        if (List.openedAlbum)
            DestroyWindow(album->window);
    }
    // The cards are freed while List.window is still set; clearing it afterwards marks the show as
    // over and allows a new one.
    FreeCards();
    List.window = nullptr;
    List.album = nullptr;
    // Undoes the EnableIME call made in StartImageList.
    EnableIME(hwnd, 1);
    return 0;
}

static const WindowMessageEntry ImageListEntries[] = {
    { WM_PAINT, OnImageListPaint },
    { WM_KEYDOWN, OnImageListKeyDown },
    { WM_RBUTTONDOWN, OnImageListRButtonDown },
    { WM_CLOSE, OnImageListClose },
    { WM_DESTROY, OnImageListDestroy },
};
WINDOW_MESSAGE_TABLE(ImageListMessages, ImageListEntries);

static LRESULT CALLBACK ImageListWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&ImageListMessages, hwnd, msg, wp, lp);
}

static HICON MovieIcon(const char* path, int* own)
{
    // ExtractAssociatedIconA may write the path of the program holding the icon into its buffer,
    // so it gets a copy and the card's path stays intact.
    char copy[MAX_PATH];
    lstrcpynA(copy, path, MAX_PATH);
    WORD index = 0;
    *own = 1;
    if (HICON icon = ExtractAssociatedIconA(ProgramState.Instance, copy, &index))
        return icon;
    // Fallback when the file has no associated icon: the first player program found that holds
    // one.
    const char* players[] = { "Windows Media Player\\wmplayer.exe", "Windows Media Player\\mplayer2.exe" };
    char folder[MAX_PATH];
    if (GetSystemFolderPath(38, folder))
        for (const char* player : players) {
            char program[MAX_PATH];
            lstrcpynA(program, folder, MAX_PATH);
            CatPath(program, player);
            if (HICON icon = ExtractIconA(ProgramState.Instance, program, 0))
                if (icon != (HICON)1)
                    return icon;
        }
    *own = 0;
    return nullptr;
}

static LRESULT OnUnitPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    ImageListUnit* unit = nullptr;
    // A card that is not in the list yet, or has no picture, is validated without drawing.
    if (FindImageListUnit(hwnd, &unit, nullptr) && unit->picture) {
        SIZE s;
        GetDibSize(unit->picture, &s);
        MyDibBlt(dc, 0, 0, s.cx, s.cy, unit->picture, 0, 0, s.cx, s.cy, 100, (COLORREF)-1, 0);
        if (unit->movie) {
            int own = 0;
            HICON icon = MovieIcon(unit->path, &own);
            if (icon) {
                // Movies carry an icon in the lower right corner. A card of 200 by 150 gets a
                // 32-pixel icon at (168, 118); one 12 pixels wide gets the 16-pixel size, with x
                // held at 0.
                int size = s.cx > 32 && s.cy > 32 ? 32 : 16;
                int x = s.cx - size > 0 ? s.cx - size : 0, y = s.cy - size > 0 ? s.cy - size : 0;
                DrawIconEx(dc, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
                // The icon is fetched anew at each paint, so it must be destroyed here or every
                // repaint would leak a handle.
                if (own)
                    DestroyIcon(icon);
            }
        }
    }
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnUnitKeyDown(HWND, UINT msg, WPARAM wp, LPARAM lp)
{
    return OnImageListKeyDown(List.window, msg, wp, lp);
}

static LRESULT OnUnitRButtonDown(HWND, UINT, WPARAM, LPARAM)
{
    return OnImageListRButtonDown(List.window, 0, 0, 0);
}

// A press and release in place opens the item; moving further drags the card.
static LRESULT OnUnitLButtonDown(HWND hwnd, UINT, WPARAM, LPARAM)
{
    ImageListUnit* unit = nullptr;
    if (!FindImageListUnit(hwnd, &unit, nullptr))
        return 0;
    // The pressed card comes to the front of the others, whether it is then dragged or opened.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetCapture(hwnd);
    POINT press;
    GetCursorPos(&press);
    int dragging = 0;
    POINT last = press;
    for (;;) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0))
            break;
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            POINT p;
            GetCursorPos(&p);
            int dx = p.x - press.x, dy = p.y - press.y;
            // The limit is 2 pixels: a move of (2, 0) gives 4 and is still a click, (2, 1) gives 5
            // and starts the drag. Once started, a drag stays one even if the mouse returns to its
            // origin.
            if (!dragging && dx * dx + dy * dy > CLICK_SLOP * CLICK_SLOP) {
                dragging = 1;
                // Setting it once is enough, as Windows sends no WM_SETCURSOR while the mouse is
                // captured.
                SetCursor(ProgramState.Cursors[CUR_HANDCUR2]);
            }
            if (dragging) {
                RECT r;
                GetWindowRect(hwnd, &r);
                // The card's present position plus the step since the last move. From left 300, a
                // cursor going from 500 to 503 gives 303; last must then follow, or the next move
                // would add those 3 pixels again.
                POINT topLeft = { r.left + p.x - last.x, r.top + p.y - last.y };
                ScreenToClient(List.window, &topLeft);
                SetWindowPos(hwnd, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                last = p;
            }
            continue;
        }
        // Messages for other windows are passed on, while input for this card other than painting
        // and timers is swallowed during the press.
        if (msg.message == WM_PAINT || msg.message == WM_TIMER || msg.hwnd != hwnd) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (GetCapture() != hwnd)
            break;
    }
    ReleaseCapture();
    // Messages dispatched in the loop may have ended the show and freed the units, so the pointer
    // from the start cannot be trusted any more.
    if (!FindImageListUnit(hwnd, &unit, nullptr))
        return 0;
    if (dragging) {
        // These are screen coordinates, whereas MakeCards stores client ones. They agree because
        // the desk is a borderless popup at (0, 0).
        GetWindowRect(hwnd, &unit->place);
        return 0;
    }
    OpenItemFile(List.window, unit->path, GetAlbumNumber(List.album), unit->item, 1, 0);
    return 0;
}

static LRESULT OnUnitSetCursor(HWND, UINT, WPARAM, LPARAM)
{
    SetCursor(ProgramState.Cursors[CUR_HANDCUR] ? ProgramState.Cursors[CUR_HANDCUR]
                                                : LoadCursor(nullptr, IDC_HAND));
    // TRUE ends the processing of WM_SETCURSOR, which keeps the class cursor from replacing this
    // one.
    return TRUE;
}

static const WindowMessageEntry ImageListUnitEntries[] = {
    { WM_PAINT, OnUnitPaint },
    { WM_KEYDOWN, OnUnitKeyDown },
    { WM_LBUTTONDOWN, OnUnitLButtonDown },
    { WM_RBUTTONDOWN, OnUnitRButtonDown },
    { WM_SETCURSOR, OnUnitSetCursor },
};
WINDOW_MESSAGE_TABLE(ImageListUnitMessages, ImageListUnitEntries);

static LRESULT CALLBACK ImageListUnitWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&ImageListUnitMessages, hwnd, msg, wp, lp);
}

static int RegisterClasses(void)
{
    WNDCLASSA existing;
    // The classes stay registered after a show, so a later one finds them and skips the
    // registration.
    if (!GetClassInfoA(ProgramState.Instance, ImageListClassName, &existing)) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ImageListWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // The null brush erases nothing, since OnImageListPaint draws the desk itself.
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = ImageListClassName;
        if (!RegisterClassA(&wc))
            return 0;
    }
    if (!GetClassInfoA(ProgramState.Instance, ImageListUnitClassName, &existing)) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ImageListUnitWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = ProgramState.Cursors[CUR_HANDCUR];
        wc.lpszClassName = ImageListUnitClassName;
        if (!RegisterClassA(&wc))
            return 0;
    }
    return 1;
}

// One card per item that gives a picture; 0 when the user stopped the preparation.
static int MakeCards(HWND owner, int filled)
{
    AlbumRecord* album = List.album;
    int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    // Room for one rectangle per filled item is enough, because each of them yields at most one
    // card.
    RECT* places = (RECT*)AllocPtr(sizeof(RECT) * (size_t)filled);
    if (!places)
        return 0;
    srand(GetTickCount());
    BeginProgress(owner, filled, 1);
    int done = 0, stopped = 0;
    SIZE enough = { List.side, List.side };
    for (int i = 0; i < album->frameCount && !stopped; i++) {
        if (!IsItemFilled(album, i))
            continue;
        // Items that give no picture are counted too, so the progress still reaches its full
        // length.
        done++;
        void* picture = BuildItemPictureDib(List.window, album, i, 0, &enough, nullptr, 1);
        if (picture) {
            void* fitted = GetJustifyedDib(picture, List.side, List.side, 1, 1, 0);
            FreePtr(&picture);
            if (fitted) {
                SIZE s;
                GetDibSize(fitted, &s);
                // Only the cards placed so far are weighed, so the result depends on the album's
                // order as well as on chance.
                RECT r = PlaceWithLeastOverlap(W - s.cx, H - s.cy, s.cx, s.cy, places, List.count,
                                               SHOW_PLACEMENT_TRIES, RandomNumber);
                HWND card = CreateWindowExA(0, ImageListUnitClassName, "",
                                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left, r.top, s.cx,
                                            s.cy, List.window, nullptr, ProgramState.Instance, nullptr);
                if (card) {
                    ImageListUnit* u = &List.units[List.count];
                    u->window = card;
                    u->place = r;
                    // The unit takes over the fitted picture and FreeCards releases it later;
                    // without a window it is freed at once below.
                    u->picture = fitted;
                    u->item = i;
                    GetItemPicturePath(album, i, u->path);
                    u->movie = IsMovExtension(u->path);
                    // The count rises after all fields are filled, so a search never meets a
                    // half-made unit.
                    places[List.count++] = r;
                } else
                    FreePtr(&fitted);
            }
        }
        if (!StepProgress(done) || IsProgressAborted())
            stopped = 1;
    }
    EndProgress();
    FreePtr(&places);
    return !stopped;
}

int StartImageList(HWND owner, AlbumRecord* album)
{
    // Returns 0 with a message when there is nothing to show; a show that is already running
    // counts as success.
    if (!album || IsAlbumEmpty(album)) {
        ShowError(owner, IDS_NO_USABLE_PICTURE);
        return 0;
    }
    if (List.window)
        return 1;
    List.openedAlbum = 0;
    // The show works with an open album window. One opened here is noted so that it is closed
    // again on failure or at the end.
    if (!album->window) {
        if (!OpenAlbumWindow(owner, album, 1))
            return 0;
        List.openedAlbum = 1;
    }
    int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    HWND window = nullptr;
    if (RegisterClasses())
        window = CreateWindowExA(0, ImageListClassName, "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, W, H, nullptr,
                                 nullptr, ProgramState.Instance, nullptr);
    if (!window) {
        ShowError(owner, IDS_WINDOW_CREATE_FAILED);
        if (List.openedAlbum && album->window)
            DestroyWindow(album->window);
        return 0;
    }
    // Must be set before MakeCards, which uses this window as the parent of the cards. The desk is
    // still invisible at this point, so the cards appear together.
    List.window = window;
    List.album = album;
    EnableIME(window, 0);
    int filled = 0;
    for (int i = 0; i < album->frameCount; i++)
        filled += IsItemFilled(album, i) ? 1 : 0;
    List.side = ShowCardSide(W, H, filled);
    List.units = (ImageListUnit*)AllocPtr(sizeof(ImageListUnit) * (size_t)filled);
    List.count = 0;
    if (!List.units || !MakeCards(owner, filled)) {
        // stopped or out of memory: nothing is left hidden or held
        DestroyWindow(window);
        return 1;
    }
    // The other windows are hidden after the preparation has succeeded, so the user keeps them in
    // view during the progress display.
    if (album->window)
        ShowWindow(album->window, SW_HIDE);
    if (ProgramState.BookshelfWindow)
        ShowWindow(ProgramState.BookshelfWindow, SW_HIDE);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetFocus(window);
    return 1;
}
