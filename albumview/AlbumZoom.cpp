// Zooming an album window by command (the zoom keys and their menu commands).
#include "AlbumZoom.h"
#include "AlbumRecord.h"
#include "AlbumView.h"
#include "AlbumWindowInternal.h"
#include "AlbumWorkers.h"
#include "AlbumTitleButtons.h"
#include "PageGeometry.h"
#include "ProgramState.h"

// Re-zooms an album window around its own centre. SetAlbumZoom stores the clamped percentage
// first, because the layout and the new window size are both worked out from it.
// CentreZoomedWindow then places that size over the old rectangle and pushes it back inside the
// work area.
RECT CentreZoomedWindow(const RECT* old, int w, int h, const RECT* work)
{
    int left = old->left + (old->right - old->left - w) / 2;
    int top = old->top + (old->bottom - old->top - h) / 2;
    if (left < work->left)
        left = work->left;
    if (top < work->top)
        top = work->top;
    if (left + w > work->right)
        left = work->right - w;
    if (top + h > work->bottom)
        top = work->bottom - h;
    // A window larger than the work area has just been pushed past its left or top edge, so these
    // edges are tested again and win. With a work area of 0 to 800 and a width of 960, left became
    // -160 and returns to 0.
    if (left < work->left)
        left = work->left;
    if (top < work->top)
        top = work->top;
    return RECT{ left, top, left + w, top + h };
}

void SetAlbumZoom(AlbumRecord* album, int percent)
{
    if (percent < 50)
        percent = 50;
    if (percent > 500)
        percent = 500;
    if (percent == album->zoom)
        return;
    HWND window = album->window;
    int visible = 0;
    if (window) {
        // Balanced by ResumeAlbumAnimation below; the early return for a missing window comes
        // where nothing was suspended.
        SuspendAlbumAnimation();
        StopAlbumThumbnailThread(album);
        visible = IsWindowVisible(window);
        if (visible)
            ShowWindow(window, SW_HIDE);
    }
    album->previousZoom = album->zoom;
    album->zoom = percent;
    if (!window)
        return;
    FreeSpreadBitmapCache(album);
    FreeAlbumCoverCaches(album);
    LayoutCurrentSpread(album);
    RECT old;
    GetWindowRect(window, &old);
    RECT r = CentreZoomedWindow(&old, GetAlbumWindowWidth(album), GetAlbumWindowHeight(album),
                                &ProgramState.WorkArea);
    ResumeAlbumAnimation();
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    album->windowRect = r;
    LayoutAlbumTitleButtons(album);
    if (visible)
        ShowWindow(window, SW_SHOWNA);
    InvalidateRect(window, nullptr, FALSE);
}
