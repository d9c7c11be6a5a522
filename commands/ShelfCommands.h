// The shelf's commands that the album commands carry out on the shelf's focused album.
#pragma once
#include <windows.h>

struct AlbumRecord;

// Runs id on the focused album (null on an empty shelf); > 0 done, 0 nothing done or cancelled,
// -1 for ids the album commands do not take from the shelf.
int RunShelfCommand(HWND window, int id, AlbumRecord* focused);
// Whether RunShelfCommand has a row for id (the commands that add pictures aside).
int IsShelfAlbumCommand(int id);
