// The program's popup menus: requests, item rules, recent commands and the shared sub-menus.
#pragma once
#include <windows.h>
#include <stdint.h>

// A menu to be shown; the caller creates and destroys the menu.
struct PopupMenuRequest {
    HMENU menu;
    POINT* at;  // screen coordinates
    UINT flags; // TrackPopupMenu flags
    HWND owner; // receives WM_COMMAND of the chosen item
};

// Item data of an owner-drawn item: command id in the high half, marker in the low half.
enum {
    MENUITEM_COMMAND = 0,
    MENUITEM_RECENT = 1,     // added by AppendRecentCommands
    MENUITEM_HEADER = 0x100, // sub-menu header; the high half is its text's string id
};
inline uint32_t MenuItemData(int id, int marker)
{
    return ((uint32_t)id << 16) | (uint32_t)(marker & 0xFFFF);
}
inline int MenuItemDataId(ULONG_PTR data)
{
    return (int)((data >> 16) & 0xFFFF);
}
inline int MenuItemDataRecent(ULONG_PTR data)
{
    return (int)(data & 0xFF);
}

// menutype
enum { MENUTYPE_LIST = 0, MENUTYPE_STANDARD = 1, MENUTYPE_SHEET = 2, MENUTYPE_SHEET_DOCKED = 3 };

extern int MenuShowing;       // set while TrackAppPopupMenu runs
extern HMENU OpenContextMenu; // the context menu being built or shown, null otherwise

// What the menus need of the rest of the program; the top fills it in, null meaning none.
struct MenuSourcesRecord {
    int (*PluginCount)(void);
    // Entry n of the plug-in table: call kind, menu text, command id; 0 when n is out of range.
    int (*PluginEntry)(int n, int* callKind, const char** text, int* commandId);
    int (*MailLibraryBound)(void);
    int (*IsBookmarkWindow)(HWND window);
    int (*AlbumSystemMenuActive)(void);
    // Owner-draw of the album title buttons and bookshelf tool buttons; 0 when not drawn.
    int (*DrawViewButton)(HWND window, const DRAWITEMSTRUCT* dis);
    int (*IsTrashAlbum)(const struct AlbumRecord* album);
    // A copy of a picture window's picture (the caller frees it); null when there is none.
    void* (*CopyPicture)(HWND window);
};
extern MenuSourcesRecord MenuSources;

int TrackAppPopupMenu(const PopupMenuRequest* request);

// Item rules of every menu builder.
void AppendCommandItem(HMENU menu, int id, UINT extraFlags);
void AppendSubmenuItem(HMENU menu, HMENU submenu, int textId);
void AppendSeparator(HMENU menu);

// The text of a command id (plug-ins, tools, destinations, else the string table) into out.
void MenuCommandText(int id, int recent, char* out, int size);

// Owner-drawn items.
void MeasureMenuItem(MEASUREITEMSTRUCT* mis, int id, int recent);
void DrawMenuItem(const DRAWITEMSTRUCT* dis, int id, int recent);
LRESULT OnMeasureMenuItem(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnDrawMenuItem(HWND window, UINT msg, WPARAM wp, LPARAM lp);
COLORREF MenuItemTextColour(int id, int recent, UINT itemState);
bool IsDestructiveCommand(int id); // drawn in red
// The menu font at a weight (0: as configured); the caller deletes it.
HFONT CreateMenuFont(int weight);

// Recent commands.
int RecentListLength(void); // MenuRec clamped to the ten slots
int* RecentListForWindow(HWND window);
void RecordRecentCommand(HWND window, int id);
int AppendRecentCommands(HWND window, HMENU menu, int enable);
bool FindMenuItemById(HMENU menu, int id, MENUITEMINFOA* info);
