// The clipboard formats for albums, pages and files, registered at start-up.
#include "Commands.h"
#include "ClipboardTransfer.h"

void RegisterAlbumClipboardFormats(void)
{
    RegisterClipboardFormatsOnce();
}
