// Decoding with the key colour, encoding into a block, and scaling a part of a DIB: each gives
// what the file-based and copying functions give.
#include "Common.h"
#include "CommonPictureBlocks.h"
#include "PictureTestKit.h"
#include <gtest/gtest.h>
#include <string.h>

using namespace pictest;

namespace {

// Frees its block at the end of the scope, also after a failed ASSERT. One block, one owner: a
// copy would free it twice.
struct Freer {
    void* p;
    ~Freer() { FreePtr(&p); }
};

TEST(PictureBlocks, DecodingWithTheKeyGivesThePictureAndTheKeyOfTheFile)
{
    Freer src = { MakePattern(64, 48, 0) };
    // Puts the key colour into the picture, so that the PNG and GIF rows save a colour that really
    // occurs.
    SetPixel(src.p, 3, 3, RGB(1, 2, 3));
    struct Row {
        const char* name;
        int format;
        COLORREF transparent;
    } rows[] = {
        { "key.jpg", IMAGE_FORMAT_JPEG, CLR_INVALID },  { "key.png", IMAGE_FORMAT_PNG, RGB(1, 2, 3) },
        { "plain.png", IMAGE_FORMAT_PNG, CLR_INVALID }, { "key.gif", IMAGE_FORMAT_GIF, RGB(1, 2, 3) },
        { "key.bmp", IMAGE_FORMAT_BMP, CLR_INVALID },
    };
    for (const Row& r : rows) {
        std::string path = PathOf(r.name);
        ASSERT_TRUE(SaveImage(path.c_str(), src.p, r.format, 20, r.transparent, 1)) << r.name;
        // Neither start value is a likely answer, so a function that leaves them alone is noticed.
        COLORREF key = 12345;
        int animated = 7;
        Freer withKey = { DibFromFileWithKey(path.c_str(), &animated, nullptr, &key) };
        Freer plain = { LoadDib(path.c_str()) };
        ASSERT_NE(nullptr, withKey.p) << r.name;
        EXPECT_EQ(0, animated) << r.name;
        EXPECT_EQ(0, Compare(withKey.p, plain.p).max) << r.name;
        // Compared with what the file itself reports, not with the colour in the row: the two ways
        // of asking must agree.
        EXPECT_EQ(GetTransparentColor(path.c_str()), key) << r.name;
    }
    COLORREF key = 0;
    EXPECT_EQ(nullptr, DibFromFileWithKey(PathOf("missing.png").c_str(), nullptr, nullptr, &key));
    // A failed load must overwrite the key too; it went in as 0, which is a real colour, black.
    EXPECT_EQ(CLR_INVALID, key);
}

TEST(PictureBlocks, EncodingIntoABlockGivesTheBytesOfTheSavedFile)
{
    Freer src = { MakePattern(80, 60, 0) };
    std::string jpg = PathOf("block.jpg"), j2k = PathOf("block.j2k");
    ASSERT_TRUE(SaveDibWithJFIF(jpg.c_str(), src.p, 40));
    ASSERT_TRUE(SaveDibWithJ2kByQfactor(j2k.c_str(), src.p, 40));
    struct Row {
        int kind;
        std::string file;
    } rows[] = { { 1, ReadBytes(jpg) }, { 3, ReadBytes(j2k) } };
    for (const Row& r : rows) {
        Freer block = { nullptr };
        // The 4 asks for four bytes in front of the encoded data; they come back as zeros and the
        // file's bytes follow.
        ASSERT_EQ(1, EncodeDibToBlock(src.p, r.kind, 40, 4, &block.p)) << r.kind;
        // Must stop the test on a mismatch, since the string below reads that many bytes from the
        // block.
        ASSERT_EQ(r.file.size() + 4, GetPtrLen(block.p)) << r.kind;
        EXPECT_EQ(0, memcmp(block.p, "\0\0\0\0", 4));
        EXPECT_EQ(r.file, std::string((const char*)block.p + 4, r.file.size())) << r.kind;
    }
    // A pointer that is not null, to show that a refused kind clears the output.
    void* none = (void*)1;
    EXPECT_EQ(0, EncodeDibToBlock(src.p, 2, 40, 0, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(0, EncodeDibToBlock(nullptr, 1, 40, 0, &none));
}

TEST(PictureBlocks, APartScalesLikeItsCutOutAndIsExactAtItsOwnSize)
{
    Freer src = { MakePattern(400, 300, 0) };
    // Right and bottom are exclusive: 237 - 37 = 200 and 171 - 21 = 150.
    RECT part = { 37, 21, 237, 171 }; // 200 x 150
    Freer cut = { nullptr };
    ASSERT_TRUE(CropDib(src.p, &part, &cut.p));
    // at its own size: the very pixels of the picture
    Freer same = { GetModifyedDibPart(src.p, &part, 200, 150, 1) };
    ASSERT_NE(nullptr, same.p);
    EXPECT_EQ(0, Compare(same.p, cut.p).max);
    // up to 4 times smaller and larger, smooth or not: as the cut-out scaled
    struct Size {
        int w, h;
    } sizes[] = { { 100, 75 }, { 57, 41 }, { 450, 300 }, { 200, 40 } };
    // From 200 x 150, the sizes cover halving, uneven factors (200 / 57 is about 3.5), enlarging
    // by 2.25 and 2, and a kept width with the height 3.75 times smaller.
    for (const Size& s : sizes)
        for (int smooth = 0; smooth < 2; smooth++) {
            Freer a = { GetModifyedDibPart(src.p, &part, s.w, s.h, smooth) };
            Freer b = { GetModifyedDib(cut.p, s.w, s.h, smooth, 0) };
            ASSERT_NE(nullptr, a.p) << s.w;
            EXPECT_EQ(0, Compare(a.p, b.p).max) << s.w << " x " << s.h << " smooth " << smooth;
        }
    // far smaller: samples of each area, close to the full average on a smooth picture
    Freer field = { CreateDib(2000, 1600, 24, RGB(90, 140, 200)) };
    // 2000 / 50 and 1600 / 40 are both 40. The field has one colour, so whichever samples are
    // taken, their average must be exactly that colour.
    RECT all = { 0, 0, 2000, 1600 };
    Freer small = { GetModifyedDibPart(field.p, &all, 50, 40, 1) };
    ASSERT_NE(nullptr, small.p);
    EXPECT_EQ(50, Width(small.p));
    EXPECT_EQ(40, Height(small.p));
    EXPECT_EQ(RGB(90, 140, 200), Pixel(small.p, 25, 20));
    // a part outside the picture or an empty size gives nothing
    RECT outside = { 500, 0, 600, 10 };
    // The picture is 400 wide and this part starts at x = 500, so nothing is left of it.
    EXPECT_EQ(nullptr, GetModifyedDibPart(src.p, &outside, 10, 10, 1));
    EXPECT_EQ(nullptr, GetModifyedDibPart(src.p, &part, 0, 10, 1));
}

} // namespace
