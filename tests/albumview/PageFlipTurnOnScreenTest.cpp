// The 3D turn for real: FLIP3D.DLL on a Direct3D device under Xvfb, turning a real album window
// from its first spread to its second; the popup's place and a frame half way read back from the screen.
#include "FlipAlbumFixture.h"
#include "SpreadPictures.h"
#include "TestKit.h"
#include "AlbumView.h"
#include "PageFlipLibrary.h"
#include "PageGeometry.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Watch {
    Watch(float at, RECT area) : at(at), area(area) {}
    float at;
    RECT area;
    std::vector<float> seen;
    std::vector<RECT> popupPlaces;
    int hiddenFrames = 0;
    std::vector<unsigned char> pixels;
};

void WatchFrame(void* context, float percent)
{
    Watch* w = (Watch*)context;
    w->seen.push_back(percent);
    HWND popup = FindWindowA("D3DFlipWindowClass", nullptr);
    RECT r = {};
    if (popup)
        GetWindowRect(popup, &r);
    w->popupPlaces.push_back(r);
    if (!popup || !IsWindowVisible(popup))
        w->hiddenFrames++;
    if (percent == w->at) {
        Sleep(150); // the presented frame reaches the X screen a little later
        w->pixels = CaptureScreenArea(w->area);
    }
}

// Mean colour of a small square of a captured area.
COLORREF MeanAt(const std::vector<unsigned char>& bgr, int width, int x, int y)
{
    int sum[3] = {}, n = 0;
    for (int dy = -3; dy <= 3; dy++)
        for (int dx = -3; dx <= 3; dx++) {
            size_t i = ((size_t)(y + dy) * width + (x + dx)) * 3;
            for (int c = 0; c < 3; c++)
                sum[c] += bgr[i + c];
            n++;
        }
    return RGB(sum[2] / n, sum[1] / n, sum[0] / n);
}

class PageFlipOnScreen : public FlipAlbumTest {
  protected:
    void SetUp() override
    {
        FlipAlbumTest::SetUp();
        lstrcpynA(ProgramState.InstallFolder, (testkit::BuildDir() + "\\bin").c_str(), MAX_PATH);
    }
    void TearDown() override
    {
        SetPageFlipFrameWatcher(nullptr, nullptr);
        FlipAlbumTest::TearDown();
    }
};

TEST_F(PageFlipOnScreen, LoadsAndUnloadsTwice)
{
    for (int round = 0; round < 2; round++) {
        MessageBoxWatcher boxes;
        ASSERT_EQ(1, LoadPageFlipRenderer()) << round;
        EXPECT_TRUE(IsPageFlipRendererLoaded());
        UnloadPageFlipRenderer(1);
        EXPECT_FALSE(IsPageFlipRendererLoaded());
        EXPECT_EQ(nullptr, GetModuleHandleA("FLIP3D.DLL"));
        EXPECT_TRUE(boxes.Texts().empty()) << round;
    }
}

TEST_F(PageFlipOnScreen, WholeTurnOverTheSpreadAndAFrameHalfWay)
{
    AlbumRecord* album = OpenSpreadAlbum(100);
    ASSERT_TRUE(album);
    PaintNextSpread(album);
    album = Album();
    ASSERT_EQ(1, LoadPageFlipRenderer());
    ProgramOptions.AnimateCnt = 4;
    RECT area = FlipArea(0);
    int w = area.right - area.left, h = area.bottom - area.top;
    std::vector<unsigned char> before = CaptureScreenArea(area);

    Watch first(0.0f, area);
    SetPageFlipFrameWatcher(WatchFrame, &first);
    ASSERT_EQ(1, RunPageFlip(memory_, album, 1));
    EXPECT_EQ((std::vector<float>{ 0.0f, 25.0f, 50.0f, 75.0f }), first.seen);
    EXPECT_EQ(0, first.hiddenFrames);
    for (const RECT& r : first.popupPlaces) { // exactly over the spread, with the lift above and below
        EXPECT_EQ(area.left, r.left);
        EXPECT_EQ(area.top, r.top);
        EXPECT_EQ(area.right, r.right);
        EXPECT_EQ(area.bottom, r.bottom);
    }
    EXPECT_FALSE(IsWindowVisible(FindWindowA("D3DFlipWindowClass", nullptr)));
    EXPECT_EQ(picture_, GetCurrentObject(memory_, OBJ_BITMAP));
    // at 0 % the page lies flat: the frame looks like the old spread
    ASSERT_EQ(before.size(), first.pixels.size());
    const int cells = 16, rows = 12;
    std::vector<int> old = GridMeans(before, w, h, cells, rows),
                     flat = GridMeans(first.pixels, w, h, cells, rows);
    int apart = 0;
    for (size_t i = 0; i < old.size(); i += 3)
        apart += abs(old[i] - flat[i]) > 16 || abs(old[i + 1] - flat[i + 1]) > 16 ||
                 abs(old[i + 2] - flat[i + 2]) > 16;
    EXPECT_LE(apart, 3);

    RedrawWindow(album->window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    testkit::PumpMessages(100);
    Watch half(50.0f, area);
    SetPageFlipFrameWatcher(WatchFrame, &half);
    ASSERT_EQ(1, RunPageFlip(memory_, album, 1));
    ASSERT_EQ(before.size(), half.pixels.size());
    std::string shots = testkit::BuildDir() + "\\screenshots";
    CreateDirectoryA(shots.c_str(), nullptr);
    SaveBgrAsBmp(shots + "\\album-flip-before.bmp", before, w, h);
    SaveBgrAsBmp(shots + "\\album-flip-forward-50.bmp", half.pixels, w, h);
    // half way the old left page still lies with its red picture, the new right page shows beside
    // the standing page, and much of the frame is neither spread alone
    int lift = PagerLiftOf(0, GetSpreadHeight(album));
    int redX = GetFrameLeft(album, 0) + GetFrameWidth(album, 0) / 2;
    int redY = lift + GetFrameTop(album, 0) + GetFrameHeight(album, 0) / 2;
    COLORREF red = MeanAt(half.pixels, w, redX, redY);
    EXPECT_GT(GetRValue(red), 150);
    EXPECT_LT(GetGValue(red), 110);
    std::vector<int> mid = GridMeans(half.pixels, w, h, cells, rows);
    apart = 0;
    for (size_t i = 0; i < old.size(); i += 3)
        apart += abs(old[i] - mid[i]) > 16 || abs(old[i + 1] - mid[i + 1]) > 16 ||
                 abs(old[i + 2] - mid[i + 2]) > 16;
    EXPECT_GT(apart, 10);
}

TEST_F(PageFlipOnScreen, AWaitingClickStopsTheTurn)
{
    AlbumRecord* album = OpenSpreadAlbum(100);
    ASSERT_TRUE(album);
    PaintNextSpread(album);
    album = Album();
    ASSERT_EQ(1, LoadPageFlipRenderer());
    ProgramOptions.AnimateCnt = 8;
    ProgramOptions.Type3d = 3;
    Watch frames(-1.0f, FlipArea(3));
    SetPageFlipFrameWatcher(WatchFrame, &frames);
    PostMessageA(album->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    EXPECT_EQ(2, RunPageFlip(memory_, album, -1));
    EXPECT_EQ(1u, frames.seen.size());
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, album->window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    // the next turn runs whole
    EXPECT_EQ(1, RunPageFlip(memory_, album, 1));
    EXPECT_EQ(9u, frames.seen.size());
}

} // namespace
