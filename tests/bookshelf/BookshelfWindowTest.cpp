// The bookshelf main window for real: class, title, start-up jobs, keys and its end.
#include "ServicesFixture.h"
#include "CommandIds.h"
#include "TestKit.h"
#include "AppMessages.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "Bookshelf.h"
#include "AlbumDesignImages.h"
#include "BookshelfDesignImages.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace fs_test;

namespace {

// この本棚には名前が付けられていません
const char kUnnamedShelf[] =
    "\x82\xb1\x82\xcc\x96{\x92I\x82\xc9\x82\xcd\x96\xbc\x91O\x82\xaa\x95t\x82\xaf\x82\xe7"
    "\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";
// 旅の本棚 ("travel shelf")
const char kTravelShelf[] = "\x97\xb7\x82\xcc\x96{\x92I";

// Each test opens a real shelf window and keeps its handle in window. Run then pumps the queue and
// files what it sees in seen, atomTexts, quits and quitCode, which the test checks afterwards.
// SetUp has pointed the global ProgramState at a fresh copy of the install folder by then.
class BookshelfWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // the install folder's design packs skin the window
        root = testkit::CopyInstallFolder("bookshelf-window");
        // The data folder has to be set before InitBookshelves, which finds or makes its shelves
        // there.
        UseDataFolder(root);
        ProgramState.WorkArea = RECT{ -3000, 0, -2360, 480 }; // off the screen, out of others' screenshots
        lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], "FSTEST_itiran");
        lstrcpyA(ProgramState.ProgramTitle, "Zelmio");
        ProgramState.BookshelfWindow = nullptr;
        ProgramState.ExplorerWindow = nullptr;
        ASSERT_EQ(1, InitBookshelves());
    }
    void TearDown() override
    {
        // ProgramState outlives the fixture, so a job left set here would start again in the next
        // test's window.
        ProgramState.StiDeviceName[0] = ProgramState.StiEventName[0] = 0;
        ProgramState.CardJobDrive = 0;
        ProgramState.CommandFileMode = 0;
        ProgramState.PendingFileCount = 0;
        // A test may have closed its window already or never got one, so the handle is checked
        // before it is destroyed.
        if (window && IsWindow(window))
            DestroyWindow(window);
        // Closing the shelf posts WM_QUIT. This comes after DestroyWindow, or the message would
        // stay in the thread's queue and count as a quit in the next test.
        DrainQuit();
    }
    // Runs the queue for a while; job messages of the start-up timers are counted, not handled.
    void Run(int milliseconds)
    {
        // The tick count wraps to 0 after about 49.7 days, so the loop tests the signed difference
        // and not end > now. Starting at 0xFFFFFFF0 with 200 ms, end is 0xB8, and end minus start
        // is still 200.
        DWORD end = GetTickCount() + (DWORD)milliseconds;
        do {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // A quit is noted and the pumping goes on, so a test can check that it came once
                // and with which exit code.
                if (msg.message == WM_QUIT) {
                    quits++;
                    quitCode = (int)msg.wParam;
                    continue;
                }
                // Job messages posted to the shelf window stop here and do not reach its window
                // procedure, so no wizard or scanner job really starts. The test relies on the job
                // ids lying between these two constants.
                if (msg.hwnd == window && msg.message >= UM_AFTERFIRSTPAINT &&
                    msg.message <= UM_INSERTPICTURE) {
                    seen[msg.message].push_back(msg.wParam);
                    // This message carries two global atoms, one in each parameter. Their texts
                    // are stored in that order, so atomTexts[0] is the device and atomTexts[1] the
                    // event.
                    if (msg.message == UM_SCANNERLAUNCH) {
                        char text[256];
                        TakeGlobalAtomText(msg.wParam, text, sizeof(text));
                        atomTexts.push_back(text);
                        TakeGlobalAtomText((WPARAM)msg.lParam, text, sizeof(text));
                        atomTexts.push_back(text);
                    }
                    continue;
                }
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            // The pause keeps the wait from using a whole processor while the queue is empty.
            Sleep(10);
        } while ((int)(end - GetTickCount()) > 0);
    }
    void DrainQuit()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
    }
    std::string root;
    HWND window = nullptr;
    // Keyed by message id, with the wParam of each arrival in order. Looking up an id that never
    // came gives an empty list, so tests can ask for its size directly.
    std::map<UINT, std::vector<WPARAM>> seen;
    std::vector<std::string> atomTexts;
    // quitCode starts at -1 so that a real exit code of 0 can be told from no quit at all.
    int quits = 0, quitCode = -1;
};

TEST_F(BookshelfWindowTest, OpensWithItsTitleAndEndsTheLoopWhenClosed)
{
    window = CreateBookshelfWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window, ProgramState.BookshelfWindow);
    EXPECT_EQ(1, IsBookshelfWindow(window));
    EXPECT_EQ(1, IsOwnWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(std::string("Zelmio - ") + kUnnamedShelf, testkit::WindowText(window));
    testkit::SaveScreenshot(window, "frame_services_bookshelf");
    Run(200);
    EXPECT_EQ(0, quits);

    // Posted, not sent, so the close runs inside Run's own loop, which then also picks up the
    // WM_QUIT that follows.
    PostMessageA(window, WM_CLOSE, 0, 0);
    Run(300);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, ProgramState.BookshelfWindow);
    EXPECT_EQ(1, quits);
    EXPECT_EQ(0, quitCode);
}

// Copies each backdrop frame out as 24-bit DIB bytes, so frames can be compared after their
// bitmaps are freed. A frame that cannot be converted gives an empty string: the list keeps its
// length and the caller's empty check catches it.
std::vector<std::string> BackdropFrameBytes()
{
    std::vector<std::string> frames;
    for (int i = 0; i < BookshelfDesignImages.backdropCount; i++) {
        void* dib = DibFromBitmap(BookshelfDesignImages.backdropFrames[i], nullptr, 24);
        frames.push_back(dib ? std::string((const char*)dib, GetPtrLen(dib)) : std::string());
        FreePtr(&dib);
    }
    return frames;
}

// The first view shows the bookend's first frame only: the others and the album windows' pictures
// are made once the shelf is on screen, and the frames are those an eager load makes.
TEST_F(BookshelfWindowTest, TheBookendsLaterFramesAndTheAlbumPicturesFollowTheFirstView)
{
    // An earlier test in the same process may have loaded the album pictures, and the check for
    // loaded == 0 below needs them gone.
    FreeAlbumPackImages();
    window = CreateBookshelfWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(1, BookshelfDesignImages.backdropCount);
    EXPECT_EQ(0, AlbumDesignImages.loaded);
    Run(200);
    EXPECT_EQ(8, BookshelfDesignImages.backdropCount);
    EXPECT_EQ(1, AlbumDesignImages.loaded);
    EXPECT_NE(nullptr, AlbumDesignImages.surfaces[0]);
    std::vector<std::string> later = BackdropFrameBytes();
    // The bytes in later are copies, so the lazily made frames can be freed and all of them loaded
    // again in one go.
    FreeBookshelfPackImages();
    ASSERT_EQ(1, LoadBookshelfPackImages());
    std::vector<std::string> eager = BackdropFrameBytes();
    ASSERT_EQ(later.size(), eager.size());
    for (size_t i = 0; i < later.size(); i++)
        EXPECT_TRUE(!later[i].empty() && later[i] == eager[i]) << "frame " << i;
}

// Viewer mode takes no drops, so its shelf window offers none to the drag cursor.
TEST_F(BookshelfWindowTest, OnlyTheEditingShelfAcceptsDroppedFiles)
{
    for (int viewer : { 0, 1 }) {
        ProgramState.ViewerMode = viewer;
        window = CreateBookshelfWindow();
        // The mode matters while the window is being created. It is put back before the assertion,
        // which could leave the test early with viewer mode still on.
        ProgramState.ViewerMode = 0;
        ASSERT_NE(nullptr, window) << viewer;
        LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
        EXPECT_EQ(viewer ? 0 : WS_EX_ACCEPTFILES, exStyle & WS_EX_ACCEPTFILES) << viewer;
        DestroyWindow(window);
        window = nullptr;
        // Takes the WM_QUIT of the destroyed window off the queue before the next one is opened.
        Run(100);
    }
}

TEST_F(BookshelfWindowTest, TitleCarriesTheShelfName)
{
    ASSERT_NE(0, SetBookshelfName(0, kTravelShelf));
    // SetUp read the shelf while it had no name. Initialising again loads the new name from the
    // profile, and the title is built from it.
    ASSERT_EQ(1, InitBookshelves());
    window = CreateBookshelfWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(std::string("Zelmio - ") + kTravelShelf, testkit::WindowText(window));
    EXPECT_EQ(0, IsBookshelfWindow(GetDesktopWindow()));
    EXPECT_EQ(0, IsBookshelfWindow(nullptr));
}

TEST_F(BookshelfWindowTest, PendingJobsArePickedUpOnceEach)
{
    lstrcpyA(ProgramState.StiDeviceName, "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0000");
    lstrcpyA(ProgramState.StiEventName, "{A28BBADE-64B6-11D2-A231-00C04FA31809}");
    ProgramState.CardJobDrive = 'E';
    ProgramState.CommandFileMode = 1;
    ProgramState.PendingFileCount = 1;
    window = CreateBookshelfWindow();
    ASSERT_NE(nullptr, window);
    // One second is enough for the scanner job but too short for the command file, so the order of
    // the start-up jobs is checked as well.
    Run(1000);
    EXPECT_EQ(1u, seen[UM_SCANNERLAUNCH].size());
    ASSERT_EQ(2u, atomTexts.size());
    EXPECT_EQ(ProgramState.StiDeviceName, atomTexts[0]);
    EXPECT_EQ(ProgramState.StiEventName, atomTexts[1]);
    EXPECT_TRUE(seen[UM_RUNCOMMANDFILE].empty()); // not before 2.5 s

    // By now about 5.5 s have passed. A timer that kept firing would have posted its job more than
    // once, so the counts of exactly 1 show that each timer stops itself.
    Run(4500);
    ASSERT_EQ(1u, seen[UM_RUNCOMMANDFILE].size());
    ASSERT_EQ(1u, seen[UM_OPENPENDINGFILES].size());
    ASSERT_EQ(1u, seen[UM_RUNWIZARD].size());
    // The wizard gets 1 when the card job starts it; the keys in the next test give 0.
    EXPECT_EQ(1u, seen[UM_RUNWIZARD][0]);
    EXPECT_TRUE(seen[WM_COMMAND].empty());
}

TEST_F(BookshelfWindowTest, KeysAndCommands)
{
    window = CreateBookshelfWindow();
    ASSERT_NE(nullptr, window);
    Run(100);
    // SendMessage runs the key handling at once, but the wizard request it leads to is posted and
    // shows up in the next Run. The two keys together must give exactly one.
    SendMessageA(window, WM_KEYDOWN, VK_F12, 0);
    SendMessageA(window, WM_KEYDOWN, 'A', 0);
    Run(100);
    ASSERT_EQ(1u, seen[UM_RUNWIZARD].size());
    EXPECT_EQ(0u, seen[UM_RUNWIZARD][0]);

    // The flag is set by hand to show that handling a command clears it before SendMessage
    // returns.
    ProgramState.MenuCommandPending = 1;
    SendMessageA(window, WM_COMMAND, IDM_SLIDESHOW, 0);
    EXPECT_EQ(0, ProgramState.MenuCommandPending);
}

// Esc asks before the shelf closes: "no" keeps it, "yes" closes it.
TEST_F(BookshelfWindowTest, EscapeAsksBeforeClosing)
{
    window = CreateBookshelfWindow();
    ASSERT_NE(nullptr, window);
    Run(100);
    // "No" has to come first, because the same window must still be there for the second question.
    for (int answer : { IDNO, IDYES }) {
        // The message box holds this thread inside SendMessage until it is answered, so a second
        // thread has to press the button. If no box appears within 5 s that thread gives up, and
        // join still returns.
        std::thread answering([answer] {
            if (HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 5000))
                testkit::PressButton(box, answer);
        });
        SendMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        answering.join();
        Run(300);
        EXPECT_EQ(answer == IDYES, !IsWindow(window)) << "answer " << answer;
    }
}

TEST_F(BookshelfWindowTest, SlideShowAutoPlayStartsTheShowCommand)
{
    ProgramState.SlideShowAutoPlay = 1;
    window = CreateBookshelfWindow();
    ProgramState.SlideShowAutoPlay = 0;
    ASSERT_NE(nullptr, window);
    MSG msg;
    // The queue is read directly because Run would dispatch the command and really start the show.
    ASSERT_TRUE(PeekMessageA(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ((WPARAM)IDM_SLIDESHOW, msg.wParam);
}

TEST_F(BookshelfWindowTest, NoWindowWhenTheShelfFoldersCannotBeMade)
{
    // the shelf folder's place is taken by a file
    testkit::RemoveTree(ActiveBookshelf.shelfFolder);
    // A folder cannot be made where a file of the same name exists, so opening the shelf has to
    // fail.
    WriteText(ActiveBookshelf.shelfFolder, "in the way");
    std::string boxText;
    // The thread writes boxText by reference, so the text may be read only after the join below.
    std::thread answer([&boxText] {
        HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 5000);
        if (box) {
            boxText = testkit::MessageBoxText(box);
            testkit::PressButton(box, IDOK);
        }
    });
    window = CreateBookshelfWindow();
    answer.join();
    EXPECT_EQ(nullptr, window);
    EXPECT_EQ(nullptr, ProgramState.BookshelfWindow);
    // ファイルの書き込みに失敗しました。
    EXPECT_NE(std::string::npos, boxText.find("\x83t\x83@\x83"
                                              "C\x83\x8b\x82\xcc\x8f\x91\x82\xab\x8d\x9e\x82\xdd"));
    Run(200);
    EXPECT_EQ(0, quits); // a window that never opened does not end the program
}

} // namespace
