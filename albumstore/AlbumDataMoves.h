// An album's data moved out of the album folder as linked items, and linked data brought back in.
#pragma once
#include <windows.h>

struct AlbumRecord;

// Moves every picture of the album, with its memo and sound, into folder as linked items (abortable
// progress) and writes the index back when this call loaded it. 1 done (also when aborted), 0 failed.
int MoveAlbumDataToFolder(HWND owner, AlbumRecord* album, const char* folder);
// Brings the album's linked files into its folder (moved with move set, else copied); frames linking
// a file an earlier frame links are emptied after a question. Clears the link folder. 1 done or
// declined, 0 failed.
int MoveAlbumDataIn(HWND owner, AlbumRecord* album, int move);
