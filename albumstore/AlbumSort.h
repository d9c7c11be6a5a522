// Sorting an album's items by name, size, file date or shot date, and the shelf's albums by title.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum { SORT_KEY_NAME = 0, SORT_KEY_SIZE = 1, SORT_KEY_FILE_DATE = 2, SORT_KEY_SHOT_DATE = 3 };

// > 0 when record i belongs after record j.
typedef int (*ItemComparator)(AlbumRecord* album, int i, int j, int descending);

int CompareItemsByName(AlbumRecord* album, int i, int j, int descending);
int CompareItemsBySize(AlbumRecord* album, int i, int j, int descending);
int CompareItemsByFileDate(AlbumRecord* album, int i, int j, int descending);
int CompareItemsByShotDate(AlbumRecord* album, int i, int j, int descending);

// Stable merge sort of the first count records. With keepPlaces every position keeps its page
// number and its frame and text-box rectangles, so only the contents change places; without it
// whole records move (the re-lay of pages). Out of memory: nothing happens, 0.
int MergeSortItems(AlbumRecord* album, int count, ItemComparator cmp, int descending, int keepPlaces = 1);

// Sorts and saves; 0 when the index cannot be loaded.
int SortAlbumByKey(AlbumRecord* album, int key, int descending);

int CompareAlbumTitles(int i, int j, int descending);
// Asks to close open album windows first; 0 when a move failed.
int SortAlbumsByTitle(HWND owner, int command);
