// Link and control-button items, and free text on the spread.
#pragma once
#include <windows.h>

struct AlbumRecord;

int AddUrlLinkItem(HWND owner, AlbumRecord* album, int position);
int EditUrlLinkItem(HWND owner, AlbumRecord* album, int frame);
int AddControlButtonItem(HWND owner, AlbumRecord* album, int position);
int EditControlButtonItem(HWND owner, AlbumRecord* album, int frame);
// Runs a control button's command word for a frame; 1 ran, 0 not allowed, failed or unknown.
int RunControlButtonCommand(AlbumRecord* album, int frame, int word);
// The control word OK of the control-button dialog makes: the checked radio button (0: none),
// the typed page number for a jump; oldWord when nothing is checked.
int ControlWordFromChoice(int checkedRadio, int pageNumber, int oldWord);
// The page a jump to page index goes to: the page itself inside the album, else its last page.
int ControlJumpPage(const AlbumRecord* album, int page);
// "<editor> \"<path>\"" (notepad.exe for an empty editor) into out; 0 when it does not fit or the
// path holds a quote.
int BuildTextEditorCommand(const char* editor, const char* path, char* out, int size);
int AddFreeText(HWND owner, AlbumRecord* album);
