// Length fields that claim far more than the file holds: PNG chunks, TIFF tag counts, Exif
// entries, JPEG markers, GIF sub-blocks and JPEG 2000 boxes. Each file is refused or read
// without the field, at once and without allocating what the field claims. A program of its
// own, so the peak working set measured here is this test's alone.
#include "Common.h"
#include "PictureTestKit.h"
#include <gtest/gtest.h>
#include <psapi.h>
#include <stdio.h>
#include <string.h>

using namespace pictest;

namespace {

// Both pictures of a case are released at the end of its loop pass, so decoded pictures don't pile
// up from case to case and distort the memory figures.
struct Freer {
    void* p;
    ~Freer() { FreePtr(&p); }
};

// Built from four separate chars, so zero bytes are kept; a C string would stop at the first one.
std::string BE32(uint32_t v)
{
    return { (char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v };
}

// Overwrites four bytes in place without changing the size, so later offsets stay valid. The
// caller must make sure that at + 4 is within the string.
void PutLE32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + i] = (char)(v >> (8 * i));
}

// Format 2 gets the pattern of eight flat colours and the others the gradient. The name goes into
// the path, so each format has its own file.
std::string Saved(int format, const char* name)
{
    Freer src = { MakePattern(48, 32, format == 2 ? 1 : 0) };
    std::string path = PathOf(std::string("len_src.") + name);
    EXPECT_TRUE(SaveImage(path.c_str(), src.p, format, 20, CLR_INVALID, 1)) << name;
    return ReadBytes(path);
}

// A chunk header claiming length bytes, followed by a little of them, put in at offset at.
std::string WithPngChunk(const std::string& png, size_t at, const char* type, uint32_t length)
{
    // The chunk really has 32 filler bytes and no CRC. The rest of the PNG follows directly, so a
    // reader that believes the length takes the remaining chunks for its body.
    return png.substr(0, at) + BE32(length) + type + std::string(32, 'x') + png.substr(at);
}

// Byte offset of the count of a TIFF tag in the first IFD (little-endian files).
size_t TiffCountAt(const std::string& tif, int tag)
{
    // Reads only the low two bytes of the offset, which is enough while the first IFD lies below
    // 64 KB. In the file built below it is at 70: 8 header, 36 pixel, 6 bit-depth and 20 date
    // bytes.
    size_t ifd = (uint8_t)tif[4] | ((uint8_t)tif[5] << 8);
    int n = (uint8_t)tif[ifd] | ((uint8_t)tif[ifd + 1] << 8);
    for (int i = 0; i < n; i++) {
        // Entries are 12 bytes long and follow a two-byte entry count. Within one, the tag is at
        // 0, the type at 2, the count at 4 and the value at 8.
        size_t e = ifd + 2 + 12 * (size_t)i;
        if (((uint8_t)tif[e] | ((uint8_t)tif[e + 1] << 8)) == tag)
            return e + 4;
    }
    ADD_FAILURE() << "no tag " << tag;
    return 0;
}

// With refused false, nothing requires the file to decode; the test then only asks that the memory
// and file loaders agree.
struct LengthCase {
    std::string name;
    std::string bytes;
    bool refused; // the field breaks the file: nothing decodes
};

std::vector<LengthCase> LengthCases()
{
    std::vector<LengthCase> cases;
    const std::string png = Saved(75, "png");
    // The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, body 13, CRC 4. IEND
    // has no body, so it is the last 12 bytes.
    const size_t afterIhdr = 8 + 25, iend = png.size() - 12;
    for (const char* type : { "tEXt", "zTXt", "iTXt", "pCAL", "sPLT", "sCAL", "iCCP", "eXIf", "prVt" })
        cases.push_back({ std::string("png ") + type + " of 2 GB",
                          WithPngChunk(png, afterIhdr, type, 0x7FFFFF00u), true });
    cases.push_back({ "png tEXt of 1 GB", WithPngChunk(png, afterIhdr, "tEXt", 0x40000000u), true });
    cases.push_back({ "png tEXt of 64 KB", WithPngChunk(png, afterIhdr, "tEXt", 0x10000u), true });
    cases.push_back({ "png IDAT of 2 GB", WithPngChunk(png, afterIhdr, "IDAT", 0x7FFFFF00u), true });
    // after the image data: the picture itself is whole
    cases.push_back(
        { "png tEXt of 2 GB after the image", WithPngChunk(png, iend, "tEXt", 0x7FFFFF00u), false });

    TiffPage page = { 4, 3, std::vector<uint8_t>(36, 90) };
    const std::string tif = BuildTiff({ page }, "2021:02:03 04:05:06");
    struct {
        const char* name;
        int tag;
        uint32_t count;
    } tags[] = { { "tif DateTime of 2 GB", 306, 0x7FFFFFF0u },
                 { "tif StripOffsets of 1 G entries", 273, 0x40000000u },
                 { "tif StripByteCounts of 256 M entries", 279, 0x10000000u },
                 { "tif BitsPerSample of 1 G entries", 258, 0x40000000u } };
    // Each case patches one count in its own copy of the valid file. DateTime is the eleventh
    // entry, so its count is at 70 + 2 + 120 + 4 = 196.
    for (const auto& t : tags) {
        std::string s = tif;
        PutLE32(s, TiffCountAt(s, t.tag), t.count);
        cases.push_back({ t.name, s, false });
    }
    const std::string jpg = Saved(10, "jpg");
    std::string exif = WithExifDate(jpg, "2021:02:03 04:05:06");
    // Finds the entry by its tag 0x9003 and type 2 as little-endian bytes. The explicit length is
    // needed because the literal holds a zero byte. The count follows these four bytes.
    size_t entry = exif.find(std::string("\x03\x90\x02\x00", 4));
    EXPECT_NE(std::string::npos, entry);
    PutLE32(exif, entry + 4, 0x7FFFFFF0u);
    cases.push_back({ "exif DateTimeOriginal of 2 GB", exif, false });
    std::string exifIfd = WithExifDate(jpg, "2021:02:03 04:05:06");
    size_t pointer = exifIfd.find(std::string("\x69\x87\x04\x00", 4));
    EXPECT_NE(std::string::npos, pointer);
    // Here the value at + 8 is changed, not the count at + 4, because this entry's value is the
    // offset of the Exif IFD.
    PutLE32(exifIfd, pointer + 8, 0x7FFFFFF0u); // the Exif IFD far past the segment
    cases.push_back({ "exif IFD past the end", exifIfd, false });
    // The marker claims 65535 bytes, but at most 200 bytes of the original follow, so the file
    // ends inside the comment.
    cases.push_back(
        { "jpg comment of 64 KB", jpg.substr(0, 2) + "\xFF\xFE\xFF\xFF" + jpg.substr(2, 200), true });

    const std::string gif = Saved(2, "gif");
    // The last byte, the GIF trailer, is dropped so that the file ends inside a sub-block that
    // claims 255 bytes and has 7. The text is a literal of its own because its first letter would
    // otherwise extend the hex escape.
    cases.push_back(
        { "gif comment past the end", gif.substr(0, gif.size() - 1) + "\x21\xFE\xFF" + "comment", false });

    const std::string j2k = Saved(164, "j2k");
    const std::string jp2 = Jp2Of(j2k, 48, 32);
    size_t jp2c = jp2.find("jp2c");
    EXPECT_NE(std::string::npos, jp2c);
    // A box starts with its four-byte length, and the type found by the search comes after it.
    size_t box = jp2c - 4;
    cases.push_back(
        { "jp2 xml box of 2 GB",
          jp2.substr(0, box) + BE32(0x7FFFFFF0u) + "xml " + std::string(32, 'x') + jp2.substr(box), true });
    // A length of 1 means that a 64-bit length follows the type; 0x10 in its high half makes 16 x
    // 4 GB.
    cases.push_back({ "jp2 uuid box of 64 GB",
                      jp2.substr(0, box) + BE32(1) + "uuid" + BE32(0x10) + BE32(0) + std::string(32, 'x') +
                          jp2.substr(box),
                      true });
    size_t jp2h = jp2.find("jp2h");
    EXPECT_NE(std::string::npos, jp2h);
    std::string header = jp2;
    // The enlarged header box takes in the codestream box behind it, so no picture data is left to
    // find.
    header.replace(jp2h - 4, 4, BE32(0x7FFFFFF0u));
    cases.push_back({ "jp2 header box of 2 GB", header, true });
    std::string codestream = jp2;
    // This is the last box and its data is all there; only the length is too large, so refusal is
    // not demanded.
    codestream.replace(box, 4, BE32(0x7FFFFFF0u));
    cases.push_back({ "jp2 codestream box of 2 GB", codestream, false });
    return cases;
}

SIZE_T PeakMemory()
{
    PROCESS_MEMORY_COUNTERS c;
    // Zeroing first makes a failed query read as 0 rather than as stack contents.
    memset(&c, 0, sizeof(c));
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c));
    return c.PeakWorkingSetSize > c.PeakPagefileUsage ? c.PeakWorkingSetSize : c.PeakPagefileUsage;
}

double Milliseconds(const LARGE_INTEGER& from)
{
    LARGE_INTEGER now, rate;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&rate);
    return (now.QuadPart - from.QuadPart) * 1000.0 / rate.QuadPart;
}

TEST(PictureLengthFields, RefusedAtOnceWithoutTheClaimedMemory)
{
    std::vector<LengthCase> cases = LengthCases();
    // Taken after the cases are built, so the memory spent on making them is already part of the
    // baseline.
    const SIZE_T before = PeakMemory();
    for (const LengthCase& c : cases) {
        std::string path = PathOf("len.bin");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        Freer fromMemory = { DibFromMemoryImage(c.bytes.data(), c.bytes.size()) };
        Freer fromFile = { LoadDib(path.c_str()) };
        if (c.refused) {
            EXPECT_EQ(nullptr, fromMemory.p) << c.name;
            EXPECT_EQ(nullptr, fromFile.p) << c.name;
        }
        // Runs for every case, and is the only check on the decode result when refused is false.
        EXPECT_EQ(fromMemory.p != nullptr, fromFile.p != nullptr) << c.name << ": memory and file agree";
        GetTransparentColor(path.c_str());
        static ImageInfoItem table[IMAGE_INFO_ITEMS];
        GetImageInfo(path.c_str(), nullptr, 0, table);
        ImageTimeStr(path.c_str());
        SIZE size;
        GetImageSize(path.c_str(), &size);
        // The time covers both decodes and the four queries, but not the writing of the file.
        double ms = Milliseconds(start);
        // Wine's peak figures can fall back below an earlier reading
        const SIZE_T now = PeakMemory();
        // SIZE_T is unsigned, so a reading below the baseline would wrap to a huge growth without
        // this test.
        SIZE_T grown = now > before ? now - before : 0;
        printf("%-40s %8.1f ms  peak +%7lu KB  %s\n", c.name.c_str(), ms, (unsigned long)(grown / 1024),
               fromMemory.p ? "decoded" : "refused");
        EXPECT_LT(ms, 1000.0) << c.name;
        // The baseline is taken once and peaks normally stay up, so one greedy case can make the
        // cases after it fail too. The first one reported is the one to look at.
        EXPECT_LT(grown, (SIZE_T)32 * 1024 * 1024) << c.name << ": peak grew by " << grown / 1024 << " KB";
    }
}

} // namespace
