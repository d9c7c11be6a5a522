// Window capture driven for real: a window of a known colour is clicked under the picker and its
// picture lands in the album as a new item or as a frame's thumbnail; refusals and cancels.
#include "../bookshelf/ShelfTestSupport.h"
#include "TestKit.h"
#include "AlbumCommandTargets.h"
#include "NewPictures.h"
#include "WindowCapture.h"
#include "WindowCaptureIds.h"
#include "AlbumCreation.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumTableStartup.h"
#include "AlbumView.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "CommandIds.h"
#include "FileKinds.h"
#include "FolderWalk.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "ShelfHost.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

using namespace shelf_test;

namespace {

// Puts real mouse and keyboard input through the window capture command and checks what reaches
// the album. The fixture builds a bookshelf on a copied install folder, a topmost window filled
// with one known colour, and one album at record 0. RunCapture sets up a driver that answers the
// prompt, the picker and the mode dialog while CaptureWindowToAlbum runs, and notes what it saw in
// CaptureSeen. The tests then judge the pixels and sizes of the stored picture or thumbnail, or
// that no frame was filled. The clicks land at screen positions, so the windows must stay where
// SetUp puts them.
const COLORREF TargetColour = RGB(230, 40, 120);
const char TargetClass[] = "CAPTURETEST_target";

// Gives the text as code page 932 bytes, to compare with text read through the ANSI calls. The
// length -1 converts the terminating zero too, so the text with its zero must fit in 512 bytes.
std::string Sjis(const wchar_t* text)
{
    char out[512] = "";
    WideCharToMultiByte(932, 0, text, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

// Each channel is compared by itself. With tolerance 8 the target's red 230 accepts 222 to 238,
// its green 40 accepts 32 to 48 and its blue 120 accepts 112 to 128.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Takes screen coordinates. The button events carry no position of their own and act wherever the
// cursor stands, so the cursor is moved first and given 50 ms to settle.
void ClickAt(POINT at, bool right)
{
    SetCursorPos(at.x, at.y);
    Sleep(50);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

// The key goes to whichever window has the keyboard focus, not to a named one. The second event
// releases the key, which would otherwise stay down for later tests.
void PressEscape()
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = VK_ESCAPE;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

// Screen coordinates, taken over the whole window with its caption. The target at 20,20 sized 220
// by 160 gives (130, 100), which is inside its client area.
POINT CentreOf(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return POINT{ (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

// A point of the owner away from the target (which stays on top of everything).
POINT OwnerPoint(HWND owner)
{
    RECT r;
    GetWindowRect(owner, &r);
    // Thirty pixels in from the lower right corner: the shelf at 300,200 sized 500 by 400 gives
    // (770, 570). The next two lines pull the point back to 5 pixels inside the primary screen
    // when the owner reaches past its right or bottom edge.
    POINT at = { r.right - 30, r.bottom - 30 };
    at.x = at.x < GetSystemMetrics(SM_CXSCREEN) - 5 ? at.x : GetSystemMetrics(SM_CXSCREEN) - 5;
    at.y = at.y < GetSystemMetrics(SM_CYSCREEN) - 5 ? at.y : GetSystemMetrics(SM_CYSCREEN) - 5;
    return at;
}

// What the driver saw while the command ran.
struct CaptureSeen {
    std::string prompt;
    bool picker = false;
    // Stays false when the driver gives up before the owner is clicked, so a prompt or picker that
    // never came also fails the tests that expect true.
    bool pickerStayedAfterOwner = false;
    bool modeAsked = false;
};

enum class Pick { Target, RightClick, Escape };

// Holds the windows of one test. The album table, the program state and the host hooks are
// globals, so SetUp sets them for each test and TearDown must leave nothing that the next one
// would trip over.
class WindowCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Counts across the tests of one process, so each gets an install folder of its own:
        // window-capture-1, window-capture-2 and so on.
        static int n;
        root = testkit::CopyInstallFolder("window-capture-" + std::to_string(++n));
        UseShelfWindowState(root, "CAPTURETEST_itiran");
        CreateDirectoryA(ProgramState.TempFolder, nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_ALBUM], "CAPTURETEST_album");
        ProgramState.WizardRunning = 0;
        ProgramOptions.Link = 0;
        BookshelfHost.CreateMainWindow = nullptr;
        FolderWalkHost.IsInDataFolder = IsInShelfDataFolder;
        // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs. That
        // is why TearDown checks its handles before destroying them.
        ASSERT_TRUE(MakeFolder(root + "\\data"));
        ASSERT_EQ(1, InitBookshelves());
        LoadActiveBookshelf(0);
        shelf = CreateBookshelfWindow();
        ASSERT_NE(nullptr, shelf);
        // The shelf starts at x 300 while the target ends at x 240, so a click meant for one
        // cannot hit the other.
        SetWindowPos(shelf, nullptr, 300, 200, 500, 400, SWP_NOZORDER);
        testkit::PumpMessages(200);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = CreateSolidBrush(TargetColour);
        wc.lpszClassName = TargetClass;
        // The class outlives a single test, so for later tests in the same process this call
        // fails; its result is ignored and the window is made from the first registration.
        RegisterClassA(&wc);
        // Topmost, so that neither the shelf nor an album window can cover the point to be
        // clicked. The caption and border make the whole window larger than its client area, which
        // lets the test tell the two modes apart.
        target = CreateWindowExA(WS_EX_TOPMOST, TargetClass, "target", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 20, 20,
                                 220, 160, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, target);
        testkit::PumpMessages(200);
        ASSERT_EQ(1, CreateAlbum(shelf, -1, 0));
        ASSERT_TRUE(ReadAlbumIndex(&AlbumTable.records[0], READ_INDEX_THUMBNAILS));
    }
    void TearDown() override
    {
        // A test may have closed its album window already, hence the check that the handle is
        // still a window.
        for (int i = 0; i < AlbumTable.count; i++)
            if (AlbumTable.records[i].window && IsWindow(AlbumTable.records[i].window))
                DestroyWindow(AlbumTable.records[i].window);
        if (target)
            DestroyWindow(target);
        if (shelf && IsWindow(shelf))
            DestroyWindow(shelf);
        MSG msg;
        // Messages still queued are removed without being dispatched, so that a leftover one does
        // not reach the next test's message loop.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
        ResetAlbumCount();
        FolderWalkHost.IsInDataFolder = nullptr;
    }
    // Runs the command from owner: answers the prompt, clicks the owner first (a refusal), then
    // picks; the mode dialog, when it comes, is answered with button.
    int RunCapture(HWND owner, int id, Pick pick, int button, CaptureSeen* seen, const char* shot = nullptr)
    {
        // The driver must exist before the command is called below, because the command waits in
        // its dialogs and nobody else would answer them.
        DialogDriver driver([&] {
            // The client area button tells the two dialogs apart: the prompt is sought as a box
            // without it, the mode dialog as one that has it.
            HWND box = WaitForMessageBoxWithout(IDC_CAPTURE_CLIENT_AREA, 8000);
            if (!box)
                return;
            seen->prompt = testkit::MessageBoxText(box);
            Press(box, IDOK);
            HWND picker = testkit::WaitForWindow(CapturePickerClass, GetCurrentProcessId(), 8000);
            seen->picker = picker && IsWindowVisible(picker);
            if (!picker)
                return;
            Sleep(300);
            ClickAt(OwnerPoint(owner), false);
            Sleep(500);
            // Half a second after the click, a picker that had accepted the owner would be gone.
            seen->pickerStayedAfterOwner = IsWindow(picker) && IsWindowVisible(picker);
            if (pick == Pick::RightClick)
                ClickAt(CentreOf(target), true);
            else if (pick == Pick::Escape)
                PressEscape();
            else
                ClickAt(CentreOf(target), false);
            // Waited for after a right click or Esc as well, to show that the dialog does not
            // come. Such a wait runs to its end when all is well, so it is kept to one second.
            HWND mode = WaitForDialogWith(IDC_CAPTURE_CLIENT_AREA, pick == Pick::Target ? 3000 : 1000);
            seen->modeAsked = mode != nullptr;
            if (mode) {
                if (shot) {
                    Sleep(300);
                    Screenshot(mode, shot);
                }
                // A button of 0 stands for closing the dialog without a choice.
                if (button > 0)
                    Press(mode, button);
                else
                    PostMessageA(mode, WM_CLOSE, 0, 0);
            }
        });
        return CaptureWindowToAlbum(owner, &AlbumTable.records[0], id);
    }
    std::string root;
    HWND shelf = nullptr, target = nullptr;
};

// The first filled frame after skip.
int FirstFilled(AlbumRecord* album, int skip = -1)
{
    // The default skip of -1 starts at frame 0; a skip of 2 starts at frame 3. An album whose
    // items are not loaded counts as having no filled frame, and the result is then -1.
    for (int i = skip + 1; album->items && i < album->frameCount; i++)
        if (IsItemFilled(album, i))
            return i;
    return -1;
}

// Both modes run in turn on the same album, so the second search starts after the frame the first
// capture filled.
TEST_F(WindowCaptureTest, TheClickedWindowBecomesANewPictureAsTheModeSays)
{
    RECT client, frame;
    // A client rectangle starts at 0,0, so its right and bottom are already its size. The window
    // rectangle is in screen coordinates and needs the subtraction used in the table below.
    GetClientRect(target, &client);
    GetWindowRect(target, &frame);
    struct Case {
        int button;
        SIZE want;
        bool cornerIsTarget; // the whole window's corner is its border, not the client colour
    } cases[] = {
        { IDC_CAPTURE_CLIENT_AREA, { client.right, client.bottom }, true },
        { IDC_CAPTURE_WHOLE_WINDOW, { frame.right - frame.left, frame.bottom - frame.top }, false },
    };
    int shots = 0, last = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CaptureSeen seen;
        EXPECT_EQ(1, RunCapture(shelf, IDM_CAPTURE_WINDOW, Pick::Target, c.button, &seen,
                                shots++ ? nullptr : "capture-mode"));
        EXPECT_EQ(Sjis(L"キャプチャしたいウィンドウの上でマウスをクリックしてください。"), seen.prompt);
        EXPECT_TRUE(seen.picker);
        EXPECT_TRUE(seen.pickerStayedAfterOwner) << "a click on the owner is refused";
        EXPECT_TRUE(seen.modeAsked);
        EXPECT_EQ(nullptr, FindWindowA(CapturePickerClass, nullptr)) << "the picker is gone";
        testkit::PumpMessages(200);
        AlbumRecord* album = &AlbumTable.records[0];
        ASSERT_NE(nullptr, album->window) << "the album is opened for the new picture";
        EXPECT_TRUE(IsWindowVisible(album->window));
        int i = FirstFilled(album, last);
        ASSERT_GE(i, 0);
        EXPECT_EQ(-1, FirstFilled(album, i)) << "one picture a capture";
        last = i;
        std::string stored = AlbumFolder(0) + "\\" + album->items[i].name;
        void* picture = LoadPictureDib(stored.c_str(), 0, nullptr);
        ASSERT_NE(nullptr, picture) << stored;
        SIZE size;
        GetDibSize(picture, &size);
        EXPECT_EQ(c.want.cx, size.cx);
        EXPECT_EQ(c.want.cy, size.cy);
        // The centre lies in the client area in both modes, so it must show the target's colour
        // either way; only the corner checked next differs.
        EXPECT_TRUE(Near(TargetColour, GetDibPixel(picture, size.cx / 2, size.cy / 2), 8))
            << std::hex << GetDibPixel(picture, size.cx / 2, size.cy / 2);
        EXPECT_EQ(c.cornerIsTarget, Near(TargetColour, GetDibPixel(picture, 1, 1), 8));
        FreePtr(&picture);
        // the next case starts from a closed album again
        DestroyWindow(album->window);
        testkit::PumpMessages(100);
    }
}

// Giving up in the picker returns 1, closing the mode dialog returns 0. The cases share one album,
// so each also relies on the one before it having added nothing.
TEST_F(WindowCaptureTest, CancellingAddsNothing)
{
    struct Case {
        const char* name;
        Pick pick;
        int button;
        int result;
    } cases[] = {
        { "right click", Pick::RightClick, 0, 1 },
        { "Esc", Pick::Escape, 0, 1 },
        { "mode dialog closed", Pick::Target, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureSeen seen;
        EXPECT_EQ(c.result, RunCapture(shelf, IDM_CAPTURE_WINDOW, c.pick, c.button, &seen));
        EXPECT_EQ(c.pick == Pick::Target, seen.modeAsked);
        EXPECT_EQ(nullptr, FindWindowA(CapturePickerClass, nullptr));
        EXPECT_EQ(nullptr, AlbumTable.records[0].window) << "a cancelled capture opens no album";
        EXPECT_EQ(-1, FirstFilled(&AlbumTable.records[0]));
    }
}

TEST_F(WindowCaptureTest, TheThumbnailVariantTakesTheClientAreaWithoutAsking)
{
    AlbumRecord* album = &AlbumTable.records[0];
    ASSERT_EQ(1, OpenAlbumWindow(shelf, album, 1));
    album = &AlbumTable.records[0];
    // A green far from the target's colour: the green channels are 200 and 40, a difference of 160
    // against the tolerance of 24. A thumbnail made from the old picture therefore cannot pass.
    void* green = CreateDib(64, 48, 24, RGB(0, 200, 0));
    ASSERT_EQ(1, AddTemporaryPicture(album->window, album, green, 0));
    FreePtr(&green);
    int i = FirstFilled(album);
    ASSERT_GE(i, 0);
    // The command gets no frame number, only the album, so the focused item is what picks the
    // frame whose thumbnail is set.
    album->focusItem = i;
    std::string stored = AlbumFolder(0) + "\\" + album->items[i].name;
    std::string before = testkit::ReadFileBytes(stored);

    CaptureSeen seen;
    // The whole window button is passed on purpose: if the dialog did come, it would choose the
    // border too, and the corner check below would fail along with modeAsked.
    EXPECT_EQ(1, RunCapture(album->window, IDM_CAPTURE_AS_THUMBNAIL, Pick::Target, IDC_CAPTURE_WHOLE_WINDOW, &seen));
    EXPECT_TRUE(seen.pickerStayedAfterOwner) << "the album window itself is refused";
    EXPECT_FALSE(seen.modeAsked);
    album = &AlbumTable.records[0];
    void* thumbnail = GetItemThumbnailPicture(album, i, -1);
    ASSERT_NE(nullptr, thumbnail);
    SIZE size;
    GetDibSize(thumbnail, &size);
    EXPECT_TRUE(Near(TargetColour, GetDibPixel(thumbnail, size.cx / 2, size.cy / 2), 24));
    EXPECT_TRUE(Near(TargetColour, GetDibPixel(thumbnail, 1, 1), 24)) << "the client area only";
    FreePtr(&thumbnail);
    EXPECT_EQ(before, testkit::ReadFileBytes(stored)) << "the frame's own picture stays";
    EXPECT_EQ(i, FirstFilled(album));
}

} // namespace
