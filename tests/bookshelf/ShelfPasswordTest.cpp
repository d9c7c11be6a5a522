// The stored forms of a shelf password: digest written, old form read, malformed forms locked.
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Bookshelf.h"
#include "BookshelfPassword.h"
#include <gtest/gtest.h>
#include <string.h>

using namespace shelf_test;

namespace {

// 日本語 and ﾊﾟｽ in Shift-JIS: lead bytes, trail bytes of 0x5C and above, half-width kana
const std::string kJapanese = "\x93\xfa\x96\x7b\x8c\xea";
const std::string kKana = "\xca\xdf\xbd";
const std::string kTableSign = "\x95\x5c"; // 表: its trail byte is a backslash

// Scrambling works in place: text holds the password going in and the longer digest coming out, so
// it needs the full size whatever the password's length.
std::string Stored(const std::string& password)
{
    char text[SHELF_PASSWORD_TEXT_SIZE];
    lstrcpynA(text, password.c_str(), sizeof(text));
    EXPECT_EQ(1, ScrambleShelfPassword(text, sizeof(text)));
    return text;
}

TEST(ShelfPasswordText, DigestFormRoundTripsEveryKindOfPassword)
{
    // The samples run from one byte to 127, the longest allowed, with double-byte and half-width
    // text in between.
    const std::string passwords[] = {
        "a", "Secret", kJapanese, kKana, kTableSign + "x", std::string(127, 'z')
    };
    for (const std::string& p : passwords) {
        std::string first = Stored(p), second = Stored(p);
        EXPECT_EQ(SHELF_PASSWORD_DIGEST, GetShelfPasswordForm(first.c_str())) << p;
        EXPECT_EQ((size_t)SHELF_DIGEST_TEXT_LENGTH, first.size());
        EXPECT_NE(first, second) << "each stored form has its own salt";
        // For the password "a" this relies on the digest's hex digits being capitals; small ones
        // could contain the letter by chance.
        EXPECT_EQ(std::string::npos, first.find(p)) << "the password does not stand in the text";
        EXPECT_TRUE(CheckShelfPassword(first.c_str(), p.c_str())) << p;
        EXPECT_TRUE(CheckShelfPassword(second.c_str(), p.c_str())) << p;
    }
}

TEST(ShelfPasswordText, DigestFormRejectsNearMisses)
{
    std::string stored = Stored("Secret");
    const char* wrong[] = { "secret", "Secret ", "Secre", "Secret1", "", " Secret" };
    for (const char* w : wrong)
        EXPECT_FALSE(CheckShelfPassword(stored.c_str(), w)) << w;
    std::string flipped = stored;
    // Changes the last digit to another valid one, so the text keeps its form and only the
    // comparison can reject it.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    EXPECT_FALSE(CheckShelfPassword(flipped.c_str(), "Secret"));
}

TEST(ShelfPasswordText, ScramblingRefusesWhatItCannotStore)
{
    char small[SHELF_DIGEST_TEXT_LENGTH] = "abc"; // one byte short of the digest text
    EXPECT_EQ(0, ScrambleShelfPassword(small, sizeof(small)));
    // The buffer is emptied on refusal, so a caller that ignores the result does not store the
    // plain password.
    EXPECT_STREQ("", small);
    char empty[SHELF_PASSWORD_TEXT_SIZE] = "";
    EXPECT_EQ(0, ScrambleShelfPassword(empty, sizeof(empty)));
    char tooLong[SHELF_PASSWORD_TEXT_SIZE];
    // 128 characters is one more than the limit.
    memset(tooLong, 'x', 128);
    tooLong[128] = 0;
    EXPECT_EQ(0, ScrambleShelfPassword(tooLong, sizeof(tooLong)));
}

TEST(ShelfPasswordText, OldFormIsReadWithItsWrappingSums)
{
    const std::string passwords[] = {
        "ab", "Secret", kJapanese, kKana, kTableSign, std::string(127, '\xff')
    };
    for (const std::string& p : passwords) {
        // The seeds are 1, 8, 15, 22, 29 and 36, so each password is tried with six different
        // scramblings.
        for (unsigned seed = 1; seed < 40; seed += 7) {
            std::string old = OldScrambledForm(p, seed);
            // Each byte becomes a group of four characters, two for r and two for the sum; the
            // 127-byte password thus gives 508.
            ASSERT_EQ(4 * p.size(), old.size());
            EXPECT_EQ(SHELF_PASSWORD_OLD, GetShelfPasswordForm(old.c_str())) << old;
            EXPECT_TRUE(CheckShelfPassword(old.c_str(), p.c_str())) << old;
            EXPECT_FALSE(CheckShelfPassword(old.c_str(), (p + "x").c_str()));
            char text[SHELF_PASSWORD_TEXT_SIZE];
            // Unscrambling overwrites its argument, so it gets a copy and old stays as it was.
            lstrcpynA(text, old.c_str(), sizeof(text));
            ASSERT_EQ(1, UnscrambleShelfPassword(text));
            EXPECT_EQ(p, std::string(text));
        }
    }
}

// Each byte is the sum minus r, modulo 256, and the groups are read from the last to the first. In
// the first example 0x62 - 0x20 gives 'B' for the front group, which therefore comes second.
TEST(ShelfPasswordText, OldFormGroupsRunInReverseOrder)
{
    // "AB": the first byte 'A' (0x41) is the last group, r = 0x10 gives the sum 0x51
    EXPECT_TRUE(CheckShelfPassword("2062"
                                   "1051",
                                   "AB"));
    char text[] = " 1 3"
                  "FF40"; // r = 1, sum 3: 0x02; r = 0xFF, sum 0x40: 0x41 wrapped
    // A field below 0x10 is padded with a blank, so " 1" reads as 1. The wrapped second group
    // comes out first, which puts 'A' before 0x02.
    ASSERT_EQ(1, UnscrambleShelfPassword(text));
    EXPECT_EQ(std::string("A\x02"), std::string(text));
}

struct MalformedCase {
    const char* text;
    const char* what;
};

TEST(ShelfPasswordText, MalformedFormsAreLockedAndNeverMatch)
{
    // "1212" has good digits, but 0x12 - 0x12 gives a zero byte, which would end the password
    // early. "pass" has the length of one group but no hex digits.
    const MalformedCase cases[] = {
        { "1", "one character" },
        { "12345", "five characters" },
        { "12G4", "not hexadecimal" },
        { "1212", "a zero byte" },
        { "12  ", "a field of blanks" },
        { "1 23", "a blank after a digit" },
        { "$z1$00", "a digest form cut short" },
        { "$z1$00112233445566778899AABBCCDDEEFF!"
          "0000000000000000000000000000000000000000000000000000000000000000",
          "a digest form with a bad separator" },
        { "pass", "a plain password" },
    };
    for (const MalformedCase& c : cases) {
        EXPECT_EQ(SHELF_PASSWORD_MALFORMED, GetShelfPasswordForm(c.text)) << c.what;
        // The last case is tried against its own text: a password stored in plain form must not
        // open the shelf even when it is typed correctly.
        EXPECT_FALSE(CheckShelfPassword(c.text, "pass")) << c.what;
        EXPECT_FALSE(CheckShelfPassword(c.text, "")) << c.what;
    }
    // Only an empty value means that the shelf has no password; anything unreadable keeps it
    // locked.
    EXPECT_EQ(SHELF_PASSWORD_NONE, GetShelfPasswordForm(""));
}

class ShelfPasswordProfile : public ::testing::Test {
  protected:
    void SetUp() override
    {
        UseScratchDataFolder("shelf-password");
        ASSERT_EQ(1, InitBookshelves());
        GetBookshelfProfilePath(0, profile);
    }
    // Reset here as well, so a test that stops while the mode is on does not pass it to the next.
    void TearDown() override { ProgramState.ViewerMode = 0; }
    char profile[MAX_PATH];
};

TEST_F(ShelfPasswordProfile, WrittenPasswordLocksTheShelfAndEmptyUnlocksIt)
{
    // A null buffer only asks whether there is a password.
    EXPECT_EQ(0, GetBookshelfPassword(0, nullptr));
    ASSERT_TRUE(WriteBookshelfPassword(0, kJapanese.c_str()));
    char stored[SHELF_PASSWORD_TEXT_SIZE];
    ASSERT_EQ(1, GetBookshelfPassword(0, stored));
    EXPECT_EQ(SHELF_PASSWORD_DIGEST, GetShelfPasswordForm(stored));
    EXPECT_TRUE(CheckShelfPassword(stored, kJapanese.c_str()));
    EXPECT_EQ(std::string::npos, testkit::ReadFileBytes(profile).find(kJapanese));
    ProgramState.ViewerMode = 1;
    // In viewer mode a stored password is reported as absent, though it remains in the profile.
    EXPECT_EQ(0, GetBookshelfPassword(0, stored));
    ProgramState.ViewerMode = 0;
    ASSERT_TRUE(WriteBookshelfPassword(0, ""));
    EXPECT_EQ(0, GetBookshelfPassword(0, stored));
    // An empty password removes the key itself and does not leave an empty value behind.
    EXPECT_FALSE(ProfileHasKey("common", "BksVal", profile));
}

TEST_F(ShelfPasswordProfile, OldFormWithALeadingBlankSurvivesTheProfileReader)
{
    // r below 16 in the first group starts the text with a blank, which the reader drops
    std::string old = OldScrambledForm("key", 3);
    // Tries seeds from 3 upwards until the text begins with a blank.
    for (unsigned seed = 3; old[0] != ' '; seed++)
        old = OldScrambledForm("key", seed);
    ASSERT_TRUE(testkit::WriteFileBytes(profile, "[common]\r\nBksVal=" + old + "\r\n"));
    char stored[SHELF_PASSWORD_TEXT_SIZE];
    ASSERT_EQ(1, GetBookshelfPassword(0, stored));
    // "key" takes 12 characters, of which 11 come back. A text one short of a multiple of four
    // must therefore still be read as the old form, with a first field of one digit.
    EXPECT_EQ(old.size() - 1, strlen(stored));
    EXPECT_EQ(SHELF_PASSWORD_OLD, GetShelfPasswordForm(stored));
    EXPECT_TRUE(CheckShelfPassword(stored, "key"));
}

TEST_F(ShelfPasswordProfile, MalformedValueKeepsTheShelfLocked)
{
    ASSERT_TRUE(WriteProfileText("common", "BksVal", "12345", profile));
    char stored[SHELF_PASSWORD_TEXT_SIZE];
    // The answer is 1 although the value is unreadable: a damaged entry counts as a password, and
    // then not even its own text matches.
    EXPECT_EQ(1, GetBookshelfPassword(0, stored));
    EXPECT_FALSE(CheckShelfPassword(stored, "12345"));
}

TEST_F(ShelfPasswordProfile, DamagedProfileGivesTheDefaults)
{
    std::string junk;
    // A fixed pattern, so every run sees the same bytes: values from 0 to 250, zeros included,
    // starting 13, 151, 38.
    for (int i = 0; i < 4096; i++)
        junk += (char)((i * 7919 + 13) % 251);
    ASSERT_TRUE(testkit::WriteFileBytes(profile, junk));
    // Initialising must still succeed with such a profile; the shelf then has no name, no password
    // and its usual folder.
    ASSERT_EQ(1, InitBookshelves());
    char text[MAX_PATH];
    GetBookshelfName(0, text);
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, GetBookshelfPassword(0, nullptr));
    GetBookshelfAlbumFolder(0, text);
    EXPECT_EQ(ShelfFolder(0), std::string(text));
}

} // namespace
