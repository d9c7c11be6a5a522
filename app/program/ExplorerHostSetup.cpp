// The explorer's entries of the shelf host.
#include "ExplorerHostSetup.h"
#include "ShelfHost.h"
#include "AlbumItemPlayers.h"
#include "AlbumStrayFiles.h"
#include "AlbumCommandTable.h"
#include "ImageWindow.h"
#include "Pictures.h"
#include "PictureTransforms.h"

// Puts the album and picture window functions into BookshelfHost as function pointers, through
// which the shelf reaches them. The adapter here fits OpenItemPicture to the shorter signature by
// fixing its last two arguments at 1 and 0.
static int OpenExplorerItemPicture(HWND owner, AlbumRecord* album, int item)
{
    return OpenItemPicture(owner, album, item, 1, 0);
}

// GetActiveWindow knows only the calling thread's windows, so another program's active window does
// not count.
static int IsImageWindowActive(void)
{
    return IsImageWindow(GetActiveWindow());
}

void SetUpExplorerHost(void)
{
    BookshelfHost.CloseAllImageWindows = CloseAllImageWindows;
    BookshelfHost.OpenItemPicture = OpenExplorerItemPicture;
    BookshelfHost.AdoptStrayFiles = AdoptStrayFiles;
    BookshelfHost.RunAlbumCommand = RunAlbumCommand;
    BookshelfHost.IsImageWindowActive = IsImageWindowActive;
    BookshelfHost.SetPictureAsWallpaper = SetPictureAsWallpaper;
}
