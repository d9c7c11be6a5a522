// Spread and item index helpers, and the normalisation of the current spread's frames.
#include "AlbumViewSpreads.h"
#include "AlbumView.h"
#include "PageGeometry.h"

// Finds where spreads start and end in the item array and brings the current spread's frames into
// range. The searches compare the items' page numbers and rely on the array being sorted by page,
// with the items of one spread next to each other. Only the layout function changes the album: it
// corrects frames and stores their window positions.
static int HasItems(const AlbumRecord* album)
{
    return album && album->items && album->frameCount > 0;
}

// An empty album gives 0, which is no valid item, so callers check HasItems first.
static int ClampItem(const AlbumRecord* album, int n)
{
    if (n >= album->frameCount)
        n = album->frameCount - 1;
    return n < 0 ? 0 : n;
}

static uint16_t PageOf(const AlbumRecord* album, int n)
{
    return album->items[n].frameSpec.page;
}

// The end is exclusive: the index after the spread's last item.
int GetSpreadEndItem(const AlbumRecord* album, int n)
{
    return GetSpreadFirstItem(album, n) + CountSpreadItems(album, n);
}

// With pages 0, 0, 2, 2, 4 and the first spread current, the result is 2. On the last spread it is
// frameCount.
int GetNextSpreadFirstItem(const AlbumRecord* album)
{
    if (!HasItems(album))
        return 0;
    int first = ClampItem(album, album->spreadFirstItem);
    uint16_t page = PageOf(album, first);
    for (int i = first + 1; i < album->frameCount; i++)
        if (PageOf(album, i) > page)
            return i;
    return album->frameCount;
}

int GetPrevSpreadLastItem(const AlbumRecord* album)
{
    if (!HasItems(album) || album->spreadFirstItem <= 0)
        return 0;
    int first = ClampItem(album, album->spreadFirstItem);
    uint16_t page = PageOf(album, first);
    // With the same pages and item 4 current, the first item on page 4 or later is 4, so the
    // result is 3.
    for (int i = 0; i <= first; i++)
        if (PageOf(album, i) >= page)
            return i - 1 < 0 ? 0 : i - 1;
    return 0;
}

int GetItemPage(const AlbumRecord* album, int n)
{
    if (!HasItems(album))
        return 0;
    // An index past the end stands for the spread after the last one.
    if (n >= album->frameCount)
        return PageOf(album, album->frameCount - 1) + 2;
    return PageOf(album, n < 0 ? 0 : n);
}

int GetCurrentPage(const AlbumRecord* album)
{
    return GetItemPage(album, album ? album->spreadFirstItem : 0);
}

int FindSpreadOfPage(const AlbumRecord* album, int page)
{
    if (!HasItems(album))
        return 0;
    // Halving makes both pages of a spread match: 4 and 5 each give 2. A spread without items
    // gives frameCount.
    for (int i = 0; i < album->frameCount; i++)
        if (PageOf(album, i) / 2 == page / 2)
            return i;
    return album->frameCount;
}

int GetLastSpreadFirstItem(const AlbumRecord* album)
{
    return HasItems(album) ? GetSpreadFirstItem(album, album->frameCount - 1) : 0;
}

// Keeps a frame on the spread: a usable size, and at least 50 thousandths of it inside.
static void NormaliseFrame(AlbumRecord* album, int n)
{
    Srect& f = album->items[n].frameSpec.frame;
    // An upside-down frame is set to the middle third of the height.
    if (f.bottom < f.top) {
        f.top = 333;
        f.bottom = 666;
    }
    if (GetFrameWidth(album, n) < 8)
        f.right = (int16_t)(f.left + 100);
    if (GetFrameHeight(album, n) < 8)
        f.bottom = (int16_t)(f.bottom + 100);
    // Both edges move together, so the size is kept: 960 to 1100 becomes 950 to 1090.
    while (f.left > 950) {
        f.left--;
        f.right--;
    }
    while (f.top > 950) {
        f.top--;
        f.bottom--;
    }
    while (f.right < 50) {
        f.left++;
        f.right++;
    }
    while (f.bottom < 50) {
        f.top++;
        f.bottom++;
    }
}

int LayoutCurrentSpread(AlbumRecord* album)
{
    if (!HasItems(album))
        return 0;
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int count = CountSpreadItems(album, first);
    for (int i = 0; i < count; i++) {
        int n = first + i;
        NormaliseFrame(album, n);
        // Each frame is corrected, but the position array holds only SPREAD_ITEM_MAX entries; the
        // returned count may be larger.
        if (i >= SPREAD_ITEM_MAX)
            continue;
        int x = GetSpreadLeft(album) + GetFrameLeft(album, n);
        // Mirrored in the window: with a width of 1000, a frame 200 wide at 100 moves to 700.
        if (IsRightToLeft(album))
            x = GetAlbumWindowWidth(album) - x - GetFrameWidth(album, n);
        album->spreadItemPositions[i].x = x;
        album->spreadItemPositions[i].y = GetSpreadTop(album) + GetFrameTop(album, n);
    }
    return count;
}
