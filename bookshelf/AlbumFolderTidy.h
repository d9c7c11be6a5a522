// The album folder of the active shelf made ready for loading: the program's own leftovers gone
// and the album folders named 0, 1, 2 ... in their order (the load gives a folder without an
// index a fresh one).
#pragma once
#include <windows.h>
#include <stdint.h>

// 1 for the names of the program's own temporary files ("zl" + 6 hex digits + ".tmp", "~zlwtest.tmp").
int IsOwnLeftoverFileName(const char* name);
// Sort key of an album folder name: a name of decimal digits only keeps its number; any other name
// takes *nextOther (10000, 10001, ... in the order they come), which then grows.
uint64_t AlbumFolderSortKey(const char* name, uint64_t* nextOther);

// Tidies and renumbers the album folder; *count gets the number of album folders 0 .. count-1.
// 1 ok; 0 without memory (message 1602 shown). A folder that cannot take its name ends the count.
int TidyAlbumFolder(HWND owner, const char* folder, int* count);
// Without writing anything: the number of consecutive album folders 0, 1, 2 ... that exist.
int CountAlbumFolders(const char* folder);
