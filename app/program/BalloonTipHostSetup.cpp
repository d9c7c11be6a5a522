// Fills what the balloon help asks of the views: where a tip carries a context menu, and opening it.
#include "BalloonTipHostSetup.h"
#include "BalloonHelp.h"
#include "AlbumView.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "Menus.h"
#include "Pictures.h"
#include "ProgramState.h"

static HWND ViewOf(HWND window)
{
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    return root ? root : window;
}

// The views carry their menu in a tip, except while a context menu is up; an album's in viewer mode
// does not.
static int WantsMenuTip(HWND window, POINT)
{
    HWND view = ViewOf(window);
    if (!view || OpenContextMenu || MenuShowing || ProgramState.ExplorerMode)
        return 0;
    if (IsAlbumWindow(view))
        return !ProgramState.ViewerMode;
    return IsBookshelfWindow(view) || IsImageWindow(view);
}

static void OpenViewContextMenu(HWND window, POINT screen)
{
    HWND view = ViewOf(window);
    if (!view)
        return;
    if (IsBookshelfWindow(view))
        ShowBookshelfContextMenu(view, screen);
    else if (IsAlbumWindow(view) || IsImageWindow(view))
        SendMessageA(view, WM_CONTEXTMENU, (WPARAM)view, MAKELPARAM(screen.x, screen.y));
}

void InstallBalloonTipHost(void)
{
    BalloonTipHost.WantsMenuTip = WantsMenuTip;
    BalloonTipHost.OpenContextMenu = OpenViewContextMenu;
}
