// Files dropped on an album window: one file handled by its kind, frames moved within the album,
// everything else handed to the file insertion job.
#include "AlbumCommandHost.h"
#include "AlbumInsertPicture.h"
#include "AlbumDropFiles.h"
#include "AlbumFileInsert.h"
#include "AlbumBookmarks.h"
#include "AlbumFolder.h"
#include "AlbumFrameCount.h"
#include "AlbumHitTest.h"
#include "AlbumItemSounds.h"
#include "CommonCdAudio.h"
#include "AlbumItemMoves.h"
#include "AlbumSelection.h"
#include "AlbumSpreads.h"
#include "AlbumTagFile.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "BalloonHelp.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "PageGeometry.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "StringIds.h"
#include "AlbumWorkers.h"
#include "PathFolders.h"
#include "FileKinds.h"
#include <shellapi.h>
#include <shlobj.h>
#include <string.h>

namespace {

// The range test runs first, so the -1 used for "no frame" and an index past the last frame both
// give 0 without touching the item records.
int HasPicture(const AlbumRecord* album, int item)
{
    return item >= 0 && item < album->frameCount && IsItemFilled(album, item);
}

// Page of a window point on the shown spread (the left page or the right page).
int PageUnderPoint(AlbumRecord* album, POINT point)
{
    if (!album->items || album->frameCount <= 0)
        return 0;
    // Clearing the lowest bit gives the even page of the spread, and the side adds 0 or 1. If the
    // first item is on page 5, the base is 4, and a point in the right half gives page 5. In a
    // right-to-left album the same point gives 4.
    int page = album->items[GetSpreadFirstItem(album, album->spreadFirstItem)].frameSpec.page & ~1;
    int middle = (GetSpreadLeft(album) + GetSpreadRight(album)) / 2;
    int right = point.x >= middle;
    if (IsRightToLeft(album))
        right = !right;
    return page + right;
}

// If the file cannot be read or its text does not parse, the album stays untouched. A tag carrying
// this album's own number moves the existing bookmark in that slot to the page under the drop. Any
// other number adds a new bookmark there.
void HandleTagFile(HWND window, AlbumRecord* album, const char* path, POINT point)
{
    char remainder[TAG_TEXT_MAX], text[32];
    int colour, number, slot;
    if (!ReadAlbumTagFile(path, remainder) ||
        !ParseAlbumTag(remainder, AlbumTable.count, text, &colour, &number, &slot))
        return;
    int page = PageUnderPoint(album, point);
    if (number == GetAlbumNumber(album))
        MoveBookmark(album, slot, page);
    else
        AddBookmark(album, text, page, colour, 1);
    InvalidateRect(window, nullptr, FALSE);
}

// A filled frame on an open spread takes the sound for itself. A drop on a cover, an empty frame
// or bare page offers it as background music instead.
void HandleSoundFile(HWND window, AlbumRecord* album, const char* path, int item)
{
    int onCover = album->frontCoverShown || album->backCoverShown;
    if (HasPicture(album, item) && !onCover) {
        char current[MAX_PATH];
        GetItemSoundPath(album, item, current);
        // Both the flag and the file must be present, so a flag whose file has gone does not bring
        // up the overwrite question. Dropping the file the item already uses changes nothing.
        int has = GetFrameFlag(&album->items[item], FRAME_FLAG_SOUND) && CheckFileExistence(current) == 1;
        // a track of an audio disc becomes a link to it
        if (lstrcmpiA(current, path) && (!has || AskQuestion(window, IDS_OVERWRITE_SOUND)))
            SetItemSound(window, album, item, path);
        return;
    }
    if (AskQuestion(window, IDS_ADD_SOUND_TO_BGM))
        AddAlbumBgm(album, path);
}

void HandleMemoFile(HWND window, AlbumRecord* album, const char* path, int item)
{
    // Unlike a sound, a memo has no album-wide use, so without a filled frame on an open spread
    // the drop ends in an error message.
    if (!HasPicture(album, item) || album->frontCoverShown || album->backCoverShown) {
        ShowError(window, IDS_DROP_ON_THUMBNAIL);
        return;
    }
    char current[MAX_PATH];
    GetItemMemoPath(album, item, current);
    int has = CheckFileExistence(current) == 1;
    if (lstrcmpiA(current, path) && (!has || AskQuestion(window, IDS_OVERWRITE_MEMO)))
        SetItemMemo(window, album, item, path);
}

int FirstEmptyItem(const AlbumRecord* album)
{
    for (int i = 0; i < album->frameCount; i++)
        if (!IsItemFilled(album, i))
            return i;
    return -1;
}

// Both paths are turned into their short form before comparing, so a long and a short spelling of
// the same folder match. A failed lookup counts as "not on the desktop".
int InDesktopFolder(const char* path)
{
    char desktop[MAX_PATH], shortDesktop[MAX_PATH], shortPath[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE))
        return 0;
    if (!GetShortPathNameA(desktop, shortDesktop, MAX_PATH) || !GetShortPathNameA(path, shortPath, MAX_PATH))
        return 0;
    size_t n = strlen(shortDesktop);
    // The prefix must end at a separator: C:\DESKTOP\A.JPG matches C:\DESKTOP, while
    // C:\DESKTOP2\A.JPG does not. The second test covers a folder path that already ends in a
    // backslash.
    return n && !_strnicmp(shortPath, shortDesktop, n) &&
           (shortPath[n] == '\\' || shortDesktop[n - 1] == '\\');
}

// With a locked layout frames change their index and destination is the target item. Otherwise
// they are placed on a page at the given point and destination is ignored.
void MoveFramesWithin(HWND target, AlbumRecord* album, POINT point, int destination)
{
    int dragged = album->draggedItem;
    if (album->layoutLock) {
        if (destination < 0)
            return;
        if (!HasMultiSelection(album)) {
            MoveItemTo(album, dragged, destination);
        } else {
            int count = album->selectionCount;
            int firstSelected = GetSelectedItem(album, 0), lastSelected = GetSelectedItem(album, count - 1);
            if (IsItemSelected(album, destination))
                return;
            // Towards the front, the selected items go to consecutive places: 5 and 7 dropped on 2
            // go to 2 and 3. A destination between the first and last selected items, but not
            // itself selected, matches neither branch and nothing moves.
            if (firstSelected > destination) {
                for (int k = 0; k < count; k++)
                    if (!MoveItemTo(album, GetSelectedItem(album, k), destination + k))
                        break;
            } else if (lastSelected < destination) {
                int to = destination;
                for (int k = 0; k < count; k++) {
                    // Items 2 and 4 dropped on 8 are taken from 2 and then from 4 - 1 = 3.
                    int from = GetSelectedItem(album, k) - k; // earlier ones left their places
                    // A filled target gets an empty frame inserted before the move. If that fails
                    // the loop stops, and the items already moved stay where they are.
                    if (HasPicture(album, to) && !InsertEmptyFrame(target, album, to))
                        break;
                    if (!MoveItemTo(album, from, to))
                        break;
                }
            }
        }
        return;
    }
    int pageOf = HasMultiSelection(album) ? album->spreadFirstItem : album->focusItem;
    if (pageOf < 0 || pageOf >= album->frameCount)
        return;
    int page = album->items[pageOf].frameSpec.page;
    if (!HasMultiSelection(album)) {
        MoveItemToPagePoint(album, dragged, page, &point);
        return;
    }
    int count = album->selectionCount;
    // When the dragged item comes from an earlier page the selection is walked from its end: with
    // three items, k = 0, 1, 2 picks entries 2, 1, 0.
    int backwards = album->items[dragged].frameSpec.page < page;
    for (int k = 0; k < count; k++) {
        int item = GetSelectedItem(album, backwards ? count - 1 - k : k);
        MoveItemToPagePoint(album, item, page, &point);
    }
}

} // namespace

void DropFilesOnAlbum(HWND target, HWND source, HDROP drop, AlbumRecord* album, int onCover)
{
    // The number outlives the record pointer, which is looked up again by it after the insertion
    // job.
    int number = GetAlbumNumber(album);
    POINT point;
    DragQueryPoint(drop, &point);
    // A drop on a cover opens the album at its first empty frame, adding frames if there is none,
    // and moves the drop point to that frame's centre. If growing fails, item stays -1 and the
    // cover stays shown.
    if (onCover && album->items) {
        int item = FirstEmptyItem(album);
        if (item < 0) {
            SetAlbumFrameCount(target, album, GetSpreadEndItem(album, album->frameCount - 1) + 1, 0);
            item = FirstEmptyItem(album);
        }
        if (item >= 0) {
            album->focusItem = item;
            album->frontCoverShown = album->backCoverShown = 0;
            album->spreadFirstItem = GetSpreadFirstItem(album, item);
            FreeSpreadBitmapCache(album);
            LayoutCurrentSpread(album);
            int k = item - album->spreadFirstItem;
            if (k >= 0 && k < SPREAD_ITEM_MAX) {
                point.x = album->spreadItemPositions[k].x + GetFrameWidth(album, item) / 2;
                point.y = album->spreadItemPositions[k].y + GetFrameHeight(album, item) / 2;
            }
        }
    }
    int count = (int)DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    char first[MAX_PATH] = "";
    if (count > 0)
        DragQueryFileA(drop, 0, first, MAX_PATH);
    // A desktop file dropped while this window counts as the source did not come from the album.
    // The source is changed before move and fromItself are worked out, so the drop is handled as
    // an insertion.
    if (source == target && first[0] && InDesktopFolder(first))
        source = GetDesktopWindow();
    int move = source && IsOwnWindow(source) && (GetKeyState(VK_SHIFT) & 0x8000) && !ProgramState.ViewerMode;
    int under = onCover ? -1 : FrameAtPoint(album, point);
    int fromItself = source == target;
    // In a locked layout the files need empty frames from the drop position to the end. With 5
    // files, 2 empty frames and 4 frames a spread, one round adds 4 and the 6 are enough. The loop
    // also ends when the count stops growing.
    if (album->layoutLock && album->items && !(count == 1 && fromItself)) {
        for (int guard = 0; guard < 1000; guard++) {
            int empty = 0;
            for (int i = under < 0 ? 0 : under; i < album->frameCount; i++)
                empty += !IsItemFilled(album, i);
            if (empty >= count)
                break;
            int perSpread = CountSpreadItems(album, album->frameCount - 1);
            int was = album->frameCount;
            if (!SetAlbumFrameCount(target, album, was + (perSpread > 0 ? perSpread : 1), 0) ||
                album->frameCount <= was)
                break;
        }
    }
    // Here the album's own frames are being dragged, so the records are moved and the file names
    // in the drop are not used. Drags that carry memo or sound files go on to the insertion below.
    if (fromItself && album->draggedItem >= 0 && album->draggedItem < album->frameCount &&
        !album->memoDragged && !album->soundDragged) {
        if (!album->layoutLock || under >= 0)
            MoveFramesWithin(target, album, point, under);
        ClearSelection(album);
        FreeSpreadBitmapCache(album);
        if (source)
            InvalidateRect(source, nullptr, FALSE);
        InvalidateRect(target, nullptr, FALSE);
        DragFinish(drop);
        return;
    }
    char* list = (char*)AllocPtr(INSERT_LIST_BYTES);
    int total = 0;
    if (list) {
        HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        for (int k = 0; k < count && total < INSERT_LIST_MAX; k++) {
            char path[MAX_PATH];
            if (!DragQueryFileA(drop, (UINT)k, path, MAX_PATH))
                continue;
            int what = CheckFileExistence(path);
            if (what == 1) {
                lstrcpynA(list + (size_t)total++ * INSERT_PATH_SIZE, path, INSERT_PATH_SIZE);
            } else if (what == 2) {
                // A folder is replaced by its files in sorted order, cut off where the list
                // reaches INSERT_LIST_MAX.
                char* found = nullptr;
                int n = 0;
                if (CollectFilePathUnderDir(path, &found, &n, 1, 0) && found) {
                    SortPathList(found, n);
                    for (int f = 0; f < n && total < INSERT_LIST_MAX; f++)
                        lstrcpynA(list + (size_t)total++ * INSERT_PATH_SIZE,
                                  found + (size_t)f * INSERT_PATH_SIZE, INSERT_PATH_SIZE);
                }
                FreePtr(&found);
            }
        }
        SetCursor(old);
    }
    DragFinish(drop);
    if (!total) {
        FreePtr(&list);
        return;
    }
    if (under >= 0)
        album->focusItem = under;
    // Right-to-left albums get a mirrored insertion point: in a window 1000 wide, x = 300 becomes
    // 700.
    POINT insert = point;
    if (IsRightToLeft(album))
        insert.x = GetAlbumWindowWidth(album) - insert.x;
    album->insertPoint = insert;
    int start = under >= 0 ? under : -1;
    if (onCover)
        start = total == 1 ? 0 : album->focusItem;
    // From here the list belongs to the job; this function frees it only when nothing was
    // collected.
    StartInsertFilesJob(target, album, list, total, start, move, 0);
    // The job may have changed or closed the album, so the record and its window are checked again
    // before use.
    album = GetAlbumRecord(number);
    if (album && album->window && IsWindow(album->window)) {
        LayoutCurrentSpread(album);
        SetForegroundWindow(album->window);
        album->focusItem = GetSpreadFirstItem(album, album->spreadFirstItem);
        InvalidateRect(album->window, nullptr, FALSE);
        if (onCover)
            InvalidateRect(target, nullptr, FALSE);
    }
}

// A single file is tried as a design pack or layout, then as a tag, a sound and a memo text.
// Several files, or one of another kind, go to DropFilesOnAlbum.
LRESULT OnAlbumDropFiles(HWND window, UINT, WPARAM wp, LPARAM)
{
    CloseItemPlayers(1); // the spread's players live only while nothing happens to it
    HDROP drop = (HDROP)wp;
    HWND source = GetForegroundWindow();
    HideBalloonTip();
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album) || ProgramState.ViewerMode) {
        DragFinish(drop);
        return 0;
    }
    // The foreground window is taken as the drag's source. If it is this window but no drag was
    // started from it, the source is unknown, and clearing it keeps the drop from being read as an
    // internal move.
    if (source == window && !album->dragState)
        source = nullptr;
    album->dragState = 0;
    int onCover = album->frontCoverShown || album->backCoverShown;
    int count = (int)DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    if (count != 1) {
        StopAlbumThumbnailThread(album);
        DropFilesOnAlbum(window, source, drop, album, onCover);
        return 0;
    }
    char path[MAX_PATH];
    POINT point;
    // The path and the point are read now because DragFinish releases the drop handle, and the
    // branches below call it before they may show a question.
    DragQueryFileA(drop, 0, path, MAX_PATH);
    DragQueryPoint(drop, &point);
    int item = onCover ? -1 : FrameAtPoint(album, point);
    if (IsDesignPackOrLayoutFile(path)) {
        DragFinish(drop);
        DropPackOrLayout(window, album, path);
        return 0;
    }
    if (ReadAlbumTagFile(path, nullptr)) {
        DragFinish(drop);
        HandleTagFile(window, album, path, point);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        if (source)
            InvalidateRect(source, nullptr, FALSE);
        return 0;
    }
    if (IsSoundFileName(path) || IsCDDAtrackFile(path)) {
        DragFinish(drop);
        HandleSoundFile(window, album, path, item);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    if (!HasExtension(path, "txt")) {
        StopAlbumThumbnailThread(album);
        // The handle is passed on still open, because DropFilesOnAlbum finishes the drop itself.
        DropFilesOnAlbum(window, source, drop, album, onCover);
        return 0;
    }
    DragFinish(drop);
    HandleMemoFile(window, album, path, item);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}
