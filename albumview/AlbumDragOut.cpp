// Items dragged out of an album window as files: the drag itself, the removal of items whose
// pictures a drop target moved away, and the page turns a drag out makes over album windows.
#include "AlbumDragOut.h"
#include "AlbumBookmarkWindows.h"
#include "AlbumHitTest.h"
#include "AlbumPageTurn.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumWindowTracking.h"
#include "AlbumFolder.h"
#include "AlbumItemFiles.h"
#include "DragOut.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include "AlbumWorkers.h"

enum { REMOVAL_SETTLE_MS = 20, REMOVAL_WAIT_MS = 250 };

int DragItemFilesOut(AlbumRecord* album)
{
    int number = GetAlbumNumber(album);
    HWND window = album->window;
    // the list of an earlier drag is gone: its removal must not free this one during the drag
    KillTimer(window, TIMER_ALBUM_REMOVAL);
    album->removalTimer = 0;
    int effect;
    {
        AlbumAnimationPause pause;
        effect = DragSelectionOut(window, album->draggedFileCount, album->draggedFiles);
    }
    // a drop on the shelf may have moved the album table
    album = GetAlbumRecord(number);
    if (!album || album->window != window || !IsWindow(window) || ProgramState.ViewerMode)
        return effect;
    album->removalTimer = (UINT)SetTimer(window, TIMER_ALBUM_REMOVAL, ALBUM_REMOVAL_TIMER_MS, nullptr);
    if (!album->removalTimer)
        ShowError(window, IDS_TIMER_CREATE_FAILED);
    return effect;
}

static int InList(const char* path, int count, const char* paths)
{
    for (int k = 0; k < count; k++)
        if (!lstrcmpiA(path, paths + (size_t)k * MAX_PATH))
            return 1;
    return 0;
}

static int Exists(const char* path)
{
    return path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// A memo or sound of the item's own that did not leave with the picture would go with the frame.
static int KeepsOwnFiles(const AlbumRecord* album, int i, int count, const char* paths)
{
    char path[MAX_PATH] = "";
    GetItemMemoPath(album, i, path);
    if (Exists(path) && !InList(path, count, paths))
        return 1;
    path[0] = 0;
    GetItemSoundPath(album, i, path);
    return Exists(path) && !InList(path, count, paths);
}

static int OnRemovableMedium(const AlbumItemRecord* record)
{
    return record->mediumId != 0 && record->mediumId != -1;
}

int RemoveMovedOutItems(AlbumRecord* album, int count, const char* paths)
{
    if (!album || !album->items || count <= 0 || !paths)
        return 0;
    int number = GetAlbumNumber(album);
    int removed = 0;
    int trash = ProgramOptions.TrashAbm;
    ProgramOptions.TrashAbm = 0; // the pictures are gone: nothing to keep in the trash album
    for (int k = 0; k < count && album; k++) {
        const char* name = paths + (size_t)k * MAX_PATH;
        for (int i = album->frameCount - 1; i >= 0; i--) {
            char picture[MAX_PATH];
            if (!IsItemFilled(album, i) || !GetItemPicturePath(album, i, picture) || lstrcmpiA(picture, name))
                continue;
            if (Exists(picture) || OnRemovableMedium(&album->items[i]) ||
                KeepsOwnFiles(album, i, count, paths))
                continue;
            if (DeleteItemFiles(album->window, album, i, 1, 0))
                removed++;
            album = GetAlbumRecord(number);
            if (!album || !album->items)
                break;
        }
    }
    ProgramOptions.TrashAbm = trash;
    return removed;
}

void OnAlbumRemovalTimer(AlbumRecord* album)
{
    KillTimer(album->window, TIMER_ALBUM_REMOVAL);
    album->removalTimer = 0;
    // the target may still be finishing its move
    Sleep(REMOVAL_SETTLE_MS + REMOVAL_WAIT_MS);
    int number = GetAlbumNumber(album);
    if (RemoveMovedOutItems(album, album->draggedFileCount, album->draggedFiles)) {
        album = GetAlbumRecord(number);
        if (album && album->window) {
            FreeSpreadBitmapCache(album);
            LayoutCurrentSpread(album);
            InvalidateRect(album->window, nullptr, FALSE);
        }
    }
    album = GetAlbumRecord(number);
    if (album) {
        FreePtr(&album->draggedFiles);
        album->draggedFileCount = 0;
    }
}

static int DueForTurn(DWORD* lastTurn)
{
    return GetTickCount() - *lastTurn > DRAG_TURN_INTERVAL_MS;
}

int FeedbackOverAlbum(HWND window, POINT screen, DWORD* lastTurn)
{
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album) || !DueForTurn(lastTurn))
        return 0;
    POINT p = screen;
    ScreenToClient(window, &p);
    if (IsPointOnPrevPageZone(album, p))
        TurnToItemSpread(album, GetPrevSpreadLastItem(album));
    else if (IsPointOnNextPageZone(album, p))
        TurnToItemSpread(album, GetNextSpreadFirstItem(album));
    else {
        int part = HitTestPageSlider(album, p);
        if (part != SLIDER_HIT_LOW && part != SLIDER_HIT_HIGH)
            return 0;
        TrackPageSlider(album, p);
    }
    *lastTurn = GetTickCount();
    return 1;
}

void FeedbackOverBookmark(HWND window, DWORD* lastTurn)
{
    AlbumRecord* album;
    int slot;
    if (!FindBookmarkOwner(window, &album, &slot) || !DueForTurn(lastTurn))
        return;
    TurnToItemSpread(album, album->bookmarks[slot].frame);
    *lastTurn = GetTickCount();
}
