// Progress in the explorer's status bar and in the PROG window.
#include "TestKit.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Progress.h"
#include "Prog.h"
#include <commctrl.h>
#include <gtest/gtest.h>

using namespace testkit;

namespace {

// Runs the progress calls through both of their displays and then copies real folders. With
// ProgressState.statusBar set, progress goes to that window; with it null, the later tests find a
// separate window holding its own bar. A job goes from BeginProgress through StepProgress or
// IsProgressAborted to EndProgress, and its state is global, so a job left open would leak into
// the next test.
class StatusBarProgress : public ::testing::Test {
  protected:
    HWND bar;
    void SetUp() override
    {
        bar = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 20, nullptr, nullptr,
                              nullptr, nullptr);
        ProgressState.statusBar = bar;
        ModalState = {};
    }
    void TearDown() override
    {
        // A test may already have ended its job, so a second EndProgress has to be harmless. It
        // comes first here, while statusBar still names a live window.
        EndProgress();
        ProgressState.statusBar = nullptr;
        DestroyWindow(bar);
    }
};

TEST_F(StatusBarProgress, PercentInFiveStepsOneAhead)
{
    ASSERT_TRUE(BeginProgress(nullptr, 200, 0));
    // The percent is cut down to a multiple of five, then five is added: 99 of 200 is 49.5, cut to
    // 45, shown as 50. So a job at 0 shows 5 and a finished one 105.
    const struct {
        int done, shown;
    } rows[] = { { 0, 5 }, { 9, 5 }, { 10, 10 }, { 99, 50 }, { 200, 105 } };
    for (auto r : rows) {
        StepProgress(r.done);
        EXPECT_EQ(ProgressState.shownPercent, r.shown) << r.done;
    }
    EXPECT_TRUE(IsProgressActive());
    EndProgress();
    EXPECT_FALSE(IsProgressActive());
    EXPECT_EQ(ModalState.depth, 0) << "status-bar progress must not enter the modal state";
}

TEST_F(StatusBarProgress, LetterKeyNeitherAbortsNorReachesAWindow)
{
    BeginProgress(nullptr, 10, 1);
    PostMessageA(bar, WM_KEYDOWN, 'A', 0);
    // Nothing here pumps messages, so IsProgressAborted itself has to take the key from the queue.
    // The peek below then finds that 'A' was consumed, not left for a later loop.
    EXPECT_EQ(IsProgressAborted(), 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, bar, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    PostMessageA(bar, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(IsProgressAborted(), 1);
}

TEST_F(StatusBarProgress, NotAbortableIgnoresEscape)
{
    BeginProgress(nullptr, 10, 0);
    PostMessageA(bar, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(IsProgressAborted(), 0);
}

TEST(ProgWindowProgress, DisablesOwnWindowsWhileItRuns)
{
    lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], "TEST1_itiran");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TEST1_itiran";
    RegisterClassA(&wc);
    HWND shelf = CreateWindowExA(0, "TEST1_itiran", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(BeginProgress(shelf, 3, 1));
    EXPECT_TRUE(IsProgBar());
    EXPECT_FALSE(IsWindowEnabled(shelf));
    StepProgress(2);
    EXPECT_FALSE(IsProgressAborted());
    // SendMessageA returns only after the window has handled the command, so the abort shows at
    // once without pumping.
    SendMessageA(GetProgBarWindow(), WM_COMMAND, 101, 0); // the stop button
    EXPECT_TRUE(IsProgressAborted());
    EndProgress();
    EXPECT_FALSE(IsProgBar());
    EXPECT_TRUE(IsWindowEnabled(shelf));
    DestroyWindow(shelf);
}

// A long job's bar moves only when a step crosses into another thousandth of the total; the last
// step always shows the end.
TEST(ProgWindowProgress, LongJobsMoveTheBarInThousandths)
{
    ASSERT_TRUE(BeginProgress(nullptr, 100000, 1));
    HWND bar = FindWindowExA(GetProgBarWindow(), nullptr, "msctls_progress32", nullptr);
    ASSERT_NE(nullptr, bar);
    // One thousandth is 100 units here, and the rows build on each other: 250 moves the bar, 299
    // lies in the same thousandth, so the bar stays at 250. Positions above 65535 also need the
    // bar's 32-bit range.
    const struct {
        int done, shown;
    } rows[] = { { 50, 0 },    { 99, 0 },        { 100, 100 },      { 250, 250 },
                 { 299, 250 }, { 99999, 99999 }, { 100000, 100000 } };
    for (auto r : rows) {
        StepProgress(r.done);
        EXPECT_EQ(r.shown, (int)SendMessageA(bar, PBM_GETPOS, 0, 0)) << r.done;
    }
    EndProgress();
}

// The colour on the screen at a fraction of the bar's width, on its middle row.
static COLORREF BarPixel(HWND bar, double at)
{
    RECT r;
    GetWindowRect(bar, &r);
    // The screen's DC holds what has really been painted and uses the same coordinates as
    // GetWindowRect.
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, r.left + (int)((r.right - r.left) * at), (r.top + r.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return c;
}

// The job holds the thread and never pumps: the window's own handling paints the bar, with or
// without a stop button, once 100 ms passed and at the last step.
TEST(ProgWindowProgress, TheBarIsShownWhileTheJobHoldsTheThread)
{
    // Step 5 of 10 after 150 ms must leave the bar filled at a quarter and empty at three
    // quarters. Step 10 comes without a wait and must be painted all the same.
    const struct {
        int abortable, waitMs, done, quarterFilled, threeQuartersFilled;
    } rows[] = { { 0, 150, 5, 1, 0 }, { 1, 150, 5, 1, 0 }, { 0, 0, 10, 1, 1 }, { 1, 0, 10, 1, 1 } };
    for (auto r : rows) {
        ASSERT_TRUE(BeginProgress(nullptr, 10, r.abortable));
        HWND bar = FindWindowExA(GetProgBarWindow(), nullptr, "msctls_progress32", nullptr);
        ASSERT_NE(nullptr, bar);
        // Sampled before the first step, so the comparison depends on no particular theme colour.
        COLORREF empty = BarPixel(bar, 0.5);
        Sleep(r.waitMs);
        StepProgress(r.done);
        EXPECT_EQ(r.quarterFilled, BarPixel(bar, 0.25) != empty) << r.abortable << " " << r.done;
        EXPECT_EQ(r.threeQuartersFilled, BarPixel(bar, 0.75) != empty) << r.abortable << " " << r.done;
        if (r.abortable && r.done == 5)
            SaveScreenshot(GetProgBarWindow(), "progress_half");
        EndProgress();
    }
}

TEST(CopyFolder, StopsAtAFileThatCannotBeWritten)
{
    std::string root = ScratchFolder("copyfolder");
    std::string from = root + "\\from", to = root + "\\to";
    CreateDirectoryA(from.c_str(), nullptr);
    CreateDirectoryA((from + "\\sub").c_str(), nullptr);
    WriteFileBytes(from + "\\a.txt", std::string(4096, 'a'));
    WriteFileBytes(from + "\\sub\\b.txt", std::string(2048, 'b'));
    double kb = 0;
    ProgressState.statusBar = nullptr;
    // The target folder is not made beforehand, so the copy has to create it as well as its
    // subfolder. 4096 + 2048 bytes are 6144, which gives the 6.0 KB expected below.
    ASSERT_EQ(CopyFolderWithProgress(from.c_str(), to.c_str(), &kb), 1);
    EXPECT_EQ(ReadFileBytes(to + "\\sub\\b.txt"), std::string(2048, 'b'));
    EXPECT_DOUBLE_EQ(kb, 6.0);
    // A folder where the file should go cannot be overwritten by a file.
    std::string to2 = root + "\\to2";
    CreateDirectoryA(to2.c_str(), nullptr);
    CreateDirectoryA((to2 + "\\a.txt").c_str(), nullptr);
    kb = 0;
    EXPECT_EQ(CopyFolderWithProgress(from.c_str(), to2.c_str(), &kb), 0);
}

} // namespace
