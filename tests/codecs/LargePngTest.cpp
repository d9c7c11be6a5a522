// PNG files past the pixel count a header alone may claim: taken when the file is large enough
// to hold such rows packed, refused at once when it is not.
#include "Common.h"
#include "PictureTestKit.h"
#include <gtest/gtest.h>
#include <zlib.h>

using namespace pictest;

namespace {

struct Freer {
    void* p;
    ~Freer() { FreePtr(&p); }
};

std::string BE32(uint32_t v)
{
    return { (char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v };
}

// A one-bit grey PNG of width x height: a diagonal band of white every 64 rows.
std::string BilevelPng(int width, int height)
{
    const size_t rowBytes = ((size_t)width + 7) / 8;
    std::string raw;
    raw.reserve((rowBytes + 1) * height);
    for (int y = 0; y < height; y++) {
        raw += '\0';
        std::string row(rowBytes, '\0');
        if (y % 64 < 8)
            row[(y / 8) % rowBytes] = (char)0xFF;
        raw += row;
    }
    uLongf packed = compressBound((uLong)raw.size());
    std::string idat(packed, '\0');
    compress2((Bytef*)&idat[0], &packed, (const Bytef*)raw.data(), (uLong)raw.size(), 9);
    idat.resize(packed);
    std::string ihdr =
        BE32((uint32_t)width) + BE32((uint32_t)height) + std::string("\x01\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", idat) +
           PngChunk("IEND", "");
}

TEST(LargePng, AFileThatHoldsItsRowsOpensPastTheClaimLimit)
{
    // 72 million pixels: more than a header alone may claim
    const int w = 9000, h = 8000;
    std::string bytes = BilevelPng(w, h);
    std::string path = PathOf("large.png");
    ASSERT_TRUE(WriteBytes(path, bytes));
    SIZE size = {};
    ASSERT_TRUE(GetImageSize(path.c_str(), &size));
    EXPECT_EQ(w, size.cx);
    EXPECT_EQ(h, size.cy);
    Freer dib = { LoadDib(path.c_str()) };
    ASSERT_NE(nullptr, dib.p);
    EXPECT_EQ(w, Width(dib.p));
    EXPECT_EQ(h, Height(dib.p));
    EXPECT_EQ(RGB(255, 255, 255), Pixel(dib.p, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), Pixel(dib.p, 8, 0));
    EXPECT_EQ(RGB(255, 255, 255), Pixel(dib.p, 512, 513)); // row 513: byte 64 of the row
    EXPECT_EQ(RGB(0, 0, 0), Pixel(dib.p, 0, 100));
    // the same claim in a file far too small for it: refused before anything is allocated
    std::string shortFile = PathOf("claims.png");
    ASSERT_TRUE(WriteBytes(shortFile, bytes.substr(0, 33) + PngChunk("IDAT", bytes.substr(41, 200)) +
                                          PngChunk("IEND", "")));
    EXPECT_FALSE(GetImageSize(shortFile.c_str(), &size));
    EXPECT_EQ(nullptr, LoadDib(shortFile.c_str()));
}

} // namespace
