// Balloon tips in the running program: the resting mouse over the shelf's edge brings a text tip
// that leaves the shelf active and goes when the mouse moves; inside the shelf the tip carries the
// shelf's menu as the docked sheet.
#include "TestKit.h"
#include "InstanceNames.h"
#include <gtest/gtest.h>

using namespace testkit;

// Drives the running program from outside, with real mouse input and lookups of its windows by
// class name. The test starts a copied installation with its own profile, rests the pointer on the
// shelf's left edge and then in its middle, and waits for the tip to come and go. Pointer moves
// pass through one helper that scales pixels to the 0 to 65535 range of absolute mouse input, so x
// = 1023 on a 1024 wide screen becomes 65535.
static void MoveMouseTo(int x, int y)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

// Returns null once the window is gone, or its handle if it is still there at the timeout. The
// signed difference stays right when the tick count wraps: with end at 5 and the clock at
// 0xFFFFFFF0, 21 ms are left.
static HWND WaitForNoWindow(const char* className, DWORD pid, int timeoutMs)
{
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    HWND w;
    while ((w = WaitForWindow(className, pid, 50)) != nullptr && (int)(end - GetTickCount()) > 0)
        PumpMessages(50);
    return w;
}

TEST(BalloonTipScreen, TheShelfsTipsShowTheirTextAndTheirMenu)
{
    std::string folder = CopyInstallFolder("balloon-tips");
    WriteFileBytes(folder + "\\Profile.dat",
                   "[common]\r\nChecked=1\r\nProgramName=Zelmio\r\nBHelp=1\r\nbhlpwait=200\r\nTiBh=1\r\n"
                   "DspMenuBtn=1\r\n");
    MoveMouseTo(2, 2);
    Program p;
    ASSERT_TRUE(StartProgram(p, folder));
    HWND main = WaitForWindow(BookshelfClassOf(folder).c_str(), p.pi.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    PumpMessages(1000);
    // The shelf has to be in front before the tip comes, or the later check that the tip left it
    // active would prove nothing.
    SetForegroundWindow(main);
    PumpMessages(300);
    RECT shelf;
    GetWindowRect(main, &shelf);
    int midY = (shelf.top + shelf.bottom) / 2;

    // the left edge: the shelf's size
    MoveMouseTo(shelf.left + 2, midY);
    HWND tip = WaitForWindow("PLOV_BHLP_WND", p.pi.dwProcessId, 5000);
    ASSERT_NE(nullptr, tip) << "a tip over the shelf's edge; foreground " << (GetForegroundWindow() == main)
                            << " under the mouse " << (WindowFromPoint(POINT{ shelf.left + 2, midY }) == main)
                            << " rect " << shelf.left << "," << shelf.top << "," << shelf.right << ","
                            << shelf.bottom;
    PumpMessages(200);
    SaveScreenshot(tip, "app-tip-shelf-edge");
    RECT r;
    GetClientRect(tip, &r);
    EXPECT_GT(r.right, 60);
    EXPECT_LT(r.bottom, 40) << "one line, no menu strip";
    EXPECT_EQ(main, GetForegroundWindow());
    // Two pixels across and three down are enough to count as a move.
    MoveMouseTo(shelf.left + 4, midY + 3);
    EXPECT_EQ(nullptr, WaitForNoWindow("PLOV_BHLP_WND", p.pi.dwProcessId, 2000))
        << "it goes when the mouse moves";

    // inside the empty shelf: the shelf's menu docked in the tip
    MoveMouseTo((shelf.left + shelf.right) / 2, midY);
    tip = WaitForWindow("PLOV_BHLP_WND", p.pi.dwProcessId, 5000);
    ASSERT_NE(nullptr, tip) << "a tip with the shelf's menu";
    HWND sheet = nullptr;
    // The sheet is a child of the tip and may be created after it, so it is polled for about 2.5
    // seconds.
    for (int i = 0; i < 50 && !sheet; i++) {
        PumpMessages(50);
        sheet = FindWindowExA(tip, nullptr, "PLOV_MENUSHEET_WND", nullptr);
    }
    ASSERT_NE(nullptr, sheet);
    PumpMessages(300);
    SaveScreenshot(tip, "app-tip-shelf-menu");
    // Posted straight to the sheet, so the key does not depend on which window has the focus.
    PostMessageA(sheet, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(nullptr, WaitForNoWindow("PLOV_BHLP_WND", p.pi.dwProcessId, 3000));

    MoveMouseTo(2, 2);
    PostMessageA(main, WM_CLOSE, 0, 0);
    // Starts at 1 so that a code left unfilled cannot pass for success.
    DWORD code = 1;
    ASSERT_TRUE(p.WaitForExit(60000, &code));
    EXPECT_EQ(code, 0u);
}
