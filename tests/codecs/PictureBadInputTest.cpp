// Bad input to the loaders: truncated files, headers that claim huge sizes, empty and
// non-picture files. Each gives a null result, and nothing allocates the claimed size.
#include "Common.h"
#include "PictureTestKit.h"
#include <gtest/gtest.h>
#include <psapi.h>
#include <string.h>

using namespace pictest;

namespace {

// Owns one block and frees it when the scope ends, also when a failed ASSERT returns early. Don't
// copy a filled one: both destructors would run on the same pointer.
struct Freer {
    void* p;
    ~Freer() { FreePtr(&p); }
};

// The CRC-32 that PNG chunks carry, worked bit by bit without a table. The range from..from + n
// must lie inside the string.
uint32_t Crc32(const std::string& bytes, size_t from, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < from + n; i++) {
        c ^= (uint8_t)bytes[i];
        // When the low bit is set, 0 - 1 gives a mask of all ones and the polynomial is mixed in;
        // otherwise the mask is 0 and only the shift remains.
        for (int k = 0; k < 8; k++)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c ^ 0xFFFFFFFFu;
}

// Overwrites four bytes in place, highest first: 100000 is 0x000186A0 and becomes 00 01 86 A0. The
// string must already reach at + 4.
void PutBE32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + i] = (char)(v >> (24 - 8 * i));
}

// The same with the lowest byte first: 100000 becomes A0 86 01 00.
void PutLE32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + i] = (char)(v >> (8 * i));
}

std::string Saved(int format, const char* name)
{
    Freer src = { MakePattern(48, 32, format == 2 ? 1 : 0) };
    std::string path = PathOf(std::string("bad_src.") + name);
    // EXPECT, not ASSERT: the ASSERT macros return without a value, which a function returning a
    // string can't do.
    EXPECT_TRUE(SaveImage(path.c_str(), src.p, format, 20, CLR_INVALID, 1)) << name;
    return ReadBytes(path);
}

std::string Zaj()
{
    Freer block = { MakeAnimationBlock(8, 8, { 100, 100 }, { RGB(1, 2, 3), RGB(200, 100, 0) }) };
    uint8_t settings[316] = { 2 };
    std::string path = PathOf("bad_src.zaj");
    EXPECT_TRUE(SaveAnimationFile(block.p, path.c_str(), settings));
    return ReadBytes(path);
}

struct BadCase {
    std::string name;
    std::string bytes;
};

// The sources are picked by index further down (0 jpg, 1 png, 2 gif, 4 j2k, 5 bmp, 7 zaj), so a
// new one belongs at the end.
std::vector<BadCase> BadCases()
{
    std::vector<BadCase> cases;
    struct Source {
        const char* name;
        std::string bytes;
    } sources[] = { { "jpg", Saved(10, "jpg") },     { "png", Saved(75, "png") },
                    { "gif", Saved(2, "gif") },      { "tif", Saved(3, "tif") },
                    { "j2k", Saved(164, "j2k") },    { "bmp", Saved(6, "bmp") },
                    { "ljpg", Saved(4104, "ljpg") }, { "zaj", Zaj() } };
    for (const Source& s : sources) {
        EXPECT_FALSE(s.bytes.empty()) << s.name;
        // The undamaged file must decode, or a null result later would prove nothing about the
        // damage.
        Freer good = { DibFromMemoryImage(s.bytes.data(), s.bytes.size()) };
        EXPECT_NE(nullptr, good.p) << s.name << " decodes before it is damaged";
        for (int percent : { 10, 50, 90 })
            cases.push_back({ std::string(s.name) + " cut to " + std::to_string(percent) + "%",
                              s.bytes.substr(0, s.bytes.size() * percent / 100) });
    }

    // headers claiming 100,000 x 100,000 (or the format's largest)
    std::string png = sources[1].bytes;
    // Width is at 16 and height at 20. The checksum at 29 covers 17 bytes from 12, the chunk type
    // and its 13 data bytes, and must be computed last; with a stale one the file could be refused
    // for its checksum instead of its size.
    PutBE32(png, 16, 100000), PutBE32(png, 20, 100000), PutBE32(png, 29, Crc32(png, 12, 17));
    cases.push_back({ "png 100000 x 100000", png });
    std::string png30k = sources[1].bytes;
    // At 3 bytes a pixel this is 2,700,000,000 bytes: too much for a signed 32-bit size, yet it
    // fits an unsigned one.
    PutBE32(png30k, 16, 30000), PutBE32(png30k, 20, 30000), PutBE32(png30k, 29, Crc32(png30k, 12, 17));
    cases.push_back({ "png 30000 x 30000", png30k });
    std::string jpg = sources[0].bytes;
    size_t sof = jpg.find("\xFF\xC0");
    EXPECT_NE(std::string::npos, sof);
    // After the marker come two length bytes and the precision, then height and width, two bytes
    // each. 0xFEFE is 65278.
    jpg[sof + 5] = jpg[sof + 6] = jpg[sof + 7] = jpg[sof + 8] = (char)0xFE;
    cases.push_back({ "jpg 65278 x 65278", jpg });
    std::string gif = sources[2].bytes;
    gif[6] = gif[7] = gif[8] = gif[9] = (char)0xFF;
    cases.push_back({ "gif 65535 x 65535", gif });
    std::string bmp = sources[5].bytes;
    PutLE32(bmp, 18, 100000), PutLE32(bmp, 22, 100000);
    cases.push_back({ "bmp 100000 x 100000", bmp });
    std::string j2k = sources[4].bytes;
    PutBE32(j2k, 8, 100000), PutBE32(j2k, 12, 100000);
    cases.push_back({ "j2k 100000 x 100000", j2k });
    std::string zaj = sources[7].bytes;
    PutLE32(zaj, 8, 100000), PutLE32(zaj, 12, 100000);
    cases.push_back({ "zaj 100000 x 100000", zaj });
    TiffPage page = { 2, 2, std::vector<uint8_t>(12, 9) };
    std::string tif = BuildTiff({ page }, "");
    // The directory offset is read from its two low bytes only, enough for a file this small.
    // Entries are 12 bytes after a 2-byte count, each with its value at + 8; the first two hold
    // width and height.
    size_t ifd = (uint8_t)tif[4] | ((uint8_t)tif[5] << 8);
    PutLE32(tif, ifd + 2 + 8, 100000), PutLE32(tif, ifd + 2 + 12 + 8, 100000);
    cases.push_back({ "tif 100000 x 100000", tif });

    cases.push_back({ "empty", "" });
    cases.push_back({ "text", "This is not a picture at all, only some words." });
    cases.push_back({ "signature only", "\x89PNG\r\n\x1A\n" });
    cases.push_back({ "jpeg markers only", std::string("\xFF\xD8\xFF\xD9", 4) });
    cases.push_back({ "zeros", std::string(4096, '\0') });
    return cases;
}

// Peaks never fall, so a large block that was freed again still shows. The page file figure also
// counts memory committed but never touched.
SIZE_T PeakMemory()
{
    PROCESS_MEMORY_COUNTERS c;
    memset(&c, 0, sizeof(c));
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c));
    return c.PeakWorkingSetSize > c.PeakPagefileUsage ? c.PeakWorkingSetSize : c.PeakPagefileUsage;
}

TEST(PictureBadInput, NullResultNoCrashNoHugeAllocation)
{
    std::vector<BadCase> cases = BadCases();
    // Taken after the cases are built, so that encoding and decoding the good files doesn't count
    // as growth.
    SIZE_T before = PeakMemory();
    for (const BadCase& c : cases) {
        EXPECT_EQ(nullptr, DibFromMemoryImage(c.bytes.data(), c.bytes.size())) << c.name;
        std::string path = PathOf("bad.bin");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        // Starts at a value other than 0 to show that the loader sets it even when it fails.
        int animated = 5;
        SIZE hint = { 160, 120 };
        EXPECT_EQ(nullptr, DibFromFile(path.c_str(), &animated, nullptr)) << c.name;
        EXPECT_EQ(0, animated) << c.name;
        EXPECT_EQ(nullptr, DibFromFile(path.c_str(), nullptr, &hint)) << c.name;
        EXPECT_EQ(nullptr, LoadDib(path.c_str())) << c.name;
        // Selects by the case name, so renaming a case can drop these checks.
        if (c.name.find("100000") != std::string::npos || c.name.find("30000") != std::string::npos) {
            SIZE size;
            EXPECT_FALSE(GetImageSize(path.c_str(), &size)) << c.name;
            EXPECT_EQ(0, GetTotalPageNum(path.c_str())) << c.name;
        }
        // The results of these calls don't matter here; they only have to return.
        GetTransparentColor(path.c_str());
        static ImageInfoItem table[IMAGE_INFO_ITEMS];
        GetImageInfo(path.c_str(), nullptr, 0, table);
        ImageTimeStr(path.c_str());
    }
    SIZE_T grown = PeakMemory() - before;
    EXPECT_LT(grown, (SIZE_T)64 * 1024 * 1024) << "peak grew by " << grown / 1024 << " KB";
    EXPECT_EQ(nullptr, DibFromMemoryImage(nullptr, 100));
    EXPECT_EQ(nullptr, LoadDib(nullptr));
    EXPECT_EQ(nullptr, LoadDib(""));
}

} // namespace
