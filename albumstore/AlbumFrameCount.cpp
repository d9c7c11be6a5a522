// Growing an album by whole spreads of its layout, or cutting it back after a spread.
#include "AlbumFrameCount.h"
#include "StringIds.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemFiles.h"
#include "AlbumItemMedia.h"
#include "AlbumBookmarks.h"
#include "AlbumSpreads.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailWorkers.h"
#include "PageLayoutFile.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"

// Grows an album to at least n frames or cuts it down, in both cases by whole spreads. The workers
// are held before the items are first looked at, and both exits after that release them. An album
// that was not loaded is read first, then written back and freed; a loaded one changes only in
// memory here. A declined question leaves the frames alone and still returns 1, while 0 means that
// reading or resizing failed.
int SetAlbumFrameCount(HWND owner, AlbumRecord* album, int n, int ask)
{
    if (n == 0 && album->frameCount == 0)
        return 1;
    HoldAlbumWorkers(album);
    int loaded = 0, ok = 1;
    if (!album->items) {
        // Thumbnails are loaded too, because WriteAlbumIndex refuses to write an album that was
        // read without them.
        if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS)) {
            ReleaseAlbumWorkers();
            ShowError(owner, IDS_PAGE_COUNT_FAILED);
            return 0;
        }
        loaded = 1;
    }
    int c = album->frameCount;
    if (n > c) {
        FrameSpec* frameSpecs = nullptr;
        uint32_t* flags = nullptr;
        int k = ReadPageLayoutFrames(album, &frameSpecs, &flags);
        // An empty album starts from -2, so that its first new spread gets page 0 and the next one
        // page 2.
        int lastPage = c > 0 ? album->items[c - 1].frameSpec.page : -2;
        // Rounds up to whole spreads: from 10 frames to 15 with k = 4 gives (5 + 3) / 4 = 2
        // spreads, so 18 frames.
        int spreads = k > 0 ? (n - c + k - 1) / k : 0;
        if (k <= 0 || !ResizeAlbumItems(album, c + spreads * k)) {
            ok = 0;
        } else {
            for (int b = 0; b < spreads; b++)
                for (int j = 0; j < k; j++) {
                    AlbumItemRecord* record = &album->items[c + b * k + j];
                    record->frameSpec = frameSpecs[j];
                    record->frameSpec.page = (uint16_t)(lastPage + 2 * (b + 1));
                    PutDefFrameFlags(record, flags[j]);
                }
        }
        FreePtr(&frameSpecs);
        FreePtr(&flags);
    } else if (n > 0 || c > 0) {
        // Starts at the last frame to keep and walks to the end of its page: with 12 frames in
        // spreads of 4 and n = 6, e goes from 5 to 8.
        int e = n > 0 ? n - 1 : 0;
        uint16_t page = album->items[e].frameSpec.page;
        while (e < c && album->items[e].frameSpec.page == page)
            e++;
        if (n == 0)
            e = 0;
        if (e < c) {
            int filled = 0;
            for (int i = e; i < c; i++)
                filled |= IsItemFilled(album, i);
            HostClearSelection(album);
            int declined = ask && filled &&
                           (!ConfirmOperation(owner, ProgramOptions.DelLnkOrg || HasLinkFolder(album)
                                                         ? IDS_FEWER_PAGES_DELETE_LINKED
                                                         : IDS_FEWER_PAGES_KEEP_LINKED) ||
                            !AskQuestion(owner, IDS_REALLY_RUN));
            if (!declined) {
                for (int i = e; i < c; i++)
                    if (IsItemFilled(album, i))
                        DeleteItemFiles(owner, album, i, 0, ProgramOptions.TrashFolder);
                // The slot is looked at again after a delete, in case another bookmark has moved
                // into it.
                for (int slot = 0; slot < ALBUM_BOOKMARK_COUNT;)
                    if (album->bookmarks[slot].text[0] && album->bookmarks[slot].frame >= e)
                        DeleteBookmark(album, slot);
                    else
                        slot++;
                ok = ResizeAlbumItems(album, e);
            }
        }
    }
    if (album->spreadFirstItem >= album->frameCount || album->focusItem >= album->frameCount) {
        int last = GetSpreadFirstItem(album, album->frameCount - 1);
        album->spreadFirstItem = album->focusItem = last;
    }
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    ReleaseAlbumWorkers();
    if (loaded)
        WriteAlbumIndex(album, 1, 0, 1);
    if (!ok)
        ShowError(owner, IDS_PAGE_COUNT_FAILED);
    return ok;
}
