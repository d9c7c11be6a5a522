// Where an album's items lie: a link folder of its own, or a CD; moving items out there and back in.
#pragma once
#include "AlbumFolder.h"
#include <windows.h>

struct AlbumRecord;

// Moves (move 1, copying when moving fails) or copies item i's picture with its memo and sound into
// folder; the item becomes a linked item there. 1 done or nothing to do, 0 failed (item unchanged).
int MoveItemToFolder(AlbumRecord* album, int i, const char* folder, int move);
// MoveItemToFolder for every frame holding a picture, with progress (abortable as asked).
void MoveItemsToFolder(AlbumRecord* album, const char* folder, int abortable, int move);
// Brings linked item i's files into the album folder (asking for its disc, retrying on failure) and
// makes it an ordinary item; converted as the option Jpeg says. 1 done, 0 not done.
int MoveLinkedItemIntoAlbum(HWND owner, AlbumRecord* album, int i, int move);
