// The transparent colour of an item's picture, for an open album or straight from a closed one's index.
#include "AlbumView.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "Common.h"

COLORREF GetItemTransparentColor(AlbumRecord* album, int n)
{
    char path[MAX_PATH];
    // the picture path comes from the loaded record, or else from the item's entry in the index
    if (!album || n < 0 || n >= album->frameCount || !GetItemPicturePath(album, n, path))
        return CLR_INVALID;
    return GetTransparentColor(path);
}
