// An album's data moved out of the album folder as linked items, and linked data brought back in.
#include "AlbumDataMoves.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemKinds.h"
#include "AlbumItemMedia.h"
#include "AlbumItemMoves.h"
#include "AlbumStoreHost.h"
#include "MessageBoxes.h"
#include "Progress.h"
#include "StringIds.h"

namespace {

// Items loaded (with thumbnails, with progress), the worker stopped, the album's picture windows closed.
int PrepareAlbum(AlbumRecord* album, int* loadedHere)
{
    *loadedHere = 0;
    // Null items mean the index has not been read. loadedHere remembers that it was read for this
    // operation, which FinishAlbum needs to know.
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS))
            return 0;
        *loadedHere = 1;
    }
    // Worker and picture windows are dealt with before any item or file changes, as both work with
    // the same album.
    HostStopAlbumThumbnailThread(album);
    int n = GetAlbumNumber(album);
    HostCloseImageWindowsOfAlbums(n, n);
    return 1;
}

void FinishAlbum(AlbumRecord* album, int loadedHere)
{
    // An album that was already loaded keeps its changes in memory and is not written here; one
    // loaded just for this operation is written back.
    if (loadedHere)
        WriteAlbumIndex(album, 1, 1, 1);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
}

int SamePictureAsEarlier(AlbumRecord* album, int i)
{
    char path[MAX_PATH], earlier[MAX_PATH];
    if (!IsItemFilled(album, i) || !GetItemPicturePath(album, i, path))
        return 0;
    // Only earlier frames are compared, ignoring case, so the first user of a file never counts as
    // a duplicate. If frames 0, 2 and 5 use one file, the results are 0, 1 and 1. Empty frames and
    // items without a picture path give 0.
    for (int k = 0; k < i; k++)
        if (IsItemFilled(album, k) && GetItemPicturePath(album, k, earlier) && !lstrcmpiA(path, earlier))
            return 1;
    return 0;
}

} // namespace

int MoveAlbumDataToFolder(HWND owner, AlbumRecord* album, const char* folder)
{
    (void)owner;
    // CheckFileExistence returns 2 for a folder and 1 for a file, so a path to a file is refused.
    if (!album || GetAlbumNumber(album) < 0 || !folder || CheckFileExistence(folder) != 2)
        return 0;
    int loadedHere = 0;
    if (!PrepareAlbum(album, &loadedHere))
        return 0;
    MoveItemsToFolder(album, folder, 1, 1);
    FinishAlbum(album, loadedHere);
    return 1;
}

int MoveAlbumDataIn(HWND owner, AlbumRecord* album, int move)
{
    if (!album || GetAlbumNumber(album) < 0)
        return 0;
    int loadedHere = 0;
    if (!PrepareAlbum(album, &loadedHere))
        return 0;
    int duplicates = 0;
    // One duplicate is enough to ask the question, so the search stops at the first.
    for (int i = 0; i < album->frameCount && !duplicates; i++)
        duplicates = SamePictureAsEarlier(album, i);
    if (duplicates) {
        if (!AskQuestion(owner, IDS_LINKED_DUPLICATES)) {
            // Even a declined question ends through FinishAlbum, because the items may have been
            // loaded above.
            FinishAlbum(album, loadedHere);
            return 1;
        }
        // the first frame still uses the files: nothing is deleted
        for (int i = album->frameCount - 1; i > 0; i--)
            if (SamePictureAsEarlier(album, i)) {
                // The thumbnail is released while the record still describes it; clearing comes
                // second.
                FreeItemThumbnail(album, i);
                ClearRecordKeepingFrame(&album->items[i]);
            }
    }
    // When the progress display does not start, the loop still handles each frame, but cannot be
    // aborted.
    int started = BeginProgress(owner, album->frameCount, 1) != 0;
    for (int i = 0; i < album->frameCount; i++) {
        if (started && IsProgressAborted())
            break;
        // Items that are empty or already stored in the album are passed over, though they still
        // advance the progress.
        if (IsItemFilled(album, i) && album->items[i].kind == ITEM_KIND_LINKED)
            MoveLinkedItemIntoAlbum(owner, album, i, move);
        if (started)
            StepProgress(i + 1);
    }
    if (started)
        EndProgress();
    album->linkFolder[0] = 0;
    FinishAlbum(album, loadedHere);
    return 1;
}
