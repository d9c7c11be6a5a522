// What the bookshelf window keeps besides BookshelfViewState: the selection, the offscreen shelf,
// the scroll bar's display state, timers, the tool buttons and the bookend worker.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include "Common.h"
#include "BookGeometry.h"
#include "AlbumLock.h"
#include "TimerIds.h"
#include "AlbumFileExport.h"
#include "AlbumFileImport.h"

enum {
    SHELF_SCROLLBAR_SHOWN_MS = 3000,
    SHELF_CLICK_GUARD_MS = 100,
};

enum {
    SHELF_BUTTON_CLOSE = 10820,
    SHELF_BUTTON_MINIMIZE,
    SHELF_BUTTON_SHELVES,
    SHELF_BUTTON_SETTINGS,
    SHELF_BUTTON_NEWS,
    SHELF_BUTTON_COUNT = 5
};

struct BookshelfWindowExtras {
    int previousFocus;
    int* selection; // sorted album numbers
    int selectionCount;
    DWORD activationTick; // 0 while the window does not have the focus
    int creating;
    HDC cacheDC;
    HBITMAP cacheBitmap;
    HGDIOBJ cacheOld;
    DWORD cacheKey; // height << 16 | width
    int painting;
    DWORD scrollBarTick;
    int scrollBarArrow; // 1 left, 2 right, 0 not shown
    int scrollBarX, scrollBarY, scrollThumbX;
    int newsCounter;
    int wheelCarry;
    int wheelRunning;
    int firstRestore;
    int deletionRunning;
    char lastDragOutFile[MAX_PATH];
    int lastDragOutAlbum; // the book that file was written from, and its title then
    char lastDragOutTitle[ALBUM_TITLE_SIZE];
    int contextBook; // book under the point the context menu was opened at; -1 empty shelf
    int commandBook; // contextBook of the command that runs now
    HWND buttons[SHELF_BUTTON_COUNT];
    WNDPROC buttonProcs[SHELF_BUTTON_COUNT];
    MyThreadRecord bookendWorker;
    DWORD bookendTick;
    volatile LONG shelfEndLeft; // where the last paint put the shelf end, for the bookend worker
    DWORD booksKey; // the visible books' places, focus and size at the last full paint
    int booksComposed; // set when the offscreen shelf holds every visible book as they are now
};
extern BookshelfWindowExtras ShelfView;

// The shelf's measures now (client size, design measures, scroll).
ShelfGeometry CurrentShelfGeometry(void);
int GetBookWidth(int n);
int IsBookVisible(int n, int* width, int* x);
int IsBookFullyVisible(int n);
int BookAtPoint(POINT pt);
int GetBookRect(int n, RECT* out);
int HitTestBookshelfWindow(POINT pt);
int HitTestShelfScrollBar(POINT pt);
// Unscrolled x of the shelf end (after the last book).
int ShelfEndX(void);
// Where the bookend stands on the shelf end, in client coordinates; 0 (and empty) without one.
int GetBookendRect(RECT* out);
int IsPointOnBookend(POINT pt);

int RedrawBookshelf(int from, int focusOnly, RECT* clip);
int PaintBookshelf(HDC dc, int from, int focusOnly, RECT* clip);
void PaintShelfFrame(HDC dc, int quick);
void DrawShelfScrollBar(HDC dc);
void FormatFocusedAlbumLine(char* out, int size);
// Cuts text to at most maxBytes bytes, never inside a double-byte character.
void CutAtCharacter(char* text, int maxBytes);
void FreeShelfCache(void);

struct AlbumRecord;
int DrawBookSpineTitle(HDC dc, int bookWidth, int shelfHeight, AlbumRecord* album, int heightOverride);
int EnsureSpineCover(int n);
int EnsureSpineThumbnail(int n);
const void* GetSpineCover(int n);
const void* GetSpineThumbnail(int n);
void ForgetSpineCaches(void);
// Drops the spine decodes kept by their file's bytes (the design pictures are freed).
void ForgetSpinePictures(void);

LRESULT OnBookshelfKeyDown(HWND window, UINT msg, WPARAM key, LPARAM lp);
LRESULT OnBookshelfMouseWheel(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfHScroll(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfMouseMove(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfLButtonDown(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfRButtonDown(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfDoubleClick(HWND window, UINT msg, WPARAM wp, LPARAM lp);
// Sets the scroll position (clamped) and repaints the shelf.
void ScrollShelfTo(int position);
void ShowShelfScrollBar(HWND window, int arrow);
void OnShelfScrollBarTimer(HWND window);

void CreateShelfToolButtons(HWND window);
void DestroyShelfToolButtons(void);
void PlaceShelfToolButtons(void);
void ShowShelfToolButtons(int show);
void InvalidateShelfToolButtons(void);
void DrawShelfToolButton(HWND owner, int id, DRAWITEMSTRUCT* item);
// The top-left corner of a tool button's face (one m x m cell) in the frame bitmap; 0 for no button.
int GetShelfToolButtonFace(int id, POINT* at);

void StartBookendWorker(void);
void StopBookendWorker(void);
void SuspendBookendWorker(int suspend);

// What the bookshelf calls in other files and other parts of the program (BookshelfHandOvers.cpp).
void ShowBookshelfContextMenu(HWND window, POINT screen);
int CopyAlbumAsIs(HWND owner, int n); // a copy of album n right after it; 1 made
void CloseItemPlayersOfShelf(void);
int RunShelfAlbumCommand(HWND window, int id);
// The album maintenance and search commands of the shelf (ShelfMaintenanceCommands.cpp).
int RunShelfMaintenanceCommand(HWND window, int id);
int IsShelfMaintenancePlainCommand(int id);
int FindShelfAlbumForFile(const char* path); // album number, -1 none
int ReadAlbumTagFile(HWND owner, const char* path); // a tag file dropped on the shelf
int RestoreBackup(HWND owner, const char* path);
int ImportBookshelfFile(HWND owner, const char* path);
int ImportPackedCoverFile(HWND owner, const char* path);
int ImportScrapFile(HWND owner, const char* path, AlbumRecord* album);
int IsAlbumFileKind(const char* path); // >0 readable, 0 newer version, <0 no album file
int IsBackupFileKind(const char* path);
int IsBookshelfFileKind(const char* path);
int IsAlbumTagFileKind(const char* path);
int IsPackedCoverFileKind(const char* path);
void HandOverDropToAlbum(HWND albumWindow, HDROP drop);
int ShowSettingsDialog(HWND owner);
void ShowNews(HWND window);
void RequestNewsAsync(HWND window);
int ScrollBarTrack(HWND window, POINT pt);
void DragShelfFrame(HWND window, POINT pt, int part);
int GetDropTarget(POINT pt, int dragged);
void DrawShelfEnd(HDC dc, int xe, int W, int H, int m, const RECT* clip);
LRESULT OnBookshelfCreate(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfSetFocus(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfKillFocus(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfPosChanging(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfSize(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfMove(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfPaint(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfPrintClient(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfDisplayChange(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfDrawItem(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnBookshelfTimer(HWND window, UINT msg, WPARAM wp, LPARAM lp);
void CleanUpBookshelfWindow(HWND window);
int SelectWithModifier(HWND window, int n, int shift, int ctrl);
void ClearShelfSelection(void);
int GetSelectedAlbum(int k);

// The bookshelf's commands.
LRESULT OnBookshelfCommand(HWND window, UINT msg, WPARAM wp, LPARAM lp);
int DeleteSelectedAlbums(HWND owner, int force);
int ConfirmDeleteAlbum(HWND owner, AlbumRecord* album, int force);
int MoveAlbumsToShelf(HWND owner); // the number of albums moved
int RemoveEmptyAlbums(HWND owner);
int FirstFreeAlbumNumber(const char* albumFolder);
INT_PTR CALLBACK NewOrAddAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// Files dropped on the shelf or handed to the program.
LRESULT OnBookshelfDropFiles(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnShelfOpenPendingFiles(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnShelfRunCommandFile(HWND window, UINT msg, WPARAM wp, LPARAM lp);
int OpenDroppedOrCommandFile(HWND owner, const char* path);
// What a single file is to the shelf, in the order the kinds are tried.
enum ShelfFileKind {
    SHELF_FILE_UNKNOWN,
    SHELF_FILE_ALBUM,       // an album file this version reads
    SHELF_FILE_NEWER_ALBUM, // an album file of a newer version
    SHELF_FILE_BACKUP,
    SHELF_FILE_BOOKSHELF,
    SHELF_FILE_TOTAL_DESIGN,
    SHELF_FILE_TAG,
    SHELF_FILE_BOOKSHELF_PACK,
    SHELF_FILE_ALBUM_PACK,
    SHELF_FILE_MENU_SHEET_PACK,
    SHELF_FILE_PRINT_CENTRE_PACK,
    SHELF_FILE_WIZARD_PACK,
    SHELF_FILE_BOOKEND,
    SHELF_FILE_PAGE_LAYOUT,
    SHELF_FILE_PACKED_COVER,
    SHELF_FILE_PRINT_LAYOUT,
    SHELF_FILE_GREETING_CARD,
    SHELF_FILE_SCRAP,
    SHELF_FILE_SOUND,
    SHELF_FILE_PICTURE,
    SHELF_FILE_FOLDER,
};
int GetShelfFileKind(const char* path);
// A click on the bookend: opens its web link when the shelf has one.
int OpenBookendLink(HWND window);
int HasBookendLink(void);
// The last dragged-out album program: deleted with a few retries, else left to the start-up cleanup.
void DeleteLastDragOutFile(void);
// Book n as a self-running album file in the temporary folder (path: MAX_PATH), kept as the file
// that stands for the book; DragBookOut then drags it out.
int WriteBookDragOutFile(HWND window, int book, char* path);
int DragBookOut(HWND window, int book);
