// Table-driven window procedures and the accelerator table chosen by window class.
#include "TestKit.h"
#include "MessageLoop.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include <gtest/gtest.h>
#include <vector>

using namespace testkit;

namespace {

// Sends messages through a real window and checks what comes back, either as the return value or
// as marks left by the handlers in g_commands and g_mouseSeen. TestMainProc passes each message to
// DispatchMainWindowMessage, which looks it up in TestTable. The tests also set fields of the
// global ProgramState, which the dispatcher and TranslateAppAccelerator work from. These globals
// outlive a test, so each one is reset before it is counted on.
std::vector<int> g_commands;
int g_mouseSeen;

LRESULT OnTestCommand(HWND, UINT, WPARAM wp, LPARAM)
{
    g_commands.push_back(LOWORD(wp));
    return 0;
}
LRESULT OnTestMouse(HWND, UINT, WPARAM, LPARAM)
{
    g_mouseSeen++;
    // DefWindowProc answers a mouse move with 0, so a 7 proves that this handler ran.
    return 7;
}
LRESULT OnTestFirst(HWND, UINT, WPARAM, LPARAM)
{
    return 1;
}
LRESULT OnTestSecond(HWND, UINT, WPARAM, LPARAM)
{
    return 2;
}

// WM_USER + 1 is listed twice on purpose: an answer of 1 shows that the earlier entry wins, 2
// would mean the later one did.
const WindowMessageEntry kEntries[] = { { WM_COMMAND, OnTestCommand },
                                        { WM_MOUSEMOVE, OnTestMouse },
                                        { WM_USER + 1, OnTestFirst },
                                        { WM_USER + 1, OnTestSecond } };
WINDOW_MESSAGE_TABLE(TestTable, kEntries);

LRESULT CALLBACK TestMainProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DispatchMainWindowMessage(&TestTable, h, m, w, l);
}

HWND MakeMainWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TestMainProc;
    wc.lpszClassName = "TEST2_itiran";
    // Fails from the second call on, because the class stays registered for the whole process. The
    // result is ignored since the first registration still serves.
    RegisterClassA(&wc);
    return CreateWindowExA(0, "TEST2_itiran", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
}

TEST(WindowTable, FirstMatchAnswersAndUnlistedGoesToDefWindowProc)
{
    HWND h = MakeMainWindow();
    EXPECT_EQ(SendMessageA(h, WM_USER + 1, 0, 0), 1);
    EXPECT_EQ(SendMessageA(h, WM_USER + 2, 0, 0), DefWindowProcA(h, WM_USER + 2, 0, 0));
    DestroyWindow(h);
}

TEST(WindowTable, MouseEntriesSkippedWhileAMenuCommandIsPending)
{
    HWND h = MakeMainWindow();
    g_mouseSeen = 0;
    ProgramState.MenuCommandPending = 1;
    SendMessageA(h, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(g_mouseSeen, 0);
    ProgramState.MenuCommandPending = 0;
    EXPECT_EQ(SendMessageA(h, WM_MOUSEMOVE, 0, 0), 7);
    EXPECT_EQ(g_mouseSeen, 1);
    // the pending command itself ends the pause
    ProgramState.MenuCommandPending = 1;
    // OnTestCommand also records this 20094 in g_commands, one reason why the accelerator test
    // clears the list first.
    SendMessageA(h, WM_COMMAND, 20094, 0);
    EXPECT_EQ(0, ProgramState.MenuCommandPending);
    EXPECT_EQ(SendMessageA(h, WM_MOUSEMOVE, 0, 0), 7);
    DestroyWindow(h);
}

TEST(Accelerators, CtrlCIsTheBookshelfCommandOnlyForTheBookshelfItself)
{
    HINSTANCE self = GetModuleHandleA(nullptr);
    ProgramState.AccelTables[ACCEL_BOOKSHELF] = LoadAcceleratorsA(self, "BOOKSHELFACCEL");
    ASSERT_NE(ProgramState.AccelTables[ACCEL_BOOKSHELF], nullptr);
    ASSERT_NE(LoadAcceleratorsA(self, "ALBUMACCEL"), nullptr);
    ASSERT_NE(LoadAcceleratorsA(self, "IMAGEACCEL"), nullptr);
    HWND h = MakeMainWindow();
    HWND button =
        CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, h, nullptr, nullptr, nullptr);
    ProgramState.BookshelfWindow = h;
    lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], "TEST2_itiran");
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit marks a key as held down. Setting it in this thread's key table stands in for a
    // real press of Ctrl.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    g_commands.clear();
    MSG msg = { h, WM_KEYDOWN, 'C', 0x002E0001, GetTickCount(), { 0, 0 } };
    EXPECT_EQ(TranslateAppAccelerator(&msg), 1);
    MSG toChild = { button, WM_KEYDOWN, 'C', 0x002E0001, GetTickCount(), { 0, 0 } };
    EXPECT_EQ(TranslateAppAccelerator(&toChild), 0);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    PumpMessages(50);
    // One command for two keystrokes: the one aimed at the button must not have produced any.
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0], 20011);
    ProgramState.BookshelfWindow = nullptr;
    DestroyWindow(h);
}

} // namespace
