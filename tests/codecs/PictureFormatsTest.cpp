// Saving and loading every format: round trips, odd widths, facts, multi-page TIFF, our BMP
// reader's variants, reduced decoding for thumbnails, resources and saving failures.
#include "Common.h"
#include "PictureTestKit.h"
#include <gtest/gtest.h>
#include <string.h>

using namespace pictest;

namespace {

// Frees its block when the scope ends, also when an ASSERT leaves the test early. Copies would
// free the same block twice.
struct Freer {
    void* p;
    ~Freer() { FreePtr(&p); }
};

// One row per format. The lossy ones get two limits: maxDiff bounds the worst single difference,
// while maxMean catches a picture that is slightly wrong everywhere.
struct RoundTrip {
    const char* name;
    int format;   // saved with SaveImage
    int detected; // what IsImage says afterwards
    int pattern;  // 0 photo-like, 1 flat colours
    int maxDiff;  // 0: exact
    double maxMean;
};

// GIF holds at most 256 colours, so only the flat pattern can come back exactly; the photo-like
// one would lose colours.
const RoundTrip kRoundTrips[] = {
    { "bmp", 6, 6, 0, 0, 0 },           { "os2", 74, 74, 0, 0, 0 },      { "png", 75, 75, 0, 0, 0 },
    { "tif", 3, 3, 0, 0, 0 },           { "gif", 2, 2, 1, 0, 0 },        // few colours: exact
    { "ljpg", 4104, 4104, 0, 0, 0 },    { "jpg", 10, 10, 0, 90, 4.0 },   // quality 20 of 255
    { "exif.jpg", 98, 98, 0, 90, 4.0 }, { "j2k", 164, 164, 0, 90, 6.0 }, // quality 14
};

class PictureRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PictureRoundTrip, LoadsWhatWasSaved)
{
    const RoundTrip& t = GetParam();
    // 37 pixels are 111 bytes, padded to 112; 64 pixels are 192 bytes and need no padding.
    for (int width : { 37, 64 }) { // odd and even widths: rows padded to 4 bytes
        Freer src = { MakePattern(width, 23, t.pattern) };
        // Taken before saving, so that the comparison below covers the header and the padding as
        // well as the pixels.
        Freer copy = { GetPtrCopy(src.p) };
        std::string path = PathOf(std::string("rt_") + std::to_string(width) + "." + t.name);
        int quality = t.format == 164 ? 14 : 20;
        ASSERT_TRUE(SaveImage(path.c_str(), src.p, t.format, quality, CLR_INVALID, 1)) << t.name;
        EXPECT_EQ(0, memcmp(copy.p, src.p, GetPtrLen(src.p)))
            << t.name << ": saving leaves the picture alone";
        EXPECT_EQ(t.detected, IsImage(path.c_str())) << t.name;
        Freer back = { LoadDib(path.c_str()) };
        ASSERT_NE(nullptr, back.p) << t.name;
        const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)back.p;
        EXPECT_EQ(24, h->biBitCount);
        EXPECT_GT(h->biHeight, 0) << "bottom-up";
        int stride = ((width * 3) + 3) & ~3;
        // At width 37 this is 40 + 112 * 23 = 2616 bytes. The block may be larger but must hold
        // every padded row.
        EXPECT_GE(GetPtrLen(back.p), sizeof(BITMAPINFOHEADER) + (size_t)stride * 23);
        Difference d = Compare(src.p, back.p);
        // Stops here on a wrong size, because the differences below only mean something for
        // pictures of equal size.
        ASSERT_TRUE(d.sameSize) << t.name;
        EXPECT_LE(d.max, t.maxDiff) << t.name;
        EXPECT_LE(d.mean, t.maxMean) << t.name;

        std::string bytes = ReadBytes(path);
        // The reference is the picture loaded from the file, not the source, so the two ways in
        // must agree exactly even for lossy formats.
        Freer fromMemory = { DibFromMemoryImage(bytes.data(), bytes.size()) };
        EXPECT_EQ(0, Compare(back.p, fromMemory.p).max) << t.name << ": memory and file agree";

        SIZE size = { 0, 0 };
        EXPECT_TRUE(GetImageSize(path.c_str(), &size));
        EXPECT_EQ(width, size.cx);
        EXPECT_EQ(23, size.cy);
        ImageParam param;
        ASSERT_TRUE(GetImageParam(path.c_str(), &param));
        EXPECT_EQ(t.detected, param.format);
        EXPECT_EQ(1, param.pageCount);
        BITMAPINFOHEADER info;
        ASSERT_TRUE(GetDibInfoFromFile(path.c_str(), &info));
        EXPECT_EQ(width, info.biWidth);
        EXPECT_EQ(1, GetTotalPageNum(path.c_str()));
    }
}

// Names each case after its row. GoogleTest refuses a dot in such a name, so "exif.jpg" becomes
// "exif_jpg".
INSTANTIATE_TEST_SUITE_P(Formats, PictureRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& i) {
                             std::string n = i.param.name;
                             for (char& c : n)
                                 if (c == '.')
                                     c = '_';
                             return n;
                         });

TEST(PictureSave, NarrowPicturesKeepTheirPadding)
{
    // Widths 1 to 5 need 1, 2, 3, 0 and 1 padding bytes, so each possible amount occurs.
    for (int width = 1; width <= 5; width++) {
        Freer src = { MakePattern(width, 3, 0) };
        std::string path = PathOf("narrow" + std::to_string(width) + ".bmp");
        ASSERT_TRUE(SaveDib(path.c_str(), src.p));
        std::string bytes = ReadBytes(path);
        int stride = ((width * 3) + 3) & ~3;
        // File header, info header and three padded rows: at width 5 the row is 16 bytes and the
        // file 14 + 40 + 48 = 102.
        EXPECT_EQ((size_t)(14 + 40 + stride * 3), bytes.size()) << width;
        Freer back = { LoadDib(path.c_str()) };
        EXPECT_EQ(0, Compare(src.p, back.p).max) << width;
        EXPECT_TRUE(Compare(src.p, back.p).sameSize);
    }
}

TEST(PictureSave, FailureLeavesTheOldFile)
{
    Freer src = { MakePattern(8, 8, 0) };
    std::string path = PathOf("keep.bmp");
    ASSERT_TRUE(SaveDib(path.c_str(), src.p));
    std::string before = ReadBytes(path);
    // These three saves aim at the existing file and must fail without touching it, so a saver may
    // not empty its target before it knows that it can encode.
    EXPECT_FALSE(SaveImage(path.c_str(), src.p, 1, 20, CLR_INVALID, 1)) << "PCX has no encoder";
    EXPECT_FALSE(SaveImage(path.c_str(), nullptr, 10, 20, CLR_INVALID, 1));
    EXPECT_FALSE(SaveDibWithJFIF(path.c_str(), nullptr, 20));
    EXPECT_EQ(before, ReadBytes(path));
    EXPECT_FALSE(SaveDib((Folder() + "\\no such folder\\x.bmp").c_str(), src.p));
}

TEST(PictureSave, DibInGlobalMemoryAndEightBitDibsAreWrittenAsTheyAre)
{
    Freer src = { MakePattern(9, 5, 1) };
    size_t size = GetPtrLen(src.p);
    // Movable memory has no fixed address: it is locked for the copy and unlocked before the
    // handle is passed on.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(h), src.p, size);
    GlobalUnlock(h);
    std::string path = PathOf("twain.bmp");
    EXPECT_TRUE(SaveDibH(path.c_str(), h));
    // The handle still belongs to the caller after SaveDibH, which must not free it.
    GlobalFree(h);
    Freer back = { LoadDib(path.c_str()) };
    EXPECT_EQ(0, Compare(src.p, back.p).max);

    // an 8-bit grey DIB: the file keeps 8 bits and its palette
    Freer grey = { CreateDib(6, 4, 8, RGB(77, 0, 0)) };
    std::string greyPath = PathOf("grey.bmp");
    ASSERT_TRUE(SaveDib(greyPath.c_str(), grey.p));
    std::string bytes = ReadBytes(greyPath);
    // The bit count is 14 bytes into the info header, which follows the 14-byte file header: 14 +
    // 14 = 28.
    EXPECT_EQ(8, (uint8_t)bytes[28]);
    Freer loaded = { LoadDib(greyPath.c_str()) };
    ASSERT_NE(nullptr, loaded.p);
    // The 8-bit DIB was filled from the red part of the colour, 77, and the loader turns that into
    // the grey 77, 77, 77. The last pixel is read, so a wrong row length would show.
    EXPECT_EQ(RGB(77, 77, 77), Pixel(loaded.p, 5, 3));
}

// Our BMP reader over the depths and encodings the format allows.
struct BmpCase {
    const char* name;
    std::string file;
    // Two opposite corners tell a picture from one with its rows or its columns swapped, as long
    // as the four pixels differ enough.
    COLORREF topLeft, bottomRight;
};

// Only the low 16 bits are kept, lowest byte first: 0x7C00 gives 00 7C.
std::string Le16(int v)
{
    return std::string{ (char)(v & 255), (char)((v >> 8) & 255) };
}
// Low half first. A height of -2 arrives as 0xFFFFFFFE and is written FE FF FF FF.
std::string Le32(uint32_t v)
{
    return Le16((int)(v & 0xFFFF)) + Le16((int)(v >> 16));
}

// A 2 x 2 picture with the given header fields, palette and pixel bytes.
std::string Bmp(int headerSize, int height, int bits, int compression, const std::string& extra,
                const std::string& pixels)
{
    std::string info;
    // The 12-byte core header stores width and height in 16 bits and has no field for compression.
    if (headerSize == 12) {
        info = Le32(12) + Le16(2) + Le16(height) + Le16(1) + Le16(bits);
    } else {
        info = Le32(headerSize) + Le32(2) + Le32((uint32_t)height) + Le16(1) + Le16(bits) +
               Le32(compression) + Le32((uint32_t)pixels.size()) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
        // Longer headers start with the same 40 bytes; the rest is filled with zeros.
        info.resize(headerSize, '\0');
    }
    // The pixels follow the palette or masks in extra. With two 4-byte palette entries the offset
    // is 14 + 40 + 8 = 62.
    uint32_t offset = 14 + (uint32_t)info.size() + (uint32_t)extra.size();
    return "BM" + Le32(offset + (uint32_t)pixels.size()) + Le32(0) + Le32(offset) + info + extra + pixels;
}

std::vector<BmpCase> BmpCases()
{
    // Palette entries are blue, green, red and a spare byte. The lengths are given because the
    // text holds zero bytes, where a plain literal would end.
    std::string pal2 = std::string("\x00\x00\xFF\x00", 4) + std::string("\xFF\x00\x00\x00", 4); // red, blue
    std::string pal16(64, '\0');
    pal16.replace(0, 4, std::string("\x00\xFF\x00\x00", 4)); // 0 green
    pal16.replace(4, 4, std::string("\xFF\xFF\xFF\x00", 4)); // 1 white
    std::string pal256(1024, '\0');
    pal256.replace(4 * 7, 4, std::string("\x00\x00\xFF\x00", 4)); // 7 red
    pal256.replace(4 * 9, 4, std::string("\xFF\x00\x00\x00", 4)); // 9 blue
    std::vector<BmpCase> c;
    // bottom row first: bottom row = (1, 0) then top row = (0, 1)
    c.push_back({ "1 bit", Bmp(40, 2, 1, 0, pal2, std::string("\x40\0\0\0\x80\0\0\0", 8)), RGB(0, 0, 255),
                  RGB(0, 0, 255) });
    // Two pixels share a byte, the left one in the high half: 0x10 is the bottom row (1, 0) and
    // 0x01 the top row (0, 1). Both tested corners are therefore index 0, green.
    c.push_back({ "4 bit", Bmp(40, 2, 4, 0, pal16, std::string("\x10\0\0\0\x01\0\0\0", 8)), RGB(0, 255, 0),
                  RGB(0, 255, 0) });
    c.push_back({ "8 bit", Bmp(40, 2, 8, 0, pal256, std::string("\x09\x07\0\0\x07\x09\0\0", 8)),
                  RGB(255, 0, 0), RGB(255, 0, 0) });
    // Pairs of count and index: one 9 and one 7 make the bottom row, 00 00 ends it, two 7s make
    // the top row and 00 01 ends the picture.
    c.push_back({ "RLE8",
                  Bmp(40, 2, 8, 1, pal256, std::string("\x01\x09\x01\x07\x00\x00\x02\x07\x00\x01", 10)),
                  RGB(255, 0, 0), RGB(255, 0, 0) });
    // One run alternates between the two halves of its byte, so 02 10 gives the pixels 1, 0 and 02
    // 01 gives 0, 1.
    c.push_back({ "RLE4", Bmp(40, 2, 4, 2, pal16, std::string("\x02\x10\x00\x00\x02\x01\x00\x01", 8)),
                  RGB(0, 255, 0), RGB(0, 255, 0) });
    std::string masks = Le32(0xF800) + Le32(0x07E0) + Le32(0x001F); // 565
    // Compression 3 means that the masks say where each colour lies. The bottom row is blue, red
    // and the top row red, green. A full 5-bit value, 31, must come out as 255.
    c.push_back({ "16 bit 565",
                  Bmp(40, 2, 16, 3, masks, Le16(0x001F) + Le16(0xF800) + Le16(0xF800) + Le16(0x07E0)),
                  RGB(255, 0, 0), RGB(255, 0, 0) });
    // Without masks 16 bits mean five per colour, red highest: 0x7C00 is red, 0x03E0 green and
    // 0x001F blue.
    c.push_back({ "16 bit 555",
                  Bmp(40, 2, 16, 0, "", Le16(0x7C00) + Le16(0x001F) + Le16(0x03E0) + Le16(0x7C00)),
                  RGB(0, 255, 0), RGB(0, 0, 255) });
    c.push_back(
        { "32 bit",
          Bmp(40, 2, 32, 0, "", Le32(0x00FF0000) + Le32(0x000000FF) + Le32(0x0000FF00) + Le32(0x00FF0000)),
          RGB(0, 255, 0), RGB(0, 0, 255) });
    // A negative height puts the top row first, so the first bytes, red and green, are the top.
    // The V5 case below has the same pixel bytes with a positive height and expects them the other
    // way up.
    c.push_back({ "top-down 24",
                  Bmp(40, -2, 24, 0, "",
                      std::string("\x00\x00\xFF\x00\xFF\x00\0\0", 8) +
                          std::string("\xFF\x00\x00\xFF\xFF\xFF\0\0", 8)),
                  RGB(255, 0, 0), RGB(255, 255, 255) });
    // This older header comes with palette entries of 3 bytes, without the spare one, so entry 7
    // starts at byte 21.
    c.push_back(
        { "OS/2 core",
          Bmp(12, 2, 8, 0, std::string(256 * 3, '\0').replace(3 * 7, 3, std::string("\x00\x00\xFF", 3)),
              std::string("\x00\x07\0\0\x07\x00\0\0", 8)),
          RGB(255, 0, 0), RGB(255, 0, 0) });
    c.push_back({ "V5 header",
                  Bmp(124, 2, 24, 0, "",
                      std::string("\x00\x00\xFF\x00\xFF\x00\0\0", 8) +
                          std::string("\xFF\x00\x00\xFF\xFF\xFF\0\0", 8)),
                  RGB(0, 0, 255), RGB(0, 255, 0) });
    return c;
}

TEST(PictureBmp, ReadsEveryDepthAndEncoding)
{
    for (const BmpCase& c : BmpCases()) {
        Freer dib = { DibFromMemoryImage(c.file.data(), c.file.size()) };
        ASSERT_NE(nullptr, dib.p) << c.name;
        EXPECT_EQ(2, Width(dib.p)) << c.name;
        EXPECT_EQ(2, Height(dib.p)) << c.name;
        EXPECT_EQ(c.topLeft, Pixel(dib.p, 0, 0)) << c.name;
        EXPECT_EQ(c.bottomRight, Pixel(dib.p, 1, 1)) << c.name;
        // the same bytes without the file header: a packed DIB
        Freer packed = { DibFromMemoryImage(c.file.data() + 14, c.file.size() - 14) };
        // The packed form has lost the pixel offset, so the reader must work it out from the
        // header, palette and masks. Its result is not compared for the 12-byte header.
        if (c.file.compare(14, 4, Le32(12)) != 0) {
            EXPECT_EQ(0, Compare(dib.p, packed.p).max) << c.name;
        }
    }
}

TEST(PictureTiff, PagesOfAMultiPageFile)
{
    // Both pages start black: blue is copied from red before either is coloured. 3 x 2 pixels of 3
    // bytes make 18.
    TiffPage red = { 3, 2, std::vector<uint8_t>(18, 0) }, blue = red;
    for (int i = 0; i < 6; i++)
        red.rgb[3 * i] = 255, blue.rgb[3 * i + 2] = 255;
    std::string path = PathOf("pages.tif");
    ASSERT_TRUE(WriteBytes(path, BuildTiff({ red, blue }, "")));
    EXPECT_EQ(3, IsImage(path.c_str()));
    EXPECT_EQ(2, GetTotalPageNum(path.c_str()));
    Freer first = { LoadDib(path.c_str()) };
    // Pages count from 0: 1 is the second and last, so 2 and -1 must both give nothing.
    Freer second = { DibFromMultipageImageFile(path.c_str(), 1) };
    ASSERT_NE(nullptr, first.p);
    ASSERT_NE(nullptr, second.p);
    EXPECT_EQ(RGB(255, 0, 0), Pixel(first.p, 2, 1));
    EXPECT_EQ(RGB(0, 0, 255), Pixel(second.p, 2, 1));
    EXPECT_EQ(nullptr, DibFromMultipageImageFile(path.c_str(), 2));
    EXPECT_EQ(nullptr, DibFromMultipageImageFile(path.c_str(), -1));
}

TEST(PictureThumbnails, LargePicturesDecodeReducedForASizeHint)
{
    Freer big = { MakePattern(1600, 1200, 0) };
    std::string jpg = PathOf("big.jpg"), j2k = PathOf("big.j2k"), png = PathOf("big.png");
    ASSERT_TRUE(SaveDibWithJFIF(jpg.c_str(), big.p, 20));
    ASSERT_TRUE(SaveDibWithJ2kByQfactor(j2k.c_str(), big.p, 14));
    ASSERT_TRUE(SaveImage(png.c_str(), big.p, 75, 0, CLR_INVALID, 1));
    struct Row {
        std::string path;
        // The picture is fitted into this box keeping its shape, and the next larger reduction is
        // expected. 1500 x 1500 fits 1500 x 1125, or 7.5 eighths, so all 8 are decoded; 160 x 120
        // needs 0.8 eighths and gets 1.
        SIZE hint;
        int width, height; // what comes back
    } rows[] = {
        { jpg, { 160, 120 }, 200, 150 },                                        // 1/8
        { jpg, { 400, 400 }, 400, 300 },                                        // 2/8
        { jpg, { 600, 600 }, 600, 450 },                                        // 3/8
        { jpg, { 1000, 1000 }, 1000, 750 },                                     // 5/8
        { jpg, { 1500, 1500 }, 1600, 1200 }, { j2k, { 160, 120 }, 200, 150 },   // 3 levels down
        { j2k, { 1600, 1200 }, 1600, 1200 }, { png, { 160, 120 }, 1600, 1200 }, // PNG cannot reduce
    };
    for (const Row& r : rows) {
        int animated = 7;
        Freer dib = { DibFromFile(r.path.c_str(), &animated, &r.hint) };
        ASSERT_NE(nullptr, dib.p) << r.path;
        EXPECT_EQ(0, animated);
        EXPECT_EQ(r.width, Width(dib.p)) << r.path << " " << r.hint.cx;
        EXPECT_EQ(r.height, Height(dib.p)) << r.path << " " << r.hint.cx;
    }
    // the same codestream in a JP2 file decodes the same
    std::string jp2 = PathOf("big.jp2");
    // Only the container differs, so the format code and the pixels must be the same as for the
    // bare codestream.
    ASSERT_TRUE(WriteBytes(jp2, Jp2Of(ReadBytes(j2k), 1600, 1200)));
    EXPECT_EQ(164, IsImage(jp2.c_str()));
    Freer fromJ2k = { LoadDib(j2k.c_str()) }, fromJp2 = { LoadDib(jp2.c_str()) };
    EXPECT_EQ(0, Compare(fromJ2k.p, fromJp2.p).max);
    EXPECT_TRUE(Compare(fromJ2k.p, fromJp2.p).sameSize);
    EXPECT_LT(Compare(big.p, fromJ2k.p).mean, 4.0);

    // the reduced picture still looks like the picture
    SIZE hint = { 160, 120 };
    Freer small = { DibFromFile(jpg.c_str(), nullptr, &hint) };
    // The original is scaled to 200 x 150, the size that is really decoded, and not to the hint,
    // so both can be compared pixel by pixel.
    Freer expected = { GetModifyedDib(big.p, 200, 150, 1, 0) };
    EXPECT_LT(Compare(expected.p, small.p).mean, 6.0);
}

TEST(PictureCompression, PreviewOfJpegAndJpeg2000)
{
    Freer src = { MakePattern(120, 90, 0) };
    int quality = 20;
    void* out = nullptr;
    double ratio = 0;
    int bytes = 0;
    ASSERT_TRUE(GetCompressedImage(src.p, &out, &quality, 1, &ratio, &bytes));
    // Takes over the block at once, so out can be used again for the next result.
    Freer jpeg = { out };
    EXPECT_TRUE(Compare(src.p, jpeg.p).sameSize);
    EXPECT_GT(bytes, 100);
    // The ratio is a percentage of the size as a 24-bit BMP: 54 + 360 * 90 = 32454 bytes, so a
    // file of 3245 bytes gives about 10.
    double bmp = 14 + 40 + 360.0 * 90;
    EXPECT_NEAR(bytes * 100.0 / bmp, ratio, 0.01);

    // For kind 3 the settings are a block, with the quality at byte 8 and the options from byte
    // 16; kind 1 above takes a pointer to a plain int.
    uint8_t block[132] = {};
    int32_t q = 14;
    memcpy(block + 8, &q, 4);
    GetDefaultJ2kOptions(block + 16);
    // Points into the block, so the changes to method and ratio below reach the following calls
    // without copying back.
    J2kOptions* options = (J2kOptions*)(block + 16);
    EXPECT_EQ(3, options->method);
    options->method = 0; // lossless
    out = nullptr;
    ASSERT_TRUE(GetCompressedImage(src.p, &out, block, 3, nullptr, &bytes));
    Freer lossless = { out };
    EXPECT_EQ(0, Compare(src.p, lossless.p).max);
    options->method = 1; // 1/40 of the full-colour size
    options->ratio = 40;
    out = nullptr;
    ASSERT_TRUE(GetCompressedImage(src.p, &out, block, 3, &ratio, &bytes));
    Freer small = { out };
    // 1/40 is 2.5 percent; the limit of 5 leaves room for headers and for a rate that isn't met
    // exactly.
    EXPECT_LT(ratio, 5.0);
    EXPECT_EQ(0, GetCompressedImage(src.p, &out, block, 9, nullptr, &bytes));
    // A refused kind clears out. The previous picture isn't lost by that, since small already
    // holds it.
    EXPECT_EQ(nullptr, out);
}

// A photo-like picture with fine detail, so compression leaves marks everywhere.
void* MakeDetailedPicture(int w, int h)
{
    // The caller must free the result.
    void* dib = MakePattern(w, h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            COLORREF c = Pixel(dib, x, y);
            // A value from 0 to 63 that jumps between neighbours: at (1, 1) it is 7 ^ 13 = 10. Red
            // and green wrap past 255, so 250 + 10 becomes 4, a hard edge that lossy coding can't
            // keep.
            int grain = ((x * 7) ^ (y * 13)) & 63;
            SetPixel(dib, x, y,
                     RGB((GetRValue(c) + grain) & 255, (GetGValue(c) + 2 * grain) & 255, GetBValue(c) ^ grain));
        }
    return dib;
}

TEST(PictureCompression, APartComesOutAsInTheWholeCompressedPicture)
{
    // larger than one JPEG 2000 tile (512) both ways, and not a multiple of the JPEG blocks
    const int w = 1100, h = 700;
    // 1100 x 700 makes 3 x 2 tiles, the last column 76 wide and the last row 188 high, and leaves
    // half a JPEG block at the right and bottom edges.
    Freer src = { MakeDetailedPicture(w, h) };
    int jpegQuality = 60, j2kQuality = 40;
    // JPEG is exact; a JPEG 2000 tile coded alone also carries the whole main header, so its
    // bytes are spent a little differently: off by far less than the compression itself loses
    struct Kind {
        int kind;
        // Points at one of the two qualities above, which must outlive the table.
        int* settings;
        bool exact;
    };
    const Kind kinds[] = { { 1, &jpegQuality, true }, { 2, &j2kQuality, false } };
    const RECT parts[] = {
        { 203, 117, 371, 285 },   // inside, off the block grid
        { 0, 0, 40, 40 },         // the corner
        { 1060, 660, 1100, 700 }, // the other corner, in partial blocks and tiles
        { 480, 470, 560, 560 },   // across the tile borders
        { 1050, 650, 1300, 900 }, // reaching out of the picture: clipped
    };
    for (const Kind& k : kinds) {
        void* out = nullptr;
        double ratio = 0;
        int bytes = 0;
        ASSERT_TRUE(GetCompressedImage(src.p, &out, k.settings, k.kind, &ratio, &bytes)) << k.kind;
        Freer whole = { out };
        for (const RECT& part : parts) {
            void* piece = nullptr;
            ASSERT_TRUE(GetCompressedImagePart(src.p, &part, &piece, k.settings, k.kind)) << k.kind;
            Freer got = { piece };
            void* cut = nullptr;
            // The expected part is cut from the whole compressed picture. CropDib clips as well,
            // so the last part is 50 x 50 on both sides.
            ASSERT_TRUE(CropDib(whole.p, &part, &cut));
            Freer expected = { cut };
            Difference d = Compare(expected.p, got.p);
            ASSERT_TRUE(d.sameSize) << k.kind << " at " << part.left << "," << part.top;
            void* original = nullptr;
            CropDib(src.p, &part, &original);
            Freer before = { original };
            Difference lost = Compare(before.p, got.p);
            // Guards against a shortcut: pixels taken straight from the source would show no loss
            // at all.
            EXPECT_GT(lost.mean, 5.0) << "the part is compressed";
            if (k.exact) {
                EXPECT_EQ(0, d.max) << k.kind << " at " << part.left << "," << part.top;
            } else {
                EXPECT_LE(d.mean, 2.0) << k.kind << " at " << part.left << "," << part.top;
                // Ties the limit to the real loss: with a mean loss of 6 only 1.2 is allowed,
                // stricter than the fixed 2.0, which takes over above a loss of 10.
                EXPECT_LE(d.mean, lost.mean / 5) << k.kind << " at " << part.left << "," << part.top;
            }
        }
        // the view: the same file's size and ratio, decoded only as large as the box needs
        double viewRatio = 0;
        int viewBytes = 0;
        void* small = nullptr;
        ASSERT_TRUE(GetCompressedImageView(src.p, 220, 140, &small, k.settings, k.kind, &viewRatio, &viewBytes));
        Freer view = { small };
        // The size and ratio describe the whole compressed file, however small the decoded view
        // is.
        EXPECT_EQ(bytes, viewBytes);
        EXPECT_DOUBLE_EQ(ratio, viewRatio);
        // The view must cover the box yet be smaller than the full 1100, which shows that the
        // decoding was reduced.
        EXPECT_GE(Width(view.p), 220);
        EXPECT_LT(Width(view.p), w);
        // The view's own size is up to the decoder, so both pictures are brought to the box before
        // they are compared.
        Freer fitted = { GetModifyedDib(view.p, 220, 140, 1, 0) };
        Freer fittedWhole = { GetModifyedDib(whole.p, 220, 140, 1, 0) };
        EXPECT_LT(Compare(fittedWhole.p, fitted.p).mean, 4.0) << k.kind;
    }
    // Starts at x = 1110, past the width of 1100, so clipping leaves nothing.
    RECT outside = { w + 10, 0, w + 20, 10 };
    void* none = nullptr;
    EXPECT_EQ(0, GetCompressedImagePart(src.p, &outside, &none, &jpegQuality, 1));
    EXPECT_EQ(nullptr, none);
    RECT part = { 0, 0, 10, 10 };
    EXPECT_EQ(0, GetCompressedImagePart(src.p, &part, &none, &jpegQuality, 9));
    EXPECT_EQ(0, GetCompressedImageView(src.p, 0, 10, &none, &jpegQuality, 1, nullptr, nullptr));
}

TEST(PictureCompression, TheJpeg2000GuardBitsGoIntoTheCodestream)
{
    Freer src = { MakePattern(64, 48, 0) };
    J2kOptions saved, options;
    GetDefaultJ2kOptions(&saved);
    for (int guard : { 1, 5, 2 }) {
        // Starts again from the defaults each time, so only the guard bits differ between the
        // files.
        options = saved;
        options.guardBits = guard;
        // SaveImage isn't given these options; it uses those set here, and they stay in force for
        // later saves.
        ASSERT_TRUE(SetJ2kOptions(&options));
        std::string path = PathOf("guard" + std::to_string(guard) + ".j2k");
        ASSERT_TRUE(SaveImage(path.c_str(), src.p, 164, 14, CLR_INVALID, 1));
        std::string bytes = ReadBytes(path);
        size_t qcd = bytes.find("\xFF\x5C"); // the quantization default, in the main header
        ASSERT_NE(std::string::npos, qcd);
        ASSERT_LT(qcd + 4, bytes.size());
        // After the marker and two length bytes comes a style byte whose top three bits are the
        // guard bits. The cast matters where char is signed: 0xA0 would be -96, and shifting it
        // gives -3 instead of 5.
        EXPECT_EQ(guard, (uint8_t)bytes[qcd + 4] >> 5) << guard;
        Freer back = { LoadDib(path.c_str()) };
        ASSERT_NE(nullptr, back.p);
        EXPECT_LT(Compare(src.p, back.p).mean, 6.0) << guard;
    }
    // Puts the defaults back, or later tests would save with the last value tried.
    SetJ2kOptions(&saved);
}

TEST(PictureResources, RawDataOfALoadedModuleInAnyFormat)
{
    // a copy of this test program gets RCDATA resources made here, then is loaded as data
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string module = PathOf("resources.bin");
    // FALSE lets the copy replace one left by an earlier run.
    ASSERT_TRUE(CopyFileA(exe, module.c_str(), FALSE));
    Freer src = { MakePattern(21, 13, 1) };
    std::string png = PathOf("res.png"), gif = PathOf("res.gif"), jpg = PathOf("res.jpg");
    ASSERT_TRUE(SaveImage(png.c_str(), src.p, 75, 0, CLR_INVALID, 1));
    ASSERT_TRUE(SaveImage(gif.c_str(), src.p, 2, 0, CLR_INVALID, 1));
    ASSERT_TRUE(SaveDibWithJFIF(jpg.c_str(), src.p, 10));
    // FALSE keeps the resources that the program already has.
    HANDLE update = BeginUpdateResourceA(module.c_str(), FALSE);
    ASSERT_NE(nullptr, update);
    const char* names[3] = { "PICPNG", "PICGIF", "PICJPG" };
    std::string files[3] = { ReadBytes(png), ReadBytes(gif), ReadBytes(jpg) };
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(UpdateResourceA(update, (LPCSTR)RT_RCDATA, names[i],
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), (void*)files[i].data(),
                                    (DWORD)files[i].size()));
    // FALSE writes the changes, TRUE would drop them. This must come before loading, as the file
    // has no new resources until then.
    ASSERT_TRUE(EndUpdateResourceA(update, FALSE));
    // Mapped as data only: none of the copied program's code runs, but its resources can be read.
    HMODULE pack = LoadLibraryExA(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, pack);
    for (int i = 0; i < 3; i++) {
        Freer dib = { GetDibFromRawDataRes(pack, names[i]) };
        ASSERT_NE(nullptr, dib.p) << names[i];
        // JPEG loses detail, so the source can't be the reference; PNG and the few colours in the
        // GIF are exact.
        if (i == 2) { // the same as the file gives
            Freer file = { LoadDib(jpg.c_str()) };
            EXPECT_EQ(0, Compare(file.p, dib.p).max) << names[i];
        } else {
            EXPECT_EQ(0, Compare(src.p, dib.p).max) << names[i];
        }
        HBITMAP bitmap = GetBitmapFromRawDataRes(pack, names[i]);
        BITMAP b;
        ASSERT_TRUE(bitmap && GetObjectA(bitmap, sizeof(b), &b)) << names[i];
        EXPECT_EQ(21, b.bmWidth);
        EXPECT_EQ(13, b.bmHeight);
        DeleteObject(bitmap);
        std::string out = PathOf(std::string("out_") + names[i]);
        ASSERT_TRUE(SaveRawResData(pack, names[i], out.c_str()));
        // The saved resource must be the original file byte for byte, not a picture that was
        // decoded and encoded again.
        EXPECT_EQ(files[i], ReadBytes(out));
    }
    EXPECT_EQ(nullptr, GetDibFromRawDataRes(pack, "NOSUCHPICTURE"));
    EXPECT_EQ(nullptr, GetBitmapFromRawDataRes(pack, "NOSUCHPICTURE"));
    EXPECT_FALSE(SaveRawResData(pack, "NOSUCHPICTURE", PathOf("none").c_str()));
    // Last, because the lookups above, the failing ones too, need the module loaded.
    FreeLibrary(pack);
}

TEST(PictureFormats, FamiliesOfFormatCodes)
{
    struct Row {
        // The fellow columns are wider than the JPEG one: 4104 and 4105 count as fellows but not
        // as JPEG itself.
        int code, jpeg, jfif, exif, jpegFellow, j2kFellow;
    } rows[] = {
        { 10, 1, 1, 0, 1, 0 },  { 98, 1, 0, 1, 1, 0 }, { 4104, 0, 0, 0, 1, 0 }, { 4105, 0, 0, 0, 1, 0 },
        { 164, 0, 0, 0, 0, 1 }, { 2, 0, 0, 0, 0, 0 },  { 75, 0, 0, 0, 0, 0 },   { 0, 0, 0, 0, 0, 0 },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.jpeg, IsJpegFormat(r.code)) << r.code;
        EXPECT_EQ(r.jfif, IsJfifFormat(r.code)) << r.code;
        EXPECT_EQ(r.exif, IsExifJpegFormat(r.code)) << r.code;
        EXPECT_EQ(r.jpegFellow, IsJpegFellow(r.code)) << r.code;
        EXPECT_EQ(r.j2kFellow, IsJ2kFellow(r.code)) << r.code;
    }
    // The length is given because the text has zero bytes in it: four groups of 4 make 16.
    std::string avi("RIFF\x10\0\0\0AVI LIST", 16);
    std::string path = PathOf("movie.avi");
    WriteBytes(path, avi);
    EXPECT_EQ(59, IsImage(path.c_str()));
    // The same .avi name gets new contents, so the answer must come from the bytes and not from
    // the extension.
    WriteBytes(path, "just some text, no picture");
    EXPECT_EQ(60, IsImage(path.c_str()));
    WriteBytes(path, "");
    EXPECT_EQ(60, IsImage(path.c_str()));
    // A file that can't be opened gives 0, unlike an empty or unknown one, which gives 60.
    EXPECT_EQ(0, IsImage(PathOf("missing.jpg").c_str()));
}

} // namespace
