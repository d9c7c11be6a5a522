// Opening an album window on its front cover and closing it again, with the index written back.
#include "AlbumItemPlayers.h"
#include "AlbumCommandHost.h"
#include "AlbumStoreHost.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumWorkers.h"
#include "AlbumTitleButtons.h"
#include "AlbumThumbnailWorkers.h"
#include "AlbumWindowPlacement.h"
#include "AlbumPassword.h"
#include "AlbumBookmarkWindows.h"
#include "AlbumDragOut.h"
#include "PageGeometry.h"
#include "AlbumIndexFile.h"
#include "AlbumDesignImages.h"
#include "ModalState.h"
#include "AppMessages.h"
#include "MessageBoxes.h"
#include "StringIds.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "Common.h"
#include "AlbumTextEffect.h"

// An album gets its window in OpenAlbumWindow and loses it in OnAlbumDestroy. Opening settles
// password, zoom and placement, creates the hidden window, loads the items and only then stores
// the handle in the record, from which moment GetAlbumByWindow finds it. Destroying stops timers,
// sounds and workers, writes the index while the handle is still stored, then clears the handle
// and the view. With windowRecreating set, the password, the placement and the index writing are
// skipped.
enum { INDEX_PROGRESS_ITEMS = 128 };

static int OpeningAlbumWindow; // the re-entry guard

static HWND MainWindow(void)
{
    return ProgramState.BookshelfWindow ? ProgramState.BookshelfWindow : ProgramState.ExplorerWindow;
}

// A class that is already registered counts as success, so each opening can call this.
static int RegisterAlbumClass(void)
{
    const char* name = ProgramState.ClassNames[CLASS_ALBUM];
    WNDCLASSA wc;
    if (GetClassInfoA(ProgramState.Instance, name, &wc))
        return 1;
    ZeroMemory(&wc, sizeof(wc));
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all. CS_OWNDC gives each window a DC
    // of its own that keeps its settings between uses.
    wc.style = CS_OWNDC | CS_DBLCLKS;
    wc.lpfnWndProc = AlbumWndProc;
    wc.hInstance = ProgramState.Instance;
    wc.hIcon = LoadIconA(ProgramState.Instance, "ALBUMB");
    // Windows erases nothing with this brush, which avoids flicker, as PaintAlbum copies a
    // finished image over the window.
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

// The given album is left out, and a stored handle counts only while it still names a window.
static int OtherAlbumWindowsOpen(const AlbumRecord* album)
{
    for (int i = 0; i < AlbumTable.count; i++) {
        const AlbumRecord* other = &AlbumTable.records[i];
        if (other != album && other->window && IsWindow(other->window))
            return 1;
    }
    return 0;
}

static void WorkAreaOf(RECT* work)
{
    *work = ProgramState.WorkArea;
    // An empty stored work area is replaced by the one the system reports.
    if (IsRectEmpty(work))
        SystemParametersInfoA(SPI_GETWORKAREA, 0, work, 0);
}

// Puts the view on the first spread, behind the front cover if asked. OnAlbumDestroy uses it too
// and then sets spreadCacheKey to 0 itself.
static void ResetViewState(AlbumRecord* album, int frontCover)
{
    album->frontCoverShown = frontCover;
    album->backCoverShown = 0;
    album->spreadFirstItem = 0;
    album->focusItem = 0;
    album->turnDirection = 0;
    album->spreadCacheKey = -1;
    BackgroundKeyOf(album) = 0;
}

// The size follows from the zoom and the corner from windowRect, so both must be settled before.
// Without WS_VISIBLE the window stays hidden until OpenAlbumWindow shows it.
static HWND CreateAlbumWindow(AlbumRecord* album)
{
    if (!RegisterAlbumClass())
        return nullptr;
    DWORD exStyle = ProgramState.ViewerMode ? 0 : WS_EX_ACCEPTFILES;
    return CreateWindowExA(exStyle, ProgramState.ClassNames[CLASS_ALBUM], album->title,
                           WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, album->windowRect.left,
                           album->windowRect.top, GetAlbumWindowWidth(album), GetAlbumWindowHeight(album),
                           nullptr, nullptr, ProgramState.Instance, nullptr);
}

// Items read here have their folder checked once the first spread is painted: *adopt is set.
static int LoadAlbumItems(AlbumRecord* album, int* adopt)
{
    *adopt = 0;
    // Items already in memory are not read again, and *adopt stays 0 for them.
    if (album->items) {
        RelayAlbumPages(album);
        return 1;
    }
    *adopt = ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS);
    // The result of reading serves twice: nonzero means both that loading succeeded and that the
    // folder is to be checked.
    return *adopt;
}

// Returns 0 for a refused password, a window that could not be created or items that could not be
// loaded. A null album, ExplorerMode and a nested call give 1 although nothing is opened.
int OpenAlbumWindow(HWND owner, AlbumRecord* album, int show)
{
    if (!album || ProgramState.ExplorerMode || OpeningAlbumWindow)
        return 1;
    // Each way out below has to clear this guard, or no further album could be opened.
    OpeningAlbumWindow = 1;
    if (album->window && IsWindow(album->window)) {
        if (IsIconic(album->window))
            ShowWindow(album->window, SW_SHOWNORMAL);
        SetFocus(album->window);
        OpeningAlbumWindow = 0;
        return 1;
    }
    int number = GetAlbumNumber(album);
    int recreating = album->windowRecreating;
    if (!recreating && !PassAlbumPasswordToOpen(album)) {
        OpeningAlbumWindow = 0;
        return 0;
    }
    if (!AlbumDesignImages.loaded) // the shelf loads them once it is shown
        LoadAlbumPackImages();
    // These values are read before ResetViewState overwrites their sources. A fresh opening gives
    // keepFocus 0 and frontCover 1; recreating a window on an open spread gives 1 and 0.
    int keepFocus = recreating && !album->frontCoverShown && !album->backCoverShown;
    int frontCover = !(recreating && !album->frontCoverShown);
    int oldFocus = album->focusItem;
    // Paired with ResumeAlbumAnimation below, which success and failure both reach.
    SuspendAlbumAnimation();

    RECT work;
    WorkAreaOf(&work);
    // The zoom comes first because PlaceAlbumWindow derives the window size from it.
    ClampAlbumZoom(album, &work);
    if (!recreating)
        PlaceAlbumWindow(album, &work, OtherAlbumWindowsOpen(album));
    ResetViewState(album, frontCover);
    FreePtr(&album->spreadPictureCache);
    album->spreadPictureCache =
        (SpreadPictureCacheEntry*)AllocPtr(ALBUM_SPREAD_CACHE_ENTRIES * sizeof(SpreadPictureCacheEntry));

    int result = 0, adopt = 0;
    // Without memory for the picture cache no window is made, and the user sees the same error as
    // for a failed creation.
    HWND window = album->spreadPictureCache ? CreateAlbumWindow(album) : nullptr;
    if (!window) {
        ShowError(owner, IDS_WINDOW_CREATE_FAILED);
    } else {
        FreePtr(&album->selection);
        album->selection = (int*)AllocPtr(0); // the empty extra selection
        album->selectionCount = 0;
        if (!LoadAlbumItems(album, &adopt)) {
            // The record does not hold this handle yet, so OnAlbumDestroy finds no album and frees
            // nothing; the cache and the items are therefore freed here.
            DestroyWindow(window);
            FreePtr(&album->spreadPictureCache);
            FreeAlbumItems(album);
        } else {
            // The record is fetched again by its number after loading, and the steps below work on
            // that one.
            album = GetAlbumRecord(number);
            album->window = window;
            if (keepFocus) {
                // The item count may have shrunk: an old focus of 12 among 10 items falls back to
                // 0.
                album->focusItem = oldFocus < album->frameCount ? oldFocus : 0;
                album->spreadFirstItem = GetSpreadFirstItem(album, album->focusItem);
            }
            album->commandItem = -1;
            ZeroMemory(album->animationStripSettings, sizeof(album->animationStripSettings));
            album->insertPoint.x = album->insertPoint.y = 0;
            LayoutCurrentSpread(album);
            CreateAlbumTitleButtons(album);
            if (!recreating)
                album->openingAnimationPending = 1;
            // while the print centre works on the album its window stays hidden and silent
            if (show && !ProgramState.WizardRunning && !ProgramState.PrintCentreRunning) {
                ShowWindow(window, SW_SHOW);
                // Paints at once, so the first picture stands before the music and the bookmark
                // windows are started.
                UpdateWindow(window);
            }
            if (!ProgramState.ExplorerMode && !ProgramState.WizardRunning)
                StartAlbumBgm(album);
            RebuildBookmarkWindows(album, nullptr);
            result = 1;
        }
    }
    ResumeAlbumAnimation();
    if (result)
        StartAlbumAnimationThread();
    OpeningAlbumWindow = 0;
    // Posted, so the folder check waits until messages are handled again.
    if (result && adopt)
        PostMessageA(window, UM_ADOPTALBUMFILES, 0, 0);
    HWND main = MainWindow();
    // When the main window is disabled, as during a modal dialog, the new window must not take
    // input either.
    if (result && main && !IsWindowEnabled(main))
        EnableWindow(window, FALSE);
    if (main)
        InvalidateRect(main, nullptr, FALSE);
    return result;
}

// Frees the pictures but keeps the array, so the cache can be filled again after a zoom change.
// OnAlbumDestroy frees the array afterwards; the other way round the pictures would be lost.
void FreeSpreadBitmapCache(AlbumRecord* album)
{
    if (!album || !album->spreadPictureCache)
        return;
    for (int i = 0; i < ALBUM_SPREAD_CACHE_ENTRIES; i++) {
        FreePtr(&album->spreadPictureCache[i].picture);
        album->spreadPictureCache[i].thumbnailKey = 0;
    }
    BackgroundKeyOf(album) = 0;
}

// The index is written in every case: an edit made while the window was open must not be lost,
// also while the print centre runs.
static void WriteIndexOnClose(AlbumRecord* album)
{
    if (!album->items)
        return;
    // The third argument switches above the limit: 128 items give 0, 129 give 1.
    WriteAlbumIndex(album, 1, album->frameCount > INDEX_PROGRESS_ITEMS, 1);
}

LRESULT OnAlbumDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album))
        return 0;
    KillTimer(window, TIMER_ALBUM_THUMBNAILS);
    KillTimer(window, TIMER_ALBUM_REMOVAL);
    SettleTextEffects(album);
    FreeAlbumTextEffects(album);
    CloseItemPlayers(1);
    CloseAlbumBgm(album);
    CloseItemSound(album);
    DestroyBookmarkWindows(album);
    // The workers are held until ReleaseAlbumWorkers below, while the caches and fields of the
    // record are taken apart.
    HoldAlbumWorkers(album);
    FreePtr(&album->selection);
    album->selectionCount = 0;
    FreePtr(&album->draggedFiles);
    album->draggedFileCount = 0;
    FreeSpreadBitmapCache(album);
    FreePtr(&album->spreadPictureCache);
    FreeSpreadBackground(album);
    if (!album->windowRecreating)
        WriteIndexOnClose(album);
    // Cleared before OtherAlbumWindowsOpen is asked, and from here GetAlbumByWindow no longer
    // finds the album.
    album->window = nullptr;
    FreeAlbumCoverCaches(album);
    ResetViewState(album, 0);
    album->spreadCacheKey = 0;
    album->commandItem = 0;
    ZeroMemory(album->animationStripSettings, sizeof(album->animationStripSettings));
    // The DC goes first, because a bitmap still selected into a DC cannot be deleted.
    if (album->offscreenDC)
        DeleteDC(album->offscreenDC);
    if (album->offscreenBitmap)
        DeleteObject(album->offscreenBitmap);
    album->offscreenDC = nullptr;
    album->offscreenBitmap = nullptr;
    album->animationDrawing = 0;
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    ReleaseAlbumWorkers();
    // The animation thread serves all album windows, so it ends with the last one.
    if (!OtherAlbumWindowsOpen(album))
        EndAlbumAnimationThread();
    return 0;
}

int GetAlbumByWindow(HWND window, AlbumRecord** album)
{
    *album = nullptr;
    // Closed albums hold a null handle, so a null window would match the first of them.
    if (!window)
        return 0;
    for (int i = 0; i < AlbumTable.count; i++)
        if (AlbumTable.records[i].window == window) {
            *album = &AlbumTable.records[i];
            return 1;
        }
    return 0;
}

// Compares the class name and not the table, so it also recognizes an album window whose handle is
// not stored yet.
int IsAlbumWindow(HWND window)
{
    char name[256];
    return window && GetClassNameA(window, name, sizeof(name)) &&
           lstrcmpiA(name, ProgramState.ClassNames[CLASS_ALBUM]) == 0;
}
