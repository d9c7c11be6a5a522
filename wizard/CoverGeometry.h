// The cover editor's arithmetic: the 958 x 600 cover set shown at 663 x 423, the handles of objects,
// snapping to the spine and the centres, and the turning of rectangles.
#pragma once
#include <windows.h>

enum {
    COVER_W = 958,
    COVER_H = 600,
    CANVAS_W = 663,
    CANVAS_H = 423,
    COVER_SPINE_LEFT = 445,
    COVER_SPINE_RIGHT = 513,
};

enum { COVER_KIND_PICTURE = 0, COVER_KIND_TEXT = 1 };

POINT CanvasToCover(POINT canvas);
POINT CoverToCanvas(POINT cover);
// The portion of the object under the point: 1-4 corners, 5-8 edges, 9 body, 10-17 turning handles,
// 18-21 flip handles (pictures only), 0 none.
int HitTestCoverObject(POINT p, const RECT* r, int kind);
// Moves the rectangle (size kept) to the cover's edges, the spine and the centres near it.
void SnapCoverRect(RECT* r);
// With Shift: only the larger travel counts, relative to the object's proportions.
void ConstrainCoverMove(int* dx, int* dy, int width, int height);
// The rectangle turned a quarter about its centre.
void TurnCoverRect(RECT* r);
// The pointer moved onto the diagonal of the corner being dragged (proportions kept).
POINT KeepCornerProportions(POINT p, const RECT* start, int portion);
// 1 when an object released with this rectangle has left the cover and comes back to its middle.
int IsOffCover(const RECT* r);
