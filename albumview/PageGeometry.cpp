// Page geometry: design constants and their zoomed, mirrored pixel values. Pure over the album's
// zoom, binding order and item records; the two picture sizes come from the album design pictures.
#include "PageGeometry.h"
#include "ProgramState.h"
#include "AlbumDesignImages.h"

// Converts design coordinates and item frames into pixels at the album's current zoom. Window,
// spread and cover edges are design lengths scaled by ZoomLength; item frames and text boxes are
// thousandths of the spread, scaled by Thousandths. Widths and heights are mostly differences of
// already rounded edges, so they agree with what the edge getters return. Results are computed
// afresh on each call, so a changed zoom or binding order takes effect at once.
const PageGeometryRecord PageGeometry = {
    640, 480, { 15, 31, 625, 465 }, { 304, 25, 634, 470 }, 6, 1, 100, 4, 8, 14, 35, 80,
};

static int Mirrored(const AlbumRecord* album)
{
    // A null album counts as left-to-right.
    return album && IsRightToLeft(album);
}

static int ItemLoaded(const AlbumRecord* album, int n)
{
    // Guards the item getters: a null album, unloaded items or an index out of range gives 0 there
    // instead of a bad read.
    return album && album->items && n >= 0 && n < album->frameCount;
}

int ZoomLength(const AlbumRecord* album, int length)
{
    // Adding 0.5 before the cut rounds to the nearest pixel, for lengths that are not negative. At
    // zoom 125 a length of 31 gives 38.75 and so 39.
    return (int)(album->zoom * length * 0.01 + 0.5);
}

int GetAlbumWindowWidth(const AlbumRecord* album) { return ZoomLength(album, PageGeometry.designWidth); }
int GetAlbumWindowHeight(const AlbumRecord* album) { return ZoomLength(album, PageGeometry.designHeight); }
int GetAlbumWindowLeft(const AlbumRecord* album) { return album->windowRect.left; }
int GetAlbumWindowTop(const AlbumRecord* album) { return album->windowRect.top; }

// A design x, mirrored for right-to-left albums: x becomes 640 - x (the caller swaps the edges).
static int DesignX(const AlbumRecord* album, int x)
{
    return Mirrored(album) ? PageGeometry.designWidth - x : x;
}

int GetSpreadLeft(const AlbumRecord* album)
{
    // When mirrored, the left edge comes from the design's right edge, which keeps left below
    // right. Design edges 20 and 600 become 40 and 620.
    return ZoomLength(album, Mirrored(album) ? DesignX(album, PageGeometry.spread.right) : PageGeometry.spread.left);
}
int GetSpreadRight(const AlbumRecord* album)
{
    return ZoomLength(album, Mirrored(album) ? DesignX(album, PageGeometry.spread.left) : PageGeometry.spread.right);
}
int GetSpreadTop(const AlbumRecord* album) { return ZoomLength(album, PageGeometry.spread.top); }
int GetSpreadBottom(const AlbumRecord* album) { return ZoomLength(album, PageGeometry.spread.bottom); }
// Can differ by a pixel from zooming the design width. At zoom 130, edges 21 and 32 round to 27
// and 42, a width of 15, while 11 alone would give 14.
int GetSpreadWidth(const AlbumRecord* album) { return GetSpreadRight(album) - GetSpreadLeft(album); }
int GetSpreadHeight(const AlbumRecord* album) { return GetSpreadBottom(album) - GetSpreadTop(album); }

int GetCoverLeft(const AlbumRecord* album)
{
    // The cover takes the half of the spread on the right, or on the left when mirrored. Both
    // cases use the same middle, left plus half the width, so an odd pixel falls to the right
    // half.
    if (Mirrored(album))
        return GetSpreadLeft(album);
    return GetSpreadLeft(album) + GetSpreadWidth(album) / 2;
}
int GetCoverRight(const AlbumRecord* album)
{
    if (Mirrored(album))
        return GetSpreadLeft(album) + GetSpreadWidth(album) / 2;
    return GetSpreadRight(album);
}
int GetCoverTop(const AlbumRecord* album) { return GetSpreadTop(album); }
int GetCoverBottom(const AlbumRecord* album) { return GetSpreadBottom(album); }

// Left unzoomed on purpose: Thousandths multiplies by the zoom itself, and a zoomed size would
// apply it twice.
int GetDesignSpreadWidth(void) { return PageGeometry.spread.right - PageGeometry.spread.left; }
int GetDesignSpreadHeight(void) { return PageGeometry.spread.bottom - PageGeometry.spread.top; }
int GetDesignSpreadTop(void) { return PageGeometry.spread.top; }
int GetDesignSpreadBottom(void) { return PageGeometry.spread.bottom; }

int GetCoverPictureLeft(const AlbumRecord* album)
{
    return ZoomLength(album, Mirrored(album) ? DesignX(album, PageGeometry.coverPicture.right)
                                             : PageGeometry.coverPicture.left);
}
int GetCoverPictureRight(const AlbumRecord* album)
{
    return ZoomLength(album, Mirrored(album) ? DesignX(album, PageGeometry.coverPicture.left)
                                             : PageGeometry.coverPicture.right);
}
int GetCoverPictureTop(const AlbumRecord* album) { return ZoomLength(album, PageGeometry.coverPicture.top); }
int GetCoverPictureBottom(const AlbumRecord* album) { return ZoomLength(album, PageGeometry.coverPicture.bottom); }
int GetCoverPictureWidth(const AlbumRecord* album)
{
    return GetCoverPictureRight(album) - GetCoverPictureLeft(album);
}
int GetCoverPictureHeight(const AlbumRecord* album)
{
    return GetCoverPictureBottom(album) - GetCoverPictureTop(album);
}

// design size x thousandths x zoom x 0.00001 + 0.5, truncated once
static int Thousandths(const AlbumRecord* album, int designSize, int value)
{
    // The factor 0.00001 undoes both the thousandths and the percent. A size of 600 with value 250
    // at zoom 150 gives 225.
    return (int)(designSize * value * (double)album->zoom * 0.00001 + 0.5);
}

// Does no checking; callers test ItemLoaded first.
static const Srect& FrameOf(const AlbumRecord* album, int n)
{
    return album->items[n].frameSpec.frame;
}

static const Srect& TextBoxOf(const AlbumRecord* album, int n)
{
    return album->items[n].frameSpec.textBox;
}

int GetFrameLeft(const AlbumRecord* album, int n)
{
    // Measured from the spread's left edge, not the window's. The stored frame is used as it is,
    // without the mirroring that text boxes get.
    return ItemLoaded(album, n) ? Thousandths(album, GetDesignSpreadWidth(), FrameOf(album, n).left) : 0;
}
int GetFrameRight(const AlbumRecord* album, int n)
{
    return ItemLoaded(album, n) ? Thousandths(album, GetDesignSpreadWidth(), FrameOf(album, n).right) : 0;
}
int GetFrameTop(const AlbumRecord* album, int n)
{
    return ItemLoaded(album, n) ? Thousandths(album, GetDesignSpreadHeight(), FrameOf(album, n).top) : 0;
}
int GetFrameBottom(const AlbumRecord* album, int n)
{
    return ItemLoaded(album, n) ? Thousandths(album, GetDesignSpreadHeight(), FrameOf(album, n).bottom) : 0;
}
int GetFrameWidth(const AlbumRecord* album, int n)
{
    // Explorer mode uses one fixed cell size, whatever the zoom and even for an item that is not
    // loaded. The frame edge getters do not follow this mode.
    if (ProgramState.ExplorerMode)
        return PageGeometry.explorerCell;
    return GetFrameRight(album, n) - GetFrameLeft(album, n);
}
int GetFrameHeight(const AlbumRecord* album, int n)
{
    if (ProgramState.ExplorerMode)
        return PageGeometry.explorerCell;
    return GetFrameBottom(album, n) - GetFrameTop(album, n);
}

int GetTextBoxLeft(const AlbumRecord* album, int n)
{
    if (!ItemLoaded(album, n))
        return 0;
    const Srect& r = TextBoxOf(album, n);
    // Mirroring happens in thousandths, before scaling, and swaps the edges. A box from 100 to 400
    // becomes 600 to 900.
    return Thousandths(album, GetDesignSpreadWidth(), Mirrored(album) ? 1000 - r.right : r.left);
}
int GetTextBoxRight(const AlbumRecord* album, int n)
{
    if (!ItemLoaded(album, n))
        return 0;
    const Srect& r = TextBoxOf(album, n);
    return Thousandths(album, GetDesignSpreadWidth(), Mirrored(album) ? 1000 - r.left : r.right);
}
int GetTextBoxTop(const AlbumRecord* album, int n)
{
    return ItemLoaded(album, n) ? Thousandths(album, GetDesignSpreadHeight(), TextBoxOf(album, n).top) : 0;
}
int GetTextBoxBottom(const AlbumRecord* album, int n)
{
    return ItemLoaded(album, n) ? Thousandths(album, GetDesignSpreadHeight(), TextBoxOf(album, n).bottom) : 0;
}
int GetTextBoxWidth(const AlbumRecord* album, int n) { return GetTextBoxRight(album, n) - GetTextBoxLeft(album, n); }
int GetTextBoxHeight(const AlbumRecord* album, int n) { return GetTextBoxBottom(album, n) - GetTextBoxTop(album, n); }

// The window-menu button: 4, 4 and the size of one of ABMFOCUS's two cells.
int GetMenuButtonLeft(const AlbumRecord* album) { return ZoomLength(album, 4); }
int GetMenuButtonTop(const AlbumRecord* album) { return ZoomLength(album, 4); }
int GetMenuButtonRight(const AlbumRecord* album)
{
    // The two cells lie side by side, so the width is halved and the height is not. The offset of
    // 4 is added before zooming, so the edge is rounded once.
    return ZoomLength(album, 4 + AlbumDesignImages.menuButtonSize.cx / 2);
}
int GetMenuButtonBottom(const AlbumRecord* album)
{
    return ZoomLength(album, 4 + AlbumDesignImages.menuButtonSize.cy);
}
int GetMenuButtonWidth(const AlbumRecord* album) { return GetMenuButtonRight(album) - GetMenuButtonLeft(album); }
int GetMenuButtonHeight(const AlbumRecord* album) { return GetMenuButtonBottom(album) - GetMenuButtonTop(album); }

int GetTitleStripGap(const AlbumRecord* album) { return ZoomLength(album, PageGeometry.titleStripGap); }
int GetTitleTextTop(const AlbumRecord* album) { return ZoomLength(album, PageGeometry.titleTextTop); }
int GetTitleTextLeft(const AlbumRecord* album) { return ZoomLength(album, PageGeometry.spread.top); }
int GetTitleTextWidth(const AlbumRecord* album, int leftmostTitleButtonX)
{
    // Becomes negative when the leftmost button starts before the text does, so callers must allow
    // for that.
    return leftmostTitleButtonX - GetTitleTextLeft(album);
}

int GetDeskWidth(const AlbumRecord* album) { return ZoomLength(album, AlbumDesignImages.deskSize.cx); }
int GetDeskHeight(const AlbumRecord* album) { return ZoomLength(album, AlbumDesignImages.deskSize.cy); }

// The slider's length, bar and thumb sizes are fixed pixels that ignore the zoom; its top position
// alone is scaled.
int GetSliderLength(void) { return PageGeometry.sliderLength; }
int GetSliderBarHeight(void) { return PageGeometry.sliderBarHeight; }
int GetSliderThumbWidth(void) { return PageGeometry.sliderThumbWidth; }
int GetSliderThumbHeight(void) { return PageGeometry.sliderThumbHeight; }
int GetSliderTop(const AlbumRecord* album) { return ZoomLength(album, PageGeometry.sliderTop); }
int GetSliderThumbLeft(const AlbumRecord* album, int storedThumbX)
{
    // The stored x then counts from the desk's right edge to the thumb's right edge, so the thumb
    // width is subtracted as well. On a desk 600 wide with a thumb 10 wide, 100 becomes 490, and
    // the same step turns 490 back into 100.
    if (Mirrored(album))
        return GetDeskWidth(album) - storedThumbX - PageGeometry.sliderThumbWidth;
    return storedThumbX;
}
int GetSliderThumbTop(int storedThumbY) { return storedThumbY; }
