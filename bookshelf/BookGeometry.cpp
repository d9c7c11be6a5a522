// Book widths, positions, visibility, the book under a point and the parts of the skinned frame.
#include "BookGeometry.h"

// Computes the shelf's layout from plain numbers, without touching a window. Book widths come from
// the frame count or the spine picture, are summed from the left margin into unscrolled positions,
// and give the scroll range. The visibility and hit tests then bring in the scroll offset, so
// positions passed to them must be unscrolled. The remaining functions place the window, the
// bookend and the wheel steps.
int ShelfBookUnit(int height)
{
    return (int)(height * 0.10416666666666667);
}

int BookWidthForFrames(int unit, int frames)
{
    // Keeps the divisor below at 200 or more; a count of -200 would otherwise divide by zero.
    if (frames < 0)
        frames = 0;
    // With unit 60, no frames give (12000 - 7200) / 100 = 48 and 200 frames give (12000 - 3600) /
    // 100 = 84. The width approaches 120 as frames grow.
    return (unit * 200 - (unit * 24000) / (frames + 200)) / 100;
}

int BookWidthFromSpine(int height, int margin, int pictureWidth, int pictureHeight)
{
    int inner = height - 2 * margin;
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return inner * 68 / 600;
    // Keeps the picture's proportions at the inner height. The product is formed in 64 bits, so a
    // large picture width cannot overflow before the division.
    return (int)((long long)inner * pictureWidth / pictureHeight);
}

int LayOutBooks(int margin, const int* widths, int count, int* x)
{
    int at = margin;
    for (int i = 0; i < count; i++) {
        // A null x is allowed when just the end position is wanted. With margin 20 and widths 30
        // and 40, the books stand at 20 and 50 and the result is 90.
        if (x)
            x[i] = at;
        at += widths[i];
    }
    return at;
}

int ShelfScrollRangeOfWidths(const ShelfGeometry& g, long long widthSum)
{
    // The shelf end counts as wide as the inner height. For height 600, margin 20, width 800 and
    // books totalling 900, the range is 20 + 560 - 800 + 900 = 680.
    long long total = g.margin + (g.height - 2 * g.margin) - (long long)g.width + widthSum;
    if (total < 0)
        return 0;
    return total > 0x7fffffff ? 0x7fffffff : (int)total;
}

int ShelfScrollRangeFor(const ShelfGeometry& g, const int* widths, int count)
{
    long long sum = 0;
    for (int i = 0; i < count; i++)
        sum += widths[i];
    return ShelfScrollRangeOfWidths(g, sum);
}

int IsBookPartlyVisibleAt(const ShelfGeometry& g, int x, int w)
{
    int left = x - g.scroll;
    return left <= g.width - g.margin && left + w > g.margin;
}

int IsBookFullyVisibleAt(const ShelfGeometry& g, int x, int w)
{
    int left = x - g.scroll, right = left + w;
    if (left >= g.margin && right <= g.width - g.margin)
        return 1;
    // A book wider than the view can never fit inside it, so it counts as fully visible once it
    // spans the whole space between the frames.
    return left <= g.margin && right >= g.width - g.margin;
}

int BookIndexAt(const ShelfGeometry& g, const int* widths, int count, int px, int py)
{
    if (py > g.height)
        return -1;
    long long at = (long long)px + g.scroll;
    if (g.margin >= at)
        return -1;
    long long right = g.margin;
    for (int i = 0; i < count; i++) {
        right += widths[i];
        // With margin 20 and widths 30 and 40 unscrolled, point 50 gives book 0 and 51 gives book
        // 1. Points past the last book fall through to -1.
        if (right >= at)
            return i;
    }
    return -1;
}

int HitTestShelfGeometry(const ShelfGeometry& g, int x, int y, int onScrollBar)
{
    int m = g.margin, W = g.width, Hc = g.height;
    if (onScrollBar)
        return SHELF_HIT_SCROLLBAR;
    // The arrows lie on the bottom frame, so they must be tested before the corners and edges. An
    // arrow is hit only while the shelf can still scroll its way.
    if (g.range > 0) {
        if (g.scroll > 0 && y >= Hc - m && x >= m + m / 2 && x < m + 3 * m / 2)
            return SHELF_HIT_LEFT_ARROW;
        int rightArrow = W - g.tile - m;
        if (g.scroll < g.range && y >= Hc - m && x >= rightArrow + m / 2 && x < rightArrow + 3 * m / 2)
            return SHELF_HIT_RIGHT_ARROW;
    }
    int plateLeft = (W - g.plateWidth) / 2;
    if (g.plateWidth > 0 && x >= plateLeft && x < plateLeft + g.plateWidth && y >= 0 && y < g.plateHeight)
        return SHELF_HIT_PLATE;
    if (x < m && y < m)
        return SHELF_HIT_TOPLEFT;
    if (x >= W - m && y < m)
        return SHELF_HIT_TOPRIGHT;
    if (x < m && y >= Hc - m)
        return SHELF_HIT_BOTTOMLEFT;
    if (x >= W - m && y >= Hc - m)
        return SHELF_HIT_BOTTOMRIGHT;
    if (x < m)
        return SHELF_HIT_LEFT;
    if (x >= W - m)
        return SHELF_HIT_RIGHT;
    if (y < m)
        return SHELF_HIT_TOP;
    if (y < Hc - m)
        return SHELF_HIT_INSIDE;
    return SHELF_HIT_BOTTOM;
}

ShelfRect FitShelfWindowRect(const ShelfRect& saved, const ShelfRect& work, int dataWritable)
{
    // At least 32 pixels must remain reachable, and the top may not lie above the work area. An
    // empty or reversed saved rectangle is refused too.
    int keep = dataWritable && saved.right > saved.left && saved.bottom > saved.top &&
               saved.top >= work.top && saved.top <= work.bottom - 32 && saved.left <= work.right - 32 &&
               saved.right >= work.left + 32;
    if (keep)
        return saved;
    int w = work.right - work.left, h = work.bottom - work.top;
    if (w < 640 || h < 480)
        return work;
    ShelfRect r;
    r.left = work.left + (w - 640) / 2;
    r.top = work.top + (h - 480) / 2;
    r.right = r.left + 640;
    r.bottom = r.top + 480;
    return r;
}

int TakeWheelSteps(int* carried, int delta)
{
    *carried += delta;
    // Division truncates towards zero, so the remainder keeps its sign: -150 gives -1 step and
    // carries -30.
    int steps = *carried / 120;
    *carried -= steps * 120;
    return steps;
}

int BookendRectFor(int innerHeight, int pictureWidth, int pictureHeight, int bookendWidth, int bookendHeight,
                   int left, int top, ShelfRect* out)
{
    if (innerHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0 || bookendWidth <= 0 ||
        bookendHeight <= 0)
        return 0;
    // One factor serves both directions, which keeps the proportions. Each edge is scaled before
    // truncation, so rounding does not add up across the bookend.
    double f = (double)innerHeight / pictureWidth;
    out->left = left + (int)(3 * f);
    out->top = top + (int)(f * (pictureHeight - bookendHeight));
    out->right = left + (int)(f * (bookendWidth + 3));
    out->bottom = top + (int)(f * pictureHeight);
    return 1;
}
