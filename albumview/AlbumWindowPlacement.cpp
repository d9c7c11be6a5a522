// Zoom clamp and window placement of an opening album window.
#include "AlbumWindowPlacement.h"
#include "PageGeometry.h"
#include "Common.h"

// The zoom and rectangle of an opening window are worked out here before it exists. ClampAlbumZoom
// has to run before PlaceAlbumWindow, which takes its size from the zoom. The fit zoom is the
// fitted width times 0.15625, rounded: 800 pixels give 125.
int GetAlbumFitZoom(const RECT* work)
{
    RECT fit = { 0, 0, PageGeometry.designWidth, PageGeometry.designHeight };
    GetJustifyedRect(&fit, work->right - work->left, work->bottom - work->top, 1);
    return (int)((fit.right - fit.left) * 0.15625 + 0.5);
}

void ClampAlbumZoom(AlbumRecord* album, const RECT* work)
{
    if (album->zoom < ALBUM_ZOOM_MIN || album->zoom > ALBUM_ZOOM_MAX) {
        album->zoom = ALBUM_ZOOM_DEFAULT;
        album->previousZoom = ALBUM_ZOOM_DEFAULT;
    }
    int fit = GetAlbumFitZoom(work);
    // On a very small work area the minimum wins over the fit: a fit of 40 gives 50.
    if (album->zoom > fit)
        album->zoom = fit < ALBUM_ZOOM_MIN ? ALBUM_ZOOM_MIN : fit;
}

// Any overlap with the work area is enough, provided both sides measure at least 64 pixels.
static int StaysOnWorkArea(int left, int top, int width, int height, const RECT* work)
{
    return width >= 64 && height >= 64 && left < work->right && top < work->bottom &&
           left + width > work->left && top + height > work->top;
}

void PlaceAlbumWindow(AlbumRecord* album, const RECT* work, int otherWindowsOpen)
{
    int width = GetAlbumWindowWidth(album), height = GetAlbumWindowHeight(album);
    RECT& r = album->windowRect;
    if (!IsRectEmpty(&r) && otherWindowsOpen && StaysOnWorkArea(r.left, r.top, width, height, work)) {
        r.right = r.left + width;
        r.bottom = r.top + height;
        return;
    }
    int workWidth = work->right - work->left, workHeight = work->bottom - work->top;
    // An 800 wide window on a 1000 wide area gets the edges 100 and 900.
    r.left = work->left + (workWidth - width) / 2;
    r.top = work->top + (workHeight - height) / 2;
    r.right = work->left + (workWidth + width) / 2;
    r.bottom = work->top + (workHeight + height) / 2;
}
