// Album commands and sharing, as the program's top uses them.
#pragma once
#include <windows.h>

struct AlbumRecord;

int LoadPluginMenu(void);
void UnloadPluginMenu(void);
int BindMailLibrary(void);
void FreeMailLibrary(void);
void RegisterAlbumClipboardFormats(void);
int ClearAlbumContents(AlbumRecord* album); // empties every frame and deletes the items' files
// Bytes of the picture, sound and memo files of every filled frame (asking for discs of missing linked files).
unsigned long long GetAlbumDataSize(AlbumRecord* album);
// The album's data into a folder the user chooses, as linked items. 1 done or cancelled, 0 failed.
int MoveAlbumDataOut(HWND owner, AlbumRecord* album);
