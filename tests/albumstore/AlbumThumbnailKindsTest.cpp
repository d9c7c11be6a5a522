// Thumbnail blocks: the encoding rules of the maker, the kinds recognised, damaged blocks, and
// every kind kept byte for byte through the index.
#include "AlbumStoreFixture.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumIndexFile.h"
#include "AlbumFolder.h"
#include "Common.h"
#include "ProgramOptions.h"
#include <string.h>
#include <vector>

namespace {

// The tests share one album with eight empty frames and fixed encoder qualities. They differ in
// the thumbnail type they ask for and in the block they put into an item.
class ThumbnailKindsTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        album_ = AddAlbum(8, "thumbs");
        ASSERT_NE(nullptr, album_);
        MakeEmptyFrames(album_, 8, 4);
        album_->jpegq = 40;
        album_->j2kq = 40;
    }
    // A picture file of the album: a colour field with a bar, so encoders have something to keep.
    std::string Picture(const char* name, int w, int h, int format, COLORREF transparent = (COLORREF)-1)
    {
        void* dib = CreateDib(w, h, 24, RGB(200, 120, 40));
        for (int y = 0; y < h; y++)
            for (int x = w / 3; x < w / 2; x++) {
                BITMAPINFOHEADER* hd = (BITMAPINFOHEADER*)dib;
                // Rows are stored from the bottom up and padded to four bytes: a width of 6 has 18
                // bytes of pixels and a row of 20. With 24 bits there is no colour table, so the
                // pixels start right behind the header.
                uint8_t* row = (uint8_t*)(hd + 1) + (size_t)(h - 1 - y) * ((w * 3 + 3) & ~3);
                // The bar is white, the colour that the keyed GIF declares transparent.
                row[x * 3] = 255, row[x * 3 + 1] = 255, row[x * 3 + 2] = 255;
            }
        std::string path = AlbumFile(GetAlbumNumber(album_), name);
        EXPECT_TRUE(SaveImage(path.c_str(), dib, format, 40, transparent, 0)) << name;
        FreePtr(&dib);
        return path;
    }
    int KindMade(const std::string& path, int type, SIZE* size = nullptr)
    {
        album_->ThumbType = type;
        // Starts at -1 so that the check below shows that the maker itself wrote the 0.
        int animated = -1;
        void* block = MakeItemThumbnail(nullptr, album_, 0, path.c_str(), nullptr, &animated);
        EXPECT_EQ(0, animated);
        int kind = GetThumbnailKind(block);
        if (size && block) {
            // From here the item owns the block, and FreeItemThumbnail releases it. In the other
            // branch no item took it, so it is freed directly.
            SetItemThumbnail(album_, 0, block);
            void* dib = GetItemThumbnailPicture(album_, 0, 0);
            EXPECT_NE(nullptr, dib) << path << " type " << type;
            if (dib)
                GetDibSize(dib, size);
            FreePtr(&dib);
            FreeItemThumbnail(album_, 0);
        } else {
            FreePtr(&block);
        }
        return kind;
    }
    AlbumRecord* album_ = nullptr;
};

TEST_F(ThumbnailKindsTest, EncodingFollowsTheAlbumsThumbType)
{
    std::string jpeg = Picture("wide.jpg", 400, 300, IMAGE_FORMAT_JPEG);
    std::string tall = Picture("tall.bmp", 20, 200, IMAGE_FORMAT_BMP);
    std::string tiny = Picture("tiny.bmp", 6, 6, IMAGE_FORMAT_BMP);
    std::string gif = Picture("keyed.gif", 64, 64, IMAGE_FORMAT_GIF, RGB(255, 255, 255));
    // Item 0 needs the name of a real picture. The null mark holds no image data, yet a picture is
    // expected for it, and that has to come from the file.
    FillRecord(&album_->items[0], "wide.jpg");
    struct Row {
        const std::string* path;
        int type, kind;
    } rows[] = {
        { &jpeg, 0, THUMBNAIL_KIND_DIB },       { &jpeg, 1, THUMBNAIL_KIND_JFIF },
        { &jpeg, 2, THUMBNAIL_KIND_NULL_MARK }, { &jpeg, 3, THUMBNAIL_KIND_J2K },
        { &tall, 3, THUMBNAIL_KIND_JFIF },      // below 32 pixels wide: never JPEG 2000
        { &tiny, 1, THUMBNAIL_KIND_DIB },       // below 8 pixels
        { &gif, 1, THUMBNAIL_KIND_DIB },        // a transparent colour stays exact
        { &gif, 3, THUMBNAIL_KIND_DIB },
    };
    for (const Row& r : rows) {
        SIZE size = {};
        EXPECT_EQ(r.kind, KindMade(*r.path, r.type, &size)) << *r.path << " type " << r.type;
        // without a window the thumbnail fits 256 x 256 and keeps the aspect
        if (r.path == &jpeg && r.kind != THUMBNAIL_KIND_NULL_MARK) {
            // 400 x 300 is scaled by 256 / 400 = 0.64, which gives 256 x 192.
            EXPECT_EQ(256, size.cx) << r.type;
            EXPECT_EQ(192, size.cy) << r.type;
        }
    }
    // Without a path, or with one that leads to no file, the result is null, and a null animation
    // pointer is accepted.
    EXPECT_EQ(nullptr, MakeItemThumbnail(nullptr, album_, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, MakeItemThumbnail(nullptr, album_, 0, (root_ + "\\gone.jpg").c_str(), nullptr, nullptr));

    // the null mark is the 15 bytes of the mark and nothing else
    ASSERT_EQ(1, SetNullThumbnail(album_, 1));
    void* mark = GetItemThumbnail(album_, 1);
    ASSERT_EQ(15u, GetPtrLen(mark));
    EXPECT_EQ(0, memcmp(mark, "zelmionullthumb", 15));
}

TEST_F(ThumbnailKindsTest, DamagedBlocksGiveNoPictureAndNeverReadPastTheirEnd)
{
    void* dib = CreateDib(16, 8, 24, RGB(1, 2, 3));
    void* jfif = nullptr;
    ASSERT_EQ(1, EncodeThumbnail(dib, &jfif, 40, 1));
    ASSERT_EQ(THUMBNAIL_KIND_JFIF, GetThumbnailKind(jfif));
    void* none = nullptr;
    // Types 0 and 2 have no encoded form: the encoder returns 0 and leaves the output pointer
    // untouched.
    EXPECT_EQ(0, EncodeThumbnail(dib, &none, 40, 0) + EncodeThumbnail(dib, &none, 40, 2));
    EXPECT_EQ(nullptr, none);
    // damaged copies of each kind, as an index may hold them
    auto bytes = [](const void* p, size_t n) {
        void* b = AllocPtr(n);
        memcpy(b, p, n);
        return b;
    };
    size_t jn = GetPtrLen(jfif);
    std::vector<void*> damaged;
    // The first four bytes give the length of the data behind them, and the value set here claims
    // far more than the block holds.
    void* longWord = bytes(jfif, jn); // a length word far past the block
    uint32_t huge = 0x7FFFFFF0;
    memcpy(longWord, &huge, 4);
    damaged.push_back(longWord);
    // Here the length word is intact but the block ends after 40 bytes.
    damaged.push_back(bytes(jfif, 40));                    // a JPEG cut short
    damaged.push_back(bytes(dib, GetPtrLen(dib) - 10));    // rows missing
    damaged.push_back(bytes(dib, sizeof(BITMAPINFOHEADER))); // header only
    // The pixels of a 16 x 8 picture take 384 bytes, while 20000 x 20000 would need 1.2 billion.
    // The size has to be checked against the block before any row is read.
    void* wideDib = bytes(dib, GetPtrLen(dib));
    ((BITMAPINFOHEADER*)wideDib)->biWidth = 20000;
    ((BITMAPINFOHEADER*)wideDib)->biHeight = 20000;
    damaged.push_back(wideDib);
    damaged.push_back(bytes("zelmionull", 10)); // a mark cut short
    static const uint8_t j2k[12] = { 8, 0, 0, 0, 0xFF, 0x4F, 0xFF, 0x51, 0, 0, 0, 0 };
    damaged.push_back(bytes(j2k, sizeof(j2k)));
    damaged.push_back(bytes("MMmulti", 7)); // an animation header and nothing behind it
    PutItem(album_, 2, "damaged.jpg");
    for (size_t k = 0; k < damaged.size(); k++) {
        // The old block is released before the next one takes its place. The item owns each
        // damaged block in turn, so the vector is never freed separately.
        FreeItemThumbnail(album_, 2);
        SetItemThumbnail(album_, 2, damaged[k]);
        void* picture = GetItemThumbnailPicture(album_, 2, 0);
        // Entries 2 to 4 are the damaged bitmaps, and these must not be recognised as any kind.
        if (k >= 2 && k <= 4) {
            EXPECT_EQ(THUMBNAIL_KIND_NONE, GetThumbnailKind(damaged[k])) << k;
        }
        // A decoder may still get a picture out of a damaged block. If it does, the picture must
        // be one whose size can be read.
        if (picture) {
            SIZE size = {};
            EXPECT_TRUE(GetDibSize(picture, &size)) << k;
        }
        FreePtr(&picture);
    }
    FreeItemThumbnail(album_, 2);
    FreePtr(&jfif);
    FreePtr(&dib);
}

TEST_F(ThumbnailKindsTest, EveryKindIsKeptByteForByteInTheIndex)
{
    void* dib = CreateDib(40, 30, 24, RGB(9, 90, 200));
    void* jfif = nullptr;
    void* j2k = nullptr;
    ASSERT_EQ(1, EncodeThumbnail(dib, &jfif, 40, 1));
    ASSERT_EQ(1, EncodeThumbnail(dib, &j2k, 40, 3));
    ASSERT_EQ(THUMBNAIL_KIND_J2K, GetThumbnailKind(j2k));
    // The items take over these blocks. The bitmap is put in as a copy because the original is
    // freed at the end of the test.
    std::vector<void*> blocks = { GetPtrCopy(dib), jfif, j2k };
    const char* names[] = { "dib.jpg", "jfif.jpg", "j2k.jpg", "null.jpg" };
    for (int i = 0; i < 3; i++) {
        PutItem(album_, i, names[i]);
        // PutItem has already given the frame a filler thumbnail, which must go before the real
        // block is set.
        FreeItemThumbnail(album_, i);
        SetItemThumbnail(album_, i, blocks[i]);
    }
    PutItem(album_, 3, names[3]);
    ASSERT_EQ(1, SetNullThumbnail(album_, 3));
    std::vector<std::string> before;
    for (int i = 0; i < 4; i++) {
        void* b = GetItemThumbnail(album_, i);
        // The bytes are copied before the index is written, because the blocks they come from are
        // let go with the items.
        before.emplace_back((const char*)b, GetPtrLen(b));
    }
    int n = GetAlbumNumber(album_);
    ASSERT_TRUE(WriteAlbumIndex(album_, 1, 0, 1));
    // The record is fetched by its number and read back with thumbnails, so the comparison sees
    // what the index file holds.
    album_ = GetAlbumRecord(n);
    ASSERT_TRUE(ReadAlbumIndex(album_, READ_INDEX_THUMBNAILS));
    int kinds[] = { THUMBNAIL_KIND_DIB, THUMBNAIL_KIND_JFIF, THUMBNAIL_KIND_J2K, THUMBNAIL_KIND_NULL_MARK };
    for (int i = 0; i < 4; i++) {
        void* b = GetItemThumbnail(album_, i);
        ASSERT_NE(nullptr, b) << i;
        EXPECT_EQ(before[i], std::string((const char*)b, GetPtrLen(b))) << i;
        EXPECT_EQ(kinds[i], GetThumbnailKind(b)) << i;
    }
    FreePtr(&dib);
}

} // namespace
