// FLIP3D.DLL loaded by name and driven as the album window will drive it: the popup, the
// request block, whole turns on a real Direct3D device under Xvfb, and the result codes.
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include "PageFlipDriver.h"
#include "SpreadPictures.h"
#include "TestKit.h"

namespace {

// These tests play whole turns over a small album window and compare what reaches the screen, then
// check the library's entry points directly. The album window paints the old spread while the
// fixture's memory DC holds the new one, which are the two pictures a turn goes between.
// CaptureFrame hangs on the frame hook of RunFlipTurn and copies the flip area from the screen at
// one chosen percent. The last tests go without the fixture and look at the bytes of the request
// block, the result codes for each order of calls and a minimised popup.
const SpreadPlace kSpread = { 60, 60, 400, 300 };
const int kAlbumWidth = 520, kAlbumHeight = 420;
// The album's corner comes out at (820, 574), so the spread lies from (880, 634) to (1280, 934).
// With the largest lift, 50, the flip area ends at 984, still inside a height of 1024.
const int kAlbumLeft = 1280 - 60 - 400, kAlbumTop = 1024 - 60 - 300 - 90;

LRESULT CALLBACK AlbumProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT all = { 0, 0, kAlbumWidth, kAlbumHeight };
        FillRect(dc, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
        PaintSpread(dc, kSpread.x, kSpread.y, kSpread.width, kSpread.height, kOldSpread);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// at is the percent of the frame to copy, and -1 copies none. seen collects the percent of each
// frame drawn, so its size is also the number of frames.
struct Capture {
    float at;
    RECT area;
    std::vector<unsigned char> pixels;
    std::vector<float> seen;
};

int CaptureFrame(void* context, float percent)
{
    Capture* c = (Capture*)context;
    c->seen.push_back(percent);
    // The exact comparison works because the tests choose percents their frame counts hit exactly,
    // such as 3 * 100 / 6 = 50 and 2 * 100 / 5 = 40.
    if (percent == c->at) {
        Sleep(150); // the presented frame reaches the X screen a little later
        c->pixels = CaptureScreenArea(c->area);
    }
    // Zero lets the turn go on; any other value would stop it with result 2.
    return 0;
}

class PageFlipTurn : public ::testing::Test {
  protected:
    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = AlbumProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PageFlipTestAlbum";
        RegisterClassA(&wc);
        // Low on the right of the screen, where the windows of tests running beside this one seldom are
        album = CreateWindowExA(0, "PageFlipTestAlbum", "", WS_POPUP | WS_VISIBLE, kAlbumLeft, kAlbumTop,
                                kAlbumWidth, kAlbumHeight, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(album);
        UpdateWindow(album);
        testkit::PumpMessages(200);
        HDC dc = GetDC(album);
        memory = CreateCompatibleDC(dc);
        // Made from the window's DC so that it gets the screen's depth. From the fresh memory DC,
        // which holds a monochrome bitmap, it would be monochrome too.
        picture = CreateCompatibleBitmap(dc, kAlbumWidth, kAlbumHeight);
        ReleaseDC(album, dc);
        oldPicture = SelectObject(memory, picture);
        RECT all = { 0, 0, kAlbumWidth, kAlbumHeight };
        FillRect(memory, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
        PaintSpread(memory, kSpread.x, kSpread.y, kSpread.width, kSpread.height, kNewSpread);
    }
    void TearDown() override
    {
        // A failed LoadFlipBinding empties the binding, so a library still set here means that
        // create succeeded, and 1 is right.
        if (binding.library)
            UnloadFlipBinding(&binding, 1);
        // The DC gets its first bitmap back before the picture is deleted, since a selected bitmap
        // cannot be.
        SelectObject(memory, oldPicture);
        DeleteObject(picture);
        DeleteDC(memory);
        DestroyWindow(album);
    }
    // The album shows its old spread again, as its window would after a turn.
    void ShowOldSpread()
    {
        RedrawWindow(album, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        testkit::PumpMessages(100);
    }
    // The same rectangle that RunFlipTurn gives the popup, in screen pixels. The two have to
    // agree, or the captures would miss part of the frame.
    RECT FlipArea(int modelSetting) const
    {
        int lift = PagerLiftOf(modelSetting, kSpread.height);
        RECT r;
        GetWindowRect(album, &r);
        RECT area = { r.left + kSpread.x, r.top + kSpread.y - lift, r.left + kSpread.x + kSpread.width,
                      r.top + kSpread.y + kSpread.height + lift };
        return area;
    }

    HWND album = nullptr;
    HDC memory = nullptr;
    HBITMAP picture = nullptr;
    HGDIOBJ oldPicture = nullptr;
    FlipBinding binding;
};

} // namespace

TEST_F(PageFlipTurn, WholeForwardTurnMatchesTheReferenceAtHalfWay)
{
    ASSERT_EQ(1, LoadFlipBinding(&binding, GetModuleHandleA(nullptr)));
    RECT area = FlipArea(0);
    // Taken while no popup has been shown, so it holds the old spread with the strips above and
    // below it.
    std::vector<unsigned char> before = CaptureScreenArea(area);
    int w = area.right - area.left, h = area.bottom - area.top;

    Capture first = { 0.0f, area, {}, {} };
    ASSERT_EQ(1, RunFlipTurn(&binding, album, memory, kSpread, 1, 0, 4, CaptureFrame, &first));
    EXPECT_EQ((std::vector<float>{ 0.0f, 25.0f, 50.0f, 75.0f }), first.seen);
    ASSERT_EQ(before.size(), first.pixels.size());
    // At 0 % the page lies flat on the old right page: the frame looks like the old spread
    const int cells = 16, rows = 12;
    EXPECT_LE(
        testkit::CellsApart(GridMeans(before, w, h, cells, rows), GridMeans(first.pixels, w, h, cells, rows), 12), 2);

    // The popup has covered the album, so the old spread is painted again before the next turn
    // starts from it.
    ShowOldSpread();
    Capture half = { 50.0f, area, {}, {} };
    ASSERT_EQ(1, RunFlipTurn(&binding, album, memory, kSpread, 1, 0, 4, CaptureFrame, &half));
    ASSERT_EQ(before.size(), half.pixels.size());
    std::string shots = testkit::BuildDir() + "\\screenshots";
    CreateDirectoryA(shots.c_str(), nullptr);
    SaveBgrAsBmp(shots + "\\pageflip-forward-0.bmp", first.pixels, w, h);
    SaveBgrAsBmp(shots + "\\pageflip-forward-50.bmp", half.pixels, w, h);
    std::vector<int> grid = GridMeans(half.pixels, w, h, cells, rows);
    // Written before the reference is read, so this run's grid is on disk even when the comparison
    // below ends the test.
    testkit::WriteGrid(shots + "\\pageflip-forward-50.txt", grid, cells, "Mean B G R of each cell of the turn's frame");
    std::vector<int> reference =
        testkit::ReadGrid(std::string(ZELMIO_TEST_SOURCE_DIR) + "\\tests\\pageflip\\forward-50.txt");
    ASSERT_EQ(grid.size(), reference.size()) << "no reference grid; this run's is in " << shots;
    EXPECT_LE(testkit::CellsApart(grid, reference, 24), 4);
    // Half way the page stands up: much of the frame is neither the old nor the new spread alone
    EXPECT_GT(testkit::CellsApart(grid, GridMeans(before, w, h, cells, rows), 12), 10);
}

TEST_F(PageFlipTurn, BackwardTurnAndEveryModelRunToTheEnd)
{
    ASSERT_EQ(1, LoadFlipBinding(&binding, GetModuleHandleA(nullptr)));
    RECT area = FlipArea(0);
    int w = area.right - area.left, h = area.bottom - area.top;
    Capture half = { 50.0f, area, {}, {} };
    // With six frames the fourth one, i = 3, is at 50 percent, the one to be captured.
    EXPECT_EQ(1, RunFlipTurn(&binding, album, memory, kSpread, -1, 0, 6, CaptureFrame, &half));
    std::string shots = testkit::BuildDir() + "\\screenshots";
    CreateDirectoryA(shots.c_str(), nullptr);
    SaveBgrAsBmp(shots + "\\pageflip-backward-50.bmp", half.pixels, w, h);
    for (int setting = 0; setting < 4; setting++) {
        ASSERT_EQ(PAGER_OK, binding.setModelId(PagerModelIdOf(setting))) << setting;
        for (int direction : { 1, -1 }) {
            ShowOldSpread();
            // Asked anew for each setting, since setting 3 has a lift of 50 and the others 30,
            // which changes the height of the captured area.
            RECT flip = FlipArea(setting);
            Capture at = { 40.0f, flip, {}, {} };
            EXPECT_EQ(
                1, RunFlipTurn(&binding, album, memory, kSpread, direction, setting, 5, CaptureFrame, &at));
            char name[64];
            sprintf(name, "\\pageflip-model%d-%s-40.bmp", setting, direction > 0 ? "forward" : "backward");
            SaveBgrAsBmp(shots + name, at.pixels, flip.right - flip.left, flip.bottom - flip.top);
        }
    }
    // The caller's bitmap is selected back after every turn
    EXPECT_EQ(picture, GetCurrentObject(memory, OBJ_BITMAP));
}

TEST_F(PageFlipTurn, AWaitingKeyStopsTheTurnAndStaysQueued)
{
    ASSERT_EQ(1, LoadFlipBinding(&binding, GetModuleHandleA(nullptr)));
    // The album belongs to this thread, so the message waits in the queue that RunFlipTurn peeks
    // at.
    PostMessageA(album, WM_KEYDOWN, VK_NEXT, 0);
    Capture frames = { -1.0f, FlipArea(0), {}, {} };
    EXPECT_EQ(2, RunFlipTurn(&binding, album, memory, kSpread, 1, 0, 8, CaptureFrame, &frames));
    // Of the eight frames one is drawn, because the input is checked after each frame and not
    // before the first.
    EXPECT_EQ(1u, frames.seen.size());
    MSG msg;
    // Removing the key here proves that the turn only looked at it, and also leaves the queue
    // empty.
    EXPECT_TRUE(PeekMessageA(&msg, album, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
}

// A new spread the screen's DC cannot take (a 24-bit picture on a 32-bit screen) fails the start with
// -1006 instead of turning a black page.
TEST_F(PageFlipTurn, ANewSpreadOfAnotherDepthFailsTheStart)
{
    ASSERT_EQ(1, LoadFlipBinding(&binding, GetModuleHandleA(nullptr)));
    HDC screen = GetDC(nullptr);
    const int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // On a 24-bit screen the picture would fit and the start would not fail, so the case would
    // test nothing.
    ASSERT_NE(24, depth) << "the case needs a screen of another depth";
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kAlbumWidth;
    info.bmiHeader.biHeight = kAlbumHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP deep = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(deep);
    PagerStartBlock block;
    for (int direction : { 1, -1 }) {
        // The block is filled and passed to the library directly, without RunFlipTurn, so that the
        // exact result code can be seen. The bitmap is selected into no DC here, so only its depth
        // can stand in the way.
        FillPagerStartBlock(&block, direction, 0, FlipArea(0), kSpread, deep);
        EXPECT_EQ(PAGER_CAPTURE_FAILED, binding.startFrame(&block)) << direction;
        EXPECT_EQ(PAGER_NOTHING_TO_DRAW, binding.drawFrame()) << "a failed start leaves nothing to draw";
    }
    // the album's own picture still turns
    ShowOldSpread();
    // Also shows that the failed starts left nothing behind that would block a proper one.
    EXPECT_EQ(1, RunFlipTurn(&binding, album, memory, kSpread, 1, 0, 2, nullptr, nullptr));
    DeleteObject(deep);
}

TEST(PageFlipBlock, BytesAsTheLibraryReadsThem)
{
    struct Row {
        int setting, direction, id, lift;
    } rows[] = { { 3, 1, 0, 50 }, { 0, -1, 1, 30 }, { 1, 1, 2, 30 }, { 2, 1, 3, 30 } };
    const SpreadPlace spread = { 12, 34, 400, 300 };
    for (const Row& r : rows) {
        RECT flip = { 100, 200 - r.lift, 500, 500 + r.lift };
        PagerStartBlock block;
        // The handle is a made-up number that is only carried through the block and never given to
        // GDI.
        FillPagerStartBlock(&block, r.direction, r.setting, flip, spread, (HBITMAP)(uintptr_t)0x1234ABCD);
        unsigned char bytes[60];
        memcpy(bytes, &block, sizeof(bytes));
        // The block is read as 15 words of 4 bytes: direction, model id, four for the flip area,
        // four for the page, the bitmap handle and four for the source. A field moved or resized
        // in the struct breaks the library's view of it and shows up here.
        int32_t v[15];
        memcpy(v, bytes, sizeof(v));
        EXPECT_EQ(r.direction, v[0]);
        EXPECT_EQ(r.id, v[1]) << r.setting;
        EXPECT_EQ((std::vector<int32_t>{ 100, 200 - r.lift, 500, 500 + r.lift }),
                  std::vector<int32_t>(v + 2, v + 6));
        EXPECT_EQ((std::vector<int32_t>{ 0, r.lift, 400, r.lift + 300 }),
                  std::vector<int32_t>(v + 6, v + 10));
        EXPECT_EQ(0x1234ABCD, v[10]);
        EXPECT_EQ((std::vector<int32_t>{ 12, 34, 412, 334 }), std::vector<int32_t>(v + 11, v + 15));
    }
}

TEST(PageFlipExports, ResultCodesOfTheCallingOrder)
{
    HMODULE lib = LoadLibraryA(FLIP3D_FILE_NAME);
    ASSERT_TRUE(lib);
    auto create = (D3DPagerCreateProc)(void*)GetProcAddress(lib, FLIP3D_CREATE_NAME);
    auto destroy = (D3DPagerDestroyProc)(void*)GetProcAddress(lib, FLIP3D_DESTROY_NAME);
    auto draw = (D3DPagerDrawFrameProc)(void*)GetProcAddress(lib, FLIP3D_DRAW_FRAME_NAME);
    auto move = (D3DPagerFrameMoveProc)(void*)GetProcAddress(lib, FLIP3D_FRAME_MOVE_NAME);
    auto model = (D3DPagerSetModelIDProc)(void*)GetProcAddress(lib, FLIP3D_SET_MODEL_NAME);
    auto start = (D3DPagerStartFrameProc)(void*)GetProcAddress(lib, FLIP3D_START_FRAME_NAME);
    auto resize = (D3DResizeWindowProc)(void*)GetProcAddress(lib, FLIP3D_RESIZE_NAME);
    auto animate = (D3DPagerIsAnimateProc)(void*)GetProcAddress(lib, FLIP3D_IS_ANIMATE_NAME);
    ASSERT_TRUE(create && destroy && draw && move && model && start && resize && animate);

    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    PagerStartBlock block = {};
    // No device exists yet, so both calls are refused whatever the block holds.
    EXPECT_EQ(PAGER_NOT_CREATED, draw());
    EXPECT_EQ(PAGER_NOT_CREATED, start(&block));
    ASSERT_EQ(PAGER_OK, create(GetModuleHandleA(nullptr), window));
    EXPECT_EQ(PAGER_ALREADY_CREATED, create(GetModuleHandleA(nullptr), window));
    EXPECT_EQ(PAGER_OK, resize(640, 480));
    EXPECT_EQ(PAGER_OK, resize(640, 480)); // the same size: nothing to reset
    EXPECT_EQ(PAGER_BAD_SIZE, resize(0, 480));
    EXPECT_EQ(PAGER_BAD_SIZE, resize(640, -1));
    EXPECT_EQ(PAGER_NOTHING_TO_DRAW, draw()); // drawing before any start
    EXPECT_EQ(PAGER_NOTHING_TO_DRAW, animate());
    // An id outside the 0 to 3 that PagerModelIdOf gives is accepted. Choosing a model is also
    // what makes animate answer OK next, without any start.
    EXPECT_EQ(PAGER_OK, model(7));
    EXPECT_EQ(PAGER_OK, animate());
    // 150 is past the end of the turn: the move itself succeeds, and only the calls after it
    // report that the animation has ended and that there is nothing to draw.
    EXPECT_EQ(PAGER_OK, move(150.0f));
    EXPECT_EQ(PAGER_ANIMATION_ENDED, animate());
    EXPECT_EQ(PAGER_NOTHING_TO_DRAW, draw());
    EXPECT_EQ(PAGER_OK, destroy());
    // After destroying, everything but creation says "not created"
    EXPECT_EQ(PAGER_NOT_CREATED, resize(640, 480));
    EXPECT_EQ(PAGER_NOT_CREATED, model(1));
    EXPECT_EQ(PAGER_NOT_CREATED, start(&block));
    EXPECT_EQ(PAGER_NOT_CREATED, move(10.0f));
    EXPECT_EQ(PAGER_NOT_CREATED, draw());
    EXPECT_EQ(PAGER_NOT_CREATED, animate());
    // Destroying twice is allowed, unlike the other calls in this state.
    EXPECT_EQ(PAGER_OK, destroy());
    // And it can be created again
    EXPECT_EQ(PAGER_OK, create(GetModuleHandleA(nullptr), window));
    EXPECT_EQ(PAGER_OK, destroy());
    DestroyWindow(window);
    FreeLibrary(lib);
}

TEST(PageFlipExports, MinimisedWindowDrawsNothing)
{
    FlipBinding b;
    ASSERT_EQ(1, LoadFlipBinding(&b, GetModuleHandleA(nullptr)));
    // With a model chosen, the code expected below can be put down to the minimised window and not
    // to a missing model.
    ASSERT_EQ(PAGER_OK, b.setModelId(0));
    ShowWindow(b.popup, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(PAGER_MINIMISED, b.frameMove(10.0f));
    EXPECT_EQ(PAGER_MINIMISED, b.drawFrame());
    // LoadFlipBinding succeeded, so the library was created and has to be destroyed before it is
    // freed.
    UnloadFlipBinding(&b, 1);
}
