// The album file export dialog driven for real: the kind and its extension, the password rules,
// the overwrite question, and what the chosen settings write.
#include "AlbumStoreFixture.h"
#include "AlbumFileDialog.h"
#include "AlbumFileDialogIds.h"
#include "AlbumFileExport.h"
#include "AlbumFileImport.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumLock.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TestKit.h"
#include <commdlg.h>
#include <string.h>
#include <functional>

namespace {

using Driver = testkit::ScriptThread;

// Recognises the export dialog by its path field and waits up to 30 seconds for it. Callers have
// to allow for a null result.
HWND WaitForExportDialog()
{
    return testkit::WaitForOwnDialog([](HWND w) { return GetDlgItem(w, IDC_ABMFILE_PATH) != nullptr; },
                                     30000);
}

// A message box over the dialog: its text, answered with id.
std::string AnswerBox(int id)
{
    // A message box has an owner window and no path field. The second condition keeps the export
    // dialog itself from matching.
    HWND box = testkit::WaitForOwnDialog(
        [](HWND w) {
            return GetDlgItem(w, IDC_ABMFILE_PATH) == nullptr && GetWindow(w, GW_OWNER) != nullptr;
        },
        30000);
    if (!box)
        return "";
    std::string text;
    // The box can be found before its text is in place, so the text is polled for up to 100 x 10
    // ms, one second.
    for (int i = 0; i < 100 && (text = testkit::MessageBoxText(box)).empty(); i++)
        Sleep(10);
    testkit::PressButton(box, id);
    // Waits up to five seconds for the box to go, so that a following AnswerBox does not find the
    // same one again.
    for (int i = 0; i < 250 && IsWindow(box); i++)
        Sleep(20);
    return text;
}

// Gives up silently after 250 x 20 ms, five seconds; a window that stays open shows up in the
// caller's own checks.
void WaitGone(HWND window)
{
    for (int i = 0; i < 250 && IsWindow(window); i++)
        Sleep(20);
}

std::string Text(HWND dialog, int id)
{
    char text[MAX_PATH] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// BM_CLICK is sent, not posted, so the dialog has handled the click when this returns and the next
// line can read the result. Commands that open a box or another dialog are posted instead, because
// a sent one would block the script that has to answer it.
void Click(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Replaces the whole content of the field. The edit control notifies the dialog of the change,
// which is what lets the confirm field become enabled after typing.
void Type(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
}

// Drops c and line breaks, so that texts compare equal however they are wrapped: Without("a\r\nb",
// 0) gives "ab".
std::string Without(const std::string& s, char c)
{
    std::string out;
    for (char x : s)
        if (x != c && x != '\r' && x != '\n')
            out += x;
    return out;
}

// Runs the export with its dialog on the test's thread while a Driver runs the script that
// operates it. The script stores what it sees in locals captured by reference, and the test checks
// them once Export has returned. Album 0 is the source throughout; imports go into albums added
// after it.
class AlbumFileDialogTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        ProgramState.DataFolder[0] = 0;
        ProgramOptions.Link = 0;
        // Starts at 1 so that the first test can see the choice of album data turn it to 0.
        ProgramOptions.abmexe = 1;
        out_ = root_ + "\\out";
        CreateDirectoryA(out_.c_str(), nullptr);
        AlbumRecord* album = AddAlbum(2, "dialog");
        MakeEmptyFrames(album, 2, 4);
        PutItem(album, 0, "a.jpg", 80);
        char folder[MAX_PATH] = "";
        GetAlbumFolder(album, folder);
        folder_ = folder;
        WriteAll(folder_ + "\\a.jpg", std::string(2000, 'a'));
        ASSERT_TRUE(WriteAlbumIndex(album, 0, 0, 1));
    }
    // Runs the export with the dialog; path is the one the dialog starts with.
    int Export(const std::string& path, const std::function<void(HWND)>& script, std::string* written)
    {
        // The export takes a writable buffer, since the dialog can change the path. The caller
        // gets the final path through written.
        char p[MAX_PATH];
        lstrcpynA(p, path.c_str(), MAX_PATH);
        int result;
        {
            // The driver has a block of its own, so it is destroyed before the path is read and
            // before the script's captured locals go out of scope.
            Driver driver([&] {
                HWND dialog = WaitForExportDialog();
                if (dialog)
                    script(dialog);
            });
            // The 1 asks for the dialog; the call returns when the dialog has been closed and the
            // file written or given up.
            result = WriteAlbumFile(nullptr, p, GetAlbumRecord(0), 1, 0, 0);
        }
        if (written)
            *written = p;
        return result;
    }
    // An album is locked by the Password file in its folder. A failing ASSERT in here leaves this
    // helper, not the test that called it.
    void LockAlbum(const char* password)
    {
        AlbumPasswordBlock block;
        ASSERT_TRUE(BuildPasswordBlock(&block, password));
        ASSERT_TRUE(WriteAll(folder_ + "\\Password", std::string((const char*)&block, sizeof(block))));
    }
    // Imports into a new album of 8 empty frames and returns its number, or -1. The number is
    // taken before the import, while the new album is still the last in the table.
    int Import(const std::string& path)
    {
        AlbumRecord* target = AddAlbum(8, "target");
        int n = AlbumTable.count - 1;
        return target && ReadAlbumFile(nullptr, path.c_str(), target) ? n : -1;
    }
    std::string out_, folder_;
};

// One pass through the dialog: start as a self-running file, switch to album data, lock, type the
// password twice, press OK. The written file is then imported to prove that the password opens it.
TEST_F(AlbumFileDialogTest, KindFollowsTheRadiosAndAPasswordTypedTwiceLocksTheFile)
{
    // Each flag starts at the opposite of what is expected, so a script that did not run makes the
    // checks fail.
    bool selfRunningChecked = false, passwordEnabled = true, confirmEnabled = true,
         confirmAfterTyping = false;
    std::string startPath, dataPath, caption;
    std::string written;
    int ok = Export(
        out_ + "\\trip.exe",
        [&](HWND dialog) {
            caption = testkit::WindowText(dialog);
            startPath = Text(dialog, IDC_ABMFILE_PATH);
            selfRunningChecked = IsDlgButtonChecked(dialog, IDC_ABMFILE_SELF_RUNNING) == BST_CHECKED;
            passwordEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_ABMFILE_PASSWORD)) != 0;
            // Choosing album data also changes the extension, from trip.exe to trip.abm, and that
            // is the path the export then writes.
            Click(dialog, IDC_ABMFILE_DATA);
            dataPath = Text(dialog, IDC_ABMFILE_PATH);
            Click(dialog, IDC_ABMFILE_LOCK);
            confirmEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_ABMFILE_CONFIRM)) != 0;
            Type(dialog, IDC_ABMFILE_PASSWORD, "tabi");
            confirmAfterTyping = IsWindowEnabled(GetDlgItem(dialog, IDC_ABMFILE_CONFIRM)) != 0;
            Type(dialog, IDC_ABMFILE_CONFIRM, "tabi");
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Sleep(300);
            testkit::SaveScreenshot(dialog, "album-file-export-dialog");
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            WaitGone(dialog);
        },
        &written);
    ASSERT_EQ(1, ok);
    EXPECT_EQ("\x83\x41\x83\x8b\x83\x6f\x83\x80\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x95\xdb\x91\xb6",
              caption);
    EXPECT_EQ(out_ + "\\trip.exe", startPath);
    EXPECT_TRUE(selfRunningChecked);
    EXPECT_FALSE(passwordEnabled);
    EXPECT_FALSE(confirmEnabled); // checked, but nothing typed yet
    EXPECT_TRUE(confirmAfterTyping);
    EXPECT_EQ(out_ + "\\trip.abm", dataPath);
    EXPECT_EQ(out_ + "\\trip.abm", written);
    EXPECT_EQ(0, ProgramOptions.abmexe);
    EXPECT_FALSE(Exists(out_ + "\\trip.exe"));
    std::string b = ReadAll(written);
    // The header takes 4,096 bytes and the password block of a locked file 1,024, so the frames
    // begin at 5,120.
    ASSERT_GT(b.size(), 5120u);
    EXPECT_EQ(std::string("EXlka12\0", 8), b.substr(0, 8));
    EXPECT_EQ(std::string::npos, b.find("tabi"));
    int n = Import(written);
    ASSERT_GE(n, 0);
    EXPECT_TRUE(CheckAlbumPassword(GetAlbumRecord(n), "tabi"));
    // A mere beginning of the password must not open the album.
    EXPECT_FALSE(CheckAlbumPassword(GetAlbumRecord(n), "tab"));
}

// An empty password is reported as missing whatever the confirm field holds; a differing
// confirmation is reported as wrong and the confirm field is emptied. After either message the
// dialog stays open until the script cancels it, so the export returns 0 and no file appears.
TEST_F(AlbumFileDialogTest, WrongPasswordEntriesKeepTheDialogOpen)
{
    struct Row {
        const char* password;
        const char* confirm;
        int message;
    } rows[] = {
        { "", "", IDS_PASSWORD_MISSING },
        { "", "x", IDS_PASSWORD_MISSING },
        { "abc", "abd", IDS_PASSWORD_CONFIRM_WRONG },
        { "abc", "", IDS_PASSWORD_CONFIRM_WRONG },
    };
    for (const Row& row : rows) {
        // The "?" tells a confirm field that was read and found empty from one that was not read.
        std::string message, confirmAfter = "?";
        bool stillOpen = false;
        int ok = Export(
            out_ + "\\x.abm",
            [&](HWND dialog) {
                Click(dialog, IDC_ABMFILE_LOCK);
                Type(dialog, IDC_ABMFILE_PASSWORD, row.password);
                Type(dialog, IDC_ABMFILE_CONFIRM, row.confirm);
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                message = AnswerBox(IDOK);
                // Gives the dialog time to close, should it do so, before its visibility is
                // checked.
                Sleep(100);
                stillOpen = IsWindowVisible(dialog) != 0;
                confirmAfter = Text(dialog, IDC_ABMFILE_CONFIRM);
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                WaitGone(dialog);
            },
            nullptr);
        EXPECT_EQ(0, ok) << row.password << "/" << row.confirm;
        EXPECT_EQ(Without(ProgramText(row.message), 0), Without(message, 0))
            << row.password << "/" << row.confirm;
        EXPECT_TRUE(stillOpen) << row.password;
        if (row.message == IDS_PASSWORD_CONFIRM_WRONG) {
            EXPECT_EQ("", confirmAfter) << row.password;
        }
        EXPECT_FALSE(Exists(out_ + "\\x.abm")) << row.password;
    }
}

// The three rows leave the lock alone, type a new password, and clear the box. With the album
// already locked, empty fields are accepted and keep the old password, where an unlocked album
// would get the missing-password message.
TEST_F(AlbumFileDialogTest, ALockedAlbumKeepsItsPasswordUnlessTheBoxIsCleared)
{
    LockAlbum("old");
    struct Row {
        bool clearBox;
        const char* typed;
        const char* magic;
        // Null means that the imported album must not be locked at all.
        const char* opens;
    } rows[] = {
        { false, "", "EXlka12", "old" },
        { false, "new", "EXlka12", "new" },
        { true, "", "EXalb12", nullptr },
    };
    int k = 0;
    for (const Row& row : rows) {
        bool checkedAtStart = false, passwordEnabled = false;
        // A fresh name for each row, locked0.abm to locked2.abm, so that the overwrite question
        // does not come up.
        std::string path = out_ + "\\locked" + std::to_string(k++) + ".abm", written;
        int ok = Export(
            path,
            [&](HWND dialog) {
                checkedAtStart = IsDlgButtonChecked(dialog, IDC_ABMFILE_LOCK) == BST_CHECKED;
                passwordEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_ABMFILE_PASSWORD)) != 0;
                if (row.clearBox)
                    Click(dialog, IDC_ABMFILE_LOCK);
                Type(dialog, IDC_ABMFILE_PASSWORD, row.typed);
                Type(dialog, IDC_ABMFILE_CONFIRM, row.typed);
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                WaitGone(dialog);
            },
            &written);
        ASSERT_EQ(1, ok) << row.typed;
        EXPECT_TRUE(checkedAtStart);
        EXPECT_TRUE(passwordEnabled);
        EXPECT_EQ(std::string(row.magic) + '\0', ReadAll(written).substr(0, 8)) << row.typed;
        int n = Import(written);
        ASSERT_GE(n, 0) << row.typed;
        EXPECT_EQ(row.opens != nullptr, IsAlbumLocked(GetAlbumRecord(n)) != 0) << row.typed;
        if (row.opens) {
            EXPECT_TRUE(CheckAlbumPassword(GetAlbumRecord(n), row.opens)) << row.typed;
        }
    }
}

// Answers the question first with No, which has to lead back to the open dialog, then with Yes on
// a second OK.
TEST_F(AlbumFileDialogTest, AnExistingFileIsOverwrittenOnlyAfterYes)
{
    std::string path = out_ + "\\there.abm";
    ASSERT_TRUE(WriteAll(path, "old bytes"));
    std::string question;
    bool openAfterNo = false;
    int ok = Export(
        path,
        [&](HWND dialog) {
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            question = AnswerBox(IDNO);
            Sleep(100);
            openAfterNo = IsWindowVisible(dialog) != 0;
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            AnswerBox(IDYES);
            WaitGone(dialog);
        },
        nullptr);
    ASSERT_EQ(1, ok);
    EXPECT_TRUE(openAfterNo);
    EXPECT_NE(std::string::npos, question.find("there.abm"));
    EXPECT_EQ(std::string("EXalb12\0", 8), ReadAll(path).substr(0, 8));

    // cancelling leaves the file as it was and writes nothing
    ASSERT_TRUE(WriteAll(path, "old bytes"));
    EXPECT_EQ(0, Export(
                     path, [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }, nullptr));
    EXPECT_EQ("old bytes", ReadAll(path));
}

TEST_F(AlbumFileDialogTest, AChangedPathTakesItsKindFromItsExtension)
{
    struct Row {
        const char* typed;
        const char* path; // under the output folder
        bool selfRunning;
    } rows[] = {
        { "picked.exe", "picked.exe", true },
        { "plain", "plain.ABM", false }, // no extension: the filter shown, album data
    };
    for (const Row& row : rows) {
        bool selfRunning = !row.selfRunning;
        std::string shown, written;
        int ok = Export(
            out_ + "\\trip.abm",
            [&](HWND dialog) {
                // Posted because the file dialog is modal; a sent message would not return until
                // that dialog had closed.
                PostMessageA(dialog, WM_COMMAND, IDC_ABMFILE_CHANGE_PATH, 0);
                HWND save = testkit::WaitForOwnDialog(testkit::IsFileDialog, 30000);
                if (!save)
                    return;
                Sleep(300);
                SendMessageA(save, CDM_SETCONTROLTEXT, 1152, (LPARAM)row.typed);
                PostMessageA(save, WM_COMMAND, IDOK, 0);
                WaitGone(save);
                Sleep(200);
                shown = Text(dialog, IDC_ABMFILE_PATH);
                selfRunning = IsDlgButtonChecked(dialog, IDC_ABMFILE_SELF_RUNNING) == BST_CHECKED;
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                WaitGone(dialog);
            },
            &written);
        ASSERT_EQ(1, ok) << row.typed;
        // Windows paths are compared without regard to case here; the shown and the written path
        // must then match exactly.
        EXPECT_EQ(0, lstrcmpiA((out_ + "\\" + row.path).c_str(), shown.c_str())) << shown;
        EXPECT_EQ(shown, written);
        EXPECT_EQ(row.selfRunning, selfRunning) << row.typed;
        std::string b = ReadAll(written);
        EXPECT_EQ(row.selfRunning, b.substr(0, 2) == "MZ") << row.typed;
    }
}

} // namespace
