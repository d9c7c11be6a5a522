// COMMON's host of the plug-ins: finding them, playing one chosen or at random, the window left
// showing the picture, and bad input.
#include "Common.h"
#include "TransitionTestKit.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Titles come as code page 932 bytes, so the wide literal is converted before comparing. Length -1
// includes the terminator; the result must fit in 64 bytes.
std::string Sjis(const wchar_t* wide)
{
    char out[64];
    WideCharToMultiByte(932, 0, wide, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

} // namespace

TEST(TransitionHost, FindsTheNineteenSortedByFileName)
{
    ASSERT_EQ(CountTransitions(), 19);
    // A set drops repeats, so its size of 19 proves that all titles differ.
    std::set<std::string> names;
    char name[32];
    for (int i = 1; i <= 19; i++) {
        ASSERT_EQ(GetTransitionTitle(i, name, sizeof(name)), 1);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 19u);
    // FXBLACK sorts first, SLIDE last
    GetTransitionTitle(1, name, sizeof(name));
    EXPECT_EQ(std::string(name), "B&W");
    GetTransitionTitle(19, name, sizeof(name));
    EXPECT_EQ(std::string(name), Sjis(L"シャッター"));
    // Numbers run from 1 to 19; both neighbours of that range are refused.
    EXPECT_EQ(GetTransitionTitle(0, name, sizeof(name)), 0);
    EXPECT_EQ(GetTransitionTitle(20, name, sizeof(name)), 0);
}

TEST(TransitionHost, EveryTransitionEndsWithThePictureShown)
{
    const int w = 80, h = 60;
    TestWindow window(0, 0, w, h, RGB(0, 200, 0));
    void* picture = MakeTestPicture(30, 20, PatternColour);
    const RECT area = { 0, 0, w, h };
    const COLORREF back = RGB(10, 10, 90);
    for (int i = 1; i <= 19; i++) {
        char name[32];
        GetTransitionTitle(i, name, sizeof(name));
        // Clears the previous picture, which would otherwise hide an effect that shows nothing.
        window.Fill(RGB(0, 200, 0));
        // The later subtraction is unsigned, so it stays right even if the tick count wraps in
        // between.
        const DWORD start = GetTickCount();
        // A number from 1 picks that plug-in, 0 picks at random. Every pixel must match for all
        // nineteen, even though FXPUSH or FXBLACK alone stop short of the finished picture.
        EXPECT_EQ(CallTOfunctionAtRandom(window.window, picture, &area, back, i), 1) << i;
        EXPECT_LT(GetTickCount() - start, 30000u) << i;
        std::vector<COLORREF> shown = window.Read();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // The picture is centred: (80 - 30) / 2 = 25 and (60 - 20) / 2 = 20.
                const bool inside = x >= 25 && x < 55 && y >= 20 && y < 40;
                ASSERT_EQ(shown[(size_t)y * w + x], inside ? PatternColour(x - 25, y - 20) : back)
                    << i << " " << x << "," << y;
            }
    }
    // At random, several times
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(CallTOfunctionAtRandom(window.window, picture, &area, back, 0), 1);
    FreeTestPicture(picture);
}

TEST(TransitionHost, KeyPressSkipsToThePictureWithResultZero)
{
    TestWindow window(0, 0, 80, 60, RGB(0, 200, 0));
    void* picture = MakeTestPicture(80, 60, PatternColour);
    const RECT area = { 0, 0, 80, 60 };
    // Queued before the call, so the input is already waiting when playing starts.
    PostMessageA(window.window, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(CallTOfunctionAtRandom(window.window, picture, &area, 0, 10), 0); // GRAY
    // Result 0 still means a finished window: the first and last pixels show the picture's
    // opposite corners.
    std::vector<COLORREF> shown = window.Read();
    EXPECT_EQ(shown[0], PatternColour(0, 0));
    EXPECT_EQ(shown[80 * 60 - 1], PatternColour(79, 59));
    FreeTestPicture(picture);
}

TEST(TransitionHost, BadInputGivesZero)
{
    TestWindow window(0, 0, 40, 40, RGB(0, 200, 0));
    void* picture = MakeTestPicture(10, 10, PatternColour);
    // The second rectangle has equal left and right edges and therefore no width.
    const RECT area = { 0, 0, 40, 40 }, empty = { 5, 5, 5, 30 };
    EXPECT_EQ(CallTOfunctionAtRandom(window.window, nullptr, &area, 0, 0), 0);
    EXPECT_EQ(CallTOfunctionAtRandom(window.window, picture, nullptr, 0, 0), 0);
    EXPECT_EQ(CallTOfunctionAtRandom(window.window, picture, &empty, 0, 0), 0);
    EXPECT_EQ(CallTOfunctionAtRandom(nullptr, picture, &area, 0, 0), 0);
    // A picture larger than the area is shrunk into it
    void* large = MakeTestPicture(400, 100, [](int, int) { return RGB(250, 0, 0); });
    // Kept in proportion, 400 x 100 fits the 40 x 40 area as 40 x 10, on rows 15 to 24. Row 20 is
    // thus picture and row 2 margin.
    EXPECT_EQ(CallTOfunctionAtRandom(window.window, large, &area, RGB(0, 0, 0), 13), 1);
    std::vector<COLORREF> shown = window.Read();
    EXPECT_EQ(shown[20 * 40 + 20], RGB(250, 0, 0));
    EXPECT_EQ(shown[2 * 40 + 20], RGB(0, 0, 0));
    FreeTestPicture(large);
    FreeTestPicture(picture);
}
