// The slide show's settings record with its older stored forms, and its order of pictures.
#include "SlideShowSettings.h"
#include "SlideShowSequence.h"
#include "SlideShowDialog.h"
#include "ProgramState.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Checks how stored settings are read, converted and written back, and how a show moves, shuffles,
// times, scales and titles its pictures. The settings tests put raw records into a scratch
// profile, run the loader on it, then compare both the record in memory and the one now stored.
// Most of these comparisons cover whole records, so the bytes nobody assigns count as well. The
// sequence tests need neither profile nor window: they call functions on plain values and compare
// results. Only the shuffle test shares state, a table of numbers and its index, which it sets
// back before use.
class SlideShowSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = testkit::ScratchFolder("slideshow-settings");
        profile = folder + "\\Profile.dat";
        // The file starts with another section and no SlideShow values, so what a test finds there
        // later was put by that test or by the loader.
        testkit::WriteFileBytes(profile, "[common]\r\nPcdSize=3\r\n");
        // This is program-wide state, set here because the tests expect the loader to write
        // converted records and defaults back to the profile.
        ProgramState.DataFolderWritable = 1;
    }
    // The profile call stores a checksum with the bytes, and a read succeeds only with the same
    // size; that is how the tests produce records of a wrong size. The cast is there because the
    // call takes a pointer that is not const. A failing ASSERT leaves only this helper, and the
    // calling test goes on.
    void Put(const char* key, const void* data, int size)
    {
        ASSERT_TRUE(WritePrivateProfileStructA("SlideShow", key, (LPVOID)data, (UINT)size, profile.c_str()));
    }
    // Returns an empty string when the key is missing, its checksum is wrong or its size is not
    // the one asked for. An empty result therefore means that no valid record of exactly this size
    // is stored.
    std::string Stored(const char* key, int size)
    {
        std::string bytes((size_t)size, '\0');
        if (!GetPrivateProfileStructA("SlideShow", key, &bytes[0], (UINT)size, profile.c_str()))
            return "";
        return bytes;
    }
    std::string folder, profile;
};

// A record whose every field holds a value that tells it from its neighbours and its default.
SlideShowSettings Marked()
{
    SlideShowSettings s;
    // Clears the bytes that no assignment below reaches, such as the rest of the face name after
    // its terminator. Without it the memcmp calls would compare leftovers from the stack.
    memset(&s, 0, sizeof(s));
    s.Interval = 7;
    s.Loop = 1;
    s.reserved8 = 0x0808;
    s.Effects = 0;
    s.reserved16 = 0x1616;
    s.Tile = 1;
    s.RandomOrder = 1;
    s.CaptionFont.lfHeight = -21;
    s.CaptionFont.lfWeight = 700;
    // Nine bytes and the terminator, well within the 32 of lfFaceName. Escapes keep the bytes the
    // same whatever encoding the source is read in.
    lstrcpyA(s.CaptionFont.lfFaceName, "\x82\x6c\x82\x72 \x96\xbe\x92\xa9"); // a Shift-JIS face name
    s.BackgroundColour = RGB(1, 2, 3);
    s.CaptionColour = RGB(200, 100, 50);
    s.ShowCaptions = 0;
    s.PlayBgm = 0;
    s.HidePanel = 1;
    s.EnlargeSmall = 1;
    s.PlayFrameSounds = 0;
    return s;
}

TEST_F(SlideShowSettingsTest, CurrentRecordIsTakenAsItStands)
{
    SlideShowSettings marked = Marked();
    Put("Data1", &marked, sizeof(marked));
    SlideShowSettings loaded = {};
    EXPECT_EQ(LoadSlideShowSettingsFrom(profile.c_str(), &loaded), SLIDESHOW_FROM_DATA1);
    // The reserved words are compared too: here they come from the stored record, while the old
    // form of Data1 leaves reserved16 as the caller had it.
    EXPECT_EQ(memcmp(&loaded, &marked, sizeof(marked)), 0);
}

TEST_F(SlideShowSettingsTest, OldData1IsConvertedAndRewrittenAs116Bytes)
{
    std::vector<uint8_t> old(SLIDESHOW_OLD_DATA1_SIZE, 0xEE); // the 2,600 bytes in between are not taken
    SlideShowSettings marked = Marked();
    // Only the part before ShowCaptions: 96 bytes here and five 4-byte flags from the tail make
    // the 116 of the new record.
    memcpy(old.data(), &marked, 96);
    // Four of the five differ from Marked(), whose flags are 0, 0, 1, 1, 0, so flags taken from
    // the wrong place would show.
    int32_t tail[5] = { 1, 1, 0, 1, 1 }; // ShowCaptions, PlayBgm, HidePanel, EnlargeSmall, PlayFrameSounds
    memcpy(old.data() + SLIDESHOW_OLD_DATA1_TAIL, tail, sizeof(tail));
    Put("Data1", old.data(), (int)old.size());

    SlideShowSettings loaded = {};
    loaded.reserved16 = 5; // what the running program holds at 16 stays
    EXPECT_EQ(LoadSlideShowSettingsFrom(profile.c_str(), &loaded), SLIDESHOW_FROM_OLD_DATA1);

    SlideShowSettings expected = marked;
    // The old record holds 0x1616 at this place and the caller 5; the caller's value has to win,
    // in memory and in the rewritten record. reserved8 does come from the old record.
    expected.reserved16 = 5;
    expected.ShowCaptions = 1;
    expected.PlayBgm = 1;
    expected.HidePanel = 0;
    expected.EnlargeSmall = 1;
    expected.PlayFrameSounds = 1;
    EXPECT_EQ(memcmp(&loaded, &expected, sizeof(expected)), 0);
    EXPECT_EQ(Stored("Data1", SLIDESHOW_SETTINGS_SIZE),
              std::string((const char*)&expected, sizeof(expected)));
    // The key holds one value, so once the short record has replaced the long one, a read with the
    // old size must fail.
    EXPECT_EQ(Stored("Data1", SLIDESHOW_OLD_DATA1_SIZE), "");
}

TEST_F(SlideShowSettingsTest, Data0GivesItsFirstBytesAndIsDeleted)
{
    std::vector<uint8_t> old(SLIDESHOW_DATA0_SIZE, 0x5A);
    SlideShowSettings marked = Marked();
    memcpy(old.data(), &marked, sizeof(marked));
    Put("Data0", old.data(), (int)old.size());

    SlideShowSettings loaded = {};
    EXPECT_EQ(LoadSlideShowSettingsFrom(profile.c_str(), &loaded), SLIDESHOW_FROM_DATA0);
    SlideShowSettings expected = marked;
    // The bytes at these two places are 1 in the stored record, yet both must come out as 0: the
    // loader does not take them from Data0.
    expected.HidePanel = 0;
    expected.EnlargeSmall = 0;
    EXPECT_EQ(memcmp(&loaded, &expected, sizeof(expected)), 0);
    EXPECT_EQ(Stored("Data1", SLIDESHOW_SETTINGS_SIZE),
              std::string((const char*)&expected, sizeof(expected)));
    char probe[8];
    // Read as text, because a struct read would also fail on a mere difference in size. The
    // default "none" comes back only if the key is gone; a remaining record would give its first
    // hex digits.
    GetPrivateProfileStringA("SlideShow", "Data0", "none", probe, sizeof(probe), profile.c_str());
    EXPECT_STREQ(probe, "none");
}

TEST_F(SlideShowSettingsTest, MissingOrOddSizedValuesGiveTheDefaults)
{
    const int sizes[] = { 0, 115, 117, 2700 }; // 0: no value at all
    for (int size : sizes) {
        SCOPED_TRACE(size);
        // Gives each size a profile without Data1. Every round ends with the defaults stored
        // there, and a row of size 0 coming later would load those as a valid record.
        SetUp();
        if (size) {
            std::vector<uint8_t> odd((size_t)size, 0x11);
            Put("Data1", odd.data(), size);
        }
        SlideShowSettings loaded;
        // A fill that is no default value: a field the loader forgets stays 0x33333333 and fails
        // its check, and the reserved words show that they were left alone.
        memset(&loaded, 0x33, sizeof(loaded));
        EXPECT_EQ(LoadSlideShowSettingsFrom(profile.c_str(), &loaded), SLIDESHOW_FROM_DEFAULTS);
        EXPECT_EQ(loaded.Interval, 10);
        EXPECT_EQ(loaded.Loop, 0);
        EXPECT_EQ(loaded.Effects, 1);
        EXPECT_EQ(loaded.BackgroundColour, RGB(0, 0, 0));
        EXPECT_EQ(loaded.CaptionColour, RGB(255, 255, 255));
        EXPECT_EQ(loaded.ShowCaptions + loaded.PlayBgm + loaded.PlayFrameSounds, 3);
        EXPECT_EQ(loaded.HidePanel + loaded.EnlargeSmall + loaded.Tile + loaded.RandomOrder, 0);
        EXPECT_EQ(loaded.reserved8, 0x33333333); // the reserved words keep their value
        // The stored defaults are the whole record as it is in memory, with the caller's reserved
        // words included.
        EXPECT_EQ(Stored("Data1", SLIDESHOW_SETTINGS_SIZE),
                  std::string((const char*)&loaded, sizeof(loaded)));
    }
}

TEST_F(SlideShowSettingsTest, StoredIntervalZeroIsReadAsOne)
{
    SlideShowSettings marked = Marked();
    // The result 1 can come neither from the cleared record, which holds 0, nor from the defaults,
    // which hold 10, so it proves the correction on reading.
    marked.Interval = 0;
    Put("Data1", &marked, sizeof(marked));
    SlideShowSettings loaded = {};
    LoadSlideShowSettingsFrom(profile.c_str(), &loaded);
    EXPECT_EQ(loaded.Interval, 1);
}

TEST(SlideShowDialogInterval, TypedValuesAreKeptWithinOneToAnHour)
{
    const struct {
        int typed, kept;
    } cases[] = { { -5, 1 }, { 0, 1 }, { 1, 1 }, { 59, 59 }, { 3599, 3599 }, { 3600, 3600 }, { 5000, 3600 } };
    for (const auto& c : cases)
        EXPECT_EQ(ClampSlideShowInterval(c.typed), c.kept) << c.typed;
}

// Each row: where the show stands, the move, and where it leads.
struct MoveCase {
    const char* what;
    int command; // 0: the timer's tick
    // closesAtEnd matters only to ticks; StepSlideShow does not receive it.
    int count, loop, closesAtEnd;
    // Position first, then title: { -1, 0 } is before the first picture, { 0, 1 } is the title
    // screen.
    SlideShowPosition from;
    int move;
    SlideShowPosition to;
};

TEST(SlideShowSequence, TicksAndStepsFollowOrderWrapAndEdges)
{
    // The starting point matters as much as the command. From { -1, 0 } a tick leads to picture 0
    // but a next step to picture 1, while next from the title leads to 0. A move that closes or
    // restarts leaves the position as it was.
    const MoveCase cases[] = {
        { "automatic start: the first tick shows the first picture",
          0,
          3,
          0,
          0,
          { -1, 0 },
          SLIDESHOW_SHOW,
          { 0, 0 } },
        { "tick moves on", 0, 3, 0, 0, { 0, 0 }, SLIDESHOW_SHOW, { 1, 0 } },
        { "last picture without loop: back to the title", 0, 3, 0, 0, { 2, 0 }, SLIDESHOW_TITLE, { 0, 1 } },
        { "last picture with loop wraps", 0, 3, 1, 0, { 2, 0 }, SLIDESHOW_SHOW, { 0, 0 } },
        { "preview and automatic shows close at the end", 0, 3, 0, 1, { 2, 0 }, SLIDESHOW_CLOSE, { 2, 0 } },
        { "closing shows go on before the end", 0, 3, 0, 1, { 1, 0 }, SLIDESHOW_SHOW, { 2, 0 } },
        { "closing shows start from before the first", 0, 1, 0, 1, { -1, 0 }, SLIDESHOW_SHOW, { 0, 0 } },
        { "next from the title shows the first",
          SLIDESHOW_NEXT,
          3,
          0,
          0,
          { 0, 1 },
          SLIDESHOW_SHOW,
          { 0, 0 } },
        { "next from the title with loop shows the first",
          SLIDESHOW_NEXT,
          3,
          1,
          0,
          { 0, 1 },
          SLIDESHOW_SHOW,
          { 0, 0 } },
        { "next from the title of one picture", SLIDESHOW_NEXT, 1, 0, 0, { 0, 1 }, SLIDESHOW_SHOW, { 0, 0 } },
        { "next steps", SLIDESHOW_NEXT, 3, 0, 0, { 1, 0 }, SLIDESHOW_SHOW, { 2, 0 } },
        { "next at the end restarts the time",
          SLIDESHOW_NEXT,
          3,
          0,
          0,
          { 2, 0 },
          SLIDESHOW_RESTART,
          { 2, 0 } },
        { "next at the end with loop wraps", SLIDESHOW_NEXT, 3, 1, 0, { 2, 0 }, SLIDESHOW_SHOW, { 0, 0 } },
        { "previous steps back", SLIDESHOW_PREVIOUS, 3, 0, 0, { 2, 0 }, SLIDESHOW_SHOW, { 1, 0 } },
        { "previous at the start restarts the time",
          SLIDESHOW_PREVIOUS,
          3,
          0,
          0,
          { 0, 0 },
          SLIDESHOW_RESTART,
          { 0, 0 } },
        { "previous at the start with loop wraps",
          SLIDESHOW_PREVIOUS,
          3,
          1,
          0,
          { 0, 0 },
          SLIDESHOW_SHOW,
          { 2, 0 } },
        { "previous from the title stays",
          SLIDESHOW_PREVIOUS,
          3,
          0,
          0,
          { 0, 1 },
          SLIDESHOW_RESTART,
          { 0, 1 } },
        { "previous from the title with loop shows the last",
          SLIDESHOW_PREVIOUS,
          3,
          1,
          0,
          { 0, 1 },
          SLIDESHOW_SHOW,
          { 2, 0 } },
        { "one picture: next only restarts", SLIDESHOW_NEXT, 1, 0, 0, { 0, 0 }, SLIDESHOW_RESTART, { 0, 0 } },
        { "one picture: previous only restarts",
          SLIDESHOW_PREVIOUS,
          1,
          0,
          0,
          { 0, 0 },
          SLIDESHOW_RESTART,
          { 0, 0 } },
        { "one picture with loop shows it again",
          SLIDESHOW_NEXT,
          1,
          1,
          0,
          { 0, 0 },
          SLIDESHOW_SHOW,
          { 0, 0 } },
        { "step from before the first", SLIDESHOW_NEXT, 3, 0, 0, { -1, 0 }, SLIDESHOW_SHOW, { 1, 0 } },
        { "an empty list closes", SLIDESHOW_NEXT, 0, 0, 0, { 0, 1 }, SLIDESHOW_CLOSE, { 0, 1 } },
    };
    for (const MoveCase& c : cases) {
        SlideShowPosition at = c.from;
        // Both functions change the position in place and return the move, hence the copy.
        // Choosing by command works as long as no real command is 0.
        int move = c.command ? StepSlideShow(&at, c.command, c.count, c.loop)
                             : AdvanceSlideShow(&at, c.count, c.loop, c.closesAtEnd);
        EXPECT_EQ(move, c.move) << c.what;
        EXPECT_EQ(at.position, c.to.position) << c.what;
        EXPECT_EQ(at.title, c.to.title) << c.what;
    }
}

TEST(SlideShowSequence, WholeShowWithLoopVisitsEveryPictureInOrderAndWraps)
{
    SlideShowPosition at = { -1, 0 };
    std::vector<int> seen;
    for (int i = 0; i < 7; i++) {
        ASSERT_EQ(AdvanceSlideShow(&at, 3, 1, 0), SLIDESHOW_SHOW);
        seen.push_back(at.position);
    }
    EXPECT_EQ(seen, (std::vector<int>{ 0, 1, 2, 0, 1, 2, 0 }));
    // Seven ticks end on picture 0, so the first step back wraps to 2 and the fourth wraps again.
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(StepSlideShow(&at, SLIDESHOW_PREVIOUS, 3, 1), SLIDESHOW_SHOW);
        seen.push_back(at.position);
    }
    EXPECT_EQ(std::vector<int>(seen.begin() + 7, seen.end()), (std::vector<int>{ 2, 1, 0, 2 }));
}

// The largest number, 32767, checks the upper end: 32767 * 6 >> 15 is 5, still inside a list of
// six.
int Sequence[] = { 0, 32767, 16384, 1, 20000, 8191 };
int SequenceAt = 0;
int NextRandom()
{
    // The 6 is the length of the table above and must change with it; a seventh call starts over.
    return Sequence[SequenceAt++ % 6];
}

TEST(SlideShowSequence, ShuffleSwapsByTheScaledRandomNumberAndKeepsEveryItem)
{
    int list[] = { 10, 11, 12, 13, 14, 15 };
    // The index outlives a test, so a run that began elsewhere in the table would give other swaps
    // than those expected below.
    SequenceAt = 0;
    ShuffleSlideShowList(list, 6, NextRandom);
    // j = r * 6 >> 15: 0, 5, 3, 0, 3, 1
    int expected[] = { 10, 11, 12, 13, 14, 15 };
    const int js[] = { 0, 5, 3, 0, 3, 1 };
    // Each item swaps with a place anywhere in the list, also an earlier one, and the swaps build
    // on each other: the result is 12, 11, 13, 14, 10, 15.
    for (int i = 0; i < 6; i++)
        std::swap(expected[i], expected[js[i]]);
    EXPECT_EQ(std::vector<int>(list, list + 6), std::vector<int>(expected, expected + 6));
    std::vector<int> sorted(list, list + 6);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{ 10, 11, 12, 13, 14, 15 }));
}

// A picture shown a little after its moment keeps the schedule, so the time taken to show it does
// not add up over a show; one that came much later (a hiccup, a long transition, the automatic
// start that lies one interval back) gives the next picture its whole time from now.
TEST(SlideShowSequence, TheNextPicturesTimeKeepsTheScheduleOnlyForSmallDelays)
{
    // It lies 256 ms before the wrap, so the 400 ms row has now = 144, a smaller number than due.
    // Only the unsigned difference now - due still gives 400. The allowed delay grows with the
    // interval: 200 ms is too much at 1 s, 400 ms is not at 10 s.
    const DWORD due = 0xFFFFFF00; // the tick count wraps meanwhile in some rows
    const struct {
        const char* what;
        DWORD now;
        int interval;
        bool fromDue;
    } cases[] = {
        { "on time", due, 1, true },
        { "30 ms late at 1 s", due + 30, 1, true },
        { "200 ms late at 1 s (one tick)", due + 200, 1, false },
        { "400 ms late at 10 s", due + 400, 10, true },
        { "a 2 s transition at 10 s", due + 2000, 10, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlideShowTimeStart(due, c.now, c.interval), c.fromDue ? due : c.now) << c.what;
}

TEST(SlideShowSequence, PicturesFitTheScreenOnlyWhenLargerOrAskedTo)
{
    // The smaller of the two ratios scales both sides. For 1000 x 3000 it is 768 / 3000 = 0.256,
    // which gives 256 x 768. For 4000 x 1 the same ratio would leave no height at all, so a side
    // never falls below 1.
    const struct {
        SIZE picture;
        int enlarge;
        SIZE shown;
    } cases[] = {
        { { 640, 480 }, 0, { 640, 480 } },   // smaller: as it is
        { { 640, 480 }, 1, { 1024, 768 } },  // enlarged to the screen
        { { 2048, 768 }, 0, { 1024, 384 } }, // too wide
        { { 1000, 3000 }, 0, { 256, 768 } }, // too tall
        { { 4000, 1 }, 0, { 1024, 1 } },     // a line keeps one pixel
        { { 1, 5000 }, 0, { 1, 768 } },      // a column too
        { { 100, 100 }, 1, { 768, 768 } },
    };
    SIZE screen = { 1024, 768 };
    for (const auto& c : cases) {
        SIZE s = FitSlideShowPicture(c.picture, screen, c.enlarge);
        EXPECT_EQ(s.cx, c.shown.cx) << c.picture.cx << "x" << c.picture.cy;
        EXPECT_EQ(s.cy, c.shown.cy) << c.picture.cx << "x" << c.picture.cy;
    }
}

int Lead(unsigned char c)
{
    // Code page 932 is named outright, so the result does not depend on the system's own code
    // page.
    return IsDBCSLeadByteEx(932, c);
}

TEST(SlideShowSequence, LongTitlesSplitWithoutBreakingADoubleByteCharacter)
{
    EXPECT_EQ(SlideShowTitleLines(237), 1);
    EXPECT_EQ(SlideShowTitleLines(238), 2);
    EXPECT_EQ(SlideShowTitleLines(461), 3);
    EXPECT_EQ(SlideShowTitleLines(921), 5);
    // seven double-byte characters in two lines: q = 8, so the first ends at byte 8
    const char title[] = "\x8e\x84\x82\xcc\x83\x41\x83\x8b\x83\x6f\x83\x80\x82\xc5"; // 14 bytes
    // Room for five lines, the most asked for below. Each entry is the offset just past a line's
    // last byte, so the last one equals the length.
    int ends[5];
    ASSERT_EQ(SplitSlideShowTitle(title, 14, 2, ends, Lead), 2);
    EXPECT_EQ(ends[0], 8);
    EXPECT_EQ(ends[1], 14);
    // three lines: q = 16 / 3 = 5, so the lines end at 6 (not inside the third character) and 10
    ASSERT_EQ(SplitSlideShowTitle(title, 14, 3, ends, Lead), 3);
    EXPECT_EQ(ends[0], 6);
    // 10 is 2 * q and already a border between characters, so it stays; the first line's shift
    // from 5 to 6 is not carried on.
    EXPECT_EQ(ends[1], 10);
    EXPECT_EQ(ends[2], 14);
    for (int lines = 2; lines <= 5; lines++) {
        int made = SplitSlideShowTitle(title, 14, lines, ends, Lead);
        // Only the entries the call reports are read. Every character of this title has two bytes,
        // so an odd end would lie inside one.
        for (int k = 0; k < made; k++)
            EXPECT_EQ(ends[k] % 2, 0) << lines;
    }
}

} // namespace
