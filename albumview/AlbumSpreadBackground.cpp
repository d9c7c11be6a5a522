/*
 * Lends out the album window's cached spread bitmap, but only while neither cover is showing.
 */
#include "AlbumSpreadBackground.h"
#include "AlbumRecord.h"
#include "AlbumWindowInternal.h"

HBITMAP GetSpreadBackgroundBitmap(AlbumRecord* album)
{
    if (!album || !album->window || album->frontCoverShown || album->backCoverShown)
        return nullptr;
    return (HBITMAP)album->cachedObjects[CACHED_SPREAD_BACKGROUND];
}
