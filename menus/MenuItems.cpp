// The item rules of every menu builder: plain strings in explorer mode, owner-drawn items otherwise.
#include "Menus.h"
#include "Common.h"
#include "ProgramState.h"

void AppendCommandItem(HMENU menu, int id, UINT extraFlags)
{
    if (!menu || !IsMenu(menu))
        return;
    if (ProgramState.ExplorerMode) {
        char text[512];
        MenuCommandText(id, 0, text, sizeof(text));
        AppendMenuA(menu, MF_STRING | extraFlags, (UINT_PTR)id, text);
    } else {
        AppendMenuA(menu, MF_OWNERDRAW | extraFlags, (UINT_PTR)id,
                    (LPCSTR)(ULONG_PTR)MenuItemData(id, MENUITEM_COMMAND));
    }
}

void AppendSubmenuItem(HMENU menu, HMENU submenu, int textId)
{
    // a sub-menu that was not made leaves out its header too
    if (!menu || !IsMenu(menu) || !submenu || !IsMenu(submenu))
        return;
    if (ProgramState.ExplorerMode) {
        char text[512];
        lstrcpynA(text, LoadMyString(ProgramState.Instance, textId), sizeof(text));
        AppendMenuA(menu, MF_POPUP | MF_STRING, (UINT_PTR)submenu, text);
    } else {
        AppendMenuA(menu, MF_POPUP | MF_OWNERDRAW, (UINT_PTR)submenu,
                    (LPCSTR)(ULONG_PTR)MenuItemData(textId, MENUITEM_HEADER));
    }
}

void AppendSeparator(HMENU menu)
{
    if (menu && IsMenu(menu))
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
}
