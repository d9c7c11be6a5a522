// Fills what the window snapshots ask of the views: the books of the shelf and the frames of a spread.
#include "SnapshotHostSetup.h"
#include "WindowSnapshot.h"
#include "AlbumHitTest.h"
#include "AlbumRecord.h"
#include "AlbumSpreads.h"
#include "AlbumView.h"
#include "AlbumWindowInternal.h"
#include "Bookshelf.h"
#include "BookshelfView.h"

// Gives the window snapshots the rectangles of what a window shows: the visible books of a shelf,
// or the frames of an album's current spread. The result is the number of entries filled, at most
// max, and 0 for other windows.
static int MarkedRects(HWND window, RECT* rects, int max)
{
    int count = 0;
    if (IsBookshelfWindow(window)) {
        for (int n = 0; n < AlbumTable.count && count < max; n++)
            if (IsBookVisible(n, nullptr, nullptr) && GetBookRect(n, &rects[count]))
                count++;
        return count;
    }
    AlbumRecord* album;
    if (!IsAlbumWindow(window) || !GetAlbumByWindow(window, &album) || !album->items)
        return 0;
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int end = first + CountSpreadItems(album, first);
    // count advances only on success, so an item without a rectangle leaves no gap.
    for (int n = first; n < end && n < album->frameCount && count < max; n++)
        if (GetItemRect(album, n, &rects[count], 0))
            count++;
    return count;
}

void InstallSnapshotHost(void)
{
    WindowSnapshotHost.MarkedRects = MarkedRects;
}
