// A spread's media start by themselves once it is shown: movies play over their frames, web links
// open browser panes over theirs (hosting the stand-in browser control), stereo pictures open their
// viewers; a key on the album ends them all and turns the page.
#include "AlbumWindowFixture.h"
#include "AlbumCommandHost.h"
#include "AlbumHitTest.h"
#include "AlbumItemPlayers.h"
#include "AlbumItemRecord.h"
#include "AlbumWindowInternal.h"
#include "AppMessages.h"
#include "CommonItemFiles.h"
#include "StandInBrowser.h"
#include <vfw.h>
#include <functional>
#include <vector>

namespace {

// An uncompressed AVI of one colour per frame.
bool WriteAvi(const std::string& path, int w, int h, int frames, int fps)
{
    // Failures below only clear ok, so each later step is skipped and control still reaches the
    // releases and the AVIFileExit that pairs with this call.
    AVIFileInit();
    PAVIFILE file = nullptr;
    DeleteFileA(path.c_str());
    bool ok = AVIFileOpenA(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr) == 0;
    PAVISTREAM stream = nullptr;
    if (ok) {
        AVISTREAMINFOA info = {};
        info.fccType = streamtypeVIDEO;
        info.fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
        // The frame rate is dwRate divided by dwScale, so a scale of 1 makes fps the plain number
        // of frames a second.
        info.dwScale = 1;
        info.dwRate = (DWORD)fps;
        info.dwSuggestedBufferSize = (DWORD)(w * 4 * h);
        SetRect(&info.rcFrame, 0, 0, w, h);
        ok = AVIFileCreateStreamA(file, &stream, &info) == 0;
    }
    // At 32 bits a pixel a row is w * 4 bytes and needs no padding: 64 by 48 gives 12288 bytes a
    // frame.
    BITMAPINFOHEADER bi = { sizeof(bi), w, h, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    bi.biSizeImage = (DWORD)(w * 4 * h);
    if (ok)
        ok = AVIStreamSetFormat(stream, 0, &bi, sizeof(bi)) == 0;
    std::vector<unsigned char> bits(bi.biSizeImage, 0x80);
    // Every frame is written from the same buffer as a key frame, and the first failed write ends
    // the loop.
    for (int f = 0; ok && f < frames; f++)
        ok = AVIStreamWrite(stream, f, 1, bits.data(), (LONG)bits.size(), AVIIF_KEYFRAME, nullptr, nullptr) == 0;
    // The stream goes before the file that holds it. Both pointers stay null when their creation
    // failed, hence the checks.
    if (stream)
        AVIStreamRelease(stream);
    if (file)
        AVIFileRelease(file);
    AVIFileExit();
    return ok;
}

// Steps run one per timer tick while the panes' loop dispatches the thread's messages.
std::vector<std::function<void()>> steps;
// Index of the step to run next. Each test sets it to 0 after filling steps and before starting
// the timer.
size_t nextStep;
HWND stepAlbum;
// Set while a step runs. A step sends messages, and handling those may dispatch another tick.
bool inStep;

// A nested tick returns at once, so no step starts before the one ahead of it has finished. Once
// the steps are used up, each tick presses Page Down as long as the first pane is still open, so a
// failed test can't hang in the panes' loop.
VOID CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (inStep)
        return;
    inStep = true;
    if (nextStep < steps.size())
        steps[nextStep++]();
    else if (IsWindow(stepAlbum) && PagePaneWindow(0))
        SendMessageA(stepAlbum, WM_KEYDOWN, VK_NEXT, 0); // panes left open are ended as a user would
    inStep = false;
}

HWND ChildOfClass(HWND parent, const char* cls)
{
    return FindWindowExA(parent, nullptr, cls, nullptr);
}

// GetWindowRect answers in screen coordinates. Both corners are mapped to the parent's client
// area, so the result can be compared with what GetItemRect gives.
RECT RectInParent(HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), (POINT*)&r, 2);
    return r;
}

class PageMediaTest : public AlbumWindowBase {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        SetUpAlbumWindows("ZelmioTest_album", { 0, 0, 800, 600 });
        ProgramState.SoundAvailable = 1;
        ASSERT_TRUE(registration.ok());
    }
    std::string InAlbum(AlbumRecord* album, const char* name)
    {
        char path[MAX_PATH] = "";
        GetAlbumFolder(album, path);
        CatPath(path, name);
        return path;
    }
    // An item whose thumbnail is a picture of 4:3, so it has a shown rectangle.
    void PutMediaItem(AlbumRecord* album, int i, const char* name)
    {
        // The item must exist before its thumbnail can be replaced. This blue is also the colour
        // the Shift test looks for in the link whose thumbnail is kept.
        PutItem(album, i, name);
        FreeItemThumbnail(album, i);
        SetItemThumbnail(album, i, CreateDib(160, 120, 24, RGB(90, 90, 200)));
    }
    // The flag marks the frame to show its page in a pane. A failed ASSERT_TRUE leaves only this
    // helper, not the test that called it.
    void PutLink(AlbumRecord* album, int i, const char* name, const char* url)
    {
        PutMediaItem(album, i, name);
        ASSERT_TRUE(CreateUrlLinkFile(InAlbum(album, name).c_str(), url));
        SetFrameFlag(&album->items[i], FRAME_FLAG_SHOWWEB, 1);
    }
    // As a member it is made before SetUp runs and lasts until the fixture is destroyed, so it
    // covers the whole life of the windows.
    StandInRegistration registration;
};

TEST_F(PageMediaTest, ASpreadsMediaStartByThemselvesAndEndWithAKey)
{
    AlbumRecord* album = AddAlbum(16, "media");
    ASSERT_NE(nullptr, album);
    album->zoom = 100;
    // Sixteen frames, four to a spread: items 0 to 3, then 4 to 7 with the media, then the spread
    // starting at 8.
    MakeEmptyFrames(album, 16, 4);
    PlaceFourFramesASpread(album, 16);
    PutMediaItem(album, 4, "clip.avi");
    // 300 frames at 10 a second last 30 seconds, far longer than the messages are pumped, so the
    // clip can't run out by itself.
    ASSERT_TRUE(WriteAvi(InAlbum(album, "clip.avi"), 64, 48, 300, 10));
    SetFrameFlag(&album->items[4], FRAME_FLAG_PLAYMOVIE, 1);
    PutLink(album, 5, "site.url", "http://example.invalid/page.htm");
    PutLink(album, 6, "local.url", "file:index.htm");
    char html[MAX_PATH];
    GetAlbumHtmlFolder(album, html);
    CreateDirectoryA(html, nullptr);
    // The page has to exist, because a file: link to a missing page is left unresolved.
    std::string index = std::string(html) + "\\index.htm";
    ASSERT_TRUE(WriteAll(index, "<html></html>"));
    // a side-by-side stereo picture
    void* dib = CreateDib(200, 100, 24, RGB(200, 40, 40));
    std::string pair = InAlbum(album, "pair.jps");
    PutMediaItem(album, 7, "pair.jps");
    ASSERT_TRUE(SaveDibWithJFIF(pair.c_str(), dib, 16));
    FreePtr(&dib);
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    int n = GetAlbumNumber(album);
    HWND window = Open(GetAlbumRecord(n));
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0); // the first spread
    testkit::PumpMessages(200);

    // The steps fill these by reference while the media are open. The checks come after the
    // pumping, when the windows are already gone.
    RECT frames[4] = {};
    HWND movie = nullptr, viewer = nullptr;
    HWND panes[2] = {};
    RECT movieAt = {}, viewerAt = {}, paneAt[2] = {};
    size_t browsersWhileShown = 0, browsersAfterReposts = 0;
    // The first step measures and posts the extra starts, the empty one gives them a tick to be
    // handled, and the third counts the browsers again and presses the key.
    steps = {
        [&] {
            album = GetAlbumRecord(n);
            for (int k = 0; k < 4; k++)
                GetItemRect(album, 4 + k, &frames[k], 1);
            movie = ChildOfClass(window, "ZelmioMoviePlayer");
            viewer = ChildOfClass(window, "VESTORIN_V10_STEREO_WND");
            for (int k = 0; k < 2; k++)
                panes[k] = PagePaneWindow(k);
            if (movie)
                movieAt = RectInParent(movie);
            if (viewer)
                viewerAt = RectInParent(viewer);
            for (int k = 0; k < 2; k++)
                if (panes[k])
                    paneAt[k] = RectInParent(panes[k]);
            browsersWhileShown = standIn.browsers.size();

            // more starts asked for while these run come to nothing
            for (int k = 0; k < 20; k++)
                PostMessageA(window, UM_PLAYPAGEMEDIA, 0, 0);
        },
        [&] {},
        [&] {
            browsersAfterReposts = standIn.browsers.size();
            testkit::SaveScreenshot(window, "album-page-media");
            SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
        },
    };
    nextStep = 0;
    stepAlbum = window;
    // The timer must run before the key is sent, since the panes' loop relies on its ticks to be
    // ended. With no window given, the returned id is what KillTimer needs.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, StepTimer);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0); // the spread of the media
    testkit::PumpMessages(3000);
    // Stopped before the first check, since a failed ASSERT returns from the test and the steps
    // refer to its locals.
    KillTimer(nullptr, timer);

    for (const RECT& r : frames)
        ASSERT_FALSE(IsRectEmpty(&r));
    ASSERT_TRUE(movie);
    EXPECT_TRUE(EqualRect(&frames[0], &movieAt));
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(EqualRect(&frames[3], &viewerAt));
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(panes[k]);
        // Panes 0 and 1 belong to items 5 and 6, which are frames 1 and 2 of the spread.
        EXPECT_TRUE(EqualRect(&frames[1 + k], &paneAt[k]));
    }
    // An ASSERT, because browsers 0 and 1 are indexed below.
    ASSERT_EQ(2u, browsersWhileShown);
    EXPECT_EQ(2u, browsersAfterReposts);
    EXPECT_EQ(L"http://example.invalid/page.htm", standIn.browsers[0].navigated);
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, index.c_str(), -1, wide, MAX_PATH);
    EXPECT_EQ(std::wstring(wide), standIn.browsers[1].navigated);

    // the key ended every player and turned the page
    EXPECT_EQ(8, GetAlbumRecord(n)->spreadFirstItem);
    EXPECT_FALSE(IsWindow(movie));
    EXPECT_FALSE(IsWindow(viewer));
    for (HWND p : panes)
        EXPECT_FALSE(IsWindow(p));
    EXPECT_EQ(nullptr, PagePaneWindow(0));
    EXPECT_EQ(0, standIn.live);
    EXPECT_FALSE(AnyMoviePlayerOpen());
    EXPECT_EQ(0, ProgramState.ItemMediaStarting);
}

TEST_F(PageMediaTest, ShiftWhileLeavingMakesThePanesPageTheLinksThumbnail)
{
    AlbumRecord* album = AddAlbum(16, "capture");
    ASSERT_NE(nullptr, album);
    album->zoom = 100;
    MakeEmptyFrames(album, 16, 4);
    PlaceFourFramesASpread(album, 16);
    PutLink(album, 4, "site.url", "http://example.invalid/");
    PutLink(album, 5, "plain.url", "http://example.invalid/plain"); // left without Shift: kept
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    int n = GetAlbumNumber(album);
    HWND window = Open(GetAlbumRecord(n));
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    testkit::PumpMessages(200);
    bool panesShown = false;
    steps = { [&] {
        panesShown = PagePaneWindow(0) && PagePaneWindow(1);
        // the second pane goes without Shift, the first while Shift is held
        DestroyWindow(PagePaneWindow(1));
        // SetKeyboardState changes the key table of this thread only. The high bit, 0x80, means
        // the key is down. SendMessageA returns after the album has handled the key, so Shift is
        // put back only then.
        BYTE keys[256];
        GetKeyboardState(keys);
        BYTE was = keys[VK_SHIFT];
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
        keys[VK_SHIFT] = was;
        SetKeyboardState(keys);
    } };
    nextStep = 0;
    stepAlbum = window;
    UINT_PTR timer = SetTimer(nullptr, 0, 100, StepTimer);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    testkit::PumpMessages(1500);
    KillTimer(nullptr, timer);
    ASSERT_TRUE(panesShown);
    // The record is fetched again by its number, as the earlier pointer dates from before the
    // window was opened.
    album = GetAlbumRecord(n);
    const void* captured = GetItemThumbnail(album, 4);
    const void* kept = GetItemThumbnail(album, 5);
    ASSERT_TRUE(captured && kept);
    // the pane's page (the empty pane's window colour) in place of the blue picture
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), GetDibPixel(captured, 20, 20));
    EXPECT_EQ(RGB(90, 90, 200), GetDibPixel(kept, 20, 20));
}

TEST_F(PageMediaTest, FileLinksOpenPagesOnlyInsideTheAlbumsHtmlFolder)
{
    AlbumRecord* album = AddAlbum(4, "links");
    ASSERT_NE(nullptr, album);
    char html[MAX_PATH];
    GetAlbumHtmlFolder(album, html);
    CreateDirectoryA(html, nullptr);
    CreateDirectoryA((std::string(html) + "\\sub").c_str(), nullptr);
    WriteAll(std::string(html) + "\\index.htm", "x");
    WriteAll(std::string(html) + "\\sub\\page.htm", "x");
    // This file really exists, so the links climbing out with .. can't be left alone merely for
    // want of a file.
    WriteAll(InAlbum(album, "secret.htm"), "x");
    // Resolved links become full paths, whatever the case of the scheme, with slashes turned to
    // backslashes. Those expected unchanged are a missing page, climbing paths, a drive path, a
    // rooted path and a web address. In sub/../../secret.htm the first .. only undoes sub, and the
    // second leaves the folder.
    const struct {
        const char* url;
        std::string expected;
    } cases[] = {
        { "file:index.htm", std::string(html) + "\\index.htm" },
        { "FILE:sub/page.htm", std::string(html) + "\\sub\\page.htm" },
        { "file:missing.htm", "file:missing.htm" },
        { "file:..\\secret.htm", "file:..\\secret.htm" },
        { "file:sub/../../secret.htm", "file:sub/../../secret.htm" },
        { "file:C:\\windows\\win.ini", "file:C:\\windows\\win.ini" },
        { "file:\\index.htm", "file:\\index.htm" },
        { "http://example.invalid/index.htm", "http://example.invalid/index.htm" },
    };
    for (const auto& c : cases) {
        // The link is rewritten in place, so each case gets a fresh copy in a buffer with room for
        // the longer full path.
        char url[INTERNET_URL_SIZE];
        lstrcpynA(url, c.url, sizeof(url));
        ResolveAlbumHtmlLink(album, url);
        EXPECT_EQ(c.expected, url) << c.url;
    }
}

} // namespace
