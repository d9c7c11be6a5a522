// Where the stack-photo and image-list shows put their pictures, and how large.
#include "ShowPlacement.h"
#include "StackPhotoShow.h"
#include "ShowConfigDialogs.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ShowPlacement, OverlapSumsEveryPlacedRectangleAndStopsPastTheLimit)
{
    const RECT placed[] = { { 0, 0, 10, 10 }, { 5, 5, 15, 15 }, { 100, 100, 110, 110 } };
    const RECT r = { 5, 0, 15, 10 };
    EXPECT_EQ(ShowOverlapArea(&r, placed, 3, -1), 50 + 50);
    EXPECT_GT(ShowOverlapArea(&r, placed, 3, 10), 10); // given up after the first
    EXPECT_EQ(ShowOverlapArea(&r, placed, 0, -1), 0);
}

std::vector<int> Randoms;
size_t RandomAt;
int Scripted()
{
    return Randoms[RandomAt++ % Randoms.size()];
}

TEST(ShowPlacement, TheLeastCoveringPlaceWinsAndAFreePlaceEndsTheSearch)
{
    // a 100 x 100 area with its left half taken: places come as (x, y) pairs
    const RECT placed[] = { { 0, 0, 60, 110 } };
    Randoms = { 0, 0, 16383, 0, 32767, 0, 32767, 32767 }; // x 0, 50, 100, 100
    RandomAt = 0;
    RECT r = PlaceWithLeastOverlap(100, 100, 10, 10, placed, 1, 4, Scripted);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right - r.left, 10);
    EXPECT_EQ(RandomAt, 6u); // the third place covered nothing: no fourth was tried

    Randoms = { 0, 0, 16383, 16383 }; // both places cover the taken half; the first of equal ones stays
    RandomAt = 0;
    r = PlaceWithLeastOverlap(100, 100, 10, 10, placed, 1, 2, Scripted);
    EXPECT_EQ(r.left, 0);

    RandomAt = 0;
    r = PlaceWithLeastOverlap(-5, -5, 200, 200, placed, 1, 3, Scripted); // larger than the screen: at 0, 0
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
}

TEST(ShowPlacement, CardSidesShareTheScreenAndNeverGoBelowSixteen)
{
    const struct {
        int w, h, n, side;
    } cases[] = {
        { 640, 480, 300, 32 }, { 640, 480, 2000, 16 }, { 1024, 768, 100, 88 },
        { 1024, 768, 1, 886 }, { 1024, 768, 0, 886 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowCardSide(c.w, c.h, c.n), c.side) << c.n;
}

TEST(StackPhoto, PictureSizesStayWithinTheirBounds)
{
    int lower = 0, upper = 0;
    const struct {
        int psize, m, lower, upper;
    } cases[] = { { 0, 768, 128, 256 }, { 1, 768, 256, 512 }, { 2, 768, 384, 768 }, { 1, 1000, 333, 666 } };
    for (const auto& c : cases) {
        ASSERT_EQ(StackPhotoBounds(c.psize, c.m, &lower, &upper), 1);
        EXPECT_EQ(lower, c.lower) << c.psize;
        EXPECT_EQ(upper, c.upper) << c.psize;
    }
    EXPECT_EQ(StackPhotoBounds(3, 768, &lower, &upper), 0); // fit-all uses the shared square
}

TEST(ShowConfig, IntervalsClampToTheirShowsRange)
{
    EXPECT_EQ(ClampShowInterval(0, 1), 1);
    EXPECT_EQ(ClampShowInterval(-3, 0), 0);
    EXPECT_EQ(ClampShowInterval(0, 0), 0);
    EXPECT_EQ(ClampShowInterval(5000, 1), 3600);
    EXPECT_EQ(ClampShowInterval(42, 1), 42);
}

} // namespace
