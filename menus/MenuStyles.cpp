// Until the menu sheet exists, its styles show the standard menu.
#include "MenuStyles.h"

int ShowMenuSheet(const PopupMenuRequest* request, int)
{
    POINT at = request->at ? *request->at : POINT{ 0, 0 };
    return TrackPopupMenu(request->menu, request->flags, at.x, at.y, 0, request->owner, nullptr) ? 1 : 0;
}
