// The program settings dialog: what OK applies and in which order, the shelf list's folders, the
// pages read back from a real dialog under Xvfb, the associations and the program choosers' rule.
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "ProgramSettings.h"
#include "ProgramSettingsIds.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "ProfileWriters.h"
#include "MessageBoxes.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "BookshelfPassword.h"
#include "StringIds.h"
#include "AlbumRecord.h"
#include "Common.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <functional>
#include <thread>
#include <string>
#include <vector>

using namespace shelf_test;

namespace {

// The order of side effects as the hooks below and the fake watcher report them. Tests compare the
// whole list, so a missing, extra or misplaced call shows up.
std::vector<std::string> Events;

void LogMenuSheet()
{
    Events.push_back("menu sheet");
}
// Claims that page flipping is loaded, so its reload hook can be reached without the real library.
int FlipLoaded()
{
    return 1;
}
void LogPageFlip(int load)
{
    Events.push_back(load ? "page flip on" : "page flip off");
}
void LogMail()
{
    Events.push_back("mail");
}
void LogCloseViews()
{
    Events.push_back("close views");
}

// Windows starts the programs listed under this key when the user signs in.
const char kWatcherRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Reads one start entry of the current user. A missing key and a missing value both give an empty
// text, which the tests take as "not registered".
std::string RunEntry(const std::string& name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kWatcherRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    char value[MAX_PATH] = "";
    DWORD size = sizeof(value);
    LONG r = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, (BYTE*)value, &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? value : "";
}

// A stand-in for a running card watcher: a window of one of its classes that closes on WM_CLOSE.
LRESULT CALLBACK WatcherProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    // The window destroys itself inside the message, so a caller that sends WM_CLOSE finds it gone
    // on return.
    if (msg == WM_CLOSE) {
        Events.push_back("watcher closed");
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

// Makes an invisible top-level window that can be found by its class name. The result of the
// registration is not looked at, since a class left from an earlier call serves as well; failure
// shows as a null window.
HWND MakeWatcherWindow(const char* cls)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WatcherProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    return CreateWindowExA(0, cls, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
}

// Three shelves on disc, each with a marker.txt holding its first name. Names live in the profiles
// and can be changed, so the marker is what tells which folder ended up under which number.
class ProgramSettingsTest : public ::testing::Test {
  protected:
    // The order matters: the profile and the three data folders must exist before InitBookshelves
    // looks for shelves, and the options are read through the active shelf's profile path, so they
    // come after LoadActiveBookshelf.
    void SetUp() override
    {
        root = UseScratchDataFolder(std::string("program-settings-") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(testkit::WriteFileBytes(root + "\\Profile.dat", "[common]\r\n"));
        ASSERT_TRUE(MakeFolder(root + "\\data"));
        ASSERT_TRUE(MakeFolder(root + "\\data1"));
        ASSERT_TRUE(MakeFolder(root + "\\data2"));
        ASSERT_EQ(1, InitBookshelves());
        for (int n = 0; n < 3; n++) {
            SetBookshelfName(n, kNames[n]);
            ASSERT_TRUE(testkit::WriteFileBytes(ShelfFolder(n) + "\\marker.txt", kNames[n]));
        }
        LoadActiveBookshelf(0);
        lstrcpyA(ProgramState.ProgramTitle, "Zelmio");
        LoadProgramOptions(ActiveBookshelf.profilePath);
        ProgramSettingsHost = ProgramSettingsHostRecord{};
        ProgramSettingsHost.RebuildMenuSheet = LogMenuSheet;
        ProgramSettingsHost.IsPageFlipLoaded = FlipLoaded;
        ProgramSettingsHost.ReloadPageFlip = LogPageFlip;
        ProgramSettingsHost.RebindMail = LogMail;
        ProgramSettingsHost.CloseViewWindows = LogCloseViews;
        // Cleared last, so that nothing logged during the preparation counts for the test.
        Events.clear();
    }
    // EndProgramSettings also runs when a test broke off early or has already called it, so a
    // repeated call must do no harm.
    void TearDown() override
    {
        ProgramSettingsHost = ProgramSettingsHostRecord{};
        EndProgramSettings();
        MSG msg;
        // Throws away messages still waiting on this thread without dispatching them, so none
        // reaches a window of the next test.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
    }
    // The working copies as the dialog and its shelf page fill them.
    void Begin()
    {
        ASSERT_EQ(1, BeginProgramSettings());
        ProgramSettingsWorkspace& w = ProgramSettingsWork;
        w.shelfCount = ActiveBookshelf.count;
        for (int n = 0; n < w.shelfCount; n++) {
            // Remembers which shelf on disc the entry stands for, however far it is moved in the
            // list. An entry added later carries -1 instead.
            w.shelves[n].sourceIndex = n;
            GetBookshelfName(n, w.shelves[n].name);
        }
        w.currentShelf = ActiveBookshelf.active;
    }
    // Gives an empty text when the folder has no marker, as with a shelf created by the program.
    std::string Marker(int n) { return testkit::ReadFileBytes(ShelfFolder(n) + "\\marker.txt"); }
    // Asks the stored shelf, not the working copy, so it shows what OK really wrote.
    std::string Name(int n)
    {
        char name[128];
        GetBookshelfName(n, name);
        return name;
    }
    const char* kNames[3] = { "first", "second", "third" };
    std::string root;
};

// One run of OK: change edits the working copy, events is the complete list expected afterwards,
// and check looks at whatever else that change should have touched.
struct ApplyRow {
    const char* what;
    std::function<void(ProgramOptionsRecord&)> change;
    std::vector<std::string> events; // in order; "mail" and "close views" follow every OK
    std::function<void()> check;
};

TEST_F(ProgramSettingsTest, EachChangedOptionTakesEffectInTheFixedOrder)
{
    const ApplyRow rows[] = {
        { "nothing", [](ProgramOptionsRecord&) {}, { "mail", "close views" }, [] {} },
        { "menu icon size",
          [](ProgramOptionsRecord& o) { o.siconw = o.siconw == 16 ? 48 : 16; },
          { "menu sheet", "mail", "close views" },
          [] {} },
        { "photo cd size",
          [](ProgramOptionsRecord& o) { o.PcdSize = 5; },
          { "mail", "close views" },
          [] { EXPECT_EQ(5, GetPcdSize()); } },
        { "3d paging on",
          [](ProgramOptionsRecord& o) { o.Paging3d = 1; },
          { "page flip on", "mail", "close views" },
          [] {} },
        { "3d kind while off",
          [](ProgramOptionsRecord& o) {
              // Paging is off before and after, so the event can only come from the changed kind.
              // Adding 1 modulo 4 gives a different kind from any start in 0 to 3; 3 becomes 0.
              o.Paging3d = 0;
              o.Type3d = (o.Type3d + 1) % 4;
          },
          { "page flip off", "mail", "close views" },
          [] {} },
        { "everything at once",
          [](ProgramOptionsRecord& o) {
              // Picks whichever of two sizes is not the current one, so it counts as a change
              // whatever earlier rows have saved.
              o.siconw = o.siconw == 16 ? 32 : 16;
              o.Paging3d = 1;
              o.BHelp = 0;
              o.MenuRec = 7;
          },
          { "menu sheet", "page flip on", "mail", "close views" },
          [] {
              // saved as well as live
              EXPECT_EQ(0, ProgramOptions.BHelp);
              // The default of -1 keeps a missing key apart from a stored 0.
              EXPECT_EQ(0, ReadProfileInt("common", "BHelp", -1, ProgramState.ProfilePath));
              EXPECT_EQ(7, ReadProfileInt("common", "MenuRec", -1, ProgramState.ProfilePath));
          } },
    };
    for (const ApplyRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Earlier rows saved their changes, so a reload alone does not give a fixed start.
        // Paging3d and the photo CD size are therefore set by hand; otherwise "3d paging on" would
        // leave the next row starting with paging on.
        LoadProgramOptions(ActiveBookshelf.profilePath);
        ProgramOptions.Paging3d = 0;
        // Sets the option and the live value together. A row that asks for 5 is then a real change
        // from 3.
        SetPcdSize(ProgramOptions.PcdSize = 3);
        Begin();
        row.change(ProgramSettingsWork.copy);
        // Copied before OK, so the comparison does not depend on what ApplyProgramSettings does to
        // the working copy.
        ProgramOptionsRecord expected = ProgramSettingsWork.copy;
        Events.clear();
        EXPECT_EQ(1, ApplyProgramSettings(nullptr));
        EXPECT_EQ(row.events, Events);
        EXPECT_EQ(expected.siconw, ProgramOptions.siconw);
        EXPECT_EQ(expected.Paging3d, ProgramOptions.Paging3d);
        EXPECT_EQ(expected.BHelp, ProgramOptions.BHelp);
        row.check();
        EndProgramSettings();
    }
}

TEST_F(ProgramSettingsTest, TheCardWatcherStopsAndItsStartGoes)
{
    char name[256];
    // The start entry is stored under this text from the program's strings, so it is read the same
    // way here.
    LoadProgramString(IDS_WATCHER_NAME, name, sizeof(name));
    // The path leads nowhere. That does not matter for taking the entry away, which is what this
    // half of the test needs.
    ASSERT_EQ(1, SetSystemStartProgram(name, "C:\\nowhere\\ZWATCH.EXE"));
    // The class name is how the program is expected to find a running watcher.
    HWND watcher = MakeWatcherWindow("VESTORIN_ZWATCH_WND");
    ASSERT_TRUE(watcher);
    // no key: the watcher counts as on
    Begin();
    EXPECT_EQ(1, ProgramSettingsWork.copy.Wizard);
    ProgramSettingsWork.copy.Wizard = 0;
    EXPECT_EQ(1, ApplyProgramSettings(nullptr));
    // The window has to be gone by the time OK returns, not at some later moment.
    EXPECT_FALSE(IsWindow(watcher));
    EXPECT_EQ("", RunEntry(name));
    EXPECT_EQ(0, ReadProfileInt("common", "Wizard", -1, ProgramState.ProfilePath));
    EndProgramSettings();

    // switched on without the watcher's file: nothing is registered
    Begin();
    ProgramSettingsWork.copy.Wizard = 1;
    Events.clear();
    EXPECT_EQ(1, ApplyProgramSettings(nullptr));
    EXPECT_EQ("", RunEntry(name));
    // The choice itself is kept although there was no file to register.
    EXPECT_EQ(1, ProgramOptions.Wizard);
}

TEST_F(ProgramSettingsTest, ToolListReplacesTheLiveOneAndItsProfileSection)
{
    ASSERT_TRUE(WriteProfileText("ViewerPrg", "Name0", "old", ProgramState.ProfilePath));
    ASSERT_TRUE(WriteProfileText("ViewerPrg", "Path0", "C:\\old.exe", ProgramState.ProfilePath));
    // A second tool that the working copy drops later. Its keys must leave the profile too, or the
    // next load would bring it back.
    ASSERT_TRUE(WriteProfileText("ViewerPrg", "Name1", "gone", ProgramState.ProfilePath));
    ASSERT_TRUE(WriteProfileText("ViewerPrg", "Path1", "C:\\gone.exe", ProgramState.ProfilePath));
    LoadProgramOptions(ActiveBookshelf.profilePath);
    ASSERT_EQ(2, ProgramOptions.ViewerPrgCount);
    Begin();
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    ASSERT_EQ(2, w.toolCount);
    // Only the name is changed; the path must come through OK untouched, which the last check
    // confirms.
    lstrcpyA(w.tools[0].name, "paint");
    w.toolCount = 1;
    EXPECT_EQ(1, ApplyProgramSettings(nullptr));
    ASSERT_EQ(1, ProgramOptions.ViewerPrgCount);
    EXPECT_STREQ("paint", ProgramOptions.ViewerPrg[0].name);
    EXPECT_NE(w.tools, ProgramOptions.ViewerPrg); // a copy of its own
    // Loading again replaces the live list with what the profile holds, so the checks after it
    // prove that the section was rewritten.
    LoadProgramOptions(ActiveBookshelf.profilePath);
    ASSERT_EQ(1, ProgramOptions.ViewerPrgCount);
    EXPECT_STREQ("paint", ProgramOptions.ViewerPrg[0].name);
    EXPECT_STREQ("C:\\old.exe", ProgramOptions.ViewerPrg[0].path);
}

TEST_F(ProgramSettingsTest, ShelvesAreReorderedRenamedAddedAndDeletedOnDisc)
{
    Begin();
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    w.currentShelf = 2;
    // A step of -2 goes straight to the top, and the selection travels with the entry.
    MoveShelfEntry(-2); // third, first, second
    EXPECT_EQ(0, w.currentShelf);
    // The new entry goes to the end and becomes the selected one, which is why the name in the
    // next line lands on it. The list is now third, first, second, added.
    AddShelfEntry(0); // ..., new
    ASSERT_EQ(1, SetShelfEntryName("added"));
    w.currentShelf = 2; // second: to be deleted
    std::string box;
    {
        // The questions are modal and hold up the test's own thread, so they are answered from the
        // driver.
        DialogDriver driver([&] {
            // the delete-list question, then the deletion question at OK
            for (int answer : { IDYES, IDYES }) {
                HWND b = WaitForMessageBoxWithout(IDC_SHELF_ROWS, 5000);
                if (!b)
                    return;
                box += testkit::MessageBoxText(b) + "\n";
                Press(b, answer);
                // Without this wait the second round could find the first box again and spend its
                // answer on it.
                WaitGone(b);
            }
        });
        ASSERT_EQ(1, RemoveShelfEntry(nullptr));
        // Selects "third", so after OK the active shelf should be the one that has become number
        // 0.
        w.currentShelf = 0;
        EXPECT_EQ(1, ApplyProgramSettings(nullptr));
    }
    EXPECT_NE(std::string::npos, box.find("second")) << box;
    // The shelf must also be listed by name in this indented form, so the user sees what is about
    // to be deleted.
    EXPECT_NE(std::string::npos, box.find("    [second]")) << box;
    EXPECT_EQ(3, ActiveBookshelf.count);
    EXPECT_EQ("third", Marker(0));
    EXPECT_EQ("first", Marker(1));
    // Number 2 belonged to "third" and now goes to the added shelf. It must be a new folder,
    // without the marker of the moved or the deleted shelf.
    EXPECT_EQ("", Marker(2));
    EXPECT_TRUE(Exists(ShelfFolder(2)));
    EXPECT_EQ("third", Name(0));
    EXPECT_EQ("first", Name(1));
    EXPECT_EQ("added", Name(2));
    // Three shelves need data, data1 and data2. Neither a fourth folder nor temporary names used
    // while the numbers changed hands may remain.
    EXPECT_FALSE(Exists(root + "\\data3"));
    EXPECT_FALSE(Exists(root + "\\temp"));
    EXPECT_FALSE(Exists(root + "\\temp1"));
    EXPECT_EQ("third", std::string(ActiveBookshelf.name));
}

TEST_F(ProgramSettingsTest, DeclinedDeletionLeavesEveryShelfAndAddedShelvesGoWithoutAQuestion)
{
    Begin();
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    AddShelfEntry(1); // inserted before the current shelf, and removed again: no question
    ASSERT_EQ(4, w.shelfCount);
    // The insertion point is the selected shelf, which was 0, so the new entry is found there and
    // the old ones have moved down.
    EXPECT_EQ(-1, w.shelves[0].sourceIndex);
    // No driver runs at this point, so any question would leave the test waiting.
    ASSERT_EQ(1, RemoveShelfEntry(nullptr));
    ASSERT_EQ(3, w.shelfCount);
    w.currentShelf = 1;
    int result = -1;
    {
        DialogDriver driver([&] {
            // Yes takes the shelf off the list; No at OK refuses to delete its folder.
            for (int answer : { IDYES, IDNO }) {
                HWND b = WaitForMessageBoxWithout(IDC_SHELF_ROWS, 5000);
                if (!b)
                    return;
                Press(b, answer);
                WaitGone(b);
            }
        });
        ASSERT_EQ(1, RemoveShelfEntry(nullptr));
        result = ApplyProgramSettings(nullptr);
    }
    EXPECT_EQ(0, result);
    EXPECT_EQ(3, ActiveBookshelf.count);
    for (int n = 0; n < 3; n++)
        EXPECT_EQ(kNames[n], Marker(n));
    // "close views" is missing because OK stops at the declined question, before that last step.
    EXPECT_EQ(std::vector<std::string>{ "mail" }, Events); // the options went in before the question
}

TEST_F(ProgramSettingsTest, ShelfNamesAndMovesFollowTheList)
{
    Begin();
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    // A step of -1 or 1 moves by one place, -2 or 2 to the top or the bottom. The expected order
    // is given as source indexes.
    struct Move {
        int from, how, to;
        std::vector<int> order;
    };
    // The moves build on each other. From 1, 0, 2 the last entry goes up to give 1, 2, 0; then it
    // goes to the top for 0, 1, 2; then the first goes to the bottom for 1, 2, 0.
    const Move moves[] = {
        { 0, -1, 0, { 0, 1, 2 } }, // top stays
        { 2, 1, 2, { 0, 1, 2 } },  // bottom stays
        { 0, 1, 1, { 1, 0, 2 } },  { 2, -1, 1, { 1, 2, 0 } },
        { 2, -2, 0, { 0, 1, 2 } }, { 0, 2, 2, { 1, 2, 0 } },
    };
    for (const Move& m : moves) {
        w.currentShelf = m.from;
        MoveShelfEntry(m.how);
        EXPECT_EQ(m.to, w.currentShelf);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(m.order[i], w.shelves[i].sourceIndex) << m.from << " " << m.how;
    }
    // After the last move the first entry is source 1, so it carries "second". Refused names must
    // leave that text alone.
    w.currentShelf = 0;
    EXPECT_EQ(0, SetShelfEntryName("a:b"));
    EXPECT_EQ(0, SetShelfEntryName("a?"));
    EXPECT_STREQ("second", w.shelves[0].name);
    EXPECT_EQ(1, SetShelfEntryName("\x95\x5c")); // 表: 0x5C as a trail byte
    // An empty name is accepted, unlike one with a forbidden character.
    EXPECT_EQ(1, SetShelfEntryName(""));
    EXPECT_STREQ("", w.shelves[0].name);
}

// ---- the real dialog

HWND FindPage(HWND dialog, int controlId)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, controlId))
            return child;
    return nullptr;
}

// TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE, so the notification is sent by
// hand; without it the dialog would not switch pages.
void SelectTab(HWND dialog, int index)
{
    HWND tab = GetDlgItem(dialog, IDC_SETTINGS_TAB);
    SendMessageA(tab, TCM_SETCURSEL, index, 0);
    NMHDR note = { tab, IDC_SETTINGS_TAB, (UINT)TCN_SELCHANGE };
    SendMessageA(dialog, WM_NOTIFY, IDC_SETTINGS_TAB, (LPARAM)&note);
}

bool Checked(HWND page, int id)
{
    return SendMessageA(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Enabled(HWND page, int id)
{
    return IsWindowEnabled(GetDlgItem(page, id)) != 0;
}

// The message is sent, not posted, so the page has handled the click when this returns and its
// state can be read at once.
void Click(HWND page, int id)
{
    SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0);
}

// Gives the text of the box it answered, or an empty text if none came in time. Boxes are told
// apart from the settings dialog by the tab control they lack.
std::string AnswerBox(int timeoutMs = 5000)
{
    HWND b = WaitForMessageBoxWithout(IDC_SETTINGS_TAB, timeoutMs);
    if (!b)
        return "";
    std::string text = testkit::MessageBoxText(b);
    Press(b, IDOK);
    WaitGone(b);
    return text;
}

// Typing into an edit whose check shows a box: the box is answered from another thread, since the
// typing itself waits until the page's handler is done.
std::string TypeAnsweringBox(HWND page, int id, const char* text)
{
    std::string box;
    std::thread answer([&] { box = AnswerBox(); });
    SetDlgItemTextA(page, id, text);
    // The text may be read only after the thread has ended. If no box appears, the thread gives up
    // after 5 seconds and the result is empty.
    answer.join();
    return box;
}

// Ties a check box to its option. With inverted set, the box is checked while the option is 0.
struct CheckRow {
    int id;
    int ProgramOptionsRecord::*field;
    int inverted;
};

TEST_F(ProgramSettingsTest, EveryPageShowsTheOptionsAndOkKeepsWhatWasChanged)
{
    // Values are chosen so that the pages have something definite to show. ExtTab adds the
    // extension page, which makes 11 pages here against 10 in the Cancel test.
    ProgramOptions.ExtTab = 1;
    ProgramOptions.BHelp = 1;
    ProgramOptions.TiBh = 1;
    ProgramOptions.DspMenuBtn = 1;
    ProgramOptions.siconw = 32;
    ProgramOptions.Animate = 1;
    ProgramOptions.AnimateCnt = 40;
    ProgramOptions.MenuRec = 5;
    ProgramOptions.menutype = 2;
    ProgramOptions.ImgWndType = 2;
    ProgramOptions.FulType = 1;
    ProgramOptions.PcdSize = 4;
    ProgramOptions.OldMail = 0;
    ProgramOptions.Link = 1;
    ProgramOptions.Jpeg = 2;
    ProgramOptions.TrashFolder = 1;
    ProgramState.PresenceFlags.pageFlipLibrary = 1;
    lstrcpyA(ProgramOptions.Kanren[3], "C:\\viewer.exe");
    const CheckRow checks[] = {
        { IDC_BALLOON_HELP, &ProgramOptionsRecord::BHelp, 0 },
        { IDC_TIP_TEXT, &ProgramOptionsRecord::TiBh, 0 },
        { IDC_TIP_FILE_INFO, &ProgramOptionsRecord::FiBh, 0 },
        { IDC_TIP_MENU_ICONS, &ProgramOptionsRecord::DspMenuBtn, 0 },
        { IDC_ALBUM_ANIMATION, &ProgramOptionsRecord::Animate, 0 },
        { IDC_FRAME_SHADOW, &ProgramOptionsRecord::FrameShadow, 0 },
        { IDC_EASY_MENU, &ProgramOptionsRecord::easymenu, 0 },
        { IDC_PICTURE_SOUND, &ProgramOptionsRecord::ImageSnd, 0 },
        { IDC_OLD_MAIL, &ProgramOptionsRecord::OldMail, 1 },
        { IDC_OLD_EDIT, &ProgramOptionsRecord::OldEdit, 0 },
        { IDC_LINK_PICTURES, &ProgramOptionsRecord::Link, 0 },
        { IDC_PICTURES_TO_TRASH, &ProgramOptionsRecord::TrashFolder, 0 },
        { IDC_IMPORT_AS_J2K, &ProgramOptionsRecord::Jpeg, 0 },
    };
    // The driver notes what it finds wrong here instead of asserting on its own thread. A clean
    // run leaves the page count as the single entry.
    std::vector<std::string> seen;
    std::string historyBox;
    int result = -1;
    {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_SETTINGS_TAB, 5000);
            if (!dialog)
                return;
            HWND tab = GetDlgItem(dialog, IDC_SETTINGS_TAB);
            int pages = (int)SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0);
            seen.push_back("pages " + std::to_string(pages));
            for (const CheckRow& c : checks) {
                HWND page = FindPage(dialog, c.id);
                // An option of 0 with inverted 1 gives false != true, so the box must be checked.
                // That is the case of OldMail in this test.
                bool want = (ProgramOptions.*c.field != 0) != (c.inverted != 0);
                if (!page || Checked(page, c.id) != want)
                    seen.push_back("box " + std::to_string(c.id) + " wrong");
            }
            HWND display = FindPage(dialog, IDC_BALLOON_HELP);
            if (!Checked(display, IDC_ICONS_MEDIUM) ||
                GetDlgItemInt(display, IDC_ANIMATION_VALUE, nullptr, FALSE) != 40)
                seen.push_back("display radios or bar wrong");
            // The button for size n has the number 13240 + n: size 4 checks 13244, and the later
            // click on 13241 has to give 1.
            HWND pcd = FindPage(dialog, 13240);
            if (!Checked(pcd, 13244))
                seen.push_back("pcd wrong");
            // Menu type 2 is shown as the sheet style, where the history count has no use and must
            // be greyed.
            HWND menu = FindPage(dialog, IDC_MENU_HISTORY);
            if (!Checked(menu, IDC_MENU_SHEET_STYLE) || Enabled(menu, IDC_MENU_HISTORY))
                seen.push_back("menu page wrong");
            HWND picture = FindPage(dialog, IDC_WINDOW_FULL);
            if (!Checked(picture, IDC_WINDOW_FULL) || !Checked(picture, IDC_FULL_FIT) ||
                !Enabled(picture, IDC_FULL_BACKGROUND) || Enabled(picture, IDC_CENTRE_ON_SCREEN))
                seen.push_back("picture page wrong");
            HWND kinds = FindPage(dialog, IDC_FILE_KIND_ROWS);
            if (SendDlgItemMessageA(kinds, IDC_FILE_KIND_ROWS, LB_GETCOUNT, 0, 0) != 40)
                seen.push_back("kinds not 40");
            // LB_SETCURSEL does not report the change to the page, so the notification is sent by
            // hand. Row 3 must then show the program stored in Kanren[3].
            SendDlgItemMessageA(kinds, IDC_FILE_KIND_ROWS, LB_SETCURSEL, 3, 0);
            SendMessageA(kinds, WM_COMMAND, MAKEWPARAM(IDC_FILE_KIND_ROWS, LBN_SELCHANGE),
                         (LPARAM)GetDlgItem(kinds, IDC_FILE_KIND_ROWS));
            if (DialogText(kinds, IDC_FILE_KIND_PROGRAM) != "C:\\viewer.exe")
                seen.push_back("kind program " + DialogText(kinds, IDC_FILE_KIND_PROGRAM));
            HWND other = FindPage(dialog, IDC_USE_XAUDIO);
            RECT r;
            // The control is expected to be shrunk to no width as well as disabled, so the width
            // is measured.
            GetWindowRect(GetDlgItem(other, IDC_USE_XAUDIO), &r);
            if (r.right - r.left || Enabled(other, IDC_USE_XAUDIO) || Enabled(other, IDC_NAME_DISCS))
                seen.push_back("xaudio or disc button shown");

            // Pictures are taken before anything is changed, so they show the options as loaded.
            for (int i = 0; i < pages; i++) {
                SelectTab(dialog, i);
                Screenshot(dialog, "program-settings-" + std::to_string(i));
            }
            // both tip contents off switch balloon help off; unchecking animation keeps 3D
            Click(display, IDC_TIP_TEXT);
            Click(display, IDC_TIP_MENU_ICONS);
            if (Checked(display, IDC_BALLOON_HELP) || Enabled(display, IDC_TIP_FILE_INFO))
                seen.push_back("balloon help still on");
            Click(display, IDC_ICONS_SMALL);
            Click(display, IDC_ALBUM_ANIMATION);
            if (Enabled(display, IDC_PAGE_FLIP_3D) || Enabled(display, IDC_ANIMATION_BAR))
                seen.push_back("3d still enabled");
            // an 11 in the history count is refused and 5 comes back
            Click(menu, IDC_MENU_LIST_STYLE);
            historyBox = TypeAnsweringBox(menu, IDC_MENU_HISTORY, "11");
            if (DialogText(menu, IDC_MENU_HISTORY) != "5")
                seen.push_back("history " + DialogText(menu, IDC_MENU_HISTORY));
            // Within the range, so no box may come up; nobody is there to answer one.
            SetDlgItemTextA(menu, IDC_MENU_HISTORY, "8");
            // JPEG and JPEG 2000 import exclude each other
            Click(other, IDC_IMPORT_AS_JPEG);
            if (Checked(other, IDC_IMPORT_AS_J2K))
                seen.push_back("j2k still checked");
            // The box was checked because OldMail is 0; unchecking it has to store 1.
            Click(FindPage(dialog, IDC_OLD_MAIL), IDC_OLD_MAIL);
            Click(pcd, 13241);
            Press(dialog, IDOK);
        });
        // Modal, so it holds this thread until the driver has pressed OK.
        result = ShowSettingsDialog(nullptr);
    }
    EXPECT_EQ(1, result);
    EXPECT_EQ(std::vector<std::string>{ "pages 11" }, seen);
    EXPECT_NE(std::string::npos, historyBox.find(ProgramText(IDS_MENU_HISTORY_RANGE))) << historyBox;
    EXPECT_EQ(0, ProgramOptions.BHelp);
    EXPECT_EQ(0, ProgramOptions.TiBh);
    EXPECT_EQ(0, ProgramOptions.DspMenuBtn);
    EXPECT_EQ(16, ProgramOptions.siconw);
    EXPECT_EQ(0, ProgramOptions.Animate);
    EXPECT_EQ(8, ProgramOptions.MenuRec);
    EXPECT_EQ(0, ProgramOptions.menutype);
    // Jpeg was 2 for JPEG 2000; the click on the other box has to turn it into 1, not 0.
    EXPECT_EQ(1, ProgramOptions.Jpeg);
    EXPECT_EQ(1, ProgramOptions.OldMail);
    EXPECT_EQ(1, ProgramOptions.PcdSize);
    EXPECT_EQ(1, GetPcdSize());
    // There is no page flip entry: switching animation off greys the 3D box but leaves the option
    // as it was.
    EXPECT_EQ(std::vector<std::string>({ "menu sheet", "mail", "close views" }), Events);
}

TEST_F(ProgramSettingsTest, CancelKeepsEveryOption)
{
    ProgramOptions.BHelp = 1;
    ProgramOptions.ExtTab = 0;
    std::string pages;
    int result = -1;
    {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_SETTINGS_TAB, 5000);
            if (!dialog)
                return;
            pages = std::to_string(SendDlgItemMessageA(dialog, IDC_SETTINGS_TAB, TCM_GETITEMCOUNT, 0, 0));
            Click(FindPage(dialog, IDC_BALLOON_HELP), IDC_BALLOON_HELP);
            Press(dialog, IDCANCEL);
        });
        result = ShowSettingsDialog(nullptr);
    }
    // Cancel gives 1 as well, so the result does not tell the two buttons apart. The unchanged
    // option and the empty event list do.
    EXPECT_EQ(1, result);
    EXPECT_EQ("10", pages); // no extension page
    EXPECT_EQ(1, ProgramOptions.BHelp);
    EXPECT_TRUE(Events.empty());
}

// ---- associations and the choosers

void SetClassDefault(const std::string& sub, const char* value)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + sub).c_str(), 0,
                                             nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)value, lstrlenA(value) + 1);
    RegCloseKey(key);
}

TEST_F(ProgramSettingsTest, AssociationsTakeCheckedExtensionsAndLeaveOtherProgramsAlone)
{
    // "tga" belongs to another program; "pct" was ours over another one
    SetClassDefault(".tga", "Other.tga");
    // One command is quoted and the other is not. Both must be read as the bare path, without
    // quotes or the %1.
    SetClassDefault("Other.tga\\shell\\open\\command", "\"C:\\Other\\other.exe\" \"%1\"");
    SetClassDefault(".pct", "Other.pct");
    SetClassDefault("Other.pct\\shell\\open\\command", "C:\\Other\\other.exe %1");
    char target[MAX_PATH], exe[MAX_PATH];
    GetAssociationTarget(target);
    // Takes "pct" over first, so that there is an earlier owner to return it to.
    ASSERT_EQ(1, SetAssociatedExecutable("pct", target, 0));
    EXPECT_TRUE(IsAssociatedWithUs("pct"));
    EXPECT_FALSE(IsAssociatedWithUs("tga"));

    int checked[20] = {};
    checked[1] = 1; // jpg
    // Writes all the kinds in one go: a checked one is taken, an unchecked one is released if it
    // is ours and otherwise left alone.
    WriteAssociations(checked);
    EXPECT_TRUE(IsAssociatedWithUs("jpg"));
    ASSERT_EQ(1, GetAssociatedExecutable("jpg", exe));
    EXPECT_STREQ(target, exe);
    // unchecked: tga stays the other program's, pct goes back to it
    ASSERT_EQ(1, GetAssociatedExecutable("tga", exe));
    EXPECT_STREQ("C:\\Other\\other.exe", exe);
    ASSERT_EQ(1, GetAssociatedExecutable("pct", exe));
    EXPECT_STREQ("C:\\Other\\other.exe", exe);
    // and jpg let go of leaves no key of ours
    int none[20] = {};
    WriteAssociations(none);
    // "jpg" had no owner before, so after the release there must be no program at all.
    EXPECT_EQ(0, GetAssociatedExecutable("jpg", exe));
    // An extension with path characters would lead to a different registry key, so it is refused.
    EXPECT_EQ(0, SetAssociatedExecutable("..\\x", target, 0));
}

TEST_F(ProgramSettingsTest, ProgramPathsAreEmptyExistingOrOnTheSearchPath)
{
    std::string file = root + "\\tool.exe";
    ASSERT_TRUE(testkit::WriteFileBytes(file, "MZ"));
    struct Row {
        std::string path;
        int accepted;
    };
    // A bare file name is looked up on the search path, so notepad.exe passes. With a folder in
    // front it is taken as a path of its own, and sub\\notepad.exe fails because no such file is
    // there.
    const Row rows[] = {
        { "", 1 },
        { file, 1 },
        { "notepad.exe", 1 },
        { "no-such-tool.exe", 0 },
        { root + "\\missing.exe", 0 },
        { "sub\\notepad.exe", 0 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.accepted, IsAcceptableProgramPath(r.path.c_str())) << r.path;
}

TEST_F(ProgramSettingsTest, ToolChooserRefusesAnEmptyNameAndKeepsTheEntryOnCancel)
{
    // Handed to the dialog through the parameter of DialogBoxParamA. It may be written on OK
    // alone, which the Cancel below puts to the test.
    ViewerPrgEntry entry = {};
    lstrcpyA(entry.name, "keep");
    std::string box;
    INT_PTR answer;
    {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_CHOOSER_NAME, 5000);
            if (!dialog)
                return;
            SetDlgItemTextA(dialog, IDC_CHOOSER_NAME, "");
            // OK with an empty name must show the box and leave the dialog open; otherwise there
            // would be nothing left to cancel.
            Press(dialog, IDOK);
            if (HWND b = WaitForMessageBoxWithout(IDC_CHOOSER_NAME, 5000)) {
                box = testkit::MessageBoxText(b);
                Press(b, IDOK);
                WaitGone(b);
            }
            Screenshot(dialog, "tool-chooser");
            Press(dialog, IDCANCEL);
        });
        answer = DialogBoxParamA(ProgramState.Instance, IDD_TOOL_CHOOSER, nullptr, ToolEntryDlgProc,
                                 (LPARAM)&entry);
    }
    EXPECT_EQ(0, answer);
    EXPECT_STREQ("keep", entry.name);
    EXPECT_NE(std::string::npos, box.find(ProgramText(IDS_NAME_THE_PROGRAM))) << box;
}

// ---- the shelf settings dialog

TEST_F(ProgramSettingsTest, ShelfSettingsRefuseBadNamesAndMismatchedPasswordsThenWriteBoth)
{
    std::vector<std::string> boxes;
    std::string folderText;
    bool confirmDisabled = false;
    int result = -1;
    {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_SETTINGS_TAB, 5000);
            if (!dialog)
                return;
            HWND name = FindPage(dialog, IDC_SHELF_NAME_EDIT);
            HWND pw = FindPage(dialog, IDC_SHELF_PASSWORD);
            HWND folder = FindPage(dialog, IDC_DATA_FOLDER_TEXT);
            folderText = DialogText(folder, IDC_DATA_FOLDER_TEXT);
            SetDlgItemTextA(name, IDC_SHELF_NAME_EDIT, "trip");
            // The colon is refused with a box and the field has to return to "trip", which is the
            // name stored at the end.
            boxes.push_back(TypeAnsweringBox(name, IDC_SHELF_NAME_EDIT, "trip:1"));
            // Read before the password is switched on, while both fields must still be greyed.
            confirmDisabled = !Enabled(pw, IDC_SHELF_PASSWORD) && !Enabled(pw, IDC_SHELF_CONFIRM);
            Click(pw, IDC_SHELF_PASSWORD_ON);
            // The last character ends in the byte 0x5C, which is also the backslash, so the
            // password has to pass through the profile without being treated as a path or an
            // escape.
            SetDlgItemTextA(pw, IDC_SHELF_PASSWORD, "\x8c\xae\x82\xcc\x95\x5c");
            SetDlgItemTextA(pw, IDC_SHELF_CONFIRM, "other");
            for (int i = 0; i < 3; i++) {
                SelectTab(dialog, i);
                Screenshot(dialog, "shelf-settings-" + std::to_string(i));
            }
            Press(dialog, IDOK);
            // The press must return while the dialog is still busy with its box, since the box is
            // answered here on the same thread.
            boxes.push_back(AnswerBox());
            // The dialog stayed open after the refusal, so correcting the second field and
            // pressing OK again is enough.
            SetDlgItemTextA(pw, IDC_SHELF_CONFIRM, "\x8c\xae\x82\xcc\x95\x5c");
            Press(dialog, IDOK);
        });
        result = ShowBookshelfSettingsDialog(nullptr);
    }
    EXPECT_EQ(1, result);
    EXPECT_EQ(ProgramText(IDS_STANDARD_PLACE), folderText);
    EXPECT_TRUE(confirmDisabled);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("\\/:,;*?\"<>|")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[1].find(ProgramText(IDS_PASSWORD_CONFIRM_WRONG).substr(0, 10)))
        << boxes[1];
    EXPECT_STREQ("trip", ActiveBookshelf.name);
    EXPECT_EQ("trip", Name(0));
    char stored[SHELF_PASSWORD_TEXT_SIZE];
    ASSERT_EQ(1, GetBookshelfPassword(0, stored));
    // Compared through the program's own check, because the stored text need not be the password
    // as typed.
    EXPECT_TRUE(CheckShelfPassword(stored, "\x8c\xae\x82\xcc\x95\x5c"));
    // The mistyped confirmation must not have reached the profile.
    EXPECT_EQ(std::string::npos, testkit::ReadFileBytes(ActiveBookshelf.profilePath).find("other"));

    // opened again and left untouched, the password stays; switched off, it goes
    {
        DialogDriver driver([&] {
            if (HWND dialog = WaitForDialogWith(IDC_SETTINGS_TAB, 5000))
                Press(dialog, IDOK);
        });
        ShowBookshelfSettingsDialog(nullptr);
    }
    // OK without any typing must not be taken as an empty new password.
    EXPECT_EQ(1, GetBookshelfPassword(0, stored));
    {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_SETTINGS_TAB, 5000);
            if (!dialog)
                return;
            Click(FindPage(dialog, IDC_SHELF_PASSWORD_OFF), IDC_SHELF_PASSWORD_OFF);
            Press(dialog, IDOK);
        });
        ShowBookshelfSettingsDialog(nullptr);
    }
    // A result of 0 means that the shelf has no password any more.
    EXPECT_EQ(0, GetBookshelfPassword(0, stored));
}

} // namespace
