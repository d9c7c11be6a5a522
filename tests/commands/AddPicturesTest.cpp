// Adding pictures from a folder through the picture chooser, and from camera cards: the target
// album made ready, the chooser's modes, the card rules over scratch trees and cards mapped as
// drive letters of the prefix.
#include "../bookshelf/ShelfTestSupport.h"
#include "TestKit.h"
#include "AddPictures.h"
#include "AlbumCommandTargets.h"
#include "MemoryCardImport.h"
#include "NewPictures.h"
#include "NewPictureIds.h"
#include "AlbumCreation.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "AlbumMaintenanceIds.h"
#include "AlbumTableStartup.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "CommandIds.h"
#include "CommandFileJobs.h"
#include "CommandLine.h"
#include "AppMessages.h"
#include "ChooserCatalogue.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "FolderWalk.h"
#include "FileKinds.h"
#include "ProfileWriters.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "ShelfHost.h"
#include "ScannerLaunchHost.h"
#include "ScannerButtonJob.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonMedia.h"
#include "TestScannerPlan.h"
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace shelf_test;

namespace {

// Makes a flat 32 x 24 picture. The DIB is freed whether or not saving worked, and a failure of
// either step returns false.
bool SaveJpeg(const std::string& path, COLORREF colour)
{
    void* dib = CreateDib(32, 24, 24, colour);
    bool ok = dib && SaveDibWithJFIF(path.c_str(), dib, 80);
    FreePtr(&dib);
    return ok;
}

std::string ReadAll(const std::string& path)
{
    return testkit::ReadFileBytes(path);
}

// Returns -1 for an album whose items are not loaded, so that it cannot be confused with a loaded
// album that has no pictures.
int FilledFrames(AlbumRecord* album)
{
    if (!album->items)
        return -1;
    int n = 0;
    for (int i = 0; i < album->frameCount; i++)
        n += IsItemFilled(album, i);
    return n;
}

// A set drops order and duplicates; tests that care about order look at the frames themselves. An
// album without loaded items gives an empty set.
std::set<std::string> ItemNames(AlbumRecord* album)
{
    std::set<std::string> names;
    for (int i = 0; album->items && i < album->frameCount; i++)
        if (IsItemFilled(album, i))
            names.insert(album->items[i].name);
    return names;
}

// The job advances through the window's messages, so waiting means pumping them. A non-null paths
// marks a job under way. After 20 seconds the wait simply ends and the caller's expectations
// report what is missing.
void WaitForInsertion()
{
    DWORD end = GetTickCount() + 20000;
    // The messages are pumped once before the first check, and the signed difference stays correct
    // when the tick count wraps.
    do
        testkit::PumpMessages(50);
    while (InsertFilesJob.paths && (int)(end - GetTickCount()) > 0);
    testkit::PumpMessages(100);
}

// Gives each test its own copy of the installation, a loaded shelf with its window, and a folder
// for source pictures. Program state and host hooks are global, so both ends of a test put them
// back to a known value.
class AddPicturesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Static, because the fixture object is new for each test while the folder number must go
        // on counting.
        static int n;
        root = testkit::CopyInstallFolder("add-pictures-" + std::to_string(++n));
        UseShelfWindowState(root, "ADDPICTEST_itiran");
        CreateDirectoryA(ProgramState.TempFolder, nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_ALBUM], "ADDPICTEST_album");
        // Options left over from another test would change how pictures are added, so they start
        // from zero.
        ProgramState.WizardRunning = 0;
        ProgramOptions.Link = 0;
        ProgramOptions.Jpeg = 0;
        BookshelfHost.CreateMainWindow = nullptr;
        BookshelfHost.RunCommandFileJob = nullptr;
        // Lets folder walks recognise the shelf's own data, which must not be added as source
        // pictures.
        FolderWalkHost.IsInDataFolder = IsInShelfDataFolder;
        ASSERT_TRUE(MakeFolder(root + "\\data"));
        ASSERT_EQ(1, InitBookshelves());
        LoadActiveBookshelf(0);
        window = CreateBookshelfWindow();
        ASSERT_NE(nullptr, window);
        testkit::PumpMessages(200);
        // Lies beside the installation, not inside it, so the pictures are not part of the shelf's
        // data.
        pictures = root + "-pictures";
        ASSERT_TRUE(MakeFolder(pictures));
    }
    void TearDown() override
    {
        // a job a failed test left behind must not refuse the next one's
        if (InsertFilesJob.paths) {
            // The timer must be stopped and the paths freed before the memset, which wipes the
            // timer's id and the pointer.
            if (InsertFilesJob.timer)
                KillTimer(ProgramState.BookshelfWindow, InsertFilesJob.timer);
            FreePtr(&InsertFilesJob.paths);
            memset(&InsertFilesJob, 0, sizeof(InsertFilesJob));
        }
        BookshelfHost.RunCommandFileJob = nullptr;
        // The album windows go before the shelf window. IsWindow passes over handles whose window
        // a test has already closed.
        for (int i = 0; i < AlbumTable.count; i++)
            if (AlbumTable.records[i].window && IsWindow(AlbumTable.records[i].window))
                DestroyWindow(AlbumTable.records[i].window);
        if (window && IsWindow(window))
            DestroyWindow(window);
        MSG msg;
        // Empties the queue, so messages of this test's windows do not reach the next test.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
        ResetAlbumCount();
        FolderWalkHost.IsInDataFolder = nullptr;
    }
    // A folder of n small JPEG files p0.jpg ... under pictures.
    std::string PictureFolder(const std::string& name, int n)
    {
        std::string folder = pictures + "\\" + name;
        EXPECT_TRUE(MakeFolder(folder));
        // The red part differs from file to file; from the seventh on it wraps, as RGB keeps one
        // byte: 40 * 7 = 280 becomes 24.
        for (int i = 0; i < n; i++)
            EXPECT_TRUE(SaveJpeg(folder + "\\p" + std::to_string(i) + ".jpg", RGB(40 * i, 90, 200)));
        return folder;
    }
    // Drives the picture chooser: waits for its list to show want entries, runs pick, presses id.
    int RunChooser(int command, AlbumRecord* album, int want, std::function<void(HWND)> pick, int press,
                   std::string* shot = nullptr)
    {
        // Stays -1 if the dialog does not appear, so the comparison at the end fails instead of
        // passing by accident.
        int listed = -1;
        // The script has to run beside the modal call below, which does not return until the
        // script has pressed a button.
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_PICTURES_LIST, 8000);
            if (!dialog)
                return;
            HWND list = GetDlgItem(dialog, IDC_PICTURES_LIST);
            DWORD end = GetTickCount() + 8000;
            // The list may still be filling when the dialog appears, so its count is polled for up
            // to 8 seconds. Surplus entries are noticed if they are there by then.
            while ((listed = (int)SendMessageA(list, LB_GETCOUNT, 0, 0)) < want &&
                   (int)(end - GetTickCount()) > 0)
                Sleep(50);
            if (pick)
                pick(dialog);
            if (shot) {
                // Gives the dialog time to repaint after the picks before it is captured.
                Sleep(300);
                Screenshot(dialog, *shot);
            }
            Press(dialog, press);
        });
        int result = AddFolderOrDriveToAlbum(window, album, -1, command);
        EXPECT_EQ(want, listed);
        return result;
    }
    std::string root, pictures;
    HWND window = nullptr;
};

std::string Repeat(const std::string& piece, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += piece;
    return s;
}

// The limit is 127 bytes. Of 65 double-byte characters, 63 fit in 126 bytes and the 127th would be
// half of the next, so the title ends one byte short. With one letter in front the same 63
// characters fill all 127.
TEST(AlbumTitleCut, LongNamesEndOnWholeCharacters)
{
    struct Case {
        std::string in;
        size_t want;
    } cases[] = {
        { std::string(130, 'a'), 127 },
        { std::string(127, 'a'), 127 },
        { "Trip", 4 },
        // 65 double-byte characters: 130 bytes, cut to 63 whole ones
        { Repeat("\x97\xb7", 65), 126 },
        // one ASCII letter first: the cut falls after 63 characters, never inside the 64th
        { "a" + Repeat("\x89\xd4", 65), 127 },
    };
    for (const Case& c : cases) {
        char text[MAX_PATH];
        lstrcpynA(text, c.in.c_str(), MAX_PATH);
        CutAlbumTitle(text);
        EXPECT_EQ(c.want, strlen(text)) << c.in.size();
        EXPECT_EQ(0, MakeCertainOfDBCS(text)) << "no half character left";
    }
}

TEST_F(AddPicturesTest, AFolderIntoANewAlbumNamesItAfterTheFolder)
{
    std::string trip = PictureFolder("Trip", 3);
    // The sub-folder's picture and the text file are decoys: neither may be listed or added, hence
    // the expected count of 3 below.
    ASSERT_TRUE(MakeFolder(trip + "\\deeper"));
    ASSERT_TRUE(SaveJpeg(trip + "\\deeper\\d.jpg", RGB(1, 2, 3)));
    ASSERT_TRUE(testkit::WriteFileBytes(trip + "\\notes.txt", "not a picture"));
    // The chooser starts in the folder stored under this key, which spares the script from
    // choosing one.
    WriteProfileText("common", "LoadSelDir", trip.c_str(), ProgramState.ProfilePath);
    std::string shot = "picture-chooser";
    // Nothing is picked before OK, so the chooser's initial mode, taking the whole folder, is what
    // gets tested.
    ASSERT_EQ(1, RunChooser(IDM_NEW_ALBUM_ADD_FOLDER, nullptr, 3, nullptr, IDOK, &shot));
    WaitForInsertion();
    ASSERT_EQ(1, AlbumTable.count);
    AlbumRecord* album = &AlbumTable.records[0];
    EXPECT_STREQ("Trip", album->title);
    // every picture of the folder, without its sub-folder (recursion starts off)
    EXPECT_EQ((std::set<std::string>{ "p0.jpg", "p1.jpg", "p2.jpg" }), ItemNames(album));
    // The index is read from disk as raw bytes, so these checks show that title and names were
    // stored, not merely held in memory.
    std::string index = ReadAll(AlbumFolder(0) + "\\MMalbum");
    EXPECT_NE(std::string::npos, index.find("Trip"));
    EXPECT_NE(std::string::npos, index.find("p2.jpg"));
    char remembered[MAX_PATH];
    ReadProfileText("common", "LoadSelDir", "", remembered, MAX_PATH, ProgramState.ProfilePath);
    char shortTrip[MAX_PATH];
    // The folder is remembered in its short form, so the expected path is converted before
    // comparing, and case is ignored.
    ASSERT_NE(0u, GetShortPathNameA(trip.c_str(), shortTrip, MAX_PATH));
    EXPECT_EQ(0, lstrcmpiA(shortTrip, remembered)) << remembered;
    // The default of 1 differs from the expected 0, so a missing entry fails the check.
    EXPECT_EQ(0, ReadProfileInt("common", "RecursiveSrch", 1, ProgramState.ProfilePath));
}

TEST_F(AddPicturesTest, ChosenPicturesGoIntoAnAlbumThatKeepsItsTitle)
{
    std::string flowers = PictureFolder("Flowers", 4);
    ASSERT_EQ(1, CreateAlbum(window, -1, 0));
    AlbumRecord* album = &AlbumTable.records[0];
    // Set in the record before the pictures arrive; the folder's name must not replace it, unlike
    // with a new album.
    lstrcpyA(album->title, "\x89\xd4"); // 花
    WriteProfileText("common", "LoadSelDir", flowers.c_str(), ProgramState.ProfilePath);
    ASSERT_EQ(1, RunChooser(
                     IDM_ADD_FOLDER, album, 4,
                     [](HWND dialog) {
                         // OK with nothing chosen is refused without a word
                         Press(dialog, IDC_PICTURES_SELECTED);
                         Sleep(200);
                         // If this OK were accepted, the dialog would close and the selections
                         // that follow would find no list.
                         Press(dialog, IDOK);
                         Sleep(300);
                         HWND list = GetDlgItem(dialog, IDC_PICTURES_LIST);
                         // The fourth picture is selected before the second; the comparison is
                         // with a set, so this test says nothing about their order.
                         SendMessageA(list, LB_SETSEL, TRUE, 3);
                         SendMessageA(list, LB_SETSEL, TRUE, 1);
                     },
                     IDOK));
    WaitForInsertion();
    // Fetched from the table again after messages have run, so the test does not depend on records
    // staying at the same address.
    album = &AlbumTable.records[0];
    EXPECT_STREQ("\x89\xd4", album->title);
    EXPECT_EQ((std::set<std::string>{ "p1.jpg", "p3.jpg" }), ItemNames(album));
}

TEST_F(AddPicturesTest, AllPicturesModeTakesNoSelectionAndCancelMakesNothing)
{
    std::string sea = PictureFolder("Sea", 2);
    WriteProfileText("common", "LoadSelDir", sea.c_str(), ProgramState.ProfilePath);
    // while every picture is taken the list is only for looking
    int selected = -1;
    // The call returns 1 for a cancelled chooser as well, so the album count at the end is what
    // shows that nothing was made.
    ASSERT_EQ(1, RunChooser(
                     IDM_NEW_ALBUM_ADD_FOLDER, nullptr, 2,
                     [&](HWND dialog) {
                         HWND list = GetDlgItem(dialog, IDC_PICTURES_LIST);
                         // Setting a selection by message sends no notification, so the
                         // LBN_SELCHANGE that a real click would cause is sent by hand afterwards.
                         SendMessageA(list, LB_SETSEL, TRUE, 0);
                         SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PICTURES_LIST, LBN_SELCHANGE),
                                      (LPARAM)list);
                         selected = (int)SendMessageA(list, LB_GETSELCOUNT, 0, 0);
                     },
                     IDCANCEL));
    EXPECT_EQ(0, selected);
    EXPECT_EQ(0, AlbumTable.count) << "a cancelled chooser makes no album";
}

// Called for each child window; lp carries the vector to fill, and returning TRUE keeps the
// enumeration going past other controls.
BOOL CALLBACK CollectCatalogueCell(HWND child, LPARAM lp)
{
    if (IsCatalogCellWindow(child))
        ((std::vector<HWND>*)lp)->push_back(child);
    return TRUE;
}

// The catalogue's cells in their order on the screen, once there are want of them.
std::vector<HWND> WaitForCells(HWND dialog, size_t want)
{
    std::vector<HWND> cells;
    // Polls for up to 10 seconds. If fewer cells turn up, those present are returned, and callers
    // must check the number before indexing.
    for (int i = 0; i < 500; i++) {
        cells.clear();
        EnumChildWindows(dialog, CollectCatalogueCell, (LPARAM)&cells);
        if (cells.size() >= want)
            break;
        Sleep(20);
    }
    // Lets the layout settle, then collects once more, as cells may have been added or moved since
    // the last pass.
    Sleep(200);
    cells.clear();
    EnumChildWindows(dialog, CollectCatalogueCell, (LPARAM)&cells);
    // Child windows are enumerated in stacking order, so they are sorted by top and then left edge
    // to get reading order.
    std::sort(cells.begin(), cells.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    return cells;
}

struct PopupSeen {
    std::string title;
    SIZE size;
};
// Global because the viewer hook is a plain function pointer with nowhere to carry a context. The
// test clears it before use.
std::vector<PopupSeen> Popups;
// Stands in for the viewer: it notes the title and the size of the DIB without opening a window or
// keeping the DIB's address.
int RecordViewerPopup(const char* title, const void* dib, int)
{
    PopupSeen seen = { title, {} };
    GetDibSize(dib, &seen.size);
    Popups.push_back(seen);
    return 1;
}

// Goes straight to the cell without moving the mouse, and returns after the cell has handled it.
// The point (5, 5) just has to lie inside the cell.
void Click(HWND cell, UINT msg = WM_LBUTTONDOWN)
{
    SendMessageA(cell, msg, MK_LBUTTON, MAKELPARAM(5, 5));
}

TEST_F(AddPicturesTest, TheThumbnailCatalogueTakesTheCellsInTheOrderTheyWerePicked)
{
    std::string park = PictureFolder("Park", 6);
    ASSERT_TRUE(testkit::WriteFileBytes(park + "\\notes.txt", "not a picture"));
    WriteProfileText("common", "LoadSelDir", park.c_str(), ProgramState.ProfilePath);
    // Makes the chooser open with thumbnails instead of the plain list.
    WriteProfileInt("common", "Showtn", 1, ProgramState.ProfilePath);
    ASSERT_EQ(1, CreateAlbum(window, -1, 0));
    Popups.clear();
    BookshelfHost.ShowViewerPopup = RecordViewerPopup;
    // The script only fills these variables; they are checked after the chooser has closed, so a
    // failing check cannot leave the modal dialog open.
    size_t cellCount = 0;
    bool listHidden = false, refusedEmpty = false;
    int pickedWhileAll = -1;
    RECT first = {}, sixth = {}, size = {};
    std::string tip;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_PICTURES_LIST, 8000);
        if (!dialog)
            return;
        std::vector<HWND> cells = WaitForCells(dialog, 6);
        cellCount = cells.size();
        listHidden = !IsWindowVisible(GetDlgItem(dialog, IDC_PICTURES_LIST));
        // Cancels instead of merely returning, because otherwise nothing would close the dialog.
        if (cells.size() < 6)
            return Press(dialog, IDCANCEL);
        GetClientRect(cells[0], &size);
        GetWindowRect(cells[0], &first);
        // With four cells a row, the sixth is the second of the second row, so its distance from
        // the first measures one column step and one row step together.
        GetWindowRect(cells[5], &sixth);
        char labels[CATALOG_TIP_LINES][CATALOG_TIP_TEXT_SIZE], values[CATALOG_TIP_LINES][CATALOG_TIP_TEXT_SIZE];
        if (GetCatalogCellTipText(cells[1], labels, values))
            tip = std::string(labels[0]) + "|" + values[0];
        // while every picture is taken a click picks nothing
        Click(cells[1]);
        // Read before the switch to chosen pictures, so it shows whether the click counted while
        // the whole folder was being taken.
        pickedWhileAll = FolderChooserResult.selectionCount;
        // A double click on the third cell should show p2.jpg through the hook, even in this mode.
        Click(cells[2], WM_LBUTTONDBLCLK);
        Press(dialog, IDC_PICTURES_SELECTED);
        Sleep(200);
        Press(dialog, IDOK); // nothing picked: refused without a word
        Sleep(300);
        refusedEmpty = IsWindowVisible(dialog) != 0;
        // The second click on cell 4 undoes the first, which leaves 3 and then 0. The album must
        // therefore begin with p3.jpg and p0.jpg, in that order and not in the folder's.
        for (int i : { 3, 0, 4, 4 }) // the last one picked and dropped again
            Click(cells[i]);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);
        Screenshot(dialog, "picture-chooser-catalogue");
        Press(dialog, IDOK);
    });
    ASSERT_EQ(1, AddFolderOrDriveToAlbum(window, &AlbumTable.records[0], -1, IDM_ADD_FOLDER));
    // The hook is global, so it is cleared as soon as the chooser has closed.
    BookshelfHost.ShowViewerPopup = nullptr;
    WaitForInsertion();
    EXPECT_EQ(6u, cellCount) << "the text file gets no cell";
    EXPECT_TRUE(listHidden);
    EXPECT_GT(size.right, 10);
    EXPECT_EQ(size.right, size.bottom) << "picture cells are square";
    // four a row, 8 px apart
    EXPECT_EQ(size.right + 8, sixth.left - first.left);
    EXPECT_EQ(size.bottom + 8, sixth.top - first.top);
    EXPECT_EQ("|p1.jpg", tip) << "a picture's tip is its name alone";
    EXPECT_EQ(0, pickedWhileAll);
    EXPECT_TRUE(refusedEmpty);
    ASSERT_EQ(1u, Popups.size());
    EXPECT_EQ("p2.jpg", Popups[0].title);
    // 32 is the width SaveJpeg gives the file, so the popup received the full picture and not the
    // cell's thumbnail.
    EXPECT_EQ(32, Popups[0].size.cx) << "the picture at its own size";
    AlbumRecord* album = &AlbumTable.records[0];
    ASSERT_EQ(2, FilledFrames(album));
    EXPECT_STREQ("p3.jpg", album->items[0].name);
    EXPECT_STREQ("p0.jpg", album->items[1].name);
    EXPECT_EQ(1, ReadProfileInt("common", "Showtn", 0, ProgramState.ProfilePath));
}

TEST_F(AddPicturesTest, TheWheelScrollsTheCatalogueAPageANotchUpToItsEnd)
{
    // Twenty pictures at four a row make five rows, enough for the catalogue to need scrolling.
    std::string many = PictureFolder("Many", 20);
    WriteProfileText("common", "LoadSelDir", many.c_str(), ProgramState.ProfilePath);
    WriteProfileInt("common", "Showtn", 1, ProgramState.ProfilePath);
    int h = 0, most = -1;
    // -1 marks a move that did not happen, for instance because the cells never appeared.
    int moved[3] = { -1, -1, -1 };
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_PICTURES_LIST, 8000);
        if (!dialog)
            return;
        std::vector<HWND> cells = WaitForCells(dialog, 20);
        if (cells.size() == 20) {
            RECT r;
            GetClientRect(cells[0], &r);
            h = r.bottom;
            // r is reused: first for the cell's height in client coordinates, now for its position
            // on the screen.
            GetWindowRect(cells[0], &r);
            int top = r.top;
            most = FolderChooserResult.catalogueScrollMax;
            // Turns the wheel and returns how far the first cell stands above its starting place,
            // which is the total scroll so far and not the last step.
            auto turn = [&](int delta) {
                SendMessageA(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)delta), 0);
                RECT now;
                GetWindowRect(cells[0], &now);
                return top - now.top;
            };
            // 120 is one wheel notch, negative towards the user, so the catalogue moves down by
            // one cell height.
            moved[0] = turn(-120);
            // Three more notches would go beyond the last row, so the position must stop at
            // catalogueScrollMax.
            moved[1] = turn(-360); // past the end
            turn(60);              // half a notch waits for the other half
            // The two halves add up to one notch upwards, which leads from the end back to most -
            // h.
            moved[2] = turn(60);
        }
        // Pressed outside the check on the cells, so the dialog closes even when they did not
        // appear.
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(1, AddFolderOrDriveToAlbum(window, nullptr, -1, IDM_ADD_FOLDER));
    // Has to hold for the next check to mean anything: with a shorter range the first notch would
    // already be cut off.
    ASSERT_GT(most, h) << "five rows reach further than a page";
    EXPECT_EQ(h, moved[0]) << "a notch is a cell's height";
    EXPECT_EQ(most, moved[1]);
    EXPECT_EQ(most - h, moved[2]);
    EXPECT_EQ(0, AlbumTable.count);
}

TEST_F(AddPicturesTest, TheShelfDataIsNeverWalkedThroughTheChooser)
{
    // the chooser refuses to start inside the shelf's data: it starts in the temporary folder
    std::string inside = std::string(ActiveBookshelf.albumFolder);
    ASSERT_TRUE(MakeFolder(inside));
    WriteProfileText("common", "LoadSelDir", inside.c_str(), ProgramState.ProfilePath);
    std::string shown;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_PICTURES_LIST, 8000);
        if (!dialog)
            return;
        Sleep(300);
        shown = DialogText(dialog, IDC_CHOOSER_FOLDER_EDIT);
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(1, AddFolderOrDriveToAlbum(window, nullptr, -1, IDM_ADD_FOLDER));
    char temp[MAX_PATH], longTemp[MAX_PATH];
    MyGetTempPath(temp);
    // The temporary path may come in short form while the chooser shows long names, so it is
    // expanded first.
    GetLongPath(temp, longTemp);
    std::string want = longTemp;
    // The chooser's text carries no closing backslash, so it is removed from the expected path.
    if (!want.empty() && want.back() == '\\')
        want.pop_back();
    EXPECT_EQ(0, lstrcmpiA(want.c_str(), shown.c_str())) << shown;
}

// ---- camera cards ----

struct CardTree {
    // The folder that plays the root of the card; the paths given to File and Text are relative to
    // it.
    std::string root;
    // Creates the parent folders from the top down and then the file: for DCIM\100CAM\a.jpg first
    // DCIM, then DCIM\100CAM. The content is a JPEG whatever the extension says.
    void File(const std::string& relative)
    {
        size_t slash = 0;
        while ((slash = relative.find('\\', slash + 1)) != std::string::npos)
            MakeFolder(root + "\\" + relative.substr(0, slash));
        ASSERT_TRUE(SaveJpeg(root + "\\" + relative, RGB(9, 9, 9))) << relative;
    }
    // Like File, but with the given content, for a memo page that must hold real HTML.
    void Text(const std::string& relative, const std::string& text)
    {
        size_t slash = 0;
        while ((slash = relative.find('\\', slash + 1)) != std::string::npos)
            MakeFolder(root + "\\" + relative.substr(0, slash));
        ASSERT_TRUE(testkit::WriteFileBytes(root + "\\" + relative, text));
    }
};

// The list is one block of count slots, each MAX_PATH bytes long. Cutting the root and its
// backslash makes results comparable across scratch folders.
std::set<std::string> Relative(const std::string& root, char* list, int count)
{
    std::set<std::string> out;
    for (int i = 0; i < count; i++)
        out.insert(std::string(list + (size_t)i * MAX_PATH).substr(root.size() + 1));
    return out;
}

TEST(MemoryCards, WhatACardContributes)
{
    std::string base = testkit::ScratchFolder("card-rules");
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::set<std::string> want;
        // Tells whether web memos were found, not how many: the memory stick case has two memo
        // pages and still expects 1. A page counts when it bears its folder's name, so other.htm
        // and pic.jpg are left out.
        int webMemos;
    } cases[] = {
        { "files one level inside DCIM's folders; loose and deeper files left",
          { "DCIM\\100CAM\\a.jpg", "DCIM\\100CAM\\b.jpg", "DCIM\\loose.jpg", "DCIM\\100CAM\\deep\\c.jpg",
            "DCIM\\101CAM\\d.jpg" },
          { "DCIM\\100CAM\\a.jpg", "DCIM\\100CAM\\b.jpg", "DCIM\\101CAM\\d.jpg" },
          0 },
        { "DCIM with loose files only yields nothing", { "DCIM\\loose.jpg" }, {}, 0 },
        { "no card folder", { "PICTURES\\a.jpg" }, {}, 0 },
        { "web memos and mail pictures of a memory stick",
          { std::string(MEMORY_STICK_FOLDER) + "\\CAMNET01\\MEMO0001\\MEMO0001.HTM",
            std::string(MEMORY_STICK_FOLDER) + "\\CAMNET01\\MEMO0001\\pic.jpg",
            std::string(MEMORY_STICK_FOLDER) + "\\CAMNET01\\MEMO0002\\other.htm",
            std::string(MEMORY_STICK_FOLDER) + "\\camnet02\\memo0003\\memo0003.htm",
            std::string(MEMORY_STICK_FOLDER) + "\\MOML0001\\m.jpg",
            std::string(MEMORY_STICK_FOLDER) + "\\OTHER\\x.jpg" },
          { std::string(MEMORY_STICK_FOLDER) + "\\CAMNET01\\MEMO0001\\MEMO0001.HTM",
            std::string(MEMORY_STICK_FOLDER) + "\\camnet02\\memo0003\\memo0003.htm",
            std::string(MEMORY_STICK_FOLDER) + "\\MOML0001\\m.jpg" },
          1 },
        { "both folders of one card",
          { "DCIM\\100CAM\\a.jpg", std::string(MEMORY_STICK_FOLDER) + "\\MOML0001\\m.jpg" },
          { "DCIM\\100CAM\\a.jpg", std::string(MEMORY_STICK_FOLDER) + "\\MOML0001\\m.jpg" },
          0 },
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a numbered folder of its own, so files of one cannot be found by the
        // next.
        CardTree tree{ base + "\\" + std::to_string(n++) };
        MakeFolder(tree.root);
        for (const std::string& f : c.files)
            tree.File(f);
        char* list = nullptr;
        // memos starts at -1, a value no case expects, so a call that left it unset would be
        // noticed.
        int count = 0, memos = -1;
        int found = CollectCardFiles(tree.root.c_str(), &list, &count, &memos);
        // An empty want stands for a card without usable pictures, for which the call has to
        // report failure and leave the list null.
        EXPECT_EQ(!c.want.empty(), found != 0) << c.what;
        if (found) {
            std::set<std::string> got = Relative(tree.root, list, count);
            // memo names are case-blind on the disk: compare without case
            std::set<std::string> lower, wantLower;
            for (std::string s : got) {
                std::transform(s.begin(), s.end(), s.begin(), ::tolower);
                lower.insert(s);
            }
            for (std::string s : c.want) {
                std::transform(s.begin(), s.end(), s.begin(), ::tolower);
                wantLower.insert(s);
            }
            EXPECT_EQ(wantLower, lower) << c.what;
            EXPECT_EQ(c.webMemos, memos) << c.what;
        } else {
            EXPECT_EQ(nullptr, list) << c.what;
        }
        FreePtr(&list);
    }
}

// Two drive letters of the prefix (M: and N:) point into the build's scratch folder (set up by
// the test's fixture); the cards are laid out there.
std::string CardDrive(char letter)
{
    std::string folder = testkit::BuildDir() + "\\scratch\\card-drives";
    MakeFolder(folder);
    // Setting bit 0x20 turns the capital letter into a small one, 'M' into 'm', the name of the
    // folder behind the drive.
    folder += std::string("\\") + (char)(letter | 0x20);
    // Emptied first, so that pictures left by an earlier run cannot turn up on the card.
    testkit::RemoveTree(folder);
    MakeFolder(folder);
    return folder;
}

// Answers each message box with OK and keeps its text.
std::vector<std::string> AnswerBoxesWhile(std::function<void()> run, int boxes)
{
    std::vector<std::string> texts;
    DialogDriver driver([&] {
        for (int i = 0; i < boxes; i++) {
            // Waits up to 8 seconds for each box. If one does not come, the texts gathered so far
            // are returned, so callers check their number.
            HWND box = WaitForMessageBoxWithout(IDC_PICTURES_LIST, 8000);
            if (!box)
                return;
            Sleep(100);
            // 0xFFFF is the id of the text control in a system message box.
            texts.push_back(DialogText(box, 0xFFFF));
            // a press that came before the box listened is pressed again
            for (int k = 0; k < 500 && IsWindow(box); k++) {
                // Presses again every half second, for at most 5 seconds, until the box is gone. A
                // box without an OK button is answered with Yes.
                if (k % 50 == 0)
                    Press(box, GetDlgItem(box, IDOK) ? IDOK : IDYES);
                Sleep(10);
            }
        }
    });
    run();
    return texts;
}

TEST_F(AddPicturesTest, TheFirstCardDriveWithPicturesIsTheOneTaken)
{
    if (GetFileAttributesA("M:\\") == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesA("N:\\") == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the card drive letters are not mapped";
    // the system lists only the drives its mount manager knows: links made after it started are not
    char drives[132] = {};
    MyGetLogicalDriveStrings(128, drives);
    std::string letters;
    // Drive names lie one after another in four bytes each, letter, colon, backslash and zero; an
    // empty name ends the list.
    for (int i = 0; drives[i]; i += 4)
        letters += drives[i];
    if (letters.find('M') == std::string::npos || letters.find('N') == std::string::npos)
        GTEST_SKIP() << "M: and N: are not among the system's drives (" << letters << ")";
    // no card with pictures anywhere: a message, and no album
    CardTree m{ CardDrive('M') }, n{ CardDrive('N') };
    m.File("DCIM\\loose.jpg");
    // Two boxes come up, and the second is the one that says no card was found. The loose file
    // alone must not make M: count as a card.
    std::vector<std::string> seen =
        AnswerBoxesWhile([&] { EXPECT_EQ(0, ImportFromMemoryCard(window, nullptr, -1)); }, 2);
    ASSERT_EQ(2u, seen.size());
    EXPECT_NE(std::string::npos, seen[1].find(ProgramText(IDS_NO_CARD_FOUND).substr(0, 20)));
    EXPECT_EQ(0, AlbumTable.count);

    // M: holds loose files only and is passed over; N: is the card
    n.File("DCIM\\100CAM\\IMG_0002.JPG");
    // Written after IMG_0002, so the order in which the files were made differs from the order
    // expected after sorting.
    n.File("DCIM\\100CAM\\IMG_0001.JPG");
    n.File(std::string(MEMORY_STICK_FOLDER) + "\\CAMNET01\\MEMO0001\\pic.jpg");
    n.Text(std::string(MEMORY_STICK_FOLDER) + "\\CAMNET01\\MEMO0001\\MEMO0001.HTM",
           "<html><img src=pic.jpg></html>");
    char* list = nullptr;
    int count = 0, memos = 0;
    // The result is the drive's letter; the list now belongs to the caller, who frees it. The
    // three entries are the two pictures and the memo page, without the picture beside that page.
    EXPECT_EQ('N', FindCardWithPictures(&list, &count, &memos));
    ASSERT_EQ(3, count);
    EXPECT_EQ(1, memos);
    SortCardFiles(list, count);
    std::vector<std::string> order;
    for (int i = 0; i < count; i++)
        order.push_back(GetFileName(list + (size_t)i * MAX_PATH));
    // the same shot time (the files' own) keeps the path order
    EXPECT_EQ((std::vector<std::string>{ "IMG_0001.JPG", "IMG_0002.JPG", "MEMO0001.HTM" }), order);
    FreePtr(&list);

    // with pictures on both cards only the first drive is taken
    m.File("DCIM\\100CAM\\FIRST.JPG");
    // N: still holds its three files, so a count of 1 and no memos show that the cards are not
    // merged.
    EXPECT_EQ('M', FindCardWithPictures(&list, &count, &memos));
    EXPECT_EQ(1, count);
    EXPECT_EQ(0, memos);
    FreePtr(&list);
    // The drive mapping outlives the test, so the folders behind it are removed to leave no
    // pictures on the drives.
    testkit::RemoveTree(m.root);
    testkit::RemoveTree(n.root);
}

// ---- scanners ----

bool IsSourceChooser(HWND w)
{
    // The source manager's dialog has no control id of this program, so it is recognised by its
    // parts: OK, Cancel and a list box.
    return GetDlgItem(w, IDOK) && GetDlgItem(w, IDCANCEL) && FindWindowExA(w, nullptr, "ListBox", nullptr);
}

// Runs the command while the manager's source chooser is answered with button; the texts of the
// message boxes that follow come back.
std::vector<std::string> RunWithSourceChooser(int button, std::function<void()> run)
{
    std::vector<std::string> texts;
    DialogDriver driver([&] {
        HWND chooser = testkit::WaitForOwnDialog(IsSourceChooser, 10000);
        if (!chooser)
            return;
        Sleep(200);
        Press(chooser, button);
        // Waits until the chooser has closed, so that the search below looks at what comes after
        // it.
        WaitGone(chooser);
        // After OK a box is not expected, so the wait is kept short; after Cancel a message must
        // follow and gets 8 seconds.
        HWND box = WaitForMessageBoxWithout(IDC_PICTURES_LIST, button == IDOK ? 1500 : 8000);
        if (!box)
            return;
        Sleep(100);
        texts.push_back(DialogText(box, 0xFFFF));
        Press(box, IDOK);
    });
    run();
    return texts;
}

// Counts the files whose names begin with "scan", which the tests use to see whether scanned
// pictures were left behind. A folder without such files gives 0.
int ScanFilesIn(const std::string& folder)
{
    WIN32_FIND_DATAA fd;
    int n = 0;
    HANDLE find = FindFirstFileA((folder + "\\scan*").c_str(), &fd);
    // The loop starts only if the first search succeeded; the first entry is counted before the
    // next is asked for.
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileA(find, &fd))
        n++;
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    return n;
}

TEST_F(AddPicturesTest, ScannedPicturesLandInTheAlbumInTheirOrder)
{
    ASSERT_TRUE(testkit::InstallTestScanner());
    ASSERT_EQ(1, CreateAlbum(window, -1, 0));
    AlbumRecord* album = &AlbumTable.records[0];
    // the temporary folder holds other files too; only the scanned pictures are taken
    ASSERT_TRUE(SaveJpeg(std::string(ProgramState.TempFolder) + "\\other.jpg", RGB(1, 2, 3)));
    // The plan tells the test scanner to deliver three pictures. It travels through the
    // environment and is cleared right after the run, so later tests do not inherit it.
    SetEnvironmentVariableA("ZTESTSCAN_PLAN", "3");
    std::vector<std::string> boxes =
        RunWithSourceChooser(IDOK, [&] { EXPECT_EQ(1, AcquireFromTwain(window, album, -1)); });
    SetEnvironmentVariableA("ZTESTSCAN_PLAN", nullptr);
    // boxes[0] is evaluated only if the check fails, and then the vector is not empty.
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    album = &AlbumTable.records[0];
    ASSERT_EQ(3, FilledFrames(album));
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(IsItemFilled(album, i));
        char path[MAX_PATH];
        ASSERT_NE(nullptr, GetItemPicturePath(album, i, path));
        void* dib = LoadDib(path);
        ASSERT_NE(nullptr, dib) << path;
        // The scanner gives each picture a colour of its own by number, so matching colours at
        // matching frames prove the order.
        EXPECT_EQ(TestScannerColour(i), GetDibPixel(dib, 10, 10));
        FreePtr(&dib);
    }
    // the index on disk names them, and nothing is left in the temporary folder
    ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
    std::string index = ReadAll(AlbumFolder(0) + "\\MMalbum");
    for (const std::string& name : ItemNames(album))
        EXPECT_NE(std::string::npos, index.find(name)) << name;
    EXPECT_EQ(0, ScanFilesIn(ProgramState.TempFolder));
    EXPECT_EQ(0u, ItemNames(album).count("other.jpg"));
}

// Scanned at a given frame, the pictures come there one after the other, before what stood there.
TEST_F(AddPicturesTest, ScannedPicturesAtAFrameKeepTheirOrder)
{
    ASSERT_TRUE(testkit::InstallTestScanner());
    std::string folder = PictureFolder("Before", 2);
    ASSERT_EQ(1, CreateAlbum(window, -1, 0));
    AlbumRecord* album = &AlbumTable.records[0];
    // Fills the first two frames, so that the scanned pictures have something to push aside.
    ASSERT_EQ(1, BeginInsertFiles(window, folder.c_str(), album, -1, 0));
    WaitForInsertion();
    album = &AlbumTable.records[0];
    ASSERT_EQ(2, FilledFrames(album));
    // Copied as a string, because the record it comes from changes during the scan.
    std::string second = album->items[1].name;
    SetEnvironmentVariableA("ZTESTSCAN_PLAN", "2");
    // Inserting two pictures at frame 1 puts them at frames 1 and 2, and the old second picture
    // moves from 1 to 3.
    RunWithSourceChooser(IDOK, [&] { EXPECT_EQ(1, AcquireFromTwain(window, album, 1)); });
    SetEnvironmentVariableA("ZTESTSCAN_PLAN", nullptr);
    album = &AlbumTable.records[0];
    ASSERT_EQ(4, FilledFrames(album));
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        char path[MAX_PATH];
        ASSERT_NE(nullptr, GetItemPicturePath(album, 1 + i, path));
        void* dib = LoadDib(path);
        ASSERT_NE(nullptr, dib);
        EXPECT_EQ(TestScannerColour(i), GetDibPixel(dib, 3, 3));
        FreePtr(&dib);
    }
    EXPECT_EQ(second, album->items[3].name);
}

TEST_F(AddPicturesTest, AFailingScannerAddsNothingOfTheFailedPicture)
{
    ASSERT_TRUE(testkit::InstallTestScanner());
    struct Case {
        const char* plan;
        // Equals the number after the colon in the plan: pictures finished before the failing one
        // stay. With 3:1 the picture numbered 0 is kept, with 2:0 none.
        int kept;
    } cases[] = { { "2:0", 0 }, { "3:1", 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        // The cases share one shelf and each adds an album, so the new one is found at the former
        // count.
        int before = AlbumTable.count;
        SetEnvironmentVariableA("ZTESTSCAN_PLAN", c.plan);
        RunWithSourceChooser(IDOK, [&] { EXPECT_EQ(1, AcquireFromTwain(window, nullptr, -1)); });
        SetEnvironmentVariableA("ZTESTSCAN_PLAN", nullptr);
        ASSERT_EQ(before + 1, AlbumTable.count) << "the new album is made once a source was chosen";
        AlbumRecord* album = &AlbumTable.records[before];
        // An album whose items are not in memory is read from its index first; if they are still
        // missing, it counts as holding no pictures.
        if (!album->items)
            ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
        EXPECT_EQ(c.kept, album->items ? FilledFrames(album) : 0);
        EXPECT_EQ(0, ScanFilesIn(ProgramState.TempFolder));
    }
}

TEST_F(AddPicturesTest, NoSourceChosenTellsSoAndMakesNoAlbum)
{
    ASSERT_TRUE(testkit::InstallTestScanner());
    std::vector<std::string> boxes =
        RunWithSourceChooser(IDCANCEL, [&] { EXPECT_EQ(0, AcquireFromTwain(window, nullptr, -1)); });
    // In the literal below, the final B stands in a string of its own because it is a hexadecimal
    // digit and would otherwise be read as part of the \x81 escape.
    ASSERT_EQ(1u, boxes.size());
    // "TWAIN機器を選択できませんでした。" in the program's code page
    EXPECT_NE(std::string::npos,
              boxes[0].find("TWAIN\x8b@\x8a\xed\x82\xf0\x91I\x91\xf0\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
                            "\x82\xb5\x82\xbd\x81" "B"))
        << boxes[0];
    EXPECT_EQ(0, AlbumTable.count);
}

// A scanner's button launched the program: the still-image service names the device's source.
TEST_F(AddPicturesTest, AScannerButtonMakesAnAlbumNamedAfterItsSource)
{
    ASSERT_TRUE(testkit::InstallTestScanner());
    ASSERT_TRUE(testkit::InstallTestStillImage());
    ScannerLaunchHost.RunScannerButtonJob = RunScannerButtonJob;
    const char* device = "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0000";
    // The message carries the device and the event as global atoms. It is sent, not posted, so its
    // handling is finished when press returns.
    auto press = [&] {
        SendMessageA(window, UM_SCANNERLAUNCH, GlobalAddAtomA(device), GlobalAddAtomA("{A6C5A715}"));
    };

    // while the program is busy: its message, and nothing made
    ProgramState.ModalBusy = 1;
    std::vector<std::string> seen = AnswerBoxesWhile(press, 1);
    ProgramState.ModalBusy = 0;
    ASSERT_EQ(1u, seen.size());
    EXPECT_NE(std::string::npos, seen[0].find(ProgramText(IDS_BUSY).substr(0, 16)));
    // The device is noted even though the launch is refused while the program is busy.
    EXPECT_STREQ(device, ProgramState.StiDeviceName);
    // Global atoms outlive the message, so the receiver has to delete them; a lookup that gives 0
    // shows it did.
    EXPECT_EQ(0, GlobalFindAtomA(device)) << "the atoms are taken";
    EXPECT_EQ(0, AlbumTable.count);

    // the service cannot tell the launch, or the device names no source: nothing happens
    for (const char* plan : { "fail", "nosource" }) {
        // The test service reads its behaviour from this variable: it either fails or knows no
        // source for the device.
        SetEnvironmentVariableA("ZTESTSTI", plan);
        press();
        EXPECT_EQ(0, AlbumTable.count) << plan;
    }
    SetEnvironmentVariableA("ZTESTSTI", nullptr);

    // the source's picture in a new album under the source's name, open in its window
    SetEnvironmentVariableA("ZTESTSCAN_PLAN", "1");
    // No chooser has to be answered this time, as the service already names the source.
    press();
    SetEnvironmentVariableA("ZTESTSCAN_PLAN", nullptr);
    ScannerLaunchHost.RunScannerButtonJob = nullptr;
    ASSERT_EQ(1, AlbumTable.count);
    AlbumRecord* album = &AlbumTable.records[0];
    EXPECT_STREQ(TEST_SCANNER_NAME, album->title);
    EXPECT_TRUE(album->window && IsWindow(album->window));
    ASSERT_EQ(1, FilledFrames(album));
    char path[MAX_PATH];
    ASSERT_NE(nullptr, GetItemPicturePath(album, 0, path));
    void* dib = LoadDib(path);
    ASSERT_NE(nullptr, dib);
    EXPECT_EQ(TestScannerColour(0), GetDibPixel(dib, 3, 3));
    FreePtr(&dib);
    // the open window keeps the index; closed, the index names the album and its picture
    std::string name = album->items[0].name;
    // name was copied first, because closing the window may release the items it came from.
    DestroyWindow(album->window);
    testkit::PumpMessages(200);
    std::string index = ReadAll(AlbumFolder(0) + "\\MMalbum");
    EXPECT_NE(std::string::npos, index.find(TEST_SCANNER_NAME));
    EXPECT_NE(std::string::npos, index.find(name)) << name;
    // Only asks whether the DLL is loaded, without loading it or adding a reference.
    HMODULE sti = GetModuleHandleA("STI.DLL");
    EXPECT_EQ(nullptr, sti) << "the service is unloaded after the question";
}

// ---- command files ----

TEST_F(AddPicturesTest, AForwardedCommandFileMakesAnAlbumOfItsFiles)
{
    // The fixture clears this hook, so tests of command files connect the real job themselves.
    BookshelfHost.RunCommandFileJob = RunCommandFileJob;
    std::string trip = PictureFolder("CmdTrip", 2);
    std::string single = pictures + "\\single.jpg";
    ASSERT_TRUE(SaveJpeg(single, RGB(200, 10, 10)));
    // a file of the shelf's own data is no file for a job
    ASSERT_TRUE(MakeFolder(ActiveBookshelf.albumFolder));
    // Third entry of the command file: it exists and is a picture, so its place in the shelf's
    // data is the sole ground for refusing it.
    std::string inside = std::string(ActiveBookshelf.albumFolder) + "\\stray.jpg";
    ASSERT_TRUE(SaveJpeg(inside, RGB(1, 1, 1)));
    std::string command = pictures + "\\CMDFILE";
    // 旅の写真; unknown keys and sections are passed over
    std::string ini = "[file]\r\nsrc0=" + single + "\r\nsrc1=" + trip + "\r\nsrc2=" + inside +
                      "\r\n[album]\r\nname=\x97\xb7\x82\xcc\x8e\xca\x90\x5e\r\nmag=150\r\nslider=0\r\n"
                      "sfc=99\r\ncolour=blue\r\n[operation]\r\nfunction=album_make\r\n[later]\r\nx=1\r\n";
    // The file names one picture, one folder and the refused file, so three pictures should
    // arrive: single.jpg and the two from CmdTrip.
    ASSERT_TRUE(testkit::WriteFileBytes(command, ini));
    // a work area that takes the window at 150 %
    ProgramState.WorkArea = RECT{ -3000, 0, -3000 + 1280, 1024 };
    std::vector<std::string> seen = AnswerBoxesWhile(
        [&] {
            // Posted, so the call returns at once and the job runs while messages are pumped
            // below. The path travels as a global atom.
            PostMessageA(window, UM_COMMANDFILE, GlobalAddAtomA(command.c_str()), 0);
            DWORD end = GetTickCount() + 15000;
            while (AlbumTable.count == 0 ||
                   (FilledFrames(&AlbumTable.records[0]) < 3 && (int)(end - GetTickCount()) > 0))
                testkit::PumpMessages(50);
            testkit::PumpMessages(500);
        },
        1);
    ASSERT_EQ(1, AlbumTable.count);
    AlbumRecord* album = &AlbumTable.records[0];
    EXPECT_STREQ("\x97\xb7\x82\xcc\x8e\xca\x90\x5e", album->title);
    // The command file states whether the slider is shown and the record whether it is hidden, so
    // slider=0 becomes 1.
    EXPECT_EQ(1, album->HideSldr);
    // The file asks for design 99, which is brought down to 7.
    EXPECT_EQ(7, album->mountDesign) << "out of range: the nearest allowed design";
    EXPECT_EQ(150, album->zoom) << "the zoom survives the opening of its window";
    EXPECT_EQ((std::set<std::string>{ "single.jpg", "p0.jpg", "p1.jpg" }), ItemNames(album));
    ASSERT_EQ(1u, seen.size()) << "the data folder's file was refused with a message";
    char want[1024];
    FormatProgramString(want, sizeof(want), IDS_ALBUM_ADD_FILE_FAILED, inside.c_str());
    EXPECT_NE(std::string::npos, seen[0].find(std::string(want).substr(0, 30)));
    std::string index = ReadAll(AlbumFolder(0) + "\\MMalbum");
    EXPECT_NE(std::string::npos, index.find("\x97\xb7\x82\xcc\x8e\xca\x90\x5e"));
    EXPECT_NE(std::string::npos, index.find("single.jpg"));
    EXPECT_NE(std::string::npos, index.find("p1.jpg"));
    AlbumIndexHeader header;
    // Makes sure the file is long enough before the header is copied from its start.
    ASSERT_GE(index.size(), sizeof(header));
    memcpy(&header, index.data(), sizeof(header));
    EXPECT_EQ(150, header.zoom) << "and is stored with the album";
    EXPECT_EQ(0, CommandFileJob.count);
    EXPECT_EQ(0, CommandFileJob.operation) << "the job ended";
    BookshelfHost.RunCommandFileJob = nullptr;
}

// Runs a command file through the shelf's forwarding while script answers what it shows; the
// script's end ends the wait.
void RunCommandFile(HWND window, const std::string& command, std::function<void()> script)
{
    // Written by the driver's script and read by the pumping loop; the interlocked store publishes
    // it.
    volatile LONG done = 0;
    {
        // The driver lives in a block of its own, so it is gone before the insertion is awaited.
        DialogDriver driver([&] {
            script();
            InterlockedExchange(&done, 1);
        });
        PostMessageA(window, UM_COMMANDFILE, GlobalAddAtomA(command.c_str()), 0);
        DWORD end = GetTickCount() + 20000;
        // Keeps the window alive while the script answers dialogs. The loop ends with the script
        // or after 20 seconds, so a missing dialog cannot hang the test.
        while (!done && (int)(end - GetTickCount()) > 0)
            testkit::PumpMessages(50);
    }
    // The files are inserted after the chooser has closed, so the end of the script is not yet the
    // end of the job.
    WaitForInsertion();
    testkit::PumpMessages(300);
}

TEST_F(AddPicturesTest, ACommandFileAddsItsFilesToTheAlbumTheUserChooses)
{
    BookshelfHost.RunCommandFileJob = RunCommandFileJob;
    std::string single = pictures + "\\single.jpg";
    ASSERT_TRUE(SaveJpeg(single, RGB(10, 200, 10)));
    std::string command = pictures + "\\ADDFILE";
    ASSERT_TRUE(testkit::WriteFileBytes(command, "[file]\r\nsrc0=" + single +
                                                     "\r\n[operation]\r\nfunction=album_add\r\n"));
    // no album to add to: told so
    std::string told;
    RunCommandFile(window, command, [&] {
        HWND box = WaitForMessageBoxWithout(IDC_PICTURES_LIST, 8000);
        if (!box)
            return;
        Sleep(100);
        told = DialogText(box, 0xFFFF);
        Press(box, IDOK);
        WaitGone(box);
    });
    // The complete text is compared here, as this message has no file name filled in.
    EXPECT_EQ(ProgramText(IDS_NO_ALBUM_ON_SHELF), told);
    EXPECT_EQ(0, AlbumTable.count);

    ASSERT_EQ(1, CreateAlbum(window, -1, 0));
    ASSERT_EQ(1, CreateAlbum(window, -1, 0));
    lstrcpyA(AlbumTable.records[0].title, "Spring");
    lstrcpyA(AlbumTable.records[1].title, "\x89\xc4"); // 夏
    enum Answer { BY_CANCEL, BY_OK, BY_DOUBLE_CLICK };
    struct Case {
        const char* name;
        Answer answer;
        int pick;
    } cases[] = {
        { "cancelled", BY_CANCEL, 1 },
        { "chosen with OK", BY_OK, 1 },
        { "double-clicked", BY_DOUBLE_CLICK, 0 },
    };
    // Expected number of pictures per album. It grows from case to case, because the same file is
    // added to albums that keep their contents.
    int filled[2] = { 0, 0 };
    for (const Case& c : cases) {
        // With both windows closed beforehand, a window open afterwards must come from this case.
        for (int i = 0; i < 2; i++)
            if (AlbumTable.records[i].window)
                DestroyWindow(AlbumTable.records[i].window);
        std::vector<std::string> titles;
        int selected = -1;
        RunCommandFile(window, command, [&] {
            HWND dialog = WaitForDialogWith(IDC_CHOOSE_ALBUM_LIST, 8000);
            if (!dialog)
                return;
            HWND list = GetDlgItem(dialog, IDC_CHOOSE_ALBUM_LIST);
            int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
            for (int i = 0; i < n; i++) {
                char text[MAX_PATH] = "";
                SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
                titles.push_back(text);
            }
            selected = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
            // The cancelled case moves the selection as well, so it shows that a selection alone
            // adds nothing.
            SendMessageA(list, LB_SETCURSEL, (WPARAM)c.pick, 0);
            if (c.answer == BY_OK) {
                Sleep(200);
                Screenshot(dialog, "album-chooser");
            }
            // Changing the selection by message causes no double-click notification, so the one a
            // list box would send is posted to the dialog.
            if (c.answer == BY_DOUBLE_CLICK)
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CHOOSE_ALBUM_LIST, LBN_DBLCLK), (LPARAM)list);
            else
                Press(dialog, c.answer == BY_OK ? IDOK : IDCANCEL);
            WaitGone(dialog);
        });
        EXPECT_EQ((std::vector<std::string>{ "Spring", "\x89\xc4" }), titles) << c.name;
        EXPECT_EQ(0, selected) << c.name << ": the first album starts selected";
        ASSERT_EQ(2, AlbumTable.count) << c.name << ": no album is made";
        if (c.answer != BY_CANCEL)
            filled[c.pick]++;
        for (int i = 0; i < 2; i++) {
            AlbumRecord* album = &AlbumTable.records[i];
            // After a cancel neither album counts as chosen, so both windows must stay closed.
            bool chosen = c.answer != BY_CANCEL && i == c.pick;
            EXPECT_EQ(chosen, album->window != nullptr) << c.name << ": the chosen album's window opens";
            // Pictures are counted only in the album whose window opened; the totals after the
            // loop cover both.
            if (album->window) {
                EXPECT_EQ(filled[i], FilledFrames(album)) << c.name << " " << i;
            }
        }
    }
    EXPECT_EQ(1, filled[0]);
    EXPECT_EQ(1, filled[1]);
    // Album 1 was chosen with OK; its file on disk must name the picture too.
    std::string index = ReadAll(AlbumFolder(1) + "\\MMalbum");
    EXPECT_NE(std::string::npos, index.find("single.jpg"));
    EXPECT_EQ(0, CommandFileJob.operation) << "the job ended";
    BookshelfHost.RunCommandFileJob = nullptr;
}

// ---- new pictures ----

TEST(NewPictures, JoinGeometry)
{
    const SIZE three[] = { { 400, 300 }, { 300, 400 }, { 800, 600 } };
    struct Case {
        // A zero side is the free one: the pictures are scaled to the other and laid along the
        // free direction. At height 256, 400 x 300 becomes 341 wide and 300 x 400 becomes 192. At
        // height 1 the middle width of 0.75 falls to 0.
        int width, height;
        SIZE want;
    } cases[] = {
        { 0, 256, { 341 + 192 + 341, 256 } }, // side by side: widths rounded down each
        { 256, 0, { 256, 192 + 341 + 192 } }, // one above the other
        { 0, 1, { 1 + 0 + 1, 1 } },
    };
    for (const Case& c : cases) {
        SIZE got = JoinedSize(three, 3, c.width, c.height);
        EXPECT_EQ(c.want.cx, got.cx) << c.width << "x" << c.height;
        EXPECT_EQ(c.want.cy, got.cy) << c.width << "x" << c.height;
    }
    // Only the 200 x 100 picture has both sides, and at height 50 it is 100 wide. The others would
    // mean a division by zero or add no width.
    const SIZE broken[] = { { 0, 100 }, { 100, 0 }, { 200, 100 } };
    SIZE got = JoinedSize(broken, 3, 0, 50);
    EXPECT_EQ(100, got.cx) << "pictures without size are left out";
    EXPECT_EQ(32, AcceptedPlainSide(10));
    EXPECT_EQ(32, AcceptedPlainSide(32));
    EXPECT_EQ(33, AcceptedPlainSide(33));
}

TEST_F(AddPicturesTest, APlainPictureComesFromATemporaryFileThatIsGone)
{
    ASSERT_EQ(1, CreateAlbum(window, -1, 0));
    AlbumRecord* album = &AlbumTable.records[0];
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_PLAIN_WIDTH, 8000);
        if (!dialog)
            return;
        // 10 lies below the smallest accepted side and 40 above it, so one run shows both the
        // raised and the unchanged value.
        SetDlgItemTextA(dialog, IDC_PLAIN_WIDTH, "10");
        SetDlgItemTextA(dialog, IDC_PLAIN_HEIGHT, "40");
        Sleep(200);
        Screenshot(dialog, "plain-picture");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(1, AddPlainPicture(window, album, -1));
    testkit::PumpMessages(200);
    album = &AlbumTable.records[0];
    ASSERT_EQ(1, FilledFrames(album));
    int i = 0;
    // Ends because the check above found one filled frame; the picture need not be in the first.
    while (!IsItemFilled(album, i))
        i++;
    std::string stored = AlbumFolder(0) + "\\" + album->items[i].name;
    void* picture = LoadPictureDib(stored.c_str(), 0, nullptr);
    ASSERT_NE(nullptr, picture) << stored;
    // Measured on the stored file, not on the dialog's input, so the corrected width must have
    // reached the picture itself.
    SIZE size;
    GetDibSize(picture, &size);
    EXPECT_EQ(32, size.cx) << "a side below 32 becomes 32";
    EXPECT_EQ(40, size.cy);
    FreePtr(&picture);
    // nothing of the new picture stays in the temporary folder
    WIN32_FIND_DATAA entry;
    std::string pattern = std::string(ProgramState.TempFolder) + "\\*.bmp";
    HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
    // No match is the expected outcome. The name in the message is read only on failure, when the
    // search has filled entry.
    EXPECT_EQ(INVALID_HANDLE_VALUE, find) << entry.cFileName;
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

} // namespace
