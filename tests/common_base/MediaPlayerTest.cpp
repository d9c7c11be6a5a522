// COMMON's own movie player on a real AVI file: the window it opens, the picture it shows, the end
// of the movie, the stop flag; and the drive queries.
#include "CommonMedia.h"
#include "TestKit.h"
#include <gtest/gtest.h>
#include <vfw.h>
#include <string>
#include <vector>

namespace {

// An uncompressed AVI (32-bit frames) of frames w x h, one colour each, at fps.
bool WriteAvi(const std::string& path, int w, int h, const std::vector<COLORREF>& colours, int fps)
{
    // Pairs with AVIFileExit at the end. The steps between are skipped once ok is false instead of
    // returning early, so the stream and the file are released after a failure too.
    AVIFileInit();
    PAVIFILE file = nullptr;
    DeleteFileA(path.c_str());
    bool ok = AVIFileOpenA(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr) == 0;
    PAVISTREAM stream = nullptr;
    if (ok) {
        AVISTREAMINFOA info = {};
        info.fccType = streamtypeVIDEO;
        info.fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
        // Rate divided by scale gives the frames per second: with fps 10, ten frames last one
        // second.
        info.dwScale = 1;
        info.dwRate = (DWORD)fps;
        info.dwSuggestedBufferSize = (DWORD)(w * 4 * h);
        SetRect(&info.rcFrame, 0, 0, w, h);
        ok = AVIFileCreateStreamA(file, &stream, &info) == 0;
    }
    // The positive height means rows run from the bottom up, which does not matter for frames of
    // one colour. Rows of four-byte pixels are multiples of four already and need no padding.
    BITMAPINFOHEADER bi = { sizeof(bi), w, h, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    int stride = w * 4;
    bi.biSizeImage = (DWORD)(stride * h);
    if (ok)
        ok = AVIStreamSetFormat(stream, 0, &bi, sizeof(bi)) == 0;
    std::vector<unsigned char> bits((size_t)stride * h);
    // One buffer is filled anew for each frame, and the first failed write ends the loop.
    for (size_t f = 0; ok && f < colours.size(); f++) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                unsigned char* p = &bits[(size_t)y * stride + x * 4];
                // Pixels are stored as blue, green, red; the fourth byte stays zero from the
                // vector's construction.
                p[0] = GetBValue(colours[f]);
                p[1] = GetGValue(colours[f]);
                p[2] = GetRValue(colours[f]);
            }
        // Frame f is written as the single sample at position f. Being a key frame, it can be
        // drawn without the ones before it.
        ok = AVIStreamWrite(stream, (LONG)f, 1, bits.data(), (LONG)bits.size(), AVIIF_KEYFRAME, nullptr,
                            nullptr) == 0;
    }
    // The stream is released before the file it belongs to.
    if (stream)
        AVIStreamRelease(stream);
    if (file)
        AVIFileRelease(file);
    AVIFileExit();
    return ok;
}

// The movie's first picture is there: its red over the black of the window. (The test movies have
// 32-bit frames: Wine's MCI draws 24-bit AVI frames wrongly.)
bool MovieDrawn(COLORREF c)
{
    // The limits leave room for colour conversion: the red frames, RGB(230, 20, 20), pass, while
    // the blue ones and a black window fail on red.
    return c != CLR_INVALID && GetRValue(c) > 180 && GetGValue(c) < 60 && GetBValue(c) < 60;
}

// The client area as the window's own DC holds it (what the movie drew), as a BMP of the build.
std::string SaveClient(HWND window, const std::string& name)
{
    RECT r;
    GetClientRect(window, &r);
    int w = r.right, h = r.bottom;
    HDC dc = GetDC(window);
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFOHEADER bi = { sizeof(bi), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    // The bitmap owns the memory bits points to, so the pixels have to be copied out before
    // DeleteObject.
    HBITMAP bmp = CreateDIBSection(dc, (BITMAPINFO*)&bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    // The bitmap must leave the memory context before it can be deleted.
    SelectObject(mem, old);
    // Rows of a bitmap file are padded to four bytes: a width of 5 has 15 bytes of pixels and
    // takes (15 + 3) & ~3 = 16.
    int stride = (w * 3 + 3) & ~3;
    // 0x4D42 is stored low byte first and reads "BM". The pixels begin after both headers, at 14 +
    // 40 = 54, so a client area of 160 x 120 makes a file of 54 + 480 * 120 = 57654 bytes.
    BITMAPFILEHEADER fh = { 0x4D42, (DWORD)(sizeof(fh) + sizeof(bi) + stride * h), 0, 0,
                            (DWORD)(sizeof(fh) + sizeof(bi)) };
    std::string bytes((const char*)&fh, sizeof(fh));
    bytes.append((const char*)&bi, sizeof(bi));
    bytes.append((const char*)bits, (size_t)stride * h);
    std::string path = testkit::ScratchFolder("screens-media") + "\\" + name + ".bmp";
    testkit::WriteFileBytes(path, bytes);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(window, dc);
    return path;
}

// Carries settings to the watching thread and its findings back. There is no lock, so the test
// fills in stop and name before the thread starts and reads the rest after it has ended. The
// centre starts as CLR_INVALID, so a movie that was never seen fails MovieDrawn.
struct Watch {
    HWND window = nullptr;
    RECT client = {};
    COLORREF centre = CLR_INVALID;
    std::string shot;
    int* stop = nullptr;
    const char* name = "common-movie-player";
};

// Runs on a thread of its own because PlayMov returns only when the movie is over, so the calling
// test cannot look at the window meanwhile.
DWORD WINAPI WatchPlayer(void* p)
{
    Watch* w = (Watch*)p;
    w->window = testkit::WaitForWindow("ZelmioMoviePlayer", GetCurrentProcessId(), 10000);
    if (!w->window)
        return 0;
    // The colour is sampled about every 20 ms, until red shows, the window is gone or five seconds
    // have passed.
    DWORD end = GetTickCount() + 5000;
    // the first frame's red shows at the window's centre
    while (GetTickCount() < end && IsWindow(w->window)) {
        GetClientRect(w->window, &w->client);
        HDC dc = GetDC(w->window);
        w->centre = GetPixel(dc, w->client.right / 2, w->client.bottom / 2);
        ReleaseDC(w->window, dc);
        if (MovieDrawn(w->centre))
            break;
        Sleep(20);
    }
    // Both pictures are taken before the stop flag is set, since the flag makes the player close
    // its window.
    w->shot = testkit::SaveScreenshot(w->window, w->name);
    SaveClient(w->window, std::string(w->name) + "-client");
    if (w->stop)
        *w->stop = 1;
    return 0;
}

class MediaPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { root_ = testkit::ScratchFolder("common-media"); }
    void TearDown() override { testkit::RemoveTree(root_); }
    std::string root_;
};

TEST_F(MediaPlayerTest, TheOwnPlayerShowsAMovieInItsSizeAndPlaysItToTheEnd)
{
    std::string avi = root_ + "\\clip.avi";
    // one second: five red frames, five blue ones
    std::vector<COLORREF> colours(5, RGB(230, 20, 20));
    colours.insert(colours.end(), 5, RGB(20, 20, 230));
    ASSERT_TRUE(WriteAvi(avi, 160, 120, colours, 10));
    HWND player = nullptr;
    // A value other than null shows that PreparePlayMov clears the variable itself.
    void* thumbnail = (void*)1;
    // With neither owner nor place the player opens a window of its own whose client area has the
    // movie's size, 160 x 120, as checked through the watcher.
    ASSERT_EQ(1, PreparePlayMov(nullptr, avi.c_str(), &thumbnail, &player, nullptr, 0));
    EXPECT_EQ(nullptr, thumbnail);
    ASSERT_NE(nullptr, player);
    Watch watch;
    HANDLE thread = CreateThread(nullptr, 0, WatchPlayer, &watch, 0, nullptr);
    DWORD started = GetTickCount();
    EXPECT_EQ(1, PlayMov(&player, nullptr));
    DWORD took = GetTickCount() - started;
    // Only after this wait may the fields of watch be read and its stack space be given up.
    testkit::WaitPumping(thread, 10000);
    CloseHandle(thread);
    EXPECT_EQ(nullptr, player);
    EXPECT_FALSE(IsWindow(watch.window)) << "the player closes its window";
    EXPECT_EQ(160, watch.client.right);
    EXPECT_EQ(120, watch.client.bottom);
    EXPECT_TRUE(MovieDrawn(watch.centre)) << std::hex << watch.centre;
    EXPECT_FALSE(watch.shot.empty());
    // Ten frames at ten per second take about 1000 ms. The lower limit allows for the last frame
    // not being held for its full time, the upper one for a slow start.
    EXPECT_GE(took, 700u) << "played to its end";
    EXPECT_LT(took, 8000u);
}

TEST_F(MediaPlayerTest, TheStopFlagEndsAMovieEarly)
{
    std::string avi = root_ + "\\long.avi";
    // 100 frames at ten per second; an end within seven seconds can therefore only come from the
    // flag.
    ASSERT_TRUE(WriteAvi(avi, 64, 48, std::vector<COLORREF>(100, RGB(230, 20, 20)), 10)); // ten seconds
    HWND player = nullptr;
    ASSERT_EQ(1, PreparePlayMov(nullptr, avi.c_str(), nullptr, &player, nullptr, 0));
    int stop = 0;
    Watch watch;
    watch.stop = &stop;
    watch.name = "common-movie-player-stopped";
    HANDLE thread = CreateThread(nullptr, 0, WatchPlayer, &watch, 0, nullptr);
    DWORD started = GetTickCount();
    EXPECT_EQ(1, PlayMov(&player, &stop));
    EXPECT_LT(GetTickCount() - started, 7000u);
    testkit::WaitPumping(thread, 10000);
    CloseHandle(thread);
    EXPECT_EQ(nullptr, player);
    // The watcher set the flag to 1, so 0 shows that PlayMov resets it when it obeys.
    EXPECT_EQ(0, stop);
    EXPECT_TRUE(MovieDrawn(watch.centre)) << std::hex << watch.centre;
}

TEST_F(MediaPlayerTest, GivenAPlaceTheMoviePlaysInAChildOfTheOwner)
{
    std::string avi = root_ + "\\place.avi";
    ASSERT_TRUE(WriteAvi(avi, 32, 24, std::vector<COLORREF>(20, RGB(230, 20, 20)), 10));
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, owner);
    // The place is 220 - 20 = 200 wide and 130 - 30 = 100 high, far from the movie's 32 x 24, so
    // the two sizes cannot be confused.
    RECT place = { 20, 30, 220, 130 };
    HWND player = nullptr;
    ASSERT_EQ(1, PreparePlayMov(owner, avi.c_str(), nullptr, &player, &place, 1));
    EXPECT_EQ(owner, GetParent(player));
    EXPECT_TRUE(GetWindowLongA(player, GWL_STYLE) & WS_CHILD);
    RECT r;
    GetWindowRect(player, &r);
    // GetWindowRect gives screen coordinates, while the place is relative to the owner's client
    // area. The rectangle is converted as two points.
    MapWindowPoints(nullptr, owner, (POINT*)&r, 2);
    EXPECT_EQ(place.left, r.left);
    EXPECT_EQ(place.top, r.top);
    EXPECT_EQ(200, r.right - r.left) << "the place, not the movie's size";
    EXPECT_EQ(100, r.bottom - r.top);
    int stop = 1; // stopped before it begins: it ends at once and closes
    EXPECT_EQ(1, PlayMov(&player, &stop));
    EXPECT_EQ(nullptr, player);
    EXPECT_EQ(nullptr, FindWindowExA(owner, nullptr, "ZelmioMoviePlayer", nullptr));
    DestroyWindow(owner);
}

TEST_F(MediaPlayerTest, FilesThatAreNoMoviesAreNotOpened)
{
    std::string text = root_ + "\\no.avi";
    ASSERT_TRUE(testkit::WriteFileBytes(text, "not a movie"));
    // Starts as a value other than null to show that a failed call clears it, which PlayMov then
    // answers with 0.
    HWND player = (HWND)1;
    EXPECT_EQ(0, PreparePlayMov(nullptr, text.c_str(), nullptr, &player, nullptr, 0));
    EXPECT_EQ(nullptr, player);
    EXPECT_EQ(0, PreparePlayMov(nullptr, (root_ + "\\missing.avi").c_str(), nullptr, &player, nullptr, 0));
    EXPECT_EQ(0, PlayMov(&player, nullptr));
    // A movie that fails to open must not leave its player window behind.
    EXPECT_EQ(nullptr, FindWindowA("ZelmioMoviePlayer", nullptr));
}

TEST(CommonDrives, TheSystemDriveIsFixedAndListed)
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    // Three characters and the closing zero, the form in which the drive list holds its entries
    // too.
    char root[4] = { windows[0], ':', '\\', 0 };
    EXPECT_EQ(DRIVE_FIXED, MyGetDriveType(root));
    EXPECT_EQ(DRIVE_FIXED, MyGetDriveType(windows)); // any path of the drive
    EXPECT_EQ(0, MyGetDriveType(""));
    char roots[128];
    int n = MyGetLogicalDriveStrings(sizeof(roots), roots);
    ASSERT_GT(n, 0);
    bool listed = false;
    // Entries are four bytes apart, for instance "C:\" and a zero, and k + 3 < n keeps the last
    // byte read within the returned length. Clearing bit 0x20 makes the drive letters compare
    // without regard to case: 'c' is 0x63 and becomes 0x43.
    for (int k = 0; k + 3 < n; k += 4)
        listed |= (roots[k] & ~0x20) == (root[0] & ~0x20) && roots[k + 1] == ':' && roots[k + 3] == 0;
    EXPECT_TRUE(listed);
    // A path without a drive is refused, and the number must then stay as the caller had it.
    int32_t id = 12345;
    EXPECT_EQ(0, GetMediaId("relative\\path", &id));
    EXPECT_EQ(12345, id);
}

} // namespace
