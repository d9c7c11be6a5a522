// The context menus of the bookshelf, the album window and the picture window. The windows work out
// what the click was on and hand it over as facts; the menus build, show and destroy the tree.
#pragma once
#include <windows.h>

// Local sub-menus made while one context menu is built; those not attached to the root are
// destroyed with it.
struct ContextMenuBuild {
    HMENU root;
    HMENU locals[64];
    int localCount;
};
// Makes the root (it becomes OpenContextMenu) and the shared sub-menus; 0 when no root was made.
int BeginContextMenu(ContextMenuBuild* build);
HMENU LocalSubmenu(ContextMenuBuild* build);
// Destroys the root, the local sub-menus and the shared ones; clears OpenContextMenu.
void EndContextMenu(ContextMenuBuild* build);

struct BookshelfMenuFacts {
    int onBook;       // a book lies under the point (albums exist, no window part, no multi-selection)
    int locked;       // the album on the book is password-protected
    int trash;        // the album on the book is the trash album
    int multi;        // books are multi-selected
    int albums;       // the shelf holds at least one album
    int many;         // more than one album
    int clipAlbums;   // the clipboard holds albums
    int link;         // the album has a link folder
    int layoutLocked; // the album's layout is locked
    int masterText;   // the master text exists
};

struct AlbumMenuFacts {
    int hit;            // an item lies under the click and the album is open at a spread
    int open;           // the album is open at a spread (no cover shown)
    int filled;         // hit, and the frame holds a file
    int picture;        // filled, and the file is a picture
    int urlLink;        // filled, no picture, an internet link file
    int controlButton;  // filled, no picture, a control-button file
    int plain;          // a picture and not animated (multi-selection: every selected item)
    int singlePage;     // the file has at most one page
    int exists;         // the item's file exists
    int multi;          // items are multi-selected
    int multiBefore;    // items were multi-selected before the menu
    int textShown;      // the frame's text box is shown
    int clipPictures;   // the clipboard holds pictures
    int clipSpread;     // the clipboard holds a spread
    int link;           // the album has a link folder
    int locked;         // the album is password-protected
    int trash;          // the album is the trash album
    int many;           // the shelf holds more than one album
    int animationShown; // the album plays its animation in a picture window
    int layoutLocked;   // the album's layout is locked
    int bookmarks;      // the album has bookmarks
    int bookmarkTabs;   // bookmark tabs along the pages and the bookmark list window not open
    int masterText;     // the master text exists
    int editAddOn;      // the editing add-on is loaded
};

struct PictureMenuFacts {
    int albumAnimation; // the window shows an open album's animation
    int overlays;       // the picture holds overlay pictures
    int overlayChosen;  // the current overlay lies under the click
    int kindKnown;      // the file is a still picture
    int still;          // kind known and no animation shown
    int palette;        // kind known, 8 bits per pixel or fewer
    int plainEdit;      // still, and the file has at most one page
    int undo;           // the window holds an undo picture
    int notFullSize;    // the picture is not shown at 100 %
    int clipPictures;   // the clipboard holds pictures
    int editAddOn;      // the editing add-on is loaded
};

// The items of each menu, added to build->root (options and presence flags are read as they are).
// The owner picks the recent-command list.
void BuildBookshelfContextMenu(ContextMenuBuild* build, const BookshelfMenuFacts* facts, HWND owner);
void BuildAlbumContextMenu(ContextMenuBuild* build, const AlbumMenuFacts* facts, HWND owner);
void BuildPictureContextMenu(ContextMenuBuild* build, const PictureMenuFacts* facts, HWND owner);

// Build, show at the client point of the owner and destroy; 1 when a menu was built.
int ShowBookshelfMenu(HWND owner, POINT client, const BookshelfMenuFacts* facts);
int ShowAlbumMenu(HWND owner, POINT client, const AlbumMenuFacts* facts);
int ShowPictureMenu(HWND owner, POINT client, const PictureMenuFacts* facts);

// The menu of bookmark tab n of an album window: point in the tab's client coordinates, colour the
// tab's colour index into the 16 colours, tabsAlong nonzero when the tabs run along the pages (with
// tabCount tabs). 1 when shown or in viewer mode, 0 when the swatches could not be made.
enum { BOOKMARK_COLOUR_COUNT = 16 };
int ShowFrameColourMenu(HWND tab, POINT client, int index, int tabCount, int tabsAlong, int colour,
                        const COLORREF* colours);
// The same menu built into a new root, without showing it (swatches: 16 bitmaps, deleted by the caller).
HMENU BuildFrameColourMenu(int index, int tabCount, int tabsAlong, int colour, HBITMAP* swatches);

// Written by the bookshelf's menu for its command dispatcher and the menu sheet: the book the menu
// was opened on (-1 none) and the client point of the menu.
extern int MenuTargetBook;
extern POINT ShelfMenuPoint;

// What the clipboard holds: pictures (CF_DIB, CF_BITMAP or "album_atoms"), albums ("album_files"),
// a spread ("album_pages").
int ClipboardHasPictures(HWND window);
int ClipboardHasAlbums(HWND window);
int ClipboardHasSpread(HWND window);

// The names the menu sheet's title shows, set by the windows before they show their menu: the
// album's title and the clicked frame's or the picture's file.
void SetMenuSheetNames(const char* albumTitle, const char* fileName);
