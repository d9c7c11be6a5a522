// The backup file and the whole-bookshelf file: their layout and checksum, restoring and importing,
// and damaged or hostile files.
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "AlbumRecord.h"
#include "Bookshelf.h"
#include "BookshelfPassword.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "ShelfBackup.h"
#include "ShelfFile.h"
#include "StringIds.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

using namespace shelf_test;

namespace {

// Reads four bytes in the machine's own order. memcpy is used because the fields lie at odd
// offsets such as 23 + 280; the caller must make sure that at + 4 stays within the text.
uint32_t U32(const std::string& b, size_t at)
{
    uint32_t v = 0;
    memcpy(&v, b.data() + at, 4);
    return v;
}

// Adds the first to bytes as unsigned values, wrapping at 32 bits. Without the cast a signed char
// of 0xFF would count as -1 instead of 255.
uint32_t ByteSum(const std::string& b, size_t to)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < to; i++)
        sum += (uint8_t)b[i];
    return sum;
}

// Recomputes the trailing sum over everything before it. Tests call it after editing a file, so
// that the reader gets past the checksum and reaches the check they are after. The text must hold
// at least four bytes.
void FixChecksum(std::string& b)
{
    uint32_t sum = ByteSum(b, b.size() - 4);
    memcpy(&b[b.size() - 4], &sum, 4);
}

// Answers the message boxes of this process: No to the question whose text holds noText, Yes (or
// OK) to everything else; keeps their texts.
class Answerer {
  public:
    // The thread starts in the body, after all members are set up, because Run uses them at once.
    explicit Answerer(std::string noText = "") : no_(std::move(noText))
    {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~Answerer()
    {
        stop_ = 1;
        // Run works on this object, so the destructor waits for it to leave its loop before the
        // members go away.
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
    }
    bool Saw(int id)
    {
        // Only the first 16 bytes are compared, so anything filled in further along the message
        // does not matter.
        std::string want = ProgramText(id).substr(0, 16);
        for (const std::string& t : texts_)
            if (t.find(want) != std::string::npos)
                return true;
        return false;
    }

  private:
    static DWORD WINAPI Run(void* p)
    {
        Answerer* self = (Answerer*)p;
        while (!self->stop_) {
            // The short wait lets the loop notice stop_ soon after the last box.
            HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 50);
            if (!box)
                continue;
            std::string text;
            // A box can be found before its text is in place, so an empty text is read again for
            // up to a second.
            for (int i = 0; i < 100 && (text = testkit::MessageBoxText(box)).empty(); i++)
                Sleep(10);
            // Stored before the button is pressed, so by the time the call that showed the box
            // returns, Saw can already find its text.
            self->texts_.push_back(text);
            // An empty no_ has to be ruled out first: searching for an empty text succeeds at
            // position 0 and would turn every answer into No.
            bool no = !self->no_.empty() && text.find(self->no_) != std::string::npos;
            // Falls back to Cancel or OK for boxes that have no No or Yes button.
            int id = no ? (GetDlgItem(box, IDNO) ? IDNO : IDCANCEL) : (GetDlgItem(box, IDYES) ? IDYES : IDOK);
            testkit::PressButton(box, id);
            // Waits for the box to close, or the next round would find it again and record it
            // twice.
            for (int i = 0; i < 100 && IsWindow(box); i++)
                Sleep(10);
        }
        return 0;
    }
    std::string no_;
    HANDLE thread_;
    volatile LONG stop_ = 0;
    std::vector<std::string> texts_;
};

// One shelf with albums 0 and 1, each with an index and a 5000-byte photo of one repeated letter,
// 'a' or 'b', so that mixed-up albums show. Album 1 also has a subfolder, which tests that folders
// are walked in depth.
class ShelfFilesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root_ = UseScratchDataFolder(std::string("shelf-files-") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        MakeFolder(root_ + "\\TempDir");
        ASSERT_TRUE(testkit::WriteFileBytes(ProgramState.ProfilePath, "[common]\r\nstate=before\r\n"));
        ASSERT_EQ(1, InitBookshelves());
        albums_ = ActiveBookshelf.albumFolder;
        for (int n = 0; n < 2; n++) {
            std::string folder = albums_ + "\\" + std::to_string(n);
            ASSERT_TRUE(MakeFolder(folder));
            ASSERT_TRUE(
                testkit::WriteFileBytes(folder + "\\MMalbum", IndexBytes(PlainHeader(8, "album"), 8)));
            ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\photo.jpg", std::string(5000, (char)('a' + n))));
        }
        MakeFolder(albums_ + "\\1\\_HTML_");
        testkit::WriteFileBytes(albums_ + "\\1\\_HTML_\\page.html", "<html>");
        // Lies beside the album folder, not in it, so the files written here do not become part of
        // the next backup.
        out_ = root_ + "\\out";
        MakeFolder(out_);
    }
    std::string root_, albums_, out_;
};

TEST_F(ShelfFilesTest, BackupHoldsTheProfileThenEveryShelfFileAndItsChecksum)
{
    std::string path = out_ + "\\BACKUP.ZBK";
    ASSERT_EQ(1, WriteBackupFile(nullptr, path.c_str()));
    std::string b = testkit::ReadFileBytes(path);
    EXPECT_EQ("ZelPro_BackupFileHeade2", b.substr(0, 23));
    // A unit begins with a 20-byte mark, and its file name follows at offset 20. The first unit
    // starts right after the 23-byte file header.
    EXPECT_EQ("serializeedfileunit1Profile.dat", b.substr(23, 31));
    EXPECT_EQ(ByteSum(b, b.size() - 4), U32(b, b.size() - 4));
    EXPECT_EQ(2, GetBackupFileVersion(path.c_str()));
    // every unit lies in the shelf folder, named from the data folder
    std::vector<std::string> paths;
    // A unit is a 384-byte head followed by its data, whose length stands at offset 280. The walk
    // stops where no further head fits before the four-byte sum.
    for (size_t at = 23; at + 384 <= b.size() - 4; at += 384 + U32(b, at + 280))
        paths.push_back(b.c_str() + at + 20);
    // The profile, two indexes, two photos and the page make six.
    ASSERT_GE(paths.size(), 6u);
    EXPECT_EQ("Profile.dat", paths[0]);
    for (size_t i = 1; i < paths.size(); i++)
        EXPECT_EQ(0, _strnicmp(paths[i].c_str(), "data\\", 5)) << paths[i];
    EXPECT_NE(paths.end(), std::find(paths.begin(), paths.end(), "data\\1\\_HTML_\\page.html"));
    EXPECT_EQ(1, VerifyBackupChecksum(nullptr, path.c_str(), 2));
    // Flipping the lowest bit changes the sum by one, which is enough to make the check fail.
    b[100] ^= 1;
    testkit::WriteFileBytes(path, b);
    // Created only now because the calls below show message boxes, which would otherwise hold this
    // thread.
    Answerer boxes;
    EXPECT_EQ(0, VerifyBackupChecksum(nullptr, path.c_str(), 2));
    EXPECT_EQ(0, RestoreBackup(nullptr, path.c_str()));
    EXPECT_TRUE(boxes.Saw(IDS_BACKUP_DAMAGED));
    EXPECT_TRUE(Exists(albums_ + "\\1\\photo.jpg")); // nothing was deleted
}

TEST_F(ShelfFilesTest, RestoreBringsBackEveryAlbumAndKeepsTheProfileInForce)
{
    std::string path = out_ + "\\BACKUP.ZBK";
    ASSERT_EQ(1, WriteBackupFile(nullptr, path.c_str()));
    std::string photo = testkit::ReadFileBytes(albums_ + "\\1\\photo.jpg");
    // Three changes after the backup: a photo lost, a file added and the profile rewritten.
    // Restoring must undo the first two and leave the third.
    DeleteFileA((albums_ + "\\1\\photo.jpg").c_str());
    testkit::WriteFileBytes(albums_ + "\\0\\stray.txt", "made after the backup");
    testkit::WriteFileBytes(ProgramState.ProfilePath, "[common]\r\nstate=during\r\n");
    Answerer boxes;
    ASSERT_EQ(1, RestoreBackup(nullptr, path.c_str()));
    EXPECT_TRUE(boxes.Saw(IDS_RESTORE_DELETES_ALBUMS));
    EXPECT_EQ(photo, testkit::ReadFileBytes(albums_ + "\\1\\photo.jpg"));
    EXPECT_EQ("<html>", testkit::ReadFileBytes(albums_ + "\\1\\_HTML_\\page.html"));
    EXPECT_FALSE(Exists(albums_ + "\\0\\stray.txt"));
    // The backup holds state=before, yet the profile in use keeps its newer text.
    EXPECT_EQ("[common]\r\nstate=during\r\n", testkit::ReadFileBytes(ProgramState.ProfilePath));

    // an older backup: no checksum, units to the end of the file
    std::string b = testkit::ReadFileBytes(path);
    std::string old = "Zelmio_BackupFileHeader" + b.substr(23, b.size() - 27);
    // The older header is also 23 bytes, so the units keep their offsets. The copied length is the
    // size less 27: 23 for the header replaced and 4 for the sum left out.
    testkit::WriteFileBytes(path, old);
    EXPECT_EQ(1, GetBackupFileVersion(path.c_str()));
    DeleteFileA((albums_ + "\\1\\photo.jpg").c_str());
    ASSERT_EQ(1, RestoreBackup(nullptr, path.c_str()));
    EXPECT_EQ(photo, testkit::ReadFileBytes(albums_ + "\\1\\photo.jpg"));
}

TEST_F(ShelfFilesTest, HostileUnitsStayInsideTheirFolder)
{
    std::string backup = out_ + "\\BACKUP.ZBK", shelfFile = out_ + "\\S.BKS";
    ASSERT_EQ(1, WriteBackupFile(nullptr, backup.c_str()));
    ASSERT_EQ(1, WriteBookshelfFile(nullptr, 0, shelfFile.c_str()));
    // firstUnit is the offset of the unit to rename. In a backup the profile unit is passed over:
    // with a 24-byte profile the next one starts at 23 + 384 + 24 = 431. In a shelf file the units
    // begin after a 1024-byte header.
    struct Case {
        std::string path;
        size_t firstUnit;
        const char* name;
    } cases[] = {
        { backup, 23 + 384 + U32(testkit::ReadFileBytes(backup), 23 + 280), "..\\..\\evil.txt" },
        { backup, 23 + 384 + U32(testkit::ReadFileBytes(backup), 23 + 280), "C:\\evil.txt" },
        { shelfFile, 1024, "..\\evil.txt" },
        { shelfFile, 1024, "\\evil.txt" },
    };
    Answerer boxes;
    for (const Case& c : cases) {
        std::string b = testkit::ReadFileBytes(c.path);
        // The whole 260-byte name field is cleared first, so nothing of the old name remains and
        // the copied name, which brings no terminator, ends in a zero.
        memset(&b[c.firstUnit + 20], 0, 260);
        memcpy(&b[c.firstUnit + 20], c.name, strlen(c.name));
        // With a correct sum the refusal has to come from the name and not from the checksum.
        FixChecksum(b);
        std::string bad = out_ + "\\bad" + (c.path == backup ? ".ZBK" : ".BKS");
        testkit::WriteFileBytes(bad, b);
        int before = ActiveBookshelf.count;
        if (c.path == backup)
            EXPECT_EQ(0, RestoreBackup(nullptr, bad.c_str())) << c.name;
        else
            EXPECT_EQ(0, ImportBookshelfFile(nullptr, bad.c_str())) << c.name;
        EXPECT_EQ(before, ActiveBookshelf.count);
        EXPECT_FALSE(Exists(root_ + "\\evil.txt"));
        EXPECT_FALSE(Exists(out_ + "\\evil.txt"));
        EXPECT_FALSE(Exists("C:\\evil.txt"));
        EXPECT_FALSE(Exists(ShelfFolder(1))) << c.name;            // no partial shelf
        EXPECT_TRUE(Exists(albums_ + "\\1\\photo.jpg")) << c.name; // nothing deleted before the check
    }
    // a unit longer than what follows it
    std::string b = testkit::ReadFileBytes(shelfFile);
    // The largest positive signed 32-bit value, far more than the bytes left in the file.
    uint32_t huge = 0x7FFFFFFF;
    memcpy(&b[1024 + 280], &huge, 4);
    FixChecksum(b);
    testkit::WriteFileBytes(shelfFile, b);
    EXPECT_EQ(0, ImportBookshelfFile(nullptr, shelfFile.c_str()));
    EXPECT_FALSE(Exists(ShelfFolder(1)));
    EXPECT_TRUE(boxes.Saw(IDS_ALBUM_FILE_UNSAFE));
}

TEST_F(ShelfFilesTest, ShelfFileCarriesTheDigestNeverThePassword)
{
    ASSERT_TRUE(WriteBookshelfPassword(0, "pass1"));
    std::string path = out_ + "\\S.BKS";
    ASSERT_EQ(1, WriteBookshelfFile(nullptr, 0, path.c_str()));
    std::string b = testkit::ReadFileBytes(path);
    EXPECT_EQ("Zelmio_BookshelfFileHeade1", b.substr(0, 26));
    EXPECT_EQ(0, b[26]);
    // The byte at 32 tells the two layouts apart: 0xFF announces a digest text from 33 on. In an
    // older file the inverted password starts at 32, and 0xFF there would stand for a zero byte,
    // which no password holds.
    EXPECT_EQ((char)0xFF, b[32]);
    EXPECT_EQ("$z1$", b.substr(33, 4));
    std::string inverted = "pass1";
    // The older files stored each byte inverted, for example 'p' (0x70) as 0x8F.
    for (char& c : inverted)
        c = (char)~c;
    EXPECT_EQ(std::string::npos, b.find(inverted));
    EXPECT_EQ(std::string::npos, b.substr(0, 1024).find("pass1"));
    char stored[SHELF_PASSWORD_TEXT_SIZE];
    ASSERT_EQ(1, ReadShelfFilePassword((const uint8_t*)b.data(), stored));
    EXPECT_TRUE(CheckShelfPassword(stored, "pass1"));
    // an older file's inverted password becomes a digest as it is read
    std::string old(1024, 0);
    // The zeros around the copied bytes end the password; a header with nothing but zeros there,
    // as in the last case, means no password and gives 0.
    memcpy(&old[32], inverted.data(), inverted.size());
    ASSERT_EQ(1, ReadShelfFilePassword((const uint8_t*)old.data(), stored));
    EXPECT_EQ("$z1$", std::string(stored, 4));
    EXPECT_TRUE(CheckShelfPassword(stored, "pass1"));
    EXPECT_FALSE(CheckShelfPassword(stored, "pass2"));
    std::string none(1024, 0);
    EXPECT_EQ(0, ReadShelfFilePassword((const uint8_t*)none.data(), stored));
}

TEST_F(ShelfFilesTest, ShelfFileReadsBackAsANewShelf)
{
    std::string path = out_ + "\\S.BKS";
    ASSERT_EQ(1, WriteBookshelfFile(nullptr, 0, path.c_str()));
    EXPECT_EQ(2, GetBookshelfFileVersion(path.c_str()));
    std::string b = testkit::ReadFileBytes(path);
    EXPECT_EQ(ByteSum(b, b.size() - 4), U32(b, b.size() - 4));
    // Names in a shelf file start from the album folder, so album 0 is "0\\MMalbum" without the
    // "data\\" a backup puts in front. That lets the units go into a shelf with another folder.
    EXPECT_NE(std::string::npos, b.find("serializeedfileunit10\\MMalbum"));
    Answerer boxes;
    ASSERT_EQ(1, ImportBookshelfFile(nullptr, path.c_str()));
    EXPECT_TRUE(boxes.Saw(IDS_SHELF_FILE_NEW_SHELF));
    ASSERT_EQ(2, ActiveBookshelf.count);
    char folder[MAX_PATH];
    GetBookshelfAlbumFolder(1, folder);
    EXPECT_EQ(std::string(5000, 'b'), testkit::ReadFileBytes(std::string(folder) + "\\1\\photo.jpg"));
    EXPECT_EQ("<html>", testkit::ReadFileBytes(std::string(folder) + "\\1\\_HTML_\\page.html"));
    // an older file: the 26-byte magic and the units straight after it
    std::string old = "Zelmio_BookshelfFileHeader" + b.substr(1024);
    // The copied tail still ends in the old sum, which counted the 1024-byte header, so it is
    // recomputed for the shorter file.
    FixChecksum(old);
    testkit::WriteFileBytes(path, old);
    EXPECT_EQ(1, GetBookshelfFileVersion(path.c_str()));
    ASSERT_EQ(1, ImportBookshelfFile(nullptr, path.c_str()));
    EXPECT_EQ(3, ActiveBookshelf.count);
}

TEST_F(ShelfFilesTest, ACutShortImportIsReportedAndRemovedOnRequest)
{
    std::string path = out_ + "\\S.BKS";
    ASSERT_EQ(1, WriteBookshelfFile(nullptr, 0, path.c_str()));
    std::string b = testkit::ReadFileBytes(path);
    // a unit that cannot be written (a name no file may have) makes the reader ask whether to go on
    memset(&b[1024 + 20], 0, 260);
    // The question mark is not allowed in Windows file names, so creating this one file fails
    // while the rest of the shelf file is in order.
    memcpy(&b[1024 + 20], "bad?name", 8);
    FixChecksum(b);
    testkit::WriteFileBytes(path, b);
    {
        // Says No to going on and Yes to the rest, the offer to remove the partial shelf included.
        // The braces end this object before the second one starts, or two threads would answer the
        // same boxes.
        Answerer boxes(ProgramText(IDS_CONTINUE_PROCESSING).substr(0, 10));
        EXPECT_EQ(0, ImportBookshelfFile(nullptr, path.c_str()));
        EXPECT_TRUE(boxes.Saw(IDS_SHELF_FILE_PARTIAL));
    }
    EXPECT_EQ(1, ActiveBookshelf.count);
    EXPECT_FALSE(Exists(ShelfFolder(1)));
    // going on past it reads everything else
    Answerer yes;
    // This time every answer is Yes: the one bad unit is passed over and the import counts as
    // successful.
    ASSERT_EQ(1, ImportBookshelfFile(nullptr, path.c_str()));
    EXPECT_EQ(2, ActiveBookshelf.count);
}

} // namespace
