// What the clipboard holds, as the context menus ask it. Until the album commands land, these are the
// only readers of the program's clipboard formats.
#include "ContextMenus.h"

static int HasFormat(const char* name)
{
    UINT format = RegisterClipboardFormatA(name);
    return format && IsClipboardFormatAvailable(format);
}

int ClipboardHasPictures(HWND)
{
    return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP) || HasFormat("album_atoms");
}

int ClipboardHasAlbums(HWND)
{
    return HasFormat("album_files");
}

int ClipboardHasSpread(HWND)
{
    return HasFormat("album_pages");
}
