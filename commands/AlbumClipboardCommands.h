// The album window's clipboard commands.
#pragma once
#include <windows.h>

struct AlbumRecord;

// The picture as CF_DIB and, with an album, its selected items (the focus item counts) with their
// picture, sound and text files as "album_atoms". 1 ok.
int CopyItemsToClipboard(HWND owner, const void* picture, AlbumRecord* album);
// SELDATADIALOG for mode 1 copy, 2 paste, 3 delete: 1 picture data, 2 spread data, 0 cancelled.
int AskWhichClipboardData(HWND owner, int mode);
// 20031, 20033, 20501, 20502: 0 failed, 1 picture data copied, 2 spread data copied.
int CopyToClipboardCommand(HWND owner, AlbumRecord* album, int frame, int command);
// 20025, 20029, 20503 at the insert position: 1 handled.
int PasteFromClipboardCommand(HWND owner, AlbumRecord* album, int position, int command);
// The album's current spread as "album_pages"; the spread back into the album. 1 ok.
int CopySpreadToClipboard(HWND owner, AlbumRecord* album);
int PasteSpreadFromClipboard(HWND owner, AlbumRecord* album);
