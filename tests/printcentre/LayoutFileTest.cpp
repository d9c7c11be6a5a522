// Print layout files: the bytes written, loading them back, old versions, and damaged files.
#include "PrintCentre.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

// Saves pages to layout files, checks the bytes at fixed offsets, loads them back, and feeds the
// loader old and deliberately damaged versions. FillPage supplies the common page of two pictures
// and one text, and many expected sizes and counts follow from it. The items lie one after
// another, each a 256-byte record, a length word and its data, so the offset of an item depends on
// the lengths before it. A load that fails before the items leaves the page as it was, while one
// that fails among them keeps the items already read.
uint32_t U32(const std::string& b, size_t at)
{
    uint32_t v;
    memcpy(&v, b.data() + at, 4);
    return v;
}

struct LayoutFileTest : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_layout");
        pctest::NewPageState(PCMODE_PICTURE, 400, 552);
    }
    void TearDown() override { pctest::FreePageState(); }
    std::string Path(const char* name) { return folder + "\\" + name; }
    void FillPage()
    {
        void* a = pctest::PatternDib(30, 20, 1);
        // Seven pixels take 21 bytes and are padded to 24, so a writer or loader that forgets the
        // padding gets a wrong length. The last argument below puts this picture on page 1.
        void* b = pctest::PatternDib(7, 9, 2); // rows padded to 4 bytes
        pctest::AddPicture(a, { 10, 20, 500, 400 });
        pctest::AddPicture(b, { 600, 600, 900, 990 }, 1);
        FreePtr(&a);
        FreePtr(&b);
        pctest::AddText("\x93\xfa\x96\x7b\x8c\xea\r\nline two", { 50, 700, 0, 0 }, 1); // "日本語" in CP932
        PrintCentre->Orientation = 0;
        PrintCentre->PaperColour = RGB(1, 2, 3);
        // The values wrap at 256 and make a pattern in which a shifted or missing byte shows.
        for (int i = 0; i < PAGE_SETTINGS_SIZE; i++)
            PrintCentre->PageSettings[i] = (unsigned char)(i * 7);
    }
};

TEST_F(LayoutFileTest, WritesHeaderItemsWithLengthsAndTheTrailingSettingsCopy)
{
    FillPage();
    ASSERT_EQ(1, WriteLayoutFile(nullptr, Path("page.cpt").c_str()));
    std::string b = testkit::ReadFileBytes(Path("page.cpt"));
    size_t dibA = GetPtrLen(PrintCentre->Pictures[0].picture),
           dibB = GetPtrLen(PrintCentre->Pictures[1].picture);
    // A DIB block is a 40-byte header and its padded rows: 20 rows of 92 bytes give 1880, and 9
    // rows of 24 give 256.
    EXPECT_EQ(40u + 20 * 92, dibA);
    EXPECT_EQ(40u + 9 * 24, dibB);
    size_t text = strlen(PrintCentre->Texts[0].text);
    // With 16 text bytes the items take 2140, 516 and 276 bytes, and the file has 46892.
    ASSERT_EQ(32768 + (256 + 4 + dibA) + (256 + 4 + dibB) + (256 + 4 + text) + 11192, b.size());
    EXPECT_EQ("nycfileheader004", b.substr(0, 16));
    EXPECT_EQ(2u, U32(b, 16));
    EXPECT_EQ(1u, U32(b, 20));
    EXPECT_EQ(0u, U32(b, 24));
    EXPECT_EQ((uint32_t)RGB(1, 2, 3), U32(b, 28));
    EXPECT_EQ(0u, U32(b, 32));
    EXPECT_EQ(0, memcmp(b.data() + 36, PrintCentre->PageSettings, PAGE_SETTINGS_SIZE));
    // The settings end at 36 + 11192 = 11228, and zeros fill the rest of the header up to 32768,
    // where the first item starts.
    EXPECT_EQ(std::string(21540, '\0'), b.substr(11228, 21540));
    size_t at = 32768;
    EXPECT_EQ(10u, U32(b, at + 4)); // the rectangle
    EXPECT_EQ(400u, U32(b, at + 16));
    EXPECT_EQ(0xFFFFFFFFu, U32(b, at + 20));
    EXPECT_EQ(dibA, U32(b, at + 256));
    EXPECT_EQ(0, memcmp(b.data() + at + 260, PrintCentre->Pictures[0].picture, dibA));
    // Moving on by 260 plus the data length passes the record, its length word and its data.
    at += 260 + dibA;
    EXPECT_EQ(1u, U32(b, at + 28)); // page
    at += 260 + dibB;
    EXPECT_EQ(text, U32(b, at + 256));
    EXPECT_EQ(PrintCentre->Texts[0].text, b.substr(at + 260, text));
    at += 260 + text;
    EXPECT_EQ(0, memcmp(b.data() + at, PrintCentre->PageSettings, PAGE_SETTINGS_SIZE));

    // a greeting card has its own magic and otherwise the same form
    PrintCentre->Mode = PCMODE_GREETING;
    ASSERT_EQ(1, WriteLayoutFile(nullptr, Path("card.zcd").c_str()));
    std::string card = testkit::ReadFileBytes(Path("card.zcd"));
    EXPECT_EQ("zcdfileheader001", card.substr(0, 16));
    // Comparing from byte 16 leaves out only the magic, the one part that may differ.
    EXPECT_EQ(b.substr(16), card.substr(16));
    // The result is 4 here although the card's magic ends in 001, so it is not simply the last
    // digit. Each probe gives 0 for the other kind of file.
    EXPECT_EQ(4, ProbeGreetingCardFile(Path("card.zcd").c_str()));
    EXPECT_EQ(0, ProbeLayoutFile(Path("card.zcd").c_str()));
    EXPECT_EQ(4, ProbeLayoutFile(Path("page.cpt").c_str()));
}

TEST_F(LayoutFileTest, LoadsBackWhatWasSavedAndSavesTheSameBytesAgain)
{
    FillPage();
    ASSERT_EQ(1, WriteLayoutFile(nullptr, Path("a.cpt").c_str()));
    std::string first = testkit::ReadFileBytes(Path("a.cpt"));
    FreePageItems();
    // The settings and colour are wiped too, so that their values below must come from the file.
    memset(PrintCentre->PageSettings, 0, PAGE_SETTINGS_SIZE);
    PrintCentre->PaperColour = 0;
    ASSERT_EQ(1, LoadLayoutFile(nullptr, Path("a.cpt").c_str()));
    ASSERT_EQ(2, PrintCentre->PictureCount);
    ASSERT_EQ(1, PrintCentre->TextCount);
    EXPECT_EQ(RGB(1, 2, 3), PrintCentre->PaperColour);
    EXPECT_EQ(1, PrintCentre->Pictures[1].rec.page);
    EXPECT_EQ(nullptr, PrintCentre->Pictures[0].corrected); // loaded pictures print uncorrected
    EXPECT_EQ(std::string("\x93\xfa\x96\x7b\x8c\xea\r\nline two"), PrintCentre->Texts[0].text);
    // 700 wraps to 188 in a byte.
    EXPECT_EQ((unsigned char)(100 * 7), PrintCentre->PageSettings[100]);
    ASSERT_EQ(1, WriteLayoutFile(nullptr, Path("b.cpt").c_str()));
    std::string second = testkit::ReadFileBytes(Path("b.cpt"));
    ASSERT_EQ(first.size(), second.size());
    // the address words of the records name this run's blocks; every other byte is the same
    size_t pic0 = 32768, pic1 = pic0 + 260 + GetPtrLen(PrintCentre->Pictures[0].picture);
    size_t text = pic1 + 260 + GetPtrLen(PrintCentre->Pictures[1].picture);
    for (size_t word : { pic0, pic0 + 32, pic1, pic1 + 32, text + 16 }) {
        first.replace(word, 4, 4, '\0');
        second.replace(word, 4, 4, '\0');
    }
    EXPECT_TRUE(first == second);
}

TEST_F(LayoutFileTest, VersionOneAndTwoKeepTheSettingsAndPutTextsOnTheFirstPage)
{
    for (char version : { '1', '2' }) {
        // The old header is 256 bytes instead of 32768 and holds no page settings.
        std::string b(256, '\0');
        memcpy(&b[0], "nycfileheader00", 15);
        b[15] = version;
        // In order these are no pictures, one text, a zero word and the paper colour, at bytes 16
        // to 31.
        uint32_t fields[4] = { 0, 1, 0, RGB(9, 9, 9) };
        memcpy(&b[16], fields, 16);
        std::string rec(256, '\0');
        // Page 3 is written into the record on purpose: the loader must ignore it for these
        // versions and use page 0.
        uint32_t page = 3;
        memcpy(&rec[88], &page, 4);
        uint32_t n = 5;
        b += rec + std::string((char*)&n, 4) + "hello";
        ASSERT_TRUE(testkit::WriteFileBytes(Path("old.cpt"), b));
        // Set before loading, since an old file must leave the current settings as they are.
        PrintCentre->PageSettings[5] = 77;
        EXPECT_EQ(version - '0', ProbeLayoutFile(Path("old.cpt").c_str()));
        ASSERT_EQ(1, LoadLayoutFile(nullptr, Path("old.cpt").c_str()));
        ASSERT_EQ(1, PrintCentre->TextCount);
        EXPECT_STREQ("hello", PrintCentre->Texts[0].text);
        EXPECT_EQ(0, PrintCentre->Texts[0].rec.page);
        EXPECT_EQ(77, PrintCentre->PageSettings[5]);
        EXPECT_EQ(RGB(9, 9, 9), PrintCentre->PaperColour);
    }
}

TEST_F(LayoutFileTest, DamagedFilesKeepWhatWasReadCompletely)
{
    FillPage();
    ASSERT_EQ(1, WriteLayoutFile(nullptr, Path("good.cpt").c_str()));
    std::string good = testkit::ReadFileBytes(Path("good.cpt"));
    // This is the end of the first picture, 34908, where the second picture's record begins. A cut
    // 300 bytes later leaves that record, its length word and a 40-byte DIB header, but no rows.
    size_t firstPicture = 32768 + 260 + GetPtrLen(PrintCentre->Pictures[0].picture);
    struct Case {
        const char* name;
        std::string bytes;
        int result, pictures, texts;
    } cases[] = {
        { "short header", good.substr(0, 20000), 0, 2, 1 }, // page unchanged
        { "cut in the second picture", good.substr(0, firstPicture + 300), 0, 1, 0 },
        { "no trailing copy", good.substr(0, good.size() - 11192), 1, 2, 1 },
        { "other trailing bytes", good + "xyz", 1, 2, 1 },
        { "too short for a magic", good.substr(0, 10), 0, 2, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page for each case keeps the counts of one from showing in the next. A refused
        // file and a complete one both end with 2 pictures and 1 text here, so the result value
        // tells them apart.
        pctest::FreePageState();
        pctest::NewPageState(PCMODE_PICTURE, 400, 552);
        FillPage();
        ASSERT_TRUE(testkit::WriteFileBytes(Path("bad.cpt"), c.bytes));
        EXPECT_EQ(c.result, LoadLayoutFile(nullptr, Path("bad.cpt").c_str()));
        EXPECT_EQ(c.pictures, PrintCentre->PictureCount);
        EXPECT_EQ(c.texts, PrintCentre->TextCount);
    }
    // counts in the millions and a text length past the end: the items read stay, nothing huge is made
    std::string huge = good;
    uint32_t millions = 5000000;
    // Byte 20 holds the text count. The trailing settings are cut off so that the file ends after
    // its one real text and they cannot be read as further records.
    memcpy(&huge[20], &millions, 4);
    ASSERT_TRUE(testkit::WriteFileBytes(Path("huge.cpt"), huge.substr(0, good.size() - 11192)));
    EXPECT_EQ(0, LoadLayoutFile(nullptr, Path("huge.cpt").c_str()));
    EXPECT_EQ(2, PrintCentre->PictureCount);
    EXPECT_EQ(1, PrintCentre->TextCount);
    // a picture whose header claims more rows than its block holds is not taken
    std::string tall = good;
    int32_t rows = 100000;
    // Offset 8 of the DIB header is its height. 100000 rows of 92 bytes would be 9.2 million bytes
    // in a block of 1880.
    memcpy(&tall[32768 + 260 + 8], &rows, 4);
    ASSERT_TRUE(testkit::WriteFileBytes(Path("tall.cpt"), tall));
    EXPECT_EQ(0, LoadLayoutFile(nullptr, Path("tall.cpt").c_str()));
    // Reading stops at the first bad item, so the intact second picture and the text are not
    // loaded either.
    EXPECT_EQ(0, PrintCentre->PictureCount);
    EXPECT_EQ(0, PrintCentre->TextCount);
    // The good file is loaded again because the last load left no pictures, and the next offset
    // needs the length of the second one.
    ASSERT_EQ(1, LoadLayoutFile(nullptr, Path("good.cpt").c_str()));
    std::string past = good;
    size_t textAt = firstPicture + 260 + GetPtrLen(PrintCentre->Pictures[1].picture);
    // The length is still positive as a signed 32-bit number, but adding 16 or more to it passes
    // the signed limit, so it also tests the size arithmetic.
    uint32_t beyond = 0x7FFFFFF0;
    memcpy(&past[textAt + 256], &beyond, 4);
    ASSERT_TRUE(testkit::WriteFileBytes(Path("past.cpt"), past));
    EXPECT_EQ(0, LoadLayoutFile(nullptr, Path("past.cpt").c_str()));
    EXPECT_EQ(2, PrintCentre->PictureCount);
    EXPECT_EQ(0, PrintCentre->TextCount);
}

TEST_F(LayoutFileTest, AWrongMagicIsRefusedWithTheModesMessage)
{
    FillPage();
    ASSERT_EQ(1, WriteLayoutFile(nullptr, Path("page.cpt").c_str()));
    {
        // The box is made before the load so that it is in place when the message comes up. The
        // second block has its own, so the first message cannot satisfy its check.
        pctest::BoxAnswer box;
        PrintCentre->Mode = PCMODE_GREETING;
        EXPECT_EQ(0, LoadLayoutFile(nullptr, Path("page.cpt").c_str()));
        EXPECT_NE(std::string::npos,
                  box.Text().find(pctest::Sjis("グリーティングカードファイルではありません")));
    }
    // The magic is checked before the page is cleared, so a refused file costs none of the items.
    EXPECT_EQ(2, PrintCentre->PictureCount);
    // The text is longer than a magic, so it is refused for its content and not for its length.
    ASSERT_TRUE(testkit::WriteFileBytes(Path("text.cpt"), std::string("this is not a layout file at all")));
    {
        pctest::BoxAnswer box;
        PrintCentre->Mode = PCMODE_PICTURE;
        EXPECT_EQ(0, LoadLayoutFile(nullptr, Path("text.cpt").c_str()));
        EXPECT_NE(std::string::npos, box.Text().find(pctest::Sjis("編集ファイルではありません")));
    }
    EXPECT_EQ(2, PrintCentre->PictureCount);
    EXPECT_EQ(1, PrintCentre->TextCount);
}

TEST_F(LayoutFileTest, AFileWithoutItemsClearsThePage)
{
    pctest::FreePageState();
    pctest::NewPageState(PCMODE_PICTURE, 400, 552);
    ASSERT_EQ(1, WriteLayoutFile(nullptr, Path("empty.cpt").c_str()));
    EXPECT_EQ(32768u + 11192u, testkit::ReadFileBytes(Path("empty.cpt")).size());
    // The page is filled after saving, so that an empty page afterwards proves the load removed
    // the items, with success as its result.
    FillPage();
    ASSERT_EQ(1, LoadLayoutFile(nullptr, Path("empty.cpt").c_str()));
    EXPECT_EQ(0, PrintCentre->PictureCount);
    EXPECT_EQ(0, PrintCentre->TextCount);
}

} // namespace
