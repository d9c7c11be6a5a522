// An item's picture as its frame shows it, and changing the format of an item's picture file.
#pragma once
#include <windows.h>

struct AlbumRecord;

// Save-format codes the conversion takes besides COMMON's format codes.
enum { CONVERT_TO_JPEG = 8192 }; // JPEG, every JPEG or Exif JPEG left as it is

// Item i's picture as the frame shows it (a new DIB, null when none). mode goes to the loader; from a
// size of enough on the thumbnail does; colour (or null) receives the transparent or background colour,
// else a keyed picture comes composed onto white; rotate applies the item's rotation.
void* BuildItemPictureDib(HWND owner, AlbumRecord* album, int i, int mode, const SIZE* enough,
                          COLORREF* colour, int rotate);
// Converts item i's picture file to the target format (8192 JPEG, 10, 98, 2 GIF, 6 BMP, 75 PNG,
// 164 JPEG 2000) and updates the record and its thumbnail. askMode is the quality dialog's (0: none;
// the album window's dialogs go through their own callers); quality -1: remembered or the program's.
// 1 converted or nothing to do, 0 when the picture could not be built or written.
int ConvertItemPictureFormat(HWND owner, AlbumRecord* album, int item, int target, int force, int askMode,
                             int albumWide, int quality);
