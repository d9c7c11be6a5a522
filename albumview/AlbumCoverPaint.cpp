// The closed book: the front cover on the desk with the cover photo set in and the album title
// fitted over it, and the back cover on the other side of the window.
#include "AlbumPaintParts.h"
#include "AlbumWindowInternal.h"
#include "PageGeometry.h"
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "AlbumItemRecord.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumDesignImages.h"
#include "Common.h"
#include "MemoryDc.h"
#include <string.h>

// Paints the closed album into a memory or window DC, front or back, and plays the fade that
// brings a finished picture up on the screen. Both covers are drawn over a stretched desk picture.
// The fitted cover bitmaps are cached in the album record, and the cover photo is blended into the
// cached front cover when that cache is filled, so a changed photo shows after frontCoverPicture
// has been freed. The photo's shadow and the title are drawn anew on top at each paint, in that
// order, because the title colour may be read back from the painted pixels.
enum { TITLE_LINES_MAX = 5, TITLE_LINE_BYTES = 127, COVER_PHOTO_SHADOW = 8 };

// Covers the whole window, so it has to come before the cover. Without a usable desk bitmap a
// plain brown fill stands in, and painting goes on.
static void DrawDesk(HDC image, AlbumRecord* album)
{
    SIZE size = AlbumDesignImages.deskSize;
    HBITMAP desk = AlbumDesignImages.desk;
    int w = GetAlbumWindowWidth(album), h = GetAlbumWindowHeight(album);
    if (!desk || size.cx <= 0 || size.cy <= 0) {
        DrawRect(image, 0, 0, w, h, RGB(96, 72, 48));
        return;
    }
    MemoryDc mem(image, desk);
    SetStretchBltMode(image, COLORONCOLOR);
    StretchBlt(image, 0, 0, w, h, mem.dc, 0, 0, size.cx, size.cy, SRCCOPY);
}

// The cover picture fitted into a square of the cover-picture height, hanging from the
// cover-picture edge at the binding's outer side.
static RECT CoverRect(AlbumRecord* album, const void* cover, int mirroredSide)
{
    SIZE size = { 0, 0 };
    GetDibSize(cover, &size);
    // The fit supplies just the width; top and bottom come from the page geometry. One side edge
    // is pinned and the other follows from the width, so a narrow cover stays against the pinned
    // edge.
    int side = GetCoverPictureHeight(album);
    RECT fit = { 0, 0, size.cx, size.cy };
    GetJustifyedRect(&fit, side, side, 1);
    RECT r;
    r.top = GetCoverPictureTop(album);
    r.bottom = GetCoverPictureBottom(album);
    if (mirroredSide) {
        r.left = GetCoverPictureLeft(album);
        r.right = r.left + fit.right;
    } else {
        r.right = GetCoverPictureRight(album);
        r.left = r.right - fit.right;
    }
    return r;
}

static void DrawCoverPicture(HDC image, const RECT* r, const void* cover)
{
    SIZE size;
    if (!GetDibSize(cover, &size))
        return;
    SetStretchBltMode(image, COLORONCOLOR);
    StretchDibBlt(image, r->left, r->top, r->right - r->left, r->bottom - r->top, cover, 0, 0, size.cx,
                  size.cy);
}

// 383 - a per channel over a light cover, white over a dark one.
static COLORREF TitleContrastColour(HDC image, const RECT* area)
{
    // Samples 32 neighbouring pixels on the middle row of the area. They are read from the image
    // itself, so the cover must be painted already and the title not yet.
    int x0 = (area->left + area->right) / 2 - 16, y = (area->top + area->bottom) / 2;
    int sum[3] = { 0, 0, 0 };
    for (int k = 0; k < 32; k++) {
        COLORREF c = GetPixel(image, x0 + k, y);
        // GetPixel gives CLR_INVALID outside the clipping region or the bitmap; such pixels count
        // as white.
        if (c == CLR_INVALID)
            c = RGB(255, 255, 255);
        sum[0] += GetRValue(c);
        sum[1] += GetGValue(c);
        sum[2] += GetBValue(c);
    }
    int out[3];
    for (int i = 0; i < 3; i++) {
        int a = sum[i] / 32;
        // An average of 200 gives 183 and 255 gives 128, while 128 or less gives 255, so the
        // result stays within 128 to 255 and fits a colour byte.
        out[i] = a > 128 ? 383 - a : 255;
    }
    return RGB(out[0], out[1], out[2]);
}

// The caller owns the font and must delete it. The record's own font is copied, not changed, and
// the default title font replaces it when no face name is set.
static HFONT TitleFont(AlbumRecord* album, int height)
{
    LOGFONTA font = album->AbmBkTtlF;
    if (!font.lfFaceName[0])
        GetDefAbmBkTitleFont(&font);
    font.lfHeight = height;
    // Width 0 lets GDI choose the width that suits the height, so the letters keep their
    // proportions while the title is being fitted.
    font.lfWidth = 0;
    return CreateFontIndirectA(&font);
}

// Measures the title as a single line. The font is taken out of the DC before it is deleted, since
// GDI objects must not be deleted while selected.
static SIZE MeasureTitle(HDC dc, AlbumRecord* album, int height)
{
    SIZE size = { 0, 0 };
    HFONT font = TitleFont(album, height);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32A(dc, album->title, lstrlenA(album->title), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    return size;
}

// Cuts the title into count + 1 lines of about equal bytes, never inside a double-byte character.
static int SplitTitle(const char* title, int count, char lines[TITLE_LINES_MAX][TITLE_LINE_BYTES + 1])
{
    // The share is rounded up: 50 bytes with count 2 give 17, 17 and 16. A short title can run out
    // early, as 4 bytes with count 2 give two lines of 2, so callers must use the returned number
    // of lines.
    int length = lstrlenA(title), each = (length + count) / (count + 1), at = 0, n = 0;
    for (; n <= count && at < length; n++) {
        int end = n == count ? length : at + each;
        int cut = at;
        while (cut < end && cut < length)
            cut += IsDBCSLeadByte((BYTE)title[cut]) && title[cut + 1] ? 2 : 1;
        int bytes = cut - at < TITLE_LINE_BYTES ? cut - at : TITLE_LINE_BYTES;
        memcpy(lines[n], title + at, bytes);
        lines[n][bytes] = 0;
        at = cut;
    }
    return n;
}

// The cover photo's square in cover-picture pixels: side 8/10 of the width, centred, a quarter of
// the side margin above the bottom edge.
static RECT CoverPhotoSquare(SIZE cover)
{
    // For a cover of 400 by 500, u is 320, the left edge 40 and the top 500 - 20 - 320 = 160, so
    // the square ends at 480, 20 pixels above the bottom.
    int u = 8 * cover.cx / 10;
    RECT square = { (cover.cx - u) / 2, cover.cy - (cover.cx - u) / 4 - u, 0, 0 };
    square.right = square.left + u;
    square.bottom = square.top + u;
    return square;
}

// An index outside the frames is reset to 0 in the record itself. With no frames the result is
// still 0, so callers check for items and a filled frame first.
static int CoverPhotoItem(AlbumRecord* album)
{
    if (album->coverPictureFrame < 0 || album->coverPictureFrame >= album->frameCount)
        album->coverPictureFrame = 0;
    return album->coverPictureFrame;
}

static COLORREF ItemKeyColour(AlbumRecord* album, int i)
{
    char path[MAX_PATH];
    return GetItemPicturePath(album, i, path) ? GetTransparentColor(path) : (COLORREF)-1;
}

// Where the photo lies in the cover picture: its picture fitted into the square, centred.
static RECT CoverPhotoRect(SIZE cover, SIZE photo)
{
    RECT square = CoverPhotoSquare(cover), fit = { 0, 0, photo.cx, photo.cy };
    int u = square.right - square.left;
    GetJustifyedRect(&fit, u, u, 1);
    int w = fit.right - fit.left, h = fit.bottom - fit.top;
    // In a square at 40, 160 with side 320, a picture fitted to 320 by 240 lands at 40, 200 and
    // ends at 360, 440.
    RECT r = { square.left + (u - w) / 2, square.top + (u - h) / 2, 0, 0 };
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

// The picture of the cover-photo item blended into the cached front cover.
static void SetInCoverPhoto(AlbumRecord* album)
{
    if (!album->items)
        return;
    int i = CoverPhotoItem(album);
    if (!IsItemFilled(album, i))
        return;
    void* photo = GetItemThumbnailDib(album, i);
    // Falls back to the picture file when there is no thumbnail. Whichever bitmap was obtained
    // belongs to this method and is freed at the end.
    if (!photo) {
        char path[MAX_PATH];
        if (GetItemPicturePath(album, i, path))
            photo = DibFromFile(path, nullptr, nullptr);
    }
    SIZE coverSize = { 0, 0 }, photoSize = { 0, 0 };
    if (photo && GetDibSize(album->frontCoverPicture, &coverSize) && GetDibSize(photo, &photoSize)) {
        RECT r = CoverPhotoRect(coverSize, photoSize);
        DibSyn(&album->frontCoverPicture, &r, photo, 100, ItemKeyColour(album, i));
    }
    FreePtr(&photo);
}

// A soft shadow around an opaque, upright cover photo, on the drawn cover.
static void DrawCoverPhotoShadow(HDC image, AlbumRecord* album, const RECT* cover)
{
    if (!album->items)
        return;
    int i = CoverPhotoItem(album);
    if (!IsItemFilled(album, i) || album->items[i].rotation != 0 || ItemKeyColour(album, i) != (COLORREF)-1)
        return;
    // The thumbnail is fetched just for its proportions, which place the shadow where
    // SetInCoverPhoto put the photo. There is no fallback to the file here, so without a thumbnail
    // no shadow is drawn.
    void* photo = GetItemThumbnailDib(album, i);
    SIZE coverSize = { 0, 0 }, photoSize = { 0, 0 };
    int known = photo && GetDibSize(album->frontCoverPicture, &coverSize) && GetDibSize(photo, &photoSize);
    FreePtr(&photo);
    if (!known || coverSize.cx <= 0 || coverSize.cy <= 0)
        return;
    RECT r = CoverPhotoRect(coverSize, photoSize);
    int w = cover->right - cover->left, h = cover->bottom - cover->top;
    // Scales from pixels of the cached cover to the cover as drawn: a left edge of 40 in a 400
    // wide cover drawn 200 wide becomes 20. The check above keeps the divisors from being zero.
    RECT shown = { cover->left + r.left * w / coverSize.cx, cover->top + r.top * h / coverSize.cy,
                   cover->left + r.right * w / coverSize.cx, cover->top + r.bottom * h / coverSize.cy };
    if (!IsRectEmpty(&shown))
        DrawRectShadow(image, COVER_PHOTO_SHADOW, COVER_PHOTO_SHADOW, &shown);
}

static void DrawCoverTitle(HDC image, AlbumRecord* album, const RECT* cover)
{
    if (!album->title[0])
        return;
    int w = cover->right - cover->left, h = cover->bottom - cover->top;
    int u = 8 * w / 10, t = w - u;
    // On a cover drawn 400 by 500 this is 320 wide and runs from 20 to 140 below the top, leaving
    // 20 pixels free above the photo square at 160.
    RECT area = { cover->left + t / 2, cover->top + t / 4, cover->left + t / 2 + u,
                  cover->top + h - 2 * (t / 4) - u };
    int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    int start = album->zoom * 16 / 100, height = start;
    SIZE size = MeasureTitle(image, album, height);
    int grew = 0;
    // Grows the font one unit at a time from the zoomed starting height and stops before the
    // single line would reach the area's width or height. The limit of 1000 ends the loop for a
    // title that stays small.
    while (size.cx < areaWidth && size.cy < areaHeight && height < 1000) {
        SIZE next = MeasureTitle(image, album, height + 1);
        if (next.cx >= areaWidth || next.cy >= areaHeight)
            break;
        height++;
        size = next;
        grew = 1;
    }
    char lines[TITLE_LINES_MAX][TITLE_LINE_BYTES + 1];
    int count = 1;
    if (!grew && size.cx >= areaWidth) {
        int w1 = size.cx, zoom = album->zoom;
        // c is the number of cuts, one less than the lines wanted. At zoom 100 a title 500 wide
        // gets 2 cuts and so three lines; the largest value, 4, just fills TITLE_LINES_MAX.
        int c = w1 > zoom * 920 / 100 ? 4 : w1 > zoom * 690 / 100 ? 3 : w1 > zoom * 460 / 100 ? 2 : 1;
        count = SplitTitle(album->title, c, lines);
    } else {
        lstrcpynA(lines[0], album->title, TITLE_LINE_BYTES + 1);
    }
    // Must be settled before the text is drawn, as the contrast colour is read from the cover
    // under the title.
    COLORREF colour = album->ftc ? album->tc : TitleContrastColour(image, &area);
    HFONT font = TitleFont(album, height);
    HGDIOBJ old = SelectObject(image, font);
    SetBkMode(image, TRANSPARENT);
    SIZE first;
    GetTextExtentPoint32A(image, lines[0], lstrlenA(lines[0]), &first);
    int x = area.left + (areaWidth - first.cx) / 2, h1 = first.cy;
    // With ftc set there is one pass in the album's colour; otherwise a dark copy goes down first,
    // one pixel to the right and below. The lines share the x of the first line, so they are
    // left-aligned with it.
    for (int pass = album->ftc ? 1 : 0; pass < 2; pass++) {
        SetTextColor(image, pass ? colour : RGB(32, 32, 32));
        for (int k = 0; k < count; k++) {
            // line k of count, centred on the area's middle in half line heights
            int y = area.top + (areaHeight - h1) / 2 + (2 * k - (count - 1)) * h1 / 2;
            TextOutA(image, x + (pass ? 0 : 1), y + (pass ? 0 : 1), lines[k], lstrlenA(lines[k]));
        }
    }
    SelectObject(image, old);
    DeleteObject(font);
}

// Returns 0 when no cover could be loaded or fitted, with the desk already painted. A failed load
// leaves the cache empty, so the next paint tries again.
int PaintFrontCover(HDC image, AlbumRecord* album)
{
    DrawDesk(image, album);
    if (!album->frontCoverPicture) {
        // a new album gets its cover files from its design on first show
        EnsureAlbumCovers(album);
        void* cover = LoadAlbumFrontCoverDib(album);
        if (!cover)
            return 0;
        album->frontCoverPicture =
            GetJustifyedDib(cover, GetCoverPictureWidth(album), GetCoverPictureHeight(album), 1, 1, 0);
        FreePtr(&cover);
        if (!album->frontCoverPicture)
            return 0;
        if (!album->ndtai)
            SetInCoverPhoto(album);
    }
    RECT r = CoverRect(album, album->frontCoverPicture, IsRightToLeft(album));
    DrawCoverPicture(image, &r, album->frontCoverPicture);
    if (!album->ndtai) {
        DrawCoverPhotoShadow(image, album, &r);
        DrawCoverTitle(image, album, &r);
    }
    return 1;
}

static int ButtonPressWaiting(void)
{
    MSG msg;
    // Two calls are needed because one range from left to right button down would also take in the
    // left button's release and double click.
    return PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) ||
           PeekMessageA(&msg, nullptr, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_NOREMOVE);
}

// With 5 steps the blend values are 20, 40, 60 and 80; the full picture is left to the caller.
// Fewer than steps - 1 in the result means a click cut the fade short, and steps of 1 or less draw
// nothing.
int PlayOpeningFade(HDC target, HBITMAP image, int width, int height, int steps)
{
    int drawn = 0;
    for (int i = 1; i < steps; i++) {
        // a click waiting ends the fade; the click itself stays for the window
        if (ButtonPressWaiting())
            break;
        MyBitBlt2(target, 0, 0, width, height, image, 0, 0, 100 * i / steps);
        // GDI batches drawing calls, so without the flush several steps could reach the screen
        // together.
        GdiFlush();
        drawn++;
    }
    return drawn;
}

void PaintBackCover(HDC image, AlbumRecord* album)
{
    EnsureAlbumCovers(album);
    DrawDesk(image, album);
    if (!album->backCoverPicture) {
        void* cover = LoadAlbumBackCoverDib(album);
        if (!cover)
            return;
        int side = GetCoverPictureHeight(album);
        album->backCoverPicture = GetJustifyedDib(cover, side, side, 1, 1, 0);
        FreePtr(&cover);
        if (!album->backCoverPicture)
            return;
    }
    SIZE size = { 0, 0 };
    GetDibSize(album->backCoverPicture, &size);
    int ww = GetAlbumWindowWidth(album);
    RECT r;
    r.top = GetCoverPictureTop(album);
    r.bottom = GetCoverPictureBottom(album);
    if (IsRightToLeft(album)) {
        // Mirrors the front cover's pinned edge across the window: with a width of 1000 and a
        // front cover ending at 900, the back cover starts at 100.
        r.right = ww - GetCoverPictureLeft(album);
        r.left = r.right - size.cx;
    } else {
        r.left = ww - GetCoverPictureRight(album);
        r.right = r.left + size.cx;
    }
    DrawCoverPicture(image, &r, album->backCoverPicture);
}
