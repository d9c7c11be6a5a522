// Looks for a command anywhere in a menu tree, sub-menu headers included.
#include "Menus.h"
#include <string.h>

// Walks a menu tree depth first until a command id, or the text id kept in a sub-menu header's
// item data, matches, and leaves that item's details in info.
static const int kMaxItemsPerMenu = 100;
static const int kMaxDepth = 16; // a menu that holds itself must not recurse for ever

static bool FindIn(HMENU menu, int id, MENUITEMINFOA* info, int depth)
{
    if (depth > kMaxDepth)
        return false;
    for (int pos = 0; pos < kMaxItemsPerMenu; pos++) {
        memset(info, 0, sizeof(*info));
        info->cbSize = sizeof(MENUITEMINFOA);
        info->fMask = MIIM_DATA | MIIM_SUBMENU | MIIM_ID | MIIM_STATE;
        // The first unreadable position marks the end of this menu.
        if (!GetMenuItemInfoA(menu, (UINT)pos, TRUE, info))
            return false;
        if (info->wID == 0 || info->wID == (UINT)-1)
            continue;
        if ((int)info->wID == id)
            return true;
        if (info->hSubMenu) {
            if (MenuItemDataId(info->dwItemData) == id)
                return true;
            // The recursion writes into the same info, so a match deep down reaches the caller
            // without copying.
            if (FindIn(info->hSubMenu, id, info, depth + 1))
                return true;
        }
    }
    return false;
}

bool FindMenuItemById(HMENU menu, int id, MENUITEMINFOA* info)
{
    MENUITEMINFOA scratch;
    if (!info)
        info = &scratch;
    if (!menu || !IsMenu(menu) || id == 0)
        return false;
    return FindIn(menu, id, info, 0);
}
