// Painting the shelf: every book composed into one offscreen shelf that lives until the window
// size changes, the shelf end with its bookend after the last book, then the skinned frame.
#include "AlbumItemMedia.h"
#include "AlbumItemMoves.h"
#include "BookshelfView.h"
#include "Bookshelf.h"
#include "BookshelfPassword.h"
#include "AlbumCovers.h"
#include "AlbumRecord.h"
#include "AlbumFrameCount.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumStoreHost.h"
#include "PageLayoutLibrary.h"
#include "AlbumItemFiles.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "BookshelfDesignImages.h"
#include "Common.h"
#include <stdlib.h>

// Paints the shelf into an offscreen bitmap and copies that to the window. PaintBookshelf lays the
// books out, lets ComposeBook draw one at a time in a scratch DC, places them in the cache, adds
// the shelf end and the frame, and shows the result. A focus-only repaint skips the cache and
// copies the books that lost and gained the focus straight to the window. The cache and the
// scratch DC are made for one window size and thrown away together, and ShelfView.painting keeps a
// second paint out while one is running.
static const double kShelfEndSplit = 0.3183098861837697;

// The DC a book is composed in before it goes on the shelf, kept with the offscreen shelf.
static HDC ScratchDC;
static HBITMAP ScratchBitmap;
static HGDIOBJ ScratchOld;
static SIZE ScratchSize;

// Copes with a half-made scratch, which GetScratch relies on when the DC cannot be made. The old
// bitmap is selected back first because GDI does not delete a bitmap still selected into a DC.
static void FreeScratch(void)
{
    if (ScratchDC) {
        SelectObject(ScratchDC, ScratchOld);
        DeleteDC(ScratchDC);
    }
    if (ScratchBitmap)
        DeleteObject(ScratchBitmap);
    ScratchDC = nullptr;
    ScratchBitmap = nullptr;
    ScratchSize = SIZE{};
}

static HDC GetScratch(HDC dc, int width, int height)
{
    if (ScratchDC && ScratchSize.cx == width && ScratchSize.cy == height)
        return ScratchDC;
    FreeScratch();
    ScratchBitmap = CreateCompatibleBitmap(dc, width, height);
    ScratchDC = ScratchBitmap ? CreateCompatibleDC(dc) : nullptr;
    if (!ScratchDC) {
        FreeScratch();
        return nullptr;
    }
    ScratchOld = SelectObject(ScratchDC, ScratchBitmap);
    SetStretchBltMode(ScratchDC, COLORONCOLOR);
    ScratchSize = SIZE{ width, height };
    return ScratchDC;
}

void FreeShelfCache(void)
{
    FreeScratch();
    if (ShelfView.cacheDC) {
        SelectObject(ShelfView.cacheDC, ShelfView.cacheOld);
        DeleteDC(ShelfView.cacheDC);
    }
    if (ShelfView.cacheBitmap)
        DeleteObject(ShelfView.cacheBitmap);
    ShelfView.cacheDC = nullptr;
    ShelfView.cacheBitmap = nullptr;
    ShelfView.cacheKey = 0;
}

// An existing cache is taken whatever its size, so PaintBookshelf has to free one of another size
// beforehand.
static int MakeShelfCache(HDC dc, int W, int H)
{
    if (ShelfView.cacheDC)
        return 1;
    ShelfView.cacheBitmap = CreateCompatibleBitmap(dc, W, H);
    ShelfView.cacheDC = ShelfView.cacheBitmap ? CreateCompatibleDC(dc) : nullptr;
    if (!ShelfView.cacheDC) {
        FreeShelfCache();
        return 0;
    }
    ShelfView.cacheOld = SelectObject(ShelfView.cacheDC, ShelfView.cacheBitmap);
    SetStretchBltMode(ShelfView.cacheDC, COLORONCOLOR);
    // Height in the upper 16 bits, width in the lower: 800 by 480 gives 0x01E00320. FreeShelfCache
    // sets 0, which no real size matches.
    ShelfView.cacheKey = (DWORD)H << 16 | (DWORD)W;
    return 1;
}

static int IsSelected(int n)
{
    for (int i = 0; i < ShelfView.selectionCount; i++)
        if (ShelfView.selection[i] == n)
            return 1;
    return 0;
}

static void DrawMark(HDC dc, HBITMAP mark, SIZE size, int cell, int x, int y, COLORREF key)
{
    if (mark && size.cx > 0)
        MyBitBlt(dc, x, y, size.cx, size.cy, mark, cell * size.cx, 0, size.cx, size.cy, 100, key);
}

// One book into the scratch DC: x 0..w, y m..H-m.
static void ComposeBook(HDC dc, int n, int w, int H, int m)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    AlbumRecord* album = GetAlbumRecord(n);
    RECT area = { 0, m, w, H - m };
    if (album->coverStyle > 5 || album->coverStyle < 0)
        album->coverStyle = 0;
    // Style 6 lies outside the accepted 0 to 5, so a trash album is reset and set anew whenever it
    // is composed, and an album that is trash no longer falls back to 0.
    if (IsTrashAlbumRecord(album))
        album->coverStyle = 6;
    if (album->window) {
        HDC src = CreateCompatibleDC(dc);
        SIZE s = {};
        if (d.bookStrip)
            GetBitmapSize(d.bookStrip, &s);
        HGDIOBJ old = SelectObject(src, d.bookStrip);
        if (d.bookStrip)
            StretchBlt(dc, 0, m, w, H - 2 * m, src, 0, 0, s.cx, s.cy, SRCCOPY);
        else
            FillRect(dc, &area, (HBRUSH)GetStockObject(DKGRAY_BRUSH));
        SelectObject(src, old);
        DeleteDC(src);
    } else {
        EnsureAlbumCovers(album);
        FillRect(dc, &area, (HBRUSH)GetStockObject(BLACK_BRUSH));
        if (EnsureSpineCover(n)) {
            const void* spine = GetSpineCover(n);
            SIZE s;
            GetDibSize(spine, &s);
            // The cover stays one pixel inside the black area, which is left showing as an
            // outline: for a width of 40 it covers 1 to 38.
            MyDibBlt(dc, 1, m + 1, w - 2, H - 2 * m - 2, spine, 0, 0, s.cx, s.cy, 100, (COLORREF)-1, 0);
        } else {
            RECT inner = { 1, m + 1, w - 1, H - m - 1 };
            HBRUSH brush = CreateSolidBrush(RGB(120, 40, 32));
            FillRect(dc, &inner, brush);
            DeleteObject(brush);
        }
        if (!album->ndbktxt)
            DrawBookSpineTitle(dc, w, H, album, 0);
        if (!album->ndbktn && EnsureSpineThumbnail(n)) {
            const void* thumb = GetSpineThumbnail(n);
            SIZE s;
            GetDibSize(thumb, &s);
            int x = (w - s.cx) / 2, y = d.thumbnailBaseline - s.cy;
            DrawRect(dc, x - 1, y - 1, x + s.cx + 1, y + s.cy + 1, RGB(0, 0, 0));
            DibBlt(dc, x, y, s.cx, s.cy, thumb, 0, 0);
        }
        // The mark's distance from the top scales with the shelf: 32 for a height of 480, 48 for
        // 720.
        int markY = H * 32 / 480;
        // The lock goes before the link, but a locked album whose hidekm is set can still get the
        // link mark.
        if (IsAlbumLocked(album) && !album->hidekm)
            DrawMark(dc, d.lockMark, d.lockMarkSize, 0, (w - d.lockMarkSize.cx) / 2 - 1, markY,
                     RGB(255, 255, 255));
        else if (HasLinkFolder(album) && !album->hidelam)
            DrawMark(dc, d.linkMark, d.linkMarkSize, 0, (w - d.linkMarkSize.cx) / 2 - 1, markY,
                     RGB(255, 255, 255));
    }
    if (ShelfView.deletionRunning)
        return;
    int fx = (w - d.focusMarkSize.cx) / 2 - 1;
    if (n == BookshelfViewState.focusAlbum)
        DrawMark(dc, d.focusMark, d.focusMarkSize, 0, fx, m, RGB(0, 0, 0));
    else if (IsSelected(n))
        DrawMark(dc, d.focusMark, d.focusMarkSize, 1, fx, m, RGB(0, 0, 0));
}

static int Meets(const RECT* clip, int left, int top, int right, int bottom)
{
    if (!clip)
        return 1;
    return left < clip->right && right > clip->left && top < clip->bottom && bottom > clip->top;
}

// The shelf end at xe: whole, or its left part and its right part stretched to the right edge.
void DrawShelfEnd(HDC dc, int xe, int W, int H, int m, const RECT* clip)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    int inner = H - 2 * m;
    if (d.backdropCount <= 0 || !d.backdropFrames || inner <= 0) {
        RECT r = { xe, m, W, H - m };
        FillRect(dc, &r, (HBRUSH)GetStockObject(DKGRAY_BRUSH));
        return;
    }
    int index = d.backdropIndex >= 0 && d.backdropIndex < d.backdropCount ? d.backdropIndex : 0;
    HBITMAP frame = d.backdropFrames[index];
    SIZE s;
    GetBitmapSize(frame, &s);
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, frame);
    // Where a square as high as the shelf's inside reaches the right edge, the picture is drawn
    // whole and its overhang is cut off.
    if (xe + inner >= W) {
        if (Meets(clip, xe, m, xe + inner, H - m))
            StretchBlt(dc, xe, m, inner, inner, src, 0, 0, s.cx, s.cy, SRCCOPY);
    } else {
        // For an inside height of 440 and a picture 500 wide, the right part is 159 source pixels
        // and the left one takes 300 on the shelf. With xe 200 and W 1000 the left part fills 200
        // to 500 and the right part is stretched over 500 to 1000.
        int sourceRight = (int)(s.cx * kShelfEndSplit), left = inner - (int)(inner * kShelfEndSplit);
        if (Meets(clip, xe, m, xe + left, H - m))
            StretchBlt(dc, xe, m, left, inner, src, 0, 0, s.cx - sourceRight, s.cy, SRCCOPY);
        if (Meets(clip, xe + left, m, W, H - m) && sourceRight > 0)
            StretchBlt(dc, xe + left, m, W - xe - left, inner, src, s.cx - sourceRight, 0, sourceRight, s.cy,
                       SRCCOPY);
    }
    SelectObject(src, old);
    DeleteDC(src);
}

static int ButtonWaiting(void)
{
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) ||
           PeekMessageA(&msg, nullptr, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_NOREMOVE);
}

static void FadeIn(HDC dc, int W, int H)
{
    int steps = ProgramOptions.BksAniCnt;
    // MyBitBlt2 is given the bitmap itself, and GDI allows a bitmap in one DC at a time, so it
    // leaves cacheDC for the fade and is put back before PaintBookshelf copies from that DC.
    SelectObject(ShelfView.cacheDC, ShelfView.cacheOld);
    // Five steps pass 20, 40, 60 and 80; the full picture is left to the copy that follows in
    // PaintBookshelf.
    for (int k = 1; k < steps && !ButtonWaiting(); k++)
        MyBitBlt2(dc, 0, 0, W, H, ShelfView.cacheBitmap, 0, 0, 100 * k / steps);
    SelectObject(ShelfView.cacheDC, ShelfView.cacheBitmap);
    ActiveBookshelf.lastFadedIn = ActiveBookshelf.active;
}

// The visible books' places and what marks them: the same key, the same books in the offscreen shelf.
static DWORD VisibleBooksKey(const ShelfGeometry& g, const int* x, const int* w, int count)
{
    DWORD key = 2166136261u;
    auto mix = [&key](int v) { key = (key ^ (DWORD)v) * 16777619u; };
    mix(g.width);
    mix(g.height);
    mix(g.scroll);
    mix(BookshelfViewState.focusAlbum);
    mix(ShelfView.selectionCount);
    mix(ShelfView.deletionRunning);
    for (int i = 0; i < count; i++)
        if (IsBookPartlyVisibleAt(g, x[i], w[i])) {
            mix(i);
            mix(x[i]);
            mix(w[i]);
        }
    return key;
}

// Returns 1 when painted or when there is nothing to paint, 0 when a paint is already running, a
// handle is missing or memory runs out. Above 0, from is the first book to repaint; otherwise the
// books are taken from the start. Every return after painting is set has to clear it, or the shelf
// would never be painted again.
int PaintBookshelf(HDC dc, int from, int focusOnly, RECT* clip)
{
    HWND window = ProgramState.BookshelfWindow;
    if (IsExplorerMode() || (window && IsIconic(window)))
        return 1;
    if (!dc || !window || ShelfView.painting)
        return 0;
    ShelfView.painting = 1;
    ShelfGeometry g = CurrentShelfGeometry();
    int W = g.width, H = g.height, m = g.margin, s = g.scroll;
    if (ShelfView.cacheKey != ((DWORD)H << 16 | (DWORD)W))
        FreeShelfCache();
    int count = AlbumTable.count;
    // One block holds both arrays, the positions first and the widths behind them, so free(x)
    // releases both: with 10 books w starts at x + 10.
    int* x = count > 0 ? (int*)malloc(sizeof(int) * 2 * (size_t)count) : nullptr;
    int* w = x ? x + count : nullptr;
    if (count > 0 && !x) {
        ShelfView.painting = 0;
        return 0;
    }
    for (int i = 0; i < count; i++)
        w[i] = GetBookWidth(i);
    int end = LayOutBooks(m, w, count, x);
    // The upper bound is applied before the lower one, so an empty shelf ends with 0 and not -1.
    if (BookshelfViewState.focusAlbum >= count)
        BookshelfViewState.focusAlbum = count - 1;
    if (BookshelfViewState.focusAlbum < 0)
        BookshelfViewState.focusAlbum = 0;
    // the shelf painted book by book as it was read needs only its end and frame again
    DWORD booksKey = VisibleBooksKey(g, x, w, count);
    int composed = ShelfView.booksComposed && ShelfView.cacheDC && booksKey == ShelfView.booksKey &&
                   !focusOnly && from <= 0 && !ProgramOptions.FrameShadow;
    // The flag is used up by this paint: the next one composes the books again unless it is set
    // anew.
    ShelfView.booksComposed = 0;
    HDC scratch = MakeShelfCache(dc, W, H) ? GetScratch(dc, 2 * g.unit + 2, H) : nullptr;
    if (!scratch) {
        free(x);
        ShelfView.painting = 0;
        return 0;
    }
    int full = !focusOnly || ProgramOptions.FrameShadow || ShelfView.selectionCount > 0;
    HDC cache = ShelfView.cacheDC;
    if (full) {
        RECT strip = { 0, 0, m, H };
        FillRect(cache, &strip, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }
    int lastLeft = m;
    for (int i = composed ? count : 0; i < count; i++) {
        if (!IsBookPartlyVisibleAt(g, x[i], w[i]))
            continue;
        int left = x[i] - s;
        if (full) {
            if (i < from || !Meets(clip, left, m, left + w[i], H - m))
                continue;
        } else if (i != BookshelfViewState.focusAlbum && i != ShelfView.previousFocus) {
            continue;
        }
        ComposeBook(scratch, i, w[i], H, m);
        lastLeft = left;
        if (full) {
            BitBlt(cache, left, m, w[i], H - 2 * m, scratch, 0, m, SRCCOPY);
            if (left + w[i] > W)
                break;
        } else {
            // This goes straight to the window, so the piece is cut to between the margins: a book
            // at -20 that is 50 wide, with a margin of 16, shows 16 to 30, taken from 36 in the
            // scratch DC.
            int l = left < m ? m : left, r = left + w[i] > W - m ? W - m : left + w[i];
            if (r > l)
                BitBlt(dc, l, m, r - l, H - 2 * m, scratch, l - left, m, SRCCOPY);
        }
    }
    ShelfView.shelfEndLeft = end - s;
    if (full)
        ShelfView.booksKey = booksKey;
    if (!full) {
        PaintShelfFrame(dc, 1);
    } else {
        if (end - s < W)
            DrawShelfEnd(cache, end - s, W, H, m, clip);
        if (from <= 0)
            PaintShelfFrame(cache, 0);
        if (ProgramOptions.FrameShadow && m > 0) {
            GetGradientBitmap(cache, m, m, 2 * m, H - g.tile, 0);
            GetGradientBitmap(cache, W - 3 * m, m, 2 * m, H - g.tile, 2);
            GetGradientBitmap(cache, m, H - 3 * m / 2, W - 2 * m, m / 2, 3);
        }
        if (from > 0) {
            RECT part = { lastLeft, m, W - m, H - m };
            if (clip)
                IntersectRect(&part, &part, clip);
            BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, cache, part.left,
                   part.top, SRCCOPY);
        } else {
            // lastFadedIn keeps the fade to once per change of shelf; later paints go right to the
            // copy.
            if (ProgramOptions.BksAni && ActiveBookshelf.active != ActiveBookshelf.lastFadedIn)
                FadeIn(dc, W, H);
            BitBlt(dc, 0, 0, W, H, cache, 0, 0, SRCCOPY);
        }
    }
    // Kept so that the next focus-only paint can also redraw this book without its mark.
    ShelfView.previousFocus = BookshelfViewState.focusAlbum;
    free(x);
    ShelfView.painting = 0;
    return 1;
}

// Paints at once through its own DC instead of waiting for WM_PAINT, and returns 1 even when
// PaintBookshelf could not paint.
int RedrawBookshelf(int from, int focusOnly, RECT* clip)
{
    HWND window = ProgramState.BookshelfWindow;
    if (IsExplorerMode() || !window || IsIconic(window))
        return 1;
    HDC dc = GetDC(window);
    PaintBookshelf(dc, from, focusOnly, clip);
    ReleaseDC(window, dc);
    return 1;
}
