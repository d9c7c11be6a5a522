// Shelf folders: dense renumbering at start-up, the active shelf, album folders and names.
#include "ServicesFixture.h"
#include "TestKit.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Bookshelf.h"
#include <gtest/gtest.h>
#include <vector>

using namespace fs_test;

namespace {

// The test's own rule for shelf names: shelf 0 has no number and gives \data, shelf 3 gives
// \data3.
std::string ShelfPath(const std::string& data, int n)
{
    return data + (n ? "\\data" + std::to_string(n) : std::string("\\data"));
}

// Each starting folder holds a marker with its own name, so we can see where it went.
void MakeMarkedFolder(const std::string& data, const std::string& name)
{
    // A failed ASSERT in a helper leaves just the helper; the calling test goes on.
    ASSERT_TRUE(MakeFolder(data + "\\" + name));
    ASSERT_TRUE(WriteText(data + "\\" + name + "\\marker.txt", name));
}

// Lists files and folders alike. Windows matches the mask without regard to case, so "temp*" finds
// TempDir too.
std::vector<std::string> EntriesMatching(const std::string& data, const char* mask)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((data + "\\" + mask).c_str(), &fd);
    // Nothing matched, so there is no search handle to close and the empty list is the answer.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(fd.cFileName);
    while (FindNextFileA(find, &fd));
    FindClose(find);
    return names;
}

struct RenumberCase {
    // Used in the scratch folder's name and, with its dashes replaced, in the test's name, so it
    // must be unique among the cases.
    const char* label;
    std::vector<std::string> folders;  // made in this order
    std::vector<std::string> expected; // marker of shelf 0, 1, 2 ... after InitBookshelves
};

class RenumberTest : public ::testing::TestWithParam<RenumberCase> {};

// The marker files travel with their folders. Reading them back from shelf 0, 1, 2 and so on shows
// which starting folder ended up at which number.
TEST_P(RenumberTest, ShelvesBecomeDenseInOrderAndNoneIsLost)
{
    const RenumberCase& c = GetParam();
    std::string data = testkit::ScratchFolder(std::string("shelves-") + c.label);
    UseDataFolder(data);
    // TempDir begins like the parked shelf folders but is not one, and must come through the
    // renumbering untouched.
    MakeFolder(data + "\\TempDir");
    for (const std::string& f : c.folders)
        MakeMarkedFolder(data, f);

    ASSERT_EQ(1, InitBookshelves());

    // With no folders to start from, one empty shelf is made, so the count is 1 and not 0.
    int expectedCount = c.expected.empty() ? 1 : (int)c.expected.size();
    EXPECT_EQ(expectedCount, ActiveBookshelf.count);
    for (size_t i = 0; i < c.expected.size(); i++)
        EXPECT_EQ(c.expected[i], ReadText(ShelfPath(data, (int)i) + "\\marker.txt")) << "shelf " << i;
    EXPECT_TRUE(IsFolder(ShelfPath(data, 0)));
    // nothing else of the data or temp family is left over
    EXPECT_EQ((size_t)expectedCount, EntriesMatching(data, "data*").size());
    std::vector<std::string> temps = EntriesMatching(data, "temp*");
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(1u, temps.size());
    EXPECT_STREQ("TempDir", temps[0].c_str());
}

// In "gaps", data3 becomes data1 and data7 becomes data2. In "stray-fills-first-gap" number 1 is
// free, so dataOld takes it and data3 moves to data2, behind the stray. Without a shelf 0, data3
// becomes data itself. A folder named temp or temp2 is taken in as a shelf after the numbered
// ones, so its albums are kept.
INSTANTIATE_TEST_SUITE_P(
    Shelves, RenumberTest,
    ::testing::Values(
        RenumberCase{ "gaps", { "data", "data3", "data7" }, { "data", "data3", "data7" } },
        RenumberCase{ "stray-name", { "data", "data1", "dataOld" }, { "data", "data1", "dataOld" } },
        RenumberCase{
            "stray-fills-first-gap", { "data", "data3", "dataOld" }, { "data", "dataOld", "data3" } },
        RenumberCase{ "no-shelf-0", { "data3", "data7" }, { "data3", "data7" } },
        RenumberCase{ "leading-zero", { "data", "data03" }, { "data", "data03" } },
        RenumberCase{ "zero-suffix", { "data", "data0" }, { "data", "data0" } },
        RenumberCase{ "stray-temp", { "data", "temp2" }, { "data", "temp2" } },
        RenumberCase{ "parked-temp", { "data", "data1", "temp" }, { "data", "data1", "temp" } },
        RenumberCase{ "empty", {}, {} }),
    [](const ::testing::TestParamInfo<RenumberCase>& info) {
        // Test names may not contain dashes, so "no-shelf-0" is registered as no_shelf_0.
        std::string name = info.param.label;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

TEST(Bookshelves, StrayFilesGoAndTempDirStays)
{
    std::string data = testkit::ScratchFolder("shelves-files");
    UseDataFolder(data);
    MakeFolder(data + "\\TempDir");
    WriteText(data + "\\TempDir\\work.tmp", "x");
    MakeMarkedFolder(data, "data");
    WriteText(data + "\\data.txt", "stray");
    WriteText(data + "\\temp.bak", "stray");
    // Windows refuses to delete a read-only file, so InitBookshelves has to clear the attribute
    // first.
    SetFileAttributesA((data + "\\data.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // The profile matches neither the data nor the temp names and has to survive the clean-up.
    WriteText(data + "\\Profile.dat", "[common]\r\n");

    ASSERT_EQ(1, InitBookshelves());

    EXPECT_FALSE(Exists(data + "\\data.txt"));
    EXPECT_FALSE(Exists(data + "\\temp.bak"));
    EXPECT_TRUE(Exists(data + "\\TempDir\\work.tmp"));
    EXPECT_TRUE(Exists(data + "\\Profile.dat"));
    EXPECT_EQ(1, ActiveBookshelf.count);
}

struct ActiveCase {
    const char* activebks; // null: key absent
    int expected;
};

TEST(Bookshelves, ActiveShelfComesFromTheProfileOrFallsBackToZero)
{
    // Three shelves exist, so 0 to 2 are valid. "3" is the first number past the end and falls
    // back to 0, as do the negative number, the text and the absent key.
    const ActiveCase cases[] = { { nullptr, 0 }, { "1", 1 },  { "2", 2 }, { "3", 0 },
                                 { "9", 0 },     { "-1", 0 }, { "x", 0 } };
    for (const ActiveCase& c : cases) {
        std::string data = testkit::ScratchFolder("shelves-active");
        UseDataFolder(data);
        MakeFolder(data + "\\TempDir");
        for (int n = 0; n < 3; n++) {
            MakeFolder(ShelfPath(data, n));
            // Each shelf's name carries its number, so the name check below proves that the
            // profile was read from the active shelf's folder and not from another.
            WriteText(ShelfPath(data, n) + "\\BKSPROF.DAT",
                      "[common]\r\nbksname=shelf" + std::to_string(n) + "\r\n");
        }
        if (c.activebks)
            WriteText(data + "\\Profile.dat", std::string("[common]\r\nactivebks=") + c.activebks + "\r\n");

        ASSERT_EQ(1, InitBookshelves());
        // Adds the profile value to any failure message below, since all the cases share these
        // lines.
        SCOPED_TRACE(c.activebks ? c.activebks : "(none)");
        EXPECT_EQ(3, ActiveBookshelf.count);
        EXPECT_EQ(c.expected, ActiveBookshelf.active);
        EXPECT_STREQ(ShelfPath(data, c.expected).c_str(), ActiveBookshelf.shelfFolder);
        // These shelves have no DataDir key, so the albums live in the shelf folder itself.
        EXPECT_STREQ(ShelfPath(data, c.expected).c_str(), ActiveBookshelf.albumFolder);
        EXPECT_STREQ((ShelfPath(data, c.expected) + "\\BKSPROF.DAT").c_str(), ActiveBookshelf.profilePath);
        EXPECT_STREQ(("shelf" + std::to_string(c.expected)).c_str(), ActiveBookshelf.name);
        EXPECT_EQ(-1, ActiveBookshelf.lastFadedIn);
    }
}

TEST(Bookshelves, AlbumFolderFollowsDataDir)
{
    std::string data = testkit::ScratchFolder("shelves-datadir");
    UseDataFolder(data);
    std::string shelf = ShelfPath(data, 0), profile = shelf + "\\BKSPROF.DAT";
    std::string elsewhere = data + "\\My Albums";
    MakeFolder(shelf);
    MakeFolder(elsewhere);
    char out[MAX_PATH], key[MAX_PATH];

    // an existing folder holds the albums
    WriteProfileText("common", "DataDir", elsewhere.c_str(), profile.c_str());
    // The three DataDir cases use the same profile one after the other, each overwriting the key
    // the one before left.
    GetBookshelfAlbumFolder(0, out);
    EXPECT_STREQ(elsewhere.c_str(), out);

    // a folder that went away: back to the shelf folder, the key stays as it was
    std::string gone = data + "\\Gone Away";
    // Since the key is kept, the albums are found there again if the folder comes back.
    WriteProfileText("common", "DataDir", gone.c_str(), profile.c_str());
    GetBookshelfAlbumFolder(0, out);
    EXPECT_STREQ(shelf.c_str(), out);
    ReadProfileText("common", "DataDir", "", key, MAX_PATH, profile.c_str());
    EXPECT_STREQ(gone.c_str(), key);

    // the shelf folder itself, spelt in other case: the key is dropped
    std::string upper = shelf;
    // toupper is undefined for negative values, and a path byte above 0x7F is negative in a signed
    // char, hence the cast.
    for (char& ch : upper)
        ch = (char)toupper((unsigned char)ch);
    WriteProfileText("common", "DataDir", upper.c_str(), profile.c_str());
    GetBookshelfAlbumFolder(0, out);
    EXPECT_STREQ(shelf.c_str(), out);
    // The two spellings name the same folder, so the key says nothing beyond the default and is
    // removed, not just ignored.
    EXPECT_FALSE(ProfileHasKey("common", "DataDir", profile.c_str()));

    // a missing shelf folder is made on the way
    GetBookshelfAlbumFolder(4, out);
    // Shelves 1 to 3 do not exist here. The call makes the folder for the number it is given
    // without asking whether the row is dense.
    EXPECT_STREQ(ShelfPath(data, 4).c_str(), out);
    EXPECT_TRUE(IsFolder(ShelfPath(data, 4)));
}

// A shelf and its temp folder share the same number, so shelf 12 pairs data12 with temp12, and
// shelf 0 has no digits in either name.
TEST(Bookshelves, FolderNamesOfShelvesAndTheirTempFolders)
{
    UseDataFolder("C:\\Data");
    char out[MAX_PATH];
    const struct {
        int n;
        const char* shelf;
        const char* temp;
    } rows[] = { { 0, "C:\\Data\\data", "C:\\Data\\temp" },
                 { 1, "C:\\Data\\data1", "C:\\Data\\temp1" },
                 { 12, "C:\\Data\\data12", "C:\\Data\\temp12" } };
    for (const auto& r : rows) {
        GetBookshelfFolder(r.n, out);
        EXPECT_STREQ(r.shelf, out);
        GetBookshelfTempFolder(r.n, out);
        EXPECT_STREQ(r.temp, out);
    }
}

TEST(Bookshelves, ViewerSetUsesTheDataFolderBesideIt)
{
    // <cd>\ZVIEWER.EXE, <cd>\viewer (the program) and <cd>\data (the shelf)
    std::string cd = testkit::ScratchFolder("shelves-viewer");
    MakeFolder(cd + "\\viewer");
    MakeFolder(cd + "\\data");
    WriteText(cd + "\\ZVIEWER.EXE", "MZ");
    // The data folder is the program's own folder here. In viewer mode the shelf must come from
    // the data folder next to it, not from viewer\data.
    UseDataFolder(cd + "\\viewer");
    ProgramState.ViewerMode = 1;
    ASSERT_EQ(1, InitBookshelves());
    EXPECT_EQ(1, ActiveBookshelf.count);
    EXPECT_STREQ((cd + "\\data").c_str(), ActiveBookshelf.shelfFolder);
    EXPECT_STREQ((cd + "\\data").c_str(), ActiveBookshelf.albumFolder);
    EXPECT_FALSE(Exists(cd + "\\viewer\\data")); // nothing is made on a viewer set
    // The mode is global and would otherwise turn later tests into viewer sets.
    ProgramState.ViewerMode = 0;
}

TEST(Bookshelves, NamesAreShiftJisInTheProfileAndSkippedWhenReadOnly)
{
    std::string data = testkit::ScratchFolder("shelves-name");
    UseDataFolder(data);
    MakeFolder(ShelfPath(data, 1));
    // 家族の本棚 ("the family's shelf")
    const char* name = "\x89\xc6\x91\xb0\x82\xcc\x96{\x92I";
    // SetBookshelfName returns nonzero once the name is written and 0 when the data folder is
    // read-only.
    EXPECT_NE(0, SetBookshelfName(1, name));
    char out[128];
    GetBookshelfName(1, out);
    EXPECT_STREQ(name, out);
    // Reads the raw file to check that the name's bytes stand there unchanged, with no conversion
    // to another encoding.
    std::string file = ReadText(ShelfPath(data, 1) + "\\BKSPROF.DAT");
    EXPECT_NE(std::string::npos, file.find(std::string("bksname=") + name));

    ProgramState.DataFolderWritable = 0;
    EXPECT_EQ(0, SetBookshelfName(1, "other"));
    // The refused write must leave the old name in the profile.
    GetBookshelfName(1, out);
    EXPECT_STREQ(name, out);
    ProgramState.DataFolderWritable = 1;

    // The buffer still holds the previous name, so an empty result shows that the call overwrites
    // it even when there is nothing to read.
    GetBookshelfName(2, out); // no profile at all
    EXPECT_STREQ("", out);
}

TEST(Bookshelves, OpenBookshelfMakesTheFoldersItNeeds)
{
    std::string data = testkit::ScratchFolder("shelves-open");
    UseDataFolder(data);
    ASSERT_EQ(1, InitBookshelves());
    // The folder made by InitBookshelves is taken away again, so OpenBookshelf has to make it
    // anew.
    testkit::RemoveTree(ActiveBookshelf.shelfFolder);
    // Checked beforehand, or the temp folder found after the call would prove nothing.
    ASSERT_FALSE(IsFolder(ProgramState.TempFolder));
    EXPECT_EQ(1, OpenBookshelf(nullptr, 0));
    EXPECT_TRUE(IsFolder(ProgramState.TempFolder));
    EXPECT_TRUE(IsFolder(ActiveBookshelf.shelfFolder));
    EXPECT_TRUE(IsFolder(ActiveBookshelf.albumFolder));
}

} // namespace

// The album store tells the shelf its new album count; the focused book and the scroll position stay inside.
TEST(BookshelfView, AlbumCountKeepsFocusAndScrollInside)
{
    // Focus is a zero-based index, so with 3 books the highest is 2 and a focus of 3 drops to it.
    // With no books it becomes 0, not -1. A focus still in range, such as 2 of 10, is left alone.
    struct Row {
        int focus, scroll, count, expectedFocus;
    } rows[] = {
        { 3, 0, 3, 2 },                  // the last book went
        { 1, 0, 3, 1 }, { 0, 0, 0, 0 },  // an empty shelf
        { 5, 0, 0, 0 }, { 2, 7, 10, 2 }, // nothing to scroll: the position goes back to 0
    };
    for (const Row& r : rows) {
        // The view state is set directly and no window is opened, so each row starts from known
        // values whatever the row before left.
        BookshelfViewState.focusAlbum = r.focus;
        BookshelfViewState.scrollPosition = r.scroll;
        OnShelfAlbumCountChanged(r.count);
        EXPECT_EQ(r.expectedFocus, BookshelfViewState.focusAlbum) << r.focus << " of " << r.count;
        EXPECT_EQ(0, BookshelfViewState.scrollPosition);
        EXPECT_EQ(0, BookshelfViewState.scrollRange);
    }
}
