// Frame records: text boxes, frame flags, thumbnails beside the item array.
#include "AlbumStoreFixture.h"
#include <string.h>

// Checks the helpers that work on single frame records and on an album's item array. The text box
// and flag tests use zeroed records on the stack, so a field that changes was changed by the call
// under test. The album tests take a real album from the fixture, because thumbnail lookup depends
// on the album and the frame number and not on the record alone.
struct TextBoxCase {
    int16_t frame[4];
    int16_t expected[4];
};

TEST(SetDefaultItemTextBox, TakesTheFirstPlaceThatFits)
{
    // Numbers run left, top, right, bottom. The box is 200 units deep and normally 32 away from
    // the frame: in the first row it starts at 500 + 32 = 532 and ends at 732, in the second it
    // starts at 600 - 32 - 200 = 368. The touching rows drop the gap. In the last row 32760 + 32 =
    // 32792 does not fit 16 bits and becomes 32792 - 65536 = -32744.
    const TextBoxCase cases[] = {
        { { 100, 100, 500, 600 }, { 532, 100, 732, 600 } },     // right
        { { 600, 100, 900, 600 }, { 368, 100, 568, 600 } },     // left
        { { 0, 100, 1000, 600 }, { 0, 632, 1000, 832 } },       // below
        { { 0, 400, 1000, 900 }, { 0, 168, 1000, 368 } },       // above
        { { 50, 0, 900, 1000 }, { 900, 0, 1100, 1000 } },       // touching on the right
        { { 100, 0, 1000, 1000 }, { -100, 0, 100, 1000 } },     // touching on the left
        { { 0, 0, 1000, 950 }, { 0, 950, 1000, 1150 } },        // touching below
        { { 0, 50, 1000, 1000 }, { 0, -150, 1000, 50 } },       // touching above
        { { 0, 0, 1000, 1000 }, { 11, 22, 33, 44 } },           // nothing fits: unchanged
        { { 32700, 0, 32760, 10 }, { -32744, 0, -32544, 10 } }, // signed 16-bit: R + 132 wraps below 1000
    };
    for (const TextBoxCase& c : cases) {
        AlbumItemRecord record;
        memset(&record, 0, sizeof(record));
        SetSrect(&record.frameSpec.frame, c.frame[0], c.frame[1], c.frame[2], c.frame[3]);
        // Four distinct marker values show whether the box was written at all; the full-page row
        // expects them back.
        SetSrect(&record.frameSpec.textBox, 11, 22, 33, 44);
        SetDefaultItemTextBox(&record);
        const Srect& b = record.frameSpec.textBox;
        EXPECT_EQ(c.expected[0], b.left) << c.frame[0] << "," << c.frame[1];
        EXPECT_EQ(c.expected[1], b.top) << c.frame[0] << "," << c.frame[1];
        EXPECT_EQ(c.expected[2], b.right) << c.frame[0] << "," << c.frame[1];
        EXPECT_EQ(c.expected[3], b.bottom) << c.frame[0] << "," << c.frame[1];
    }
}

TEST(ItemTextBox, HidingComplementsAndShowingRestores)
{
    AlbumItemRecord record;
    memset(&record, 0, sizeof(record));
    SetSrect(&record.frameSpec.textBox, 300, 400, 700, 500);
    EXPECT_TRUE(RecordHasTextBox(&record));
    ToggleItemTextBox(&record.frameSpec.textBox);
    // Each coordinate becomes its bitwise complement, -x - 1, so 300 gives -301 and a second
    // toggle gives 300 again. Unlike plain negation this also changes 0, to -1.
    EXPECT_EQ(-301, record.frameSpec.textBox.left);
    EXPECT_EQ(-401, record.frameSpec.textBox.top);
    EXPECT_EQ(-701, record.frameSpec.textBox.right);
    EXPECT_EQ(-501, record.frameSpec.textBox.bottom);
    EXPECT_FALSE(RecordHasTextBox(&record));
    ToggleItemTextBox(&record.frameSpec.textBox);
    EXPECT_EQ(300, record.frameSpec.textBox.left);
    EXPECT_EQ(500, record.frameSpec.textBox.bottom);
    EXPECT_TRUE(RecordHasTextBox(&record));
    SetSrect(&record.frameSpec.textBox, 1001, 0, 1200, 100); // wholly outside the spread
    EXPECT_FALSE(RecordHasTextBox(&record));
}

TEST(FrameFlags, LayoutFlagsSurviveClearingAndItemFlagsDoNot)
{
    AlbumItemRecord frame, next;
    memset(&frame, 0, sizeof(frame));
    memset(&next, 0, sizeof(next));
    SetFrameFlag(&frame, FRAME_FLAG_SOUND, 1);
    SetFrameFlag(&frame, FRAME_FLAG_MEMO, 1);
    SetFrameFlag(&frame, FRAME_FLAG_SHADOW, 1);
    SetFrameFlag(&frame, FRAME_FLAG_LAYOUT, 1);
    EXPECT_EQ(1, GetFrameFlag(&frame, FRAME_FLAG_SHADOW));
    // Mode 1 saves the layout flags outside the record and mode 2 puts them back, so the first
    // call must come before the memset and the second after it.
    DefFrameFlag(&frame, 1);
    memset(&frame, 0, sizeof(frame));
    DefFrameFlag(&frame, 2);
    EXPECT_EQ(1, GetFrameFlag(&frame, FRAME_FLAG_SHADOW));
    EXPECT_EQ(1, GetFrameFlag(&frame, FRAME_FLAG_LAYOUT));
    EXPECT_EQ(0, GetFrameFlag(&frame, FRAME_FLAG_SOUND));
    EXPECT_EQ(0, GetFrameFlag(&frame, FRAME_FLAG_MEMO));
    // giving layout flags keeps the receiving item's own flags
    SetFrameFlag(&next, FRAME_FLAG_ANIMATION, 1);
    uint32_t flags = 0;
    GetDefFrameFlags(&frame, &flags);
    PutDefFrameFlags(&next, flags);
    EXPECT_EQ(1, GetFrameFlag(&next, FRAME_FLAG_ANIMATION));
    EXPECT_EQ(1, GetFrameFlag(&next, FRAME_FLAG_SHADOW));
    // the flags sit in the first per-item word, outside the fields the store owns
    EXPECT_EQ(0u, next.thumbnail);
    EXPECT_EQ(0, next.kind);
    EXPECT_EQ(0, next.mediumId);
}

class AlbumItemsTest : public AlbumStoreTest {};

TEST_F(AlbumItemsTest, ThumbnailsMoveWithTheirRecords)
{
    AlbumRecord* album = AddAlbum(8);
    ASSERT_NE(nullptr, album);
    MakeEmptyFrames(album, 8, 4);
    PutItem(album, 1, "a.jpg");
    PutItem(album, 2, "b.jpg");
    // The addresses are kept from before the move, so the checks below prove that the same blocks
    // moved and were not replaced by copies.
    void* a = GetItemThumbnail(album, 1);
    void* b = GetItemThumbnail(album, 2);
    ASSERT_NE(nullptr, a);
    EXPECT_TRUE(IsItemFilled(album, 1));
    EXPECT_FALSE(IsItemFilled(album, 0));
    // Valid frames are 0 to 7, so 8 is the first index past the end.
    EXPECT_FALSE(IsItemFilled(album, 8));
    // Arguments are target, source and count: frames 1 and 2 go to 4 and 5.
    MoveAlbumItems(album, 4, 1, 2);
    EXPECT_EQ(a, GetItemThumbnail(album, 4));
    EXPECT_EQ(b, GetItemThumbnail(album, 5));
    // a record copied without its block does not stand for another frame's thumbnail
    album->items[7] = album->items[4];
    EXPECT_EQ(nullptr, GetItemThumbnail(album, 7));
    // a copy of a record outside the table is not an album
    AlbumRecord copy = *album;
    EXPECT_EQ(-1, GetAlbumNumber(&copy));
    EXPECT_FALSE(IsItemFilled(&copy, 4));
    // Frame 7 still carries the thumbnail value copied from frame 4. Clearing it leaves one record
    // referring to that block when the items are freed.
    album->items[7].thumbnail = 0;
    FreeAlbumItems(album);
}

TEST_F(AlbumItemsTest, ExplorerCellKeepsItsHandleInThirtyTwoBits)
{
    AlbumItemRecord record;
    memset(&record, 0, sizeof(record));
    // A real window is needed because the handle must survive being narrowed to 32 bits and
    // widened again, which holds for Windows handles but not for arbitrary pointers. STATIC is a
    // system class and needs no registration.
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetItemExplorerCell(&record, window);
    EXPECT_EQ(window, GetItemExplorerCell(&record));
    DestroyWindow(window);
}
