// Where books stand on the shelf and which part of the skinned window lies under a point: pure
// functions over the shelf's measures, so the window and the tests share them.
#pragma once

struct ShelfGeometry {
    int width;      // client width W
    int height;     // client height H (the window has no border)
    int margin;     // frame thickness m on all four sides
    int unit;       // book unit u
    int tile;       // frame tile width
    int plateWidth; // name plate, centred at the top
    int plateHeight;
    int scroll; // 0 <= scroll <= range
    int range;
};

// Part codes of HitTestShelfGeometry.
enum ShelfHitCode {
    SHELF_HIT_INSIDE = 0,
    SHELF_HIT_LEFT_ARROW = 1,
    SHELF_HIT_RIGHT_ARROW = 2,
    SHELF_HIT_LEFT = 3,
    SHELF_HIT_RIGHT = 4,
    SHELF_HIT_TOP = 5,
    SHELF_HIT_BOTTOM = 6,
    SHELF_HIT_TOPLEFT = 7,
    SHELF_HIT_TOPRIGHT = 8,
    SHELF_HIT_BOTTOMLEFT = 9,
    SHELF_HIT_BOTTOMRIGHT = 10,
    SHELF_HIT_PLATE = 11,
    SHELF_HIT_SCROLLBAR = 16,
};

// Book unit of a shelf height: H x 5/48, truncated.
int ShelfBookUnit(int height);
// Width of a book of n frames: 0.8u when empty, growing towards 2u.
int BookWidthForFrames(int unit, int frames);
// Width of a book sized by its spine picture; a picture that could not be read counts as 68 x 600.
int BookWidthFromSpine(int height, int margin, int pictureWidth, int pictureHeight);
// Unscrolled x of every book (x[i] = m + widths before i); returns the x where the shelf end starts.
int LayOutBooks(int margin, const int* widths, int count, int* x);
// How far the shelf scrolls: the books and the shelf end past the client width, or 0.
int ShelfScrollRangeFor(const ShelfGeometry& g, const int* widths, int count);
// The same range from the sum of all book widths.
int ShelfScrollRangeOfWidths(const ShelfGeometry& g, long long widthSum);
int IsBookPartlyVisibleAt(const ShelfGeometry& g, int x, int w);
int IsBookFullyVisibleAt(const ShelfGeometry& g, int x, int w);
// Book under the client point (px, py); -1 for none. A boundary pixel belongs to the left book.
int BookIndexAt(const ShelfGeometry& g, const int* widths, int count, int px, int py);
// Part of the window under the client point; onScrollBar: the shown scroll bar is under it.
int HitTestShelfGeometry(const ShelfGeometry& g, int px, int py, int onScrollBar);
// Where the window's saved rectangle stays, or the 640 x 480 rectangle centred in the work area
// (the whole work area when that is smaller).
struct ShelfRect {
    int left, top, right, bottom;
};
ShelfRect FitShelfWindowRect(const ShelfRect& saved, const ShelfRect& work, int dataWritable);
// The bookend on the shelf end: drawn at (3, pictureHeight - bookendHeight) of the shelf-end picture,
// which is scaled to innerHeight wide; moved by (left, top). 0 when a size is not positive.
int BookendRectFor(int innerHeight, int pictureWidth, int pictureHeight, int bookendWidth, int bookendHeight,
                   int left, int top, ShelfRect* out);
// Wheel turns: whole 120s of the carried delta become key presses (up > 0, down < 0); the rest carries.
int TakeWheelSteps(int* carried, int delta);
