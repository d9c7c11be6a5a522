// The layout library: defaults by layout type, group listings and names, user layout numbering, the
// remembered choice, and LAYOUTLISTDLG driven for real (choosing, marking, deleting after the question).
#include "AlbumStoreFixture.h"
#include "TestKit.h"
#include "AlbumFolder.h"
#include "AlbumFrameCount.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumStoreHost.h"
#include "PageLayoutLibrary.h"
#include "AlbumItemFiles.h"
#include "LayoutLibrary.h"
#include "LayoutListDialog.h"
#include "LayoutLibraryIds.h"
#include "DesignStringIds.h"
#include "PageLayoutFile.h"
#include "PageLayoutFormat.h"
#include "ProgramState.h"
#include <algorithm>
#include <functional>
#include <stdio.h>
#include <string.h>

namespace {

// In the order the dialog lists them: the second underscore sorts before the letter d, so
// "_def0000.zll" comes last. The dialog test relies on this when it clicks the second cell and
// expects "__def001.zll".
const char* const kBuiltins[] = { "__def000.zll", "__def001.zll", "__def002.zll", "__def003.zll",
                                  "__def004.zll", "__def005.zll", "_def0000.zll" };

std::string BuiltLayout(const char* name)
{
    // Tests install layouts from this folder and also read the expected bytes from it, so they
    // compare with the files as built.
    return std::string(ZELMIO_TEST_BUILD_DIR) + "\\layouts\\" + name;
}

// Reads the 32-bit frame count stored at byte 16. A file shorter than 20 bytes gives -1, which the
// caller's check for a positive count catches.
int32_t StoredFrameCount(const std::string& file)
{
    int32_t n = -1;
    if (file.size() >= 20)
        memcpy(&n, file.data() + 16, 4);
    return n;
}

class LayoutLibraryTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        // The library folder sits beside the profile file. It is not created here, so a test that
        // calls neither InstallBuiltins nor PutFile runs without a library.
        library_ = root_ + "\\install\\LList";
        lstrcpynA(ProgramState.ProfilePath, (root_ + "\\install\\Profile.dat").c_str(), MAX_PATH);
    }
    void InstallBuiltins()
    {
        // CreateDirectoryA makes one level at a time, so the library has to come before its group
        // folder.
        CreateDirectoryA(library_.c_str(), nullptr);
        CreateDirectoryA((library_ + "\\000").c_str(), nullptr);
        for (const char* name : kBuiltins)
            ASSERT_TRUE(CopyFileA(BuiltLayout(name).c_str(), (library_ + "\\000\\" + name).c_str(), FALSE));
        ASSERT_TRUE(
            CopyFileA(BuiltLayout("name.ini").c_str(), (library_ + "\\000\\name.ini").c_str(), FALSE));
    }
    // Puts a file into the library and creates its folder first. "user\USER0000.zll" creates the
    // library and its user folder; for "loose.zll" the folder is the library itself. The results
    // of creating folders are ignored because they may exist already. The default content is
    // enough for tests that only look at names.
    void PutFile(const std::string& relative, const std::string& bytes = "x")
    {
        std::string path = library_ + "\\" + relative;
        std::string folder = path.substr(0, path.rfind('\\'));
        CreateDirectoryA(library_.c_str(), nullptr);
        CreateDirectoryA(folder.c_str(), nullptr);
        ASSERT_TRUE(WriteAll(path, bytes));
    }
    std::string library_;
};

TEST(LayoutDefaults, EachLayoutTypeHasItsFileAndFontRule)
{
    struct Row {
        int type;
        const char* file;
        // Whether the frames' fonts are to be replaced by the album's page-text font.
        int resetFonts;
    } rows[] = {
        { 0, "__def003.zll", 1 }, { 1, "__def004.zll", 1 },  { 2, "__def005.zll", 1 },
        { 3, "__def002.zll", 1 }, { 4, "__def001.zll", 1 },  { 5, "__def000.zll", 1 },
        { 6, "__def005.zll", 1 }, { 7, nullptr, 0 },         { 8, "_def0000.zll", 0 },
        { 9, "_def0000.zll", 0 }, { -1, "_def0000.zll", 0 },
    };
    for (const Row& row : rows) {
        // Starts at -1, so a call that leaves the flag unset fails even where 0 is expected.
        int reset = -1;
        const char* file = DefaultLayoutForType(row.type, &reset);
        if (row.file)
            EXPECT_STREQ(row.file, file) << row.type;
        else
            EXPECT_EQ(nullptr, file) << row.type;
        EXPECT_EQ(row.resetFonts, reset) << row.type;
    }
}

TEST_F(LayoutLibraryTest, DefaultLayoutsAreInstalledByType)
{
    InstallBuiltins();
    char pageCfg[MAX_PATH];

    // type 5: __def000 with the album's page-text font in every frame
    AlbumRecord* album = AddAlbum(8);
    MakeEmptyFrames(album, 8, 4);
    album->layoutType = 5;
    lstrcpyA(album->AbmTxtF.lfFaceName, "TestFace");
    album->AbmTxtF.lfHeight = 33;
    InstallDefaultPageLayout(album);
    GetAlbumPageCfgPath(album, pageCfg);
    std::string want = ReadAll(BuiltLayout("__def000.zll"));
    EXPECT_EQ(want, ReadAll(pageCfg));
    // The type becomes 7 once the layout is the album's own, so a later call finds the page file
    // and leaves it alone.
    EXPECT_EQ(7, album->layoutType);
    EXPECT_EQ(1, album->layoutLock);
    EXPECT_EQ(1, album->DspIco);
    int n = StoredFrameCount(want);
    // A count of 0 would divide by zero in the next check.
    ASSERT_GT(n, 0);
    // The album's frames must fill whole copies of the layout; the number itself may differ from
    // the 8 it began with.
    EXPECT_EQ(0, album->frameCount % n);
    for (int i = 0; i < album->frameCount; i++) {
        EXPECT_STREQ("TestFace", album->items[i].frameSpec.font.faceName) << i;
        EXPECT_EQ(33, album->items[i].frameSpec.font.height) << i;
    }

    // type 9: _def0000 and the frames keep their own fonts
    AlbumRecord* other = AddAlbum(8);
    MakeEmptyFrames(other, 8, 4);
    other->layoutType = 9;
    lstrcpyA(other->AbmTxtF.lfFaceName, "TestFace");
    InstallDefaultPageLayout(other);
    GetAlbumPageCfgPath(other, pageCfg);
    EXPECT_EQ(ReadAll(BuiltLayout("_def0000.zll")), ReadAll(pageCfg));
    EXPECT_EQ(7, other->layoutType);
    // The font name is set on this album too, so a reset made by mistake would show up in a frame.
    for (int i = 0; i < other->frameCount; i++)
        EXPECT_STRNE("TestFace", other->items[i].frameSpec.font.faceName) << i;

    // type 7 with its own PageCfg: left alone; without one: the default is copied
    WriteAll(pageCfg, "own layout");
    InstallDefaultPageLayout(other);
    EXPECT_EQ("own layout", ReadAll(pageCfg));
    // Type 7 has no default file in the table above, yet without a page file the album still gets
    // one: "__def003.zll", the same as for type 0.
    DeleteFileA(pageCfg);
    InstallDefaultPageLayout(other);
    EXPECT_EQ(ReadAll(BuiltLayout("__def003.zll")), ReadAll(pageCfg));
}

TEST_F(LayoutLibraryTest, WithoutTheLibraryTheAlbumStillBecomesItsOwnLayout)
{
    AlbumRecord* album = AddAlbum(8);
    MakeEmptyFrames(album, 8, 4);
    album->layoutType = 3;
    // The frame rectangles are kept to show that a failed copy does not move any frame.
    std::vector<Srect> before;
    for (int i = 0; i < 8; i++)
        before.push_back(album->items[i].frameSpec.frame);
    InstallDefaultPageLayout(album);
    char pageCfg[MAX_PATH];
    GetAlbumPageCfgPath(album, pageCfg);
    EXPECT_FALSE(Exists(pageCfg));
    EXPECT_EQ(7, album->layoutType);
    EXPECT_EQ(1, album->layoutLock);
    EXPECT_EQ(1, album->DspIco);
    ASSERT_EQ(8, album->frameCount);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(0, memcmp(&before[i], &album->items[i].frameSpec.frame, sizeof(Srect))) << i;
    char path[MAX_PATH];
    // The buffer is not set beforehand, so the empty string checked next has to come from the call
    // itself.
    EXPECT_EQ(0, GetDefaultLayoutPath(path));
    EXPECT_STREQ("", path);
}

TEST_F(LayoutLibraryTest, GroupsAndTheirFilesAreListedSortedWithTheirNames)
{
    // Written in reverse order: the listing has to put A.zll before b.zll.
    PutFile("travel\\b.zll");
    PutFile("travel\\A.zll");
    // A group's display name comes from key 0 of the section "name" in its name.ini.
    PutFile("travel\\name.ini", "[name]\r\n0=\x97\xb7\x8d\x73\r\n"); // 旅行
    PutFile("user\\USER0000.zll");
    // A folder without layouts: it lists no files and is left out of the groups below.
    PutFile("empty\\readme.txt");
    // A layout directly in the library belongs to the group named ".".
    PutFile("loose.zll");
    char* list = nullptr;
    int count = -1;
    char name[256];
    ASSERT_EQ(2, ListLayoutFiles(&list, &count, "travel", name));
    EXPECT_EQ(2, count);
    EXPECT_EQ(library_ + "\\travel\\A.zll", std::string(list));
    // The list is one block of slots of MAX_PATH bytes, so entry i starts at i * MAX_PATH. The
    // caller frees the whole block once.
    EXPECT_EQ(library_ + "\\travel\\b.zll", std::string(list + MAX_PATH));
    EXPECT_STREQ("\x97\xb7\x8d\x73", name);
    FreePtr(&list);

    // The list and the count may both be null when just the number of files and the group's name
    // are wanted.
    ASSERT_EQ(1, ListLayoutFiles(nullptr, nullptr, ".", name));
    EXPECT_EQ(ProgramText(IDS_OTHER_LAYOUTS), name);
    EXPECT_EQ(std::string("\x82\xbb\x82\xcc\x91\xbc"), name); // その他 in CP932
    // The user group has no name.ini here, so its name comes from the program's own texts.
    ListLayoutFiles(nullptr, nullptr, "user", name);
    EXPECT_EQ(ProgramText(IDS_USER_LAYOUTS), name);
    // An empty group returns 0 with a null list and an empty name, so there is nothing to free.
    EXPECT_EQ(0, ListLayoutFiles(&list, &count, "empty", name));
    EXPECT_EQ(nullptr, list);
    EXPECT_STREQ("", name);

    char* groups = nullptr;
    // The named folders come first and the loose layouts last. Callers that select a group by its
    // index depend on this order.
    ASSERT_EQ(3, ListLayoutGroups(&groups));
    EXPECT_STREQ("travel", groups);
    EXPECT_STREQ("user", groups + MAX_PATH);
    EXPECT_STREQ(".", groups + 2 * MAX_PATH);
    FreePtr(&groups);
}

TEST_F(LayoutLibraryTest, UserLayoutsTakeTheFirstFreeNumber)
{
    PutFile("user\\USER0000.zll");
    PutFile("user\\USER0002.zll");
    char path[MAX_PATH];
    // Numbers 0 and 2 are taken, so the gap at 1 is filled rather than 3 being used.
    ASSERT_TRUE(NextUserLayoutPath((library_ + "\\user").c_str(), path));
    EXPECT_EQ(library_ + "\\user\\USER0001.zll", std::string(path));
}

TEST_F(LayoutLibraryTest, SavingASpreadNeedsItsWindowAndWritesTheNextUserLayout)
{
    AlbumRecord* album = AddAlbum(8);
    MakeEmptyFrames(album, 8, 4);
    EXPECT_EQ(0, SaveSpreadAsUserLayout(album)); // no window
    // The refused save must not leave an empty library folder behind.
    EXPECT_FALSE(Exists(library_));

    album->window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 460, nullptr, nullptr,
                                    nullptr, nullptr);
    // A window alone is not enough: while the front cover is shown the save is refused.
    album->frontCoverShown = 1;
    EXPECT_EQ(0, SaveSpreadAsUserLayout(album));
    album->frontCoverShown = 0;
    // With number 0 taken, the saved spread has to go to USER0001.zll and leave this file alone.
    PutFile("user\\USER0000.zll");
    {
        MessageBoxWatcher boxes;
        EXPECT_EQ(1, SaveSpreadAsUserLayout(album));
        testkit::PumpMessages(100);
        EXPECT_TRUE(boxes.Saw(IDS_LAYOUT_SAVED));
    }
    std::string file = ReadAll(library_ + "\\user\\USER0001.zll");
    PageLayoutImage image;
    ASSERT_TRUE(ParsePageLayout((const uint8_t*)file.data(), file.size(), &image));
    // The file holds the 4 frames of one spread, not the album's 8.
    EXPECT_EQ(4, image.frameCount);
    EXPECT_TRUE(image.recordsComplete);
    // The window belongs to the test. The handle is cleared with it, so that nothing uses a
    // destroyed window through the album.
    DestroyWindow(album->window);
    album->window = nullptr;
}

TEST_F(LayoutLibraryTest, TheChoiceIsRememberedByNameAndFolder)
{
    // This file is never created: saving the choice takes the last two parts of the path, the name
    // and the folder, and does not need the layout to exist.
    std::string chosen = library_ + "\\user\\USER0003.zll";
    ASSERT_EQ(1, SaveLayoutChoice(chosen.c_str()));
    char text[MAX_PATH];
    GetPrivateProfileStringA("Layout", "Name", "", text, MAX_PATH, ProgramState.ProfilePath);
    EXPECT_STREQ("USER0003.zll", text);
    GetPrivateProfileStringA("Layout", "Dir", "", text, MAX_PATH, ProgramState.ProfilePath);
    EXPECT_STREQ("user", text);
}

TEST(BuiltinLayouts, PreviewsAreJpeg2000FilesOurReaderDecodes)
{
    for (const char* name : kBuiltins) {
        std::string path = BuiltLayout(name);
        std::string file = ReadAll(path);
        PageLayoutImage image;
        ASSERT_TRUE(ParsePageLayout((const uint8_t*)file.data(), file.size(), &image)) << name;
        // Makes sure that the 12 bytes compared next are there.
        ASSERT_GE(image.previewSize, 12u) << name;
        // the JP2 signature box
        EXPECT_EQ(0, memcmp(image.preview, "\0\0\0\x0cjP  \r\n\x87\n", 12)) << name;
        void* dib = ReadLayoutPreview(path.c_str());
        ASSERT_NE(nullptr, dib) << name;
        SIZE size;
        GetDibSize(dib, &size);
        EXPECT_EQ(192, size.cx) << name;
        EXPECT_EQ(137, size.cy) << name;
        FreePtr(&dib);
    }
}

// --- the dialog ---

using Driver = testkit::ScriptThread;

// Passed through EnumWindows by address: control goes in, and found comes back.
struct FindDialog {
    int control;
    HWND found;
};

BOOL CALLBACK FindOwnDialog(HWND window, LPARAM lp)
{
    FindDialog* find = (FindDialog*)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[32];
    GetClassNameA(window, cls, sizeof(cls));
    // A dialog counts if it belongs to this process, is visible and has the system's dialog class.
    // With a control given it must contain that control. With 0 it must not contain the group
    // list, so that a message box in front of the layout dialog is not mixed up with it.
    if (pid == GetCurrentProcessId() && IsWindowVisible(window) && lstrcmpA(cls, "#32770") == 0 &&
        (find->control ? GetDlgItem(window, find->control) != nullptr
                       : GetDlgItem(window, IDC_LAYOUT_GROUP) == nullptr)) {
        find->found = window;
        // Stops the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

// control 0: a dialog without the layout dialog's controls (a message box)
HWND WaitForOwnDialog(int control, int timeoutMs)
{
    // Looks again every 20 ms and gives null once the time is up; the drivers then return early
    // and leave their results at the starting values.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        FindDialog find = { control, nullptr };
        EnumWindows(FindOwnDialog, (LPARAM)&find);
        if (find.found)
            return find.found;
        Sleep(20);
    }
    return nullptr;
}

// What one look at the layout dialog finds: the window that scrolls and its visible cells in
// enumeration order.
struct Catalogue {
    HWND window = nullptr;
    std::vector<HWND> cells;
};

// EnumChildWindows also visits children of children, so the cells are found from the dialog
// although they lie deeper. Returning TRUE keeps it going to the end.
BOOL CALLBACK CollectCell(HWND child, LPARAM lp)
{
    char cls[64];
    GetClassNameA(child, cls, sizeof(cls));
    Catalogue* catalogue = (Catalogue*)lp;
    if (lstrcmpA(cls, "PLOV_LLCLG_WND") == 0)
        catalogue->window = child;
    else if (lstrcmpA(cls, "PLOV_LLCLGTN_WND") == 0 && IsWindowVisible(child))
        catalogue->cells.push_back(child);
    return TRUE;
}

// The cells once count of them stay the same for 200 ms: while a group is switched
// the old cells go one by one, and a moment may show count of them.
Catalogue WaitForCells(HWND dialog, size_t count)
{
    Catalogue catalogue, last;
    int same = 0;
    for (int i = 0; i < 1500; i++) { // up to 30 s on a loaded machine
        catalogue = Catalogue();
        EnumChildWindows(dialog, CollectCell, (LPARAM)&catalogue);
        // A different count or a different set of window handles starts the counting again. After
        // the first match, ten more equal looks 20 ms apart are needed.
        same = catalogue.cells.size() == count && catalogue.cells == last.cells ? same + 1 : 0;
        if (same == 10)
            break;
        last = catalogue;
        Sleep(20);
    }
    // After a timeout this is simply the last state seen, so callers that index the cells check
    // the number first.
    return catalogue;
}

void SelectGroup(HWND dialog, int index)
{
    SendDlgItemMessageA(dialog, IDC_LAYOUT_GROUP, CB_SETCURSEL, (WPARAM)index, 0);
    // CB_SETCURSEL does not notify the parent, so the change has to be reported by hand. It is
    // posted because leaving a group with marked layouts opens a question, and a sent message
    // would not return until that is answered.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LAYOUT_GROUP, CBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, IDC_LAYOUT_GROUP));
}

// Waits for a message box, copies its text and then presses the button with the given id. Without
// a box the text stays empty, and the caller's search in it fails. It then waits up to 5 seconds
// for the box to go, so the next search cannot find it again.
void AnswerBox(int answer, std::string* text)
{
    HWND box = WaitForOwnDialog(0, 30000);
    if (!box)
        return;
    *text = testkit::MessageBoxText(box);
    PostMessageA(box, WM_COMMAND, answer, 0);
    for (int i = 0; i < 250 && IsWindow(box); i++)
        Sleep(20);
}

std::string PngShot(HWND window, const std::string& name)
{
    // Everything is painted again before the picture is taken, including the child windows.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    return testkit::SaveScreenshot(window, name);
}

TEST_F(LayoutLibraryTest, TheDialogShowsTheBuiltInsAndChoosesOne)
{
    InstallBuiltins();
    // These are declared before the driver, which refers to them, so they are destroyed after it
    // even if the test is left early.
    int rows = -1, scrollMin = -1, scrollMax = -1;
    bool deleteEnabled = true;
    std::vector<std::string> groups;
    Driver driver([&] {
        HWND dialog = WaitForOwnDialog(IDC_LAYOUT_GROUP, 30000);
        if (!dialog)
            return;
        Catalogue catalogue = WaitForCells(dialog, 7);
        HWND combo = GetDlgItem(dialog, IDC_LAYOUT_GROUP);
        for (int i = 0; i < (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); i++) {
            char text[260];
            SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
            groups.push_back(text);
        }
        deleteEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_LAYOUT_DELETE)) != 0;
        std::vector<int> tops;
        // Cells of one row share their top edge, so the number of different tops is the number of
        // rows: seven cells in threes give 3.
        for (HWND cell : catalogue.cells) {
            RECT r;
            GetWindowRect(cell, &r);
            if (std::find(tops.begin(), tops.end(), (int)r.top) == tops.end())
                tops.push_back(r.top);
        }
        rows = (int)tops.size();
        if (catalogue.window)
            GetScrollRange(catalogue.window, SB_VERT, &scrollMin, &scrollMax);
        // The second cell is "__def001.zll", the path expected below.
        if (catalogue.cells.size() > 1)
            SendMessageA(catalogue.cells[1], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        testkit::PumpMessages(50);
        PngShot(dialog, "layout-list-builtins");
        PostMessageA(dialog, WM_COMMAND, IDC_LAYOUT_CHOOSE, 0);
    });
    char path[MAX_PATH] = "";
    EXPECT_EQ(1, ShowLayoutListDialog(nullptr, path));
    EXPECT_EQ(library_ + "\\000\\__def001.zll", std::string(path));
    EXPECT_EQ(3, rows); // seven previews, three to a row
    // The built-in group is the one shown first, and nothing in it can be deleted.
    EXPECT_FALSE(deleteEnabled);
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ("\x95\x57\x8f\x80", groups[0]); // 標準, from the built-in group's name.ini
    // This group is listed although no loose layout was put into the library.
    EXPECT_EQ(ProgramText(IDS_OTHER_LAYOUTS), groups[1]);
    EXPECT_EQ(0, scrollMin);
    EXPECT_EQ(0, scrollMax); // three rows fit
}

TEST_F(LayoutLibraryTest, ScrollingStepsByCellsAndStopsAtTheLastRow)
{
    InstallBuiltins();
    std::string layout = ReadAll(BuiltLayout("__def002.zll"));
    // Eleven layouts make four rows of three, one more than fits.
    for (int i = 0; i < 11; i++) {
        char name[32];
        snprintf(name, sizeof(name), "user\\USER%04d.zll", i);
        PutFile(name, layout);
    }
    PutFile("user\\USER0011.zll", "not a layout"); // no preview, no cell
    int scrollMax = -1, cellHeight = 0, afterPage = -1, afterLine = -1, afterEnd = -1, afterTop = -1;
    int firstTopBefore = 0, firstTopAfter = 0;
    Driver driver([&] {
        HWND dialog = WaitForOwnDialog(IDC_LAYOUT_GROUP, 30000);
        if (!dialog)
            return;
        WaitForCells(dialog, 7);
        SelectGroup(dialog, 1);
        Catalogue user = WaitForCells(dialog, 11);
        if (user.cells.size() != 11 || !user.window)
            return;
        int min;
        GetScrollRange(user.window, SB_VERT, &min, &scrollMax);
        RECT r;
        GetWindowRect(user.cells[0], &r);
        cellHeight = r.bottom - r.top;
        firstTopBefore = r.top;
        // A page moves by one cell height, or by the whole range if that is smaller.
        SendMessageA(user.window, WM_VSCROLL, SB_PAGEDOWN, 0);
        afterPage = GetScrollPos(user.window, SB_VERT);
        GetWindowRect(user.cells[0], &r);
        firstTopAfter = r.top;
        // A line is a tenth of a cell height and does not go below 0. With a cell of 150 and a
        // range of 120, a page down goes to 120 and a line up then to 105.
        SendMessageA(user.window, WM_VSCROLL, SB_LINEUP, 0);
        afterLine = GetScrollPos(user.window, SB_VERT);
        // Far beyond the range, so the position has to stop at the maximum.
        SendMessageA(user.window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30000), 0);
        afterEnd = GetScrollPos(user.window, SB_VERT);
        PngShot(dialog, "layout-list-scrolled");
        SendMessageA(user.window, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
        afterTop = GetScrollPos(user.window, SB_VERT);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    char path[MAX_PATH] = "";
    // Closing the window also returns 1, so the return value alone does not tell whether a layout
    // was chosen.
    EXPECT_EQ(1, ShowLayoutListDialog(nullptr, path));
    ASSERT_GT(cellHeight, 0);
    EXPECT_GT(scrollMax, 0); // four rows do not fit
    // Three rows fit, so the fourth adds at most its own height and 8 pixels to the range.
    EXPECT_LE(scrollMax, cellHeight + 8);
    EXPECT_EQ(std::min(cellHeight, scrollMax), afterPage);
    EXPECT_EQ(firstTopBefore - afterPage, firstTopAfter); // the cells moved with the position
    EXPECT_EQ(std::max(0, afterPage - cellHeight / 10), afterLine);
    EXPECT_EQ(scrollMax, afterEnd);
    EXPECT_EQ(0, afterTop);
}

TEST_F(LayoutLibraryTest, MarkedLayoutsGoOnlyAfterYesAndNeverTheOneInUse)
{
    InstallBuiltins();
    std::string layout = ReadAll(BuiltLayout("__def004.zll"));
    PutFile("user\\USER0000.zll", layout);
    PutFile("user\\USER0001.zll", layout);
    PutFile("user\\USER0002.zll", layout);
    std::string asked, askedAgain;
    bool chooseIgnored = false;
    Driver driver([&] {
        HWND dialog = WaitForOwnDialog(IDC_LAYOUT_GROUP, 30000);
        if (!dialog)
            return;
        WaitForCells(dialog, 7);
        SelectGroup(dialog, 1); // "user"
        Catalogue user = WaitForCells(dialog, 3);
        if (user.cells.size() != 3)
            return;
        // USER0001 is in use: marking it does nothing; USER0000 is marked
        SendMessageA(user.cells[1], WM_LBUTTONDOWN, MK_LBUTTON, 0);
        // The delete command just marks the selected layout; the file goes later, after the
        // question.
        SendMessageA(dialog, WM_COMMAND, IDC_LAYOUT_DELETE, 0);
        SendMessageA(user.cells[0], WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(dialog, WM_COMMAND, IDC_LAYOUT_DELETE, 0);
        // a marked entry cannot be chosen
        SendMessageA(dialog, WM_COMMAND, IDC_LAYOUT_CHOOSE, 0);
        chooseIgnored = IsWindow(dialog) != 0;
        testkit::PumpMessages(50);
        PngShot(dialog, "layout-list-user-marked");
        // leaving the group asks; no keeps the file
        SelectGroup(dialog, 0);
        // Answering no keeps all three files, as the three cells counted on the way back show.
        AnswerBox(IDNO, &asked);
        WaitForCells(dialog, 7);
        SelectGroup(dialog, 1);
        user = WaitForCells(dialog, 3);
        if (user.cells.size() != 3)
            return;
        // USER0000 is selected and marked afresh, and this time the question is answered with yes.
        SendMessageA(user.cells[0], WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(dialog, WM_COMMAND, IDC_LAYOUT_DELETE, 0);
        // Posted, because closing with a marked layout asks first, and this thread has to be free
        // to answer.
        PostMessageA(dialog, WM_COMMAND, IDC_LAYOUT_CLOSE, 0);
        AnswerBox(IDYES, &askedAgain);
    });
    std::string current = library_ + "\\user\\USER0001.zll";
    char path[MAX_PATH];
    // The path goes in as the layout in use and would come back as the chosen one. It protects
    // USER0001 from being marked.
    lstrcpynA(path, current.c_str(), MAX_PATH);
    EXPECT_EQ(1, ShowLayoutListDialog(nullptr, path));
    EXPECT_EQ(current, std::string(path)); // closed: unchanged
    EXPECT_TRUE(chooseIgnored);
    EXPECT_NE(std::string::npos, asked.find(ProgramText(IDS_DELETE_DESIGN_QUESTION)));
    EXPECT_NE(std::string::npos, askedAgain.find(ProgramText(IDS_DELETE_DESIGN_QUESTION)));
    EXPECT_FALSE(Exists(library_ + "\\user\\USER0000.zll"));
    EXPECT_TRUE(Exists(library_ + "\\user\\USER0001.zll"));
    EXPECT_TRUE(Exists(library_ + "\\user\\USER0002.zll"));
}

TEST_F(LayoutLibraryTest, AnEmptyLibraryEndsTheDialogWithItsMessage)
{
    // The library and a group folder exist, but there is no layout in them, which counts as empty.
    PutFile("user\\notes.txt");
    std::string text;
    // The driver has to start before the call, which does not return until the message box is
    // answered.
    Driver driver([&] { AnswerBox(IDOK, &text); });
    char path[MAX_PATH] = "";
    EXPECT_EQ(1, ShowLayoutListDialog(nullptr, path));
    EXPECT_STREQ("", path);
    EXPECT_NE(std::string::npos, text.find(ProgramText(IDS_NO_LAYOUTS)));
}

} // namespace
