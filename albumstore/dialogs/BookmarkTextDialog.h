// The bookmark text dialog and the album command that adds a bookmark with it.
#pragma once
#include <windows.h>

struct AlbumRecord;

// BOOKMARKTEXTDIALOG over text (BOOKMARK_TEXT_MAX + 1 bytes); 1 on OK.
int AskBookmarkText(HWND owner, char* text);
// The album command: asks the text and adds a bookmark at the page under the insert point.
void AddBookmarkFromDialog(HWND owner, AlbumRecord* album);
