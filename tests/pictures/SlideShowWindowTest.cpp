// A slide show running for real under Xvfb: the settings dialog, the title screen, successive
// pictures with a transition between them, the panel, and what Esc leaves behind.
#include "SlideShow.h"
#include "SlideShowSettings.h"
#include "SlideShowIds.h"
#include "PictureFixtures.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "ProgramState.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace picturetest;

namespace {

const COLORREF Red = RGB(220, 30, 30), Blue = RGB(30, 40, 210), Green = RGB(30, 190, 60);

std::string SolidPicture(const std::string& folder, const char* name, int w, int h, COLORREF c)
{
    std::string path = folder + "\\" + name;
    void* dib = CreateDib(w, h, 24, c);
    int ok = SaveImage(path.c_str(), dib, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 0);
    FreePtr(&dib);
    return ok ? path : "";
}

// The screen as it is now (or only its middle, which is quicker to take), as a DIB (the caller's).
void* ScreenShot(bool middleOnly = false)
{
    HDC screen = GetDC(nullptr);
    int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    int w = middleOnly ? 200 : W, h = middleOnly ? 140 : H;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, (W - w) / 2, (H - h) / 2, SRCCOPY);
    SelectObject(memory, old);
    void* dib = DibFromBitmap(bitmap, nullptr, 0);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return dib;
}

bool Near(COLORREF a, COLORREF b, int tolerance = 12)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// How many of a grid of points over the middle of the screen, where the pictures lie, show the colour.
int PointsOf(const void* dib, COLORREF c, int* total = nullptr)
{
    SIZE s;
    GetDibSize(dib, &s);
    int n = 0, all = 0;
    for (int y = s.cy / 2 - 60; y <= s.cy / 2 + 60; y += 12)
        for (int x = s.cx / 2 - 80; x <= s.cx / 2 + 80; x += 16, all++)
            n += Near(PixelOf(dib, x, y), c);
    if (total)
        *total = all;
    return n;
}

bool ScreenShows(COLORREF c)
{
    void* shot = ScreenShot();
    int total = 0, n = shot ? PointsOf(shot, c, &total) : 0;
    FreePtr(&shot);
    return total > 0 && n == total;
}

bool WaitUntil(int ms, const std::function<bool()>& condition)
{
    DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
        if (condition())
            return true;
        Sleep(20);
    }
    return condition();
}

BOOL CALLBACK FindSettingsDialog(HWND w, LPARAM p)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char name[32];
    if (pid == GetCurrentProcessId() && IsWindowVisible(w) && GetClassNameA(w, name, sizeof(name)) &&
        strcmp(name, "#32770") == 0 && GetDlgItem(w, IDC_SLIDESHOW_INTERVAL)) {
        *(HWND*)p = w;
        return FALSE;
    }
    return TRUE;
}

HWND FindDialog()
{
    HWND found = nullptr;
    EnumWindows(FindSettingsDialog, (LPARAM)&found);
    return found;
}

std::string ScreenSaverRegistryValue()
{
    char value[16] = "";
    DWORD size = sizeof(value);
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    RegQueryValueExA(key, "ScreenSaveActive", nullptr, nullptr, (BYTE*)value, &size);
    RegCloseKey(key);
    return value;
}

BOOL ScreenSaverActive()
{
    BOOL active = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    return active;
}

std::string ShelfFolder;
const char* TestShelfFolder()
{
    return ShelfFolder.c_str();
}

// A front cover for album 0 of the shelf: a cream board with a darker border.
void WriteFrontCover(const std::string& shelf)
{
    std::string album = shelf + "\\0";
    CreateDirectoryA(album.c_str(), nullptr);
    void* cover = CreateDib(300, 400, 24, RGB(120, 70, 40));
    void* board = CreateDib(280, 380, 24, RGB(236, 226, 200));
    RECT inside = { 10, 10, 290, 390 };
    DibSyn(&cover, &inside, board, 100, (COLORREF)-1);
    SaveImage((album + "\\@FrCvr@").c_str(), cover, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 0);
    FreePtr(&board);
    FreePtr(&cover);
}

class SlideShowWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = testkit::ScratchFolder("slideshow-window");
        ProgramState.Instance = GetModuleHandleA(nullptr);
        ProgramState.DataFolderWritable = 1;
        lstrcpynA(ProgramState.DataFolder, folder.c_str(), MAX_PATH);
        lstrcpynA(ProgramState.ProfilePath, (folder + "\\Profile.dat").c_str(), MAX_PATH);
        testkit::WriteFileBytes(ProgramState.ProfilePath, "[common]\r\nPcdSize=3\r\n");
        screen.cx = GetSystemMetrics(SM_CXSCREEN);
        screen.cy = GetSystemMetrics(SM_CYSCREEN);
        ProgramState.ScreenSize = screen;
    }
    void TearDown() override
    {
        FreeAlbums();
        AlbumStoreHost.GetShelfAlbumFolder = nullptr;
    }
    void StoreSettings(const SlideShowSettings& s)
    {
        WritePrivateProfileStructA("SlideShow", "Data1", (LPVOID)&s, sizeof(s), ProgramState.ProfilePath);
    }
    SlideShowSettings Settings()
    {
        SlideShowSettings s = {};
        SetSlideShowDefaults(&s);
        s.Interval = 2;
        s.PlayBgm = 0;
        s.PlayFrameSounds = 0;
        return s;
    }
    std::string folder;
    SIZE screen;
};

TEST_F(SlideShowWindowTest, PicturesFollowThroughATransitionAndEscRestoresTheDesktop)
{
    std::vector<std::string> paths = {
        SolidPicture(folder, "red.bmp", 240, 180, Red),
        SolidPicture(folder, "blue.bmp", 240, 180, Blue),
        SolidPicture(folder, "green.bmp", 120, 90, Green),
    };
    ShelfFolder = folder + "\\shelf";
    CreateDirectoryA(ShelfFolder.c_str(), nullptr);
    WriteFrontCover(ShelfFolder);
    AlbumStoreHost.GetShelfAlbumFolder = TestShelfFolder;
    AlbumRecord* album = MakeAlbum(paths);
    lstrcpyA(album->title, "Summer holiday by the sea");
    GetDefFont(&album->AbmBkTtlF, 16);
    SlideShowSettings s = Settings();
    s.Effects = 0; // switched on below for the one change that is to run through a transition
    StoreSettings(s);

    // The screen saver is on, and the user's setting must stay so whatever happens to the show.
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_UPDATEINIFILE);
    ASSERT_TRUE(ScreenSaverActive());
    std::string savedValue = ScreenSaverRegistryValue();

    std::atomic<bool> dialogSeen{ false }, titleSeen{ false }, redSeen{ false }, blueSeen{ false },
        between{ false }, greenSeen{ false }, saverOffDuring{ false }, registryKept{ false },
        panelSeen{ false }, closedByEsc{ false };
    std::thread watcher([&] {
        HWND dialog = nullptr;
        WaitUntil(10000, [&] { return (dialog = FindDialog()) != nullptr; });
        if (!dialog)
            return;
        dialogSeen = true;
        Sleep(300);
        testkit::SaveScreenshot(dialog, "slideshow-settings-dialog");
        testkit::PressButton(dialog, IDOK);
        if (!WaitUntil(10000, [] { return GetSlideShowWindow() != nullptr; }))
            return;
        HWND show = GetSlideShowWindow();
        // the title screen and the panel stand once the window has painted
        WaitUntil(5000, [&] {
            void* shot = ScreenShot();
            bool ok = shot && IsWindowVisible(GetSlideShowPanelWindow()) &&
                      Near(PixelOf(shot, screen.cx / 2 - 120, (screen.cy - 400) / 2 + 20), RGB(236, 226, 200));
            FreePtr(&shot);
            return ok;
        });
        titleSeen = !ScreenShows(Red) && !ScreenShows(Blue);
        if (void* shot = ScreenShot()) {
            // the front cover's board in the middle of the screen, the background around it
            int coverTop = (screen.cy - 400) / 2;
            titleSeen = titleSeen &&
                        Near(PixelOf(shot, screen.cx / 2 - 120, coverTop + 20), RGB(236, 226, 200)) &&
                        Near(PixelOf(shot, 20, 20), RGB(0, 0, 0));
            SavePng(shot, "slideshow-title-screen");
            FreePtr(&shot);
        }
        testkit::SaveScreenshot(show, "slideshow-title");
        panelSeen = IsWindowVisible(GetSlideShowPanelWindow()) != FALSE;
        saverOffDuring = !ScreenSaverActive();
        registryKept = ScreenSaverRegistryValue() == savedValue;
        // play: the first picture comes at once
        PostMessageA(show, WM_KEYDOWN, VK_RETURN, 0);
        redSeen = WaitUntil(30000, [] { return ScreenShows(Red); });
        Sleep(200);
        if (void* shot = ScreenShot()) {
            SavePng(shot, "slideshow-first-picture");
            FreePtr(&shot);
        }
        // the next picture after the interval, through frames that are neither picture (some
        // transitions take half a minute at this size on a busy machine, some are over at once:
        // when none was caught, the keys step back and forth through more of them)
        SlideShowConfig.Effects = 1;
        COLORREF target = Blue;
        for (int attempt = 0; attempt < 6 && !between; attempt++) {
            if (attempt > 0)
                PostMessageA(show, WM_KEYDOWN, target == Blue ? VK_RIGHT : VK_LEFT, 0);
            DWORD end = GetTickCount() + 90000;
            bool reached = false;
            while (GetTickCount() < end && !reached) {
                void* shot = ScreenShot(true);
                if (!shot)
                    continue;
                int total = 0, red = PointsOf(shot, Red, &total), blue = PointsOf(shot, Blue);
                if (red < total && blue < total && !between) {
                    between = true;
                    SavePng(shot, "slideshow-transition");
                }
                reached = PointsOf(shot, target) == total;
                FreePtr(&shot);
            }
            if (reached && target == Blue && !blueSeen) {
                blueSeen = true;
                if (void* shot = ScreenShot()) {
                    SavePng(shot, "slideshow-second-picture");
                    FreePtr(&shot);
                }
            }
            target = target == Blue ? Red : Blue;
        }
        // a step forward by key: the small picture, centred on the background
        SlideShowConfig.Effects = 0;
        for (int i = 0; i < 2; i++) {
            SlideShowStatus st;
            GetSlideShowStatus(&st);
            if (st.position < 2)
                PostMessageA(show, WM_KEYDOWN, VK_RIGHT, 0);
            Sleep(300);
        }
        greenSeen = WaitUntil(40000, [&] {
            void* shot = ScreenShot();
            bool ok = shot && Near(PixelOf(shot, screen.cx / 2, screen.cy / 2), Green) &&
                      Near(PixelOf(shot, screen.cx / 2 - 70, screen.cy / 2), RGB(0, 0, 0));
            if (ok)
                SavePng(shot, "slideshow-small-picture");
            FreePtr(&shot);
            return ok;
        });
        // Esc once the transition is over (a key during one only breaks the transition off)
        WaitUntil(30000, [] {
            SlideShowStatus s;
            GetSlideShowStatus(&s);
            return !s.transition;
        });
        Sleep(300);
        PostMessageA(show, WM_KEYDOWN, VK_ESCAPE, 0);
        closedByEsc = WaitUntil(10000, [] { return GetSlideShowWindow() == nullptr; });
        if (!closedByEsc)
            PostMessageA(show, WM_CLOSE, 0, 0); // so that a failing run still ends
    });
    EXPECT_EQ(RunSlideShow(nullptr, SLIDESHOW_MODE_NORMAL, album), 1);
    watcher.join();
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(titleSeen);
    EXPECT_TRUE(panelSeen);
    EXPECT_TRUE(redSeen);
    EXPECT_TRUE(between);
    EXPECT_TRUE(blueSeen);
    EXPECT_TRUE(greenSeen);
    EXPECT_TRUE(closedByEsc);
    EXPECT_TRUE(saverOffDuring);
    EXPECT_TRUE(registryKept) << "the show must not write the screen saver's setting";
    EXPECT_EQ(GetSlideShowWindow(), nullptr);
    EXPECT_TRUE(ScreenSaverActive());
    EXPECT_EQ(ScreenSaverRegistryValue(), savedValue);
    // the accepted dialog wrote the settings back
    SlideShowSettings stored = {};
    ASSERT_TRUE(
        GetPrivateProfileStructA("SlideShow", "Data1", &stored, sizeof(stored), ProgramState.ProfilePath));
    EXPECT_EQ(stored.Interval, 2);
    EXPECT_EQ(stored.Effects, 0);
}

TEST_F(SlideShowWindowTest, AutomaticShowStartsByItselfSkipsABrokenPictureAndClosesAtTheEnd)
{
    std::string broken = folder + "\\broken.jpg";
    testkit::WriteFileBytes(broken, std::string("\xFF\xD8\xFF\xE0 not really a picture", 24));
    std::vector<std::string> paths = {
        SolidPicture(folder, "red.bmp", 200, 100, Red),
        "",
        broken,
        SolidPicture(folder, "blue.bmp", 200, 100, Blue),
    };
    AlbumRecord* album = MakeAlbum(paths);
    SlideShowSettings s = Settings();
    s.Interval = 2; // long enough for the screen to be read while each picture stands
    s.Effects = 0;
    s.EnlargeSmall = 1;
    StoreSettings(s);
    std::atomic<bool> redSeen{ false }, blueSeen{ false }, panelHidden{ false };
    std::thread watcher([&] {
        if (!WaitUntil(10000, [] { return GetSlideShowWindow() != nullptr; }))
            return;
        panelHidden = !IsWindowVisible(GetSlideShowPanelWindow());
        redSeen = WaitUntil(10000, [] { return ScreenShows(Red); });
        blueSeen = WaitUntil(10000, [] { return ScreenShows(Blue); });
    });
    DWORD start = GetTickCount();
    EXPECT_EQ(RunSlideShow(nullptr, SLIDESHOW_MODE_AUTOMATIC, album), 1);
    watcher.join();
    EXPECT_TRUE(panelHidden);
    EXPECT_TRUE(redSeen);
    EXPECT_TRUE(blueSeen);
    EXPECT_LT(GetTickCount() - start, 20000u);
    EXPECT_EQ(GetSlideShowWindow(), nullptr);
}

// Rows of the bottom part of the screen that show the caption colour: the first and last, -1 when none.
void CaptionRows(const void* shot, COLORREF c, int* top, int* bottom)
{
    SIZE s;
    GetDibSize(shot, &s);
    *top = *bottom = -1;
    for (int y = s.cy * 2 / 3; y < s.cy; y++)
        for (int x = 0; x < s.cx; x += 2)
            if (Near(PixelOf(shot, x, y), c, 40)) {
                if (*top < 0)
                    *top = y;
                *bottom = y;
                break;
            }
}

// A frame's text stands at the bottom of the screen; one too wide for the screen is broken into
// lines there, the block still ending at the bottom.
TEST_F(SlideShowWindowTest, CaptionsStandAtTheBottomBrokenToTheScreensWidth)
{
    std::vector<std::string> paths = {
        SolidPicture(folder, "red.bmp", 240, 180, Red),
        SolidPicture(folder, "blue.bmp", 240, 180, Blue),
    };
    std::string kana;
    for (int i = 0; i < 160; i++)
        kana += "\x82\xa0\x82\xa2"; // far wider than the screen at the caption's size
    testkit::WriteFileBytes(folder + "\\red.txt", "\x82\xa0\x82\xa2 short");
    testkit::WriteFileBytes(folder + "\\blue.txt", kana);
    AlbumRecord* album = MakeAlbum(paths);
    SlideShowSettings s = Settings();
    s.Effects = 0;
    s.ShowCaptions = 1;
    s.CaptionColour = RGB(255, 255, 0);
    StoreSettings(s);
    void* shots[2] = {};
    std::thread watcher([&] {
        if (!WaitUntil(10000, [] { return GetSlideShowWindow() != nullptr; }))
            return;
        const COLORREF colours[2] = { Red, Blue };
        for (int k = 0; k < 2; k++)
            if (WaitUntil(10000, [&] { return ScreenShows(colours[k]); })) {
                Sleep(200);
                shots[k] = ScreenShot();
            }
    });
    EXPECT_EQ(RunSlideShow(nullptr, SLIDESHOW_MODE_AUTOMATIC, album), 1);
    watcher.join();
    ASSERT_TRUE(shots[0] && shots[1]);
    SavePng(shots[1], "slideshow-caption-lines");
    int shortTop, shortBottom, longTop, longBottom;
    CaptionRows(shots[0], RGB(255, 255, 0), &shortTop, &shortBottom);
    CaptionRows(shots[1], RGB(255, 255, 0), &longTop, &longBottom);
    ASSERT_GE(shortTop, 0);
    ASSERT_GE(longTop, 0);
    int line = shortBottom - shortTop + 1;
    EXPECT_GE(screen.cy - shortBottom, 1);
    EXPECT_LT(screen.cy - shortBottom, 3 * line) << "at the bottom";
    EXPECT_GE(longBottom - longTop + 1, 2 * line) << "the long text takes more than one line";
    EXPECT_LT(abs(longBottom - shortBottom), line) << "its block also ends at the bottom";
    // nothing beyond the file's end is drawn: the short caption is as wide as its text
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectA(&s.CaptionFont);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE text = {};
    GetTextExtentPoint32A(dc, "\x82\xa0\x82\xa2 short", 10, &text);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    int left = screen.cx, right = -1;
    for (int y = shortTop; y <= shortBottom; y++)
        for (int x = 0; x < screen.cx; x++)
            if (Near(PixelOf(shots[0], x, y), RGB(255, 255, 0), 40)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_LE(right - left + 1, text.cx + 2);
    FreePtr(&shots[0]);
    FreePtr(&shots[1]);
}

TEST_F(SlideShowWindowTest, AnAlbumWithoutPicturesShowsNothing)
{
    AlbumRecord* album = MakeAlbum({ "", "" });
    StoreSettings(Settings());
    EXPECT_EQ(RunSlideShow(nullptr, SLIDESHOW_MODE_AUTOMATIC, album), 1);
    EXPECT_EQ(GetSlideShowWindow(), nullptr);
    EXPECT_EQ(RunSlideShow(nullptr, SLIDESHOW_MODE_NORMAL, nullptr), 1);
}

} // namespace
