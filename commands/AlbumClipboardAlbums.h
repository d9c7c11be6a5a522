// Whole albums through the clipboard ("album_files").
#pragma once
#include <windows.h>

struct AlbumRecord;

// The album, or the shelf's selected albums, as album files on the clipboard. 1 ok or nothing to do.
int CopyAlbumsToClipboard(HWND owner, AlbumRecord* album);
// New albums at position from the clipboard's album files. 1 ok (or nothing there), 0 failed.
int PasteAlbumsFromClipboard(HWND owner, int position);
// The same from a block already read; a failure removes every album it made.
int PasteAlbumFilesBlock(HWND owner, const void* block, int position);
