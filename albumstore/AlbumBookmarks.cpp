// The bookmarks of an album and their tabs.
#include "AlbumBookmarks.h"
#include "AlbumRecord.h"
#include <string.h>

int DeleteBookmark(AlbumRecord* album, int slot)
{
    if (slot < 0 || slot >= ALBUM_BOOKMARK_COUNT)
        return 0;
    if (album->bookmarkTabs[slot] && IsWindow(album->bookmarkTabs[slot]))
        DestroyWindow(album->bookmarkTabs[slot]);
    for (int k = slot; k < ALBUM_BOOKMARK_COUNT - 1; k++) {
        album->bookmarks[k] = album->bookmarks[k + 1];
        album->bookmarkTabs[k] = album->bookmarkTabs[k + 1];
    }
    memset(&album->bookmarks[ALBUM_BOOKMARK_COUNT - 1], 0, sizeof(AlbumBookmark));
    album->bookmarkTabs[ALBUM_BOOKMARK_COUNT - 1] = nullptr;
    return 1;
}
