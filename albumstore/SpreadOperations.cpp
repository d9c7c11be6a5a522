// Spread operations: re-lay an album from its layout, insert or delete a spread, copy a spread's
// arrangement to the following spreads.
#include "SpreadOperations.h"
#include "StringIds.h"
#include "DamagedAlbums.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumFileIO.h"
#include "AlbumIndexFile.h"
#include "AlbumItemFiles.h"
#include "AlbumFrameCount.h"
#include "AlbumItemMedia.h"
#include "AlbumBookmarks.h"
#include "AlbumSpreads.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailWorkers.h"
#include "PageLayoutFile.h"
#include "PageLayoutFormat.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include <string.h>

// Re-lays, inserts, deletes and copies spreads in an album's item array. The new frame count is
// worked out first, then the array is resized and records are moved or overwritten, with page
// numbers kept 2 apart from one spread to the next. Layouts come from the album's page
// configuration, a given layout file or the built-in frames. Records are edited between holding
// and releasing the album workers, and messages go to the album window, or to the bookshelf when
// there is no such window.
static HWND SpreadMessageOwner(const AlbumRecord* album)
{
    return album->window && IsWindow(album->window) ? album->window : ProgramState.BookshelfWindow;
}

// Rounds up to whole spreads. With n = 8 and count = 20, pages = 0 gives 3 spreads or 24 frames,
// while pages = 4 asks for 2 spreads or 16. If frame 17 is filled, 16 is too few and 8 * (25 / 8)
// makes it 24 again. The result is at least one spread, except that n of 0 or less hands count
// back.
int GetRelayoutFrameCount(int n, int pages, int count, int lastFilled)
{
    if (n <= 0)
        return count;
    int b = n * (pages > 0 ? pages / 2 : (count + n - 1) / n);
    if (b < n)
        b = n;
    if (lastFilled >= b)
        b = n * ((lastFilled + 1 + n - 1) / n);
    return b;
}

// Returns 0 only when the index cannot be loaded; a failed resize shows an error and still gives
// 1. Items loaded here are written back at the end, while an album already in memory is changed
// there and not written.
int ApplyPageLayout(AlbumRecord* album, int setFonts, int pages)
{
    int loadedHere = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
            return 0;
        loadedHere = 1;
    }
    HoldAlbumWorkers(album);
    HostFreeSpreadBitmapCache(album);
    FrameSpec* frameSpecs = nullptr;
    uint32_t* flags = nullptr;
    int n = ReadPageLayoutFrames(album, &frameSpecs, &flags);
    // an unreadable layout leaves the album as it is
    if (n > 0) {
        // The highest used frame sets a lower limit, so asking for fewer pages cannot cut off a
        // filled item.
        int lastFilled = -1;
        for (int i = 0; i < album->frameCount; i++)
            if (album->items[i].thumbnail != THUMB_NONE)
                lastFilled = i;
        int b = GetRelayoutFrameCount(n, pages, album->frameCount, lastFilled);
        if (ResizeAlbumItems(album, b)) {
            // Frame k takes layout frame k % n on spread k / n: with n = 8, frame 17 gets layout
            // frame 1 and page 4. Names and thumbnails are not touched, so pictures keep their
            // index.
            for (int k = 0; k < b; k++) {
                AlbumItemRecord* record = &album->items[k];
                record->frameSpec = frameSpecs[k % n];
                record->frameSpec.page = (uint16_t)(2 * (k / n));
                PutDefFrameFlags(record, flags[k % n]);
                if (setFonts)
                    memcpy(&record->frameSpec.font, &album->AbmTxtF, sizeof(record->frameSpec.font));
            }
            album->spreadFirstItem = 0;
            album->focusItem = 0;
        } else {
            ShowError(SpreadMessageOwner(album), IDS_OUT_OF_MEMORY);
        }
    }
    FreePtr(&frameSpecs);
    FreePtr(&flags);
    ReleaseAlbumWorkers();
    if (loadedHere)
        WriteAlbumIndex(album, 1, 0, 1);
    return 1;
}

// Records of a layout source to insert: from the file, or the built-in frames. 1 ok.
static int LoadInsertRecords(AlbumRecord* album, const char* layoutPath, AlbumItemRecord** records,
                             int* count)
{
    char source[MAX_PATH], pageCfg[MAX_PATH];
    pageCfg[0] = 0;
    GetAlbumPageCfgPath(album, pageCfg);
    source[0] = 0;
    // A given layout file wins if it exists, then the album's own page configuration. With
    // neither, source stays empty and the built-in frames are taken.
    if (layoutPath && layoutPath[0] && CheckFileExistence(layoutPath) == 1)
        lstrcpynA(source, layoutPath, MAX_PATH);
    else if (pageCfg[0] && CheckFileExistence(pageCfg) == 1)
        lstrcpynA(source, pageCfg, MAX_PATH);
    *records = nullptr;
    *count = 0;
    if (source[0]) {
        ScopedMappedFile viewScope;
        MappedFile& view = viewScope.view;
        if (!OpenMappedFile(source, &view)) {
            ShowError(SpreadMessageOwner(album), IDS_FILE_READ_FAILED);
            return 0;
        }
        PageLayoutImage image;
        if (ParsePageLayout(view.data, view.size, &image)) {
            // The records are copied because the mapped view ends with this scope. The caller
            // frees the copy, and a complete layout with 0 frames succeeds with *records still
            // null.
            int ok = image.recordsComplete;
            if (ok && image.frameCount) {
                *records = (AlbumItemRecord*)AllocPtr(sizeof(AlbumItemRecord) * (size_t)image.frameCount);
                if (*records)
                    memcpy(*records, image.records, sizeof(AlbumItemRecord) * (size_t)image.frameCount);
                else
                    ok = 0;
            }
            *count = image.frameCount;
            return ok;
        }
        // The size is noted before the view is closed, and the view is closed before the file can
        // be set aside below.
        int shortHeader = view.size < LAYOUT_HEADER_SIZE;
        CloseMappedFile(&view);
        if (shortHeader)
            return 0;
        // a wrong magic: the album's own layout is kept aside and the built-in frames follow;
        // a library file is left where it is
        if (lstrcmpiA(source, pageCfg) != 0) {
            ShowError(SpreadMessageOwner(album), IDS_FILE_READ_FAILED);
            return 0;
        }
        char albumName[MAX_PATH];
        if (SetAsideDamagedFile(source))
            ReportDamagedAlbum(SpreadMessageOwner(album), DamagedAlbumName(album, albumName));
    }
    FrameSpec builtin[BUILTIN_FRAME_COUNT];
    GetBuiltinFrameSpecs(builtin);
    *records = (AlbumItemRecord*)AllocPtr(sizeof(AlbumItemRecord) * BUILTIN_FRAME_COUNT);
    if (!*records)
        return 0;
    for (int i = 0; i < BUILTIN_FRAME_COUNT; i++)
        (*records)[i].frameSpec = builtin[i];
    *count = BUILTIN_FRAME_COUNT;
    return 1;
}

// Inserts before the shown spread, or at the end when spreadFirstItem is out of range. The source
// is read before the items change, so a bad layout leaves them as they are. A layout without
// frames inserts nothing and still returns 1.
int InsertLayoutSpread(AlbumRecord* album, const char* layoutPath, int redraw)
{
    if (!album->items)
        return 0;
    HoldAlbumWorkers(album);
    HostFreeSpreadBitmapCache(album);
    AlbumItemRecord* records = nullptr;
    int a = 0;
    int ok = LoadInsertRecords(album, layoutPath, &records, &a);
    int count = album->frameCount;
    int first =
        album->spreadFirstItem >= 0 && album->spreadFirstItem < count ? album->spreadFirstItem : count;
    if (ok && a > 0) {
        // The new spread takes the page of the one it displaces; at the end it gets the last page
        // plus 2, and an empty album starts at 0. This has to be read before the records move.
        uint16_t page = first < count ? album->items[first].frameSpec.page
                                      : (count ? (uint16_t)(album->items[count - 1].frameSpec.page + 2) : 0);
        if (!ResizeAlbumItems(album, count + a)) {
            ShowError(SpreadMessageOwner(album), IDS_OUT_OF_MEMORY);
            ok = 0;
        } else {
            // With first = 8, a = 8 and count = 24, records 8 to 23 move to 16 to 31 and their
            // pages rise by 2, which opens 8 to 15 for the new frames.
            MoveAlbumItems(album, first + a, first, count - first);
            for (int k = first + a; k < count + a; k++)
                album->items[k].frameSpec.page = (uint16_t)(album->items[k].frameSpec.page + 2);
            for (int i = 0; i < a; i++) {
                AlbumItemRecord* record = &album->items[first + i];
                *record = records[i];
                // A layout record has the same fields as an album item, so name, kind and the
                // content flags are cleared to make the new frames start empty.
                record->thumbnail = THUMB_NONE;
                memset(record->name, 0, sizeof(record->name));
                record->kind = 0;
                record->explorerCell = 0;
                SetFrameFlag(record, FRAME_FLAG_SOUND, 0);
                SetFrameFlag(record, FRAME_FLAG_MEMO, 0);
                SetFrameFlag(record, FRAME_FLAG_ANIMATION, 0);
                record->frameSpec.page = page;
                album->thumbnails[first + i] = nullptr;
            }
            if (redraw && album->window)
                InvalidateRect(album->window, nullptr, FALSE);
        }
    }
    FreePtr(&records);
    ReleaseAlbumWorkers();
    return ok;
}

// Three cases: a spread that is the whole album clears it, the last spread is cut off through
// SetAlbumFrameCount, and one further forward is closed up by the steps below. A refusal by the
// user returns 1, not 0.
int DeleteCurrentSpread(AlbumRecord* album, int ask)
{
    if (!album->items || album->frameCount == 0)
        return 0;
    HWND owner = SpreadMessageOwner(album);
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int b = CountSpreadItems(album, first);
    int count = album->frameCount;
    if (ask) {
        int filled = 0;
        for (int i = first; i < first + b; i++)
            filled |= IsItemFilled(album, i);
        if (filled && (!ConfirmOperation(owner, ProgramOptions.DelLnkOrg || HasLinkFolder(album)
                                                    ? IDS_FEWER_PAGES_DELETE_LINKED
                                                    : IDS_FEWER_PAGES_KEEP_LINKED) ||
                       !AskQuestion(owner, IDS_REALLY_RUN)))
            return 1;
    }
    if (b >= count)
        return HostClearAlbumContents(album);
    if (first + b >= count)
        return SetAlbumFrameCount(owner, album, first, 0);
    HostClearSelection(album);
    HoldAlbumWorkers(album);
    int n = GetAlbumNumber(album);
    if (n < 0) {
        ReleaseAlbumWorkers();
        return 0;
    }
    // This work comes before the move, while index i still names the deleted item: image windows
    // showing the picture are closed, then its files are deleted, then the thumbnail is freed.
    for (int i = first; i < first + b; i++) {
        if (!IsItemFilled(album, i))
            continue;
        char path[MAX_PATH];
        if (GetItemPicturePath(album, i, path))
            HostCloseImageWindowsOfPicture(n, path);
        DeleteItemFiles(owner, album, i, 0, ProgramOptions.TrashFolder);
        FreeItemThumbnail(album, i);
    }
    // Drops bookmarks past the new end: with 24 frames less 8, those at 16 and up. slot stays put
    // after a deletion because another bookmark may then stand in it.
    for (int slot = 0; slot < ALBUM_BOOKMARK_COUNT;)
        if (album->bookmarks[slot].text[0] && album->bookmarks[slot].frame >= count - b)
            DeleteBookmark(album, slot);
        else
            slot++;
    MoveAlbumItems(album, first, first + b, count - first - b);
    for (int k = first; k < count - b; k++)
        album->items[k].frameSpec.page = (uint16_t)(album->items[k].frameSpec.page - 2);
    ResizeAlbumItems(album, count - b);
    if (ask && album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    ReleaseAlbumWorkers();
    return 1;
}

// Copies the arrangement and not the contents, so the following pictures keep their frame index.
// Having no following spread, or a refusal, returns 1.
int ApplySpreadLayoutToFollowing(AlbumRecord* album, int ask)
{
    int number = GetAlbumNumber(album);
    if (number < 0 || !album->items)
        return 0;
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int n = CountSpreadItems(album, first);
    if (n == 0 || first + n >= album->frameCount)
        return 1;
    if (ask && !ConfirmOperation(SpreadMessageOwner(album), IDS_APPLY_LAYOUT_TO_FOLLOWING))
        return 1;
    HostDestroyImageWindowsOfAlbum(number);
    AlbumItemRecord* templ = (AlbumItemRecord*)AllocPtr(sizeof(AlbumItemRecord) * (size_t)n);
    if (!templ) {
        ShowError(SpreadMessageOwner(album), IDS_OUT_OF_MEMORY);
        return 0;
    }
    // A copy is needed because the resize below may move the items array.
    memcpy(templ, album->items + first, sizeof(AlbumItemRecord) * (size_t)n);
    int rest = album->frameCount - first;
    // With first = 8, n = 6 and 24 frames, rest is 16 and needs 3 spreads, so wanted is 8 + 18 =
    // 26 and 2 frames are added. Rounding up means the album does not shrink here.
    int wanted = first + n * ((rest + n - 1) / n);
    // grow by exactly the frames that make whole spreads of this arrangement
    if (wanted != album->frameCount && !ResizeAlbumItems(album, wanted)) {
        FreePtr(&templ);
        ShowError(SpreadMessageOwner(album), IDS_OUT_OF_MEMORY);
        return 0;
    }
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    HoldAlbumWorkers(album);
    HostFreeSpreadBitmapCache(album);
    int following = album->frameCount - first - n;
    int started =
        following > 0 && !IsProgressActive() ? BeginProgress(SpreadMessageOwner(album), following, 0) : 0;
    // The first following spread keeps its page and each later one adds 2. Index first + n exists,
    // because the early return has ruled out the last spread.
    uint16_t page = album->items[first + n].frameSpec.page;
    for (int k = 0, done = 0;; k++) {
        int at = first + n + k * n;
        if (at >= album->frameCount)
            break;
        for (int i = 0; i < n && at + i < album->frameCount; i++, done++) {
            AlbumItemRecord* record = &album->items[at + i];
            DefFrameFlag(&templ[i], 1);
            record->frameSpec = templ[i].frameSpec;
            record->frameSpec.page = (uint16_t)(page + 2 * k);
            DefFrameFlag(record, 2);
            if (started)
                StepProgress(done + 1);
        }
    }
    if (started)
        EndProgress();
    HostLayoutCurrentSpread(album);
    album->spreadFirstItem = GetSpreadFirstItem(album, album->spreadFirstItem);
    ReleaseAlbumWorkers();
    FreePtr(&templ);
    SetCursor(old);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}
