// Registering album pictures with the take-along album: the registration dialog driven for real and
// the mails, one per picture, as the SMTP test peer of tests/mail received them.
#include <gtest/gtest.h>
#include <functional>
#include "../albumstore/AlbumStoreFixture.h"
#include "AlbumCommandTargets.h"
#include "FrameCommands.h"
#include "MailSending.h"
#include "MailDialogIds.h"
#include "MessageBoxes.h"
#include "AlbumFolder.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "MailPeer.h"
#include "TestKit.h"
#include "Common.h"
#include "Prog.h"
#include <atomic>

namespace {

// GetDlgItem looks at direct children only. The scripts use this to tell dialogs apart by a
// control that one has and the other lacks.
bool HasChild(HWND w, int id)
{
    return GetDlgItem(w, id) != nullptr;
}

// The buffer starts as an empty string, so a missing control reads as "". Text beyond 1023
// characters is cut.
std::string ItemText(HWND w, int id)
{
    char text[1024] = "";
    GetDlgItemTextA(w, id, text, sizeof(text));
    return text;
}

// The click is posted, not sent, so this returns at once and the dialog's own thread handles it. A
// sent click would hold the script until the handler ended, and the script could not answer a box
// opened by that handler.
void Press(HWND w, int id)
{
    PostMessageA(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(w, id));
}

// Runs a script on a thread while the test thread sits in the call under test.
struct Probe : testkit::ScriptThread {
    using ScriptThread::ScriptThread;
    // Hides the base method to turn a false result into a test failure. The failure is not fatal,
    // so the checks after it still run.
    void Finish() { EXPECT_TRUE(ScriptThread::Finish()); }
};

// The peer's mails are looked up by sender, so each test that sends uses an address of its own and
// cannot pick up another test's mail.
class OnlineAlbumMailTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        // Both paths lie under the scratch root, so Settings writes to a profile there. root_ is
        // used here, so the base SetUp has to run first.
        lstrcpynA(ProgramState.DataFolder, root_.c_str(), MAX_PATH);
        lstrcpynA(ProgramState.ProfilePath, (root_ + "\\Profile.dat").c_str(), MAX_PATH);
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        *strrchr(exe, '\\') = 0;
        lstrcpynA(ProgramState.InstallFolder, exe, MAX_PATH); // MAIL.DLL sits beside the test
        ProgramOptions.OldMail = 0;
        // Drops a library that is already bound, so the bind below starts afresh with the folder
        // and option just set.
        FreeMailLibrary();
        ASSERT_EQ(BindMailLibrary(), 1);
        port_ = mailpeer::Port("real");
        ASSERT_NE(port_, 0);
    }
    void TearDown() override
    {
        FreeMailLibrary();
        AlbumStoreTest::TearDown();
    }
    // The sender does double duty: it is the address the program mails from and the key the test
    // later gives to WaitForReal. The port comes from SetUp.
    void Settings(const char* sender)
    {
        WritePrivateProfileStringA("smail", "send", sender, ProgramState.ProfilePath);
        WritePrivateProfileStringA("smail", "smtp", "127.0.0.1", ProgramState.ProfilePath);
        WritePrivateProfileStringA("smail", "smtpport", std::to_string(port_).c_str(), ProgramState.ProfilePath);
    }
    // Frames 0 and 2 of 8 hold pictures: the first with a memo, the second with a sound.
    AlbumRecord* MakeAlbum()
    {
        AlbumRecord* album = AddAlbum(8, "album");
        MakeEmptyFrames(album, 8, 8);
        PutItem(album, 0, "first.jpg");
        PutItem(album, 2, "second.jpg");
        // The contents are filler, not images. Each file has its own letter and length, so an
        // attachment can be traced to its source and the size total shows which files were
        // counted.
        WriteAll(Path(album, 0), std::string(3000, 'a'));
        WriteAll(Path(album, 2), std::string(2000, 'b'));
        char companion[MAX_PATH];
        GetItemMemoPath(album, 0, companion);
        WriteAll(companion, "memo of the first");
        GetItemSoundPath(album, 2, companion);
        WriteAll(companion, std::string(1000, 's'));
        return album;
    }
    std::string Path(AlbumRecord* album, int i)
    {
        char path[MAX_PATH] = "";
        GetItemPicturePath(album, i, path);
        return path;
    }
    // Answers the registration dialog with the album's address and the result box; the texts seen.
    void Register(std::string* info, std::string* result, std::atomic<bool>* registering = nullptr)
    {
        HWND d = testkit::WaitForOwnDialog([](HWND w) { return HasChild(w, IDC_MAIL_INFO); }, 20000);
        // Giving up leaves both texts empty, so the caller's comparisons fail instead of the
        // script waiting forever.
        if (!d)
            return;
        *info = ItemText(d, IDC_MAIL_INFO);
        SetDlgItemTextA(d, IDC_MAIL_TO, "album-7@take-along.example");
        // Raised before the click, so the watcher of the progress window cannot miss the start of
        // sending.
        if (registering)
            *registering = true;
        Press(d, IDOK);
        // The posted click may not have been handled yet, so the registration dialog can still be
        // open. It is ruled out by its info field; the result box has an OK button and no Cancel.
        HWND box = testkit::WaitForOwnDialog(
            [](HWND w) { return !HasChild(w, IDC_MAIL_INFO) && HasChild(w, IDOK) && !HasChild(w, IDCANCEL); }, 30000);
        if (!box)
            return;
        // The message has no known control id here, so the longest child text is taken: a caption
        // such as "OK" is shorter than the message.
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char text[512] = "";
            GetWindowTextA(c, text, sizeof(text));
            if (strlen(text) > result->size())
                *result = text;
        }
        // The call under test is held by this box and returns only once it is closed.
        Press(box, IDOK);
    }
    int port_ = 0;
};

TEST_F(OnlineAlbumMailTest, AllPicturesGoOneMailEachWithTheirSound)
{
    const char* sender = "register-all@example.jp";
    Settings(sender);
    AlbumRecord* album = MakeAlbum();
    std::string info, result;
    std::atomic<bool> registering(false), barWhileSending(false), done(false);
    Probe probe([&] {
        Register(&info, &result, &registering);
        // Set on every way out of Register, so the watcher's loop ends even if no dialog appeared.
        done = true;
    });
    Probe bar([&] { // the progress window while the mails go, gone before the result box
        while (!done) {
            if (registering && IsProgBar())
                barWhileSending = true;
            Sleep(1);
        }
    });
    EXPECT_EQ(1, MailPicturesToOnlineAlbum(nullptr, album, nullptr, 1));
    probe.Finish();
    bar.Finish();
    EXPECT_TRUE(barWhileSending);
    EXPECT_FALSE(IsProgBar());
    char size[64];
    // The memo's 17 bytes count along with both pictures and the sound: 3000 + 17 + 2000 + 1000 =
    // 6017.
    FormatMailSize(3000 + 17 + 2000 + 1000, size, sizeof(size));
    char expected[512];
    FormatProgramString(expected, sizeof(expected), IDS_ONLINE_ALBUM_INFO, 2, size);
    EXPECT_EQ(expected, info);
    EXPECT_EQ(ProgramText(IDS_MAIL_SENT), result);
    // the second picture's mail came last: the loop went past the first
    std::string got = mailpeer::WaitForReal(sender, 20000);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ("album-7@take-along.example\n", mailpeer::ReadFile(got + "\\to.txt"));
    // Two attachments: the picture first, then its sound.
    EXPECT_EQ("2\n", mailpeer::ReadFile(got + "\\attachments.txt"));
    EXPECT_EQ("second.jpg", mailpeer::ReadFile(got + "\\att-0.name"));
    EXPECT_EQ(std::string(2000, 'b'), mailpeer::ReadFile(got + "\\att-0.bin"));
    EXPECT_EQ(std::string(1000, 's'), mailpeer::ReadFile(got + "\\att-1.bin"));
    EXPECT_EQ("", mailpeer::ReadFile(got + "\\subject.utf8"));
}

TEST_F(OnlineAlbumMailTest, FocusedPictureTakesItsMemoAsTheText)
{
    const char* sender = "register-one@example.jp";
    Settings(sender);
    AlbumRecord* album = MakeAlbum();
    // With a last argument of 0 the call takes the focused picture alone, here the one with the
    // memo.
    album->focusItem = 0;
    std::string info, result;
    Probe probe([&] { Register(&info, &result); });
    EXPECT_EQ(1, MailPicturesToOnlineAlbum(nullptr, album, nullptr, 0));
    probe.Finish();
    std::string got = mailpeer::WaitForReal(sender, 20000);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ("1\n", mailpeer::ReadFile(got + "\\attachments.txt"));
    EXPECT_EQ("first.jpg", mailpeer::ReadFile(got + "\\att-0.name"));
    // Position 0 means the body begins with the memo; text after it, such as a line break, is
    // allowed. The memo is not attached, hence the single attachment above.
    EXPECT_EQ(0u, mailpeer::ReadFile(got + "\\body.utf8").find("memo of the first"));
}

TEST_F(OnlineAlbumMailTest, OnePictureGoesThroughTheSendDialogAsARegistration)
{
    const char* sender = "register-single@example.jp";
    Settings(sender);
    AlbumRecord* album = MakeAlbum();
    void* picture = CreateDib(64, 48, 24, RGB(20, 120, 220)); // the dialog previews it
    // Overwrites the 2000 filler bytes from MakeAlbum, which no decoder could preview.
    ASSERT_TRUE(SaveDibWithJFIF(Path(album, 2).c_str(), picture, 2));
    FreePtr(&picture);
    std::string title, label;
    // Starts as true so that a script that never finds the dialog fails the check for a hidden
    // copy field.
    bool ccShown = true;
    Probe probe([&] {
        HWND d = testkit::WaitForOwnDialog([](HWND w) { return HasChild(w, IDC_MAIL_WIDTH); }, 20000);
        if (!d)
            return;
        char caption[256] = "";
        GetWindowTextA(d, caption, sizeof(caption));
        title = caption;
        label = ItemText(d, IDC_MAIL_TO_LABEL);
        ccShown = IsWindowVisible(GetDlgItem(d, IDC_MAIL_CC)) != 0;
        SetDlgItemTextA(d, IDC_MAIL_TO, "album-9@take-along.example");
        Press(d, IDOK);
        // Excludes the send dialog by its address field, as it may still be closing after the
        // posted click.
        HWND box = testkit::WaitForOwnDialog(
            [](HWND w) { return !HasChild(w, IDC_MAIL_TO) && HasChild(w, IDOK) && !HasChild(w, IDCANCEL); }, 30000);
        if (box)
            Press(box, IDOK);
    });
    EXPECT_EQ(1, MailItemPictures(nullptr, album, 2, nullptr, nullptr, MAIL_KIND_ONLINE_ALBUM));
    probe.Finish();
    EXPECT_EQ(ProgramText(IDS_MAIL_ONLINE_ALBUM_TITLE), title);
    EXPECT_EQ(ProgramText(IDS_MAIL_ONLINE_ALBUM_TO), label);
    EXPECT_FALSE(ccShown);
    std::string got = mailpeer::WaitForReal(sender, 20000);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ("album-9@take-along.example\n", mailpeer::ReadFile(got + "\\to.txt"));
    EXPECT_EQ("second.jpg", mailpeer::ReadFile(got + "\\att-0.name"));
}

TEST_F(OnlineAlbumMailTest, AlbumWithoutPicturesIsToldAndNothingIsAsked)
{
    Settings("register-none@example.jp");
    AlbumRecord* album = AddAlbum(8, "empty");
    MakeEmptyFrames(album, 8, 8);
    // Created before the call because a message box would hold this thread. No script runs here,
    // so nothing would answer a registration dialog if one opened.
    MessageBoxWatcher boxes;
    EXPECT_EQ(0, MailPicturesToOnlineAlbum(nullptr, album, nullptr, 1));
    EXPECT_TRUE(boxes.Saw(IDS_NO_USABLE_PICTURE));
}

} // namespace
