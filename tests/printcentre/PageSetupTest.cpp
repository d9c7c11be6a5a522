// The stand-alone prints' page set-up: which kept print areas hold, the fallback to a tenth with
// its rewrite, millimetres to dots, and the preview rectangles.
#include "PageSetup.h"
#include <gtest/gtest.h>
#include <math.h>

namespace {

// A4 at 600 dpi with 4 mm unprintable borders.
const PrinterCaps A4 = { 4960, 7016, 94, 94, 600, 600 };

TEST(PageSetup, SixHundredDotsPerInchAndTwentyMillimetres)
{
    PageMetrics m = {};
    PrintAreaSetting a = { 20, 20, 150, 250 };
    MeasurePage(&m, &A4, &a);
    EXPECT_NEAR(23.622, m.DotsPerMmX, 0.001);
    EXPECT_EQ(4772, m.PrintableWidth);
    EXPECT_EQ(472, m.AreaLeft);
    EXPECT_EQ(472, m.AreaTop);
    EXPECT_EQ((int)(130 * m.DotsPerMmX + 0.5), m.AreaWidth);
    EXPECT_EQ(20, a.Left); // a valid area is kept as it is
}

TEST(PageSetup, AreasThatDoNotFitFallBackToATenthAndAreRewritten)
{
    const double nan = NAN;
    struct Row {
        PrintAreaSetting area;
        bool valid;
    } rows[] = {
        { { 0, 0, 0, 0 }, false },                                         // unset
        { { 10, 10, 100, 100 }, true },   { { 10, 10, 500, 100 }, false }, // right beyond the printable width
        { { 100, 10, 100, 100 }, false },                                  // left = right
        { { -1, 10, 100, 100 }, false },  { { 10, 10, 100, 400 }, false }, // a negative bottom margin typed
        { { nan, 10, 100, 100 }, false }, { { 10, 10, 100, nan }, false },
    };
    for (const Row& r : rows) {
        PageMetrics m = {};
        PrintAreaSetting a = r.area;
        MeasurePage(&m, &A4, &a);
        EXPECT_EQ(r.valid, PrintAreaValid(&r.area, &m) != 0) << r.area.Left << " " << r.area.Right;
        if (r.valid)
            continue;
        EXPECT_EQ(477, m.AreaLeft);
        EXPECT_EQ(m.PrintableWidth - 2 * 477, m.AreaWidth);
        EXPECT_EQ((int)(m.PrintableHeight * 0.1 + 0.5), m.AreaTop);
        EXPECT_NEAR(477 / m.DotsPerMmX, a.Left, 1e-9);
        EXPECT_NEAR(m.PrintableMm[2] - a.Left, a.Right, 1e-9);
        EXPECT_TRUE(PrintAreaValid(&a, &m)); // the rewritten area holds next time
    }
}

TEST(PageSetup, PreviewsKeepThePageProportionsWhateverTheResolution)
{
    PrintAreaSetting a = {};
    PrinterCaps square = { 4960, 7016, 0, 0, 600, 600 }, wide = { 4960, 3508, 0, 0, 600, 300 };
    RECT in = { 10, 10, 0, 310 }, outSquare, outWide;
    MeasurePage(&PageSetupMetrics, &square, &a);
    PreviewRectForHeight(&outSquare, &in);
    MeasurePage(&PageSetupMetrics, &wide, &a);
    PreviewRectForHeight(&outWide, &in);
    EXPECT_EQ(outSquare.right, outWide.right);
    EXPECT_EQ(10 + (int)(4960.0 / 7016 * 300 + 0.5), outSquare.right);
    EXPECT_EQ(310, outSquare.bottom);

    // the print area's place in a preview: a tenth on every side
    PageSetupArea = {};
    MeasurePage(&PageSetupMetrics, &square, &PageSetupArea);
    RECT preview = { 0, 0, 496, 702 }, area;
    PrintAreaInPreview(&preview, &area);
    EXPECT_NEAR(50, area.left, 1);
    EXPECT_NEAR(70, area.top, 1);
    EXPECT_NEAR(446, area.right, 1);
    EXPECT_NEAR(632, area.bottom, 1);
}

} // namespace
