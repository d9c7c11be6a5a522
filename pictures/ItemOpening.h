// Opening a file for viewing by its kind: outside programs, movies, web links, the picture windows.
#pragma once
#include <windows.h>

// 1 when the file was shown or handed on, 0 when not (the user was told where the cause is known).
// albumSlot -1 for files outside albums; playSound plays the item's sound; plainWindow always opens
// a framed image window and uses no outside program.
int OpenItemFile(HWND owner, const char* path, int albumSlot, int itemIndex, int playSound, int plainWindow);

// The number of the Kanren option for a file of this format code, -1 for none.
int KanrenNumberOfFile(int formatCode, const char* path);

enum { ITEM_OPEN_INSIDE = 0, ITEM_OPEN_PROGRAM = 1, ITEM_OPEN_LOCKED_INSIDE = 2, ITEM_OPEN_MOVIE = 3 };
// How a file of this kind opens with the current Kanren options. ITEM_OPEN_PROGRAM fills program.
int ChooseItemOpening(int kind, const char* path, int locked, int plainWindow, char* program, int size);

// The file a "file:" link names inside the album's HTML folder; 0 when it leads out of the folder.
int ResolveHtmlLinkTarget(const char* htmlFolder, const char* rest, char* out, int size);
