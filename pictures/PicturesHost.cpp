// The picture windows' calls to the album commands, through the host record the top fills.
#include "PicturesHost.h"

// Forwards album commands through one global record of function pointers. The record has static
// storage, so its entries start null, and each wrapper tests its entry at every call, so an entry
// may be set or swapped at run time. A result of 0 therefore has two readings, no entry or the
// command's own 0, and callers cannot tell them apart.
PicturesHostRecord PicturesHost;

int HostRunControlButtonCommand(AlbumRecord* album, int frame, int word)
{
    return PicturesHost.RunControlButtonCommand ? PicturesHost.RunControlButtonCommand(album, frame, word)
                                                : 0;
}

int HostRunPrintCentre(HWND owner, const char* path, AlbumRecord* album, int kind)
{
    return PicturesHost.RunPrintCentre ? PicturesHost.RunPrintCentre(owner, path, album, kind) : 0;
}

int HostMailPictureFile(HWND owner, const char* picture, const char* memo, const char* sound, int kind)
{
    return PicturesHost.MailPictureFile ? PicturesHost.MailPictureFile(owner, picture, memo, sound, kind) : 0;
}

int HostRunPicturePlugin(HWND owner, int command, void** dib, const char* path)
{
    return PicturesHost.RunPicturePlugin ? PicturesHost.RunPicturePlugin(owner, command, dib, path) : 0;
}

int HostPrintCalendarPages(HWND owner, const void* dib, const char* documentName)
{
    return PicturesHost.PrintCalendarPages ? PicturesHost.PrintCalendarPages(owner, dib, documentName) : 0;
}

int HostPrintAlbumCatalog(HWND owner, AlbumRecord* album)
{
    return PicturesHost.PrintAlbumCatalog ? PicturesHost.PrintAlbumCatalog(owner, album) : 0;
}

// Without an entry a picture simply counts as having no such data.
int HostHasPimData(const char* path)
{
    return PicturesHost.HasPimData ? PicturesHost.HasPimData(path) : 0;
}
