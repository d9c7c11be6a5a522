// The album table: one block of records that grows and shrinks in 1 MiB steps, and the operations
// that append, insert, delete and move albums with their numbered folders.
#include "AlbumRecord.h"
#include "StringIds.h"
#include "AlbumTableStartup.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumThumbnailWorkers.h"
#include "AlbumStoreHost.h"
#include "ProgramState.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include <string.h>

// Keeps the album records in one resizable block where a record's index is also the number of its
// folder on disk, so appending, inserting, deleting and moving change both in step. Folders go
// first, because a rename can fail and a memory copy can't. Resizing may relocate the block, so
// AlbumRecord pointers must be looked up again after an append or delete. An insert is an append
// followed by a move. Thumbnail threads and image windows of the affected albums are dealt with
// before records shift.
AlbumTableRecord AlbumTable;

int AllocateAlbumTable(void)
{
    if (!AlbumTable.records)
        AlbumTable.records = (AlbumRecord*)AllocPtr(ALBUM_TABLE_STEP);
    AlbumTable.count = 0;
    return AlbumTable.records != nullptr;
}

void FreeAlbumTable(void)
{
    for (int i = 0; i < AlbumTable.count; i++) {
        AlbumRecord* album = &AlbumTable.records[i];
        FreeAlbumItems(album);
        FreePtr(&album->strayFiles);
    }
    FreePtr(&AlbumTable.records);
    AlbumTable.count = 0;
}

void ResetAlbumCount(void)
{
    AlbumTable.count = 0;
}

// Zeroing first means that fields not named below start as null or 0, the window and item pointers
// included.
void InitAlbumRecord(AlbumRecord* album)
{
    memset(album, 0, sizeof(*album));
    album->frameCount = 8;
    album->layoutType = LAYOUT_TYPE_OWN;
    album->mountDesign = 3;
    album->HideCurl = 1;
    album->playMusicOnOpen = 1;
    album->jpegq = 32;
    album->j2kq = 10;
    album->DspIco = 1;
    album->ThumbType = 1;
    album->layoutLock = 1;
    GetDefAbmName(ProgramState.Instance, album->title);
    GetDefAbmTxtFont(&album->AbmTxtF);
    GetDefAbmBkTitleFont(&album->AbmBkTtlF);
}

// For a bitwise copy of a record: clears pointers and counts without freeing, since the original
// still owns what they refer to. A new owning field needs a line here, or two records would share
// one object. The thumbnailWorker field is left alone, so AppendNewAlbum clears it itself.
void DetachAlbumRecordCopy(AlbumRecord* copy)
{
    copy->window = nullptr;
    copy->items = nullptr;
    copy->thumbnails = nullptr;
    copy->strayFiles = nullptr;
    copy->strayFileCount = 0;
    copy->spreadPictureCache = nullptr;
    copy->selection = nullptr;
    copy->selectionCount = 0;
    copy->draggedFiles = nullptr;
    copy->draggedFileCount = 0;
    memset(copy->bookmarkTabs, 0, sizeof(copy->bookmarkTabs));
    copy->bookmarkList = nullptr;
    copy->backgroundCache = copy->frontCoverPicture = copy->backCoverPicture = nullptr;
    copy->spreadBitmapCache = nullptr;
    memset(copy->cachedObjects, 0, sizeof(copy->cachedObjects));
    copy->offscreenDC = nullptr;
    copy->offscreenBitmap = nullptr;
    copy->bgmPlayer = copy->soundPlayer = copy->pageTextEffect = nullptr;
}

// Compares addresses, so a copy of a record yields -1 even when its contents match.
int GetAlbumNumber(const AlbumRecord* album)
{
    if (!album || !AlbumTable.records)
        return -1;
    for (int i = 0; i < AlbumTable.count; i++)
        if (&AlbumTable.records[i] == album)
            return i;
    return -1;
}

AlbumRecord* GetAlbumRecord(int n)
{
    if (n < 0 || n >= AlbumTable.count)
        return nullptr;
    return &AlbumTable.records[n];
}

int RoundAlbumFrameCount(int n)
{
    if (n < 8)
        return 8;
    // Rounds up to a multiple of 8: 9 gives 16 / 8 * 8 = 16, and 16 gives 23 / 8 * 8 = 16.
    return (n + 7) / 8 * 8;
}

// Leaves AlbumTable.count to the caller and keeps the old block pointer when the reallocation
// fails.
static int ResizeAlbumTable(int count)
{
    void* block = ReAllocPtr2(AlbumTable.records, (size_t)count * sizeof(AlbumRecord), ALBUM_TABLE_STEP);
    if (!block)
        return 0;
    AlbumTable.records = (AlbumRecord*)block;
    return 1;
}

static void RefreshShelfAfterCountChange(void)
{
    HostOnAlbumCountChanged(AlbumTable.count);
    if (ProgramState.BookshelfWindow && IsWindow(ProgramState.BookshelfWindow))
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
}

int AppendNewAlbum(HWND owner, const AlbumRecord* model)
{
    if (!ProgramState.DataFolderWritable)
        return 0;
    AlbumRecord* fresh = (AlbumRecord*)AllocPtr(sizeof(AlbumRecord));
    if (!fresh) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    if (model) {
        // Copied before the resize because model may point into the table, whose block can move.
        memcpy(fresh, model, sizeof(*fresh));
        // what the model owns stays the model's: the new album starts closed and unloaded
        DetachAlbumRecordCopy(fresh);
        memset(&fresh->thumbnailWorker, 0, sizeof(fresh->thumbnailWorker));
    } else {
        InitAlbumRecord(fresh);
    }
    int count = AlbumTable.count;
    if (count > 0) {
        StopAlbumThumbnailThreads(0, count - 1);
        HostCloseImageWindowsOfAlbums(0, count - 1);
    }
    char folder[MAX_PATH];
    GetNumberedAlbumFolder(count, folder);
    fresh->frameCount = RoundAlbumFrameCount(fresh->frameCount);
    // The folder comes first: when it can't be made, the table is still untouched. With 3 albums,
    // count is 3, so the new one gets folder 3 and records[3].
    if (!CreateNewAlbumProfile(folder, fresh->frameCount, fresh->title, fresh->coverStyle, fresh->layoutType,
                               fresh->mountDesign)) {
        FreePtr(&fresh);
        return 0;
    }
    HostSuspendAlbumAnimation();
    if (!ResizeAlbumTable(count + 1)) {
        HostResumeAlbumAnimation();
        FreePtr(&fresh);
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    memcpy(&AlbumTable.records[count], fresh, sizeof(AlbumRecord));
    AlbumTable.count = count + 1;
    HostResumeAlbumAnimation();
    FreePtr(&fresh);
    // the fresh index only carries the first fields: store the new album's settings with it
    RewriteAlbumIndexHeader(owner, &AlbumTable.records[count]);
    RefreshShelfAfterCountChange();
    return 1;
}

int InsertNewAlbumAt(HWND owner, int position, const AlbumRecord* model)
{
    if (!AppendNewAlbum(owner, model))
        return 0;
    // With 5 albums and position 2, the new album is appended as 5 and MoveAlbum(5, 2) follows. A
    // position out of range returns 0 with the album left at the end.
    if (AlbumTable.count > 1 && position != AlbumTable.count - 1)
        return MoveAlbum(AlbumTable.count - 1, position);
    return 1;
}

// MoveFileA refuses an existing target, so folder b must be gone or renamed away before.
int RenameAlbumFolder(int a, int b)
{
    char from[MAX_PATH], to[MAX_PATH];
    GetNumberedAlbumFolder(a, from);
    GetNumberedAlbumFolder(b, to);
    return MoveFileA(from, to) ? 1 : 0;
}

static int RenameFolderPath(const char* from, const char* to)
{
    return MoveFileA(from, to) ? 1 : 0;
}

int RemoveAlbumFolder(int n)
{
    char folder[MAX_PATH];
    GetNumberedAlbumFolder(n, folder);
    DeleteAllFilesUnderDir(folder);
    RemoveDirectoryA(folder);
    int ok = CheckFileExistence(folder) == 0;
    // Closes the gap in ascending order, so each target has just been vacated: with 4 albums and n
    // = 1, folder 2 becomes 1, then 3 becomes 2. AlbumTable.count must still be the old count
    // here.
    for (int k = n; ok && k < AlbumTable.count - 1; k++)
        ok = RenameAlbumFolder(k + 1, k);
    return ok;
}

int DeleteAlbum(HWND owner, int n)
{
    (void)owner;
    if (AlbumTable.count == 0)
        return 1;
    if (!ProgramState.DataFolderWritable || n < 0 || n >= AlbumTable.count)
        return 0;
    AlbumRecord* album = &AlbumTable.records[n];
    HostClearSelection(album);
    if (album->window && IsWindow(album->window))
        DestroyWindow(album->window);
    album->window = nullptr;
    HostSuspendAlbumAnimation();
    // Albums from n upward are about to change index and folder, so their workers and windows must
    // let go first.
    StopAlbumThumbnailThreads(n, AlbumTable.count - 1);
    HostCloseImageWindowsOfAlbums(n, AlbumTable.count - 1);
    if (!RemoveAlbumFolder(n)) {
        // the folders no longer match the records: keep the table and say so
        HostResumeAlbumAnimation();
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    FreeAlbumItems(album);
    FreePtr(&album->strayFiles);
    int count = AlbumTable.count;
    // Source and target overlap, hence memmove. With count 4 and n = 1, two records slide down;
    // for the last album the length is 0. The shift must precede the resize, which cuts off the
    // tail.
    memmove(&AlbumTable.records[n], &AlbumTable.records[n + 1],
            (size_t)(count - n - 1) * sizeof(AlbumRecord));
    if (!ResizeAlbumTable(count - 1)) {
        HostResumeAlbumAnimation();
        return 0;
    }
    AlbumTable.count = count - 1;
    HostResumeAlbumAnimation();
    RefreshShelfAfterCountChange();
    return 1;
}

static void InvalidateAlbumWindows(void)
{
    if (ProgramState.BookshelfWindow && IsWindow(ProgramState.BookshelfWindow))
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    for (int i = 0; i < AlbumTable.count; i++)
        if (AlbumTable.records[i].window)
            InvalidateRect(AlbumTable.records[i].window, nullptr, FALSE);
}

// Puts the saved record and the temp folder into the free slot; 1 ok.
static int PlaceMovedAlbum(const AlbumRecord* saved, int slot, const char* temp)
{
    char folder[MAX_PATH];
    memcpy(&AlbumTable.records[slot], saved, sizeof(AlbumRecord));
    GetNumberedAlbumFolder(slot, folder);
    return RenameFolderPath(temp, folder);
}

// Takes the album out into a saved record and a temp folder, walks the gap towards its target,
// then puts it back. Moving 4 to 1 shifts 3 to 4, 2 to 3 and 1 to 2, then places the saved album
// in 1. Equal positions return 0 with nothing changed.
int MoveAlbum(int from, int to)
{
    int count = AlbumTable.count;
    if (!ProgramState.DataFolderWritable || count <= 1 || from < 0 || from >= count || to < 0 ||
        to >= count || from == to)
        return 0;
    int low = from < to ? from : to, high = from < to ? to : from;
    int explorer = ProgramState.ExplorerMode ? 1 : 0;
    if (!explorer) {
        HostSuspendAlbumAnimation();
        StopAlbumThumbnailThreads(low, high);
    }
    HostCloseImageWindowsOfAlbums(low, high);
    int ok = 0;
    AlbumRecord* saved = (AlbumRecord*)AllocPtr(sizeof(AlbumRecord));
    char temp[MAX_PATH], folder[MAX_PATH];
    lstrcpynA(temp, HostGetShelfAlbumFolder(), MAX_PATH);
    CatPath(temp, "temp");
    if (!saved) {
        ShowError(nullptr, IDS_OUT_OF_MEMORY);
    } else {
        // A plain copy without DetachAlbumRecordCopy: ownership travels with the record, as its
        // old slot gets overwritten.
        memcpy(saved, &AlbumTable.records[from], sizeof(AlbumRecord));
        // A leftover temp folder would make the rename below fail.
        DeleteAllFilesUnderDir(temp);
        RemoveDirectoryA(temp);
        GetNumberedAlbumFolder(from, folder);
        if (!RenameFolderPath(folder, temp)) {
            ShowError(nullptr, IDS_ALBUM_FOLDER_MOVE_FAILED);
        } else {
            // Slot "free" has neither record nor folder; each step fills it from its neighbour.
            int step = from > to ? -1 : 1, free = from;
            // Each folder is renamed before its record is copied, so a failed rename ends the loop
            // with the two still matching.
            while (free != to && RenameAlbumFolder(free + step, free)) {
                memcpy(&AlbumTable.records[free], &AlbumTable.records[free + step], sizeof(AlbumRecord));
                free += step;
            }
            // On a failed folder move the album lands where the shift stopped: no record twice, no folder lost.
            ok = free == to;
            if (!PlaceMovedAlbum(saved, free, temp))
                ok = 0;
            if (!ok)
                ShowError(nullptr, IDS_ALBUM_FOLDER_MOVE_FAILED);
            else
                HostRenumberAlbumImageWindows(from, to);
        }
    }
    FreePtr(&saved);
    if (!explorer) {
        HostResumeAlbumAnimation();
        InvalidateAlbumWindows();
    }
    return ok;
}
