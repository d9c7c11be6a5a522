// The menu sheet's tables: the buttons each page offers in each situation, and the commands a button
// gathers from a real context menu.
#include <gtest/gtest.h>
#include "MenuTestSupport.h"
#include "CommandIds.h"
#include "ContextMenus.h"
#include "MenuSheet.h"
#include "Menus.h"
#include "SharedSubmenus.h"
#include "Common.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <string>
#include <vector>

namespace {

// Checks which buttons the menu sheet offers and which commands a button collects. The first test
// asks IsMenuSheetCandidate about the buttons listed here for a page and a context. The others
// build real menus, let CollectMenuSheetGroup pick a button's commands out of them, and compare
// the ids in order. Both kinds depend on global state besides the context, such as the shared
// sub-menus and the program options, so the tests set it beforehand and clear it afterwards.
const int kButtons[] = { 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                         200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213,
                         214, 215, 216, 217, 218, 300, 301, 302, 303, 304, 305, 306, 307, 308 };

// The result follows the order of kButtons, so the expected lists must be written in that order. A
// button absent from kButtons can never appear in the result.
std::string Candidates(int page, const MenuSheetContext& c)
{
    std::string out;
    for (int b : kButtons)
        if (IsMenuSheetCandidate(b, page, &c))
            out += (out.empty() ? "" : ",") + std::to_string(b);
    return out;
}

class MenuSheetTablesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        menutest::ResetMenuState();
        ProgramOptions.OldPrnt = 0;
    }
    // Runs even when an ASSERT ends a test early, so shared sub-menus do not reach the next test.
    void TearDown() override { DestroySharedSubmenus(); }
};

struct CandidateCase {
    const char* name;
    int page;
    MenuSheetContext context; // owner target multi bookAtPoint openSpread emptyFrame overlays albumKnown
    // These two are not part of the context: yubin is written to a global flag, and online decides
    // whether the online service menu is appended before the question is asked.
    int yubin, online;
    const char* buttons;
};

TEST_F(MenuSheetTablesTest, CandidatesPerPage)
{
    // Fields left out of a context are zero. Neighbouring rows differ in little, which shows what
    // a fact changes: an open album adds 108 to 111 to the shelf's album page, and overlays on a
    // picture remove 216 and 217 and add 307.
    const CandidateCase cases[] = {
        { "shelf page",
          MENUSHEET_PAGE_SHELF,
          { MENU_OWNER_SHELF },
          0,
          0,
          "100,101,102,103,104,105,106,112,113,215,300,301,304,306,308" },
        { "shelf page with YUBIN.DAT and the online service",
          MENUSHEET_PAGE_SHELF,
          { MENU_OWNER_SHELF },
          1,
          1,
          "100,101,102,103,104,105,106,112,113,206,215,300,301,304,305,306,308" },
        { "album page of the shelf",
          MENUSHEET_PAGE_ALBUM,
          { MENU_OWNER_SHELF, 1, 0, 1 },
          0,
          0,
          "102,103,104,105,106,107,112,201,203,204,205,206,207,208,211,212,213,216,217,300,301,302,304,306,"
          "307,308" },
        { "album page of an open album",
          MENUSHEET_PAGE_ALBUM,
          { MENU_OWNER_ALBUM, 0, 0, 0, 1 },
          0,
          0,
          "102,103,104,105,106,107,108,109,110,111,112,201,203,204,205,206,207,208,211,212,213,216,217,300,"
          "301,302,"
          "304,306,307,308" },
        { "an empty frame",
          MENUSHEET_PAGE_FRAME,
          { MENU_OWNER_ALBUM, 1, 0, 0, 1, 1 },
          0,
          0,
          "102,103,104,105,106,107,108,109,111,201,202,206,210,212,213,216,217,300,302,303,304,306,307" },
        { "selected frames",
          MENUSHEET_PAGE_FRAME,
          { MENU_OWNER_ALBUM, 1, 1, 0, 1, 0 },
          0,
          0,
          "108,109,111,201,202,203,205,206,207,210,212,213,216,217,300,302,303,304,306,307" },
        { "a picture window",
          MENUSHEET_PAGE_FRAME,
          { MENU_OWNER_PICTURE },
          0,
          0,
          "106,111,201,202,206,210,212,213,216,217,300,302,303,304,306,308" },
        { "a picture with overlays",
          MENUSHEET_PAGE_FRAME,
          { MENU_OWNER_PICTURE, 0, 0, 0, 0, 0, 1 },
          0,
          0,
          "106,111,201,202,206,210,212,213,300,302,303,304,306,307,308" },
    };
    for (const CandidateCase& c : cases) {
        ProgramState.PresenceFlags.yubinFile = c.yubin;
        // The menu has to be alive while Candidates runs, because appending to it is what puts the
        // online service in place for this case.
        HMENU holder = CreatePopupMenu();
        if (c.online)
            AppendOnlineServiceMenu(holder, 0, 0, 0, 1);
        EXPECT_EQ(c.buttons, Candidates(c.page, c.context)) << c.name;
        DestroyMenu(holder);
        // Done on every pass, so that the online menu of the second case cannot influence the
        // cases after it.
        DestroySharedSubmenus();
    }
    ProgramState.PresenceFlags.yubinFile = 0;
}

// Returns the collected ids in the collector's order, with an asterisk after those that open a
// sub-menu if asked for. The group is passed in uninitialised, so the collector itself has to set
// the count and the entries up to it.
std::string Group(HMENU menu, int button, int page, const MenuSheetContext& c, bool withSubmenus = false)
{
    MenuSheetGroup group;
    int n = CollectMenuSheetGroup(menu, button, page, 0, &c, &group);
    std::string out;
    for (int i = 0; i < n; i++) {
        out += (i ? "," : "") + std::to_string(group.ids[i]);
        if (withSubmenus && group.submenus[i])
            out += "*";
    }
    EXPECT_EQ(n, group.count);
    return out;
}

// The commands of a button are those of its list that the bookshelf's menu on a book offers.
TEST_F(MenuSheetTablesTest, GroupsGatherWhatTheMenuOffers)
{
    ContextMenuBuild build;
    ASSERT_TRUE(BeginContextMenu(&build));
    BookshelfMenuFacts book = { 1, 0, 0, 0, 1, 1, 0, 0, 0, 0 };
    BuildBookshelfContextMenu(&build, &book, nullptr);
    MenuSheetContext shelf = { MENU_OWNER_SHELF, 1, 0, 1, 0, 0, 0, 1 };
    // The update command is expected only for an unrestricted user, so the list for button 305
    // depends on the account running the test.
    const std::string update = IsRestrictedUser() ? "" : std::to_string(IDM_UPDATE_PROGRAM) + ",";
    struct Row {
        int button, page;
        std::string commands;
    };
    // The page matters as much as the button: 102 gathers 20695, 20697 and 20696 on the shelf page
    // but 20022, 20023 and 20509 on the album page. An empty string means that the menu offers
    // nothing from the button's list.
    const Row rows[] = {
        { 102, MENUSHEET_PAGE_SHELF, "20695,20697,20696" },
        { 102, MENUSHEET_PAGE_ALBUM, "20022,20023,20509" },
        { 106, MENUSHEET_PAGE_SHELF, "" }, // no albums on the clipboard: 20012 is not offered
        { 206, MENUSHEET_PAGE_ALBUM, "20114,20126,20113" },
        { 300, MENUSHEET_PAGE_ALBUM, "20668,20680,20612*,20337,20666" },
        { 306, MENUSHEET_PAGE_SHELF, "20319,20320,20321,20318" }, // the help sub-menu's own items
        { 305, MENUSHEET_PAGE_SHELF, update + "20619,20435,20617*" },
        { 350, MENUSHEET_PAGE_SHELF, "20094,20099,20088,20332" },
        { 350, MENUSHEET_PAGE_ALBUM, "20094,20099,20088,20547,20332" },
        { 308, MENUSHEET_PAGE_SHELF, "20329" },
        { 308, MENUSHEET_PAGE_ALBUM, "" },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.commands, Group(build.root, r.button, r.page, shelf, true)) << r.button << " " << r.page;

    // several selected albums: the album page's print button loses its album commands
    MenuSheetContext multi = shelf;
    // Only this field changes and the menu stays the same, so the differences come from the
    // context. Button 206 drops its three commands, while 300 keeps its five but moves 20337 from
    // fourth place to first.
    multi.multi = 1;
    EXPECT_EQ("", Group(build.root, 206, MENUSHEET_PAGE_ALBUM, multi));
    EXPECT_EQ("20337,20668,20680,20612,20666", Group(build.root, 300, MENUSHEET_PAGE_ALBUM, multi));
    EndContextMenu(&build);
}

// A button never gathers more than 32 commands, however many tools the profile names.
TEST_F(MenuSheetTablesTest, GroupsHoldAtMost32Commands)
{
    std::vector<ViewerPrgEntry> tools(600);
    for (size_t i = 0; i < tools.size(); i++)
        wsprintfA(tools[i].name, "tool %d", (int)i);
    // ProgramOptions points straight into the vector, so the vector must not be resized while the
    // menus are in use. The tools are set before the shared sub-menus are built from them.
    ProgramOptions.ViewerPrg = tools.data();
    ProgramOptions.ViewerPrgCount = 600;
    BuildSharedSubmenus();
    HMENU menu = CreatePopupMenu();
    AppendExternalToolMenu(menu, 1);
    MenuSheetContext picture = { MENU_OWNER_PICTURE };
    MenuSheetGroup group;
    EXPECT_EQ(MENUSHEET_GROUP_MAX,
              CollectMenuSheetGroup(menu, 218, MENUSHEET_PAGE_FRAME, 0, &picture, &group));
    // Index 31 is the last slot of a full group. It holds the tool with offset 31, so the surplus
    // is cut from the end of the list and the order of the tools is kept.
    EXPECT_EQ(IDM_VIEWER_PROGRAM_FIRST + 31, group.ids[31]);
    DestroyMenu(menu);
    DestroySharedSubmenus();
    // The vector is freed when the test returns, and the global pointer would otherwise still
    // refer to its memory.
    ProgramOptions.ViewerPrg = nullptr;
    ProgramOptions.ViewerPrgCount = 0;
}

} // namespace
