// The shared sub-menus as trees, compared with the tables they are built from, and the sub-menus
// filled from their sources with their limits.
#include <gtest/gtest.h>
#include "MenuTestSupport.h"
#include "CommandIds.h"
#include "Menus.h"
#include "SharedSubmenus.h"
#include "Common.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <string>
#include <vector>

namespace {

class SharedSubmenusTest : public ::testing::Test {
  protected:
    void SetUp() override { menutest::ResetMenuState(); }
    void TearDown() override { DestroySharedSubmenus(); }
    static std::string Tree(SharedSubmenuIndex which) { return menutest::DumpMenu(SharedSubmenus[which]); }
};

struct TreeCase {
    SharedSubmenuIndex which;
    int header;
    const char* full; // easymenu 0, no CD-writing program
    const char* easy; // easymenu 1
};

const TreeCase kTrees[] = {
    { HelpMenu, 20308, "20319,-,20320,20321,-,20318", nullptr },
    { ToneMenu, 20411, "20412,20413,20414,20415,20416,20429", nullptr },
    { FilterMenu, 20417,
      "20418,20419,20420,20421,20422,20423,20424,20425,20426,20427,20428,20483,20484,20485,20486", nullptr },
    { DistortMenu, 20478, "20479,20481,20480,20482", nullptr },
    { RotateMenu, 20344, "20339,20340,20341,20410,-,20342,20343", nullptr },
    { RotateAllMenu, 20541, "20463,20464,20465,-,20466,20467", nullptr },
    { AddPicturesMenu, 20021, "20024,20026,20708,-,20022,20023,20509,-,20050,20036,20539,20686",
      "20024,20708,-,20022,20023" },
    { NewAlbumImportMenu, 20694, "20698,20699,20709,-,20695,20697,20696", "20698,-,20695,20697" },
    { FramePlacementMenu, 20648,
      "20653(20644,20645,20646,20647),"
      "20589(20570,20571,20572,20573,20574,-,20575,20576,20577,20578,20579,-,20580,20581,20582,20583,20584),"
      "20588(20585,20586,20593,20639),20661(20662,20663,20664,20665),20592",
      "20653(20644,20645,20646,20647),20661(20662,20663,20664,20665)" },
    { SortMenu, 20095, "20127(20128,20129),20096(20097,20098),20102(20103,20104),20121(20122,20123)",
      "20127(20128,20129),20096(20097,20098)" },
    { ConvertAllMenu, 20124, "20086,20092,20090,20087,20117", nullptr },
    { DeleteAllMenu, 20451, "20074,20453,20452", nullptr },
    { ViewerOutputMenu, 20431, "20491,20490", "20491" },
    { SlideShowOutputMenu, 20669, "20670,20671", nullptr },
    { SlideShowMenu, 20672, "20110,20669(20670,20671)", "20110" },
    { AlbumNameSortMenu, 20596, "20597,20598", nullptr },
    { SoundMenu, 20054, "20055,20056,20057", nullptr },
    { TextMenu, 20058, "20059,20601,20060", "20059,20060" },
};

TEST_F(SharedSubmenusTest, TreesMatchTheirTables)
{
    for (int easy = 0; easy <= 1; easy++) {
        ProgramOptions.easymenu = easy;
        BuildSharedSubmenus();
        for (const TreeCase& t : kTrees) {
            const char* expected = easy && t.easy ? t.easy : t.full;
            EXPECT_EQ(expected, Tree(t.which)) << "sub-menu " << t.header << " easy " << easy;
            EXPECT_EQ(t.header, SharedSubmenuHeader(t.which));
        }
        for (SharedSubmenuIndex filled : { OnlineServiceMenu, TovrelMenu, MobileDestinationMenu,
                                           ExternalToolMenu, AlbumPluginMenu, PicturePluginMenu })
            EXPECT_EQ(nullptr, SharedSubmenus[filled]);
        DestroySharedSubmenus();
        for (HMENU m : SharedSubmenus)
            EXPECT_EQ(nullptr, m);
    }
}

TEST_F(SharedSubmenusTest, CdWriterAddsTheCdOutputs)
{
    lstrcpyA(ProgramState.CdWriterPath, "C:\\writer.exe");
    BuildSharedSubmenus();
    EXPECT_EQ("20491,20490,20493", Tree(ViewerOutputMenu));
    EXPECT_EQ("20670,20671,20673", Tree(SlideShowOutputMenu));
    EXPECT_EQ("20110,20669(20670,20671,20673)", Tree(SlideShowMenu));
}

TEST_F(SharedSubmenusTest, RebuildingAndDestroyingAfterTheRootWentAreHarmless)
{
    BuildSharedSubmenus();
    HMENU root = CreatePopupMenu();
    AppendSubmenuItem(root, SharedSubmenus[SlideShowMenu], SharedSubmenuHeader(SlideShowMenu));
    DestroyMenu(root); // took the slide-show menus with it
    DestroySharedSubmenus();
    BuildSharedSubmenus();
    EXPECT_EQ("20319,-,20320,20321,-,20318", Tree(HelpMenu));
}

int gMailBound = 1;
int MailBound()
{
    return gMailBound;
}

struct Plugin {
    int kind;
    const char* text;
    int id;
};
std::vector<Plugin> gPlugins;
int PluginCount()
{
    return (int)gPlugins.size();
}
int PluginEntry(int n, int* kind, const char** text, int* id)
{
    if (n < 0 || n >= (int)gPlugins.size())
        return 0;
    *kind = gPlugins[n].kind;
    *text = gPlugins[n].text;
    *id = gPlugins[n].id;
    return 1;
}

TEST_F(SharedSubmenusTest, MobileDestinationsStopAtOneHundred)
{
    std::vector<MobileDestination> table(120);
    for (int i = 0; i < 120; i++)
        wsprintfA(table[i].name, "Phone %d", i);
    ProgramState.MobileDestinations = table.data();
    ProgramState.MobileDestinationCount = 120;
    MenuSources.MailLibraryBound = MailBound;

    gMailBound = 0;
    HMENU root = CreatePopupMenu();
    AppendMobileDestinationMenu(root, 1);
    EXPECT_EQ("", menutest::DumpMenu(root));
    gMailBound = 1;
    AppendMobileDestinationMenu(root, 0);
    EXPECT_EQ("", menutest::DumpMenu(root));
    AppendMobileDestinationMenu(root, 1);
    HMENU sub = SharedSubmenus[MobileDestinationMenu];
    ASSERT_NE(nullptr, sub);
    ASSERT_EQ(100, GetMenuItemCount(sub));
    EXPECT_EQ(21500u, GetMenuItemID(sub, 0));
    EXPECT_EQ(21599u, GetMenuItemID(sub, 99));
    EXPECT_EQ(IDM_SEND_TO_MOBILE, atoi(menutest::DumpMenu(root).c_str()));

    // explorer mode names the items
    DestroyMenu(root);
    DestroySharedSubmenus();
    ProgramState.ExplorerMode = 1;
    root = CreatePopupMenu();
    AppendMobileDestinationMenu(root, 1);
    char text[64] = "";
    GetMenuStringA(SharedSubmenus[MobileDestinationMenu], 7, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ("Phone 7", text);
    DestroyMenu(root);
}

TEST_F(SharedSubmenusTest, ExternalToolsStopAtFiveHundredAndEndWithASeparator)
{
    std::vector<ViewerPrgEntry> tools(600);
    for (int i = 0; i < 600; i++)
        wsprintfA(tools[i].name, "Tool %d", i);
    ProgramOptions.ViewerPrg = tools.data();
    ProgramOptions.ViewerPrgCount = 600;
    HMENU root = CreatePopupMenu();
    AppendExternalToolMenu(root, 0);
    EXPECT_EQ("", menutest::DumpMenu(root));
    AppendExternalToolMenu(root, 1);
    HMENU sub = SharedSubmenus[ExternalToolMenu];
    ASSERT_EQ(500, GetMenuItemCount(sub));
    EXPECT_EQ(21000u, GetMenuItemID(sub, 0));
    EXPECT_EQ(21499u, GetMenuItemID(sub, 499));
    EXPECT_EQ(2, GetMenuItemCount(root));
    EXPECT_EQ('-', menutest::DumpMenu(root).back());
    DestroyMenu(root);

    ProgramOptions.ViewerPrgCount = 0;
    root = CreatePopupMenu();
    AppendExternalToolMenu(root, 1);
    EXPECT_EQ("", menutest::DumpMenu(root));
    DestroyMenu(root);
}

TEST_F(SharedSubmenusTest, PluginMenusTakeTheirKindInTableOrder)
{
    MenuSources.PluginCount = PluginCount;
    MenuSources.PluginEntry = PluginEntry;
    gPlugins = {
        { 2, "P1", 15200 }, { 5, "P5", 15201 }, { 3, "X", 15300 }, { 2, "", 15202 }, { 4, "A4", 15000 }
    };
    struct Case {
        bool album;
        int flag;
        const char* expected;
    } cases[] = {
        { true, 0, "" }, // no album-level plug-ins: no header, no separator
        { true, 1, "20497(15000),-" },
        { false, 0, "20496(15200,15202),-" },
        { false, 1, "20496(15201),-" },
    };
    for (const Case& t : cases) {
        HMENU root = CreatePopupMenu();
        if (t.album)
            AppendPluginMenuType4(root, t.flag, 1);
        else
            AppendPluginMenuType5(root, t.flag, 1);
        EXPECT_EQ(t.expected, menutest::DumpMenu(root)) << t.album << t.flag;
        DestroyMenu(root);
        DestroySharedSubmenus();
    }
    HMENU root = CreatePopupMenu();
    EXPECT_EQ(0, AppendPluginMenuType5(root, 0, 0));
    gPlugins.clear();
    EXPECT_EQ(0, AppendPluginMenuType5(root, 0, 1));
    EXPECT_EQ("", menutest::DumpMenu(root));
    DestroyMenu(root);
}

TEST_F(SharedSubmenusTest, OnlineServiceMenuByFlags)
{
    MenuSources.MailLibraryBound = MailBound;
    gMailBound = 1;
    const std::string update = IsRestrictedUser() ? "" : "20471,";
    struct Case {
        int album, selection, takeAlong, viewer, book, mail;
        std::string expected;
    } cases[] = {
        { 0, 0, 0, 0, 0, 1, "20455(" + update + "20619)" },
        { 1, 0, 0, 0, 0, 1, "20455(" + update + "20619,-,20435)" },
        { 1, 0, 0, 0, 1, 1, "20455(" + update + "20619,-,20435,20434)" },
        { 0, 1, 1, 0, 0, 1, "20455(" + update + "20619,-,20617(20616,20621,20618))" },
        { 1, 1, 1, 0, 0, 1, "20455(" + update + "20619,-,20435,20617(20616,20621,20622,20618))" },
        { 1, 1, 1, 0, 0, 0, "20455(" + update + "20619,-,20435,20617(20616,20618))" },
        { 0, 0, 0, 1, 0, 1, "20455(20619)" }, // no update in viewer mode
    };
    for (const Case& t : cases) {
        ProgramState.ViewerMode = t.viewer;
        ProgramState.PresenceFlags.bookCrafterPlugin = t.book;
        gMailBound = t.mail;
        HMENU root = CreatePopupMenu();
        AppendOnlineServiceMenu(root, t.album, t.selection, t.takeAlong, 1);
        EXPECT_EQ(t.expected, menutest::DumpMenu(root));
        DestroyMenu(root);
        DestroySharedSubmenus();
    }
    HMENU root = CreatePopupMenu();
    AppendOnlineServiceMenu(root, 1, 1, 1, 0);
    EXPECT_EQ("", menutest::DumpMenu(root));
    EXPECT_EQ(nullptr, SharedSubmenus[OnlineServiceMenu]);
    DestroyMenu(root);
}

} // namespace
