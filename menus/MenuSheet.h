// The menu sheet: picture buttons for groups of the context menu's commands, on the bookshelf, album
// and frame pages. The tables of which button shows on which page and which commands it gathers.
#pragma once
#include <windows.h>

enum { MENUSHEET_PAGE_SHELF = 400, MENUSHEET_PAGE_ALBUM = 401, MENUSHEET_PAGE_FRAME = 402 };
enum { MENUSHEET_SETTINGS_BUTTON = 350, MENUSHEET_GROUP_MAX = 32 };
enum { MENU_OWNER_OTHER = 0, MENU_OWNER_SHELF = 1, MENU_OWNER_ALBUM = 2, MENU_OWNER_PICTURE = 3 };

// What the context menu was opened on, written by the context-menu builders for the sheet.
struct MenuSheetContext {
    int owner;       // MENU_OWNER_*
    int target;      // shelf: a book was clicked or albums are multi-selected; album: a frame or a selection
    int multi;       // albums / frames multi-selected
    int bookAtPoint; // shelf: a book lies under the menu point
    int openSpread;  // album: open at a spread (no cover)
    int emptyFrame;  // album: one empty frame clicked, no multi-selection
    int overlays;    // picture window: the picture holds overlay pictures
    int albumKnown;  // the album is known (the shelf's target book or the owner's album)
    char albumTitle[128];
    char fileName[MAX_PATH]; // the clicked frame's or the picture's file, as shown in the title
};
extern MenuSheetContext MenuSheetTarget;

struct MenuSheetGroup {
    int ids[MENUSHEET_GROUP_MAX];
    HMENU submenus[MENUSHEET_GROUP_MAX]; // the sub-menu of the item found, or null
    int count;
    int button;
};

// Whether a row button is a candidate on a page (docked: the docked form's settings list).
int IsMenuSheetCandidate(int button, int page, const MenuSheetContext* context);
// The button's commands found in the menu; a lone sub-menu header gives its items. The count.
int CollectMenuSheetGroup(HMENU menu, int button, int page, int docked, const MenuSheetContext* context,
                          MenuSheetGroup* group);

int IsMenuSheetOpen(void);
