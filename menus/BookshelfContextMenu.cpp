// The bookshelf's context menu in its four forms: viewer, multi-selection or locked album, trash, normal.
#include "ContextMenus.h"
#include "ContextMenuItems.h"
#include "AlbumSubmenus.h"
#include "CommandIds.h"

// Fills build->root with one of four shelf menus, according to viewer mode and the facts about the
// shelf and the album pointed at. The endings are layered: AddTail gives help and exit, and
// AddShelfTail puts the tree view and postcard entries before it. The viewer form uses the inner
// ending directly, the other three the outer one. Only the normal form has shelf and album
// submenus, and it adds the recent commands after its ending.
static void AddTail(HMENU root, bool helpSeparatorFirst)
{
    Sep(root, helpSeparatorFirst);
    Shared(root, HelpMenu);
    Sep(root);
    Cmd(root, IDM_EXIT_PROGRAM);
}

static void AddViewerForm(HMENU root, const BookshelfMenuFacts* f)
{
    // The lock is tested here because viewer mode is chosen before BuildBookshelfContextMenu looks
    // at it. Off an album, or on a locked one, only the help and exit entries remain.
    if (f->onBook && !f->locked) {
        Cmd(root, IDM_SLIDESHOW);
        Cmd(root, IDM_AUTO_PLAY_ALBUM);
        Cmd(root, IDM_STACK_PHOTOS);
        Cmd(root, IDM_PRINT_CATALOGUE);
        Cmd(root, IDM_CATALOG_PRINT2, OldPrint() && NotEasy());
        Cmd(root, IDM_ALBUM_PRINT);
        Cmd(root, IDM_SIMPLE_ALBUM_PRINT);
        Cmd(root, IDM_SAVE_ALL_PICTURES, NotEasy());
        Sep(root);
    }
    AddTail(root, false);
}

// Begins with a separator, so callers must not add one after their online service entries.
// yubin=false leaves out postcard printing even when YubinFile() is true.
static void AddShelfTail(HMENU root, bool yubin)
{
    Sep(root);
    if (NotEasy()) {
        Cmd(root, IDM_SWITCH_TO_TREE_VIEW);
        Sep(root);
    }
    if (yubin && YubinFile()) {
        Cmd(root, IDM_POSTCARD_ADDRESS_PRINT);
        Sep(root);
    }
    AddTail(root, false);
}

// Takes no facts, so several selected albums and a single locked album get exactly the same
// entries.
static void AddMultiForm(HMENU root)
{
    Shared(root, ViewerOutputMenu);
    Sep(root);
    if (CdWriter() && NotEasy()) {
        Cmd(root, IDM_WRITE_SELECTED_ALBUM_CD);
        Sep(root);
    }
    if (NotEasy()) {
        Cmd(root, IDM_COPY_ALBUM);
        Sep(root);
        Cmd(root, IDM_MOVE_ALBUM_TO_SHELF);
        Sep(root);
    }
    Cmd(root, IDM_DELETE_ALBUM);
    Sep(root);
    Cmd(root, IDM_PROGRAM_SETTINGS);
    Cmd(root, IDM_DESIGN_SETTINGS);
    Sep(root);
    AppendOnlineServiceMenu(root, 0, 0, 0, 1);
    AddShelfTail(root, true);
}

static void AddTrashForm(HMENU root)
{
    if (NotEasy()) {
        Cmd(root, IDM_DELETE_ALBUM_CONTENTS);
        Sep(root);
    }
    Cmd(root, IDM_DELETE_ALBUM);
    Sep(root);
    Cmd(root, IDM_PROGRAM_SETTINGS);
    Cmd(root, IDM_DESIGN_SETTINGS);
    Sep(root);
    AppendOnlineServiceMenu(root, 0, 0, 0, 1);
    AddShelfTail(root, false);
}

// Also runs when no album is under the pointer; then book is false and mainly file loading and
// clipboard pasting are left.
static void AddAlbumSubmenu(ContextMenuBuild* build, HMENU album, const BookshelfMenuFacts* f)
{
    bool book = f->onBook != 0;
    AppendPluginMenuType4(album, 0, book);
    if (book) {
        Cmd(album, IDM_ALBUM_SETTINGS);
        Sep(album);
        Shared(album, AddPicturesMenu);
        if (f->link) {
            Sep(album);
            Cmd(album, IDM_ADD_NEW_LINKED_PICTURES);
        }
        Sep(album);
    }
    HMENU file = LocalSubmenu(build);
    Cmd(file, IDM_LOAD_ALBUM_FILE);
    // Loading needs no album, so only saving takes book as its condition.
    Cmd(file, IDM_SAVE_ALBUM_FILE, book);
    Sub(album, file, IDM_ALBUM_FILE);
    if (book) {
        if (CdWriter() && NotEasy()) {
            Sep(album);
            Cmd(album, IDM_WRITE_ALBUM_DATA_CD);
        }
        Sep(album);
        HMENU use = LocalSubmenu(build);
        Shared(use, ViewerOutputMenu);
        Cmd(use, IDM_EXPORT_HOME_PAGE, PageMaker() && NotEasy());
        Shared(use, SlideShowMenu);
        Cmd(use, IDM_AUTO_PLAY_ALBUM);
        Cmd(use, IDM_STACK_PHOTOS);
        Cmd(use, IDM_MAKE_SCREEN_SAVER, NotEasy());
        Cmd(use, IDM_PRINT_CATALOGUE);
        Cmd(use, IDM_CATALOG_PRINT2, OldPrint() && NotEasy());
        Cmd(use, IDM_ALBUM_PRINT);
        Cmd(use, IDM_SIMPLE_ALBUM_PRINT);
        Cmd(use, IDM_SAVE_ALL_PICTURES, NotEasy());
        Cmd(use, IDM_MAIL_ALBUM_FILE, MailBound() && NotEasy());
        Sub(album, use, IDM_USE_ALBUM);
    }
    // Entered for an album or for albums on the clipboard. With book=false and clipAlbums=2, copy
    // gets false and paste true.
    if (book || f->clipAlbums) {
        if (NotEasy()) {
            Sep(album);
            HMENU clip = LocalSubmenu(build);
            Cmd(clip, IDM_COPY_ALBUM, book);
            Cmd(clip, IDM_PASTE_ALBUM, f->clipAlbums != 0);
            Sub(album, clip, IDM_CLIPBOARD);
        }
        // Tested again because the clipboard alone can lead into this block, and the cover entries
        // need an album.
        if (book) {
            Sep(album);
            Cmd(album, IDM_EDIT_BOOK_COVER);
            Cmd(album, IDM_KARUTA_VIEW);
        }
    }
    Cmd(album, IDM_ADJUST_PAGES_DIALOG, !NotEasy());
    // Passing false for locked fits the dispatch: a locked album under the pointer has already
    // gone to the multi-selection form. Without an album the submenu is built but its condition
    // below is false.
    HMENU tidy = OrganiseAlbumSubmenu(build, f->layoutLocked != 0, f->link != 0, f->many != 0, false);
    Sub(album, tidy, IDM_ORGANISE_ALBUM, book && NotEasy());
    if (book) {
        Cmd(album, IDM_MOVE_ALBUM_TO_SHELF, NotEasy());
        Cmd(album, IDM_DUPLICATE_ALBUM);
        if (NotEasy()) {
            Sep(album);
            Sub(album, AllTextsSubmenu(build, f->masterText != 0), IDM_ENTER_ALL_TEXTS);
        }
    }
    if (book && NotEasy()) {
        Sep(album);
        Shared(album, DeleteAllMenu);
    }
}

// Adds the shelf's own commands first, then those of the album. f->albums, whether the shelf has
// any, governs saving, sorting and searching; f->onBook governs deletion.
static void AddNormalForm(ContextMenuBuild* build, const BookshelfMenuFacts* f, HWND owner)
{
    HMENU root = build->root;
    Cmd(root, IDM_ALBUM_WIZARD);
    Shared(root, NewAlbumImportMenu);
    Sep(root);
    HMENU shelf = LocalSubmenu(build);
    Cmd(shelf, IDM_BOOKSHELF_SETTINGS);
    Sep(shelf);
    Cmd(shelf, IDM_NEW_ALBUM);
    Cmd(shelf, IDM_ALBUM_WIZARD);
    Cmd(shelf, IDM_DELETE_ALBUM, f->onBook != 0);
    Sep(shelf);
    HMENU shelfFile = LocalSubmenu(build);
    Cmd(shelfFile, IDM_SAVE_BOOKSHELF_FILE, f->albums != 0);
    Cmd(shelfFile, IDM_LOAD_BOOKSHELF_FILE);
    Sub(shelf, shelfFile, IDM_BOOKSHELF_FILE, NotEasy());
    if (f->albums) {
        Sep(shelf);
        Shared(shelf, AlbumNameSortMenu);
        Cmd(shelf, IDM_TIDY_BOOKSHELF, NotEasy());
    }
    Sub(root, shelf, IDM_BOOKSHELF);
    Sep(root);
    HMENU album = LocalSubmenu(build);
    AddAlbumSubmenu(build, album, f);
    Sub(root, album, IDM_ALBUM);
    Sep(root);
    Cmd(root, IDM_PROGRAM_SETTINGS);
    Cmd(root, IDM_DESIGN_SETTINGS);
    Sep(root);
    HMENU backup = LocalSubmenu(build);
    Cmd(backup, IDM_SAVE_BACKUP, f->albums != 0);
    Cmd(backup, IDM_LOAD_BACKUP);
    Sub(root, backup, IDM_BACKUP);
    Sep(root);
    if (f->albums && NotEasy()) {
        HMENU search = LocalSubmenu(build);
        Cmd(search, IDM_FIND_TEXT);
        Cmd(search, IDM_FIND_BY_FILE_NAME);
        Cmd(search, IDM_FIND_SAME_PICTURES);
        Sub(root, search, IDM_SEARCH);
        Sep(root);
    }
    // onBook is passed on as the album item flag, while the selection flag stays 0.
    AppendOnlineServiceMenu(root, f->onBook, 0, 1, 1);
    AddShelfTail(root, true);
    // Must follow AddShelfTail to stand below the exit entry.
    AppendRecentCommands(owner, root, 1);
}

void BuildBookshelfContextMenu(ContextMenuBuild* build, const BookshelfMenuFacts* f, HWND owner)
{
    // A locked album is caught before the trash test: onBook=1, locked=1, trash=1 gives the
    // multi-selection form. Lock and trash count only with onBook set.
    if (ProgramState.ViewerMode)
        AddViewerForm(build->root, f);
    else if (f->multi || (f->onBook && f->locked))
        AddMultiForm(build->root);
    else if (f->onBook && f->trash)
        AddTrashForm(build->root);
    else
        AddNormalForm(build, f, owner);
}
