// What every context menu shares: its root and local sub-menus, showing it, and the bookmark tab menu.
#include "ContextMenus.h"
#include "MenuSheet.h"
#include "Menus.h"
#include "SharedSubmenus.h"
#include "CommandIds.h"
#include "BalloonHelp.h"
#include "ProgramOptions.h"
#include "ProgramState.h"

// Runs a context menu from click to teardown for the bookshelf, album and picture windows. Their
// Show functions share one path: StartMenu makes the root and shared sub-menus, a builder fills
// the tree from the window's facts, MenuSheetTarget is rewritten from the same facts, and
// ShowBuiltMenu tracks the menu and destroys it. OpenContextMenu is the shared lock: set when the
// root is made, cleared in EndContextMenu, so a begun build has to be ended. The bookmark tab menu
// stays outside this path and manages its own menu and swatch bitmaps.
int BeginContextMenu(ContextMenuBuild* build)
{
    build->localCount = 0;
    build->root = CreatePopupMenu();
    OpenContextMenu = build->root;
    BuildSharedSubmenus();
    return build->root != nullptr;
}

// Sub-menus are recorded so that EndContextMenu can free those the builder did not attach. With
// the 64 slots taken the request fails before a menu is created, so none goes unrecorded.
HMENU LocalSubmenu(ContextMenuBuild* build)
{
    if (build->localCount >= (int)(sizeof(build->locals) / sizeof(build->locals[0])))
        return nullptr;
    HMENU menu = CreatePopupMenu();
    if (menu)
        build->locals[build->localCount++] = menu;
    return menu;
}

void EndContextMenu(ContextMenuBuild* build)
{
    // attached sub-menus go with the root; IsMenu tells which locals are left
    if (build->root && IsMenu(build->root))
        DestroyMenu(build->root);
    build->root = nullptr;
    OpenContextMenu = nullptr;
    for (int i = build->localCount - 1; i >= 0; i--)
        if (IsMenu(build->locals[i]))
            DestroyMenu(build->locals[i]);
    build->localCount = 0;
    DestroySharedSubmenus();
}

static int ShowBuiltMenu(ContextMenuBuild* build, HWND owner, POINT client)
{
    POINT at = client;
    ClientToScreen(owner, &at);
    PopupMenuRequest request = { build->root, &at, TPM_RIGHTBUTTON, owner };
    TrackAppPopupMenu(&request);
    EndContextMenu(build);
    return 1;
}

// The facts of the last menu for the sheet; the names stay as the window set them.
static void ResetSheetFlags(void)
{
    // The context is cleared as a whole, so a flag set for one menu, such as emptyFrame from the
    // album, cannot linger into the picture menu, which sets fewer fields.
    MenuSheetContext names = MenuSheetTarget;
    MenuSheetTarget = MenuSheetContext{};
    lstrcpynA(MenuSheetTarget.albumTitle, names.albumTitle, sizeof(names.albumTitle));
    lstrcpynA(MenuSheetTarget.fileName, names.fileName, sizeof(names.fileName));
}

// On 0 the caller must leave the build alone: it was either not touched, because another menu is
// open, or already torn down here.
static int StartMenu(ContextMenuBuild* build)
{
    if (OpenContextMenu)
        return 0; // one context menu at a time
    if (ProgramOptions.menutype != MENUTYPE_SHEET_DOCKED)
        HideBalloonTip();
    if (!BeginContextMenu(build)) {
        EndContextMenu(build);
        return 0;
    }
    return 1;
}

int ShowBookshelfMenu(HWND owner, POINT client, const BookshelfMenuFacts* facts)
{
    ContextMenuBuild build;
    if (!StartMenu(&build))
        return 0;
    BuildBookshelfContextMenu(&build, facts, owner);
    ResetSheetFlags();
    MenuSheetTarget.owner = MENU_OWNER_SHELF;
    MenuSheetTarget.target = facts->onBook || facts->multi;
    MenuSheetTarget.multi = facts->multi;
    MenuSheetTarget.bookAtPoint = facts->onBook;
    MenuSheetTarget.albumKnown = MenuTargetBook >= 0;
    return ShowBuiltMenu(&build, owner, client);
}

int ShowAlbumMenu(HWND owner, POINT client, const AlbumMenuFacts* facts)
{
    ContextMenuBuild build;
    if (!StartMenu(&build))
        return 0;
    BuildAlbumContextMenu(&build, facts, owner);
    ResetSheetFlags();
    MenuSheetTarget.owner = MENU_OWNER_ALBUM;
    MenuSheetTarget.target = facts->hit || facts->multi;
    MenuSheetTarget.multi = facts->multi;
    MenuSheetTarget.openSpread = facts->open;
    MenuSheetTarget.emptyFrame = facts->hit && !facts->filled && !facts->multi;
    MenuSheetTarget.albumKnown = 1;
    return ShowBuiltMenu(&build, owner, client);
}

int ShowPictureMenu(HWND owner, POINT client, const PictureMenuFacts* facts)
{
    if (ProgramState.ExplorerMode)
        return 0;
    ContextMenuBuild build;
    if (!StartMenu(&build))
        return 0;
    BuildPictureContextMenu(&build, facts, owner);
    ResetSheetFlags();
    MenuSheetTarget.owner = MENU_OWNER_PICTURE;
    MenuSheetTarget.overlays = facts->overlays;
    return ShowBuiltMenu(&build, owner, client);
}

HMENU BuildFrameColourMenu(int index, int tabCount, int tabsAlong, int colour, HBITMAP* swatches)
{
    HMENU root = CreatePopupMenu();
    HMENU colours = CreatePopupMenu();
    if (!root || !colours) {
        if (root)
            DestroyMenu(root);
        if (colours)
            DestroyMenu(colours);
        return nullptr;
    }
    if (tabsAlong) {
        // The ends of the row have nowhere to move to: with 3 tabs, tab 0 greys Up and tab 2 greys
        // Down; a single tab greys both.
        AppendCommandItem(root, IDM_BOOKMARK_UP, index <= 0 ? MF_GRAYED : 0);
        AppendCommandItem(root, IDM_BOOKMARK_DOWN, index >= tabCount - 1 ? MF_GRAYED : 0);
        AppendSeparator(root);
    }
    AppendCommandItem(root, IDM_BOOKMARK_EDIT, 0);
    AppendSeparator(root);
    // The id carries the choice: swatch i sends IDM_BOOKMARK_COLOUR_FIRST + i, so the 16 ids have
    // to stay consecutive.
    for (int i = 0; i < BOOKMARK_COLOUR_COUNT; i++)
        AppendMenuA(colours, MF_BITMAP | (i == colour ? MF_CHECKED : 0),
                    (UINT_PTR)(IDM_BOOKMARK_COLOUR_FIRST + i), (LPCSTR)swatches[i]);
    // From here the root owns the colour menu, so destroying the root is enough. The swatch
    // bitmaps are not freed with a menu and remain the caller's.
    AppendSubmenuItem(root, colours, IDM_BOOKMARK_COLOUR);
    AppendSeparator(root);
    AppendCommandItem(root, IDM_BOOKMARK_DELETE, 0);
    return root;
}

static void DeleteColourSwatches(HBITMAP* swatches, int count)
{
    for (int i = 0; i < count; i++)
        DeleteObject(swatches[i]);
}

static int CreateColourSwatches(const COLORREF* colours, HBITMAP* swatches)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    int made = 0;
    // made counts finished bitmaps: if the sixth fails, the loop stops with made at 5 and those
    // five are deleted below. Without a memory DC it stays 0, which also ends in failure.
    for (; dc && made < BOOKMARK_COLOUR_COUNT; made++) {
        // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would
        // give a black-and-white swatch.
        swatches[made] = CreateCompatibleBitmap(screen, 32, 16);
        if (!swatches[made])
            break;
        HGDIOBJ old = SelectObject(dc, swatches[made]);
        HBRUSH brush = CreateSolidBrush(colours[made]);
        RECT r = { 0, 0, 32, 16 };
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        // A bitmap still selected into a DC cannot be deleted, so the old one goes back before the
        // next round.
        SelectObject(dc, old);
    }
    if (dc)
        DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    if (made < BOOKMARK_COLOUR_COUNT) {
        DeleteColourSwatches(swatches, made);
        return 0;
    }
    return 1;
}

int ShowFrameColourMenu(HWND tab, POINT client, int index, int tabCount, int tabsAlong, int colour,
                        const COLORREF* colours)
{
    if (ProgramState.ViewerMode)
        return 1;
    HideBalloonTip();
    HBITMAP swatches[BOOKMARK_COLOUR_COUNT];
    if (!colours || !CreateColourSwatches(colours, swatches))
        return 0;
    HMENU root = BuildFrameColourMenu(index, tabCount, tabsAlong, colour, swatches);
    if (root) {
        POINT at = client;
        ClientToScreen(tab, &at);
        PopupMenuRequest request = { root, &at, TPM_RIGHTBUTTON, tab };
        TrackAppPopupMenu(&request);
        DestroyMenu(root);
    }
    DeleteColourSwatches(swatches, BOOKMARK_COLOUR_COUNT);
    return 1;
}

// Call it before the Show functions, whose ResetSheetFlags carries the names over. A null name is
// stored as an empty string, which clears the one from an earlier menu.
void SetMenuSheetNames(const char* albumTitle, const char* fileName)
{
    lstrcpynA(MenuSheetTarget.albumTitle, albumTitle ? albumTitle : "", sizeof(MenuSheetTarget.albumTitle));
    lstrcpynA(MenuSheetTarget.fileName, fileName ? fileName : "", sizeof(MenuSheetTarget.fileName));
}
