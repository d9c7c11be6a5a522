// Spreads of an album: the frames of one page pair share its page number.
#include "AlbumSpreads.h"
#include "AlbumRecord.h"

// Finds the frames that share a page number with item n by scanning the album's items. An n out of
// range is pulled to the nearest item, and a missing or empty table gives 0.
static int ClampItem(const AlbumRecord* album, int n)
{
    if (n >= album->frameCount)
        n = album->frameCount - 1;
    return n < 0 ? 0 : n;
}

int CountSpreadItems(const AlbumRecord* album, int n)
{
    if (!album->items || album->frameCount <= 0)
        return 0;
    uint16_t page = album->items[ClampItem(album, n)].frameSpec.page;
    int count = 0;
    // Stops at the first higher page, so items must stand in rising page order.
    for (int i = 0; i < album->frameCount && album->items[i].frameSpec.page <= page; i++)
        if (album->items[i].frameSpec.page == page)
            count++;
    return count;
}

int GetSpreadFirstItem(const AlbumRecord* album, int n)
{
    if (!album->items || album->frameCount <= 0)
        return 0;
    uint16_t page = album->items[ClampItem(album, n)].frameSpec.page;
    for (int i = 0; i < album->frameCount; i++)
        if (album->items[i].frameSpec.page == page)
            return i;
    return 0;
}
