// The menu sheet on screen: placed at the work area's corner, a button's pop-up choosing a command
// that closes the sheet and reaches the owner once, and closing without a command.
#include <gtest/gtest.h>
#include "MenuTestSupport.h"
#include "TestKit.h"
#include "WindowMessageTable.h"
#include "CommandIds.h"
#include "ContextMenus.h"
#include "MenuSheet.h"
#include "Menus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<int> gCommands;
std::vector<std::function<void()>> gSteps;
size_t gStep;

LRESULT OnOwnerCommand(HWND, UINT, WPARAM wp, LPARAM)
{
    gCommands.push_back((int)LOWORD(wp));
    return 0;
}

const WindowMessageEntry kOwnerEntries[] = {
    { WM_MEASUREITEM, OnMeasureMenuItem },
    { WM_DRAWITEM, OnDrawMenuItem },
    { WM_COMMAND, OnOwnerCommand },
};
WINDOW_MESSAGE_TABLE(kOwnerTable, kOwnerEntries);

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&kOwnerTable, hwnd, msg, wp, lp);
}

struct WindowSearch {
    const char* name;
    HWND found;
};

BOOL CALLBACK MatchOwnWindow(HWND w, LPARAM p)
{
    WindowSearch* s = (WindowSearch*)p;
    char cls[64];
    if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId() && IsWindowVisible(w) &&
        GetClassNameA(w, cls, sizeof(cls)) && lstrcmpA(cls, s->name) == 0) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND FindOwn(const char* className)
{
    WindowSearch search = { className, nullptr };
    EnumWindows(MatchOwnWindow, (LPARAM)&search);
    return search.found;
}

void CALLBACK OnStepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (gStep < gSteps.size())
        gSteps[gStep++]();
    else if (HWND sheet = FindOwn("PLOV_MENUSHEET_WND"))
        PostMessageA(sheet, WM_CLOSE, 0, 0);
}

class MenuSheetTest : public ::testing::Test {
  protected:
    HWND owner = nullptr;

    void SetUp() override
    {
        menutest::ResetMenuState();
        ProgramOptions.menutype = MENUTYPE_SHEET;
        lstrcpynA(ProgramState.InstallFolder, testkit::DistDir().c_str(), MAX_PATH);
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &ProgramState.WorkArea, 0);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = "MenuSheetTestShelf";
        RegisterClassA(&wc);
        owner = CreateWindowA(wc.lpszClassName, "shelf", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400, 300,
                              nullptr, nullptr, wc.hInstance, nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], wc.lpszClassName);
        SetForegroundWindow(owner);
        testkit::PumpMessages(100);
        gCommands.clear();
        gSteps.clear();
        gStep = 0;
        ProgramState.MenuCommandPending = 0;
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        ProgramState.ClassNames[CLASS_BOOKSHELF][0] = 0;
        ProgramState.MenuCommandPending = 0;
    }
    // The shelf's menu on a book, with the cursor at a screen point.
    void Run(POINT cursor)
    {
        SetCursorPos(cursor.x, cursor.y);
        SetTimer(owner, 9, 200, OnStepTimer);
        SetMenuSheetNames("Summer", "");
        BookshelfMenuFacts book = { 1, 0, 0, 0, 1, 1, 0, 0, 0, 0 };
        POINT client = { 20, 20 };
        MenuTargetBook = 0;
        EXPECT_EQ(1, ShowBookshelfMenu(owner, client, &book));
        KillTimer(owner, 9);
        testkit::PumpMessages(200);
        EXPECT_FALSE(IsMenuSheetOpen());
        EXPECT_EQ(nullptr, FindOwn("PLOV_MENUSHEET_WND"));
        EXPECT_EQ(nullptr, OpenContextMenu);
    }
};

TEST_F(MenuSheetTest, AButtonsPopupChoiceClosesTheSheetAndPostsOneCommand)
{
    const RECT& work = ProgramState.WorkArea;
    RECT placed = {};
    std::string shot;
    gSteps = {
        [&] {
            HWND sheet = FindOwn("PLOV_MENUSHEET_WND");
            ASSERT_NE(nullptr, sheet);
            GetWindowRect(sheet, &placed);
            shot = testkit::SaveScreenshot(sheet, "menus_sheet");
            // the first input button of the album page: the add-pictures commands
            PostMessageA(sheet, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(48, 98));
        },
        [&] {
            HWND popup = FindOwn("#32768");
            ASSERT_NE(nullptr, popup);
            testkit::SaveScreenshot(popup, "menus_sheet_group");
            PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
        },
    };
    Run({ work.right - 3, work.bottom - 3 });
    // the lower-right corner of the sheet at the corner of the work area
    EXPECT_EQ(work.right, placed.right);
    EXPECT_EQ(work.bottom, placed.bottom);
    EXPECT_EQ(706, placed.right - placed.left);
    EXPECT_EQ(546, placed.bottom - placed.top);
    EXPECT_EQ(std::vector<int>{ IDM_ADD_FILES }, gCommands);
    EXPECT_EQ(1, ProgramState.MenuCommandPending);
    EXPECT_FALSE(shot.empty());
}

TEST_F(MenuSheetTest, CancelledPopupKeepsTheSheetAndEscapeClosesIt)
{
    bool stillOpen = false;
    gSteps = {
        [&] { PostMessageA(FindOwn("PLOV_MENUSHEET_WND"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(48, 98)); },
        [&] {
            HWND popup = FindOwn("#32768");
            ASSERT_NE(nullptr, popup);
            PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
        },
        [&] {
            stillOpen = FindOwn("PLOV_MENUSHEET_WND") != nullptr;
            PostMessageA(FindOwn("PLOV_MENUSHEET_WND"), WM_KEYDOWN, VK_ESCAPE, 0);
        },
    };
    Run({ 400, 400 });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(gCommands.empty());
    EXPECT_EQ(0, ProgramState.MenuCommandPending);
}

} // namespace
