// Re-laying an album's items when it opens: unplaced frames go after the last placed spread and
// gaps between spreads close up.
#include "AlbumStoreHost.h"
#include "AlbumView.h"
#include "AlbumCovers.h"
#include "PageLayoutFile.h"
#include "Common.h"
#include <algorithm>
#include <vector>

enum { PAGE_UNPLACED = 0x7fff };

static int IsFrameInvalid(const AlbumItemRecord& item)
{
    const Srect& f = item.frameSpec.frame;
    return IsSrectEmpty(&f) || f.right <= 0 || f.bottom <= 0 || f.left >= 1000 || f.top >= 1000 ||
           (int16_t)item.frameSpec.page < 0;
}

static int SortPage(const AlbumItemRecord& item)
{
    int16_t page = (int16_t)item.frameSpec.page;
    return page < 0 ? (int)PAGE_UNPLACED : page;
}

// Stable sort by page, carrying each item's thumbnail block with it.
static void SortItemsByPage(AlbumRecord* album)
{
    int count = album->frameCount;
    std::vector<int> order(count);
    for (int i = 0; i < count; i++)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [album](int a, int b) { return SortPage(album->items[a]) < SortPage(album->items[b]); });
    std::vector<AlbumItemRecord> items(album->items, album->items + count);
    std::vector<void*> blocks(count, nullptr);
    if (album->thumbnails)
        blocks.assign(album->thumbnails, album->thumbnails + count);
    for (int i = 0; i < count; i++) {
        album->items[i] = items[order[i]];
        if (album->thumbnails)
            album->thumbnails[i] = blocks[order[i]];
    }
}

// Items from..count-1 take the layout's frames in turn, a new spread after every n frames.
static void LayOutItems(AlbumRecord* album, int from, int page, const FrameSpec* layouts,
                        const uint32_t* flags, int n)
{
    for (int i = from, j = 0; i < album->frameCount; i++) {
        AlbumItemRecord& item = album->items[i];
        item.frameSpec = layouts[j];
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
    HostSuspendAlbumAnimation();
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
            SortItemsByPage(album);
            int placed = album->frameCount - invalid;
            if (invalid)
                LayOutItems(album, placed, album->items[placed - 1].frameSpec.page + 2, layouts, flags, n);
        }
        CloseSpreadGaps(album);
    }
    FreePtr(&layouts);
    FreePtr(&flags);
    SetCursor(old);
    HostResumeAlbumAnimation();
}
