// The desk around an open spread with its stacked page edges, the title strip, the page numbers and
// the page slider.
#include "AlbumTitleButtons.h"
#include "AlbumHitTest.h"
#include "AlbumPaintParts.h"
#include "AlbumViewSpreads.h"
#include "AlbumItemRecord.h"
#include "AlbumWindowInternal.h"
#include "PageGeometry.h"
#include "ProgramState.h"
#include "AlbumDesignImages.h"
#include "Common.h"
#include "MessageBoxes.h"
#include "StringIds.h"
#include "MemoryDc.h"
#include <stdio.h>

// Draws what surrounds an open spread: desk strips, stacked page edges, title band, page numbers
// and page slider. Positions come from the shared page geometry and the pictures from the album
// design, so the parts meet without overlapping: the title band ends where the strips around the
// spread begin. Page numbers and the slider lie over the spread area and must follow whatever is
// painted there; the slider even copies those pixels as its background. Plain mode leaves out the
// texts and the slider but keeps the desk and the menu button.
enum { DESK_STRIP_DESIGN_HEIGHT = 46, TITLE_ROWS = 25, ABOVE_SPREAD_ROWS = 31, PAGE_NUMBER_FONT_HEIGHT = 16 };

// The source rows are given for a strip 46 rows high and scaled to the bitmap's real height: rows
// 25 to 31 of a bitmap 92 high become 50 to 62.
void StretchBitmapRows(HDC dc, const RECT* target, HBITMAP bitmap, int sourceTop, int sourceBottom)
{
    SIZE size;
    if (!bitmap || !GetBitmapSize(bitmap, &size) || target->right <= target->left ||
        target->bottom <= target->top)
        return;
    int top = sourceTop * size.cy / DESK_STRIP_DESIGN_HEIGHT;
    int bottom = sourceBottom * size.cy / DESK_STRIP_DESIGN_HEIGHT;
    // In a very low bitmap both ends can round to the same row; one row is then still stretched,
    // so the target does not stay unpainted.
    if (bottom <= top)
        bottom = top + 1;
    MemoryDc mem(dc, bitmap);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, target->left, target->top, target->right - target->left, target->bottom - target->top,
               mem.dc, 0, top, size.cx, bottom - top, SRCCOPY);
}

// The bitmap holds the left and right desk sides next to each other, and half is 0 or 1 to pick
// one. The stretch mode of the DC is used as it stands.
static void StretchBitmapColumns(HDC dc, const RECT* target, HBITMAP bitmap, int half)
{
    SIZE size;
    if (!bitmap || !GetBitmapSize(bitmap, &size) || target->right <= target->left)
        return;
    int w = size.cx / 2;
    MemoryDc mem(dc, bitmap);
    StretchBlt(dc, target->left, target->top, target->right - target->left, target->bottom - target->top,
               mem.dc, half * w, 0, w, size.cy, SRCCOPY);
}

// Pairs of one-pixel columns, the page colour and black, outward from x in direction step.
static void DrawPageEdges(HDC dc, AlbumRecord* album, int x, int step, int count)
{
    HBITMAP strip = (HBITMAP)album->cachedObjects[CACHED_PAGE_EDGE_STRIP];
    int top = GetSpreadTop(album), height = GetSpreadHeight(album);
    // The strip belongs to the album's cache: it is selected here and taken out again, not
    // deleted. Without it the black columns are still drawn.
    HDC mem = strip ? CreateCompatibleDC(dc) : nullptr;
    HGDIOBJ old = mem ? SelectObject(mem, strip) : nullptr;
    for (int k = 0; k < count; k++) {
        // Going left from x = 99, the page columns are 99 and 97 and the black ones 98 and 96.
        int page = x + step * 2 * k, black = page + step;
        if (mem)
            BitBlt(dc, page, top, 1, height, mem, 0, 0, SRCCOPY);
        DrawRect(dc, black, top, black + 1, top + height, RGB(0, 0, 0));
    }
    if (mem) {
        SelectObject(mem, old);
        DeleteDC(mem);
    }
}

void DrawDeskAroundSpread(HDC dc, AlbumRecord* album)
{
    int L = GetSpreadLeft(album), T = GetSpreadTop(album), R = GetSpreadRight(album),
        B = GetSpreadBottom(album);
    int D = GetTitleStripGap(album);
    int W = GetAlbumWindowWidth(album), H = GetAlbumWindowHeight(album);
    // These two span the spread's width, while the side strips run from the title band down to the
    // window's bottom. Together they frame the spread and leave its inside untouched.
    RECT above = { L, T - D, R, T }, below = { L, B, R, H };
    StretchBitmapRows(dc, &above, AlbumDesignImages.deskStripH, TITLE_ROWS, ABOVE_SPREAD_ROWS);
    StretchBitmapRows(dc, &below, AlbumDesignImages.deskStripH, ABOVE_SPREAD_ROWS, DESK_STRIP_DESIGN_HEIGHT);
    RECT left = { 0, T - D, L, H }, right = { R, T - D, W, H };
    StretchBitmapColumns(dc, &left, AlbumDesignImages.deskStripV, 0);
    StretchBitmapColumns(dc, &right, AlbumDesignImages.deskStripV, 1);
    // The page of the index just past the last item serves as the page count.
    int page = GetCurrentPage(album), total = GetItemPage(album, album->frameCount);
    // One edge stands for one spread before or after this one, three at most. On page 4 of 12 that
    // gives 2 before and 3 after; on page 8 it gives 3 and 1. The swap below puts the earlier
    // pages on the right for right-to-left albums.
    int before = page / 2 < 3 ? page / 2 : 3;
    int after = (total - page - 2) / 2;
    after = after < 0 ? 0 : after > 3 ? 3 : after;
    if (IsRightToLeft(album)) {
        int t = before;
        before = after;
        after = t;
    }
    // Drawn after the side strips, which would otherwise cover them.
    DrawPageEdges(dc, album, L - 1, -1, before);
    DrawPageEdges(dc, album, R, 1, after);
}

static HFONT MakeZoomedDefaultFont(AlbumRecord* album, int height)
{
    LOGFONTA font;
    GetDefFont(&font, ZoomLength(album, height));
    return CreateFontIndirectA(&font);
}

// dx shifts the under copy on both axes, so a negative value puts it above and to the left.
// Callers set a transparent background first, or the second text's box would blot out the first.
static void DrawShadowedText(HDC dc, int x, int y, const char* text, COLORREF under, int dx, COLORREF colour)
{
    int length = lstrlenA(text);
    SetTextColor(dc, under);
    TextOutA(dc, x + dx, y + dx, text, length);
    SetTextColor(dc, colour);
    TextOutA(dc, x, y, text, length);
}

void DrawPageNumbers(HDC dc, AlbumRecord* album, int leftPage)
{
    if (album->HidePgNum || album->plainMode)
        return;
    char left[16], right[16];
    int mirrored = IsRightToLeft(album);
    // A leftPage of 4 prints 4 and 5, or 5 and 4 in a right-to-left album.
    snprintf(left, sizeof(left), "%d", mirrored ? leftPage + 1 : leftPage);
    snprintf(right, sizeof(right), "%d", mirrored ? leftPage : leftPage + 1);
    // the page-number face, 16 pixels at every zoom; the system font when it cannot be made
    LOGFONTA lf;
    ZeroMemory(&lf, sizeof(lf));
    lf.lfHeight = PAGE_NUMBER_FONT_HEIGHT;
    lf.lfWeight = FW_NORMAL;
    lstrcpynA(lf.lfFaceName, "Century", LF_FACESIZE);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SIZE size;
    GetTextExtentPoint32A(dc, right, lstrlenA(right), &size);
    // Centres the number in a zoomed band of 18 at the top of the spread. The font itself does not
    // grow with the zoom, so the offset changes with it.
    int y = GetSpreadTop(album) + (ZoomLength(album, 18) - size.cy) / 2;
    int margin = ZoomLength(album, 4);
    DrawShadowedText(dc, GetSpreadLeft(album) + margin, y, left, RGB(255, 255, 255), -1, RGB(64, 64, 64));
    // Mirrors the left margin: a window 1000 wide with the spread at 60 and a margin of 4 ends the
    // right number at 936.
    int rightEnd = GetAlbumWindowWidth(album) - GetSpreadLeft(album) - margin;
    DrawShadowedText(dc, rightEnd - size.cx, y, right, RGB(255, 255, 255), -1, RGB(64, 64, 64));
    SelectObject(dc, old);
    // The stock font used as a fallback is not ours to delete.
    if (font)
        DeleteObject(font);
}

// The bar across the top of the gutter with the thumb at the current page; the hit test finds the
// thumb through the same place (GetSliderThumbPlace, GetSliderThumbLeft).
void DrawPageSlider(HDC dc, AlbumRecord* album)
{
    const SliderPictureInfo& art = ProgramState.SliderPicture;
    // With fewer than three pages there is just one spread and nothing to slide to.
    if (!art.bitmap || album->HideSldr || album->plainMode || album->frontCoverShown ||
        album->backCoverShown || GetItemPage(album, album->frameCount) < 3)
        return;
    int length = GetSliderLength(), barHeight = GetSliderBarHeight();
    int thumbWidth = GetSliderThumbWidth(), thumbHeight = GetSliderThumbHeight();
    int x0 = (GetDeskWidth(album) - length - thumbWidth) / 2, y0 = GetSliderTop(album);
    // right-to-left the thumb runs from the right end, mirrored over the desk: when the desk's margin
    // is odd it may stand one pixel past the bar, and is drawn there all the same
    int shown = GetSliderThumbLeft(album, GetSliderThumbPlace(album).x) - x0;
    shown = shown < 0 ? 0 : shown;
    // Normally the bar's length plus one thumb; it widens when the thumb stands further right, so
    // that the thumb is not cut off.
    int width = shown + thumbWidth > length + thumbWidth ? shown + thumbWidth : length + thumbWidth;
    HDC slider = CreateCompatibleDC(dc);
    HBITMAP bitmap = slider ? CreateCompatibleBitmap(dc, width, thumbHeight) : nullptr;
    HDC source = bitmap ? CreateCompatibleDC(dc) : nullptr;
    if (source) {
        HGDIOBJ oldBitmap = SelectObject(slider, bitmap);
        HGDIOBJ oldSource = SelectObject(source, art.bitmap);
        // The slider is put together off screen over a copy of what lies beneath and goes back in
        // one step, so the bar and thumb are not seen being drawn one after the other.
        BitBlt(slider, 0, 0, width, thumbHeight, dc, x0, y0, SRCCOPY);
        // The bar is inset by half a thumb: with a length of 200 and a thumb of 20 it spans 10 to
        // 210, and the thumb's middle reaches those ends at shown 0 and 200. In the slider picture
        // the thumb lies below the bar.
        BitBlt(slider, thumbWidth / 2, (thumbHeight - barHeight) / 2, length, barHeight, source, 0, 0,
               SRCCOPY);
        BitBlt(slider, shown, 0, thumbWidth, thumbHeight, source, 0, barHeight, SRCCOPY);
        BitBlt(dc, x0, y0, width, thumbHeight, slider, 0, 0, SRCCOPY);
        SelectObject(source, oldSource);
        SelectObject(slider, oldBitmap);
        DeleteDC(source);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (slider)
        DeleteDC(slider);
}

// The title with the pages on show and the zoom: on a cover the page count, else the spread's pages.
static void FormatAlbumTitle(AlbumRecord* album, int cover, char* out, int size)
{
    int page = GetCurrentPage(album), total = GetItemPage(album, album->frameCount);
    if (cover)
        FormatProgramString(out, size, IDS_ALBUM_TITLE_COVER, album->title, total, album->zoom);
    else
        FormatProgramString(out, size, IDS_ALBUM_TITLE_SPREAD, album->title, page + 1, page + 2, total,
                            album->zoom);
}

void SetAlbumWindowTitle(AlbumRecord* album)
{
    char text[ALBUM_TITLE_SIZE + 128], shown[ALBUM_TITLE_SIZE + 128];
    FormatAlbumTitle(album, 0, text, sizeof(text));
    // only a change reaches the taskbar
    if (!GetWindowTextA(album->window, shown, sizeof(shown)) || lstrcmpA(shown, text))
        SetWindowTextA(album->window, text);
}

void DrawTitleBand(HDC dc, AlbumRecord* album)
{
    int W = GetAlbumWindowWidth(album), H = GetSpreadTop(album) - GetTitleStripGap(album);
    RECT strip = { 0, 0, W, H };
    StretchBitmapRows(dc, &strip, AlbumDesignImages.deskStripH, 0, TITLE_ROWS);
    if (!album->plainMode) {
        int cover = album->frontCoverShown || album->backCoverShown;
        char text[ALBUM_TITLE_SIZE + 128], info[2 * MAX_PATH + 128] = "";
        FormatAlbumTitle(album, cover, text, sizeof(text));
        // The second line with details of the focused item needs a zoom of at least 80, an open
        // spread and a filled frame. Without it the title is centred in the band.
        int withInfo = album->zoom >= 80 && !cover && IsItemFilled(album, album->focusItem);
        if (withInfo)
            BuildItemInfoText(album, album->focusItem, info, sizeof(info));
        HFONT font = MakeZoomedDefaultFont(album, 12);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SIZE size;
        GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
        int x = GetTitleTextLeft(album);
        int y =
            withInfo ? GetTitleTextTop(album) : (GetSpreadTop(album) - size.cy - GetTitleStripGap(album)) / 2;
        // the texts run up to the leftmost caption button
        int saved = SaveDC(dc);
        IntersectClipRect(dc, x, 0, x + GetTitleTextWidth(album, GetTitleButtonsLeft(album)), H);
        DrawShadowedText(dc, x, y, text, RGB(255, 255, 255), 1, RGB(0, 0, 0));
        if (withInfo)
            DrawShadowedText(dc, x, y + size.cy, info, RGB(255, 255, 255), 1, RGB(0, 0, 0));
        // Lifts the clipping before the menu button is drawn, as the button may lie outside the
        // text's area.
        RestoreDC(dc, saved);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    HBITMAP button = AlbumDesignImages.menuButton;
    SIZE cell = AlbumDesignImages.menuButtonSize;
    if (button && cell.cx > 1) {
        int active = GetForegroundWindow() == album->window;
        // The bitmap holds two states side by side, the left half for the foreground window and
        // the right half otherwise. The width check above ensures that a half is at least one
        // pixel wide.
        MyBitBlt(dc, GetMenuButtonLeft(album), GetMenuButtonTop(album), GetMenuButtonWidth(album),
                 GetMenuButtonHeight(album), button, active ? 0 : cell.cx / 2, 0, cell.cx / 2, cell.cy, 100,
                 (COLORREF)-1);
    }
}
