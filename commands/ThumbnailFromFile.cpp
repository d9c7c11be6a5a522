// A frame's thumbnail taken from another picture file, chosen in the picture dialog; the frame's
// own picture stays.
#include "AlbumCommandTargets.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumView.h"
#include "FileDialogs.h"
#include "FileKinds.h"
#include "PageGeometry.h"
#include "StringIds.h"
#include "Common.h"

// Has the user choose a picture, decodes it, makes a thumbnail from it and puts that in place of
// the frame's current one; a cancelled dialog returns 1, like success, while a bad frame number or
// a failed load returns 0.
int SetThumbnailFromFile(HWND owner, AlbumRecord* album, int item)
{
    if (!album || !album->items || item < 0 || item >= album->frameCount)
        return 0;
    char path[MAX_PATH] = "";
    if (!ShowOpenPictureDialog(owner, path, nullptr, IDS_PICTURE_FILES_FILTER, IDS_LOAD_PICTURE_FILE_TITLE))
        return 1;
    SIZE box = { 0, 0 };
    if (album->window)
        box = { GetFrameWidth(album, item), GetFrameHeight(album, item) };
    void* dib = LoadPictureDib(path, 0, &box);
    if (!dib)
        return 0;
    int animated = 0;
    void* thumbnail = MakeItemThumbnail(owner, album, item, path, dib, &animated);
    FreePtr(&dib);
    if (!thumbnail)
        return 0;
    // The old thumbnail is released only now, when its replacement exists, so each earlier return
    // leaves the frame unchanged.
    FreeItemThumbnail(album, item);
    SetItemThumbnail(album, item, thumbnail);
    FreeSpreadBitmapCache(album);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}
