// Sound effects (through recording stand-ins for the system calls) and the hidden animation.
#include "ServicesFixture.h"
#include "TestKit.h"
#include "HiddenAnimation.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <mmsystem.h>
#include <random>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

using namespace fs_test;

namespace {

// Checks sound effects by what they would send to the system, and the hidden animation from its
// arithmetic up to its real window. The sound tests swap the two functions in SoundEffectBackend
// for recorders that append text to this list, so order and flags can be compared as strings. The
// animation tests first take the key gate, period, picture order and motion as plain functions,
// then open the window, let it draw while messages are pumped, and count pixels that are not
// black.
std::vector<std::string> SoundCalls;

// Has the signature of PlaySoundA so that it can stand in the backend. An entry is the word, the
// path and the flags in decimal; SND_FILENAME with SND_ASYNC comes out as 131073.
BOOL WINAPI RecordPlay(LPCSTR sound, HMODULE, DWORD flags)
{
    SoundCalls.push_back(std::string("play ") + (sound ? sound : "") + " " + std::to_string(flags));
    return TRUE;
}

// A null sound is how sndPlaySoundA is told to stop, so it is written out as "null" to be visible
// in the list. SND_SYNC is 0, which makes the usual entry "stop null 0".
BOOL WINAPI RecordStop(LPCSTR sound, UINT flags)
{
    SoundCalls.push_back(std::string("stop ") + (sound ? sound : "null") + " " + std::to_string(flags));
    return TRUE;
}

class SoundEffectsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = testkit::ScratchFolder("sound");
        UseDataFolder(root);
        // The backend is global: it must be saved before the recorders go in, or TearDown would
        // put the recorders back and later code would stay silent.
        saved = SoundEffectBackend;
        SoundEffectBackend.play = RecordPlay;
        SoundEffectBackend.stop = RecordStop;
        SoundCalls.clear();
    }
    void TearDown() override
    {
        SoundEffectBackend = saved;
        ProgramState.SoundAvailable = 0;
        ProgramOptions.InhSnd = 0;
    }
    void SetInhibited(int on) { ProgramOptions.InhSnd = on; }
    // Has to build exactly the text RecordPlay writes, including the SNDEFCT folder below the data
    // folder, because the lists are compared whole.
    std::string Played(const char* name)
    {
        return "play " + root + "\\SNDEFCT\\" + name + " " + std::to_string(SND_FILENAME | SND_ASYNC);
    }
    std::string root;
    SoundEffectBackendRecord saved;
};

TEST_F(SoundEffectsTest, NothingPlaysOrStopsWhenSwitchedOffOrWithoutDevice)
{
    const struct {
        int available, inhibited;
    } rows[] = { { 1, 1 }, { 0, 0 }, { 0, 1 } };
    for (const auto& r : rows) {
        ProgramState.SoundAvailable = r.available;
        SetInhibited(r.inhibited);
        SoundCalls.clear();
        PlaySoundEffect("pushbtn.wav");
        EXPECT_TRUE(SoundCalls.empty()) << r.available << " " << r.inhibited;
        // Stopping is checked only for the rows without a device. For the row with a device but
        // sounds switched off, the test leaves open what StopSoundEffect does.
        if (!r.available) {
            StopSoundEffect();
            EXPECT_TRUE(SoundCalls.empty());
        }
    }
    EXPECT_EQ(1, SoundEffectsInhibited());
}

TEST_F(SoundEffectsTest, EachEffectCutsTheOneBefore)
{
    ProgramState.SoundAvailable = 1;
    SetInhibited(0);
    EXPECT_EQ(0, SoundEffectsInhibited());
    PlaySoundEffect("drag.wav");
    PlaySoundEffect("drop.wav");
    std::string stop = "stop null " + std::to_string(SND_SYNC);
    // A stop goes out before every play, even the first, when nothing is sounding yet.
    std::vector<std::string> expected = { stop, Played("drag.wav"), stop, Played("drop.wav") };
    EXPECT_EQ(expected, SoundCalls);
}

TEST(HiddenAnimation, GateNeedsOneWholeSetOfFourKeys)
{
    // The two sets are Ctrl+Shift+Q+J and Shift+Y+U+K. Ctrl+Shift+Y+U is also four keys, but the
    // first set lacks Q and J and the second lacks K, so counting keys would not be enough.
    const struct {
        std::vector<int> held;
        int expected;
    } rows[] = {
        { { VK_CONTROL, VK_SHIFT, 'Q', 'J' }, 1 },
        { { VK_SHIFT, 'Y', 'U', 'K' }, 1 },
        { { VK_CONTROL, VK_SHIFT, 'Q' }, 0 },
        { { VK_SHIFT, 'Y', 'U' }, 0 },
        { { VK_CONTROL, VK_SHIFT, 'Y', 'U' }, 0 },      // halves of both sets
        { { VK_CONTROL, VK_SHIFT, 'Q', 'J', 'Y' }, 1 }, // extra keys do not matter
        { {}, 0 },
    };
    for (const auto& r : rows) {
        BYTE keys[256] = {};
        for (int k : r.held)
            keys[k] = 0x80;
        EXPECT_EQ(r.expected, IsHiddenAnimationGateHeld(keys)) << r.held.size() << " keys";
    }
    // In a Windows key state array the high bit means held and the low bit toggled, so a gate that
    // tested for any nonzero byte would fail here.
    BYTE toggledOnly[256] = {};
    toggledOnly[VK_CONTROL] = toggledOnly[VK_SHIFT] = toggledOnly['Q'] = toggledOnly['J'] = 0x01;
    EXPECT_EQ(0, IsHiddenAnimationGateHeld(toggledOnly));
}

TEST(HiddenAnimation, PeriodSwingsBetweenZeroAndAHundred)
{
    // The rows fit 50 + 50 * sin(tick / 10) with the fraction cut off: tick 1 gives 54.99, so 54,
    // and tick 47 gives 0.004, so 0. One swing lasts about 62.8 ticks, and the cut is why the peak
    // reads 99 and not 100.
    const struct {
        int tick, period;
    } rows[] = {
        { 0, 50 }, { 1, 54 }, { 10, 92 }, { 16, 99 }, { 31, 52 }, { 47, 0 }, { 63, 50 }, { 79, 99 }
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.period, HiddenAnimationPeriod(r.tick)) << "tick " << r.tick;
    // every stretch of 63 ticks holds one whole swing
    for (int start = 0; start < 1000; start++) {
        // Both start outside the allowed range, so the first period replaces them.
        int low = 1000, high = -1;
        for (int n = start; n < start + 63; n++) {
            int p = HiddenAnimationPeriod(n);
            ASSERT_GE(p, 0);
            ASSERT_LE(p, 100);
            low = p < low ? p : low;
            high = p > high ? p : high;
        }
        EXPECT_EQ(0, low) << start;
        EXPECT_EQ(99, high) << start;
    }
}

TEST(HiddenAnimation, PicturesGoUpAndDownAgain)
{
    // The order repeats after eight steps: 4 and 0 are each shown once per round, so step 5 gives
    // 3 and step 8 starts again at 0.
    const int expected[16] = { 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1 };
    for (int n = 0; n < 16; n++)
        EXPECT_EQ(expected[n], HiddenAnimationFrame(n)) << n;
}

TEST(HiddenAnimation, BouncesOffEachEdge)
{
    const int W = 400, H = 300; // right limit 272, bottom limit 114
    // sx and sy are step lengths, dx and dy only signs. A step past a limit is cut back to it and
    // the sign turns: 270 + 3 is 273, cut to 272, and dx becomes -1. In the corner row both axes
    // turn in one step.
    const struct {
        HiddenAnimationMotion before;
        int sx, sy;
        HiddenAnimationMotion after;
    } rows[] = {
        { { 1, 50, -1, 1 }, 3, 1, { 0, 51, 1, 1 } },        // left
        { { 270, 50, 1, 1 }, 3, 1, { 272, 51, -1, 1 } },    // right
        { { 100, 2, 1, -1 }, 1, 3, { 101, 0, 1, 1 } },      // top
        { { 100, 112, 1, 1 }, 1, 2, { 101, 114, 1, -1 } },  // bottom
        { { 271, 113, 1, 1 }, 2, 2, { 272, 114, -1, -1 } }, // corner
        { { 100, 50, -1, -1 }, 2, 3, { 98, 47, -1, -1 } },  // inside
    };
    for (const auto& r : rows) {
        HiddenAnimationMotion m = r.before;
        StepHiddenAnimation(&m, r.sx, r.sy, W, H);
        EXPECT_EQ(r.after.x, m.x);
        EXPECT_EQ(r.after.y, m.y);
        EXPECT_EQ(r.after.dx, m.dx);
        EXPECT_EQ(r.after.dy, m.dy);
    }
    // a long run keeps the whole picture on the screen and reaches all four edges
    std::mt19937 random(7);
    // Starts centred, at 136 and 57. The fixed seed above makes each run take the same path.
    HiddenAnimationMotion m = { (W - 128) / 2, (H - 186) / 2, 1, 1 };
    bool left = false, right = false, top = false, bottom = false;
    for (int i = 0; i < 20000; i++) {
        StepHiddenAnimation(&m, 1 + (int)(random() % 3), 1 + (int)(random() % 3), W, H);
        ASSERT_GE(m.x, 0);
        ASSERT_LE(m.x + 128, W);
        ASSERT_GE(m.y, 0);
        ASSERT_LE(m.y + 186, H);
        // Exact equality works because an overshooting step is put on the limit itself, not
        // reflected past it.
        left |= m.x == 0, right |= m.x == W - 128, top |= m.y == 0, bottom |= m.y == H - 186;
    }
    EXPECT_TRUE(left && right && top && bottom);
}

int CountLitPixels(HDC dc, int width, int height)
{
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    int lit = 0;
    const DWORD* p = (const DWORD*)bits;
    // At 32 bits a pixel the rows have no padding, so the bitmap can be walked as one array. The
    // mask drops the top byte, which is no part of the colour.
    for (int i = 0; i < width * height; i++)
        if (p[i] & 0xFFFFFF)
            lit++;
    // GDI does not delete a bitmap that is still selected, so the old one goes back first. The
    // bits die with the bitmap, which is why counting is already done.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return lit;
}

int CountLitPixelsOfWindow(HWND window)
{
    HDC dc = GetDC(window);
    int lit = CountLitPixels(dc, 640, 480);
    ReleaseDC(window, dc);
    return lit;
}

// Returns -1 when the picture cannot be loaded, so that this differs from a picture that is
// entirely black.
int LitPixelsOfPicture(const char* name)
{
    void* dib = GetDibFromRawDataRes(nullptr, name);
    if (!dib)
        return -1;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, HIDDEN_PICTURE_WIDTH, HIDDEN_PICTURE_HEIGHT);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    // The pixels are taken from directly behind the header, which fits a DIB without a colour
    // table.
    SetDIBitsToDevice(memory, 0, 0, HIDDEN_PICTURE_WIDTH, HIDDEN_PICTURE_HEIGHT, 0, 0, 0,
                      HIDDEN_PICTURE_HEIGHT, (const BYTE*)dib + h->biSize, (const BITMAPINFO*)dib,
                      DIB_RGB_COLORS);
    int lit = CountLitPixels(memory, HIDDEN_PICTURE_WIDTH, HIDDEN_PICTURE_HEIGHT);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    FreePtr(&dib);
    return lit;
}

TEST(HiddenAnimation, OpensFromTheKeysDrawsWithoutErasingAndClosesWithEscape)
{
    for (int i = 0; i < HIDDEN_PICTURE_COUNT; i++) {
        char name[8];
        wsprintfA(name, "BIPO%d", i);
        void* dib = GetDibFromRawDataRes(nullptr, name);
        ASSERT_NE(nullptr, dib) << name;
        EXPECT_EQ(HIDDEN_PICTURE_WIDTH, ((BITMAPINFOHEADER*)dib)->biWidth);
        // A DIB's height is negative when its rows run top down, so only the size is compared.
        EXPECT_EQ(HIDDEN_PICTURE_HEIGHT, abs(((BITMAPINFOHEADER*)dib)->biHeight));
        FreePtr(&dib);
    }
    int largest = 0;
    for (int i = 0; i < HIDDEN_PICTURE_COUNT; i++) {
        char name[8];
        wsprintfA(name, "BIPO%d", i);
        int lit = LitPixelsOfPicture(name);
        largest = lit > largest ? lit : largest;
    }
    ASSERT_GT(largest, 0);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    ProgramState.ScreenSize.cx = 640;
    ProgramState.ScreenSize.cy = 480;

    // SetKeyboardState changes the key table of this thread, so the gate can be opened without
    // real key presses. The table is cleared again after the window is open, or the keys would
    // still count as held.
    BYTE keys[256] = {};
    SetKeyboardState(keys);
    EXPECT_EQ(0, ShowHiddenAnimation());
    keys[VK_SHIFT] = keys['Y'] = keys['U'] = keys['K'] = 0x80;
    SetKeyboardState(keys);
    ASSERT_EQ(1, ShowHiddenAnimation());
    EXPECT_EQ(0, ShowHiddenAnimation()); // one at a time
    memset(keys, 0, sizeof(keys));
    SetKeyboardState(keys);

    HWND window = FindWindowA("PLOV_BIPO_WND", nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(640, r.right - r.left);
    EXPECT_EQ(480, r.bottom - r.top);

    // something drawn on the screen away from the picture's path stays: nothing is erased
    testkit::PumpMessages(300);
    HDC dc = GetDC(window);
    RECT mark = { 0, 0, 24, 24 };
    FillRect(dc, &mark, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ReleaseDC(window, dc);
    testkit::PumpMessages(1200);
    // The count includes the white mark, so its 576 pixels are taken off before the comparison.
    // The picture then needs nine tenths of the lit pixels of the fullest picture.
    int after = CountLitPixelsOfWindow(window);
    testkit::SaveScreenshot(window, "frame_services_hidden_animation");
    dc = GetDC(window);
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 12, 12) & 0xFFFFFF);
    ReleaseDC(window, dc);
    // the picture is drawn: at least one picture's worth is lit besides the mark
    EXPECT_GE(after - 24 * 24, largest * 9 / 10);

    // The key is posted, not sent, so the window closes only once the messages are pumped.
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    testkit::PumpMessages(300);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(0, IsHiddenAnimationRunning());
}

} // namespace
