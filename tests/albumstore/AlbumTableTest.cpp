// The album table: appending, inserting, moving and deleting albums keeps records and folders in step.
#include "AlbumStoreFixture.h"
#include "StringIds.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumIndexFormat.h"
#include "ProgramState.h"
#include <string.h>

// The title lives in the record and the marker file in the folder. A move that changed one without
// the other shows up as soon as the two are compared at the same number.
class AlbumTableTest : public AlbumStoreTest {
  protected:
    // Each album's folder carries a file naming the album, so moves can be followed.
    void AddMarkedAlbums(int count)
    {
        // The markers are written to folders 0 and up, so the table has to be empty when this is
        // called.
        for (int i = 0; i < count; i++) {
            std::string title = "album" + std::to_string(i);
            ASSERT_NE(nullptr, AddAlbum(8, title.c_str()));
            WriteAll(AlbumFile(i, "marker"), title);
        }
    }
    void ExpectOrder(const std::vector<std::string>& titles)
    {
        ASSERT_EQ((int)titles.size(), AlbumTable.count);
        for (int i = 0; i < AlbumTable.count; i++) {
            EXPECT_EQ(titles[i], AlbumTable.records[i].title) << i;
            EXPECT_EQ(titles[i], ReadAll(AlbumFile(i, "marker"))) << i;
        }
        // The folder one past the last album must not exist, or a delete or move has left one
        // behind.
        EXPECT_FALSE(Exists(AlbumFolder(AlbumTable.count)));
    }
};

TEST_F(AlbumTableTest, AppendingMakesNumberedFoldersOfWholeSpreads)
{
    struct {
        // Frame counts are rounded up to whole spreads of 8, with at least one spread: 9 becomes
        // 16 and 0 becomes 8.
        int asked, made;
    } counts[] = { { 3, 8 }, { 8, 8 }, { 9, 16 }, { 17, 24 }, { 0, 8 } };
    for (auto& c : counts) {
        AlbumRecord* album = AddAlbum(c.asked);
        ASSERT_NE(nullptr, album);
        int n = AlbumTable.count - 1;
        EXPECT_EQ(c.made, album->frameCount);
        // The index is a header of 4096 bytes and 436 bytes for each frame, so 8 frames make 7584
        // bytes and 24 make 14560.
        EXPECT_EQ(4096u + 436u * c.made, ReadAll(AlbumFile(n, "MMalbum")).size());
    }
    EXPECT_TRUE(Exists(AlbumFolder(0)));
    // the new album's settings are stored with its index
    std::string index = ReadAll(AlbumFile(0, "MMalbum"));
    AlbumIndexHeader header;
    ASSERT_TRUE(ParseAlbumIndexHeader((const uint8_t*)index.data(), index.size(), &header, nullptr));
    EXPECT_EQ(1, header.HideCurl);
    EXPECT_EQ(1, header.ThumbType);
    EXPECT_EQ(32, header.jpegq);
}

TEST_F(AlbumTableTest, AReadOnlyDataFolderAppendsNothing)
{
    ProgramState.DataFolderWritable = 0;
    EXPECT_FALSE(AppendNewAlbum(nullptr, nullptr));
    EXPECT_EQ(0, AlbumTable.count);
    EXPECT_FALSE(Exists(AlbumFolder(0)));
}

TEST_F(AlbumTableTest, AppendingManyAlbumsGrowsTheTableWithoutLosingRecords)
{
    // The number of records that fit into two steps, plus three, needs more than two steps of
    // memory. The table is thus enlarged more than once on the way.
    int many = (int)(2 * ALBUM_TABLE_STEP / sizeof(AlbumRecord)) + 3;
    for (int i = 0; i < many; i++) {
        std::string title = "t" + std::to_string(i);
        ASSERT_NE(nullptr, AddAlbum(8, title.c_str())) << i;
    }
    ASSERT_EQ(many, AlbumTable.count);
    EXPECT_GE(GetPtrLen(AlbumTable.records), (size_t)many * sizeof(AlbumRecord));
    // The block grows by whole steps, so its size stays a multiple of the step and is not fitted
    // to the record count.
    EXPECT_EQ(0u, GetPtrLen(AlbumTable.records) % ALBUM_TABLE_STEP);
    for (int i = 0; i < many; i++)
        ASSERT_EQ("t" + std::to_string(i), AlbumTable.records[i].title);
    EXPECT_EQ(many - 1, GetAlbumNumber(&AlbumTable.records[many - 1]));
}

TEST_F(AlbumTableTest, MovingFollowsWithTheFolders)
{
    AddMarkedAlbums(3);
    // The album is taken out and put in at its target number, and those between close up: 0 to 2
    // turns 0, 1, 2 into 1, 2, 0.
    ASSERT_TRUE(MoveAlbum(0, 2));
    ExpectOrder({ "album1", "album2", "album0" });
    ASSERT_TRUE(MoveAlbum(2, 0));
    ExpectOrder({ "album0", "album1", "album2" });
    ASSERT_TRUE(MoveAlbum(2, 1));
    ExpectOrder({ "album0", "album2", "album1" });
    // Refused are a move onto itself, a target equal to the count and a negative number.
    EXPECT_FALSE(MoveAlbum(1, 1));
    EXPECT_FALSE(MoveAlbum(0, 3));
    EXPECT_FALSE(MoveAlbum(-1, 0));
    // "temp" is the folder where the moving album is parked while the others are renumbered. It
    // has to be gone after a finished move.
    EXPECT_FALSE(Exists(albums_ + "\\temp"));
}

TEST_F(AlbumTableTest, AFailedFolderMoveIsReportedAndLosesNothing)
{
    AddMarkedAlbums(3);
    // The watcher must be running before the move, which reports its failure in a box and would
    // otherwise wait for an answer.
    MessageBoxWatcher boxes;
    // a file where the parking folder "temp" would go keeps the album from leaving its folder
    WriteAll(albums_ + "\\temp", "in the way");
    EXPECT_FALSE(MoveAlbum(2, 0));
    EXPECT_TRUE(boxes.Saw(IDS_ALBUM_FOLDER_MOVE_FAILED));
    // A move that fails at the parking step leaves titles and folders in their old order.
    ExpectOrder({ "album0", "album1", "album2" });
    EXPECT_EQ("in the way", ReadAll(albums_ + "\\temp"));
}

TEST_F(AlbumTableTest, DeletingRenumbersTheLaterFolders)
{
    AddMarkedAlbums(4);
    // Folders 2 and 3 become 1 and 2. The second delete below takes the last album, where nothing
    // has to be renumbered.
    ASSERT_TRUE(DeleteAlbum(nullptr, 1));
    ExpectOrder({ "album0", "album2", "album3" });
    EXPECT_EQ(3, FakeShelfAlbumCount);
    ASSERT_TRUE(DeleteAlbum(nullptr, 2));
    ExpectOrder({ "album0", "album2" });
}

TEST_F(AlbumTableTest, DeletingTheOnlyAlbumLeavesAnEmptyShelf)
{
    AddMarkedAlbums(1);
    ASSERT_TRUE(DeleteAlbum(nullptr, 0));
    EXPECT_EQ(0, AlbumTable.count);
    EXPECT_EQ(0, FakeShelfAlbumCount);
    EXPECT_FALSE(Exists(AlbumFolder(0)));
    EXPECT_TRUE(DeleteAlbum(nullptr, 0)); // an empty table: nothing to do
}

TEST_F(AlbumTableTest, InsertingPlacesTheNewAlbumAndItsFolder)
{
    AddMarkedAlbums(2);
    AlbumRecord model;
    InitAlbumRecord(&model);
    lstrcpynA(model.title, "inserted", sizeof(model.title));
    ASSERT_TRUE(InsertNewAlbumAt(nullptr, 1, &model));
    // The new folder has no marker of its own, so ExpectOrder needs this one. The old folder 1 has
    // already become folder 2 with its marker inside.
    WriteAll(AlbumFile(1, "marker"), "inserted");
    ExpectOrder({ "album0", "inserted", "album1" });
}

TEST_F(AlbumTableTest, AModelWithLoadedItemsDoesNotShareThemWithTheNewAlbum)
{
    AlbumRecord* first = AddAlbum(8, "first");
    MakeEmptyFrames(first, 8, 4);
    PutItem(first, 0, "p.jpg");
    // A plain copy of the record carries the same items and thumbnails pointers as the first
    // album. If the new album kept them, two records would own one block, so the append has to
    // clear them.
    AlbumRecord model = *first;
    ASSERT_TRUE(AppendNewAlbum(nullptr, &model));
    AlbumRecord* copy = GetAlbumRecord(1);
    EXPECT_EQ(nullptr, copy->items);
    EXPECT_EQ(nullptr, copy->thumbnails);
    // The first record is fetched by number because the append may have moved the table.
    EXPECT_NE(nullptr, GetAlbumRecord(0)->items);
}
