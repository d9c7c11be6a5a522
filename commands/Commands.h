// Album commands and sharing, as the application frame uses them.
#pragma once
#include <windows.h>

void InitServiceParamBlock(void);
int LoadPluginMenu(void);
void UnloadPluginMenu(void);
int BindMailLibrary(void);
void FreeMailLibrary(void);
void RegisterAlbumClipboardFormats(void);
