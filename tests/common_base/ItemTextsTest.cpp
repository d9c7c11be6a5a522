// COMMON's size texts, texts broken into lines, internet shortcuts' URLs and movie extensions.
#include "TestKit.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include "CommonText.h"
#include <gtest/gtest.h>
#include <math.h>
#include <string>
#include <vector>

using namespace testkit;

namespace {

// Feeds tables of inputs to the text helpers and compares both the return value and the text
// written to the caller's buffer. Buffers are filled with junk beforehand, so a missing terminator
// or a result left unwritten shows up as a difference. The link test writes small files to a
// scratch folder first, and the line test measures with a real device context, whose font decides
// where lines break.
TEST(SizeText, KilobytesRoundedUpThenMegabytesAndGigabytes)
{
    // Below one megabyte the size is rounded up to whole kilobytes: 57654 / 1024 is 56.3 and gives
    // 57. From there on one decimal is shown, and from 1024 MB the value is divided once more:
    // 1e12 / 1024 is 976562500.0 GB, as no larger unit follows. Negative sizes and NaN count as
    // zero.
    struct Case {
        double megabytes;
        const char* want;
    } cases[] = {
        { 0, "0 KB" },
        { -1, "0 KB" },
        { NAN, "0 KB" },
        { 1 / 1048576.0, "1 KB" },
        { 1024 / 1048576.0, "1 KB" },
        { 1025 / 1048576.0, "2 KB" },
        { 57654 / 1048576.0, "57 KB" },
        { 1.0, "1.0 MB" },
        { 1.55, "1.6 MB" },
        { 1023.9, "1023.9 MB" },
        { 2048.0, "2.0 GB" },
        { 1e12, "976562500.0 GB" },
    };
    for (const Case& c : cases) {
        char text[BYTE_SIZE_TEXT];
        memset(text, 'x', sizeof(text));
        EXPECT_EQ((int)strlen(c.want), GetByteSizeString(c.megabytes, text, 0)) << c.want;
        EXPECT_STREQ(c.want, text);
    }
}

TEST(UrlLinkFiles, UrlReadAndMoviesKnownByExtension)
{
    std::string folder = ScratchFolder("urltexts");
    // The result holds at most 255 bytes and the closing zero, so 400 letters are cut to 255. With
    // 254 letters and a two-byte character, 256 would be needed and the character is dropped. The
    // text file has valid contents and fails by its extension alone.
    struct Case {
        const char* name;
        std::string bytes;
        int ok;
        std::string url;
    } cases[] = {
        { "a.url", "[InternetShortcut]\r\nURL=http://example.com/\r\n", 1, "http://example.com/" },
        { "b.url", "[InternetShortcut]\r\nIconIndex=0\r\n", 0, "" },
        { "c.txt", "[InternetShortcut]\r\nURL=http://example.com/\r\n", 0, "" },
        { "d.url", "[InternetShortcut]\r\nURL=" + std::string(400, 'u') + "\r\n", 1, std::string(255, 'u') },
        // a double-byte character across the end is cut whole
        { "e.url", "[InternetShortcut]\r\nURL=" + std::string(254, 'u') + "\x88\xC3" + "\r\n", 1,
          std::string(254, 'u') },
    };
    for (const Case& c : cases) {
        std::string path = folder + "\\" + c.name;
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        char url[INTERNET_URL_SIZE];
        // A failed read must empty the buffer, not leave the former text in it.
        lstrcpyA(url, "stale");
        EXPECT_EQ(c.ok, GetUrlFromUrlLinkFile(path.c_str(), url)) << c.name;
        EXPECT_EQ(c.url, std::string(url)) << c.name;
    }
    char url[INTERNET_URL_SIZE] = "stale";
    EXPECT_EQ(0, GetUrlFromUrlLinkFile((folder + "\\missing.url").c_str(), url));
    EXPECT_STREQ("", url);

    // Letter case does not matter, only the last extension counts, and a bare "avi" without a dot
    // is no extension.
    for (const char* movie : { "a.avi", "b.MPG", "c.mpeg", "d.wmv", "e.asf", "f.mov", "g.mp4", "h.qt" })
        EXPECT_EQ(1, IsMovExtension(movie)) << movie;
    for (const char* other : { "a.jpg", "avi", "a.avi.txt", "", "a.mp3" })
        EXPECT_EQ(0, IsMovExtension(other)) << other;
}

// Lines break at CR, LF and CR LF and before the character that would pass the width; a
// double-byte character stays whole, and a line narrower than one character still takes one.
TEST(TextLines, BreaksAtLineEndsAndTheWidthKeepingDoubleByteCharactersWhole)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // Widths are measured with the same device context and font that GetTextArray gets, so the
    // cases hold whatever size the system font has.
    auto width = [&](const std::string& t) {
        SIZE s = {};
        GetTextExtentPoint32A(dc, t.c_str(), (int)t.size(), &s);
        return (int)s.cx;
    };
    const std::string a = "\x82\xa0", i = "\x82\xa2", u = "\x82\xa4"; // three kana
    // In the first case CR LF is a single break, while the two CRs enclose an empty line. A line
    // end at the very end of the text opens no further line, and empty text gives none.
    const struct {
        std::string text;
        int width, maxLines;
        std::vector<std::string> lines;
    } cases[] = {
        { "a\r\nb\nc\r\rd", 1000, 10, { "a", "b", "c", "", "d" } },
        { "abab", width("ab"), 10, { "ab", "ab" } },
        { "abab", width("ab"), 1, { "ab" } },
        { a + i + u, width(a + i), 10, { a + i, u } },
        { a + i + u, width(a), 10, { a, i, u } },
        { a + "x" + i, 1, 10, { a, "x", i } },
        { "trailing\r\n", 1000, 10, { "trailing" } },
        { "", 1000, 10, {} },
    };
    for (const auto& c : cases) {
        char* lines[10];
        // Twice the text plus one leaves room for a zero behind each byte, as when the lines are
        // one character long.
        std::vector<char> work(c.text.size() * 2 + 1, '#');
        int count = -1;
        ASSERT_EQ(1, GetTextArray(dc, c.width, c.text.c_str(), lines, &count, c.maxLines, work.data()));
        // The count starts at -1, and a negative one would make an invalid range, so it is taken
        // as no lines.
        std::vector<std::string> got(lines, lines + (count > 0 ? count : 0));
        EXPECT_EQ(c.lines, got) << c.text;
    }
    char* lines[2];
    int count = -1;
    char work[8];
    EXPECT_EQ(0, GetTextArray(nullptr, 10, "a", lines, &count, 2, work));
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, GetTextArray(dc, 10, "a", lines, &count, 0, work));
    // The former font goes back in before the context is deleted; the stock font itself needs no
    // deleting.
    SelectObject(dc, old);
    DeleteDC(dc);
}

} // namespace
