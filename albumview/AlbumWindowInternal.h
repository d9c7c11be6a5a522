// What the album window's own files share: the window procedure, the painter and the view fields
// kept in the album record's spare view words.
#pragma once
#include "AlbumRecord.h"
#include "TimerIds.h"

enum {
    ALBUM_THUMBNAIL_TIMER_MS = 1000,
    ALBUM_SPREAD_CACHE_ENTRIES = SPREAD_ITEM_MAX,
    // turn direction values besides +1 and -1
    TURN_FRONT_COVER_PAINTED = 2,
    TURN_BACK_COVER_PAINTED = 3,
};

// The spread background and page-edge strip bitmaps, and the key the background was built for.
enum { CACHED_SPREAD_BACKGROUND = 0, CACHED_PAGE_EDGE_STRIP = 1 };
inline int& BackgroundKeyOf(AlbumRecord* album)
{
    return album->viewWords[0];
}

LRESULT CALLBACK AlbumWndProc(HWND window, UINT message, WPARAM wp, LPARAM lp);
int GetAlbumByWindow(HWND window, AlbumRecord** album);
LRESULT OnAlbumDestroy(HWND window, UINT message, WPARAM wp, LPARAM lp);
LRESULT OnAlbumContextMenu(HWND window, UINT message, WPARAM wp, LPARAM lp);
// Set when a right-button press showed the context menu: the release's WM_CONTEXTMENU is passed over.
extern int AlbumMenuShownOnPress;

// Painting: PaintAlbum composes into an off-screen image and copies it to dc.
void PaintAlbum(HDC dc, AlbumRecord* album, const RECT* clip);
void RedrawAlbum(AlbumRecord* album, const RECT* clip);
void FreeSpreadBackground(AlbumRecord* album);
void FreeAlbumCoverCaches(AlbumRecord* album);

// View changes of the keys and the wheel.
void ShowAlbumFrontCover(AlbumRecord* album);
void ShowAlbumBackCover(AlbumRecord* album);
void MoveAlbumFocus(AlbumRecord* album, int index);
