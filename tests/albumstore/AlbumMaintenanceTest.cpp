// Sorting items and albums, splitting and combining albums (also when a write fails half-way),
// page-count arithmetic, clearing and tidying, and the scrapbook formats.
#include "AlbumStoreFixture.h"
#include "AlbumStoreHost.h"
#include "AlbumBookmarks.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemFiles.h"
#include "AlbumSort.h"
#include "AlbumSplitMerge.h"
#include "AlbumMaintenance.h"
#include "AlbumCommandTargets.h"
#include "AlbumCreation.h"
#include "CoverPicturesTab.h"
#include "Commands.h"
#include "ScrapbookImport.h"
#include "AlbumSearch.h"
#include <stdio.h>
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TestKit.h"
#include <string.h>
#include <algorithm>

namespace {

// Runs the sorting, splitting, combining, clearing, renaming and scrapbook functions on small
// albums in a scratch folder, and checks both the records in memory and the files on disk. A
// typical test builds an album with the fixture's helper, which also writes its index, calls one
// operation, then fetches the record again by number and reads its index before looking at frames,
// because an operation may release the frames or move the record. Failures are provoked by
// blocking the index write. Dialogs are created modeless and driven by messages, and their answer
// is read from MaintenanceDialogChoice or from a variable passed in.
int FakeOpenAlbumWindow(HWND, AlbumRecord* album, int)
{
    return album->items || ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
}

class AlbumMaintenanceTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        // Set after the base setup, so that these values stand whatever it puts there. A test that
        // needs TrashAbm switches it on for itself.
        AlbumStoreHost.OpenAlbumWindow = FakeOpenAlbumWindow;
        ProgramOptions.TrashAbm = 0;
        ProgramOptions.TrashFolder = 0;
        ProgramOptions.Link = 0;
    }
    // count frames, perSpread a spread, the named frames filled (empty names stay empty).
    AlbumRecord* Album(const char* title, int count, int perSpread, const std::vector<std::string>& names)
    {
        AlbumRecord* album = AddAlbum(count, title);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(nullptr, album);
        MakeEmptyFrames(album, count, perSpread);
        for (size_t i = 0; i < names.size(); i++)
            if (!names[i].empty())
                PutItem(album, (int)i, names[i].c_str());
        // The index is on disk before the test starts, so an operation that reads the album from
        // its folder finds the same frames as in memory.
        EXPECT_TRUE(WriteAlbumIndex(album, 0, 0, 1));
        return album;
    }
    std::vector<std::string> Names(AlbumRecord* album)
    {
        std::vector<std::string> out;
        for (int i = 0; i < album->frameCount; i++)
            out.push_back(album->items[i].name);
        return out;
    }
    // A folder takes the name that the index write needs for its temporary file, so the write
    // fails for as long as the folder stands. It stays empty, which lets RemoveDirectoryA take it
    // away again.
    void BlockIndexWrite(int n) { CreateDirectoryA(AlbumFile(n, "MMalbum.tmp").c_str(), nullptr); }
    void UnblockIndexWrite(int n) { RemoveDirectoryA(AlbumFile(n, "MMalbum.tmp").c_str()); }
};

// Gives a file its length by moving the end of file, without writing the bytes, so sizes of
// several gigabytes are quick to make. An existing file is replaced. A failed assertion in here
// leaves this helper but not the calling test.
void SetFileSize(const std::string& path, uint64_t size)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    LARGE_INTEGER at;
    at.QuadPart = (LONGLONG)size;
    ASSERT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
}

void SetWriteTime(const std::string& path, int year, int month, int day)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)year;
    st.wMonth = (WORD)month;
    st.wDay = (WORD)day;
    // File times are in UTC. Noon keeps the calendar day the same in local zones from UTC-12 to
    // just under UTC+12, so tests can compare dates.
    st.wHour = 12;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The null arguments leave the creation and access times as they are.
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

TEST_F(AlbumMaintenanceTest, SortKeysAndDirectionsKeepEmptyFramesLastAndFramesInPlace)
{
    // The three keys give three different orders of the same pictures: a b c by name, b c a by
    // size, c a b by date. A sort by the wrong key therefore cannot pass. Descending reverses the
    // pictures but not the empty frames, which stay at the end.
    struct Case {
        int key, descending;
        std::vector<std::string> expected;
    } cases[] = {
        { SORT_KEY_NAME, 0, { "a.jpg", "b.jpg", "c.jpg", "", "" } },
        { SORT_KEY_NAME, 1, { "c.jpg", "b.jpg", "a.jpg", "", "" } },
        // sizes: b 10, c 20, a 30 bytes
        { SORT_KEY_SIZE, 0, { "b.jpg", "c.jpg", "a.jpg", "", "" } },
        { SORT_KEY_SIZE, 1, { "a.jpg", "c.jpg", "b.jpg", "", "" } },
        // write dates: c 2001, a 2010, b 2099
        { SORT_KEY_FILE_DATE, 0, { "c.jpg", "a.jpg", "b.jpg", "", "" } },
        { SORT_KEY_FILE_DATE, 1, { "b.jpg", "a.jpg", "c.jpg", "", "" } },
    };
    for (const Case& c : cases) {
        AlbumRecord* album = Album("sort", 5, 5, { "b.jpg", "", "a.jpg", "", "c.jpg" });
        int n = GetAlbumNumber(album);
        // Written after the album is built, so that these lengths replace whatever PutItem stored
        // under the names.
        WriteAll(AlbumFile(n, "a.jpg"), std::string(30, 'a'));
        WriteAll(AlbumFile(n, "b.jpg"), std::string(10, 'b'));
        WriteAll(AlbumFile(n, "c.jpg"), std::string(20, 'c'));
        SetWriteTime(AlbumFile(n, "a.jpg"), 2010, 5, 1);
        SetWriteTime(AlbumFile(n, "b.jpg"), 2099, 12, 31);
        SetWriteTime(AlbumFile(n, "c.jpg"), 2001, 1, 1);
        // every frame a place of its own
        for (int i = 0; i < 5; i++) {
            // The left edge and the top of the text box encode the frame's index (frame 3 gets 30
            // and 3), so a layout that moved with its picture would show up below.
            SetSrect(&album->items[i].frameSpec.frame, (int16_t)(10 * i), 20, (int16_t)(10 * i + 5), 30);
            SetSrect(&album->items[i].frameSpec.textBox, 1, (int16_t)i, 2, 3);
        }
        // The address itself is compared after the sort: the block that belonged to frame 2 must
        // turn up at the frame where a.jpg landed.
        void* blockOfA = GetItemThumbnail(album, 2);
        ASSERT_EQ(1, SortAlbumByKey(album, c.key, c.descending));
        EXPECT_EQ(c.expected, Names(album)) << "key " << c.key << " descending " << c.descending;
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(10 * i, album->items[i].frameSpec.frame.left) << "frames stay in place";
            EXPECT_EQ(i, album->items[i].frameSpec.textBox.top);
            EXPECT_EQ(0, album->items[i].frameSpec.page);
            if (!strcmp(album->items[i].name, "a.jpg")) {
                EXPECT_EQ(blockOfA, GetItemThumbnail(album, i)) << "the thumbnail travels with its picture";
            }
        }
        FreeAlbumItems(album);
        DeleteAlbum(nullptr, n);
    }
}

TEST_F(AlbumMaintenanceTest, EqualKeysKeepTheirOrderAndSortedAlbumsAreSaved)
{
    // The rotations 100 to 105 record the starting places. Sorted by name, a (103) comes first,
    // then B (101) and b (105), then the two x (100 and 102) in their old order, and the empty
    // frame last.
    AlbumRecord* album = Album("stable", 6, 4, { "x.jpg", "B.jpg", "x.jpg", "a.jpg", "", "b.jpg" });
    int n = GetAlbumNumber(album);
    for (int i = 0; i < 6; i++)
        album->items[i].rotation = (uint16_t)(100 + i); // tells equal names apart
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    ASSERT_EQ(1, SortAlbumByKey(GetAlbumRecord(n), SORT_KEY_NAME, 0));
    album = GetAlbumRecord(n);
    EXPECT_EQ(nullptr, album->items) << "an album read for the sort is written and let go";
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    EXPECT_EQ((std::vector<std::string>{ "a.jpg", "B.jpg", "b.jpg", "x.jpg", "x.jpg", "" }), Names(album));
    EXPECT_EQ(101, album->items[1].rotation) << "B before b: equal without regard to case";
    EXPECT_EQ(105, album->items[2].rotation);
    EXPECT_EQ(100, album->items[3].rotation) << "the first x stays first";
    EXPECT_EQ(102, album->items[4].rotation);
    EXPECT_EQ(0, album->items[3].frameSpec.page);
    // With four frames a spread, places 0 to 3 are on page 0 and place 4 is on page 2, whichever
    // picture ends up there.
    EXPECT_EQ(2, album->items[4].frameSpec.page) << "pages belong to the places";
}

TEST_F(AlbumMaintenanceTest, SizesPastFourGigabytesAndShotDatesTakenFromThePicture)
{
    AlbumRecord* album = Album("big", 3, 4, { "huge.jpg", "mid.jpg", "small.jpg" });
    int n = GetAlbumNumber(album);
    // Sizes that tell a 64-bit comparison from a 32-bit one. Cut to their low 32 bits they are
    // 1,073,741,824 for huge, 10,485,760 for mid and 5 for small, which would put small before
    // mid.
    SetFileSize(AlbumFile(n, "huge.jpg"), 5ull << 30);
    SetFileSize(AlbumFile(n, "mid.jpg"), 10ull << 20);
    SetFileSize(AlbumFile(n, "small.jpg"), (4ull << 30) + 5); // low 32 bits: 5
    ASSERT_EQ(1, SortAlbumByKey(album, SORT_KEY_SIZE, 0));
    EXPECT_EQ((std::vector<std::string>{ "mid.jpg", "small.jpg", "huge.jpg" }), Names(album));

    // a stamp that is not valid comes from the picture and is kept
    memset(album->items[0].timeStamp, 0, ITEM_TIME_SIZE);
    // The frames now stand in size order, so index 0 is mid.jpg, 1 is small.jpg and 2 is huge.jpg.
    // With mid.jpg dated 2005 by its write time, the order becomes 1999, 2005, 2099.
    memcpy(album->items[1].timeStamp, "20991231235959", ITEM_TIME_SIZE);
    memcpy(album->items[2].timeStamp, "19990101000000", ITEM_TIME_SIZE);
    SetWriteTime(AlbumFile(n, "mid.jpg"), 2005, 6, 7);
    ASSERT_EQ(1, SortAlbumByKey(album, SORT_KEY_SHOT_DATE, 0));
    EXPECT_EQ((std::vector<std::string>{ "huge.jpg", "mid.jpg", "small.jpg" }), Names(album));
    // Just the eight date digits are compared, not the time of day. The stamp is handled by length
    // throughout, without relying on a closing zero.
    EXPECT_EQ(0, memcmp(album->items[1].timeStamp, "20050607", 8))
        << std::string(album->items[1].timeStamp, 14);
}

TEST_F(AlbumMaintenanceTest, AlbumsSortByTitleWithoutRegardToCaseAndStably)
{
    int made = 0;
    for (const char* title : { "bee", "Apple", "apple", "Cherry" }) {
        ASSERT_NE(nullptr, Album(title, 4, 4, {}));
        // The title is written into the album's own folder, so that the last loop can tell whether
        // folder and record still belong together after both sorts.
        ASSERT_TRUE(WriteAll(AlbumFile(made++, "whose.txt"), title));
    }
    ASSERT_EQ(1, SortAlbumsByTitle(nullptr, 20598));
    std::vector<std::string> titles;
    for (int n = 0; n < AlbumTable.count; n++)
        titles.push_back(AlbumTable.records[n].title);
    EXPECT_EQ((std::vector<std::string>{ "Apple", "apple", "bee", "Cherry" }), titles);
    // As the expected lists show, 20598 sorts upwards and 20597 downwards. Apple stays before
    // apple in both, so downwards is not simply the upward list reversed.
    ASSERT_EQ(1, SortAlbumsByTitle(nullptr, 20597));
    titles.clear();
    for (int n = 0; n < AlbumTable.count; n++)
        titles.push_back(AlbumTable.records[n].title);
    EXPECT_EQ((std::vector<std::string>{ "Cherry", "bee", "Apple", "apple" }), titles);
    // the folders went with their records
    for (int n = 0; n < AlbumTable.count; n++)
        EXPECT_EQ(std::string(AlbumTable.records[n].title), ReadAll(AlbumFile(n, "whose.txt")));
}

TEST_F(AlbumMaintenanceTest, SplittingMovesFramesFilesAndBookmarksToANewAlbumAfterIt)
{
    // Four frames a spread, with the cut at frame 8. Frame 8 becomes frame 0 of the new album, and
    // frame 12 becomes frame 4; its page goes from 6 to 2, because the pages are counted again
    // from 0.
    AlbumRecord* album =
        Album("trip", 16, 4, { "a.jpg", "", "", "", "", "", "", "", "i.jpg", "", "", "", "m.jpg" });
    WriteAll(AlbumFile(0, "m.txt"), "memo of m");
    // One bookmark on each side of the cut: the one at frame 1 stays, the one at frame 12 moves
    // and points to 12 - 8 = 4.
    ASSERT_TRUE(AddBookmark(album, "late", 12, 1, 0));
    ASSERT_TRUE(AddBookmark(album, "early", 1, 2, 0));
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    char title[ALBUM_TITLE_SIZE];
    MakeSplitAlbumTitle(album->title, title);
    ASSERT_EQ(1, SeparateAlbum(nullptr, &album, 8, title));
    ASSERT_EQ(2, AlbumTable.count);
    // Both records are fetched by number, since inserting an album may have changed where they
    // are.
    album = GetAlbumRecord(0);
    AlbumRecord* fresh = GetAlbumRecord(1);
    EXPECT_STREQ("trip@", fresh->title);
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    ASSERT_TRUE(ReadAlbumIndex(fresh, READ_INDEX_THUMBNAILS));
    EXPECT_EQ(8, album->frameCount);
    EXPECT_EQ(8, fresh->frameCount);
    EXPECT_STREQ("i.jpg", fresh->items[0].name);
    EXPECT_STREQ("m.jpg", fresh->items[4].name);
    EXPECT_EQ(0, fresh->items[0].frameSpec.page) << "the new album starts on page 0";
    EXPECT_EQ(2, fresh->items[4].frameSpec.page);
    EXPECT_NE(nullptr, GetItemThumbnail(fresh, 4));
    EXPECT_TRUE(Exists(AlbumFile(1, "m.jpg")));
    EXPECT_TRUE(Exists(AlbumFile(1, "m.txt")));
    EXPECT_FALSE(Exists(AlbumFile(0, "m.jpg")));
    EXPECT_FALSE(Exists(AlbumFile(0, "m.txt")));
    EXPECT_TRUE(Exists(AlbumFile(0, "a.jpg")));
    EXPECT_EQ(1, CountBookmarks(album));
    ASSERT_EQ(1, CountBookmarks(fresh));
    // The bookmarks are a fixed set of slots, and a slot with an empty text is unused.
    for (const AlbumBookmark& mark : fresh->bookmarks)
        if (mark.text[0]) {
            EXPECT_STREQ("late", mark.text);
            EXPECT_EQ(4, mark.frame);
        }
}

TEST_F(AlbumMaintenanceTest, AFailedSplitLeavesTheAlbumWhole)
{
    AlbumRecord* album =
        Album("whole", 16, 4, { "a.jpg", "", "", "", "", "", "", "", "i.jpg", "", "", "", "m.jpg" });
    ASSERT_TRUE(AddBookmark(album, "late", 12, 1, 0));
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    // Kept to compare byte for byte: after the failure the old index must read exactly as before.
    std::string before = ReadAll(AlbumFile(0, "MMalbum"));
    BlockIndexWrite(0); // the second write, the old album's cut index, fails
    {
        MessageBoxWatcher boxes;
        EXPECT_EQ(0, SeparateAlbum(nullptr, &album, 8, "whole@"));
        EXPECT_TRUE(boxes.Saw(IDS_PAGE_COUNT_FAILED));
    }
    // The way is cleared before the checks, so that they look at the album's normal folder.
    UnblockIndexWrite(0);
    EXPECT_EQ(1, AlbumTable.count) << "the new album is gone again";
    EXPECT_FALSE(Exists(AlbumFolder(1)));
    album = GetAlbumRecord(0);
    EXPECT_EQ(16, album->frameCount);
    EXPECT_EQ(before, ReadAll(AlbumFile(0, "MMalbum")));
    for (const char* name : { "a.jpg", "i.jpg", "m.jpg" })
        EXPECT_TRUE(Exists(AlbumFile(0, name))) << name;
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    EXPECT_STREQ("m.jpg", album->items[12].name);
    EXPECT_NE(nullptr, GetItemThumbnail(album, 12));
    EXPECT_EQ(1, CountBookmarks(album));
}

TEST_F(AlbumMaintenanceTest, CombiningAppendsFramesWithUniqueNamesAndDeletesTheSource)
{
    Album("target", 8, 4, { "a.jpg", "b.jpg" });
    AlbumRecord* source = Album("source", 8, 4, { "a.jpg", "", "", "", "", "c.jpg" });
    WriteAll(AlbumFile(1, "a.txt"), "memo");
    ASSERT_TRUE(AddBookmark(source, "c", 5, 3, 0));
    ASSERT_TRUE(WriteAlbumIndex(source, 1, 0, 1));
    // The target's frames are released, so the merge has to work from the index on disk rather
    // than from frames already loaded.
    FreeAlbumItems(GetAlbumRecord(0));
    // Album 0 is the target and album 1 the source. The target's 8 frames come first, so source
    // frame 0 becomes frame 8, and frame 5 becomes frame 13 along with its bookmark.
    ASSERT_EQ(1, MergeAlbumInto(nullptr, 0, 1, 0));
    ASSERT_EQ(1, AlbumTable.count);
    AlbumRecord* target = GetAlbumRecord(0);
    ASSERT_TRUE(ReadAlbumIndex(target, READ_INDEX_THUMBNAILS));
    ASSERT_EQ(16, target->frameCount);
    EXPECT_STRNE("a.jpg", target->items[8].name) << "a name taken in the target is made unique";
    EXPECT_TRUE(Exists(AlbumFile(0, target->items[8].name)));
    // The test does not prescribe how the name is made unique. It takes the name the frame was
    // given and swaps the extension to find the memo.
    std::string memo = AlbumFile(0, target->items[8].name);
    memo = memo.substr(0, memo.rfind('.')) + ".txt";
    EXPECT_EQ("memo", ReadAll(memo)) << "the memo follows the new name";
    EXPECT_STREQ("c.jpg", target->items[13].name);
    EXPECT_NE(nullptr, GetItemThumbnail(target, 13));
    EXPECT_FALSE(Exists(AlbumFolder(1)));
    ASSERT_EQ(1, CountBookmarks(target));
    for (const AlbumBookmark& mark : target->bookmarks)
        if (mark.text[0]) {
            EXPECT_EQ(13, mark.frame);
        }
}

TEST_F(AlbumMaintenanceTest, AFailedCombineLeavesBothAlbumsAndTheFrameLimitIsKept)
{
    Album("target", 8, 4, { "a.jpg" });
    Album("source", 8, 4, { "a.jpg", "s.jpg" });
    FreeAlbumItems(GetAlbumRecord(0));
    FreeAlbumItems(GetAlbumRecord(1));
    // Both indexes are kept as they were, because a failed merge must leave neither of them
    // altered.
    std::string target = ReadAll(AlbumFile(0, "MMalbum")), source = ReadAll(AlbumFile(1, "MMalbum"));
    BlockIndexWrite(0);
    {
        MessageBoxWatcher boxes;
        EXPECT_EQ(0, MergeAlbumInto(nullptr, 0, 1, 0));
        EXPECT_TRUE(boxes.Saw(IDS_PAGE_COUNT_FAILED));
    }
    UnblockIndexWrite(0);
    ASSERT_EQ(2, AlbumTable.count);
    EXPECT_EQ(target, ReadAll(AlbumFile(0, "MMalbum")));
    EXPECT_EQ(source, ReadAll(AlbumFile(1, "MMalbum")));
    EXPECT_EQ(8, GetAlbumRecord(0)->frameCount);
    EXPECT_TRUE(Exists(AlbumFile(1, "a.jpg")));
    EXPECT_TRUE(Exists(AlbumFile(1, "s.jpg")));
    EXPECT_FALSE(Exists(AlbumFile(0, "s.jpg"))) << "no copy is left in the target";
    // The name that a renamed copy of the source's a.jpg would have in the target.
    EXPECT_FALSE(Exists(AlbumFile(0, "a(1).jpg")));

    // The limit lies at the largest signed 16-bit number: 20000 + 12768 = 32768 is refused, while
    // 20000 + 12767 = 32767 passes.
    struct Limit {
        int target, source, result;
    } limits[] = { { 20000, 12768, 0 }, { 20000, 12767, 1 } };
    for (const Limit& l : limits) {
        // The counts are changed in the records alone, so no album of that size has to be built.
        GetAlbumRecord(0)->frameCount = l.target;
        GetAlbumRecord(1)->frameCount = l.source;
        MessageBoxWatcher boxes;
        if (!l.result) {
            EXPECT_EQ(0, MergeAlbumInto(nullptr, 0, 1, 0));
            EXPECT_TRUE(boxes.Saw(IDS_FRAME_LIMIT_EXCEEDED));
        } else {
            // within the limit the counts pass; the (tiny) indexes then decide
            MergeAlbumInto(nullptr, 0, 1, 0);
            EXPECT_FALSE(boxes.Saw(IDS_FRAME_LIMIT_EXCEEDED));
        }
    }
}

TEST(AlbumMaintenanceArithmetic, PageCountSplitPointsAndTitles)
{
    // A record on the stack with a local array of frames: the functions tested here just calculate
    // from it, so no shelf or folder is needed.
    AlbumRecord album = {};
    AlbumItemRecord items[12] = {};
    album.items = items;
    album.frameCount = 12; // pages 0, 2, 4, 6, 8, 10 with two frames each
    for (int i = 0; i < 12; i++)
        items[i].frameSpec.page = (uint16_t)(i / 2 * 2);
    // The number asked for is compared with the frames' page numbers. 4 keeps the frames on pages
    // 0, 2 and 4, which are six, and 0 keeps the first two. Past the last page, 10, whole spreads
    // are added: 12 gives (12 - 10) / 2 = 1 spread of 4, so 16 frames. 5 lies inside the album but
    // no frame has that page, hence -1.
    struct Case {
        int pages, perSpread, frames;
    } cases[] = {
        { 15, 6, 12 + 2 * 6 }, // (15 - 10) / 2 = 2 spreads
        { 12, 4, 12 + 4 },     { 10, 4, 12 }, { 4, 4, 6 }, { 0, 4, 2 }, { 5, 4, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.frames, PageCountTarget(&album, c.pages, c.perSpread)) << c.pages;
    // Pages 0, 2, 4 and 6 hold frames 0 to 7, so the next one is 8. No frame is on page 7, and the
    // answer is -1.
    EXPECT_EQ(8, FrameAfterPage(&album, 6));
    EXPECT_EQ(-1, FrameAfterPage(&album, 7));

    char out[ALBUM_TITLE_SIZE];
    MakeSplitAlbumTitle("trip", out);
    EXPECT_STREQ("trip@", out);
    // The two lengths on either side of the edge: 126 bytes leave room for the @ and become 127,
    // while 127 bytes are already full and are returned unchanged.
    std::string longest(127, 'x'), shorter(126, 'y');
    MakeSplitAlbumTitle(longest.c_str(), out);
    EXPECT_EQ(longest, out) << "127 bytes take no @";
    MakeSplitAlbumTitle(shorter.c_str(), out);
    EXPECT_EQ(shorter + "@", out);
}

TEST_F(AlbumMaintenanceTest, ClearingKeepsTheTrashAlbumsNameAndTidyingKeepsOneSpread)
{
    ProgramOptions.TrashAbm = 1;
    AlbumRecord* trash = Album(ProgramText(IDS_TRASH_ALBUM_TITLE).c_str(), 8, 4, { "a.jpg", "b.jpg" });
    // Belongs to no frame; clearing must empty the folder of such files too and leave a fresh
    // index.
    WriteAll(AlbumFile(0, "loose.dat"), "x");
    ASSERT_EQ(1, ClearAlbumContents(nullptr, trash, 0));
    trash = GetAlbumRecord(0);
    EXPECT_EQ(ProgramText(IDS_TRASH_ALBUM_TITLE), trash->title);
    EXPECT_FALSE(Exists(AlbumFile(0, "a.jpg")));
    EXPECT_FALSE(Exists(AlbumFile(0, "loose.dat")));
    EXPECT_TRUE(Exists(AlbumFile(0, "MMalbum")));
    // Clearing may leave the frames loaded or released, and the test accepts both.
    if (!trash->items) {
        ASSERT_TRUE(ReadAlbumIndex(trash, READ_INDEX_THUMBNAILS));
    }
    EXPECT_FALSE(IsItemFilled(trash, 0));
    ProgramOptions.TrashAbm = 0;

    // The counterpart with TrashAbm off: an ordinary album loses its title and gets the default
    // one.
    AlbumRecord* other = Album("holiday", 8, 4, { "c.jpg" });
    ASSERT_EQ(1, ClearAlbumContents(nullptr, other, 0));
    char defaultTitle[ALBUM_TITLE_SIZE];
    GetDefAbmName(ProgramState.Instance, defaultTitle);
    EXPECT_STREQ(defaultTitle, GetAlbumRecord(1)->title);

    // Three spreads with one picture on the first. The two empty spreads go, which leaves 4 of the
    // 12 frames.
    AlbumRecord* tidy = Album("tidy", 12, 4, { "only.jpg" });
    ASSERT_EQ(1, TidyAlbumPages(nullptr, tidy));
    tidy = GetAlbumRecord(2);
    if (!tidy->items) {
        ASSERT_TRUE(ReadAlbumIndex(tidy, READ_INDEX_THUMBNAILS));
    }
    EXPECT_EQ(4, tidy->frameCount) << "one spread stays";
    EXPECT_STREQ("only.jpg", tidy->items[0].name);
}

TEST_F(AlbumMaintenanceTest, RenamingTakesTwoPassesSoThatTakenNamesNeverStandInTheWay)
{
    AlbumRecord* album = Album("names", 4, 4, { "x.jpg", "a000002.jpg", "", "y.bmp" });
    // Each file says whose it is, so the checks can follow contents through the renaming and not
    // just names.
    WriteAll(AlbumFile(0, "x.txt"), "memo of x");
    WriteAll(AlbumFile(0, "x.wav"), "sound of x");
    WriteAll(AlbumFile(0, "x.jpg"), "picture x");
    WriteAll(AlbumFile(0, "a000002.jpg"), "picture two");
    ASSERT_EQ(1, RenameAlbumItemFiles(nullptr, album, "a"));
    // Numbers go to filled frames alone: y.bmp is in the fourth frame but is the third picture, so
    // it becomes a000003 and keeps its extension. x takes a000001 together with its memo and
    // sound.
    EXPECT_EQ((std::vector<std::string>{ "a000001.jpg", "a000002.jpg", "", "a000003.bmp" }), Names(album));
    EXPECT_EQ("picture x", ReadAll(AlbumFile(0, "a000001.jpg")));
    EXPECT_EQ("picture two", ReadAll(AlbumFile(0, "a000002.jpg")));
    EXPECT_EQ("memo of x", ReadAll(AlbumFile(0, "a000001.txt")));
    EXPECT_EQ("sound of x", ReadAll(AlbumFile(0, "a000001.wav")));
    EXPECT_FALSE(Exists(AlbumFile(0, "x.jpg")));
    EXPECT_TRUE(Exists(AlbumFile(0, "a000003.bmp")));
}

TEST(CoverPictures, RatiosAskAndSizesByLoadMethod)
{
    // Loading as is limits the width for a height of 600: a front of 600 comes down to 580, a back
    // of 300 goes up to 310, 400 passes untouched, and a spine of 200 comes down to 125. Just
    // these corrections ask, the back with the front's text. Deforming goes straight to the slot's
    // size. Cutting loads first and trims after: 100 x 1000 is scaled to width 445, so 1000 * 445
    // / 100 = 4450 high, then cut to 600.
    struct Case {
        int method, slot, w, h;
        int changed, ask;
        SIZE load, final;
    } cases[] = {
        { COVER_LOAD_AS_IS,
          COVER_SLOT_FRONT,
          600,
          600,
          1,
          IDS_COVER_RATIO_FRONT,
          { 580, 600 },
          { 580, 600 } },
        { COVER_LOAD_AS_IS, COVER_SLOT_BACK, 300, 600, 1, IDS_COVER_RATIO_FRONT, { 310, 600 }, { 310, 600 } },
        { COVER_LOAD_AS_IS, COVER_SLOT_FRONT, 400, 600, 0, 0, { 400, 600 }, { 400, 600 } },
        { COVER_LOAD_AS_IS,
          COVER_SLOT_SPINE,
          200,
          600,
          1,
          IDS_COVER_RATIO_SPINE,
          { 125, 600 },
          { 125, 600 } },
        { COVER_LOAD_DEFORM, COVER_SLOT_SPINE, 200, 600, 1, 0, { 68, 600 }, { 68, 600 } },
        { COVER_LOAD_CUT, COVER_SLOT_FRONT, 1000, 600, 1, 0, { 1000, 600 }, { 445, 600 } },
        { COVER_LOAD_CUT, COVER_SLOT_FRONT, 100, 1000, 1, 0, { 445, 4450 }, { 445, 600 } },
    };
    for (const Case& c : cases) {
        SIZE load, final;
        // Neither a text id nor 0, so a case that expects 0 proves that the function stored it.
        int ask = -1;
        EXPECT_EQ(c.changed, CoverPictureTarget(c.method, c.slot, c.w, c.h, &load, &final, &ask))
            << c.w << "x" << c.h;
        EXPECT_EQ(c.ask, ask) << c.w << "x" << c.h;
        EXPECT_EQ(c.load.cx, load.cx) << c.w << "x" << c.h;
        EXPECT_EQ(c.load.cy, load.cy) << c.w << "x" << c.h;
        EXPECT_EQ(c.final.cx, final.cx) << c.w << "x" << c.h;
        EXPECT_EQ(c.final.cy, final.cy) << c.w << "x" << c.h;
    }
}

std::string Formatted(int id, int value)
{
    char text[128];
    // The format comes from the program's own texts, so the expected string follows their language
    // and wording.
    snprintf(text, sizeof(text), ProgramText(id).c_str(), value);
    return text;
}

std::string ItemText(HWND dialog, int id)
{
    char text[1024] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

HWND ShowDialog(const char* name, DLGPROC proc, LPARAM lp)
{
    // Modeless, so that the call returns and the test can send messages to the dialog. The caller
    // destroys the window; null means it could not be created.
    HWND dialog = CreateDialogParamA(ProgramState.Instance, name, nullptr, proc, lp);
    if (dialog) {
        ShowWindow(dialog, SW_SHOW);
        // Messages have to run for a moment, or the dialog would not be painted when its
        // screenshot is taken.
        testkit::PumpMessages(300);
    }
    return dialog;
}

TEST_F(AlbumMaintenanceTest, PageSplitCombineAndSearchDialogsShowTheirChoices)
{
    Album("trip", 12, 4, { "a.jpg" }); // pages 0, 2, 4
    Album("other", 8, 4, {});
    AlbumRecord* album = GetAlbumRecord(0);

    HWND dialog = ShowDialog("MODIFYPAGENUMDIALOG", PageCountDlgProc, (LPARAM)album);
    ASSERT_NE(nullptr, dialog);
    // Three spreads of two pages make 6. Two steps up add two pages each and give 10; ten steps
    // down would go far below zero but stop at 2.
    EXPECT_EQ(Formatted(IDS_PAGE_COUNT_VALUE, 6), ItemText(dialog, 10706));
    SendMessageA(dialog, WM_VSCROLL, SB_LINEUP, 0);
    SendMessageA(dialog, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(Formatted(IDS_PAGE_COUNT_VALUE, 10), ItemText(dialog, 10706));
    testkit::SaveScreenshot(dialog, "maint-page-count");
    for (int k = 0; k < 10; k++)
        SendMessageA(dialog, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Formatted(IDS_PAGE_COUNT_VALUE, 2), ItemText(dialog, 10706)) << "never below two pages";
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    // SendMessageA returns after the dialog has handled the button, so the choice can be read at
    // once.
    EXPECT_EQ(0, MaintenanceDialogChoice);
    DestroyWindow(dialog);

    dialog = ShowDialog("SEPARATEALBUMDIALOG", SeparateAlbumDlgProc, (LPARAM)album);
    ASSERT_NE(nullptr, dialog);
    // More steps than there are places to split. With pages 0, 2 and 4 the last possible cut is
    // after page 2, which leaves 4 pages in the old album and gives the choice 2.
    for (int k = 0; k < 5; k++)
        SendMessageA(dialog, WM_VSCROLL, SB_LINEUP, 0);
    std::string text = ItemText(dialog, 10708);
    EXPECT_NE(std::string::npos, text.find("trip@")) << text;
    EXPECT_NE(std::string::npos, text.find(Formatted(IDS_PAGE_COUNT_VALUE, 4)))
        << "at most the last page but one";
    testkit::SaveScreenshot(dialog, "maint-split");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(2, MaintenanceDialogChoice);
    DestroyWindow(dialog);

    dialog = ShowDialog("COMBINEALBUMDIALOG", CombineAlbumsDlgProc, (LPARAM)album);
    ASSERT_NE(nullptr, dialog);
    char entry[256] = "";
    EXPECT_EQ(1, SendDlgItemMessageA(dialog, 10710, CB_GETCOUNT, 0, 0));
    SendDlgItemMessageA(dialog, 10710, CB_GETLBTEXT, 0, (LPARAM)entry);
    char want[256];
    snprintf(want, sizeof(want), ProgramText(IDS_COMBINE_ALBUM_ENTRY).c_str(), "other", 8);
    EXPECT_STREQ(want, entry);
    testkit::SaveScreenshot(dialog, "maint-combine");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    // The entry is the first in the list, at index 0, but the choice is the album's number on the
    // shelf, 1.
    EXPECT_EQ(1, MaintenanceDialogChoice) << "the list skips the dialog's own album";
    DestroyWindow(dialog);

    // The dialog writes its answer through this pointer; starting at -1 shows that the 0 came from
    // the dialog.
    int answer = -1;
    dialog = ShowDialog("ABMSIZEDLG", DuplicateModeDlgProc, (LPARAM)&answer);
    ASSERT_NE(nullptr, dialog);
    testkit::SaveScreenshot(dialog, "maint-duplicate");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(0, answer) << "as it is, at first";
    DestroyWindow(dialog);

    // The from year 2031 is shown as 2030. The to date, 1 January 2030, is then still earlier than
    // 20 May 2030 and is replaced by it. The year would read 2030 either way, so the month, 5, is
    // what proves the move.
    SearchState.from = { 2031, 5, 20 };
    SearchState.to = { 2030, 1, 1 };
    dialog = ShowDialog("SEARCHTEXTDIALOG", SearchTextDlgProc, 0);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("2030", ItemText(dialog, 11851));
    EXPECT_EQ("20", ItemText(dialog, 11855));
    EXPECT_EQ("2030", ItemText(dialog, 11857)) << "an earlier to date moves onto the from date";
    EXPECT_EQ("5", ItemText(dialog, 11859));
    testkit::SaveScreenshot(dialog, "maint-search-text");
    DestroyWindow(dialog);
    dialog = ShowDialog("SRCHFILEDIALOG", SearchFileDlgProc, 0);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("1024", ItemText(dialog, 13570));
    testkit::SaveScreenshot(dialog, "maint-search-file");
    DestroyWindow(dialog);

    // The watcher must exist before the dialog is created, because the message appears during its
    // creation. Four frames at four a spread make a single spread, which leaves nothing to split.
    MessageBoxWatcher boxes;
    Album("two", 4, 4, {});
    dialog = CreateDialogParamA(ProgramState.Instance, "SEPARATEALBUMDIALOG", nullptr, SeparateAlbumDlgProc,
                                (LPARAM)GetAlbumRecord(2));
    EXPECT_TRUE(boxes.Saw(IDS_TWO_PAGE_ALBUM));
    // The dialog may or may not survive its own refusal, so there may be no window to destroy.
    if (dialog)
        DestroyWindow(dialog);
}

// ---- scrapbooks

std::string AtomFile(const char* magic, const std::string& path, uint32_t length, size_t present)
{
    // Ten magic bytes without a closing zero, a path field of 260 bytes padded with zeros, a
    // four-byte length, then the data. The length claimed and the bytes present are separate
    // arguments, so that a file cut short can be made. The path has to fit its field.
    std::string bytes(magic, 10);
    std::string field(260, '\0');
    memcpy(&field[0], path.data(), path.size());
    bytes += field;
    bytes.append((const char*)&length, 4);
    for (size_t k = 0; k < present; k++)
        bytes += (char)(k * 13);
    return bytes;
}

std::string ScrapFile(int claimed, int present)
{
    // The length is given because the signature's eighth byte is a zero, which a plain C string
    // would drop. The claimed count is likewise independent of the records that follow.
    std::string bytes("MMscrap\0", 8);
    bytes.append((const char*)&claimed, 4);
    for (int r = 0; r < present; r++) {
        // The size counts its own four bytes: 4 + 260 for the path + 40 of data = 304.
        int32_t size = 264 + 40;
        bytes.append((const char*)&size, 4);
        std::string path(260, '\0');
        std::string name = "C:\\pictures\\p" + std::to_string(r) + ".jpg";
        memcpy(&path[0], name.data(), name.size());
        bytes += path;
        bytes += std::string(40, (char)r);
    }
    return bytes;
}

TEST_F(AlbumMaintenanceTest, ScrapAtomsBecomeAScrapbookAlbumAndTheFolderIsEmptied)
{
    std::string scrap = root_ + "\\install\\Scrap";
    CreateDirectoryA(scrap.c_str(), nullptr);
    // only other files: no album, but the folder is emptied
    WriteAll(scrap + "\\note.txt", "not an atom");
    // Finding no atoms still counts as success, and no album is made for it.
    ASSERT_EQ(1, ImportScrapAtoms(nullptr));
    EXPECT_EQ(0, AlbumTable.count);
    EXPECT_FALSE(Exists(scrap + "\\note.txt"));

    Album("existing", 8, 4, {});
    // Files 1 and 2 are good and carry the two accepted magics; the other four each fail in a
    // different way.
    WriteAll(scrap + "\\1.scp", AtomFile("Scrap_Atom", "C:\\pics\\one.jpg", 100, 100));
    WriteAll(scrap + "\\2.scp", AtomFile("ScrapAtom1", "C:\\pics\\two.jpg", 50, 50));
    WriteAll(scrap + "\\3.scp", AtomFile("Scrap_Atom", "", 20, 20));                          // no path
    // 0xC001 is 49,153, one more than 0xC000, and the data is really there, so the length alone is
    // the reason to refuse it.
    WriteAll(scrap + "\\4.scp", AtomFile("Scrap_Atom", "C:\\pics\\big.jpg", 0xC001, 0xC001)); // too long
    WriteAll(scrap + "\\5.scp", AtomFile("Scrap_Atom", "C:\\pics\\cut.jpg", 100, 60));        // cut short
    WriteAll(scrap + "\\6.scp", "Scrap_");
    char path[SCRAP_PATH_SIZE];
    // Not null, so that the null checked after the failed read must have been stored by the
    // function.
    void* thumb = (void*)1;
    // Without a path or thumbnail to fill, the magic decides, and the atom with an empty path
    // passes. Once the path is asked for, the same file is refused.
    EXPECT_EQ(1, ReadScrapAtomFile((scrap + "\\3.scp").c_str(), nullptr, nullptr)) << "the magic alone";
    EXPECT_EQ(0, ReadScrapAtomFile((scrap + "\\3.scp").c_str(), path, nullptr));
    EXPECT_EQ(0, ReadScrapAtomFile((scrap + "\\5.scp").c_str(), path, &thumb));
    EXPECT_EQ(nullptr, thumb);

    ASSERT_EQ(1, ImportScrapAtoms(nullptr));
    ASSERT_EQ(2, AlbumTable.count);
    // The scrapbook goes to the front of the shelf and moves the existing album from 0 to 1.
    AlbumRecord* album = GetAlbumRecord(0);
    EXPECT_EQ(ProgramText(IDS_SCRAPBOOK_TITLE), album->title);
    EXPECT_TRUE(IsScrapbookAlbum(album));
    EXPECT_STREQ("existing", GetAlbumRecord(1)->title);
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    std::vector<std::string> linked;
    for (int i = 0; i < album->frameCount; i++)
        if (IsItemFilled(album, i)) {
            EXPECT_EQ(ITEM_KIND_LINKED, album->items[i].kind);
            linked.push_back(album->items[i].name);
        }
    // Which atom lands in which frame is not part of the test, so the names are sorted before they
    // are compared.
    std::sort(linked.begin(), linked.end());
    EXPECT_EQ((std::vector<std::string>{ "C:\\pics\\one.jpg", "C:\\pics\\two.jpg" }), linked);
    // Refused atoms are deleted as well as the imported ones.
    for (const char* name : { "1.scp", "3.scp", "6.scp" })
        EXPECT_FALSE(Exists(scrap + "\\" + name)) << name;
}

TEST_F(AlbumMaintenanceTest, ScrapFilesFillEmptyFramesGrowTheAlbumAndStopAtABadRecord)
{
    std::string file = root_ + "\\book.scb";
    // Five of eight frames are filled, which leaves 5, 6 and 7 empty. Of ten records p0 to p2 go
    // there, p3 opens the added frames at 8, and p9 ends at 14.
    AlbumRecord* album = Album("scraps", 8, 4, { "a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg" });
    int n = GetAlbumNumber(album);

    WriteAll(file, ScrapFile(0, 0));
    EXPECT_TRUE(IsScrapFile(file.c_str()));
    {
        MessageBoxWatcher boxes; // "into the empty frames?" yes
        EXPECT_EQ(1, ImportScrapFile(nullptr, file.c_str(), GetAlbumRecord(n)));
    }
    EXPECT_EQ(8, GetAlbumRecord(n)->frameCount) << "no records, nothing changes";

    WriteAll(file, ScrapFile(10, 10));
    {
        MessageBoxWatcher boxes;
        EXPECT_EQ(1, ImportScrapFile(nullptr, file.c_str(), GetAlbumRecord(n)));
    }
    album = GetAlbumRecord(n);
    // Fifteen frames are the least that hold 5 + 10 pictures; how far the album grows beyond that
    // is left open.
    ASSERT_GE(album->frameCount, 15);
    EXPECT_EQ("C:\\pictures\\p0.jpg", std::string(album->items[5].name)) << "the old empty frames first";
    EXPECT_EQ("C:\\pictures\\p3.jpg", std::string(album->items[8].name));
    EXPECT_EQ("C:\\pictures\\p9.jpg", std::string(album->items[14].name));
    EXPECT_EQ(ITEM_KIND_LINKED, album->items[14].kind);
    EXPECT_STREQ("a.jpg", album->items[0].name);

    // a file that claims more records than it holds: the frames filled so far stay
    AlbumRecord* other = Album("claims", 8, 4, {});
    int m = GetAlbumNumber(other);
    // Six records claimed, two present: frames 0 and 1 are filled before the third record cannot
    // be read. The import reports failure but does not take them back.
    WriteAll(file, ScrapFile(6, 2));
    {
        MessageBoxWatcher boxes;
        EXPECT_EQ(0, ImportScrapFile(nullptr, file.c_str(), GetAlbumRecord(m)));
        EXPECT_TRUE(boxes.Saw(IDS_NOT_SCRAPBOOK_FILE));
    }
    other = GetAlbumRecord(m);
    EXPECT_TRUE(IsItemFilled(other, 1));
    EXPECT_FALSE(IsItemFilled(other, 2));

    // Six bytes, less than the eight of the signature, so the file is refused before any record is
    // read.
    WriteAll(file, "MMscra");
    MessageBoxWatcher boxes;
    EXPECT_FALSE(IsScrapFile(file.c_str()));
    EXPECT_EQ(0, ImportScrapFile(nullptr, file.c_str(), GetAlbumRecord(m)));
    EXPECT_TRUE(boxes.Saw(IDS_NOT_SCRAPBOOK_FILE));
}

} // namespace
