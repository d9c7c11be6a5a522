// The standard popup on screen: owner-drawn items with their colours, the place at a work-area corner,
// one WM_COMMAND per choice, and the refusals.
#include <gtest/gtest.h>
#include "MenuTestSupport.h"
#include "TestKit.h"
#include "WindowMessageTable.h"
#include "CommandIds.h"
#include "Menus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <string>
#include <vector>

namespace {

// Filled by OnOwnerCommand in order of arrival and emptied in SetUp, so its size shows how many
// commands one choice caused.
std::vector<std::pair<WPARAM, LPARAM>> gCommands;
RECT gMenuRect;
bool gSawMenu;
int gRedPixels, gRecentPixels;
int gKeysDown; // VK_DOWN presses before VK_RETURN
std::string gShot;

LRESULT OnOwnerCommand(HWND, UINT, WPARAM wp, LPARAM lp)
{
    gCommands.push_back({ wp, lp });
    return 0;
}

// Windows asks the owner window of an owner-drawn menu for item sizes and for the drawing. The
// test window therefore routes both messages to the program's own handlers, and WM_COMMAND to the
// recorder.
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

// Copies the screen rectangle into a memory bitmap once and reads the pixels from there. The
// counts are added to the globals, so they have to be zeroed before each menu.
void CountColours(const RECT& r)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            COLORREF c = GetPixel(mem, x, y);
            int R = GetRValue(c), G = GetGValue(c), B = GetBValue(c);
            // Pure red (255, 0, 0) counts; a pale mix such as (255, 128, 128) at the edge of a
            // letter does not, because green must be below 80.
            if (R > 200 && G < 80 && B < 80)
                gRedPixels++;
            // A dark purple such as (0x80, 0, 0x80) counts: red and blue lie within 0x40 to 0x90
            // and are nearly equal, and green is below 0x30. A grey (0x60, 0x60, 0x60) fails on
            // green.
            if (R >= 0x40 && R <= 0x90 && B >= 0x40 && B <= 0x90 && G < 0x30 && abs(R - B) < 0x20)
                gRecentPixels++;
        }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

// The visible popup menu window of this thread; other test programs may show menus of their own.
BOOL CALLBACK FindOwnMenu(HWND window, LPARAM out)
{
    char cls[16];
    // "#32768" is the system's window class for menus. Returning FALSE ends the enumeration at the
    // first match.
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() && IsWindowVisible(window) &&
        GetClassNameA(window, cls, sizeof(cls)) && lstrcmpA(cls, "#32768") == 0) {
        *(HWND*)out = window;
        return FALSE;
    }
    return TRUE;
}

HWND OwnMenuWindow()
{
    HWND menu = nullptr;
    EnumWindows(FindOwnMenu, (LPARAM)&menu);
    return menu;
}

// Runs inside the menu's own message loop, while TrackAppPopupMenu has not yet returned. If the
// menu is not up yet, the timer stays on and the next tick looks again.
void CALLBACK OnMenuTimer(HWND owner, UINT, UINT_PTR id, DWORD)
{
    HWND menu = OwnMenuWindow();
    if (!menu)
        return;
    // Stopped as soon as the menu is found, so the keys below are posted by one tick only.
    KillTimer(owner, id);
    gSawMenu = true;
    GetWindowRect(menu, &gMenuRect);
    CountColours(gMenuRect);
    gShot = testkit::SaveScreenshot(menu, "menus_popup");
    // The keys are only queued here; the menu handles them after this callback returns, so the
    // picture and the colours are taken before any key moves the highlight.
    for (int i = 0; i < gKeysDown; i++)
        PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
}

// Gives each test a visible owner window and a menu with these items: ROTATE_180, DELETE_PICTURE,
// a grayed PLAY_SOUND, the rotate header, a separator and the recent ROTATE_90.
class PopupMenuTest : public ::testing::Test {
  protected:
    HWND owner = nullptr;
    HMENU menu = nullptr;

    void SetUp() override
    {
        menutest::ResetMenuState();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MenuTestOwner";
        // The class stays registered after the first test, so later calls fail and the existing
        // registration is used.
        RegisterClassA(&wc);
        owner = CreateWindowA("MenuTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                              nullptr, nullptr, wc.hInstance, nullptr);
        // The recent list is chosen by window class, so this name makes the owner count as an
        // image window and its entries come from the image list.
        lstrcpyA(ProgramState.ClassNames[CLASS_IMAGE], "MenuTestOwner");
        SetForegroundWindow(owner);
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &ProgramState.WorkArea, 0);
        menu = CreatePopupMenu();
        HMENU rotate = CreatePopupMenu();
        // ROTATE_90 has to be somewhere in the tree, or the recent entry added below would be left
        // out.
        AppendCommandItem(rotate, IDM_ROTATE_90, 0);
        AppendCommandItem(menu, IDM_ROTATE_180, 0);
        AppendCommandItem(menu, IDM_DELETE_PICTURE, 0);
        AppendCommandItem(menu, IDM_PLAY_SOUND, MF_GRAYED);
        AppendSubmenuItem(menu, rotate, IDM_ROTATE_MIRROR);
        RecentCommandLists.image[0] = IDM_ROTATE_90;
        AppendRecentCommands(owner, menu, 1);
        gCommands.clear();
        gSawMenu = false;
        gRedPixels = gRecentPixels = 0;
        gKeysDown = 1;
    }
    void TearDown() override
    {
        // Destroys the rotate sub-menu too, as it is attached to this menu.
        DestroyMenu(menu);
        DestroyWindow(owner);
    }
    int Track(POINT at)
    {
        // The timer must be set first, because the tracking call does not return until the menu
        // closes.
        SetTimer(owner, 1, 100, OnMenuTimer);
        PopupMenuRequest request = { menu, &at, TPM_RIGHTBUTTON, owner };
        int result = TrackAppPopupMenu(&request);
        KillTimer(owner, 1);
        // A posted WM_COMMAND reaches OwnerProc only when messages are pumped, so tests read
        // gCommands after this.
        testkit::PumpMessages(200);
        return result;
    }
};

TEST_F(PopupMenuTest, ChoicePostsOneCommandAndTheMenuStaysInTheWorkArea)
{
    const RECT& work = ProgramState.WorkArea;
    // The last pixel inside the work area: a menu opened right and down from here would not fit
    // and has to be moved.
    POINT corner = { work.right - 1, work.bottom - 1 };
    EXPECT_NE(0, Track(corner));
    ASSERT_TRUE(gSawMenu);
    EXPECT_GE(gMenuRect.left, work.left);
    EXPECT_GE(gMenuRect.top, work.top);
    EXPECT_LE(gMenuRect.right, work.right);
    EXPECT_LE(gMenuRect.bottom, work.bottom);
    EXPECT_GT(gMenuRect.right - gMenuRect.left, 60);
    // The flag must be back at 0, since a value of 1 makes the next call refuse.
    EXPECT_EQ(0, MenuShowing);

    ASSERT_EQ(1u, gCommands.size());
    // One VK_DOWN highlights the first item, ROTATE_180. WM_COMMAND from a menu carries the id in
    // the low word and 0 as lParam.
    EXPECT_EQ(IDM_ROTATE_180, (int)LOWORD(gCommands[0].first));
    EXPECT_EQ(0, gCommands[0].second);

    // the destructive command in red, the recent one in its own colour
    EXPECT_GT(gRedPixels, 5);
    EXPECT_GT(gRecentPixels, 5);
    EXPECT_FALSE(gShot.empty());
}

TEST_F(PopupMenuTest, RecentEntryCarriesItsCommand)
{
    // The presses stop at ROTATE_180, DELETE_PICTURE, PLAY_SOUND, the rotate header and the recent
    // ROTATE_90. The separator takes no press.
    gKeysDown = 5; // past the grayed item, the header and the separator to the recent entry
    POINT at = { 200, 200 };
    Track(at);
    ASSERT_EQ(1u, gCommands.size());
    EXPECT_EQ(IDM_ROTATE_90, (int)LOWORD(gCommands[0].first));
}

int AlbumSystemMenuUp()
{
    return 1;
}

TEST_F(PopupMenuTest, RefusedWhileAnotherMenuIsShowing)
{
    POINT at = { 200, 200 };
    // No timer is set in this test, so nothing would close a menu that did open; every call has to
    // return 0 at once.
    PopupMenuRequest request = { menu, &at, TPM_RIGHTBUTTON, owner };
    MenuShowing = 1;
    EXPECT_EQ(0, TrackAppPopupMenu(&request));
    // The flag belongs to the menu already showing, so a refused call must leave it alone.
    EXPECT_EQ(1, MenuShowing);
    MenuShowing = 0;
    // MenuShowing is 0 again, so this refusal can come only from the callback's answer.
    MenuSources.AlbumSystemMenuActive = AlbumSystemMenuUp;
    EXPECT_EQ(0, TrackAppPopupMenu(&request));
    MenuSources.AlbumSystemMenuActive = nullptr;
    ProgramOptions.menutype = 7; // unknown style shows nothing
    EXPECT_EQ(0, TrackAppPopupMenu(&request));
    request.menu = nullptr;
    EXPECT_EQ(0, TrackAppPopupMenu(&request));
    // Gives a wrongly posted command time to arrive before the list is expected to be empty.
    testkit::PumpMessages(100);
    EXPECT_TRUE(gCommands.empty());
    EXPECT_EQ(nullptr, OwnMenuWindow());
}

} // namespace
