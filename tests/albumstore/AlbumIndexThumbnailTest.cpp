// One item's thumbnail read from a closed album's index: which entry, cut and foreign files, and the
// picture that comes back.
#include "AlbumStoreFixture.h"
#include "AlbumIndexThumbnail.h"
#include "AlbumIndexFile.h"
#include "AlbumIndexFormat.h"
#include "TestKit.h"
#include "Common.h"
#include <string.h>

static std::string Header(const char* magic, int size, int frames)
{
    std::string h(size, '\0');
    memcpy(&h[0], magic, 8);
    memcpy(&h[8], &frames, 4);
    return h;
}

static std::string Entry(const std::string& thumb)
{
    AlbumItemRecord record;
    memset(&record, 0, sizeof(record));
    record.thumbnail = thumb.empty() ? 0 : 2;
    uint32_t length = (uint32_t)(ALBUM_INDEX_ENTRY_HEAD + thumb.size());
    std::string e((const char*)&length, 4);
    e.append((const char*)&record, sizeof(record));
    return e + thumb;
}

TEST(IndexThumbnail, FindsTheItemsOwnBytesOrNone)
{
    std::string file = Header("MMalbu4", 4096, 4) + Entry("AAA") + Entry("") + Entry("CCCCC") + Entry("");
    const uint8_t* data = (const uint8_t*)file.data();
    struct Case {
        int item;
        size_t size;
        const char* expected; // null: none
    } cases[] = {
        { 0, file.size(), "AAA" },
        { 1, file.size(), nullptr },
        { 2, file.size(), "CCCCC" },
        { 3, file.size(), nullptr },
        { 4, file.size(), nullptr }, // past the stored frame count
        { -1, file.size(), nullptr },
        { 2, 4096 + 2 * ALBUM_INDEX_ENTRY_HEAD + 3 + 100, nullptr }, // cut inside entry 2
        { 0, 4096 + ALBUM_INDEX_ENTRY_HEAD + 3, "AAA" },             // cut after entry 0
        { 0, 100, nullptr },                                         // cut inside the header
    };
    for (const Case& c : cases) {
        const uint8_t* thumb = nullptr;
        uint32_t size = 0;
        int found = FindIndexThumbnail(data, c.size, c.item, &thumb, &size);
        if (!c.expected) {
            EXPECT_EQ(0, found) << c.item << " of " << c.size;
            EXPECT_EQ(nullptr, thumb);
            continue;
        }
        ASSERT_EQ(1, found) << c.item << " of " << c.size;
        EXPECT_EQ(std::string(c.expected), std::string((const char*)thumb, size));
    }
    // a foreign file, and an index whose size says it holds no thumbnail bytes
    std::string foreign = "NOTALBUM" + file.substr(8);
    std::string bare = Header("MMalbu4", 4096, 2) + Entry("") + Entry("");
    const uint8_t* thumb = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(0, FindIndexThumbnail((const uint8_t*)foreign.data(), foreign.size(), 0, &thumb, &size));
    EXPECT_EQ(0, FindIndexThumbnail((const uint8_t*)bare.data(), bare.size(), 0, &thumb, &size));
}

class IndexThumbnailFileTest : public AlbumStoreTest {};

// A JFIF block as the thumbnail maker stores it: u32 length, then the file's bytes.
static void* JfifBlock(const void* dib, const std::string& scratch)
{
    if (!SaveDibWithJFIF(scratch.c_str(), dib, 90))
        return nullptr;
    std::string bytes = ReadAll(scratch);
    uint32_t n = (uint32_t)bytes.size();
    uint8_t* block = (uint8_t*)AllocPtr(4 + bytes.size());
    memcpy(block, &n, 4);
    memcpy(block + 4, bytes.data(), bytes.size());
    return block;
}

TEST_F(IndexThumbnailFileTest, AClosedAlbumGivesTheThumbnailOfTheAskedItem)
{
    AlbumRecord* album = AddAlbum(8);
    ASSERT_NE(nullptr, album);
    MakeEmptyFrames(album, 8, 4);
    void* red = CreateDib(40, 30, 24, RGB(220, 20, 20));
    void* blue = CreateDib(24, 36, 24, RGB(20, 20, 220));
    FillRecord(&album->items[1], "red.jpg");
    SetItemThumbnail(album, 1, JfifBlock(red, root_ + "\\red.jpg"));
    FillRecord(&album->items[5], "blue.bmp");
    SetItemThumbnail(album, 5, GetPtrCopy(blue)); // a packed DIB block
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    ASSERT_EQ(nullptr, album->items);

    void* one = ReadItemThumbnailFromIndex(album, 1);
    ASSERT_NE(nullptr, one);
    SIZE s;
    GetDibSize(one, &s);
    EXPECT_EQ(40, s.cx);
    EXPECT_EQ(30, s.cy);
    COLORREF c = GetDibPixel(one, 20, 15);
    EXPECT_GT(GetRValue(c), 180);
    EXPECT_LT(GetBValue(c), 60);
    void* five = ReadItemThumbnailFromIndex(album, 5);
    ASSERT_NE(nullptr, five);
    GetDibSize(five, &s);
    EXPECT_EQ(24, s.cx);
    EXPECT_EQ(RGB(20, 20, 220), GetDibPixel(five, 3, 3));
    EXPECT_EQ(nullptr, ReadItemThumbnailFromIndex(album, 0)); // an empty frame
    EXPECT_EQ(nullptr, ReadItemThumbnailFromIndex(album, 8));
    EXPECT_EQ(nullptr, album->items) << "the items stay unloaded";
    FreePtr(&one);
    FreePtr(&five);
    FreePtr(&red);
    FreePtr(&blue);

    // an index that is not one gives nothing and stays where it is
    WriteAll(AlbumFile(0, "MMalbum"), std::string(5000, 'x'));
    EXPECT_EQ(nullptr, ReadItemThumbnailFromIndex(album, 1));
    EXPECT_EQ(5000u, ReadAll(AlbumFile(0, "MMalbum")).size());
}
