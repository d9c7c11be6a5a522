// MailTextTest.cpp - the pure pieces of the message writer: ISO-2022-JP, Base64, header words,
// path names, dates, file names and the code table.
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>
#include "Base64.h"
#include "HeaderText.h"
#include "MailErrorTable.h"
#include "MailPeer.h"
#include "MessageFile.h"
#include "SjisConvert.h"

namespace {

// Runs the converter on one string and returns exactly the bytes it reports, so a test sees the
// length as well as the content. The capacity counts text bytes, and consumed may stay null when a
// test has no use for it.
std::string ToJis(const std::string& sjis, size_t capacity = 4096, size_t* consumed = nullptr)
{
    std::vector<uint8_t> out(capacity + 1);
    size_t n = SjisToIso2022Jp((const uint8_t*)sjis.data(), sjis.size(), out.data(), capacity, consumed);
    return std::string((const char*)out.data(), n);
}

// JIS X 0208 back to Shift-JIS: the textbook inverse, kept apart from the code under test.
std::string JisPairToSjis(uint8_t j1, uint8_t j2)
{
    // Two JIS rows share one Shift-JIS lead byte, hence the halving. For 0x25 0x22 the lead is
    // 0x26 / 2 + 0x70 = 0x83. From row 0x5F on the larger offset jumps over 0xA0 to 0xDF, where
    // the half-width katakana lie: 0x60 / 2 + 0xB0 = 0xE0.
    int s1 = (j1 + 1) / 2 + (j1 < 0x5F ? 0x70 : 0xB0);
    int s2;
    // The odd row of a pair takes trail bytes 0x40 to 0x9E, the even row 0x9F to 0xFC.
    if (j1 & 1) {
        s2 = j2 + 0x1F;
        // 0x7F is no trail byte, so the upper part of an odd row moves up by one: j2 = 0x60 gives
        // 0x80.
        if (s2 >= 0x7F)
            s2++;
    } else {
        s2 = j2 + 0x7E;
    }
    return std::string{ (char)s1, (char)s2 };
}

// Reads ISO-2022-JP as written by the converter back into Unicode through Shift-JIS.
std::wstring JisToUnicode(const std::string& jis)
{
    std::string sjis;
    bool kanji = false;
    for (size_t i = 0; i < jis.size();) {
        // Both escapes are three bytes long. Only ESC $ B opens two-byte mode; another escape,
        // such as ESC ( J, goes back to single bytes.
        if (jis[i] == 0x1B) {
            kanji = jis.compare(i, 3, "\x1B$B") == 0;
            i += 3;
        } else if (kanji) {
            // Takes two bytes without a check, so it relies on the converter never closing the
            // mode in the middle of a pair.
            sjis += JisPairToSjis((uint8_t)jis[i], (uint8_t)jis[i + 1]);
            i += 2;
        } else {
            sjis += jis[i++];
        }
    }
    return mailpeer::FromCodePage(sjis, 932);
}

} // namespace

struct JisCase {
    const char* sjis;
    const char* jis;
};

TEST(SjisToIso2022Jp, ConvertsCharactersAndModes)
{
    // A hex escape swallows all hex digits after it, so the literal with \x80 before b is split;
    // written together, the b would become part of the number.
    const JisCase cases[] = {
        { "plain text", "plain text" },
        // アイウ: three full-width katakana, 12 bytes
        { "\x83\x41\x83\x43\x83\x45", "\x1B$B%\"%$%&\x1B(J" },
        // aア b
        { "a\x83\x41 b", "a\x1B$B%\"\x1B(J b" },
        // ア\nイ: every line ends in Roman mode
        { "\x83\x41\n\x83\x43", "\x1B$B%\"\x1B(J\n\x1B$B%$\x1B(J" },
        // half-width ｱ, ｶﾞ, ﾊﾟ, ｳﾞ become full-width ア, ガ, パ, ヴ
        { "\xB1", "\x1B$B%\"\x1B(J" },
        { "\xB6\xDE", "\x1B$B%,\x1B(J" },
        { "\xCA\xDF", "\x1B$B%Q\x1B(J" },
        { "\xB3\xDE", "\x1B$B%t\x1B(J" },
        // ｱﾞ has no composed form: ア and the voiced mark
        { "\xB1\xDE", "\x1B$B%\"!+\x1B(J" },
        // bytes that are no character, and a lead byte without its trail byte
        { "a\x80"
          "b\xA0"
          "c\xFD",
          "a?b?c?" },
        { "a\x83", "a?" },
        { "\x83 x", "? x" },
        // a user-defined character has no JIS X 0208 code: the geta mark
        { "\xF0\x40", "\x1B$B\".\x1B(J" },
    };
    for (const JisCase& c : cases)
        EXPECT_EQ(c.jis, ToJis(c.sjis)) << c.sjis;
}

TEST(SjisToIso2022Jp, NeverWritesEightBitBytes)
{
    std::string all;
    for (int b = 1; b < 256; b++)
        all += (char)b;
    // Adds a valid pair, a half-width katakana with its sound mark, a pair from the top of the
    // range and, last, a lead byte that the end of the text cuts off.
    all += "\x83\x41\xB1\xDE\xFC\xFC\x81";
    // The input has 262 bytes, so 8192 leaves about 31 output bytes for each one and a full buffer
    // cannot hide the later ones.
    std::string jis = ToJis(all, 8192);
    for (unsigned char c : jis)
        ASSERT_LT(c, 0x80);
}

TEST(SjisToIso2022Jp, WidensEveryHalfWidthKatakanaAsNfkcDoes)
{
    // Each half-width katakana alone, and followed by each of the two sound marks.
    for (int c = 0xA1; c <= 0xDF; c++) {
        // 0 means no mark; 0xDE is the voiced and 0xDF the semi-voiced one. With 63 katakana that
        // makes 189 inputs.
        for (int mark : { 0, 0xDE, 0xDF }) {
            std::string sjis(1, (char)c);
            if (mark)
                sjis += (char)mark;
            std::wstring got = JisToUnicode(ToJis(sjis));
            // JIS X 0208 has only the spacing sound marks; NFKC gives the combining ones.
            for (wchar_t& w : got) {
                if (w == 0x309B)
                    w = 0x3099;
                if (w == 0x309C)
                    w = 0x309A;
            }
            // Compared decomposed: NFKC has ヷ and ヺ, which JIS X 0208 lacks.
            EXPECT_EQ(mailpeer::Nfkd(mailpeer::NfkcOfSjis(sjis)), mailpeer::Nfkd(got))
                << std::hex << c << " " << mark;
        }
    }
}

TEST(SjisToIso2022Jp, StopsAtAWholeCharacterAndClosesTheMode)
{
    // Consumed tells the caller where to go on, so it must count just the source bytes whose
    // output was written.
    size_t consumed = 0;
    // アイウ into 9 bytes: ESC $ B, one pair, ESC ( J
    EXPECT_EQ("\x1B$B%\"\x1B(J", ToJis("\x83\x41\x83\x43\x83\x45", 9, &consumed));
    // A second pair would need 3 + 4 + 3 = 10 bytes, so only the first two source bytes are taken.
    EXPECT_EQ(2u, consumed);
    EXPECT_EQ("ab", ToJis("abc", 2, &consumed));
    EXPECT_EQ(2u, consumed);
    // ｶﾞ is taken whole or not at all
    EXPECT_EQ("x", ToJis("x\xB6\xDE", 8, &consumed));
    // The x and an escaped pair need 1 + 3 + 2 + 3 = 9 bytes, one more than the capacity.
    EXPECT_EQ(1u, consumed);
}

TEST(SjisToJisCode, MapsRowEnds)
{
    // 0x9FFC and 0xE040 are neighbours in JIS, 0x5E7E and 0x5F21, across the gap in the lead
    // bytes. 0x8396 lies above the gap at 0x7F in the trail bytes.
    const struct {
        uint16_t sjis, jis;
    } cases[] = { { 0x8140, 0x2121 }, { 0x889F, 0x3021 }, { 0x9FFC, 0x5E7E }, { 0xE040, 0x5F21 },
                  { 0xEAA4, 0x7426 }, { 0x829F, 0x2421 }, { 0x8396, 0x2576 } };
    for (auto c : cases)
        EXPECT_EQ(c.jis, SjisToJisCode(c.sjis)) << std::hex << c.sjis;
}

TEST(Base64, EncodesGroupsAndPadding)
{
    // 57 bytes are 19 whole groups and give 76 characters without padding; the 58th byte opens a
    // group that ends in "==".
    std::string b57, b58;
    for (int i = 0; i < 57; i++)
        b57 += (char)i;
    b58 = b57 + (char)57;
    const struct {
        // A string, not a pointer, because one row contains a zero byte that must count towards
        // the length.
        std::string in;
        const char* out;
    } cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { std::string("\xFF\xFE\x00", 3), "//4A" },
        { b57, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4" },
        { b58, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OQ==" },
    };
    for (const auto& c : cases) {
        char out[128];
        int n = EncodeBase64((const uint8_t*)c.in.data(), c.in.size(), out, sizeof(out));
        // Reads up to the terminator, so this also shows that the encoder wrote one; the returned
        // length leaves it out.
        EXPECT_EQ(std::string(c.out), std::string(out));
        EXPECT_EQ((int)strlen(c.out), n);
    }
}

TEST(Base64, KeepsRoomForTheTerminator)
{
    char out[8];
    EXPECT_EQ(4, EncodeBase64((const uint8_t*)"foo", 3, out, 5));
    EXPECT_STREQ("Zm9v", out);
    // Four characters and the terminator need five bytes. A buffer that is too small gives -1, not
    // a shortened text.
    EXPECT_EQ(-1, EncodeBase64((const uint8_t*)"foo", 3, out, 4));
    EXPECT_EQ(-1, EncodeBase64((const uint8_t*)"foobar", 6, out, 8));
}

TEST(EncodeHeaderText, CopiesAsciiAndEncodesTheRest)
{
    char out[2048];
    EXPECT_EQ(5, EncodeHeaderText("Hello", 5, out, sizeof(out), " "));
    EXPECT_STREQ("Hello", out);
    EXPECT_EQ(0, EncodeHeaderText("", 0, out, sizeof(out), " "));
    // アイウ: one word of 16 Base64 characters
    EncodeHeaderText("\x83\x41\x83\x43\x83\x45", 6, out, sizeof(out), " ");
    EXPECT_STREQ("=?ISO-2022-JP?B?GyRCJSIlJCUmGyhK?=", out);
    // half-width katakana alone can no longer go out as raw 8-bit bytes
    EncodeHeaderText("\xB1", 1, out, sizeof(out), " ");
    // The escapes and one pair are 8 bytes, which make 12 Base64 characters with one '=' at the
    // end.
    EXPECT_STREQ("=?ISO-2022-JP?B?GyRCJSIbKEo=?=", out);
}

TEST(EncodeHeaderText, SplitsLongTextIntoWholeWords)
{
    std::string subject;
    for (int i = 0; i < 120; i++)
        subject += "\x8E\xCA"; // 写 x 120 = 240 bytes
    char out[2048];
    ASSERT_GT(EncodeHeaderText(subject.data(), subject.size(), out, sizeof(out), "\n "), 0);
    std::string text = out;
    std::regex word("=\\?ISO-2022-JP\\?B\\?([A-Za-z0-9+/=]+)\\?=");
    int words = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it) {
        words++;
        // 124 characters carry 93 bytes. Less 6 for the two escapes, that holds 43 whole pairs, so
        // 120 characters need at least three words.
        EXPECT_LE((*it)[1].length(), 124);
    }
    EXPECT_GE(words, 3);
    EXPECT_EQ(std::string::npos, text.find("?==?")); // words are separated
    // The separator is the caller's own, here a line break and a space, and goes in between words
    // unchanged.
    EXPECT_NE(std::string::npos, text.find("?=\n =?"));
    // The 240 bytes of pairs alone need 320 Base64 characters, so 100 bytes must fail.
    EXPECT_EQ(-1, EncodeHeaderText(subject.data(), subject.size(), out, 100, " "));
}

TEST(SplitPathName, CutsAfterTheLastBackslashOrColon)
{
    // The separator itself belongs to neither half, which is why "C:a.jpg" leaves just "C" as the
    // folder.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        { "C:\\photos\\a.jpg", "C:\\photos", "a.jpg" },
        { "C:a.jpg", "C", "a.jpg" },
        { "a.jpg", "", "a.jpg" },
        { "C:\\photos\\", "C:\\photos", "" },
        // 表 ends in 0x5C, which is no separator there
        { "C:\\\x95\\\\x.jpg", "C:\\\x95\\", "x.jpg" },
        { "C:\\dir\\\x95\\.txt", "C:\\dir", "\x95\\.txt" },
    };
    for (const auto& c : cases) {
        char folder[256], name[256];
        SplitPathName(c.path, folder, name);
        EXPECT_STREQ(c.folder, folder) << c.path;
        EXPECT_STREQ(c.name, name) << c.path;
    }
}

TEST(MailDate, FormatsLocalTimeWithTheZone)
{
    // The third number is the weekday, counted from Sunday as 0, and the fourth is the day of the
    // month.
    SYSTEMTIME t = { 2003, 12, 3, 31, 15, 45, 30, 0 };
    const struct {
        // Minutes to add to local time to reach UTC, so the sign turns round in the text: -345 is
        // 5 * 60 + 45 minutes ahead and prints as +0545.
        int bias;
        const char* text;
    } cases[] = {
        { -540, "Wed, 31 Dec 2003 15:45:30 +0900" }, { 0, "Wed, 31 Dec 2003 15:45:30 -0000" },
        { 300, "Wed, 31 Dec 2003 15:45:30 -0500" },  { -330, "Wed, 31 Dec 2003 15:45:30 +0530" },
        { -345, "Wed, 31 Dec 2003 15:45:30 +0545" }, { 210, "Wed, 31 Dec 2003 15:45:30 -0330" },
    };
    for (const auto& c : cases) {
        char out[64];
        FormatMailDateFrom(&t, c.bias, out, sizeof(out));
        EXPECT_STREQ(c.text, out);
    }
    SYSTEMTIME sunday = { 2004, 2, 0, 1, 0, 0, 5, 0 };
    char out[64];
    FormatMailDateFrom(&sunday, -540, out, sizeof(out));
    EXPECT_STREQ("Sun, 01 Feb 2004 00:00:05 +0900", out);
}

TEST(MailDate, UsesTheBiasInForce)
{
    TIME_ZONE_INFORMATION zone = {};
    zone.Bias = 300; // New York
    zone.StandardBias = 0;
    zone.DaylightBias = -60;
    EXPECT_EQ(300, MailZoneBias(&zone, TIME_ZONE_ID_STANDARD));
    // The daylight bias is added to the base bias: 300 - 60 = 240.
    EXPECT_EQ(240, MailZoneBias(&zone, TIME_ZONE_ID_DAYLIGHT));
    EXPECT_EQ(300, MailZoneBias(&zone, TIME_ZONE_ID_UNKNOWN));
}

TEST(MailDate, LiveDateCarriesTheSystemZone)
{
    // The test runs with TZ=Asia/Tokyo.
    char out[64];
    ASSERT_EQ(1, FormatMailDate(out, sizeof(out)));
    // The clock decides the values, so only the form can be checked, apart from the zone, which is
    // fixed.
    EXPECT_TRUE(std::regex_match(
        std::string(out),
        std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|"
                   "Oct|Nov|Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d \\+0900")))
        << out;
}

TEST(MessageFileName, FollowsTheNameRule)
{
    SYSTEMTIME t = { 2003, 12, 3, 31, 15, 45, 30, 0 };
    char out[256];
    FormatMessageFileName(&t, 1, out, sizeof(out));
    // Year, month, day and hour take one character each, with letters from 10 on: 2003 gives 3, 12
    // gives C, 31 gives V, 15 gives F. Minute, second and counter follow with two digits each.
    EXPECT_STREQ("3CVF453001.eml", out);
    SYSTEMTIME early = { 2010, 1, 5, 1, 0, 0, 9, 0 };
    FormatMessageFileName(&early, 99, out, sizeof(out));
    // Only the last digit of the year is kept, so 2010 gives 0.
    EXPECT_STREQ("0110000999.eml", out);
}

TEST(MessageFileName, CounterRunsFrom01To99AndWraps)
{
    std::vector<int> counters;
    // 200 names pass the wrap at least twice, wherever the counter stands when the test starts.
    for (int i = 0; i < 200; i++) {
        char name[256];
        ASSERT_EQ(1, MakeMessageFileName(name));
        ASSERT_EQ(14u, strlen(name));
        ASSERT_STREQ(".eml", name + 10);
        counters.push_back((name[8] - '0') * 10 + (name[9] - '0'));
    }
    for (size_t i = 1; i < counters.size(); i++) {
        ASSERT_GE(counters[i], 1);
        ASSERT_LE(counters[i], 99);
        // 99 % 99 + 1 = 1, so the step after 99 skips 0.
        EXPECT_EQ(counters[i - 1] % 99 + 1, counters[i]) << "after " << counters[i - 1];
    }
    EXPECT_EQ(0, MakeMessageFileName(nullptr));
}

TEST(MessageId, HasTimeCounterAndHost)
{
    char a[256], b[256];
    ASSERT_EQ(1, MakeMessageId(a, sizeof(a)));
    ASSERT_EQ(1, MakeMessageId(b, sizeof(b)));
    std::regex form("(\\d{13})\\.(\\d+)@[^<>\\s]+");
    std::smatch ma, mb;
    std::string sa = a, sb = b;
    ASSERT_TRUE(std::regex_match(sa, ma, form)) << a;
    ASSERT_TRUE(std::regex_match(sb, mb, form)) << b;
    // Two ids made at the same time still differ, because the counter goes up by one with each
    // call.
    EXPECT_EQ(std::stoul(ma[2]) + 1, std::stoul(mb[2]));
}

TEST(MailErrorTable, EveryCodeHasNameAndText)
{
    const MailErrorRecord* table = GetMailErrorTable();
    int rows = 0;
    for (const MailErrorRecord* r = table; r->name[0]; r++, rows++) {
        EXPECT_GT(strlen(r->text), 0u) << r->name;
        char full[256];
        // LoadStringA returns the number of characters it copied, so equal lengths mean that the
        // table holds the whole resource text.
        int n = LoadStringA(GetModuleHandleA(NULL), (UINT)MailErrorTextId(r->code), full, sizeof(full));
        EXPECT_EQ(n, (int)strlen(r->text)) << r->name << " text cut short";
        // Compares pointers, so a code that stood in two rows would fail for one of them.
        EXPECT_EQ(r, FindMailError(r->code)) << r->name;
    }
    EXPECT_EQ(-1, table[rows].code);
    EXPECT_EQ(0, table[rows].text[0]);
    // Adding or removing a code means changing this number too.
    EXPECT_EQ(67, rows);
    // 接続時間が切れました。
    EXPECT_STREQ("\x90\xDA\x91\xB1\x8E\x9E\x8A\xD4\x82\xAA\x90\xD8\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81\x42",
                 FindMailError(10060)->text);
    EXPECT_STREQ("ER_REFUSED", FindMailError(-108)->name);
    EXPECT_EQ(nullptr, FindMailError(12345));
}
