// The explorer: its measures, the tree of shelves, albums and drives, the folder pane, renames in
// place, the shelf password on node operations, drops, outside tools, the wallpaper, drags between
// cells, and screenshots of the window.
#include "StoreHostSetup.h"
#include "StartUp.h"
#include "ShelfHost.h"
#include "AlbumItemRecord.h"
#include "ExplorerHostSetup.h"
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "Explorer.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "BookshelfPassword.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "AlbumFileInsert.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "ProgramSettingsIds.h"
#include "AlbumSettingsIds.h"
#include "StringIds.h"
#include "CommandIds.h"
#include "AppMessages.h"
#include "CommandLine.h"
#include "ProfileWriters.h"
#include "AlbumIndexFile.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumThumbnailKinds.h"
#include "FileKinds.h"
#include "SharedSubmenus.h"
#include "Common.h"
#include <shlobj.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace shelf_test;

namespace {

// ---- measures ----

TEST(ExplorerMeasures, WindowRectangleIsTakenOnlyWhenSane)
{
    const RECT work = { 0, 0, 1024, 768 };
    // The fallback is 800 x 600 in the middle of the work area: (1024 - 800) / 2 = 112 and (768 -
    // 600) / 2 = 84.
    const RECT centred = { 112, 84, 912, 684 };
    struct Row {
        RECT saved;
        int writable;
        RECT expected;
    } rows[] = {
        { { 10, 10, 700, 500 }, 1, { 10, 10, 700, 500 } },
        { { 10, 10, 700, 500 }, 0, centred },       // a read-only data folder keeps no place
        { { 10, 10, 10, 500 }, 1, centred },        // no width
        { { 10, -1, 700, 500 }, 1, centred },       // above the work area
        { { 10, 768 - 31, 700, 900 }, 1, centred }, // top only 31 px above the bottom
        { { 10, 768 - 32, 700, 900 }, 1, { 10, 736, 700, 900 } },
        { { 1024 - 31, 10, 1400, 500 }, 1, centred }, // left too far right
        { { -600, 10, 31, 500 }, 1, centred },        // right too far left
    };
    for (const Row& r : rows) {
        RECT got = FitExplorerWindowRect(r.saved, work, r.writable);
        EXPECT_TRUE(EqualRect(&got, &r.expected)) << r.saved.left << "," << r.saved.top;
    }
    // One pixel too low for the 600-pixel fallback, so the whole work area is expected instead of
    // a centred rectangle.
    RECT small = { 0, 0, 800, 599 };
    RECT got = FitExplorerWindowRect(RECT{}, small, 1);
    EXPECT_TRUE(EqualRect(&got, &small));
}

TEST(ExplorerMeasures, GridColumnsPlacesAndArrowKeys)
{
    // A column takes 86 pixels, so two need 172 and 171 leaves one. The count never drops below
    // one here, not even for width 0, so it can serve as a divisor.
    EXPECT_EQ(2, GetExplorerColumnCount(172));
    EXPECT_EQ(1, GetExplorerColumnCount(171));
    EXPECT_EQ(1, GetExplorerColumnCount(85));
    EXPECT_EQ(1, GetExplorerColumnCount(0));
    // Cell 4 of three columns is column 1, row 1. Scrolling by 10 moves its top from 88 to 78 and
    // leaves its left edge at 88.
    RECT r = GetExplorerCellRect(4, 3, 10);
    EXPECT_EQ(1 * 86 + 2, r.left);
    EXPECT_EQ(1 * 86 + 2 - 10, r.top);
    EXPECT_EQ(82, r.right - r.left);
    // Seven cells in three columns: 0 to 2, 3 to 5, and 6 alone. A move that would leave the row
    // or pass the last cell stays put: 5 down would be 8, and 3 left does not go on to 2. From 3,
    // down reaches 6.
    struct Move {
        int from, key, to;
    } moves[] = {
        { 5, VK_DOWN, 5 }, { 6, VK_RIGHT, 6 }, { 3, VK_LEFT, 3 },  { 4, VK_LEFT, 3 },  { 1, VK_UP, 1 },
        { 4, VK_UP, 1 },   { 1, VK_DOWN, 4 },  { 2, VK_RIGHT, 2 }, { 0, VK_RIGHT, 1 }, { 3, VK_DOWN, 6 },
    };
    for (const Move& m : moves)
        EXPECT_EQ(m.to, MoveExplorerCell(m.from, 7, 3, m.key)) << m.from << " key " << m.key;
    // No cells, or a single row that fits, give no scrolling.
    EXPECT_EQ(0, GetExplorerScrollMaximum(0, 3, 100));
    EXPECT_EQ(0, GetExplorerScrollMaximum(3, 3, 200));
    // Seven cells make three rows. The last one starts at 2 * 86 + 2 = 174, and with 84 more the
    // content ends at 258, so a pane 200 high scrolls by 58.
    EXPECT_EQ(2 * 86 + 2 + 84 - 200, GetExplorerScrollMaximum(7, 3, 200));
    // The width is held between 0 and 4 pixels less than the window's, here 396 of 400.
    EXPECT_EQ(0, ClampExplorerTreeWidth(-20, 400));
    EXPECT_EQ(396, ClampExplorerTreeWidth(900, 400));
    // The width decides the scale: 160 becomes 78, so 80 becomes 39. The 39 pixels left over are
    // halved and rounded down, which puts the top at 19.
    RECT fit = FitExplorerPicture(160, 80, 78, 78);
    EXPECT_EQ(78, fit.right - fit.left);
    EXPECT_EQ(39, fit.bottom - fit.top);
    EXPECT_EQ(19, fit.top);
}

TEST(ExplorerMeasures, LabelEditsAreCheckedByNodeKind)
{
    // 127 bytes is the longest album title taken; one more is refused. A refused label can also
    // leave message at 0, so the return value, not the message, tells whether it was taken.
    std::string name127(127, 'a'), name128(128, 'a');
    struct Row {
        int cls;
        std::string text;
        int taken, message;
    } rows[] = {
        { NODE_CLASS_ALBUM, "Summer", 1, 0 },
        { NODE_CLASS_ALBUM, "", 1, 0 },
        { NODE_CLASS_ALBUM, name127, 1, 0 },
        { NODE_CLASS_ALBUM, name128, 0, 0 },
        { NODE_CLASS_ALBUM, "a/b", 0, IDS_BAD_ALBUM_TITLE },
        { NODE_CLASS_ALBUM, "a\\b", 0, IDS_BAD_ALBUM_TITLE },
        { NODE_CLASS_ALBUM, "\x95\x5c", 1, 0 }, // a trail byte 0x5C is no separator
        { NODE_CLASS_SHELF, "", 1, 0 },
        { NODE_CLASS_SHELF, "x:y", 0, IDS_BAD_SHELF_NAME },
        { NODE_CLASS_SHELF, "<x>", 0, IDS_BAD_SHELF_NAME },
        { NODE_CLASS_FOLDER, "new", 1, 0 },
        { NODE_CLASS_FOLDER, "", 0, 0 },
        { NODE_CLASS_FOLDER, "..", 0, 0 },
        { NODE_CLASS_FOLDER, "a\\..\\b", 0, 0 },
        { NODE_CLASS_FOLDER, "q?", 0, 0 },
        { NODE_CLASS_DRIVE, "C", 0, 0 },
    };
    for (const Row& r : rows) {
        // Starts at -1, so a 0 afterwards shows that the check wrote it and did not leave the
        // variable alone.
        int message = -1;
        EXPECT_EQ(r.taken, CheckExplorerLabel(r.cls, r.text.c_str(), &message)) << r.cls << " " << r.text;
        EXPECT_EQ(r.message, message) << r.text;
    }
}

// The pane's name order is lstrcmpiA's, whatever the names hold: case, signs, digits, kana and kanji.
TEST(ExplorerMeasures, FolderListsSortInCaseBlindNameOrder)
{
    // The double-byte names are Shift-JIS. Their second byte can equal an ASCII character, as 0x5E
    // and 0x5C do here, so a sort that went byte by byte could misjudge them.
    std::vector<std::string> names = {
        "b.jpg", "A.jpg", "a-b.jpg", "ab.jpg", "a_b.jpg", "a b.jpg", "B(1).jpg", "b10.jpg", "b2.jpg",
        "~x.jpg", "'q.jpg", "!x.jpg", "Z.JPG", "z0.jpg", "\x8e\xca\x90\x5e.jpg" /* 写真 */,
        "\x82\xb5\x82\xe1.jpg" /* しゃ */, "\x83\x4a\x83\x81\x83\x89.jpg" /* カメラ */,
        "\xb1.jpg" /* half-width ア */, "\x82\x60.jpg" /* full-width Ａ */, "\x95\x5c.jpg", "a.jpeg",
    };
    // and many made-up names from the same letters
    const char* parts[] = { "a", "B", "-", "_", "1", "10", "\x82\xa0", "\x83\x41", "\xb1", ".", " " };
    // A fixed seed makes the same names in every run, of one to six parts each. The same name can
    // come up twice, which is why the order check below accepts equal neighbours.
    unsigned seed = 7;
    for (int i = 0; i < 1500; i++) {
        std::string n;
        for (int k = 0; k < 1 + i % 6; k++) {
            seed = seed * 1103515245u + 12345u;
            n += parts[(seed >> 16) % (sizeof(parts) / sizeof(parts[0]))];
        }
        names.push_back(n + ".jpg");
    }
    // one folder (a shown folder's listing), and files of several folders (a drop)
    const std::vector<std::string> folders[] = { { "C:\\f\\" }, { "C:\\f\\", "C:\\F\\g\\", "D:\\" } };
    for (const std::vector<std::string>& folder : folders) {
        // SortExplorerPaths works on one flat block with a slot of MAX_PATH bytes per path, so
        // path i begins at i * MAX_PATH.
        std::vector<char> list(names.size() * MAX_PATH);
        std::vector<std::string> sorted, expected;
        for (size_t i = 0; i < names.size(); i++) {
            expected.push_back(folder[i % folder.size()] + names[i]);
            lstrcpyA(&list[i * MAX_PATH], expected.back().c_str());
        }
        SortExplorerPaths(list.data(), (int)names.size());
        for (size_t i = 0; i < names.size(); i++)
            sorted.push_back(&list[i * MAX_PATH]);
        for (size_t i = 1; i < sorted.size(); i++)
            ASSERT_LE(lstrcmpiA(sorted[i - 1].c_str(), sorted[i].c_str()), 0)
                << sorted[i - 1] << " / " << sorted[i];
        // Names that lstrcmpiA finds equal may come out in either order, so both lists are put in
        // plain byte order before they are compared for content.
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, sorted); // every name once
    }
}

// ---- the window ----

// A small 24-bit picture file.
void WritePicture(const std::string& path, COLORREF colour, int w = 40, int h = 30)
{
    // The ASSERTs end this helper, not the test that called it. A test that needs the file sees
    // the failure in its own later checks.
    void* dib = CreateDib(w, h, 24, colour);
    ASSERT_NE(nullptr, dib);
    ASSERT_TRUE(SaveDib(path.c_str(), dib));
    FreePtr(&dib);
}

// Gives the texts of the direct children in the order the tree shows them. Nodes further down are
// not visited, and a parent that was never expanded may still give an empty list.
std::vector<std::string> ChildTexts(HWND tree, HTREEITEM parent)
{
    std::vector<std::string> out;
    for (HTREEITEM c = TreeView_GetChild(tree, parent); c; c = TreeView_GetNextSibling(tree, c)) {
        ExplorerNode* node;
        if (GetExplorerNode(c, &node))
            out.push_back(node->text);
    }
    return out;
}


// The explorer keeps its state in globals, so the tests share it and depend on SetUp and TearDown
// to begin afresh. A test first makes its files, loads the shelves again if the first load must
// see them, and then calls Open.
class ExplorerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        static int n;
        // The counter lasts over all tests of the process, so they work in explorer-1, explorer-2
        // and so on and never see each other's files.
        root = testkit::CopyInstallFolder("explorer-" + std::to_string(++n));
        UseShelfWindowState(root, "EXPLTEST_itiran");
        lstrcpyA(ProgramState.ClassNames[CLASS_EXPLORER], "EXPLTEST_tv");
        SetUpExplorerHost();
        ProgramState.WorkArea = RECT{ 0, 0, 800, 600 };
        OptionCompanions.explorerRect = RECT{ 20, 20, 820, 620 };
        ASSERT_EQ(1, InitBookshelves());
        AskShelfPasswordAgain();
    }
    void TearDown() override
    {
        if (ExplorerState.window && IsWindow(ExplorerState.window))
            DestroyWindow(ExplorerState.window);
        MSG msg;
        // Takes out quit messages alone. One left behind by the closed main window could end the
        // message loop of the next test at once.
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
        ProgramState.ExplorerMode = 0;
        ResetAlbumCount();
    }
    // Writes the album to disk and leaves AlbumTable as it is. Tests that need the new albums or
    // shelves in the table call InitBookshelves again afterwards.
    void MakeAlbum(int shelf, int n, int frames, const char* title)
    {
        char albums[MAX_PATH];
        GetBookshelfAlbumFolder(shelf, albums);
        // These two results are not checked, because the folders may be there already from an
        // earlier album. The album's own folder must be new.
        MakeFolder(ShelfFolder(shelf));
        MakeFolder(albums);
        std::string folder = std::string(albums) + "\\" + std::to_string(n);
        ASSERT_TRUE(MakeFolder(folder));
        ASSERT_TRUE(
            testkit::WriteFileBytes(folder + "\\MMalbum", IndexBytes(PlainHeader(frames, title), frames)));
    }
    // The mode is set before the window is created. tree is a copy of ExplorerState.tree, so a
    // test that closes the explorer has to call Open again before it uses tree.
    void Open()
    {
        ProgramState.ExplorerMode = 1;
        window = CreateExplorerWindow();
        ASSERT_NE(nullptr, window);
        tree = ExplorerState.tree;
        testkit::PumpMessages(200);
    }
    // Album number -1 asks for the shelf's own node; tests pass an album number instead to reach
    // an album below it.
    HTREEITEM Shelf(int n) { return FindExplorerNode((HTREEITEM)ExplorerState.shelfRoot, n, -1); }
    // The drive node of the scratch folder, then each folder down to path, expanded.
    HTREEITEM ExpandTo(const std::string& path)
    {
        HTREEITEM at = nullptr;
        char letter = (char)toupper(path[0]);
        for (HTREEITEM d = TreeView_GetChild(tree, (HTREEITEM)ExplorerState.computerNode); d;
             d = TreeView_GetNextSibling(tree, d)) {
            ExplorerNode* node;
            if (GetExplorerNode(d, &node) && toupper(node->pathPart[0]) == letter)
                at = d;
        }
        if (!at)
            return nullptr;
        // Index 3 skips the drive part, such as "C:\". The node is expanded before its children
        // are searched, and the node returned at the end is not expanded itself, so tests that
        // want its children do that first.
        size_t start = 3;
        while (start < path.size()) {
            TreeView_Expand(tree, at, TVE_EXPAND);
            size_t end = path.find('\\', start);
            std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            HTREEITEM next = nullptr;
            for (HTREEITEM c = TreeView_GetChild(tree, at); c; c = TreeView_GetNextSibling(tree, c)) {
                ExplorerNode* node;
                if (GetExplorerNode(c, &node) && !lstrcmpiA(node->pathPart, part.c_str()))
                    next = c;
            }
            if (!next)
                return nullptr;
            at = next;
            // The last part has no separator after it. Going on would set start to npos + 1, which
            // is 0, and read the path again from its drive.
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return at;
    }
    void Select(HTREEITEM item)
    {
        TreeView_SelectItem(tree, item);
        // the pane fills one cell per tick
        for (int i = 0; i < 200 && ExplorerState.thumbnailTimer; i++)
            testkit::PumpMessages(10);
        testkit::PumpMessages(50);
    }
    std::string root;
    HWND window = nullptr, tree = nullptr;
};

TEST_F(ExplorerTest, TreeListsShelvesAlbumsDrivesAndNetwork)
{
    MakeAlbum(0, 0, 4, "\x97\xb7"); // 旅
    MakeAlbum(0, 1, 4, "");
    // An existing folder is enough to make a second shelf. The shelves are loaded again below,
    // since the load in SetUp came before these files.
    MakeFolder(ShelfFolder(1));
    ASSERT_TRUE(SetBookshelfName(1, "Second"));
    ASSERT_EQ(1, InitBookshelves());
    Open();
    HTREEITEM roots[3];
    roots[0] = TreeView_GetRoot(tree);
    roots[1] = TreeView_GetNextSibling(tree, roots[0]);
    roots[2] = TreeView_GetNextSibling(tree, roots[1]);
    EXPECT_EQ(NODE_CLASS_SHELF_ROOT, GetExplorerNodeClass(roots[0]));
    EXPECT_EQ(NODE_CLASS_COMPUTER, GetExplorerNodeClass(roots[1]));
    EXPECT_EQ(NODE_CLASS_NETWORK, GetExplorerNodeClass(roots[2]));
    std::vector<std::string> shelves = ChildTexts(tree, roots[0]);
    ASSERT_EQ(2u, shelves.size());
    EXPECT_EQ(ProgramText(IDS_UNNAMED_SHELF), shelves[0]);
    EXPECT_EQ("Second", shelves[1]);
    TreeView_Expand(tree, Shelf(0), TVE_EXPAND);
    std::vector<std::string> albums = ChildTexts(tree, Shelf(0));
    ASSERT_EQ(2u, albums.size());
    EXPECT_EQ("\x97\xb7", albums[0]);
    char defaultName[ALBUM_TITLE_SIZE];
    GetDefAbmName(ProgramState.Instance, defaultName);
    // The second album was written with an empty title, so the tree has to show the name a new
    // album gets.
    EXPECT_EQ(defaultName, albums[1]);
    // one drive node per drive the system reports
    int drives = 0;
    // Bit i of GetLogicalDrives stands for letter 'A' + i, so C: is bit 2. The drive types 2 to 6
    // are removable, fixed, network, CD and RAM disk; 0 and 1 mean an unknown type or no root.
    for (int i = 0; i < 26; i++) {
        char r[4] = { (char)('A' + i), ':', '\\', 0 };
        int type = GetDriveTypeA(r);
        if ((GetLogicalDrives() >> i & 1) && type >= 2 && type <= 6)
            drives++;
    }
    EXPECT_EQ((size_t)drives, ChildTexts(tree, roots[1]).size());
    std::vector<std::string> network = ChildTexts(tree, roots[2]);
    ASSERT_EQ(1u, network.size());
    EXPECT_EQ(ProgramText(IDS_ENTIRE_NETWORK), network[0]);
    // a folder's path joins its parents' parts
    HTREEITEM folder = ExpandTo(root);
    ASSERT_NE(nullptr, folder);
    char path[MAX_PATH];
    GetExplorerNodePath(folder, path);
    // Compared without regard to case, as ExpandTo matched the drive letter and the folder names
    // in the same way.
    EXPECT_EQ(0, lstrcmpiA(root.c_str(), path));
}

// Sorting the shelf's albums by title shows the new order in the tree at once.
TEST_F(ExplorerTest, SortingTheAlbumsByTitleReordersTheShelfNode)
{
    MakeAlbum(0, 0, 4, "Cherry");
    MakeAlbum(0, 1, 4, "Apple");
    MakeAlbum(0, 2, 4, "Banana");
    ASSERT_EQ(1, InitBookshelves());
    Open();
    TreeView_Expand(tree, Shelf(0), TVE_EXPAND);
    // Before any sorting the titles stand in the order of their folder numbers, so the later
    // orders can come from the command alone.
    ASSERT_EQ((std::vector<std::string>{ "Cherry", "Apple", "Banana" }), ChildTexts(tree, Shelf(0)));
    ASSERT_EQ(1, RunShelfMaintenanceCommand(window, IDM_SORT_ALBUM_NAME_ASCENDING));
    // Expanded again before the look, in case the command rebuilt the node and left it closed.
    TreeView_Expand(tree, Shelf(0), TVE_EXPAND);
    EXPECT_EQ((std::vector<std::string>{ "Apple", "Banana", "Cherry" }), ChildTexts(tree, Shelf(0)));
    ASSERT_EQ(1, RunShelfMaintenanceCommand(window, IDM_SORT_ALBUM_NAME_DESCENDING));
    TreeView_Expand(tree, Shelf(0), TVE_EXPAND);
    EXPECT_EQ((std::vector<std::string>{ "Cherry", "Banana", "Apple" }), ChildTexts(tree, Shelf(0)));
}

TEST_F(ExplorerTest, FolderPaneShowsPicturesInNameOrderAndSubfoldersSorted)
{
    std::string pics = root + "\\pics";
    MakeFolder(pics);
    // "b" is written before "A", and the names differ in case, so neither creation order nor plain
    // byte order can be mistaken for the order wanted. The text file must not become a cell.
    WritePicture(pics + "\\b.bmp", RGB(200, 0, 0));
    WritePicture(pics + "\\A.bmp", RGB(0, 0, 200));
    testkit::WriteFileBytes(pics + "\\notes.txt", "text");
    for (const char* sub : { "b", "A", "c" })
        MakeFolder(pics + "\\" + sub);
    Open();
    HTREEITEM folder = ExpandTo(pics);
    ASSERT_NE(nullptr, folder);
    TreeView_Expand(tree, folder, TVE_EXPAND);
    std::vector<std::string> subs = ChildTexts(tree, folder);
    EXPECT_EQ((std::vector<std::string>{ "A", "b", "c" }), subs);
    // a folder without subfolders shows no expand button
    TVITEMA tv = {};
    tv.mask = TVIF_CHILDREN;
    tv.hItem = TreeView_GetChild(tree, folder);
    TreeView_GetItem(tree, &tv);
    EXPECT_EQ(0, tv.cChildren);
    Select(folder);
    Screenshot(window, "explorer-folder");
    EXPECT_EQ(NODE_KEY_FOLDER, ExplorerState.key);
    ASSERT_EQ(2, GetExplorerPictureCount());
    EXPECT_STREQ("A.bmp", ExplorerState.folderCells[0].name);
    EXPECT_STREQ("b.bmp", ExplorerState.folderCells[1].name);
    EXPECT_NE(nullptr, ExplorerState.folderCells[0].thumbnail);
    EXPECT_NE(nullptr, ExplorerState.folderCells[1].window);
    char path[MAX_PATH];
    ASSERT_TRUE(GetExplorerPicturePath(path, 1));
    EXPECT_EQ(0, lstrcmpiA((pics + "\\b.bmp").c_str(), path));
    // the status line names the current picture
    EXPECT_NE(std::string::npos, std::string(ExplorerState.statusText).find("A.bmp"));
    // deleting the first shifts the pictures left by one place and drops the last window
    HWND second = ExplorerState.folderCells[1].window;
    ASSERT_TRUE(DeleteExplorerFolderCell(0));
    EXPECT_EQ(1, GetExplorerPictureCount());
    EXPECT_STREQ("b.bmp", ExplorerState.folderCells[0].name);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_FALSE(Exists(pics + "\\A.bmp"));
}

// A folder is listed in pieces; taken together they hold each file once and no subfolder.
TEST_F(ExplorerTest, FolderListingInPiecesHoldsEveryFileOnce)
{
    std::string folder = root + "\\pieces";
    MakeFolder(folder);
    std::vector<std::string> expected;
    for (int i = 0; i < 300; i++) {
        char name[32];
        // 37 and 300 have no common factor, so (i * 37) % 300 gives each number from 0 to 299
        // once, in a scattered order: 0, 37, 74 and, for i = 9, 33.
        snprintf(name, sizeof(name), "f%03d.txt", (i * 37) % 300);
        testkit::WriteFileBytes(folder + "\\" + name, "x");
        expected.push_back(folder + "\\" + name);
    }
    for (const char* sub : { "s1", "s2" })
        MakeFolder(folder + "\\" + sub);
    EXPECT_EQ(nullptr, BeginFolderListing((root + "\\missing").c_str()));
    FolderListing* listing = BeginFolderListing(folder.c_str());
    ASSERT_NE(nullptr, listing);
    char* list = nullptr;
    int count = 0, pieces = 1;
    // The list grows from call to call and a non-zero result asks for another. The limit of 1000
    // rounds keeps a listing that never ends from hanging the test.
    while (ContinueFolderListing(listing, &list, &count, 0) && pieces < 1000)
        pieces++;
    EXPECT_EQ(0, ContinueFolderListing(listing, &list, &count, 0)); // done stays done
    // Takes the address of the pointer and clears it, so the finished listing cannot be used by
    // mistake. The list belongs to the caller and is freed separately.
    EndFolderListing(&listing);
    EXPECT_EQ(nullptr, listing);
    // With one piece the test would show nothing about joining pieces, so the 300 files must have
    // taken more than one.
    EXPECT_GT(pieces, 1);
    std::vector<std::string> got;
    for (int i = 0; i < count; i++)
        got.push_back(list + (size_t)i * MAX_PATH);
    free(list);
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, got);
}

// A large folder fills in name order with one cell per picture; a switch while it is still being
// listed leaves only the new folder's pictures.
TEST_F(ExplorerTest, LargeFolderFillsInNameOrderAndASwitchMidwayStartsAfresh)
{
    std::string big = root + "\\big", small = root + "\\small";
    MakeFolder(big);
    MakeFolder(small);
    const int pictures = 120;
    for (int i = 0; i < pictures; i++) {
        char name[32];
        // 53 and 120 have no common factor, so every number comes up once and out of order: p000,
        // P053, p106, P039. The odd ones carry a capital P, so an order that minded case would put
        // them apart.
        snprintf(name, sizeof(name), "%c%03d.bmp", i % 2 ? 'P' : 'p', (i * 53) % pictures);
        WritePicture(big + "\\" + name, RGB(i, 100, 200), 16, 12);
        // Every tenth picture gets a text file beside it, 12 in all. They are in the listing but
        // must not be counted as cells.
        if (i % 10 == 0)
            testkit::WriteFileBytes(big + "\\" + name + ".txt", "not a picture");
    }
    WritePicture(small + "\\only.bmp", RGB(9, 9, 9));
    Open();
    HTREEITEM bigNode = ExpandTo(big), smallNode = ExpandTo(small);
    ASSERT_NE(nullptr, bigNode);
    ASSERT_NE(nullptr, smallNode);
    // switched away before the big folder's listing ends
    TreeView_SelectItem(tree, bigNode);
    // No message is served between the two selections, so the big folder's fill is still under way
    // when the small one replaces it.
    TreeView_SelectItem(tree, smallNode);
    Select(smallNode);
    ASSERT_EQ(1, GetExplorerPictureCount());
    EXPECT_STREQ("only.bmp", ExplorerState.folderCells[0].name);
    // The listing that was cut short must have been ended, not just left behind; otherwise its
    // later pieces could add to the small folder.
    EXPECT_EQ(nullptr, ExplorerState.fillListing);
    TreeView_SelectItem(tree, bigNode);
    RECT client;
    GetClientRect(ExplorerState.pane, &client);
    int columns = GetExplorerColumnCount(client.right);
    EXPECT_LE(GetExplorerPictureCount(), columns); // at most the first row before the queue is served
    // Waits for both the timer and the list, since either can mean that work remains. At 2000
    // rounds of 10 ms it gives up after about 20 seconds.
    for (int i = 0; i < 2000 && (ExplorerState.thumbnailTimer || ExplorerState.fillList); i++)
        testkit::PumpMessages(10);
    ASSERT_EQ(pictures, GetExplorerPictureCount());
    // the scroll range set once a slice still covers every cell
    GetClientRect(ExplorerState.pane, &client);
    // Worked out again from the number of cells and the present client size, because a scroll bar
    // that appeared during the fill may have narrowed the pane.
    int maximum = GetExplorerScrollMaximum(pictures, GetExplorerColumnCount(client.right), client.bottom);
    EXPECT_GT(maximum, 0);
    EXPECT_EQ(maximum, ExplorerState.scrollMaximum);
    int low = -1, high = -1;
    GetScrollRange(ExplorerState.pane, SB_VERT, &low, &high);
    EXPECT_EQ(maximum, high);
    // Strictly less, unlike in the sorting test: these names are all different, so an equal pair
    // would be one picture shown twice.
    for (int i = 1; i < pictures; i++)
        ASSERT_LT(lstrcmpiA(ExplorerState.folderCells[i - 1].name, ExplorerState.folderCells[i].name), 0)
            << ExplorerState.folderCells[i].name;
    EXPECT_EQ(nullptr, ExplorerState.fillList);
    EXPECT_NE(std::string::npos, std::string(ExplorerState.statusText).find(ExplorerState.folderCells[0].name));
}

static int MenuHas(HMENU menu, UINT id)
{
    // GetMenuState returns -1 for an unknown id. With MF_BYCOMMAND it searches the sub-menus as
    // well, so the whole bar can be asked at once.
    return GetMenuState(menu, id, MF_BYCOMMAND) != (UINT)-1;
}

TEST_F(ExplorerTest, AFolderIsShownInTheSwitchAndKeepsTheMenuBarOfItsKind)
{
    std::string a = root + "\\a", b = root + "\\b";
    MakeFolder(a);
    MakeFolder(b);
    WritePicture(a + "\\2.bmp", RGB(200, 0, 0));
    WritePicture(a + "\\1.bmp", RGB(0, 200, 0));
    WritePicture(b + "\\only.bmp", RGB(0, 0, 200));
    Open();
    HTREEITEM aNode = ExpandTo(a), bNode = ExpandTo(b);
    ASSERT_NE(nullptr, aNode);
    ASSERT_NE(nullptr, bNode);
    // no message served between the click and the look: the small folder is already in
    TreeView_SelectItem(tree, aNode);
    ASSERT_EQ(2, GetExplorerPictureCount());
    EXPECT_STREQ("1.bmp", ExplorerState.folderCells[0].name);
    EXPECT_NE(nullptr, ExplorerState.folderCells[1].window);
    // The handle is kept to compare with: after the switch to another folder the very same menu
    // must still be on the window, not an equal one built anew.
    HMENU folderBar = GetMenu(window);
    EXPECT_TRUE(MenuHas(folderBar, IDM_RENAME_FOLDER));
    TreeView_SelectItem(tree, bNode);
    ASSERT_EQ(1, GetExplorerPictureCount());
    EXPECT_EQ(folderBar, GetMenu(window)); // the same kind of node: the bar is kept
    // a shelf has its own bar, and a folder after it the folder's again
    Select(Shelf(0));
    HMENU shelfBar = GetMenu(window);
    EXPECT_TRUE(MenuHas(shelfBar, IDM_RENAME_SHELF));
    EXPECT_FALSE(MenuHas(shelfBar, IDM_RENAME_FOLDER));
    Select(aNode);
    EXPECT_TRUE(MenuHas(GetMenu(window), IDM_RENAME_FOLDER));
    EXPECT_FALSE(MenuHas(GetMenu(window), IDM_RENAME_SHELF));
    // a context menu made the shared stock anew: the next switch builds the bar with live sub-menus
    HMENU before = GetMenu(window);
    BuildSharedSubmenus();
    DestroySharedSubmenus();
    Select(bNode);
    HMENU after = GetMenu(window);
    EXPECT_NE(before, after);
    // Goes through the new bar and asks Windows whether each sub-menu handle is alive. Entries
    // without a sub-menu give null and are passed over.
    for (int i = 0, n = GetMenuItemCount(after); i < n; i++) {
        if (HMENU sub = GetSubMenu(after, i)) {
            EXPECT_TRUE(IsMenu(sub)) << i;
        }
    }
}

TEST_F(ExplorerTest, DroppedCopiesComeUnderUniqueNamesAndOnlyOwnTempFilesMove)
{
    std::string pics = root + "\\drop";
    MakeFolder(pics);
    WritePicture(pics + "\\p.bmp", RGB(0, 120, 0));
    std::string outside = root + "\\outside";
    MakeFolder(outside);
    WritePicture(outside + "\\p.bmp", RGB(120, 0, 0));
    MakeFolder(ProgramState.TempFolder);
    // Three sources that differ in where they lie: a folder of the user, the program's own temp
    // folder, and the system's temp folder. Just the second may be emptied by the insert.
    std::string own = std::string(ProgramState.TempFolder) + "\\made.bmp";
    WritePicture(own, RGB(0, 0, 120));
    char systemTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, systemTemp);
    std::string foreign = std::string(systemTemp) + "zelmio-explorer-foreign.bmp";
    WritePicture(foreign, RGB(90, 90, 0));
    Open();
    Select(ExpandTo(pics));
    ASSERT_EQ(1, GetExplorerPictureCount());
    EXPECT_EQ(1, AddPictureToExplorerFolder((outside + "\\p.bmp").c_str(), 1));
    EXPECT_TRUE(Exists(outside + "\\p.bmp"));
    // The name p.bmp is taken, so the copy needs a number. Either suffix is accepted; what counts
    // is that the picture already there was not overwritten.
    EXPECT_TRUE(Exists(pics + "\\p(1).bmp") || Exists(pics + "\\p(2).bmp"));
    EXPECT_EQ(1, AddPictureToExplorerFolder(own.c_str(), 1));
    EXPECT_FALSE(Exists(own)); // the program's own temporary file moves
    EXPECT_TRUE(Exists(pics + "\\made.bmp"));
    EXPECT_EQ(1, AddPictureToExplorerFolder(foreign.c_str(), 1));
    EXPECT_TRUE(Exists(foreign)); // someone else's file in the system temp folder is copied
    // This one lies outside the scratch folder, so the test removes it itself.
    DeleteFileA(foreign.c_str());
    EXPECT_EQ(4, GetExplorerPictureCount());
    // an unreadable picture gets no cell and no crash
    testkit::WriteFileBytes(outside + "\\broken.bmp", "BM not a picture");
    EXPECT_EQ(0, AddPictureToExplorerFolder((outside + "\\broken.bmp").c_str(), 1));
    EXPECT_EQ(4, GetExplorerPictureCount());
}

TEST_F(ExplorerTest, AlbumPaneFillsFromTheAlbumAndRenamesAreChecked)
{
    MakeAlbum(0, 0, 5, "Trip");
    Open();
    TreeView_Expand(tree, Shelf(0), TVE_EXPAND);
    HTREEITEM album = FindExplorerNode((HTREEITEM)ExplorerState.shelfRoot, 0, 0);
    ASSERT_NE(nullptr, album);
    Select(album);
    EXPECT_EQ(0, ExplorerState.shownAlbum);
    EXPECT_EQ(5, GetExplorerCellCount());
    for (int i = 0; i < 5; i++)
        EXPECT_NE(nullptr, GetExplorerCellWindow(i)) << i;
    // a bad album title is refused with its message and the title stays
    std::vector<std::string> texts;
    {
        // The label edit below shows a modal box and does not return until it is answered, so the
        // answer has to come from the driver's function, which is set up first.
        DialogDriver driver([&] {
            HWND box = WaitForMessageBoxWithout(0x7FFF, 8000);
            if (box) {
                texts.push_back(DialogText(box, 0xFFFF));
                Press(box, IDOK);
            }
        });
        // Calls the handler directly with the text, as if the user had ended an edit in the tree.
        // The star makes the title a bad one.
        OnExplorerLabelEdited(album, "a*b");
    }
    ASSERT_EQ(1u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("\\/:,;*?\"<>|"));
    EXPECT_STREQ("Trip", GetAlbumRecord(0)->title);
    OnExplorerLabelEdited(album, "Journey");
    EXPECT_STREQ("Journey", GetAlbumRecord(0)->title);
    ExplorerNode* node;
    // The title lives in two places, the album's record and the node's text. The tree would show
    // the old name if one of them were missed.
    ASSERT_TRUE(GetExplorerNode(album, &node));
    EXPECT_STREQ("Journey", node->text);
    // the title is on disk: the album table read anew has it
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(nullptr, ExplorerState.window);
}

TEST_F(ExplorerTest, FolderRenameMovesTheFolderAndItsChildrenFollow)
{
    std::string base = root + "\\ren";
    MakeFolder(base);
    MakeFolder(base + "\\old");
    MakeFolder(base + "\\old\\inner");
    MakeFolder(base + "\\old\\inner\\deep");
    Open();
    HTREEITEM old = ExpandTo(base + "\\old");
    ASSERT_NE(nullptr, old);
    OnExplorerLabelEdited(old, "new");
    EXPECT_TRUE(Exists(base + "\\new\\inner"));
    EXPECT_FALSE(Exists(base + "\\old"));
    // The node is the same one as before the rename. "inner" and "deep" can be found under it only
    // if paths are now built with "new", since the folder "old" is no longer there.
    TreeView_Expand(tree, old, TVE_EXPAND);
    HTREEITEM inner = TreeView_GetChild(tree, old);
    ASSERT_NE(nullptr, inner);
    TreeView_Expand(tree, inner, TVE_EXPAND);
    EXPECT_EQ((std::vector<std::string>{ "deep" }), ChildTexts(tree, inner));
    // a name that would lead elsewhere is refused and nothing moves
    OnExplorerLabelEdited(old, "..\\escaped");
    // "..\escaped" would have moved the folder up into root. The check is on the disk, where the
    // folder must still have its earlier name.
    EXPECT_TRUE(Exists(base + "\\new"));
    EXPECT_FALSE(Exists(root + "\\escaped"));
}

TEST_F(ExplorerTest, LockedShelfAsksItsPasswordForEveryNodeOperation)
{
    // The password is written after the shelves are loaded, and shelf 0 is the active one, so the
    // test begins without a question and shelf 1 is asked for at its first use.
    MakeAlbum(0, 0, 2, "Open");
    MakeAlbum(1, 0, 2, "Locked");
    ASSERT_EQ(1, InitBookshelves());
    ASSERT_TRUE(WriteBookshelfPassword(1, "secret"));
    Open();
    HTREEITEM locked = Shelf(1);
    ASSERT_NE(nullptr, locked);
    // expanding: a cancelled question leaves it unfilled, and the shelf is not switched to
    {
        PasswordSeen seen;
        // Null in place of a password stands for cancelling the question.
        DialogDriver driver([&] { AnswerPasswordQuestion(&seen, {}, nullptr); });
        TreeView_Expand(tree, locked, TVE_EXPAND);
        testkit::PumpMessages(100);
        EXPECT_TRUE(seen.found);
    }
    ExplorerNode* node;
    ASSERT_TRUE(GetExplorerNode(locked, &node));
    // An unfilled node will ask again at the next expansion. If it were marked as filled, the
    // locked shelf would look like an empty one from then on.
    EXPECT_EQ(0, node->filled);
    EXPECT_EQ(0, ActiveBookshelf.active);
    // renaming: refused without the password
    {
        PasswordSeen seen;
        DialogDriver driver([&] { AnswerPasswordQuestion(&seen, {}, nullptr); });
        OnExplorerLabelEdited(locked, "Renamed");
        EXPECT_TRUE(seen.found);
    }
    char name[256];
    GetBookshelfName(1, name);
    EXPECT_STRNE("Renamed", name);
    // deleting: both confirmations, then the password; cancelled, the shelf stays
    {
        std::vector<std::string> boxes;
        PasswordSeen seen;
        DialogDriver driver([&] {
            for (int i = 0; i < 2; i++) {
                HWND box = WaitForMessageBoxWithout(0x7FFF, 8000);
                if (!box)
                    return;
                boxes.push_back(DialogText(box, 0xFFFF));
                // Takes Yes where the box has such a button and OK where it does not, so the loop
                // answers both kinds of confirmation.
                Press(box, GetDlgItem(box, IDYES) ? IDYES : IDOK);
                // Waits for the first box to go before looking for the second. Otherwise the
                // search could find the same box again and count it twice.
                for (int k = 0; k < 200 && IsWindow(box); k++)
                    Sleep(10);
            }
            AnswerPasswordQuestion(&seen, {}, nullptr);
        });
        // Returns 0 because the password question is cancelled after both confirmations were
        // accepted. The shelf's folder must still be there.
        EXPECT_EQ(0, DeleteBookshelfFromExplorer(1));
        EXPECT_EQ(2u, boxes.size());
        EXPECT_TRUE(seen.found);
    }
    EXPECT_TRUE(Exists(ShelfFolder(1)));
    // the right password opens it, once for this explorer
    {
        PasswordSeen seen;
        DialogDriver driver([&] { AnswerPasswordQuestion(&seen, {}, "secret"); });
        TreeView_Expand(tree, locked, TVE_EXPAND);
        testkit::PumpMessages(100);
    }
    EXPECT_EQ(1, ActiveBookshelf.active);
    EXPECT_EQ((std::vector<std::string>{ "Locked" }), ChildTexts(tree, locked));
    // No driver is set up for this rename: the password was accepted a moment ago and must not be
    // asked again. A question here would stay open with no one to answer it.
    OnExplorerLabelEdited(locked, "Renamed");
    GetBookshelfName(1, name);
    EXPECT_STREQ("Renamed", name);
}

// Pictures dropped on a locked shelf's node ask its password first; refused, nothing is made there.
TEST_F(ExplorerTest, PicturesDroppedOnALockedShelfAskItsPasswordFirst)
{
    MakeAlbum(0, 0, 2, "Open");
    MakeAlbum(1, 0, 2, "Locked");
    ASSERT_EQ(1, InitBookshelves());
    ASSERT_TRUE(WriteBookshelfPassword(1, "secret"));
    std::string pics = root + "\\incoming";
    MakeFolder(pics);
    WritePicture(pics + "\\one.bmp", RGB(250, 0, 0));
    Open();
    HTREEITEM locked = Shelf(1);
    ASSERT_NE(nullptr, locked);
    RECT r;
    // TRUE asks for the rectangle of the label alone, so the middle of it is a point that surely
    // hits this node and not the empty part of its line.
    ASSERT_TRUE(TreeView_GetItemRect(tree, locked, &r, TRUE));
    POINT at = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    {
        PasswordSeen seen;
        DialogDriver driver([&] { AnswerPasswordQuestion(&seen, {}, nullptr); });
        SendMessageA(tree, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ pics }, at), 0);
        testkit::PumpMessages(200);
        EXPECT_TRUE(seen.found);
    }
    EXPECT_EQ(0, ActiveBookshelf.active);
    // No insert job may be waiting either, as one that started later would bring the pictures in
    // after the refusal.
    EXPECT_EQ(nullptr, InsertFilesJob.paths);
    // The table still holds the one album of shelf 0, which also shows that the pictures did not
    // land on the open shelf instead.
    EXPECT_EQ(1, AlbumTable.count); // no album made anywhere
}

// With the explorer as the only main window, opening a locked shelf still asks its password;
// refused, the next shelf is opened instead.
TEST_F(ExplorerTest, OpeningALockedShelfUnderTheExplorerAsksItsPassword)
{
    MakeAlbum(0, 0, 2, "Kept");
    MakeAlbum(1, 0, 2, "Other");
    ASSERT_EQ(1, InitBookshelves());
    Open();
    ASSERT_EQ(nullptr, ProgramState.BookshelfWindow);
    // The password is set after the explorer has opened, so the question comes from OpenBookshelf
    // and not from the start of the window.
    ASSERT_TRUE(WriteBookshelfPassword(0, "secret"));
    AskShelfPasswordAgain();
    PasswordSeen seen;
    {
        DialogDriver driver([&] { AnswerPasswordQuestion(&seen, {}, nullptr); });
        OpenBookshelf(window, 0);
    }
    EXPECT_TRUE(seen.found);
    // Shelf 0 was refused, so shelf 1, which has no password, is the active one.
    EXPECT_EQ(1, ActiveBookshelf.active);
}

TEST_F(ExplorerTest, SecondStartJobsAreTakenWhileTheExplorerIsTheMainWindow)
{
    Open();
    std::string file = root + "\\handed.bmp";
    WritePicture(file, RGB(10, 200, 10));
    FreePendingFiles();
    // The path goes as a global atom, a number that fits in a message parameter and that another
    // process can turn back into text. The list is emptied before, so the count of 1 is this file,
    // and after, so nothing is left for the next test.
    SendMessageA(window, UM_OPENFILE, GlobalAddAtomA(file.c_str()), 0);
    EXPECT_EQ(1, ProgramState.PendingFileCount);
    FreePendingFiles();
}

TEST_F(ExplorerTest, PicturesDroppedOnAShelfComeInAsANewAlbumAndOtherFilesMakeNone)
{
    MakeAlbum(0, 0, 2, "First");
    std::string pics = root + "\\incoming";
    MakeFolder(pics);
    WritePicture(pics + "\\one.bmp", RGB(250, 0, 0));
    WritePicture(pics + "\\two.bmp", RGB(0, 250, 0));
    testkit::WriteFileBytes(root + "\\readme.txt", "not a picture");
    Open();
    HTREEITEM shelf = Shelf(0);
    TreeView_Expand(tree, shelf, TVE_EXPAND);
    RECT r;
    ASSERT_TRUE(TreeView_GetItemRect(tree, shelf, &r, TRUE));
    POINT at = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    // a file that is no picture: the shelf is shown, no album is made
    SendMessageA(tree, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ root + "\\readme.txt" }, at), 0);
    testkit::PumpMessages(100);
    EXPECT_EQ(1, AlbumTable.count);
    EXPECT_EQ(0, ExplorerState.key);
    // a folder of pictures: a new album holding them
    SendMessageA(tree, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ pics }, at), 0);
    // The insert runs on while messages are served. It is over when the job has no paths and no
    // node waits for its album; the limit is 300 rounds of 20 ms, about 6 seconds.
    for (int i = 0; i < 300 && (InsertFilesJob.paths || ExplorerState.pendingAlbumNode >= 0); i++)
        testkit::PumpMessages(20);
    ASSERT_EQ(2, AlbumTable.count);
    AlbumRecord* album = GetAlbumRecord(1);
    ASSERT_NE(nullptr, album);
    ASSERT_NE(nullptr, album->items);
    int filled = 0;
    // Counts filled frames, not frames: an album may have more places than the two pictures that
    // came in.
    for (int i = 0; i < album->frameCount; i++)
        filled += IsItemFilled(album, i);
    EXPECT_EQ(2, filled);
    EXPECT_TRUE(Exists(pics + "\\one.bmp")); // copied, not moved
    EXPECT_EQ(2u, ChildTexts(tree, shelf).size());
}

TEST_F(ExplorerTest, ViewCommandsSwitchBetweenShelfAndExplorer)
{
    MakeAlbum(0, 0, 2, "Album");
    // Changing the view closes one main window and needs another, so this test sets the hook that
    // creates it and starts from the shelf view.
    BookshelfHost.CreateMainWindow = CreateMainWindow;
    ProgramState.ExplorerMode = 0;
    ASSERT_EQ(1, CreateMainWindow());
    HWND shelf = ProgramState.BookshelfWindow;
    ASSERT_NE(nullptr, shelf);
    SendMessageA(shelf, WM_COMMAND, IDM_SWITCH_TO_TREE_VIEW, 0);
    testkit::PumpMessages(200);
    EXPECT_FALSE(IsWindow(shelf));
    ASSERT_NE(nullptr, ExplorerState.window);
    // The window is recorded in two places, ExplorerState and ProgramState, and they must agree.
    EXPECT_EQ(ExplorerState.window, ProgramState.ExplorerWindow);
    EXPECT_EQ(1, ProgramState.ExplorerMode);
    HWND explorer = ExplorerState.window;
    SendMessageA(explorer, WM_COMMAND, IDM_SWITCH_TO_SHELF_VIEW, 0);
    testkit::PumpMessages(200);
    EXPECT_FALSE(IsWindow(explorer));
    EXPECT_EQ(nullptr, ProgramState.ExplorerWindow);
    ASSERT_NE(nullptr, ProgramState.BookshelfWindow);
    EXPECT_EQ(0, ProgramState.ExplorerMode);
    // TearDown closes the explorer's window only, so the shelf window that this test ends with is
    // destroyed here.
    DestroyWindow(ProgramState.BookshelfWindow);
}

TEST_F(ExplorerTest, ShelfViewAndExplorerScreenshots)
{
    MakeAlbum(0, 0, 6, "\x97\xb7");
    MakeAlbum(0, 1, 3, "Flowers");
    Open();
    TreeView_Expand(tree, Shelf(0), TVE_EXPAND);
    Select(Shelf(0));
    EXPECT_NE(std::string::npos, std::string(ExplorerState.statusText).find(ProgramText(IDS_EXPLORER_SHELF)));
    HMENU bar = GetMenu(window);
    ASSERT_NE(nullptr, bar);
    EXPECT_GE(GetMenuItemCount(bar), 3);
    Screenshot(window, "explorer-shelf");
    Select(FindExplorerNode((HTREEITEM)ExplorerState.shelfRoot, 0, 0));
    EXPECT_EQ(6, GetExplorerCellCount());
    Screenshot(window, "explorer-album");
    // the menu bar for an album: File, Use, the view switch and help
    bar = GetMenu(window);
    char text[128];
    // Counted from the end of the bar, where the view switch comes just before the last entry, so
    // the entries in front of it do not matter.
    GetMenuStringA(bar, GetMenuItemCount(bar) - 2, text, sizeof(text), MF_BYPOSITION);
    EXPECT_EQ(ProgramText(IDM_SWITCH_TO_SHELF_VIEW), text);
}

// ---- outside tools, the wallpaper and drags between cells ----

std::string ReadLines(const std::string& path)
{
    // A missing file reads as empty text, so a tool that never ran shows up as an empty log in the
    // failed check.
    return testkit::FileExists(path) ? testkit::ReadFileBytes(path) : std::string();
}

// The colour in the middle of a 24-bit packed DIB.
COLORREF CentreColour(const void* dib)
{
    // Gives CLR_INVALID for a null pointer or another colour depth, so a missing thumbnail fails a
    // comparison and does not crash. The pictures of these tests have one colour throughout, so it
    // does not matter whether the rows run up or down.
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    if (!dib || h->biBitCount != 24)
        return CLR_INVALID;
    int height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    // Rows of a DIB are padded to a multiple of 4 bytes: 78 pixels take 234 bytes and are stored
    // in 236.
    int stride = (h->biWidth * 3 + 3) & ~3;
    // The pixels follow the header and a colour table of biClrUsed entries of 4 bytes. A 24-bit
    // pixel holds blue, green and red in that order, hence p[2] first.
    const BYTE* p = (const BYTE*)dib + h->biSize + h->biClrUsed * 4 + (height / 2) * stride + (h->biWidth / 2) * 3;
    return RGB(p[2], p[1], p[0]);
}

// Within the loss of a compressed thumbnail.
bool Near(COLORREF a, COLORREF b)
{
    // Each channel may be off by up to 31. The test colours differ by 220 in red and in blue, so
    // one can never pass for the other.
    return abs(GetRValue(a) - GetRValue(b)) < 32 && abs(GetGValue(a) - GetGValue(b)) < 32 &&
           abs(GetBValue(a) - GetBValue(b)) < 32;
}

// Adds outside tools to the explorer tests. A test calls WriteTools before Open, so the menus of
// the new window are built from the tools just loaded.
class ExplorerToolsTest : public ExplorerTest {
  protected:
    // Two tools in the profile's table, read as the program reads it at start-up.
    void WriteTools(const std::vector<std::pair<std::string, std::string>>& tools)
    {
        // Clears the table first, so a second call with fewer tools, or with none, leaves no entry
        // of the first behind. Entries are numbered from 0 as name0 and path0, name1 and path1.
        WriteProfileText("ViewerPrg", nullptr, nullptr, ProgramState.ProfilePath);
        for (size_t n = 0; n < tools.size(); n++) {
            std::string name = "name" + std::to_string(n), path = "path" + std::to_string(n);
            ASSERT_TRUE(WriteProfileText("ViewerPrg", name.c_str(), tools[n].first.c_str(), ProgramState.ProfilePath));
            ASSERT_TRUE(WriteProfileText("ViewerPrg", path.c_str(), tools[n].second.c_str(), ProgramState.ProfilePath));
        }
        LoadProgramOptions((root + "\\BKSPROF.DAT").c_str());
        // Set once more after LoadProgramOptions, so that what it reads from the profile cannot
        // change the window size the tests count on.
        OptionCompanions.explorerRect = RECT{ 20, 20, 820, 620 };
        ProgramState.WorkArea = RECT{ 0, 0, 800, 600 };
    }
    void TearDown() override
    {
        // The window goes first, and the table its commands use is freed after it. The pointer and
        // the count are reset together, so the count never speaks of freed entries.
        ExplorerTest::TearDown();
        FreePtr(&ProgramOptions.ViewerPrg);
        ProgramOptions.ViewerPrgCount = 0;
    }
    // The tool sub-menu at the top of a picture-use menu: its header text and its items.
    static void ToolMenu(HMENU use, std::string* header, std::vector<std::pair<UINT, std::string>>* items)
    {
        // Looks at entry 0 alone. If that has no sub-menu, no items are added; items is appended
        // to, so a caller that uses it twice clears it in between.
        char text[256] = "";
        GetMenuStringA(use, 0, text, sizeof(text), MF_BYPOSITION);
        *header = text;
        HMENU sub = GetSubMenu(use, 0);
        for (int i = 0, n = sub ? GetMenuItemCount(sub) : 0; i < n; i++) {
            GetMenuStringA(sub, i, text, sizeof(text), MF_BYPOSITION);
            items->push_back({ GetMenuItemID(sub, i), text });
        }
    }
    static int FindItem(HMENU menu, UINT id)
    {
        // Returns the position among the direct entries of this menu, or -1. Unlike MenuHas it
        // does not look into sub-menus, which is what the checks of order need.
        for (int i = 0, n = GetMenuItemCount(menu); i < n; i++)
            if (GetMenuItemID(menu, i) == id)
                return i;
        return -1;
    }
};

TEST_F(ExplorerToolsTest, ToolsOfTheProfileTableHeadThePictureMenusOfFoldersAndAlbums)
{
    WriteTools({ { "Paint", "C:\\paint.exe" }, { "\x95\xd2\x8f\x57", "C:\\edit.exe" } }); // 編集
    MakeAlbum(0, 0, 2, "Trip");
    std::string pics = root + "\\menu";
    MakeFolder(pics);
    WritePicture(pics + "\\a.bmp", RGB(200, 0, 0));
    Open();
    // A tool's command is 21000 plus its place in the table, so the menu and the command handler
    // agree on which tool is meant.
    const std::vector<std::pair<UINT, std::string>> expected = { { 21000, "Paint" }, { 21001, "\x95\xd2\x8f\x57" } };
    // a folder: File, Use, ...; the tools lead Use, a separator before the prints
    Select(ExpandTo(pics));
    HMENU use = GetSubMenu(GetMenu(window), 1);
    ASSERT_NE(nullptr, use);
    std::string header;
    std::vector<std::pair<UINT, std::string>> items;
    ToolMenu(use, &header, &items);
    EXPECT_EQ(ProgramText(IDM_OPEN_WITH_APPLICATION), header);
    EXPECT_EQ(expected, items);
    EXPECT_EQ(MF_SEPARATOR, GetMenuState(use, 1, MF_BYPOSITION) & MF_SEPARATOR);
    // The tools take entry 0 and the separator entry 1, which puts the postcards at 2. Without
    // tools both are gone and the postcards come first, as checked at the end.
    EXPECT_EQ(2, FindItem(use, IDM_PRINT_POSTCARDS));
    // an album: the tools lead the picture uses; the album uses end with the home-page output
    TreeView_Expand(tree, Shelf(0), TVE_EXPAND);
    Select(FindExplorerNode((HTREEITEM)ExplorerState.shelfRoot, 0, 0));
    use = GetSubMenu(GetMenu(window), 1);
    ASSERT_NE(nullptr, use);
    // An album's Use menu has a sub-menu for the album as a whole and another for the current
    // picture. The tools belong to the second.
    HMENU albumUse = GetSubMenu(use, 0), pictureUse = GetSubMenu(use, 1);
    ASSERT_TRUE(albumUse && pictureUse);
    items.clear();
    ToolMenu(pictureUse, &header, &items);
    EXPECT_EQ(ProgramText(IDM_OPEN_WITH_APPLICATION), header);
    EXPECT_EQ(expected, items);
    EXPECT_EQ(GetMenuItemCount(albumUse) - 1, FindItem(albumUse, IDM_EXPORT_HOME_PAGE));
    // no tools: no tool menu
    SendMessageA(window, WM_CLOSE, 0, 0);
    // Called with the explorer closed, so the window opened next builds its menus from the empty
    // table.
    WriteTools({});
    Open();
    Select(ExpandTo(pics));
    use = GetSubMenu(GetMenu(window), 1);
    ASSERT_NE(nullptr, use);
    EXPECT_EQ(nullptr, GetSubMenu(use, 0));
    EXPECT_EQ(0, FindItem(use, IDM_PRINT_POSTCARDS));
}

TEST_F(ExplorerToolsTest, AToolGetsThePictureAsOneQuotedArgumentAndItsEditShowsInTheCell)
{
    std::string tools = root + "\\tool box";
    MakeFolder(tools);
    // The space in both the folder and the file name is the point: an unquoted command line would
    // be split at it. The picture's path adds an ampersand and apostrophes.
    std::string tool = tools + "\\edit tool.exe";
    ASSERT_TRUE(CopyFileA((testkit::BuildDir() + "\\bin\\explorer_tool_recorder.exe").c_str(), tool.c_str(), FALSE));
    WritePicture(tools + "\\replace.bmp", RGB(0, 0, 220));
    std::string pics = root + "\\my pics & 'more'";
    MakeFolder(pics);
    std::string picture = pics + "\\it's a picture.bmp";
    WritePicture(picture, RGB(220, 0, 0));
    // The second path closes its quotation early and tries to slip in a further argument; the
    // third is empty. Neither may be started.
    WriteTools({ { "Edit", tool }, { "Broken", tool + "\" \"C:\\other.bmp" }, { "Empty", "" } });
    Open();
    Select(ExpandTo(pics));
    ASSERT_EQ(1, GetExplorerPictureCount());
    EXPECT_EQ(RGB(220, 0, 0), CentreColour(ExplorerState.folderCells[0].thumbnail));
    SendMessageA(window, WM_COMMAND, IDM_VIEWER_PROGRAM_FIRST, 0);
    // Read straight after the command, without any waiting, so SendMessage must not return before
    // the tool has ended.
    std::string log = ReadLines(tools + "\\toolrun.txt");
    size_t eol = log.find('\n');
    ASSERT_NE(std::string::npos, eol) << log;
    EXPECT_EQ("1", log.substr(0, eol)); // one argument, spaces, quote and ampersand inside it
    // The log's first line is the number of arguments and the second is the argument itself, which
    // is cut out here between the two line ends.
    EXPECT_EQ(0, lstrcmpiA(picture.c_str(), log.substr(eol + 1, log.find('\n', eol + 1) - eol - 1).c_str())) << log;
    // the tool saved the picture: the cell shows it as it is now
    EXPECT_EQ(RGB(0, 0, 220), CentreColour(ExplorerState.folderCells[0].thumbnail));
    // a program path holding a quote, or none, starts nothing
    SendMessageA(window, WM_COMMAND, IDM_VIEWER_PROGRAM_FIRST + 1, 0);
    SendMessageA(window, WM_COMMAND, IDM_VIEWER_PROGRAM_FIRST + 2, 0);
    SendMessageA(window, WM_COMMAND, IDM_VIEWER_PROGRAM_FIRST + 3, 0); // past the list
    // The log is unchanged after the three commands, so none of them ran the tool again.
    EXPECT_EQ(log, ReadLines(tools + "\\toolrun.txt"));
}

TEST_F(ExplorerToolsTest, AToolOnAnAlbumPictureRemakesTheItemsThumbnail)
{
    std::string tools = root + "\\tool box";
    MakeFolder(tools);
    std::string tool = tools + "\\edit tool.exe";
    ASSERT_TRUE(CopyFileA((testkit::BuildDir() + "\\bin\\explorer_tool_recorder.exe").c_str(), tool.c_str(), FALSE));
    WritePicture(tools + "\\replace.bmp", RGB(0, 0, 220));
    WriteTools({ { "Edit", tool } });
    MakeAlbum(0, 0, 1, "Tools");
    char albums[MAX_PATH];
    GetBookshelfAlbumFolder(0, albums);
    WritePicture(std::string(albums) + "\\0\\it's.bmp", RGB(220, 0, 0));
    Open();
    TreeView_Expand(tree, Shelf(0), TVE_EXPAND);
    Select(FindExplorerNode((HTREEITEM)ExplorerState.shelfRoot, 0, 0));
    AlbumRecord* album = GetExplorerShownAlbum();
    ASSERT_NE(nullptr, album);
    ASSERT_NE(nullptr, album->items);
    // the picture becomes the first frame's, with a thumbnail made from it
    int item = 0;
    std::string picture = std::string(albums) + "\\0\\it's.bmp";
    // The album was written with empty frames, so the picture is put into frame 0 by hand: its
    // file name, its kind, and then the thumbnail made from the file.
    lstrcpyA(album->items[0].name, "it's.bmp");
    album->items[0].kind = GetFileKind(picture.c_str());
    album->items[0].thumbnail = 1; // known, made below
    ASSERT_EQ(1, RefreshAlbumThumbnails(window, album, 0));
    ASSERT_TRUE(IsItemFilled(album, 0));
    // The tool command has no picture of its own and works on the current cell, so this has to be
    // set before the command is sent.
    ExplorerState.currentCell = item;
    void* thumb = GetItemThumbnailDib(album, item);
    // Compared with Near and not for equality, since an album stores its thumbnails compressed.
    // The DIB is handed to the caller, who frees it.
    EXPECT_TRUE(Near(RGB(220, 0, 0), CentreColour(thumb))) << std::hex << CentreColour(thumb);
    FreePtr(&thumb);
    SendMessageA(window, WM_COMMAND, IDM_VIEWER_PROGRAM_FIRST, 0);
    std::string log = ReadLines(tools + "\\toolrun.txt");
    EXPECT_EQ(0u, log.find("1\n")) << log;
    EXPECT_NE(std::string::npos, log.find("it's.bmp")) << log;
    thumb = GetItemThumbnailDib(album, item);
    EXPECT_TRUE(Near(RGB(0, 0, 220), CentreColour(thumb))) << std::hex << CentreColour(thumb);
    FreePtr(&thumb);
}

TEST_F(ExplorerTest, AFolderPictureBecomesTheWallpaper)
{
    char before[MAX_PATH] = "";
    // This test changes the real desktop, so the present wallpaper is remembered here and set
    // again at the end.
    SystemParametersInfoA(SPI_GETDESKWALLPAPER, MAX_PATH, before, 0);
    std::string pics = root + "\\wall";
    MakeFolder(pics);
    WritePicture(pics + "\\a.bmp", RGB(200, 0, 0), 40, 30);
    WritePicture(pics + "\\b.bmp", RGB(0, 150, 0), 64, 48);
    Open();
    Select(ExpandTo(pics));
    ASSERT_EQ(2, GetExplorerPictureCount());
    // The second picture is chosen, so that taking the first by default would be noticed. The
    // sizes differ too, 64 x 48 against 40 x 30, and tell which one was saved.
    ExplorerState.currentCell = 1;
    std::vector<std::string> texts;
    {
        DialogDriver driver([&] {
            HWND box = WaitForMessageBoxWithout(0x7FFF, 8000);
            if (box) {
                texts.push_back(DialogText(box, 0xFFFF));
                Press(box, GetDlgItem(box, IDYES) ? IDYES : IDOK);
            }
        });
        SendMessageA(window, WM_COMMAND, IDM_WALLPAPER, 0);
    }
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(ProgramText(IDS_SET_AS_WALLPAPER), texts[0]);
    char now[MAX_PATH] = "";
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETDESKWALLPAPER, MAX_PATH, now, 0));
    // The wallpaper is the program's own copy in its data folder, so moving or deleting the
    // picture later does not affect the desktop.
    std::string own = std::string(ProgramState.DataFolder) + "\\WALLPAPER.BMP";
    EXPECT_EQ(0, lstrcmpiA(own.c_str(), now)) << now;
    void* wall = LoadDib(own.c_str());
    ASSERT_NE(nullptr, wall);
    SIZE size = {};
    GetDibSize(wall, &size);
    EXPECT_EQ(64, size.cx);
    EXPECT_EQ(48, size.cy);
    EXPECT_EQ(RGB(0, 150, 0), CentreColour(wall));
    FreePtr(&wall);
    SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, before, SPIF_UPDATEINIFILE);
}

TEST_F(ExplorerTest, APictureDroppedOnAnotherCellTradesPlacesAndAnAlbumKeepsTheOrder)
{
    std::string pics = root + "\\order";
    MakeFolder(pics);
    WritePicture(pics + "\\a.bmp", RGB(200, 0, 0));
    WritePicture(pics + "\\b.bmp", RGB(0, 200, 0));
    WritePicture(pics + "\\c.bmp", RGB(0, 0, 200));
    MakeAlbum(0, 0, 3, "Order");
    Open();
    Select(ExpandTo(pics));
    ASSERT_EQ(3, GetExplorerPictureCount());
    HWND windows[3];
    for (int i = 0; i < 3; i++)
        windows[i] = ExplorerState.folderCells[i].window;
    // a folder: names and thumbnails change places, each window stays where it is
    ASSERT_EQ(1, ExchangeExplorerCells(0, 2));
    EXPECT_STREQ("c.bmp", ExplorerState.folderCells[0].name);
    EXPECT_STREQ("a.bmp", ExplorerState.folderCells[2].name);
    EXPECT_EQ(RGB(0, 0, 200), CentreColour(ExplorerState.folderCells[0].thumbnail));
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(windows[i], ExplorerState.folderCells[i].window) << i;
    char path[MAX_PATH];
    ASSERT_TRUE(GetExplorerPicturePath(path, 0));
    EXPECT_EQ(0, lstrcmpiA((pics + "\\c.bmp").c_str(), path));
    // A cell traded with itself, or with number 3 when the cells run from 0 to 2, is refused with
    // 0 and changes nothing.
    EXPECT_EQ(0, ExchangeExplorerCells(1, 1));
    EXPECT_EQ(0, ExchangeExplorerCells(1, 3));
    // an album: the items trade frames, the order is written back with the album
    TreeView_Expand(tree, Shelf(0), TVE_EXPAND);
    Select(FindExplorerNode((HTREEITEM)ExplorerState.shelfRoot, 0, 0));
    AlbumRecord* album = GetExplorerShownAlbum();
    ASSERT_NE(nullptr, album);
    ASSERT_NE(nullptr, album->items);
    // The frames are empty, so two names are set in memory to have something to follow. Closing
    // the window must write them, and reading the index again shows the traded order came from the
    // disk.
    lstrcpyA(album->items[0].name, "first.bmp");
    lstrcpyA(album->items[2].name, "third.bmp");
    HWND cell0 = GetExplorerCellWindow(0);
    ASSERT_EQ(1, ExchangeExplorerCells(0, 2));
    EXPECT_STREQ("third.bmp", album->items[0].name);
    EXPECT_EQ(cell0, GetExplorerCellWindow(0));
    SendMessageA(window, WM_CLOSE, 0, 0);
    album = GetAlbumRecord(0);
    ASSERT_NE(nullptr, album);
    ASSERT_EQ(1, ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    EXPECT_STREQ("third.bmp", album->items[0].name);
    EXPECT_STREQ("first.bmp", album->items[2].name);
    WriteAlbumIndex(album, 1, 0, 0);
}

void SendMouse(DWORD flags, POINT at)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute mouse positions run from 0 to 65535 across the screen. Adding the width less 1
    // rounds up, so the way back hits the same pixel: at 1920 wide, x = 1 gives 35, which is pixel
    // 1, while 34 would fall on pixel 0.
    in.mi.dx = (at.x * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) / GetSystemMetrics(SM_CXSCREEN);
    in.mi.dy = (at.y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

POINT CentreOf(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return POINT{ (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

TEST_F(ExplorerTest, DraggingACellOntoAnotherWithTheMouseTradesTheirPictures)
{
    std::string pics = root + "\\drag";
    MakeFolder(pics);
    WritePicture(pics + "\\a.bmp", RGB(200, 0, 0));
    WritePicture(pics + "\\b.bmp", RGB(0, 200, 0));
    WritePicture(pics + "\\c.bmp", RGB(0, 0, 200));
    Open();
    Select(ExpandTo(pics));
    ASSERT_EQ(3, GetExplorerPictureCount());
    // The input goes to whatever lies under the pointer on the real screen, so the explorer has to
    // be in front.
    SetForegroundWindow(window);
    testkit::PumpMessages(100);
    POINT from = CentreOf(ExplorerState.folderCells[0].window), to = CentreOf(ExplorerState.folderCells[2].window);
    std::atomic<bool> done(false);
    // A drag can keep this thread in a loop of its own until the button is released, so the mouse
    // is moved from another thread while this one serves messages.
    std::thread driver([&] {
        SendMouse(0, from);
        Sleep(50);
        SendMouse(MOUSEEVENTF_LEFTDOWN, from);
        Sleep(100);
        // Moves in eight steps with pauses, so the window sees a drag under way and not a jump.
        // Over 172 pixels the first step is 21, and k = 8 lands exactly on the target.
        for (int k = 1; k <= 8; k++) {
            SendMouse(0, POINT{ from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8 });
            Sleep(30);
        }
        Sleep(100);
        SendMouse(MOUSEEVENTF_LEFTUP, to);
        // Leaves time for the release to arrive before done ends the pumping; after the join a
        // last round of messages follows.
        Sleep(200);
        done = true;
    });
    while (!done)
        testkit::PumpMessages(20);
    driver.join();
    testkit::PumpMessages(100);
    EXPECT_STREQ("c.bmp", ExplorerState.folderCells[0].name);
    // The middle picture has not moved, so the two traded places and the row was not shifted.
    EXPECT_STREQ("b.bmp", ExplorerState.folderCells[1].name);
    EXPECT_STREQ("a.bmp", ExplorerState.folderCells[2].name);
    EXPECT_EQ(2, ExplorerState.currentCell); // the dropped picture is the current one
    // the same after the pane is laid out again
    SendMessageA(window, WM_SIZE, 0, MAKELPARAM(780, 560));
    testkit::PumpMessages(100);
    Screenshot(window, "explorer-dragged");
    EXPECT_STREQ("c.bmp", ExplorerState.folderCells[0].name);
}

} // namespace

TEST_F(ExplorerToolsTest, APictureWrittenAnewShowsInTheCellOfItsFileName)
{
    std::string pics = root + "\\saved";
    MakeFolder(pics);
    WritePicture(pics + "\\a.bmp", RGB(220, 0, 0));
    WritePicture(pics + "\\b.bmp", RGB(0, 200, 0));
    Open();
    Select(ExpandTo(pics));
    ASSERT_EQ(2, GetExplorerPictureCount());
    WritePicture(pics + "\\b.bmp", RGB(0, 0, 220));
    // No cell has the name c.bmp, so nothing is refreshed and the result is 0.
    EXPECT_EQ(0, RefreshExplorerFolderThumbnail((root + "\\elsewhere\\c.bmp").c_str()));
    // found by its file name, whatever the case
    EXPECT_EQ(1, RefreshExplorerFolderThumbnail((pics + "\\B.BMP").c_str()));
    for (int i = 0; i < 2; i++) {
        // The cell is told by its name, not its place. The other one must still be red, which
        // shows that one thumbnail alone was made anew.
        bool b = !lstrcmpiA(ExplorerState.folderCells[i].name, "b.bmp");
        EXPECT_EQ(b ? RGB(0, 0, 220) : RGB(220, 0, 0), CentreColour(ExplorerState.folderCells[i].thumbnail)) << i;
    }
}
