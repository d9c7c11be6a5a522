// Zoom arithmetic of the image windows.
#include <windows.h>
#include <gtest/gtest.h>
#include "ImageZoom.h"

TEST(ImageZoom, StepsRoundAndClamp)
{
    struct Row {
        int zoom, kind, amount, expected;
    } rows[] = {
        { 5, ZOOM_IN, 20, 6 },  // 6.0
        { 6, ZOOM_OUT, 20, 5 }, // 4.8 rounds up to 5
        { 5, ZOOM_OUT, 20, 5 }, // never below 5
        { 100, ZOOM_IN, 20, 120 },       { 100, ZOOM_OUT, 20, 80 }, { 7, ZOOM_IN, 20, 8 }, // 8.4
        { 13, ZOOM_IN, 20, 16 },                                                           // 15.6
        { 90000, ZOOM_IN, 20, 100000 },                                                    // the cap
        { 100000, ZOOM_IN, 20, 100000 }, { 100, ZOOM_SET, 3, 5 },   { 100, ZOOM_SET, 250000, 100000 },
        { 100, ZOOM_SET, 37, 37 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(StepZoom(r.zoom, r.kind, r.amount), r.expected) << r.zoom << " kind " << r.kind;
}

TEST(ImageZoom, LengthsRoundHalfUp)
{
    struct Row {
        int zoom, length, zoomed, back;
    } rows[] = {
        { 100, 640, 640, 640 }, { 50, 3, 2, 6 },      { 5, 9, 0, 180 },
        { 120, 5, 6, 4 },       { 33, 100, 33, 303 }, { 100000, 20000, 20000000, 20 },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ZoomLength(r.zoom, r.length), r.zoomed) << r.zoom << " " << r.length;
        EXPECT_EQ(UnzoomLength(r.zoom, r.length), r.back) << r.zoom << " " << r.length;
    }
}

TEST(ImageZoom, StartZoomIsTheLargestFivePercentStepThatFits)
{
    // extra 16 x 39: two frames and a caption
    EXPECT_EQ(ChooseStartZoom(640, 480, 16, 39, 1024, 768), 100);
    EXPECT_EQ(ChooseStartZoom(1008, 729, 16, 39, 1024, 768), 100); // exactly the work area
    EXPECT_EQ(ChooseStartZoom(1009, 729, 16, 39, 1024, 768), 95);
    EXPECT_EQ(ChooseStartZoom(4000, 3000, 16, 39, 1024, 768), 20);
    EXPECT_EQ(ChooseStartZoom(20000, 15000, 16, 39, 1024, 768), 5); // stops at 5 even when too big
    EXPECT_EQ(ChooseStartZoom(100000, 100, 0, 0, 1024, 768), 5);
}

TEST(ImageZoom, FitZooms)
{
    EXPECT_EQ(WindowFitZoom(800, 600, 400, 400), 50); // wider than the window: width decides
    EXPECT_EQ(WindowFitZoom(600, 800, 400, 400), 50);
    EXPECT_EQ(WindowFitZoom(30000, 100, 100, 100), 5); // never below 5
    EXPECT_EQ(WindowFitZoom(0, 100, 100, 100), 5);
    EXPECT_EQ(FitZoom(800, 600, 400, 400), 50);
    EXPECT_EQ(FitZoom(300, 300, 100, 200), 33);
    EXPECT_EQ(FitZoom(3, 3, 2, 2), 67);
}

TEST(ImageZoom, AnchorStaysUnderThePointer)
{
    // 1000 x 800 zoomed picture in a 400 x 300 client, scrolled to (200, 100), pointer at (100, 50)
    ZoomAnchor a;
    AnchorZoom(1000, 800, 1200, 960, 200, 100, 100, 50, 400, 300, &a);
    EXPECT_EQ(a.rangeX, 800);
    EXPECT_EQ(a.rangeY, 660);
    EXPECT_EQ(a.anchorX, 360); // (200 + 100) / 1000 of 1200
    EXPECT_EQ(a.anchorY, 180);
    EXPECT_EQ(a.anchorX - a.scrollX, 100);
    EXPECT_EQ(a.anchorY - a.scrollY, 50);

    // Clamped at 0: zooming out near the top-left corner
    AnchorZoom(1000, 800, 800, 640, 10, 10, 5, 5, 400, 300, &a);
    EXPECT_EQ(a.scrollX, 7);
    EXPECT_EQ(a.scrollY, 7);
    AnchorZoom(1000, 800, 300, 200, 500, 400, 100, 100, 400, 300, &a);
    EXPECT_EQ(a.scrollX, 0);
    EXPECT_EQ(a.scrollY, 0);
    EXPECT_EQ(a.rangeX, 0);
    EXPECT_EQ(a.rangeY, 0);
    // Clamped at the range: zooming in at the bottom-right corner
    AnchorZoom(1000, 800, 1200, 960, 600, 500, 400, 300, 400, 300, &a);
    EXPECT_EQ(a.scrollX, 800);
    EXPECT_EQ(a.scrollY, 660);
}

TEST(ImageZoom, FramedWindowSizeKeepsTheLimits)
{
    struct Row {
        int zw, zh, w, h, fits;
    } rows[] = {
        { 50, 40, 128, 128, 1 },     // small pictures still get 128 x 128
        { 640, 480, 656, 519, 1 },   // frames 8 and caption 23 added
        { 1100, 480, 1024, 519, 0 }, // too wide: the work-area width
        { 640, 900, 656, 768, 0 },   // too tall
        { 1008, 100, 1024, 139, 0 }, // exactly the room left is not less than it
    };
    for (const Row& r : rows) {
        SIZE s;
        int fits;
        FramedWindowSize(r.zw, r.zh, 8, 8, 23, 1024, 768, &s, &fits);
        EXPECT_EQ(s.cx, r.w) << r.zw;
        EXPECT_EQ(s.cy, r.h) << r.zh;
        EXPECT_EQ(fits, r.fits) << r.zw << " x " << r.zh;
    }
}
