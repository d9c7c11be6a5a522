/*
 * Puts the program's menu globals into a known state and turns a menu tree into one line of text
 * that a test can compare with a literal. DumpMenu walks the tree through the recursive DumpInto
 * and writes numbers; DumpMenuNamed then rewrites that text with names from a map that
 * CommandNames fills on first use. Tests reset first and set their own values afterwards, because
 * the reset overwrites the options, the recent lists and the menu sources.
 */
#include "MenuTestSupport.h"
#include "Menus.h"
#include "SharedSubmenus.h"
#include "Common.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <stdio.h>
#include <string.h>
#include <map>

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
    // Four working slots; the recording test relies on this number when it expects the fifth slot
    // to stay untouched.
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
    // GetMenuItemCount gives -1 for a bad handle, so the loop then does not run at all.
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
        // Depth starts at 0, so headers at depths 0 to 7 are opened and the text holds nine levels
        // at most. A deeper header appears as its number alone.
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
    // A null or destroyed handle gives the same empty string as a menu without items.
    if (menu && IsMenu(menu))
        DumpInto(menu, out, 0);
    return out;
}

// The command names of CommandIds.h, read from the source tree once.
static const std::map<int, std::string>& CommandNames()
{
    static std::map<int, std::string> names;
    if (names.empty()) {
        FILE* f = fopen(ZELMIO_TEST_SOURCE_DIR "\\app\\services\\CommandIds.h", "r");
        char line[512], name[128];
        int value;
        // The width 127 leaves room for the terminator in name. emplace keeps the first entry, so
        // if two defines share a number, the earlier one in the header names it.
        while (f && fgets(line, sizeof(line), f))
            if (sscanf(line, "#define IDM_%127s %d", name, &value) == 2)
                names.emplace(value, name);
        if (f)
            fclose(f);
    }
    return names;
}

std::string DumpMenuNamed(HMENU menu)
{
    std::string numbers = DumpMenu(menu), out;
    const std::map<int, std::string>& names = CommandNames();
    // Runs of digits are looked up and other characters copied: "-,20321g" gives "-," unchanged,
    // then the name of 20321 and '*' for the 'g'. An id without a name stays a number.
    for (size_t i = 0; i < numbers.size();) {
        if (numbers[i] < '0' || numbers[i] > '9') {
            out += numbers[i++];
            continue;
        }
        size_t end = i;
        while (end < numbers.size() && numbers[end] >= '0' && numbers[end] <= '9')
            end++;
        auto found = names.find(atoi(numbers.substr(i, end - i).c_str()));
        out += found != names.end() ? found->second : numbers.substr(i, end - i);
        if (end < numbers.size() && numbers[end] == 'g') {
            out += '*';
            end++;
        }
        i = end;
    }
    return out;
}

std::string Utf8(const char* cp932)
{
    wchar_t wide[1024];
    // The length -1 converts the terminator too, and n counts it, so the UTF-8 text ends in a zero
    // as well.
    int n = MultiByteToWideChar(932, 0, cp932, -1, wide, 1024);
    char utf8[4096];
    WideCharToMultiByte(CP_UTF8, 0, wide, n, utf8, sizeof(utf8), nullptr, nullptr);
    return utf8;
}

} // namespace menutest
