// The bookmarks of an album and their tabs.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum { BOOKMARK_TEXT_MAX = 28 };

// The bookmark windows of an open album, made by the album window; null fields: no windows.
struct BookmarkWindowsHostRecord {
    int (*RebuildBookmarkWindows)(AlbumRecord* album,
                                  const POINT* screen); // the list at screen, or its own place
    int (*CreateBookmarkTab)(AlbumRecord* album, int slot);
    void (*DestroyBookmarkWindows)(AlbumRecord* album);
};
extern BookmarkWindowsHostRecord BookmarkWindowsHost;

int DeleteBookmark(AlbumRecord* album, int slot);
// Destroys every bookmark window, clears all bookmarks and repaints the owner.
void ClearBookmarks(HWND owner, AlbumRecord* album);
// Clears all bookmarks; in list mode with an open window the windows are rebuilt (the list goes).
void ResetBookmarks(AlbumRecord* album);
// Stores a bookmark in the first free slot; position is a page (pageGiven) or a frame index.
// Colour -1 picks one at random. 0 when all slots are used (message 1438).
int AddBookmark(AlbumRecord* album, const char* text, int position, int colour, int pageGiven);
int MoveBookmark(AlbumRecord* album, int slot, int page);
void SortBookmarks(AlbumRecord* album);
int CountBookmarks(const AlbumRecord* album);
// Page of the side of its spread the frame lies on; first frame on a page's side.
int GetItemSidePage(const AlbumRecord* album, int frame);
int FirstFrameOnPage(const AlbumRecord* album, int page);
