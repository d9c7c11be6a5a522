// The book geometry of the live bookshelf window: its client size, the design measures, the album
// table and the scroll position put into the pure geometry functions.
#include "BookshelfView.h"
#include "Bookshelf.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "ProgramState.h"
#include "BookshelfDesignImages.h"
#include "Bookends.h"
#include "Common.h"
#include <stdlib.h>

// Answers where books, bookend and scroll bar lie in the live window. Each query takes a fresh
// ShelfGeometry from CurrentShelfGeometry, adds up book widths from the left margin and leaves the
// decision to the pure geometry functions. Sums of widths are unscrolled positions; subtracting
// the scroll position turns them into window coordinates. The two records defined here are the
// state shared with the key handling and the painting.
BookshelfViewStateRecord BookshelfViewState;
BookshelfWindowExtras ShelfView;

// Returns a copy, so it must be taken again after a scroll, a resize or a change of design.
// Without a window the size is 0; without a loaded design the margin is 0 and the book unit comes
// from the height.
ShelfGeometry CurrentShelfGeometry(void)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    ShelfGeometry g = {};
    RECT client = {};
    if (ProgramState.BookshelfWindow)
        GetClientRect(ProgramState.BookshelfWindow, &client);
    g.width = client.right;
    g.height = client.bottom;
    g.margin = d.loaded ? d.columnWidth : 0;
    g.unit = d.loaded && d.bookUnit > 0 ? d.bookUnit : ShelfBookUnit(g.height);
    g.tile = d.loaded ? d.frameWidth : 0;
    g.plateWidth = d.plate ? d.plateCell.cx : 0;
    g.plateHeight = d.plate ? d.plateCell.cy : 0;
    g.scroll = BookshelfViewState.scrollPosition;
    g.range = BookshelfViewState.scrollRange;
    return g;
}

// A zero stdwdt derives the width from frameCount; otherwise it follows the proportions of the
// spine picture, which is looked up on each call. If the picture cannot be read,
// BookWidthFromSpine gets a size of 0 by 0.
static int WidthOf(const ShelfGeometry& g, int n)
{
    AlbumRecord* album = GetAlbumRecord(n);
    if (!album)
        return 0;
    if (!album->stdwdt)
        return BookWidthForFrames(g.unit, album->frameCount);
    char path[MAX_PATH];
    ImageParam param = {};
    // Ten characters leave room for a separator, the seven of the name and the terminator: a
    // folder path of 249 passes, one of 250 does not.
    if (GetAlbumFolder(album, path) && lstrlenA(path) + 10 < MAX_PATH) {
        CatPath(path, "@SpCvr@");
        if (!GetImageParam(path, &param))
            param.width = param.height = 0;
    }
    return BookWidthFromSpine(g.height, g.margin, param.width, param.height);
}

int GetBookWidth(int n)
{
    if (!ProgramState.BookshelfWindow)
        return 0;
    return WidthOf(CurrentShelfGeometry(), n);
}

// Widths of every book into a new block (the caller frees it); null without books or memory.
static int* AllWidths(const ShelfGeometry& g)
{
    int count = AlbumTable.count;
    if (count <= 0)
        return nullptr;
    int* widths = (int*)malloc(sizeof(int) * (size_t)count);
    if (widths)
        for (int i = 0; i < count; i++)
            widths[i] = WidthOf(g, i);
    return widths;
}

// With a margin of 40 and widths 30 and 50, book 2 starts at 120. Passing the album count gives
// the end of the last book, as ShelfEndX does.
static int UnscrolledX(const ShelfGeometry& g, int n)
{
    int x = g.margin;
    for (int i = 0; i < n; i++)
        x += WidthOf(g, i);
    return x;
}

int ShelfEndX(void)
{
    ShelfGeometry g = CurrentShelfGeometry();
    return UnscrolledX(g, AlbumTable.count);
}

// The x handed back is unscrolled. Both outputs are optional and are filled even for a book out of
// view, but stay untouched when there is no such album or no window.
int IsBookVisible(int n, int* width, int* x)
{
    if (!GetAlbumRecord(n) || !ProgramState.BookshelfWindow)
        return 0;
    ShelfGeometry g = CurrentShelfGeometry();
    int w = WidthOf(g, n), at = UnscrolledX(g, n);
    if (width)
        *width = w;
    if (x)
        *x = at;
    return IsBookPartlyVisibleAt(g, at, w);
}

int IsBookFullyVisible(int n)
{
    ShelfGeometry g = CurrentShelfGeometry();
    // -1 stands for no book: a stretch one unit wide at x 0 is tested instead.
    if (n == -1)
        return IsBookFullyVisibleAt(g, 0, g.unit);
    if (!GetAlbumRecord(n))
        return 0;
    return IsBookFullyVisibleAt(g, UnscrolledX(g, n), WidthOf(g, n));
}

int GetShelfScrollRange(void)
{
    if (!ProgramState.BookshelfWindow)
        return 0;
    ShelfGeometry g = CurrentShelfGeometry();
    int* widths = AllWidths(g);
    // Without widths the count passed is 0, so the null block is not read. The result is only
    // returned; scrollRange is not changed here.
    int range = ShelfScrollRangeFor(g, widths, widths ? AlbumTable.count : 0);
    free(widths);
    return range;
}

// Adds the width of book n to the caller's running sum, so a shelf being filled need not measure
// earlier books again. The sum must start at 0 and take each book once.
int GrowShelfScrollRange(int n, long long* widthSum)
{
    if (!ProgramState.BookshelfWindow)
        return 0;
    ShelfGeometry g = CurrentShelfGeometry();
    *widthSum += WidthOf(g, n);
    return ShelfScrollRangeOfWidths(g, *widthSum);
}

int BookAtPoint(POINT pt)
{
    ShelfGeometry g = CurrentShelfGeometry();
    int* widths = AllWidths(g);
    int n = widths ? BookIndexAt(g, widths, AlbumTable.count, pt.x, pt.y) : -1;
    free(widths);
    return n;
}

int GetBookRect(int n, RECT* out)
{
    if (!GetAlbumRecord(n))
        return 0;
    ShelfGeometry g = CurrentShelfGeometry();
    int x = UnscrolledX(g, n) - g.scroll, w = WidthOf(g, n);
    // The rectangle is clipped to the space between the side columns: at margin 40, a book 80 wide
    // at x -10 gets left 40 and right 70. The result 1 means that the album exists, not that it is
    // in view; a book scrolled out to the left gets a right edge smaller than its left.
    out->left = x > g.margin ? x : g.margin;
    out->top = g.margin;
    out->right = x + w < g.width - g.margin ? x + w : g.width - g.margin;
    out->bottom = g.height - g.margin;
    return 1;
}

int HitTestShelfScrollBar(POINT pt)
{
    if (!ShelfView.scrollBarArrow)
        return 0;
    // Measured from where DrawShelfScrollBar last put the bar. With the thumb at 25, x 25 to 32
    // gives 1, smaller x gives 100 and larger x gives 101.
    int x = pt.x - ShelfView.scrollBarX, y = pt.y - ShelfView.scrollBarY;
    if (x < 0 || x >= 108 || y < 0 || y >= 14)
        return 0;
    if (x >= ShelfView.scrollThumbX && x < ShelfView.scrollThumbX + 8)
        return 1;
    return x < ShelfView.scrollThumbX ? 100 : 101;
}

int HitTestBookshelfWindow(POINT pt)
{
    return HitTestShelfGeometry(CurrentShelfGeometry(), pt.x, pt.y, HitTestShelfScrollBar(pt) != 0);
}

// Width and height of the bookend picture: an animated bookend's header, else the picture file.
static int BookendSize(const char* path, int* width, int* height)
{
    if (IsAnimatedBookendFile(path)) {
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 0;
        AnimatedBookendHeader header;
        DWORD got = 0;
        BOOL ok = ReadFile(file, &header, sizeof(header), &got, nullptr);
        CloseHandle(file);
        // A file too short for the header is refused, as are sizes above 0x7fff, before they are
        // converted to int.
        if (!ok || got != sizeof(header) || header.frameWidth > 0x7fff || header.frameHeight > 0x7fff)
            return 0;
        *width = (int)header.frameWidth;
        *height = (int)header.frameHeight;
        return 1;
    }
    ImageParam param = {};
    if (!GetImageParam(path, &param))
        return 0;
    *width = param.width;
    *height = param.height;
    return 1;
}

int GetBookendRect(RECT* out)
{
    // Emptied first, so a caller that ignores the result still gets an empty rectangle on failure.
    SetRectEmpty(out);
    char path[MAX_PATH];
    if (!ProgramState.BookshelfWindow || !LocateBookend(path) || CheckFileExistence(path) != 1 ||
        !IsBookendFile(path))
        return 0;
    int w = 0, h = 0;
    if (!BookendSize(path, &w, &h))
        return 0;
    ShelfGeometry g = CurrentShelfGeometry();
    const SIZE& picture = BookshelfDesignImages.shelfEndPictureSize;
    ShelfRect r;
    // The bookend stands right after the last book and scrolls with it; the height offered is what
    // remains between the top and bottom margins.
    if (!BookendRectFor(g.height - 2 * g.margin, picture.cx, picture.cy, w, h, ShelfEndX() - g.scroll,
                        g.margin, &r))
        return 0;
    SetRect(out, r.left, r.top, r.right, r.bottom);
    return 1;
}

int IsPointOnBookend(POINT pt)
{
    RECT r;
    return GetBookendRect(&r) && PtInRect(&r, pt);
}

void FitBookshelfWindowHeight(void)
{
    HWND window = ProgramState.BookshelfWindow;
    if (!window || IsIconic(window))
        return;
    RECT client;
    GetClientRect(window, &client);
    int h = BookshelfDesignImages.loaded ? BookshelfDesignImages.windowHeight : client.bottom;
    if (h <= 0 || h == client.bottom)
        return;
    RECT r;
    GetWindowRect(window, &r);
    // The borders and caption keep their share: an outer height of 500 with a client height of 460
    // becomes 520 for a design 480 high. The width stays, and SWP_NOMOVE makes the zero position
    // count for nothing.
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top - client.bottom + h,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
