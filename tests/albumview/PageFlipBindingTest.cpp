// The album window's binding to FLIP3D.DLL against a stand-in library that logs its calls and
// answers with the codes the test names: loading and its failures, the request block of one turn
// over a real album window, the frame loop and its results.
#include "FlipAlbumFixture.h"
#include "TestKit.h"
#include "AlbumView.h"
#include "PageFlipLibrary.h"
#include "PageGeometry.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

// Each name follows FAKEFLIP_ in an environment variable that sets one answer of the fake library.
// An entry used with Answer has to be listed here, or ClearAnswers would leave it set.
const char* kEntries[] = { "CREATE", "RESIZE", "START", "MOVE", "DRAW_FAILS_AT" };

class PageFlipBinding : public FlipAlbumTest {
  protected:
    void SetUp() override
    {
        // The base class goes first, so that the folder chosen here is the one in force when a
        // test loads the renderer.
        FlipAlbumTest::SetUp();
        UseFake("full");
        ClearAnswers();
    }
    void TearDown() override
    {
        // The base unloads the renderer first. The answers are cleared afterwards because the
        // environment belongs to the process and would carry over into the next test.
        FlipAlbumTest::TearDown();
        ClearAnswers();
    }
    static void ClearAnswers()
    {
        // A null value removes the variable altogether instead of leaving it empty.
        for (const char* e : kEntries)
            SetEnvironmentVariableA((std::string("FAKEFLIP_") + e).c_str(), nullptr);
    }
    static void Answer(const char* entry, int code)
    {
        SetEnvironmentVariableA((std::string("FAKEFLIP_") + entry).c_str(), std::to_string(code).c_str());
    }
    // Picks the folder the library is loaded from, so it has to be called before
    // LoadPageFlipRenderer. A library already loaded stays as it is.
    void UseFake(const char* kind)
    {
        lstrcpynA(ProgramState.InstallFolder, (testkit::BuildDir() + "\\fakeflip\\" + kind).c_str(),
                  MAX_PATH);
    }
    // Takes no reference of its own, so asking does not keep the library loaded, and null means it
    // has been freed.
    static HMODULE Fake() { return GetModuleHandleA("FLIP3D.DLL"); }
    // Returns a copy of the log. The result is also empty when no library is loaded, so an empty
    // log alone does not show that the library was there and idle.
    static std::string Calls()
    {
        HMODULE fake = Fake();
        auto calls = fake ? (const char* (*)(void))(void*)GetProcAddress(fake, "FakeFlipCalls") : nullptr;
        return calls ? calls() : "";
    }
    // Needs the library loaded. Tests call it after loading, so that the log begins with the
    // turn's own resize.
    static void ResetCalls()
    {
        auto reset = (void (*)(void))(void*)GetProcAddress(Fake(), "FakeFlipReset");
        ASSERT_TRUE(reset);
        reset();
    }
    static std::vector<int32_t> LastBlock()
    {
        auto block = (const unsigned char* (*)(void))(void*)GetProcAddress(Fake(), "FakeFlipLastBlock");
        // The request block is 15 integers of 32 bits, 60 bytes in all. They stay zero if the
        // library lacks the export.
        std::vector<int32_t> v(15);
        if (block)
            memcpy(v.data(), block(), 60);
        return v;
    }
    // The log of one turn after its resize, the start's notes left out.
    static std::string TurnCalls()
    {
        // Drops the first entry and cuts the start entry down to its name: "resize 400x385;start
        // bitmap=1 shown=1;move 0.00;" becomes "start;move 0.00;". A log of a lone resize gives an
        // empty string. The loop relies on every entry ending in a semicolon.
        std::string calls = Calls(), out;
        size_t at = calls.find(';');
        calls = at == std::string::npos ? "" : calls.substr(at + 1);
        for (size_t i = 0; i < calls.size();) {
            size_t end = calls.find(';', i);
            std::string call = calls.substr(i, end - i);
            out += (call.compare(0, 6, "start ") == 0 ? std::string("start") : call) + ";";
            i = end + 1;
        }
        return out;
    }
    // FindWindow also finds hidden windows, so this tells whether the popup exists, not whether it
    // shows.
    static HWND Popup() { return FindWindowA("D3DFlipWindowClass", nullptr); }
};

TEST(PageFlipBlock, ModelSettingsGiveIdAndLift)
{
    struct Row {
        // The model id is the setting plus one, with 3 wrapping round to 0. For setting 3 the lift
        // is a sixth of the spread's height, 321 / 6 rounded down to 53.
        int setting, direction, id, lift;
    } rows[] = { { 3, 1, 0, 53 }, { 0, -1, 1, 32 }, { 1, 1, 2, 32 }, { 2, 1, 3, 32 } };
    for (const Row& r : rows) {
        RECT flip = { 100, 200 - r.lift, 500, 521 + r.lift };
        PagerStartBlock block;
        // Filled with a pattern first, so that a field left unwritten shows up as a wrong value
        // instead of a lucky zero.
        memset(&block, 0xCC, sizeof(block));
        FillPagerStartBlock(&block, r.direction, r.setting, &flip, 12, 34, 400, 321,
                            (HBITMAP)(uintptr_t)0x1234ABCD);
        int32_t v[15];
        // Read as plain integers to pin the layout the library sees: direction, model id, the
        // popup's rectangle on screen, the spread inside the popup, the bitmap handle, the spread
        // inside the picture. The last runs from 12,34 to 12 + 400, 34 + 321, which is 412,355.
        memcpy(v, &block, sizeof(v));
        EXPECT_EQ(r.direction, v[0]);
        EXPECT_EQ(r.id, v[1]) << r.setting;
        EXPECT_EQ(r.lift, PagerLiftOf(r.setting, 321)) << r.setting;
        EXPECT_EQ((std::vector<int32_t>{ 100, 200 - r.lift, 500, 521 + r.lift }),
                  std::vector<int32_t>(v + 2, v + 6));
        EXPECT_EQ((std::vector<int32_t>{ 0, r.lift, 400, r.lift + 321 }), std::vector<int32_t>(v + 6, v + 10))
            << r.setting;
        EXPECT_EQ(0x1234ABCD, v[10]);
        EXPECT_EQ((std::vector<int32_t>{ 12, 34, 412, 355 }), std::vector<int32_t>(v + 11, v + 15));
    }
}

TEST_F(PageFlipBinding, LoadsBindsCreatesAndUnloadsTwice)
{
    // The second round shows that unloading leaves nothing behind that would hinder a new load.
    for (int round = 0; round < 2; round++) {
        MessageBoxWatcher boxes;
        ASSERT_EQ(1, LoadPageFlipRenderer()) << round;
        EXPECT_TRUE(IsPageFlipRendererLoaded());
        EXPECT_EQ("create window;resize 640x480;", Calls()) << round;
        HWND popup = Popup();
        ASSERT_TRUE(popup);
        EXPECT_FALSE(IsWindowVisible(popup));
        EXPECT_EQ(WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                  GetWindowLongA(popup, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
        EXPECT_EQ(nullptr, GetWindow(popup, GW_OWNER));
        RECT r;
        GetWindowRect(popup, &r);
        EXPECT_EQ(640, r.right - r.left);
        EXPECT_EQ(480, r.bottom - r.top);
        // a second load keeps the one library and device
        EXPECT_EQ(1, LoadPageFlipRenderer());
        EXPECT_EQ("create window;resize 640x480;", Calls());
        EXPECT_EQ(popup, Popup());
        UnloadPageFlipRenderer(1);
        EXPECT_FALSE(IsPageFlipRendererLoaded());
        EXPECT_EQ(nullptr, Popup());
        EXPECT_EQ(nullptr, Fake()); // freed
        UnloadPageFlipRenderer(1);  // nothing left to release
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

TEST_F(PageFlipBinding, FailuresReleaseEverythingAndTellTheUser)
{
    struct Row {
        const char* fake;
        const char* entry;
        int code;
        bool message;
    } rows[] = {
        { "missing", nullptr, 0, false },  // no library file: silent
        { "short", nullptr, 0, true },     // an entry point missing
        { "full", "CREATE", -1000, true }, // no Direct3D
        { "full", "CREATE", -100, true },  // an 8-bit display mode
        { "full", "RESIZE", -1003, true }, // the device cannot take the size
    };
    // Each row starts with no renderer loaded, which holds only because the row before released
    // its popup and library.
    for (const Row& r : rows) {
        ClearAnswers();
        UseFake(r.fake);
        if (r.entry)
            Answer(r.entry, r.code);
        MessageBoxWatcher boxes;
        EXPECT_EQ(0, LoadPageFlipRenderer()) << r.fake << r.code;
        EXPECT_FALSE(IsPageFlipRendererLoaded());
        EXPECT_EQ(nullptr, Popup()) << r.fake << r.code;
        EXPECT_EQ(nullptr, Fake()) << r.fake << r.code;
        EXPECT_EQ(r.message, boxes.Saw(IDS_NO_DIRECTX8)) << r.fake << r.code;
        // Without a renderer the turn answers 0, even for a null album.
        EXPECT_EQ(0, RunPageFlip(memory_, nullptr, 1));
    }
    // the message names where DirectX is to be had
    EXPECT_NE(std::string::npos, ProgramText(IDS_NO_DIRECTX8).find("http"));
}

// The device was made when only the resize failed: it is destroyed again before the library goes.
TEST_F(PageFlipBinding, ResizeFailureDestroysTheDevice)
{
    Answer("RESIZE", -1003);
    MessageBoxWatcher boxes;
    // the library is freed at the end, so watch its log through a second reference
    std::string path = testkit::BuildDir() + "\\fakeflip\\full\\FLIP3D.DLL";
    // The extra reference keeps the module and its log in memory when the failed load frees its
    // own.
    HMODULE held = LoadLibraryA(path.c_str());
    ASSERT_TRUE(held);
    EXPECT_EQ(0, LoadPageFlipRenderer());
    auto calls = (const char* (*)(void))(void*)GetProcAddress(held, "FakeFlipCalls");
    EXPECT_EQ("create window;resize 640x480;destroy;", std::string(calls()));
    FreeLibrary(held);
    ClearAnswers();
    Answer("CREATE", -1002);
    held = LoadLibraryA(path.c_str());
    ((void (*)(void))(void*)GetProcAddress(held, "FakeFlipReset"))();
    EXPECT_EQ(0, LoadPageFlipRenderer());
    EXPECT_EQ("create window;", std::string(calls())); // not created: nothing to destroy
    FreeLibrary(held);
}

TEST_F(PageFlipBinding, OneTurnOverTheSpread)
{
    AlbumRecord* album = OpenSpreadAlbum(100);
    ASSERT_TRUE(album);
    PaintNextSpread(album);
    album = Album();
    ASSERT_EQ(1, LoadPageFlipRenderer());
    // A frame's position is 100 * index / frames, so 3 frames give 0.00, 33.33 and 66.67. The turn
    // stops short of 100. Of the direction only the sign counts: -5 reaches the library as -1.
    struct Row {
        int setting, direction, frames;
        const char* moves;
    } rows[] = {
        { 0, 1, 4, "move 0.00;draw;move 25.00;draw;move 50.00;draw;move 75.00;draw;" },
        { 3, -1, 3, "move 0.00;draw;move 33.33;draw;move 66.67;draw;" },
        { 2, -5, 1, "move 0.00;draw;" },
    };
    for (const Row& r : rows) {
        ProgramOptions.Type3d = r.setting;
        ProgramOptions.AnimateCnt = r.frames;
        ResetCalls();
        EXPECT_EQ(1, RunPageFlip(memory_, album, r.direction)) << r.setting;
        RECT flip = FlipArea(r.setting);
        int w = GetSpreadWidth(album), h = GetSpreadHeight(album), lift = PagerLiftOf(r.setting, h);
        char start[160];
        // The popup is sized to the spread plus the lift on both sides, and it is already visible
        // and in place when the start call arrives.
        snprintf(start, sizeof(start), "resize %ldx%ld;start bitmap=1 shown=1 at %ld,%ld,%ld,%ld;",
                 flip.right - flip.left, flip.bottom - flip.top, flip.left, flip.top, flip.right,
                 flip.bottom);
        EXPECT_EQ(std::string(start) + r.moves, Calls()) << r.setting;
        std::vector<int32_t> v = LastBlock();
        EXPECT_EQ(r.direction < 0 ? -1 : 1, v[0]);
        EXPECT_EQ(PagerModelIdOf(r.setting), v[1]);
        EXPECT_EQ((std::vector<int32_t>{ flip.left, flip.top, flip.right, flip.bottom }),
                  std::vector<int32_t>(v.begin() + 2, v.begin() + 6));
        EXPECT_EQ((std::vector<int32_t>{ 0, lift, w, lift + h }),
                  std::vector<int32_t>(v.begin() + 6, v.begin() + 10));
        // The block holds the handle in 32 bits, so both sides are cut to that width before
        // comparing.
        EXPECT_EQ((uint32_t)(uintptr_t)picture_, (uint32_t)v[10]); // the caller's picture
        // The picture has the size of the window's client area, so the spread lies in it at the
        // same offsets as in the window.
        int x = GetSpreadLeft(album), y = GetSpreadTop(album);
        EXPECT_EQ((std::vector<int32_t>{ x, y, x + w, y + h }),
                  std::vector<int32_t>(v.begin() + 11, v.end()));
        EXPECT_EQ(picture_, GetCurrentObject(memory_, OBJ_BITMAP));
        EXPECT_FALSE(IsWindowVisible(Popup()));
    }
    EXPECT_EQ(3, PagerModelIdOf(2));
    EXPECT_EQ(GetSpreadHeight(album) / 6, PagerLiftOf(3, GetSpreadHeight(album)));
}

TEST_F(PageFlipBinding, FailedOrInterruptedTurns)
{
    AlbumRecord* album = OpenSpreadAlbum(100);
    ASSERT_TRUE(album);
    PaintNextSpread(album);
    album = Album();
    ASSERT_EQ(1, LoadPageFlipRenderer());
    ProgramOptions.AnimateCnt = 4;
    // Each row fails one step later than the row before, and the log must end at the failing call.
    // With DRAW_FAILS_AT 2 the first frame succeeds and the second draw is logged, then fails.
    struct Row {
        const char* entry;
        int code;
        int result;
        const char* tail; // the log after the resize
    } rows[] = {
        { "RESIZE", -1003, 0, "" },
        { "START", -1005, 0, "start;" },
        { "MOVE", -1012, 0, "start;move 0.00;" },
        { "DRAW_FAILS_AT", 2, 0, "start;move 0.00;draw;move 25.00;draw;" },
    };
    for (const Row& r : rows) {
        // Cleared for each row, so that a single answer is in force and an earlier failure cannot
        // hide the one under test.
        ClearAnswers();
        Answer(r.entry, r.code);
        ResetCalls();
        EXPECT_EQ(r.result, RunPageFlip(memory_, album, 1)) << r.entry;
        EXPECT_EQ(r.tail, TurnCalls()) << r.entry;
        EXPECT_EQ(picture_, GetCurrentObject(memory_, OBJ_BITMAP)) << r.entry; // its own bitmap back
        EXPECT_FALSE(IsWindowVisible(Popup())) << r.entry;
    }
    ClearAnswers();

    // a waiting key or click stops the turn after the current frame and stays queued
    struct Stop {
        UINT message;
        WPARAM wp;
    } stops[] = {
        { WM_KEYDOWN, VK_NEXT }, { WM_LBUTTONDOWN, 0 }, { WM_RBUTTONDOWN, 0 }, { WM_MOUSEWHEEL, 0 }
    };
    for (const Stop& s : stops) {
        ResetCalls();
        // Posted, not sent: a sent message would be handled at once and never wait in the queue
        // for the turn to find.
        PostMessageA(album->window, s.message, s.wp, 0);
        // Result 2 sets an interrupted turn apart from a whole one, 1, and a failed one, 0.
        EXPECT_EQ(2, RunPageFlip(memory_, album, 1)) << s.message;
        EXPECT_EQ("start;move 0.00;draw;", TurnCalls()) << s.message;
        MSG msg;
        // Removing the message proves it was still queued, and also keeps it from stopping the
        // next row's turn.
        EXPECT_TRUE(PeekMessageA(&msg, album->window, s.message, s.message, PM_REMOVE)) << s.message;
        EXPECT_EQ(picture_, GetCurrentObject(memory_, OBJ_BITMAP));
    }

    // nothing to turn over: no call reaches the library
    ResetCalls();
    // Both refusals, a null device context and a minimized window, come before the resize, so the
    // log checked below stays empty.
    EXPECT_EQ(0, RunPageFlip(nullptr, album, 1));
    ShowWindow(album->window, SW_MINIMIZE);
    EXPECT_EQ(0, RunPageFlip(memory_, album, 1));
    ShowWindow(album->window, SW_RESTORE);
    EXPECT_EQ("", Calls());
    EXPECT_EQ(picture_, GetCurrentObject(memory_, OBJ_BITMAP));
    // and after unloading
    UnloadPageFlipRenderer(1);
    EXPECT_EQ(0, RunPageFlip(memory_, album, 1));
}

} // namespace
