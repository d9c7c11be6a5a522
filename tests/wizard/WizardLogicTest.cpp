// The wizard's rules without windows: where Previous and Next lead, when Next is blocked, the
// catalogue scroll ranges, the cover editor's arithmetic and the copy of a library cover.
#include "WizardState.h"
#include "CoverGeometry.h"
#include "AlbumStoreFixture.h"
#include "AlbumFolder.h"
#include "TestKit.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <string.h>

namespace {

// One row sets up a wizard state and gives the steps expected on either side of it. A 0 in next or
// previous means that there is no step to go to.
struct StepCase {
    const char* what;
    int step, function, chosen, layout, cover, nameSet, editCover, sheetStep, cardJob, atSource, coverMode;
    int next, previous;
};

// -1 for layout and cover is "none chosen"
const StepCase STEP_CASES[] = {
    { "plain start goes to the sources", 100, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0, 101, 0 },
    { "card job skips the sources", 100, 0, 0, -1, -1, 0, 0, 0, 1, 0, 0, 102, 0 },
    { "card job goes back past the sources", 102, 0, 3, -1, -1, 0, 0, 0, 1, 0, 0, 200, 100 },
    { "start at the sources has no way back", 101, 0, 0, -1, -1, 0, 0, 0, 0, 1, 0, 102, 0 },
    { "sources back to the functions", 101, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0, 102, 100 },
    { "an album may start without pictures", 102, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0, 200, 101 },
    { "a function needs a picture", 102, 5, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 101 },
    { "a function runs with its pictures", 102, 5, 1, -1, -1, 0, 0, 0, 0, 0, 0, 103, 101 },
    { "no layout chosen", 200, 0, 2, -1, -1, 0, 0, 0, 0, 0, 0, 0, 102 },
    { "layout to the covers", 200, 0, 2, 0, -1, 0, 0, 0, 0, 0, 0, 202, 102 },
    { "a layout asking for backing sheets", 200, 0, 2, 1, -1, 0, 0, 1, 0, 0, 0, 201, 102 },
    { "backing sheets on to the covers", 201, 0, 2, 1, -1, 0, 0, 1, 0, 0, 0, 202, 200 },
    { "no cover chosen", 202, 0, 2, 1, -1, 0, 0, 0, 0, 0, 0, 0, 200 },
    { "cover back to the sheets when asked", 202, 0, 2, 1, 3, 0, 0, 1, 0, 0, 0, 203, 201 },
    { "an empty name", 203, 0, 2, 1, 3, 0, 0, 0, 0, 0, 0, 0, 202 },
    { "a name, cover as chosen", 203, 0, 2, 1, 3, 1, 0, 0, 0, 0, 0, 205, 202 },
    { "a name, cover to be edited", 203, 0, 2, 1, 3, 1, 1, 0, 0, 0, 0, 250, 202 },
    { "the editor asks before going back", 250, 0, 2, 1, 3, 1, 1, 0, 0, 0, 0, 205, WIZ_ASK_FIRST },
    { "the cover mode has no way back", 250, 0, 0, -1, -1, 0, 0, 0, 0, 0, 1, 205, 0 },
};

TEST(WizardSteps, NextAndPreviousFollowTheChoices)
{
    for (const StepCase& c : STEP_CASES) {
        // Starts from all zeroes, so the title is empty unless the row asks for one, and nothing
        // carries over from the previous row.
        WizardState s = {};
        s.step = c.step;
        s.function = c.function;
        s.chosenCount = c.chosen;
        s.chosenLayout = c.layout;
        s.chosenCover = c.cover;
        if (c.nameSet)
            strcpy(s.newAlbum.title, "Trip");
        s.editCover = c.editCover;
        s.sheetStep = c.sheetStep;
        // The state holds a drive letter and not a flag; any letter marks a card job.
        s.cardJobDrive = c.cardJob ? 'E' : 0;
        s.startAtSource = c.atSource;
        s.coverMode = c.coverMode;
        EXPECT_EQ(c.next, WizardNextStep(&s)) << c.what;
        // Ties the two functions together: "an empty name" expects step 0 and so a blocked Next,
        // while "a name, cover as chosen" expects 205 and so an open one.
        EXPECT_EQ(c.next == 0, WizardNextBlocked(&s) != 0 || c.step == 103 || c.step == 205) << c.what;
        EXPECT_EQ(c.previous, WizardPreviousStep(&s)) << c.what;
    }
}

// Goes through every function number below WIZ_FN_COUNT, so those missing from the list are
// checked to take more than one picture. A new function has to be entered here if it works on a
// single one.
TEST(WizardSteps, SinglePictureFunctions)
{
    const int single[] = { 1, 5, 6, 8, 9, 10, 11 };
    for (int f = 0; f < WIZ_FN_COUNT; f++) {
        bool expected = std::find(std::begin(single), std::end(single), f) != std::end(single);
        EXPECT_EQ(expected, IsSinglePictureFunction(f) != 0) << f;
    }
}

// The expected values are whole rows times the row height, less 322, and never below 0. For 16
// items by 5 that is 4 rows, 4 x 130 - 322 = 198; for 10 items by 5 it is 260 - 322, hence 0.
TEST(WizardCatalogues, ScrollRanges)
{
    struct Case {
        int n, perRow, row, range;
    } cases[] = {
        { 15, 5, 130, 68 },  // pictures: three rows
        { 10, 5, 130, 0 },   // two rows fit
        { 0, 5, 130, 0 },    // empty
        { 16, 5, 130, 198 }, // a fourth row begun
        { 10, 3, 170, 358 }, // layouts: four rows
        { 10, 5, 90, 0 },    // covers: six styles and four library covers
        { 10000, 5, 130, 259678 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.range, CatalogueScrollRange(c.n, c.perRow, c.row)) << c.n << " by " << c.perRow;
}

// The canvas of 663 x 423 stands for a cover of 958 x 600, and each axis has its own factor. For x
// = 2 that is 2 x 958 / 663 = 2.89, so 3; for y = 3 it is 3 x 600 / 423 = 4.26, so 4.
TEST(CoverGeometry, CanvasAndCoverPointsRoundToTheNearest)
{
    struct Case {
        POINT canvas, cover;
    } cases[] = {
        { { 0, 0 }, { 0, 0 } },         { { 663, 423 }, { 958, 600 } },
        { { 331, 211 }, { 478, 299 } }, // 478.27, 299.29
        { { 1, 1 }, { 1, 1 } },         // 1.44, 1.42
        { { 2, 3 }, { 3, 4 } },         // 2.89, 4.26
        { { 308, 0 }, { 445, 0 } },     // the spine's left side, 445.05
        { { 355, 0 }, { 513, 0 } },     // its right side, 512.96
    };
    for (const Case& c : cases) {
        POINT p = CanvasToCover(c.canvas);
        EXPECT_EQ(c.cover.x, p.x) << c.canvas.x;
        EXPECT_EQ(c.cover.y, p.y) << c.canvas.y;
    }
    // The way back uses the inverse factors, and the far corner must return exactly. The next
    // point would give 307 and 361 if the results were cut off instead of rounded.
    POINT back = CoverToCanvas({ 958, 600 });
    EXPECT_EQ(663, back.x);
    EXPECT_EQ(423, back.y);
    back = CoverToCanvas({ 445, 513 });
    EXPECT_EQ(308, back.x); // 307.97
    EXPECT_EQ(362, back.y); // 361.67
    // halves go up: 479 x 663 / 958 = 331.5
    EXPECT_EQ(332, CoverToCanvas({ 479, 0 }).x);
}

// The lines that attract are the cover's edges at 0, 958 and 600, the spine's sides at 445 and
// 513, and the centres of the parts and of the whole. A distance of 9 still snaps and one of 10
// does not.
TEST(CoverGeometry, SnapsToTheSpineEdgesAndCentres)
{
    // The first row also settles a tie: its left side is 8 from 445 and its centre, 487, is 8 from
    // 479. The expected 445 shows that the edge wins over the centre.
    struct Case {
        const char* what;
        RECT in, out;
    } cases[] = {
        { "left near the spine", { 437, 200, 537, 300 }, { 445, 200, 545, 300 } },
        { "left 10 away stays", { 435, 200, 635, 400 }, { 435, 200, 635, 400 } },
        { "right near the spine's left", { 340, 200, 440, 300 }, { 345, 200, 445, 300 } },
        { "left near the spine's right", { 520, 200, 620, 300 }, { 513, 200, 613, 300 } },
        { "left 9 from the left part's centre", { 181, 200, 281, 300 }, { 172, 200, 272, 300 } },
        { "centre of the whole set", { 425, 150, 525, 250 }, { 429, 150, 529, 250 } },
        { "centre of the right part", { 690, 200, 790, 300 }, { 685, 200, 785, 300 } },
        { "top and bottom edges", { 100, 5, 200, 105 }, { 100, 0, 200, 100 } },
        { "bottom near 600", { 100, 495, 200, 595 }, { 100, 500, 200, 600 } },
        { "vertical centre", { 100, 255, 200, 355 }, { 100, 250, 200, 350 } },
        { "right edge of the cover", { 850, 300, 950, 320 }, { 858, 300, 958, 320 } },
    };
    for (const Case& c : cases) {
        // SnapCoverRect changes the rectangle in place, so a copy is used and c.in stays available
        // for comparison.
        RECT r = c.in;
        SnapCoverRect(&r);
        EXPECT_EQ(c.out.left, r.left) << c.what;
        EXPECT_EQ(c.out.top, r.top) << c.what;
        // Snapping may move an object but must not resize it, so the size is checked apart from
        // the position.
        EXPECT_EQ(c.out.right - c.out.left, r.right - r.left) << c.what;
        EXPECT_EQ(c.out.bottom - c.out.top, r.bottom - r.top) << c.what;
    }
}

// The two distances are weighed by the object's size: the horizontal one times the height against
// the vertical one times the width. The smaller is set to 0, so a wide object needs a longer
// sideways drag to count as horizontal.
TEST(CoverGeometry, ShiftKeepsOneDirectionByTheProportions)
{
    int dx = 30, dy = 10;
    ConstrainCoverMove(&dx, &dy, 200, 100); // 30 x 100 >= 10 x 200: horizontal
    EXPECT_EQ(30, dx);
    EXPECT_EQ(0, dy);
    dx = 30, dy = 20;
    ConstrainCoverMove(&dx, &dy, 200, 100); // 3000 < 4000: vertical
    EXPECT_EQ(0, dx);
    EXPECT_EQ(20, dy);
    // The sign plays no part in the comparison but survives in the result, and a tie goes to the
    // horizontal.
    dx = -10, dy = 20;
    ConstrainCoverMove(&dx, &dy, 100, 200); // 2000 >= 2000: horizontal
    EXPECT_EQ(-10, dx);
    EXPECT_EQ(0, dy);
}

// Width and height change places and each corner moves by half their difference: left is 100 +
// (200 - 100) / 2 = 150, top is 100 + (100 - 200) / 2 = 50.
TEST(CoverGeometry, TurningKeepsTheCentre)
{
    RECT r = { 100, 100, 300, 200 }; // 200 x 100 at (100, 100)
    TurnCoverRect(&r);
    EXPECT_EQ(150, r.left);
    EXPECT_EQ(50, r.top);
    EXPECT_EQ(250, r.right);
    EXPECT_EQ(250, r.bottom);
    // With an even difference nothing is lost in the halving, so a second turn restores the
    // position.
    TurnCoverRect(&r);
    EXPECT_EQ(100, r.left);
    EXPECT_EQ(100, r.top);
    RECT odd = { 0, 0, 5, 2 }; // halvings truncate toward zero: (5-2)/2 = 1, (2-5)/2 = -1
    TurnCoverRect(&odd);
    EXPECT_EQ(1, odd.left);
    EXPECT_EQ(-1, odd.top);
    // The size 5 x 2 has become 2 x 5, so right is 1 + 2 and bottom is -1 + 5.
    EXPECT_EQ(3, odd.right);
    EXPECT_EQ(4, odd.bottom);
}

// Zones 1 to 4 are the corners, 5 to 8 the strips inside the sides and 9 the middle. Zones 10 to
// 17 lie outside next to the corners, and 18 to 21 outside along the sides. A text answers only to
// its corners and its inside, so (200, 105) is 7 for a picture and 9 for a text.
TEST(CoverGeometry, HitZonesOfPicturesAndTexts)
{
    RECT r = { 100, 100, 300, 200 };
    // The last two points are outside the reach of the zones: x = 305 still hits the right side at
    // 300, x = 320 does not.
    struct Case {
        int x, y, picture, text;
    } cases[] = {
        { 100, 100, 1, 1 },  { 92, 92, 1, 1 },   { 299, 100, 2, 2 },  { 100, 199, 3, 3 },
        { 307, 207, 4, 4 },  { 110, 93, 10, 0 }, { 93, 110, 11, 0 },  { 290, 93, 13, 0 },
        { 302, 110, 12, 0 }, { 93, 190, 14, 0 }, { 110, 202, 15, 0 }, { 302, 190, 17, 0 },
        { 290, 202, 16, 0 }, { 200, 90, 20, 0 }, { 90, 150, 18, 0 },  { 305, 150, 19, 0 },
        { 200, 205, 21, 0 }, { 200, 105, 7, 9 }, { 200, 195, 8, 9 },  { 105, 150, 5, 9 },
        { 295, 150, 6, 9 },  { 200, 150, 9, 9 }, { 320, 150, 0, 0 },  { 200, 213, 0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.picture, HitTestCoverObject({ c.x, c.y }, &r, COVER_KIND_PICTURE)) << c.x << "," << c.y;
        EXPECT_EQ(c.text, HitTestCoverObject({ c.x, c.y }, &r, COVER_KIND_TEXT)) << c.x << "," << c.y;
    }
}

// The margins differ by direction: a right edge at 10 is still on the cover and one at 8 is off,
// while a bottom edge at 7 is on and one at 6 is off.
TEST(CoverGeometry, ObjectsLeftOutsideComeBack)
{
    struct Case {
        RECT r;
        int off;
    } cases[] = {
        { { -100, 100, 8, 200 }, 1 },                                  // right edge at 8
        { { -100, 100, 10, 200 }, 0 },                                 // at 10 it stays
        { { 948, 100, 1048, 200 }, 1 },                                // left past 947
        { { 947, 100, 1047, 200 }, 0 }, { { 100, 594, 200, 694 }, 1 }, // top past 593
        { { 100, -94, 200, 6 }, 1 },                                   // bottom at 6
        { { 100, -93, 200, 7 }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.off, IsOffCover(&c.r)) << c.r.left << "," << c.r.top;
}

TEST(CoverGeometry, CornerDragsKeepTheProportions)
{
    RECT r = { 100, 100, 300, 200 }; // slope 1/2 through (100,100) and (300,200)
    // The last argument is the corner being dragged, numbered as in the hit zones: 4 is bottom
    // right and 2 top right. This point is already on the diagonal, so it must come back
    // unchanged.
    POINT on = KeepCornerProportions({ 300, 200 }, &r, 4);
    EXPECT_EQ(300, on.x);
    EXPECT_EQ(200, on.y);
    // any point lands on the diagonal y = x / 2 + 50
    POINT p = KeepCornerProportions({ 400, 200 }, &r, 4);
    // The tolerance of 1 allows for whole pixels. Only the diagonal is checked, not how far along
    // it the point lands.
    EXPECT_NEAR(p.x / 2.0 + 50, p.y, 1.0);
    POINT q = KeepCornerProportions({ 350, 60 }, &r, 2); // the other diagonal through (300,100), (100,200)
    EXPECT_NEAR(-q.x / 2.0 + 250, q.y, 1.0);
}

class WizardCoverCopyTest : public AlbumStoreTest {};

TEST_F(WizardCoverCopyTest, LibraryCoverTakesItsSpineByTheSpineName)
{
    std::string cover = root_ + "\\install\\COVER";
    // The empty entry comes first because CreateDirectoryA makes just one level, so COVER must
    // exist before its subfolders.
    for (const char* sub : { "", "\\FRONT", "\\SPINE", "\\BACK" })
        CreateDirectoryA((cover + sub).c_str(), nullptr);
    WriteAll(cover + "\\FRONT\\bluecover1.jpg", "front");
    // Stored with "spine" in place of "cover" in the name, so it can be found only by that
    // substitution and not by the cover's own name.
    WriteAll(cover + "\\SPINE\\bluespine1.jpg", "spine by name");
    WriteAll(cover + "\\BACK\\bluecover1.jpg", "back");
    WriteAll(cover + "\\FRONT\\redcover2.jpg", "front 2");
    WriteAll(cover + "\\BACK\\redcover2.jpg", "back 2");
    AlbumRecord* album = AddAlbum();
    ASSERT_NE(nullptr, album);
    // The result counts the files copied: front, spine and back.
    EXPECT_EQ(3, CopyLibraryCoverFiles(album, "bluecover1.jpg"));
    EXPECT_EQ("front", ReadAll(AlbumFile(0, "@FrCvr@")));
    EXPECT_EQ("spine by name", ReadAll(AlbumFile(0, "@SpCvr@")));
    EXPECT_EQ("back", ReadAll(AlbumFile(0, "@BkCvr@")));

    // a spine of the same name wins over the fallback
    WriteAll(cover + "\\SPINE\\bluecover1.jpg", "spine");
    // The album has its three files from the first copy, so this one must also replace what is
    // there.
    EXPECT_EQ(3, CopyLibraryCoverFiles(album, "bluecover1.jpg"));
    EXPECT_EQ("spine", ReadAll(AlbumFile(0, "@SpCvr@")));

    // neither: the album gets no spine file
    AlbumRecord* second = AddAlbum();
    ASSERT_NE(nullptr, second);
    // Removes any spine the new album might have, so that its absence at the end is the work of
    // the copy.
    DeleteFileA(AlbumFile(1, "@SpCvr@").c_str());
    // The library has neither redcover2.jpg nor redspine2.jpg in SPINE, so only the front and the
    // back are counted.
    EXPECT_EQ(2, CopyLibraryCoverFiles(second, "redcover2.jpg"));
    EXPECT_EQ("front 2", ReadAll(AlbumFile(1, "@FrCvr@")));
    EXPECT_FALSE(Exists(AlbumFile(1, "@SpCvr@")));
}

} // namespace
