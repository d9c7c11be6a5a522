// What the frame calls of the album commands until they exist.
#include "commands/Commands.h"

void InitServiceParamBlock(void) {}
int LoadPluginMenu(void) { return 1; }
void UnloadPluginMenu(void) {}
int BindMailLibrary(void) { return 0; }
void FreeMailLibrary(void) {}
void RegisterAlbumClipboardFormats(void) {}
