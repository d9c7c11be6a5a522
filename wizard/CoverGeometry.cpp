// Cover coordinates, hit zones, snapping and turning of the cover editor.
#include "CoverGeometry.h"
#include <math.h>
#include <stdlib.h>

// Nearest integer of n / d, halves up.
static int RoundDiv(long long n, long long d)
{
    // Flooring after adding a half rounds negative coordinates the same way as positive ones (-1.5
    // gives -1), where a plain cast would truncate toward zero.
    return (int)floor((double)n / (double)d + 0.5);
}

POINT CanvasToCover(POINT c)
{
    // Canvas x 100 gives 95800 / 663 = 144.49, so 144, and CoverToCanvas takes 144 back to 100.
    // The cover is the finer grid, so the opposite round trip can lose a pixel.
    return { RoundDiv((long long)c.x * COVER_W, CANVAS_W), RoundDiv((long long)c.y * COVER_H, CANVAS_H) };
}

POINT CoverToCanvas(POINT c)
{
    return { RoundDiv((long long)c.x * CANVAS_W, COVER_W), RoundDiv((long long)c.y * CANVAS_H, COVER_H) };
}

static int In(int v, int lo, int hi)
{
    return v >= lo && v < hi;
}

int HitTestCoverObject(POINT p, const RECT* rc, int kind)
{
    int x = p.x, y = p.y, l = rc->left, t = rc->top, r = rc->right, b = rc->bottom;
    if (In(x, l - 8, l + 8) && In(y, t - 8, t + 8))
        return 1;
    if (In(x, r - 8, r + 8) && In(y, t - 8, t + 8))
        return 2;
    if (In(x, l - 8, l + 8) && In(y, b - 8, b + 8))
        return 3;
    if (In(x, r - 8, r + 8) && In(y, b - 8, b + 8))
        return 4;
    // The first matching zone wins, so order matters: corners were tested above, and the turning
    // and flip handles must precede the edge strips they overlap. Text skips this block and has
    // only corners and a body.
    if (kind == COVER_KIND_PICTURE) {
        int m = l + (r - l) / 2, c = t + (b - t) / 2;
        struct Zone {
            int portion, x0, x1, y0, y1;
        } zones[] = {
            { 10, l + 4, l + 16, t - 8, t + 4 }, { 11, l - 8, l + 4, t + 4, t + 16 },
            { 13, r - 16, r - 4, t - 8, t + 4 }, { 12, r - 4, r + 8, t + 4, t + 16 },
            { 14, l - 8, l + 4, b - 16, b - 4 }, { 15, l + 4, l + 16, b - 4, b + 8 },
            { 17, r - 4, r + 8, b - 16, b - 4 }, { 16, r - 16, r - 4, b - 4, b + 8 },
            { 20, m - 6, m + 6, t - 12, t },     { 18, l - 12, l, c - 6, c + 6 },
            { 19, r, r + 12, c - 6, c + 6 },     { 21, m - 6, m + 6, b, b + 12 },
            { 7, l + 8, r - 8, t - 8, t + 8 },   { 8, l + 8, r - 8, b - 8, b + 8 },
            { 5, l - 8, l + 8, t + 8, b - 8 },   { 6, r - 8, r + 8, t + 8, b - 8 },
        };
        for (const Zone& z : zones)
            if (In(x, z.x0, z.x1) && In(y, z.y0, z.y1))
                return z.portion;
    }
    if (In(x, l, r) && In(y, t, b))
        return 9;
    return 0;
}

static void MoveX(RECT* r, int left)
{
    int w = r->right - r->left;
    r->left = left;
    r->right = left + w;
}

static void MoveY(RECT* r, int top)
{
    int h = r->bottom - r->top;
    r->top = top;
    r->bottom = top + h;
}

static int Near(int a, int b)
{
    return abs(a - b) < 10;
}

void SnapCoverRect(RECT* r)
{
    // Each test sees the rectangle as the earlier ones left it, so a later target wins. With left
    // 6 and width 436, left goes to 0, then 9 (right edge on the spine), then 4 (centred on the
    // left panel).
    int w = r->right - r->left, h = r->bottom - r->top;
    if (Near(r->left, 0))
        MoveX(r, 0);
    if (Near(r->left, COVER_SPINE_LEFT))
        MoveX(r, COVER_SPINE_LEFT);
    if (Near(r->left, COVER_SPINE_RIGHT))
        MoveX(r, COVER_SPINE_RIGHT);
    if (Near(r->right, COVER_SPINE_LEFT))
        MoveX(r, COVER_SPINE_LEFT - w);
    if (Near(r->right, COVER_SPINE_RIGHT))
        MoveX(r, COVER_SPINE_RIGHT - w);
    if (Near(r->right, COVER_W))
        MoveX(r, COVER_W - w);
    if (Near(r->top, 0))
        MoveY(r, 0);
    if (Near(r->bottom, COVER_H))
        MoveY(r, COVER_H - h);
    if (Near(r->left, (COVER_SPINE_LEFT - w) / 2))
        MoveX(r, (COVER_SPINE_LEFT - w) / 2);
    if (Near(r->left, (COVER_W - w) / 2))
        MoveX(r, (COVER_W - w) / 2);
    // The right panel is as wide as the left one (958 - 513 = 445), so COVER_SPINE_LEFT serves as
    // its width.
    if (Near(r->left, COVER_SPINE_RIGHT + (COVER_SPINE_LEFT - w) / 2))
        MoveX(r, COVER_SPINE_RIGHT + (COVER_SPINE_LEFT - w) / 2);
    if (Near(r->top, (COVER_H - h) / 2))
        MoveY(r, (COVER_H - h) / 2);
}

void ConstrainCoverMove(int* dx, int* dy, int width, int height)
{
    // Cross-multiplying compares travel per side without dividing. For a 200 x 100 object, dx 30
    // and dy 20 give 3000 < 4000, so the vertical move stays; a tie keeps dx.
    if ((long long)abs(*dx) * height < (long long)abs(*dy) * width)
        *dx = 0;
    else
        *dy = 0;
}

void TurnCoverRect(RECT* r)
{
    int w = r->right - r->left, h = r->bottom - r->top;
    // Both halves truncate toward zero, so a second turn restores the rectangle exactly, even when
    // w - h is odd.
    r->left += (w - h) / 2;
    r->top += (h - w) / 2;
    r->right = r->left + h;
    r->bottom = r->top + w;
}

POINT KeepCornerProportions(POINT p, const RECT* start, int portion)
{
    double w = start->right - start->left, h = start->bottom - start->top;
    if (w <= 0 || h <= 0)
        return p;
    double s, a;
    // Corners 1 and 4 share the falling diagonal; the other two share the rising one.
    if (portion == 1 || portion == 4) {
        s = h / w;
        a = start->top - s * start->left;
    } else {
        s = -h / w;
        a = start->bottom - s * start->left;
    }
    // the point of the diagonal y = s x + a met along the perpendicular direction
    double x = (s * p.x + p.y - a) / (2 * s);
    // The result is where the diagonal meets the line of slope -s through p. From a start of 0, 0,
    // 200, 100, dragging corner 4 to (220, 90) gives (200, 100).
    double y = (s * p.x + p.y + a) / 2;
    return { (int)x, (int)y };
}

int IsOffCover(const RECT* r)
{
    return r->left > COVER_W - 11 || r->top > COVER_H - 7 || r->right < 10 || r->bottom <= 6;
}
