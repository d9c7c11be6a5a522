// The shelf password question and the shelf chooser, driven for real under Xvfb; the password
// once per run at start-up with its fall-back to the next shelf; switching shelves.
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "AlbumTableStartup.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "CommandIds.h"
#include "BookshelfPassword.h"
#include "ShelfHost.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <vector>

using namespace shelf_test;

namespace {

// 旅の本棚 ("travel shelf") and 家族 ("family")
const char kTravelShelf[] = "\x97\xb7\x82\xcc\x96{\x92I";
const char kFamilyShelf[] = "\x89\xc6\x91\xb0";
// The last character ends in the byte 0x5C, the code of a backslash, so any step that reads the
// text byte by byte instead of as Shift-JIS would change it or split it there.
const char kPassword[] = "\x8c\xae\x82\xcc\x95\x5c"; // 鍵の表: a trail byte of 0x5C

// What a driver found in a dialog. The start values cannot come from a real reading: LB_GETCURSEL
// gives -1 for no selection, so -2 means the list was never read, and manageVisible is 0 or 1 once
// ReadChooser has run.
struct Seen : PasswordSeen {
    std::vector<std::string> lines;
    int selected = -2, manageVisible = -1;
};

// Filled by OwnerProc, which has no pointer to the fixture, and emptied in SetUp so that each test
// sees its own commands.
std::vector<int> OwnerCommands;

LRESULT CALLBACK OwnerProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND)
        OwnerCommands.push_back(LOWORD(wp));
    // Default handling matters for WM_CLOSE: it destroys the window, which is how the switching
    // test can tell that the old main window was closed.
    return DefWindowProcA(window, msg, wp, lp);
}

// Each test gets three shelves, the first two named and the third left unnamed, with shelf 0
// active and a hidden owner window standing in for the main window. Host callbacks start out
// empty, so a test sets the ones it needs.
class ShelfDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = UseScratchDataFolder(std::string("shelf-dialogs-") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folders have to exist before InitBookshelves runs, because it counts the shelves it
        // finds: data, data1 and data2 give the 3 checked below.
        ASSERT_TRUE(MakeFolder(root + "\\data"));
        ASSERT_TRUE(MakeFolder(root + "\\data1"));
        ASSERT_TRUE(MakeFolder(root + "\\data2"));
        ASSERT_EQ(1, InitBookshelves());
        ASSERT_EQ(3, ActiveBookshelf.count);
        SetBookshelfName(0, kTravelShelf);
        SetBookshelfName(1, kFamilyShelf);
        LoadActiveBookshelf(0);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ShelfTestOwner";
        // From the second test on the class is already registered and this call fails; the result
        // is ignored because the window is then made from the class that exists.
        RegisterClassA(&wc);
        owner = CreateWindowExA(0, "ShelfTestOwner", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
        OwnerCommands.clear();
        BookshelfHost = BookshelfHostRecord{};
        // The start-up password is asked once per run, and several tests may share one process, so
        // the mark is cleared or a later test would get no question.
        AskShelfPasswordAgain();
    }
    void TearDown() override
    {
        BookshelfHost = BookshelfHostRecord{};
        ProgramState.BookshelfWindow = nullptr;
        // The switching test has already had this window closed, hence the check.
        if (IsWindow(owner))
            DestroyWindow(owner);
        ResetAlbumCount();
        MSG msg;
        // Empties the queue, WM_QUIT included, so that nothing posted in one test reaches the
        // message loops of the next.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
    }
    std::string Stored(int shelf)
    {
        char text[SHELF_PASSWORD_TEXT_SIZE];
        GetBookshelfPassword(shelf, text);
        return text;
    }
    std::string Expected(int id, const char* name)
    {
        char text[1024];
        // The resource text is itself the format string, and the shelf name fills its placeholder.
        snprintf(text, sizeof(text), ProgramText(id).c_str(), name);
        return text;
    }
    std::string root;
    HWND owner = nullptr;
};

TEST_F(ShelfDialogsTest, WrongPasswordsKeepTheQuestionOpenUntilCancel)
{
    ASSERT_TRUE(WriteBookshelfPassword(0, kPassword));
    Seen seen;
    std::string stored = Stored(0);
    int result;
    {
        // The question is modal and holds this thread, so the driver has to be set up before the
        // call. The inner braces end the driver before seen is read.
        DialogDriver driver([&] {
            // Three wrong answers are tried: another word, nothing at all, and the first two
            // characters of the real three-character password. The null password then means the
            // question is cancelled.
            AnswerPasswordQuestion(&seen, { "wrong", "", "\x8c\xae\x82\xcc" }, nullptr, "shelf-password");
        });
        result = AskBookshelfPassword(owner, 0, stored.c_str());
    }
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(0, result);
    EXPECT_EQ(Expected(IDS_NAMED_SHELF_LOCKED, kTravelShelf), seen.prompt);
    EXPECT_EQ('*', seen.passwordChar);
    // 127 bytes is also the longest password ScrambleShelfPassword accepts, so the edit field
    // cannot take one that could not be stored.
    EXPECT_EQ(127, seen.limit);
    // One box for each wrong answer, the empty one included; cancelling adds none.
    ASSERT_EQ(3u, seen.boxes.size());
    for (const std::string& box : seen.boxes)
        EXPECT_NE(std::string::npos, box.find(ProgramText(IDS_WRONG_PASSWORD))) << box;
}

TEST_F(ShelfDialogsTest, RightPasswordReplacesTheOldForm)
{
    std::string old = OldScrambledForm(kPassword, 11);
    // Written straight into the profile, since WriteBookshelfPassword would store the digest form
    // and leave nothing to replace.
    ASSERT_TRUE(WriteProfileText("common", "BksVal", old.c_str(), ActiveBookshelf.profilePath));
    std::string stored = Stored(0);
    ASSERT_EQ(SHELF_PASSWORD_OLD, GetShelfPasswordForm(stored.c_str()));
    Seen seen;
    int result;
    {
        DialogDriver driver([&] { AnswerPasswordQuestion(&seen, {}, kPassword, nullptr); });
        result = AskBookshelfPassword(owner, 0, stored.c_str());
    }
    EXPECT_EQ(1, result);
    // Read again from the profile: the right answer must have rewritten the stored value as a
    // digest of the same password, not just opened the shelf.
    std::string now = Stored(0);
    EXPECT_EQ(SHELF_PASSWORD_DIGEST, GetShelfPasswordForm(now.c_str()));
    EXPECT_TRUE(CheckShelfPassword(now.c_str(), kPassword));
}

TEST_F(ShelfDialogsTest, RequestWithoutAShelfShowsThePlainPrompt)
{
    char stored[SHELF_PASSWORD_TEXT_SIZE] = "pw";
    ASSERT_EQ(1, ScrambleShelfPassword(stored, sizeof(stored)));
    Seen seen;
    int result;
    {
        DialogDriver driver([&] { AnswerPasswordQuestion(&seen, {}, "pw", nullptr); });
        // Shelf -1 has no name to put into the prompt, so the text without a placeholder is
        // expected. The stored form comes from the caller, not from a profile.
        result = AskBookshelfPassword(owner, -1, stored);
    }
    EXPECT_EQ(1, result);
    EXPECT_EQ(ProgramText(IDS_SHELF_LOCKED), seen.prompt);
}

int ReloadCount;
int CountReload()
{
    ReloadCount++;
    return 1;
}

TEST_F(ShelfDialogsTest, CancelledPasswordAtStartOpensTheNextShelfOnce)
{
    ASSERT_TRUE(WriteBookshelfPassword(0, "zero"));
    ASSERT_TRUE(WriteBookshelfPassword(1, "one"));
    ProgramState.BookshelfWindow = owner;
    BookshelfHost.ReloadShelfDesign = CountReload;
    ReloadCount = 0;
    Seen first, second;
    int opened;
    {
        DialogDriver driver([&] {
            AnswerPasswordQuestion(&first, {}, nullptr, nullptr);
            // Shelf 0's password is tried on shelf 1 first and must fail, which accounts for the
            // single box checked below; "one" then opens it.
            AnswerPasswordQuestion(&second, { "zero" }, "one", nullptr);
        });
        opened = OpenBookshelf(owner, 0);
    }
    EXPECT_EQ(1, opened);
    EXPECT_EQ(1, ActiveBookshelf.active);
    // The fall-back is also written to the program's profile, so the shelf that really opened is
    // the one recorded.
    EXPECT_EQ(1, ReadProfileInt("common", "activebks", -1, ProgramState.ProfilePath));
    EXPECT_EQ(Expected(IDS_NAMED_SHELF_LOCKED, kTravelShelf), first.prompt);
    EXPECT_EQ(Expected(IDS_NAMED_SHELF_LOCKED, kFamilyShelf), second.prompt);
    EXPECT_EQ(1u, second.boxes.size());
    // Two shelves were tried but only one opened, so the design is loaded once.
    EXPECT_EQ(1, ReloadCount);
    // asked once a run: opening again asks nothing
    EXPECT_EQ(1, OpenBookshelf(owner, 0));
}

TEST_F(ShelfDialogsTest, CancelledPasswordWithoutAnotherShelfOpensNothing)
{
    testkit::RemoveTree(root + "\\data2");
    testkit::RemoveTree(root + "\\data1");
    // The shelves are counted again after their folders are gone; otherwise the fall-back would
    // still have somewhere to go.
    ASSERT_EQ(1, InitBookshelves());
    ASSERT_TRUE(WriteBookshelfPassword(0, "zero"));
    ProgramState.BookshelfWindow = owner;
    Seen seen;
    int opened;
    {
        DialogDriver driver([&] { AnswerPasswordQuestion(&seen, {}, nullptr, nullptr); });
        opened = OpenBookshelf(owner, 0);
    }
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(0, opened);
}

// Runs on the driver's side while the chooser is open. Every value is copied into seen, because
// the dialog is gone by the time the test checks it.
void ReadChooser(Seen* seen, HWND dialog)
{
    seen->found = true;
    seen->prompt = DialogText(dialog, IDC_SHELF_PROMPT);
    seen->manageVisible = IsWindowVisible(GetDlgItem(dialog, IDC_SHELF_MANAGE)) ? 1 : 0;
    HWND list = GetDlgItem(dialog, IDC_SHELF_LIST);
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char line[256] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)line);
        seen->lines.push_back(line);
    }
    seen->selected = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
}

// Passed in place of a button id; being negative, it cannot equal a real one.
enum { PICK_BY_DOUBLE_CLICK = -100 };

// Reads the chooser, picks row pick and ends it with the button (or a double click).
void DriveChooser(Seen* seen, int pick, int button, const char* shot)
{
    // If no chooser appears within ten seconds, seen->found stays false and the test can report
    // that.
    HWND dialog = WaitForDialogWith(IDC_SHELF_LIST, 10000);
    if (!dialog)
        return;
    ReadChooser(seen, dialog);
    if (shot)
        Screenshot(dialog, shot);
    // LB_SETCURSEL sends the dialog no selection notice, so the chooser has to read the row when
    // it ends. A negative pick leaves the preselected row alone.
    if (pick >= 0)
        SendDlgItemMessageA(dialog, IDC_SHELF_LIST, LB_SETCURSEL, pick, 0);
    // Posted, not sent: handling the double click can open the password question, and a sent
    // message would hold the driver that has to answer it.
    if (button == PICK_BY_DOUBLE_CLICK)
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SHELF_LIST, LBN_DBLCLK),
                     (LPARAM)GetDlgItem(dialog, IDC_SHELF_LIST));
    else
        Press(dialog, button);
    // Waits up to two seconds (200 times 10 ms) for the chooser to go, so that the next step does
    // not find the old dialog.
    for (int i = 0; i < 200 && IsWindow(dialog); i++)
        Sleep(10);
}

TEST_F(ShelfDialogsTest, ChooserListsEveryShelfAndTellsItsPurpose)
{
    // Makes row 1 the active one, so a preselection that merely fell on the first row would fail
    // the check.
    LoadActiveBookshelf(1);
    // A prompt of 0 means the text is not compared. The picks 2, 0 and 1 cover every row, and each
    // must come back unchanged as the shelf number.
    struct ModeCase {
        int mode, prompt, pick;
        const char* shot;
    } cases[] = { { 1, IDS_CHOOSE_SAVE_SHELF, 2, "shelf-chooser-save" },
                  { 2, IDS_CHOOSE_MOVE_SHELF, 0, nullptr },
                  // the active shelf itself: no switch, no question
                  { 0, 0, 1, "shelf-chooser-switch" } };
    for (const ModeCase& c : cases) {
        Seen seen;
        int chosen;
        {
            DialogDriver driver([&] { DriveChooser(&seen, c.pick, IDOK, c.shot); });
            chosen = SelectBookshelfDialog(owner, c.mode);
        }
        ASSERT_TRUE(seen.found) << c.mode;
        if (c.prompt) {
            EXPECT_EQ(ProgramText(c.prompt), seen.prompt) << c.mode;
        }
        EXPECT_EQ(c.pick, chosen);
        EXPECT_EQ(c.mode == 0 ? 1 : 0, seen.manageVisible) << c.mode;
        EXPECT_EQ(1, seen.selected) << "the active shelf is preselected";
        std::vector<std::string> want = { std::string("[    1] ") + kTravelShelf,
                                          std::string("[    2] ") + kFamilyShelf,
                                          "[    3] " + ProgramText(IDS_UNNAMED_SHELF) };
        EXPECT_EQ(want, seen.lines);
    }
}

TEST_F(ShelfDialogsTest, ChooserCancelAndManage)
{
    Seen cancelled, managed;
    int a, b;
    {
        // Row 1 is picked before cancelling, to show that a selection alone does not count as a
        // choice.
        DialogDriver driver([&] { DriveChooser(&cancelled, 1, IDCANCEL, nullptr); });
        a = SelectBookshelfDialog(owner, 0);
    }
    {
        DialogDriver driver([&] { DriveChooser(&managed, -1, IDC_SHELF_MANAGE, nullptr); });
        b = SelectBookshelfDialog(owner, 0);
    }
    EXPECT_EQ(-1, a);
    EXPECT_EQ(-1, b);
    EXPECT_EQ(1, managed.manageVisible);
    // The manage button's command is posted to the owner, so it reaches OwnerProc only once
    // messages are pumped.
    testkit::PumpMessages(100);
    EXPECT_EQ(std::vector<int>{ IDM_PROGRAM_SETTINGS }, OwnerCommands) << "only the manage button posts";
}

int SwitchedTo = -1, SwitchMarked = 0;
int FakeMainWindow()
{
    // Both values are taken at the moment the new window is asked for: the new shelf must already
    // be active and the switch still marked as running. The mark must be off again once the switch
    // has returned.
    SwitchedTo = ActiveBookshelf.active;
    SwitchMarked = IsBookshelfSwitchRunning();
    return 1;
}

TEST_F(ShelfDialogsTest, ChoosingALockedShelfAsksItsPasswordThenSwitches)
{
    ASSERT_TRUE(WriteBookshelfPassword(1, kPassword));
    BookshelfHost.CreateMainWindow = FakeMainWindow;
    ProgramState.BookshelfWindow = owner;
    SwitchedTo = -1;
    // refused: no switch
    Seen chooser, question;
    int chosen;
    {
        DialogDriver driver([&] {
            // One driver handles both dialogs in turn, because the password question comes up
            // while SelectBookshelfDialog is still running.
            DriveChooser(&chooser, 1, PICK_BY_DOUBLE_CLICK, nullptr);
            AnswerPasswordQuestion(&question, {}, nullptr, nullptr);
        });
        chosen = SelectBookshelfDialog(owner, 0);
    }
    EXPECT_TRUE(question.found);
    EXPECT_EQ(-1, chosen);
    // FakeMainWindow was never called, so the refusal came before any part of the switch, and the
    // owner is still open.
    EXPECT_EQ(-1, SwitchedTo);
    EXPECT_TRUE(IsWindow(owner));
    // the right password: the old main window closes and the new one is made for shelf 1
    Seen chooser2, question2;
    {
        DialogDriver driver([&] {
            DriveChooser(&chooser2, 1, IDOK, nullptr);
            AnswerPasswordQuestion(&question2, {}, kPassword, nullptr);
        });
        chosen = SelectBookshelfDialog(owner, 0);
    }
    EXPECT_EQ(1, chosen);
    EXPECT_EQ(1, SwitchedTo);
    EXPECT_EQ(1, SwitchMarked);
    EXPECT_EQ(0, IsBookshelfSwitchRunning());
    EXPECT_EQ(1, ActiveBookshelf.active);
    EXPECT_STREQ(kFamilyShelf, ActiveBookshelf.name);
    EXPECT_FALSE(IsWindow(owner)) << "the old main window got WM_CLOSE";
}

TEST_F(ShelfDialogsTest, FailedSwitchLeavesNoProgramWithoutAWindow)
{
    ProgramState.BookshelfWindow = nullptr;
    // SetUp left CreateMainWindow empty. The switch then returns 0 and posts WM_QUIT, so the
    // program ends instead of running on with no window.
    EXPECT_EQ(0, SwitchBookshelf(2)); // no main window can be made
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // Only shelves 0 to 2 exist, so 7 is refused.
    EXPECT_EQ(0, SwitchBookshelf(7));
}

} // namespace
