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
        // the pointer where an earlier test left it would select by hover; sub-levels open at the pointer,
        // and at the corner the list lies beside it
        SetCursorPos(0, 0);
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
            KillTimer(owner, 7); // let the level paint before its picture is taken
            testkit::PumpMessages(300);
            SetTimer(owner, 7, 150, OnStepTimer);
            shotSub = testkit::SaveScreenshot(second, "menus_list_sub");
            HWND title = (HWND)GetPropA(second, "MyMenu_hwndTitle");
            EXPECT_TRUE(title && IsWindowVisible(title));
            testkit::SaveScreenshot(title, "menus_list_title");
            // the title tab lies on its level and goes with it
            EXPECT_EQ(second, GetParent(title));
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

namespace {

// The commands that have item icons of their own: the enabled look under the id, the disabled look
// under the id + 3000 (20509 has the enabled look only).
const int kIconCommands[] = {
    15000, 20000, 20003, 20011, 20012, 20021, 20022, 20023, 20025, 20026, 20030, 20031, 20035, 20036, 20038,
    20041, 20050, 20054, 20058, 20059, 20061, 20062, 20063, 20064, 20074, 20076, 20077, 20079, 20080, 20081,
    20082, 20088, 20094, 20105, 20113, 20300, 20308, 20319, 20320, 20321, 20322, 20323, 20329, 20330, 20331,
    20332, 20334, 20335, 20354, 20408, 20431, 20432, 20433, 20439, 20448, 20449, 20451, 20452, 20453, 20455,
    20459, 20460, 20480, 20482, 20496, 20497, 20509, 20539, 20547, 20549, 20565, 20600, 20601, 20602, 20604,
    20609, 20610, 20611, 20614, 20616, 20617, 20618, 20619, 20620, 20621, 20622, 20634, 20652, 20708,
};

SIZE BitmapResourceSize(int id)
{
    SIZE size = { 0, 0 };
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    BITMAP bm;
    if (bitmap && GetObjectA(bitmap, sizeof(bm), &bm))
        size = { bm.bmWidth, bm.bmHeight };
    if (bitmap)
        DeleteObject(bitmap);
    return size;
}

TEST(ListMenuIcons, EveryIconCommandHasBothLooksAndOthersHaveNone)
{
    for (int id : kIconCommands) {
        SCOPED_TRACE(id);
        SIZE enabled = BitmapResourceSize(id), disabled = BitmapResourceSize(id + 3000);
        EXPECT_EQ(32, enabled.cx);
        EXPECT_EQ(32, enabled.cy);
        if (id == 20509)
            EXPECT_EQ(0, disabled.cx);
        else
            EXPECT_EQ(32, disabled.cx);
    }
    // commands without a picture of their own show the default icon
    for (int id : { IDM_DELETE_PICTURE, IDM_ROTATE_90, 21000, 21500 })
        EXPECT_EQ(0, BitmapResourceSize(id).cx) << id;
}

// The screen's pixels of the icon of list item i, as the item drawing places it.
std::vector<COLORREF> IconPixels(HWND level, int i)
{
    HWND list = ListOf(level);
    RECT r;
    SendMessageA(list, LB_GETITEMRECT, (WPARAM)i, (LPARAM)&r);
    int height = r.bottom - r.top, s = height < 32 ? 16 : 32;
    bool shifted = Selection(level) == i;
    POINT at = { r.left + 2 + (shifted ? 1 : 0), r.top + (height - s) / 2 + (shifted ? 1 : 0) };
    ClientToScreen(list, &at);
    std::vector<COLORREF> pixels;
    HDC screen = GetDC(nullptr);
    for (int y = 0; y < s; y++)
        for (int x = 0; x < s; x++)
            pixels.push_back(GetPixel(screen, at.x + x, at.y + y));
    ReleaseDC(nullptr, screen);
    return pixels;
}

int DarkPixels(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    HDC screen = GetDC(nullptr);
    int dark = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) {
            COLORREF c = GetPixel(screen, x, y);
            if (GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90)
                dark++;
        }
    ReleaseDC(nullptr, screen);
    return dark;
}

// Lets the levels paint and the display catch up without running the next step meanwhile.
void Settle(HWND owner)
{
    KillTimer(owner, 7);
    testkit::PumpMessages(300);
    SetTimer(owner, 7, 150, OnStepTimer);
}

// The item icons by command and the title tab of a sub-level, as they show on the screen.
TEST_F(ListMenuTest, ItemsShowTheirCommandsIconsAndASubLevelItsTitleTab)
{
    DestroyMenu(menu);
    menu = CreatePopupMenu();
    HMENU help = CreatePopupMenu();
    AppendCommandItem(help, IDM_HELP_INDEX, 0);
    AppendCommandItem(help, IDM_ABOUT, 0);
    AppendCommandItem(menu, IDM_EXIT_PROGRAM, 0);
    AppendCommandItem(menu, IDM_FIND_TEXT, 0);
    AppendCommandItem(menu, IDM_ADD_FILES, 0);
    AppendCommandItem(menu, IDM_DELETE_PICTURE, 0); // no icon of its own
    AppendCommandItem(menu, IDM_DELETE_ALL_CONTENTS, MF_GRAYED);
    AppendSubmenuItem(menu, help, IDM_HELP);
    SetCursorPos(1000, 300); // where the sub-level opens, away from the top level
    std::vector<COLORREF> find, add, plain;
    std::string titleText;
    int titleInk = 0;
    gSteps = {
        [&] {
            HWND top = VisibleLevel();
            ASSERT_NE(nullptr, top);
            Settle(owner);
            testkit::SaveScreenshot(top, "menus_list_icons");
            find = IconPixels(top, 1);
            add = IconPixels(top, 2);
            plain = IconPixels(top, 3);
            SendMessageA(ListOf(top), LB_SETCURSEL, 5, 0);
            Key(top, VK_RETURN);
        },
        [&] {
            HWND sub = VisibleLevel();
            ASSERT_NE(nullptr, sub);
            Settle(owner);
            HWND title = (HWND)GetPropA(sub, "MyMenu_hwndTitle");
            ASSERT_NE(nullptr, title);
            titleText = testkit::WindowText(title);
            titleInk = DarkPixels(title);
            testkit::SaveScreenshot(sub, "menus_list_titled_sub");
            testkit::SaveScreenshot(title, "menus_list_title_tab");
            SendMessageA(ListOf(sub), LB_SETCURSEL, 1, 0);
            Key(sub, VK_RETURN);
        },
    };
    Run();
    ASSERT_FALSE(find.empty());
    EXPECT_NE(find, add);
    EXPECT_NE(find, plain);
    EXPECT_NE(add, plain);
    EXPECT_EQ("ヘルプ", menutest::Utf8(titleText.c_str()));
    // the tab's heavy text shows on the screen above the level (a hidden or empty tab has no ink)
    EXPECT_GT(titleInk, 30);
    EXPECT_EQ(std::vector<int>{ IDM_ABOUT }, gCommands);
    EXPECT_EQ(0, gMissedSteps);
}

} // namespace

namespace {

// A level opened at the bottom right corner of the screen lies wholly on it, list and buttons too.
TEST_F(ListMenuTest, ALevelAtTheScreensCornerStaysOnTheScreen)
{
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    RECT level = {};
    gSteps = {
        [&] {
            HWND top = VisibleLevel();
            ASSERT_NE(nullptr, top);
            GetWindowRect(top, &level);
            PostMessageA(top, WM_RBUTTONDOWN, 0, 0);
        },
    };
    SetCursorPos(cx - 2, cy - 2);
    Run({ cx - 2, cy - 2 });
    EXPECT_LE(level.right, cx);
    EXPECT_LE(level.bottom, cy);
    EXPECT_GE(level.left, 0);
    EXPECT_GE(level.top, 0);
    EXPECT_TRUE(gCommands.empty());
}

} // namespace
