// The built plug-ins, loaded from bin\TRANS: exports, names, defaults, the start checks, the abort
// check and bad input.
#include "TransitionTestKit.h"
#include "TestKit.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace {

// Goes through UTF-16, as the Windows functions convert only to and from wide text. The length n
// includes the terminator, so the result is terminated too.
std::string ShiftJis(const char* utf8)
{
    wchar_t wide[64];
    char out[64];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 64);
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), nullptr, nullptr);
    return out;
}

// Expected defaults of one plug-in. A list with fewer than three pairs must end with index -1:
// pairs left out are filled with zeros and would otherwise set Effect[0] to 0. Lists of three
// pairs have no end mark.
struct DefaultsRow {
    const char* plugin;
    const char* name; // UTF-8
    int wait;
    int effects[3][2]; // index, value; index -1 ends
};

const DefaultsRow kDefaults[19] = {
    { "ROTATE", "回転", 15, { { 0, 1 }, { 1, 1 }, { 3, 0 } } },
    { "FXTILES", "ピロピロ", 1, { { 0, 64 }, { -1, 0 } } },
    { "RAIN", "レイン", 1, { { 0, 100 }, { -1, 0 } } },
    { "FXBLINDS", "すだれ", 20, { { 0, 1 }, { 1, 0 }, { -1, 0 } } },
    { "FXBLEED", "滲む", 1, { { 0, 64 }, { -1, 0 } } },
    { "FXLINES", "徐々に", 1, { { 0, 1 }, { -1, 0 } } },
    { "FXSPECKLE", "ノイズ", 1, { { 0, 100 }, { -1, 0 } } },
    { "GRAY", "グレイ", 20, { { -1, 0 } } },
    { "FXCYCLE", "循環", 1, { { -1, 0 } } },
    { "FXPATCH", "ランダム", 1, { { 0, 50 }, { 1, 50 }, { -1, 0 } } },
    { "FXBLACK", "B&W", 10, { { 0, 0 }, { -1, 0 } } },
    { "PSYCHE", "サイケ", 1, { { 0, 2 }, { 1, 2 }, { 2, 9 } } },
    { "MELT", "溶ける", 30, { { 0, 0 }, { -1, 0 } } },
    { "FXPUSH", "シンプル", 10, { { 0, 0 }, { -1, 0 } } },
    { "FXCHANNEL", "RGB", 1, { { 0, 0 }, { -1, 0 } } },
    { "FXSPIRAL", "渦巻き", 1, { { 0, 32 }, { 1, 32 }, { -1, 0 } } },
    { "SLIDE", "シャッター", 1, { { 0, 128 }, { 1, 128 }, { -1, 0 } } },
    { "FXMOSAIC", "ジワリ", 10, { { 0, 128 }, { 1, 128 }, { -1, 0 } } },
    { "FXDISSOLVE", "重なる", 10, { { -1, 0 } } },
};

// Turns the effects' own speed words down so that a run over a small window is quick.
void MakeQuick(const std::string& name, TransitionParams* p)
{
    // Changes only the words named here, so it must run after the defaults are in place and before
    // any setting a test wants to keep.
    p->Wait = 1;
    if (name == "ROTATE")
        p->Wait = 3;
    if (name == "FXBLINDS")
        p->Effect[0] = 4;
    if (name == "RAIN")
        p->Effect[0] = 10;
}

} // namespace

TEST(TransitionPlugins, FourExportsByNameAndOrdinal)
{
    for (const char* file : kPluginNames) {
        Plugin plugin(file);
        ASSERT_TRUE(plugin.Ok()) << file;
        // Listed in ordinal order, so ordinal 1 is names[0]. The spelling is that of the exports
        // and has to stay, or the lookup by name fails.
        const char* names[4] = { "GetTransisionDefaultParams", "GetTransisionName", "GetTransisionParams",
                                 "TransisionFunction" };
        for (int ordinal = 1; ordinal <= 4; ordinal++)
            EXPECT_EQ((void*)GetProcAddress(plugin.module, MAKEINTRESOURCEA(ordinal)),
                      (void*)GetProcAddress(plugin.module, names[ordinal - 1]))
                << file << " " << ordinal;
        // A fifth ordinal must not exist.
        EXPECT_EQ(GetProcAddress(plugin.module, MAKEINTRESOURCEA(5)), nullptr) << file;
    }
}

TEST(TransitionPlugins, NamesAndDefaultsOfTheTable)
{
    for (const DefaultsRow& row : kDefaults) {
        Plugin plugin(row.plugin);
        ASSERT_TRUE(plugin.Ok()) << row.plugin;
        char buffer[32];
        // No zero byte is left in the buffer, so the terminator found later was written by the
        // plug-in.
        memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(plugin.name(buffer), buffer);
        EXPECT_EQ(std::string(buffer), ShiftJis(row.name)) << row.plugin;
        // Ten bytes hold five double-byte characters, the length of SLIDE's title.
        EXPECT_LE(strlen(buffer), 10u);

        TransitionParams p;
        // A recognisable pattern in each byte shows afterwards which ones were written.
        memset(&p, 0xA5, sizeof(p));
        EXPECT_EQ(plugin.defaults(&p), 0);
        EXPECT_EQ(p.Wait, row.wait) << row.plugin;
        // Effects not named in the row are expected to be written as 0; one left alone would still
        // hold 0xA5A5A5A5.
        int expected[20] = {};
        for (const auto& e : row.effects) {
            if (e[0] < 0)
                break;
            expected[e[0]] = e[1];
        }
        for (int i = 0; i < 20; i++)
            EXPECT_EQ(p.Effect[i], expected[i]) << row.plugin << " Effect[" << i << "]";
        // Nothing else is touched
        const uint8_t* bytes = (const uint8_t*)&p;
        for (size_t i = 0; i < sizeof(p); i++) {
            // Bytes 32 to 115 are Wait and the twenty Effect words, 4 + 80 bytes. All others must
            // keep the pattern.
            if (i < 32 || i >= 116) {
                ASSERT_EQ(bytes[i], 0xA5) << row.plugin << " byte " << i;
            }
        }
    }
}

TEST(TransitionPlugins, NoPictureOrNoSizeLeavesResultAloneNoAreaFails)
{
    TestWindow window(0, 0, 64, 48, RGB(0, 0, 0));
    void* picture = MakeTestPicture(16, 16, PatternColour);
    void* damaged = MakeTestPicture(16, 16, PatternColour);
    for (const char* file : kPluginNames) {
        Plugin plugin(file);
        {
            CallSetup setup(plugin, window.window, nullptr, { 0, 0, 16, 16 }, 0);
            EXPECT_EQ(plugin.play(setup.params()), 0) << file;
            // A finished or aborted play gives 1 or 0 in the tests here, so -7 shows that Result
            // was not written.
            EXPECT_EQ(setup.params()->Result, -7) << file;
            // A damaged picture counts as none: rows beyond its block, then no width
            BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)damaged;
            h->biHeight = 5000;
            setup.Retarget(damaged);
            EXPECT_EQ(plugin.play(setup.params()), 0) << file;
            // The height is put back so that the missing width alone is tested.
            h->biHeight = 16;
            h->biWidth = 0;
            EXPECT_EQ(plugin.play(setup.params()), 0) << file;
            // The same picture serves the next plug-in, so the header has to be whole again at
            // this point.
            h->biWidth = 16;
            EXPECT_EQ(setup.params()->Result, -7) << file;
        }
        {
            // A zero-sized destination, the work area of every effect without FillBackground: nothing
            // can be drawn (FXLINES counts that as done)
            CallSetup setup(plugin, window.window, picture, { 10, 10, 10, 30 }, 0);
            // With the fill on, the margins would still give the effect something to draw.
            setup.params()->FillBackground = 0;
            const int expected = std::string(file) == "FXLINES" ? 1 : 0;
            EXPECT_EQ(plugin.play(setup.params()), expected) << file;
            EXPECT_EQ(setup.params()->Result, expected) << file;
        }
        {
            // A size word the effect divides by, set to 0
            CallSetup setup(plugin, window.window, picture, { 0, 0, 16, 16 }, 0);
            const std::string name = file;
            // Eight effects are meant. FXTILES, FXBLINDS and FXBLEED have the tested word in
            // Effect[0], the other five in Effect[1].
            const bool divides = name == "FXTILES" || name == "FXBLINDS" || name == "FXBLEED" ||
                                 name == "FXPATCH" || name == "PSYCHE" || name == "FXSPIRAL" ||
                                 name == "SLIDE" || name == "FXMOSAIC";
            if (divides) {
                setup.params()->Effect[name == "FXPATCH" || name == "PSYCHE" || name == "FXSPIRAL" ||
                                               name == "SLIDE" || name == "FXMOSAIC"
                                           ? 1
                                           : 0] = 0;
                // Refused at the start: the return value is 0, but Result keeps its -7, unlike an
                // abort, which writes 0.
                EXPECT_EQ(plugin.play(setup.params()), 0) << file;
                EXPECT_EQ(setup.params()->Result, -7) << file;
            }
        }
    }
    FreeTestPicture(damaged);
    FreeTestPicture(picture);
}

TEST(TransitionPlugins, QueuedKeyOrClickBreaksOffEveryEffect)
{
    TestWindow window(0, 0, 64, 48, RGB(0, 0, 0));
    void* picture = MakeTestPicture(32, 24, PatternColour);
    for (const char* file : kPluginNames) {
        Plugin plugin(file);
        for (UINT message : { (UINT)WM_KEYDOWN, (UINT)WM_LBUTTONDOWN }) {
            // A message left by the last round would break off this one and spoil the count at the
            // end.
            CountQueued(0, 0xFFFF);
            CallSetup setup(plugin, window.window, picture, { 16, 12, 48, 36 }, RGB(9, 9, 9));
            MakeQuick(file, setup.params());
            // MakeQuick set ROTATE to 3; this puts back 15, its default in the table.
            setup.params()->Wait = std::string(file) == "ROTATE" ? 15 : setup.params()->Wait;
            // Without this flag the effect leaves the queue alone, as the next test shows.
            setup.params()->AbortAllowed = 1;
            // Posted before playing, so the message is waiting at the first check.
            PostMessageA(window.window, message, 0, 0);
            EXPECT_EQ(plugin.play(setup.params()), 0) << file << " " << message;
            EXPECT_EQ(setup.params()->Result, 0) << file;
            EXPECT_EQ(CountQueued(message, message), 0) << file << ": the message is taken";
        }
    }
    FreeTestPicture(picture);
}

TEST(TransitionPlugins, InputStaysQueuedWithoutAbortAndMovesCountOnlyWhenAsked)
{
    TestWindow window(0, 0, 100, 100, RGB(0, 0, 0));
    void* picture = MakeTestPicture(100, 100, PatternColour);
    // One plug-in stands for the three combinations of AbortAllowed and AbortOnAnyMouse.
    Plugin plugin("FXPATCH");
    CountQueued(0, 0xFFFF);
    {
        // AbortAllowed is not set in this block, so both messages must outlast the whole effect.
        CallSetup setup(plugin, window.window, picture, { 0, 0, 100, 100 }, 0);
        PostMessageA(window.window, WM_KEYDOWN, 'A', 0);
        PostMessageA(window.window, WM_LBUTTONDOWN, 0, 0);
        EXPECT_EQ(plugin.play(setup.params()), 1);
        EXPECT_EQ(setup.params()->Result, 1);
        EXPECT_EQ(CountQueued(WM_KEYDOWN, WM_KEYDOWN), 1);
        EXPECT_EQ(CountQueued(WM_LBUTTONDOWN, WM_LBUTTONDOWN), 1);
    }
    {
        CallSetup setup(plugin, window.window, picture, { 0, 0, 100, 100 }, 0);
        setup.params()->AbortAllowed = 1;
        // A move alone does not stop the effect and is not removed either, although aborting is
        // allowed.
        PostMessageA(window.window, WM_MOUSEMOVE, 0, 0);
        EXPECT_EQ(plugin.play(setup.params()), 1);
        EXPECT_EQ(CountQueued(WM_MOUSEMOVE, WM_MOUSEMOVE), 1);
    }
    {
        CallSetup setup(plugin, window.window, picture, { 0, 0, 100, 100 }, 0);
        setup.params()->AbortAllowed = 1;
        // Now the same move ends the effect and is taken from the queue.
        setup.params()->AbortOnAnyMouse = 1;
        PostMessageA(window.window, WM_MOUSEMOVE, 0, 0);
        EXPECT_EQ(plugin.play(setup.params()), 0);
        EXPECT_EQ(setup.params()->Result, 0);
        EXPECT_EQ(CountQueued(WM_MOUSEMOVE, WM_MOUSEMOVE), 0);
    }
    FreeTestPicture(picture);
}

TEST(TransitionPlugins, TinyHugeAndGarbageInputEndWithoutHarm)
{
    TestWindow window(0, 0, 24, 16, RGB(0, 0, 0));
    void* tiny = MakeTestPicture(1, 1, [](int, int) { return RGB(1, 2, 3); });
    // 10000 rows of 30000 bytes come to 300 million bytes, so the allocation is checked before
    // use. The pattern is squares of 100 pixels in red and white.
    void* huge = MakeTestPicture(10000, 10000,
                                 [](int x, int y) { return (x / 100 + y / 100) % 2 ? 0xFFFFFF : 0x0000FF; });
    ASSERT_NE(huge, nullptr);
    // A fixed seed makes the random values below repeat from run to run.
    srand(12345);
    for (const char* file : kPluginNames) {
        Plugin plugin(file);
        {
            CallSetup setup(plugin, window.window, tiny, { 4, 4, 5, 5 }, 0);
            MakeQuick(file, setup.params());
            EXPECT_EQ(plugin.play(setup.params()), 1) << file << " 1 x 1";
        }
        {
            CallSetup setup(plugin, window.window, huge, { 0, 0, 24, 16 }, 0);
            MakeQuick(file, setup.params());
            DWORD start = GetTickCount();
            int result = plugin.play(setup.params());
            // The return value and the record must agree, whichever of the two results it is.
            EXPECT_EQ(result, setup.params()->Result) << file;
            EXPECT_TRUE(result == 1 || result == 0) << file << " 10000 x 10000";
            EXPECT_LT(GetTickCount() - start, 60000u) << file;
        }
        for (int round = 0; round < 3; round++) {
            CallSetup setup(plugin, window.window, tiny, { 2, 2, 20, 14 }, 0);
            TransitionParams* p = setup.params();
            // rand gives 15 bits on Windows, so the shift by 17 reaches the top of the word and
            // the second draw fills the bottom. Round 1 also flips the sign bit.
            for (int i = 0; i < 20; i++)
                p->Effect[i] = (rand() << 17) ^ rand() ^ (round == 1 ? 0x80000000 : 0);
            // The second value is -2^31, which has no positive counterpart in 32 bits, so a plain
            // negation would overflow.
            p->Wait = round == 0 ? -99999 : round == 1 ? (int)0x80000000 : 3;
            p->BackColour = (uint32_t)rand() << 16 | rand();
            p->FillBackground = rand();
            p->AbortOnAnyMouse = rand();
            // The size beside the picture contradicts its header: up to 2^30 wide, or negative,
            // for a picture of 1 x 1.
            setup.pictureSize[0] = round == 2 ? 1 << 30 : -rand();
            setup.pictureSize[1] = rand() << 8;
            DWORD start = GetTickCount();
            int result = plugin.play(p);
            // With such values either result is accepted; the test asks only that the effect
            // returns, and in time.
            EXPECT_TRUE(result == 0 || result == 1) << file;
            EXPECT_LT(GetTickCount() - start, 60000u) << file << " round " << round;
        }
    }
    FreeTestPicture(tiny);
    FreeTestPicture(huge);
}

TEST(TransitionPlugins, DestinationOutsideTheWindowChangesNothingInIt)
{
    TestWindow window(0, 0, 40, 30, RGB(200, 0, 0));
    void* picture = MakeTestPicture(20, 20, PatternColour);
    for (const char* file : kPluginNames) {
        Plugin plugin(file);
        // The destination has the picture's own 20 x 20 size but lies far outside the 40 x 30
        // window.
        CallSetup setup(plugin, window.window, picture, { 3000, 3000, 3020, 3020 }, RGB(0, 0, 200));
        // The background fill would colour the window itself and hide whether the picture part
        // touched it.
        setup.params()->FillBackground = 0;
        MakeQuick(file, setup.params());
        // Drawing that is clipped away completely still counts as a completed transition.
        EXPECT_EQ(plugin.play(setup.params()), 1) << file;
        for (COLORREF c : window.Read())
            ASSERT_EQ(c, RGB(200, 0, 0)) << file;
    }
    FreeTestPicture(picture);
}

namespace {
// Handed to the thread by address from the test's stack, so it has to outlive the thread.
struct CloseLater {
    HWND window;
    int delay;
};
DWORD WINAPI CloseWindowLater(void* arg)
{
    CloseLater* c = (CloseLater*)arg;
    Sleep(c->delay);
    // A message sent from another thread is handled only when the window's own thread looks for
    // messages. The limit of 20 seconds keeps this thread from waiting forever if that never
    // happens.
    SendMessageTimeoutA(c->window, WM_CLOSE, 0, 0, SMTO_NORMAL, 20000, nullptr);
    return 0;
}
} // namespace

TEST(TransitionPlugins, WindowDestroyedDuringTheTransitionEndsIt)
{
    void* picture = MakeTestPicture(64, 64, PatternColour);
    for (const char* file : { "FXPATCH", "GRAY", "MELT", "FXMOSAIC" }) {
        TestWindow window(0, 0, 640, 480, RGB(0, 0, 0));
        Plugin plugin(file);
        CallSetup setup(plugin, window.window, picture, { 0, 0, 640, 480 }, 0);
        TransitionParams* p = setup.params();
        // Slow enough that the close, sent after 200 ms, can arrive while an effect is still
        // running.
        p->Wait = 101;
        p->AbortAllowed = 1; // the check that also takes in messages sent from other threads
        // 640 / 10 times 480 / 10 is 64 * 48 = 3072 cells, about 310 seconds in all, against the
        // limit of 20 seconds below.
        if (std::string(file) == "FXPATCH")
            p->Effect[0] = p->Effect[1] = 10; // 3072 cells of 101 ms: far longer than the test waits
        CloseLater later = { window.window, 200 };
        HANDLE thread = CreateThread(nullptr, 0, CloseWindowLater, &later, 0, nullptr);
        DWORD start = GetTickCount();
        // Plays on the thread that owns the window, so WM_CLOSE gets through during the effect
        // only when the abort check lets it in.
        int result = plugin.play(p);
        // Also keeps later and the window object alive until the thread is done with them. Pumping
        // matters: a plain wait would leave a late WM_CLOSE unanswered.
        testkit::WaitPumping(thread, 30000); // the close may come after a quick effect has ended
        CloseHandle(thread);
        EXPECT_FALSE(IsWindow(window.window)) << file;
        // The destroyed window must be reported like an abort, with 0 both returned and in Result.
        EXPECT_EQ(result, 0) << file;
        EXPECT_EQ(p->Result, 0) << file;
        EXPECT_LT(GetTickCount() - start, 20000u) << file;
    }
    FreeTestPicture(picture);
}
