// The dialog that renames an item's file.
#pragma once
#include <windows.h>

struct AlbumRecord;

// Asks a new name for item i's file (its extension kept when none is typed) and renames it; 0 when the
// item has no file, 1 otherwise (also on Cancel).
int RenameItemFile(HWND owner, AlbumRecord* album, int i);
