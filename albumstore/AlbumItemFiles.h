// Deleting the files of one item with its frame (AlbumItemMoves.cpp); its sound is found by AlbumFolder.h.
#pragma once
#include "AlbumFolder.h"
#include <windows.h>

struct AlbumRecord;

// Deletes item i's picture, sound and memo files and clears the frame (or removes it). 1 ok.
// (into the trash album first when asked and the option TrashAbm is on; when that copy fails the
// files are kept and 0 returned).
int DeleteItemFiles(HWND owner, AlbumRecord* album, int i, int removeFrame, int toTrash);
