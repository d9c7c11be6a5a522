// Loading and saving the program options, with the keys older versions left in BKSPROF.DAT.
#include "OptionsFixture.h"
#include "CommandIds.h"
#include "ProgramOptions.h"
#include "ProfileWriters.h"
#include "Common.h"
#include <string.h>

// Checks how the program options are loaded from two files and saved to one. Comments and helpers
// call Profile.dat P and the shelf's BKSPROF.DAT B. A test writes one or both, calls
// LoadProgramOptions, looks at the globals ProgramOptions, OptionCompanions and
// RecentCommandLists, and often saves and reads the files raw. Numbers found in B are taken over
// and removed there, and reach P only with SaveProgramOptions. The globals outlive a test, so each
// test loads before it checks them. This clock value, in MHz, is what FakeClock reports.
static int g_clockMhz;
// SetUp installs it as ProgramOptionsCpuClock, so the animation count worked out from the clock
// does not depend on the machine running the tests.
static int FakeClock(void)
{
    return g_clockMhz;
}

class ProgramOptionsTest : public ::testing::Test {
  protected:
    TestFolders t;
    void SetUp() override
    {
        t = UseFreshFolders();
        g_clockMhz = 0;
        ProgramOptionsCpuClock = FakeClock;
    }
    // A failed ASSERT leaves only this helper; the test itself goes on and is marked as failed.
    void WriteP(const std::string& text) { ASSERT_TRUE(testkit::WriteFileBytes(t.profile, text)); }
    void WriteB(const std::string& text) { ASSERT_TRUE(testkit::WriteFileBytes(t.shelf, text)); }
};

// Corners as stored in the profile. When kept is false, the loaded rectangle must be all zeros.
struct RectCase {
    int x1, y1, x2, y2;
    int viewer;
    bool kept;
};

TEST_F(ProgramOptionsTest, BookshelfRectangleNeedsMoreThan64PixelsEachWay)
{
    // Width is x2 - x1 and height y2 - y1, and both must be above 64: 164 - 100 = 64 is refused,
    // 165 - 100 = 65 is kept. The row that is turned round gives -400 and fails the same test.
    const RectCase cases[] = {
        { 100, 100, 160, 400, 0, false }, // 60 x 300
        { 100, 100, 400, 160, 0, false }, // 300 x 60
        { 100, 100, 164, 400, 0, false }, // exactly 64 wide
        { 100, 100, 165, 165, 0, true },  // 65 x 65
        { 0, 0, 1000, 600, 0, true },
        { 0, 0, 1000, 600, 1, false },    // a viewer always takes the default place
        { 500, 500, 100, 100, 0, false }, // turned round
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " viewer " << c.viewer);
        char text[512];
        wsprintfA(text,
                  "[common]\r\nBookshelf_x1=%d\r\nBookshelf_y1=%d\r\nBookshelf_x2=%d\r\nBookshelf_y2=%d\r\n"
                  "tv_x1=1\r\ntv_y1=2\r\ntv_x2=3\r\ntv_y2=4\r\n",
                  c.x1, c.y1, c.x2, c.y2);
        // The row's index becomes part of the folder name. Windows keeps profile files by name, so
        // rows sharing a path could read each other's values.
        t = UseFreshFolders(std::to_string(&c - cases));
        WriteP(text);
        // Must come after UseFreshFolders, which sets ViewerMode back to 0.
        ProgramState.ViewerMode = c.viewer;
        LoadProgramOptions(TestShelfProfile);
        const RECT& r = OptionCompanions.bookshelfRect;
        if (c.kept) {
            EXPECT_EQ(c.x1, r.left);
            EXPECT_EQ(c.y1, r.top);
            EXPECT_EQ(c.x2, r.right);
            EXPECT_EQ(c.y2, r.bottom);
        } else {
            // The globals still hold the previous row's result. The viewer row follows one that
            // was kept, so zeros here show that the load clears a refused rectangle and does not
            // just skip it.
            EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
        }
        // the explorer's rectangle is taken as it is
        const RECT& e = OptionCompanions.explorerRect;
        // It measures only 2 by 2 pixels, so no smallest size applies here, and viewer mode does
        // not clear it either.
        EXPECT_TRUE(e.left == 1 && e.top == 2 && e.right == 3 && e.bottom == 4);
    }
    ProgramState.ViewerMode = 0;
}

TEST_F(ProgramOptionsTest, ShelfValueWinsLeavesTheShelfAndReachesProfileAtSave)
{
    WriteP("[common]\r\nAnimate=1\r\nInhSnd=0\r\n");
    WriteB("[common]\r\nAnimate=0\r\nInhSnd=1\r\nbksname=shelf\r\n");
    // Between this load and the save, the shelf's values exist only in memory: they are already
    // gone from B, and P still has the old ones.
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(0, ProgramOptions.Animate);
    EXPECT_EQ(1, ProgramOptions.InhSnd);
    EXPECT_EQ("<missing>", RawValue(t.shelf, "common", "Animate"));
    EXPECT_EQ("<missing>", RawValue(t.shelf, "common", "InhSnd"));
    EXPECT_EQ("shelf", RawValue(t.shelf, "common", "bksname")); // not an option: stays
    EXPECT_EQ("1", RawValue(t.profile, "common", "Animate"));   // only the save writes it
    SaveProgramOptions(TestActiveShelf);
    EXPECT_EQ("0", RawValue(t.profile, "common", "Animate"));
    EXPECT_EQ("1", RawValue(t.profile, "common", "InhSnd"));
    // the next start no longer sees the shelf's old value
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(0, ProgramOptions.Animate);
}

TEST_F(ProgramOptionsTest, ShelfValueThatIsNotANumberFallsBackToProfile)
{
    WriteP("[common]\r\nMenuRec=7\r\n");
    WriteB("[common]\r\nMenuRec=lots\r\n");
    // The unusable value is removed from the shelf as well, although P supplied the option.
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(7, ProgramOptions.MenuRec);
    EXPECT_EQ("<missing>", RawValue(t.shelf, "common", "MenuRec"));
}

struct AnimateCase {
    int mhz;
    const char* profile; // AnimateCnt line of P, or null
    const char* shelf;   // AnimateCnt line of B, or null
    int expected;
};

TEST_F(ProgramOptionsTest, AnimateCountComesFromShelfProfileOrClock)
{
    // B comes before P, and the clock is used only when neither has the key. The clock gives one
    // step per 200 MHz, at least 4 and at most 100: 2400 / 200 = 12, 799 falls short of 4 and is
    // raised, 100000 / 200 = 500 is cut to 100. A stored 0 is raised to 1 only, not to 4.
    const AnimateCase cases[] = {
        { 2400, nullptr, nullptr, 12 },
        { 1600, nullptr, nullptr, 8 },
        { 800, nullptr, nullptr, 4 },
        { 799, nullptr, nullptr, 4 },
        { 0, nullptr, nullptr, 4 },
        { 100000, nullptr, nullptr, 100 }, // steps stop at 100
        { 2400, "AnimateCnt=7", nullptr, 7 },
        { 2400, "AnimateCnt=many", nullptr, 4 }, // present but no number: 4, not the clock
        { 2400, "AnimateCnt=7", "AnimateCnt=9", 9 },
        { 2400, nullptr, "AnimateCnt=9", 9 },
        { 2400, "AnimateCnt=0", nullptr, 1 },
    };
    for (const AnimateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mhz << " MHz, P " << (c.profile ? c.profile : "-") << ", B "
                                        << (c.shelf ? c.shelf : "-"));
        t = UseFreshFolders(std::to_string(&c - cases));
        WriteP(std::string("[common]\r\n") + (c.profile ? c.profile : "") + "\r\n");
        WriteB(std::string("[common]\r\n") + (c.shelf ? c.shelf : "") + "\r\n");
        g_clockMhz = c.mhz;
        LoadProgramOptions(TestShelfProfile);
        EXPECT_EQ(c.expected, ProgramOptions.AnimateCnt);
        EXPECT_EQ("<missing>", RawValue(t.shelf, "common", "AnimateCnt"));
    }
}

TEST_F(ProgramOptionsTest, RecentListStopsAtPluginCommandAndForgetsOlderTail)
{
    // a longer list saved by an earlier run must not come back behind the cut
    WriteP("[Menu]\r\nabm_menu0=1\r\nabm_menu1=2\r\nabm_menu2=3\r\nabm_menu3=4\r\nbks_menu0=20001\r\n");
    // Unlike the options in [common], the shelf's list does not win: 20500 is thrown away and P's
    // entries are used.
    WriteB("[Menu]\r\nabm_menu0=20500\r\n[common]\r\nbksname=x\r\n");
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(1, RecentCommandLists.album[0]);
    EXPECT_EQ(4, RecentCommandLists.album[3]);
    EXPECT_EQ(0, RecentCommandLists.album[4]);
    EXPECT_EQ(20001, RecentCommandLists.bookshelf[0]);
    EXPECT_EQ("<missing>", RawValue(t.shelf, "Menu", "abm_menu0")); // the shelf's [Menu] is dropped
    EXPECT_EQ("x", RawValue(t.shelf, "common", "bksname"));

    // Starting from zeros leaves the bookshelf list empty, so the save has to remove the bks_menu0
    // that P still holds.
    memset(&RecentCommandLists, 0, sizeof(RecentCommandLists));
    RecentCommandLists.album[0] = 20077;
    // This entry ends the saved list, as 19999 does for the images. The one after it is not stored
    // either, so no gap appears in the numbered keys.
    RecentCommandLists.album[1] = 15003;
    RecentCommandLists.album[2] = IDM_SLIDESHOW;
    RecentCommandLists.image[0] = 20034;
    RecentCommandLists.image[1] = 19999;
    SaveProgramOptions(TestActiveShelf);
    EXPECT_EQ("20077", RawValue(t.profile, "Menu", "abm_menu0"));
    // The keys abm_menu1 to abm_menu3 and bks_menu0 come from the file written at the start. Left
    // in place, they would be read back behind the new, shorter list.
    for (const char* key : { "abm_menu1", "abm_menu2", "abm_menu3", "bks_menu0", "img_menu1" })
        EXPECT_EQ("<missing>", RawValue(t.profile, "Menu", key)) << key;
    EXPECT_EQ("20034", RawValue(t.profile, "Menu", "img_menu0"));

    // Each slot becomes -1, so the zeros expected below can only come from the load.
    memset(&RecentCommandLists, 0xff, sizeof(RecentCommandLists));
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(20077, RecentCommandLists.album[0]);
    EXPECT_EQ(0, RecentCommandLists.album[1]);
    EXPECT_EQ(0, RecentCommandLists.bookshelf[0]);
}

TEST_F(ProgramOptionsTest, RecentListReadsAtMostTenAndStopsAtZero)
{
    std::string p = "[Menu]\r\n";
    // Twelve entries, 20000 to 20011, are offered; slot 9 must get 20009, and the last two are
    // beyond the limit.
    for (int i = 0; i < 12; i++)
        p += "bks_menu" + std::to_string(i) + "=" + std::to_string(20000 + i) + "\r\n";
    // The 0 in slot 1 ends the image list, so 20035 behind it is not taken.
    p += "img_menu0=20034\r\nimg_menu1=0\r\nimg_menu2=20035\r\n";
    WriteP(p);
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(20009, RecentCommandLists.bookshelf[9]);
    EXPECT_EQ(20034, RecentCommandLists.image[0]);
    EXPECT_EQ(0, RecentCommandLists.image[1]);
    EXPECT_EQ(0, RecentCommandLists.image[2]);
}

TEST_F(ProgramOptionsTest, OlderThumbnailSettingsAreReadOnceAndNeverSaved)
{
    WriteP("[common]\r\nJpegThumb=0\r\nJpegTnQuality=50\r\n");
    // Both files hold both keys with different values, so the results show which file is asked
    // first. The order differs between the two: the switch comes from P, the quality from B.
    WriteB("[common]\r\nJpegTnQuality=70\r\nJpegThumb=1\r\n");
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(0, ProgramOptions.JpegThumb);      // P first
    EXPECT_EQ(70, ProgramOptions.JpegTnQuality); // B first
    // The load itself removes these keys from both files, without waiting for a save. From then on
    // the values exist only in memory.
    for (const std::string* file : { &t.profile, &t.shelf }) {
        EXPECT_EQ("<missing>", RawValue(*file, "common", "JpegThumb"));
        EXPECT_EQ("<missing>", RawValue(*file, "common", "JpegTnQuality"));
    }
    SaveProgramOptions(TestActiveShelf);
    EXPECT_EQ("<missing>", RawValue(t.profile, "common", "JpegThumb"));
    EXPECT_EQ("<missing>", RawValue(t.profile, "common", "JpegTnQuality"));
    // ExtTab and bhlpwait are not written by a save, so they stay missing from a file that did not
    // have them.
    EXPECT_EQ("<missing>", RawValue(t.profile, "common", "ExtTab"));
    EXPECT_EQ("<missing>", RawValue(t.profile, "common", "bhlpwait"));
    LoadProgramOptions(TestShelfProfile);
    // Nothing is left to read the second time, and -1 stands for not present.
    EXPECT_EQ(-1, ProgramOptions.JpegThumb);
    EXPECT_EQ(-1, ProgramOptions.JpegTnQuality);
}

TEST_F(ProgramOptionsTest, OlderThumbnailSwitchFromShelfWhenProfileHasNone)
{
    WriteB("[common]\r\nJpegThumb=junk\r\n");
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(1, ProgramOptions.JpegThumb); // present without a number: 1
    EXPECT_EQ(-1, ProgramOptions.JpegTnQuality);
    EXPECT_EQ("<missing>", RawValue(t.shelf, "common", "JpegThumb"));
}

TEST_F(ProgramOptionsTest, MissingProfileGivesTheTableDefaults)
{
    g_clockMhz = 0;
    // Neither file exists at this point, so these values come from the built-in defaults and, for
    // AnimateCnt, from a clock of 0.
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(0, ProgramOptions.PcdSize);
    EXPECT_EQ(1, ProgramOptions.BHelp);
    EXPECT_EQ(1, ProgramOptions.Paging3d);
    EXPECT_EQ(4, ProgramOptions.AnimateCnt);
    EXPECT_EQ(20, ProgramOptions.JpegQuality);
    EXPECT_EQ(14, ProgramOptions.j2kq);
    EXPECT_EQ(0xFFFFFFu, ProgramOptions.FulBkClr);
    EXPECT_EQ(4, ProgramOptions.MenuRec);
    EXPECT_EQ(2, ProgramOptions.menutype);
    EXPECT_EQ(32, ProgramOptions.siconw);
    EXPECT_EQ(1, ProgramOptions.abmexe);
    EXPECT_EQ(1, ProgramOptions.AtrashFolder);
    EXPECT_EQ(-1, ProgramOptions.JpegThumb);
    EXPECT_EQ(800, OptionCompanions.bhlpwait);
    EXPECT_EQ(0, OptionCompanions.searchConditionsPresent);
    EXPECT_EQ(0, ProgramOptions.ViewerPrgCount);
    // The pointer must be valid even for an empty list, because adding a tool passes it to
    // ReAllocPtr.
    EXPECT_NE(nullptr, ProgramOptions.ViewerPrg); // an empty block, ready to grow
    EXPECT_EQ(16, ProgramOptions.MenuFont.lfHeight);
    // Winsock is there under every system we run on
    EXPECT_EQ(1, ProgramOptions.OldMail);
    EXPECT_FALSE(testkit::FileExists(t.profile)); // loading writes nothing of its own
}

TEST_F(ProgramOptionsTest, DamagedProfileGivesDefaults)
{
    // garbage, a line without '=', a section that never closes, numbers that are not numbers,
    // structs of the wrong size or with a bad checksum
    LOGFONTA good = {};
    good.lfHeight = 22;
    lstrcpyA(good.lfFaceName, "Arial");
    // The length 13 is given because the text contains a null byte, which would otherwise end the
    // string after two characters.
    std::string p = std::string("\x01\x02\x00\x81garbage\r\n", 13) +
                    "[common\r\nno equals sign here\r\n[common]\r\n"
                    "Animate=abc\r\nJpegQuality=12abc\r\nAnimateCnt=99999999999\r\nBHelp=\r\n"
                    "menutype=3\r\nsiconw=20\r\nMenuRec=99\r\nPcdSize=-4\r\nbhlpwait=soon\r\n"
                    "MenuFont=0102030405\r\nj2kopt=ZZ\r\n";
    WriteP(p);
    // a 60-byte font with its checksum spoilt: the system fills part of the buffer before it notices
    ProgramState.DataFolderWritable = 1;
    // Replaces the five-byte MenuFont written above by a full-sized one, so that after the change
    // below only the checksum is wrong.
    WritePrivateProfileStructA("common", "MenuFont", &good, sizeof(good), t.profile.c_str());
    std::string spoilt = RawValue(t.profile, "common", "MenuFont");
    spoilt.back() = spoilt.back() == '0' ? '1' : '0';
    WritePrivateProfileStringA("common", "MenuFont", spoilt.c_str(), t.profile.c_str());
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(1, ProgramOptions.Animate);
    EXPECT_EQ(20, ProgramOptions.JpegQuality);
    // 99999999999 does not fit an int and counts as no number, so the result is 4 and not the
    // upper limit of 100.
    EXPECT_EQ(4, ProgramOptions.AnimateCnt);
    EXPECT_EQ(1, ProgramOptions.BHelp);
    EXPECT_EQ(2, ProgramOptions.menutype);
    // An unsuitable value is not always moved to the nearest limit: siconw=20 gives the default
    // 32, while MenuRec=99 is cut to 10 and does not return to its default 4.
    EXPECT_EQ(32, ProgramOptions.siconw);
    EXPECT_EQ(10, ProgramOptions.MenuRec);
    EXPECT_EQ(0, ProgramOptions.PcdSize);
    EXPECT_EQ(800, OptionCompanions.bhlpwait);
    LOGFONTA standard;
    GetDefFont(&standard, 16);
    // Compared byte by byte, so remains of the spoilt font, such as its height of 22, would show.
    EXPECT_EQ(0, memcmp(&standard, &ProgramOptions.MenuFont, sizeof(standard)));
    uint8_t j2k[J2K_OPTIONS_SIZE];
    GetDefaultJ2kOptions(j2k);
    EXPECT_EQ(0, memcmp(j2k, ProgramOptions.j2kopt, sizeof(j2k)));
    // and a save over such a file works
    SaveProgramOptions(TestActiveShelf);
    EXPECT_EQ("1", RawValue(t.profile, "common", "Animate"));
}

TEST_F(ProgramOptionsTest, StructsRoundTripAndWrongSizesAreIgnored)
{
    LOGFONTA font = {};
    font.lfHeight = 18;
    font.lfWeight = FW_BOLD;
    lstrcpyA(font.lfFaceName, "Arial");
    WritePrivateProfileStructA("common", "MenuFont", &font, sizeof(font), t.profile.c_str());
    // A struct is used only if its stored size is exactly the expected one; these 100 bytes must
    // leave the defaults in place, not overwrite their beginning.
    uint8_t shortJ2k[100] = { 1, 2, 3 };
    WritePrivateProfileStructA("common", "j2kopt", shortJ2k, sizeof(shortJ2k), t.profile.c_str());
    uint8_t search[SEARCH_CONDITIONS_SIZE];
    for (int i = 0; i < SEARCH_CONDITIONS_SIZE; i++)
        search[i] = (uint8_t)i;
    WritePrivateProfileStructA("search2", "SRCHSTRCT_0", search, 559, t.profile.c_str()); // one short
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(18, ProgramOptions.MenuFont.lfHeight);
    EXPECT_EQ(FW_BOLD, ProgramOptions.MenuFont.lfWeight);
    EXPECT_STREQ("Arial", ProgramOptions.MenuFont.lfFaceName);
    uint8_t j2k[J2K_OPTIONS_SIZE];
    GetDefaultJ2kOptions(j2k);
    EXPECT_EQ(0, memcmp(j2k, ProgramOptions.j2kopt, sizeof(j2k)));
    EXPECT_EQ(0, OptionCompanions.searchConditionsPresent);

    ProgramOptions.j2kopt[5] = 0x5a;
    SaveProgramOptions(TestActiveShelf);
    // Cleared in memory, so the 0x5a found after the load must have come from the file.
    memset(ProgramOptions.j2kopt, 0, sizeof(ProgramOptions.j2kopt));
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(0x5a, ProgramOptions.j2kopt[5]);
    EXPECT_EQ(18, ProgramOptions.MenuFont.lfHeight);
}

TEST_F(ProgramOptionsTest, MenuFontFromShelfMovesToProfileAtOnce)
{
    LOGFONTA font = {};
    font.lfHeight = 20;
    lstrcpyA(font.lfFaceName, "Courier New");
    WriteB("[common]\r\nbksname=x\r\n");
    WritePrivateProfileStructA("common", "MenuFont", &font, sizeof(font), t.shelf.c_str());
    // The font reaches P during the load itself, with no save in this test. This differs from the
    // numbers, which wait for SaveProgramOptions.
    LoadProgramOptions(TestShelfProfile);
    EXPECT_STREQ("Courier New", ProgramOptions.MenuFont.lfFaceName);
    EXPECT_EQ("<missing>", RawValue(t.shelf, "common", "MenuFont"));
    LOGFONTA stored = {};
    EXPECT_TRUE(GetPrivateProfileStructA("common", "MenuFont", &stored, sizeof(stored), t.profile.c_str()));
    EXPECT_STREQ("Courier New", stored.lfFaceName);
}

TEST_F(ProgramOptionsTest, SearchConditionsMoveFromOlderSections)
{
    uint8_t fromShelf[SEARCH_CONDITIONS_SIZE], fromProfile[SEARCH_CONDITIONS_SIZE];
    memset(fromShelf, 0x11, sizeof(fromShelf));
    memset(fromProfile, 0x22, sizeof(fromProfile));
    // The two copies are filled with different bytes, 0x11 and 0x22, so the first byte loaded
    // tells which file was used. The shelf's copy wins and is then removed from the shelf.
    WritePrivateProfileStructA("search", "SRCHSTRCT_0", fromShelf, sizeof(fromShelf), t.shelf.c_str());
    WritePrivateProfileStructA("search", "SRCHSTRCT_0", fromProfile, sizeof(fromProfile), t.profile.c_str());
    LoadProgramOptions(TestShelfProfile);
    ASSERT_EQ(1, OptionCompanions.searchConditionsPresent);
    EXPECT_EQ(0x11, OptionCompanions.searchConditions[0]);
    EXPECT_EQ("<missing>", RawValue(t.shelf, "search", "SRCHSTRCT_0"));
    // The save stores the conditions under [search2], where later loads look first.
    SaveProgramOptions(TestActiveShelf);
    uint8_t saved[SEARCH_CONDITIONS_SIZE];
    ASSERT_TRUE(GetPrivateProfileStructA("search2", "SRCHSTRCT_0", saved, sizeof(saved), t.profile.c_str()));
    EXPECT_EQ(0, memcmp(saved, fromShelf, sizeof(saved)));

    // with [search2] in place the older copies are left alone
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(0x11, OptionCompanions.searchConditions[0]);
    // P's own older copy, filled with 0x22, was neither used nor deleted.
    EXPECT_NE("<missing>", RawValue(t.profile, "search", "SRCHSTRCT_0"));
}

TEST_F(ProgramOptionsTest, NothingToSaveWhenNoSearchWasEverStored)
{
    LoadProgramOptions(TestShelfProfile);
    // Without conditions in memory the save writes no struct at all, so a later load still sees
    // that there was no search.
    SaveProgramOptions(TestActiveShelf);
    EXPECT_EQ("<missing>", RawValue(t.profile, "search2", "SRCHSTRCT_0"));
}

TEST_F(ProgramOptionsTest, ToolListEndsAtTheFirstIncompleteEntry)
{
    // An entry is incomplete when a key is missing, not when its value is empty. Entry 1 has an
    // empty name and counts; entry 2 has no path2 and ends the list, so the complete entry 3 is
    // not reached.
    WriteP("[ViewerPrg]\r\nname0=Paint\r\npath0=C:\\paint.exe\r\nname1=\r\npath1=C:\\empty.exe\r\n"
           "name2=Third\r\nname3=Fourth\r\npath3=C:\\four.exe\r\n");
    LoadProgramOptions(TestShelfProfile);
    ASSERT_EQ(2, ProgramOptions.ViewerPrgCount);
    EXPECT_STREQ("Paint", ProgramOptions.ViewerPrg[0].name);
    EXPECT_STREQ("C:\\paint.exe", ProgramOptions.ViewerPrg[0].path);
    EXPECT_STREQ("", ProgramOptions.ViewerPrg[1].name);
    EXPECT_STREQ("C:\\empty.exe", ProgramOptions.ViewerPrg[1].path);
}

TEST_F(ProgramOptionsTest, EditorPathsFromShelfOnlyWhenProfileHasNone)
{
    // For these paths P comes first, the reverse of the numeric options. An empty value in P
    // counts as none, so SoundRecorder is taken from the shelf. The shelf loses both keys, even
    // the one that was not used.
    WriteP("[common]\r\nTextEditor=C:\\mine.exe\r\nSoundRecorder=\r\n");
    WriteB("[common]\r\nTextEditor=C:\\old.exe\r\nSoundRecorder=C:\\rec.exe\r\n");
    LoadProgramOptions(TestShelfProfile);
    EXPECT_STREQ("C:\\mine.exe", ProgramOptions.TextEditor);
    EXPECT_STREQ("C:\\rec.exe", ProgramOptions.SoundRecorder);
    EXPECT_EQ("<missing>", RawValue(t.shelf, "common", "TextEditor"));
    EXPECT_EQ("<missing>", RawValue(t.shelf, "common", "SoundRecorder"));
}

TEST_F(ProgramOptionsTest, SaveLeavesKeysItDoesNotKnow)
{
    WriteP("[common]\r\nChecked=1\r\nProgramName=Album\r\nSomeFutureKey=keep me\r\nAnimate=0\r\n"
           "[SlideShow]\r\nAutoPlay=1\r\n[Layout]\r\nlast=3\r\n[ViewerPrg]\r\nname0=a\r\npath0=b\r\n");
    LoadProgramOptions(TestShelfProfile);
    ProgramOptions.Animate = 1;
    // The shelf's number is not part of ProgramOptions; it goes in as the argument and is stored
    // as activebks.
    TestActiveShelf = 2;
    SaveProgramOptions(TestActiveShelf);
    EXPECT_EQ("1", RawValue(t.profile, "common", "Checked"));
    EXPECT_EQ("Album", RawValue(t.profile, "common", "ProgramName"));
    EXPECT_EQ("keep me", RawValue(t.profile, "common", "SomeFutureKey"));
    EXPECT_EQ("1", RawValue(t.profile, "SlideShow", "AutoPlay"));
    EXPECT_EQ("3", RawValue(t.profile, "Layout", "last"));
    EXPECT_EQ("1", RawValue(t.profile, "common", "Animate"));
    EXPECT_EQ("2", RawValue(t.profile, "common", "activebks"));
    EXPECT_EQ("a", RawValue(t.profile, "ViewerPrg", "name0"));
    // The colour is written in decimal, 0xFFFFFF being 16777215. The file had no such key before,
    // so a save also writes options that only had their default.
    EXPECT_EQ("16777215", RawValue(t.profile, "common", "FulBkClr"));
}

TEST_F(ProgramOptionsTest, JapaneseTextsAreWrittenAsShiftJis)
{
    // Has to come first: it leaves ViewerPrg as a block that ReAllocPtr can grow below.
    LoadProgramOptions(TestShelfProfile);
    // "画像ソフト" and "C:\表示\編集.exe": 0x5C as a trail byte in both 表 and 示
    const char name[] = "\x89\xe6\x91\x9c\x83\x5c\x83\x74\x83\x67";
    const char path[] = "C:\\\x95\x5c\x8e\xa6\\\x95\xd2\x8f\x57.exe";
    // The result goes into a local first, so the global pointer is replaced only after it was
    // found not null. The count has to be set by hand to match the new size.
    ViewerPrgEntry* list = (ViewerPrgEntry*)ReAllocPtr(ProgramOptions.ViewerPrg, sizeof(ViewerPrgEntry));
    ASSERT_NE(nullptr, list);
    ProgramOptions.ViewerPrg = list;
    ProgramOptions.ViewerPrgCount = 1;
    lstrcpyA(list[0].name, name);
    lstrcpyA(list[0].path, path);
    lstrcpyA(ProgramOptions.TextEditor, path);
    SaveProgramOptions(TestActiveShelf);
    // The encoding on disk is what matters here, so the raw bytes are searched instead of asking
    // Windows for the values.
    std::string bytes = testkit::ReadFileBytes(t.profile);
    EXPECT_NE(std::string::npos, bytes.find(std::string("name0=") + name + "\r\n"));
    EXPECT_NE(std::string::npos, bytes.find(std::string("path0=") + path + "\r\n"));
    EXPECT_NE(std::string::npos, bytes.find(std::string("TextEditor=") + path + "\r\n"));
    EXPECT_EQ(std::string::npos, bytes.find("\xe7\x94\xbb")); // 画 in UTF-8
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(0xef, (unsigned char)bytes[0]); // no UTF-8 mark
    EXPECT_NE(0xff, (unsigned char)bytes[0]); // no UTF-16 mark

    // The entry is wiped so that the name and path compared below must have been read from the
    // file.
    memset(&ProgramOptions.ViewerPrg[0], 0, sizeof(ViewerPrgEntry));
    LoadProgramOptions(TestShelfProfile);
    ASSERT_EQ(1, ProgramOptions.ViewerPrgCount);
    EXPECT_STREQ(name, ProgramOptions.ViewerPrg[0].name);
    EXPECT_STREQ(path, ProgramOptions.ViewerPrg[0].path);
}

TEST_F(ProgramOptionsTest, ReadOnlyDataFolderChangesNoFile)
{
    // Both files hold things that a load otherwise removes: JpegThumb in P, and Animate, MenuRec
    // and [Menu] in B. Here they must stay, byte for byte.
    const std::string p = "[common]\r\nJpegThumb=1\r\nAnimate=1\r\n[Menu]\r\nabm_menu0=20077\r\n";
    const std::string b = "[common]\r\nAnimate=0\r\nMenuRec=6\r\n[Menu]\r\nabm_menu0=1\r\n";
    WriteP(p);
    WriteB(b);
    ProgramState.DataFolderWritable = 0;
    LoadProgramOptions(TestShelfProfile);
    EXPECT_EQ(0, ProgramOptions.Animate); // still read from the shelf
    EXPECT_EQ(6, ProgramOptions.MenuRec);
    // These changes give the save something new to write, so an unchanged file really shows that
    // it held back.
    ProgramOptions.Animate = 1;
    RecentCommandLists.album[0] = IDM_SLIDESHOW;
    SaveProgramOptions(TestActiveShelf);
    EXPECT_EQ(p, testkit::ReadFileBytes(t.profile));
    EXPECT_EQ(b, testkit::ReadFileBytes(t.shelf));
    // nor did anything reach the system's copy of the files
    EXPECT_EQ("0", RawValue(t.shelf, "common", "Animate"));
    EXPECT_EQ("20077", RawValue(t.profile, "Menu", "abm_menu0"));
}
