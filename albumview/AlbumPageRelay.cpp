// Re-laying an album's items when it opens: unplaced frames go after the last placed spread and
// gaps between spreads close up.
#include "AlbumView.h"
#include "AlbumCovers.h"
#include "PageLayoutFile.h"
#include "Common.h"
#include "AlbumWorkers.h"
#include "AlbumSort.h"

// Puts an album's items in page order, gives frames to those without a usable one and renumbers
// the pages without gaps. RelayAlbumPages marks the bad frames with PAGE_UNPLACED, sorts them to
// the end, lays them out from there and closes the gaps last, since that pass needs ascending
// pages. If no layout frames can be read, the items stay untouched.
enum { PAGE_UNPLACED = 0x7fff };

static int IsFrameInvalid(const AlbumItemRecord& item)
{
    // A frame partly outside 0..1000 still counts: left -50 with right 100 passes, but right 0 or
    // left 1000 does not.
    const Srect& f = item.frameSpec.frame;
    return IsSrectEmpty(&f) || f.right <= 0 || f.bottom <= 0 || f.left >= 1000 || f.top >= 1000 ||
           (int16_t)item.frameSpec.page < 0;
}

static int SortPage(const AlbumItemRecord& item)
{
    int16_t page = (int16_t)item.frameSpec.page;
    return page < 0 ? (int)PAGE_UNPLACED : page;
}

// Stable sort by page; whole records move, each with its thumbnail block.
static int ComparePages(AlbumRecord* album, int i, int j, int)
{
    return SortPage(album->items[i]) - SortPage(album->items[j]);
}

// Items from..count-1 take the layout's frames in turn, a new spread after every n frames.
static void LayOutItems(AlbumRecord* album, int from, int page, const FrameSpec* layouts,
                        const uint32_t* flags, int n)
{
    for (int i = from, j = 0; i < album->frameCount; i++) {
        AlbumItemRecord& item = album->items[i];
        item.frameSpec = layouts[j];
        // The copied layout frame brings its own page number, so the page is set after the copy.
        item.frameSpec.page = (uint16_t)page;
        PutDefFrameFlags(&item, flags[j]);
        if (++j == n) {
            j = 0;
            page += 2;
        }
    }
}

static void CloseSpreadGaps(AlbumRecord* album)
{
    // Starting at -2 lets the first page be at most 0. Pages 0, 2, 6, 6, 8 become 0, 2, 4, 4, 6:
    // the jump to 6 sets shift to 2, which all later items inherit.
    int previous = -2, shift = 0;
    for (int i = 0; i < album->frameCount; i++) {
        int page = album->items[i].frameSpec.page - shift;
        if (page > previous + 2) {
            shift += page - (previous + 2);
            page = previous + 2;
        }
        album->items[i].frameSpec.page = (uint16_t)page;
        previous = page;
    }
}

void RelayAlbumPages(AlbumRecord* album)
{
    if (!album || !album->items || album->frameCount <= 0)
        return;
    EnsureAlbumCovers(album);
    SuspendAlbumAnimation();
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    FrameSpec* layouts = nullptr;
    uint32_t* flags = nullptr;
    int n = ReadPageLayoutFrames(album, &layouts, &flags);
    if (n > 0 && layouts && flags) {
        int invalid = 0;
        for (int i = 0; i < album->frameCount; i++)
            if (IsFrameInvalid(album->items[i])) {
                album->items[i].frameSpec.page = PAGE_UNPLACED;
                invalid++;
            }
        if (invalid == album->frameCount) {
            LayOutItems(album, 0, 0, layouts, flags, n);
        } else {
            MergeSortItems(album, album->frameCount, ComparePages, 0, 0);
            // The sort has put the valid items in 0..placed-1. With 7 items, 2 of them invalid,
            // and item 4 on page 8, the two are laid out from page 10.
            int placed = album->frameCount - invalid;
            if (invalid)
                LayOutItems(album, placed, album->items[placed - 1].frameSpec.page + 2, layouts, flags, n);
        }
        CloseSpreadGaps(album);
    }
    FreePtr(&layouts);
    FreePtr(&flags);
    SetCursor(old);
    ResumeAlbumAnimation();
}
