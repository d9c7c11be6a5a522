// Connects the album store to the windows above it. Entries of windows that do not exist yet stay null.
#include "StoreHostSetup.h"
#include "AlbumStoreHost.h"
#include "QualityDialogs.h"
#include "J2kOptionDialog.h"
#include "Bookshelf.h"
#include "Commands.h"
#include "AlbumView.h"
#include "AlbumSpreadBackground.h"
#include "AlbumWorkers.h"
#include "AlbumSelection.h"
#include "AlbumBookmarkWindows.h"
#include "AlbumDragOut.h"
#include "Pictures.h"
#include "ImageWindow.h"
#include "ItemOpening.h"
#include "AlbumBookmarks.h"
#include "DragOut.h"
#include "AlbumCommandTable.h"
#include "FrameSettingsDialog.h"

// Fills the records of function pointers through which the album store, the bookmark code and the
// drag-out code call windows they do not know directly. InstallAlbumStoreHost is the entry point
// and runs the other two installers itself. Two static functions adapt calls whose form differs:
// one gathers four edge values into a RECT, the other chooses between two quality dialogs.
static void GetAlbumSpreadRect(AlbumRecord* album, RECT* out)
{
    SetRect(out, GetSpreadLeft(album), GetSpreadTop(album), GetSpreadRight(album), GetSpreadBottom(album));
}

void InstallBookmarkWindowsHost(void)
{
    BookmarkWindowsHost.RebuildBookmarkWindows = RebuildBookmarkWindows;
    BookmarkWindowsHost.CreateBookmarkTab = CreateBookmarkTab;
    BookmarkWindowsHost.DestroyBookmarkWindows = DestroyBookmarkWindows;
}

void InstallAlbumDragOutHost(void)
{
    DragOutHost.IsAlbumWindow = IsAlbumWindow;
    DragOutHost.IsBookmarkWindow = IsBookmarkWindow;
    DragOutHost.FeedbackOverAlbum = FeedbackOverAlbum;
    DragOutHost.FeedbackOverBookmark = FeedbackOverBookmark;
}

static int AskConversionQuality(HWND owner, int kind, const char* path, int albumWide, int* quality)
{
    // one picture to JPEG 2000: every coding option; a whole album: its quality only
    if (kind == QUALITY_KIND_J2K && !albumWide)
        return AskJ2kOptions(owner, path, quality);
    // All other cases come here. A whole album going to JPEG 2000 gets QUALITY_CONTEXT_ALBUM, a
    // single picture of another kind QUALITY_CONTEXT_ONE. The chosen dialog's result is returned
    // unchanged.
    return AskPictureQuality(owner, kind, path, albumWide ? QUALITY_CONTEXT_ALBUM : QUALITY_CONTEXT_ONE,
                             quality);
}

void InstallAlbumStoreHost(void)
{
    // The record is built locally, starting from zeros, and assigned as a whole below. A field not
    // set here therefore ends up null, whatever AlbumStoreHost held before, and a new entry must
    // be added before that assignment.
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
    host.AskConversionQuality = AskConversionQuality;
    host.DestroyImageWindowsOfAlbum = DestroyImageWindowsOfAlbum;
    host.OpenItemFile = OpenItemFile;
    host.ClearAlbumContents = ClearAlbumContents;
    host.GetShelfAlbumFolder = GetActiveShelfAlbumFolder;
    host.OnAlbumCountChanged = OnShelfAlbumCountChanged;
    host.GetSpreadRect = GetAlbumSpreadRect;
    host.GetSpreadBackground = GetSpreadBackgroundBitmap;
    host.ShowFrameSettings = ShowFrameSettings;
    AlbumStoreHost = host;
    InstallBookmarkWindowsHost();
    InstallAlbumDragOutHost();
    InstallAlbumCommandHost();
}
