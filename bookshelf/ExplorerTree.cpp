// The explorer's tree: shelves with their albums, the drives with their folders and the network;
// filling nodes on first use, selection, renames in place, keys and the album drag.
#include "Explorer.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "AlbumCreation.h"
#include "ShelfTempNames.h"
#include "ShelfHost.h"
#include "CommandIds.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "HelpCommands.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "ProgramSettingsIds.h"
#include "AlbumSettingsIds.h"
#include "WindowMessageTable.h"
#include "Menus.h"
#include "AlbumRecord.h"
#include "AlbumIndexFile.h"
#include "AlbumStoreHost.h"
#include "AlbumFileExport.h"
#include "FileKinds.h"
#include "AlbumFileInsert.h"
#include "DragOut.h"
#include "Common.h"
#include "CommonMedia.h"
#include "Progress.h"
#include <winioctl.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Builds the explorer's tree and keeps it in step with the active shelf, the pane and the disk.
// The tree items carry heap records that InsertExplorerNode hands to the control and the delete
// notice frees. Children are mostly read when a node is first expanded: the expanding notice
// selects the node, ShowExplorerNode switches the shelf if needed, and a fill routine inserts the
// children. Albums are in the table for one shelf at a time, so an album number means something
// only while its shelf is active. The subclassed window procedure takes keys, wheel, drops and
// drags before the control does.
enum {
    // Positions in the list CreateExplorerImageList builds, so both have to change together.
    // Position 0, used for the shelf root, holds the same icon as IMAGE_SHELF.
    IMAGE_SHELF = 1,
    IMAGE_ALBUM = 2,
    IMAGE_FIXED = 3,
    IMAGE_REMOVABLE = 4,
    IMAGE_CDROM = 5,
    IMAGE_NETWORK_DRIVE = 6,
    IMAGE_RAMDISK = 7,
    IMAGE_FOLDER = 8,
    IMAGE_FOLDER_OPEN = 9,
    IMAGE_COMPUTER = 10,
    IMAGE_SERVER = 11,
    IMAGE_SHARE = 12,
    IMAGE_DOMAIN = 13,
    IMAGE_MY_NETWORK = 14,
    IMAGE_ENTIRE_NETWORK = 15,
    IMAGE_COUNT = 16,
    NET_BUFFER_BYTES = 0x20000,
    NET_ENTRY_MAX = 4096,
};

// Shelves whose password was given while this explorer lives (up to 64 shelves remembered).
unsigned long long PassedShelves;

int ShelfPassed(int n)
{
    // The range test comes first because shifting a 64-bit value by 64 or more is undefined. With
    // shelves 0 and 2 passed the value is 5: for n = 2, 5 >> 2 is 1 and gives 1; for n = 1 it is 2
    // and gives 0.
    return n >= 0 && n < 64 && (PassedShelves >> n) & 1;
}

const char kBadNameCharacters[] = "\\/:,;*?\"<>|";

HWND Tree(void)
{
    return ExplorerState.tree;
}

} // namespace

// 1 when the shelf is not locked or its password was given now or before in this explorer.
static int PassShelfOnce(int n)
{
    if (ProgramState.ViewerMode || ShelfPassed(n))
        return 1;
    if (!PassExplorerShelfPassword(ExplorerState.window, n))
        return 0;
    // Shelves from 64 on have no bit, so their password is asked for each time.
    if (n >= 0 && n < 64)
        PassedShelves |= 1ull << n;
    return 1;
}

// Zeroed memory makes a new node unfilled, unexpanded and without network data. Texts that are too
// long are cut, and null counts as empty. The caller owns the record until InsertExplorerNode
// takes it.
ExplorerNode* NewExplorerNode(int key, int album, const char* text, const char* pathPart)
{
    ExplorerNode* node = (ExplorerNode*)calloc(1, sizeof(ExplorerNode));
    if (!node)
        return nullptr;
    node->key = key;
    node->album = album;
    lstrcpynA(node->text, text ? text : "", sizeof(node->text));
    lstrcpynA(node->pathPart, pathPart ? pathPart : "", sizeof(node->pathPart));
    return node;
}

// Takes over node in either case: a failed insertion frees it, and a successful one leaves it to
// the control's delete notice. Null is let through, so the result of NewExplorerNode can be passed
// in untested. With hasChildren set the control shows an expand button before there are children,
// which is what triggers the filling.
HTREEITEM InsertExplorerNode(HTREEITEM parent, int hasChildren, int image, int selectedImage,
                             ExplorerNode* node)
{
    if (!node)
        return nullptr;
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = node->text;
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = (LPARAM)node;
    insert.item.cChildren = hasChildren ? 1 : 0;
    HTREEITEM item = (HTREEITEM)SendMessageA(Tree(), TVM_INSERTITEMA, 0, (LPARAM)&insert);
    if (!item)
        free(node);
    return item;
}

// Gives access to the item's record, which stays the tree's property and is gone once the item is
// deleted. The expanded field is refreshed here from the control, so it is only as fresh as the
// last call. Returns 0 with *out null when item, tree or record is missing.
int GetExplorerNode(HTREEITEM item, ExplorerNode** out)
{
    *out = nullptr;
    if (!item || !Tree())
        return 0;
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM | TVIF_STATE;
    tv.hItem = item;
    tv.stateMask = TVIS_EXPANDED;
    if (!SendMessageA(Tree(), TVM_GETITEMA, 0, (LPARAM)&tv) || !tv.lParam)
        return 0;
    ExplorerNode* node = (ExplorerNode*)tv.lParam;
    node->expanded = (tv.state & TVIS_EXPANDED) ? 1 : 0;
    *out = node;
    return 1;
}

// A key from 0 up is a shelf number, and album tells the shelf from its albums: key 2 with album
// -1 is shelf 2, key 2 with album 5 is album 5 on it. Other nodes have one of the fixed keys
// below.
int GetExplorerNodeClassOf(const ExplorerNode* node)
{
    if (!node)
        return NODE_CLASS_NONE;
    if (node->key >= 0)
        return node->album < 0 ? NODE_CLASS_SHELF : NODE_CLASS_ALBUM;
    switch (node->key) {
    case NODE_KEY_SHELF_ROOT: return NODE_CLASS_SHELF_ROOT;
    case NODE_KEY_COMPUTER: return NODE_CLASS_COMPUTER;
    case NODE_KEY_DRIVE: return NODE_CLASS_DRIVE;
    case NODE_KEY_FOLDER: return NODE_CLASS_FOLDER;
    case NODE_KEY_NETWORK: return NODE_CLASS_NETWORK;
    case NODE_KEY_ENTIRE_NETWORK: return NODE_CLASS_ENTIRE_NETWORK;
    case NODE_KEY_DOMAIN: return NODE_CLASS_DOMAIN;
    case NODE_KEY_SERVER: return NODE_CLASS_SERVER;
    case NODE_KEY_SHARE: return NODE_CLASS_SHARE;
    }
    return NODE_CLASS_NONE;
}

int GetExplorerNodeClass(HTREEITEM item)
{
    ExplorerNode* node;
    return GetExplorerNode(item, &node) ? GetExplorerNodeClassOf(node) : NODE_CLASS_NONE;
}

// Collects the item and its ancestors up to the computer or network root, then joins their path
// parts from the top down. "C:\", "Docs" and "Old" give "C:\Docs\Old"; a shelf or album, having no
// path parts, gives an empty string. out must hold MAX_PATH characters.
void GetExplorerNodePath(HTREEITEM item, char* out)
{
    out[0] = 0;
    HTREEITEM chain[64];
    int depth = 0;
    for (HTREEITEM at = item; at && depth < 64; at = TreeView_GetParent(Tree(), at)) {
        int cls = GetExplorerNodeClass(at);
        if (cls == NODE_CLASS_COMPUTER || cls == NODE_CLASS_NETWORK || cls == NODE_CLASS_NONE)
            break;
        chain[depth++] = at;
    }
    for (int i = depth - 1; i >= 0; i--) {
        ExplorerNode* node;
        if (!GetExplorerNode(chain[i], &node) || !node->pathPart[0])
            continue;
        // The 2 covers a separator and the terminator. When the next part does not fit, the path
        // ends at the last ancestor that did.
        if (lstrlenA(out) + lstrlenA(node->pathPart) + 2 >= MAX_PATH)
            return;
        if (!out[0])
            lstrcpyA(out, node->pathPart);
        else
            CatPath(out, node->pathPart);
    }
}

// Searches depth first below start, not start itself, and sees only nodes already in the tree: the
// albums of a shelf not yet expanded are not found. Album -1 asks for a shelf.
HTREEITEM FindExplorerNode(HTREEITEM start, int key, int album)
{
    for (HTREEITEM child = TreeView_GetChild(Tree(), start); child;
         child = TreeView_GetNextSibling(Tree(), child)) {
        ExplorerNode* node;
        if (GetExplorerNode(child, &node) && node->key == key && node->album == album)
            return child;
        if (HTREEITEM found = FindExplorerNode(child, key, album))
            return found;
    }
    return nullptr;
}

HTREEITEM GetExplorerSelection(void)
{
    return Tree() ? TreeView_GetSelection(Tree()) : nullptr;
}

// Asks for the first child each time, because the handle just deleted cannot lead to the next one.
// An ExplorerNode pointer to a child is invalid afterwards.
void DeleteExplorerChildNodes(HTREEITEM item)
{
    HTREEITEM child;
    while ((child = TreeView_GetChild(Tree(), item)) != nullptr)
        TreeView_DeleteItem(Tree(), child); // TVN_DELETEITEM frees each record
}

static void SetNodeText(HTREEITEM item, ExplorerNode* node, const char* text)
{
    lstrcpynA(node->text, text, sizeof(node->text));
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = node->text;
    SendMessageA(Tree(), TVM_SETITEMA, 0, (LPARAM)&tv);
}

static void SetHasChildren(HTREEITEM item, int has)
{
    TVITEMA tv = {};
    tv.mask = TVIF_CHILDREN;
    tv.hItem = item;
    tv.cChildren = has ? 1 : 0;
    SendMessageA(Tree(), TVM_SETITEMA, 0, (LPARAM)&tv);
}

static void ShelfLabel(int n, char* out, int size)
{
    char name[256];
    GetBookshelfName(n, name);
    if (!name[0])
        LoadProgramString(IDS_UNNAMED_SHELF, name, sizeof(name));
    lstrcpynA(out, name, size);
}

// out comes without a size: it must take at least ALBUM_TITLE_SIZE characters, and the callers
// here give 4 more.
static void AlbumLabel(const AlbumRecord* album, char* out)
{
    if (album->title[0])
        lstrcpynA(out, album->title, ALBUM_TITLE_SIZE);
    else
        GetDefAbmName(ProgramState.Instance, out);
}

// n is a place in AlbumTable, which holds the active shelf only, so the shelf of key has to be
// active. The node counts as filled at once, as an album has no children.
static HTREEITEM InsertAlbumNode(HTREEITEM shelfItem, int key, int n)
{
    AlbumRecord* album = GetAlbumRecord(n);
    if (!album)
        return nullptr;
    char title[ALBUM_TITLE_SIZE + 4];
    AlbumLabel(album, title);
    ExplorerNode* node = NewExplorerNode(key, n, title, "");
    if (node)
        node->filled = 1;
    return InsertExplorerNode(shelfItem, 0, IMAGE_ALBUM, IMAGE_ALBUM, node);
}

static HTREEITEM InsertShelfNode(int n)
{
    char label[256];
    ShelfLabel(n, label, sizeof(label));
    return InsertExplorerNode((HTREEITEM)ExplorerState.shelfRoot, 1, IMAGE_SHELF, IMAGE_SHELF,
                              NewExplorerNode(n, -1, label, ""));
}

// Closes the active shelf and opens shelf n, returning 1 at once when n is already active. The
// range and password tests come before anything is closed, so a refusal leaves the old shelf
// untouched.
int SwitchExplorerBookshelf(int n)
{
    if (n < 0 || n >= ActiveBookshelf.count)
        return 0;
    if (n == ActiveBookshelf.active)
        return 1;
    if (!PassShelfOnce(n))
        return 0;
    // the albums of the old shelf go with it
    for (int i = 0; i < AlbumTable.count; i++) {
        AlbumRecord* album = &AlbumTable.records[i];
        if (album->window && IsWindow(album->window))
            DestroyWindow(album->window);
        album->window = nullptr;
        if (album->items)
            WriteAlbumIndex(album, 1, 0, 1);
        FreeAlbumItems(album);
        FreePtr(&album->strayFiles);
    }
    AlbumTable.count = 0;
    LoadActiveBookshelf(n);
    WriteProfileInt("common", "activebks", n, ProgramState.ProfilePath);
    HWND focus = GetFocus();
    return OpenBookshelf(focus ? focus : ExplorerState.window, 0) > 0;
}

// Adds a node for each album of the table without looking for existing ones, so callers must have
// removed the old children first. A shelf that is not active is switched to, and if that is
// refused the node stays unfilled. An empty shelf loses its expand button.
void FillAlbumNodes(HTREEITEM shelfItem)
{
    ExplorerNode* node;
    if (!GetExplorerNode(shelfItem, &node) || GetExplorerNodeClassOf(node) != NODE_CLASS_SHELF)
        return;
    if (node->key != ActiveBookshelf.active) {
        if (!SwitchExplorerBookshelf(node->key))
            return;
        ExplorerState.key = node->key;
    }
    for (int i = 0; i < AlbumTable.count; i++)
        InsertAlbumNode(shelfItem, node->key, i);
    node->filled = 1;
    SetHasChildren(shelfItem, AlbumTable.count > 0);
}

// Returns the count and hands the caller a block of fixed slots, MAX_PATH bytes per name, so name
// i starts at i * MAX_PATH. The caller frees it; an unreadable folder gives null and 0.
static int CollectSubfolders(const char* folder, char** list, int* count)
{
    *list = nullptr;
    *count = 0;
    char pattern[MAX_PATH];
    // The longest folder let through has 255 characters: the separator and "*.*" make 259, and the
    // terminator fills the 260 of the buffer.
    if (!folder[0] || lstrlenA(folder) + 4 >= MAX_PATH)
        return 0;
    lstrcpyA(pattern, folder);
    CatPath(pattern, "*.*");
    UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    if (h != INVALID_HANDLE_VALUE) {
        // Room grows by 65536 / 260 = 252 names at a time, so realloc runs at counts 0, 252, 504
        // and so on.
        enum { STEP = 0x10000 / MAX_PATH };
        do {
            // In this do-while, continue still goes through FindNextFileA, so skipping an entry
            // moves on to the next.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !lstrcmpA(found.cFileName, ".") ||
                !lstrcmpA(found.cFileName, ".."))
                continue;
            if (*count % STEP == 0) {
                char* grown = (char*)realloc(*list, (size_t)(*count + STEP) * MAX_PATH);
                if (!grown)
                    break;
                *list = grown;
            }
            lstrcpynA(*list + (size_t)*count * MAX_PATH, found.cFileName, MAX_PATH);
            (*count)++;
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    SetErrorMode(mode);
    return *count;
}

int CountSubfolders(const char* folder)
{
    char* list;
    int count;
    CollectSubfolders(folder, &list, &count);
    free(list);
    return count;
}

// Inserts the subfolders in sorted order, as new items go to the end of their parent. Each
// subfolder is itself listed once to see whether it needs an expand button, so a folder with 200
// subfolders costs 201 directory scans. Returns the number found, including those too long to
// insert.
int FillFolderNode(HTREEITEM item)
{
    char path[MAX_PATH];
    GetExplorerNodePath(item, path);
    char* list;
    int count;
    CollectSubfolders(path, &list, &count);
    SortExplorerPaths(list, count);
    for (int i = 0; i < count; i++) {
        const char* name = list + (size_t)i * MAX_PATH;
        char child[MAX_PATH];
        if (lstrlenA(path) + lstrlenA(name) + 2 >= MAX_PATH)
            continue;
        lstrcpyA(child, path);
        CatPath(child, name);
        InsertExplorerNode(item, CountSubfolders(child) > 0, IMAGE_FOLDER, IMAGE_FOLDER_OPEN,
                           NewExplorerNode(NODE_KEY_FOLDER, -1, name, name));
    }
    free(list);
    ExplorerNode* node;
    if (GetExplorerNode(item, &node))
        node->filled = 1;
    if (!count)
        SetHasChildren(item, 0);
    return count;
}

// ---- the network ----

static ExplorerNode* NetworkNode(int key, const NETRESOURCEA& entry, const char* text, const char* part)
{
    ExplorerNode* node = NewExplorerNode(key, -1, text, part);
    if (!node)
        return nullptr;
    // This copies the entry's pointers, which lead into the enumeration buffer that
    // FillNetworkLevel frees. The loop below copies the strings into the node and points the entry
    // at those copies; a null name stays null.
    node->resource = entry;
    const char* names[4] = { entry.lpLocalName, entry.lpRemoteName, entry.lpComment, entry.lpProvider };
    char** targets[4] = { &node->resource.lpLocalName, &node->resource.lpRemoteName,
                          &node->resource.lpComment, &node->resource.lpProvider };
    for (int i = 0; i < 4; i++) {
        if (names[i]) {
            lstrcpynA(node->resourceNames[i], names[i], MAX_PATH);
            *targets[i] = node->resourceNames[i];
        } else {
            *targets[i] = nullptr;
        }
    }
    return node;
}

// Gives the text after the last backslash, so "\\srv\data" yields "data", and the whole string
// when there is none. CharNextA steps over double-byte characters whose second byte can equal a
// backslash.
static const char* LastPart(const char* remote)
{
    const char* last = remote;
    for (const char* p = remote; *p; p = CharNextA(p))
        if (*p == '\\')
            last = p + 1;
    return last;
}

enum { NET_LEVEL_CONTAINER, NET_LEVEL_SERVER, NET_LEVEL_SHARE };

// Adds the wanted entries under parent and walks down from each at once: domains lead to servers
// and servers to shares. Containers that are neither domain nor server are opened too, but their
// entries go to the same parent. The depth limit ends the recursion should containers nest without
// end.
static void FillNetworkLevel(HTREEITEM parent, HANDLE enumeration, int level, int depth)
{
    if (depth > 6)
        return;
    // On the heap because the recursion keeps one buffer per level: depths 0 to 6 can hold 7 of
    // 128 KB each, 896 KB in all.
    NETRESOURCEA* buffer = (NETRESOURCEA*)malloc(NET_BUFFER_BYTES);
    if (!buffer)
        return;
    DWORD count = NET_ENTRY_MAX, size = NET_BUFFER_BYTES;
    DWORD result = WNetEnumResourceA(enumeration, &count, buffer, &size);
    if (result != NO_ERROR && result != ERROR_NO_MORE_ITEMS) {
        free(buffer);
        return;
    }
    if (result == ERROR_NO_MORE_ITEMS)
        count = 0;
    for (DWORD i = 0; i < count; i++) {
        NETRESOURCEA& e = buffer[i];
        const char* remote = e.lpRemoteName;
        if (level == NET_LEVEL_SHARE) {
            // Printer shares and the like are left out. The share is not marked filled, so
            // FillFolderNode reads its folders at the first expansion.
            if (e.dwType == RESOURCETYPE_DISK && remote)
                InsertExplorerNode(parent, 1, IMAGE_SHARE, IMAGE_SHARE,
                                   NetworkNode(NODE_KEY_SHARE, e, LastPart(remote), LastPart(remote)));
            continue;
        }
        int container = (e.dwUsage & RESOURCEUSAGE_CONTAINER) != 0;
        int wanted = level == NET_LEVEL_SERVER ? RESOURCEDISPLAYTYPE_SERVER : RESOURCEDISPLAYTYPE_DOMAIN;
        HTREEITEM made = nullptr;
        int nextLevel = NET_LEVEL_SERVER;
        if ((int)e.dwDisplayType == wanted && remote && container) {
            if (level == NET_LEVEL_SERVER) {
                // The label drops the leading backslashes, "\\srv" showing as "srv", while the
                // path part keeps them so that paths below start with the full server name.
                const char* text = (remote[0] == '\\' && remote[1] == '\\') ? remote + 2 : remote;
                made = InsertExplorerNode(parent, 1, IMAGE_SERVER, IMAGE_SERVER,
                                          NetworkNode(NODE_KEY_SERVER, e, text, remote));
                nextLevel = NET_LEVEL_SHARE;
            } else {
                made = InsertExplorerNode(parent, 1, IMAGE_DOMAIN, IMAGE_DOMAIN,
                                          NetworkNode(NODE_KEY_DOMAIN, e, remote, ""));
            }
            // Its children are inserted right below, so a later expansion must not fill it again.
            if (ExplorerNode * node; made && GetExplorerNode(made, &node))
                node->filled = 1;
        } else if (level == NET_LEVEL_CONTAINER && container &&
                   e.dwDisplayType != RESOURCEDISPLAYTYPE_SERVER) {
            // providers and other groupings lend their entries to the same parent
            HANDLE inner;
            if (WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, &e, &inner) == NO_ERROR) {
                FillNetworkLevel(parent, inner, NET_LEVEL_CONTAINER, depth + 1);
                WNetCloseEnum(inner);
            }
            continue;
        }
        if (made) {
            HANDLE inner;
            if (WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, &e, &inner) == NO_ERROR) {
                FillNetworkLevel(made, inner, nextLevel, depth + 1);
                WNetCloseEnum(inner);
            }
        }
    }
    free(buffer);
}

static void FillEntireNetworkNode(HTREEITEM item)
{
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    HANDLE enumeration;
    if (WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, nullptr, &enumeration) == NO_ERROR) {
        FillNetworkLevel(item, enumeration, NET_LEVEL_CONTAINER, 0);
        WNetCloseEnum(enumeration);
    }
    if (!TreeView_GetChild(Tree(), item))
        SetHasChildren(item, 0);
    SetCursor(old);
}

// ---- roots ----

// 350, 525 or 800 for a floppy drive of that size, else 0.
static int FloppySizeCode(char letter)
{
    char device[16];
    wsprintfA(device, "\\\\.\\%c:", letter);
    HANDLE h = CreateFileA(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // Without an answer from the device, A and B are taken for 3.5 inch drives and other letters
    // for no known floppy size.
    if (h == INVALID_HANDLE_VALUE)
        return letter <= 'B' ? 350 : 0;
    DISK_GEOMETRY geometry[20];
    DWORD bytes = 0;
    int code = 0;
    if (DeviceIoControl(h, IOCTL_DISK_GET_MEDIA_TYPES, nullptr, 0, geometry, sizeof(geometry), &bytes,
                        nullptr) &&
        bytes >= sizeof(DISK_GEOMETRY)) {
        switch (geometry[0].MediaType) {
        case F5_1Pt2_512:
        case F5_360_512:
        case F5_320_512:
        case F5_320_1024:
        case F5_180_512:
        case F5_160_512: code = 525; break;
        case F8_256_128: code = 800; break;
        default: code = 350; break;
        }
    }
    CloseHandle(h);
    return code;
}

// Leaves out empty when the drive has no label or cannot be asked, and the caller then shows just
// the letter.
static void DriveName(char letter, int type, char* out, int size)
{
    char root[4] = { letter, ':', '\\', 0 };
    out[0] = 0;
    // 100 is no Windows drive type, as those run from 0 to 6; it comes from MyGetDriveType and is
    // treated as a floppy drive here.
    if (type == 100) {
        int code = FloppySizeCode(letter);
        int id = code == 350   ? IDS_FLOPPY_35
                 : code == 525 ? IDS_FLOPPY_525
                 : code == 800 ? IDS_FLOPPY_8
                               : IDS_REMOVABLE_DISK;
        LoadProgramString(id, out, size);
    } else if (type == DRIVE_REMOTE) {
        char buffer[1024];
        DWORD length = sizeof(buffer);
        char drive[3] = { letter, ':', 0 };
        if (WNetGetUniversalNameA(drive, REMOTE_NAME_INFO_LEVEL, buffer, &length) == NO_ERROR) {
            REMOTE_NAME_INFOA* info = (REMOTE_NAME_INFOA*)buffer;
            if (info->lpConnectionName)
                lstrcpynA(out, info->lpConnectionName, size);
        }
    } else {
        char label[MAX_PATH] = "";
        if (GetVolumeInformationA(root, label, sizeof(label), nullptr, nullptr, nullptr, nullptr, 0))
            lstrcpynA(out, label, size);
    }
}

static int DriveImage(int type)
{
    switch (type) {
    case DRIVE_FIXED: return IMAGE_FIXED;
    case DRIVE_CDROM: return IMAGE_CDROM;
    case DRIVE_REMOTE: return IMAGE_NETWORK_DRIVE;
    case DRIVE_RAMDISK: return IMAGE_RAMDISK;
    }
    return IMAGE_REMOVABLE;
}

// Inserts the three top-level branches: shelves, computer and network. Nodes whose children are
// inserted here are marked filled; shelves, drives and the entire network stay unfilled, so that
// the slow reading waits for the first expansion.
static void FillExplorerRoots(void)
{
    UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    ExplorerNode* root = NewExplorerNode(NODE_KEY_SHELF_ROOT, -1, ProgramState.ProgramTitle, "");
    if (root)
        root->filled = 1;
    ExplorerState.shelfRoot = InsertExplorerNode(nullptr, ActiveBookshelf.count > 0, 0, 0, root);
    for (int n = 0; n < ActiveBookshelf.count; n++)
        InsertShelfNode(n);
    char computerText[128];
    LoadProgramString(IDS_MY_COMPUTER, computerText, sizeof(computerText));
    ExplorerNode* computer = NewExplorerNode(NODE_KEY_COMPUTER, -1, computerText, "");
    if (computer)
        computer->filled = 1;
    HTREEITEM computerItem = InsertExplorerNode(nullptr, 1, IMAGE_COMPUTER, IMAGE_COMPUTER, computer);
    ExplorerState.computerNode = computerItem;
    DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; i++) {
        if (!(drives & (1u << i)))
            continue;
        char letter = (char)('A' + i);
        char root[4] = { letter, ':', '\\', 0 };
        int type = MyGetDriveType(root);
        // Types 2 to 6 are the Windows kinds from removable to RAM disk; 0 and 1 mean unknown or
        // no root and are passed over.
        if (!((type >= 2 && type <= 6) || type == 100))
            continue;
        char name[MAX_PATH], text[MAX_PATH + 16];
        DriveName(letter, type, name, sizeof(name));
        wsprintfA(text, "%s (%c:)", name, letter);
        InsertExplorerNode(computerItem, 1, DriveImage(type), DriveImage(type),
                           NewExplorerNode(NODE_KEY_DRIVE, -1, text, root));
    }
    char networkText[128], entireText[128];
    LoadProgramString(IDS_MY_NETWORK, networkText, sizeof(networkText));
    LoadProgramString(IDS_ENTIRE_NETWORK, entireText, sizeof(entireText));
    ExplorerNode* network = NewExplorerNode(NODE_KEY_NETWORK, -1, networkText, "");
    if (network)
        network->filled = 1;
    HTREEITEM networkItem = InsertExplorerNode(nullptr, 1, IMAGE_MY_NETWORK, IMAGE_MY_NETWORK, network);
    ExplorerState.networkNode = networkItem;
    ExplorerState.entireNetworkNode =
        InsertExplorerNode(networkItem, 1, IMAGE_ENTIRE_NETWORK, IMAGE_ENTIRE_NETWORK,
                           NewExplorerNode(NODE_KEY_ENTIRE_NETWORK, -1, entireText, ""));
    SetErrorMode(mode);
}

// Loads the icons in the order of the IMAGE_ values: positions 0 and 1 share "ALBUMA", 2 is
// "ALBUMB", and 3 to 15 come from "TV3ICO" to "TV15ICO".
static HIMAGELIST CreateExplorerImageList(void)
{
    int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    HIMAGELIST list = ImageList_Create(cx, cy, ILC_COLOR8 | ILC_MASK, IMAGE_COUNT, 0);
    if (!list)
        return nullptr;
    for (int i = 0; i < IMAGE_COUNT; i++) {
        char name[16];
        if (i <= 1)
            lstrcpyA(name, "ALBUMA");
        else if (i == 2)
            lstrcpyA(name, "ALBUMB");
        else
            wsprintfA(name, "TV%dICO", i);
        HICON icon = (HICON)LoadImageA(ProgramState.Instance, name, IMAGE_ICON, cx, cy, 0);
        if (!icon)
            icon = LoadIcon(nullptr, IDI_APPLICATION); // keeps the numbering when one is missing
        ImageList_AddIcon(list, icon);
    }
    return list;
}

// ---- selection ----

// Calls of ShowExplorerNode under way: selecting the node from within it shows it once more.
static int ShowingNode;

// Makes the pane, the active shelf and the tree's marks follow the given node, and is reached from
// selection changes as well as direct calls. The pane is released unless the very same album is
// already shown. When a shelf switch is refused, the key falls back to the shelf root's and no
// album is shown.
void ShowExplorerNode(HTREEITEM item)
{
    // Counts down in a destructor, so that the early returns below keep the count right.
    struct Depth {
        Depth() { ShowingNode++; }
        ~Depth() { ShowingNode--; }
    } depth;
    ProgressState.shownPercent = 0;
    if (ExplorerState.statusBar)
        InvalidateRect(ExplorerState.statusBar, nullptr, FALSE);
    ExplorerNode* node;
    if (!GetExplorerNode(item, &node))
        return;
    char path[MAX_PATH];
    GetExplorerNodePath(item, path);
    int cls = GetExplorerNodeClassOf(node);
    int same =
        cls == NODE_CLASS_ALBUM && node->key == ExplorerState.key && node->album == ExplorerState.shownAlbum;
    if (!same) {
        ReleaseExplorerPane();
        ExplorerState.shownAlbum = -1;
        ExplorerState.currentCell = 0;
    }
    if (cls == NODE_CLASS_SHELF || cls == NODE_CLASS_ALBUM) {
        // Both are compared, since the key changes to a drive's or folder's while the shelf stays
        // active.
        if (node->key != ExplorerState.key || node->key != ActiveBookshelf.active) {
            if (!SwitchExplorerBookshelf(node->key)) {
                ExplorerState.key = NODE_KEY_SHELF_ROOT;
                UpdateExplorerStatusText();
                BuildExplorerMenuBar(0);
                return;
            }
            ExplorerState.key = node->key;
        }
        // For a shelf node album is -1 and so is shownAlbum after the release above, so only an
        // album starts a fill.
        if (node->album != ExplorerState.shownAlbum) {
            ExplorerState.shownAlbum = node->album;
            if (node->album >= 0)
                StartExplorerFill();
        }
        ExplorerState.shownFolder[0] = 0;
        ExplorerState.folderCellCount = 0;
    } else if (cls == NODE_CLASS_DRIVE || cls == NODE_CLASS_FOLDER) {
        if (lstrcmpiA(path, ExplorerState.shownFolder) || !ExplorerState.folderCells) {
            lstrcpynA(ExplorerState.shownFolder, path, MAX_PATH);
            ExplorerState.folderCellCount = 0;
            StartExplorerFill();
        }
        ExplorerState.key = cls == NODE_CLASS_DRIVE ? NODE_KEY_DRIVE : NODE_KEY_FOLDER;
    } else {
        ExplorerState.key = node->key;
        ExplorerState.shownFolder[0] = 0;
        ExplorerState.folderCellCount = 0;
    }
    UpdateExplorerStatusText();
    UpdateExplorerMenuBar();
    // Selecting the item sends a notice that enters this function again. The drop highlight is set
    // first, so that inner call finds it on the item and does not select once more.
    if (TreeView_GetDropHilight(Tree()) != item) {
        TreeView_SelectDropTarget(Tree(), item);
        TreeView_SelectItem(Tree(), item);
    }
    // the selection is brought into view by the control itself
    if (TreeView_GetSelection(Tree()) != item)
        TreeView_EnsureVisible(Tree(), item);
    // a long label must not scroll the tree sideways past its roots (after the control's own scroll)
    if (GetWindowLongA(Tree(), GWL_STYLE) & WS_HSCROLL)
        PostMessageA(Tree(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    // a folder's first slice now, not after the repaints (once, by the outermost call)
    if (ShowingNode == 1)
        RunExplorerFillNow();
}

// Reads one shelf's albums anew; an album item stands for its shelf. What is shown is remembered
// first and looked up by number afterwards, because the nodes and their handles are replaced. If
// that album is not found, the shelf itself is selected.
void RefreshExplorerNode(HTREEITEM item)
{
    int key = ExplorerState.key, album = ExplorerState.shownAlbum;
    if (GetExplorerNodeClass(item) == NODE_CLASS_ALBUM)
        item = TreeView_GetParent(Tree(), item);
    ExplorerNode* node;
    if (!item || !GetExplorerNode(item, &node) || GetExplorerNodeClassOf(node) != NODE_CLASS_SHELF)
        return;
    int expanded = node->expanded;
    TreeView_Expand(Tree(), item, TVE_COLLAPSE);
    DeleteExplorerChildNodes(item);
    FillAlbumNodes(item);
    if (expanded)
        TreeView_Expand(Tree(), item, TVE_EXPAND);
    HTREEITEM shown = FindExplorerNode((HTREEITEM)ExplorerState.shelfRoot, key, album);
    TreeView_SelectItem(Tree(), shown ? shown : item);
}

// A node whose filling was refused expands anew next time: the control then asks again.
static void ForgetExpandedOnce(HTREEITEM item)
{
    // Static because the message is posted: the control reads the structure after this function
    // has returned. Posting also lets the expansion under way finish first, so the flag is cleared
    // last.
    static TVITEMA reset;
    reset.mask = TVIF_STATE;
    reset.hItem = item;
    reset.state = 0;
    reset.stateMask = TVIS_EXPANDEDONCE;
    PostMessageA(Tree(), TVM_SETITEMA, 0, (LPARAM)&reset);
}

// Runs for collapsing too, where a filled node returns early. Selecting the item first runs
// ShowExplorerNode, which may switch the shelf and ask for its password; asked notes this, so a
// refusal is not followed at once by a second request.
void OnExplorerNodeExpanding(HTREEITEM item)
{
    ExplorerNode* node;
    int asked = 0;
    if (TreeView_GetSelection(Tree()) != item) {
        TreeView_SelectItem(Tree(), item);
        asked = 1;
    }
    if (!GetExplorerNode(item, &node) || node->filled)
        return;
    switch (GetExplorerNodeClassOf(node)) {
    case NODE_CLASS_SHELF:
        // a shelf selected before its password was given is asked for again now
        if (node->key != ActiveBookshelf.active && !asked)
            ShowExplorerNode(item);
        if (node->key != ActiveBookshelf.active || !PassShelfOnce(node->key)) {
            ForgetExpandedOnce(item);
            return;
        }
        FillAlbumNodes(item);
        break;
    case NODE_CLASS_DRIVE:
    case NODE_CLASS_FOLDER:
    case NODE_CLASS_SHARE: FillFolderNode(item); break;
    case NODE_CLASS_ENTIRE_NETWORK: FillEntireNetworkNode(item); break;
    default: return;
    }
    node->filled = 1;
}

// ---- renames ----

static void ShowBadNameError(int message)
{
    char text[512];
    FormatProgramString(text, sizeof(text), message, kBadNameCharacters);
    ShowErrorText(ExplorerState.window, text);
}

// Checks the new label, stores it where the node's kind keeps it, and sets the tree text itself.
// Each path returns 0, and the notice's own 0 makes the control drop its copy of the edit, so a
// label changes only through SetNodeText.
int OnExplorerLabelEdited(HTREEITEM item, const char* text)
{
    ExplorerNode* node;
    if (!text || !GetExplorerNode(item, &node))
        return 0;
    int cls = GetExplorerNodeClassOf(node);
    int message = 0;
    int valid = CheckExplorerLabel(cls, text, &message);
    if (cls == NODE_CLASS_SHELF) {
        if (!PassShelfOnce(node->key))
            return 0;
        if (!valid) {
            if (message)
                ShowBadNameError(message);
            return 0;
        }
        char profile[MAX_PATH];
        GetBookshelfProfilePath(node->key, profile);
        WriteProfileText("common", "bksname", text, profile);
        if (node->key == ActiveBookshelf.active)
            lstrcpynA(ActiveBookshelf.name, text, sizeof(ActiveBookshelf.name));
        char label[256];
        ShelfLabel(node->key, label, sizeof(label));
        SetNodeText(item, node, label);
        UpdateExplorerStatusText();
        return 0; // the text is set here
    }
    if (cls == NODE_CLASS_ALBUM) {
        // The album number can be looked up only while its shelf is the active one; otherwise it
        // would hit another shelf's album.
        AlbumRecord* album = node->key == ActiveBookshelf.active ? GetAlbumRecord(node->album) : nullptr;
        if (!album)
            return 0;
        if (!valid) {
            if (message)
                ShowBadNameError(message);
            char title[ALBUM_TITLE_SIZE + 4];
            AlbumLabel(album, title);
            SetNodeText(item, node, title);
            return 0;
        }
        lstrcpynA(album->title, text, ALBUM_TITLE_SIZE);
        RewriteAlbumIndexHeader(ExplorerState.window, album);
        char title[ALBUM_TITLE_SIZE + 4];
        AlbumLabel(album, title);
        SetNodeText(item, node, text[0] ? text : title);
        UpdateExplorerStatusText();
        return 0;
    }
    if (cls == NODE_CLASS_FOLDER) {
        if (!valid)
            return 0;
        char from[MAX_PATH], to[MAX_PATH];
        GetExplorerNodePath(item, from);
        lstrcpynA(to, from, MAX_PATH);
        // name points at the last part inside to, so writing there turns "C:\Docs\Old" into
        // "C:\Docs\New". The length test adds the 8 characters before it to the 3 of the new name.
        char* name = GetFileName(to);
        if (!name || (name - to) + lstrlenA(text) >= MAX_PATH)
            return 0;
        lstrcpyA(name, text);
        // The pane gives up the folder before it is moved, since files held open in it could block
        // the rename; if the move fails, the fill starts again.
        int shown = !lstrcmpiA(from, ExplorerState.shownFolder);
        if (shown)
            ReleaseExplorerPane();
        if (!MoveFileA(from, to)) {
            if (shown)
                StartExplorerFill();
            return 0;
        }
        // The part is changed before GetExplorerNodePath runs, which builds shownFolder from it.
        // Nodes further down hold only their own part, so their paths follow without being
        // touched.
        lstrcpynA(node->pathPart, text, MAX_PATH);
        SetNodeText(item, node, text);
        if (shown) {
            GetExplorerNodePath(item, ExplorerState.shownFolder);
            StartExplorerFill();
        }
        return 0;
    }
    return 0;
}

// ---- notifications ----

LRESULT OnExplorerNotify(HWND, UINT, WPARAM, LPARAM lp)
{
    NMHDR* header = (NMHDR*)lp;
    if (!header)
        return 0;
    // the frame's one tree also deletes its items after it forgot the tree
    if (header->code == TVN_DELETEITEMA) {
        // Frees the record that InsertExplorerNode handed over, which ends the use of pointers got
        // from GetExplorerNode for this item.
        free((void*)((NMTREEVIEWA*)lp)->itemOld.lParam);
        return 0;
    }
    if (!Tree() || header->hwndFrom != Tree())
        return 0;
    switch (header->code) {
    case TVN_BEGINLABELEDITA: {
        NMTVDISPINFOA* info = (NMTVDISPINFOA*)lp;
        int cls = GetExplorerNodeClass(info->item.hItem);
        if (ProgramState.ViewerMode ||
            (cls != NODE_CLASS_SHELF && cls != NODE_CLASS_ALBUM && cls != NODE_CLASS_FOLDER))
            return 1;
        if (HWND edit = TreeView_GetEditControl(Tree()))
            SendMessageA(edit, EM_LIMITTEXT,
                         cls == NODE_CLASS_FOLDER ? EXPLORER_FOLDER_LABEL_MAX : EXPLORER_SHELF_LABEL_MAX, 0);
        return 0;
    }
    case TVN_ENDLABELEDITA: {
        NMTVDISPINFOA* info = (NMTVDISPINFOA*)lp;
        if (info->item.pszText)
            OnExplorerLabelEdited(info->item.hItem, info->item.pszText);
        return 0;
    }
    case TVN_ITEMEXPANDINGA: OnExplorerNodeExpanding(((NMTREEVIEWA*)lp)->itemNew.hItem); return 0;
    case TVN_SELCHANGEDA: ShowExplorerNode(((NMTREEVIEWA*)lp)->itemNew.hItem); return 0;
    }
    return 0;
}

// ---- the subclassed tree ----

static LRESULT OnExplorerTreeSetFocus(HWND, UINT, WPARAM, LPARAM)
{
    PaintExplorerCellFrames();
    return 0;
}

static HTREEITEM NodeAt(POINT client)
{
    TVHITTESTINFO hit = {};
    hit.pt = client;
    HTREEITEM item = TreeView_HitTest(Tree(), &hit);
    return (hit.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) ? item
                                                                                                  : nullptr;
}

static LRESULT OnExplorerTreeRButtonDown(HWND, UINT, WPARAM, LPARAM lp)
{
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    HTREEITEM item = NodeAt(pt);
    // Without a change of selection no notice follows, so currentNode, on which the menu commands
    // act, is set here.
    if (item && item != TreeView_GetSelection(Tree()))
        TreeView_SelectItem(Tree(), item);
    else
        ExplorerState.currentNode = TreeView_GetSelection(Tree());
    return 0;
}

static LRESULT OnExplorerTreeWheel(HWND tree, UINT, WPARAM wp, LPARAM)
{
    // Scrolling sends messages to the tree, and a wheel message arriving meanwhile is dropped
    // instead of nesting.
    if (ExplorerState.wheelRunning)
        return 0;
    ExplorerState.wheelRunning = 1;
    // Small steps add up until a full notch of 120: three of 50 make 150, which scrolls one line
    // and carries 30 over. Turning back counts against the carry first.
    ExplorerState.wheelCarry += (short)HIWORD(wp);
    while (ExplorerState.wheelCarry >= WHEEL_DELTA) {
        ExplorerState.wheelCarry -= WHEEL_DELTA;
        SendMessageA(tree, WM_VSCROLL, SB_LINEUP, 0);
    }
    while (ExplorerState.wheelCarry <= -WHEEL_DELTA) {
        ExplorerState.wheelCarry += WHEEL_DELTA;
        SendMessageA(tree, WM_VSCROLL, SB_LINEDOWN, 0);
    }
    ExplorerState.wheelRunning = 0;
    return 0;
}

// Commands go by currentNode rather than the selection: a shelf's to OnBookshelfCommand, an
// album's to the host's callback, if one is set. Other nodes ignore them.
static LRESULT OnExplorerTreeCommand(HWND tree, UINT msg, WPARAM wp, LPARAM lp)
{
    ExplorerNode* node;
    if (!GetExplorerNode((HTREEITEM)ExplorerState.currentNode, &node))
        return 0;
    int cls = GetExplorerNodeClassOf(node);
    if (cls == NODE_CLASS_SHELF)
        OnBookshelfCommand(tree, msg, wp, lp);
    else if (cls == NODE_CLASS_ALBUM && BookshelfHost.RunAlbumCommand)
        if (AlbumRecord* album = GetAlbumRecord(node->album))
            BookshelfHost.RunAlbumCommand(tree, album, LOWORD(wp));
    return 0;
}

static int AskQuit(HWND owner)
{
    if (AskQuestion(owner, IDS_ASK_QUIT))
        PostMessageA(ExplorerState.window, WM_CLOSE, 0, 0);
    return 0;
}

static LRESULT OnExplorerTreeKeyDown(HWND tree, UINT, WPARAM key, LPARAM)
{
    HTREEITEM item = TreeView_GetSelection(tree);
    ExplorerNode* node = nullptr;
    GetExplorerNode(item, &node);
    int cls = GetExplorerNodeClassOf(node);
    switch (key) {
    case VK_TAB:
        if (GetExplorerCellCount() > 0) {
            if (HWND cell = GetExplorerCellWindow(ExplorerState.currentCell))
                SetFocus(cell);
            RepaintExplorerCell(ExplorerState.currentCell);
            InvalidateRect(tree, nullptr, FALSE);
        }
        break;
    case VK_ESCAPE: AskQuit(tree); break;
    case VK_INSERT:
        if (ProgramState.ViewerMode)
            break;
        ExplorerState.currentNode = item;
        // A new shelf adds its own node, while a new album has its shelf read again, since album
        // nodes carry table positions that may have shifted.
        if (cls == NODE_CLASS_SHELF)
            CreateBookshelfFromExplorer();
        else if (cls == NODE_CLASS_ALBUM && CreateAlbum(tree, node->album, 1))
            RefreshExplorerNode(item);
        break;
    case VK_DELETE:
        if (ProgramState.ViewerMode)
            break;
        ExplorerState.currentNode = item;
        if (cls == NODE_CLASS_SHELF)
            DeleteBookshelfFromExplorer(node->key);
        else if (cls == NODE_CLASS_ALBUM)
            PostMessageA(ExplorerState.window, WM_COMMAND, IDM_DELETE_ALBUM, 0);
        break;
    case VK_F1: RunHelpCommand(tree, IDM_HELP_INDEX, GetExplorerShownAlbum()); break;
    }
    return 0;
}

// Pictures among the dropped paths (folders walked whole) as an insertion list; the count.
static int CollectDroppedPictures(HDROP drop, char** out)
{
    char* found = nullptr;
    int count = 0;
    ListDroppedFiles(drop, &found, &count, nullptr);
    *out = nullptr;
    int pictures = 0;
    // Sized for the case that each dropped file is a picture. The slots are INSERT_PATH_SIZE wide
    // here but MAX_PATH wide in found, so the two lists need different steps.
    char* list = count ? (char*)AllocPtr((size_t)count * INSERT_PATH_SIZE) : nullptr;
    for (int i = 0; list && i < count; i++) {
        const char* path = found + (size_t)i * MAX_PATH;
        if (GetFileKind(path) != 0 && IsAlbumFile(path) <= 0)
            lstrcpynA(list + (size_t)pictures++ * INSERT_PATH_SIZE, path, INSERT_PATH_SIZE);
    }
    free(found);
    if (!pictures) {
        FreePtr((void**)&list);
        return 0;
    }
    SortPathList(list, pictures);
    *out = list;
    return pictures;
}

// Files dropped on a node: the node is shown; pictures dropped on a shelf come in as a new album.
static LRESULT OnExplorerTreeDropFiles(HWND tree, UINT, WPARAM wp, LPARAM)
{
    HDROP drop = (HDROP)wp;
    POINT pt;
    DragQueryPoint(drop, &pt);
    HTREEITEM item = NodeAt(pt);
    // DragFinish frees what Windows allocated for the drop, so it is called on this early exit as
    // well as below.
    if (!item || ProgramState.ViewerMode) {
        DragFinish(drop);
        return 0;
    }
    ShowExplorerNode(item);
    ExplorerNode* node;
    // Showing the node may have failed on a refused password, so the shelf must now really be the
    // active one; the new album would otherwise land on another shelf.
    int shelf = GetExplorerNode(item, &node) && GetExplorerNodeClassOf(node) == NODE_CLASS_SHELF &&
                ExplorerState.key == node->key && node->key == ActiveBookshelf.active;
    char* list = nullptr;
    int count = shelf ? CollectDroppedPictures(drop, &list) : 0;
    DragFinish(drop);
    if (!count)
        return 0; // nothing to take in: no empty album either
    if (!CreateAlbum(tree, -1, 0)) {
        FreePtr((void**)&list);
        return 0;
    }
    int n = AlbumTable.count - 1;
    // An unfilled shelf reads the new album at its first expansion; adding it here would show it
    // twice.
    if (node->filled)
        InsertAlbumNode(item, node->key, n);
    SetHasChildren(item, 1);
    AlbumRecord* album = GetAlbumRecord(n);
    if (!album || !StartInsertFilesJob(ExplorerState.window, album, list, count, -1, 0, 0)) {
        // Once the job holds the list it is no longer this function's to free; only a list it did
        // not take is freed here.
        if (InsertFilesJob.paths != list)
            FreePtr((void**)&list);
        return 0;
    }
    // the new album is shown once its pictures are in
    ExplorerState.pendingAlbumNode = n;
    SetTimer(ExplorerState.window, TIMER_EXPLORER_INSERT_WATCH, 200, nullptr);
    return 0;
}

// Forgets the tree before the control deletes its items. Tree() is null from here on, which is why
// OnExplorerNotify frees records before it tests the sender.
static LRESULT OnExplorerTreeDestroy(HWND tree, UINT, WPARAM, LPARAM)
{
    KillTimer(tree, TIMER_EXPLORER_THUMBNAILS);
    ExplorerState.thumbnailTimer = 0;
    ExplorerState.shelfRoot = nullptr;
    ExplorerState.tree = nullptr;
    return 0;
}

// Defined in ExplorerShelves.cpp. It returns only when the drag or click is over, with 1 when the
// press is used up.
LRESULT OnExplorerTreeButtonDown(HWND tree, UINT, WPARAM, LPARAM lp);

static const WindowMessageEntry kTreeEntries[] = {
    { WM_SETFOCUS, OnExplorerTreeSetFocus }, { WM_RBUTTONDOWN, OnExplorerTreeRButtonDown },
    { WM_COMMAND, OnExplorerTreeCommand },   { WM_MEASUREITEM, OnMeasureMenuItem },
    { WM_DRAWITEM, OnDrawMenuItem },         { WM_KEYDOWN, OnExplorerTreeKeyDown },
    { WM_DESTROY, OnExplorerTreeDestroy },
};
WINDOW_MESSAGE_TABLE(ExplorerTreeTable, kTreeEntries);

static LRESULT CALLBACK ExplorerTreeWndProc(HWND tree, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC previous = ExplorerState.treeProc;
    // the timer and the mouse wheel are the tree's own business here
    if (msg == WM_TIMER && wp == TIMER_EXPLORER_THUMBNAILS) {
        OnExplorerTreeTimer(tree);
        return 0;
    }
    if (msg == WM_MOUSEWHEEL)
        return OnExplorerTreeWheel(tree, msg, wp, lp);
    if (msg == WM_DROPFILES)
        return OnExplorerTreeDropFiles(tree, msg, wp, lp);
    // an album drag that ran ends here; the control never sees its press
    if (msg == WM_LBUTTONDOWN && OnExplorerTreeButtonDown(tree, msg, wp, lp))
        return 0;
    return DispatchSubclassMessage(&ExplorerTreeTable, previous, tree, msg, wp, lp);
}

int CreateExplorerTree(void)
{
    PassedShelves = 0;
    if (ActiveBookshelf.active >= 0 && ActiveBookshelf.active < 64)
        PassedShelves |= 1ull << ActiveBookshelf.active; // opening the explorer asked it
    WriteProfileInt("common", "activebks", ActiveBookshelf.active, ProgramState.ProfilePath);
    INITCOMMONCONTROLSEX init = { sizeof(init), ICC_TREEVIEW_CLASSES };
    InitCommonControlsEx(&init);
    RECT client;
    GetClientRect(ExplorerState.window, &client);
    HWND tree = CreateWindowExA(WS_EX_CLIENTEDGE | (ProgramState.ViewerMode ? 0 : WS_EX_ACCEPTFILES),
                                WC_TREEVIEWA, "",
                                WS_CHILD | WS_VISIBLE | TVS_EDITLABELS | TVS_LINESATROOT | TVS_HASLINES |
                                    TVS_HASBUTTONS | TVS_SHOWSELALWAYS,
                                0, 0, client.right / 4, client.bottom - EXPLORER_BOTTOM_GAP,
                                ExplorerState.window, nullptr, ProgramState.Instance, nullptr);
    if (!tree)
        return 0;
    // Set before the roots are filled, since InsertExplorerNode and the notices go through Tree().
    ExplorerState.tree = tree;
    ExplorerState.treeProc = (WNDPROC)SetWindowLongPtrA(tree, GWLP_WNDPROC, (LONG_PTR)ExplorerTreeWndProc);
    TreeView_SetImageList(tree, CreateExplorerImageList(), TVSIL_NORMAL);
    FillExplorerRoots();
    if (ExplorerState.shelfRoot) {
        TreeView_Expand(tree, (HTREEITEM)ExplorerState.shelfRoot, TVE_EXPAND);
        // something is selected from the start, so the menu bar's commands have a node to act on
        TreeView_SelectItem(tree, (HTREEITEM)ExplorerState.shelfRoot);
    }
    return 1;
}

// The shelf's albums changed: the explorer's shelf node is read again, or the shelf is repainted.
void ShowShelfChange(HWND owner)
{
    if (IsExplorerMode()) {
        HTREEITEM root = (HTREEITEM)ExplorerState.shelfRoot;
        // With a drive, folder or the root shown, the key is negative, matches no shelf and
        // nothing is refreshed.
        HTREEITEM shelf = root ? FindExplorerNode(root, ExplorerState.key, -1) : nullptr;
        if (shelf)
            RefreshExplorerNode(shelf);
        return;
    }
    HWND main = ProgramState.BookshelfWindow ? ProgramState.BookshelfWindow : owner;
    if (main)
        InvalidateRect(main, nullptr, TRUE);
}
