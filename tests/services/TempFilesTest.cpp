// Folder tests at a '\' boundary and the cleaning of TempDir.
#include "ServicesFixture.h"
#include "PathFolders.h"
#include "TestKit.h"
#include "ProgramState.h"
#include "TempFiles.h"
#include <gtest/gtest.h>

using namespace fs_test;

namespace {

// Checks which paths count as inside a folder, and what cleaning the temporary folder removes.
// IsPathInFolder is tried on bare strings that need not exist, while IsPathInFolderShort and the
// temp folder tests need real files, because they go by short names. UseDataFolder points the
// program at a scratch folder, whose TempDir is then the one tested and cleaned.
struct InsideCase {
    const char* path;
    const char* folder;
    int expected;
};

TEST(FolderTests, InsideMeansBelowABackslashOfThePath)
{
    // A match must end at a separator or at the end of the path. "C:\Temp\TempDir2" shares all 15
    // characters of "C:\Temp\TempDir", but a '2' follows, so it is outside. The folder itself
    // counts as inside, with or without a closing backslash, and an empty path or folder gives 0.
    const InsideCase cases[] = {
        { "C:\\Temp\\TempDir\\a.tmp", "C:\\Temp\\TempDir", 1 },
        { "C:\\Temp\\TempDir", "C:\\Temp\\TempDir", 1 },
        { "C:\\Temp\\TempDir\\", "C:\\Temp\\TempDir", 1 },
        { "C:\\Temp\\TempDir\\a.tmp", "C:\\Temp\\TempDir\\", 1 },
        { "c:\\temp\\tempdir\\sub\\a.tmp", "C:\\TEMP\\TEMPDIR", 1 },
        { "C:\\Temp\\TempDir2\\a.tmp", "C:\\Temp\\TempDir", 0 }, // a sibling whose name begins alike
        { "C:\\Temp\\TempDir2", "C:\\Temp\\TempDir", 0 },
        { "C:\\Temp\\TempDir.old\\a", "C:\\Temp\\TempDir", 0 },
        { "C:\\Temp", "C:\\Temp\\TempDir", 0 },
        { "D:\\Temp\\TempDir\\a.tmp", "C:\\Temp\\TempDir", 0 }, // another drive
        { "C:\\a.txt", "C:\\", 1 },
        { "D:\\a.txt", "C:\\", 0 },
        { "C:\\Temp/TempDir/a.tmp", "C:\\Temp\\TempDir", 1 },
        // 表 ends in 0x5C: its second byte is no separator
        { "C:\\\x95\\\\a.jpg", "C:\\\x95\\", 1 },
        { "C:\\\x95\\x\\a.jpg", "C:\\\x95\\", 0 },
        // ア (83 41) and ヂ (83 61): double-byte characters are not folded like ASCII
        { "C:\\\x83\x41\\a.jpg", "C:\\\x83\x61", 0 },
        { "C:\\\x83\x41\\a.jpg", "C:\\\x83\x41", 1 },
        { "", "C:\\Temp", 0 },
        { "C:\\Temp\\a", "", 0 },
    };
    for (const InsideCase& c : cases)
        EXPECT_EQ(c.expected, IsPathInFolder(c.path, c.folder)) << c.path << " in " << c.folder;
}

class RealFolderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = testkit::ScratchFolder("folder-tests");
        UseDataFolder(root);
        MakeFolder(root + "\\TempDir");
        MakeFolder(root + "\\TempDir2");
        // The name is too long for the 8.3 form, so it gets a short spelling that differs. Its
        // sibling below begins alike, to catch a comparison by prefix alone.
        MakeFolder(root + "\\Long Folder Name");
        MakeFolder(root + "\\Long Folder Name\\0");
        MakeFolder(root + "\\Long Folder Name2");
        WriteText(root + "\\TempDir\\a.tmp", "x");
        WriteText(root + "\\TempDir2\\b.tmp", "x");
        WriteText(root + "\\Long Folder Name\\0\\p.jpg", "x");
        WriteText(root + "\\Long Folder Name2\\q.jpg", "x");
    }
    std::string root;
};

TEST_F(RealFolderTest, TempFolderAndItsSibling)
{
    EXPECT_EQ(1, IsInTempFolder((root + "\\TempDir\\a.tmp").c_str()));
    EXPECT_EQ(0, IsInTempFolder((root + "\\TempDir2\\b.tmp").c_str()));
    EXPECT_EQ(0, IsInTempFolder((root + "\\TempDir\\missing.tmp").c_str())); // no short form
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA returns a path that already ends in a backslash, so the name is added directly.
    // The file must be written before the checks, as a missing one is in no folder.
    std::string systemFile = std::string(temp) + "zelmio-fs-test.tmp";
    WriteText(systemFile, "x");
    EXPECT_EQ(1, IsInTempFolder(systemFile.c_str()));
    EXPECT_EQ(1, IsInSystemTempFolder(systemFile.c_str()));
    // Holds only while the scratch folder lies outside the system's own temp folder.
    EXPECT_EQ(0, IsInSystemTempFolder((root + "\\TempDir\\a.tmp").c_str()));
    DeleteFileA(systemFile.c_str());
}

// Long and short spellings of one folder agree; a path that is not there is in no folder.
TEST_F(RealFolderTest, ShortAndLongSpellingsOfAFolderAgree)
{
    auto shortOf = [](const std::string& path) {
        char out[MAX_PATH];
        DWORD n = GetShortPathNameA(path.c_str(), out, MAX_PATH);
        // GetShortPathNameA returns 0 on failure and the size it needs when the buffer is too
        // small; both become an empty string.
        return n && n < MAX_PATH ? std::string(out) : std::string();
    };
    std::string folder = root + "\\Long Folder Name", file = folder + "\\0\\p.jpg";
    std::string sibling = root + "\\Long Folder Name2\\q.jpg";
    // Some volumes make no short names. Without this check the rows below would compare long names
    // with long names and prove nothing.
    ASSERT_NE(std::string::npos, shortOf(folder).find('~'));
    // Each pair is tried in both spellings on either side. The Gone row differs from the plain
    // string test: by its text the file is inside, but neither path exists, so the answer is 0.
    const struct {
        std::string path, folder;
        int expected;
    } cases[] = {
        { file, folder, 1 },
        { shortOf(file), folder, 1 },
        { file, shortOf(folder), 1 },
        { shortOf(file), shortOf(folder), 1 },
        { folder + "\\0", folder, 1 },
        { folder, folder, 1 },
        { shortOf(folder), folder, 1 },
        { sibling, folder, 0 },
        { shortOf(sibling), folder, 0 },
        { sibling, shortOf(folder), 0 },
        { folder + "\\0\\missing.jpg", folder, 0 },
        { root + "\\Gone\\p.jpg", root + "\\Gone", 0 },
        { file, root + "\\TempDir", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, IsPathInFolderShort(c.path.c_str(), c.folder.c_str())) << c.path << " in " << c.folder;
}

TEST(TempCleaning, RemovesEveryTmEntryAndKeepsTheRest)
{
    std::string root = testkit::ScratchFolder("temp-clean");
    UseDataFolder(root);
    std::string temp = root + "\\TempDir";
    MakeFolder(temp);
    WriteText(temp + "\\a.tmp", "a");
    WriteText(temp + "\\b.tm1", "b");
    // DeleteFileA refuses a read-only file, so the cleaning has to clear the attribute first.
    SetFileAttributesA((temp + "\\b.tm1").c_str(), FILE_ATTRIBUTE_READONLY);
    MakeFolder(temp + "\\c.tmx");
    MakeFolder(temp + "\\c.tmx\\inner");
    // Windows removes only empty folders, so c.tmx has to be emptied from the inside out. deep.jpg
    // would not match by its own name; it goes because the folder above it does.
    WriteText(temp + "\\c.tmx\\inner\\deep.jpg", "c");
    WriteText(temp + "\\keep.dat", "k");
    MakeFolder(temp + "\\keepfolder");

    DeleteTempFiles();

    EXPECT_FALSE(Exists(temp + "\\a.tmp"));
    EXPECT_FALSE(Exists(temp + "\\b.tm1"));
    EXPECT_FALSE(Exists(temp + "\\c.tmx"));
    EXPECT_TRUE(Exists(temp + "\\keep.dat"));
    EXPECT_TRUE(IsFolder(temp + "\\keepfolder"));
    EXPECT_TRUE(IsFolder(temp));
}

TEST(TempCleaning, NoTempFolderIsNoProblem)
{
    std::string root = testkit::ScratchFolder("temp-none");
    UseDataFolder(root);
    DeleteTempFiles();
    // The first call had a folder name with nothing on disk behind it; this one has no name at
    // all. The test passes if both calls simply return.
    ProgramState.TempFolder[0] = 0;
    DeleteTempFiles();
    SUCCEED();
}

} // namespace
