// Opening a shelf from its album folder: tidying, renumbering, damaged indexes, header clamps,
// legacy keys, painting each book as it is read.
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "AlbumFolderTidy.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "ShelfHost.h"
#include <gtest/gtest.h>
#include <string.h>
#include <vector>

using namespace shelf_test;

namespace {

// Answers the store's message boxes (a damaged index is reported) and counts them.
struct BoxAnswerer {
    // Both counters cross threads: the destructor raises stop and Run polls it, while Run raises
    // seen and the test reads it. Writes go through the Interlocked calls.
    volatile LONG stop = 0, seen = 0;
    HANDLE thread;
    BoxAnswerer() { thread = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    // Run works on this object through a raw pointer, so the thread is asked to stop and waited
    // for before the object goes. The wait ends after 5 seconds at the latest.
    ~BoxAnswerer()
    {
        InterlockedExchange(&stop, 1);
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
    }
    static DWORD WINAPI Run(void* p)
    {
        BoxAnswerer* self = (BoxAnswerer*)p;
        while (!self->stop) {
            // The 50 ms limit brings the loop back to its stop check when no box appears.
            HWND box = WaitForMessageBoxWithout(IDC_PASSWORD_EDIT, 50);
            if (!box)
                continue;
            // Counted before the press, because the press releases the waiting code and the test
            // may read seen at once.
            InterlockedIncrement(&self->seen);
            Press(box, IDOK);
            // Gives the answered box up to a second (100 times 10 ms) to vanish, so that the next
            // search does not find the same box and count it twice.
            for (int i = 0; i < 100 && IsWindow(box); i++)
                Sleep(10);
        }
        return 0;
    }
};

class OpenBookshelfTest : public ::testing::Test {
  protected:
    // The scratch folder carries the test's name, which keeps the tests apart on disc. It has to
    // be set before InitBookshelves, and albums is taken from the shelf that call sets up.
    void SetUp() override
    {
        UseScratchDataFolder(std::string("open-shelf-") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(1, InitBookshelves());
        albums = ActiveBookshelf.albumFolder;
        BookshelfHost = BookshelfHostRecord{};
    }
    // These are program globals that outlive the fixture. A paint hook set by one test would
    // otherwise be called while the next one loads its shelf.
    void TearDown() override
    {
        BookshelfHost = BookshelfHostRecord{};
        ResetAlbumCount();
    }
    // The folder gets a valid index for 8 frames with the given title. Since folders are
    // renumbered on opening, the title is how a test recognises an album afterwards. A failed
    // assertion here leaves this helper, not the calling test.
    void MakeAlbumFolder(const std::string& name, const std::string& title)
    {
        ASSERT_TRUE(MakeFolder(albums + "\\" + name));
        ASSERT_TRUE(testkit::WriteFileBytes(albums + "\\" + name + "\\MMalbum",
                                            IndexBytes(PlainHeader(8, title.c_str()), 8)));
    }
    // Titles in table order. Entry i should belong to the folder AlbumFolder(i) once the shelf has
    // been opened.
    std::vector<std::string> Titles()
    {
        std::vector<std::string> out;
        for (int i = 0; i < AlbumTable.count; i++)
            out.push_back(AlbumTable.records[i].title);
        return out;
    }
    std::string albums;
};

TEST_F(OpenBookshelfTest, RenumbersFoldersByNumberWithOtherNamesLast)
{
    MakeAlbumFolder("0", "zero");
    MakeAlbumFolder("2", "two");
    MakeAlbumFolder("photos", "photos");
    MakeAlbumFolder("5", "five");
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    // The order of the numbers counts, not their values: 0, 2 and 5 become folders 0, 1 and 2, and
    // "photos" takes 3.
    std::vector<std::string> want = { "zero", "two", "five", "photos" };
    EXPECT_EQ(want, Titles());
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(Exists(AlbumFolder(i) + "\\MMalbum")) << i;
    // The old names must be gone, so a copy left behind under "photos" or "5" fails the test.
    EXPECT_FALSE(Exists(albums + "\\photos"));
    EXPECT_FALSE(Exists(albums + "\\5"));
}

TEST_F(OpenBookshelfTest, NumbersThatCollideAllFindAPlace)
{
    // "007" and "7" both read as 7; "1" must move out of the way of "00"
    MakeAlbumFolder("0", "a");
    MakeAlbumFolder("00", "b");
    MakeAlbumFolder("1", "c");
    MakeAlbumFolder("007", "d");
    // Longer than the 18 digits that AlbumFolderSortKey takes as a number, so this folder is
    // ordered like a name, behind the two real sevens and ones.
    MakeAlbumFolder("99999999999999999999999", "e");
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    ASSERT_EQ(5, AlbumTable.count);
    std::vector<std::string> titles = Titles();
    EXPECT_EQ("c", titles[2]);
    EXPECT_EQ("d", titles[3]);
    EXPECT_EQ("e", titles[4]);
    // "0" and "00" share the sort key 0, so their order between themselves is left open and both
    // outcomes pass.
    EXPECT_TRUE((titles[0] == "a" && titles[1] == "b") || (titles[0] == "b" && titles[1] == "a"));
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(Exists(AlbumFolder(i))) << i;
}

TEST_F(OpenBookshelfTest, KeepsStrayFilesAndDeletesOnlyItsOwnLeftovers)
{
    MakeAlbumFolder("0", "album");
    ASSERT_TRUE(testkit::WriteFileBytes(albums + "\\notes.txt", "mine"));
    // Matches the leftover pattern: zl, six hexadecimal digits, .tmp. The next file starts and
    // ends the same way but has "photo" in the middle, so it has to stay.
    ASSERT_TRUE(testkit::WriteFileBytes(albums + "\\zl0A1B2C.tmp", "left over"));
    ASSERT_TRUE(testkit::WriteFileBytes(albums + "\\zlphoto.tmp", "not ours"));
    ASSERT_TRUE(testkit::WriteFileBytes(albums + "\\BKSPROF.DAT", "[common]\r\nbksname=x\r\n"));
    ASSERT_TRUE(MakeFolder(albums + "\\My Pictures"));
    ASSERT_TRUE(testkit::WriteFileBytes(albums + "\\My Pictures\\beach.jpg", "jpeg"));
    ASSERT_TRUE(testkit::WriteFileBytes(AlbumFolder(0) + "\\pic.jpg", "jpeg"));
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    EXPECT_EQ("mine", testkit::ReadFileBytes(albums + "\\notes.txt"));
    EXPECT_TRUE(Exists(albums + "\\zlphoto.tmp"));
    EXPECT_TRUE(Exists(albums + "\\BKSPROF.DAT"));
    EXPECT_FALSE(Exists(albums + "\\zl0A1B2C.tmp"));
    EXPECT_TRUE(Exists(AlbumFolder(0) + "\\pic.jpg"));
    // a folder becomes an album with everything it held
    ASSERT_EQ(2, AlbumTable.count);
    EXPECT_EQ("jpeg", testkit::ReadFileBytes(AlbumFolder(1) + "\\beach.jpg"));
    // The folder came without an index, so opening the shelf has to write one. "My Pictures" is no
    // number and therefore lands behind album 0.
    EXPECT_TRUE(Exists(AlbumFolder(1) + "\\MMalbum"));
}

TEST_F(OpenBookshelfTest, ProtectedFolderIsLeftAloneAndRemovedOnlyWhenEmpty)
{
    std::string name = ProgramText(IDS_PROTECTED_FOLDER);
    // An empty name would turn the paths below into the album folder itself, so the test stops
    // here in that case.
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(MakeFolder(albums + "\\" + name));
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    EXPECT_FALSE(Exists(albums + "\\" + name));
    EXPECT_EQ(0, AlbumTable.count);
    // Second round with a file inside. The folder must now survive, and it must neither get an
    // index nor count as an album.
    ASSERT_TRUE(MakeFolder(albums + "\\" + name));
    ASSERT_TRUE(testkit::WriteFileBytes(albums + "\\" + name + "\\keep.dat", "x"));
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    EXPECT_TRUE(Exists(albums + "\\" + name + "\\keep.dat"));
    EXPECT_FALSE(Exists(albums + "\\" + name + "\\MMalbum"));
    EXPECT_EQ(0, AlbumTable.count);
}

// The system here keeps no read-only mark on folders, so the tree walk is tested on its own.
TEST_F(OpenBookshelfTest, AttributesOfAWholeTreeBecomeNormal)
{
    std::string top = albums + "\\0", inner = top + "\\_BGM_";
    ASSERT_TRUE(MakeFolder(top));
    ASSERT_TRUE(MakeFolder(inner));
    // One file at the top and one a level down, so a walk that does not enter subfolders fails.
    const std::string files[] = { top + "\\pic.jpg", inner + "\\tune.mid" };
    for (const std::string& f : files) {
        ASSERT_TRUE(testkit::WriteFileBytes(f, "x"));
        ASSERT_TRUE(SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    }
    EXPECT_EQ(1, SetAllFileAttributesUnderDir(top.c_str(), FILE_ATTRIBUTE_NORMAL));
    // Just the two bits set above are compared; other attribute bits the system may report do not
    // matter here.
    for (const std::string& f : files)
        EXPECT_EQ(0u, GetFileAttributesA(f.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) << f;
    // A path to a file instead of a folder is answered with 0.
    EXPECT_EQ(0, SetAllFileAttributesUnderDir((top + "\\pic.jpg").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(OpenBookshelfTest, DamagedIndexesAreSetAsideAndTheirAlbumsStand)
{
    MakeAlbumFolder("0", "good");
    std::string foreign = "GIF89a this is no album index at all";
    foreign.resize(5000, 'x');
    ASSERT_TRUE(MakeFolder(AlbumFolder(1)));
    ASSERT_TRUE(testkit::WriteFileBytes(AlbumFolder(1) + "\\MMalbum", foreign));
    ASSERT_TRUE(MakeFolder(AlbumFolder(2)));
    ASSERT_TRUE(testkit::WriteFileBytes(AlbumFolder(2) + "\\MMalbum", ""));
    ASSERT_TRUE(MakeFolder(AlbumFolder(3)));
    // The first 300 bytes of a valid index still hold the title, which is expected to survive
    // below. This album is damaged but not lost, unlike the foreign and the empty index.
    ASSERT_TRUE(testkit::WriteFileBytes(AlbumFolder(3) + "\\MMalbum",
                                        IndexBytes(PlainHeader(8, "cut"), 8).substr(0, 300)));
    ASSERT_TRUE(MakeFolder(AlbumFolder(4))); // named like an album, without an index
    MakeAlbumFolder("5", "last");
    {
        // Lives in its own block so that it answers while OpenBookshelf waits on its box and its
        // thread has ended before the remaining checks.
        BoxAnswerer boxes;
        ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
        EXPECT_EQ(1, boxes.seen) << "one message names every damaged album";
    }
    ASSERT_EQ(6, AlbumTable.count);
    EXPECT_STREQ("good", AlbumTable.records[0].title);
    EXPECT_STREQ("cut", AlbumTable.records[3].title);
    EXPECT_STREQ("last", AlbumTable.records[5].title);
    // The foreign content has to be kept byte for byte under the new name, not just some file
    // called MMalbum.bad.
    EXPECT_EQ(foreign, testkit::ReadFileBytes(AlbumFolder(1) + "\\MMalbum.bad"));
    EXPECT_TRUE(Exists(AlbumFolder(2) + "\\MMalbum.bad"));
    // Albums 1, 2 and 4 had no readable header, so they must get a fresh index of 8 frames, whose
    // size is the header plus 8 entry heads. Album 3 is left out because its header could still be
    // read.
    for (int i : { 1, 2, 4 }) {
        EXPECT_EQ(8, AlbumTable.records[i].frameCount) << i;
        EXPECT_EQ((size_t)(ALBUM_INDEX_HEADER_SIZE + 8 * ALBUM_INDEX_ENTRY_HEAD),
                  testkit::ReadFileBytes(AlbumFolder(i) + "\\MMalbum").size())
            << i;
    }
}

// One header field to spoil and the state expected after loading. The text doubles as the album's
// title, which ties a loaded record to its case. The lambdas capture nothing, so they fit plain
// function pointers.
struct ClampCase {
    void (*spoil)(AlbumIndexHeader*);
    bool (*holds)(const AlbumRecord*);
    const char* what;
};

TEST_F(OpenBookshelfTest, HeaderValuesOutOfRangeAreClamped)
{
    // With -1 the option counts as not set, so the case with JPEG quality 0 has to fall back to
    // 32.
    ProgramOptions.JpegTnQuality = -1;
    // Several limits are tried from both sides: cover style 5 stays while 6 becomes 0, layout 0
    // stays while -1 becomes LAYOUT_TYPE_OWN, and 512 stays while 513 does not. One bad thumbnail
    // side is enough to expect 136 by 96 for the pair.
    const ClampCase cases[] = {
        { [](AlbumIndexHeader* h) { h->frameCount = 0; },
          [](const AlbumRecord* a) { return a->frameCount == 8; }, "no frames" },
        { [](AlbumIndexHeader* h) { h->coverStyle = 6; },
          [](const AlbumRecord* a) { return a->coverStyle == 0; }, "cover style 6" },
        { [](AlbumIndexHeader* h) { h->coverStyle = 5; },
          [](const AlbumRecord* a) { return a->coverStyle == 5; }, "cover style 5 kept" },
        { [](AlbumIndexHeader* h) { h->layoutType = -1; },
          [](const AlbumRecord* a) { return a->layoutType == LAYOUT_TYPE_OWN; }, "layout -1" },
        { [](AlbumIndexHeader* h) { h->layoutType = 0; },
          [](const AlbumRecord* a) { return a->layoutType == 0; }, "layout 0 kept" },
        { [](AlbumIndexHeader* h) { h->mountDesign = 8; },
          [](const AlbumRecord* a) { return a->mountDesign == 3; }, "AbmSfc 8" },
        { [](AlbumIndexHeader* h) { h->thumbWidth = 513; },
          [](const AlbumRecord* a) { return a->thumbWidth == 136 && a->thumbHeight == 96; },
          "thumbnail 513" },
        { [](AlbumIndexHeader* h) { h->thumbHeight = 0; },
          [](const AlbumRecord* a) { return a->thumbWidth == 136 && a->thumbHeight == 96; },
          "thumbnail height 0" },
        { [](AlbumIndexHeader* h) { h->thumbWidth = h->thumbHeight = 512; },
          [](const AlbumRecord* a) { return a->thumbWidth == 512 && a->thumbHeight == 512; },
          "thumbnail 512 kept" },
        { [](AlbumIndexHeader* h) { h->jpegq = 0; }, [](const AlbumRecord* a) { return a->jpegq == 32; },
          "JPEG quality 0" },
        { [](AlbumIndexHeader* h) { h->j2kq = 0; }, [](const AlbumRecord* a) { return a->j2kq == 10; },
          "JPEG 2000 quality 0" },
        { [](AlbumIndexHeader* h) { h->AbmBkTtlF.faceName[0] = 0; },
          [](const AlbumRecord* a) {
              return a->AbmBkTtlF.lfFaceName[0] != 0 && a->AbmBkTtlF.lfWeight == FW_BOLD;
          },
          "no spine font" },
        { [](AlbumIndexHeader* h) { h->windowRect[0] = 11, h->windowRect[3] = 222; },
          [](const AlbumRecord* a) { return a->windowRect.left == 11 && a->windowRect.bottom == 222; },
          "window rectangle copied" },
    };
    int n = 0;
    for (const ClampCase& c : cases) {
        AlbumIndexHeader h = PlainHeader(8, c.what);
        c.spoil(&h);
        // Folders are numbered in case order and without gaps, so opening renames none of them and
        // record i belongs to cases[i].
        std::string folder = albums + "\\" + std::to_string(n++);
        ASSERT_TRUE(MakeFolder(folder));
        ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\MMalbum", IndexBytes(h, 8)));
    }
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    ASSERT_EQ(n, AlbumTable.count);
    for (int i = 0; i < n; i++) {
        EXPECT_TRUE(cases[i].holds(&AlbumTable.records[i])) << cases[i].what;
        // Shows that the record checked above really came from this case's folder.
        EXPECT_STREQ(cases[i].what, AlbumTable.records[i].title);
    }
    // the option's thumbnail quality stands in for 0 when it is set
    ProgramOptions.JpegTnQuality = 55;
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    // Record 9 is the "JPEG quality 0" case, counted from 0, so a case inserted before it shifts
    // this index. The 55 also shows that the first opening did not store its fallback of 32 in the
    // index, since a stored 32 would now be kept.
    EXPECT_EQ(55, AlbumTable.records[9].jpegq);
    ProgramOptions.JpegTnQuality = -1;
}

TEST_F(OpenBookshelfTest, LegacyKeysGoAndTheirValuesReachEveryAlbum)
{
    MakeAlbumFolder("0", "a");
    MakeAlbumFolder("1", "b");
    const char* shelf = ActiveBookshelf.profilePath;
    WriteProfileText("common", "AbmBkFont", "old", shelf);
    WriteProfileText("common", "AbmTxtFont", "old", shelf);
    // The profiles disagree on purpose: the shelf says 0 and the program's profile says 1. The
    // albums must end up with 1, so the shelf's value must not win.
    WriteProfileText("common", "YokoTitle", "0", shelf);
    WriteProfileText("CreatAbm", "YokoTitle", "1", shelf);
    WriteProfileText("common", "YokoTitle", "1", ProgramState.ProfilePath);
    // A program-wide choice that has to move into the ThumbType of both albums. Once handed over,
    // the option is expected to read -1.
    ProgramOptions.JpegThumb = 2;
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    EXPECT_FALSE(ProfileHasKey("common", "AbmBkFont", shelf));
    EXPECT_FALSE(ProfileHasKey("common", "AbmTxtFont", shelf));
    EXPECT_FALSE(ProfileHasKey("common", "YokoTitle", shelf));
    EXPECT_FALSE(ProfileHasKey("common", "YokoTitle", ProgramState.ProfilePath));
    EXPECT_TRUE(ProfileHasKey("CreatAbm", "YokoTitle", shelf)) << "the new-album default stays";
    EXPECT_EQ(-1, ProgramOptions.JpegThumb);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(1, AlbumTable.records[i].YokoTitle);
        EXPECT_EQ(2, AlbumTable.records[i].ThumbType);
    }
    // written into the indexes, so the next start keeps them
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    // By now the legacy keys are gone and JpegThumb is -1, so these values can come from nowhere
    // but the index.
    EXPECT_EQ(1, AlbumTable.records[1].YokoTitle);
    EXPECT_EQ(2, AlbumTable.records[1].ThumbType);
}

// One entry for each paint call, made of the table's count times 1000 plus the book's number: 3002
// means that book 2 was painted while three records existed.
std::vector<int> PaintedCounts;
// The number of calls after which RecordPaint reports that no further book is visible.
int PaintLimit;

// Returns 1 to ask for more books and 0 from the call that reaches the limit. With a limit of 4,
// the fourth call makes the list 4 long, 4 < 4 fails, and painting should stop.
int RecordPaint(int n)
{
    PaintedCounts.push_back(AlbumTable.count * 1000 + n);
    return (int)PaintedCounts.size() < PaintLimit;
}

TEST_F(OpenBookshelfTest, EachBookIsPaintedOnceItsRecordExistsWhileBooksStayVisible)
{
    for (int i = 0; i < 6; i++)
        MakeAlbumFolder(std::to_string(i), "t" + std::to_string(i));
    BookshelfHost.PaintLoadedBook = RecordPaint;
    PaintedCounts.clear();
    PaintLimit = 4;
    // The 1 asks for progress, which turns the painting on. Six albums are there, but the hook
    // declines after four, so a fifth entry would be an error.
    ASSERT_EQ(1, OpenBookshelf(nullptr, 1));
    std::vector<int> want = { 1000, 2001, 3002, 4003 };
    EXPECT_EQ(want, PaintedCounts);
    PaintedCounts.clear();
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    EXPECT_TRUE(PaintedCounts.empty()) << "no painting without progress";
}

TEST_F(OpenBookshelfTest, ReadOnlyDataFolderLoadsWithoutTouchingAnything)
{
    MakeAlbumFolder("0", "a");
    MakeAlbumFolder("1", "b");
    // Number 2 is missing. In a writable folder this album would move down to 2; here it has to
    // stay where it is, and just 0 and 1 are loaded.
    MakeAlbumFolder("3", "d");
    ASSERT_TRUE(MakeFolder(albums + "\\photos"));
    ProgramState.DataFolderWritable = 0;
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    // Put back right after the call, since the flag is a program global and TearDown does not
    // restore it.
    ProgramState.DataFolderWritable = 1;
    EXPECT_EQ(2, AlbumTable.count);
    EXPECT_TRUE(Exists(albums + "\\photos"));
    EXPECT_FALSE(Exists(albums + "\\photos\\MMalbum"));
    EXPECT_TRUE(Exists(albums + "\\3"));
}

TEST_F(OpenBookshelfTest, NewAlbumNeverWritesOverAnIndexThatIsThere)
{
    MakeAlbumFolder("0", "precious");
    std::string before = testkit::ReadFileBytes(AlbumFolder(0) + "\\MMalbum");
    AlbumTable.count = 0; // as if the shelf had not been read
    // With a count of 0 the new album would go to folder 0, which already holds an index, so the
    // call must refuse and write nothing.
    EXPECT_EQ(0, AppendNewAlbum(nullptr, nullptr));
    EXPECT_EQ(before, testkit::ReadFileBytes(AlbumFolder(0) + "\\MMalbum"));
    // The same rule one level lower, with the folder named directly and no album table involved.
    EXPECT_EQ(0, CreateNewAlbumProfile(AlbumFolder(0).c_str(), 8, "other", 0, 7, 3));
    EXPECT_EQ(before, testkit::ReadFileBytes(AlbumFolder(0) + "\\MMalbum"));
    ASSERT_EQ(1, OpenBookshelf(nullptr, 0));
    // After a real read the count is 1, so the next number is free and the same call succeeds.
    EXPECT_EQ(1, AppendNewAlbum(nullptr, nullptr));
    EXPECT_EQ(2, AlbumTable.count);
}

TEST_F(OpenBookshelfTest, ShelfDataMovesOutWithoutItsProfileAndNeverOverwrites)
{
    MakeAlbumFolder("0", "a");
    MakeAlbumFolder("1", "b");
    ASSERT_TRUE(testkit::WriteFileBytes(albums + "\\1\\pic.jpg", "jpeg"));
    ASSERT_TRUE(testkit::WriteFileBytes(albums + "\\BKSPROF.DAT", "[common]\r\nbksname=x\r\n"));
    std::string outside = testkit::ScratchFolder("shelf-data-outside");
    // An empty folder is enough to block album 0. The move must then be refused as a whole: album
    // 1, which has no rival outside, stays as well.
    ASSERT_TRUE(MakeFolder(outside + "\\0"));
    {
        BoxAnswerer boxes;
        EXPECT_EQ(0, MoveBookshelfData(albums.c_str(), outside.c_str())) << "a folder 0 is there already";
        EXPECT_EQ(1, boxes.seen);
    }
    EXPECT_TRUE(Exists(albums + "\\1\\pic.jpg"));
    EXPECT_FALSE(Exists(outside + "\\0\\MMalbum"));
    RemoveDirectoryA((outside + "\\0").c_str());
    // The target lies inside the source. No BoxAnswerer runs here, so a message box would leave
    // the test waiting.
    EXPECT_EQ(0, MoveBookshelfData(albums.c_str(), (albums + "\\1").c_str())) << "into itself";
    ASSERT_EQ(1, MoveBookshelfData(albums.c_str(), outside.c_str()));
    EXPECT_EQ("jpeg", testkit::ReadFileBytes(outside + "\\1\\pic.jpg"));
    EXPECT_TRUE(Exists(outside + "\\0\\MMalbum"));
    // The shelf's profile belongs to its place, not to the albums: it stays behind while the
    // numbered folders leave.
    EXPECT_FALSE(Exists(outside + "\\BKSPROF.DAT"));
    EXPECT_TRUE(Exists(albums + "\\BKSPROF.DAT"));
    EXPECT_FALSE(Exists(albums + "\\0"));
    EXPECT_FALSE(Exists(albums + "\\1"));
    testkit::RemoveTree(outside);
}

TEST_F(OpenBookshelfTest, LongShelfNameIsCutAtACharacterBoundary)
{
    std::string name;
    name += 'x'; // so that the double-byte characters straddle the 127-byte cut
    for (int i = 0; i < 80; i++)
        name += "\x96\x7b"; // 本
    // Written straight into the profile, so the cut has to happen while the name is read.
    ASSERT_TRUE(testkit::WriteFileBytes(ActiveBookshelf.profilePath, "[common]\r\nbksname=" + name + "\r\n"));
    // Room for 127 bytes and the terminator.
    char out[128];
    GetBookshelfName(0, out);
    // The x and 63 double-byte characters make 1 + 126 = 127 bytes, so the limit falls between two
    // characters and nothing more is lost.
    EXPECT_EQ(name.substr(0, 127), std::string(out));
    // Swapping the x for a double-byte character makes the length even: 63 characters fill 126
    // bytes, and byte 127 would be the first half of the next one, so it is dropped.
    name = "\x96\x7b" + name.substr(1);
    ASSERT_TRUE(testkit::WriteFileBytes(ActiveBookshelf.profilePath, "[common]\r\nbksname=" + name + "\r\n"));
    GetBookshelfName(0, out);
    EXPECT_EQ(name.substr(0, 126), std::string(out)) << "half a character is not kept";
}

TEST(AlbumFolderNames, SortKeysAndLeftoverNames)
{
    // The key handed to the next name that is no number. It goes up with each use, so such names
    // keep the order in which they are asked for.
    uint64_t next = 10000;
    EXPECT_EQ(0u, AlbumFolderSortKey("0", &next));
    EXPECT_EQ(42u, AlbumFolderSortKey("0042", &next));
    EXPECT_EQ(10000u, AlbumFolderSortKey("photos", &next));
    EXPECT_EQ(10001u, AlbumFolderSortKey("12a", &next));
    EXPECT_EQ(10002u, AlbumFolderSortKey("-3", &next));
    // 19 digits are no longer read as a number, while the 18 digits in the next line are.
    EXPECT_EQ(10003u, AlbumFolderSortKey("1234567890123456789", &next));
    EXPECT_EQ(123456789012345678u, AlbumFolderSortKey("123456789012345678", &next));
    // The pattern ignores case, and ~zlwtest.tmp is accepted as a fixed name.
    const char* ours[] = { "zl0A1B2C.tmp", "ZLFFFFFF.TMP", "~zlwtest.tmp" };
    for (const char* n : ours)
        EXPECT_TRUE(IsOwnLeftoverFileName(n)) << n;
    // Near misses: five digits instead of six, a G that is not hexadecimal, and a further
    // extension behind .tmp.
    const char* theirs[] = { "zl0A1B2.tmp", "zl0A1B2G.tmp", "zl0A1B2C.tmp.jpg",
                             "photo.tmp",   "BKSPROF.DAT",  "MMalbum.tmp" };
    for (const char* n : theirs)
        EXPECT_FALSE(IsOwnLeftoverFileName(n)) << n;
}

} // namespace
