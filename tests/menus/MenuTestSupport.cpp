#include "MenuTestSupport.h"
#include "Menus.h"
#include "SharedSubmenus.h"
#include "Common.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <string.h>

namespace menutest {

void ResetMenuState()
{
    DestroySharedSubmenus();
    ProgramState.Instance = GetModuleHandleA(nullptr);
    ProgramState.ExplorerMode = 0;
    ProgramState.ViewerMode = 0;
    ProgramState.CdWriterPath[0] = 0;
    ProgramState.MobileDestinations = nullptr;
    ProgramState.MobileDestinationCount = 0;
    ProgramState.PresenceFlags = ProgramPresence{};
    ProgramOptions.ViewerPrg = nullptr;
    ProgramOptions.ViewerPrgCount = 0;
    ProgramOptions.MenuRec = 4;
    ProgramOptions.menutype = MENUTYPE_STANDARD;
    ProgramOptions.easymenu = 0;
    GetDefFont(&ProgramOptions.MenuFont, 16);
    memset(&RecentCommandLists, 0, sizeof(RecentCommandLists));
    MenuSources = MenuSourcesRecord{};
    MenuShowing = 0;
    OpenContextMenu = nullptr;
}

static void DumpInto(HMENU menu, std::string& out, int depth)
{
    for (int pos = 0; pos < GetMenuItemCount(menu); pos++) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STATE;
        if (!GetMenuItemInfoA(menu, (UINT)pos, TRUE, &info))
            break;
        if (pos)
            out += ",";
        if (info.fType & MFT_SEPARATOR) {
            out += "-";
            continue;
        }
        int id = info.hSubMenu ? MenuItemDataId(info.dwItemData) : (int)info.wID;
        out += std::to_string(id);
        if (info.fState & MFS_GRAYED)
            out += "g";
        if (info.hSubMenu && depth < 8) {
            out += "(";
            DumpInto(info.hSubMenu, out, depth + 1);
            out += ")";
        }
    }
}

std::string DumpMenu(HMENU menu)
{
    std::string out;
    if (menu && IsMenu(menu))
        DumpInto(menu, out, 0);
    return out;
}

std::string Utf8(const char* cp932)
{
    wchar_t wide[1024];
    int n = MultiByteToWideChar(932, 0, cp932, -1, wide, 1024);
    char utf8[4096];
    WideCharToMultiByte(CP_UTF8, 0, wide, n, utf8, sizeof(utf8), nullptr, nullptr);
    return utf8;
}

} // namespace menutest
