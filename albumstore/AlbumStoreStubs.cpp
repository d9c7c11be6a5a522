// The least of the album store's operations that have files of their own to come: thumbnail workers,
// item files, frame counts, the layout library, removable media and bookmarks.
#include "albumstore/AlbumStoreServices.h"
#include "albumstore/AlbumRecord.h"
#include "albumstore/AlbumFolder.h"
#include "albumstore/AlbumIndexFile.h"
#include "albumstore/PageLayoutFile.h"
#include "app/ProgramState.h"
#include "app/ProgramOptions.h"
#include "app/ModalState.h"
#include "albumview/AlbumView.h"
#include <string.h>

// Changes the frames, item files and bookmarks of albums and reads their thumbnail blocks. The
// longest path is SetAlbumFrameCount: it loads the index if the items are not in memory, then
// either adds whole spreads from the page layout or cuts after a spread. A cut empties filled
// frames through DeleteItemFiles and drops their bookmarks through DeleteBookmark before the table
// shrinks. The thumbnail tests share ThumbnailPrefix, which checks the stored length before the
// bytes behind it are read.
void StopAlbumThumbnailThreads(int first, int last)
{
    if (first < 0)
        first = 0;
    for (int i = first; i <= last && i < AlbumTable.count; i++)
        StopAlbumThumbnailThread(&AlbumTable.records[i]);
}

int FindSoundFile(const char* basePath, char* out)
{
    // The order is the priority: with both a wav and an mp3 beside the picture, the wav is
    // returned.
    static const char* const kSoundExtensions[] = { "wav", "mid", "mp3", "wma" };
    for (const char* ext : kSoundExtensions) {
        char path[MAX_PATH];
        // Copies at most 254 characters; the dot, three letters and the terminator then bring it
        // to 259 bytes of the 260.
        lstrcpynA(path, basePath, MAX_PATH - 5);
        lstrcatA(path, ".");
        lstrcatA(path, ext);
        if (CheckFileExistence(path) == 1) {
            lstrcpynA(out, path, MAX_PATH);
            return 1;
        }
    }
    out[0] = 0;
    return 0;
}

int DeleteItemFiles(HWND, AlbumRecord* album, int i, int removeFrame, int)
{
    if (!album->items || i < 0 || i >= album->frameCount)
        return 0;
    char path[MAX_PATH];
    // a linked item's files outside the album folder are left alone here
    int inAlbum = album->items[i].kind != ITEM_KIND_LINKED || IsItemOnCdrom(album, i);
    // A linked item's picture is never deleted, even when its sound and memo files are.
    if (album->items[i].kind != ITEM_KIND_LINKED && GetItemPicturePath(album, i, path))
        DeleteFileA(path);
    if (inAlbum) {
        GetItemSoundPath(album, i, path);
        if (path[0])
            DeleteFileA(path);
        GetItemMemoPath(album, i, path);
        if (path[0])
            DeleteFileA(path);
    }
    // Must come before the frames move, because i then stands for the next item.
    FreeItemThumbnail(album, i);
    AlbumItemRecord* record = &album->items[i];
    if (removeFrame) {
        // Closes the gap, then drops the last frame: removing 2 of 5 moves frames 3 and 4 down and
        // leaves 4.
        MoveAlbumItems(album, i, i + 1, album->frameCount - i - 1);
        return ResizeAlbumItems(album, album->frameCount - 1);
    }
    // the frame keeps its place and its layout flags
    FrameSpec frameSpec = record->frameSpec;
    HWND cell = GetItemExplorerCell(record);
    // The two DefFrameFlag calls must stand on either side of the memset, which wipes the whole
    // record.
    DefFrameFlag(record, 1);
    memset(record, 0, sizeof(*record));
    DefFrameFlag(record, 2);
    record->frameSpec = frameSpec;
    SetItemExplorerCell(record, cell);
    return 1;
}

int SetAlbumFrameCount(HWND owner, AlbumRecord* album, int n, int ask)
{
    if (n == 0 && album->frameCount == 0)
        return 1;
    // Every return below this point has to resume the animation.
    SuspendAlbumAnimation();
    int loaded = 0, ok = 1;
    if (!album->items) {
        if (!ReadAlbumIndex(album, 0, 1, 0)) {
            ResumeAlbumAnimation();
            ShowError(owner, 1658);
            return 0;
        }
        loaded = 1;
    }
    int c = album->frameCount;
    if (n > c) {
        FrameSpec* frameSpecs = nullptr;
        uint32_t* flags = nullptr;
        int k = ReadPageLayoutFrames(album, &frameSpecs, &flags);
        // With no frames, -2 makes the first new spread page 0; after a last page of 4 the new
        // ones are 6, 8 and so on.
        int lastPage = c > 0 ? album->items[c - 1].frameSpec.page : -2;
        // Rounds up to whole spreads: from 4 frames to 10 with 4 per spread gives 2 spreads and 12
        // frames, so the count may end above n.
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
        int e = n > 0 ? n - 1 : 0;
        uint16_t page = album->items[e].frameSpec.page;
        // Moves the cut to the end of the spread holding frame n - 1. With 4 frames per spread, n
        // = 5 of 12 keeps 8.
        while (e < c && album->items[e].frameSpec.page == page)
            e++;
        if (n == 0)
            e = 0;
        if (e < c) {
            int filled = 0;
            for (int i = e; i < c; i++)
                filled |= IsItemFilled(album, i);
            ClearSelection(album);
            // Asks only when a filled frame would be lost, and both questions must be accepted.
            // Declining leaves ok at 1, so the caller sees success with an unchanged count.
            int declined =
                ask && filled &&
                (!ConfirmOperation(owner, ProgramOptions.DelLnkOrg || HasLinkFolder(album) ? 1847 : 1835) ||
                 !AskQuestion(owner, 2024));
            if (!declined) {
                for (int i = e; i < c; i++)
                    if (IsItemFilled(album, i))
                        DeleteItemFiles(owner, album, i, 0, ProgramOptions.TrashFolder);
                // The slot stays put after a deletion, because the next bookmark has slid into it.
                for (int slot = 0; slot < ALBUM_BOOKMARK_COUNT;)
                    if (album->bookmarks[slot].text[0] && album->bookmarks[slot].frame >= e)
                        DeleteBookmark(album, slot);
                    else
                        slot++;
                ok = ResizeAlbumItems(album, e);
            }
        }
    }
    // If the cut removed the current place, go to the first frame of the last spread, or to 0 when
    // the album is empty.
    if (album->spreadFirstItem >= album->frameCount || album->focusItem >= album->frameCount) {
        int last = GetSpreadFirstItem(album, album->frameCount - 1);
        album->spreadFirstItem = album->focusItem = last;
    }
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    ResumeAlbumAnimation();
    // Only an index loaded here is written back; for an album already in memory, saving is left to
    // the caller.
    if (loaded)
        WriteAlbumIndex(album, 1, 0, 1);
    if (!ok)
        ShowError(owner, 1658);
    return ok;
}

int HasLinkFolder(const AlbumRecord* album)
{
    return album->linkFolder[0] != 0;
}

int IsItemOnCdrom(const AlbumRecord* album, int i)
{
    if (!ProgramOptions.IdMedia || !album->items || i < 0 || i >= album->frameCount)
        return 0;
    const AlbumItemRecord* record = &album->items[i];
    // Only a linked item with a medium id other than 0 and -1 qualifies, and its path must start
    // with a drive letter.
    if (record->kind != ITEM_KIND_LINKED || !record->mediumId || record->mediumId == -1)
        return 0;
    char root[4] = { record->name[0], ':', '\\', 0 };
    return record->name[1] == ':' && GetDriveTypeA(root) == DRIVE_CDROM;
}

int DeleteBookmark(AlbumRecord* album, int slot)
{
    if (slot < 0 || slot >= ALBUM_BOOKMARK_COUNT)
        return 0;
    // Destroy the tab first, since the shift below overwrites its handle.
    if (album->bookmarkTabs[slot] && IsWindow(album->bookmarkTabs[slot]))
        DestroyWindow(album->bookmarkTabs[slot]);
    for (int k = slot; k < ALBUM_BOOKMARK_COUNT - 1; k++) {
        album->bookmarks[k] = album->bookmarks[k + 1];
        album->bookmarkTabs[k] = album->bookmarkTabs[k + 1];
    }
    // The shift leaves the last bookmark in two slots, so the final one is cleared.
    memset(&album->bookmarks[ALBUM_BOOKMARK_COUNT - 1], 0, sizeof(AlbumBookmark));
    album->bookmarkTabs[ALBUM_BOOKMARK_COUNT - 1] = nullptr;
    return 1;
}

static uint32_t ThumbnailPrefix(const void* block, size_t* total)
{
    *total = GetPtrLen(block);
    if (!block || *total < 8)
        return 0;
    uint32_t length;
    memcpy(&length, block, 4);
    // The length must fit behind its own 4 bytes: a 20-byte block may claim at most 16. A result
    // of 0 makes both tests below fail.
    return length <= *total - 4 ? length : 0;
}

int IsJfifThumbnail(const void* block)
{
    size_t total;
    uint32_t length = ThumbnailPrefix(block, &total);
    const uint8_t* p = (const uint8_t*)block + 4;
    return length >= 4 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
}

int IsJ2kThumbnail(const void* block)
{
    size_t total;
    uint32_t length = ThumbnailPrefix(block, &total);
    const uint8_t* p = (const uint8_t*)block + 4;
    // Accepts a bare codestream by its opening markers, or a JP2 file by the signature box type at
    // bytes 4 to 7.
    return length >= 12 && ((p[0] == 0xFF && p[1] == 0x4F && p[2] == 0xFF && p[3] == 0x51) ||
                            (p[4] == 'j' && p[5] == 'P' && p[6] == ' ' && p[7] == ' '));
}

void* GetItemThumbnailDib(AlbumRecord* album, int i)
{
    void* block = GetItemThumbnail(album, i);
    if (!block)
        return nullptr;
    // A packed DIB starts with biSize 40, which can pass as a length, so the signature bytes
    // decide.
    if (IsJfifThumbnail(block) || IsJ2kThumbnail(block)) {
        uint32_t length;
        memcpy(&length, block, 4);
        return DibFromMemoryImage((const uint8_t*)block + 4, length);
    }
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)block;
    // Other blocks must start with a plain 40-byte header. The caller gets a copy, so the album's
    // block stays its own.
    if (GetPtrLen(block) >= sizeof(*header) && header->biSize == sizeof(*header))
        return GetPtrCopy(block);
    return nullptr;
}
