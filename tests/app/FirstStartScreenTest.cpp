// The first start's information box as a user sees it: owned by the shelf and on the screen above it.
#include "TestKit.h"
#include "InstanceNames.h"
#include <gtest/gtest.h>
#include <shlobj.h>

using namespace testkit;

// The share of a grid of points in the box's client area that shows the box's own face colour on
// the screen (the shelf's pictures, where it lies behind, have none of it).
static double FaceShareOnScreen(HWND box)
{
    RECT client;
    GetClientRect(box, &client);
    POINT origin = { 0, 0 };
    ClientToScreen(box, &origin);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
    HDC screen = GetDC(nullptr);
    int seen = 0, total = 0;
    for (int gy = 1; gy < 10; gy++)
        for (int gx = 1; gx < 20; gx++) {
            COLORREF c =
                GetPixel(screen, origin.x + client.right * gx / 20, origin.y + client.bottom * gy / 10);
            seen += c == face || c == window;
            total++;
        }
    ReleaseDC(nullptr, screen);
    return (double)seen / total;
}

TEST(FirstStart, TheInformationBoxBelongsToTheShelfAndShowsAboveIt)
{
    std::string name = "startup-firstscreen";
    std::string folder = CopyInstallFolder(name);
    char appData[MAX_PATH];
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData)));
    std::string mine = std::string(appData) + "\\" + name;
    RemoveTree(mine);
    Program p;
    ASSERT_TRUE(StartProgram(p, folder));
    HWND hint = nullptr;
    DWORD end = GetTickCount() + 90000;
    while ((int)(end - GetTickCount()) > 0 && !hint) {
        HWND box = WaitForMessageBox(p.pi.dwProcessId, 500);
        if (!box)
            continue;
        // the tips of the first start open with their heading; other questions are answered
        wchar_t wide[64];
        MultiByteToWideChar(CP_UTF8, 0, "＜基本的な機能について＞", -1, wide, 64);
        char heading[64];
        WideCharToMultiByte(932, 0, wide, -1, heading, sizeof(heading), nullptr, nullptr);
        if (MessageBoxText(box).compare(0, strlen(heading), heading) == 0) {
            hint = box;
            break;
        }
        PressButton(box, IDOK);
        PumpMessages(200);
    }
    ASSERT_NE(hint, nullptr);
    PumpMessages(1500); // the shelf's first paint and its posted work come in the box's loop
    HWND shelf = WaitForWindow(BookshelfClassOf(folder).c_str(), p.pi.dwProcessId, 10000);
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf, GetWindow(hint, GW_OWNER));
    EXPECT_TRUE(IsWindowVisible(shelf));
    SaveScreenshot(shelf, "first-start-shelf");
    SaveScreenshot(hint, "first-start-box");
    EXPECT_GT(FaceShareOnScreen(hint), 0.5) << "the box is behind another window";
    PressButton(hint, IDOK);
    PumpMessages(500);
    PostMessageA(shelf, WM_CLOSE, 0, 0);
    EXPECT_TRUE(p.WaitForExit(60000));
    RemoveTree(mine);
}
