// Date stamps (Exif shooting time or file time, as the 14 digits of the item record), their
// check, Exif detection, the image information table and the file-facts cache.
#include "Common.h"
#include "PictureTestKit.h"
#include <gtest/gtest.h>
#include <string.h>

using namespace pictest;

namespace {

// Frees the picture at the end of the scope, also when a failed ASSERT leaves the test early. Give
// each pointer to one Freer only, or it is freed twice.
struct Freer {
    void* p;
    ~Freer() { FreePtr(&p); }
};

// Goes through the file plain.jpg, which each call overwrites, so tests should use other names for
// files they want to keep.
std::string JpegBytes(int w, int h)
{
    Freer src = { MakePattern(w, h, 0) };
    std::string path = PathOf("plain.jpg");
    SaveDibWithJFIF(path.c_str(), src.p, 20);
    return ReadBytes(path);
}

// Sets a file's last write time to a local time.
void SetLocalWriteTime(const std::string& path, WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s)
{
    // The 0 after the month is the day of the week, which SystemTimeToFileTime ignores.
    SYSTEMTIME t = { y, mo, 0, d, h, mi, s, 0 };
    FILETIME local, utc;
    SystemTimeToFileTime(&t, &local);
    // SetFileTime expects UTC, while the tests expect the local digits back.
    LocalFileTimeToFileTime(&local, &utc);
    HANDLE f =
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(f, nullptr, nullptr, &utc);
    CloseHandle(f);
}

TEST(ImageTime, ExifShootingTimeBecomesTheFourteenDigits)
{
    std::string path = PathOf("shot.jpg");
    ASSERT_TRUE(WriteBytes(path, WithExifDate(JpegBytes(40, 30), "2004:07:15 13:45:09")));
    // The file time differs from the Exif date on purpose, so the 2004 digits below can only come
    // from the Exif segment.
    SetLocalWriteTime(path, 2011, 3, 4, 5, 6, 7);
    // Exif changes the reported kind: 98 here, 10 for the JPEG without it in the next test.
    EXPECT_EQ(98, IsImage(path.c_str()));
    EXPECT_TRUE(IsExifFile(path.c_str(), 0));
    const char* stamp = ImageTimeStr(path.c_str());
    EXPECT_EQ(std::string("20040715134509"), std::string(stamp, 14));
    EXPECT_TRUE(IsCorrectImgTime(stamp));
    Freer dib = { LoadDib(path.c_str()) };
    EXPECT_NE(nullptr, dib.p) << "the Exif segment does not disturb decoding";
}

TEST(ImageTime, WithoutExifTheFileTimeIsTaken)
{
    std::string path = PathOf("noexif.jpg");
    ASSERT_TRUE(WriteBytes(path, JpegBytes(20, 10)));
    SetLocalWriteTime(path, 2011, 3, 4, 5, 6, 7);
    EXPECT_FALSE(IsExifFile(path.c_str(), 0));
    EXPECT_EQ(10, IsImage(path.c_str()));
    // Single-digit parts such as month 3 and hour 5 show that each field is padded with a zero.
    EXPECT_EQ(std::string("20110304050607"), std::string(ImageTimeStr(path.c_str()), 14));

    std::string sound = PathOf("voice.wav");
    ASSERT_TRUE(WriteBytes(sound, "RIFF....WAVEfmt "));
    SetLocalWriteTime(sound, 1999, 12, 31, 23, 59, 58);
    EXPECT_EQ(std::string("19991231235958"), std::string(ImageTimeStr(sound.c_str()), 14));
    // A missing file gives fourteen NUL bytes, which IsCorrectImgTime refuses, and not a null
    // pointer.
    EXPECT_EQ(std::string(14, '\0'), std::string(ImageTimeStr(PathOf("missing.jpg").c_str()), 14));
}

TEST(ImageTime, TiffDateTimeTag)
{
    // 2 x 2 pixels with three bytes each make the 12 bytes.
    TiffPage page = { 2, 2, std::vector<uint8_t>(12, 100) };
    std::string path = PathOf("dated.tif");
    ASSERT_TRUE(WriteBytes(path, BuildTiff({ page }, "2008:02:29 07:08:09")));
    EXPECT_EQ(std::string("20080229070809"), std::string(ImageTimeStr(path.c_str()), 14));
    // The date is read from the TIFF tag, yet that does not make the file an Exif file.
    EXPECT_FALSE(IsExifFile(path.c_str(), 0));
}

TEST(ImageTime, StampCheck)
{
    // A stamp is 14 raw bytes that may include NULs, so messages build the string with an explicit
    // length. Rows without a remark fail because 2007 is no leap year, April has 30 days, a minute
    // is 60, or a character is not a digit.
    struct Row {
        const char* stamp;
        int valid;
    } rows[] = {
        { "20040715134509", 1 },
        { "20080229000000", 1 }, // leap day
        { "20070229000000", 0 },
        { "21000229000000", 0 }, // 2100 is no leap year
        { "20000229120000", 1 },
        { "20041315134509", 0 }, // month 13
        { "20040700134509", 0 }, // day 0
        { "20040431000000", 0 },
        { "20040715240000", 0 }, // hour 24
        { "20040715136009", 0 },
        { "2004071513450x", 0 },
        { "2004-07-151345", 0 },
        { "20040715\0\0\0\0\0\0", 1 },         // a date without time
        { "\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 0 }, // a new empty frame
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.valid, IsCorrectImgTime(r.stamp)) << std::string(r.stamp, 14);
    EXPECT_FALSE(IsCorrectImgTime(nullptr));
}

TEST(ImageInformation, GeneralAndExifEntries)
{
    std::string path = PathOf("info.jpg");
    ASSERT_TRUE(WriteBytes(path, WithExifDate(JpegBytes(40, 30), "2004:07:15 13:45:09")));
    static ImageInfoItem table[IMAGE_INFO_ITEMS];
    // Filled beforehand to show what GetImageInfo touches: it must replace or blank every value
    // but leave label and visible alone.
    for (ImageInfoItem& i : table) {
        strcpy(i.label, "label");
        strcpy(i.value, "stale");
        i.visible = 1;
    }
    char stamp[14];
    memset(stamp, 0, sizeof(stamp));
    // Success returns the caller's own table; a missing file or one that is no picture returns
    // null, as checked further down.
    ASSERT_EQ((void*)table, GetImageInfo(path.c_str(), stamp, 0, table));
    EXPECT_STREQ("label", table[0].label) << "labels are the caller's";
    EXPECT_EQ(1, table[0].visible);
    EXPECT_STREQ("info.jpg", table[0].value);
    EXPECT_STREQ("2004/07/15 13:45:09", table[3].value);
    EXPECT_STREQ("Exif JPEG", table[5].value);
    EXPECT_STREQ("40 x 30", table[7].value);
    EXPECT_STREQ("", table[9].value) << "no play time for a still picture";
    EXPECT_STREQ("", table[10].value) << "no transparent colour";
    EXPECT_STRNE("", table[27 + 8].value) << "Exif DateTimeOriginal";
    EXPECT_STREQ("", table[11 + 11].value) << "no camera maker";
    EXPECT_EQ(std::string("20040715134509"), std::string(stamp, 14)) << "an invalid stamp is filled";

    // a plain BMP has the general entries only
    Freer dib = { MakePattern(7, 5, 0) };
    std::string bmp = PathOf("info.bmp");
    ASSERT_TRUE(SaveDib(bmp.c_str(), dib.p));
    // One byte longer than the stamp, so the text is terminated and can be compared with
    // EXPECT_STREQ.
    char kept[15] = "19990101101010";
    ASSERT_NE(nullptr, GetImageInfo(bmp.c_str(), kept, 0, table));
    EXPECT_STREQ("BMP", table[5].value);
    EXPECT_STREQ("1999/01/01 10:10:10", table[3].value) << "a valid stamp is the original date";
    EXPECT_STREQ("19990101101010", kept);
    // The table still held Exif entries from the JPEG, so this also proves that old values are
    // cleared.
    for (int i = 11; i < IMAGE_INFO_ITEMS; i++)
        EXPECT_STREQ("", table[i].value) << i;
    EXPECT_EQ(nullptr, GetImageInfo(PathOf("missing.bmp").c_str(), nullptr, 0, table));
    std::string text = PathOf("info.txt");
    WriteBytes(text, "not a picture");
    EXPECT_EQ(nullptr, GetImageInfo(text.c_str(), nullptr, 0, table));

    // an animated GIF tells its play time and transparent colour
    std::vector<uint8_t> palette = { 255, 0, 0, 0, 0, 255 };
    // Delays are in hundredths of a second: 50 + 25 = 75, shown as 0.75 s. Transparent index 1 is
    // the second palette entry, 0, 0, 255, which gives the colour expected below.
    GifFrameSpec a = { { 0, 1 }, 50, 1, 1 }, b = { { 0, 0 }, 25, 1, 1 };
    std::string gif = PathOf("info.gif");
    WriteBytes(gif, BuildGif(2, 1, palette, { a, b }, 0));
    ASSERT_NE(nullptr, GetImageInfo(gif.c_str(), nullptr, 0, table));
    EXPECT_STREQ("0.75 s (2 frames)", table[9].value);
    EXPECT_STREQ("RGB(0, 0, 255)", table[10].value);
}

TEST(ImageFactsCache, KnownUntilTheFileChanges)
{
    std::string path = PathOf("cached.bmp");
    Freer dib = { MakePattern(6, 4, 0) };
    ASSERT_TRUE(SaveDib(path.c_str(), dib.p));
    ImageParam param;
    EXPECT_FALSE(FindFromMFbuf(path.c_str(), &param));
    ASSERT_TRUE(GetImageParam(path.c_str(), &param));
    EXPECT_EQ(6, param.width);
    EXPECT_EQ(24, param.bitCount);
    // Set by hand after the file was examined, so getting it back shows that the lookup returns
    // the pushed entry and does not read the picture again.
    param.format = 4107; // the caller's kind
    ASSERT_TRUE(PushToMFbuf(path.c_str(), &param));
    ImageParam found;
    ASSERT_TRUE(FindFromMFbuf(path.c_str(), &found));
    EXPECT_EQ(4107, found.format);
    std::string upper = path;
    for (char& c : upper)
        c = (char)toupper((unsigned char)c);
    EXPECT_TRUE(FindFromMFbuf(upper.c_str(), &found)) << "paths compare without case";

    Freer bigger = { MakePattern(9, 4, 0) };
    // Going from 6 to 9 pixels lengthens each of the four padded rows from 20 to 28 bytes, so the
    // file's size changes as well as its write time.
    ASSERT_TRUE(SaveDib(path.c_str(), bigger.p));
    EXPECT_FALSE(FindFromMFbuf(path.c_str(), &found)) << "the file changed";
    // Puts an entry back first, so that the miss after FlushMFbuf is due to the flush and not to
    // the changed file.
    ASSERT_TRUE(PushToMFbuf(path.c_str(), &param));
    FlushMFbuf();
    EXPECT_FALSE(FindFromMFbuf(path.c_str(), &found));
    EXPECT_FALSE(PushToMFbuf(PathOf("missing.bmp").c_str(), &param));
}

} // namespace
