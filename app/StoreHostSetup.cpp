// Connects the album store to the windows above it. Entries of windows that do not exist yet stay null.
#include "StoreHostSetup.h"
#include "AlbumStoreHost.h"
#include "Bookshelf.h"
#include "Commands.h"
#include "AlbumView.h"
#include "AlbumWorkers.h"
#include "AlbumSelection.h"
#include "AlbumBookmarkWindows.h"
#include "AlbumDragOut.h"
#include "Pictures.h"
#include "ImageWindow.h"
#include "ItemOpening.h"

// Fills a table of function pointers through which the album store calls the album, selection,
// image window and item opening code, and publishes it in AlbumStoreHost. The table is built in a
// local record and copied over in one assignment, after which the bookmark windows and drag-out
// code install hosts of their own. GetAlbumSpreadRect adapts four separate edge getters to the
// single rectangle the table wants.
static void GetAlbumSpreadRect(AlbumRecord* album, RECT* out)
{
    SetRect(out, GetSpreadLeft(album), GetSpreadTop(album), GetSpreadRight(album), GetSpreadBottom(album));
}

void InstallAlbumStoreHost(void)
{
    AlbumStoreHostRecord host = {};
    host.SuspendAlbumAnimation = SuspendAlbumAnimation;
    host.ResumeAlbumAnimation = ResumeAlbumAnimation;
    host.StopAlbumThumbnailThread = StopAlbumThumbnailThread;
    host.FreeSpreadBitmapCache = FreeSpreadBitmapCache;
    host.OpenAlbumWindow = OpenAlbumWindow;
    host.ClearSelection = ClearSelection;
    host.RemoveFromSelection = RemoveFromSelection;
    host.RelayAlbumPages = RelayAlbumPages;
    host.LayoutCurrentSpread = LayoutCurrentSpread;
    host.GetItemTransparentColor = GetItemTransparentColor;
    host.CloseImageWindowsOfAlbums = CloseImageWindowsOfAlbums;
    host.RenumberAlbumImageWindows = RenumberAlbumImageWindows;
    host.CloseImageWindowsOfPicture = CloseImageWindowsOfPicture;
    host.DestroyImageWindowsOfAlbum = DestroyImageWindowsOfAlbum;
    host.OpenItemFile = OpenItemFile;
    host.ClearAlbumContents = ClearAlbumContents;
    host.GetShelfAlbumFolder = GetActiveShelfAlbumFolder;
    host.OnAlbumCountChanged = OnShelfAlbumCountChanged;
    host.GetSpreadRect = GetAlbumSpreadRect;
    // Replaces the whole record, so an entry set elsewhere before this call is lost.
    AlbumStoreHost = host;
    InstallBookmarkWindowsHost();
    InstallAlbumDragOutHost();
}
