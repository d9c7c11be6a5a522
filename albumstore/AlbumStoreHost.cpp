// The album store's calls up to the windows, through the one record the top fills in.
#include "AlbumStoreHost.h"
#include "AlbumRecord.h"

// Passes the album store's requests up to the windows through one global table of function
// pointers. The record has static storage, so its entries are null until the program's top or a
// test fills them in. Each wrapper tests its own entry on every call, so a partly filled record
// works too. Without an entry the wrapper does nothing or returns a fixed fallback, mostly 0 or
// null; the spread rectangle, the album folder and the quality question have fallbacks of their
// own.
AlbumStoreHostRecord AlbumStoreHost;

void HostSuspendAlbumAnimation(void)
{
    // Install this entry together with ResumeAlbumAnimation: AnimationPause calls both, and with
    // only one set the pair would be unbalanced.
    if (AlbumStoreHost.SuspendAlbumAnimation)
        AlbumStoreHost.SuspendAlbumAnimation();
}

void HostResumeAlbumAnimation(void)
{
    if (AlbumStoreHost.ResumeAlbumAnimation)
        AlbumStoreHost.ResumeAlbumAnimation();
}

int HostStopAlbumThumbnailThread(AlbumRecord* album)
{
    return AlbumStoreHost.StopAlbumThumbnailThread ? AlbumStoreHost.StopAlbumThumbnailThread(album) : 0;
}

void HostFreeSpreadBitmapCache(AlbumRecord* album)
{
    if (AlbumStoreHost.FreeSpreadBitmapCache)
        AlbumStoreHost.FreeSpreadBitmapCache(album);
}

void HostClearSelection(AlbumRecord* album)
{
    if (AlbumStoreHost.ClearSelection)
        AlbumStoreHost.ClearSelection(album);
}

void HostRemoveFromSelection(AlbumRecord* album, int frame, int shiftHigher)
{
    // The entry returns an int, which is dropped here.
    if (AlbumStoreHost.RemoveFromSelection)
        AlbumStoreHost.RemoveFromSelection(album, frame, shiftHigher);
}

int HostOpenAlbumWindow(HWND owner, AlbumRecord* album, int show)
{
    return AlbumStoreHost.OpenAlbumWindow ? AlbumStoreHost.OpenAlbumWindow(owner, album, show) : 0;
}

void HostRelayAlbumPages(AlbumRecord* album)
{
    if (AlbumStoreHost.RelayAlbumPages)
        AlbumStoreHost.RelayAlbumPages(album);
}

int HostLayoutCurrentSpread(AlbumRecord* album)
{
    return AlbumStoreHost.LayoutCurrentSpread ? AlbumStoreHost.LayoutCurrentSpread(album) : 0;
}

COLORREF HostGetItemTransparentColor(AlbumRecord* album, int i)
{
    // -1 is 0xFFFFFFFF. An RGB colour has a zero top byte, so this cannot be mistaken for a real
    // one.
    return AlbumStoreHost.GetItemTransparentColor ? AlbumStoreHost.GetItemTransparentColor(album, i)
                                                  : (COLORREF)-1;
}

// Without an album window the spread is the two pages at the album's zoom, from the top left.
HBITMAP HostGetSpreadBackground(AlbumRecord* album)
{
    // The bitmap belongs to the window, so the caller must not delete it.
    return AlbumStoreHost.GetSpreadBackground ? AlbumStoreHost.GetSpreadBackground(album) : nullptr;
}

void HostGetSpreadRect(AlbumRecord* album, RECT* out)
{
    if (AlbumStoreHost.GetSpreadRect) {
        AlbumStoreHost.GetSpreadRect(album, out);
        return;
    }
    // A stored zoom of 0 counts as 100, otherwise the rectangle would be empty.
    int zoom = album->zoom ? album->zoom : 100;
    out->left = 0;
    out->top = 0;
    // Multiplies before dividing: in whole numbers 50 / 100 is 0, so dividing first would lose
    // every zoom below 100.
    out->right = ALBUM_SPREAD_WIDTH * zoom / 100;
    out->bottom = ALBUM_SPREAD_HEIGHT * zoom / 100;
}

void HostCloseImageWindowsOfAlbums(int first, int last)
{
    if (AlbumStoreHost.CloseImageWindowsOfAlbums)
        AlbumStoreHost.CloseImageWindowsOfAlbums(first, last);
}

void HostRenumberAlbumImageWindows(int from, int to)
{
    if (AlbumStoreHost.RenumberAlbumImageWindows)
        AlbumStoreHost.RenumberAlbumImageWindows(from, to);
}

void HostCloseImageWindowsOfPicture(int album, const char* path)
{
    if (AlbumStoreHost.CloseImageWindowsOfPicture)
        AlbumStoreHost.CloseImageWindowsOfPicture(album, path);
}

void HostDestroyImageWindowsOfAlbum(int album)
{
    if (AlbumStoreHost.DestroyImageWindowsOfAlbum)
        AlbumStoreHost.DestroyImageWindowsOfAlbum(album);
}

// Nobody to clear the album is a failure: its items stay.
int HostClearAlbumContents(AlbumRecord* album)
{
    return AlbumStoreHost.ClearAlbumContents ? AlbumStoreHost.ClearAlbumContents(album) : 0;
}

const char* HostGetShelfAlbumFolder(void)
{
    const char* folder = AlbumStoreHost.GetShelfAlbumFolder ? AlbumStoreHost.GetShelfAlbumFolder() : nullptr;
    // Covers both a null entry and a host that returns null, so callers can use the result as a
    // string without a test.
    return folder ? folder : "";
}

void HostOnAlbumCountChanged(int count)
{
    if (AlbumStoreHost.OnAlbumCountChanged)
        AlbumStoreHost.OnAlbumCountChanged(count);
}

int HostOpenItemFile(HWND owner, const char* path, int album, int item, int openFlag, int actionFlag)
{
    // 0 means nothing was opened, whether the host is absent or declined.
    return AlbumStoreHost.OpenItemFile
               ? AlbumStoreHost.OpenItemFile(owner, path, album, item, openFlag, actionFlag)
               : 0;
}

int HostShowFrameSettings(HWND owner, AlbumRecord* album, int i, int page)
{
    return AlbumStoreHost.ShowFrameSettings ? AlbumStoreHost.ShowFrameSettings(owner, album, i, page) : 0;
}

int HostAskConversionQuality(HWND owner, int kind, const char* path, int albumWide, int* quality)
{
    // Answers as if OK was pressed but leaves *quality alone, so the caller must set a usable
    // value before the call.
    if (!AlbumStoreHost.AskConversionQuality)
        return 1;
    return AlbumStoreHost.AskConversionQuality(owner, kind, path, albumWide, quality);
}
