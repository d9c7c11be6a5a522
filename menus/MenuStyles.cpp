// Until the list-style menu and the menu sheet exist, their styles show the standard menu.
#include "MenuStyles.h"

static int StandardMenu(const PopupMenuRequest* request)
{
    POINT at = request->at ? *request->at : POINT{ 0, 0 };
    return TrackPopupMenu(request->menu, request->flags, at.x, at.y, 0, request->owner, nullptr);
}

int ShowListMenu(const PopupMenuRequest* request)
{
    StandardMenu(request);
    return 0;
}

int ShowMenuSheet(const PopupMenuRequest* request, int)
{
    return StandardMenu(request) ? 1 : 0;
}
