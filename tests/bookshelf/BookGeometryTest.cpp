// Book widths, positions, the scroll range, visibility, the book under a point, the frame's parts,
// the start rectangle and the wheel, as tables over the pure geometry.
#include "BookGeometry.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Feeds fixed numbers to the shelf arithmetic and compares the results, with no window involved.
// Shelf() builds the geometry that the scroll, visibility and hit tests share: unit follows from
// the height, while tile and plateHeight follow from the margin. Book widths and positions are in
// shelf coordinates, and scroll is what separates them from view coordinates. The expected values
// sit on both sides of a limit where they can, so a change from < to <= shows up. The tests share
// no state and can run in any order.
ShelfGeometry Shelf(int width, int height, int margin, int scroll = 0, int range = 0)
{
    ShelfGeometry g = {};
    g.width = width;
    g.height = height;
    g.margin = margin;
    g.unit = ShelfBookUnit(height);
    g.tile = 2 * margin;
    g.plateWidth = 200;
    g.plateHeight = margin;
    g.scroll = scroll;
    g.range = range;
    return g;
}

TEST(BookGeometry, WidthFollowsTheFrameCount)
{
    // At height 480 the unit is 50. No frames give 40, four fifths of the unit, and growth slows
    // down: the first 100 frames add 20, the next 100 only 10. Even 100000 frames stay below two
    // units, at 99. A negative count is treated as 0.
    struct Case {
        int height, frames, width;
    } cases[] = {
        { 480, 0, 40 },      { 480, 100, 60 }, { 480, 8, 42 },   { 480, 200, 70 },
        { 480, 100000, 99 }, { 240, 0, 20 },   { 720, 100, 90 }, { 480, -5, 40 },
    };
    for (const Case& c : cases) {
        int u = ShelfBookUnit(c.height);
        EXPECT_EQ(c.width, BookWidthForFrames(u, c.frames)) << c.height << " " << c.frames;
    }
    EXPECT_EQ(50, ShelfBookUnit(480));
    EXPECT_EQ(75, ShelfBookUnit(720));
}

TEST(BookGeometry, WidthFromTheSpinePicture)
{
    // The spine is scaled to the height between the margins, 480 - 2 * 10 = 460, and the width is
    // cut to a whole number: 68 * 460 / 600 = 52.13 gives 52. A width of 0 or -1 falls back to 68
    // x 600.
    EXPECT_EQ(52, BookWidthFromSpine(480, 10, 0, 0));    // no picture: 68 x 600
    EXPECT_EQ(52, BookWidthFromSpine(480, 10, -1, 600)); // unreadable
    EXPECT_EQ(46, BookWidthFromSpine(480, 10, 60, 600));
    // A spine picture's width has no upper limit here: a square one makes a book as wide as it is
    // high.
    EXPECT_EQ(460, BookWidthFromSpine(480, 10, 100, 100));
}

TEST(BookGeometry, PositionsAndScrollRange)
{
    std::vector<int> widths = { 40, 60, 50 };
    std::vector<int> x(3);
    // Writes each book's left edge and returns the right edge of the last one, 10 + 40 + 60 + 50 =
    // 160.
    EXPECT_EQ(10 + 150, LayOutBooks(10, widths.data(), 3, x.data()));
    EXPECT_EQ((std::vector<int>{ 10, 50, 110 }), x);
    // 10 + 150 + (480 - 20) - 640 < 0: everything fits
    EXPECT_EQ(0, ShelfScrollRangeFor(Shelf(640, 480, 10), widths.data(), 3));
    std::vector<int> many(20, 60);
    EXPECT_EQ(10 + 1200 + 460 - 640, ShelfScrollRangeFor(Shelf(640, 480, 10), many.data(), 20));
    // With a count of 0 the widths may be null. The sum 10 + 0 + 460 - 640 is negative and is held
    // at 0.
    EXPECT_EQ(0, ShelfScrollRangeFor(Shelf(640, 480, 10), nullptr, 0));
}

TEST(BookGeometry, Visibility)
{
    // The margins do not count as view, which leaves 10 to 630. A book is partly seen when its
    // right edge is past 10 and its left edge is at most 630. With scroll 50, a book at 20 ends at
    // 20 + 40 - 50 = 10 and is hidden, while one at 21 ends at 11 and shows. To be wholly seen it
    // must end by 630, as the one at 590 does.
    struct Case {
        int scroll, x, w, partly, fully;
    } cases[] = {
        { 0, 10, 40, 1, 1 },  { 0, 600, 40, 1, 0 }, { 0, 590, 40, 1, 1 }, { 0, 630, 40, 1, 0 },
        { 0, 631, 40, 0, 0 }, { 50, 10, 40, 0, 0 }, { 50, 20, 40, 0, 0 }, { 50, 21, 40, 1, 0 },
        { 0, 0, 700, 1, 1 }, // a book wider than the view counts as wholly seen
    };
    for (const Case& c : cases) {
        ShelfGeometry g = Shelf(640, 480, 10, c.scroll, 1000);
        EXPECT_EQ(c.partly, IsBookPartlyVisibleAt(g, c.x, c.w)) << c.scroll << " " << c.x;
        EXPECT_EQ(c.fully, IsBookFullyVisibleAt(g, c.x, c.w)) << c.scroll << " " << c.x;
    }
}

TEST(BookGeometry, BookUnderAPoint)
{
    std::vector<int> widths = { 40, 60, 50 };
    // A book owns its right edge but not its left one, so x 10 hits nothing and x 50 still belongs
    // to book 0. The point is in view coordinates: with scroll 40, x 11 becomes 51 on the shelf
    // and hits book 1. A y equal to the height still counts, one more does not.
    struct Case {
        int scroll, x, y, book;
    } cases[] = {
        { 0, 5, 100, -1 },   { 0, 10, 100, -1 }, { 0, 11, 100, 0 },  { 0, 50, 100, 0 }, // boundary: left book
        { 0, 51, 100, 1 },   { 0, 110, 100, 1 }, { 0, 111, 100, 2 }, { 0, 160, 100, 2 },
        { 0, 161, 100, -1 }, { 0, 20, 481, -1 }, { 0, 20, 480, 0 },  { 40, 11, 100, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.book, BookIndexAt(Shelf(640, 480, 10, c.scroll, 500), widths.data(), 3, c.x, c.y))
            << c.scroll << " " << c.x << "," << c.y;
}

TEST(BookGeometry, FrameParts)
{
    // W 640, H 480, m 10, tile 20, plate 200 wide at x 220..419, 10 high
    struct Case {
        // bar tells whether the scroll bar is shown; it then wins over the plate, which also
        // covers x 300, y 5. The left arrow needs a scroll above 0, the right one a scroll below
        // range; without its arrow, the same spot is plain bottom frame. The inside ends at y 469,
        // as 480 - 10 is the first row of the bottom frame.
        int scroll, range, x, y, bar, part;
    } cases[] = {
        { 0, 0, 300, 5, 1, SHELF_HIT_SCROLLBAR },
        { 5, 100, 15, 475, 0, SHELF_HIT_LEFT_ARROW },
        { 5, 100, 24, 475, 0, SHELF_HIT_LEFT_ARROW },
        { 5, 100, 25, 475, 0, SHELF_HIT_BOTTOM },
        { 0, 100, 15, 475, 0, SHELF_HIT_BOTTOM }, // no left arrow at the start
        { 5, 100, 615, 475, 0, SHELF_HIT_RIGHT_ARROW },
        { 100, 100, 615, 475, 0, SHELF_HIT_BOTTOM }, // no right arrow at the end
        { 0, 0, 15, 475, 0, SHELF_HIT_BOTTOM },      // nothing to scroll: no arrows
        { 0, 0, 615, 475, 0, SHELF_HIT_BOTTOM },
        { 0, 0, 220, 0, 0, SHELF_HIT_PLATE },
        { 0, 0, 419, 9, 0, SHELF_HIT_PLATE },
        { 0, 0, 420, 5, 0, SHELF_HIT_TOP },
        { 0, 0, 5, 5, 0, SHELF_HIT_TOPLEFT },
        { 0, 0, 635, 5, 0, SHELF_HIT_TOPRIGHT },
        { 0, 0, 5, 475, 0, SHELF_HIT_BOTTOMLEFT },
        { 0, 0, 635, 475, 0, SHELF_HIT_BOTTOMRIGHT },
        { 0, 0, 5, 200, 0, SHELF_HIT_LEFT },
        { 0, 0, 630, 200, 0, SHELF_HIT_RIGHT },
        { 0, 0, 100, 5, 0, SHELF_HIT_TOP },
        { 0, 0, 100, 200, 0, SHELF_HIT_INSIDE },
        { 0, 0, 100, 469, 0, SHELF_HIT_INSIDE },
        { 0, 0, 100, 470, 0, SHELF_HIT_BOTTOM },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.part, HitTestShelfGeometry(Shelf(640, 480, 10, c.scroll, c.range), c.x, c.y, c.bar))
            << c.x << "," << c.y << " scroll " << c.scroll << "/" << c.range;
}

TEST(BookGeometry, StartRectangle)
{
    ShelfRect work = { 0, 0, 1024, 768 };
    // The 640 x 480 default in the middle of the work area: (1024 - 640) / 2 = 192 and (768 - 480)
    // / 2 = 144.
    ShelfRect centred = { 192, 144, 832, 624 };
    // A saved rectangle is kept whole or dropped for the default, never shifted. It may hang over
    // the left or bottom edge, as with right 32 or bottom 900, but its top may not lie above the
    // work area.
    struct Case {
        ShelfRect saved;
        int writable;
        ShelfRect expected;
    } cases[] = {
        { { 100, 100, 800, 600 }, 1, { 100, 100, 800, 600 } },
        { { 100, 100, 800, 600 }, 0, centred }, // read-only data folder
        { { 100, 100, 100, 600 }, 1, centred }, // no width
        { { 100, 100, 800, 100 }, 1, centred }, // no height
        { { 100, -1, 800, 600 }, 1, centred },  // top above the work area
        { { 100, 737, 800, 900 }, 1, centred }, // top within 32 px of the bottom
        { { 100, 736, 800, 900 }, 1, { 100, 736, 800, 900 } },
        { { 993, 100, 1400, 600 }, 1, centred }, // left within 32 px of the right
        { { -600, 100, 31, 600 }, 1, centred },  // right within 32 px of the left
        { { -600, 100, 32, 600 }, 1, { -600, 100, 32, 600 } },
    };
    for (const Case& c : cases) {
        ShelfRect r = FitShelfWindowRect(c.saved, work, c.writable);
        EXPECT_EQ(c.expected.left, r.left);
        EXPECT_EQ(c.expected.top, r.top);
        EXPECT_EQ(c.expected.right, r.right);
        EXPECT_EQ(c.expected.bottom, r.bottom);
    }
    ShelfRect small = { 0, 0, 800, 400 };
    ShelfRect r = FitShelfWindowRect({ 0, 0, 0, 0 }, small, 1);
    // A height of 400 cannot take the 480 of the default. The window then reaches the edges of the
    // work area; a centred width of 640 would have ended at 720.
    EXPECT_EQ(800, r.right);
    EXPECT_EQ(400, r.bottom);
}

TEST(BookGeometry, BookendOnTheShelfEnd)
{
    // The scale is inner / pictureW, and the bookend stands on the bottom line, 3 scaled pixels in
    // from left. In the fourth case 460 / 230 = 2 gives 100 x 600 at x 6; its top would be 460 -
    // 600 = -140 but is held at 0, so the bottom moves to 600. Any size of 0 among those tried
    // makes the call fail.
    struct Case {
        int inner, pictureW, pictureH, bookendW, bookendH, left, top;
        int ok;
        ShelfRect r;
    } cases[] = {
        { 460, 460, 460, 100, 200, 0, 0, 1, { 3, 260, 103, 460 } },      // the picture at its own size
        { 460, 920, 920, 100, 200, 0, 0, 1, { 1, 360, 51, 460 } },       // halved: 3 x 0.5 truncates
        { 460, 460, 460, 100, 200, 710, 10, 1, { 713, 270, 813, 470 } }, // moved to the shelf end
        { 460, 230, 300, 50, 300, 0, 0, 1, { 6, 0, 106, 600 } },         // taller than wide
        { 460, 0, 460, 100, 200, 0, 0, 0, {} },
        { 460, 460, 460, 0, 200, 0, 0, 0, {} },
        { 0, 460, 460, 100, 200, 0, 0, 0, {} },
    };
    for (const Case& c : cases) {
        ShelfRect r = {};
        ASSERT_EQ(c.ok,
                  BookendRectFor(c.inner, c.pictureW, c.pictureH, c.bookendW, c.bookendH, c.left, c.top, &r))
            << c.pictureW << " " << c.bookendW;
        // After a refusal only the return value is checked, so nothing is promised about r.
        if (!c.ok)
            continue;
        EXPECT_EQ(c.r.left, r.left) << c.pictureW;
        EXPECT_EQ(c.r.top, r.top) << c.pictureW;
        EXPECT_EQ(c.r.right, r.right) << c.pictureW;
        EXPECT_EQ(c.r.bottom, r.bottom) << c.pictureW;
    }
}

TEST(BookGeometry, WheelStepsCarryTheRest)
{
    // One step is 120 units, and what is left over waits here for the next call. Steps are cut
    // towards zero: -100 gives 0 and stays in carry, then -20 completes -120 and gives -1.
    int carry = 0;
    EXPECT_EQ(0, TakeWheelSteps(&carry, 60));
    EXPECT_EQ(1, TakeWheelSteps(&carry, 60));
    EXPECT_EQ(-2, TakeWheelSteps(&carry, -240));
    EXPECT_EQ(0, TakeWheelSteps(&carry, -100));
    EXPECT_EQ(-1, TakeWheelSteps(&carry, -20));
    EXPECT_EQ(0, carry);
}

} // namespace
