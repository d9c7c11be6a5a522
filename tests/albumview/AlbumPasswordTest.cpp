// The album password: its stored bytes, the question before a locked album's window opens, driven
// for real under Xvfb (right, wrong, cancel), and locking and unlocking the album's pictures.
#include "AlbumWindowFixture.h"
#include "../bookshelf/ShelfTestSupport.h"
#include "AlbumLock.h"
#include "AlbumItemRecord.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumItemMoves.h"
#include "CommonKeyFiles.h"
#include "PasswordQuestion.h"
#include "ModalState.h"
#include "StringIds.h"
#include <gtest/gtest.h>
#include <vector>

using shelf_test::DialogDriver;
using shelf_test::DialogText;
using shelf_test::Press;
using shelf_test::WaitForDialogWith;
using shelf_test::WaitForMessageBoxWithout;
using shelf_test::WaitGone;

namespace {

// Drives the album lock through real albums on disk and checks the bytes, file names and records
// it leaves behind. One helper builds an album locked by password alone; the tests that lock
// pictures too start from the fixture's picture album, whose items 4 to 7 are red, green, a linked
// blue and a missing file. The window tests answer the question from a driver while the opening
// call waits for it. A record is usually looked up again by its album number after a call that
// works on it, and the index is read back from disk where the stored names matter.
const char kStem[] = "\x8c\xae\x82\xcc\x95\x5c"; // 鍵の表: a trail byte of 0x5C
const std::string kPasswordText = std::string(kStem) + "Abc";
// Points into the buffer of kPasswordText, so that string must be defined above it and stay
// unchanged; objects at namespace scope in one file are initialised from top to bottom.
const char* const kPassword = kPasswordText.c_str();

using Seen = shelf_test::PasswordSeen;

class AlbumPasswordTest : public AlbumWindowTest {
  protected:
    std::string PasswordFile(AlbumRecord* album)
    {
        char path[MAX_PATH];
        GetAlbumFolder(album, path);
        GetAlbumPasswordPath(album, path);
        return path;
    }
    // The last argument 0 asks for the password without locking the pictures; the picture tests
    // pass 1. The checks are EXPECT because GoogleTest's ASSERT macros leave the function with a
    // plain return, which only a void function allows. The number is taken first, as the record is
    // looked up by it afterwards.
    AlbumRecord* LockedAlbum()
    {
        AlbumRecord* album = MakePictureAlbum("locked");
        EXPECT_NE(nullptr, album);
        int n = GetAlbumNumber(album);
        FreeAlbumItems(album);
        EXPECT_EQ(1, LockAlbum(nullptr, GetAlbumRecord(n), kPassword, 0));
        return GetAlbumRecord(n);
    }
};

TEST_F(AlbumPasswordTest, PasswordFileIsADigestThatOnlyTheRightPasswordMatches)
{
    AlbumRecord* album = LockedAlbum();
    ASSERT_TRUE(IsAlbumLocked(album));
    std::string bytes = testkit::ReadFileBytes(PasswordFile(album));
    ASSERT_EQ(1024u, bytes.size());
    // Both ends of the password are searched for: "Abc" is its tail, and the two bytes looked for
    // next are the first character of kStem.
    EXPECT_EQ(std::string::npos, bytes.find("Abc")) << "the password does not stand in the file";
    EXPECT_EQ(std::string::npos, bytes.find("\x8c\xae"));
    // The length 8 is given to the string because its last byte is a zero; built from the literal
    // alone it would stop after seven characters.
    EXPECT_EQ(0, bytes.compare(0, 8, std::string("ZLPWD01\0", 8)));
    EXPECT_TRUE(CheckAlbumPassword(album, kPassword));

    // the same password again: another salt, another file, the same answer
    ASSERT_EQ(1, LockAlbum(nullptr, album, kPassword, 0));
    std::string again = testkit::ReadFileBytes(PasswordFile(album));
    EXPECT_NE(bytes, again);
    struct Case {
        std::string typed;
        bool right;
    } cases[] = {
        { kPassword, true },
        { std::string(kStem) + "abc", false }, // letter case counts
        { std::string(kStem) + "Ab", false },
        { std::string(kPassword) + " ", false },
        { "", false },
    };
    // The check returns an int, so it is compared with 0 first to give a bool that can stand
    // against the expected one.
    for (const Case& c : cases)
        EXPECT_EQ(c.right, CheckAlbumPassword(album, c.typed.c_str()) != 0) << c.typed;

    // By the message below, one byte more than this makes 128, so the longest password has 127
    // bytes. With its first byte cut off it has 126 and must fail, which shows that the full
    // length counts.
    std::string longest(ALBUM_PASSWORD_MAX, 'x');
    ASSERT_EQ(1, LockAlbum(nullptr, album, longest.c_str(), 0));
    EXPECT_TRUE(CheckAlbumPassword(album, longest.c_str()));
    EXPECT_FALSE(CheckAlbumPassword(album, longest.substr(1).c_str()));
    EXPECT_EQ(0, LockAlbum(nullptr, album, (longest + "x").c_str(), 0)) << "128 bytes is too long";
    EXPECT_TRUE(CheckAlbumPassword(album, longest.c_str())) << "a refused password leaves the old one";

    // a cut Password file keeps the album locked, and no password opens it
    ASSERT_TRUE(testkit::WriteFileBytes(PasswordFile(album), again.substr(0, 1000)));
    EXPECT_TRUE(IsAlbumLocked(album));
    // The cut block was written for this very password, so only the 24 bytes missing from its 1024
    // can make the check fail.
    EXPECT_FALSE(CheckAlbumPassword(album, kPassword));
    // A null password means keeping the stored one. With a damaged file there is none to keep, so
    // the call must refuse.
    EXPECT_EQ(0, LockAlbum(nullptr, album, nullptr, 0)) << "nothing to keep";
}

TEST_F(AlbumPasswordTest, WindowOfALockedAlbumOpensOnlyAfterTheRightPassword)
{
    AlbumRecord* album = LockedAlbum();
    int n = GetAlbumNumber(album);
    Seen cancelled;
    int result;
    {
        // The driver answers while OpenAlbumWindow is held up by the question, so it has to exist
        // before that call. The inner block ends its life before the results are read. A null
        // right password makes it cancel after the wrong one.
        DialogDriver driver([&] { shelf_test::AnswerPasswordQuestion(&cancelled, { "wrong" }, nullptr); });
        result = OpenAlbumWindow(nullptr, GetAlbumRecord(n), 1);
    }
    ASSERT_TRUE(cancelled.found);
    EXPECT_EQ(0, result);
    EXPECT_EQ(nullptr, GetAlbumRecord(n)->window);
    EXPECT_EQ(nullptr, GetAlbumRecord(n)->items) << "nothing was loaded";
    ASSERT_EQ(1u, cancelled.boxes.size());
    EXPECT_NE(std::string::npos, cancelled.boxes[0].find(ProgramText(IDS_WRONG_PASSWORD)));
    EXPECT_EQ(Sjis("パスワードを入力してください。"), cancelled.prompt) << "Shift-JIS on the screen";
    // Compares the first line of the message box only. Should the text have no line break, find
    // gives npos and substr takes all of it.
    EXPECT_EQ(Sjis("パスワードが間違っています。"),
              cancelled.boxes[0].substr(0, cancelled.boxes[0].find('\n')));
    EXPECT_EQ('*', cancelled.passwordChar);
    EXPECT_EQ(PASSWORD_MAX, cancelled.limit);
    EXPECT_EQ(0, ModalState.depth) << "the question left the modal state";

    Seen seen;
    {
        DialogDriver driver([&] {
            // Two wrong answers come before the right one: the same letters in another case, and
            // an empty text. Each must bring its own message box, so two boxes are expected below.
            shelf_test::AnswerPasswordQuestion(&seen, { std::string(kStem) + "abc", "" }, kPassword,
                                               "album-password");
        });
        result = OpenAlbumWindow(nullptr, GetAlbumRecord(n), 1);
    }
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(1, result);
    EXPECT_EQ(2u, seen.boxes.size());
    HWND window = GetAlbumRecord(n)->window;
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(IsWindowVisible(window));

    // an open window is only brought forward: no question
    EXPECT_EQ(1, OpenAlbumWindow(nullptr, GetAlbumRecord(n), 1));
    EXPECT_EQ(nullptr, WaitForDialogWith(IDC_PASSWORD_EDIT, 100));
}

TEST_F(AlbumPasswordTest, ClosingTheQuestionWindowIsACancel)
{
    AlbumRecord* album = LockedAlbum();
    int n = GetAlbumNumber(album);
    bool found = false;
    int result;
    {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_PASSWORD_EDIT, 10000);
            found = dialog != nullptr;
            if (dialog) {
                // The right password is typed in before the close, so a close mistaken for OK
                // would open the window and fail the test.
                SetWindowTextA(GetDlgItem(dialog, IDC_PASSWORD_EDIT), kPassword);
                PostMessageA(dialog, WM_CLOSE, 0, 0);
                WaitGone(dialog);
            }
        });
        result = OpenAlbumWindow(nullptr, GetAlbumRecord(n), 1);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(0, result);
    EXPECT_EQ(nullptr, GetAlbumRecord(n)->window);
}

TEST_F(AlbumPasswordTest, LockingPicturesRenamesThemWithTheirMemosAndUnlockingGivesThemBack)
{
    AlbumRecord* album = MakePictureAlbum("pictures");
    int n = GetAlbumNumber(album);
    std::string folder = AlbumFolder(n);
    std::string redBytes = testkit::ReadFileBytes(folder + "\\red.bmp");
    std::string greenBytes = testkit::ReadFileBytes(folder + "\\green.bmp");
    // red.key is taken, so red.bmp becomes red(1).key and its memo follows it
    ASSERT_TRUE(WriteAll(folder + "\\red.key", "not ours"));
    ASSERT_TRUE(WriteAll(folder + "\\red.txt", "memo of red"));
    // With the items freed, the lock has to load them from the index itself; the test of held
    // items covers the other case.
    FreeAlbumItems(GetAlbumRecord(n));

    ASSERT_EQ(1, LockAlbum(nullptr, GetAlbumRecord(n), kPassword, 1));
    album = GetAlbumRecord(n);
    EXPECT_EQ(nullptr, album->items) << "items loaded for the lock are written back and freed";
    // Reads the names back from disk, so the checks below see what the lock stored.
    ASSERT_EQ(1, ReadAlbumIndex(album, READ_INDEX_RECORDS));
    album = GetAlbumRecord(n);
    EXPECT_STREQ("red(1).key", album->items[4].name);
    EXPECT_STREQ("green.key", album->items[5].name);
    EXPECT_EQ(folder + "\\blue.key", std::string(album->items[6].name)) << "a linked item keeps a full path";
    EXPECT_STREQ("missing.bmp", album->items[7].name) << "a missing file stays as it was";
    EXPECT_EQ(KEYFILE_ALBUM, IsKeyFile((folder + "\\red(1).key").c_str()));
    EXPECT_FALSE(Exists(folder + "\\red.bmp"));
    // The memo takes the number of its picture as well: red(1).key goes with red(1).txt, not with
    // red.txt.
    EXPECT_EQ("memo of red", ReadAll(folder + "\\red(1).txt"));
    EXPECT_EQ("not ours", ReadAll(folder + "\\red.key"));
    EXPECT_TRUE(Exists(folder + "\\green.txt"));
    EXPECT_TRUE(HasLockedPictures(album));
    // a locked picture still makes its thumbnail
    void* thumbnail =
        MakeItemThumbnail(nullptr, album, 4, (folder + "\\red(1).key").c_str(), nullptr, nullptr);
    EXPECT_NE(nullptr, thumbnail);
    // The thumbnail belongs to the caller, who frees it.
    FreePtr(&thumbnail);
    FreeAlbumItems(album);

    ASSERT_EQ(1, UnlockAlbum(GetAlbumRecord(n)));
    album = GetAlbumRecord(n);
    EXPECT_FALSE(IsAlbumLocked(album));
    ASSERT_EQ(1, ReadAlbumIndex(album, READ_INDEX_RECORDS));
    album = GetAlbumRecord(n);
    // The name goes back to red.bmp without the "(1)", although red.key still stands in the
    // folder.
    EXPECT_STREQ("red.bmp", album->items[4].name);
    EXPECT_EQ(IMAGE_FORMAT_BMP, album->items[4].kind);
    EXPECT_EQ(redBytes, testkit::ReadFileBytes(folder + "\\red.bmp"));
    EXPECT_EQ("memo of red", ReadAll(folder + "\\red.txt"));
    EXPECT_EQ(greenBytes, testkit::ReadFileBytes(folder + "\\green.bmp"));
    EXPECT_FALSE(HasLockedPictures(album));
}

TEST_F(AlbumPasswordTest, KeepingThePasswordWithoutLockedPicturesUnlocksThemAndLeavesMasksAlone)
{
    AlbumRecord* album = MakePictureAlbum("masks");
    int n = GetAlbumNumber(album);
    std::string folder = AlbumFolder(n);
    char masked[MAX_PATH];
    // Makes a key file of kind 1002, which is not KEYFILE_ALBUM. The item is then pointed at the
    // new file and the index written, so the lock meets it as one of the album's own pictures.
    ASSERT_TRUE(ConvertToKeyfile((folder + "\\green.bmp").c_str(), masked, nullptr, 1002));
    lstrcpyA(album->items[5].name, GetFileName(masked));
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    ASSERT_EQ(1, LockAlbum(nullptr, GetAlbumRecord(n), kPassword, 1));
    std::string block = testkit::ReadFileBytes(PasswordFile(GetAlbumRecord(n)));

    ASSERT_EQ(1, LockAlbum(nullptr, GetAlbumRecord(n), nullptr, 0)) << "the password stays, the lock goes";
    // Equal bytes show that the file was left as it was: locking again with the same password
    // would have given a different block, as the digest test shows.
    EXPECT_EQ(block, testkit::ReadFileBytes(PasswordFile(GetAlbumRecord(n))));
    EXPECT_TRUE(Exists(folder + "\\red.bmp"));
    EXPECT_EQ(1002, IsKeyFile(masked)) << "a masked picture is not the album lock's";
}

TEST_F(AlbumPasswordTest, CopiedPicturesTakeTheLockStateOfTheirNewAlbum)
{
    AlbumRecord* plainAlbum = MakePictureAlbum("plain");
    int p = GetAlbumNumber(plainAlbum);
    AlbumRecord* lockedAlbum = MakePictureAlbum("locked");
    int l = GetAlbumNumber(lockedAlbum);
    ASSERT_EQ(1, LockAlbum(nullptr, GetAlbumRecord(l), kPassword, 1));
    ASSERT_TRUE(WriteAll(AlbumFolder(p) + "\\red.txt", "memo"));

    // plain into the locked album: locked there, the memo beside it
    ASSERT_EQ(1, CopyItemToAlbum(nullptr, GetAlbumRecord(p), 4, GetAlbumRecord(l), 8));
    AlbumRecord* target = GetAlbumRecord(l);
    // The name is read, not predicted, because the locked album already has a red picture of its
    // own. The last four characters are the extension, so a name such as red(1).key leads to the
    // memo red(1).txt.
    std::string name = target->items[8].name;
    EXPECT_EQ(KEYFILE_ALBUM, IsKeyFile((AlbumFolder(l) + "\\" + name).c_str())) << name;
    EXPECT_EQ(".key", name.substr(name.size() - 4));
    EXPECT_EQ("memo", ReadAll(AlbumFolder(l) + "\\" + name.substr(0, name.size() - 4) + ".txt"));
    EXPECT_EQ(0, IsKeyFile((AlbumFolder(p) + "\\red.bmp").c_str())) << "the source stays plain";

    // locked into the plain album: plain there, the source stays locked
    ASSERT_EQ(1, CopyItemToAlbum(nullptr, GetAlbumRecord(l), 5, GetAlbumRecord(p), 9));
    AlbumRecord* plainTarget = GetAlbumRecord(p);
    std::string copied = plainTarget->items[9].name;
    EXPECT_EQ(0, IsKeyFile((AlbumFolder(p) + "\\" + copied).c_str())) << copied;
    EXPECT_EQ(".bmp", copied.substr(copied.size() - 4));
    EXPECT_EQ(KEYFILE_ALBUM, IsKeyFile((AlbumFolder(l) + "\\green.key").c_str()));
}

TEST_F(AlbumPasswordTest, NamesChangedInLoadedItemsReachTheIndexOnTheDiskAtOnce)
{
    AlbumRecord* album = MakePictureAlbum("held");
    int n = GetAlbumNumber(album);
    ASSERT_EQ(1, ReadAlbumIndex(GetAlbumRecord(n), READ_INDEX_THUMBNAILS)); // as an open window holds them
    ASSERT_EQ(1, LockAlbum(nullptr, GetAlbumRecord(n), kPassword, 1));
    // Items loaded before the lock stay loaded and carry the new names, unlike in the test where
    // the lock loaded them itself.
    EXPECT_STREQ("red.key", GetAlbumRecord(n)->items[4].name);
    FreeAlbumItems(GetAlbumRecord(n)); // a crash: nothing more is written
    // The items were freed without a write, so these names can only come from the index the lock
    // itself wrote.
    ASSERT_EQ(1, ReadAlbumIndex(GetAlbumRecord(n), READ_INDEX_RECORDS));
    EXPECT_STREQ("red.key", GetAlbumRecord(n)->items[4].name);
    EXPECT_STREQ("green.key", GetAlbumRecord(n)->items[5].name);
}

} // namespace
