// Which picture an arrow key steps to.
#include "PictureStepping.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "Common.h"

// Decides the direction of an arrow key and searches from the current picture, wrapping round, for
// the next one that can be shown.
int IsForwardStepKey(WPARAM key, int rightToLeft)
{
    if (key == VK_DOWN)
        return 1;
    if (key == VK_RIGHT)
        return !rightToLeft;
    if (key == VK_LEFT)
        return rightToLeft;
    return 0;
}

int FindSteppedIndex(int count, int current, int forward, int (*qualifies)(void*, int), void* context)
{
    // The current index is never tried, so a count of 1 gives -1. With 5 items, forward from 4
    // tries 0 first and back from 0 tries 4.
    for (int n = 1; n < count; n++) {
        int i = forward ? (current + n) % count : (current - n + count) % count;
        if (i >= 0 && qualifies(context, i))
            return i;
    }
    return -1;
}

struct AlbumStepContext {
    const AlbumRecord* album;
    char* path;
};

static int AlbumItemQualifies(void* context, int i)
{
    AlbumStepContext* c = (AlbumStepContext*)context;
    // Each try overwrites path; the search stops at the first success, so path then belongs to the
    // item found.
    return IsItemFilled(c->album, i) && GetItemPicturePath(c->album, i, c->path) && CheckFileExistence(c->path) == 1;
}

int FindSteppedAlbumItem(const AlbumRecord* album, int current, int forward, char* path)
{
    path[0] = 0;
    if (!album || !album->items || album->frameCount <= 0)
        return -1;
    // An invalid start makes item 0 the first tried going forward, and the last item going back.
    if (current < 0 || current >= album->frameCount)
        current = forward ? album->frameCount - 1 : 0;
    AlbumStepContext context = { album, path };
    int found = FindSteppedIndex(album->frameCount, current, forward, AlbumItemQualifies, &context);
    if (found < 0)
        path[0] = 0;
    return found;
}
