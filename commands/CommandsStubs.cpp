// What the frame calls of the album commands until they exist.
#include "commands/Commands.h"

// Empty bodies and fixed answers meet the plug-in, mail and clipboard calls; only
// ClearAlbumContents does real work.
void InitServiceParamBlock(void) {}
int LoadPluginMenu(void)
{
    return 1;
}
void UnloadPluginMenu(void) {}
int BindMailLibrary(void)
{
    return 0;
}
void FreeMailLibrary(void) {}
void RegisterAlbumClipboardFormats(void) {}

#include "albumstore/AlbumRecord.h"
#include "albumstore/AlbumStoreServices.h"

int ClearAlbumContents(AlbumRecord* album)
{
    // Stops at the first item whose files cannot be deleted, leaving later frames untouched.
    for (int i = 0; album->items && i < album->frameCount; i++)
        if (IsItemFilled(album, i) && !DeleteItemFiles(album->window, album, i, 0, 0))
            return 0;
    return 1;
}
