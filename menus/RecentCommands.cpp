// The recent-command lists of the bookshelf, the album windows and the picture windows.
#include "Menus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"

// Keeps the recently used commands per kind of window and repeats them at the end of its context
// menu. The window's class name selects one of three lists, so windows of one class share theirs.
// Recording moves an id to the front, and appending offers the ids that the finished menu
// contains. Zero marks an empty slot.
int RecentListLength(void)
{
    // MenuRec comes from the profile; a list has ten slots whatever it says
    int n = ProgramOptions.MenuRec;
    if (n < 0)
        return 0;
    return n > RECENT_COMMAND_COUNT ? RECENT_COMMAND_COUNT : n;
}

int* RecentListForWindow(HWND window)
{
    char cls[256];
    if (!window || !GetClassNameA(window, cls, sizeof(cls)))
        return nullptr;
    if (ProgramState.ClassNames[CLASS_BOOKSHELF][0] &&
        lstrcmpiA(cls, ProgramState.ClassNames[CLASS_BOOKSHELF]) == 0)
        return RecentCommandLists.bookshelf;
    if (ProgramState.ClassNames[CLASS_ALBUM][0] && lstrcmpiA(cls, ProgramState.ClassNames[CLASS_ALBUM]) == 0)
        return RecentCommandLists.album;
    if (ProgramState.ClassNames[CLASS_IMAGE][0] && lstrcmpiA(cls, ProgramState.ClassNames[CLASS_IMAGE]) == 0)
        return RecentCommandLists.image;
    return nullptr;
}

void RecordRecentCommand(HWND window, int id)
{
    if (ProgramState.ExplorerMode || id == 0)
        return;
    int* list = RecentListForWindow(window);
    int n = RecentListLength();
    if (!list || n < 1)
        return;
    int q = 0;
    while (q < n && list[q] != id)
        q++;
    if (q == 0)
        return;
    if (q == n) // not in the list: the last working slot falls out
        q = n - 1;
    // With n = 3 and the list 5, 7, 9, recording 9 gives 9, 5, 7 and recording 4 gives 4, 5, 7.
    // Slots from n on stay untouched.
    for (int i = q; i > 0; i--)
        list[i] = list[i - 1];
    list[0] = id;
}

int AppendRecentCommands(HWND window, HMENU menu, int enable)
{
    if (!enable || ProgramState.ExplorerMode || !menu || !IsMenu(menu))
        return 0;
    const int* list = RecentListForWindow(window);
    int n = RecentListLength();
    if (!list || n < 1 || list[0] == 0)
        return 0;
    int appended = 0;
    // The scan covers all ten slots, so ids missing from this menu do not use up the n places.
    for (int slot = 0; slot < RECENT_COMMAND_COUNT && appended < n; slot++) {
        int id = list[slot];
        MENUITEMINFOA info;
        if (id == 0 || !FindMenuItemById(menu, id, &info))
            continue;
        if (appended == 0)
            AppendSeparator(menu);
        // The copy is greyed whenever the original item is.
        UINT flags = MF_OWNERDRAW | ((info.fState & (MFS_GRAYED | MFS_DISABLED)) ? MF_GRAYED : 0);
        AppendMenuA(menu, flags, (UINT_PTR)id, (LPCSTR)(ULONG_PTR)MenuItemData(id, MENUITEM_RECENT));
        appended++;
    }
    return appended;
}
