// Bookshelves, the bookshelf main window and the explorer, as the rest of the program sees them.
#pragma once
#include <windows.h>

struct ActiveBookshelfRecord {
    int count;  // shelf folders after InitBookshelves
    int active; // [common] activebks
    char shelfFolder[MAX_PATH];
    char albumFolder[MAX_PATH];
    char profilePath[MAX_PATH]; // BKSPROF.DAT in the shelf folder
    char name[128];             // bksname, empty when unnamed
    int lastFadedIn;
};
extern ActiveBookshelfRecord ActiveBookshelf;

struct ExplorerCell;
struct FolderListing;
struct ExplorerStateRecord {
    HWND window;
    HWND tree;
    HWND pane;
    HWND statusBar; // null when no explorer exists; also ProgressState.statusBar
    char statusText[512];
    HFONT statusFont;
    int scrollPosition, scrollMaximum;
    int key;          // shelf number, or the shown node's kind code
    int shownAlbum;   // -1 none
    int currentCell;
    char shownFolder[MAX_PATH];
    void* shelfRoot;  // HTREEITEM of the five roots and the current node
    void* currentNode;
    void* computerNode;
    void* networkNode;
    void* entireNetworkNode;
    RECT rect;
    UINT_PTR thumbnailTimer;
    int folderCellCount;
    ExplorerCell* folderCells; // null unless a disk folder is shown
    int folderCellCapacity;
    WNDPROC treeProc;
    char* fillList; // the folder's files while the pane fills, MAX_PATH each
    int fillCount, fillNext;
    FolderListing* fillListing; // while the shown folder is still being listed
    int treeWidth;
    int wheelCarry, wheelRunning;
    int pendingAlbumNode; // album to show once the running insertion job ends; -1 none
};
extern ExplorerStateRecord ExplorerState;

int InitBookshelves(void);
void GetBookshelfFolder(int n, char* out);
void GetBookshelfTempFolder(int n, char* out);
void GetBookshelfAlbumFolder(int n, char* out);
void GetBookshelfName(int n, char* out);
int SetBookshelfName(int n, const char* name);
void GetBookshelfProfilePath(int n, char* out);
// Makes shelf n the active one and reads its folders, profile path and name again.
void LoadActiveBookshelf(int n);
int OpenBookshelf(HWND owner, int withProgress);
int SelectBookshelfDialog(HWND owner, int mode); // chosen shelf or -1; mode 0 also switches to it
int SwitchBookshelf(int n);                      // 1 when the new main window exists
int IsBookshelfSwitchRunning(void);              // the closing main window then does not end the program
int MoveBookshelfData(const char* from, const char* to);

HWND CreateBookshelfWindow(void);
HWND CreateExplorerWindow(void);
int IsExplorerMode(void);
int IsBookshelfWindow(HWND window);
int IsExplorerWindow(HWND window);
int IsExplorerTree(HWND window);
int IsExplorerPane(HWND window);
int IsExplorerStatusBar(HWND window);
int IsExplorerCellWindow(HWND window);
int IsCatalogCellWindow(HWND window);
int IsCloseButton(HWND window);
int IsMinimizeButton(HWND window);
int IsShelfSwitchButton(HWND window);
int IsSettingsButton(HWND window);
int IsNewsButton(HWND window);
void PaintExplorerProgress(HDC dc);

// Whether a file lies in the active shelf's album folder.
int IsInShelfDataFolder(const char* path);

// The bookshelf window's view of the album table.
struct BookshelfViewStateRecord {
    RECT rect;
    int currentAlbum;
    int focusAlbum; // focused book
    int scrollPosition;
    int scrollRange;
};
extern BookshelfViewStateRecord BookshelfViewState;
int GetShelfScrollRange(void);
// The range while the table grows one album at a time: adds book n's width to *widthSum (the widths
// of books 0..n-1, 0 before the first) and returns the range of books 0..n.
int GrowShelfScrollRange(int n, long long* widthSum);
// Keeps the focused book and the scroll position inside a table of count albums.
void OnShelfAlbumCountChanged(int count);
const char* GetActiveShelfAlbumFolder(void);
void FitBookshelfWindowHeight(void); // keeps the window at a height the shelf pictures fit
