// What the frame calls of the album window until it exists.
#include "albumview/AlbumView.h"

int IsAlbumWindow(HWND)
{
    return 0;
}
int LoadPageFlipRenderer(void)
{
    return 0;
}
void UnloadPageFlipRenderer(int) {}

#include "albumstore/AlbumRecord.h"

void SuspendAlbumAnimation(void) {}
void ResumeAlbumAnimation(void) {}
int StopAlbumThumbnailThread(AlbumRecord*)
{
    return 0;
}
void FreeSpreadBitmapCache(AlbumRecord*) {}
void ClearSelection(AlbumRecord*) {}
void RelayAlbumPages(AlbumRecord*) {}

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

int LayoutCurrentSpread(AlbumRecord* album)
{
    return CountSpreadItems(album, album->spreadFirstItem);
}

COLORREF GetItemTransparentColor(AlbumRecord*, int)
{
    return (COLORREF)-1;
}
int GetSpreadLeft(AlbumRecord*)
{
    return 0;
}
int GetSpreadTop(AlbumRecord*)
{
    return 0;
}
int GetSpreadRight(AlbumRecord* album)
{
    return 610 * (album->zoom ? album->zoom : 100) / 100;
}
int GetSpreadBottom(AlbumRecord* album)
{
    return 434 * (album->zoom ? album->zoom : 100) / 100;
}
