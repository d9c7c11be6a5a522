// Benchmark, not a test: frames per second of whole 3D turns through RunPageFlip over real album
// windows of 640 x 480 and 1024 x 768 on the software renderer.
#include <stdio.h>
#include "FlipAlbumFixture.h"
#include "TestKit.h"
#include "AlbumView.h"
#include "PageFlipLibrary.h"
#include "PageGeometry.h"
#include "ProgramOptions.h"
#include "ProgramState.h"

namespace {

double Seconds()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    // The cast comes before the division, so fractions of a second survive. Only the difference of
    // two readings has a meaning.
    return (double)c.QuadPart / f.QuadPart;
}

class PageFlipBench : public FlipAlbumTest {
  protected:
    void SetUp() override
    {
        FlipAlbumTest::SetUp();
        lstrcpynA(ProgramState.InstallFolder, (testkit::BuildDir() + "\\bin").c_str(), MAX_PATH);
    }

  public:
    void MeasureTurns(int zoom);
};

// Returns void because the ASSERT macros leave the function with a plain return. They end this
// measurement only, not the caller.
void PageFlipBench::MeasureTurns(int zoom)
{
    AlbumRecord* album = OpenSpreadAlbum(zoom);
    ASSERT_TRUE(album);
    PaintNextSpread(album);
    album = Album();
    ASSERT_EQ(1, LoadPageFlipRenderer());
    ProgramOptions.AnimateCnt = 4;
    ASSERT_EQ(1, RunPageFlip(memory_, album, 1)); // warm up: models and textures
    const int frames = 30, turns = 4;
    ProgramOptions.AnimateCnt = frames;
    double start = Seconds();
    int result = 1;
    // Turns alternate forward and back, and the first result other than 1 ends the loop. With 4
    // turns of 30 frames, 2 seconds in all would print 60.0 frames/s and 500 ms a turn.
    for (int t = 0; t < turns && result == 1; t++)
        result = RunPageFlip(memory_, album, t % 2 ? -1 : 1);
    double took = Seconds() - start;
    EXPECT_EQ(1, result);
    RECT r;
    GetWindowRect(album->window, &r);
    printf("album window %ldx%ld, spread %dx%d: %.1f frames/s, %.0f ms a turn of %d frames\n",
           r.right - r.left, r.bottom - r.top, GetSpreadWidth(album), GetSpreadHeight(album),
           turns * frames / took, took * 1000 / turns, frames);
}

TEST_F(PageFlipBench, Album640x480)
{
    MeasureTurns(100);
}

TEST_F(PageFlipBench, Album1024x768)
{
    // Zoom 160 scales the 640 x 480 of zoom 100 to 1024 x 768.
    MeasureTurns(160);
}

} // namespace
