// Deterministic random mutations of small valid files of every format through the loaders and
// the facts functions, and of animation blocks through the animation functions: each result is
// null or a sound picture, and nothing crashes.
#include "Common.h"
#include "PictureTestKit.h"
#include <gtest/gtest.h>
#include <string.h>

using namespace pictest;

namespace {

// Gives the pointer's address to FreePtr when the scope ends, so an ASSERT that returns early
// still releases it. An implicit copy would free the same pointer twice, so keep each one in the
// scope that made it.
struct Freer {
    void* p;
    ~Freer() { FreePtr(&p); }
};

// An xorshift generator: each step is reversible, so a nonzero state stays nonzero, while a zero
// state would yield zeros for ever. Fixed starting states let a failing round be reached again.
struct Random {
    uint64_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (uint32_t)(state >> 16);
    }
    // Results lie in 0 to n - 1. For n = 0 it returns 0 without dividing by zero and without
    // advancing the state.
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
};

// Makes one to four edits on a copy, each acting on the result of the one before. A cut at offset
// 0 empties the string and ends the loop, since there is then no valid offset to pick.
std::string Mutate(const std::string& in, Random& r)
{
    std::string s = in;
    int edits = 1 + (int)r.Below(4);
    for (int e = 0; e < edits && !s.empty(); e++) {
        size_t at = r.Below((uint32_t)s.size());
        switch (r.Below(7)) {
        case 0: // flip a bit
            s[at] ^= (char)(1 << r.Below(8));
            break;
        case 1: { // a telling byte
            static const uint8_t bytes[] = { 0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE };
            s[at] = (char)bytes[r.Below(sizeof(bytes))];
            break;
        }
        case 2: // cut
            s.resize(at);
            break;
        case 3: // insert
            s.insert(at, std::string(1 + r.Below(16), (char)r.Next()));
            break;
        case 4: { // repeat a piece
            size_t n = 1 + r.Below(64);
            // substr stops at the end of the string, so the repeated piece can be shorter than n.
            s.insert(at, s.substr(r.Below((uint32_t)s.size()), n));
            break;
        }
        case 5: // a large 32-bit number
            // Putting 0x7F first makes a big-endian field at least 0x7F000000, near the top of the
            // signed range. The bound drops whatever would fall past the end of the string.
            for (int i = 0; i < 4 && at + i < s.size(); i++)
                s[at + i] = (char)(i == 0 ? 0x7F : r.Next());
            break;
        default: // a random byte
            s[at] = (char)r.Next();
            break;
        }
    }
    return s;
}

// Accepts only an uncropped 24-bit bottom-up picture: a negative height fails, and the allocation
// must hold the header and every padded row.
bool SoundDib(const void* dib)
{
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    if (h->biSize != 40 || h->biBitCount != 24 || h->biWidth <= 0 || h->biHeight <= 0)
        return false;
    // Rows are padded to four bytes: a width of 5 needs 15 bytes and takes 16. The cast comes
    // before the multiplication so that a huge width can't overflow an int.
    size_t stride = ((size_t)h->biWidth * 3 + 3) & ~(size_t)3;
    return GetPtrLen(dib) >= 40 + stride * h->biHeight;
}

// Every call writes the same seed.bin, so the bytes are read back before the next call replaces
// them.
std::string FileOf(int format, int kind, COLORREF key)
{
    Freer src = { MakePattern(24, 16, kind) };
    // The picture must contain the key colour for the saved file to have transparent pixels, so
    // eight pixels of row 3 are painted with it.
    if (key != CLR_INVALID)
        for (int x = 0; x < 8; x++)
            SetPixel(src.p, x, 3, key);
    std::string path = PathOf("seed.bin");
    EXPECT_TRUE(SaveImage(path.c_str(), src.p, format, 30, key, 1)) << format;
    return ReadBytes(path);
}

struct Seed {
    const char* name;
    std::string bytes;
};

std::vector<Seed> Seeds()
{
    std::vector<uint8_t> palette = { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255 };
    std::vector<GifFrameSpec> frames;
    for (int k = 0; k < 3; k++) {
        // Frame k is filled with palette index k and gets a delay of 5 + k and disposal k + 1.
        // Only the middle frame has a transparent index, 3, which the loop below scatters over
        // every seventh pixel.
        GifFrameSpec f = { std::vector<uint8_t>(24 * 16, (uint8_t)k), 5 + k, k == 1 ? 3 : -1, k + 1 };
        for (int i = 0; i < 24 * 16; i += 7)
            f.indices[i] = 3;
        frames.push_back(f);
    }
    Freer block = { MakeAnimationBlock(16, 8, { 100, 200, 50 },
                                       { RGB(9, 9, 9), RGB(200, 10, 10), RGB(10, 10, 200) }) };
    uint8_t zajSettings[316] = { 2, 0, 0, 0, 5 };
    std::string zaj = PathOf("seed.zaj");
    EXPECT_TRUE(SaveAnimationFile(block.p, zaj.c_str(), zajSettings));
    TiffPage a = { 4, 3, std::vector<uint8_t>(36, 50) }, b = { 2, 2, std::vector<uint8_t>(12, 200) };
    // Kept in a variable because it is used twice: as a bare codestream and wrapped in JP2 boxes
    // that state the same 24 x 16 size.
    std::string j2k = FileOf(164, 0, CLR_INVALID);
    return {
        { "jpeg", FileOf(10, 0, CLR_INVALID) },
        { "exif jpeg", WithExifDate(FileOf(10, 0, CLR_INVALID), "2004:07:15 13:45:09") },
        { "png", FileOf(75, 0, CLR_INVALID) },
        { "png with key", FileOf(75, 1, RGB(255, 0, 255)) },
        { "gif", FileOf(2, 1, RGB(255, 0, 255)) },
        { "animated gif", BuildGif(24, 16, palette, frames, 0) },
        { "tiff", FileOf(3, 0, CLR_INVALID) },
        { "two-page tiff", BuildTiff({ a, b }, "2001:02:03 04:05:06") },
        { "j2k", j2k },
        { "jp2", Jp2Of(j2k, 24, 16) },
        { "bmp", FileOf(6, 0, CLR_INVALID) },
        { "os2 bmp", FileOf(74, 0, CLR_INVALID) },
        { "lossless jpeg", FileOf(4104, 0, CLR_INVALID) },
        { "zaj", ReadBytes(zaj) },
    };
}

TEST(PictureFuzz, MutatedFilesOfEveryFormat)
{
    const int rounds = 800;
    for (const Seed& seed : Seeds()) {
        ASSERT_FALSE(seed.bytes.empty()) << seed.name;
        // If the unchanged seed did not decode, null results for its mutations would prove
        // nothing.
        Freer good = { DibFromMemoryImage(seed.bytes.data(), seed.bytes.size()) };
        ASSERT_NE(nullptr, good.p) << seed.name << " is valid before mutation";
        // Each seed starts its own generator from its size, so adding or removing another seed
        // leaves its mutations as they were.
        Random r = { 0x9E3779B97F4A7C15ull ^ (uint64_t)seed.bytes.size() };
        int decoded = 0;
        for (int i = 0; i < rounds; i++) {
            std::string m = Mutate(seed.bytes, r);
            void* dib = DibFromMemoryImage(m.data(), m.size());
            if (dib) {
                decoded++;
                EXPECT_TRUE(SoundDib(dib)) << seed.name << " round " << i;
                FreePtr(&dib);
            }
            // Rounds 0, 6, 12 and so on up to 798, 134 in all, also go through a file and the
            // functions that take a path.
            if (i % 6 != 0)
                continue;
            std::string path = PathOf("mutated.bin");
            ASSERT_TRUE(WriteBytes(path, m));
            int animated = 0;
            SIZE hint = { 8, 8 };
            void* p = DibFromFile(path.c_str(), &animated, &hint);
            // With animated set, the pointer is checked as an animation block rather than a DIB,
            // so SoundDib applies to the frame taken from it and not to p itself.
            if (p && animated) {
                EXPECT_TRUE(IsThisAnimation(p)) << seed.name << " round " << i;
                void* frame = nullptr;
                int count = 0;
                if (GetDibFromAnimation(p, &frame, nullptr, nullptr, 0, -1, RGB(1, 2, 3), &count)) {
                    EXPECT_TRUE(SoundDib(frame));
                    EXPECT_GE(count, 1);
                }
                FreePtr(&frame);
            } else if (p) {
                EXPECT_TRUE(SoundDib(p)) << seed.name << " round " << i;
            }
            FreePtr(&p);
            SIZE size;
            // The results of these calls are ignored, as a damaged file has no expected answer;
            // they only have to return.
            GetImageSize(path.c_str(), &size);
            ImageParam param;
            GetImageParam(path.c_str(), &param);
            GetTransparentColor(path.c_str());
            int pages = GetTotalPageNum(path.c_str());
            if (pages > 1) {
                void* page = DibFromMultipageImageFile(path.c_str(), 1);
                EXPECT_TRUE(!page || SoundDib(page));
                FreePtr(&page);
            }
            static ImageInfoItem table[IMAGE_INFO_ITEMS];
            GetImageInfo(path.c_str(), nullptr, 0, table);
            // Each text has to end inside its own array, whatever lengths the damaged file
            // claimed.
            for (const ImageInfoItem& item : table)
                EXPECT_LT(strlen(item.value), sizeof(item.value));
            ImageTimeStr(path.c_str());
            IsExifFile(path.c_str(), 0);
        }
        std::printf("%-14s %3d of %d mutations still decode\n", seed.name, decoded, rounds);
    }
}

TEST(PictureFuzz, MutatedAnimationBlocks)
{
    Random r = { 12345 };
    Freer source = { MakeAnimationBlock(6, 4, { 100, 50, 70 },
                                        { RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3) }) };
    size_t size = GetPtrLen(source.p);
    for (int i = 0; i < 2000; i++) {
        // Every round starts from a fresh copy of exactly the source's size, so edits don't pile
        // up and a changed field can point past the real data.
        Freer block = { AllocPtr(size) };
        memcpy(block.p, source.p, size);
        uint8_t* b = (uint8_t*)block.p;
        int edits = 1 + (int)r.Below(3);
        for (int e = 0; e < edits; e++) {
            // Three delays take 12 bytes, so the offsets 0 to 99 cover all the fields and leave
            // the pixels alone.
            size_t at = r.Below(48 + 12 + 40); // header, delays, DIB header
            // One edit in three flips the top bit, which changes the sign when it hits the high
            // byte of a 32-bit field.
            b[at] = r.Below(3) ? (uint8_t)r.Next() : (uint8_t)(b[at] ^ 0x80);
        }
        if (!IsThisAnimation(block.p))
            continue;
        void* frame = nullptr;
        int count = 0;
        // The sixth argument runs from -1 to 3 for a block of three frames, so it goes past both
        // ends, and the count pointer is null about half the time.
        if (GetDibFromAnimation(block.p, &frame, nullptr, nullptr, (int)r.Below(2), (int)r.Below(5) - 1,
                                CLR_INVALID, r.Below(2) ? &count : nullptr)) {
            EXPECT_TRUE(SoundDib(frame));
        }
        FreePtr(&frame);
        IsItTheTimeToRedrawAnimation(block.p);
        IsPlayingJpegAnimation(block.p);
        Freer resized = { GetResizedAnimation(block.p, 5, 5) };
        if (resized.p) {
            EXPECT_TRUE(IsThisAnimation(resized.p));
        }
        ResetJpegAnimationCount(block.p, 1);
    }
}

} // namespace
