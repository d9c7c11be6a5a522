// The album sub-menus that the shelf's and the album window's context menus share.
#include "AlbumSubmenus.h"
#include "ContextMenuItems.h"
#include "CommandIds.h"

// Builds submenus from the inside out, filling each inner menu before Sub puts it under its
// parent, and returns the outer menu unattached for the caller to place.
HMENU OrganiseAlbumSubmenu(ContextMenuBuild* build, bool layoutLocked, bool link, bool many, bool locked)
{
    HMENU tidy = LocalSubmenu(build);
    Shared(tidy, SortMenu);
    Cmd(tidy, IDM_TIDY_ALBUM, layoutLocked);
    Shared(tidy, ConvertAllMenu);
    HMENU pages = LocalSubmenu(build);
    Cmd(pages, IDM_ADJUST_PAGES_DIALOG);
    Cmd(pages, IDM_SPLIT_ALBUM, !locked);
    // Joining needs many set and link and locked clear; splitting looks at locked alone, so a
    // linked album can still be split.
    Cmd(pages, IDM_JOIN_ALBUMS, many && !link && !locked);
    Sub(tidy, pages, IDM_ADJUST_PAGES);
    Cmd(tidy, IDM_REMAKE_ALL_THUMBNAILS);
    HMENU data = LocalSubmenu(build);
    Cmd(data, IDM_MOVE_DATA_OUTSIDE, !link);
    Cmd(data, IDM_MOVE_DATA_INSIDE);
    Sub(tidy, data, IDM_MOVE_DATA);
    return tidy;
}

HMENU AllTextsSubmenu(ContextMenuBuild* build, bool masterText)
{
    HMENU texts = LocalSubmenu(build);
    HMENU master = LocalSubmenu(build);
    Cmd(master, IDM_EDIT_MASTER_TEXT);
    // Copying and joining depend on an existing master text; editing does not.
    Cmd(master, IDM_COPY_MASTER_TEXT, masterText);
    Cmd(master, IDM_JOIN_MASTER_TEXT, masterText);
    Sub(texts, master, IDM_MASTER_TEXT);
    Cmd(texts, IDM_ALL_PICTURE_INFO_TO_TEXT);
    return texts;
}
