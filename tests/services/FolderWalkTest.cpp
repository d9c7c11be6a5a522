// The program's one folder walk: its rules as a table over one small tree, whole 64-bit sizes,
// the shelf's data folder, links that loop and a list that outgrows its first block.
#include "FolderWalk.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs the folder walk over one small tree with different conditions and compares the paths it
// finds. A walk follows a fixed order on the global FolderWalkState: BeginFolderWalk, then the
// size bounds, words and extensions, then SearchFilesInFolder and EndFolderWalk. The list stays
// readable after that until TakeFolderWalkList hands it over. Root is the path of the tree, shared
// by the helpers and by InTestData, which tells the walk what belongs to the shelf. The tests for
// big files, long lists and links build folders of their own.
std::string Root;

// True for the data folder itself and for anything below it, without regard to case. The character
// after the prefix must be the end or a backslash, so a neighbour named data2 does not count. It
// is read only when the prefix matched, so the path is long enough.
int InTestData(const char* path)
{
    std::string data = Root + "\\data";
    return _strnicmp(path, data.c_str(), data.size()) == 0 &&
           (path[data.size()] == 0 || path[data.size()] == '\\');
}

// A failed ASSERT leaves only this helper, not the caller, and needs a function that returns void.
void Write(const std::string& relative, size_t bytes)
{
    ASSERT_TRUE(testkit::WriteFileBytes(Root + "\\" + relative, std::string(bytes, 'x'))) << relative;
}

void Folder(const std::string& relative)
{
    CreateDirectoryA((Root + "\\" + relative).c_str(), nullptr);
}

// The walk's result as paths relative to the root, sorted.
std::set<std::string> Found()
{
    // A set drops repeated paths, so a file listed twice would not show here; the tests that care
    // about repeats look at the count or at the list itself.
    std::set<std::string> out;
    for (int i = 0; i < FolderWalkState.count; i++) {
        std::string path = FolderWalkState.list + (size_t)i * WALK_PATH_SIZE;
        // One more than the root's length also skips the backslash after it.
        out.insert(path.substr(Root.size() + 1));
    }
    return out;
}

// ッ is 0x83 0x62: its trail byte is the letter b
const char kTrailB[] = "\x83\x62.png";
// The dot ends the last hex escape; a hex digit in its place would be read as part of that escape.
const char kTrip[] = "\x97\xb7\x8d\x73.png"; // 旅行.png

class FolderWalkTest : public ::testing::Test {
  protected:
    // Built once for all tests of the suite, so a test must not change this tree.
    static void SetUpTestSuite()
    {
        Root = testkit::ScratchFolder("folder-walk");
        Write("a.jpg", 10);
        Write("b.JPG", 2000);
        Write("c.txt", 10);
        // A file without an extension: it passes when no extensions are asked for and fails as
        // soon as a list is given.
        Write("d", 5);
        Write("zero.jpg", 0);
        Write(kTrip, 3000);
        Write(kTrailB, 20);
        Folder("sub");
        Write("sub\\e.jpg", 3000);
        Folder("sub\\RECYCLED"); // no DESKTOP.INI: an ordinary folder
        Write("sub\\RECYCLED\\g.jpg", 10);
        Folder("Recycled");
        Write("Recycled\\DESKTOP.INI", 10);
        Write("Recycled\\f.jpg", 10);
        Folder("data");
        Write("data\\h.jpg", 10);
        Folder("data\\1");
        Write("data\\1\\i.jpg", 10);
    }
    // Set again for every test, because one of them clears it to walk without a shelf.
    void SetUp() override { FolderWalkHost.IsInDataFolder = InTestData; }
    void TearDown() override
    {
        // Repeated here for a test that a failed ASSERT ended in the middle of its walk. The list
        // is then taken and freed, so nothing is carried into the next test.
        EndFolderWalk();
        int n;
        char* list = TakeFolderWalkList(&n);
        FreePtr(&list);
        FolderWalkHost.IsInDataFolder = nullptr;
    }
    // The folder is appended to Root as it stands, so it has to bring its own leading backslash;
    // left empty, the walk starts at the root.
    std::set<std::string> Walk(int recursive, long long minimum, long long maximum, const char* words,
                               const char* extensions, const std::string& folder = "")
    {
        EXPECT_EQ(1, BeginFolderWalk(recursive));
        FolderWalkState.minimumSize = minimum;
        FolderWalkState.maximumSize = maximum;
        SetFolderWalkWords(words);
        SetFolderWalkExtensions(extensions);
        EXPECT_EQ(1, SearchFilesInFolder((Root + folder).c_str()));
        EndFolderWalk();
        return Found();
    }
};

TEST_F(FolderWalkTest, RulesOverOneTree)
{
    const std::string trip = kTrip, trailB = kTrailB;
    // The file c.txt is missing because its extension is on the walk's ignored list.
    const std::set<std::string> top = { "a.jpg", "b.JPG", "d", "zero.jpg", trip, trailB };
    std::set<std::string> all = top;
    all.insert({ "sub\\e.jpg", "sub\\RECYCLED\\g.jpg" });
    // A bound of -1 means none, and sizes count only when both bounds are given and the maximum is
    // not below the minimum. With 10 to 2000, a.jpg (10) and b.JPG (2000) lie exactly on the
    // bounds and the trail-byte name (20) between them; d (5), zero.jpg (0) and the 3000-byte file
    // fall outside, and c.txt has the right size but an ignored extension.
    struct Case {
        const char* what;
        int recursive;
        long long minimum, maximum;
        const char* words;
        const char* extensions;
        std::set<std::string> want;
    } cases[] = {
        { "one level, no conditions: ignored extensions skipped, files without one taken", 0, -1, -1, "", "",
          top },
        { "sub-folders; a recycle bin with DESKTOP.INI and the shelf data skipped", 1, -1, -1, "", "", all },
        { "both bounds, inclusive", 0, 10, 2000, "", "", { "a.jpg", "b.JPG", trailB } },
        { "only a minimum filters nothing", 0, 1000, -1, "", "", top },
        { "only a maximum filters nothing", 0, -1, 100, "", "", top },
        { "maximum below minimum filters nothing", 0, 2000, 10, "", "", top },
        { "zero-byte files meet a bound of 0", 0, 0, 0, "", "", { "zero.jpg" } },
        { "any of the words, ASCII without case", 0, -1, -1, "B;zer", "", { "b.JPG", "zero.jpg" } },
        { "a double-byte word", 0, -1, -1, "\x97\xb7", "", { trip } },
        { "a word never matches a trail byte", 0, -1, -1, "b", "", { "b.JPG" } },
        { "extensions without case; a file without one fails",
          0,
          -1,
          -1,
          "",
          "jpg",
          { "a.jpg", "b.JPG", "zero.jpg" } },
        { "a listed extension beats the ignored list", 0, -1, -1, "", "txt;gif", { "c.txt" } },
        { "words and extensions together",
          1,
          -1,
          -1,
          "e",
          "jpg",
          { "zero.jpg", "sub\\e.jpg" } }, // the word is looked for in the whole name
        { "empty pieces of a list are no words", 0, -1, -1, ";;a;", "", { "a.jpg" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, Walk(c.recursive, c.minimum, c.maximum, c.words, c.extensions)) << c.what;
}

TEST_F(FolderWalkTest, TheShelfDataFolderYieldsNothingEvenWhenChosen)
{
    // The check covers the chosen start folder too, not just folders met on the way down, and the
    // second call starts one level deeper.
    EXPECT_TRUE(Walk(1, -1, -1, "", "", "\\data").empty());
    EXPECT_TRUE(Walk(1, -1, -1, "", "", "\\data\\1").empty());
    // without a shelf the folder is an ordinary one
    FolderWalkHost.IsInDataFolder = nullptr;
    // The extra parentheses keep the comma between the two names from splitting the macro's
    // arguments.
    EXPECT_EQ((std::set<std::string>{ "data\\h.jpg", "data\\1\\i.jpg" }), Walk(1, -1, -1, "", "", "\\data"));
}

TEST_F(FolderWalkTest, SizesAreComparedWhole)
{
    std::string big = testkit::ScratchFolder("folder-walk-big");
    std::string path = big + "\\big.jpg";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER size;
    size.QuadPart = (4LL << 30) + 10; // 4 GiB and 10 bytes: the low 32 bits say 10
    // Moving the file pointer and setting the end there gives the file its length without writing
    // the bytes.
    ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    auto walk = [&](long long minimum, long long maximum) {
        EXPECT_EQ(1, BeginFolderWalk(0));
        FolderWalkState.minimumSize = minimum;
        FolderWalkState.maximumSize = maximum;
        EXPECT_EQ(1, SearchFilesInFolder(big.c_str()));
        int n = FolderWalkState.count;
        EndFolderWalk();
        return n;
    };
    // A comparison of the low 32 bits alone would see 10, which lies within 0 to 100, and would
    // wrongly take the file.
    EXPECT_EQ(0, walk(0, 100)) << "a 4 GiB file is no 10-byte file";
    EXPECT_EQ(1, walk(4LL << 30, 5LL << 30));
    EXPECT_EQ(1, walk(-1, -1));
    DeleteFileA(path.c_str());
}

TEST_F(FolderWalkTest, AListPastItsFirstBlockKeepsEveryPath)
{
    std::string many = testkit::ScratchFolder("folder-walk-many");
    // The division gives the number of paths that fit in one step, so 200 more force the list to
    // grow at least once.
    const int files = WALK_LIST_STEP / WALK_PATH_SIZE + 200;
    for (int i = 0; i < files; i++) {
        char name[32];
        wsprintfA(name, "\\p%05d.jpg", i);
        HANDLE h = CreateFileA((many + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        CloseHandle(h);
    }
    ASSERT_EQ(1, BeginFolderWalk(0));
    ASSERT_EQ(1, SearchFilesInFolder(many.c_str()));
    ASSERT_EQ(files, FolderWalkState.count);
    EXPECT_GE(FolderWalkState.listBytes, (size_t)files * WALK_PATH_SIZE);
    EXPECT_EQ(0u, FolderWalkState.listBytes % WALK_LIST_STEP) << "grows in whole steps";
    std::vector<std::string> names;
    for (int i = 0; i < files; i++)
        names.push_back(FolderWalkState.list + (size_t)i * WALK_PATH_SIZE);
    // Sorting brings equal names together, and unique returns the old end only if there were none;
    // a path lost or doubled while the block grew would show here or in the count.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.end(), std::unique(names.begin(), names.end()));
    EXPECT_EQ(many + "\\p00000.jpg", names.front());
    int n = 0;
    // Taking the list passes its ownership to the caller, who frees it, and sets the walk's own
    // count to 0.
    char* list = TakeFolderWalkList(&n);
    EXPECT_EQ(files, n);
    EXPECT_EQ(0, FolderWalkState.count);
    FreePtr(&list);
    testkit::RemoveTree(many);
}

TEST_F(FolderWalkTest, ALinkBackToItsParentIsNotFollowed)
{
    std::string loop = testkit::ScratchFolder("folder-walk-loop");
    CreateDirectoryA((loop + "\\inner").c_str(), nullptr);
    ASSERT_TRUE(testkit::WriteFileBytes(loop + "\\inner\\one.jpg", "x"));
    std::string link = loop + "\\inner\\back";
    // the program targets older systems: the link function is looked up
    typedef BOOLEAN(WINAPI * MakeLink)(const char*, const char*, DWORD);
    // The step through a plain function pointer type avoids compiler warnings about casting
    // between unlike function types.
    MakeLink make =
        (MakeLink)(void (*)(void))GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkA");
    // Making a link can be refused for lack of rights, and a link that was made may still not lead
    // anywhere. The last condition looks through the link for the inner folder, so the test runs
    // only where following it would really loop.
    if (!make || !make(link.c_str(), loop.c_str(), 1) ||
        GetFileAttributesA((link + "\\inner").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no directory links here";
    ASSERT_EQ(1, BeginFolderWalk(1));
    ASSERT_EQ(1, SearchFilesInFolder(loop.c_str()));
    EXPECT_EQ(1, FolderWalkState.count) << "each file once, and the walk ends";
    // This removes the link and not the folder it points to, so the loop is gone before anything
    // else goes through the tree.
    RemoveDirectoryA(link.c_str());
}

} // namespace
