// The sub-menus filled from their sources: the online service, mobile destinations, outside tools
// and plug-ins.
#include "SharedSubmenus.h"
#include "CommandIds.h"
#include "Menus.h"
#include "Common.h"
#include "ProgramOptions.h"
#include "ProgramState.h"

// Fills the sub-menus whose items come from tables, plug-ins and program state, and hangs each
// under the menu passed in. The builders share one course: check the source and the target menu,
// create a popup, record its handle in SharedSubmenus, append the items, then attach the popup to
// its parent. With nothing to show they return early and leave the parent as it was. Command ids
// are a range's first id plus the table index, except for plug-ins, which supply their own.
enum {
    // The id range caps the list, both ends included: ids 100 to 109 would give 10 items. Anything
    // beyond that is left out, since its id would run into another command's.
    MOBILE_DESTINATIONS_SHOWN = IDM_MOBILE_DESTINATION_LAST - IDM_MOBILE_DESTINATION_FIRST + 1,
    EXTERNAL_TOOLS_SHOWN = IDM_VIEWER_PROGRAM_LAST - IDM_VIEWER_PROGRAM_FIRST + 1,
    PLUGIN_KIND_ALBUM = 1,
    PLUGIN_KIND_PICTURE = 2,
    PLUGIN_KIND_ALBUM_HALF = 4,
    PLUGIN_KIND_PICTURE_HALF = 5,
};

static bool MailBound(void)
{
    return MenuSources.MailLibraryBound && MenuSources.MailLibraryBound();
}

// An item whose text is a table entry's name: plain in explorer mode, owner-drawn otherwise.
static void AppendNamedItem(HMENU menu, int id, const char* name)
{
    // Only explorer mode uses the name here; a null or empty one becomes a single space so that
    // the item still has text. Owner-drawn items carry the value from MenuItemData instead.
    if (ProgramState.ExplorerMode)
        AppendMenuA(menu, MF_STRING, (UINT_PTR)id, name && name[0] ? name : " ");
    else
        AppendMenuA(menu, MF_OWNERDRAW, (UINT_PTR)id, (LPCSTR)(ULONG_PTR)MenuItemData(id, MENUITEM_COMMAND));
}

void AppendOnlineServiceMenu(HMENU menu, int albumItems, int selectionItems, int takeAlongItems, int build)
{
    if (!build || !menu || !IsMenu(menu))
        return;
    HMENU online = CreatePopupMenu();
    HMENU tovrel = CreatePopupMenu();
    // Both slots are set before the null check, so a failed creation leaves null there and not an
    // older handle.
    SharedSubmenus[OnlineServiceMenu] = online;
    SharedSubmenus[TovrelMenu] = tovrel;
    if (!online) {
        // Without its parent popup the inner one has no place to go, so it is destroyed and its
        // slot cleared.
        if (tovrel)
            DestroyMenu(tovrel);
        SharedSubmenus[TovrelMenu] = nullptr;
        return;
    }
    if (!ProgramState.ViewerMode && !IsRestrictedUser())
        AppendCommandItem(online, IDM_UPDATE_PROGRAM, 0);
    AppendCommandItem(online, IDM_ABOUT_ONLINE_SERVICE, 0);
    if (albumItems || takeAlongItems)
        AppendSeparator(online);
    if (albumItems) {
        AppendCommandItem(online, IDM_SEND_ALBUM, 0);
        if (ProgramState.PresenceFlags.bookCrafterPlugin)
            AppendCommandItem(online, IDM_ORDER_BOOK, 0);
    }
    // The inner popup is filled even when takeAlongItems is zero. It then stays unattached, held
    // by SharedSubmenus alone, and destroying the parent menu does not destroy it.
    if (tovrel) {
        AppendCommandItem(tovrel, IDM_TOVREL_HOME_PAGE, 0);
        if (MailBound()) {
            if (selectionItems)
                AppendCommandItem(tovrel, IDM_TOVREL_REGISTER_SELECTED, 0);
            if (albumItems)
                AppendCommandItem(tovrel, IDM_TOVREL_REGISTER_ALL, 0);
        }
        AppendCommandItem(tovrel, IDM_TOVREL_HOW_TO, 0);
        if (takeAlongItems)
            AppendSubmenuItem(online, tovrel, IDM_TOVREL);
    }
    AppendSubmenuItem(menu, online, IDM_ONLINE_SERVICE);
}

void AppendMobileDestinationMenu(HMENU menu, int enable)
{
    int count = ProgramState.MobileDestinations ? ProgramState.MobileDestinationCount : 0;
    if (count <= 0 || !enable || !MailBound() || !menu || !IsMenu(menu))
        return;
    HMENU sub = CreatePopupMenu();
    if (!sub)
        return;
    SharedSubmenus[MobileDestinationMenu] = sub;
    for (int n = 0; n < count && n < MOBILE_DESTINATIONS_SHOWN; n++) {
        // One byte longer than the field: lstrcpynA copies at most size minus one characters and
        // adds the terminator. A 32-byte name filled to its last byte thus arrives whole, and
        // nothing past the field is read.
        char name[sizeof(ProgramState.MobileDestinations[n].name) + 1];
        lstrcpynA(name, ProgramState.MobileDestinations[n].name, sizeof(name));
        AppendNamedItem(sub, IDM_MOBILE_DESTINATION_FIRST + n, name);
    }
    AppendSubmenuItem(menu, sub, IDM_SEND_TO_MOBILE);
}

void AppendExternalToolMenu(HMENU menu, int enable)
{
    int count = ProgramOptions.ViewerPrg ? ProgramOptions.ViewerPrgCount : 0;
    if (count <= 0 || !enable || !menu || !IsMenu(menu))
        return;
    HMENU sub = CreatePopupMenu();
    if (!sub)
        return;
    SharedSubmenus[ExternalToolMenu] = sub;
    for (int n = 0; n < count && n < EXTERNAL_TOOLS_SHOWN; n++)
        AppendNamedItem(sub, IDM_VIEWER_PROGRAM_FIRST + n, ProgramOptions.ViewerPrg[n].name);
    AppendSubmenuItem(menu, sub, IDM_OPEN_WITH_APPLICATION);
    AppendSeparator(menu);
}

static int AppendPluginMenu(HMENU menu, int kind, SharedSubmenuIndex index, int header, int enable)
{
    // Both callbacks must be bound; with either one missing the count is 0 and no menu is made.
    int count = MenuSources.PluginCount && MenuSources.PluginEntry ? MenuSources.PluginCount() : 0;
    if (count <= 0 || !enable || !menu || !IsMenu(menu))
        return 0;
    HMENU sub = nullptr;
    int added = 0;
    for (int n = 0; n < count; n++) {
        int entryKind = 0, id = 0;
        const char* text = nullptr;
        if (!MenuSources.PluginEntry(n, &entryKind, &text, &id) || entryKind != kind)
            continue;
        // The popup is created at the first matching entry, so a kind without plug-ins leaves
        // neither an empty sub-menu nor a stray separator.
        if (!sub && !(sub = CreatePopupMenu()))
            return 0;
        AppendNamedItem(sub, id, text);
        added++;
    }
    if (!sub)
        return 0;
    SharedSubmenus[index] = sub;
    AppendSubmenuItem(menu, sub, header);
    AppendSeparator(menu);
    // The number of items added, not of plug-ins: five plug-ins with two of this kind give 2.
    return added;
}

int AppendPluginMenuType4(HMENU menu, int kind4, int enable)
{
    return AppendPluginMenu(menu, kind4 ? PLUGIN_KIND_ALBUM_HALF : PLUGIN_KIND_ALBUM, AlbumPluginMenu,
                            IDM_ALBUM_PLUGINS, enable);
}

int AppendPluginMenuType5(HMENU menu, int kind5, int enable)
{
    return AppendPluginMenu(menu, kind5 ? PLUGIN_KIND_PICTURE_HALF : PLUGIN_KIND_PICTURE, PicturePluginMenu,
                            IDM_PICTURE_PLUGINS, enable);
}
