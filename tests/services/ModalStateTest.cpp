// Modal state over own windows, and message boxes by string id in code page 932.
#include "TestKit.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include <gtest/gtest.h>
#include <process.h>
#include <string>

using namespace testkit;

namespace {

// Checks that the program's own windows are disabled during a modal state and enabled at its
// outermost end, and that message boxes show their Japanese texts. For each test the fixture makes
// two own windows and one of a foreign class, and resets the shared ModalState and ModalBusy. The
// message box test runs ShowError on a second thread, because it returns only after the box is
// closed; meanwhile the test thread finds the box, reads it and presses its button.
HWND MakeWindow(const char* cls)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = cls;
    // Fails from the second test on, as the class stays registered for the process; creating the
    // window still works.
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(0, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, wc.hInstance,
                             nullptr);
    return h;
}

class Modal : public ::testing::Test {
  protected:
    HWND shelf, vestorin, stranger;
    void SetUp() override
    {
        ProgramState.Instance = GetModuleHandleA(nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], "TEST0_itiran");
        shelf = MakeWindow("TEST0_itiran");
        vestorin = MakeWindow("VESTORIN_TEST_WND");
        stranger = MakeWindow("SOMEONE_ELSE_WND");
        ModalState = {};
        ProgramState.ModalBusy = 0;
    }
    void TearDown() override
    {
        // For a window the test has already destroyed, this call merely fails.
        DestroyWindow(shelf);
        DestroyWindow(vestorin);
        DestroyWindow(stranger);
    }
};

TEST_F(Modal, NestedStatesEnableOnlyAtTheOutermostEnd)
{
    // The depth runs 1, 2, 1, 0; only the last step may enable the windows and clear ModalBusy.
    BeginModalState();
    EXPECT_FALSE(IsWindowEnabled(shelf));
    EXPECT_FALSE(IsWindowEnabled(vestorin));
    EXPECT_TRUE(IsWindowEnabled(stranger));
    BeginModalState();
    EndModalState(nullptr);
    EXPECT_FALSE(IsWindowEnabled(shelf)) << "inner end re-enabled the windows";
    EXPECT_EQ(ProgramState.ModalBusy, 1) << "inner end cleared busy while the outer state holds";
    EndModalState(nullptr);
    EXPECT_TRUE(IsWindowEnabled(shelf));
    EXPECT_TRUE(IsWindowEnabled(vestorin));
    EXPECT_EQ(ProgramState.ModalBusy, 0);
    EXPECT_EQ(ModalState.depth, 0);
}

TEST_F(Modal, WindowDisabledBeforehandIsEnabledAtTheEnd)
{
    // The state before the begin is not remembered, so the shelf comes back enabled.
    EnableWindow(shelf, FALSE);
    BeginModalState();
    EndModalState(nullptr);
    EXPECT_TRUE(IsWindowEnabled(shelf));
}

TEST_F(Modal, WindowDestroyedWhileDisabledIsSkipped)
{
    BeginModalState();
    DestroyWindow(vestorin);
    EndModalState(nullptr);
    EXPECT_TRUE(IsWindowEnabled(shelf));
}

TEST_F(Modal, EndWithoutBeginStaysAtZero)
{
    // Even unmatched, the end clears ModalBusy, and the depth must not reach -1.
    ProgramState.ModalBusy = 1;
    EndModalState(nullptr);
    EXPECT_EQ(ModalState.depth, 0);
    EXPECT_EQ(ProgramState.ModalBusy, 0);
}

TEST_F(Modal, OwnWindowsByClass)
{
    EXPECT_TRUE(IsOwnWindow(shelf));
    EXPECT_TRUE(IsOwnWindow(vestorin));
    EXPECT_FALSE(IsOwnWindow(stranger));
    EXPECT_FALSE(IsOwnWindow(nullptr));
    ProgramState.BookshelfWindow = shelf;
    // The class is foreign, but the window belongs to the same process as the shelf.
    EXPECT_TRUE(IsOwnProcessWindow(stranger));
    EXPECT_FALSE(IsOwnProcessWindow(nullptr));
    ProgramState.BookshelfWindow = nullptr;
}

std::string Cp932(const char* utf8)
{
    wchar_t wide[2048];
    // Length -1 counts the closing null, so n carries it through the second conversion and out is
    // terminated.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 2048);
    char out[4096];
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), nullptr, nullptr);
    return out;
}

unsigned __stdcall ShowErrorThread(void* id)
{
    ShowError(nullptr, (int)(intptr_t)id);
    return 0;
}

struct BoxCase {
    int id;
    const char* text; // as the user reads it (UTF-8 here, Shift-JIS on screen)
};

TEST_F(Modal, MessageBoxesShowShiftJisTextsById)
{
    // The box texts are compared as code page 932 bytes, which the ANSI window functions deliver
    // only under that system code page.
    ASSERT_EQ(GetACP(), 932u);
    const BoxCase cases[] = {
        { 1725, "このプログラムはルートディレクトリでは動作しません。" },
        { 1602, "メモリーが足りません。" },
        { 1646, "実行環境が不正です。\r\nインストールは正常に終了しましたか?" },
    };
    for (const BoxCase& c : cases) {
        HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, ShowErrorThread, (void*)(intptr_t)c.id, 0, nullptr);
        HWND box = WaitForMessageBox(GetCurrentProcessId(), 60000);
        ASSERT_NE(box, nullptr) << c.id;
        std::string shown = MessageBoxText(box);
        EXPECT_EQ(shown, Cp932(c.text)) << c.id;
        PressButton(box, IDOK);
        EXPECT_TRUE(WaitPumping(t, 60000));
        CloseHandle(t);
    }
    EXPECT_EQ(ModalState.depth, 0);
}

} // namespace
