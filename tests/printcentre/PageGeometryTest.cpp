// The print centre's page arithmetic: the page's place, the panel grid, handle zones, hit tests,
// the drag rules, fitting to the paper and the paper choice.
#include "PrintCentre.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

// Points the global PrintCentre at a state whose Pictures and Texts are the fixture's own arrays.
// The hit tests get a page without windows this way, but nothing run on it may grow or free these
// arrays, and a test has to set PictureCount or TextCount itself.
struct PageFixture : ::testing::Test {
    std::unique_ptr<PrintCentreState> state{ new PrintCentreState() };
    PrintPictureItem pictures[2] = {};
    PrintTextItem texts[1] = {};
    void SetUp() override
    {
        PrintCentre = state.get();
        // The points of the hit tests count from the page's own corner, so the offset (400, 50)
        // must not show in their results.
        SetRect(&state->PageRect, 400, 50, 400 + 368, 50 + 508);
        state->Pictures = pictures;
        state->Texts = texts;
    }
    // Cleared here because the state is deleted with the fixture right after.
    void TearDown() override { PrintCentre = nullptr; }
};

TEST(PageRect, SitsRightOfTheMiddleAndKeepsThePageShape)
{
    const int a4[2] = { 1024, 1412 }, turned[2] = { 1412, 1024 };
    struct Case {
        int cw, ch;
        const int* size;
        int orientation;
        RECT want;
    } cases[] = {
        // boxes 384 x 536 and 464 x 536: the width decides both times
        { 800, 600, a4, 0, { 400, 35, 784, 565 } },
        { 800, 600, turned, 1, { 320, 132, 784, 468 } },
        { 10, 40, a4, 0, { 5, 20, 5, 20 } }, // no room: an empty page at the middle
    };
    // In the first row the page starts at 800 / 2 = 400 and is 384 wide, so its height is 384 *
    // 1412 / 1024, about 530, and its top (600 - 530) / 2 = 35. Turned, it starts at 800 * 2 / 5 =
    // 320 and is 464 wide and 336 high.
    for (const Case& c : cases) {
        RECT r;
        ComputePageRectFor(c.cw, c.ch, c.size, c.orientation, &r);
        EXPECT_EQ(c.want.left, r.left) << c.cw << "x" << c.ch << " o" << c.orientation;
        EXPECT_EQ(c.want.top, r.top);
        EXPECT_EQ(c.want.right, r.right);
        EXPECT_EQ(c.want.bottom, r.bottom);
        // An empty page has no proportion: 0 / 0 would be NaN and fail the comparison.
        if (r.right > r.left) { // the page's shape within a pixel
            EXPECT_NEAR((double)(r.right - r.left) / (r.bottom - r.top), (double)c.size[0] / c.size[1], 0.01);
        }
    }
}

TEST(PanelMetrics, An800By600PortraitFrameGivesTheFiveColumnGrid)
{
    PanelMetrics m;
    ASSERT_TRUE(ComputePanelMetrics(800, 600, 400, &m));
    EXPECT_EQ(25, m.PL);
    EXPECT_EQ(375, m.PR);
    EXPECT_EQ(30, m.PT);
    EXPECT_EQ(570, m.PB);
    // Five buttons of 58 and four gaps of 15 fill the panel exactly: 290 + 60 = 350 = 375 - 25.
    EXPECT_EQ(58, m.G);
    EXPECT_EQ(15, m.H);
    EXPECT_EQ(15, m.V);
    EXPECT_EQ(30 + 58 + 15, m.y2);
    EXPECT_EQ(570 - 58, m.yb);
    // a frame too small for a panel
    EXPECT_FALSE(ComputePanelMetrics(20, 10, 0, &m));
}

TEST(ItemHandles, ZonesAroundARectangleByKind)
{
    // A corner zone reaches from 8 pixels before the corner to 7 after it: x 92 and 107 still give
    // 1, while 108 gives the turn mark 10. Around the middle of a picture's side the flip marks 18
    // to 21 win over the edges 5 to 8.
    const RECT r = { 100, 100, 200, 300 }; // Mx 150, My 200
    struct Case {
        int x, y, kind, want;
    } cases[] = {
        { 92, 92, HIT_PICTURE, 1 },
        { 107, 107, HIT_PICTURE, 1 },
        { 108, 100, HIT_PICTURE, 10 },
        { 199, 92, HIT_PICTURE, 2 },
        { 92, 299, HIT_PICTURE, 3 },
        { 207, 307, HIT_PICTURE, 4 },
        { 104, 92, HIT_PICTURE, 1 },
        { 110, 95, HIT_PICTURE, 10 },
        { 95, 110, HIT_PICTURE, 11 },
        { 190, 95, HIT_PICTURE, 13 },
        { 205, 110, HIT_PICTURE, 12 },
        { 95, 290, HIT_PICTURE, 14 },
        { 110, 305, HIT_PICTURE, 15 },
        { 205, 290, HIT_PICTURE, 17 },
        { 190, 305, HIT_PICTURE, 16 },
        // flip marks outside the middle of each side
        { 94, 200, HIT_PICTURE, 18 },
        { 205, 200, HIT_PICTURE, 19 },
        { 150, 90, HIT_PICTURE, 20 },
        { 150, 305, HIT_PICTURE, 21 },
        // 6 left of the left edge, 20 below the top: the left edge
        { 94, 120, HIT_PICTURE, 5 },
        { 205, 120, HIT_PICTURE, 6 },
        { 130, 95, HIT_PICTURE, 7 },
        { 130, 305, HIT_PICTURE, 8 },
        { 150, 150, HIT_PICTURE, 9 },
        { 80, 200, HIT_PICTURE, 0 },
        // texts have corners only: the flip and edge points beside them hit nothing
        { 94, 200, HIT_TEXT, 0 },
        { 94, 120, HIT_TEXT, 0 },
        { 92, 92, HIT_TEXT, 1 },
        { 150, 150, HIT_TEXT, 9 },
        // the other kinds have edges but no turn or flip marks
        { 94, 120, HIT_CATALOG, 5 },
        { 94, 200, HIT_ALBUM, 5 },
        { 110, 95, HIT_CALENDAR, 7 },
    };
    for (const Case& c : cases) {
        POINT pt = { c.x, c.y };
        EXPECT_EQ(c.want, ItemHandleFromPoint(&pt, &r, c.kind)) << c.x << "," << c.y << " kind " << c.kind;
    }
}

TEST_F(PageFixture, HitTestsFindTheTopmostItemAndItsHandleZones)
{
    // page 368 x 508: picture 0 covers the left half, picture 1 overlaps it in the middle
    SetRect(&pictures[0].rec.rect, 0, 0, 500, 500);
    SetRect(&pictures[1].rec.rect, 250, 250, 750, 750);
    state->PictureCount = 2;
    // Picture 1 covers pixels 92 to 276 across and 127 to 381 down, and picture 0 ends at (184,
    // 254). So (150, 200) lies in both, and beside, at (282, 254), is 6 pixels right of picture 1
    // at half its height.
    POINT overlap = { 150, 200 }, only0 = { 50, 50 }, beside = { 368 * 750 / 1000 + 6, 508 / 2 },
          none = { 360, 20 };
    RECT r;
    EXPECT_EQ(1, PictureItemFromPoint(&overlap, &r));
    EXPECT_EQ(92, r.left);
    EXPECT_EQ(381, r.bottom);
    EXPECT_EQ(0, PictureItemFromPoint(&only0, nullptr));
    EXPECT_EQ(1, PictureItemFromPoint(&beside, nullptr)); // its flip mark counts as the picture
    EXPECT_EQ(-1, PictureItemFromPoint(&none, nullptr));

    SetRect(&texts[0].rec.rect, 100, 100, 300, 200);
    state->TextCount = 1;
    // The text spans 36 to 110 across and 50 to 101 down. The second point, (30, 76), is where a
    // picture would have its left flip mark.
    POINT inText = { 60, 70 }, besideText = { 368 / 10 - 6, 508 * 15 / 100 };
    EXPECT_EQ(0, TextItemFromPoint(&inText, nullptr));
    EXPECT_EQ(-1, TextItemFromPoint(&besideText, nullptr));
}

TEST(DragRules, CornersKeepTheAspectAndEdgesDoNot)
{
    const RECT start = { 100, 100, 300, 200 }; // 2:1
    struct Case {
        int part;
        double mx, my;
    } cases[] = { { 4, 420, 230 }, { 4, 350, 400 }, { 1, 40, 90 }, { 2, 380, 20 }, { 3, 20, 260 } };
    // The mouse is first carried onto the diagonal, then the rectangle is dragged to that point.
    // From the fixed corner (100, 100) the mouse at (350, 400) is 250 across and 300 down, and the
    // result must still be 2:1. The tolerance covers the cut to whole pixels.
    for (const Case& c : cases) {
        double x, y;
        CarryCornerOnDiagonal(c.part, &start, c.mx, c.my, &x, &y);
        RECT r = DraggedRect(c.part, &start, (int)x, (int)y);
        EXPECT_NEAR(2.0, (double)(r.right - r.left) / (r.bottom - r.top), 0.03) << "part " << c.part;
    }
    RECT edge = DraggedRect(6, &start, 500, 999);
    EXPECT_EQ(500, edge.right);
    EXPECT_EQ(200, edge.bottom); // an edge moves one side only
    EXPECT_EQ(100, edge.top);
}

TEST(DragRules, TheCursorStaysEightPixelsFromTheOppositeSide)
{
    // A side that moves may go out to the paper's edge and in to 8 pixels before the opposite
    // side; an axis the part cannot move keeps the object's extent. Part 5, the left edge, gets x
    // from 0 to 150 - 8 = 142 and y from 60 to 160.
    const RECT object = { 50, 60, 150, 160 };
    struct Case {
        int part;
        RECT want;
    } cases[] = {
        { 1, { 0, 0, 142, 152 } },   { 2, { 58, 0, 300, 152 } },  { 3, { 0, 68, 142, 400 } },
        { 4, { 58, 68, 300, 400 } }, { 5, { 0, 60, 142, 160 } },  { 6, { 58, 60, 300, 160 } },
        { 7, { 50, 0, 150, 152 } },  { 8, { 50, 68, 150, 400 } }, { 9, { 0, 0, 300, 400 } },
    };
    for (const Case& c : cases) {
        RECT r;
        ConfineRectForPart(c.part, &object, 300, 400, &r);
        EXPECT_TRUE(EqualRect(&r, &c.want))
            << "part " << c.part << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(DragRules, ObjectsAlmostOffThePageComeBackToTheMiddle)
{
    // A rescued rectangle keeps its size and is centred on both axes, even if it was off on one.
    // The first row goes to (1000 - 300) / 2 = 350; a width of 305 gives 347.5, cut to 347.
    struct Case {
        RECT in;
        int rescued;
        RECT out;
    } cases[] = {
        { { 995, 100, 1295, 300 }, 1, { 350, 400, 650, 600 } },
        { { -300, 100, 5, 300 }, 1, { 347, 400, 652, 600 } },
        { { 100, 990, 300, 1190 }, 1, { 400, 400, 600, 600 } },
        { { 100, -200, 300, 10 }, 1, { 400, 395, 600, 605 } },
        { { 900, 900, 1200, 1200 }, 0, { 900, 900, 1200, 1200 } }, // still 90 units on the page
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        EXPECT_EQ(c.rescued, RescueOffPageRect(&r));
        EXPECT_TRUE(EqualRect(&r, &c.out)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    EXPECT_EQ(8, SnapToGrid(7, 4));
    EXPECT_EQ(4, SnapToGrid(5, 4));
    EXPECT_EQ(5, SnapToGrid(5, 0));
}

TEST(Orientation, PicturesKeepTheirCentreAndScreenSize)
{
    RECT r = { 100, 200, 300, 400 }; // centre (200, 300)
    // The factors scale about the centre: a width of 200 * 0.5 leaves 50 on either side of x 200,
    // a height of 200 * 2 leaves 200 on either side of y 300.
    TurnRectForOrientation(&r, 0.5, 2.0);
    EXPECT_EQ(150, r.left);
    EXPECT_EQ(100, r.top);
    EXPECT_EQ(250, r.right);
    EXPECT_EQ(500, r.bottom);
}

TEST(Printing, FitToAspectInsideAndCovering)
{
    const int page[2] = { 1000, 2000 };
    RECT inside = { 0, 0, 1000, 1000 };
    FitRectToAspect(page, &inside, 1);
    EXPECT_EQ(250, inside.left);
    EXPECT_EQ(750, inside.right);
    EXPECT_EQ(0, inside.top);
    EXPECT_EQ(1000, inside.bottom);
    RECT cover = { 0, 0, 1000, 1000 };
    // With 1 the 1:2 page kept the height and shrank to a width of 500; with 0 it keeps the width
    // and grows to about 2000 high.
    FitRectToAspect(page, &cover, 0);
    EXPECT_EQ(0, cover.left);
    EXPECT_EQ(1000, cover.right);
    EXPECT_EQ(-499, cover.top); // the half of -999 truncated towards zero
    EXPECT_EQ(1500, cover.bottom);
}

TEST(Printing, PaperChoicePrefersRememberedThenPostCardThenItsSize)
{
    const WORD withRemembered[] = { 9, 11, 43 };
    const WORD withPostcard[] = { 9, 43 };
    const WORD sizeOnly[] = { 9, 300 };
    // Sizes are in tenths of a millimetre, in the order of the codes. A postcard is 1000 x 1480,
    // so 998 x 1481 passes for one, while a height of 1492 does not.
    const POINT sizeOnlyMm[] = { { 2100, 2970 }, { 998, 1481 } };
    const WORD farOff[] = { 9, 301 };
    const POINT farOffMm[] = { { 2100, 2970 }, { 1000, 1492 } };
    EXPECT_EQ(11, ChoosePaperCode(11, withRemembered, 3, nullptr, 0));
    EXPECT_EQ(43, ChoosePaperCode(11, withPostcard, 2, nullptr, 0));
    EXPECT_EQ(300, ChoosePaperCode(43, sizeOnly, 2, sizeOnlyMm, 0));
    EXPECT_EQ(0, ChoosePaperCode(43, farOff, 2, farOffMm, 0));  // the driver's paper stays
    EXPECT_EQ(-1, ChoosePaperCode(43, farOff, 2, farOffMm, 6)); // the address side needs a card
}

TEST(Kinds, LayoutFilesOpenPictureAndGreetingModes)
{
    // Kinds 7 and 8 turn into modes 0 and 100; the kinds in the loop are modes already.
    EXPECT_EQ(0, ModeOfKind(7));
    EXPECT_EQ(100, ModeOfKind(8));
    for (int kind : { 0, 1, 2, 3, 4, 5, 6, 100 })
        EXPECT_EQ(kind, ModeOfKind(kind));
}

} // namespace
