// Hit tests of the album window. Points are client pixels; L, T, R, B are the spread's edges.
#include "AlbumHitTest.h"
#include "AlbumRecord.h"
#include "AlbumItemRecord.h"
#include "AlbumItemKinds.h"
#include "AlbumSelection.h"
#include "AlbumViewSpreads.h"
#include "AlbumView.h"
#include "AlbumFolder.h"
#include "AlbumThumbnailBlocks.h"
#include "PageGeometry.h"
#include "ProgramState.h"
#include "AlbumDesignImages.h"
#include "Common.h"
#include <vector>

// Tells what lies under a client point by comparing it with rectangles worked out afresh from the
// album's view state, without changing that state itself. The page zones, cover tabs and slider
// depend on which cover is shown and on the reading direction, so they branch on those first. The
// item tests walk the items of the current spread, take frame places from spreadItemPositions and
// narrow filled frames to the picture fitted inside, so the positions must match the shown spread
// before a test is made.
static int OnCover(const AlbumRecord* album)
{
    return album->frontCoverShown || album->backCoverShown;
}

// Left and top edges count as inside, right and bottom edges as outside, so two areas that share
// an edge do not both claim a point.
static int InSpread(const AlbumRecord* album, POINT pt)
{
    return pt.x >= GetSpreadLeft(album) && pt.x < GetSpreadRight(album) && pt.y >= GetSpreadTop(album) &&
           pt.y < GetSpreadBottom(album);
}

static int InRect(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

SIZE GetAlbumCurlSize(const AlbumRecord* album)
{
    SIZE s = { ZoomLength(album, AlbumDesignImages.curlSize.cx), ZoomLength(album, AlbumDesignImages.curlSize.cy) };
    return s;
}

// Corners are tested before edges because a corner point also satisfies both edge tests. In a
// window 800 by 600 with a band of 8, (3, 3) gives 1, (400, 3) gives 5 and (795, 300) gives 8,
// since 795 is at least 792. Points beyond the window count as in the band on that side.
int HitTestAlbumWindowEdge(const AlbumRecord* album, POINT pt)
{
    int w = GetAlbumWindowWidth(album), h = GetAlbumWindowHeight(album);
    int left = pt.x < HIT_BAND, top = pt.y < HIT_BAND;
    int right = pt.x >= w - HIT_BAND, bottom = pt.y >= h - HIT_BAND;
    if (left && top)
        return 1;
    if (right && top)
        return 2;
    if (left && bottom)
        return 3;
    if (right && bottom)
        return 4;
    if (top)
        return 5;
    if (left)
        return 6;
    if (bottom)
        return 7;
    if (right)
        return 8;
    return 0;
}

int IsPointOnMenuButton(const AlbumRecord* album, POINT pt)
{
    return InRect(pt.x, pt.y, GetMenuButtonLeft(album), GetMenuButtonTop(album), GetMenuButtonRight(album),
                  GetMenuButtonBottom(album));
}

// The slanted border comes from comparing Y minus X with a constant. With a spread 600 high and a
// curl 60 high the limit is 540: at X = 0 the zone starts at Y = 540, at X = 30 at Y = 570. To the
// left of the spread X is negative, so the zone goes on growing upward there.
static int InLeftTriangle(const AlbumRecord* album, POINT pt)
{
    int X = pt.x - GetSpreadLeft(album), Y = pt.y - GetSpreadTop(album);
    return Y - X >= GetSpreadHeight(album) - GetAlbumCurlSize(album).cy;
}

// The mirror image of the left triangle: the distance to the right edge takes the place of X, so
// the zone gets lower the further the point lies inside the spread.
static int InRightTriangle(const AlbumRecord* album, POINT pt)
{
    int Y = pt.y - GetSpreadTop(album);
    return Y - (GetSpreadRight(album) - pt.x) >= GetSpreadHeight(album) - GetAlbumCurlSize(album).cx;
}

// The turn corner on the left (onLeft) or right side of the open spread.
static int InCornerZone(const AlbumRecord* album, POINT pt, int onLeft, int pageThere)
{
    // A point above or below the spread is refused here for every form of the zone, so the tests
    // after it deal with the sideways limit or the slant.
    int L = GetSpreadLeft(album), R = GetSpreadRight(album), cw = GetAlbumCurlSize(album).cx;
    if (pt.y < GetSpreadTop(album) || pt.y >= GetSpreadBottom(album))
        return 0;
    // With no page to turn to, a strip half a curl wide still answers 1, so a hit does not prove
    // that a page exists. With L = 100 and a curl width of 40 it takes in x below 120, the desk
    // left of the spread included.
    if (!pageThere)
        return onLeft ? pt.x < L + cw / 2 : pt.x >= R - cw / 2;
    // Without a drawn curl there is no slant to follow, so the zone is a strip of the full curl
    // width over the whole height of the spread.
    if (album->HideCurl)
        return onLeft ? pt.x < L + cw : pt.x >= R - cw;
    return onLeft ? InLeftTriangle(album, pt) : InRightTriangle(album, pt);
}

// Nothing comes before the front cover. From the back cover the zone spans the cover's height and
// everything left of its mirrored left margin. On an open spread it is the left corner, or the
// right one for right-to-left albums.
int IsPointOnPrevPageZone(const AlbumRecord* album, POINT pt)
{
    if (album->frontCoverShown)
        return 0;
    if (album->backCoverShown)
        return pt.y >= GetCoverTop(album) && pt.y < GetCoverBottom(album) &&
               pt.x < GetAlbumWindowWidth(album) - GetCoverLeft(album);
    int before = GetCurrentPage(album) != 0;
    return InCornerZone(album, pt, !IsRightToLeft(album), before);
}

// The counterpart of the previous page zone with the sides exchanged. A following page exists when
// the next spread would begin at an item below frameCount.
int IsPointOnNextPageZone(const AlbumRecord* album, POINT pt)
{
    if (album->backCoverShown)
        return 0;
    if (album->frontCoverShown)
        return pt.x >= GetCoverLeft(album) && pt.y >= GetCoverTop(album) && pt.y < GetCoverBottom(album);
    int next = GetNextSpreadFirstItem(album) < album->frameCount;
    return InCornerZone(album, pt, IsRightToLeft(album), next);
}

// The tabs occupy the top tenth of the spread's height: with the top at 50 and a height of 600, y
// runs from 50 to 109. Only y is judged here; the callers check the side.
static int InTabStrip(const AlbumRecord* album, POINT pt)
{
    int T = GetSpreadTop(album);
    return pt.y >= T && pt.y < T + GetSpreadHeight(album) / 10;
}

// The tab lies outside the pages, on the left for left-to-right albums and on the right otherwise.
// When the back cover is shown, the cover's edges replace the spread's. With the front cover
// already shown there is no such tab.
int IsPointOnFrontCoverTab(const AlbumRecord* album, POINT pt)
{
    if (album->frontCoverShown || !InTabStrip(album, pt))
        return 0;
    int rtl = IsRightToLeft(album);
    if (album->backCoverShown)
        return rtl ? pt.x >= GetCoverRight(album) : pt.x < GetCoverLeft(album);
    return rtl ? pt.x >= GetSpreadRight(album) : pt.x < GetSpreadLeft(album);
}

int IsPointOnBackCoverTab(const AlbumRecord* album, POINT pt)
{
    if (album->backCoverShown || !InTabStrip(album, pt))
        return 0;
    int rtl = IsRightToLeft(album);
    if (album->frontCoverShown)
        return rtl ? pt.x < GetCoverLeft(album) : pt.x >= GetCoverRight(album);
    return rtl ? pt.x < GetSpreadLeft(album) : pt.x >= GetSpreadRight(album);
}

int IsPointOutsidePageBand(const AlbumRecord* album, POINT pt)
{
    return pt.y < GetSpreadTop(album) || pt.y >= GetSpreadBottom(album);
}

int IsPointAbovePages(const AlbumRecord* album, POINT pt)
{
    return pt.y < GetSpreadTop(album);
}

// The track and the thumb are centred together, and the thumb moves in proportion to the current
// page. With a desk of 1000, a length of 400 and a thumb of 20, x0 is 290; of 12 pages, page 4
// adds 400 * 4 / 10 = 160, which gives 450. Page total - 2 reaches the far end, and the check on
// total keeps the divisor above zero.
POINT GetSliderThumbPlace(const AlbumRecord* album)
{
    int total = GetItemPage(album, album->frameCount);
    int length = GetSliderLength();
    int x0 = (GetDeskWidth(album) - length - GetSliderThumbWidth()) / 2;
    int e = total > 2 ? length * GetCurrentPage(album) / (total - 2) : 0;
    POINT p = { x0 + e, GetSliderTop(album) };
    return p;
}

int HitTestPageSlider(const AlbumRecord* album, POINT pt)
{
    if (album->HideSldr || OnCover(album) || GetItemPage(album, album->frameCount) <= 2)
        return 0;
    POINT place = GetSliderThumbPlace(album);
    int kx = GetSliderThumbLeft(album, place.x), ky = GetSliderThumbTop(place.y);
    int kw = GetSliderThumbWidth(), kh = GetSliderThumbHeight(), length = GetSliderLength();
    // This must equal x0 in GetSliderThumbPlace, or the bar tested here would no longer match the
    // thumb's travel.
    int s0 = (GetDeskWidth(album) - length - kw) / 2;
    int rtl = IsRightToLeft(album);
    if (pt.y <= ky || pt.y > ky + kh)
        return 0;
    if (pt.x > kx && pt.x <= kx + kw)
        return SLIDER_HIT_THUMB;
    if (pt.x > s0 && pt.x <= kx)
        return rtl ? SLIDER_HIT_HIGH : SLIDER_HIT_LOW;
    // The thumb's left edge travels the full length, so the bar ends one thumb width after that.
    // With s0 = 290, a thumb of 20 and a length of 400, the last x that hits is 710. These tests
    // leave out the left border and include the right one, unlike InRect.
    if (pt.x > kx + kw && pt.x <= s0 + kw + length)
        return rtl ? SLIDER_HIT_LOW : SLIDER_HIT_HIGH;
    return 0;
}

int IsPointOnTrash(const AlbumRecord* album, POINT pt)
{
    // Only the low word is compared, so DRAG_STATE_FRAMES (0x10001) and DRAG_STATE_ROTATE
    // (0x20001) both pass, while DRAG_STATE_TEXT_BOX (0x10002) does not.
    if ((album->dragState & 0xffff) != 1)
        return 0;
    int tw = ZoomLength(album, AlbumDesignImages.trashSize.cx), th = ZoomLength(album, AlbumDesignImages.trashSize.cy);
    int dw = GetDeskWidth(album), B = GetSpreadBottom(album);
    return pt.x >= (dw - tw) / 2 && pt.x < (dw + tw) / 2 && pt.y >= B - th && pt.y < B;
}

// The item number n counts through the album, while the positions are stored by place on the
// spread, hence the subtraction. An item outside the stored range yields an empty rectangle, in
// which PtInRect finds no point.
static RECT FrameRectOf(const AlbumRecord* album, int n)
{
    int i = n - GetSpreadFirstItem(album, album->spreadFirstItem);
    RECT r = { 0, 0, 0, 0 };
    if (i < 0 || i >= SPREAD_ITEM_MAX)
        return r;
    r.left = album->spreadItemPositions[i].x;
    r.top = album->spreadItemPositions[i].y;
    r.right = r.left + GetFrameWidth(album, n);
    r.bottom = r.top + GetFrameHeight(album, n);
    return r;
}

// The size of the picture the painter shows for item n, before fitting it into the frame.
static int SourcePictureSize(AlbumRecord* album, int n, SIZE* size)
{
    // A cached picture is used only if its entry still names item n, since a slot serves different
    // items as the spread changes. Once its size has been read, that answer is final, even when
    // the size is unusable.
    int i = n - GetSpreadFirstItem(album, album->spreadFirstItem);
    if (album->spreadPictureCache && i >= 0 && i < SPREAD_ITEM_MAX) {
        const SpreadPictureCacheEntry& entry = album->spreadPictureCache[i];
        if (entry.picture && entry.itemIndex == n && GetDibSize(entry.picture, size))
            return size->cx > 0 && size->cy > 0;
    }
    // Without a cached picture the file itself is asked, and the thumbnail stands in when the file
    // gives no size.
    char path[MAX_PATH];
    if (GetItemPicturePath(album, n, path) && GetImageSize(path, size) && size->cx > 0 && size->cy > 0)
        return 1;
    void* dib = GetItemThumbnailDib(album, n);
    int ok = dib && GetDibSize(dib, size) && size->cx > 0 && size->cy > 0;
    // The thumbnail bitmap was fetched just for its size and is released here, so later code must
    // not keep the pointer.
    FreePtr(&dib);
    return ok;
}

// The picture is fitted into the frame and centred, so the result can be smaller than the frame. A
// picture fitted to 200 by 100 in a frame of 200 by 150 starts 25 pixels below the frame's top.
// The rectangle is emptied first, so it stays empty on a result of 0.
int GetShownPictureRect(AlbumRecord* album, int n, RECT* out)
{
    SetRectEmpty(out);
    if (!album->items || n < 0 || n >= album->frameCount || !IsItemFilled(album, n))
        return 0;
    RECT frame = FrameRectOf(album, n);
    int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    SIZE size;
    if (!SourcePictureSize(album, n, &size))
        return 0;
    RECT fit = { 0, 0, size.cx, size.cy };
    GetJustifyedRect(&fit, fw, fh, 1);
    out->left = frame.left + (fw - fit.right) / 2;
    out->top = frame.top + (fh - fit.bottom) / 2;
    out->right = out->left + fit.right;
    out->bottom = out->top + fit.bottom;
    return 1;
}

// The spread may have places beyond the album's last frame, so n is checked against frameCount as
// well as against the spread's range.
static int OnCurrentSpread(const AlbumRecord* album, int n)
{
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    return album->items && n >= first && n < first + CountSpreadItems(album, first) && n < album->frameCount;
}

int GetItemRect(AlbumRecord* album, int n, RECT* out, int withPicture)
{
    SetRectEmpty(out);
    if (OnCover(album) || !OnCurrentSpread(album, n))
        return 0;
    if (!withPicture) {
        *out = FrameRectOf(album, n);
        return 1;
    }
    return GetShownPictureRect(album, n, out);
}

// The covers are not considered here, so the hit tests that use this check OnCover themselves.
int AlbumFramesEditable(const AlbumRecord* album)
{
    return !ProgramState.ViewerMode && !album->layoutLock && !HasMultiSelection(album);
}

int HitTestItemHandles(AlbumRecord* album, POINT pt, int* item)
{
    if (OnCover(album) || !InSpread(album, pt) || !album->items)
        return 0;
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int end = first + CountSpreadItems(album, first);
    for (int n = first; n < end && n < album->frameCount; n++) {
        RECT r;
        // A filled frame has its handles around the shown picture, an empty one around the frame
        // itself. A filled item whose picture size cannot be found has no handles.
        if (!GetItemRect(album, n, &r, IsItemFilled(album, n)))
            continue;
        // Stored before the point is compared, so after a result of 0 it may name an item that was
        // not hit. It is meaningful only with a non-zero result.
        if (item)
            *item = n;
        if (!AlbumFramesEditable(album))
            continue;
        int x = pt.x, y = pt.y;
        if (!InRect(x, y, r.left - HIT_BAND, r.top - HIT_BAND, r.right + HIT_BAND, r.bottom + HIT_BAND))
            continue;
        // Inside the border band the point belongs to the item's body, and the search ends, so
        // handles of later items that lie under this body are not found.
        if (InRect(x, y, r.left + HIT_BAND, r.top + HIT_BAND, r.right - HIT_BAND, r.bottom - HIT_BAND))
            return 0;
        const int b = HIT_BAND;
        if (InRect(x, y, r.left, r.top, r.left + b, r.top + b))
            return 1;
        if (InRect(x, y, r.right - b, r.top, r.right, r.top + b))
            return 2;
        if (InRect(x, y, r.left, r.bottom - b, r.left + b, r.bottom))
            return 3;
        if (InRect(x, y, r.right - b, r.bottom - b, r.right, r.bottom))
            return 4;
        // Items of picture kind 0 can be resized by their corners but offer no rotation squares.
        if (GetItemPictureKind(album, n) == 0)
            return 0;
        // Two rotation squares sit outside each corner, one above or below it and one beside it.
        // For a rectangle from (100, 100) to (300, 200) and a band of 8, zone 10 covers x 100 to
        // 107 and y 92 to 99, and zone 17 covers x 300 to 307 and y 192 to 199. A point in none of
        // them lets the loop go on to the next item.
        struct Zone {
            int id, left, top;
        } zones[] = {
            { 10, r.left, r.top - b },      { 11, r.left - b, r.top },     { 12, r.right, r.top },
            { 13, r.right - b, r.top - b }, { 14, r.left - b, r.bottom - b }, { 15, r.left, r.bottom },
            { 16, r.right - b, r.bottom },  { 17, r.right, r.bottom - b },
        };
        for (const Zone& z : zones)
            if (InRect(x, y, z.left, z.top, z.left + b, z.top + b))
                return z.id;
    }
    return 0;
}

int HitTestTextBoxCorner(AlbumRecord* album, POINT pt, int* item)
{
    if (OnCover(album) || !AlbumFramesEditable(album) || !InSpread(album, pt) || !album->items)
        return 0;
    int L = GetSpreadLeft(album), T = GetSpreadTop(album);
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int end = first + CountSpreadItems(album, first);
    const int b = HIT_BAND;
    for (int n = first; n < end && n < album->frameCount; n++) {
        // Text box places are relative to the spread's corner, so L and T are added to compare
        // them with client pixels.
        int left = L + GetTextBoxLeft(album, n), top = T + GetTextBoxTop(album, n);
        int right = left + GetTextBoxWidth(album, n), bottom = top + GetTextBoxHeight(album, n);
        int x = pt.x, y = pt.y;
        if (!InRect(x, y, left, top, right, bottom))
            continue;
        if (InRect(x, y, left + b, top + b, right - b, bottom - b))
            return 0;
        // The first text box that holds the point decides. The item is reported for its whole
        // border band, even where the result is 0 because the point lies between two corners.
        if (item)
            *item = n;
        if (InRect(x, y, left, top, left + b, top + b))
            return 1;
        if (InRect(x, y, right - b, top, right, top + b))
            return 2;
        if (InRect(x, y, left, bottom - b, left + b, bottom))
            return 3;
        if (InRect(x, y, right - b, bottom - b, right, bottom))
            return 4;
        return 0;
    }
    return 0;
}

// A colour of -1 means the file has no transparent colour. An empty frame counts as not
// transparent.
static int HasTransparentPicture(AlbumRecord* album, int n)
{
    char path[MAX_PATH];
    return IsItemFilled(album, n) && GetItemPicturePath(album, n, path) &&
           GetTransparentColor(path) != (COLORREF)-1;
}

int FrameAtPoint(AlbumRecord* album, POINT pt)
{
    if (!album->items || OnCover(album))
        return -1;
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    // later frames are drawn over earlier ones
    for (int k = LayoutCurrentSpread(album) - 1; k >= 0; k--) {
        // The layout may count more items than there are stored positions; those without a
        // position are passed over.
        if (k >= SPREAD_ITEM_MAX)
            continue;
        RECT r = FrameRectOf(album, first + k);
        if (PtInRect(&r, pt))
            return first + k;
    }
    return -1;
}

// Items with a transparent picture are tried first, then the others, and within a pass the lowest
// item number wins. If item 4 is opaque and item 5 transparent where they overlap, the answer is
// 5; if both are opaque it is 4. An item's text box is tested before its picture.
int ItemAtPoint(AlbumRecord* album, POINT pt, int* kind)
{
    if (kind)
        *kind = ITEM_HIT_NONE;
    if (OnCover(album) || !InSpread(album, pt) || !album->items)
        return -1;
    int L = GetSpreadLeft(album), T = GetSpreadTop(album);
    int X = pt.x - L, Y = pt.y - T;
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int end = first + CountSpreadItems(album, first);
    if (end > album->frameCount)
        end = album->frameCount;
    // Transparency is worked out once per item because both passes need it and it involves the
    // picture file. The size is held at 0 when frameCount cuts end below first, as a negative
    // number would become a huge one.
    std::vector<int> transparent(end > first ? end - first : 0);
    for (int n = first; n < end; n++)
        transparent[n - first] = HasTransparentPicture(album, n);
    for (int pass = 1; pass <= 2; pass++) {
        for (int n = first; n < end; n++) {
            if ((pass == 1) != (transparent[n - first] != 0))
                continue;
            if (X >= GetTextBoxLeft(album, n) && X < GetTextBoxRight(album, n) && Y >= GetTextBoxTop(album, n) &&
                Y < GetTextBoxBottom(album, n)) {
                if (kind)
                    *kind = ITEM_HIT_TEXT;
                return n;
            }
            RECT frame = FrameRectOf(album, n);
            if (!PtInRect(&frame, pt))
                continue;
            if (!IsItemFilled(album, n)) {
                if (pass == 1)
                    continue;
            } else {
                RECT shown;
                // The margin between frame and picture does not count as a hit, so an item
                // underneath can still be found there.
                if (!GetShownPictureRect(album, n, &shown) || !PtInRect(&shown, pt))
                    continue;
                // An opaque picture with the layout flag ends the search without a hit, which also
                // hides the items that would follow. A transparent one is met in pass 1 and still
                // counts.
                if (pass == 2 && GetFrameFlag(&album->items[n], FRAME_FLAG_LAYOUT))
                    return -1;
            }
            if (kind)
                *kind = ITEM_HIT_PICTURE;
            return n;
        }
    }
    return -1;
}

int HitTestItemMediaIcon(AlbumRecord* album, POINT pt, int* item, int* icon)
{
    *item = *icon = -1;
    if (OnCover(album) || album->zoom < 70 || !album->DspIco)
        return 0;
    int kind;
    int n = ItemAtPoint(album, pt, &kind);
    if (n < 0 || kind != ITEM_HIT_PICTURE || !IsItemFilled(album, n))
        return 0;
    char path[MAX_PATH];
    int sound = GetFrameFlag(&album->items[n], FRAME_FLAG_SOUND) && ProgramState.SoundAvailable;
    path[0] = 0;
    GetItemMemoPath(album, n, path);
    // An icon stands for a memo file that really exists on disk; a path alone is not enough.
    int memo = path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    if (!sound && !memo)
        return 0;
    RECT shown;
    if (!GetShownPictureRect(album, n, &shown))
        return 0;
    int cw = AlbumDesignImages.buttonCell.cx, ch = AlbumDesignImages.buttonCell.cy;
    int px = shown.left, py = shown.top, ws = shown.right - shown.left, hs = shown.bottom - shown.top;
    // The icons lie along the picture's bottom edge. With the top at 100, a height of 200 and
    // cells 20 high, y must be from 282 to 299.
    if (pt.y < py + hs - ch + 2 || pt.y >= py + hs)
        return 0;
    int found = -1;
    // With both icons the memo is on the left and the sound on the right. For a picture from x 100
    // to 400 and cells 20 wide, the memo takes 364 to 381 and the sound 382 to 399. A single icon
    // of either sort takes the right place.
    if (sound && memo) {
        if (pt.x >= px + ws - 2 * cw + 4)
            found = pt.x < px + ws - cw + 2 ? MEDIA_ICON_MEMO : MEDIA_ICON_SOUND;
    } else if (pt.x >= px + ws - cw + 2) {
        found = sound ? MEDIA_ICON_SOUND : MEDIA_ICON_MEMO;
    }
    if (found < 0)
        return 0;
    *item = n;
    *icon = found;
    return 1;
}

// Only empty frames carry the mark, one pixel in from the frame's top left corner. Its size is
// used as stored, without the album's zoom.
int HitTestLinkMark(AlbumRecord* album, POINT pt)
{
    if (OnCover(album) || !album->items)
        return -1;
    int w = AlbumDesignImages.linkMarkSize.cx, h = AlbumDesignImages.linkMarkSize.cy;
    int first = GetSpreadFirstItem(album, album->spreadFirstItem);
    int end = first + CountSpreadItems(album, first);
    for (int n = first; n < end && n < album->frameCount; n++) {
        if (IsItemFilled(album, n))
            continue;
        RECT f = FrameRectOf(album, n);
        if (InRect(pt.x, pt.y, f.left + 1, f.top + 1, f.left + 1 + w, f.top + 1 + h))
            return n;
    }
    return -1;
}

// The half under the point picks the page: with the current page 4, a left edge at 100 and a width
// of 800, x = 500 gives page 5, or 4 in a right-to-left album. A cover gives 0, which is also a
// real page number, so the caller has to rule covers out.
int GetPageAtPoint(const AlbumRecord* album, POINT pt)
{
    if (OnCover(album))
        return 0;
    int right = pt.x - GetSpreadLeft(album) >= GetSpreadWidth(album) / 2;
    if (IsRightToLeft(album))
        right = !right;
    return GetCurrentPage(album) + right;
}
