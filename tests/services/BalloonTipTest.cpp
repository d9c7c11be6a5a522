// Balloon tips on screen: a text tip over a view of ours opened by the resting mouse, one and two
// columns, a tall tip that scrolls with the wheel, what closes a tip and when it does not come back;
// and the text slots themselves.
#include <gtest/gtest.h>
#include "BalloonHelp.h"
#include "TestKit.h"
#include "Common.h"
#include "ModalState.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

// Drives the real balloon tip through its message hook and checks the window that comes up. The
// fixture installs TestTipText as the host's text callback, so whatever a test puts in gLines is
// what the next tip shows. WaitForTip pumps messages until a tip window exists or the time is up;
// without that pumping nothing opens or closes, because the hook is called from Pump. Mouse moves
// and posted messages are the input, and TextWidth measures the same strings again to give the
// expected widths. The last test opens no window and works on the text slots alone.
std::string Sjis(const char* utf8)
{
    wchar_t wide[512];
    char out[1024];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 512);
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), nullptr, nullptr);
    return out;
}

// The value stands first, in the argument order of SetBalloonTipLine, so a one-column line is
// written with its text first and an empty label.
struct Line {
    std::string value, label;
};
std::vector<Line> gLines;

// Fills one slot per entry of gLines, in order, and leaves the other slots alone. With gLines
// empty it sets nothing, which is the case NoTextAndNoMenuMakesNoTip relies on.
void TestTipText(void)
{
    for (size_t i = 0; i < gLines.size(); i++)
        SetBalloonTipLine((int)i, gLines[i].value.c_str(), gLines[i].label.c_str());
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Every message goes through the tip's hook first, as in the program's loop.
void Pump(int milliseconds)
{
    DWORD end = GetTickCount() + (DWORD)milliseconds;
    // The body runs before the time is looked at, so even a wait of 0 dispatches what is queued.
    // The signed difference in the condition stays right when the tick count wraps to zero during
    // the wait.
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            BalloonHelpMessageHook(&msg);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    } while ((int)(end - GetTickCount()) > 0);
}

HWND WaitForTip(int milliseconds)
{
    DWORD end = GetTickCount() + (DWORD)milliseconds;
    while (!GetBalloonTipWindow() && (int)(end - GetTickCount()) > 0)
        Pump(20);
    // The handle is read again after this extra round, so a tip that opened and closed at once
    // counts as no tip.
    Pump(50);
    return GetBalloonTipWindow();
}

void MoveMouseTo(int x, int y)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 across the screen, not in pixels. On a screen 1024
    // wide, x = 300 becomes 300 * 65535 / 1023, rounded to 19218.
    in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

// Width of a text in the tip's font.
int TextWidth(const std::string& text)
{
    LOGFONTA lf = {};
    GetDefFont(&lf, 14);
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE s = {};
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &s);
    // The old font goes back in first, because a font still selected into a device context must
    // not be deleted.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return s.cx;
}

// Each test starts with a focused view at 60,160, 500 by 400 in size, which covers the cursor's
// resting place at 300,400. The timer window is made last, when view, host and options are ready,
// and TearDown destroys it before it clears the host record and the view, so no timer is left to
// call into them.
class BalloonTipTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ProgramState.Instance = GetModuleHandleA(nullptr);
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &ProgramState.WorkArea, 0);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ViewProc;
        wc.hInstance = ProgramState.Instance;
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "VESTORIN_TipTestView"; // one of the program's own windows
        // From the second test on this fails because the class is already registered, which does
        // no harm: the first registration stays good for the whole process.
        RegisterClassA(&wc);
        view = CreateWindowA(wc.lpszClassName, "view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 160, 500, 400,
                             nullptr, nullptr, wc.hInstance, nullptr);
        SetForegroundWindow(view);
        SetFocus(view);
        gLines.clear();
        BalloonTipHost = { TestTipText, nullptr, nullptr };
        ProgramOptions.BHelp = 1;
        ProgramOptions.DspMenuBtn = 1;
        ProgramOptions.siconw = 32;
        OptionCompanions.bhlpwait = 100;
        // The move is pumped through before the timer window exists, so its message is not taken
        // later for a movement that closes a tip.
        MoveMouseTo(300, 400);
        Pump(100);
        ASSERT_TRUE(CreateBalloonHelpTimerWindow());
    }
    void TearDown() override
    {
        HideBalloonTip();
        DestroyBalloonHelpTimerWindow();
        BalloonTipHost = BalloonTipHostRecord{};
        DestroyWindow(view);
        Pump(50);
    }
    HWND view = nullptr;
};

TEST_F(BalloonTipTest, ATextTipShowsWithoutTakingTheViewAndGoesAtTheFirstMove)
{
    std::string text = Sjis("クリックでアルバムを開く");
    gLines = { { text, "" } };
    HWND tip = WaitForTip(3000);
    ASSERT_NE(nullptr, tip);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(view, GetForegroundWindow());
    EXPECT_EQ(view, GetFocus());
    EXPECT_EQ(1, GetBalloonTipLineCount());
    RECT client, frame;
    GetClientRect(tip, &client);
    GetWindowRect(tip, &frame);
    EXPECT_EQ(TextWidth(text) + 18, client.right);
    // above and to the right of the cursor
    EXPECT_EQ(300 + 16, frame.left);
    EXPECT_LT(frame.bottom, 400);
    testkit::SaveScreenshot(tip, "balloon_tip_text");
    // Five pixels across and two down are enough to close the tip, although the cursor is still
    // over the view.
    MoveMouseTo(305, 402);
    Pump(200);
    EXPECT_EQ(nullptr, GetBalloonTipWindow());
}

TEST_F(BalloonTipTest, ATwoColumnTipSetsItsValuesInAColumnAfterTheWidestLabel)
{
    // The heading has its text in the label and a single blank as its value. An empty value would
    // end the tip at this line and leave no lines at all.
    gLines = {
        { " ", Sjis("<<一般的な情報>>") },
        { "photo.jpg", Sjis(" ファイル名") },
        { "640 x 480", Sjis(" 画像サイズ") },
        { "2026/12/17 10:30:00", Sjis(" 撮影日時") },
    };
    HWND tip = WaitForTip(3000);
    ASSERT_NE(nullptr, tip);
    RECT client;
    GetClientRect(tip, &client);
    // The two maxima are kept apart because the widest value and the widest label may stand on
    // different lines, and each column is as wide as its own widest text.
    int widestLabel = 0, widestValue = 0;
    for (const Line& l : gLines) {
        widestLabel = std::max(widestLabel, TextWidth(l.label));
        widestValue = std::max(widestValue, TextWidth(l.value));
    }
    int gap = 2 * TextWidth("8");
    EXPECT_EQ(widestValue + gap + widestLabel + 18, client.right);
    EXPECT_EQ(4, GetBalloonTipLineCount());
    testkit::SaveScreenshot(tip, "balloon_tip_two_columns");
}

TEST_F(BalloonTipTest, ATallTipIsCutTo200PixelsAndScrollsALinePerWheelNotch)
{
    for (int i = 0; i < 30; i++)
        gLines.push_back({ "value " + std::to_string(i), " item " + std::to_string(i) });
    HWND tip = WaitForTip(3000);
    ASSERT_NE(nullptr, tip);
    RECT client;
    GetClientRect(tip, &client);
    EXPECT_EQ(BALLOON_TIP_MAX_HEIGHT, client.bottom);
    HWND bar = GetDlgItem(tip, 100);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(1, IsBalloonTipScrollable());
    // The scroll maximum is the height of all lines less the visible part, taken here as 200 - 8.
    // Adding that back and dividing by the 30 lines gives one line: with lines of 14 the maximum
    // would be 420 - 192 = 228, and (228 + 192) / 30 = 14.
    int lineHeight = (GetBalloonTipScrollMaximum() + BALLOON_TIP_MAX_HEIGHT - 8) / 30;
    EXPECT_GT(lineHeight, 8);
    LOGFONTA lf = {};
    GetDefFont(&lf, 14);
    // A font height may be negative, meaning character height instead of cell height, so the
    // scroll step is compared with its absolute value.
    int step = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    // The rows build on each other, each starting at the position the row before left. The first
    // notch gives one step, two halves make the second, two notches up return to 0, and a hundred
    // down end at the maximum.
    struct Turn {
        int delta, position;
    } turns[] = {
        { -120, step },                               // one notch down: one line
        { -60, step },                                // half a notch is kept
        { -60, 2 * step },                            // and completes the next
        { 240, 0 },                                   // two up, stopping at the top
        { -120 * 100, GetBalloonTipScrollMaximum() }, // never past the end
    };
    for (const Turn& t : turns) {
        // The wheel delta travels as a signed value in the high word; the largest here, -12000,
        // still fits in 16 bits.
        PostMessageA(tip, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)t.delta), MAKELPARAM(300, 400));
        Pump(100);
        ASSERT_EQ(tip, GetBalloonTipWindow()) << "the wheel does not close a scrolling tip";
        EXPECT_EQ(t.position, GetBalloonTipScrollPosition()) << t.delta;
        // The tip's own position and the scroll bar's must agree, so both are checked after each
        // turn.
        EXPECT_EQ(t.position, GetScrollPos(bar, SB_CTL)) << t.delta;
    }
    testkit::SaveScreenshot(tip, "balloon_tip_scrolled");
}

// After a key closed it, the same tip does not come back while the mouse rests where it was; a tip
// with another text does.
TEST_F(BalloonTipTest, AKeyClosesTheTipAndTheSameTipDoesNotReturnInPlace)
{
    gLines = { { "first", "" } };
    HWND tip = WaitForTip(3000);
    ASSERT_NE(nullptr, tip);
    // The key is posted to the view and not to the tip; the tip learns of it because Pump shows
    // the hook every message.
    PostMessageA(view, WM_KEYDOWN, 'A', 0);
    Pump(100);
    EXPECT_EQ(nullptr, GetBalloonTipWindow());
    EXPECT_EQ(nullptr, WaitForTip(1200));
    // The mouse has not moved since the key, so the new text alone must bring this tip.
    gLines = { { "second", "" } };
    EXPECT_NE(nullptr, WaitForTip(3000));
}

// Nothing opens a tip while the mouse is captured or the tips are held (a spread's media being
// started); once that ends the resting mouse brings it.
TEST_F(BalloonTipTest, NoTipWhileTheMouseIsCapturedOrTipsAreHeld)
{
    struct Case {
        const char* what;
        void (*begin)(HWND view);
        void (*end)(HWND view);
    } cases[] = {
        { "captured", [](HWND view) { SetCapture(view); }, [](HWND) { ReleaseCapture(); } },
        { "media starting", [](HWND) { ProgramState.ItemMediaStarting = 1; },
          [](HWND) { ProgramState.ItemMediaStarting = 0; } },
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a text of its own, so the rule that a closed tip does not return in place
        // cannot keep the second case's tip away.
        gLines = { { "tip " + std::to_string(++n), "" } };
        c.begin(view);
        EXPECT_EQ(nullptr, WaitForTip(1200)) << c.what;
        c.end(view);
        EXPECT_NE(nullptr, WaitForTip(3000)) << c.what;
        // Closed before the next case, where WaitForTip would otherwise find this window at once
        // and fail the check for no tip.
        HideBalloonTip();
    }
}

TEST_F(BalloonTipTest, NoTextAndNoMenuMakesNoTip)
{
    gLines = {};
    EXPECT_EQ(nullptr, WaitForTip(1200));
}

TEST(BalloonTipLines, TextsAreCutOnCharactersAndTheTipEndsAtTheFirstEmptyValue)
{
    std::string twoByte = Sjis("あ");
    // A slot holds BALLOON_TIP_TEXT_SIZE - 1 bytes and a terminator. A two-byte character that
    // starts at SIZE - 2 would need the terminator's place, so it goes as a whole and SIZE - 2
    // bytes stay. One byte earlier it just fits, and SIZE - 1 bytes stay.
    struct Case {
        std::string text;
        size_t kept;
    } cases[] = {
        { "short", 5 },
        { std::string(300, 'a'), BALLOON_TIP_TEXT_SIZE - 1 },
        { std::string(BALLOON_TIP_TEXT_SIZE - 2, 'a') + twoByte, BALLOON_TIP_TEXT_SIZE - 2 },
        { std::string(BALLOON_TIP_TEXT_SIZE - 3, 'a') + twoByte, BALLOON_TIP_TEXT_SIZE - 1 },
    };
    for (const Case& c : cases) {
        ClearBalloonTipText();
        SetBalloonTipLine(0, c.text.c_str(), c.text.c_str());
        EXPECT_EQ(c.kept, strlen(GetBalloonTipValue(0))) << c.text.size();
        EXPECT_EQ(c.kept, strlen(GetBalloonTipLabel(0))) << c.text.size();
        EXPECT_EQ(0, strncmp(c.text.c_str(), GetBalloonTipValue(0), c.kept));
    }
    ClearBalloonTipText();
    for (int i = 0; i < BALLOON_TIP_LINES + 5; i++) // lines past the last slot are dropped
        SetBalloonTipLine(i, "x", nullptr);
    EXPECT_EQ(BALLOON_TIP_LINES, GetBalloonTipLineCount());
    // The slots from 4 on still hold their text, yet the count falls to 3: an empty value ends the
    // tip even when its line has a label.
    SetBalloonTipLine(3, "", "label only");
    EXPECT_EQ(3, GetBalloonTipLineCount());
    ClearBalloonTipText();
    EXPECT_EQ(0, GetBalloonTipLineCount());
    // A cleared slot reads back as an empty string, not as null.
    EXPECT_STREQ("", GetBalloonTipLabel(5));
}

} // namespace
