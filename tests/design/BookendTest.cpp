// Bookend files: the animated header and its frames, names, locating and installing.
#include "DesignFixture.h"
#include "TestKit.h"
#include "Bookends.h"
#include <gtest/gtest.h>
#include <string.h>
#include <vector>

namespace {

// A whole animated bookend: header, then count frames of w x h (each a packed 24-bit DIB).
std::string AnimatedBookend(uint32_t count, uint32_t w, uint32_t h, uint32_t headerW, uint32_t headerH,
                            uint16_t bits = 24)
{
    // The header is 40 bytes: the 22-byte name, two zero bytes left from the fill, then four
    // 32-bit fields from offset 24 to the end.
    std::string data(40, '\0');
    memcpy(&data[0], "Zelmio_AnimatedBookend", 22);
    uint32_t fields[4] = { count, headerW, headerH, 100 };
    memcpy(&data[24], fields, 16);
    // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // gives 16.
    uint32_t stride = (w * 3 + 3) & ~3u;
    for (uint32_t i = 0; i < count; i++) {
        BITMAPINFOHEADER bi = {};
        bi.biSize = 40;
        bi.biWidth = (LONG)w;
        bi.biHeight = (LONG)h;
        bi.biPlanes = 1;
        // Only the declared depth changes with bits. The pixel data keeps its 24-bit size, so a
        // refusal of the 16-bit row can't come from missing data.
        bi.biBitCount = bits;
        data.append((const char*)&bi, sizeof(bi));
        // Each frame is filled with its own byte, 0x40 for the first and 0x41 for the second, so
        // frames can be told apart.
        data.append(stride * h, (char)(0x40 + i));
    }
    return data;
}

TEST(BookendParse, HeaderAndFrames)
{
    // A 5 x 4 frame takes 40 + 64 = 104 bytes, so two frames with the header make 248. The cut row
    // keeps 190: the first frame ends at 144 and the second has 46 of its 104 bytes.
    struct Row {
        const char* what;
        std::string data;
        int ok;
    } rows[] = {
        { "three frames", AnimatedBookend(3, 5, 4, 5, 4), 1 },
        { "no frames", AnimatedBookend(0, 5, 4, 5, 4), 0 },
        { "frames smaller than the header says", AnimatedBookend(2, 4, 4, 5, 4), 0 },
        { "16-bit frames", AnimatedBookend(1, 5, 4, 5, 4, 16), 0 },
        { "cut in its last frame", AnimatedBookend(2, 5, 4, 5, 4).substr(0, 40 + 100 + 50), 0 },
        { "only the header", AnimatedBookend(1, 5, 4, 5, 4).substr(0, 40), 0 },
        { "39 bytes", AnimatedBookend(1, 5, 4, 5, 4).substr(0, 39), 0 },
    };
    for (const Row& r : rows) {
        AnimatedBookendHeader h;
        size_t each = 0;
        EXPECT_EQ(r.ok, ParseAnimatedBookend((const uint8_t*)r.data.data(), r.data.size(), &h, &each))
            << r.what;
    }
    std::string good = AnimatedBookend(3, 5, 4, 5, 4);
    AnimatedBookendHeader h;
    size_t each = 0;
    ASSERT_EQ(1, ParseAnimatedBookend((const uint8_t*)good.data(), good.size(), &h, &each));
    EXPECT_EQ(3u, h.frameCount);
    // The size of one frame counts its own 40-byte bitmap header as well as the four 16-byte rows.
    EXPECT_EQ(40u + 16 * 4, each);
    // a huge count over little data never reads past the end
    std::string many = good;
    // This many frames of 104 bytes need about 223 billion bytes. In 32 bits the product wraps to
    // -104 as a signed number, so a length check made in that width could be fooled.
    uint32_t count = 0x7fffffff;
    memcpy(&many[24], &count, 4);
    EXPECT_EQ(0, ParseAnimatedBookend((const uint8_t*)many.data(), many.size(), &h, &each));
}

class BookendTest : public DesignFixture {};

TEST_F(BookendTest, RecognisedByHeaderOrName)
{
    std::string abk = AnimatedBookend(1, 5, 4, 5, 4);
    testkit::WriteFileBytes(Path("snow.abk"), abk);
    // One byte less than the header, so even the fixed part is incomplete.
    testkit::WriteFileBytes(Path("short.abk"), abk.substr(0, 39));
    std::string noZero = abk;
    // Offset 22 holds the zero that ends the name. The file is otherwise whole, so this byte alone
    // decides the refusal.
    noZero[22] = 'X';
    testkit::WriteFileBytes(Path("nozero.abk"), noZero);
    // The bytes are no picture, so only the name can make this a bookend. The next file has the
    // word too, but not at the start, and doesn't count.
    testkit::WriteFileBytes(Path("BOOKEND_winter.jpg"), "any bytes");
    testkit::WriteFileBytes(Path("mybookend.jpg"), "any bytes");
    struct Row {
        const char* name;
        int animated, bookend;
    } rows[] = {
        { "snow.abk", 1, 1 },           { "short.abk", 0, 0 },     { "nozero.abk", 0, 0 },
        { "BOOKEND_winter.jpg", 0, 1 }, { "mybookend.jpg", 0, 0 }, { "missing.abk", 0, 0 },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.animated, IsAnimatedBookendFile(Path(r.name).c_str())) << r.name;
        EXPECT_EQ(r.bookend, IsBookendFile(Path(r.name).c_str())) << r.name;
    }
}

TEST_F(BookendTest, LostChoiceFallsBackToTheInstalledBookendNotSchemeZero)
{
    testkit::WriteFileBytes(Path("DEFDESIGN\\0\\bookend.bmp"), "scheme");
    testkit::WriteFileBytes(Path("bookend(1).jpg"), "installed");
    char out[MAX_PATH];
    // The profile names a file that was never written. LocateBookend must then settle on the
    // installed bookend and also store that name in the profile.
    SetProfileValue("BkEnd", "bookend_gone.bmp");
    ASSERT_EQ(1, LocateBookend(out));
    EXPECT_EQ(Path("bookend(1).jpg"), out);
    EXPECT_EQ("bookend(1).jpg", ProfileValue("BkEnd"));
    // A null value deletes the key. With no choice stored, scheme 0's file is taken although
    // bookend(1).jpg is still in the folder.
    SetProfileValue("BkEnd", nullptr);
    ASSERT_EQ(1, LocateBookend(out));
    EXPECT_EQ(Path("DEFDESIGN\\0\\bookend.bmp"), out);
}

// Fits InstallBookend to the plain function pointer and untyped argument that AnswerBoxes takes.
static void InstallArg(void* path)
{
    InstallBookend((const char*)path);
}

TEST_F(BookendTest, InstallTakesTheSourcesExtension)
{
    std::string folder = testkit::ScratchFolder("bookend-source");
    std::string source = folder + "\\BOOKEND_winter.jpg";
    ASSERT_TRUE(testkit::WriteFileBytes(
        source, testkit::ReadFileBytes(testkit::DistDir() + "\\COVER\\FRONT\\cover_sea.jpg")));
    // Takes the plain name with different contents, so the install has to move on to
    // bookend(1).jpg and leave this file alone.
    testkit::WriteFileBytes(Path("bookend.jpg"), "another bookend already there");
    // Run through AnswerBoxes because a message box raised by the install would otherwise wait for
    // a user.
    AnswerBoxes(InstallArg, (void*)source.c_str());
    EXPECT_TRUE(testkit::FileExists(Path("bookend(1).jpg")));
    EXPECT_EQ("bookend(1).jpg", ProfileValue("BkEnd"));
    // the same file again installs nothing more
    AnswerBoxes(InstallArg, (void*)source.c_str());
    // The first install took number 1, so a second copy would show up as number 2.
    EXPECT_FALSE(testkit::FileExists(Path("bookend(2).jpg")));
}

} // namespace

// The first BOOKEND*.* file of a scheme is its bookend, and which is first differs between file
// systems: scheme 0 ships exactly one.
TEST(BookendShipped, SchemeZeroHoldsOneBookendFile)
{
    WIN32_FIND_DATAA found;
    std::string pattern = testkit::DistDir() + "\\DEFDESIGN\\0\\BOOKEND*.*";
    std::vector<std::string> names;
    HANDLE h = FindFirstFileA(pattern.c_str(), &found);
    // The do loop keeps the name already delivered by FindFirstFileA before asking for the next.
    // Without a match there is no handle to close and the list stays empty.
    if (h != INVALID_HANDLE_VALUE) {
        do
            names.push_back(found.cFileName);
        while (FindNextFileA(h, &found));
        FindClose(h);
    }
    // An assertion, not an expectation, because names[0] is read next.
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ(1, IsAnimatedBookendFile((testkit::DistDir() + "\\DEFDESIGN\\0\\" + names[0]).c_str()));
    // and its display name, in Shift-JIS
    char name[256] = "";
    GetPrivateProfileStringA("scheme", "name", "", name, sizeof(name),
                             (testkit::DistDir() + "\\DEFDESIGN\\0\\name.ini").c_str());
    // Written as byte values, so the comparison doesn't depend on the encoding in which this
    // source is read.
    EXPECT_STREQ("\x95\x57\x8f\x80\x82\xcc\x83\x66\x83\x55\x83\x43\x83\x93", name); // 標準のデザイン
}
