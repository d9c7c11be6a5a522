// The bookshelf's WM_COMMAND: one table from command id to handler, and the shelf's own commands
// (deleting albums, moving them to another shelf, removing empty ones, the new-or-add question).
#include "ShelfHost.h"
#include "Bookshelf.h"
#include "AlbumItemMoves.h"
#include "BookshelfView.h"
#include "ProgramSettings.h"
#include "CommandIds.h"
#include "BookshelfIds.h"
#include "AlbumCreation.h"
#include "ShelfTempNames.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumDataMoves.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumStoreHost.h"
#include "ShelfBackup.h"
#include "ShelfFile.h"
#include "AppMessages.h"
#include "HelpCommands.h"
#include "BalloonHelp.h"
#include "StringIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramOptions.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Progress.h"
#include "SoundEffects.h"
#include "Menus.h"
#include "Common.h"
#include <shellapi.h>
#include <stdio.h>
#include <string.h>

// Turns a WM_COMMAND of the main window into one handler call. OnBookshelfCommand looks the id up
// with FindShelfCommand, lets PassConditions test the flags of the entry it gets, then runs the
// handler and records the command when the result is above 0. The short handlers adapt the common
// (window, id) signature to dialogs, posted messages and the longer jobs further down, which
// delete albums, copy them to another shelf and remove empty ones. Those jobs share the album
// table and the selection in ShelfView and address albums by number, so the order in which they
// delete matters.
enum : unsigned {
    CMD_NOT_VIEWER = 1,   // refused in viewer mode
    CMD_NEEDS_ALBUM = 2,  // nothing without albums
    CMD_PASSWORD = 4,     // a locked, closed album asks its password first
    CMD_NO_RECENT = 8,    // not entered in the recent commands
    CMD_TOOL_BUTTON = 16, // a tool button: the button sound, no recent entry
    CMD_CONFIRM = 32,     // ConfirmOperation with confirmText first
    CMD_CONFIRM_DN = 64,  // ConfirmOperationDN with confirmText first
    CMD_REALLY = 128,     // and AskQuestionDN IDS_REALLY_RUN after it
};

// One row of the command table. Handlers share one signature so that a row can cover a whole range
// of ids; the handler gets the id and tells the commands of the range apart itself.
struct ShelfCommand {
    // Both ends belong to the range. A row for a single command has the same id twice.
    int first, last;
    unsigned flags;
    // String id of the question for CMD_CONFIRM and CMD_CONFIRM_DN; 0 in rows that have neither
    // flag.
    int confirmText;
    // A result above 0 means the command was carried out, which is what lets it into the recent
    // commands; 0 means cancelled or refused.
    int (*run)(HWND window, int id);
};

// The album most handlers work on. The result can be null, so a handler tests it before it reads
// the record.
static AlbumRecord* FocusedAlbum(void)
{
    return GetAlbumRecord(BookshelfViewState.focusAlbum);
}

static int SwitchToTreeView(HWND, int)
{
    // The mode is set before the switch because SwitchBookshelf builds the new main window while
    // it runs. The shelf number stays the same; what changes is the kind of window.
    ProgramState.ExplorerMode = 1;
    if (SwitchBookshelf(ActiveBookshelf.active))
        return 1;
    // No new window came up, so the mode goes back to match the bookshelf that is still there.
    ProgramState.ExplorerMode = 0;
    return 0;
}

static int PostClose(HWND window, int)
{
    // Posted, not sent: OnBookshelfCommand finishes its work with the window handle before the
    // close is handled.
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 1;
}
static int Minimise(HWND window, int)
{
    ShowWindow(window, SW_MINIMIZE);
    return 1;
}
static int ChooseShelf(HWND window, int)
{
    SelectBookshelfDialog(window, 0);
    return 1;
}
static int ProgramSettings(HWND window, int)
{
    ShowSettingsDialog(window);
    return 1;
}
static int DesignSettings(HWND window, int)
{
    if (BookshelfHost.ShowDesignDialog)
        BookshelfHost.ShowDesignDialog(window);
    return 1;
}
static int ShelfSettings(HWND window, int)
{
    // The dialog's own result is passed on, so a cancelled dialog that returns 0 leaves no recent
    // entry.
    return ShowBookshelfSettingsDialog(window);
}
static int News(HWND window, int)
{
    ShowNews(window);
    return 1;
}
static int NewAlbum(HWND window, int)
{
    // commandBook is the book whose context menu gave the command, or -1 without one;
    // OnBookshelfCommand sets it just before this call. The explorer has no such book and passes
    // -1 itself.
    return CreateAlbum(window, IsExplorerMode() ? -1 : ShelfView.commandBook, 1);
}
static int DeleteAlbums(HWND window, int)
{
    // The table row for this command has no question or password flag, because ConfirmDeleteAlbum
    // asks for both album by album.
    return DeleteSelectedAlbums(window, 0);
}
static int ForceDeleteAlbums(HWND window, int)
{
    // The 1 leaves out the second question of ConfirmDeleteAlbum and the clearing of the contents
    // before the album is deleted. Its table row asks a question of its own beforehand.
    return DeleteSelectedAlbums(window, 1);
}
static int MoveToShelf(HWND window, int)
{
    // MoveAlbumsToShelf returns how many albums were moved; a count of 0 is treated as not done.
    return MoveAlbumsToShelf(window) > 0;
}
static int TidyShelf(HWND window, int)
{
    return RemoveEmptyAlbums(window);
}
static int Wizard(HWND window, int)
{
    // Posted so that the wizard starts after this command has returned to the message loop.
    PostMessageA(window, UM_RUNWIZARD, 2, 0);
    return 1;
}
static int AlbumSettings(HWND window, int)
{
    AlbumRecord* album = FocusedAlbum();
    return album && EditAlbumSettings(window, album);
}
// The simple album, catalogue and album prints run the print centre on the focused album (it
// opens the album's window when needed).
static int PrintAlbum(HWND window, int id)
{
    AlbumRecord* album = FocusedAlbum();
    if (!album || !BookshelfHost.RunPrintCentre)
        return 0;
    // The three ids share this handler, and the mode number tells the print centre which was
    // meant: 4 for the simple album print, 3 for the catalogue and 5 for the remaining one,
    // IDM_ALBUM_PRINT.
    int mode = id == IDM_SIMPLE_ALBUM_PRINT ? 4 : id == IDM_PRINT_CATALOGUE ? 3 : 5;
    return BookshelfHost.RunPrintCentre(window, nullptr, album, mode);
}
static int PrintAddresses(HWND window, int)
{
    // The address print needs no album, so both the file and the album are null and an empty shelf
    // does not stop it.
    return BookshelfHost.RunPrintCentre && BookshelfHost.RunPrintCentre(window, nullptr, nullptr, 6);
}
static int Backup(HWND window, int)
{
    return BackupAllAlbums(window);
}
static int Restore(HWND window, int)
{
    return RestoreBackup(window, nullptr);
}
static int SaveShelfFile(HWND window, int)
{
    return ExportBookshelfFile(window);
}
static int LoadShelfFile(HWND window, int)
{
    return ImportBookshelfFile(window, nullptr);
}
static int RemakeAllThumbnails(HWND window, int)
{
    AlbumRecord* album = FocusedAlbum();
    return album && RefreshAlbumThumbnails(window, album, -1);
}
static int DataIn(HWND window, int)
{
    AlbumRecord* album = FocusedAlbum();
    // The question depends on the album, so it is asked here and not through CMD_CONFIRM, which
    // knows one fixed text per row. An album with a link folder gets its own wording.
    if (!album ||
        !ConfirmOperation(window, album->linkFolder[0] ? IDS_MOVE_DATA_IN_LINKED : IDS_MOVE_DATA_IN))
        return 0;
    return MoveAlbumDataIn(window, album, 1);
}
static int MasterText(HWND window, int id)
{
    // Editing the master text needs no album and is therefore handled before the focus is looked
    // at. The other two commands write into the items of the focused album.
    if (id == IDM_EDIT_MASTER_TEXT)
        return EditMasterText(window);
    AlbumRecord* album = FocusedAlbum();
    if (!album)
        return 0;
    return id == IDM_COPY_MASTER_TEXT ? CopyMasterTextToItems(window, album)
                                      : AppendMasterTextToItems(window, album);
}
static int OnlineHome(HWND window, int)
{
    return OpenUrlFromUrlFile(window, "tovrol");
}
static int OnlineHelp(HWND window, int id)
{
    OpenHelpPage(window, id == IDM_TOVREL_HOW_TO ? "tovrol.htm" : "leafmont.htm");
    return 1;
}

// Ids are the menu and button ids of the commands (their menu texts are the strings of the same id).
static const ShelfCommand kShelfCommands[] = {
    { SHELF_BUTTON_CLOSE, SHELF_BUTTON_CLOSE, CMD_TOOL_BUTTON, 0, PostClose },
    { SHELF_BUTTON_MINIMIZE, SHELF_BUTTON_MINIMIZE, CMD_TOOL_BUTTON, 0, Minimise },
    { SHELF_BUTTON_SHELVES, SHELF_BUTTON_SHELVES, CMD_TOOL_BUTTON, 0, ChooseShelf },
    { SHELF_BUTTON_SETTINGS, SHELF_BUTTON_SETTINGS, CMD_TOOL_BUTTON, 0, ProgramSettings },
    { SHELF_BUTTON_NEWS, SHELF_BUTTON_NEWS, CMD_TOOL_BUTTON, 0, News },
    { IDM_EXIT_PROGRAM, IDM_EXIT_PROGRAM, CMD_NO_RECENT, 0, PostClose }, // end the program
    { IDM_CLOSE, IDM_CLOSE, CMD_NO_RECENT, 0, PostClose },               // close
    { IDM_PROGRAM_SETTINGS, IDM_PROGRAM_SETTINGS, CMD_NOT_VIEWER | CMD_NO_RECENT, 0, ProgramSettings },
    { IDM_NEW_ALBUM, IDM_NEW_ALBUM, CMD_NOT_VIEWER, 0, NewAlbum },
    { IDM_DELETE_ALBUM, IDM_DELETE_ALBUM, 0, 0, DeleteAlbums },
    { IDM_FORCE_DELETE_ALBUM, IDM_FORCE_DELETE_ALBUM,
      CMD_NOT_VIEWER | CMD_NEEDS_ALBUM | CMD_CONFIRM | CMD_NO_RECENT, IDS_CONFIRM_FORCE_DELETE_ALBUMS,
      ForceDeleteAlbums },
    { IDM_ALBUM_WIZARD, IDM_ALBUM_WIZARD, CMD_NOT_VIEWER, 0, Wizard },
    { IDM_MOVE_ALBUM_TO_SHELF, IDM_MOVE_ALBUM_TO_SHELF, 0, 0, MoveToShelf },
    { IDM_TIDY_BOOKSHELF, IDM_TIDY_BOOKSHELF, CMD_NEEDS_ALBUM | CMD_CONFIRM_DN,
      IDS_CONFIRM_REMOVE_EMPTY_ALBUMS, TidyShelf },
    { IDM_ALBUM_SETTINGS, IDM_ALBUM_INFORMATION, CMD_PASSWORD, 0, AlbumSettings },
    // what the album commands carry out (handed over in BookshelfHandOvers.cpp)
    { IDM_FIND_TEXT, IDM_FIND_TEXT, 0, 0, RunShelfMaintenanceCommand },
    { IDM_COPY_ALBUM, IDM_PASTE_ALBUM, 0, 0, RunShelfAlbumCommand },
    { IDM_CUT, IDM_CUT, CMD_NOT_VIEWER | CMD_NEEDS_ALBUM | CMD_NO_RECENT, 0, RunShelfAlbumCommand },
    { IDM_COPY, IDM_COPY, CMD_NEEDS_ALBUM | CMD_NO_RECENT, 0, RunShelfAlbumCommand },
    { IDM_PASTE, IDM_PASTE, CMD_NO_RECENT, 0, RunShelfAlbumCommand },
    { IDM_DELETE_ALL_CONTENTS, IDM_DELETE_ALL_CONTENTS, CMD_PASSWORD, 0, RunShelfMaintenanceCommand },
    { IDM_DELETE_ALBUM_CONTENTS, IDM_DELETE_ALBUM_CONTENTS, CMD_PASSWORD, 0, RunShelfMaintenanceCommand },
    { IDM_SAVE_ALBUM_FILE, IDM_SAVE_ALBUM_FILE, CMD_NEEDS_ALBUM | CMD_NOT_VIEWER | CMD_PASSWORD, 0,
      RunShelfAlbumCommand },
    { IDM_MAIL_ALBUM_FILE, IDM_MAIL_ALBUM_FILE, CMD_NEEDS_ALBUM | CMD_NOT_VIEWER | CMD_PASSWORD, 0,
      RunShelfAlbumCommand },
    { IDM_CONVERT_ALL_TO_JPEG, IDM_CONVERT_ALL_TO_JPEG, CMD_CONFIRM, IDS_CONFIRM_CONVERT_TO_JPEG,
      RunShelfAlbumCommand },
    { IDM_CONVERT_ALL_TO_GIF, IDM_CONVERT_ALL_TO_GIF, CMD_CONFIRM, IDS_CONFIRM_CONVERT_TO_GIF,
      RunShelfAlbumCommand },
    { IDM_CONVERT_ALL_TO_PNG, IDM_CONVERT_ALL_TO_PNG, CMD_CONFIRM, IDS_CONFIRM_CONVERT_TO_PNG,
      RunShelfAlbumCommand },
    { IDM_CONVERT_ALL_TO_J2K, IDM_CONVERT_ALL_TO_J2K, CMD_CONFIRM, IDS_CONFIRM_CONVERT_TO_J2K,
      RunShelfAlbumCommand },
    { IDM_CONVERT_ALL_TO_BMP, IDM_CONVERT_ALL_TO_BMP, CMD_CONFIRM, IDS_CONFIRM_CONVERT_TO_BMP,
      RunShelfAlbumCommand },
    { IDM_BOOKSHELF_SETTINGS, IDM_BOOKSHELF_SETTINGS, CMD_NOT_VIEWER, 0, ShelfSettings },
    { IDM_REMAKE_ALL_THUMBNAILS, IDM_REMAKE_ALL_THUMBNAILS, CMD_NOT_VIEWER, 0, RemakeAllThumbnails },
    { IDM_SORT_NAME_DESCENDING, IDM_SORT_NAME_ASCENDING, CMD_CONFIRM_DN | CMD_REALLY,
      IDS_CONFIRM_SORT_PICTURES, RunShelfMaintenanceCommand },
    { IDM_SORT_SIZE_DESCENDING, IDM_SORT_SIZE_ASCENDING, CMD_CONFIRM_DN | CMD_REALLY,
      IDS_CONFIRM_SORT_PICTURES, RunShelfMaintenanceCommand },
    { IDM_SORT_FILE_TIME_DESCENDING, IDM_SORT_FILE_TIME_ASCENDING, CMD_CONFIRM_DN | CMD_REALLY,
      IDS_CONFIRM_SORT_PICTURES, RunShelfMaintenanceCommand },
    { IDM_SORT_SHOT_TIME_DESCENDING, IDM_SORT_SHOT_TIME_ASCENDING, CMD_CONFIRM_DN | CMD_REALLY,
      IDS_CONFIRM_SORT_PICTURES, RunShelfMaintenanceCommand },
    { IDM_TIDY_ALBUM, IDM_TIDY_ALBUM, CMD_CONFIRM_DN | CMD_REALLY, IDS_CONFIRM_TIDY_ALBUM,
      RunShelfMaintenanceCommand },
    { IDM_DESIGN_SETTINGS, IDM_DESIGN_SETTINGS, CMD_NOT_VIEWER | CMD_NO_RECENT, 0, DesignSettings },
    { IDM_SLIDESHOW, IDM_SLIDESHOW, CMD_NEEDS_ALBUM | CMD_PASSWORD, 0, RunShelfAlbumCommand },
    { IDM_SLIDE_SHOW_OUTPUT_EXE, IDM_SLIDE_SHOW_OUTPUT_FILES, CMD_NEEDS_ALBUM | CMD_PASSWORD, 0,
      RunShelfAlbumCommand },
    { IDM_SLIDE_SHOW_OUTPUT_CD, IDM_SLIDE_SHOW_OUTPUT_CD, CMD_NEEDS_ALBUM | CMD_PASSWORD, 0,
      RunShelfAlbumCommand },
    { IDM_SIMPLE_ALBUM_PRINT, IDM_SIMPLE_ALBUM_PRINT, CMD_NEEDS_ALBUM, 0, PrintAlbum },
    { IDM_PRINT_CATALOGUE, IDM_PRINT_CATALOGUE, CMD_NEEDS_ALBUM, 0, PrintAlbum },
    { IDM_ALBUM_PRINT, IDM_ALBUM_PRINT, CMD_NEEDS_ALBUM, 0, PrintAlbum },
    { IDM_CATALOG_PRINT2, IDM_CATALOG_PRINT2, CMD_PASSWORD, 0, RunShelfAlbumCommand },
    { IDM_SAVE_BACKUP, IDM_SAVE_BACKUP, CMD_NOT_VIEWER, 0, Backup },
    { IDM_LOAD_BACKUP, IDM_LOAD_BACKUP, 0, 0, Restore },
    { IDM_SAVE_BOOKSHELF_FILE, IDM_SAVE_BOOKSHELF_FILE, 0, 0, SaveShelfFile },
    { IDM_LOAD_BOOKSHELF_FILE, IDM_LOAD_BOOKSHELF_FILE, 0, 0, LoadShelfFile },
    { IDM_POSTCARD_ADDRESS_PRINT, IDM_POSTCARD_ADDRESS_PRINT, 0, 0, PrintAddresses },
    { IDM_MOVE_DATA_INSIDE, IDM_MOVE_DATA_INSIDE, 0, 0, DataIn },
    { IDM_EDIT_MASTER_TEXT, IDM_EDIT_MASTER_TEXT, 0, 0, MasterText },
    { IDM_COPY_MASTER_TEXT, IDM_COPY_MASTER_TEXT, 0, 0, MasterText },
    { IDM_JOIN_MASTER_TEXT, IDM_JOIN_MASTER_TEXT, 0, 0, MasterText },
    { IDM_TOVREL_HOME_PAGE, IDM_TOVREL_HOME_PAGE, 0, 0, OnlineHome },
    { IDM_TOVREL_HOW_TO, IDM_TOVREL_HOW_TO, 0, 0, OnlineHelp },
    { IDM_ABOUT_ONLINE_SERVICE, IDM_ABOUT_ONLINE_SERVICE, 0, 0, OnlineHelp },
    { IDM_MOVE_DATA_OUTSIDE, IDM_MOVE_DATA_OUTSIDE, CMD_CONFIRM, IDS_CONFIRM_MOVE_DATA_OUTSIDE,
      RunShelfAlbumCommand },
    { IDM_SWITCH_TO_TREE_VIEW, IDM_SWITCH_TO_TREE_VIEW, CMD_NO_RECENT, 0, SwitchToTreeView },
    { IDM_AUTO_PLAY_ALBUM, IDM_STACK_PHOTOS, CMD_NEEDS_ALBUM, 0, RunShelfAlbumCommand },
    { IDM_KARUTA_VIEW, IDM_KARUTA_VIEW, CMD_NEEDS_ALBUM, 0, RunShelfAlbumCommand },
    { IDM_ORDER_BOOK, IDM_SEND_ALBUM, CMD_NEEDS_ALBUM, 0, RunShelfAlbumCommand },
    { IDM_EXPORT_VIEWER_PROGRAM, IDM_VIEWER_OUTPUT_FILES, CMD_NEEDS_ALBUM | CMD_NOT_VIEWER, 0,
      RunShelfAlbumCommand },
    { IDM_VIEWER_OUTPUT_CD, IDM_VIEWER_OUTPUT_CD, CMD_NEEDS_ALBUM | CMD_NOT_VIEWER, 0, RunShelfAlbumCommand },
    { IDM_WRITE_ALBUM_DATA_CD, IDM_WRITE_ALBUM_DATA_CD, CMD_NEEDS_ALBUM | CMD_CONFIRM,
      IDS_CONFIRM_ALBUM_DATA_CD, RunShelfAlbumCommand },
    { IDM_WRITE_SELECTED_ALBUM_CD, IDM_WRITE_SELECTED_ALBUM_CD, CMD_NEEDS_ALBUM | CMD_CONFIRM,
      IDS_CONFIRM_SHELF_DATA_CD, RunShelfAlbumCommand },
    { IDM_EXPORT_HOME_PAGE, IDM_EXPORT_HOME_PAGE, CMD_NEEDS_ALBUM | CMD_NOT_VIEWER | CMD_PASSWORD, 0,
      RunShelfAlbumCommand },
    { IDM_SORT_ALBUM_NAME_DESCENDING, IDM_SORT_ALBUM_NAME_ASCENDING, CMD_CONFIRM, IDS_CONFIRM_SORT_ALBUMS,
      RunShelfMaintenanceCommand },
    { IDM_ALL_PICTURE_INFO_TO_TEXT, IDM_ALL_PICTURE_INFO_TO_TEXT, CMD_NEEDS_ALBUM, 0, RunShelfAlbumCommand },
    { IDM_TOVREL_REGISTER_ALL, IDM_TOVREL_REGISTER_ALL, CMD_NEEDS_ALBUM, 0, RunShelfAlbumCommand },
    { IDM_EDIT_BOOK_COVER, IDM_EDIT_BOOK_COVER, CMD_NEEDS_ALBUM, 0, RunShelfAlbumCommand },
    { IDM_PLUGIN_FIRST, IDM_PLUGIN_LAST, 0, 0, RunShelfAlbumCommand }, // plug-in items
};

// Commands of the table without conditions of their own: handed on as they are.
static const int kPlainLaterCommands[] = { IDM_FIND_BY_FILE_NAME,
                                           IDM_FIND_SAME_PICTURES,
                                           20022,
                                           20695,
                                           20023,
                                           20509,
                                           20697,
                                           20696,
                                           20024,
                                           20698,
                                           20026,
                                           20699,
                                           20708,
                                           20709,
                                           20036,
                                           20050,
                                           20539,
                                           20686,
                                           20549,
                                           20062,
                                           20063,
                                           20064,
                                           20080,
                                           20334,
                                           20452,
                                           20453,
                                           20471,
                                           20666 };

// Looks in three places, and the first match wins: the plain maintenance commands, the table, then
// the list of plain ids. An id found in none of them gives null and the command is ignored.
static const ShelfCommand* FindShelfCommand(int id)
{
    // A stand-alone row that is filled in for each plain maintenance id. It is static because the
    // caller keeps the pointer while the handler runs; a nested lookup may change its ids but
    // leaves its flags and handler as they are.
    static ShelfCommand maintenance = { 0, 0, 0, 0, RunShelfMaintenanceCommand };
    if (IsShelfMaintenancePlainCommand(id)) {
        maintenance.first = maintenance.last = id;
        return &maintenance;
    }
    // Ranges are tested from top to bottom, so if two rows held the same id the upper one would
    // get it.
    for (const ShelfCommand& c : kShelfCommands)
        if (c.run && id >= c.first && id <= c.last)
            return &c;
    static ShelfCommand plain = { 0, 0, 0, 0, RunShelfAlbumCommand };
    for (int later : kPlainLaterCommands)
        if (later == id) {
            plain.first = plain.last = id;
            return &plain;
        }
    return nullptr;
}

// The password of a locked album whose window is closed; 1 when the command may go on.
static int PassAlbumPassword(HWND window)
{
    AlbumRecord* album = FocusedAlbum();
    // An open window means no question here: the password is asked for albums that are both locked
    // and closed. Without a focused album the command also goes on, and its handler has to cope
    // with the null record.
    if (!album || album->window || !IsAlbumLocked(album))
        return 1;
    return AskAlbumPassword(window, album);
}

// Tests the flags from the silent ones to the ones that ask. A command that is refused in viewer
// mode or on an empty shelf thus ends before the user has typed a password or answered a question.
static int PassConditions(HWND window, const ShelfCommand& c)
{
    if ((c.flags & CMD_NOT_VIEWER) && ProgramState.ViewerMode)
        return 0;
    if ((c.flags & CMD_NEEDS_ALBUM) && AlbumTable.count <= 0)
        return 0;
    if ((c.flags & CMD_PASSWORD) && !PassAlbumPassword(window))
        return 0;
    if ((c.flags & CMD_CONFIRM) && !ConfirmOperation(window, c.confirmText))
        return 0;
    if ((c.flags & CMD_CONFIRM_DN) && !ConfirmOperationDN(window, c.confirmText))
        return 0;
    // Stands after the confirmations, so a row with CMD_CONFIRM_DN and CMD_REALLY asks twice and
    // needs yes both times.
    if ((c.flags & CMD_REALLY) && !AskQuestionDN(window, IDS_REALLY_RUN))
        return 0;
    return 1;
}

LRESULT OnBookshelfCommand(HWND window, UINT, WPARAM wp, LPARAM)
{
    int id = LOWORD(wp);
    ProgramState.MenuCommandPending = 0;
    HideBalloonTip();
    CloseItemPlayersOfShelf();
    // Help commands are handled first and end here, so they need no row in the table and keep
    // contextBook as it is.
    if (RunHelpCommand(window, id, FocusedAlbum()))
        return 0;
    const ShelfCommand* c = FindShelfCommand(id);
    if (!c)
        return 0;
    // Taken and cleared before the conditions are tested. A refused or cancelled command would
    // otherwise leave its book behind for the next command, which may come from a button or a key.
    int contextBook = ShelfView.contextBook;
    ShelfView.contextBook = -1;
    // The sound comes before the conditions and the handler, so the button answers at once even
    // when a dialog follows.
    if (c->flags & CMD_TOOL_BUTTON)
        PlaySoundEffect("pushbtn.wav");
    if (!PassConditions(window, *c))
        return 0;
    // Set on each run, also to -1, so that NewAlbum does not see the book of an earlier command.
    ShelfView.commandBook = contextBook;
    int done = c->run(window, id);
    // a cancelled or refused command leaves no recent entry
    if (done > 0 && !(c->flags & (CMD_NO_RECENT | CMD_TOOL_BUTTON)))
        RecordRecentCommand(window, id);
    return 0;
}

// ---- deleting albums

// Writes the album as an album file into the system temp folder and sends that to the Recycle Bin.
static int KeepRecycleBinCopy(HWND owner, AlbumRecord* album)
{
    char folder[MAX_PATH], path[MAX_PATH];
    // The file is named after the album's title, so the entry in the Recycle Bin can be recognised
    // by its owner.
    if (!MyGetTempPath(folder) || !MakeTitleTempPath(folder, album->title, ".abm", path))
        return 0;
    // Another file of that name may still lie in the temp folder; the path is made unique so that
    // it is not overwritten.
    GetUniqueFileName(path);
    if (!WriteAlbumFile(owner, path, album, 0, 0, 0)) {
        // A failed write can leave part of a file behind, which must not stay in the temp folder.
        DeleteFileA(path);
        return 0;
    }
    // pFrom is a list of paths that ends with an empty string. The two extra bytes and the zero
    // fill keep a second zero behind a path of any length that fits.
    char from[MAX_PATH + 2] = {};
    lstrcpynA(from, path, MAX_PATH); // double zero at the end
    SHFILEOPSTRUCTA op = {};
    op.hwnd = owner;
    op.wFunc = FO_DELETE;
    op.pFrom = from;
    // FOF_ALLOWUNDO is what sends the file to the Recycle Bin; without it FO_DELETE would erase
    // it. The other flags keep the shell from showing anything.
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    // The shell can return 0 although the operation was aborted, so both answers are needed.
    int ok = SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
    if (!ok)
        DeleteFileA(path);
    return ok;
}

// Asks for and deletes one album. The result is 1 when the album is gone and 0 when it was refused
// or failed, which DeleteSelectedAlbums takes as the sign to stop. The password comes first, then
// the question with the title, then the second question unless force is set.
int ConfirmDeleteAlbum(HWND owner, AlbumRecord* album, int force)
{
    // The number is taken here from the record, since DeleteAlbum wants a number and earlier
    // deletions may have moved the album in the table.
    int n = GetAlbumNumber(album);
    if (AlbumTable.count <= 0 || n < 0)
        return 0;
    if (!album->window && IsAlbumLocked(album) && !AskAlbumPassword(owner, album))
        return 0;
    char text[1024];
    if (!ConfirmOperationTextDN(
            owner, FormatProgramString(text, sizeof(text), IDS_DELETE_ALBUM_QUESTION, album->title)))
        return 0;
    if (!force && !AskQuestionDN(owner, IDS_REALLY_DELETE))
        return 0;
    int ok;
    if (force) {
        ok = DeleteAlbum(owner, n);
    } else {
        // Both options are saved because they may be switched off for the next call alone. They
        // are program-wide settings and must have the user's values again afterwards.
        int savedTrashFolder = ProgramOptions.TrashFolder, savedTrashAbm = ProgramOptions.TrashAbm;
        // The copy is written last in the condition, so no file is made when the option is off or
        // the album is the trash album. If the copy fails, the deletion goes on with the two
        // options as the user set them.
        if (ProgramOptions.AtrashFolder && !IsTrashAlbumRecord(album) && KeepRecycleBinCopy(owner, album))
            ProgramOptions.TrashFolder = ProgramOptions.TrashAbm = 0;
        int cleared = HostClearAlbumContents(album);
        // Restored before the result is looked at, so a cancelled or failed clearing cannot leave
        // the options at 0.
        ProgramOptions.TrashFolder = savedTrashFolder;
        ProgramOptions.TrashAbm = savedTrashAbm;
        // Any result other than 1 keeps the album on the shelf, even if part of its contents has
        // already gone.
        ok = cleared == 1 && DeleteAlbum(owner, n);
    }
    ForgetSpineCaches();
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    return ok ? 1 : 0;
}

// Deletes the focused album, or the whole selection when there is one. Returns 1 when the last
// album was reached without a refusal; the albums deleted before a refusal stay deleted.
int DeleteSelectedAlbums(HWND owner, int force)
{
    if (ShelfView.selectionCount <= 0)
        return ConfirmDeleteAlbum(owner, FocusedAlbum(), force);
    // the album numbers first: deleting from the right keeps the ones to its left in place
    int count = ShelfView.selectionCount + 1;
    // The selection list does not contain the focused book, hence one more than selectionCount.
    // The numbers are copied because the loop below changes the table they refer to.
    int* numbers = (int*)AllocPtr((size_t)count * sizeof(int));
    if (!numbers) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    for (int k = 0; k < count; k++)
        numbers[k] = GetSelectedAlbum(k);
    // Covers the whole loop, questions included, and is lowered again on both ways out of it.
    ShelfView.deletionRunning = 1;
    int stoppedAt = -1;
    for (int k = count - 1; k >= 0; k--)
        if (!ConfirmDeleteAlbum(owner, GetAlbumRecord(numbers[k]), force)) {
            stoppedAt = k;
            break;
        }
    ShelfView.deletionRunning = 0;
    if (stoppedAt < 0) {
        ClearShelfSelection();
    } else {
        // the albums right of the refused one are gone: the selection keeps the ones still there
        int kept = numbers[stoppedAt];
        // Example: books 2, 5 and 7 are chosen with the focus on 7. If 7 is deleted and 5 is
        // refused, kept is 5, so a focus still at 7 moves to 5. The loop below then keeps 2 alone
        // in the selection, as 5 is now the focused book.
        if (BookshelfViewState.focusAlbum > kept)
            BookshelfViewState.focusAlbum = kept;
        int n = 0;
        for (int i = 0; i < ShelfView.selectionCount; i++) {
            int a = ShelfView.selection[i];
            // Numbers above kept belong to deleted albums or to others that have moved down. The
            // focused book is left out to keep the rule that the selection does not list it.
            if (a <= kept && a != BookshelfViewState.focusAlbum)
                ShelfView.selection[n++] = a;
        }
        ShelfView.selectionCount = n;
    }
    FreePtr(&numbers);
    int all = stoppedAt < 0;
    OnShelfAlbumCountChanged(AlbumTable.count);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    return all;
}

// ---- moving albums to another shelf

static int SameFolderContents(const char* a, const char* b)
{
    int countA = 0, countB = 0;
    double sizeA = GetFileSizeUnderDir(a, nullptr, &countA), sizeB = GetFileSizeUnderDir(b, nullptr, &countB);
    // Compares the number of files and their total size, not their bytes. This is the test that
    // decides whether the original may be deleted.
    return countA == countB && sizeA == sizeB;
}

// Returns the lowest number with neither a file nor a folder of that name: with 0, 1 and 3 present
// it returns 2. Numbers above the result can be in use.
int FirstFreeAlbumNumber(const char* albumFolder)
{
    for (int n = 0;; n++) {
        char path[MAX_PATH];
        _snprintf(path, MAX_PATH - 1, "%s\\%d", albumFolder, n);
        path[MAX_PATH - 1] = 0;
        if (!CheckFileExistence(path))
            return n;
    }
}

int MoveAlbumsToShelf(HWND owner)
{
    if (ProgramState.ViewerMode || AlbumTable.count <= 0)
        return 0;
    // Mode 0 of this dialog would also switch shelves. The albums to move are still to be read
    // from the active one, so the switch has to wait until the end.
    int target = SelectBookshelfDialog(owner, 2);
    if (target < 0 || target == ActiveBookshelf.active)
        return 0;
    char targetFolder[MAX_PATH];
    GetBookshelfAlbumFolder(target, targetFolder);
    // A result of 2 means a folder. A shelf that has not been used yet may lack its album folder,
    // which is then made.
    if (CheckFileExistence(targetFolder) != 2 && !CreateFolder(targetFolder)) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    int first = FirstFreeAlbumNumber(targetFolder);
    int count = ShelfView.selectionCount > 0 ? ShelfView.selectionCount + 1 : 1;
    int* numbers = (int*)AllocPtr((size_t)count * sizeof(int));
    if (!numbers) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    // Taken down before anything is deleted, as in DeleteSelectedAlbums, and worked off from the
    // right for the same reason.
    for (int k = 0; k < count; k++)
        numbers[k] = GetSelectedAlbum(k);
    HCURSOR saved = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int moved = 0;
    for (int k = count - 1; k >= 0; k--) {
        AlbumRecord* album = GetAlbumRecord(numbers[k]);
        if (!album)
            continue;
        // The window is closed before its folder is copied and deleted, so it does not work on the
        // files meanwhile.
        if (album->window && IsWindow(album->window))
            DestroyWindow(album->window);
        album->window = nullptr;
        char source[MAX_PATH], copy[MAX_PATH];
        if (!GetAlbumFolder(album, source) || CheckFileExistence(source) != 2)
            continue;
        // Adding k keeps the order of the albums although the last is copied first. With 0, 1 and
        // 3 taken, first is 2, so of two albums the second would get 3, which exists;
        // GetUniqueFileName settles such a clash.
        _snprintf(copy, MAX_PATH - 1, "%s\\%d", targetFolder, first + k);
        copy[MAX_PATH - 1] = 0;
        GetUniqueFileName(copy);
        // the album leaves this shelf only once its copy is whole
        if (!RecursiveCopy(source, copy, 0) || !SameFolderContents(source, copy)) {
            // The incomplete copy is removed so that the target shelf does not hold half an album.
            // The original has not been touched at this point.
            if (CheckFileExistence(copy) == 2) {
                DeleteAllFilesUnderDir(copy);
                RemoveDirectoryA(copy);
            }
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            break;
        }
        if (!DeleteAlbum(owner, numbers[k]))
            break;
        moved++;
    }
    FreePtr(&numbers);
    SetCursor(saved);
    // The selection holds numbers of this shelf, which no longer fit after the deletions.
    ClearShelfSelection();
    // The user ends up on the shelf that now has the albums; if none was moved, the current shelf
    // stays.
    if (moved > 0)
        SwitchBookshelf(target);
    return moved;
}

// ---- removing empty albums

int RemoveEmptyAlbums(HWND owner)
{
    if (AlbumTable.count <= 0)
        return 1;
    int result = 1;
    BeginProgress(owner, AlbumTable.count, 1);
    int step = 0;
    // i advances in the body, for albums that stay. An abort ends the loop between two albums and
    // leaves the result at 1, so albums removed until then count as done.
    for (int i = 0; i < AlbumTable.count && !IsProgressAborted();) {
        // Fetched again in each round, because a deletion moves the later records.
        AlbumRecord* album = &AlbumTable.records[i];
        if (album->window && IsWindow(album->window))
            DestroyWindow(album->window);
        album->window = nullptr;
        // The index has to be read before IsItemFilled can judge the frames. An album that cannot
        // be read stops the run, so it is not taken for an empty one.
        if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS)) {
            result = 0;
            break;
        }
        int filled = 0;
        // One filled frame is enough to keep the album, so the search ends at the first hit.
        for (int f = album->frameCount - 1; f >= 0 && !filled; f--)
            filled = IsItemFilled(album, f);
        WriteAlbumIndex(album, 1, 0, 1);
        // Counts albums looked at and not i, which stands still after a deletion.
        StepProgress(++step);
        if (filled) {
            i++;
            continue;
        }
        // The next album takes over number i, so i is not raised: if 1 is empty in 0, 1, 2, the
        // old 2 is looked at next as number 1.
        if (!DeleteAlbum(owner, i)) {
            result = 0;
            break;
        }
    }
    EndProgress();
    ForgetSpineCaches();
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    return result;
}

// ---- ALBUMDLGDIALOG: a new album or an existing one for the files of a command file

INT_PTR CALLBACK NewOrAddAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        BeginModalState();
        CenterWindow(dialog);
        CheckRadioButton(dialog, IDC_NEW_ALBUM_RADIO, IDC_ADD_ALBUM_RADIO, IDC_NEW_ALBUM_RADIO);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        // The dialog's result is 2 for adding to an existing album, 1 for a new one and 0 when
        // cancelled or closed.
        case IDOK: EndDialog(dialog, IsDlgButtonChecked(dialog, IDC_ADD_ALBUM_RADIO) ? 2 : 1); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    // Undoes BeginModalState here because OK, Cancel and closing all come through WM_DESTROY.
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}
