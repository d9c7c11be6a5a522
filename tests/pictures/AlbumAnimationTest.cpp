// An album turned into one animation: the frames and delays in the block, and the GIF and
// animated JPEG files written from it read back by COMMON (and the GIF by ImageMagick, in
// album_animation_identify).
#include "AlbumAnimation.h"
#include "PictureFixtures.h"
#include "AlbumRecord.h"
#include "ProgramState.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace picturetest;

namespace {

// Builds albums from generated pictures, turns them into animation blocks and checks frames,
// delays and sizes, both in memory and after a round trip through files. The helpers write plain
// BMPs and a ten-frame GIF into a scratch folder, and their paths go to MakeAlbum. An empty path
// stands for an empty album frame, which is also what a helper returns when it fails, so a failed
// picture shows up as a missing frame. A block keeps one delay per frame, which Delays reads for
// the comparisons.
std::string SolidPicture(const std::string& folder, const char* name, int w, int h, COLORREF c)
{
    std::string path = folder + "\\" + name;
    void* dib = CreateDib(w, h, 24, c);
    int ok = SaveImage(path.c_str(), dib, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 0);
    FreePtr(&dib);
    return ok ? path : "";
}

// A 10-frame GIF whose frames run through the greys.
std::string TenFrameGif(const std::string& folder)
{
    const int w = 40, h = 30, n = 10;
    // One tall picture holds all the frames, one below the other: 10 frames of 30 rows make 300.
    void* strip = CreateDib(w, h * n, 24, RGB(0, 0, 0));
    for (int k = 0; k < n; k++) {
        void* frame = CreateDib(w, h, 24, RGB(k * 25, k * 25, k * 25));
        // Frame k covers rows k * h up to (k + 1) * h; the last one, k = 9, covers 270 to 300 in
        // grey 225.
        RECT r = { 0, k * h, w, (k + 1) * h };
        DibSyn(&strip, &r, frame, 100, (COLORREF)-1);
        FreePtr(&frame);
    }
    void* block = MakeAnimationBlock(strip, w, h, n, 100);
    // The block does not depend on the strip once it is made, so the strip can go before the file
    // is written.
    FreePtr(&strip);
    std::string path = folder + "\\ten.gif";
    int ok = block && SaveAnimationFile(block, path.c_str(), nullptr);
    FreePtr(&block);
    return ok ? path : "";
}

std::vector<int> Delays(const void* block)
{
    int n = GetAnimationCount(block);
    std::vector<int> d;
    for (int i = 0; i < n; i++) {
        int32_t v;
        // The delays are 32-bit values from byte 48 on, so frame 2 has its delay at byte 56.
        // Copying them out needs no alignment of the block.
        memcpy(&v, (const uint8_t*)block + 48 + 4 * i, 4);
        d.push_back(v);
    }
    return d;
}

class AlbumAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = testkit::ScratchFolder("album-animation");
        ProgramState.Instance = GetModuleHandleA(nullptr);
        std::string temp = folder + "\\TempDir";
        CreateDirectoryA(temp.c_str(), nullptr);
        lstrcpynA(ProgramState.TempFolder, temp.c_str(), MAX_PATH);
    }
    // The albums are shared program state and would otherwise reach the next test.
    void TearDown() override { FreeAlbums(); }
    std::string folder;
};

TEST_F(AlbumAnimationTest, AnAnimatedItemGivesAllItsFramesAndEveryFrameTheSetDelay)
{
    std::string gif = TenFrameGif(folder);
    ASSERT_FALSE(gif.empty());
    AlbumRecord* album = MakeAlbum({ SolidPicture(folder, "red.bmp", 64, 48, RGB(255, 0, 0)), "", gif,
                                     SolidPicture(folder, "blue.bmp", 300, 200, RGB(0, 0, 255)) });
    SetFrameFlag(&album->items[2], 2, 1);
    ResetAnimationSaveOptions(album, 0);
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    // The options start at a width of 128, yet the block built below has the full average size.
    EXPECT_EQ(o->frameWidth, 128);
    EXPECT_EQ(o->delay, 250);
    void* block = BuildAlbumAnimation(nullptr, album, 1);
    ASSERT_TRUE(block);
    // One red, ten greys and one blue; the empty item adds no frame.
    EXPECT_EQ(GetAnimationCount(block), 12);
    // The GIF was written with a delay of 100, which the album's own 250 replaces.
    EXPECT_EQ(Delays(block), std::vector<int>(12, 250));
    // the average size of 64 x 48, 40 x 30 and 300 x 200
    SIZE size;
    ASSERT_TRUE(GetAnimationSize(block, &size));
    // The empty item does not count in the average either: 404 / 3 gives 134 and 278 / 3 gives 92,
    // rounded down.
    EXPECT_EQ(size.cx, (64 + 40 + 300) / 3);
    EXPECT_EQ(size.cy, (48 + 30 + 200) / 3);
    // frames in item order: red, the ten greys, blue
    const struct {
        int frame;
        COLORREF colour;
    } expected[] = {
        { 0, RGB(255, 0, 0) }, { 1, RGB(0, 0, 0) }, { 10, RGB(225, 225, 225) }, { 11, RGB(0, 0, 255) }
    };
    for (const auto& e : expected) {
        void* frame = nullptr;
        ASSERT_TRUE(GetDibFromAnimation(block, &frame, nullptr, nullptr, 1, e.frame, (COLORREF)-1, nullptr));
        COLORREF c = PixelOf(frame, size.cx / 2, size.cy / 2);
        // The greys are 25 apart, so a slack of 8 still tells neighbouring frames from each other.
        EXPECT_NEAR(GetRValue(c), GetRValue(e.colour), 8) << e.frame;
        EXPECT_NEAR(GetBValue(c), GetBValue(e.colour), 8) << e.frame;
        FreePtr(&frame);
    }
    // written as GIF and as animated JPEG, both read back with their frames and delays
    const struct {
        int kind;
        const char* name;
    } files[] = { { 0, "album-animation.gif" }, { 2, "album-animation.zaj" } };
    for (const auto& f : files) {
        o->kind = f.kind;
        std::string path = testkit::BuildDir() + "\\" + f.name;
        // Without this, a file left by an earlier run could pass for the one written here.
        DeleteFileA(path.c_str());
        ASSERT_TRUE(SaveAnimationFile(block, path.c_str(), o)) << f.name;
        // The flag goes both ways: 1 on the way in, and still set afterwards only if the file was
        // read as an animation.
        int animation = 1;
        void* back = DibFromFile(path.c_str(), &animation, nullptr);
        ASSERT_TRUE(back && animation) << f.name;
        EXPECT_EQ(GetAnimationCount(back), 12) << f.name;
        EXPECT_EQ(Delays(back), std::vector<int>(12, 250)) << f.name;
        FreePtr(&back);
    }
    FreePtr(&block);
}

TEST_F(AlbumAnimationTest, TheSizeIsFittedInto256UnlessFullSizeAndOneItemIsNotEnough)
{
    AlbumRecord* album = MakeAlbum({ SolidPicture(folder, "a.bmp", 1000, 500, RGB(1, 2, 3)),
                                     SolidPicture(folder, "b.bmp", 600, 300, RGB(1, 2, 3)) });
    SIZE s;
    // With 1 the plain average is returned: (1000 + 600) / 2 = 800 by 400. With 0 it is scaled to
    // fit 256, so 800 becomes 256 and 400 becomes 128.
    GetAverageItemSize(album, &s, 1);
    EXPECT_EQ(s.cx, 800);
    EXPECT_EQ(s.cy, 400);
    GetAverageItemSize(album, &s, 0);
    EXPECT_EQ(s.cx, 256);
    EXPECT_EQ(s.cy, 128);

    album = MakeAlbum({ SolidPicture(folder, "c.bmp", 10, 10, RGB(1, 2, 3)), "" });
    // Must exist before the call, which shows a message box and would otherwise wait for the user.
    BoxAnswer answer;
    EXPECT_EQ(SaveAlbumAsAnimation(nullptr, album), 0);
    EXPECT_NE(answer.Text().find("2"), std::string::npos); // at least two pictures are needed
}

TEST(AnimationBlock, AStripThatDoesNotMatchTheFramesMakesNoBlock)
{
    void* strip = CreateDib(20, 30, 24, 0);
    EXPECT_EQ(MakeAnimationBlock(strip, 20, 10, 4, 100), nullptr); // 30 rows are not 4 frames of 10
    // The frame width must equal the strip's width: 21 is refused for a strip of 20, although 3
    // frames of 10 rows do fit.
    EXPECT_EQ(MakeAnimationBlock(strip, 21, 10, 3, 100), nullptr);
    EXPECT_EQ(MakeAnimationBlock(nullptr, 20, 10, 3, 100), nullptr);
    void* block = MakeAnimationBlock(strip, 20, 10, 3, 100);
    ASSERT_TRUE(block);
    // Eight bytes: the seven letters and the zero that ends them.
    EXPECT_EQ(memcmp(block, "MMmulti", 8), 0);
    EXPECT_EQ(GetAnimationCount(block), 3);
    FreePtr(&block);
    FreePtr(&strip);
}

} // namespace
