// The screen saver: the album command that writes its album and makes it the user's screen saver,
// and ZELMIO.SCR itself started as the system starts it, showing the album's pictures full screen
// and ending on input.
#include "AlbumStoreFixture.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumOutputCommands.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TestKit.h"
#include "Common.h"
#include <string.h>

namespace {

// Tests the screen saver from both ends: MakeScreenSaver is called in this process, and the saver
// is then started as a process of its own. The fixture gives each test an install folder with
// copies of the program and its library, and puts the user's registered saver back afterwards. A
// typical test builds an album of coloured pictures, stores the slide show settings, makes the
// saver, starts it and reads the colour at the centre of the real screen. Settings must be stored
// before Start, and each successful Start needs a Finish.
std::string ProgramFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *strrchr(path, '\\') = 0;
    return path;
}

// Gives the text in the code page of the Japanese messages, for comparing with what the ANSI
// window functions return. The length of -1 takes the ending zero along, so out is a finished
// string.
std::string Cp932(const wchar_t* text)
{
    char out[1024] = "";
    WideCharToMultiByte(932, 0, text, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

// Reads the user's current saver from the registry. A missing key and a missing value both come
// back as an empty string.
std::string Registered()
{
    char value[MAX_PATH] = "";
    DWORD size = sizeof(value);
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    RegQueryValueExA(key, "SCRNSAVE.EXE", nullptr, nullptr, (BYTE*)value, &size);
    RegCloseKey(key);
    return value;
}

// The same file can be written with short 8.3 names or long ones, so both sides of a comparison go
// through here. The file has to exist, because the long names are looked up on the disk.
std::string LongForm(const std::string& path)
{
    char out[MAX_PATH] = "";
    GetLongPathNameA(path.c_str(), out, MAX_PATH);
    return out;
}

// Reads the screen itself and not a window, so it sees what another process has drawn there.
COLORREF ScreenCentre()
{
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
    ReleaseDC(nullptr, screen);
    return c;
}

// Each channel may be off by up to 23: for a red of 220 anything from 197 to 243 passes. The
// album's red and blue differ by 190 in two channels and cannot be mixed up.
bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) < 24 && abs(GetGValue(a) - GetGValue(b)) < 24 &&
           abs(GetBValue(a) - GetBValue(b)) < 24;
}

// The centre of the screen shows colour within the time; false after it.
bool WaitForCentre(COLORREF colour, int timeoutMs)
{
    // Counts the sleeps and not the clock: 5000 ms means 100 looks at the screen, and the real
    // time is a little longer.
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (Near(ScreenCentre(), colour))
            return true;
        Sleep(50);
    }
    return false;
}

class ScreenSaverTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        // The base class comes first because root_, from which the install folder's path is built,
        // is its member.
        AlbumStoreTest::SetUp();
        install_ = root_ + "\\install";
        lstrcpynA(ProgramState.DataFolder, install_.c_str(), MAX_PATH);
        saver_ = install_ + "\\ZELMIO.SCR";
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\ZELMIO.SCR").c_str(), saver_.c_str(), FALSE));
        // Windows looks for a program's libraries in the program's own folder first, so the
        // library is copied next to the saver.
        ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\COMMON.DLL").c_str(), (install_ + "\\COMMON.DLL").c_str(),
                              FALSE));
        // Taken before a test can register anything; TearDown writes this value back.
        saved_ = Registered();
    }
    void TearDown() override
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_SET_VALUE, &key) ==
            ERROR_SUCCESS) {
            // The size of a REG_SZ value includes the ending zero, hence the + 1.
            RegSetValueExA(key, "SCRNSAVE.EXE", 0, REG_SZ, (const BYTE*)saved_.c_str(),
                           (DWORD)saved_.size() + 1);
            RegCloseKey(key);
        }
        AlbumStoreTest::TearDown();
    }
    // An album of a red picture, a file that is no picture and a blue picture.
    AlbumRecord* ColourAlbum()
    {
        AlbumRecord* album = AddAlbum(4, "saver");
        MakeEmptyFrames(album, 4, 4);
        const struct {
            const char* name;
            COLORREF colour; // -1: bytes that do not decode
        } items[] = { { "red.bmp", RGB(220, 30, 30) },
                      { "broken.jpg", (COLORREF)-1 },
                      { "blue.bmp", RGB(30, 30, 220) } };
        for (int i = 0; i < 3; i++) {
            PutItem(album, i, items[i].name);
            // The broken item keeps the file as PutItem leaves it. The other two get a real bitmap
            // under the same name.
            if (items[i].colour == (COLORREF)-1)
                continue;
            char path[MAX_PATH];
            GetAlbumFolder(album, path);
            CatPath(path, items[i].name);
            // Smaller than the screen, so that the centre shows the picture and the corners show
            // the background.
            void* dib = CreateDib(320, 240, 24, items[i].colour);
            EXPECT_TRUE(SaveDib(path, dib));
            FreePtr(&dib);
        }
        // Written last, when the items and their files are in place.
        EXPECT_TRUE(WriteAlbumIndex(album, 0, 0, 1));
        return album;
    }
    // The slide show's stored settings as the saver reads them: interval, no transitions.
    void StoreSlideShowInterval(int seconds)
    {
        // The interval in seconds stands in the first four bytes. The rest stays zero, including
        // the number at offset 12 that turns transitions on.
        uint8_t record[116] = {};
        int32_t interval = seconds;
        memcpy(record, &interval, 4);
        // Windows stores the bytes as hex digits with a checksum, and reading them back works only
        // with the same size.
        ASSERT_TRUE(WritePrivateProfileStructA("SlideShow", "Data1", record, sizeof(record),
                                               (install_ + "\\Profile.dat").c_str()));
    }
    bool Start(const char* args, PROCESS_INFORMATION* process)
    {
        STARTUPINFOA start = {};
        start.cb = sizeof(start);
        // The quotes keep a path with spaces together as one argument. On success the caller owns
        // the two handles in process and gives them to Finish.
        std::string line = "\"" + saver_ + "\" " + args;
        return CreateProcessA(saver_.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, install_.c_str(),
                              &start, process) != 0;
    }
    static void Finish(PROCESS_INFORMATION* process)
    {
        // Ends the saver just when it is still running, as it is after tests that send no input;
        // the handles are closed either way.
        if (WaitForSingleObject(process->hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(process->hProcess, 9);
        CloseHandle(process->hThread);
        CloseHandle(process->hProcess);
    }
    std::string install_, saver_, saved_;
};

TEST_F(ScreenSaverTest, MakingTheScreenSaverWritesItsAlbumAndRegistersTheProgram)
{
    AlbumRecord* album = ColourAlbum();
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    // copies an older version left in the Windows folder: ours goes, another program's stays
    std::string ourOld = std::string(windows) + "\\ZELMIO.SCR",
                foreign = std::string(windows) + "\\COMMON.DLL";
    ASSERT_TRUE(CopyFileA(saver_.c_str(), ourOld.c_str(), FALSE));
    // A COMMON.DLL already in the Windows folder is used as it is. Otherwise a small file is put
    // there for the test and deleted at the end.
    bool foreignWasThere = Exists(foreign);
    if (!foreignWasThere) {
        ASSERT_TRUE(WriteAll(foreign, "MZ another program's library"));
    }
    {
        // The watcher must be there before the call, which does not return until its message box
        // is answered. The braces end it before the results are checked.
        MessageBoxWatcher boxes;
        EXPECT_EQ(MakeScreenSaver(nullptr, album), 1);
        EXPECT_TRUE(boxes.Saw(IDS_SCREEN_SAVER_MADE));
    }
    EXPECT_TRUE(Exists(install_ + "\\ss.abm"));
    EXPECT_EQ(LongForm(Registered()), LongForm(saver_));
    EXPECT_FALSE(Exists(ourOld));
    EXPECT_TRUE(Exists(foreign));
    if (!foreignWasThere)
        DeleteFileA(foreign.c_str());
}

TEST_F(ScreenSaverTest, AMissingProgramOrAnEmptyAlbumIsToldAndNothingRegistered)
{
    AlbumRecord* album = ColourAlbum();
    // An album with frames but no pictures. It is tried while the program file is still there, so
    // that the refusal comes from the album; after the file is deleted the good album fails
    // because of the program.
    AlbumRecord* empty = AddAlbum(4, "empty");
    MakeEmptyFrames(empty, 4, 4);
    ASSERT_TRUE(WriteAlbumIndex(empty, 0, 0, 1));
    const std::string before = Registered();
    {
        MessageBoxWatcher boxes;
        EXPECT_EQ(MakeScreenSaver(nullptr, empty), 1);
        EXPECT_TRUE(boxes.Saw(IDS_NO_USABLE_PICTURE));
    }
    EXPECT_FALSE(Exists(install_ + "\\ss.abm"));
    ASSERT_TRUE(DeleteFileA(saver_.c_str()));
    {
        MessageBoxWatcher boxes;
        EXPECT_EQ(MakeScreenSaver(nullptr, album), 0);
        ASSERT_FALSE(boxes.Texts().empty());
        EXPECT_NE(boxes.Texts()[0].find("ZELMIO.SCR"), std::string::npos) << boxes.Texts()[0];
    }
    EXPECT_EQ(Registered(), before);
}

TEST_F(ScreenSaverTest, StartedWithSItShowsThePicturesInTurnPassingOverOnesThatDoNotDecode)
{
    AlbumRecord* album = ColourAlbum();
    // One second per picture, so that red, blue and red again come up within the waits below. The
    // broken second picture must not take a turn of its own on the screen.
    StoreSlideShowInterval(1);
    {
        MessageBoxWatcher boxes;
        ASSERT_EQ(MakeScreenSaver(nullptr, album), 1);
    }
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(Start("/s", &process));
    HWND window = testkit::WaitForWindow("ZelmioScreenSaver", process.dwProcessId, 20000);
    ASSERT_TRUE(window);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(WaitForCentre(RGB(220, 30, 30), 10000)) << "the first picture";
    testkit::SaveScreenshot(window, "screensaver-first");
    EXPECT_TRUE(WaitForCentre(RGB(30, 30, 220), 5000)) << "the third picture, the second does not decode";
    testkit::SaveScreenshot(window, "screensaver-second");
    EXPECT_TRUE(WaitForCentre(RGB(220, 30, 30), 5000)) << "round again";
    // the corner is the background: the pictures keep their size
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(Near(GetPixel(screen, 5, 5), RGB(0, 0, 0)));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), (DWORD)WAIT_TIMEOUT) << "still running without input";
    // after a change of the display it covers the screen again
    SetWindowPos(window, nullptr, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageA(window, WM_DISPLAYCHANGE, 24,
                 MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    for (int i = 0; i < 100 && GetWindowRect(window, &r) && r.right - r.left != GetSystemMetrics(SM_CXSCREEN);
         i++)
        Sleep(20);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), (DWORD)WAIT_TIMEOUT);
    Finish(&process);
}

TEST_F(ScreenSaverTest, InputEndsIt)
{
    AlbumRecord* album = ColourAlbum();
    // Long enough for the first picture to stay up, so a change of picture does not get in the way
    // of the input.
    StoreSlideShowInterval(30);
    {
        MessageBoxWatcher boxes;
        ASSERT_EQ(MakeScreenSaver(nullptr, album), 1);
    }
    const struct {
        const char* what;
        UINT message;
        WPARAM wp;
        POINT offset; // a mouse move: from the pointer's place by this much
        bool ends;
    } cases[] = {
        { "key", WM_KEYDOWN, VK_SHIFT, {}, true },
        { "click", WM_LBUTTONDOWN, MK_LBUTTON, {}, true },
        { "mouse moved far", WM_MOUSEMOVE, 0, { 40, 0 }, true },
        { "mouse trembling", WM_MOUSEMOVE, 0, { 2, -1 }, false },
    };
    for (const auto& c : cases) {
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(Start("/s", &process)) << c.what;
        HWND window = testkit::WaitForWindow("ZelmioScreenSaver", process.dwProcessId, 20000);
        ASSERT_TRUE(window) << c.what;
        // Input is sent when the first picture is up, so the saver is known to be past its start.
        EXPECT_TRUE(WaitForCentre(RGB(220, 30, 30), 10000)) << c.what;
        if (c.message == WM_MOUSEMOVE) {
            // the saver takes the pointer's place as it finds it; the window covers the screen
            POINT at;
            GetCursorPos(&at);
            // The first move names the place where the pointer already is and must not count as
            // movement. With the pointer at (400, 300) the far case then posts (440, 300) and ends
            // the saver; the trembling one posts (402, 299) and does not.
            PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
            PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + c.offset.x, at.y + c.offset.y));
        } else {
            PostMessageA(window, c.message, c.wp, 0);
        }
        // A saver that ends is noticed at once, so the 10 seconds are just a limit. One that must
        // go on costs the full 1.5 seconds.
        DWORD waited = WaitForSingleObject(process.hProcess, c.ends ? 10000 : 1500);
        EXPECT_EQ(waited, c.ends ? (DWORD)WAIT_OBJECT_0 : (DWORD)WAIT_TIMEOUT) << c.what;
        Finish(&process);
    }
}

TEST_F(ScreenSaverTest, WithoutItsAlbumItCoversTheScreenInBlackAndStillEndsOnInput)
{
    const struct {
        const char* what;
        std::string bytes; // of ss.abm; empty: no file
    } cases[] = { { "no album file", "" }, { "not an album file", "EXalb12 but nothing behind it" } };
    for (const auto& c : cases) {
        // Clears away what the case before may have left, so each case starts without an album.
        DeleteFileA((install_ + "\\ss.abm").c_str());
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteAll(install_ + "\\ss.abm", c.bytes));
        }
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(Start("/s", &process)) << c.what;
        HWND window = testkit::WaitForWindow("ZelmioScreenSaver", process.dwProcessId, 20000);
        ASSERT_TRUE(window) << c.what;
        EXPECT_TRUE(WaitForCentre(RGB(0, 0, 0), 5000)) << c.what;
        PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), (DWORD)WAIT_OBJECT_0) << c.what;
        Finish(&process);
    }
}

TEST_F(ScreenSaverTest, WithTransitionsThePicturesStillFollowEachOther)
{
    ASSERT_TRUE(testkit::CopyTree(testkit::DistDir() + "\\TRANS", install_ + "\\TRANS"));
    AlbumRecord* album = ColourAlbum();
    uint8_t record[116] = {};
    int32_t interval = 1, effects = 1;
    memcpy(record, &interval, 4);
    // The number at offset 12 switches transitions on. StoreSlideShowInterval leaves it at zero,
    // so the record is built here.
    memcpy(record + 12, &effects, 4);
    ASSERT_TRUE(WritePrivateProfileStructA("SlideShow", "Data1", record, sizeof(record),
                                           (install_ + "\\Profile.dat").c_str()));
    {
        MessageBoxWatcher boxes;
        ASSERT_EQ(MakeScreenSaver(nullptr, album), 1);
    }
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(Start("/s", &process));
    HWND window = testkit::WaitForWindow("ZelmioScreenSaver", process.dwProcessId, 20000);
    ASSERT_TRUE(window);
    EXPECT_TRUE(WaitForCentre(RGB(220, 30, 30), 10000));
    // A little more than the interval of one second, so that the screenshot falls into the change
    // from red to blue.
    Sleep(1100);
    testkit::SaveScreenshot(window, "screensaver-transition");
    EXPECT_TRUE(WaitForCentre(RGB(30, 30, 220), 20000)) << "the next picture after its transition";
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), (DWORD)WAIT_TIMEOUT);
    Finish(&process);
}

TEST_F(ScreenSaverTest, ThePreviewLivesInTheGivenWindowUntilItCloses)
{
    AlbumRecord* album = ColourAlbum();
    StoreSlideShowInterval(30);
    {
        MessageBoxWatcher boxes;
        ASSERT_EQ(MakeScreenSaver(nullptr, album), 1);
    }
    HWND parent = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100,
                                  100, 152, 112, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent);
    PROCESS_INFORMATION process = {};
    // The saver gets the parent's window handle as a decimal number after /p.
    ASSERT_TRUE(Start(("/p " + std::to_string((uintptr_t)parent)).c_str(), &process));
    HWND child = nullptr;
    for (int i = 0; i < 200 && !child; i++) {
        // A child window made by another process sends messages to its parent. This thread has to
        // handle them while it waits, or the two processes could block each other.
        testkit::PumpMessages(50);
        child = FindWindowExA(parent, nullptr, "ZelmioScreenSaver", nullptr);
    }
    ASSERT_TRUE(child);
    // it fills the preview window; what it draws there Wine does not show across processes
    RECT inParent, client;
    GetWindowRect(child, &inParent);
    GetClientRect(parent, &client);
    EXPECT_EQ(inParent.right - inParent.left, client.right);
    EXPECT_EQ(inParent.bottom - inParent.top, client.bottom);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), (DWORD)WAIT_TIMEOUT);
    // Takes the saver's child window with it. The wait goes on handling messages for the same
    // reason as above.
    DestroyWindow(parent);
    EXPECT_TRUE(testkit::WaitPumping(process.hProcess, 10000)) << "the preview ends with its window";
    Finish(&process);
}

TEST_F(ScreenSaverTest, ItsSettingsSayWhereTheAlbumComesFromInJapanese)
{
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(Start("/c", &process));
    HWND box = testkit::WaitForMessageBox(process.dwProcessId, 20000);
    ASSERT_TRUE(box);
    std::string text;
    // The box can be found before its text is in place, so the text is asked for again for up to 2
    // seconds.
    for (int i = 0; i < 100 && (text = testkit::MessageBoxText(box)).empty(); i++)
        Sleep(20);
    EXPECT_NE(text.find(Cp932(L"「スクリーンセーバーを作成」")), std::string::npos) << text;
    testkit::PressButton(box, IDOK);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), (DWORD)WAIT_OBJECT_0);
    Finish(&process);
}

} // namespace
