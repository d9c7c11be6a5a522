// The profile writers and readers, the extension table, folders and the command-file clean-up.
#include "OptionsFixture.h"
#include "IgnoredExtensions.h"
#include "ProgramFolders.h"
#include "CommandIds.h"
#include "CommandLine.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "Common.h"
#include <limits.h>
#include <string.h>

// Checks the readers and writers of profile files, and after them the ignored extensions, folder
// creation and the clean-up after a command file. Tests on the fixture start with new folders from
// UseFreshFolders, store values through the functions under test or as plain bytes, and use
// RawValue to see what Windows finds in the file. The writers obey
// ProgramState.DataFolderWritable, which the fixture sets to 1 and the two read-only tests change.
// Folder creation depends in the same way on ProgramState.ViewerMode.
class ProfileWritersTest : public ::testing::Test {
  protected:
    TestFolders t;
    void SetUp() override { t = UseFreshFolders(); }
};

struct MultiLineCase {
    const char* text;
    const char* stored;
};

TEST_F(ProfileWritersTest, MultiLineTextsAreEscapedAndComeBackWhole)
{
    // A profile value has to fit on one line, so a line break is stored as a mark of eight plain
    // characters. In the last row a real break follows a character whose second byte is 0x5C, so
    // two such bytes stand side by side and the mark starts at the second.
    const MultiLineCase cases[] = {
        { "a\r\nb", "a\\x0d\\x0ab" },
        { "ab", "ab" },
        { "\r\n", "\\x0d\\x0a" },
        { "a\r\n\r\nb\r\n", "a\\x0d\\x0a\\x0d\\x0ab\\x0d\\x0a" },
        // 0x5C as a trail byte right before "x0d\x0a" must not be taken for the mark
        { "\x95\x5cx0d\\x0a", "\x95\x5cx0d\\x0a" },
        { "\x95\x5c\r\n\x8e\xa6", "\x95\x5c\\x0d\\x0a\x8e\xa6" },
    };
    for (const MultiLineCase& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(WriteProfileMultiLine("search2", "searchtxt", c.text, t.profile.c_str()));
        EXPECT_EQ(c.stored, RawValue(t.profile, "search2", "searchtxt"));
        char back[256];
        // Filled without a null, so a reader that forgets to end the text shows up in the
        // comparison.
        memset(back, 'x', sizeof(back));
        ASSERT_EQ(
            1, ReadProfileMultiLine("search2", "searchtxt", nullptr, back, sizeof(back), t.profile.c_str()));
        EXPECT_STREQ(c.text, back);
    }
    std::string bytes = testkit::ReadFileBytes(t.profile);
    EXPECT_NE(std::string::npos, bytes.find("searchtxt="));
}

TEST_F(ProfileWritersTest, MultiLineMissingOrEmptyReadsAsNothing)
{
    testkit::WriteFileBytes(t.profile, "[s]\r\nempty=\r\n");
    char back[16] = "old";
    // An empty value and a missing key look the same through this reader; ProfileHasKey tells them
    // apart.
    EXPECT_EQ(0, ReadProfileMultiLine("s", "empty", nullptr, back, sizeof(back), t.profile.c_str()));
    EXPECT_EQ(0, ReadProfileMultiLine("s", "missing", nullptr, back, sizeof(back), t.profile.c_str()));
}

struct IntCase {
    const char* stored; // null: key missing
    int expected;       // with default -99
};

TEST_F(ProfileWritersTest, IntegersThatAreNotNumbersGiveTheDefault)
{
    // The whole text must be a number: blanks around it and a sign are allowed, but 12abc does not
    // count as 12. A number outside the int range gives the default instead of wrapping, so
    // 2147483647 is kept and 2147483648 is not. No row stores -99, so that result can only be the
    // default.
    const IntCase cases[] = {
        { nullptr, -99 },
        { "", -99 },
        { "12", 12 },
        { " -7 ", -7 },
        { "+5", 5 },
        { "0", 0 },
        { "abc", -99 },
        { "12abc", -99 },
        { "0x10", -99 },
        { "1.5", -99 },
        { "-", -99 },
        { "2147483647", INT_MAX },
        { "-2147483648", INT_MIN },
        { "2147483648", -99 },
        { "99999999999999999999", -99 },
    };
    std::string p = "[n]\r\n";
    // The row number makes the key. A row with null writes no line and leaves a gap at k0, while
    // the later keys still match their rows in the second loop.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
        if (cases[i].stored)
            p += "k" + std::to_string(i) + "=" + cases[i].stored + "\r\n";
    testkit::WriteFileBytes(t.profile, p);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        std::string key = "k" + std::to_string(i);
        EXPECT_EQ(cases[i].expected, ReadProfileInt("n", key.c_str(), -99, t.profile.c_str()))
            << (cases[i].stored ? cases[i].stored : "(missing)");
    }
}

TEST_F(ProfileWritersTest, RangeReaderClampsAndDefaults)
{
    testkit::WriteFileBytes(t.profile, "[n]\r\nbig=50\r\nsmall=-5\r\nok=7\r\nbad=x\r\n");
    // Numbers outside the range go to the nearest limit, 50 to 10 and -5 to 0. The default 4 is
    // only for a value that is missing or no number.
    EXPECT_EQ(10, ReadProfileIntRange("n", "big", 4, 0, 10, t.profile.c_str()));
    EXPECT_EQ(0, ReadProfileIntRange("n", "small", 4, 0, 10, t.profile.c_str()));
    EXPECT_EQ(7, ReadProfileIntRange("n", "ok", 4, 0, 10, t.profile.c_str()));
    EXPECT_EQ(4, ReadProfileIntRange("n", "bad", 4, 0, 10, t.profile.c_str()));
    EXPECT_EQ(4, ReadProfileIntRange("n", "none", 4, 0, 10, t.profile.c_str()));
}

TEST_F(ProfileWritersTest, StructReaderLeavesTheBufferAloneOnFailure)
{
    uint8_t data[16];
    for (int i = 0; i < 16; i++)
        data[i] = (uint8_t)(0xA0 + i);
    ASSERT_TRUE(WriteProfileStruct("s", "good", data, sizeof(data), t.profile.c_str()));
    std::string spoilt = RawValue(t.profile, "s", "good");
    // Only the last digit changes, so the text is still valid hex of the right length and the
    // checksum alone can give it away.
    spoilt.back() = spoilt.back() == '0' ? '1' : '0'; // checksum off by one
    WritePrivateProfileStringA("s", "badsum", spoilt.c_str(), t.profile.c_str());
    WritePrivateProfileStringA("s", "nothex", "ZZ", t.profile.c_str());

    uint8_t out[16];
    ASSERT_EQ(1, ReadProfileStruct("s", "good", out, sizeof(out), t.profile.c_str()));
    EXPECT_EQ(0, memcmp(out, data, sizeof(out)));
    const char* failing[] = { "badsum", "nothex", "missing" };
    for (const char* key : failing) {
        // Windows may fill part of the buffer before it finds the checksum wrong. The pattern
        // shows whether the reader keeps such half-read bytes away from the caller's buffer.
        memset(out, 0x33, sizeof(out));
        EXPECT_EQ(0, ReadProfileStruct("s", key, out, sizeof(out), t.profile.c_str())) << key;
        for (uint8_t b : out)
            ASSERT_EQ(0x33, b) << key;
    }
    memset(out, 0x33, sizeof(out));
    // The size must match exactly: 16 bytes are stored and 15 are asked for, which fails instead
    // of giving the first 15.
    EXPECT_EQ(0, ReadProfileStruct("s", "good", out, 15, t.profile.c_str())); // wrong size
    EXPECT_EQ(0x33, out[0]);
}

TEST_F(ProfileWritersTest, KeyPresenceCountsEmptyValues)
{
    testkit::WriteFileBytes(t.profile, "[s]\r\nempty=\r\nfull=1\r\n");
    // What counts is the key's line, not its value. A missing section or file simply gives false.
    EXPECT_TRUE(ProfileHasKey("s", "empty", t.profile.c_str()));
    EXPECT_TRUE(ProfileHasKey("s", "full", t.profile.c_str()));
    EXPECT_FALSE(ProfileHasKey("s", "none", t.profile.c_str()));
    EXPECT_FALSE(ProfileHasKey("other", "full", t.profile.c_str()));
    EXPECT_FALSE(ProfileHasKey("s", "full", (t.folder + "\\nofile.dat").c_str()));
}

TEST_F(ProfileWritersTest, DeletingKeysAndSections)
{
    testkit::WriteFileBytes(t.profile, "[a]\r\nx=1\r\ny=2\r\n[b]\r\nz=3\r\n");
    // A null text deletes the one key; its neighbour y must stay.
    EXPECT_TRUE(WriteProfileText("a", "x", nullptr, t.profile.c_str()));
    EXPECT_EQ("<missing>", RawValue(t.profile, "a", "x"));
    EXPECT_EQ("2", RawValue(t.profile, "a", "y"));
    // With the key null as well, the whole section goes, and section b is untouched.
    EXPECT_TRUE(WriteProfileText("a", nullptr, nullptr, t.profile.c_str()));
    EXPECT_EQ("<missing>", RawValue(t.profile, "a", "y"));
    EXPECT_EQ("3", RawValue(t.profile, "b", "z"));
}

TEST_F(ProfileWritersTest, ReadOnlyDataFolderMeansNoWriteAtAll)
{
    const std::string before = "[s]\r\nkeep=1\r\n";
    testkit::WriteFileBytes(t.profile, before);
    const std::string absent = t.folder + "\\absent.dat";
    ProgramState.DataFolderWritable = 0;
    uint8_t data[4] = { 1, 2, 3, 4 };
    // The first file exists and must keep its bytes, the second does not and must not be created.
    // Deleting a key or a section is refused like any other write. WriteProfileInt is called
    // without looking at a result, so only the unchanged file speaks for it.
    for (const std::string* file : { (const std::string*)&t.profile, &absent }) {
        WriteProfileInt("s", "keep", 5, file->c_str());
        EXPECT_EQ(0, WriteProfileText("s", "text", "x", file->c_str()));
        EXPECT_EQ(0, WriteProfileText("s", "keep", nullptr, file->c_str()));
        EXPECT_EQ(0, WriteProfileText("s", nullptr, nullptr, file->c_str()));
        EXPECT_EQ(0, WriteProfileStruct("s", "struct", data, sizeof(data), file->c_str()));
        EXPECT_EQ(0, WriteProfileMultiLine("s", "multi", "a\r\nb", file->c_str()));
        EXPECT_EQ(0, WriteProfileMultiLine("s", "plain", "ab", file->c_str()));
    }
    EXPECT_EQ(before, testkit::ReadFileBytes(t.profile));
    EXPECT_FALSE(testkit::FileExists(absent));
    // Asks Windows as well as the disk, since a write could have reached the system's copy of the
    // file only.
    EXPECT_EQ("1", RawValue(t.profile, "s", "keep"));
    EXPECT_EQ("<missing>", RawValue(t.profile, "s", "text"));
}

// A folder the build's test set-up made read-only for real (see CMakeLists.txt): the start-up
// test finds it so, and loading and saving the options over it runs through and changes nothing.
TEST_F(ProfileWritersTest, ReallyReadOnlyFolderIsSeenAndLeftAlone)
{
    std::string folder = std::string(ZELMIO_TEST_BUILD_DIR) + "\\scratch\\frame_options_readonly";
    std::string profile = folder + "\\Profile.dat";
    std::string before = testkit::ReadFileBytes(profile);
    ASSERT_FALSE(before.empty()) << "the read-only fixture is missing";
    // The flag is measured on the real folder here, not set by hand as in the test before. Where
    // the folder turns out writable, the rest would prove nothing and is skipped.
    ProgramState.DataFolderWritable = IsThisDirWritable(folder.c_str());
    if (ProgramState.DataFolderWritable)
        GTEST_SKIP() << "this machine cannot make a read-only folder";
    lstrcpynA(ProgramState.DataFolder, folder.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.ProfilePath, profile.c_str(), MAX_PATH);
    lstrcpynA(TestShelfProfile, (folder + "\\BKSPROF.DAT").c_str(), MAX_PATH);
    EXPECT_EQ(0, WriteProfileText("common", "Checked", nullptr, profile.c_str()));
    EXPECT_EQ(0, WriteProfileMultiLine("common", "memo", "a\r\nb", profile.c_str()));
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(1, ProgramOptions.Animate);
    // The file holds Animate=1, so with the option changed to 0 a save that did write would alter
    // the bytes compared below.
    ProgramOptions.Animate = 0;
    SaveProgramOptions(TestActiveShelf);
    EXPECT_EQ(before, testkit::ReadFileBytes(profile));
    EXPECT_FALSE(testkit::FileExists(folder + "\\BKSPROF.DAT"));
    EXPECT_EQ("1", RawValue(profile, "common", "Animate"));
}

TEST(IgnoredExtensions, TableCaseAndEdges)
{
    // Case does not matter, but the whole extension must match: TX and TXTX are not TXT.
    // Full-width letters are not folded to the plain ones, and null or an empty text counts as not
    // ignored.
    const struct {
        const char* ext;
        int ignored;
    } cases[] = {
        { "TXT", 1 },   { "txt", 1 },
        { "Txt", 1 },   { "exe", 1 },
        { "8BF", 1 },   { "h", 1 },
        { "BKS", 1 },   { "zbk", 1 },
        { "JPG", 0 },   { "jpeg", 0 },
        { "bmp", 0 },   { "TX", 0 },
        { "TXTX", 0 },  { "", 0 },
        { nullptr, 0 }, { "\x82\x73\x82\x77\x82\x73", 0 }, // "ＴＸＴ" in full width
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ignored, IsIgnoredExtension(c.ext)) << (c.ext ? c.ext : "(null)");
}

TEST(IgnoredExtensions, FilesOfAFolderAreSortedByTheirExtension)
{
    // The last extension decides, so archive.tar.zip is skipped for its zip and my.txt.jpg is kept
    // for its jpg. A name without any extension is kept.
    const struct {
        const char* name;
        bool skipped;
    } files[] = { { "memo.TXT", true },   { "memo2.txt", true }, { "photo.JPG", false },
                  { "photo.jpg", false }, { "noext", false },    { "archive.tar.zip", true },
                  { "my.txt.jpg", false } };
    for (const auto& f : files) {
        char path[MAX_PATH] = "C:\\pictures\\";
        lstrcatA(path, f.name);
        const char* ext = GetFileExtension(path);
        EXPECT_EQ(f.skipped, IsIgnoredExtension(ext) != 0) << f.name;
    }
}

TEST_F(ProfileWritersTest, ViewerModeCreatesNoFolderButReportsSuccess)
{
    std::string made = t.folder + "\\made";
    std::string viewer = t.folder + "\\viewer";
    EXPECT_EQ(1, CreateFolder(made.c_str()));
    // The answer is 2 for a folder that is there and 0 when nothing is found.
    EXPECT_EQ(2, CheckFileExistence(made.c_str()));
    EXPECT_EQ(0, CreateFolder(made.c_str())); // it exists already: the system's rule
    ProgramState.ViewerMode = 1;
    // The result is 1 although nothing is made, so in viewer mode a caller must not take it as
    // proof that the folder exists.
    EXPECT_EQ(1, CreateFolder(viewer.c_str()));
    ProgramState.ViewerMode = 0;
    EXPECT_EQ(0, CheckFileExistence(viewer.c_str()));
}

TEST_F(ProfileWritersTest, CommandTempIsClearedAndTheJobEnded)
{
    std::string temp = ProgramState.TempFolder;
    std::string cmd = temp + "\\CMDTEMP";
    CreateDirectoryA(temp.c_str(), nullptr);
    CreateDirectoryA(cmd.c_str(), nullptr);
    CreateDirectoryA((cmd + "\\inner").c_str(), nullptr);
    testkit::WriteFileBytes(cmd + "\\CMDFILE", "[operation]\r\nfunction=SLIDESHOW\r\n");
    // One file lies in a subfolder, so the clean-up has to go down the tree; other.tmp lies beside
    // CMDTEMP and has to survive.
    testkit::WriteFileBytes(cmd + "\\inner\\a.jpg", "x");
    testkit::WriteFileBytes(temp + "\\other.tmp", "y");
    // The block comes from AllocPtr because DeleteCommandTemp takes charge of it: the pointer is
    // null afterwards and the test does not free it.
    CommandFileJob.files = (char*)AllocPtr(MAX_PATH);
    CommandFileJob.count = 1;
    CommandFileJob.operation = IDM_SLIDESHOW;
    ProgramState.CommandFileMode = 1;
    CreateJobMutexes(ProgramState.CommandFileMutexes, "ZelmioOptionsTestJob");
    ASSERT_NE(nullptr, ProgramState.CommandFileMutexes[0]);

    DeleteCommandTemp();
    EXPECT_FALSE(testkit::FileExists(cmd + "\\CMDFILE"));
    EXPECT_FALSE(testkit::FileExists(cmd + "\\inner\\a.jpg"));
    EXPECT_TRUE(testkit::FileExists(temp + "\\other.tmp"));
    EXPECT_EQ(nullptr, CommandFileJob.files);
    EXPECT_EQ(0, CommandFileJob.operation);
    EXPECT_EQ(0, ProgramState.CommandFileMode);
    EXPECT_EQ(nullptr, ProgramState.CommandFileMutexes[0]);
    EXPECT_EQ(nullptr, ProgramState.CommandFileMutexes[1]);
    // the name is free again once our handles are closed
    HANDLE probe = OpenMutexA(SYNCHRONIZE, FALSE, "ZelmioOptionsTestJob");
    // A named mutex lives until its last handle is closed. Finding none shows that the handles
    // were closed and not merely set to null.
    EXPECT_EQ(nullptr, probe);
    if (probe)
        CloseHandle(probe);
    DeleteCommandTemp(); // nothing left to do: must not fail
}
