// Splitting an album after a spread into a new album, and appending one album to another.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum { ALBUM_FRAME_LIMIT = 32767 };

// Frames a..count-1 go to a new album inserted right after it; the caller's pointer is set again
// (the table may move). 1 when the new album was written; on failure both albums stay as they were.
int SeparateAlbum(HWND owner, AlbumRecord** album, int a, const char* title);
// Appends every frame of album s to album t and deletes s. On failure both stay as they were.
int MergeAlbumInto(HWND owner, int t, int s, int interactive);
