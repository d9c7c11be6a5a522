// Shelves and albums made, deleted and moved from the explorer's tree, and albums dragged out.
#include "Explorer.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "AlbumCreation.h"
#include "StringIds.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "ProfileWriters.h"
#include "ModalState.h"
#include "AlbumRecord.h"
#include "AlbumIndexFile.h"
#include "Common.h"
#include <initializer_list>
#include <stdlib.h>
#include <string.h>

// Carries out the tree's shelf and album changes on disk, in the album table and in the tree
// itself. Shelves and albums are known by number, so after a deletion or move the affected nodes
// are built again or emptied for refilling, not renumbered. Selecting a node is a working step
// here, because the selection notice makes ExplorerTree.cpp release the pane and switch the active
// shelf. The mouse handler runs the album drag in its own message loop.
static HWND Tree(void)
{
    return ExplorerState.tree;
}

// Shelf nodes carry album -1, so asking for that pair finds the shelf and not one of its albums.
static HTREEITEM ShelfItem(int n)
{
    HTREEITEM root = (HTREEITEM)ExplorerState.shelfRoot;
    return root ? FindExplorerNode(root, n, -1) : nullptr;
}

static void ShelfText(int n, char* out, int size)
{
    char name[256];
    GetBookshelfName(n, name);
    if (!name[0])
        LoadProgramString(IDS_UNNAMED_SHELF, name, sizeof(name));
    lstrcpynA(out, name, size);
}

int CreateBookshelfFromExplorer(void)
{
    // Shelves are numbered from 0 without gaps, so the count is the next free number: with shelves
    // 0 to 2, the new one is 3 and the count becomes 4.
    int n = ActiveBookshelf.count;
    char folder[MAX_PATH], albums[MAX_PATH];
    GetBookshelfFolder(n, folder);
    if (CheckFileExistence(folder) != 2 && !CreateDirectoryA(folder, nullptr)) {
        ShowError(ExplorerState.window, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    ActiveBookshelf.count = n + 1;
    GetBookshelfAlbumFolder(n, albums);
    if (CheckFileExistence(albums) != 2)
        CreateDirectoryA(albums, nullptr);
    char text[256];
    ShelfText(n, text, sizeof(text));
    ExplorerNode* node = NewExplorerNode(n, -1, text, "");
    HTREEITEM item = InsertExplorerNode((HTREEITEM)ExplorerState.shelfRoot, 1, 1, 1, node);
    if (!item)
        return 0;
    TreeView_Expand(Tree(), (HTREEITEM)ExplorerState.shelfRoot, TVE_EXPAND);
    TreeView_SelectItem(Tree(), item);
    return 1;
}

// Moves a folder; 1 when it is at its new place.
static int MoveFolder(const char* from, const char* to)
{
    return MoveFileA(from, to) != 0;
}

// Sets the folder aside under a name ending in "@", closes the gap in the numbering and only then
// erases the files. Returns 1 when done, 0 when n is out of range, the user declines or a folder
// step fails.
int DeleteBookshelfFromExplorer(int n)
{
    if (n < 0 || n >= ActiveBookshelf.count)
        return 0;
    HWND owner = ExplorerState.window;
    char name[256], text[1024];
    ShelfText(n, name, sizeof(name));
    FormatProgramString(text, sizeof(text), IDS_CONFIRM_DELETE_SHELF, name);
    if (!ConfirmOperationTextDN(owner, text) || !AskQuestionDN(owner, IDS_REALLY_DELETE))
        return 0;
    // a locked shelf goes only with its password
    if (!PassExplorerShelfPassword(owner, n))
        return 0;
    ReleaseExplorerPane();
    ExplorerState.shownAlbum = -1;
    ExplorerState.currentCell = 0;
    if (n == ActiveBookshelf.active) {
        // its albums are closed before the folder moves
        for (int i = 0; i < AlbumTable.count; i++) {
            AlbumRecord* album = &AlbumTable.records[i];
            if (album->window && IsWindow(album->window))
                DestroyWindow(album->window);
            album->window = nullptr;
            FreeAlbumItems(album);
        }
        AlbumTable.count = 0;
    }
    if (HTREEITEM item = ShelfItem(n))
        TreeView_DeleteItem(Tree(), item);
    char folder[MAX_PATH], trash[MAX_PATH];
    GetBookshelfFolder(n, folder);
    // Room for the "@" and the terminator: a folder of 257 characters passes, one of 258 is
    // refused.
    if (lstrlenA(folder) + 2 >= MAX_PATH)
        return 0;
    lstrcpyA(trash, folder);
    lstrcatA(trash, "@");
    // A folder left under that name would make the move fail, as MoveFileA does not replace an
    // existing one.
    if (CheckFileExistence(trash))
        DeleteExplorerPath(trash, 0);
    if (!MoveFolder(folder, trash))
        return 0;
    int count = ActiveBookshelf.count;
    // Going upwards matters, since each move needs the place before it to be free. Deleting shelf
    // 1 of 4 moves 2 to 1 and then 3 to 2.
    for (int k = n + 1; k < count; k++) {
        char from[MAX_PATH], to[MAX_PATH];
        GetBookshelfFolder(k, from);
        GetBookshelfFolder(k - 1, to);
        if (!MoveFolder(from, to))
            return 0;
    }
    // The only shelf is replaced by an empty one, so the count does not fall to 0 here.
    if (count == 1) {
        GetBookshelfFolder(0, folder);
        if (!CreateDirectoryA(folder, nullptr))
            return 0;
        ActiveBookshelf.count = 1;
    } else {
        ActiveBookshelf.count = count - 1;
    }
    int active = ActiveBookshelf.active;
    // Deleting the active shelf keeps its number, which now means the next shelf, or steps back
    // when it was the last. From 4 shelves, deleting 3 while 3 is active gives 2; deleting 0 while
    // 2 is active gives 1.
    if (active == n || active >= ActiveBookshelf.count)
        active = active >= ActiveBookshelf.count ? ActiveBookshelf.count - 1 : active;
    else if (active > n)
        active--;
    DeleteAllFilesUnderDir(trash);
    RemoveDirectoryA(trash);
    LoadActiveBookshelf(active);
    WriteProfileInt("common", "activebks", active, ProgramState.ProfilePath);
    OpenBookshelf(owner, 0);
    ExplorerState.key = NODE_KEY_SHELF_ROOT;
    // the shelf nodes are numbered anew
    HTREEITEM root = (HTREEITEM)ExplorerState.shelfRoot;
    if (root) {
        DeleteExplorerChildNodes(root);
        for (int k = 0; k < ActiveBookshelf.count; k++) {
            char label[256];
            ShelfText(k, label, sizeof(label));
            InsertExplorerNode(root, 1, 1, 1, NewExplorerNode(k, -1, label, ""));
        }
        TreeView_Expand(Tree(), root, TVE_EXPAND);
        TreeView_SelectItem(Tree(), root);
    }
    return 1;
}

int CreateAlbumFromExplorer(void)
{
    HWND focus = GetFocus();
    if (!CreateAlbum(focus ? focus : ExplorerState.window, -1, 0))
        return 0;
    HTREEITEM shelf = ShelfItem(ExplorerState.key);
    ExplorerNode* node;
    // A shelf not yet filled reads all its albums at its first expansion, the new one included; a
    // node added now would appear twice.
    if (!shelf || !GetExplorerNode(shelf, &node) || !node->filled)
        return 1;
    int n = AlbumTable.count - 1;
    char title[ALBUM_TITLE_SIZE + 4];
    GetDefAbmName(ProgramState.Instance, title);
    ExplorerNode* albumNode = NewExplorerNode(ExplorerState.key, n, title, "");
    if (albumNode)
        albumNode->filled = 1;
    InsertExplorerNode(shelf, 0, 2, 2, albumNode);
    TreeView_Expand(Tree(), shelf, TVE_EXPAND);
    return 1;
}

// ---- the album drag ----

static HTREEITEM NodeUnder(POINT screen)
{
    POINT client = screen;
    ScreenToClient(Tree(), &client);
    TVHITTESTINFO hit = {};
    hit.pt = client;
    return TreeView_HitTest(Tree(), &hit);
}

// Within one shelf the album changes its place; onto another shelf, or an album there, its folder
// moves across. A drop on the album itself or on its own shelf node changes nothing.
static void DropAlbumOnNode(int album, int shelf, HTREEITEM target)
{
    ExplorerNode* node;
    if (!GetExplorerNode(target, &node))
        return;
    int cls = GetExplorerNodeClassOf(node);
    if (cls == NODE_CLASS_ALBUM && node->key == shelf) {
        if (node->album == album) {
            SetFocus(Tree());
            return;
        }
        HTREEITEM shelfItem = TreeView_GetParent(Tree(), target);
        // Copied now, because deleting the child nodes frees the record that node points to.
        int to = node->album;
        TreeView_Expand(Tree(), shelfItem, TVE_COLLAPSE);
        TreeView_SelectItem(Tree(), shelfItem); // releases the shown album
        DeleteExplorerChildNodes(shelfItem);
        MoveAlbum(album, to);
        FillAlbumNodes(shelfItem);
        TreeView_Expand(Tree(), shelfItem, TVE_EXPAND);
        TreeView_SelectItem(Tree(), shelfItem);
        return;
    }
    int targetShelf = node->key;
    if (!((cls == NODE_CLASS_ALBUM && targetShelf != shelf) ||
          (cls == NODE_CLASS_SHELF && targetShelf != shelf)))
        return;
    HTREEITEM sourceItem = ShelfItem(shelf), targetItem = ShelfItem(targetShelf);
    if (!sourceItem)
        return;
    TreeView_SelectItem(Tree(), sourceItem); // the pane lets go of the album
    AlbumRecord* record = GetAlbumRecord(album);
    if (record && record->items)
        WriteAlbumIndex(record, 1, 0, 1);
    char from[MAX_PATH], to[MAX_PATH], number[16];
    GetBookshelfAlbumFolder(shelf, from);
    wsprintfA(number, "%d", album);
    CatPath(from, number);
    GetBookshelfAlbumFolder(targetShelf, to);
    if (CheckFileExistence(to) != 2)
        CreateDirectoryA(to, nullptr);
    // Album folders are named by number, so this name cannot meet one of the target's albums.
    CatPath(to, "xxx");
    if (!MoveFileA(from, to)) {
        ShowError(ExplorerState.window, IDS_FILE_WRITE_FAILED);
        return;
    }
    // the target shelf takes the moved folder in as its last album when it opens
    int targetExpanded = 0, sourceExpanded = 0;
    ExplorerNode* n;
    if (GetExplorerNode(sourceItem, &n))
        sourceExpanded = n->expanded;
    if (targetItem && GetExplorerNode(targetItem, &n))
        targetExpanded = n->expanded;
    if (!SwitchExplorerBookshelf(targetShelf))
        return;
    ExplorerState.key = targetShelf;
    // From the last place to that of the album dropped on. The target's nodes are still in the
    // tree here, so node can be read; the loop below frees it.
    if (cls == NODE_CLASS_ALBUM)
        MoveAlbum(AlbumTable.count - 1, node->album);
    // Both shelves go back to the unfilled state. Besides the filled mark, the control's own
    // expanded-once flag has to be cleared by TVE_COLLAPSERESET, or it would send no expanding
    // notice and the albums would not be read again.
    for (HTREEITEM item : { sourceItem, targetItem }) {
        if (!item)
            continue;
        ExplorerNode* shelfNode;
        if (!GetExplorerNode(item, &shelfNode))
            continue;
        TreeView_Expand(Tree(), item, TVE_COLLAPSE);
        DeleteExplorerChildNodes(item);
        shelfNode->filled = 0;
        SendMessageA(Tree(), TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, (LPARAM)item);
        TVITEMA tv = {};
        tv.mask = TVIF_CHILDREN;
        tv.hItem = item;
        tv.cChildren = 1;
        SendMessageA(Tree(), TVM_SETITEMA, 0, (LPARAM)&tv);
    }
    // The source comes first: expanding it makes it the active shelf again, and the target's
    // selection then switches back.
    if (sourceItem && sourceExpanded)
        TreeView_Expand(Tree(), sourceItem, TVE_EXPAND);
    if (targetItem) {
        if (targetExpanded)
            TreeView_Expand(Tree(), targetItem, TVE_EXPAND);
        TreeView_SelectItem(Tree(), targetItem);
    }
}

static void DragAlbumOut(int album)
{
    ReleaseCapture();
    DragBookOut(Tree(), album);
}

// Returns 1 when the press was used up here and 0 when the control should still get it. A drag
// starts only from the album already shown, so pressing another node selects it in the usual way.
LRESULT OnExplorerTreeButtonDown(HWND tree, UINT, WPARAM, LPARAM lp)
{
    if (ProgramState.ViewerMode)
        return 0;
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    TVHITTESTINFO hit = {};
    hit.pt = pt;
    HTREEITEM pressed = TreeView_HitTest(tree, &hit);
    ExplorerNode* node;
    if (!pressed || !(hit.flags & TVHT_ONITEM) || !GetExplorerNode(pressed, &node) ||
        GetExplorerNodeClassOf(node) != NODE_CLASS_ALBUM || node->album != ExplorerState.shownAlbum ||
        node->key != ExplorerState.key)
        return 0;
    // Kept as numbers, since messages dispatched in the loop could free the node.
    int album = node->album, shelf = node->key;
    POINT startScreen = pt;
    ClientToScreen(tree, &startScreen);
    SetCapture(tree);
    HCURSOR move = ProgramState.Cursors[ProgramState.ViewerMode ? CUR_DRAGCOPY : CUR_DRAGMOVE];
    if (!move)
        move = LoadCursor(nullptr, IDC_ARROW);
    int moved = 0;
    for (;;) {
        MSG msg;
        // GetMessageA returns 0 for WM_QUIT; it is posted again so that the program's main loop
        // sees it too.
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_PAINT) {
            DispatchMessageA(&msg);
            continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
            // Small jitters stay a click: 2 pixels across and 2 down make 4, which is not enough,
            // while 3 and 2 start the drag. Once set, moved stays set.
            if (abs(msg.pt.x - startScreen.x) + abs(msg.pt.y - startScreen.y) > 4)
                moved = 1;
            if (!moved)
                continue;
            HWND under = WindowFromPoint(msg.pt);
            HWND top = under ? GetAncestor(under, GA_ROOT) : nullptr;
            if (!IsOwnWindow(top ? top : under)) {
                TreeView_SelectDropTarget(tree, pressed);
                DragAlbumOut(album);
                return 0;
            }
            RECT r;
            GetWindowRect(tree, &r);
            if (PtInRect(&r, msg.pt)) {
                HTREEITEM over = NodeUnder(msg.pt);
                if (over)
                    TreeView_SelectDropTarget(tree, over);
                SetCursor(over && over != pressed ? move : LoadCursor(nullptr, IDC_ARROW));
            } else {
                SetCursor(LoadCursor(nullptr, IDC_NO));
            }
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            ReleaseCapture();
            TreeView_SelectDropTarget(tree, pressed);
            if (!moved)
                return 1; // a click on the shown album: it stays selected
            HTREEITEM target = NodeUnder(msg.pt);
            if (target)
                DropAlbumOnNode(album, shelf, target);
            return 1;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        DispatchMessageA(&msg);
        // If a handler took the capture away, the mouse is no longer followed and the drag is
        // given up.
        if (GetCapture() != tree)
            break;
    }
    ReleaseCapture();
    return 0;
}
