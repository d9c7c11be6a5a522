// The bookmarks of an album and their tabs.
#pragma once

struct AlbumRecord;

int DeleteBookmark(AlbumRecord* album, int slot);
