// DecompressFile: zip archives unpacked into a folder; names that would leave it refuse the archive.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "Common.h"
#include "TestKit.h"
#include "TestZip.h"

using Entry = testkit::ZipEntry;
using testkit::Zip;

namespace {

// Checks DecompressFile by building small zip archives, unpacking them and comparing the files on
// disk and the error text. The fixture's Unpack writes the entries to update.zip and unpacks them
// into the Updata folder beside it. FilesUnder lists that folder with its subfolders, each folder
// marked by a trailing backslash, so an empty list proves that nothing at all was written. The
// tests cover names in several encodings, names that lead outside, and archives that are damaged
// or absent.
std::vector<std::string> FilesUnder(const std::string& folder, const std::string& prefix = "")
{
    std::vector<std::string> out;
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &f);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    do {
        std::string n = f.cFileName;
        if (n == "." || n == "..")
            continue;
        out.push_back(prefix + n + ((f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "\\" : ""));
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            for (const std::string& s : FilesUnder(folder + "\\" + n, prefix + n + "\\"))
                out.push_back(s);
    } while (FindNextFileA(h, &f));
    FindClose(h);
    return out;
}

// The paths are built in the order of declaration, so root must stay first. Updata lies one level
// below it, which leaves room to see a file that escapes upwards.
struct ArchiveTest : ::testing::Test {
    std::string root = testkit::ScratchFolder("archive");
    std::string target = root + "\\Updata";
    std::string archive = root + "\\update.zip";
    void SetUp() override { CreateDirectoryA(target.c_str(), nullptr); }
    int Unpack(const std::vector<Entry>& entries, std::string* error)
    {
        testkit::WriteFileBytes(archive, Zip(entries));
        char text[512];
        // Filled with x and left without a terminator, so the text is only readable if
        // DecompressFile writes it, on success too, where an empty one is expected.
        memset(text, 'x', sizeof(text));
        int r = DecompressFile(archive.c_str(), target.c_str(), text);
        *error = text;
        return r;
    }
};

// Code that looks for separators byte by byte would cut this name in two and create the wrong
// folder.
const char kTable[] = "\x95\x5c"; // 表: its trail byte is a backslash
const char kFolder[] = "\x83\x74\x83\x48\x83\x8b\x83\x5f"; // フォルダ

TEST_F(ArchiveTest, UnpacksFilesAndFoldersWithTheirNames)
{
    std::string big(100000, '\0');
    // The pattern repeats every 251 bytes, not every 256, so a block put in the wrong place shows
    // up in the comparison.
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (char)(i % 251);
    std::vector<Entry> entries = {
        { "ZELMIO.EXE", big, true },
        { "TRANS/FXRAIN.tns", "plug-in", false },
        { std::string(kFolder) + "\\readme.txt", "text", true },
        { std::string(kTable) + "/a.dat", "table", false },
        { "\xe6\x97\xa5\xe6\x9c\xac.txt", "utf8 name", false, true }, // 日本 as UTF-8
        { "empty/", "", false },
    };
    std::string error;
    ASSERT_EQ(1, Unpack(entries, &error)) << error;
    EXPECT_EQ("", error);
    EXPECT_EQ(big, testkit::ReadFileBytes(target + "\\ZELMIO.EXE"));
    EXPECT_EQ("plug-in", testkit::ReadFileBytes(target + "\\TRANS\\FXRAIN.tns"));
    EXPECT_EQ("text", testkit::ReadFileBytes(target + "\\" + kFolder + "\\readme.txt"));
    EXPECT_EQ("table", testkit::ReadFileBytes(target + "\\" + kTable + "\\a.dat"));
    // The entry was stored as UTF-8, but the file is expected under the code page 932 bytes of the
    // same name.
    EXPECT_EQ("utf8 name", testkit::ReadFileBytes(target + "\\\x93\xfa\x96\x7b.txt"));
    // An entry ending in a slash makes a folder even though it holds no file; 2 is the answer for
    // a folder.
    EXPECT_EQ(2, CheckFileExistence((target + "\\empty").c_str()));
}

TEST_F(ArchiveTest, NamesLeavingTheFolderRefuseTheWholeArchive)
{
    // Besides climbing with dots, these cover rooted paths, a drive with and without a slash, a
    // stream name after a colon, an empty part and a control character. The name sub/.. is refused
    // although it leads only to the target folder itself.
    const char* names[] = { "../evil.txt", "sub/../../evil.txt", "..", "sub/..", "/evil.txt", "\\evil.txt",
                            "C:/evil.txt", "C:evil.txt", "ok.txt:stream", "a//b.txt", "bell\x07.txt" };
    for (const char* bad : names) {
        SCOPED_TRACE(bad);
        // a good entry before the bad one: nothing is written at all
        std::string error;
        EXPECT_EQ(0, Unpack({ { "first.txt", "1" }, { bad, "x" } }, &error));
        EXPECT_NE(std::string::npos, error.find("\x95\x73\x90\xb3\x82\xc8")) << error; // 不正な
        EXPECT_LT(error.size(), 512u);
        EXPECT_TRUE(FilesUnder(target).empty());
        // The first name, ../evil.txt, would land exactly here, one level above Updata.
        EXPECT_FALSE(testkit::FileExists(root + "\\evil.txt"));
    }
}

TEST_F(ArchiveTest, DamagedOrMissingArchivesFailWithTheirMessage)
{
    std::string error;
    // The damage is in the second entry and is found only while unpacking, so the message has to
    // name that entry and its half-made file must not remain.
    EXPECT_EQ(0, Unpack({ { "good.txt", "good" }, { "bad.txt", "contents", true, false, true } }, &error));
    EXPECT_NE(std::string::npos, error.find("\x89\xf3\x82\xea")) << error; // 壊れ
    EXPECT_NE(std::string::npos, error.find("bad.txt"));
    EXPECT_FALSE(testkit::FileExists(target + "\\bad.txt"));

    testkit::WriteFileBytes(archive, "not a zip at all");
    char text[512];
    EXPECT_EQ(0, DecompressFile(archive.c_str(), target.c_str(), text));
    EXPECT_NE(std::string::npos, std::string(text).find("\x8a\x4a\x82\xaf")) << text; // 開け
    EXPECT_EQ(0, DecompressFile((root + "\\none.zip").c_str(), target.c_str(), text));
    // no folder to unpack into
    testkit::WriteFileBytes(archive, Zip({ { "a.txt", "a" } }));
    // The caller may pass null for the message. A missing target folder is a failure and is not
    // created on the way.
    EXPECT_EQ(0, DecompressFile(archive.c_str(), (root + "\\nofolder").c_str(), nullptr));
    EXPECT_FALSE(testkit::FileExists(root + "\\nofolder"));
}

} // namespace
