// OnlineProgressTest.cpp - the progress window: bar arithmetic, its picture, cancelling by click and key,
// and the connecting popup.
#include <gtest/gtest.h>
#include "ConnectingDialog.h"
#include "OnlinePeer.h"
#include "ProgressWindow.h"
#include "TestKit.h"

using namespace onlinepeer;

// Checks the progress window from its arithmetic up to the live window, then the connecting popup.
// The bar's right edge is tested as a plain function, and the picture by painting into a memory
// bitmap and reading single pixels. Cancelling is tested by queueing input and calling
// SetProgress, which looks through the queue. Window, position and cancel flag are shared state
// behind free functions, so the steps of the second test depend on their order.
TEST(ProgressWindow, BarHoldsForTransfersOfAnySize)
{
    // The bar spans 7 to 245, that is 238 pixels: 50 of 100 gives 7 + 119 = 126. The large rows
    // would overflow a 32-bit product of position and width, and a maximum of 0 must give an empty
    // bar, not a division by zero.
    struct {
        int position, maximum, right;
    } rows[] = { { 0, 100, 7 },
                 { 50, 100, 126 },
                 { 100, 100, 245 },
                 { 2500, 2500, 245 },
                 { 5000000, 10000000, 126 },
                 { 30000000, 30000000, 245 },
                 { 2000000000, 2000000000, 245 },
                 { 5, 0, 7 } };
    for (const auto& row : rows)
        EXPECT_EQ(row.right, ProgressBarRight(row.position, row.maximum))
            << row.position << "/" << row.maximum;
}

static COLORREF PixelOfPicture(int x, int y)
{
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // Made compatible with the screen, since a fresh memory DC holds a monochrome bitmap and would
    // yield one without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, PROGRESS_WIDTH, PROGRESS_HEIGHT);
    HGDIOBJ old = SelectObject(mem, bitmap);
    PaintProgress(mem);
    COLORREF c = GetPixel(mem, x, y);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return c;
}

TEST(ProgressWindow, PictureAndCancel)
{
    EXPECT_FALSE(IsProgressCancelled()); // no window is not a cancel
    // Returns 0 while there is no window and 1 further down, once there is one.
    EXPECT_EQ(0, SetProgress(1, "x"));
    HWND w = CreateProgressWindow(nullptr, 0, false);
    ASSERT_NE(nullptr, w);
    EXPECT_FALSE(IsWindowVisible(w));
    // a maximum of 0 draws only the bar's ground
    EXPECT_EQ(RGB(214, 214, 255), PixelOfPicture(8, 38));
    SetProgressRange(4000000, false);
    SetProgressSubText(Sjis("クリックで中止　しばらくお待ち下さい").c_str());
    ShowProgressWindow(true);
    EXPECT_EQ(1, SetProgress(3000000, Sjis("ダウンロード中...").c_str()));
    EXPECT_EQ(RGB(154, 154, 255), PixelOfPicture(180, 38)); // 3/4 of the way: 7 + 178
    // The filled part ends at 185, so 180 shows the bar's colour and 190 still its ground.
    EXPECT_EQ(RGB(214, 214, 255), PixelOfPicture(190, 38));
    EXPECT_EQ(RGB(255, 255, 255), PixelOfPicture(2, 2));
    testkit::PumpMessages(300);
    Screenshot(w, "online-progress");

    // left clicks do not cancel here, through the sweep; a right click does
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SetProgress(3000001, nullptr);
    EXPECT_FALSE(IsProgressCancelled());
    MSG msg;
    // Removes a left click still in the queue, so that no later pumping delivers it to the window,
    // where it would cancel.
    while (PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE))
        ;
    PostMessageA(w, WM_KEYDOWN, 'Q', 0);
    SetProgress(3000002, nullptr);
    EXPECT_FALSE(IsProgressCancelled());
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)); // swallowed
    PostMessageA(w, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    SetProgress(3000003, nullptr);
    EXPECT_TRUE(IsProgressCancelled());
    // The flag stays set until it is cleared; without this the next check would pass on the old
    // right click.
    ClearProgressCancel();
    EXPECT_FALSE(IsProgressCancelled());
    // a click that reaches the window itself always cancels
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(IsProgressCancelled());
    // The flag is still set here, so the last check shows that destroying the window resets it
    // too.
    DestroyProgressWindow();
    EXPECT_EQ(nullptr, GetProgressWindow());
    EXPECT_FALSE(IsProgressCancelled());
}

TEST(ConnectingDialog, CentredPopup)
{
    CConnectingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    HWND w = dialog.GetWindow();
    testkit::PumpMessages(300);
    EXPECT_TRUE(IsWindowVisible(w));
    RECT r;
    GetWindowRect(w, &r);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Two pixels of tolerance absorb the halves lost when odd sizes are divided by 2.
    EXPECT_NEAR(GetSystemMetrics(SM_CXSCREEN) / 2, cx, 2);
    EXPECT_NEAR(GetSystemMetrics(SM_CYSCREEN) / 2, cy, 2);
    // WS_CAPTION combines the border and dialog frame bits, so 0 means that the popup has neither.
    EXPECT_EQ(0, GetWindowLongA(w, GWL_STYLE) & WS_CAPTION);
    char text[64] = "";
    GetDlgItemTextA(w, 1013, text, sizeof(text));
    EXPECT_EQ(Sjis("サーバ接続中..."), text);
    Screenshot(w, "online-connecting");
    dialog.Destroy();
    EXPECT_FALSE(IsWindow(w));
}
