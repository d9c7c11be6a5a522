// The list-style menu on screen: its levels driven with keys and the mouse, one WM_COMMAND per
// choice, the chain closing from the innermost level outward, and its place on the screen.
#include <gtest/gtest.h>
#include "MenuTestSupport.h"
#include "TestKit.h"
#include "WindowMessageTable.h"
#include "CommandIds.h"
#include "Menus.h"
#include "MenuStyles.h"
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

BOOL CALLBACK CollectLevel(HWND window, LPARAM out)
{
    char cls[32];
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
        GetClassNameA(window, cls, sizeof(cls)) && lstrcmpA(cls, "PLOV_MENUEX_WND") == 0)
        ((std::vector<HWND>*)out)->push_back(window);
    return TRUE;
}

std::vector<HWND> Levels()
{
    std::vector<HWND> levels;
    EnumWindows(CollectLevel, (LPARAM)&levels);
    return levels;
}

HWND VisibleLevel()
{
    for (HWND level : Levels())
        if (IsWindowVisible(level))
            return level;
    return nullptr;
}

HWND ListOf(HWND level)
{
    return GetDlgItem(level, 2001);
}

int Selection(HWND level)
{
    return (int)SendMessageA(ListOf(level), LB_GETCURSEL, 0, 0);
}

void Key(HWND level, WPARAM key)
{
    PostMessageA(ListOf(level), WM_KEYDOWN, key, 0);
}

int gMissedSteps;

// One step per tick while a menu is up; when the steps run out the menu is closed with Escape.
void CALLBACK OnStepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (gStep < gSteps.size())
        gSteps[gStep++]();
    else if (HWND level = VisibleLevel()) {
        gMissedSteps++;
        PostMessageA(level, WM_COMMAND, 1026, 0);
    }
}

class ListMenuTest : public ::testing::Test {
  protected:
    HWND owner = nullptr;
    HMENU menu = nullptr, sub = nullptr, third = nullptr;

    void SetUp() override
    {
        menutest::ResetMenuState();
        ProgramOptions.menutype = MENUTYPE_LIST;
        SetCursorPos(1270, 1010); // the pointer where an earlier test left it would select by hover
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "ListMenuTestOwner";
        RegisterClassA(&wc);
        owner = CreateWindowA(wc.lpszClassName, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                              nullptr, nullptr, wc.hInstance, nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], wc.lpszClassName);
        SetForegroundWindow(owner);
        // [rotate 180, -, delete picture, sound (grayed), rotate/mirror > [rotate 90, -, filters > [blur]],
        //  -, recent: rotate 90]
        menu = CreatePopupMenu();
        sub = CreatePopupMenu();
        third = CreatePopupMenu();
        AppendCommandItem(third, IDM_BLUR_MEAN, 0);
        AppendCommandItem(third, IDM_EXIT_PROGRAM, 0);
        AppendCommandItem(sub, IDM_ROTATE_90, 0);
        AppendSeparator(sub);
        AppendSubmenuItem(sub, third, IDM_FILTER);
        AppendCommandItem(menu, IDM_ROTATE_180, 0);
        AppendSeparator(menu);
        AppendCommandItem(menu, IDM_DELETE_PICTURE, 0);
        AppendCommandItem(menu, IDM_PLAY_SOUND, MF_GRAYED);
        AppendSubmenuItem(menu, sub, IDM_ROTATE_MIRROR);
        RecentCommandLists.bookshelf[0] = IDM_ROTATE_90;
        AppendRecentCommands(owner, menu, 1);
        gCommands.clear();
        gSteps.clear();
        gStep = 0;
        gMissedSteps = 0;
    }
    void TearDown() override
    {
        DestroyMenu(menu);
        DestroyWindow(owner);
        ProgramState.ClassNames[CLASS_BOOKSHELF][0] = 0;
    }
    void Run(POINT at = { 400, 300 })
    {
        SetTimer(owner, 7, 150, OnStepTimer);
        PopupMenuRequest request = { menu, &at, TPM_RIGHTBUTTON, owner };
        EXPECT_EQ(0, TrackAppPopupMenu(&request));
        KillTimer(owner, 7);
        testkit::PumpMessages(200);
        EXPECT_TRUE(Levels().empty());
        EXPECT_EQ(0, MenuShowing);
    }
};

TEST_F(ListMenuTest, KeysWalkTheLevelsAndAChoiceDeepDownPostsOneCommand)
{
    HWND top = nullptr, second = nullptr;
    std::vector<int> selections;
    std::string shotTop, shotSub;
    gSteps = {
        [&] {
            top = VisibleLevel();
            ASSERT_NE(nullptr, top);
            shotTop = testkit::SaveScreenshot(top, "menus_list_top");
            selections.push_back(Selection(top)); // 0
            Key(top, VK_UP);
        },
        [&] {
            selections.push_back(Selection(top)); // still 0
            Key(top, VK_DOWN);                    // past the separator
        },
        [&] {
            selections.push_back(Selection(top)); // 2
            Key(top, VK_LEFT);                    // nothing at the top level
            for (int i = 0; i < 8; i++)
                Key(top, VK_DOWN); // stops at the last item
        },
        [&] {
            selections.push_back(Selection(top)); // 6, the recent entry
            Key(top, VK_UP);                      // over the separator to the sub-menu
        },
        [&] {
            selections.push_back(Selection(top)); // 4
            Key(top, VK_RIGHT);
        },
        [&] {
            second = VisibleLevel();
            ASSERT_NE(nullptr, second);
            EXPECT_NE(top, second);
            EXPECT_FALSE(IsWindowVisible(top));
            shotSub = testkit::SaveScreenshot(second, "menus_list_sub");
            HWND title = (HWND)GetPropA(second, "MyMenu_hwndTitle");
            EXPECT_TRUE(title && IsWindowVisible(title));
            testkit::SaveScreenshot(title, "menus_list_title");
            // the title tab lies above its level, not hidden behind it
            int titleZ = -1, levelZ = -1, z = 0;
            for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT), z++) {
                if (w == title)
                    titleZ = z;
                if (w == second)
                    levelZ = z;
            }
            EXPECT_LT(titleZ, levelZ);
            Key(second, VK_LEFT); // back
        },
        [&] {
            EXPECT_EQ(top, VisibleLevel());
            selections.push_back(Selection(top)); // 4 again
            Key(top, VK_RETURN);
        },
        [&] {
            second = VisibleLevel();
            Key(second, VK_DOWN);
            Key(second, VK_RIGHT); // the third level
        },
        [&] {
            HWND deepest = VisibleLevel();
            ASSERT_NE(nullptr, deepest);
            EXPECT_EQ(3u, Levels().size());
            Key(deepest, VK_RETURN);
        },
    };
    Run();
    EXPECT_EQ((std::vector<int>{ 0, 0, 2, 6, 4, 4 }), selections);
    EXPECT_EQ(std::vector<int>{ IDM_BLUR_MEAN }, gCommands);
    EXPECT_EQ(0, gMissedSteps);
    EXPECT_FALSE(shotTop.empty());
    EXPECT_FALSE(shotSub.empty());
}

TEST_F(ListMenuTest, EscapeAndTheBackButtonShowThePreviousLevelAndCloseAllEndsTheChain)
{
    HWND top = nullptr;
    gSteps = {
        [&] {
            top = VisibleLevel();
            SendMessageA(ListOf(top), LB_SETCURSEL, 4, 0);
            Key(top, VK_RETURN);
        },
        [&] { PostMessageA(ListOf(VisibleLevel()), WM_KEYDOWN, VK_ESCAPE, 0); },
        [&] {
            EXPECT_EQ(top, VisibleLevel());
            EXPECT_EQ(4, Selection(top));
            Key(top, VK_RETURN);
        },
        [&] {
            HWND second = VisibleLevel();
            PostMessageA(second, WM_COMMAND, MAKEWPARAM(2011, BN_CLICKED), (LPARAM)GetDlgItem(second, 2011));
        },
        [&] {
            EXPECT_EQ(top, VisibleLevel());
            Key(top, VK_RETURN);
        },
        [&] {
            HWND second = VisibleLevel();
            PostMessageA(second, WM_COMMAND, MAKEWPARAM(2012, BN_CLICKED), (LPARAM)GetDlgItem(second, 2012));
        },
    };
    Run();
    EXPECT_TRUE(gCommands.empty());
    EXPECT_EQ(0, gMissedSteps);
}

TEST_F(ListMenuTest, GreyedItemsCannotBeChosenAndEndingTheProgramEndsTheLoop)
{
    gSteps = {
        [&] {
            HWND top = VisibleLevel();
            SendMessageA(ListOf(top), LB_SETCURSEL, 3, 0); // the grayed sound item
            Key(top, VK_RETURN);
        },
        [&] {
            HWND top = VisibleLevel();
            ASSERT_NE(nullptr, top);
            SendMessageA(ListOf(top), LB_SETCURSEL, 4, 0);
            Key(top, VK_RETURN);
        },
        [&] {
            HWND second = VisibleLevel();
            SendMessageA(ListOf(second), LB_SETCURSEL, 2, 0);
            Key(second, VK_RETURN);
        },
        [&] {
            HWND deepest = VisibleLevel();
            SendMessageA(ListOf(deepest), LB_SETCURSEL, 1, 0); // end the program
            Key(deepest, VK_RETURN);
        },
    };
    Run();
    EXPECT_EQ(std::vector<int>{ IDM_EXIT_PROGRAM }, gCommands);
}

// With the real mouse: hovering selects, a click on the selected item chooses it; a click on another
// window closes every level.
TEST_F(ListMenuTest, MouseHoverSelectsAndAClickChooses)
{
    auto clickAt = [](POINT p) {
        SetCursorPos(p.x, p.y);
        testkit::PumpMessages(80);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    };
    auto itemCentre = [](HWND level, int i) {
        RECT r;
        SendMessageA(ListOf(level), LB_GETITEMRECT, (WPARAM)i, (LPARAM)&r);
        POINT p = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
        ClientToScreen(ListOf(level), &p);
        return p;
    };
    int hovered = -1;
    gSteps = {
        [&] {
            HWND top = VisibleLevel();
            POINT p = itemCentre(top, 2);
            SetCursorPos(p.x - 5, p.y);
            SetCursorPos(p.x, p.y);
        },
        [&] {
            HWND top = VisibleLevel();
            hovered = Selection(top);
            clickAt(itemCentre(top, 2));
        },
    };
    Run();
    EXPECT_EQ(2, hovered);
    EXPECT_EQ(std::vector<int>{ IDM_DELETE_PICTURE }, gCommands);

    gCommands.clear();
    gStep = 0;
    RECT ownerRect;
    GetWindowRect(owner, &ownerRect);
    gSteps = {
        [&] { SetForegroundWindow(owner); },
    };
    Run({ 700, 500 });
    EXPECT_TRUE(gCommands.empty());
    EXPECT_EQ(0, gMissedSteps);
}

// A menu taller than 90 % of the screen scrolls, is 90 % high and starts at 5 % from the top.
TEST_F(ListMenuTest, TallMenuScrollsInsideTheScreen)
{
    DestroyMenu(menu);
    menu = CreatePopupMenu();
    for (int i = 0; i < 80; i++)
        AppendCommandItem(menu, IDM_ROTATE_90, 0);
    RECT level = {}, list = {};
    LONG_PTR style = 0;
    gSteps = {
        [&] {
            HWND top = VisibleLevel();
            GetWindowRect(top, &level);
            GetWindowRect(ListOf(top), &list);
            style = GetWindowLongPtrA(ListOf(top), GWL_STYLE);
            PostMessageA(top, WM_RBUTTONDOWN, 0, 0);
        },
    };
    Run({ 400, 600 });
    int cy = GetSystemMetrics(SM_CYFULLSCREEN);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_LE(level.top, cy * 5 / 100);
    EXPECT_LE(list.bottom - list.top, cy * 90 / 100);
    EXPECT_GE(list.bottom - list.top, cy * 90 / 100 - 8);
    EXPECT_TRUE(gCommands.empty());
}

} // namespace

namespace {

// A sub-level that cannot be made leaves the level that opened it on screen, not hidden for good.
TEST_F(ListMenuTest, ALevelThatCannotBeMadeShowsItsCallerAgain)
{
    HWND caller = CreateWindowA("ListMenuTestOwner", "caller", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(IsWindowVisible(caller));
    EXPECT_EQ(0,
              ShowListMenuEx(nullptr, TPM_RIGHTBUTTON, 100, 100, 0, owner, nullptr, menu, caller, "title"));
    EXPECT_TRUE(IsWindowVisible(caller));
    EXPECT_TRUE(Levels().empty());
    DestroyWindow(caller);
}

} // namespace
