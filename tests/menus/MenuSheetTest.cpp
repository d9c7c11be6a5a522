// The menu sheet on screen: placed at the work area's corner, a button's pop-up choosing a command
// that closes the sheet and reaches the owner once, and closing without a command; the docked form
// in the balloon tip that the resting mouse opens over a view.
#include <gtest/gtest.h>
#include "MenuTestSupport.h"
#include "BalloonHelp.h"
#include "TestKit.h"
#include "WindowMessageTable.h"
#include "CommandIds.h"
#include "Common.h"
#include "ContextMenus.h"
#include "MenuSheet.h"
#include "Menus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "ModalState.h"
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

DWORD gDeadline; // when set: past it every menu and tip is closed, so a stuck step cannot hang the run

void CALLBACK OnStepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (gDeadline && (int)(GetTickCount() - gDeadline) > 0) {
        gStep = gSteps.size();
        EndMenu();
        HideBalloonTip();
        return;
    }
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

// The docked form: the resting mouse over the shelf makes a tip whose first tick opens the shelf's
// menu on a book with the sheet docked into the tip.
HWND gShelf;

// The text of the shelf's tip: none by default, so the tip holds the menu alone.
const char* gTipText;

void ShelfMenuTip(void)
{
    SetBalloonTipMenuMode(1);
    if (gTipText)
        SetBalloonTipLine(0, gTipText, nullptr);
}

void OpenShelfMenuOnABook(HWND, POINT screen)
{
    POINT client = screen;
    ScreenToClient(gShelf, &client);
    SetMenuSheetNames("Summer", "");
    BookshelfMenuFacts book = { 1, 0, 0, 0, 1, 1, 0, 0, 0, 0 };
    MenuTargetBook = 0;
    ShowBookshelfMenu(gShelf, client, &book);
}

HWND DockedSheet(void)
{
    HWND tip = GetBalloonTipWindow();
    HWND sheet = tip ? FindWindowExA(tip, nullptr, "PLOV_MENUSHEET_WND", nullptr) : nullptr;
    return sheet && IsWindowVisible(tip) && IsWindowVisible(sheet) ? sheet : nullptr;
}

class DockedSheetTest : public MenuSheetTest {
  protected:
    void SetUp() override
    {
        MenuSheetTest::SetUp();
        gShelf = owner;
        BalloonTipHost = { ShelfMenuTip, OpenShelfMenuOnABook, nullptr };
        gTipText = nullptr;
        ProgramOptions.BHelp = 1;
        ProgramOptions.DspMenuBtn = 1;
        ProgramOptions.siconw = 32;
        OptionCompanions.bhlpwait = 100;
        SetCursorPos(150, 200); // resting over the shelf
        SetForegroundWindow(owner);
        testkit::PumpMessages(100);
    }
    void TearDown() override
    {
        DestroyBalloonHelpTimerWindow();
        BalloonTipHost = BalloonTipHostRecord{};
        MenuSheetTest::TearDown();
    }
    // Starts the balloon help and runs the steps from the owner's timer until the commands arrived
    // or the deadline passed.
    void RunTip(size_t commands)
    {
        ASSERT_TRUE(CreateBalloonHelpTimerWindow());
        SetTimer(owner, 9, 200, OnStepTimer);
        DWORD end = GetTickCount() + 10000;
        gDeadline = end;
        while (gCommands.size() < commands && (gStep < gSteps.size() || GetBalloonTipWindow()) &&
               (int)(end - GetTickCount()) > 0)
            testkit::PumpMessages(50);
        KillTimer(owner, 9);
        gDeadline = 0;
        testkit::PumpMessages(200);
    }
};

TEST_F(DockedSheetTest, TheRestingMouseOpensTheDockedSheetAndAChoicePostsOneCommand)
{
    RECT tip = {}, tipClient = {}, sheet = {};
    std::string shot;
    int expected = 0;
    gSteps = {
        [&] {
            HWND docked = DockedSheet();
            if (!docked) {
                gStep--; // not yet: the tip waits for the resting mouse
                return;
            }
            GetWindowRect(GetBalloonTipWindow(), &tip);
            GetClientRect(GetBalloonTipWindow(), &tipClient);
            GetWindowRect(docked, &sheet);
            KillTimer(gShelf, 9); // no step runs while the tip paints
            testkit::PumpMessages(150);
            SetTimer(gShelf, 9, 200, OnStepTimer);
            shot = testkit::SaveScreenshot(GetBalloonTipWindow(), "menus_sheet_docked");
            // the mouse goes to the first input button (the add-pictures commands) and clicks it
            POINT button = { 16, 17 };
            ClientToScreen(docked, &button);
            SetCursorPos(button.x, button.y);
            PostMessageA(docked, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(16, 17));
        },
        [&] {
            HWND popup = FindOwn("#32768");
            ASSERT_NE(nullptr, popup);
            testkit::SaveScreenshot(popup, "menus_sheet_docked_group");
            // Down goes to the item after the one under the mouse (the pop-up opens centred on it)
            HMENU group = (HMENU)SendMessageA(popup, MN_GETHMENU, 0, 0);
            int count = GetMenuItemCount(group), hilite = -1;
            for (int i = 0; i < count; i++)
                if (GetMenuState(group, (UINT)i, MF_BYPOSITION) & MF_HILITE)
                    hilite = i;
            for (int i = hilite + 1; i < count && !expected; i++)
                expected = (int)GetMenuItemID(group, i) > 0 ? (int)GetMenuItemID(group, i) : 0;
            ProgramOptions.BHelp = 0; // no new tip where the mouse rests next
            PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
        },
    };
    RunTip(1);
    // one of the add-pictures commands, exactly once
    EXPECT_TRUE(expected == IDM_ADD_FILES || expected == IDM_ADD_FOLDER || expected == IDM_ADD_FROM_DRIVE);
    EXPECT_EQ(std::vector<int>{ expected }, gCommands);
    EXPECT_EQ(1, ProgramState.MenuCommandPending);
    EXPECT_EQ(nullptr, GetBalloonTipWindow());
    EXPECT_FALSE(IsMenuSheetOpen());
    EXPECT_EQ(MENUTYPE_SHEET, ProgramOptions.menutype); // the docked style was for that one menu
    ASSERT_FALSE(shot.empty());
    // three rows of 32-pixel cells at the bottom of the tip, which widened for the longest row and
    // stays inside the work area
    EXPECT_EQ(3 * 32 + 1, sheet.bottom - sheet.top);
    EXPECT_EQ(tip.bottom - 1, sheet.bottom); // above the tip's border
    EXPECT_GE(tipClient.right, 4 * 32);
    EXPECT_EQ(0, (sheet.right - sheet.left) % 32 == 0 ? 0 : tipClient.right - (sheet.right - sheet.left));
    EXPECT_LE(tip.right, ProgramState.WorkArea.right);
    EXPECT_GE(tip.left, ProgramState.WorkArea.left);
}

TEST_F(DockedSheetTest, AKeyClosesTheTipWithItsSheetAndNoCommand)
{
    bool docked = false;
    gSteps = {
        [&] {
            HWND sheet = DockedSheet();
            if (!sheet) {
                gStep--;
                return;
            }
            docked = true;
            PostMessageA(sheet, WM_KEYDOWN, VK_ESCAPE, 0);
        },
    };
    SetCursorPos(170, 230); // not where an earlier tip was
    RunTip(1);
    EXPECT_TRUE(docked);
    EXPECT_TRUE(gCommands.empty());
    EXPECT_EQ(nullptr, GetBalloonTipWindow());
    EXPECT_FALSE(IsMenuSheetOpen());
    EXPECT_EQ(MENUTYPE_SHEET, ProgramOptions.menutype);
    // no second tip while the mouse rests where the first one was
    testkit::PumpMessages(1500);
    EXPECT_EQ(nullptr, GetBalloonTipWindow());
}

// A tip with a text and the menu: the text stands in a band above the docked sheet.
TEST_F(DockedSheetTest, TheTipsTextStandsAboveItsDockedSheet)
{
    // クリックでアルバムを開く
    static const char kOpenAlbum[] = "\x83\x4e\x83\x8a\x83\x62\x83\x4e\x82\xc5\x83\x41\x83\x8b\x83\x6f"
                                     "\x83\x80\x82\xf0\x8a\x4a\x82\xad";
    gTipText = kOpenAlbum;
    RECT client = {}, sheet = {};
    std::string shot;
    gSteps = {
        [&] {
            HWND docked = DockedSheet();
            if (!docked) {
                gStep--;
                return;
            }
            HWND tip = GetBalloonTipWindow();
            GetClientRect(tip, &client);
            GetWindowRect(docked, &sheet);
            MapWindowPoints(nullptr, tip, (POINT*)&sheet, 2);
            KillTimer(gShelf, 9);
            testkit::PumpMessages(150);
            SetTimer(gShelf, 9, 200, OnStepTimer);
            shot = testkit::SaveScreenshot(tip, "menus_sheet_docked_text");
            ProgramOptions.BHelp = 0;
            PostMessageA(docked, WM_KEYDOWN, VK_ESCAPE, 0);
        },
    };
    SetCursorPos(190, 210); // not where an earlier tip was
    RunTip(1);
    ASSERT_FALSE(shot.empty());
    EXPECT_GE(sheet.top, 8 + 12) << "one line of text and its margin above the sheet";
    EXPECT_EQ(client.bottom, sheet.bottom);
    EXPECT_LT(sheet.top, 8 + 40);
    EXPECT_EQ(nullptr, GetBalloonTipWindow());
}

// Moves the mouse for real, so the views and the balloon help see the movement.
void MoveMouseTo(int x, int y)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

// Near the right edge of the work area the widened tip is moved left to stay inside it; moving the
// mouse away from the tip closes it with its sheet.
TEST_F(DockedSheetTest, TheTipStaysInsideTheWorkAreaAndMovingAwayClosesIt)
{
    const RECT& work = ProgramState.WorkArea;
    SetWindowPos(owner, nullptr, work.right - 300, 60, 300, 300, SWP_NOZORDER);
    SetCursorPos(work.right - 20, 250);
    testkit::PumpMessages(100);
    RECT tip = {};
    bool docked = false;
    DWORD movedAt = 0, closedAfter = 0;
    gSteps = {
        [&] {
            if (!DockedSheet()) {
                gStep--;
                return;
            }
            docked = true;
            GetWindowRect(GetBalloonTipWindow(), &tip);
            ProgramOptions.BHelp = 0;
            movedAt = GetTickCount();
            MoveMouseTo(work.right - 200, 300); // away over the shelf, step by step
        },
        [&] { MoveMouseTo(work.right - 240, 320); },
        [&] { MoveMouseTo(work.right - 280, 340); },
    };
    RunTip(1);
    closedAfter = GetTickCount() - movedAt;
    EXPECT_LT(closedAfter, 3000u); // by the move, not by the test's deadline
    EXPECT_TRUE(docked);
    EXPECT_LE(tip.right, work.right);
    EXPECT_GT(tip.right - tip.left, 4 * 32);
    EXPECT_TRUE(gCommands.empty());
    EXPECT_EQ(nullptr, GetBalloonTipWindow());
    EXPECT_FALSE(IsMenuSheetOpen());
}

// The tip takes neither the activation nor the focus from the view, and a jump of the cursor to a
// place outside the program's windows (where no mouse message reaches the program) closes it.
TEST_F(DockedSheetTest, TheTipLeavesTheViewActiveAndClosesWhenTheCursorLeavesTheProgram)
{
    HWND focusBefore = nullptr, foreground = nullptr, active = nullptr, focus = nullptr;
    bool docked = false, outside = false;
    DWORD movedAt = 0;
    gSteps = {
        [&] {
            if (!DockedSheet()) {
                gStep--;
                return;
            }
            docked = true;
            foreground = GetForegroundWindow();
            active = GetActiveWindow();
            focus = GetFocus();
            ProgramOptions.BHelp = 0;
            int x = GetSystemMetrics(SM_CXSCREEN) - 3, y = GetSystemMetrics(SM_CYSCREEN) - 3;
            outside = !IsOwnWindow(WindowFromPoint(POINT{ x, y }));
            movedAt = GetTickCount();
            SetCursorPos(x, y); // one jump, no move message to any window of ours
        },
    };
    SetFocus(owner);
    focusBefore = GetFocus();
    RunTip(1);
    DWORD closedAfter = GetTickCount() - movedAt;
    ASSERT_TRUE(docked);
    EXPECT_TRUE(outside);
    EXPECT_EQ(owner, foreground);
    EXPECT_EQ(owner, active);
    EXPECT_EQ(focusBefore, focus);
    EXPECT_LT(closedAfter, 3000u); // by the cursor's place, not by the test's deadline
    EXPECT_EQ(nullptr, GetBalloonTipWindow());
    EXPECT_FALSE(IsMenuSheetOpen());
    EXPECT_TRUE(gCommands.empty());
}

void* GreenPicture(HWND)
{
    return CreateDib(80, 40, 24, RGB(0, 160, 0));
}

// A picture window's sheet shows one frame page whose preview is the picture itself.
TEST_F(MenuSheetTest, APictureWindowsPageShowsThePicture)
{
    lstrcpyA(ProgramState.ClassNames[CLASS_IMAGE], "MenuSheetTestShelf");
    ProgramState.ClassNames[CLASS_BOOKSHELF][0] = 0;
    MenuSources.CopyPicture = GreenPicture;
    COLORREF centre = 0;
    std::string shot;
    gSteps = {
        [&] {
            HWND sheet = FindOwn("PLOV_MENUSHEET_WND");
            ASSERT_NE(nullptr, sheet);
            KillTimer(owner, 9);
            testkit::PumpMessages(150);
            SetTimer(owner, 9, 200, OnStepTimer);
            shot = testkit::SaveScreenshot(sheet, "menus_sheet_picture");
            POINT at = { 253 + 100, 165 + 100 }; // the middle of the one page's box
            ClientToScreen(sheet, &at);
            HDC screen = GetDC(nullptr);
            centre = GetPixel(screen, at.x, at.y);
            ReleaseDC(nullptr, screen);
            PostMessageA(sheet, WM_KEYDOWN, VK_ESCAPE, 0);
        },
    };
    SetCursorPos(400, 400);
    SetTimer(owner, 9, 200, OnStepTimer);
    SetMenuSheetNames("", "green.jpg");
    PictureMenuFacts facts = {};
    POINT client = { 20, 20 };
    EXPECT_EQ(1, ShowPictureMenu(owner, client, &facts));
    KillTimer(owner, 9);
    ProgramState.ClassNames[CLASS_IMAGE][0] = 0;
    EXPECT_FALSE(shot.empty());
    EXPECT_EQ(RGB(0, 160, 0), centre);
    EXPECT_TRUE(gCommands.empty());
}

} // namespace
