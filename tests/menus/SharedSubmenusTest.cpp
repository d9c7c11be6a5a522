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

// Starts each test without shared sub-menus and destroys them afterwards. The handles live in the
// global SharedSubmenus array, so a test that left them there would pass them on to the next.
class SharedSubmenusTest : public ::testing::Test {
  protected:
    void SetUp() override { menutest::ResetMenuState(); }
    void TearDown() override { DestroySharedSubmenus(); }
    // Gives the children of the sub-menu only. Its own header id belongs to the item in the parent
    // menu, so tests check it through SharedSubmenuHeader.
    static std::string Tree(SharedSubmenuIndex which)
    {
        return menutest::DumpMenuNamed(SharedSubmenus[which]);
    }
};

struct TreeCase {
    SharedSubmenuIndex which;
    int header;
    const char* full; // easymenu 0, no CD-writing program
    // Null means that the easy menu has the same tree as the full one.
    const char* easy; // easymenu 1
};

// Expected trees in the format of DumpMenuNamed, where nested sub-menus appear in brackets after
// their header. A change to a menu table has to be repeated here, in both columns if the easy menu
// differs.
const TreeCase kTrees[] = {
    { HelpMenu, IDM_HELP, "HELP_INDEX,-,ABOUT,VERSION,-,HOME_PAGE", nullptr },
    { ToneMenu, IDM_TONE, "BRIGHTNESS,CONTRAST,HUE,SATURATION,GAMMA,COLOUR_CORRECTION", nullptr },
    { FilterMenu, IDM_FILTER,
      "BLUR_MEAN,BLUR_MEDIAN,SHARPEN,NOISE,EMPHASISE_EDGES,EMBOSS,INVERT,EQUALIZE,POSTERIZE,GRAYSCALE,"
      "OIL_PAINT,ELLIPTIC_BLUR,DIFFUSE,MOSAIC,QUAKE",
      nullptr },
    { DistortMenu, IDM_DISTORT, "SPHERE,CYLINDER,WAVE1,WAVE2", nullptr },
    { RotateMenu, IDM_ROTATE_MIRROR,
      "ROTATE_90,ROTATE_180,ROTATE_270,ROTATE_BY_ANGLE,-,MIRROR_VERTICAL,MIRROR_HORIZONTAL", nullptr },
    { RotateAllMenu, IDM_ROTATE_MIRROR_ALL,
      "ROTATE_ALL_90,ROTATE_ALL_180,ROTATE_ALL_270,-,MIRROR_ALL_VERTICAL,MIRROR_ALL_HORIZONTAL", nullptr },
    { AddPicturesMenu, IDM_ADD_PICTURES,
      "ADD_FROM_CARD,ADD_FROM_TWAIN,ADD_FROM_MOBILE,-,ADD_FILES,ADD_FOLDER,ADD_FROM_DRIVE,-,CAPTURE_WINDOW,"
      "ADD_PLAIN_PICTURE,ADD_INTERNET_LINK,ADD_CONTROL_BUTTON",
      "ADD_FROM_CARD,ADD_FROM_MOBILE,-,ADD_FILES,ADD_FOLDER" },
    { NewAlbumImportMenu, IDM_NEW_ALBUM_ADD_PICTURES,
      "NEW_ALBUM_ADD_FROM_CARD,NEW_ALBUM_ADD_FROM_TWAIN,NEW_ALBUM_ADD_FROM_MOBILE,-,NEW_ALBUM_ADD_FILES,"
      "NEW_ALBUM_ADD_FOLDER,NEW_ALBUM_ADD_DRIVE",
      "NEW_ALBUM_ADD_FROM_CARD,-,NEW_ALBUM_ADD_FILES,NEW_ALBUM_ADD_FOLDER" },
    { FramePlacementMenu, IDM_FRAME_PLACEMENT,
      "THUMBNAIL_POSITION_SIZE(FIT_SPREAD_OUTSIDE,FIT_SPREAD_INSIDE,FIT_LEFT_PAGE,FIT_RIGHT_PAGE),"
      "THUMBNAIL_POSITION(MOVE_TOP_LEFT_CORNER,MOVE_LEFT_PAGE_TOP,MOVE_TOP,MOVE_RIGHT_PAGE_TOP,"
      "MOVE_TOP_RIGHT_CORNER,-,MOVE_LEFT,MOVE_LEFT_PAGE_CENTRE,MOVE_CENTRE,MOVE_RIGHT_PAGE_CENTRE,"
      "MOVE_RIGHT,-,MOVE_BOTTOM_LEFT_CORNER,MOVE_LEFT_PAGE_BOTTOM,MOVE_BOTTOM,MOVE_RIGHT_PAGE_BOTTOM,"
      "MOVE_BOTTOM_RIGHT_CORNER),THUMBNAIL_SIZE(FIT_PAGE_HEIGHT,FIT_PAGE_WIDTH,FIT_SPREAD_WIDTH,"
      "FIT_ORIGINAL_SIZE),FRAME_ORDER(BRING_TO_FRONT,SEND_TO_BACK,BRING_FORWARD,SEND_BACKWARD),"
      "ENTER_POSITION_SIZE",
      "THUMBNAIL_POSITION_SIZE(FIT_SPREAD_OUTSIDE,FIT_SPREAD_INSIDE,FIT_LEFT_PAGE,FIT_RIGHT_PAGE),"
      "FRAME_ORDER(BRING_TO_FRONT,SEND_TO_BACK,BRING_FORWARD,SEND_BACKWARD)" },
    { SortMenu, IDM_SORT,
      "SORT_BY_SHOT_TIME(SORT_SHOT_TIME_DESCENDING,SORT_SHOT_TIME_ASCENDING),SORT_BY_NAME("
      "SORT_NAME_DESCENDING,SORT_NAME_ASCENDING),SORT_BY_SIZE(SORT_SIZE_DESCENDING,SORT_SIZE_ASCENDING),"
      "SORT_BY_FILE_TIME(SORT_FILE_TIME_DESCENDING,SORT_FILE_TIME_ASCENDING)",
      "SORT_BY_SHOT_TIME(SORT_SHOT_TIME_DESCENDING,SORT_SHOT_TIME_ASCENDING),SORT_BY_NAME("
      "SORT_NAME_DESCENDING,SORT_NAME_ASCENDING)" },
    { ConvertAllMenu, IDM_CONVERT_ALL_FORMATS,
      "CONVERT_ALL_TO_JPEG,CONVERT_ALL_TO_J2K,CONVERT_ALL_TO_PNG,CONVERT_ALL_TO_GIF,CONVERT_ALL_TO_BMP",
      nullptr },
    { DeleteAllMenu, IDM_DELETE, "DELETE_ALL_CONTENTS,DELETE_ALL_TEXTS,DELETE_ALL_SOUNDS", nullptr },
    { ViewerOutputMenu, IDM_VIEWER_OUTPUT, "VIEWER_OUTPUT_FILES,EXPORT_VIEWER_PROGRAM",
      "VIEWER_OUTPUT_FILES" },
    { SlideShowOutputMenu, IDM_SLIDE_SHOW_OUTPUT, "SLIDE_SHOW_OUTPUT_EXE,SLIDE_SHOW_OUTPUT_FILES", nullptr },
    { SlideShowMenu, IDM_SLIDE_SHOW,
      "SLIDESHOW,SLIDE_SHOW_OUTPUT(SLIDE_SHOW_OUTPUT_EXE,SLIDE_SHOW_OUTPUT_FILES)", "SLIDESHOW" },
    { AlbumNameSortMenu, IDM_SORT_BY_ALBUM_NAME, "SORT_ALBUM_NAME_DESCENDING,SORT_ALBUM_NAME_ASCENDING",
      nullptr },
    { SoundMenu, IDM_SOUND, "PLAY_SOUND,RECORD_SOUND,DELETE_SOUND", nullptr },
    { TextMenu, IDM_TEXT, "EDIT_TEXT,PICTURE_INFO_TO_TEXT,DELETE_TEXT", "EDIT_TEXT,DELETE_TEXT" },
};

TEST_F(SharedSubmenusTest, TreesMatchTheirTables)
{
    for (int easy = 0; easy <= 1; easy++) {
        // Set before the build, because the option decides which items go into the menus at that
        // moment.
        ProgramOptions.easymenu = easy;
        BuildSharedSubmenus();
        for (const TreeCase& t : kTrees) {
            // With easymenu 1, TextMenu is compared with "EDIT_TEXT,DELETE_TEXT", while ToneMenu
            // has no easy text and is compared with its full one.
            const char* expected = easy && t.easy ? t.easy : t.full;
            EXPECT_EQ(expected, Tree(t.which)) << "sub-menu " << t.header << " easy " << easy;
            EXPECT_EQ(t.header, SharedSubmenuHeader(t.which));
        }
        // These six depend on run-time sources and are made by their own Append functions, so the
        // common build must leave them null.
        for (SharedSubmenuIndex filled : { OnlineServiceMenu, TovrelMenu, MobileDestinationMenu,
                                           ExternalToolMenu, AlbumPluginMenu, PicturePluginMenu })
            EXPECT_EQ(nullptr, SharedSubmenus[filled]);
        DestroySharedSubmenus();
        // Destroying must also clear the array, or a later use would find handles of menus that no
        // longer exist.
        for (HMENU m : SharedSubmenus)
            EXPECT_EQ(nullptr, m);
    }
}

TEST_F(SharedSubmenusTest, CdWriterAddsTheCdOutputs)
{
    // A path that is not empty is enough to add the CD items. It has to be set before the build.
    lstrcpyA(ProgramState.CdWriterPath, "C:\\writer.exe");
    BuildSharedSubmenus();
    EXPECT_EQ("VIEWER_OUTPUT_FILES,EXPORT_VIEWER_PROGRAM,VIEWER_OUTPUT_CD", Tree(ViewerOutputMenu));
    EXPECT_EQ("SLIDE_SHOW_OUTPUT_EXE,SLIDE_SHOW_OUTPUT_FILES,SLIDE_SHOW_OUTPUT_CD",
              Tree(SlideShowOutputMenu));
    // The output sub-menu is nested in the slide-show menu, so the CD item must show up in this
    // tree as well.
    EXPECT_EQ(
        "SLIDESHOW,SLIDE_SHOW_OUTPUT(SLIDE_SHOW_OUTPUT_EXE,SLIDE_SHOW_OUTPUT_FILES,SLIDE_SHOW_OUTPUT_CD)",
        Tree(SlideShowMenu));
}

TEST_F(SharedSubmenusTest, RebuildingAndDestroyingAfterTheRootWentAreHarmless)
{
    BuildSharedSubmenus();
    HMENU root = CreatePopupMenu();
    // Once attached, the sub-menu is destroyed together with root. SlideShowMenu contains
    // SlideShowOutputMenu, so two entries of the array lose their menus at once.
    AppendSubmenuItem(root, SharedSubmenus[SlideShowMenu], SharedSubmenuHeader(SlideShowMenu));
    DestroyMenu(root); // took the slide-show menus with it
    // The array still holds the handles of the menus that went with root, so this call has to cope
    // with handles that are already dead.
    DestroySharedSubmenus();
    BuildSharedSubmenus();
    EXPECT_EQ("HELP_INDEX,-,ABOUT,VERSION,-,HOME_PAGE", Tree(HelpMenu));
}

// The answer MailBound gives to the menu code. ResetMenuState does not touch it, so each test that
// installs the callback sets it first.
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
// The list behind the two callbacks below. The menu code sees it only through PluginCount and
// PluginEntry, in index order.
std::vector<Plugin> gPlugins;
int PluginCount()
{
    return (int)gPlugins.size();
}
int PluginEntry(int n, int* kind, const char** text, int* id)
{
    // An index out of range returns 0 and leaves the outputs unwritten. On success the text
    // pointer is borrowed from the entry, not copied.
    if (n < 0 || n >= (int)gPlugins.size())
        return 0;
    *kind = gPlugins[n].kind;
    *text = gPlugins[n].text;
    *id = gPlugins[n].id;
    return 1;
}

TEST_F(SharedSubmenusTest, MobileDestinationsStopAtOneHundred)
{
    // Twenty more than the menu takes. ProgramState only points at this data, so the vector has to
    // outlive the menus built from it.
    std::vector<MobileDestination> table(120);
    for (int i = 0; i < 120; i++)
        wsprintfA(table[i].name, "Phone %d", i);
    ProgramState.MobileDestinations = table.data();
    ProgramState.MobileDestinationCount = 120;
    MenuSources.MailLibraryBound = MailBound;

    // Two calls that must add nothing come first, one without the mail library and one with the
    // flag 0. Only the third call has both and builds the menu.
    gMailBound = 0;
    HMENU root = CreatePopupMenu();
    AppendMobileDestinationMenu(root, 1);
    EXPECT_EQ("", menutest::DumpMenuNamed(root));
    gMailBound = 1;
    AppendMobileDestinationMenu(root, 0);
    EXPECT_EQ("", menutest::DumpMenuNamed(root));
    AppendMobileDestinationMenu(root, 1);
    HMENU sub = SharedSubmenus[MobileDestinationMenu];
    ASSERT_NE(nullptr, sub);
    ASSERT_EQ(100, GetMenuItemCount(sub));
    EXPECT_EQ(21500u, GetMenuItemID(sub, 0));
    // Ids follow the table index from 21500, so index 99 gets 21599 and indexes 100 to 119 get no
    // item.
    EXPECT_EQ(21599u, GetMenuItemID(sub, 99));
    // The dump of root begins with the header's number, and atoi stops at the bracket after it.
    EXPECT_EQ(IDM_SEND_TO_MOBILE, atoi(menutest::DumpMenu(root).c_str()));

    // explorer mode names the items
    DestroyMenu(root);
    // Clears the array after root took the sub-menu with it, so that the explorer-mode menu is
    // built anew.
    DestroySharedSubmenus();
    ProgramState.ExplorerMode = 1;
    root = CreatePopupMenu();
    AppendMobileDestinationMenu(root, 1);
    char text[64] = "";
    // Read by position: item 7 was made from table entry 7.
    GetMenuStringA(SharedSubmenus[MobileDestinationMenu], 7, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ("Phone 7", text);
    DestroyMenu(root);
}

TEST_F(SharedSubmenusTest, ExternalToolsStopAtFiveHundredAndEndWithASeparator)
{
    // A hundred more than the limit. The last id is 21000 + 499 = 21499; one more tool would get
    // 21500, which is the id of the first mobile destination.
    std::vector<ViewerPrgEntry> tools(600);
    for (int i = 0; i < 600; i++)
        wsprintfA(tools[i].name, "Tool %d", i);
    ProgramOptions.ViewerPrg = tools.data();
    ProgramOptions.ViewerPrgCount = 600;
    HMENU root = CreatePopupMenu();
    AppendExternalToolMenu(root, 0);
    EXPECT_EQ("", menutest::DumpMenuNamed(root));
    AppendExternalToolMenu(root, 1);
    HMENU sub = SharedSubmenus[ExternalToolMenu];
    ASSERT_EQ(500, GetMenuItemCount(sub));
    EXPECT_EQ(21000u, GetMenuItemID(sub, 0));
    EXPECT_EQ(21499u, GetMenuItemID(sub, 499));
    // The header and the separator after it. The separator is part of this call, so callers must
    // not add another.
    EXPECT_EQ(2, GetMenuItemCount(root));
    EXPECT_EQ('-', menutest::DumpMenuNamed(root).back());
    DestroyMenu(root);

    // The table pointer is still set, so the count alone decides that neither a header nor a
    // separator is added.
    ProgramOptions.ViewerPrgCount = 0;
    root = CreatePopupMenu();
    AppendExternalToolMenu(root, 1);
    EXPECT_EQ("", menutest::DumpMenuNamed(root));
    DestroyMenu(root);
}

TEST_F(SharedSubmenusTest, PluginMenusTakeTheirKindInTableOrder)
{
    MenuSources.PluginCount = PluginCount;
    MenuSources.PluginEntry = PluginEntry;
    // The kinds are mixed on purpose. Picture menus take kind 2 with flag 0 and kind 5 with flag
    // 1, the album menu takes kind 4 with flag 1, and kind 3 appears in none of the expected
    // menus.
    gPlugins = {
        { 2, "P1", 15200 }, { 5, "P5", 15201 }, { 3, "X", 15300 }, { 2, "", 15202 }, { 4, "A4", 15000 }
    };
    // The expected texts mix names and numbers: 15200 and 15000 have names in CommandIds.h, while
    // 15201 and 15202 do not. 15202 also shows that an entry with an empty text keeps its place.
    struct Case {
        bool album;
        int flag;
        const char* expected;
    } cases[] = {
        { true, 0, "" }, // no album-level plug-ins: no header, no separator
        { true, 1, "ALBUM_PLUGINS(PLUGIN_FIRST),-" },
        { false, 0, "PICTURE_PLUGINS(PICTURE_PLUGIN_FIRST,15202),-" },
        { false, 1, "PICTURE_PLUGINS(15201),-" },
    };
    for (const Case& t : cases) {
        HMENU root = CreatePopupMenu();
        if (t.album)
            AppendPluginMenuType4(root, t.flag, 1);
        else
            AppendPluginMenuType5(root, t.flag, 1);
        EXPECT_EQ(t.expected, menutest::DumpMenuNamed(root)) << t.album << t.flag;
        DestroyMenu(root);
        // The sub-menu went with root, and its entry in the array is cleared before the next case
        // builds its own.
        DestroySharedSubmenus();
    }
    HMENU root = CreatePopupMenu();
    // Returns 0 and adds nothing when the last argument is 0, although matching plug-ins exist. An
    // empty plug-in list below has the same result.
    EXPECT_EQ(0, AppendPluginMenuType5(root, 0, 0));
    gPlugins.clear();
    EXPECT_EQ(0, AppendPluginMenuType5(root, 0, 1));
    EXPECT_EQ("", menutest::DumpMenuNamed(root));
    DestroyMenu(root);
}

TEST_F(SharedSubmenusTest, OnlineServiceMenuByFlags)
{
    MenuSources.MailLibraryBound = MailBound;
    gMailBound = 1;
    // The update item is missing for a restricted user, so the expected text depends on the
    // account that runs the tests. The comma belongs to the item and goes with it.
    const std::string update = IsRestrictedUser() ? "" : "UPDATE_PROGRAM,";
    struct Case {
        // In these rows album brings SEND_ALBUM, and book adds ORDER_BOOK after it. TOVREL appears
        // where selection and takeAlong are both 1; its REGISTER_ALL also needs an album. With
        // mail 0 both REGISTER items go, but SEND_ALBUM stays.
        int album, selection, takeAlong, viewer, book, mail;
        std::string expected;
    } cases[] = {
        { 0, 0, 0, 0, 0, 1, "ONLINE_SERVICE(" + update + "ABOUT_ONLINE_SERVICE)" },
        { 1, 0, 0, 0, 0, 1, "ONLINE_SERVICE(" + update + "ABOUT_ONLINE_SERVICE,-,SEND_ALBUM)" },
        { 1, 0, 0, 0, 1, 1, "ONLINE_SERVICE(" + update + "ABOUT_ONLINE_SERVICE,-,SEND_ALBUM,ORDER_BOOK)" },
        { 0, 1, 1, 0, 0, 1,
          "ONLINE_SERVICE(" + update +
              "ABOUT_ONLINE_SERVICE,-,TOVREL(TOVREL_HOME_PAGE,TOVREL_REGISTER_SELECTED,TOVREL_HOW_TO))" },
        { 1, 1, 1, 0, 0, 1,
          "ONLINE_SERVICE(" + update +
              "ABOUT_ONLINE_SERVICE,-,SEND_ALBUM,TOVREL(TOVREL_HOME_PAGE,TOVREL_REGISTER_SELECTED,"
              "TOVREL_REGISTER_ALL,TOVREL_HOW_TO))" },
        { 1, 1, 1, 0, 0, 0,
          "ONLINE_SERVICE(" + update +
              "ABOUT_ONLINE_SERVICE,-,SEND_ALBUM,TOVREL(TOVREL_HOME_PAGE,TOVREL_HOW_TO))" },
        { 0, 0, 0, 1, 0, 1, "ONLINE_SERVICE(ABOUT_ONLINE_SERVICE)" }, // no update in viewer mode
    };
    for (const Case& t : cases) {
        // The viewer, book and mail values are global inputs and must be in place before the
        // append call, which takes only the other three as arguments.
        ProgramState.ViewerMode = t.viewer;
        ProgramState.PresenceFlags.bookCrafterPlugin = t.book;
        gMailBound = t.mail;
        HMENU root = CreatePopupMenu();
        AppendOnlineServiceMenu(root, t.album, t.selection, t.takeAlong, 1);
        EXPECT_EQ(t.expected, menutest::DumpMenuNamed(root));
        DestroyMenu(root);
        DestroySharedSubmenus();
    }
    HMENU root = CreatePopupMenu();
    // With the last argument 0 nothing is built, whatever the other flags say, and the array entry
    // stays null.
    AppendOnlineServiceMenu(root, 1, 1, 1, 0);
    EXPECT_EQ("", menutest::DumpMenuNamed(root));
    EXPECT_EQ(nullptr, SharedSubmenus[OnlineServiceMenu]);
    DestroyMenu(root);
}

} // namespace
