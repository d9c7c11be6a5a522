// Emptying an album: every filled frame loses its files.
#include "Commands.h"
#include "AlbumRecord.h"
#include "AlbumItemFiles.h"

int ClearAlbumContents(AlbumRecord* album)
{
    for (int i = 0; album->items && i < album->frameCount; i++)
        if (IsItemFilled(album, i) && !DeleteItemFiles(album->window, album, i, 0, 0))
            return 0;
    return 1;
}
