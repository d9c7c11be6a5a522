// The full-screen picture window, stepping with the arrow keys in image windows, the navigator
// and the 1:1 pop-ups, driven for real under Xvfb.
#include "PictureFixtures.h"
#include "TestKit.h"
#include "FullScreenPicture.h"
#include "ImageWindow.h"
#include "PictureStepping.h"
#include "Pictures.h"
#include "ScopeWindow.h"
#include "ViewerPopups.h"
#include "AlbumRecord.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using picturetest::PixelOf;
using picturetest::SavePng;

void Pump(int milliseconds)
{
    testkit::PumpMessages(milliseconds);
}

// Messages are pumped for 100 ms first so that pending paints reach the window before it is
// captured. The caller owns the returned DIB and releases it with FreePtr.
void* Shot(HWND window, const std::string& name)
{
    Pump(100);
    return picturetest::Shot(window, name);
}

// One search case: count items, a start at current, and the direction in forward. The indexes
// listed in usable are the ones the callback accepts, and an expected value of -1 means no other
// item qualifies.
struct QualifyRow {
    int count, current, forward;
    std::vector<int> usable;
    int expected;
};

// Callback for FindSteppedIndex. The context pointer must be the address of a row's vector,
// because the cast back is unchecked.
int Usable(void* context, int i)
{
    const std::vector<int>* usable = (const std::vector<int>*)context;
    for (int u : *usable)
        if (u == i)
            return 1;
    return 0;
}

TEST(PictureStepping, SearchWrapsBothWaysAndSkipsUnusableItems)
{
    // The fourth row shows wrapping and skipping together: from 4 going forward, 0 and 1 are
    // refused and 2 is the answer. In the sixth row the start item is the sole usable one, and the
    // result is -1 rather than 3, so the search never offers the current item.
    QualifyRow rows[] = {
        { 5, 1, 1, { 0, 1, 2, 3, 4 }, 2 },
        { 5, 4, 1, { 0, 1, 2, 3, 4 }, 0 },
        { 5, 0, 0, { 0, 1, 2, 3, 4 }, 4 },
        { 5, 4, 1, { 2, 4 }, 2 },
        { 5, 2, 0, { 2, 4 }, 4 },
        { 5, 3, 1, { 3 }, -1 },
        { 5, 3, 0, {}, -1 },
        { 1, 0, 1, { 0 }, -1 },
        { 6, 5, 1, { 1, 5 }, 1 },
    };
    // The reference is non-const because &r.usable has to convert to the plain void* context.
    for (QualifyRow& r : rows)
        EXPECT_EQ(FindSteppedIndex(r.count, r.current, r.forward, Usable, &r.usable), r.expected)
            << r.count << "/" << r.current << "/" << r.forward;
    // Up and Down keep their meaning in both reading directions, while Left and Right swap when
    // rightToLeft is 1.
    struct KeyRow {
        WPARAM key;
        int rightToLeft, forward;
    } keys[] = { { VK_DOWN, 0, 1 }, { VK_DOWN, 1, 1 }, { VK_RIGHT, 0, 1 }, { VK_RIGHT, 1, 0 },
                 { VK_LEFT, 0, 0 }, { VK_LEFT, 1, 1 }, { VK_UP, 0, 0 },    { VK_UP, 1, 0 } };
    for (const KeyRow& k : keys)
        EXPECT_EQ(IsForwardStepKey(k.key, k.rightToLeft), k.forward) << k.key << "/" << k.rightToLeft;
}

// Prepares the global state that the picture windows read, plus three pictures on disk. TearDown
// closes whatever a test left open, which matters because a failed ASSERT leaves the test body
// early.
class PictureWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = testkit::ScratchFolder("picture-windows");
        ProgramState.Instance = GetModuleHandleA(nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_IMAGE], "WINTEST_gazo");
        // The work area is the whole screen here, so sizes and positions do not depend on a
        // taskbar.
        SetRect(&ProgramState.WorkArea, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        ProgramState.ScreenSize.cx = GetSystemMetrics(SM_CXSCREEN);
        ProgramState.ScreenSize.cy = GetSystemMetrics(SM_CYSCREEN);
        // The three colour bytes are equal, so the value reads the same in RGB and BGR order. The
        // full-screen test compares band pixels with it.
        ProgramOptions.FulBkClr = 0x202020;
        ProgramOptions.FulEfct = 0;
        ProgramOptions.ImageSnd = 0;
        ProgramOptions.CntrScrn = 1;
        ProgramOptions.MoveToCenter = 0;
        ProgramOptions.AdjustImg = 0;
        // A fatal failure here makes the framework skip the test body, though TearDown still runs.
        ASSERT_EQ(1, AllocateImageWindowTable());
        // pictures of clearly different colours, an empty frame and a missing file among them
        for (int i = 0; i < 3; i++) {
            char name[32];
            wsprintfA(name, "step%d.bmp", i);
            // Widths come out as 160, 180 and 200 with a height of 120. Tests rely on these
            // numbers, for example 160 for the stepped image window and 180 by 120 for the tile
            // arithmetic.
            pictures.push_back(
                picturetest::WritePicture(folder, name, 160 + 20 * i, 120, IMAGE_FORMAT_BMP, i));
        }
    }
    void TearDown() override
    {
        if (GetFullScreenPictureWindow())
            DestroyWindow(GetFullScreenPictureWindow());
        // Going from last to first keeps the remaining indexes valid if a record leaves the table
        // as its window is destroyed. The table itself is freed after this loop.
        for (int i = ImageWindowTable.count - 1; i >= 0; i--)
            DestroyWindow(ImageWindowTable.records[i].hwnd);
        DestroyScopeWindow();
        FreeImageWindowTable();
        picturetest::FreeAlbums();
    }
    // Builds five items of which 0, 2 and 4 can be shown; item 1 has no path and item 3 names a
    // file that was never written. A usable item index is therefore twice its index in pictures.
    AlbumRecord* Album(int rightToLeft)
    {
        AlbumRecord* album =
            picturetest::MakeAlbum({ pictures[0], "", pictures[1], folder + "\\deleted.bmp", pictures[2] });
        album->PgngOrdr = rightToLeft;
        return album;
    }
    // The pointer starts as null, so a lookup that finds nothing and leaves it alone yields null.
    // Tests call this again after window operations instead of relying on an earlier pointer.
    ImageWindowRecord* Record(HWND window)
    {
        ImageWindowRecord* record = nullptr;
        FindImageWindowRecord(window, &record);
        return record;
    }
    std::string folder;
    std::vector<std::string> pictures;
};

TEST_F(PictureWindowsTest, FullScreenStepsThroughTheAlbumAndWraps)
{
    // a wide picture fitted to the screen: the bands above and below carry the background colour
    std::string wide = picturetest::WritePicture(folder, "wide.bmp", 300, 60, IMAGE_FORMAT_BMP, 1);
    ASSERT_EQ(OpenFullScreenPicture(nullptr, wide.c_str(), nullptr, 0, FULLSCREEN_FIT), 1);
    void* shot = Shot(GetFullScreenPictureWindow(), "fullscreen-fit");
    SIZE screen = ProgramState.ScreenSize;
    // This point lies in the upper band and the next one in the lower band. A 300 by 60 picture
    // has a 5:1 shape, far wider than usual screens, so fitting it leaves both bands.
    EXPECT_EQ(PixelOf(shot, 2, 2), (COLORREF)0x202020);
    EXPECT_EQ(PixelOf(shot, screen.cx / 2, screen.cy - 3), (COLORREF)0x202020);
    EXPECT_NE(PixelOf(shot, screen.cx / 2, screen.cy / 2), (COLORREF)0x202020);
    FreePtr(&shot);
    // Closing the window makes the next open start afresh, since opening while one exists reuses
    // it.
    DestroyWindow(GetFullScreenPictureWindow());

    AlbumRecord* album = Album(0);
    ASSERT_EQ(OpenFullScreenPicture(nullptr, pictures[0].c_str(), album, 0, FULLSCREEN_FIT), 1);
    HWND window = GetFullScreenPictureWindow();
    ASSERT_TRUE(window);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, ProgramState.ScreenSize.cx);
    EXPECT_EQ(r.bottom - r.top, ProgramState.ScreenSize.cy);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Each step starts from the item the previous one reached, beginning at 0. Down passes the
    // empty item 1 and lands on 2, Right passes the missing file 3 and lands on 4, and the next
    // Down wraps to 0. The last three rows walk the same way back.
    struct Step {
        WPARAM key;
        int item;
    } steps[] = { { VK_DOWN, 2 }, { VK_RIGHT, 4 }, { VK_DOWN, 0 },
                  { VK_UP, 4 },   { VK_LEFT, 2 },  { VK_LEFT, 0 } };
    for (const Step& s : steps) {
        SendMessageA(window, WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(GetFullScreenPictureItem(), s.item) << s.key;
        // Halving the item index gives the picture: item 4 is pictures[2].
        EXPECT_EQ(std::string(GetFullScreenPicturePath()), pictures[s.item / 2]);
    }
    // the wheel: one notch down is Down
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
    EXPECT_EQ(GetFullScreenPictureItem(), 2);
    // A full notch is 120, so this half notch upwards must not step yet. The second 60 completes
    // the notch and goes back from item 2 to 0, which shows that partial movement is accumulated.
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(GetFullScreenPictureItem(), 2);
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(GetFullScreenPictureItem(), 0);
    SendMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    // No pumping happens between the key and this check, so Esc has to destroy the window before
    // SendMessageA returns.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(GetFullScreenPictureWindow());
}

TEST_F(PictureWindowsTest, FullScreenRightToLeftStepsForwardWithLeftAndTheLeftButton)
{
    AlbumRecord* album = Album(1);
    // Starting from item 2, Left goes forward to 4 and the left button wraps on to 0. The right
    // button then goes back to 4 and Right back to 2, so pictures[1] is on screen for the tile
    // check.
    ASSERT_EQ(OpenFullScreenPicture(nullptr, pictures[1].c_str(), album, 2, FULLSCREEN_TILE), 1);
    HWND window = GetFullScreenPictureWindow();
    SendMessageA(window, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(GetFullScreenPictureItem(), 4);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(GetFullScreenPictureItem(), 0);
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_EQ(GetFullScreenPictureItem(), 4);
    SendMessageA(window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(GetFullScreenPictureItem(), 2);
    void* shot = Shot(window, "fullscreen-tiled");
    // tiled: one copy sits in the middle of the screen
    SIZE screen = ProgramState.ScreenSize;
    // Loading the file separately gives a reference that does not depend on the window's own copy.
    void* picture = LoadDib(pictures[1].c_str());
    int w = 180, h = 120;
    // The counts are forced to be odd so that one tile is the middle one. For a 1024 by 768
    // screen, 1024 / 180 is 5, giving 7 columns, and 768 / 120 is 6, giving 7 rows.
    int cols = 2 * ((screen.cx / w + 1) / 2) + 1, rows = 2 * ((screen.cy / h + 1) / 2) + 1;
    // With 7 columns on 1024 pixels, x0 is (1024 - 1260) / 2 + 3 * 180 = 422. Don't shorten this
    // to (screen.cx - w) / 2: the grid is wider than the screen, and integer division rounds a
    // negative odd value towards zero. A width of 1025 gives 423 here but 422 by the short form.
    int x0 = (screen.cx - w * cols) / 2 + (cols / 2) * w, y0 = (screen.cy - h * rows) / 2 + (rows / 2) * h;
    // Sampling every 17th row and 13th column checks 112 points across the tile instead of 21600.
    for (int y = 0; y < h; y += 17)
        for (int x = 0; x < w; x += 13)
            ASSERT_EQ(PixelOf(shot, x0 + x, y0 + y), PixelOf(picture, x, y)) << x << "," << y;
    FreePtr(&picture);
    FreePtr(&shot);
}

TEST_F(PictureWindowsTest, FullScreenWithOneUsableItemOrNoAlbumStaysPut)
{
    // Item 1 is the one item that can be shown, so a search in either direction finds nothing and
    // the window must keep it.
    AlbumRecord* album = picturetest::MakeAlbum({ "", pictures[0], folder + "\\missing.bmp" });
    ASSERT_EQ(OpenFullScreenPicture(nullptr, pictures[0].c_str(), album, 1, FULLSCREEN_SHADOW), 1);
    HWND window = GetFullScreenPictureWindow();
    for (WPARAM key : { VK_DOWN, VK_UP, VK_LEFT, VK_RIGHT })
        SendMessageA(window, WM_KEYDOWN, key, 0);
    EXPECT_EQ(GetFullScreenPictureItem(), 1);
    void* shot = Shot(window, "fullscreen-shadow");
    FreePtr(&shot);
    DestroyWindow(window);
    // With no album there is nothing to step through, so neither the key nor the click may change
    // the path.
    ASSERT_EQ(OpenFullScreenPicture(nullptr, pictures[0].c_str(), nullptr, 0, FULLSCREEN_FIT), 1);
    SendMessageA(GetFullScreenPictureWindow(), WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(GetFullScreenPictureWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(std::string(GetFullScreenPicturePath()), pictures[0]);
}

TEST_F(PictureWindowsTest, SecondFullScreenOpenShowsTheNewPicture)
{
    ASSERT_EQ(OpenFullScreenPicture(nullptr, pictures[0].c_str(), nullptr, 0, FULLSCREEN_FIT), 1);
    HWND window = GetFullScreenPictureWindow();
    void* before = Shot(window, "fullscreen-first");
    // a caller that deletes its file once the window has it
    std::string temp = folder + "\\edited.bmp";
    // The test works on a copy because the file is deleted below.
    CopyFileA(pictures[2].c_str(), temp.c_str(), FALSE);
    ASSERT_EQ(OpenFullScreenPicture(nullptr, temp.c_str(), nullptr, 0, FULLSCREEN_FIT), 1);
    DeleteFileA(temp.c_str());
    // The same handle shows that the second open replaced the picture inside the existing window.
    EXPECT_EQ(GetFullScreenPictureWindow(), window);
    EXPECT_EQ(std::string(GetFullScreenPicturePath()), temp);
    // The forced repaint happens after the file is gone, so the new picture has to come from
    // memory.
    InvalidateRect(window, nullptr, FALSE);
    void* after = Shot(window, "fullscreen-replaced");
    SIZE screen = ProgramState.ScreenSize;
    EXPECT_NE(PixelOf(before, screen.cx / 2, screen.cy / 2), PixelOf(after, screen.cx / 2, screen.cy / 2));
    FreePtr(&before);
    FreePtr(&after);
    // a file that cannot be loaded leaves the shown picture and reports failure
    testkit::WriteFileBytes(folder + "\\bad.bmp", "BM broken");
    // The bytes carry the BM signature but no valid bitmap header, so loading fails after the name
    // and signature look right. The earlier path and window must survive the failure.
    EXPECT_EQ(OpenFullScreenPicture(nullptr, (folder + "\\bad.bmp").c_str(), nullptr, 0, FULLSCREEN_FIT), 0);
    EXPECT_EQ(std::string(GetFullScreenPicturePath()), temp);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(PictureWindowsTest, ArrowKeysStepTheImageWindowThroughTheAlbum)
{
    AlbumRecord* album = Album(0);
    // The last argument is the item index of pictures[2], so the first Down has to wrap from 4 to
    // 0.
    HWND window = OpenPictureFileWindow(nullptr, pictures[2].c_str(), 0, 4);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Record(window)->itemIndex, 0);
    EXPECT_EQ(std::string(Record(window)->path), pictures[0]);
    SIZE size;
    // The picture shown before was 200 wide, so a width of 160 proves that the bitmap changed
    // along with the index and path. The client width below shows that the window was resized to
    // match.
    GetDibSize(Record(window)->picture, &size);
    EXPECT_EQ(size.cx, 160);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 160);
    SendMessageA(window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Record(window)->itemIndex, 2);
    SendMessageA(window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Record(window)->itemIndex, 0);
    GetClientRect(window, &client);
    void* shot = Shot(window, "image-window-stepped");
    void* picture = LoadDib(pictures[0].c_str());
    // The picture is shown unscaled from the client's top-left corner, so both images are read at
    // the same coordinates.
    for (int y = 0; y < 120; y += 11)
        for (int x = 0; x < 160; x += 9)
            ASSERT_EQ(PixelOf(shot, x, y), PixelOf(picture, x, y)) << x << "," << y;
    FreePtr(&picture);
    FreePtr(&shot);
    // right-to-left: Right goes back
    album->PgngOrdr = 1;
    // The order was changed on the live album while the window was open, so it has to be read at
    // each step. Right now goes back from 0 and wraps to 4, and Left goes forward to 0 again.
    SendMessageA(window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Record(window)->itemIndex, 4);
    SendMessageA(window, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(Record(window)->itemIndex, 0);
    // Esc closes
    SendMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    // Pumping lets a close that was posted rather than sent take effect before the check.
    Pump(100);
    EXPECT_FALSE(IsWindow(window));
}

TEST(ScopeFrame, FrameMathsAndScrollingBack)
{
    RECT frame;
    // 1000 x 500 zoomed picture in a 400 x 250 client: thumbnail 100 x 50
    GetScopeFrameRect(0, 0, 600, 250, 400, 250, 100, 50, &frame);
    // Scroll range plus client gives the zoomed size, 600 + 400 = 1000, and 1000 / 100 makes the
    // factor 10. The frame is then 400 / 10 = 40 by 250 / 10 = 25. The 50 pixel high thumbnail is
    // centred in a square of 100, so its top is at 25.
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 25);
    EXPECT_EQ(frame.right, 40);
    EXPECT_EQ(frame.bottom, 50);
    GetScopeFrameRect(600, 250, 600, 250, 400, 250, 100, 50, &frame);
    // At the end of both ranges the frame moves by 600 / 10 = 60 and 250 / 10 = 25, which puts it
    // against the thumbnail's right and bottom edges.
    EXPECT_EQ(frame.left, 60);
    EXPECT_EQ(frame.right, 100);
    EXPECT_EQ(frame.bottom, 75);
    // a tall picture: the factor comes from the heights
    GetScopeFrameRect(0, 300, 0, 900, 300, 300, 25, 100, &frame);
    // The zoomed height is 900 + 300 = 1200, so the factor is 1200 / 100 = 12 and the frame is 25
    // square. Centring gives a left of (100 - 25) / 2 = 37, and the scroll adds 300 / 12 = 25 to
    // the top.
    EXPECT_EQ(frame.left, 37);
    EXPECT_EQ(frame.top, 25);
    EXPECT_EQ(frame.right, 62);
    EXPECT_EQ(frame.bottom, 50);

    RECT thumb = { 0, 25, 100, 75 };
    // Each row is a frame position and the scroll offsets it must map to. In the third row the
    // frame can travel 100 - 40 = 60 across and has moved 30, so x is 30 * 600 / 60 = 300. Down,
    // it has moved 12 of 25, so y is 12 * 250 / 25 = 120.
    struct Row {
        RECT frame;
        int scrollX, scrollY;
    } rows[] = {
        { { 60, 50, 100, 75 }, 600, 250 }, // right and bottom edges: the exact ends
        { { 0, 25, 40, 50 }, 0, 0 },
        { { 30, 37, 70, 62 }, 300, 120 },
        { { -5, 10, 35, 35 }, 0, 0 }, // outside is clamped
    };
    for (const Row& r : rows) {
        int x, y;
        ScrollFromScopeFrame(&r.frame, &thumb, 600, 250, &x, &y);
        EXPECT_EQ(x, r.scrollX) << r.frame.left;
        EXPECT_EQ(y, r.scrollY) << r.frame.top;
    }
    // Starting at -1 shows that the zeros below were really written. A frame as large as the
    // thumbnail has no room to travel, so the mapping must not divide by that zero distance.
    int x = -1, y = -1;
    RECT whole = thumb;
    ScrollFromScopeFrame(&whole, &thumb, 0, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(PictureWindowsTest, NavigatorFollowsTheForegroundWindowThatScrolls)
{
    ASSERT_EQ(CreateScopeWindow(), 1);
    HWND scope = GetScopeWindow();
    RECT client;
    GetClientRect(scope, &client);
    EXPECT_EQ(client.right, SCOPE_SIZE);
    EXPECT_EQ(client.bottom, SCOPE_SIZE);
    EXPECT_FALSE(IsWindowVisible(scope));

    HWND small = OpenPictureFileWindow(nullptr, pictures[0].c_str(), -1, 0);
    ASSERT_TRUE(small);
    // The navigator follows the foreground window, so the small picture is brought forward before
    // the redraw that could show it.
    SetForegroundWindow(small);
    RedrawImageWindow(Record(small), 0);
    EXPECT_FALSE(IsWindowVisible(scope)) << "a picture that fits shows no navigator";

    std::string big = picturetest::WritePicture(folder, "big.bmp", 1600, 1200, IMAGE_FORMAT_BMP, 3);
    HWND window = OpenPictureFileWindow(nullptr, big.c_str(), -1, 0);
    ASSERT_TRUE(window);
    POINT centre = { 100, 100 };
    ZoomImageWindow(Record(window), centre, 2, 100, 0); // 100 %: the picture scrolls
    // The position leaves room above and to the left, where the navigator is expected to dock. The
    // 500 by 400 size is far smaller than the 1600 by 1200 picture, so it scrolls both ways.
    SetWindowPos(window, nullptr, 300, 250, 500, 400, SWP_NOZORDER);
    ImageWindowRecord* record = Record(window);
    record->scrollX = record->scrollY = 0;
    UpdateScopeWindow(nullptr);
    SetForegroundWindow(window);
    Pump(100);
    RedrawImageWindow(Record(window), 0);
    ASSERT_TRUE(IsWindowVisible(scope));
    EXPECT_EQ(GetScopeTarget(), Record(window));
    RECT image, nav;
    GetWindowRect(window, &image);
    GetWindowRect(scope, &nav);
    // The navigator's bottom-right corner has to touch the image window's top-left corner.
    EXPECT_EQ(nav.right, image.left);
    EXPECT_EQ(nav.bottom, image.top);
    Pump(100);
    void* shot = DibFromWindow(scope, 0);
    SavePng(shot, "navigator");
    // red frame at the top-left of the thumbnail (100 x 75 centred: top 12)
    EXPECT_EQ(PixelOf(shot, 20, 12), RGB(255, 0, 0));
    // The factor is 1600 / 100 = 16, so a window 500 wide gives a frame of at most 31 pixels. This
    // point is on its left edge, the one above on its top edge, and (60, 50) below lies outside
    // it.
    EXPECT_EQ(PixelOf(shot, 0, 20), RGB(255, 0, 0));
    EXPECT_NE(PixelOf(shot, 60, 50), RGB(255, 0, 0));
    FreePtr(&shot);

    // dragging the frame to the thumbnail's right edge scrolls to the right end exactly
    POINT p = { 10, 30 };
    // The grip point is given in client coordinates inside the frame, and the cursor is placed
    // there before the button goes down.
    ClientToScreen(scope, &p);
    SetCursorPos(p.x, p.y);
    // The mouse is moved from a second thread because this one must keep pumping messages for the
    // drag to proceed. Twelve steps of 10 pixels end at x = 130, beyond the 100 pixel thumbnail,
    // so the frame has to be clamped. The height stays the same to keep scrollY at 0.
    std::thread drag([p] {
        Sleep(150);
        for (int i = 1; i <= 12; i++) {
            SetCursorPos(p.x + i * 10, p.y);
            Sleep(30);
        }
        INPUT up = {};
        up.type = INPUT_MOUSE;
        up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(1, &up, sizeof(up));
    });
    INPUT down = {};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &down, sizeof(down));
    // The thread sleeps for 150 + 12 * 30 = 510 ms, so 900 ms normally covers the drag and the
    // release. The pump after the join handles messages that arrive late.
    Pump(900);
    drag.join();
    Pump(200);
    record = Record(window);
    EXPECT_EQ(record->scrollX, record->scrollRangeX);
    EXPECT_EQ(record->scrollY, 0);
    // The window's scroll bar must agree with the record as well as with the range.
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), record->scrollRangeX);

    // closed by the user: hidden for this window only
    SendMessageA(scope, WM_CLOSE, 0, 0);
    // WM_CLOSE hides the navigator without destroying it, and a redraw of the same image window
    // must not bring it back.
    EXPECT_FALSE(IsWindowVisible(scope));
    EXPECT_TRUE(IsWindow(scope));
    RedrawImageWindow(Record(window), 0);
    EXPECT_FALSE(IsWindowVisible(scope));
    UpdateScopeWindow(Record(small));
    EXPECT_FALSE(IsWindowVisible(scope));
    std::string big2 = picturetest::WritePicture(folder, "big2.bmp", 1600, 1200, IMAGE_FORMAT_BMP, 4);
    HWND other = OpenPictureFileWindow(nullptr, big2.c_str(), -1, 0);
    ASSERT_TRUE(other);
    ZoomImageWindow(Record(other), centre, 2, 100, 0);
    // SWP_NOMOVE makes the 0, 0 position ignored, so this changes the size alone.
    SetWindowPos(other, nullptr, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOMOVE);
    UpdateScopeWindow(Record(other));
    EXPECT_TRUE(IsWindowVisible(scope)) << "another window shows the navigator again";
    // closing the target hides it
    DestroyWindow(other);
    // The target must be cleared when its window goes, or the navigator would keep pointing at a
    // record that no longer belongs to a window.
    EXPECT_EQ(GetScopeTarget(), nullptr);
    EXPECT_FALSE(IsWindowVisible(scope));
}

// Registers the popup class and sets the work area before each test. Popups are found by walking
// the desktop, because ShowViewerPopup returns a result code and no handle.
class ViewerPopupTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ProgramState.Instance = GetModuleHandleA(nullptr);
        SetRect(&ProgramState.WorkArea, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        ASSERT_EQ(RegisterViewerPopupClass(), 1);
    }
    void TearDown() override { FreeViewerPopupList(); }
    // Walks top-level windows from the top of the Z order and keeps those with a popup record, up
    // to eight. The index therefore follows stacking, not creation, and too large an index gives
    // null.
    HWND Nth(int i)
    {
        HWND found[8] = {};
        int n = 0;
        for (HWND w = GetTopWindow(nullptr); w && n < 8; w = GetWindow(w, GW_HWNDNEXT)) {
            ViewerPopupRecord* r;
            if (FindViewerPopup(w, &r, nullptr))
                found[n++] = w;
        }
        return i < n ? found[i] : nullptr;
    }
};

TEST_F(ViewerPopupTest, SmallPictureShowsWholeAndLargeOneScrolls)
{
    void* small = picturetest::PatternDib(60, 40);
    ASSERT_EQ(ShowViewerPopup("small", small, 0), 1);
    HWND window = Nth(0);
    ASSERT_TRUE(window);
    ViewerPopupRecord* r;
    ASSERT_TRUE(FindViewerPopup(window, &r, nullptr));
    EXPECT_EQ(r->scrollRangeX, 0);
    EXPECT_EQ(r->scrollRangeY, 0);
    void* shot = Shot(window, "viewer-popup-small");
    EXPECT_EQ(PixelOf(shot, 5, 5), PixelOf(small, 5, 5));
    RECT client;
    GetClientRect(window, &client);
    // a window wider than the picture: light grey beside it
    if (client.right > 61) {
        // Windows may hold a captioned window to a minimum width greater than 60 pixels. Whether
        // there is a strip beside the picture depends on the system, hence the condition.
        EXPECT_EQ(PixelOf(shot, client.right - 1, 10), (COLORREF)0xC0C0C0);
    }
    FreePtr(&shot);
    FreePtr(&small);

    int sw = ProgramState.WorkArea.right, sh = ProgramState.WorkArea.bottom;
    // The picture exceeds the work area by 300 and 200 pixels, so the window has to stop at the
    // work area and scroll the rest.
    void* large = picturetest::PatternDib(sw + 300, sh + 200);
    ASSERT_EQ(ShowViewerPopup("large", large, 0), 1);
    HWND big = nullptr;
    // Stacking order decides which index the new popup has, so it is recognised as the one that is
    // not the small window.
    for (int i = 0; i < 2; i++)
        if (Nth(i) != window)
            big = Nth(i);
    ASSERT_TRUE(big);
    RECT outer;
    GetWindowRect(big, &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, sw);
    EXPECT_EQ(outer.bottom, sh);
    ASSERT_TRUE(FindViewerPopup(big, &r, nullptr));
    GetClientRect(big, &client);
    EXPECT_EQ(r->scrollRangeX, sw + 300 - client.right);
    SendMessageA(big, WM_HSCROLL, SB_PAGEDOWN, 0);
    SendMessageA(big, WM_VSCROLL, SB_LINEDOWN, 0);
    FindViewerPopup(big, &r, nullptr);
    // One page is 100 pixels and one line is 10.
    EXPECT_EQ(r->scrollX, 100);
    EXPECT_EQ(r->scrollY, 10);
    // The mask keeps the position within 15 bits: 100000 & 0x7FFF is 1696. That is still well
    // beyond a range of roughly 300, so the offset must be clamped to the end.
    SendMessageA(big, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100000 & 0x7FFF), 0);
    FindViewerPopup(big, &r, nullptr);
    EXPECT_EQ(r->scrollX, r->scrollRangeX);
    // Going up a page from 10 would give -90, so the offset has to stop at 0.
    SendMessageA(big, WM_VSCROLL, SB_PAGEUP, 0);
    FindViewerPopup(big, &r, nullptr);
    EXPECT_EQ(r->scrollY, 0);
    shot = Shot(big, "viewer-popup-large");
    // With the picture scrolled to its right end, the client's left column shows picture column
    // scrollX.
    EXPECT_EQ(PixelOf(shot, 0, 0), PixelOf(large, r->scrollX, 0));
    FreePtr(&shot);
    FreePtr(&large);
}

TEST_F(ViewerPopupTest, PopupsOwnTheirCopiesAndTheWaitEndsWithTheLast)
{
    void* picture = picturetest::PatternDib(80, 60);
    ASSERT_EQ(ShowViewerPopup("one", picture, 0), 1);
    ASSERT_EQ(ShowViewerPopup("two", picture, 0), 1);
    // The source is freed while both popups are open, so each must paint from its own copy.
    FreePtr(&picture);
    EXPECT_EQ(CountViewerPopups(), 2);
    HWND first = Nth(0), second = Nth(1);
    SendMessageA(first, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(100);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(CountViewerPopups(), 1);
    void* shot = Shot(second, "viewer-popup-second");
    // The original is gone, so the same pattern is generated again as the reference.
    void* again = picturetest::PatternDib(80, 60);
    EXPECT_EQ(PixelOf(shot, 30, 20), PixelOf(again, 30, 20));
    FreePtr(&shot);
    EXPECT_EQ(ShowViewerPopup("none", nullptr, 0), 0);

    // waiting: the call returns once both popups are closed
    std::thread closer([] {
        // The delay gives the waiting popup time to appear. If the search ran dry before then,
        // nothing would close that popup and the wait would not end.
        Sleep(300);
        HWND w;
        // Popups are closed one after another until the class has no window left. The messages are
        // posted so that the thread running the wait handles them, and the pause lets a window
        // disappear before the next search.
        while ((w = FindWindowA("VESTORIN_V10_VIEWER_WND", nullptr)) != nullptr) {
            PostMessageA(w, WM_CLOSE, 0, 0);
            Sleep(100);
        }
    });
    // The last argument 1 asks for the wait. The popup titled "two" is still open, so the call has
    // to outlast that one as well as its own.
    EXPECT_EQ(ShowViewerPopup("wait", again, 1), 1);
    closer.join();
    EXPECT_EQ(CountViewerPopups(), 0);
    FreePtr(&again);
}

} // namespace
