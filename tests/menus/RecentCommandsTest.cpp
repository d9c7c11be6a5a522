// The recent-command lists: recording, the MenuRec limits and the entries added to a menu.
#include <gtest/gtest.h>
#include "MenuTestSupport.h"
#include "CommandIds.h"
#include "Menus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <vector>

namespace {

const char* kShelfClass = "MenuTestShelf";
const char* kAlbumClass = "MenuTestAlbum";
const char* kImageClass = "MenuTestImage";

// Creates one hidden window for each kind that has a list, and one whose class is in no ClassNames
// slot. The code under test tells the kinds apart by class name alone.
class RecentCommandsTest : public ::testing::Test {
  protected:
    HWND shelf = nullptr, album = nullptr, image = nullptr, other = nullptr;

    static HWND Make(const char* cls)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = cls;
        // Fails for a class an earlier test has registered; CreateWindowA then uses that
        // registration. The window has no WS_VISIBLE and stays hidden.
        RegisterClassA(&wc);
        return CreateWindowA(cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    }
    void SetUp() override
    {
        menutest::ResetMenuState();
        lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], kShelfClass);
        lstrcpyA(ProgramState.ClassNames[CLASS_ALBUM], kAlbumClass);
        lstrcpyA(ProgramState.ClassNames[CLASS_IMAGE], kImageClass);
        lstrcpyA(ProgramState.ClassNames[CLASS_EXPLORER], "MenuTestExplorer");
        shelf = Make(kShelfClass);
        album = Make(kAlbumClass);
        image = Make(kImageClass);
        other = Make("MenuTestOther");
    }
    void TearDown() override
    {
        for (HWND w : { shelf, album, image, other })
            DestroyWindow(w);
    }
    // Copies the first n slots, so that a failed comparison prints the whole list instead of one
    // element.
    static std::vector<int> List(const int* list, int n = RECENT_COMMAND_COUNT)
    {
        return std::vector<int>(list, list + n);
    }
};

TEST_F(RecentCommandsTest, RecordingMovesTheCommandToTheFront)
{
    const int a = 20027, b = 20055, c = 20339, d = 20410, e = 20603;
    // Each case starts from a, b, c, d. Recording c moves a and b one slot back and leaves d in
    // place; recording the unknown e moves a, b and c back and drops d.
    struct Case {
        int recorded;
        std::vector<int> expected;
    } cases[] = {
        { c, { c, a, b, d } }, // found in slot 2
        { e, { e, a, b, c } }, // new: the last working slot falls out
        { a, { a, b, c, d } }, // already first
        { d, { d, a, b, c } }, // found in the last working slot
    };
    for (const Case& t : cases) {
        // Points into the global list itself, so the checks below see what RecordRecentCommand
        // wrote.
        int* list = RecentCommandLists.album;
        int start[] = { a, b, c, d, 0, 0, 0, 0, 0, 0 };
        memcpy(list, start, sizeof(start));
        list[4] = 777; // slots beyond MenuRec are never touched
        RecordRecentCommand(album, t.recorded);
        EXPECT_EQ(t.expected, List(list, 4)) << t.recorded;
        EXPECT_EQ(777, list[4]);
    }
}

TEST_F(RecentCommandsTest, EachWindowKindHasItsOwnList)
{
    RecordRecentCommand(shelf, 20076);
    RecordRecentCommand(album, 20027);
    RecordRecentCommand(image, 20339);
    // The window's class matches no kind, so 20410 must not turn up in a list; the checks of slot
    // 1 below would show it pushed in front.
    RecordRecentCommand(other, 20410); // no list
    EXPECT_EQ(20076, RecentCommandLists.bookshelf[0]);
    EXPECT_EQ(20027, RecentCommandLists.album[0]);
    EXPECT_EQ(20339, RecentCommandLists.image[0]);
    EXPECT_EQ(0, RecentCommandLists.bookshelf[1]);
    EXPECT_EQ(0, RecentCommandLists.album[1]);

    // In explorer mode recording does nothing: otherwise 20088 would now be in slot 0 and 20076 in
    // slot 1.
    ProgramState.ExplorerMode = 1;
    RecordRecentCommand(shelf, 20088);
    EXPECT_EQ(20076, RecentCommandLists.bookshelf[0]);
}

TEST_F(RecentCommandsTest, MenuRecZeroRecordsAndShowsNothing)
{
    ProgramOptions.MenuRec = 0;
    RecordRecentCommand(album, 20027);
    EXPECT_EQ(0, RecentCommandLists.album[0]);

    // The slot is filled by hand and the menu offers the same command, so only MenuRec 0 can be
    // the reason that no entry is added.
    RecentCommandLists.album[0] = 20027;
    HMENU menu = CreatePopupMenu();
    AppendCommandItem(menu, 20027, 0);
    EXPECT_EQ(0, AppendRecentCommands(album, menu, 1));
    EXPECT_EQ("20027", menutest::DumpMenu(menu));
    DestroyMenu(menu);
}

TEST_F(RecentCommandsTest, MenuRecOutsideTheSlotsIsClamped)
{
    // the album list lies just before the bookshelf list: a long MenuRec must not reach it
    for (int rec : { 11, 50, 100000, -3 }) {
        memset(&RecentCommandLists, 0, sizeof(RecentCommandLists));
        // A guard value: writing past the ten album slots would change it or the slot after it.
        RecentCommandLists.bookshelf[0] = 20076;
        ProgramOptions.MenuRec = rec;
        // Fifteen different commands for ten slots. The newest, 20014, ends in slot 0 and 20014 -
        // 9 = 20005 in slot 9, while 20000 to 20004 have dropped out.
        for (int i = 0; i < 15; i++)
            RecordRecentCommand(album, 20000 + i);
        EXPECT_EQ(20076, RecentCommandLists.bookshelf[0]) << rec;
        EXPECT_EQ(0, RecentCommandLists.bookshelf[1]) << rec;
        // The values above ten work like ten, and -3 works like 0, so nothing is recorded for it.
        if (rec > 0) {
            EXPECT_EQ(20014, RecentCommandLists.album[0]) << rec;
            EXPECT_EQ(20005, RecentCommandLists.album[9]) << rec;
        } else {
            EXPECT_EQ(0, RecentCommandLists.album[0]) << rec;
        }
    }
}

TEST_F(RecentCommandsTest, RecentEntriesRepeatOnlyCommandsTheMenuOffers)
{
    HMENU root = CreatePopupMenu();
    HMENU rotate = CreatePopupMenu();
    // This command sits only in the sub-menu, so finding it shows that the whole tree is searched
    // and not just the top level.
    AppendCommandItem(rotate, IDM_ROTATE_90, 0);
    AppendCommandItem(root, IDM_DELETE_PICTURE, 0);
    AppendCommandItem(root, IDM_PLAY_SOUND, MF_GRAYED);
    AppendSubmenuItem(root, rotate, IDM_ROTATE_MIRROR);

    int list[] = {
        IDM_ROTATE_90, 20999, IDM_PLAY_SOUND, IDM_DELETE_PICTURE, IDM_ROTATE_MIRROR, 0, 0, 0, 0, 0
    };
    memcpy(RecentCommandLists.image, list, sizeof(list));
    // MenuRec limits the entries added, not the slots read. Three entries come from the first four
    // slots here, because 20999 is skipped, and the header id in the fifth slot is never reached.
    ProgramOptions.MenuRec = 3;
    EXPECT_EQ(3, AppendRecentCommands(image, root, 1));
    // 20999 is not offered and does not count; the grayed command stays grayed
    EXPECT_EQ("20027,20055g,20344(20339),-,20339,20055g,20027", menutest::DumpMenu(root));

    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    // Positions 0 to 2 hold the original items and 3 the separator, so 4 is the first recent
    // entry.
    GetMenuItemInfoA(root, 4, TRUE, &info);
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    EXPECT_EQ(IDM_ROTATE_90, MenuItemDataId(info.dwItemData));
    // The same id also stands in the rotate sub-menu; this mark in the item data is what sets the
    // repeated entry apart.
    EXPECT_EQ(1, MenuItemDataRecent(info.dwItemData));
    DestroyMenu(root);
}

TEST_F(RecentCommandsTest, NoRecentEntriesWithoutAFirstSlotDisabledOrInExplorerMode)
{
    HMENU root = CreatePopupMenu();
    AppendCommandItem(root, IDM_DELETE_PICTURE, 0);
    // An empty first slot means an empty list, even though slot 1 holds a command the menu offers.
    int list[] = { 0, IDM_DELETE_PICTURE, 0, 0, 0, 0, 0, 0, 0, 0 };
    memcpy(RecentCommandLists.album, list, sizeof(list));
    EXPECT_EQ(0, AppendRecentCommands(album, root, 1));
    // From here the list is usable, so each further 0 has its own cause: the last argument, a
    // window without a list, then explorer mode.
    RecentCommandLists.album[0] = IDM_DELETE_PICTURE;
    EXPECT_EQ(0, AppendRecentCommands(album, root, 0));
    EXPECT_EQ(0, AppendRecentCommands(other, root, 1));
    ProgramState.ExplorerMode = 1;
    EXPECT_EQ(0, AppendRecentCommands(album, root, 1));
    EXPECT_EQ("20027", menutest::DumpMenu(root));
    DestroyMenu(root);
}

TEST_F(RecentCommandsTest, FindMenuItemByIdSearchesTheTree)
{
    // The tree is root, outer, inner, with a separator first in root. The grayed command lies two
    // levels down, so the search has to pass the separator and go through both headers.
    HMENU root = CreatePopupMenu();
    HMENU outer = CreatePopupMenu();
    HMENU inner = CreatePopupMenu();
    AppendCommandItem(inner, IDM_MOVE_CENTRE, MF_GRAYED);
    AppendSubmenuItem(outer, inner, IDM_THUMBNAIL_POSITION);
    AppendSeparator(root);
    AppendSubmenuItem(root, outer, IDM_FRAME_PLACEMENT);

    // Passed in uninitialised, so FindMenuItemById has to set the size and mask itself and fetch
    // at least the state and the sub-menu handle, which are read below.
    MENUITEMINFOA info;
    EXPECT_TRUE(FindMenuItemById(root, IDM_MOVE_CENTRE, &info));
    EXPECT_TRUE(info.fState & MFS_GRAYED);
    EXPECT_TRUE(FindMenuItemById(root, IDM_THUMBNAIL_POSITION, &info)); // a header counts
    EXPECT_EQ(inner, info.hSubMenu);
    EXPECT_FALSE(FindMenuItemById(root, IDM_MOVE_TOP, &info));
    // A null root is a plain "not found", so callers need no check of their own.
    EXPECT_FALSE(FindMenuItemById(nullptr, IDM_MOVE_TOP, &info));
    // Takes outer and inner with it, as both are attached below root.
    DestroyMenu(root);
}

} // namespace
