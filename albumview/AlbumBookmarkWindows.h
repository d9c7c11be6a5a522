// The bookmark windows of an open album: tabs standing out of the book's side, or lines of the
// bookmark list window floating over it.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum { BOOKMARK_TAB_HEIGHT = 20, BOOKMARK_TAB_STEP = 28, BOOKMARK_TAB_PADDING = 16 };

extern const COLORREF BookmarkColours[16];

// Destroys and makes again the album's bookmark windows (the list at screen point, or at its default
// place when null); bookmarks past the last frame are dropped. 0 when the list window failed.
int RebuildBookmarkWindows(AlbumRecord* album, const POINT* screen);
void DestroyBookmarkWindows(AlbumRecord* album);
// The tab of one slot (tab mode) or its line in the list window; 0 without an open window.
int CreateBookmarkTab(AlbumRecord* album, int slot);
void LayoutBookmarkTabs(AlbumRecord* album);
void RedrawBookmarkWindows(AlbumRecord* album);
// After a paint of the album: the tabs follow the spread, the list's highlight the shown spread.
void RefreshBookmarkWindows(AlbumRecord* album);
int IsBookmarkWindow(HWND window);
int FindBookmarkOwner(HWND window, AlbumRecord** album, int* slot);
// A slot's window rectangle (screen in tab mode, list client in list mode). 0 for a free slot or a
// text of 29 bytes or more (cut to 28).
int GetBookmarkTabRect(AlbumRecord* album, int slot, RECT* out);
// Whether the bookmark's frame lies on the shown spread (no cover shown).
int IsBookmarkOnShownSpread(const AlbumRecord* album, int slot);
// The text a bookmark shows (out: BOOKMARK_TEXT_MAX + 1 bytes): a trailing comma is left out.
void GetBookmarkShownText(const char* text, char* out);
// The album window's bookmark commands (add at the insert point, show the list window); 0 for
// another id.
int RunBookmarkCommand(HWND window, int id);
