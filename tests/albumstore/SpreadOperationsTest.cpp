// Spread operations: re-laying, inserting, deleting and copying spreads, counted in frames and pages.
#include "AlbumStoreFixture.h"
#include "StringIds.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "SpreadOperations.h"
#include "AlbumView.h"
#include <string.h>

// Fixture for changing the spreads of an album. Tests build an album of known shape with
// AlbumWithItems, run one operation and compare the frame count, the result of Pages() and the
// item names. Items left in memory are released with FreeAlbumItems at the end of a test.
class SpreadOperationsTest : public AlbumStoreTest {
  protected:
    // Makes the given number of frames, perSpread to a spread, and fills the first ones with
    // item0.jpg, item1.jpg and so on. The number in a name is the frame's original index, which
    // lets a test see where an item has moved. items must not exceed frames.
    AlbumRecord* AlbumWithItems(int frames, int perSpread, int items)
    {
        AlbumRecord* album = AddAlbum(8);
        MakeEmptyFrames(album, frames, perSpread);
        for (int i = 0; i < items; i++)
            PutItem(album, i, ("item" + std::to_string(i) + ".jpg").c_str());
        return album;
    }
    // Lists the page of each frame in order. A spread covers two pages and its frames carry the
    // first of them, so the values step 0, 2, 4.
    static std::vector<int> Pages(const AlbumRecord* album)
    {
        std::vector<int> pages;
        for (int i = 0; i < album->frameCount; i++)
            pages.push_back(album->items[i].frameSpec.page);
        return pages;
    }
};

TEST_F(SpreadOperationsTest, RelayoutCountsWholeSpreads)
{
    struct {
        // n is the number of frames in the layout, pages the wanted page count (0 keeps the
        // present length), count the present frames, and lastFilled the last used index or -1. The
        // result is rounded up to whole spreads: 9 frames at 4 each give 12, and 6 pages are 3
        // spreads, also 12. One page still needs a full spread. With n at 0 the count comes back
        // unchanged.
        int n, pages, count, lastFilled, expected;
    } cases[] = {
        { 4, 0, 9, 8, 12 },  { 4, 0, 8, 3, 8 },  { 4, 2, 16, 2, 4 },
        { 4, 6, 4, -1, 12 }, { 4, 1, 4, -1, 4 }, { 4, 2, 9, 8, 12 }, // filled frames are never dropped
        { 3, 0, 1, -1, 3 },  { 0, 0, 9, 8, 9 },
    };
    for (auto& c : cases)
        EXPECT_EQ(c.expected, GetRelayoutFrameCount(c.n, c.pages, c.count, c.lastFilled))
            << c.n << " " << c.pages << " " << c.count << " " << c.lastFilled;
}

TEST_F(SpreadOperationsTest, RelayingNineItemsGivesThreeSpreadsOfTheBuiltInFrames)
{
    AlbumRecord* album = AlbumWithItems(9, 9, 9);
    // The album has no PageCfg, so the four built-in frames are used. All nine items sat on one
    // spread before and are now spread over three.
    ASSERT_TRUE(ApplyPageLayout(album, 0, 0));
    ASSERT_EQ(12, album->frameCount);
    EXPECT_EQ((std::vector<int>{ 0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4 }), Pages(album));
    for (int i = 0; i < 9; i++)
        EXPECT_EQ("item" + std::to_string(i) + ".jpg", album->items[i].name);
    // Frames 9 to 11 only fill up the last spread and must be empty.
    EXPECT_FALSE(IsItemFilled(album, 9));
    // Item 7 takes the position of built-in frame 7 % 4 = 3.
    EXPECT_EQ(667, album->items[7].frameSpec.frame.left);
    FreeAlbumItems(album);
}

TEST_F(SpreadOperationsTest, RelayingToFewerPagesKeepsEveryFilledFrame)
{
    AlbumRecord* album = AlbumWithItems(9, 9, 9);
    ASSERT_TRUE(ApplyPageLayout(album, 1, 2));
    // Two pages would hold only 4 frames, but index 8 is filled, so the album stops shrinking at
    // the spread that contains it.
    ASSERT_EQ(12, album->frameCount);
    EXPECT_TRUE(IsItemFilled(album, 8));
    EXPECT_EQ(0, memcmp(&album->items[5].frameSpec.font, &album->AbmTxtF, sizeof(StoredLogFont)));
    FreeAlbumItems(album);
    AlbumRecord* empty = AlbumWithItems(16, 4, 2);
    ASSERT_TRUE(ApplyPageLayout(empty, 0, 2));
    // Here the last filled index is 1, so nothing stands in the way of the requested single spread
    // of 4 frames.
    EXPECT_EQ(4, empty->frameCount);
    FreeAlbumItems(empty);
}

TEST_F(SpreadOperationsTest, AClosedAlbumIsLoadedRelaidAndWrittenBack)
{
    AlbumRecord* album = AlbumWithItems(8, 4, 5);
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    // Writing the index has released the items, which is the closed state this test needs.
    ASSERT_EQ(nullptr, album->items);
    ASSERT_TRUE(ApplyPageLayout(album, 0, 0));
    // The operation leaves the album as it found it: items loaded for the work are released again,
    // and the result is on disk. There is nothing to free here.
    EXPECT_EQ(nullptr, album->items);
    EXPECT_EQ(8, album->frameCount);
    // 8 frames with 5 filled leave 3 empty, counted on the closed album. The relay has therefore
    // kept the items.
    EXPECT_EQ(3, CountEmptyFrames(nullptr, album));
}

TEST_F(SpreadOperationsTest, InsertingOnTheFirstSpreadMovesEveryFrameUpOneSpread)
{
    AlbumRecord* album = AlbumWithItems(8, 4, 6);
    // spreadFirstItem selects the current spread by the index of its first frame. The new spread
    // goes in at that index, ahead of the frames already there.
    album->spreadFirstItem = 0;
    ASSERT_TRUE(InsertLayoutSpread(album, nullptr, 0));
    ASSERT_EQ(12, album->frameCount);
    EXPECT_EQ((std::vector<int>{ 0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4 }), Pages(album));
    for (int i = 0; i < 4; i++)
        EXPECT_FALSE(IsItemFilled(album, i));
    // A null path means the built-in frames, and 170 is the left side of the second one.
    EXPECT_EQ(170, album->items[1].frameSpec.frame.left);
    EXPECT_EQ("item0.jpg", std::string(album->items[4].name));
    // Frame 9 is the former item 5, the last filled one (5 + 4). Its thumbnail has to move along
    // with the record.
    EXPECT_NE(nullptr, GetItemThumbnail(album, 9));
    FreeAlbumItems(album);
}

TEST_F(SpreadOperationsTest, InsertedLayoutRecordsLoseTheirContent)
{
    AlbumRecord* album = AlbumWithItems(4, 2, 0);
    // The smallest usable layout: signature, a frame count of 2 at offset 16 and two records, with
    // no preview and no patterns.
    std::string layout(8224 + 2 * 432, '\0');
    memcpy(&layout[0], "zelmio_pagecfg01", 16);
    int32_t two = 2;
    memcpy(&layout[16], &two, 4);
    AlbumItemRecord* r = (AlbumItemRecord*)&layout[8224];
    // The first record is given a name, a thumbnail value and a sound flag, none of which may
    // reach the album. A thumbnail value read from a file refers to nothing the album holds, so it
    // has to be reset to 0.
    FillRecord(r, "leftover.jpg");
    r->thumbnail = 0xABCDEF;
    SetFrameFlag(r, FRAME_FLAG_SOUND, 1);
    SetFrameFlag(r, FRAME_FLAG_SHADOW, 1);
    SetSrect(&r->frameSpec.frame, 1, 2, 3, 4);
    std::string path = root_ + "\\two.zll";
    WriteAll(path, layout);
    // The new frames take indexes 2 and 3, and the old second spread moves to 4 and 5 on page 4.
    album->spreadFirstItem = 2;
    ASSERT_TRUE(InsertLayoutSpread(album, path.c_str(), 0));
    ASSERT_EQ(6, album->frameCount);
    EXPECT_EQ((std::vector<int>{ 0, 0, 2, 2, 4, 4 }), Pages(album));
    EXPECT_STREQ("", album->items[2].name);
    EXPECT_EQ(0u, album->items[2].thumbnail);
    EXPECT_EQ(0, GetFrameFlag(&album->items[2], FRAME_FLAG_SOUND));
    // The shadow belongs to the layout and is kept, while the sound flag belongs to an item and is
    // cleared.
    EXPECT_EQ(1, GetFrameFlag(&album->items[2], FRAME_FLAG_SHADOW));
    EXPECT_EQ(3, album->items[2].frameSpec.frame.right);
    // a cut source changes nothing
    WriteAll(path, layout.substr(0, 8224 + 432 + 10));
    // The source has to be checked in full before the album is touched, or a refusal would leave
    // it half changed.
    EXPECT_FALSE(InsertLayoutSpread(album, path.c_str(), 0));
    EXPECT_EQ(6, album->frameCount);
    FreeAlbumItems(album);
}

TEST_F(SpreadOperationsTest, DeletingSpreads)
{
    // a middle spread: its files go, later spreads move down a spread
    AlbumRecord* album = AlbumWithItems(12, 4, 12);
    // Selects the middle spread, which holds items 4 to 7.
    album->spreadFirstItem = 4;
    ASSERT_TRUE(DeleteCurrentSpread(album, 0));
    ASSERT_EQ(8, album->frameCount);
    EXPECT_EQ((std::vector<int>{ 0, 0, 0, 0, 2, 2, 2, 2 }), Pages(album));
    // Items move down by four places but keep their names, so their files stay where they are.
    EXPECT_EQ("item8.jpg", std::string(album->items[4].name));
    EXPECT_FALSE(Exists(AlbumFile(0, "item5.jpg")));
    EXPECT_TRUE(Exists(AlbumFile(0, "item8.jpg")));
    // the last spread: the album is cut there
    album->spreadFirstItem = 4;
    // Index 4 now starts the last spread, holding the original items 8 to 11, so item9.jpg must
    // disappear.
    ASSERT_TRUE(DeleteCurrentSpread(album, 0));
    EXPECT_EQ(4, album->frameCount);
    EXPECT_FALSE(Exists(AlbumFile(0, "item9.jpg")));
    // the only spread: its contents are cleared, the frames stay
    album->spreadFirstItem = 0;
    ASSERT_TRUE(DeleteCurrentSpread(album, 0));
    // An album keeps at least one spread, so here the deletion empties frames instead of removing
    // them.
    EXPECT_EQ(4, album->frameCount);
    for (int i = 0; i < 4; i++)
        EXPECT_FALSE(IsItemFilled(album, i));
    EXPECT_FALSE(Exists(AlbumFile(0, "item0.jpg")));
    FreeAlbumItems(album);
}

TEST_F(SpreadOperationsTest, DeclinedDeletionChangesNothing)
{
    AlbumRecord* album = AlbumWithItems(8, 4, 8);
    MessageBoxWatcher boxes(false);
    album->spreadFirstItem = 0;
    // The second argument asks for confirmation, and the watcher answers no. The result is still
    // true, so success does not mean that a spread was deleted; only the frame count shows that.
    ASSERT_TRUE(DeleteCurrentSpread(album, 1));
    EXPECT_EQ(8, album->frameCount);
    EXPECT_TRUE(Exists(AlbumFile(0, "item0.jpg")));
    EXPECT_TRUE(boxes.Saw(IDS_FEWER_PAGES_KEEP_LINKED));
    FreeAlbumItems(album);
}

TEST_F(SpreadOperationsTest, CopyingAThreeFrameSpreadGrowsTheFollowingFramesToWholeSpreads)
{
    AlbumRecord* album = AddAlbum(8);
    MakeEmptyFrames(album, 10, 3); // pages 0,0,0,2,2,2,4,4,4,6
    // Gives the source spread positions that are easy to recognise: lefts 0, 100 and 200.
    for (int i = 0; i < 3; i++)
        SetSrect(&album->items[i].frameSpec.frame, 100 * i, 50, 100 * i + 80, 450);
    SetFrameFlag(&album->items[1], FRAME_FLAG_VERTICAL, 1);
    PutItem(album, 4, "keep.jpg");
    // Frame 4 is the second frame of its spread (4 % 3 = 1), so its model is source frame 1, which
    // is vertical. The memo flag is its own.
    SetFrameFlag(&album->items[4], FRAME_FLAG_MEMO, 1);
    album->spreadFirstItem = 0;
    ASSERT_TRUE(ApplySpreadLayoutToFollowing(album, 0));
    // Seven frames follow the first spread, and they are rounded up to nine to complete the last
    // one: 3 + 9 = 12.
    ASSERT_EQ(12, album->frameCount); // 9 following frames
    EXPECT_EQ((std::vector<int>{ 0, 0, 0, 2, 2, 2, 4, 4, 4, 6, 6, 6 }), Pages(album));
    EXPECT_EQ(100, album->items[4].frameSpec.frame.left);
    // Frame 11 was added by the rounding and has its place too: 11 % 3 = 2, so its left is 200.
    EXPECT_EQ(200, album->items[11].frameSpec.frame.left);
    EXPECT_EQ("keep.jpg", std::string(album->items[4].name));
    // Layout flags come from the source frame while item flags stay with the item, so frame 4 ends
    // up with both. Frame 3 follows source frame 0 and must not become vertical.
    EXPECT_EQ(1, GetFrameFlag(&album->items[4], FRAME_FLAG_VERTICAL));
    EXPECT_EQ(1, GetFrameFlag(&album->items[4], FRAME_FLAG_MEMO));
    EXPECT_EQ(0, GetFrameFlag(&album->items[3], FRAME_FLAG_VERTICAL));
    FreeAlbumItems(album);
}
