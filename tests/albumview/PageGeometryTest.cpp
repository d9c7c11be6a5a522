// Page geometry: the design space zoomed, rounded half up, and mirrored for right-to-left albums.
#include "albumview/PageGeometry.h"
#include "app/ProgramState.h"
#include "app/design/AlbumDesignImages.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

// Compares the page geometry functions with worked pixel values, on album records that one helper
// builds from a zoom in percent and a reading direction. The first two tests need just those two
// fields. The later ones also attach an item array or fill the design image sizes and
// ExplorerMode, which the geometry reads from program-wide state. A test that changes this state
// sets it back to zero at its end, because the tests after it run in the same process.
AlbumRecord Album(int zoom, int rightToLeft)
{
    AlbumRecord a;
    memset(&a, 0, sizeof(a));
    a.zoom = zoom;
    a.PgngOrdr = rightToLeft;
    return a;
}

TEST(PageGeometry, SpreadAndWindowAtEachZoom)
{
    // The row for 100 holds the design values, the others scale and round them. At 125 the left
    // edge 15 becomes 18.75, so 19, and the right edge 625 becomes 781.25, so 781. The spread
    // width is the difference of the rounded edges, 781 - 19 = 762; scaling 610 directly would
    // give 762.5 and so 763.
    struct Row {
        int zoom;
        int width, height, left, right, top, bottom, spreadWidth, spreadHeight;
    } rows[] = {
        { 100, 640, 480, 15, 625, 31, 465, 610, 434 },
        { 125, 800, 600, 19, 781, 39, 581, 762, 542 },
        { 50, 320, 240, 8, 313, 16, 233, 305, 217 },
        { 500, 3200, 2400, 75, 3125, 155, 2325, 3050, 2170 },
    };
    for (const Row& r : rows) {
        // One row serves both directions because the spread lies 15 from either side of the 640
        // wide window.
        for (int rtl = 0; rtl < 2; rtl++) {
            AlbumRecord a = Album(r.zoom, rtl);
            EXPECT_EQ(r.width, GetAlbumWindowWidth(&a)) << r.zoom;
            EXPECT_EQ(r.height, GetAlbumWindowHeight(&a)) << r.zoom;
            EXPECT_EQ(r.left, GetSpreadLeft(&a)) << r.zoom << " rtl " << rtl;
            EXPECT_EQ(r.right, GetSpreadRight(&a)) << r.zoom << " rtl " << rtl;
            EXPECT_EQ(r.top, GetSpreadTop(&a)) << r.zoom;
            EXPECT_EQ(r.bottom, GetSpreadBottom(&a)) << r.zoom;
            EXPECT_EQ(r.spreadWidth, GetSpreadWidth(&a)) << r.zoom;
            EXPECT_EQ(r.spreadHeight, GetSpreadHeight(&a)) << r.zoom;
        }
    }
    EXPECT_EQ(610, GetDesignSpreadWidth());
    EXPECT_EQ(434, GetDesignSpreadHeight());
}

TEST(PageGeometry, RightToLeftMovesTheCoverAndMirrorsTheCoverPicture)
{
    AlbumRecord ltr = Album(100, 0), rtl = Album(100, 1);
    EXPECT_EQ(320, GetCoverLeft(&ltr));
    EXPECT_EQ(625, GetCoverRight(&ltr));
    EXPECT_EQ(15, GetCoverLeft(&rtl));
    EXPECT_EQ(320, GetCoverRight(&rtl));
    EXPECT_EQ(304, GetCoverPictureLeft(&ltr));
    EXPECT_EQ(634, GetCoverPictureRight(&ltr));
    // Mirroring swaps the edges: 640 - 634 = 6 and 640 - 304 = 336.
    EXPECT_EQ(6, GetCoverPictureLeft(&rtl));
    EXPECT_EQ(336, GetCoverPictureRight(&rtl));
    EXPECT_EQ(445, GetCoverPictureHeight(&rtl));
    // The mirror comes before the zoom. Mirroring the rounded right edge instead, 634 * 1.25 =
    // 792.5 so 793, would give 800 - 793 = 7.
    AlbumRecord big = Album(125, 1);
    EXPECT_EQ(8, GetCoverPictureLeft(&big)); // 7.5 rounds up
    EXPECT_EQ(420, GetCoverPictureRight(&big));
}

TEST(PageGeometry, FramesAndTextBoxesInThousandths)
{
    AlbumItemRecord items[2];
    memset(items, 0, sizeof(items));
    items[0].frameSpec.frame = { 0, 0, 1000, 1000 };
    items[0].frameSpec.textBox = { 100, 200, 300, 400 };
    // Left, top, right, bottom in thousandths of the 610 by 434 spread.
    items[1].frameSpec.frame = { 250, 100, 500, 900 };
    AlbumRecord a = Album(100, 0);
    a.items = items;
    a.frameCount = 2;
    EXPECT_EQ(610, GetFrameRight(&a, 0));
    EXPECT_EQ(434, GetFrameBottom(&a, 0));
    EXPECT_EQ(153, GetFrameLeft(&a, 1)); // 152.5 rounds up
    EXPECT_EQ(152, GetFrameWidth(&a, 1)); // a difference of rounded edges: 305 - 153
    EXPECT_EQ(43, GetFrameTop(&a, 1)); // 43.4
    EXPECT_EQ(61, GetTextBoxLeft(&a, 0));
    EXPECT_EQ(183, GetTextBoxRight(&a, 0));
    EXPECT_EQ(87, GetTextBoxTop(&a, 0)); // 86.8
    a.PgngOrdr = 1;                      // text boxes mirror, frames do not
    // The box from 100 to 300 becomes 700 to 900 thousandths: 427 and 549.
    EXPECT_EQ(427, GetTextBoxLeft(&a, 0));
    EXPECT_EQ(549, GetTextBoxRight(&a, 0));
    EXPECT_EQ(87, GetTextBoxTop(&a, 0));
    EXPECT_EQ(153, GetFrameLeft(&a, 1));
    a.zoom = 50;
    EXPECT_EQ(305, GetFrameRight(&a, 0));
    EXPECT_EQ(217, GetFrameBottom(&a, 0));
    // no items loaded, or past the last frame: 0
    EXPECT_EQ(0, GetFrameLeft(&a, 2));
    // frameCount is still 2 here, so the missing items alone must lead to 0.
    a.items = nullptr;
    EXPECT_EQ(0, GetFrameRight(&a, 0));
    EXPECT_EQ(0, GetTextBoxBottom(&a, 0));
    EXPECT_EQ(0, GetFrameWidth(&a, 0));
    ProgramState.ExplorerMode = 1;
    // ExplorerMode is decided before the items are looked at: they are still null, yet the answer
    // is 80.
    EXPECT_EQ(80, GetFrameWidth(&a, 0));
    EXPECT_EQ(80, GetFrameHeight(&a, 1));
    ProgramState.ExplorerMode = 0;
}

TEST(PageGeometry, ButtonDeskAndSlider)
{
    AlbumDesignImages.menuButtonSize = { 40, 20 };
    AlbumDesignImages.deskSize = { 640, 480 };
    AlbumRecord a = Album(150, 0);
    EXPECT_EQ(6, GetMenuButtonLeft(&a));
    EXPECT_EQ(36, GetMenuButtonRight(&a));
    EXPECT_EQ(36, GetMenuButtonBottom(&a));
    // Half of the 40 pixel image width at 150 percent.
    EXPECT_EQ(30, GetMenuButtonWidth(&a));
    EXPECT_EQ(9, GetTitleStripGap(&a));
    EXPECT_EQ(2, GetTitleTextTop(&a)); // 1.5
    EXPECT_EQ(47, GetTitleTextLeft(&a));
    // The text gets what its left edge leaves of the given width: 1000 - 47.
    EXPECT_EQ(953, GetTitleTextWidth(&a, 1000));
    EXPECT_EQ(960, GetDeskWidth(&a));
    EXPECT_EQ(53, GetSliderTop(&a)); // 52.5
    EXPECT_EQ(100, GetSliderLength());
    EXPECT_EQ(14, GetSliderThumbHeight());
    EXPECT_EQ(40, GetSliderThumbLeft(&a, 40));
    a.PgngOrdr = 1;
    EXPECT_EQ(960 - 40 - 8, GetSliderThumbLeft(&a, 40));
    EXPECT_EQ(6, GetMenuButtonLeft(&a)); // not mirrored
    AlbumDesignImages.menuButtonSize = { 0, 0 };
    AlbumDesignImages.deskSize = { 0, 0 };
}

} // namespace
