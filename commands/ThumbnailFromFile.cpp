// "Make the thumbnail from a picture file": another picture's look stands for the frame's.
#include "LaterAlbumCommands.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumView.h"
#include "FileDialogs.h"
#include "FileKinds.h"
#include "PageGeometry.h"
#include "StringIds.h"
#include "Common.h"

int SetThumbnailFromFile(HWND owner, AlbumRecord* album, int item)
{
    if (!album || !album->items || item < 0 || item >= album->frameCount)
        return 0;
    char path[MAX_PATH] = "";
    if (!ShowOpenPictureDialog(owner, path, nullptr, IDS_PICTURE_FILES_FILTER, IDS_LOAD_PICTURE_FILE_TITLE))
        return 1;
    // loaded at the frame's size when the album shows it, else whole
    SIZE box = {};
    if (album->window) {
        box.cx = GetFrameWidth(album, item);
        box.cy = GetFrameHeight(album, item);
    }
    void* picture = LoadPictureDib(path, 0, &box);
    if (!picture)
        return 0;
    int animated = 0;
    void* block = MakeItemThumbnail(owner, album, item, path, picture, &animated);
    FreePtr(&picture);
    if (!block)
        return 0;
    SetItemThumbnail(album, item, block);
    if (album->window) {
        FreeSpreadBitmapCache(album);
        InvalidateRect(album->window, nullptr, FALSE);
    }
    return 1;
}
