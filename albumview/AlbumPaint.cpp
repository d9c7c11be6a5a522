// Painting an album window: the closed covers or the open spread, composed in an off-screen image
// (desk, page background, items, page numbers, curls, title strip) and copied to the window at once.
#include "AlbumItemPlayers.h"
#include "AlbumBookmarkWindows.h"
#include "AlbumStoreHost.h"
#include "AlbumView.h"
#include "AlbumPaintParts.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumPageTurn.h"
#include "AlbumThumbnailWorkers.h"
#include "PageGeometry.h"
#include "AlbumFolder.h"
#include "PageLayoutFile.h"
#include "ProgramState.h"
#include "ProgramOptions.h"
#include "AlbumDesignImages.h"
#include "Common.h"
#include "AlbumTextEffect.h"

// Composes the album picture in memory and brings it to the window by a plain copy, an opening
// fade or a page turn. RedrawAlbum gets the window DC and calls PaintAlbum, which paints a cover
// or spread according to the album's flags and then resets turnDirection, so that the same change
// is not animated twice. The spread background is costly and stays cached under a key until
// layout, zoom, style or cover state changes it. The two flags here are shared by all albums and
// turn away nested calls.
static int PaintingAlbum, RedrawingAlbum;

static int SurfaceOf(const AlbumRecord* album)
{
    // The result indexes the surface, gutter and curl arrays, so an unknown design falls back to
    // style 0.
    return album->mountDesign >= 0 && album->mountDesign < ALBUM_SURFACE_STYLES ? album->mountDesign : 0;
}

static int BackgroundKey(AlbumRecord* album, int covers = 1)
{
    // The parts are added up in the high 16 bits, with the zoom in the low ones. Layout sum 5,
    // front cover and style 2 at zoom 100 give 71 and 100, so 0x00470064. Passing covers as 0
    // makes the key the same for an open and a closed book.
    int high = (uint16_t)GetPageLayoutSum(album) + album->plainMode * 16 +
               (covers ? album->frontCoverShown * 64 + album->backCoverShown * 128 : 0) + SurfaceOf(album);
    return (int)(((uint32_t)(high & 0xffff) << 16) | (uint32_t)(album->zoom & 0xffff));
}

void FreeSpreadBackground(AlbumRecord* album)
{
    // The loop variable is a reference, so the slots themselves become null and a second call does
    // nothing.
    for (HGDIOBJ& object : album->cachedObjects)
        if (object) {
            DeleteObject(object);
            object = nullptr;
        }
    BackgroundKeyOf(album) = 0;
}

void FreeAlbumCoverCaches(AlbumRecord* album)
{
    FreePtr(&album->frontCoverPicture);
    FreePtr(&album->backCoverPicture);
    FreePtr(&album->backgroundCache);
}

// Page surface tiles, the gutter strip down the middle and the layout's pattern pictures.
static HBITMAP BuildPageBackground(HDC dc, AlbumRecord* album)
{
    int w = GetSpreadWidth(album), h = GetSpreadHeight(album);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    if (!bitmap)
        return nullptr;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    int style = SurfaceOf(album);
    HBITMAP surface = AlbumDesignImages.surfaces[style];
    SIZE tile = AlbumDesignImages.surfaceCell;
    // The size tests also protect the loops below, which would not end with a step of 0.
    if (album->plainMode || !surface || tile.cx <= 0 || tile.cy <= 0) {
        DrawRect(mem, 0, 0, w, h, RGB(224, 224, 224));
    } else {
        for (int y = 0; y < h; y += tile.cy)
            for (int x = 0; x < w; x += tile.cx)
                MyBitBlt2(mem, x, y, tile.cx, tile.cy, surface, 0, 0, 100);
        HBITMAP gutter = AlbumDesignImages.gutters[style];
        SIZE strip = AlbumDesignImages.gutterCell;
        if (gutter && strip.cx > 0 && strip.cy > 0)
            for (int y = 0; y < h; y += strip.cy)
                MyBitBlt2(mem, (w - strip.cx) / 2, y, strip.cx, strip.cy, gutter, 0, 0, 100);
        char pageCfg[MAX_PATH] = "";
        GetAlbumPageCfgPath(album, pageCfg);
        // The layout's pictures are drawn last, over both the tiles and the gutter.
        if (pageCfg[0] && GetFileAttributesA(pageCfg) != INVALID_FILE_ATTRIBUTES)
            DrawLayoutPictures(mem, album, pageCfg);
    }
    // The bitmap must leave this DC before it is returned, because it can be selected into only
    // one DC at a time. The caller owns it.
    SelectObject(mem, old);
    DeleteDC(mem);
    return bitmap;
}

// One column of the gutter strip repeated down 2400 pixels: the page edges on the desk.
static HBITMAP BuildPageEdgeStrip(HDC dc, AlbumRecord* album)
{
    enum { STRIP_HEIGHT = 2400 };
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 1, STRIP_HEIGHT);
    if (!bitmap)
        return nullptr;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    HBITMAP gutter = AlbumDesignImages.gutters[SurfaceOf(album)];
    // Without a known cell height one step spans the whole strip, which also keeps the loop
    // finite.
    int step = AlbumDesignImages.surfaceCell.cy > 0 ? AlbumDesignImages.surfaceCell.cy : (int)STRIP_HEIGHT;
    // This colour remains as the page edge when the style has no gutter picture.
    DrawRect(mem, 0, 0, 1, STRIP_HEIGHT, RGB(240, 236, 224));
    if (gutter)
        for (int y = 0; y < STRIP_HEIGHT; y += step)
            MyBitBlt2(mem, 0, y, 1, step, gutter, 0, 0, 100);
    SelectObject(mem, old);
    DeleteDC(mem);
    return bitmap;
}

// Builds a fresh bitmap outside the cache, which the caller has to delete. The screen DC serves
// for the format, so the album needs no window.
HBITMAP BuildSpreadBackgroundBitmap(AlbumRecord* album)
{
    if (!album)
        return nullptr;
    if (!AlbumDesignImages.loaded)
        LoadAlbumPackImages();
    int zoom = album->zoom;
    if (zoom <= 0)
        album->zoom = 100; // never shown: the window's first size
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = screen ? BuildPageBackground(screen, album) : nullptr;
    if (screen)
        ReleaseDC(nullptr, screen);
    album->zoom = zoom;
    return bitmap;
}

int GetSpreadBackgroundKey(AlbumRecord* album)
{
    return album ? BackgroundKey(album, 0) : 0;
}

static int EnsureSpreadBackground(HDC dc, AlbumRecord* album)
{
    int key = BackgroundKey(album);
    // The bitmap is tested along with the key, since a freed cache has key 0 and no bitmap.
    if (key == BackgroundKeyOf(album) && album->cachedObjects[CACHED_SPREAD_BACKGROUND])
        return 1;
    FreeSpreadBackground(album);
    album->cachedObjects[CACHED_PAGE_EDGE_STRIP] = BuildPageEdgeStrip(dc, album);
    album->cachedObjects[CACHED_SPREAD_BACKGROUND] = BuildPageBackground(dc, album);
    // Both bitmaps or none: after a half success the cache is emptied and the next paint tries
    // again.
    if (!album->cachedObjects[CACHED_PAGE_EDGE_STRIP] || !album->cachedObjects[CACHED_SPREAD_BACKGROUND]) {
        FreeSpreadBackground(album);
        return 0;
    }
    // Stored last because FreeSpreadBackground above resets the key to 0.
    BackgroundKeyOf(album) = key;
    return 1;
}

static void BlitSpreadBackground(HDC image, AlbumRecord* album)
{
    HDC mem = CreateCompatibleDC(image);
    HGDIOBJ old = SelectObject(mem, album->cachedObjects[CACHED_SPREAD_BACKGROUND]);
    BitBlt(image, GetSpreadLeft(album), GetSpreadTop(album), GetSpreadWidth(album), GetSpreadHeight(album),
           mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

// The corners curl where a page lies before or after the spread.
static void DrawPageCurls(HDC image, AlbumRecord* album)
{
    HBITMAP curls = AlbumDesignImages.curls[SurfaceOf(album)];
    SIZE size = AlbumDesignImages.curlSize;
    if (!curls || album->HideCurl || album->plainMode || size.cx <= 0 || size.cy <= 0)
        return;
    int w = ZoomLength(album, size.cx), h = ZoomLength(album, size.cy);
    int first = GetSpreadFirstItem(album, album->spreadFirstItem) == 0;
    int last = GetNextSpreadFirstItem(album) >= album->frameCount;
    // Read right to left, later pages lie on the left: the first of several spreads then curls
    // only its left corner. An album with a single spread has no curl on either side.
    int before = IsRightToLeft(album) ? !last : !first;
    int after = IsRightToLeft(album) ? !first : !last;
    int y = GetSpreadBottom(album) - h;
    if (before)
        MyBitBlt(image, GetSpreadLeft(album), y, w, h, curls, 0, 0, size.cx, size.cy, 100, RGB(255, 0, 0));
    if (after)
        MyBitBlt(image, GetSpreadRight(album) - w, y, w, h, curls, size.cx, 0, size.cx, size.cy, 100,
                 RGB(255, 0, 0));
}

static void PaintSpread(HDC image, AlbumRecord* album)
{
    if (!EnsureSpreadBackground(image, album))
        return;
    // The layout is brought up to date before the items are drawn; the desk comes last and so lies
    // over whatever was drawn there before.
    LayoutCurrentSpread(album);
    BlitSpreadBackground(image, album);
    DrawSpreadItems(image, album);
    DrawPageTextEffect(image, album);
    DrawPageNumbers(image, album, GetCurrentPage(album) + 1);
    DrawPageSlider(image, album);
    DrawPageCurls(image, album);
    DrawDeskAroundSpread(image, album);
}

// The desk and title strip of the new picture, before the pages turn.
static void CopyAroundSpread(HDC dc, HDC image, AlbumRecord* album)
{
    // Four bands around the spread are copied and the spread itself is left out, since Turn2D
    // still needs the old pages from the window.
    int w = GetAlbumWindowWidth(album), h = GetAlbumWindowHeight(album);
    int L = GetSpreadLeft(album), T = GetSpreadTop(album), R = GetSpreadRight(album),
        B = GetSpreadBottom(album);
    BitBlt(dc, 0, 0, w, T, image, 0, 0, SRCCOPY);
    BitBlt(dc, 0, B, w, h - B, image, 0, B, SRCCOPY);
    BitBlt(dc, 0, T, L, B - T, image, 0, T, SRCCOPY);
    BitBlt(dc, R, T, w - R, B - T, image, R, T, SRCCOPY);
}

void PaintAlbum(HDC dc, AlbumRecord* album, const RECT* clip)
{
    // These tests come before any state changes. Past them there is no early return, so the worker
    // hold and PaintingAlbum are undone at the end.
    if (ProgramState.ExplorerMode || PaintingAlbum || !album || !album->items || !album->window ||
        IsIconic(album->window) || !album->spreadPictureCache)
        return;
    PaintingAlbum = 1;
    HoldAlbumWorkers(album);
    // At most one cover picture stays in memory: the front one while the front cover shows,
    // otherwise the back one.
    if (!album->frontCoverShown)
        FreePtr(&album->frontCoverPicture);
    else
        FreePtr(&album->backCoverPicture);
    if (!AlbumDesignImages.loaded)
        LoadAlbumPackImages();
    int w = GetAlbumWindowWidth(album), h = GetAlbumWindowHeight(album);
    HDC image = CreateCompatibleDC(dc);
    HBITMAP bitmap = image ? CreateCompatibleBitmap(dc, w, h) : nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(image, bitmap);
        SetStretchBltMode(image, COLORONCOLOR);
        // a turn onto a cover, between spreads, or opening the book; a cover repaint does not turn
        int request = clip ? 0 : album->turnDirection;
        int faded = 0;
        if ((album->frontCoverShown || album->backCoverShown) && request != TURN_BACKWARD &&
            request != TURN_FORWARD)
            request = 0;
        if (album->frontCoverShown) {
            if (PaintFrontCover(image, album) && album->openingAnimationPending) {
                album->openingAnimationPending = 0;
                if (ProgramOptions.AbmAni && !request) {
                    // The fade receives the bitmap itself, so it is taken out of image for that
                    // time and selected again before the title band is drawn.
                    SelectObject(image, old);
                    faded = PlayOpeningFade(dc, bitmap, w, h, ProgramOptions.AbmAniCnt) > 0;
                    SelectObject(image, bitmap);
                }
            }
            album->turnDirection = TURN_FRONT_COVER_PAINTED;
        } else if (album->backCoverShown) {
            PaintBackCover(image, album);
            album->turnDirection = TURN_BACK_COVER_PAINTED;
        } else {
            PaintSpread(image, album);
        }
        DrawTitleBand(image, album);
        SetAlbumWindowTitle(album);
        RECT all = { 0, 0, w, h };
        const RECT* box = clip && !faded ? clip : &all; // a fade covered the whole window
        if (request)
            CopyAroundSpread(dc, image, album);
        // A turn that is switched off, interrupted or failed returns 0, and the plain copy then
        // completes the window. After a request there is no clip, so box is the whole window.
        if (!request || !TurnAlbumPage(dc, image, nullptr, album, request))
            BitBlt(dc, box->left, box->top, box->right - box->left, box->bottom - box->top, image, box->left,
                   box->top, SRCCOPY);
        // the title strip tells of the focus item, which a repaint of a few frames may have moved
        int stripHeight = GetSpreadTop(album) - GetTitleStripGap(album);
        // Needed only when the clip starts below the strip: with a strip of 30 rows and a box from
        // row 200, the copy above missed it.
        if (!request && box->top >= stripHeight)
            BitBlt(dc, 0, 0, w, stripHeight, image, 0, 0, SRCCOPY);
        if (album->frontCoverShown || album->backCoverShown)
            album->openingAnimationPending = 0;
        else {
            // a new spread came into view: its first sound and its players
            if (album->turnDirection) {
                if (album->Play1Snd)
                    PlayFirstSpreadSound(album);
                PostPlayPageItems(album);
            }
            album->turnDirection = 0;
        }
        SelectObject(image, old);
        DeleteObject(bitmap);
    }
    if (image)
        DeleteDC(image);
    // SetTimer with the same window and id replaces the running timer, so each paint starts the
    // wait anew.
    album->thumbnailTimer =
        (UINT)SetTimer(album->window, TIMER_ALBUM_THUMBNAILS, ALBUM_THUMBNAIL_TIMER_MS, nullptr);
    ReleaseAlbumWorkers();
    PaintingAlbum = 0;
    // Called after PaintingAlbum is cleared, so a paint that it leads to is not turned away.
    RefreshBookmarkWindows(album);
}

// Paints at once through a window DC instead of waiting for WM_PAINT. A null clip repaints
// everything and allows a pending page turn; a rectangle limits the copy and suppresses the turn.
void RedrawAlbum(AlbumRecord* album, const RECT* clip)
{
    if (RedrawingAlbum || !album || !album->window || IsIconic(album->window) || !album->spreadPictureCache ||
        !album->items)
        return;
    RedrawingAlbum = 1;
    HDC dc = GetDC(album->window);
    if (dc) {
        PaintAlbum(dc, album, clip);
        ReleaseDC(album->window, dc);
    }
    RedrawingAlbum = 0;
}
