// The explorer main view: its frame, tree of shelves, albums and folders, and the thumbnail pane.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>
#include <winnetwk.h>

struct AlbumRecord;

// Node keys besides shelf numbers (0 or more)
enum {
    NODE_KEY_SHELF_ROOT = -1,
    NODE_KEY_COMPUTER = -2,
    NODE_KEY_DRIVE = -3,
    NODE_KEY_FOLDER = -4,
    NODE_KEY_NETWORK = -6,
    NODE_KEY_ENTIRE_NETWORK = -7,
    NODE_KEY_DOMAIN = -8,
    NODE_KEY_SERVER = -9,
    NODE_KEY_SHARE = -10,
};

// Node classes
enum {
    NODE_CLASS_NONE = -1,
    NODE_CLASS_SHELF_ROOT = 0,
    NODE_CLASS_SHELF = 1,
    NODE_CLASS_ALBUM = 2,
    NODE_CLASS_COMPUTER = 3,
    NODE_CLASS_DRIVE = 4,
    NODE_CLASS_FOLDER = 5,
    NODE_CLASS_NETWORK = 6,
    NODE_CLASS_ENTIRE_NETWORK = 7,
    NODE_CLASS_DOMAIN = 8,
    NODE_CLASS_SERVER = 9,
    NODE_CLASS_SHARE = 10,
};

enum {
    EXPLORER_CELL_SIZE = 82,
    EXPLORER_CELL_PITCH = 86,
    EXPLORER_THUMB_SIZE = 80,
    EXPLORER_STATUS_HEIGHT = 18,
    EXPLORER_SPLITTER = 4,
    EXPLORER_BOTTOM_GAP = 20,
    EXPLORER_SHELF_LABEL_MAX = 127,
    EXPLORER_FOLDER_LABEL_MAX = 259,
};

// The record behind every tree item.
struct ExplorerNode {
    int key;
    int album;
    int filled;
    int expanded;
    char text[512];
    char pathPart[MAX_PATH];
    NETRESOURCEA resource;
    char resourceNames[4][MAX_PATH]; // the strings resource points at, copied with it
};

// One picture of a shown disk folder.
struct ExplorerCell {
    void* thumbnail; // packed DIB fitted into 80 x 80, the cell's own
    char name[MAX_PATH];
    HWND window;
};

// ---- pure helpers (no windows) ----

// The saved rectangle when it is sane on the work area, else the default place.
RECT FitExplorerWindowRect(RECT saved, RECT work, int writable);
int GetExplorerColumnCount(int paneWidth);
// Cell index's place in the pane's client area.
RECT GetExplorerCellRect(int index, int columns, int scroll);
// The current cell after an arrow key (VK_UP...) in a grid of count cells.
int MoveExplorerCell(int index, int count, int columns, int key);
int ClampExplorerTreeWidth(int width, int clientWidth);
int GetExplorerScrollMaximum(int count, int columns, int clientHeight);
// What a label edit gives: 1 the text is taken, 0 refused (the message's string id in *message).
int CheckExplorerLabel(int nodeClass, const char* text, int* message);
// A picture of width x height fitted (enlarged too) and centred in a box, aspect kept.
RECT FitExplorerPicture(int width, int height, int boxWidth, int boxHeight);
// Whether a path is a drive root "X:\".
int IsDriveRootPath(const char* path);

// ---- the frame ----
LRESULT OnExplorerCommand(HWND window, UINT msg, WPARAM wp, LPARAM lp);
int BuildExplorerMenuBar(int destroyOnly);
// The bar built anew only when what it offers changed since it was built.
int UpdateExplorerMenuBar(void);
void UpdateExplorerStatusText(void);
int IsExplorerShowingFolder(void);
int GetExplorerPictureCount(void);
int GetExplorerPicturePath(char* out, int index);
AlbumRecord* GetExplorerShownAlbum(void); // null unless an album is shown
int IsExplorerFolderShown(void);          // key -3 or -4
// Asks the password of a locked shelf; 1 when it is not locked or the right password was given.
int PassExplorerShelfPassword(HWND owner, int shelf);
void ReleaseExplorerPane(void);

// ---- the tree ----
int CreateExplorerTree(void);
int GetExplorerNode(HTREEITEM item, ExplorerNode** out);
int GetExplorerNodeClass(HTREEITEM item);
int GetExplorerNodeClassOf(const ExplorerNode* node);
void GetExplorerNodePath(HTREEITEM item, char* out);
HTREEITEM FindExplorerNode(HTREEITEM start, int key, int album);
void RefreshExplorerNode(HTREEITEM item);
// After the shelf's albums changed: the explorer's shelf node anew, else the main window repainted.
void ShowShelfChange(HWND owner);
void FillAlbumNodes(HTREEITEM shelfItem);
int FillFolderNode(HTREEITEM item);
int SwitchExplorerBookshelf(int n);
void ShowExplorerNode(HTREEITEM item);
void DeleteExplorerChildNodes(HTREEITEM item);
HTREEITEM InsertExplorerNode(HTREEITEM parent, int hasChildren, int image, int selectedImage,
                             ExplorerNode* node);
ExplorerNode* NewExplorerNode(int key, int album, const char* text, const char* pathPart);
LRESULT OnExplorerNotify(HWND window, UINT msg, WPARAM wp, LPARAM lp);
int OnExplorerLabelEdited(HTREEITEM item, const char* text);
void OnExplorerNodeExpanding(HTREEITEM item);
HTREEITEM GetExplorerSelection(void);
int CountSubfolders(const char* folder);

// ---- shelves and albums from the explorer ----
int CreateBookshelfFromExplorer(void);
int DeleteBookshelfFromExplorer(int n);
int CreateAlbumFromExplorer(void);

// ---- the pane ----
int CreateExplorerPane(void);
int AddPictureToExplorerFolder(const char* path, int mode);
void ShowAlbumInExplorerPane(AlbumRecord* album);
int OpenExplorerFolderPicture(void);
int FindExplorerCell(HWND window, int* index);
void LayoutExplorerCells(void);
void PaintExplorerCellFrames(void);
void OnExplorerTreeTimer(HWND tree);
void StartExplorerFill(void);
// A folder's fill pending on the timer runs its next slice at once.
void RunExplorerFillNow(void);
int CopyCellPictureToNode(int cell, HTREEITEM target);
void DestroyExplorerCells(void);
void RepaintExplorerCell(int index);
HWND GetExplorerCellWindow(int index);
int GetExplorerCellCount(void);
int ExplorerCellHasPicture(int index);
void FreeExplorerFolderCells(void);
int DeleteExplorerFolderCell(int index);
int RefreshExplorerCellThumbnail(AlbumRecord* album, const char* picture, int cell);
// After a picture file was written: the shown folder's cell of its file name remade; 1 when one was.
int RefreshExplorerFolderThumbnail(const char* path);
// A picture dropped on another cell: the two change places (an album keeps the new order). 1 done.
int ExchangeExplorerCells(int a, int b);

// ---- files ----
// Deletes a file or a folder with all it holds, to the Recycle Bin when recycle is set; 1 when gone.
int DeleteExplorerPath(const char* path, int recycle);
// Appends the files directly in folder (full paths, MAX_PATH each) to a growing list; the count.
int ListFolderFiles(const char* folder, char** list, int* count, int recurse);
// Appends the dropped files, and every file under a dropped folder, to the list (with the hourglass);
// keepFile, when given, picks among the dropped files themselves. The count.
int ListDroppedFiles(HDROP drop, char** list, int* count, int (*keepFile)(const char* path));
void SortExplorerPaths(char* list, int count);
// A folder's files (not its subfolders) listed a piece at a time, so the queue is served meanwhile.
struct FolderListing {
    HANDLE find;
    WIN32_FIND_DATAA found; // read ahead, not yet taken
    char folder[MAX_PATH];
};
// Null when the folder cannot be listed or holds nothing.
FolderListing* BeginFolderListing(const char* folder);
// Appends the next files for about ms milliseconds; 1 while more is to come, 0 once listed whole.
int ContinueFolderListing(FolderListing* listing, char** list, int* count, DWORD ms);
void EndFolderListing(FolderListing** listing);
