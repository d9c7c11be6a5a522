// Album commands and sharing, as the application frame uses them.
#pragma once
#include <windows.h>

void InitServiceParamBlock(void);
int LoadPluginMenu(void);
void UnloadPluginMenu(void);
int BindMailLibrary(void);
void FreeMailLibrary(void);
void RegisterAlbumClipboardFormats(void);

// What the album store asks of the album commands.
struct AlbumRecord;
int ClearAlbumContents(AlbumRecord* album); // empties every frame and deletes the items' files
