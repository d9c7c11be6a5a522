// Fills what the balloon help asks of the views: the tip's texts, and opening a view's context menu.
#include "BalloonTipHostSetup.h"
#include "BalloonHelp.h"
#include "BalloonTipText.h"
#include "AlbumView.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "Menus.h"
#include "Pictures.h"
#include "PrintCentre.h"
#include "ProgramState.h"

static HWND ViewOf(HWND window)
{
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    return root ? root : window;
}

// The tip's texts; in explorer mode the views carry no menu in their tips.
static void BuildTipText(void)
{
    BuildBalloonTipText();
    if (ProgramState.ExplorerMode)
        SetBalloonTipMenuMode(0);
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

// The windows tips serve besides the program's own: the print centre's and the choosers' cells.
static int IsServedWindow(HWND window)
{
    return IsPrintCentreWindow(window) || IsCatalogCellWindow(window);
}

void InstallBalloonTipHost(void)
{
    BalloonTipHost.IsServedWindow = IsServedWindow;
    BalloonTipHost.BuildText = BuildTipText;
    BalloonTipHost.OpenContextMenu = OpenViewContextMenu;
}
