// The one entry point that shows a menu in the configured style.
#include "Menus.h"
#include "MenuStyles.h"
#include "ProgramOptions.h"
#include "ProgramState.h"

// Shows a requested menu in the configured style, one at a time, with the standard menu as the
// fixed choice for ExplorerMode and bookmark windows.
static int TrackStandardMenu(const PopupMenuRequest* request)
{
    POINT at = request->at ? *request->at : POINT{ 0, 0 };
    return TrackPopupMenu(request->menu, request->flags, at.x, at.y, 0, request->owner, nullptr);
}

int TrackAppPopupMenu(const PopupMenuRequest* request)
{
    if (!request || !request->menu || !IsMenu(request->menu))
        return 0;
    // A menu runs its own message loop, so a window can ask for another one meanwhile; such a
    // request is refused.
    if (MenuShowing || (MenuSources.AlbumSystemMenuActive && MenuSources.AlbumSystemMenuActive()))
        return 0;
    MenuShowing = 1;
    int result = 0;
    bool bookmark = MenuSources.IsBookmarkWindow && MenuSources.IsBookmarkWindow(request->owner);
    if (ProgramOptions.menutype == MENUTYPE_STANDARD || ProgramState.ExplorerMode || bookmark) {
        result = TrackStandardMenu(request);
    } else {
        switch (ProgramOptions.menutype) {
        case MENUTYPE_LIST: result = ShowListMenu(request); break;
        case MENUTYPE_SHEET: result = ShowMenuSheet(request, 0); break;
        case MENUTYPE_SHEET_DOCKED: result = ShowMenuSheet(request, 1); break;
        // An unknown menutype shows nothing and returns 0.
        default: break;
        }
    }
    MenuShowing = 0;
    return result;
}
