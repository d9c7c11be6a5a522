// The folder, new-folder, drive and search-condition choosers, driven for real under Xvfb through
// FolderChooserResult: start folders, navigation, making folders, format lists and the size rules.
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "ProgramState.h"
#include "Bookshelf.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string.h>
#include <set>

using namespace shelf_test;

namespace {

// Drives the chooser dialogs and checks what they leave in FolderChooserResult. A test builds a
// DialogDriver first, then opens a modal dialog, which blocks the test body until the driver's
// lambda has read the controls and pressed a button. What the lambda saw comes back in captured
// locals, so the checks on them stand after the modal call. The fixture gives each test its own
// folder tree and a cleared record, and puts the current directory back. The size rules and the
// folder walk are tested without a dialog.
TEST(SearchConditions, SizeRangeIsMendedOneStepAtATime)
{
    // A refused pair gets one repair per call: -5..-7 becomes 0..-7 and 10..-1 becomes 10..0, both
    // still reversed and in need of another call. 100..50 is mended at once, by raising the upper
    // end to 100.
    struct Row {
        int min, max;
        int accepted;
        int wantMin, wantMax;
    } rows[] = {
        { 0, 1024, 1, 0, 1024 }, { 100, 100, 1, 100, 100 }, { 100, 50, 0, 100, 100 }, { -5, 50, 0, 0, 50 },
        { -5, -7, 0, 0, -7 },    { 10, -1, 0, 10, 0 },      { 0, 0, 1, 0, 0 },
    };
    for (const Row& row : rows) {
        // The range is repaired through the pointers, so copies are passed and the row keeps its
        // input for the failure text.
        int min = row.min, max = row.max;
        EXPECT_EQ(row.accepted, NormaliseSizeRange(&min, &max)) << row.min << ".." << row.max;
        EXPECT_EQ(row.wantMin, min) << row.min << ".." << row.max;
        EXPECT_EQ(row.wantMax, max) << row.min << ".." << row.max;
    }
}

// Gives the 8.3 form in which the chooser stores its folder; when Windows cannot supply one, as
// for a path that does not exist, the path comes back as it was.
std::string ShortForm(const std::string& path)
{
    char out[MAX_PATH];
    if (!GetShortPathNameA(path.c_str(), out, MAX_PATH))
        return path;
    return out;
}

// The current directory belongs to the whole process, so tests compare it before and after a
// dialog to see that browsing did not move it.
std::string CurrentDirectory()
{
    char out[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, out);
    return out;
}

// Reads a list box from top to bottom. A missing control gives a count of 0 and a failed query
// gives -1, so either ends in an empty vector.
std::vector<std::string> ListTexts(HWND dialog, int id)
{
    std::vector<std::string> texts;
    HWND list = GetDlgItem(dialog, id);
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[MAX_PATH];
        // LB_GETTEXT is told no buffer size, so entries have to fit in MAX_PATH with their
        // terminator.
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        texts.push_back(text);
    }
    return texts;
}

// Matches whole entries, case included, so looking for "." is not satisfied by a name that merely
// contains a dot.
bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& t : texts)
        if (t == text)
            return true;
    return false;
}

// Polls for at most 250 x 20 ms, about five seconds, until the control's text ends in the suffix.
// Comparing only the tail lets callers pass "\\sub" without the rest of the path. The length test
// must come first, since the unsigned subtraction would wrap for a shorter text.
bool WaitForText(HWND dialog, int id, const std::string& suffix)
{
    for (int i = 0; i < 250; i++) {
        std::string text = DialogText(dialog, id);
        if (text.size() >= suffix.size() &&
            text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
        Sleep(20);
    }
    return false;
}

// Forces the window and its children to paint before the capture, then allows 300 ms for the
// picture to reach the screen.
void Shot(HWND window, const std::string& name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    Screenshot(window, name);
}

// Gives up after about five seconds without telling the caller, so a dialog that stays open shows
// up only in later checks.
void WaitGone(HWND window)
{
    for (int i = 0; i < 250 && IsWindow(window); i++)
        Sleep(20);
}

// Selects the first entry that begins with the name, ignoring case, searching from the top because
// of the -1. The move into the folder is not finished on return; callers wait for the path in the
// edit box.
void EnterSubfolder(HWND dialog, const char* name)
{
    HWND list = GetDlgItem(dialog, IDC_CHOOSER_FOLDER_LIST);
    SendMessageA(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)name);
    // LB_SELECTSTRING does not notify the parent, so the message a mouse click would cause is
    // posted by hand.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CHOOSER_FOLDER_LIST, LBN_SELCHANGE), (LPARAM)list);
}

// Every test starts with pick, holding sub and a.txt, and with an empty shelfdata folder set as
// the active shelf's album folder.
class FolderChoosersTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The test's name is part of the folder's, so tests do not share a tree.
        root = UseScratchDataFolder(std::string("choosers-") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(MakeFolder(root + "\\pick"));
        ASSERT_TRUE(MakeFolder(root + "\\pick\\sub"));
        ASSERT_TRUE(testkit::WriteFileBytes(root + "\\pick\\a.txt", "a"));
        ASSERT_TRUE(MakeFolder(root + "\\shelfdata"));
        lstrcpynA(ActiveBookshelf.albumFolder, (root + "\\shelfdata").c_str(), MAX_PATH);
        memset(&FolderChooserResult, 0, sizeof(FolderChooserResult));
        // -1 stands for no limit at that end. It has to follow the memset, which would otherwise
        // leave 0 as a real upper bound.
        FolderChooserResult.minimumSize = FolderChooserResult.maximumSize = -1;
        saved = CurrentDirectory();
    }
    void TearDown() override
    {
        // Needed even when the dialogs behave, as one test changes the directory itself.
        SetCurrentDirectoryA(saved.c_str());
        ActiveBookshelf.albumFolder[0] = 0;
    }
    // Mode and start folder travel in the shared record, not in the dialog parameter, and the
    // answer comes back in the same folder field. The call returns only when the dialog closes, 1
    // for OK and 0 for Cancel, so the driver has to exist beforehand.
    INT_PTR RunFolderChooser(int mode, const std::string& start)
    {
        FolderChooserResult.mode = mode;
        lstrcpynA(FolderChooserResult.folder, start.c_str(), MAX_PATH);
        return DialogBoxParamA(ProgramState.Instance, IDD_SELECT_FOLDER, nullptr, SelectFolderDlgProc, 0);
    }
    std::string root, saved;
};

TEST_F(FolderChoosersTest, ModeThreeChoosesASubfolderAndRestoresTheCurrentDirectory)
{
    std::vector<std::string> folders, files;
    // Each flag starts at the opposite of what is expected, so a driver that never found its
    // dialog fails the test.
    bool formatShown = true, subfoldersShown = true, upEnabled = false;
    std::string title, edit;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_CHOOSER_FOLDER_LIST, 30000);
        if (!dialog)
            return;
        title = testkit::WindowText(dialog);
        // Both lists are read before entering sub, which replaces their contents.
        folders = ListTexts(dialog, IDC_CHOOSER_FOLDER_LIST);
        files = ListTexts(dialog, IDC_CHOOSER_FILE_LIST);
        formatShown = IsWindowVisible(GetDlgItem(dialog, IDC_CHOOSER_FORMAT)) != 0;
        subfoldersShown = IsWindowVisible(GetDlgItem(dialog, IDC_CHOOSER_SUBFOLDERS)) != 0;
        upEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_CHOOSER_UP)) != 0;
        Shot(dialog, "folder-chooser-mode3");
        EnterSubfolder(dialog, "sub");
        if (WaitForText(dialog, IDC_CHOOSER_FOLDER_EDIT, "\\sub"))
            edit = DialogText(dialog, IDC_CHOOSER_FOLDER_EDIT);
        Press(dialog, IDOK);
        WaitGone(dialog);
    });
    EXPECT_EQ(1, RunFolderChooser(3, root + "\\pick"));
    EXPECT_EQ("\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xcc\x91\x49\x91\xf0", title); // CP932
    EXPECT_TRUE(Has(folders, "sub"));
    EXPECT_FALSE(Has(folders, "."));
    EXPECT_TRUE(Has(files, "a.txt"));
    EXPECT_FALSE(formatShown);
    EXPECT_FALSE(subfoldersShown);
    EXPECT_TRUE(upEnabled);
    EXPECT_EQ(root + "\\pick\\sub", edit);
    // The edit box shows the long path while the record receives the short one, hence the two
    // different expectations.
    EXPECT_STREQ(ShortForm(root + "\\pick\\sub").c_str(), FolderChooserResult.folder);
    EXPECT_EQ(saved, CurrentDirectory());
}

TEST_F(FolderChoosersTest, ModeThreeIsShorterByTheFormatRow)
{
    int heights[2] = { 0, 0 };
    int formats = -1, selected = -1;
    // The first pass opens mode 1 and accepts it; the second opens mode 3 and cancels. The heights
    // of the two are compared after the loop.
    for (int k = 0; k < 2; k++) {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_CHOOSER_FOLDER_LIST, 30000);
            if (!dialog)
                return;
            RECT r;
            GetWindowRect(dialog, &r);
            heights[k] = r.bottom - r.top;
            if (k == 0) {
                formats = (int)SendDlgItemMessageA(dialog, IDC_CHOOSER_FORMAT, CB_GETCOUNT, 0, 0);
                selected = (int)SendDlgItemMessageA(dialog, IDC_CHOOSER_FORMAT, CB_GETCURSEL, 0, 0);
                // CB_SETCURSEL sends no selection notice, so the 10 can reach the record only if
                // the chooser asks the combo box when OK is pressed.
                SendDlgItemMessageA(dialog, IDC_CHOOSER_FORMAT, CB_SETCURSEL, 10, 0);
                Shot(dialog, "folder-chooser-mode1");
                Press(dialog, IDOK);
            } else {
                Press(dialog, IDCANCEL);
            }
            WaitGone(dialog);
        });
        // Set on every pass, because accepting the first dialog leaves 10 here.
        FolderChooserResult.formatIndex = 2;
        INT_PTR result = RunFolderChooser(k == 0 ? 1 : 3, root + "\\pick");
        EXPECT_EQ(k == 0 ? 1 : 0, result);
        if (k == 0) {
            EXPECT_EQ(10, FolderChooserResult.formatIndex);
        }
    }
    EXPECT_EQ(14, formats);
    EXPECT_EQ(2, selected);
    EXPECT_GT(heights[0], heights[1]);
    EXPECT_GT(heights[1], 0);
    EXPECT_EQ(saved, CurrentDirectory()); // also after Cancel

    int count = 0;
    // The formats depend on the argument: 2 gives four, where the mode 1 dialog listed fourteen.
    const char* const* list = GetChooserFormats(2, &count);
    EXPECT_EQ(4, count);
    EXPECT_STREQ("JPG(Lossless JPEG)", list[3]);
}

// A start of "." opens at the current directory, and a start at the shelf's own album folder is
// turned aside to the temporary folder.
TEST_F(FolderChoosersTest, StartFoldersDotAndTheShelfData)
{
    std::string edits[2];
    for (int k = 0; k < 2; k++) {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_CHOOSER_FOLDER_LIST, 30000);
            if (!dialog)
                return;
            edits[k] = DialogText(dialog, IDC_CHOOSER_FOLDER_EDIT);
            Press(dialog, IDCANCEL);
            WaitGone(dialog);
        });
        if (k == 0) {
            // Must precede the dialog, since "." is resolved against it; TearDown undoes the
            // change.
            SetCurrentDirectoryA((root + "\\pick").c_str());
            EXPECT_EQ(0, RunFolderChooser(3, "."));
        } else {
            EXPECT_EQ(0, RunFolderChooser(3, root + "\\shelfdata"));
        }
    }
    EXPECT_EQ(root + "\\pick", edits[0]);
    char temp[MAX_PATH], longTemp[MAX_PATH];
    MyGetTempPath(temp);
    // The temporary path may come in short form, but the edit box shows long names, so it is
    // expanded before comparing.
    GetLongPathNameA(temp, longTemp, MAX_PATH);
    std::string want = longTemp;
    // The closing backslash is dropped except on a drive root: "C:\\Temp\\" becomes "C:\\Temp",
    // while the three characters of "C:\\" stay.
    if (want.size() > 3 && want.back() == '\\')
        want.pop_back();
    EXPECT_EQ(want, edits[1]);
}

TEST_F(FolderChoosersTest, ANewFolderIsEnteredAndAnExistingNameRefused)
{
    std::string afterMake, box, afterRefusal;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_CHOOSER_FOLDER_LIST, 30000);
        if (!dialog)
            return;
        const char* names[] = { "\x90\x56\x82\xb5\x82\xa2", "sub" }; // 新しい, then an existing one
        for (int k = 0; k < 2; k++) {
            Press(dialog, IDC_CHOOSER_NEW_FOLDER);
            HWND ask = WaitForDialogWith(IDC_MAKE_FOLDER_NAME, 30000);
            if (!ask)
                return;
            if (k == 0)
                Shot(ask, "make-folder");
            SetDlgItemTextA(ask, IDC_MAKE_FOLDER_NAME, names[k]);
            Press(ask, IDOK);
            // The second pass waits for the same control, so the first dialog must be gone or it
            // could be found again.
            WaitGone(ask);
            if (k == 0) {
                WaitForText(dialog, IDC_CHOOSER_FOLDER_EDIT, std::string("\\") + names[0]);
                afterMake = DialogText(dialog, IDC_CHOOSER_FOLDER_EDIT);
                // Going back up to pick matters for the second pass: only there does "sub" clash
                // with an existing folder.
                Press(dialog, IDC_CHOOSER_UP);
                WaitForText(dialog, IDC_CHOOSER_FOLDER_EDIT, "\\pick");
            } else {
                // The chooser is still open behind the message, so the box is recognised by
                // lacking the chooser's folder list.
                HWND message = WaitForMessageBoxWithout(IDC_CHOOSER_FOLDER_LIST, 30000);
                if (!message)
                    return;
                box = testkit::MessageBoxText(message);
                Press(message, IDOK);
                WaitGone(message);
                afterRefusal = DialogText(dialog, IDC_CHOOSER_FOLDER_EDIT);
            }
        }
        Press(dialog, IDCANCEL);
        WaitGone(dialog);
    });
    EXPECT_EQ(0, RunFolderChooser(3, root + "\\pick"));
    EXPECT_EQ(root + "\\pick\\\x90\x56\x82\xb5\x82\xa2", afterMake);
    EXPECT_TRUE(Exists(root + "\\pick\\\x90\x56\x82\xb5\x82\xa2"));
    EXPECT_NE(std::string::npos,
              box.find("\x93\xaf\x96\xbc\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b")); // 同名のファイル
    EXPECT_EQ(root + "\\pick", afterRefusal);
}

// The name buffer is passed as the dialog parameter: its text fills the edit box, and Cancel must
// leave it untouched. The limit of 259 is MAX_PATH less the terminator.
TEST_F(FolderChoosersTest, TheMakeFolderDialogKeepsItsTextOnCancel)
{
    char name[MAX_PATH] = "first";
    std::string shown;
    int limit = 0;
    DialogDriver driver([&] {
        HWND ask = WaitForDialogWith(IDC_MAKE_FOLDER_NAME, 30000);
        if (!ask)
            return;
        shown = DialogText(ask, IDC_MAKE_FOLDER_NAME);
        limit = (int)SendDlgItemMessageA(ask, IDC_MAKE_FOLDER_NAME, EM_GETLIMITTEXT, 0, 0);
        SetDlgItemTextA(ask, IDC_MAKE_FOLDER_NAME, "second");
        Press(ask, IDCANCEL);
        WaitGone(ask);
    });
    EXPECT_EQ(
        0, DialogBoxParamA(ProgramState.Instance, IDD_MAKE_FOLDER, nullptr, MakeFolderDlgProc, (LPARAM)name));
    EXPECT_EQ("first", shown);
    EXPECT_EQ(259, limit);
    EXPECT_STREQ("first", name);
}

TEST_F(FolderChoosersTest, TheDriveChooserGivesTheRootOfTheChosenDrive)
{
    int drives = 0;
    bool conditionsBefore = true, conditionsAfter = false;
    std::string first;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_CHOOSER_DRIVE, 30000);
        if (!dialog)
            return;
        HWND combo = GetDlgItem(dialog, IDC_CHOOSER_DRIVE);
        drives = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
        char text[300] = "";
        SendMessageA(combo, CB_GETLBTEXT, (WPARAM)SendMessageA(combo, CB_GETCURSEL, 0, 0), (LPARAM)text);
        first = text;
        conditionsBefore = IsWindowEnabled(GetDlgItem(dialog, IDC_CHOOSER_CONDITIONS)) != 0;
        // BM_SETCHECK changes the tick without sending a click, so the command follows by hand. It
        // is sent, not posted, so the button's new state can be read straight afterwards.
        SendDlgItemMessageA(dialog, IDC_CHOOSER_USE_CONDITIONS, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(dialog, WM_COMMAND, IDC_CHOOSER_USE_CONDITIONS, 0);
        conditionsAfter = IsWindowEnabled(GetDlgItem(dialog, IDC_CHOOSER_CONDITIONS)) != 0;
        Shot(dialog, "drive-chooser");
        Press(dialog, IDOK);
        WaitGone(dialog);
    });
    lstrcpynA(FolderChooserResult.folder, root.c_str(), MAX_PATH);
    EXPECT_EQ(1, DialogBoxParamA(ProgramState.Instance, IDD_SELECT_DRIVE, nullptr, SelectDriveDlgProc, 0));
    EXPECT_GE(drives, 1);
    // Only the drive of the start folder survives: a root under "C:\\" gives "C:\\". The
    // comparison ignores case, as the letter may come in either.
    char want[4] = { root[0], ':', '\\', 0 };
    EXPECT_EQ(0, lstrcmpiA(want, FolderChooserResult.folder));
    // The preselected entry must begin with the drive in the form "[-C-] "; what follows those six
    // characters is not checked.
    EXPECT_EQ(std::string("[-") + (char)toupper(root[0]) + "-] ", first.substr(0, 6)) << first;
    EXPECT_FALSE(conditionsBefore);
    EXPECT_TRUE(conditionsAfter);
    EXPECT_EQ(1, FolderChooserResult.searchConditions);
}

TEST_F(FolderChoosersTest, SearchConditionsShowTheRecordAndStoreANormalisedRange)
{
    // With words and an extension filled in and the sizes still -1 from SetUp, the dialog should
    // open with the name box ticked and the size box clear.
    lstrcpyA(FolderChooserResult.nameWords, "abc;def");
    lstrcpyA(FolderChooserResult.extensions, "jpg");
    int nameChecked = 0, sizeChecked = 1, toShown = 0, sizeEditEnabled = 1, stillOpen = 0, mended = 0;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_CONDITION_SIZE_TO, 30000);
        if (!dialog)
            return;
        nameChecked = IsDlgButtonChecked(dialog, IDC_CONDITION_NAME_CHECK);
        sizeChecked = IsDlgButtonChecked(dialog, IDC_CONDITION_SIZE_CHECK);
        toShown = (int)GetDlgItemInt(dialog, IDC_CONDITION_SIZE_TO, nullptr, TRUE);
        sizeEditEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_CONDITION_SIZE_FROM));
        CheckDlgButton(dialog, IDC_CONDITION_SIZE_CHECK, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, IDC_CONDITION_SIZE_CHECK, 0);
        // The record still holds "jpg"; clearing this tick must make OK store an empty string.
        CheckDlgButton(dialog, IDC_CONDITION_EXT_CHECK, BST_UNCHECKED);
        SetDlgItemInt(dialog, IDC_CONDITION_SIZE_FROM, 100, TRUE);
        SetDlgItemInt(dialog, IDC_CONDITION_SIZE_TO, 50, TRUE);
        Shot(dialog, "search-conditions");
        // Sent, so the refusal is complete on return: 100..50 keeps the dialog open and raises the
        // upper end to 100. The second OK then accepts 100..100.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        stillOpen = IsWindow(dialog);
        mended = (int)GetDlgItemInt(dialog, IDC_CONDITION_SIZE_TO, nullptr, TRUE);
        Press(dialog, IDOK);
        WaitGone(dialog);
    });
    EXPECT_EQ(1, DialogBoxParamA(ProgramState.Instance, IDD_SEARCH_CONDITIONS, nullptr,
                                 SearchConditionsDlgProc, 0));
    EXPECT_EQ(BST_CHECKED, nameChecked);
    EXPECT_EQ(BST_UNCHECKED, sizeChecked);
    EXPECT_EQ(1024, toShown);
    EXPECT_FALSE(sizeEditEnabled);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(100, mended);
    EXPECT_EQ(100, FolderChooserResult.minimumSize);
    EXPECT_EQ(100, FolderChooserResult.maximumSize);
    EXPECT_STREQ("abc;def", FolderChooserResult.nameWords);
    EXPECT_STREQ("", FolderChooserResult.extensions);

    // Cancel stores nothing
    DialogDriver cancel([&] {
        HWND dialog = WaitForDialogWith(IDC_CONDITION_SIZE_TO, 30000);
        if (!dialog)
            return;
        // A change is made before cancelling, so the 100 still in the record shows that nothing
        // was stored.
        CheckDlgButton(dialog, IDC_CONDITION_SIZE_CHECK, BST_UNCHECKED);
        Press(dialog, IDCANCEL);
        WaitGone(dialog);
    });
    EXPECT_EQ(0, DialogBoxParamA(ProgramState.Instance, IDD_SEARCH_CONDITIONS, nullptr,
                                 SearchConditionsDlgProc, 0));
    EXPECT_EQ(100, FolderChooserResult.maximumSize);
}

// What the picture chooser's callers take from a folder: its record's switch, sizes in kilobytes,
// words and extensions, applied to one tree.
TEST_F(FolderChoosersTest, TheChosenFolderIsWalkedUnderTheRecordsConditions)
{
    std::string walk = root + "\\walk";
    ASSERT_TRUE(MakeFolder(walk));
    ASSERT_TRUE(MakeFolder(walk + "\\sub"));
    // Sizes sit on and around whole kilobytes: 1024 and 2048 are exactly 1 and 2, 3000 falls
    // between 2 and 3, and 5000 is above 4.
    struct File {
        const char* name;
        size_t bytes;
    } files[] = {
        { "a.jpg", 1024 },       { "big.jpg", 5000 },        { "note.gif", 10 },
        { "readme.txt", 10 },
        { "beach01.png", 3000 }, { "sub\\beach02.jpg", 2048 }, { "sub\\x.bmp", 100 },
    };
    for (const File& f : files)
        ASSERT_TRUE(testkit::WriteFileBytes(walk + "\\" + f.name, std::string(f.bytes, 'x'))) << f.name;
    using Names = std::set<std::string>;
    // readme.txt is left out here, because without an extension condition the walk lists pictures
    // only.
    const Names top = { "a.jpg", "big.jpg", "note.gif", "beach01.png" };
    const Names all = { "a.jpg", "big.jpg", "note.gif", "beach01.png", "sub\\beach02.jpg", "sub\\x.bmp" };
    struct Case {
        const char* what;
        int recursive, conditions;
        const char* words;
        const char* extensions;
        int minimumKb, maximumKb;
        Names want;
    } cases[] = {
        { "off", 0, 0, "", "", -1, -1, top },
        { "off, sub-folders", 1, 0, "", "", -1, -1, all },
        { "off keeps its fields out", 1, 0, "beach", "png", 2, 3, all },
        { "on without any", 1, 1, "", "", -1, -1, all },
        { "words", 1, 1, "beach", "", -1, -1, { "beach01.png", "sub\\beach02.jpg" } },
        { "words case ignored, two", 0, 1, "BEACH;note", "", -1, -1, { "beach01.png", "note.gif" } },
        { "extensions", 0, 1, "", "jpg;PNG", -1, -1, { "a.jpg", "big.jpg", "beach01.png" } },
        { "kilobytes, both ends in", 1, 1, "", "", 1, 2, { "a.jpg", "sub\\beach02.jpg" } },
        { "kilobytes with words", 1, 1, "beach", "", 2, 3, { "beach01.png", "sub\\beach02.jpg" } },
        { "every condition", 1, 1, "beach", "jpg", 0, 4, { "sub\\beach02.jpg" } },
        { "a text only when asked for", 1, 1, "", "txt", -1, -1, { "readme.txt" } },
        { "nothing passes", 1, 1, "", "tif", -1, -1, {} },
    };
    // For 1 to 2 kilobytes the limits are 1024 and 2048 bytes inclusive, so a.jpg and beach02.jpg
    // pass, while beach01.png with 3000 is over. For 2 to 3 the upper limit is 3072, which lets it
    // in.
    for (const Case& c : cases) {
        FolderChooserResultRecord* r = &FolderChooserResult;
        lstrcpynA(r->folder, walk.c_str(), MAX_PATH);
        r->searchConditions = c.conditions;
        lstrcpynA(r->nameWords, c.words, MAX_PATH);
        lstrcpynA(r->extensions, c.extensions, MAX_PATH);
        r->minimumSize = c.minimumKb;
        r->maximumSize = c.maximumKb;
        char* list = nullptr;
        int count = -1;
        ASSERT_EQ(1, WalkChosenFolder(c.recursive, &list, &count)) << c.what;
        // The list is one block with an entry every MAX_PATH bytes. Cutting off the walked folder
        // and its backslash leaves names such as "sub\\x.bmp". The set folds repeats, so its size
        // is also compared with the count.
        Names got;
        for (int i = 0; i < count; i++)
            got.insert(std::string(list + (size_t)i * MAX_PATH).substr(walk.size() + 1));
        FreePtr(&list);
        EXPECT_EQ(c.want, got) << c.what;
        EXPECT_EQ((int)got.size(), count) << c.what << ": a file listed twice";
    }
    // the next walk starts without the last one's conditions
    char* list = nullptr;
    int count = 0;
    // The last case left "tif" in the extensions; with the switch off it must be ignored and the
    // four top pictures found.
    FolderChooserResult.searchConditions = 0;
    ASSERT_EQ(1, WalkChosenFolder(0, &list, &count));
    FreePtr(&list);
    EXPECT_EQ(4, count);
}

} // namespace
