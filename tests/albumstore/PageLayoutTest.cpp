// Page layout files: golden bytes, the pattern table, the header sum, the album's PageCfg and the
// built-in layouts the build makes.
#include "AlbumStoreFixture.h"
#include "StringIds.h"
#include "AlbumFolder.h"
#include "PageLayoutFile.h"
#include "PageLayoutFormat.h"
#include <string.h>

// Builds a complete layout file through BuildPageLayoutFile and returns its bytes, which tests
// then inspect, patch or cut. Its contents follow from the index: frame 2 starts at left 200, and
// pattern i is 3 + i bytes long, so an expected value can be worked out from the arguments. The
// page and flags of each record are left at zero.
static std::string LayoutBytes(int frames, int patterns, uint32_t previewSize = 10)
{
    std::vector<AlbumItemRecord> records(frames);
    memset(records.data(), 0, records.size() * sizeof(AlbumItemRecord));
    for (int i = 0; i < frames; i++) {
        SetSrect(&records[i].frameSpec.frame, 100 * i, 10, 100 * i + 90, 500);
        SetSrect(&records[i].frameSpec.textBox, 100 * i, 520, 100 * i + 90, 600);
    }
    std::string preview(previewSize, 'P');
    std::vector<std::string> pictures;
    std::vector<LayoutPatternPiece> pieces(patterns);
    for (int i = 0; i < patterns; i++)
        pictures.push_back(std::string(3 + i, (char)('a' + i % 26)));
    // The pointers are taken in a second loop, once pictures has stopped growing. A push_back may
    // move the strings, and short strings keep their characters inside the object, so pointers
    // taken earlier could dangle.
    for (int i = 0; i < patterns; i++) {
        pieces[i].data = pictures[i].data();
        pieces[i].size = (uint32_t)pictures[i].size();
        // The first pattern gets -1 and the others a real colour, so both kinds of value pass
        // through the file.
        pieces[i].transparentColor = i == 0 ? -1 : 0x00FF00;
        SetSrect(&pieces[i].rect, 10 * i, 20, 10 * i + 300, 400);
    }
    size_t size = 0;
    void* block = BuildPageLayoutFile(records.data(), frames, preview.data(), previewSize, pieces.data(),
                                      patterns, &size);
    // The block belongs to the caller, so it is copied into the string and then freed.
    std::string out((const char*)block, size);
    FreePtr(&block);
    return out;
}

// Reads a T at any byte offset, aligned or not. The caller must keep offset + sizeof(T) within the
// string.
template <typename T>
static T At(const std::string& s, size_t offset)
{
    T v;
    memcpy(&v, s.data() + offset, sizeof(v));
    return v;
}

TEST(PageLayoutFormat, GoldenBytesOfAFileWithPreviewAndPatterns)
{
    std::string file = LayoutBytes(2, 3);
    // The header is 8224 bytes: 32 of fixed fields plus 32 pattern entries of 256 bytes. Two
    // records of 432 bytes put the preview at 9088, and the file ends at 9088 + 10 + 3 + 4 + 5 =
    // 9110.
    size_t preview = 8224 + 2 * 432;
    ASSERT_EQ(preview + 10 + 3 + 4 + 5, file.size());
    EXPECT_EQ(0, memcmp(file.data(), "zelmio_pagecfg01", 16));
    EXPECT_EQ(2, At<int32_t>(file, 16));
    // Preview offset and size. The offset is absolute from the start of the file, as are the
    // pattern offsets below.
    EXPECT_EQ((uint32_t)preview, At<uint32_t>(file, 20));
    EXPECT_EQ(10u, At<uint32_t>(file, 24));
    EXPECT_EQ(3, At<int32_t>(file, 28));
    // entries follow one another after the preview
    EXPECT_EQ((uint32_t)(preview + 10), At<uint32_t>(file, 32));
    // Within an entry come the offset, the size, the transparent colour and then the rectangle,
    // whose left side is 10 x 0 for the first pattern.
    EXPECT_EQ(3u, At<uint32_t>(file, 36));
    EXPECT_EQ(-1, At<int32_t>(file, 40));
    EXPECT_EQ(0, At<int16_t>(file, 44));
    // Entries are 256 bytes apart, while their pictures are packed by size: 9098 + 3 = 9101, then
    // 9101 + 4 = 9105.
    EXPECT_EQ((uint32_t)(preview + 13), At<uint32_t>(file, 32 + 256));
    EXPECT_EQ((uint32_t)(preview + 17), At<uint32_t>(file, 32 + 512));
    EXPECT_EQ(0u, At<uint32_t>(file, 32 + 768));         // unused entries are zero
    EXPECT_EQ(100, At<int16_t>(file, 8224 + 432 + 334)); // record 1's frame rectangle
    EXPECT_EQ("aaa", file.substr(preview + 10, 3));
    PageLayoutImage image;
    ASSERT_TRUE(ParsePageLayout((const uint8_t*)file.data(), file.size(), &image));
    EXPECT_EQ(2, image.frameCount);
    EXPECT_EQ(3, image.patternCount);
    EXPECT_TRUE(image.recordsComplete);
    EXPECT_EQ(10u, image.previewSize);
}

TEST(PageLayoutFormat, AtMostThirtyTwoPatternsAreStored)
{
    std::string file = LayoutBytes(1, 35);
    // Surplus patterns are dropped and the file is still built. The stored count must match the 32
    // entries the header has room for, or a reader would run on into the frame records.
    EXPECT_EQ(32, At<int32_t>(file, 28));
    LayoutPatternPiece pieces[LAYOUT_MAX_PATTERNS];
    EXPECT_EQ(32,
              CollectSourcePatterns((const uint8_t*)file.data(), file.size(), pieces, LAYOUT_MAX_PATTERNS));
    // The last one kept is index 31, which has 3 + 31 = 34 bytes, so it is the first 32 that
    // survive.
    EXPECT_EQ(34u, pieces[31].size);
}

TEST(PageLayoutFormat, ShortWrongAndCutFiles)
{
    std::string file = LayoutBytes(3, 2);
    PageLayoutImage image;
    // One byte less than the header is refused outright, even though the signature is intact.
    EXPECT_FALSE(ParsePageLayout((const uint8_t*)file.data(), 8223, &image));
    std::string wrong = file;
    wrong[3] = 'X';
    EXPECT_FALSE(ParsePageLayout((const uint8_t*)wrong.data(), wrong.size(), &image));
    // cut in the second record: one record, no preview, no patterns
    ASSERT_TRUE(ParsePageLayout((const uint8_t*)file.data(), 8224 + 432 + 100, &image));
    // A cut among the records still parses: success means only that the header was good. Here 532
    // bytes follow the header, enough for one record of 432. A caller that needs every frame must
    // also look at recordsComplete.
    EXPECT_EQ(1, image.frameCount);
    EXPECT_FALSE(image.recordsComplete);
    EXPECT_EQ(nullptr, image.preview);
    EXPECT_EQ(0, image.patternCount);
}

TEST(PageLayoutFormat, HeaderSumWeighsEachByteByItsOffset)
{
    // Each byte counts as signed and is multiplied by its offset, and the total is kept in 16
    // bits. The steps build on one another: 1 x 16 = 16, then 16 - 3 = 13, then 13 + 80000 =
    // 80013, which wraps to 14477. The byte at offset 0 can never change the sum.
    std::vector<uint8_t> header(8224, 0);
    EXPECT_EQ(0, GetPageLayoutHeaderSum(header.data(), header.size()));
    header[16] = 1;
    EXPECT_EQ(16, GetPageLayoutHeaderSum(header.data(), header.size()));
    header[0] = 100; // weight 0
    EXPECT_EQ(16, GetPageLayoutHeaderSum(header.data(), header.size()));
    header[3] = 0xFF; // -1 x 3
    EXPECT_EQ(13, GetPageLayoutHeaderSum(header.data(), header.size()));
    header[8000] = 10; // wraps in 16 bits
    EXPECT_EQ((int16_t)(13 + 80000), GetPageLayoutHeaderSum(header.data(), header.size()));
}

// Gives a suite name of its own to the tests that need albums on disk. The format tests above work
// on bytes in memory and do without the fixture.
class PageLayoutFileTest : public AlbumStoreTest {};

TEST_F(PageLayoutFileTest, WithoutPageCfgTheBuiltInFramesServe)
{
    AlbumRecord* album = AddAlbum(8);
    FrameSpec* frameSpecs = nullptr;
    uint32_t* flags = nullptr;
    // The call returns the frame count and allocates both arrays, which the caller frees.
    ASSERT_EQ(4, ReadPageLayoutFrames(album, &frameSpecs, &flags));
    EXPECT_EQ(23, frameSpecs[0].frame.left);
    EXPECT_EQ(977, frameSpecs[3].frame.right);
    EXPECT_EQ(650, frameSpecs[3].textBox.right);
    EXPECT_EQ(0u, flags[2]);
    FreePtr(&frameSpecs);
    FreePtr(&flags);
    Srect* frames = nullptr;
    int count = 0;
    // The text boxes are not wanted here, and null is accepted for them.
    ASSERT_TRUE(ReadPageLayoutRecords(album, &frames, nullptr, &count));
    EXPECT_EQ(4, count);
    EXPECT_EQ(524, frames[1].top);
    FreePtr(&frames);
    // Without a PageCfg the sum is 0, although frames were delivered. A non-zero sum therefore
    // tells that the album has a layout file of its own.
    EXPECT_EQ(0, GetPageLayoutSum(album));
}

TEST_F(PageLayoutFileTest, PageCfgFramesAndTheirLayoutFlags)
{
    AlbumRecord* album = AddAlbum(8);
    std::string file = LayoutBytes(3, 0);
    // Points into the string at record 1 (8224 + 432 = 8656), so the flags are patched in place
    // and must be set before the file is written.
    AlbumItemRecord* second = (AlbumItemRecord*)&file[8224 + 432];
    SetFrameFlag(second, FRAME_FLAG_SHADOW, 1);
    SetFrameFlag(second, FRAME_FLAG_SOUND, 1); // an item flag: not a layout flag
    WriteAll(AlbumFile(0, "PageCfg"), file);
    FrameSpec* frameSpecs = nullptr;
    uint32_t* flags = nullptr;
    ASSERT_EQ(3, ReadPageLayoutFrames(album, &frameSpecs, &flags));
    EXPECT_EQ(200, frameSpecs[2].frame.left);
    // An exact comparison, so it also proves that the sound bit was filtered out.
    EXPECT_EQ(1u << FRAME_FLAG_SHADOW, flags[1]);
    FreePtr(&frameSpecs);
    FreePtr(&flags);
    EXPECT_TRUE(IsPageLayoutFile(AlbumFile(0, "PageCfg").c_str()));
    EXPECT_NE(0, GetPageLayoutSum(album));
    WriteAll(AlbumFile(0, "short.zll"), file.substr(0, 8223));
    EXPECT_FALSE(IsPageLayoutFile(AlbumFile(0, "short.zll").c_str()));
    // a cut record refuses
    WriteAll(AlbumFile(0, "PageCfg"), file.substr(0, 8224 + 432 + 5));
    // The first record is whole, yet nothing is returned: neither that one frame nor the built-in
    // ones used when the file is absent. The output pointer must be null so that the caller has
    // nothing to use or free.
    EXPECT_EQ(0, ReadPageLayoutFrames(album, &frameSpecs, &flags));
    EXPECT_EQ(nullptr, frameSpecs);
}

TEST_F(PageLayoutFileTest, AWrongMagicIsKeptAsideAndTheBuiltInFramesFollow)
{
    AlbumRecord* album = AddAlbum(8);
    // The watcher has to exist before the read, because the message appears during that call.
    MessageBoxWatcher boxes;
    std::string file = LayoutBytes(3, 0);
    file[0] = 'Z';
    WriteAll(AlbumFile(0, "PageCfg"), file);
    // With both outputs null the function only counts.
    EXPECT_EQ(4, ReadPageLayoutFrames(album, nullptr, nullptr));
    EXPECT_FALSE(Exists(AlbumFile(0, "PageCfg")));
    // The rejected file is renamed with its bytes unchanged, so its contents can still be
    // recovered.
    EXPECT_EQ(file, ReadAll(AlbumFile(0, "PageCfg.bad")));
    EXPECT_TRUE(boxes.Saw(IDS_FILE_READ_FAILED));
}

TEST_F(PageLayoutFileTest, LayoutFilesAreInstalledUnderAFreeName)
{
    std::string file = LayoutBytes(2, 1);
    std::string source = root_ + "\\mine.zll";
    WriteAll(source, file);
    CreateDirectoryA((root_ + "\\install\\LList").c_str(), nullptr);
    // Occupies the plain name, so the install has to move on to "mine(1).zll".
    WriteAll(root_ + "\\install\\LList\\mine.zll", "taken");
    if (IsRestrictedUser())
        GTEST_SKIP() << "needs an administrator";
    ASSERT_TRUE(InstallLayoutFile(source.c_str()));
    EXPECT_EQ(file, ReadAll(root_ + "\\install\\LList\\mine(1).zll"));
    // The extension is still .zll; it is the content that gets the file refused.
    WriteAll(source, "not a layout");
    EXPECT_FALSE(InstallLayoutFile(source.c_str()));
}

TEST(PageLayoutPictures, PatternRectanglesScaleWithZoomAndMirror)
{
    Srect r;
    SetSrect(&r, 100, 200, 600, 800);
    RECT out;
    // Layout coordinates are thousandths of the page. At width 610 the left side is 100 x 610 /
    // 1000 = 61 and the right 366. Vertical values scale by 434 and round to the nearest pixel, so
    // 347.2 becomes 347.
    GetLayoutPictureRect(&r, 100, 0, 610, &out);
    EXPECT_EQ(61, out.left);
    EXPECT_EQ(87, out.top); // 200 x 434 / 1000 = 86.8
    EXPECT_EQ(366, out.right);
    EXPECT_EQ(347, out.bottom);
    GetLayoutPictureRect(&r, 100, 1, 610, &out);
    // Mirroring swaps the sides as well as reflecting them: the new left is 610 - 366 = 244 and
    // the new right 610 - 61 = 549, so left stays below right.
    EXPECT_EQ(610 - 366, out.left);
    EXPECT_EQ(610 - 61, out.right);
}

TEST(BuiltinLayouts, TheShippedFilesAreWholeLayoutsWithPreviews)
{
    const char* names[] = { "__def000.zll", "__def001.zll", "__def002.zll", "__def003.zll",
                            "__def004.zll", "__def005.zll", "_def0000.zll" };
    for (const char* name : names) {
        std::string path = std::string(ZELMIO_TEST_BUILD_DIR) + "\\layouts\\" + name;
        std::string file = ReadAll(path);
        PageLayoutImage image;
        ASSERT_TRUE(ParsePageLayout((const uint8_t*)file.data(), file.size(), &image)) << name;
        EXPECT_TRUE(image.recordsComplete) << name;
        EXPECT_GT(image.frameCount, 0) << name;
        for (int i = 0; i < image.frameCount; i++) {
            AlbumItemRecord record;
            // The records are raw bytes within the file image, so each is copied into a proper
            // struct before its fields are read.
            memcpy(&record, image.records + i * sizeof(record), sizeof(record));
            EXPECT_FALSE(IsSrectEmpty(&record.frameSpec.frame)) << name;
            EXPECT_LE(record.frameSpec.frame.right, 1000) << name;
            // A layout describes a single spread, so its frames are all on page 0. The album
            // operations assign the real page numbers when they apply it.
            EXPECT_EQ(0, record.frameSpec.page) << name;
        }
        ASSERT_NE(nullptr, image.preview) << name;
        // The preview must decode as a picture, not just be present.
        void* dib = DibFromMemoryImage(image.preview, image.previewSize);
        EXPECT_NE(nullptr, dib) << name;
        FreePtr(&dib);
    }
    // the default layout is the built-in frames' arrangement
    std::string file = ReadAll(std::string(ZELMIO_TEST_BUILD_DIR) + "\\layouts\\__def003.zll");
    // The same arrangement exists twice, in code and in a built file. This comparison makes a
    // change to one without the other fail.
    FrameSpec builtin[BUILTIN_FRAME_COUNT];
    GetBuiltinFrameSpecs(builtin);
    for (int i = 0; i < 4; i++) {
        AlbumItemRecord record;
        memcpy(&record, file.data() + 8224 + i * 432, sizeof(record));
        // Compares 16 bytes from the start of the frame rectangle, so a difference just behind it
        // counts too.
        EXPECT_EQ(0, memcmp(&builtin[i].frame, &record.frameSpec.frame, 16)) << i;
    }
}
