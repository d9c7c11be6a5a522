// Album commands and sharing, as the program's top uses them.
#pragma once
#include <windows.h>

struct AlbumRecord;

void InitServiceParamBlock(void);
int LoadPluginMenu(void);
void UnloadPluginMenu(void);
int BindMailLibrary(void);
void FreeMailLibrary(void);
void RegisterAlbumClipboardFormats(void);
int ClearAlbumContents(AlbumRecord* album); // empties every frame and deletes the items' files
