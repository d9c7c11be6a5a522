// The bookmarks of an album and their tabs.
#pragma once
#include <windows.h>

struct AlbumRecord;

int DeleteBookmark(AlbumRecord* album, int slot);
// Stores a bookmark in the first free slot; position is a page (pageGiven) or a frame index.
// Colour -1 picks one at random. 0 when all slots are used (message 1438).
int AddBookmark(AlbumRecord* album, const char* text, int position, int colour, int pageGiven);
int MoveBookmark(AlbumRecord* album, int slot, int page);
void SortBookmarks(AlbumRecord* album);
int CountBookmarks(const AlbumRecord* album);
// Page of the side of its spread the frame lies on; first frame on a page's side.
int GetItemSidePage(const AlbumRecord* album, int frame);
int FirstFrameOnPage(const AlbumRecord* album, int page);
