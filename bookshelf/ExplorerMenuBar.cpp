// The explorer's menu bar, rebuilt for what the tree shows.
#include "Explorer.h"
#include "Bookshelf.h"
#include "CommandIds.h"
#include "ProgramState.h"
#include "MessageBoxes.h"
#include "Menus.h"
#include "SharedSubmenus.h"
#include "AlbumRecord.h"
#include "AlbumLock.h"
#include <string.h>

namespace {

// Builds the explorer's menu bar for a folder, an album, a shelf or none of these, and keeps it
// until the facts it was built from change. UpdateExplorerMenuBar compares those facts and calls
// BuildExplorerMenuBar only when needed. A build takes the old bar off the window, destroys it,
// makes a full set of popups, fills those the shown node calls for and destroys the rest. Shared
// submenus have another owner, so they must be detached before the bar is destroyed.
enum {
    POPUP_FILE,
    POPUP_ALBUM_USE,
    POPUP_PICTURE_USE,
    POPUP_USE,
    POPUP_NEW,
    POPUP_DELETE,
    POPUP_RENAME,
    POPUP_COUNT
};

HMENU MenuBar;
HMENU Popups[POPUP_COUNT];
HMENU DummyMenu;

// What the bar's items depend on; a bar built for the same facts is kept.
struct BarFacts {
    HWND frame;
    int kind; // 0 none, 1 folder, 2 album, 3 shelf, 4 other
    int closed;
    int mail;
    int viewer;
    int albums;
    HMENU shared[SHARED_SUBMENU_COUNT]; // a context menu since then made the stock anew
};
// Kind 0 means that no bar is built; the update then always rebuilds.
BarFacts BuiltFor;

// The command id is also the id of its text in the string table, so a new menu entry needs a
// string under the same number.
void AppendText(HMENU menu, int id)
{
    char text[256];
    LoadProgramString(id, text, sizeof(text));
    AppendMenuA(menu, MF_STRING, id, text);
}

// Once appended, the popup belongs to the menu and is destroyed along with it.
void AppendPopup(HMENU menu, HMENU popup, int textId)
{
    char text[256];
    LoadProgramString(textId, text, sizeof(text));
    AppendMenuA(menu, MF_POPUP | MF_STRING, (UINT_PTR)popup, text);
}

// The hook may be unset, which counts as no mail library.
int MailBound(void)
{
    return MenuSources.MailLibraryBound && MenuSources.MailLibraryBound();
}

// Shared by the folder and album bars: a folder puts these entries straight into its use menu, an
// album into a submenu for the picture.
void AppendPictureUses(HMENU menu)
{
    AppendExternalToolMenu(menu, 1);
    AppendText(menu, IDM_PRINT_POSTCARDS);
    AppendText(menu, IDM_PRINT_CALENDAR);
    AppendText(menu, IDM_PRINT_PICTURE_INFO);
    AppendText(menu, IDM_WALLPAPER);
    if (MailBound()) {
        AppendText(menu, IDM_MAIL_PICTURE);
        AppendText(menu, IDM_MAKE_GREETING_CARD);
    }
    AppendMobileDestinationMenu(menu, 1);
}

void BuildFolderMenus(void)
{
    HMENU file = Popups[POPUP_FILE];
    AppendText(file, IDM_OPEN_PICTURE);
    AppendText(Popups[POPUP_RENAME], IDM_RENAME_FOLDER);
    AppendText(Popups[POPUP_RENAME], IDM_RENAME_PICTURE);
    AppendPopup(file, Popups[POPUP_RENAME], IDM_RENAME);
    AppendText(Popups[POPUP_DELETE], IDM_EXPLORER_DELETE_FOLDER);
    AppendText(Popups[POPUP_DELETE], IDM_EXPLORER_DELETE_PICTURE);
    AppendPopup(file, Popups[POPUP_DELETE], IDM_DELETE);
    AppendText(file, IDM_EXIT_PROGRAM);
    AppendPopup(MenuBar, file, IDM_EXPLORER_FILE);
    AppendPictureUses(Popups[POPUP_USE]);
    AppendPopup(MenuBar, Popups[POPUP_USE], IDM_EXPLORER_USE);
}

// A closed album is one that is locked and whose items are not loaded. Its bar offers only a new
// album and the exit in the file menu, and no use menu at all.
void BuildAlbumMenus(AlbumRecord* album)
{
    int closed = IsAlbumLocked(album) && !album->items;
    HMENU file = Popups[POPUP_FILE];
    if (!closed)
        AppendText(file, IDM_OPEN_PICTURE);
    AppendText(file, IDM_NEW_ALBUM);
    if (!closed) {
        AppendText(Popups[POPUP_RENAME], IDM_RENAME_ALBUM);
        AppendText(Popups[POPUP_RENAME], IDM_RENAME_PICTURE);
        AppendPopup(file, Popups[POPUP_RENAME], IDM_RENAME);
        AppendText(Popups[POPUP_DELETE], IDM_DELETE_SHELF);
        AppendText(Popups[POPUP_DELETE], IDM_DELETE_ALBUM);
        AppendText(Popups[POPUP_DELETE], IDM_DELETE_ALBUM_CONTENTS);
        AppendText(Popups[POPUP_DELETE], IDM_DELETE_FRAME);
        AppendPopup(file, Popups[POPUP_DELETE], IDM_DELETE);
    }
    AppendText(file, IDM_EXIT_PROGRAM);
    AppendPopup(MenuBar, file, IDM_EXPLORER_FILE);
    if (closed)
        return;
    HMENU albumUse = Popups[POPUP_ALBUM_USE];
    AppendText(albumUse, IDM_SLIDESHOW);
    AppendText(albumUse, IDM_MAKE_SCREEN_SAVER);
    AppendText(albumUse, IDM_PRINT_CATALOGUE);
    if (MailBound())
        AppendText(albumUse, IDM_MAIL_ALBUM_FILE);
    // The same two conditions guard the command itself, so the entry appears only when choosing it
    // would do something.
    if (!ProgramState.ViewerMode && AlbumTable.count > 0)
        AppendText(albumUse, IDM_EXPORT_HOME_PAGE);
    // The album and picture submenus both hang under the one use popup, which goes onto the bar
    // last.
    AppendPopup(Popups[POPUP_USE], albumUse, IDM_USE_ALBUM);
    AppendPictureUses(Popups[POPUP_PICTURE_USE]);
    AppendPopup(Popups[POPUP_USE], Popups[POPUP_PICTURE_USE], IDM_USE_PICTURE);
    AppendPopup(MenuBar, Popups[POPUP_USE], IDM_EXPLORER_USE);
}

void BuildShelfMenus(void)
{
    HMENU file = Popups[POPUP_FILE];
    AppendText(Popups[POPUP_NEW], IDM_CREATE_SHELF);
    AppendText(Popups[POPUP_NEW], IDM_NEW_ALBUM);
    AppendPopup(file, Popups[POPUP_NEW], IDM_NEW);
    AppendText(file, IDM_RENAME_SHELF);
    AppendText(file, IDM_DELETE_SHELF);
    AppendText(file, IDM_EXIT_PROGRAM);
    AppendPopup(MenuBar, file, IDM_EXPLORER_FILE);
}

// Empty places in the shared stock are passed over, so a null handle never counts as shared.
int IsSharedSubmenu(HMENU menu)
{
    for (HMENU shared : SharedSubmenus)
        if (shared && shared == menu)
            return 1;
    return 0;
}

// The shared stock is destroyed by its own owner: take it off the bar's tree first.
void DetachSharedSubmenus(HMENU menu)
{
    // Goes from the end to the start, because removing an item moves down the positions of those
    // after it.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; i--) {
        HMENU sub = GetSubMenu(menu, i);
        if (!sub)
            continue;
        if (IsSharedSubmenu(sub))
            RemoveMenu(menu, i, MF_BYPOSITION);
        else
            DetachSharedSubmenus(sub);
    }
}

// Looks at every depth, since a popup may hang under another one instead of directly on the bar.
int Contains(HMENU menu, HMENU wanted)
{
    for (int i = 0, n = GetMenuItemCount(menu); i < n; i++) {
        HMENU sub = GetSubMenu(menu, i);
        if (sub && (sub == wanted || Contains(sub, wanted)))
            return 1;
    }
    return 0;
}

BarFacts CurrentBarFacts(void)
{
    // Starts as all zeros, so facts that are not filled in for a kind compare equal. A change of
    // viewer mode, for instance, does not rebuild a shelf's bar, which has no entry depending on
    // it.
    BarFacts facts = {};
    facts.frame = ExplorerState.window;
    memcpy(facts.shared, SharedSubmenus, sizeof(facts.shared));
    AlbumRecord* album = GetExplorerShownAlbum();
    // The order of these tests, folder, then album, then shelf, has to match the one in
    // BuildExplorerMenuBar, or the facts would describe a bar other than the one built.
    if (IsExplorerFolderShown()) {
        facts.kind = 1;
    } else if (album) {
        facts.kind = 2;
        facts.closed = IsAlbumLocked(album) && !album->items;
        facts.mail = MailBound();
        facts.viewer = ProgramState.ViewerMode;
        facts.albums = AlbumTable.count > 0;
    } else {
        facts.kind = ExplorerState.key >= 0 ? 3 : 4;
    }
    return facts;
}

int SameFacts(const BarFacts& a, const BarFacts& b)
{
    return a.frame == b.frame && a.kind == b.kind && a.closed == b.closed && a.mail == b.mail &&
           a.viewer == b.viewer && a.albums == b.albums && !memcmp(a.shared, b.shared, sizeof(a.shared));
}

} // namespace

// Returns 1 without work if the facts are the same and the window still carries this very bar; if
// something else has replaced the menu, it is built again.
int UpdateExplorerMenuBar(void)
{
    if (MenuBar && BuiltFor.kind && SameFacts(BuiltFor, CurrentBarFacts()) &&
        GetMenu(BuiltFor.frame) == MenuBar)
        return 1;
    return BuildExplorerMenuBar(0);
}

// With destroyOnly set, the old bar and the shared stock are cleared away and nothing is built.
// The same happens when the explorer has no live window.
int BuildExplorerMenuBar(int destroyOnly)
{
    HWND frame = ExplorerState.window;
    if (!DummyMenu)
        DummyMenu = LoadMenuA(ProgramState.Instance, "TVDUMMYMENU");
    // a window being destroyed takes its menu with it: it then keeps none
    if (frame && IsWindow(frame))
        SetMenu(frame, destroyOnly ? nullptr : DummyMenu);
    if (MenuBar) {
        // DestroyMenu also destroys every submenu still attached, so the shared ones must be off
        // by now or DestroySharedSubmenus would meet dead handles.
        DetachSharedSubmenus(MenuBar);
        DestroyMenu(MenuBar);
        MenuBar = nullptr;
    }
    DestroySharedSubmenus();
    BuiltFor = BarFacts{};
    if (destroyOnly || !frame || !IsWindow(frame))
        return 1;
    MenuBar = CreateMenu();
    for (HMENU& popup : Popups)
        popup = CreatePopupMenu();
    // The stock has to be made before the menus are filled, since the help popup at least is taken
    // from it.
    BuildSharedSubmenus();
    AlbumRecord* album = GetExplorerShownAlbum();
    if (IsExplorerFolderShown())
        BuildFolderMenus();
    else if (album)
        BuildAlbumMenus(album);
    else if (ExplorerState.key >= 0)
        BuildShelfMenus();
    else {
        AppendText(Popups[POPUP_FILE], IDM_EXIT_PROGRAM);
        AppendPopup(MenuBar, Popups[POPUP_FILE], IDM_EXPLORER_FILE);
    }
    AppendText(MenuBar, IDM_SWITCH_TO_SHELF_VIEW);
    if (SharedSubmenus[HelpMenu])
        AppendPopup(MenuBar, SharedSubmenus[HelpMenu], IDM_HELP);
    // what went onto the bar is destroyed with it; the rest now
    for (HMENU& popup : Popups) {
        if (!Contains(MenuBar, popup))
            DestroyMenu(popup);
        popup = nullptr;
    }
    // Read again only now, so that the facts hold the handles of the shared submenus just made;
    // older ones would force a rebuild at the next update.
    BuiltFor = CurrentBarFacts();
    SetMenu(frame, MenuBar);
    // A changed bar is not repainted by itself on a window already shown, so it is drawn
    // explicitly.
    DrawMenuBar(frame);
    InvalidateRect(frame, nullptr, FALSE);
    return 1;
}
