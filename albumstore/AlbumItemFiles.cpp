// The files of one item: its sound beside the picture, and deleting them all with the frame.
#include "AlbumItemFiles.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemMedia.h"
#include <string.h>

int FindSoundFile(const char* basePath, char* out)
{
    static const char* const kSoundExtensions[] = { "wav", "mid", "mp3", "wma" };
    for (const char* ext : kSoundExtensions) {
        char path[MAX_PATH];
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
    FreeItemThumbnail(album, i);
    AlbumItemRecord* record = &album->items[i];
    if (removeFrame) {
        MoveAlbumItems(album, i, i + 1, album->frameCount - i - 1);
        return ResizeAlbumItems(album, album->frameCount - 1);
    }
    // the frame keeps its place and its layout flags
    FrameSpec frameSpec = record->frameSpec;
    HWND cell = GetItemExplorerCell(record);
    DefFrameFlag(record, 1);
    memset(record, 0, sizeof(*record));
    DefFrameFlag(record, 2);
    record->frameSpec = frameSpec;
    SetItemExplorerCell(record, cell);
    return 1;
}
