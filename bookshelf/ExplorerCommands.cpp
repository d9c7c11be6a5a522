// The explorer frame's commands: what each menu-bar entry does for the node the tree shows.
#include "Explorer.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "ShelfHost.h"
#include "CommandIds.h"
#include "StringIds.h"
#include "HelpCommands.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "ProgramOptions.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumStoreHost.h"
#include "RenameDialog.h"
#include "ProgramLaunch.h"
#include "Menus.h"
#include "Common.h"

namespace {

// Carries out menu-bar commands for the node selected in the explorer tree. OnExplorerCommand
// takes one snapshot of the window, the shown album or folder and the current cell, then hands it
// to the helper for the chosen command. Album commands mostly go on to the host's RunAlbumCommand,
// while folder pictures are handled by path or cell number. The deleting and clearing helpers also
// change ExplorerState, so the pane has to be released or moved away before the thing it shows is
// removed.
struct ExplorerCommandContext {
    HWND window;
    AlbumRecord* album; // shown album, or null
    int folder;         // a drive or folder is shown
    int cells;          // the folder has cells
    int cell;           // current cell
};

// Returns 0 when no album is shown or the host has not supplied the hook, so callers need not test
// either one first.
int RunOnAlbum(const ExplorerCommandContext& c, int id)
{
    if (!c.album || !BookshelfHost.RunAlbumCommand)
        return 0;
    return BookshelfHost.RunAlbumCommand(c.window, c.album, id);
}

// Leaves an empty string in out unless the path names an existing file; callers test out[0]
// instead of a return value.
void CurrentPicturePath(const ExplorerCommandContext& c, char* out)
{
    if (!GetExplorerPicturePath(out, c.cell) || CheckFileExistence(out) != 1)
        out[0] = 0;
}

// Finds the node again by shelf key on each call instead of keeping a handle; the result is null
// while the tree has no shelf root.
HTREEITEM ShelfNodeOfShownKey(void)
{
    HTREEITEM root = (HTREEITEM)ExplorerState.shelfRoot;
    return root ? FindExplorerNode(root, ExplorerState.key, -1) : nullptr;
}

void DeleteShownAlbum(const ExplorerCommandContext& c)
{
    if (!c.album)
        return;
    // The pointer is taken before the pane is released, because the lines below reset the state
    // that says which album is shown.
    AlbumRecord* album = c.album;
    ReleaseExplorerPane();
    ExplorerState.shownAlbum = -1;
    ExplorerState.currentCell = 0;
    ConfirmDeleteAlbum(c.window, album, 0);
    // The answer to the confirmation is not looked at: the shelf's node is refreshed whether or
    // not the album went.
    if (HTREEITEM shelf = ShelfNodeOfShownKey())
        RefreshExplorerNode(shelf);
}

void DeleteShownFolder(const ExplorerCommandContext& c)
{
    char folder[MAX_PATH], text[1024];
    // A private copy is needed: showing the parent node below changes what the explorer shows, and
    // the path is still wanted for the delete after that.
    lstrcpynA(folder, ExplorerState.shownFolder, MAX_PATH);
    if (!folder[0] || IsDriveRootPath(folder))
        return;
    FormatProgramString(text, sizeof(text), IDS_CONFIRM_DELETE_FOLDER, folder);
    if (!ConfirmOperationTextDN(c.window, text))
        return;
    HWND tree = ExplorerState.tree;
    HTREEITEM node = GetExplorerSelection();
    HTREEITEM parent = node ? TreeView_GetParent(tree, node) : nullptr;
    // The tree and pane move to the parent first, so that neither still stands on the folder while
    // it is being deleted.
    if (parent) {
        TreeView_Expand(tree, parent, TVE_COLLAPSE);
        TreeView_SelectItem(tree, parent);
        ShowExplorerNode(parent);
    }
    // The 1 asks for the recycle bin. On failure the user is told and the parent's child nodes are
    // left as they were.
    if (!DeleteExplorerPath(folder, 1)) {
        ShowError(c.window, IDS_DELETE_FAILED);
        return;
    }
    // The parent's children are thrown away and read again from disk, which drops the deleted
    // folder's node, and then the parent is opened again.
    if (parent) {
        DeleteExplorerChildNodes(parent);
        FillFolderNode(parent);
        TreeView_Expand(tree, parent, TVE_EXPAND);
    }
    SetFocus(tree);
}

void ClearShownAlbum(const ExplorerCommandContext& c)
{
    if (!c.album)
        return;
    char text[1024];
    // The stronger warning is used when the option to delete linked originals is on or when the
    // album has a link folder; either one is enough.
    int originals = ProgramOptions.DelLnkOrg || c.album->linkFolder[0];
    FormatProgramString(text, sizeof(text), originals ? IDS_CLEAR_ALBUM_AND_ORIGINALS : IDS_CLEAR_ALBUM,
                        c.album->title);
    if (!ConfirmOperationTextDN(c.window, text))
        return;
    // The cells go before the contents they display; the pane is then built anew from the emptied
    // album.
    DestroyExplorerCells();
    HostClearAlbumContents(c.album);
    ShowAlbumInExplorerPane(c.album);
}

void BackToShelfView(HWND window)
{
    // The password check comes before any change, so a refusal leaves the explorer just as it was.
    if (!PassExplorerShelfPassword(window, ActiveBookshelf.active))
        return;
    if (BookshelfHost.CloseAllImageWindows)
        BookshelfHost.CloseAllImageWindows();
    // the shown album is written back before the shelf's records are let go
    ReleaseExplorerPane();
    ExplorerState.shownAlbum = -1;
    // The mode is cleared before SwitchBookshelf runs, so code called from there already sees the
    // explorer as left.
    ProgramState.ExplorerMode = 0;
    SwitchBookshelf(ActiveBookshelf.active);
}

void EditCurrentLabel(void)
{
    HTREEITEM node = GetExplorerSelection();
    if (node) {
        // A tree view edits a label only while it has the focus, and a menu command may come when
        // another window has it.
        SetFocus(ExplorerState.tree);
        TreeView_EditLabel(ExplorerState.tree, node);
    }
}

// The kind matters only for a folder picture, where it goes to the print centre; with an album
// shown the command id alone selects the job.
void PrintPicture(const ExplorerCommandContext& c, int kind, int id)
{
    if (c.album) {
        RunOnAlbum(c, id);
        return;
    }
    char path[MAX_PATH];
    CurrentPicturePath(c, path);
    if (c.cells && path[0] && BookshelfHost.RunPrintCentre)
        BookshelfHost.RunPrintCentre(c.window, path, nullptr, kind);
}

// What tells whether a tool changed a file: the byte sum alone misses a save that only moves bytes
// about (red and blue traded), so the time of the last write counts too.
struct FileStamp {
    int32_t sum;
    FILETIME written;
};

FileStamp StampOf(const char* path)
{
    // The stamp starts as zeros, so if the attributes can't be read the time stays zero and only
    // the sum can tell two stamps apart.
    FileStamp stamp = {};
    stamp.sum = CalcFileCheckSum(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        stamp.written = data.ftLastWriteTime;
    return stamp;
}

int SameStamp(const FileStamp& a, const FileStamp& b)
{
    return a.sum == b.sum && CompareFileTime(&a.written, &b.written) == 0;
}

// Outside tool n on the current picture; its thumbnail is made again when the tool changed the file.
int RunOutsideTool(const ExplorerCommandContext& c, int id)
{
    // The id's distance from the first tool id is the index into ViewerPrg: the first id gives 0,
    // the next gives 1.
    int n = id - IDM_VIEWER_PROGRAM_FIRST;
    if (n < 0 || n >= ProgramOptions.ViewerPrgCount || !ProgramOptions.ViewerPrg)
        return 0;
    // With an album shown, its items must be loaded and the current cell filled; otherwise the
    // folder must have cells.
    if (c.album ? !c.album->items || !IsItemFilled(c.album, c.cell) : !c.cells)
        return 0;
    char picture[MAX_PATH], command[3 * MAX_PATH];
    CurrentPicturePath(c, picture);
    const char* program = ProgramOptions.ViewerPrg[n].path;
    // the program is the user's setting; both it and the picture go quoted, and a quote refuses
    if (!picture[0] || !program[0] || !BuildCommandLine(command, sizeof(command), program, picture, 1))
        return 0;
    // The stamp must be taken before the tool starts, since it is what the file is compared with
    // afterwards.
    FileStamp before = StampOf(picture);
    if (!RunProgramAndWait(c.window, command, 1))
        return 0;
    // The cell is the one in the snapshot, so a selection moved while the tool ran does not send
    // the new thumbnail to another cell. For a folder picture the album is null.
    if (!SameStamp(before, StampOf(picture)))
        RefreshExplorerCellThumbnail(c.album, picture, c.cell);
    RecordRecentCommand(c.window, id);
    return 1;
}

void SetWallpaper(const ExplorerCommandContext& c, int id)
{
    if (c.album)
        RunOnAlbum(c, id);
    else if (c.cells && BookshelfHost.SetPictureAsWallpaper)
        BookshelfHost.SetPictureAsWallpaper(c.window, nullptr, c.cell);
}

} // namespace

LRESULT OnExplorerCommand(HWND window, UINT, WPARAM wp, LPARAM)
{
    int id = LOWORD(wp);
    HTREEITEM selected = GetExplorerSelection();
    // Without a selected node the command is dropped, since everything below depends on what the
    // tree shows.
    if (!selected)
        return 0;
    ExplorerState.currentNode = selected;
    ExplorerCommandContext c;
    c.window = window;
    c.album = GetExplorerShownAlbum();
    c.folder = IsExplorerFolderShown();
    c.cells = c.folder && ExplorerState.folderCells && ExplorerState.folderCellCount > 0;
    c.cell = ExplorerState.currentCell;
    // Help commands are offered first; one that is handled there goes no further.
    if (RunHelpCommand(window, id, c.album))
        return 0;
    // RunAlbumCommand is given no cell number, so the current cell is stored in the album before
    // any command is dispatched.
    if (c.album && c.album->items)
        c.album->focusItem = c.cell;
    int viewer = ProgramState.ViewerMode;
    switch (id) {
    case IDM_WALLPAPER: SetWallpaper(c, id); break;
    case IDM_EXPORT_HOME_PAGE:
        if (!viewer && AlbumTable.count > 0)
            RunOnAlbum(c, id);
        break;
    case IDM_NEW_ALBUM:
        if (!viewer)
            CreateAlbumFromExplorer();
        break;
    case IDM_DELETE_ALBUM:
        if (!viewer)
            DeleteShownAlbum(c);
        break;
    case IDM_DELETE_FRAME:
        // The pane is filled again after the command, because the album's frames may no longer
        // match the cells on show.
        if (!viewer && c.album) {
            RunOnAlbum(c, id);
            ShowAlbumInExplorerPane(c.album);
        }
        break;
    case IDM_SLIDESHOW:
    case IDM_MAKE_SCREEN_SAVER:
    case IDM_MAIL_ALBUM_FILE:
    case IDM_TOVREL_REGISTER_ALL: RunOnAlbum(c, id); break;
    case IDM_EXPLORER_DELETE_PICTURE:
        // The Delete key is posted to the cell's own window, so the deletion follows the same path
        // as the key and starts after this handler has returned.
        if (c.cells)
            if (HWND cell = GetExplorerCellWindow(c.cell))
                PostMessageA(cell, WM_KEYDOWN, VK_DELETE, 0);
        break;
    case IDM_EXPLORER_DELETE_FOLDER:
        if (!viewer && c.folder)
            DeleteShownFolder(c);
        break;
    case IDM_PRINT_CATALOGUE:
        // Kind 3 is the catalogue; it takes an album instead of a path, unlike the picture kinds
        // 0, 1, 2 and 100 below.
        if (BookshelfHost.RunPrintCentre)
            BookshelfHost.RunPrintCentre(window, nullptr, c.album, 3);
        break;
    case IDM_EXIT_PROGRAM: PostMessageA(window, WM_CLOSE, 0, 0); break;
    case IDM_OPEN_PICTURE:
        if (c.cells)
            OpenExplorerFolderPicture();
        else if (c.album && c.album->items && IsItemFilled(c.album, c.cell) && BookshelfHost.OpenItemPicture)
            BookshelfHost.OpenItemPicture(window, c.album, c.cell);
        break;
    case IDM_DELETE_ALBUM_CONTENTS:
        if (!viewer)
            ClearShownAlbum(c);
        break;
    case IDM_PRINT_POSTCARDS: PrintPicture(c, 0, id); break;
    case IDM_PRINT_PICTURE_INFO: PrintPicture(c, 1, id); break;
    case IDM_PRINT_CALENDAR: PrintPicture(c, 2, id); break;
    case IDM_MAKE_GREETING_CARD: PrintPicture(c, 100, id); break;
    case IDM_MAIL_PICTURE:
    case IDM_TOVREL_REGISTER_SELECTED: RunOnAlbum(c, id); break;
    case IDM_SWITCH_TO_SHELF_VIEW: BackToShelfView(window); break;
    case IDM_CREATE_SHELF:
        if (!viewer)
            CreateBookshelfFromExplorer();
        break;
    case IDM_DELETE_SHELF:
        if (!viewer && ExplorerState.key >= 0)
            DeleteBookshelfFromExplorer(ExplorerState.key);
        break;
    // Album, folder and shelf are all renamed by editing the tree label, so one case serves the
    // three.
    case IDM_RENAME_ALBUM:
    case IDM_RENAME_FOLDER:
    case IDM_RENAME_SHELF:
        if (!viewer)
            EditCurrentLabel();
        break;
    case IDM_RENAME_PICTURE:
        if (!viewer && c.album && c.album->items) {
            RenameItemFile(window, c.album, c.cell);
            UpdateExplorerStatusText();
        }
        break;
    default:
        // These two id ranges are built at run time from lists, so they are tested as ranges and
        // not as cases.
        if (id >= IDM_MOBILE_DESTINATION_FIRST && id <= IDM_MOBILE_DESTINATION_LAST)
            RunOnAlbum(c, id);
        else if (id >= IDM_VIEWER_PROGRAM_FIRST && id <= IDM_VIEWER_PROGRAM_LAST)
            RunOutsideTool(c, id);
        break;
    }
    return 0;
}
