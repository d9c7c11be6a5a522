// IrReceiverPartsTest.cpp - the version probe and the receive-folder scan.
#include <gtest/gtest.h>
#include <string>
#include "ReceiveFolderScan.h"
#include "TestKit.h"
#include "WindowsVersionProbe.h"

namespace {

// Checks three parts of the receiver: the mapping of Windows version numbers to a category, the
// scan of a folder for new .vnt files, and the joining of a folder and a file name. The scan tests
// write real files with chosen times into a scratch folder and remove it at the end. They pass the
// same time and name variables from call to call, because the scan takes the time as its threshold
// and writes back that of the newest match.
TEST(IrReceiverPartsTest, VersionCategories)
{
    struct {
        DWORD platform, major, minor;
        int category;
    } cases[] = {
        { VER_PLATFORM_WIN32_WINDOWS, 4, 0, WINVER_CATEGORY_95 },
        { VER_PLATFORM_WIN32_WINDOWS, 4, 3, WINVER_CATEGORY_95 },
        { VER_PLATFORM_WIN32_WINDOWS, 4, 10, WINVER_CATEGORY_98 },
        { VER_PLATFORM_WIN32_WINDOWS, 4, 89, WINVER_CATEGORY_98 },
        { VER_PLATFORM_WIN32_WINDOWS, 4, 90, WINVER_CATEGORY_ME },
        { VER_PLATFORM_WIN32_NT, 3, 51, WINVER_CATEGORY_NT3 },
        { VER_PLATFORM_WIN32_NT, 4, 0, WINVER_CATEGORY_NT4 },
        { VER_PLATFORM_WIN32_NT, 5, 0, WINVER_CATEGORY_2000 },
        { VER_PLATFORM_WIN32_NT, 5, 1, WINVER_CATEGORY_XP },
        { VER_PLATFORM_WIN32_NT, 5, 2, WINVER_CATEGORY_XP },
        { VER_PLATFORM_WIN32_NT, 6, 1, 0 },
        { VER_PLATFORM_WIN32_NT, 10, 0, 0 },
        { VER_PLATFORM_WIN32s, 3, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << " " << c.major << "." << c.minor);
        EXPECT_EQ(c.category, WindowsVersionCategory(c.platform, c.major, c.minor));
    }
}

// A file whose creation (and, for Wine, last-write) time is the given second since 1970.
void WriteFileAt(const std::string& path, int64_t seconds)
{
    ASSERT_TRUE(testkit::WriteFileBytes(path, "x"));
    // FILETIME counts 100-nanosecond ticks from 1601, so the seconds from then to 1970 are added
    // first: 1700000000 becomes 13344473600 seconds, or 133444736000000000 ticks.
    uint64_t ticks = (uint64_t)(seconds + 11644473600ll) * 10000000ull;
    FILETIME time = { (DWORD)ticks, (DWORD)(ticks >> 32) };
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    SetFileTime(file, &time, NULL, &time);
    CloseHandle(file);
}

TEST(IrReceiverPartsTest, ScanTakesOnlyNotesNewerThanTheStart)
{
    std::string folder = testkit::ScratchFolder("irscan");
    const int64_t start = 1700000000;
    WriteFileAt(folder + "\\older_pic.vnt", start - 5);
    WriteFileAt(folder + "\\same_second_pic.vnt", start);
    WriteFileAt(folder + "\\memo.txt", start + 9);
    WriteFileAt(folder + "\\PIC.VNT", start + 9); // the name part compares case-sensitively
    CreateDirectoryA((folder + "\\sub_pic.vnt").c_str(), NULL);

    int64_t time = start;
    std::string name;
    // The count takes in files that do not match: the two notes that are not newer, memo.txt and
    // PIC.VNT. Without a match, name and time stay as they were.
    EXPECT_EQ(4, ScanReceiveFolder(folder.c_str(), &time, &name)); // the folder is not counted
    EXPECT_EQ("", name);
    EXPECT_EQ(start, time);

    WriteFileAt(folder + "\\b_pic.vnt", start + 2);
    WriteFileAt(folder + "\\a_pic.vnt", start + 3);
    WriteFileAt(folder + "\\c_pic.vnt", start + 1);
    EXPECT_EQ(7, ScanReceiveFolder(folder.c_str(), &time, &name));
    EXPECT_EQ("a_pic.vnt", name); // the newest wins, whatever the listing order
    EXPECT_EQ(start + 3, time);

    std::string again = name;
    // The threshold now equals the time of a_pic.vnt itself, and an equal time is not newer.
    EXPECT_EQ(7, ScanReceiveFolder(folder.c_str(), &time, &name));
    EXPECT_EQ(again, name); // nothing newer: the kept name stays
    EXPECT_EQ(start + 3, time);

    EXPECT_EQ(0, ScanReceiveFolder((folder + "\\missing").c_str(), &time, &name));
    testkit::RemoveTree(folder);
}

TEST(IrReceiverPartsTest, ScanComparesNamesByCharacter)
{
    std::string folder = testkit::ScratchFolder("irscan_dbcs");
    // "パ" is 0x83 0x70: its trail byte is "p", so a byte search would find "pic.vnt" here.
    WriteFileAt(folder + "\\\x83\x70ic.vnt", 1700000100);
    // One second older than the decoy above, so a byte search would return the decoy as the
    // newest.
    WriteFileAt(folder + "\\\x83\x70pic.vnt", 1700000099);
    int64_t time = 1700000000;
    std::string name;
    EXPECT_EQ(2, ScanReceiveFolder(folder.c_str(), &time, &name));
    EXPECT_EQ("\x83\x70pic.vnt", name);
    testkit::RemoveTree(folder);
}

TEST(IrReceiverPartsTest, JoinReceivePath)
{
    char out[MAX_PATH];
    ASSERT_TRUE(JoinReceivePath("C:\\My Received Files", "a_pic.vnt", out));
    EXPECT_STREQ("C:\\My Received Files\\a_pic.vnt", out);
    ASSERT_TRUE(JoinReceivePath("C:\\", "a_pic.vnt", out));
    EXPECT_STREQ("C:\\a_pic.vnt", out);
    // That last byte is half a character, not a separator, so a backslash is still added.
    ASSERT_TRUE(JoinReceivePath("C:\\\x95\x5C", "a_pic.vnt", out)); // "表" ends in 0x5C
    EXPECT_STREQ("C:\\\x95\x5C\\a_pic.vnt", out);
    // 250 + 1 + 9 characters make 260, and the final zero no longer fits in MAX_PATH (260).
    EXPECT_FALSE(JoinReceivePath(std::string(250, 'a').c_str(), "a_pic.vnt", out));
}

} // namespace
