// The album output commands' files and names.
#include "AlbumOutputCommands.h"
#include "ProgramState.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

std::string Key(const std::string& file, const char* key)
{
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("DATACD", key, "<none>", value, sizeof(value), file.c_str());
    return value;
}

// Lays the paths out in slots of MAX_PATH bytes, so the third starts at byte 520. The block is
// zeroed first, and lstrcpynA cuts a longer path to 259 characters and its terminator.
std::vector<char> PathBlock(const std::vector<std::string>& paths)
{
    std::vector<char> block(paths.size() * MAX_PATH, 0);
    for (size_t i = 0; i < paths.size(); i++)
        lstrcpynA(&block[i * MAX_PATH], paths[i].c_str(), MAX_PATH);
    return block;
}

// A folder counts as present just like a file. With a.jpg, gone.jpg and b.jpg, b.jpg becomes
// Path2, PathMax is 2 and there is no Path3.
TEST(DataCdJobFile, PathMaxCountsTheKeysWrittenAndPathsHaveNoGaps)
{
    std::string folder = testkit::ScratchFolder("datacd-job");
    std::string a = folder + "\\a.jpg", sub = folder + "\\sub", b = folder + "\\b.jpg";
    testkit::WriteFileBytes(a, "a");
    CreateDirectoryA(sub.c_str(), nullptr);
    testkit::WriteFileBytes(b, "b");
    const struct {
        const char* what;
        std::vector<std::string> paths;
        std::vector<std::string> written;
    } cases[] = {
        { "all there", { a, sub, b }, { a, sub, b } },
        { "one missing in the middle", { a, folder + "\\gone.jpg", b }, { a, b } },
        { "missing first and last", { folder + "\\x", sub, folder + "\\y" }, { sub } },
        { "none there", { folder + "\\x" }, {} },
    };
    int n = 0;
    for (const auto& c : cases) {
        // Every case has its own job file, so keys of an earlier case cannot satisfy or spoil a
        // later one.
        std::string job = folder + "\\job" + std::to_string(n++) + ".tmp";
        std::vector<char> block = PathBlock(c.paths);
        EXPECT_EQ(WriteDataCdJobFile(job.c_str(), block.data(), (int)c.paths.size()), (int)c.written.size())
            << c.what;
        EXPECT_EQ(Key(job, "PathMax"), std::to_string(c.written.size())) << c.what;
        EXPECT_EQ(Key(job, "SmallDsp"), "1") << c.what;
        for (size_t i = 0; i < c.written.size(); i++)
            EXPECT_EQ(Key(job, ("Path" + std::to_string(i + 1)).c_str()), c.written[i]) << c.what;
        // The number after the last written path must be absent, which shows that a skipped path
        // leaves no key behind.
        EXPECT_EQ(Key(job, ("Path" + std::to_string(c.written.size() + 1)).c_str()), "<none>") << c.what;
    }
}

TEST(MailAlbumFilePath, LongTitlesAreShortenedInsideTheFolder)
{
    const std::string folder = "C:\\Users\\someone\\Temp\\ZelmioTemp";
    char out[MAX_PATH];
    ASSERT_EQ(MakeMailAlbumFilePath(folder.c_str(), "Trip", out), 1);
    EXPECT_EQ(std::string(out), folder + "\\Trip.exe");

    // The folder has 32 characters, so folder, backslash, title and ".exe" would come to 287. The
    // longest path is 259, which leaves 222 of the 250 letters.
    std::string wide(250, 'w');
    ASSERT_EQ(MakeMailAlbumFilePath(folder.c_str(), wide.c_str(), out), 1);
    std::string made = out;
    EXPECT_EQ(made.size(), (size_t)MAX_PATH - 1);
    EXPECT_EQ(made.substr(0, folder.size() + 1), folder + "\\"); // not the drive root
    EXPECT_EQ(made.substr(made.size() - 4), ".exe");

    // double-byte characters are cut whole: a title of 125 two-byte characters
    std::string sjis;
    for (int i = 0; i < 125; i++)
        sjis += "\x82\xa0";
    ASSERT_EQ(MakeMailAlbumFilePath(folder.c_str(), sjis.c_str(), out), 1);
    made = out;
    EXPECT_LE(made.size(), (size_t)MAX_PATH - 1);
    // The 5 taken off are the backslash and ".exe", so only the title's bytes remain. An even
    // length and an unchanged beginning together show that no character was split.
    std::string name = made.substr(folder.size() + 1, made.size() - folder.size() - 5);
    EXPECT_EQ(name.size() % 2, 0u);
    EXPECT_EQ(name, sjis.substr(0, name.size()));

    // 254 characters of folder, a backslash, one letter and ".exe" make 260, one more than fits
    // beside the terminator. Not even the shortest title has room, so the result is 0.
    std::string deep(MAX_PATH - 6, 'd');
    EXPECT_EQ(MakeMailAlbumFilePath(deep.c_str(), "t", out), 0);
}

TEST(ScreenSaverCopies, OnlyFilesWithThisProgramsVersionAreOurs)
{
    std::string program = testkit::DistDir() + "\\ZELMIO.BIN";
    // The positive case depends on the built program being there; without it the test stops here.
    ASSERT_TRUE(testkit::FileExists(program));
    EXPECT_EQ(IsOwnProgramFile(program.c_str()), 1);
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    EXPECT_EQ(IsOwnProgramFile((std::string(system) + "\\kernel32.dll").c_str()), 0); // someone else's
    std::string plain = testkit::ScratchFolder("screensaver-copies") + "\\ZELMIO.SCR";
    testkit::WriteFileBytes(plain, "MZ not ours");
    EXPECT_EQ(IsOwnProgramFile(plain.c_str()), 0); // no version resource at all
    // A file that cannot be opened gives the same 0 as a foreign one.
    EXPECT_EQ(IsOwnProgramFile("C:\\no\\such\\file.scr"), 0);
}

} // namespace
