// Loading album files through the album-file chooser: its list and its catalogue of covers, the
// order the files come in, refusals, and the albums the command makes and takes back.
#include "../bookshelf/ShelfTestSupport.h"
#include "TestKit.h"
#include "AlbumCommandTargets.h"
#include "AlbumFileExport.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumLock.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "Bookshelf.h"
#include "Bookshelf.h"
#include "ChooserCatalogue.h"
#include "BalloonHelp.h"
#include "BalloonTipHostSetup.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "AlbumView.h"
#include "ShelfHost.h"
#include "StoreDialogIds.h"
#include "Common.h"
#include "CommonText.h"
#include <gtest/gtest.h>
#include "AlbumSearch.h"
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace shelf_test;

namespace {

// Four cells share the width left after 56 pixels of gaps and edges: (472 - 56) / 4 is 104. The
// height is three quarters of that when albums is 1 and equal to the width when it is 0. The box
// is four fifths of the cell width, with fractions dropped, so 83.2 becomes 83.
TEST(ChooserCatalogue, CellsAndScrollRangeFollowTheCatalogueSize)
{
    struct Row {
        int width, albums;
        int cellWidth, cellHeight, box;
    } rows[] = {
        { 472, 1, 104, 78, 83 },
        { 472, 0, 104, 104, 83 },
        { 56 + 4 * 50, 1, 50, 37, 40 },
    };
    for (const Row& row : rows) {
        CatalogueGeometry g = GetCatalogueGeometry(row.width, row.albums);
        EXPECT_EQ(row.cellWidth, g.cellWidth) << row.width << "/" << row.albums;
        EXPECT_EQ(row.cellHeight, g.cellHeight) << row.width << "/" << row.albums;
        EXPECT_EQ(row.box, g.box) << row.width << "/" << row.albums;
    }
    CatalogueGeometry g = GetCatalogueGeometry(472, 1);
    // A row takes 78 pixels of cell and 8 of gap, so three rows and the edge make 266, and 66 are
    // left to scroll in a view of 200. A view taller than the contents gives 0, never a negative
    // range.
    EXPECT_EQ(3 * 86 + 8 - 200, CatalogueScrollMax(g, 9, 200)); // nine files: three rows
    EXPECT_EQ(0, CatalogueScrollMax(g, 9, 300));
    EXPECT_EQ(0, CatalogueScrollMax(g, 0, 10));
    // The index counts from 0, so 5 is the second cell of the second row. Its origin is 120, 94,
    // and the scroll position of 20 lifts it to 74.
    POINT fifth = CatalogueCellOrigin(5, g, 20);
    EXPECT_EQ(1 * 112 + 8, fifth.x);
    EXPECT_EQ(1 * 86 + 8 - 20, fifth.y);
}

// Names are measured with a real Shift-JIS font, because the cut depends on the drawn width and
// must not fall between the two bytes of a character.
TEST(ChooserCatalogue, LongNamesAreCutOnWholeCharacters)
{
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTA lf = {};
    lf.lfHeight = -12;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    std::string wide;
    for (int i = 0; i < 30; i++)
        wide += "\x8e\xca\x90\x5e"; // 写真, whose second trail byte is a backslash-free 0x5E
    // The leading "a" shifts every double-byte character to an odd offset, so a cut that merely
    // kept even lengths would be caught.
    struct Row {
        std::string name;
        int width;
    } rows[] = { { wide, 60 }, { wide, 120 }, { "a" + wide, 77 }, { "short.abm", 400 }, { wide, 1 } };
    for (const Row& row : rows) {
        char out[MAX_PATH + 4];
        FitCellName(dc, row.name.c_str(), row.width, out, sizeof(out));
        std::string got = out;
        SIZE size = {};
        GetTextExtentPoint32A(dc, out, lstrlenA(out), &size);
        // A width of 1 cannot hold even the three dots, so the fit is checked only from 20 pixels
        // up.
        if (row.width >= 20) {
            EXPECT_LE(size.cx, row.width) << got;
        }
        // A name that came back unchanged has no dots to look for.
        if (got == row.name)
            continue;
        // The length must be asserted first: size() - 3 is unsigned and would wrap round for a
        // shorter text.
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ("...", got.substr(got.size() - 3)) << got;
        std::string kept = got.substr(0, got.size() - 3);
        EXPECT_EQ(row.name.substr(0, kept.size()), kept);
        char probe[MAX_PATH];
        lstrcpynA(probe, kept.c_str(), MAX_PATH);
        // The check runs on a copy in a writable buffer; 0 is the answer expected when no half
        // character stands at the end.
        EXPECT_EQ(0, MakeCertainOfDBCS(probe)) << "a half character kept: " << got;
    }
    // The old font goes back in before the delete, as a font still selected into a device context
    // must not be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

BOOL CALLBACK CollectCell(HWND child, LPARAM lp)
{
    if (IsCatalogCellWindow(child))
        ((std::vector<HWND>*)lp)->push_back(child);
    // TRUE keeps the enumeration going, also past children that are not cells.
    return TRUE;
}

// The catalogue's cells in their order on the screen.
std::vector<HWND> Cells(HWND dialog)
{
    std::vector<HWND> cells;
    EnumChildWindows(dialog, CollectCell, (LPARAM)&cells);
    // Windows are not enumerated by position, so they are sorted by top edge and then by left
    // edge. Index 0 is then the upper left cell, which the tests rely on to tell the files apart.
    std::sort(cells.begin(), cells.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    return cells;
}

class LoadAlbumFileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The counter outlives the single test, so no two tests of a run share a folder.
        static int n;
        root = testkit::CopyInstallFolder("load-album-file-" + std::to_string(++n));
        UseShelfWindowState(root, "LOADABMTEST_itiran");
        CreateDirectoryA(ProgramState.TempFolder, nullptr);
        ProgramOptions.Link = 0;
        ProgramOptions.abmexe = 0;
        ASSERT_TRUE(MakeFolder(root + "\\data"));
        ASSERT_EQ(1, InitBookshelves());
        LoadActiveBookshelf(0);
        // Beside the install folder rather than inside it, since files within the shelf's own data
        // are refused by the chooser.
        files = root + "-files";
        ASSERT_TRUE(MakeFolder(files));
        // three album files and two that are not
        const char* titles[3] = { "alpha", "\x97\xb7\x8d\x73", "gamma" }; // the middle one 旅行
        for (int i = 0; i < 3; i++)
            MakeAlbumFile(titles[i], files + "\\" + "a" + std::to_string(i) + (i == 1 ? ".exe" : ".abm"),
                          i == 2);
        // Both have an accepted extension but no album inside, so a list chosen by name alone
        // would show five entries instead of three.
        ASSERT_TRUE(testkit::WriteFileBytes(files + "\\junk.abm", std::string(6000, 'j')));
        ASSERT_TRUE(testkit::WriteFileBytes(files + "\\tool.exe", "MZ not an album"));
        // An assertion that fails inside MakeAlbumFile leaves only that helper, so an album it
        // left on the shelf is noticed here.
        ASSERT_EQ(0, AlbumTable.count);
    }
    void TearDown() override
    {
        // The chosen files are kept in a global; they are freed and the count cleared so that the
        // next test does not start with them.
        FreePtr(&FolderChooserResult.chosenFiles);
        FolderChooserResult.chosenCount = 0;
        ResetAlbumCount();
    }
    // An album with one picture written as an album file, then taken off the shelf again.
    void MakeAlbumFile(const char* title, const std::string& path, bool locked)
    {
        AlbumRecord model;
        InitAlbumRecord(&model);
        model.frameCount = 8;
        lstrcpynA(model.title, title, sizeof(model.title));
        ASSERT_TRUE(AppendNewAlbum(nullptr, &model));
        // A new album is appended at the end, so its index is the count less one. The record is
        // fetched by this index again after the index file has been read.
        int n = AlbumTable.count - 1;
        AlbumRecord* album = GetAlbumRecord(n);
        ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
        album = GetAlbumRecord(n);
        char folder[MAX_PATH] = "";
        GetAlbumFolder(album, folder);
        std::string picture = std::string(folder) + "\\p.jpg";
        void* dib = CreateDib(40, 30, 24, RGB(200, 60, 30));
        ASSERT_TRUE(dib && SaveDibWithJFIF(picture.c_str(), dib, 80));
        FreePtr(&dib);
        // The item must be filled in before the index is written, and the index before the export,
        // so that the album file carries the picture.
        lstrcpyA(album->items[0].name, "p.jpg");
        album->items[0].kind = 1;
        album->items[0].thumbnail = 1;
        ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
        // The password file has to be in the album's folder before the export. This is how the
        // lock travels with the file, and the list test finds it again on the imported album.
        if (locked) {
            AlbumPasswordBlock block;
            ASSERT_TRUE(BuildPasswordBlock(&block, "key"));
            ASSERT_TRUE(testkit::WriteFileBytes(std::string(folder) + "\\Password",
                                                std::string((const char*)&block, sizeof(block))));
        }
        char out[MAX_PATH];
        // The path is copied because WriteAlbumFile is handed a writable buffer, not a constant
        // string.
        lstrcpynA(out, path.c_str(), MAX_PATH);
        ASSERT_EQ(1, WriteAlbumFile(nullptr, out, GetAlbumRecord(n), 0, 0, 0)) << title;
        DeleteAlbum(nullptr, n);
    }
    void SetCatalogue(int on)
    {
        // Both settings are read from the profile by the command, so this has to be called before
        // it: 1 opens the chooser with covers, 0 with the plain list, and LoadAbmDir is the folder
        // it starts in.
        WriteProfileInt("common", "Showbkcvr", on, ProgramState.ProfilePath);
        WritePrivateProfileStringA("common", "LoadAbmDir", files.c_str(), ProgramState.ProfilePath);
    }
    // Titles come in table order, which for newly imported albums is the order they were taken in.
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < AlbumTable.count; i++)
            titles.push_back(AlbumTable.records[i].title);
        return titles;
    }
    std::string root, files;
};

std::vector<std::string> ListTexts(HWND list)
{
    std::vector<std::string> texts;
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[MAX_PATH];
        // LB_GETTEXT is told no buffer size; MAX_PATH is enough because the entries are file
        // names.
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        texts.push_back(text);
    }
    return texts;
}

// The list once it holds want entries (it is made one second after the folder is entered).
std::vector<std::string> WaitForList(HWND dialog, size_t want)
{
    HWND list = GetDlgItem(dialog, IDC_ALBUMS_LIST);
    std::vector<std::string> texts;
    // Up to 400 looks, 20 ms apart, make about eight seconds. When time runs out the shorter list
    // is returned as it is, and the caller's comparison fails on it.
    for (int i = 0; i < 400 && (texts = ListTexts(list)).size() < want; i++)
        Sleep(20);
    return texts;
}

std::vector<HWND> WaitForCells(HWND dialog, size_t want)
{
    std::vector<HWND> cells;
    for (int i = 0; i < 500 && (cells = Cells(dialog)).size() < want; i++)
        Sleep(20);
    // Once enough cells are there, a further pause and a second count let surplus cells appear, so
    // that one too many is noticed as well.
    Sleep(200);
    return Cells(dialog);
}

TEST_F(LoadAlbumFileTest, ListModeImportsTheSelectedFilesInListOrder)
{
    SetCatalogue(0);
    std::vector<std::string> listed;
    bool refusedEmpty = false;
    std::string caption;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_ALBUMS_LIST, 30000);
        if (!dialog)
            return;
        caption = testkit::WindowText(dialog);
        listed = WaitForList(dialog, 3);
        Press(dialog, IDOK); // nothing selected: refused without a word
        Sleep(300);
        // The chooser must still be open after OK without a selection; the rest of the script goes
        // on in the same dialog.
        refusedEmpty = IsWindowVisible(dialog) != 0;
        HWND list = GetDlgItem(dialog, IDC_ALBUMS_LIST);
        // The last entry is selected before the first, yet alpha must come out ahead of gamma: the
        // list's order counts, not the order of selecting. The middle file stays unselected and
        // must not be imported.
        SendMessageA(list, LB_SETSEL, TRUE, 2);
        SendMessageA(list, LB_SETSEL, TRUE, 0);
        Sleep(200);
        Screenshot(dialog, "album-file-chooser-list");
        Press(dialog, IDOK);
        WaitGone(dialog);
    });
    EXPECT_EQ(1, LoadAlbumFileCommand(nullptr, nullptr));
    EXPECT_EQ("\x83\x41\x83\x8b\x83\x6f\x83\x80\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x91\x49\x91\xf0",
              caption);
    EXPECT_EQ((std::vector<std::string>{ "a0.abm", "a1.exe", "a2.abm" }), listed);
    EXPECT_TRUE(refusedEmpty);
    EXPECT_EQ((std::vector<std::string>{ "alpha", "gamma" }), Titles());
    EXPECT_TRUE(IsAlbumLocked(GetAlbumRecord(1)));
    char saved[MAX_PATH] = "";
    GetPrivateProfileStringA("common", "LoadAbmDir", "", saved, MAX_PATH, ProgramState.ProfilePath);
    char longFiles[MAX_PATH];
    // The folder is saved in its long form, so the expected path is converted too; a temporary
    // path with short 8.3 names would otherwise not match.
    GetLongPathNameA(files.c_str(), longFiles, MAX_PATH);
    EXPECT_STREQ(longFiles, saved);
}

TEST_F(LoadAlbumFileTest, CatalogueImportsTheCellsInTheOrderTheyWerePicked)
{
    SetCatalogue(1);
    size_t cellCount = 0;
    bool listHidden = false;
    int cellWidth = 0, cellHeight = 0;
    int tipOk = 0, notCell = -1;
    char tipLabels[8][CATALOG_TIP_TEXT_SIZE] = {}, tipValues[8][CATALOG_TIP_TEXT_SIZE] = {};
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_ALBUMS_LIST, 30000);
        if (!dialog)
            return;
        std::vector<HWND> cells = WaitForCells(dialog, 3);
        cellCount = cells.size();
        listHidden = !IsWindowVisible(GetDlgItem(dialog, IDC_ALBUMS_LIST));
        if (cells.size() < 3)
            return;
        RECT r;
        GetClientRect(cells[0], &r);
        cellWidth = r.right;
        cellHeight = r.bottom;
        tipOk = GetCatalogCellTipText(cells[1], tipLabels, tipValues);
        // The dialog's own handle is the counter-example. It is given the second half of the
        // arrays, so the four texts just read for the cell cannot be overwritten.
        notCell = GetCatalogCellTipText(dialog, tipLabels + 4, tipValues + 4);
        // A press on a cell toggles it. The second and third cells are picked, and the first is
        // picked and dropped, which leaves a1.exe and then a2.abm to import.
        SendMessageA(cells[1], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(cells[2], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(cells[0], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(cells[0], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); // picked and dropped again
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);
        Screenshot(dialog, "album-file-chooser-covers");
        Press(dialog, IDOK);
        WaitGone(dialog);
    });
    EXPECT_EQ(1, LoadAlbumFileCommand(nullptr, nullptr));
    EXPECT_EQ(3u, cellCount);
    EXPECT_TRUE(listHidden);
    EXPECT_GT(cellWidth, 0);
    // The same three quarters as in the geometry test, with the division cutting the fraction.
    EXPECT_EQ(cellWidth * 3 / 4, cellHeight);
    // the second cell's balloon tip: the file, its album's title, size and time, each labelled
    EXPECT_EQ(1, tipOk);
    EXPECT_EQ(0, notCell) << "the dialog is no cell";
    const char* labels[4] = { "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc", "\x83\x41\x83\x8b\x83\x6f\x83\x80\x96\xbc",
                              "\x83\x74\x83\x40\x83\x43\x83\x8b\x83\x54\x83\x43\x83\x59",
                              "\x83\x74\x83\x40\x83\x43\x83\x8b\x8d\x58\x90\x56\x93\xfa\x8e\x9e" };
    for (int i = 0; i < 4; i++)
        EXPECT_STREQ(labels[i], tipLabels[i]) << i;
    EXPECT_STREQ("a1.exe", tipValues[0]);
    EXPECT_STREQ("\x97\xb7\x8d\x73", tipValues[1]);
    char size[BYTE_SIZE_TEXT];
    WIN32_FILE_ATTRIBUTE_DATA facts;
    ASSERT_TRUE(GetFileAttributesExA((files + "\\a1.exe").c_str(), GetFileExInfoStandard, &facts));
    // The expected text is made from the file's real size, in units of 1048576 bytes. The low half
    // of the size is enough for files this small.
    GetByteSizeString(facts.nFileSizeLow / 1048576.0, size, 0);
    EXPECT_STREQ(size, tipValues[2]);
    int y, mo, d, h, mi, sec;
    EXPECT_EQ(6, sscanf(tipValues[3], "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec)) << tipValues[3];
    // Reading with %d would also accept single digits, so the length is checked too: ten
    // characters of date, a blank and eight of time make 19.
    EXPECT_EQ(19u, strlen(tipValues[3])) << "two digits each after the year";
    EXPECT_EQ((std::vector<std::string>{ "\x97\xb7\x8d\x73", "gamma" }), Titles());
}

void MoveMouseTo(int x, int y)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute mouse positions run from 0 to 65535 across the primary screen, whatever its size.
    // On a screen 1920 wide, x = 1919 gives 65535 and x = 0 stays 0.
    in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

TEST_F(LoadAlbumFileTest, ACoverCellsBalloonTipNamesItsAlbum)
{
    SetCatalogue(1);
    InstallBalloonTipHost();
    ProgramOptions.BHelp = 1;
    ProgramOptions.TiBh = 1;
    OptionCompanions.bhlpwait = 100;
    // The pointer is parked in the corner before the timer starts, so it does not already rest
    // where a cell will appear.
    MoveMouseTo(2, 2);
    ASSERT_TRUE(CreateBalloonHelpTimerWindow());
    std::vector<std::string> lines;
    bool tipUnderSearch = false;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_ALBUMS_LIST, 30000);
        if (!dialog)
            return;
        std::vector<HWND> cells = WaitForCells(dialog, 3);
        if (cells.size() == 3) {
            SetForegroundWindow(dialog);
            RECT r;
            GetWindowRect(cells[2], &r);
            // no tip while a search result is open
            SearchResultWindow = dialog;
            MoveMouseTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            Sleep(1000);
            tipUnderSearch = GetBalloonTipWindow() != nullptr;
            SearchResultWindow = nullptr;
            // The pointer leaves and comes back, so that the second try is a new hover and not the
            // rest of the one made under the search.
            MoveMouseTo(2, 2);
            Sleep(200);
            MoveMouseTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            HWND tip = nullptr;
            // The tip gets about five seconds to appear. If it does not, lines stays empty and the
            // count below fails.
            for (int i = 0; i < 250 && !(tip = GetBalloonTipWindow()); i++)
                Sleep(20);
            if (tip) {
                Sleep(300);
                // The lines are copied while the tip is still up, before the pointer moves away.
                for (int i = 0; i < GetBalloonTipLineCount(); i++)
                    lines.push_back(std::string(GetBalloonTipLabel(i)) + "|" + GetBalloonTipValue(i));
                testkit::SaveScreenshot(tip, "album-file-chooser-tip");
            }
            MoveMouseTo(2, 2);
            Sleep(500);
        }
        Press(dialog, IDCANCEL);
        WaitGone(dialog);
    });
    EXPECT_EQ(0, LoadAlbumFileCommand(nullptr, nullptr));
    HideBalloonTip();
    DestroyBalloonHelpTimerWindow();
    // The host record is a global, so it is emptied after the tip is hidden and the timer window
    // is gone; later tests then start without a tip host.
    BalloonTipHost = BalloonTipHostRecord{};
    EXPECT_FALSE(tipUnderSearch);
    ASSERT_EQ(4u, lines.size());
    // Only the file and album names are compared here, since the other two lines hold a size and a
    // time that differ from run to run.
    EXPECT_EQ(ProgramText(IDS_CELL_TIP_FILE_NAME) + "|a2.abm", lines[0]);
    EXPECT_EQ(ProgramText(IDS_CELL_TIP_ALBUM_NAME) + "|gamma", lines[1]);
}

TEST_F(LoadAlbumFileTest, ALockedFilesCoverIsMaskedAndCarriesTheKey)
{
    std::vector<uint8_t> header(8192);
    void* plain = MakeAlbumCellPicture((files + "\\a0.abm").c_str(), 83, header.data());
    // The call also fills in the header, with the album's title at byte 12. Both calls write to
    // the same buffer, so each title must be checked before the next call.
    EXPECT_STREQ("alpha", (const char*)header.data() + 12);
    void* locked = MakeAlbumCellPicture((files + "\\a2.abm").c_str(), 83, header.data());
    EXPECT_STREQ("gamma", (const char*)header.data() + 12);
    ASSERT_TRUE(plain && locked);
    SIZE a = {}, b = {};
    GetDibSize(plain, &a);
    GetDibSize(locked, &b);
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(a.cy, b.cy);
    // The cover is fitted into a box of 83 by its longer side, so at least one side must be
    // exactly 83.
    EXPECT_TRUE(a.cx == 83 || a.cy == 83) << a.cx << "x" << a.cy;
    void* key = GetDibFromRawDataRes(nullptr, "KEY");
    ASSERT_TRUE(key);
    // the key's own pixels in the corner, where the plain cover has none of them
    SIZE k = {};
    GetDibSize(key, &k);
    int same = 0, differ = 0;
    for (int y = 0; y < k.cy && y < b.cy; y++)
        for (int x = 0; x < k.cx && x < b.cx; x++) {
            COLORREF c = GetDibPixel(key, x, y);
            // White pixels of the key picture are left out; only its coloured ones count as a sign
            // that it was drawn.
            if (c == RGB(255, 255, 255))
                continue;
            // Two counts are needed. A match on the locked cover alone might be chance, so some of
            // the key's pixels must also be missing from the plain cover at the same places.
            same += GetDibPixel(locked, x, y) == c;
            differ += GetDibPixel(plain, x, y) != c;
        }
    EXPECT_GT(same, 0);
    EXPECT_GT(differ, 0);
    // The caller owns all three pictures and has to free them.
    FreePtr(&plain);
    FreePtr(&locked);
    FreePtr(&key);
}

TEST_F(LoadAlbumFileTest, CancelAndAFailedImportLeaveNoAlbum)
{
    SetCatalogue(0);
    DialogDriver cancel([&] {
        HWND dialog = WaitForDialogWith(IDC_ALBUMS_LIST, 30000);
        if (!dialog)
            return;
        WaitForList(dialog, 3);
        SendMessageA(GetDlgItem(dialog, IDC_ALBUMS_LIST), LB_SETSEL, TRUE, 0);
        Press(dialog, IDCANCEL);
        WaitGone(dialog);
    });
    EXPECT_EQ(0, LoadAlbumFileCommand(nullptr, nullptr));
    EXPECT_EQ(0, AlbumTable.count);

    // a damaged file: its checksum no longer matches, and "no" to going on refuses it
    std::string path = files + "\\a0.abm";
    std::string bytes = testkit::ReadFileBytes(path);
    // One bit is flipped ten bytes before the end. The length and the start of the file stay as
    // they were, so it still appears in the list of three and is caught only when imported.
    bytes[bytes.size() - 10] ^= 0x40;
    ASSERT_TRUE(testkit::WriteFileBytes(path, bytes));
    std::vector<std::string> boxes;
    DialogDriver damaged([&] {
        HWND dialog = WaitForDialogWith(IDC_ALBUMS_LIST, 30000);
        if (!dialog)
            return;
        WaitForList(dialog, 3);
        SendMessageA(GetDlgItem(dialog, IDC_ALBUMS_LIST), LB_SETSEL, TRUE, 0);
        Press(dialog, IDOK);
        WaitGone(dialog);
        // Two boxes are expected in turn: the question whether to go on, answered with no, and
        // then the message that this is not an album file, closed with OK.
        for (int answer : { IDNO, IDOK }) {
            HWND box = WaitForMessageBoxWithout(IDC_ALBUMS_LIST, 10000);
            if (!box)
                return;
            boxes.push_back(testkit::MessageBoxText(box));
            Press(box, answer);
            WaitGone(box);
        }
    });
    EXPECT_EQ(0, LoadAlbumFileCommand(nullptr, nullptr));
    EXPECT_EQ(0, AlbumTable.count);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[1].find(ProgramText(IDS_NOT_ALBUM_FILE)));
}

void EnterSubfolder(HWND dialog, const std::string& name)
{
    HWND list = GetDlgItem(dialog, IDC_CHOOSER_FOLDER_LIST);
    // The search runs over the whole list and matches the beginning of an entry. Selecting by
    // message does not notify the parent window, so the selection change is posted by hand
    // afterwards.
    SendMessageA(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)name.c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CHOOSER_FOLDER_LIST, LBN_SELCHANGE), (LPARAM)list);
}

TEST_F(LoadAlbumFileTest, FilesInsideTheShelfsOwnDataAreNotTaken)
{
    // The chooser starts one level above the album folder and goes down through its folder list as
    // a user would, first into the shelf's folder and then into inner.
    std::string shelfData = ActiveBookshelf.albumFolder;
    ASSERT_TRUE(MakeFolder(shelfData + "\\inner"));
    ASSERT_TRUE(CopyFileA((files + "\\a0.abm").c_str(), (shelfData + "\\inner\\a0.abm").c_str(), FALSE));
    size_t slash = shelfData.find_last_of('\\');
    ASSERT_NE(std::string::npos, slash);
    std::string parent = shelfData.substr(0, slash), last = shelfData.substr(slash + 1);
    SetCatalogue(0);
    WritePrivateProfileStringA("common", "LoadAbmDir", parent.c_str(), ProgramState.ProfilePath);
    std::vector<std::string> listed;
    bool refused = false;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_ALBUMS_LIST, 30000);
        if (!dialog)
            return;
        EnterSubfolder(dialog, last);
        // The folder list must have been filled for the first folder before inner can be selected
        // in it.
        Sleep(500);
        EnterSubfolder(dialog, "inner");
        listed = WaitForList(dialog, 1);
        SendMessageA(GetDlgItem(dialog, IDC_ALBUMS_LIST), LB_SETSEL, TRUE, 0);
        Press(dialog, IDOK);
        Sleep(500);
        refused = IsWindowVisible(dialog) != 0;
        Press(dialog, IDCANCEL);
        WaitGone(dialog);
    });
    EXPECT_EQ(0, LoadAlbumFileCommand(nullptr, nullptr));
    // The file did appear in the list, so the refusal is due to where it lies and not to what it
    // holds.
    EXPECT_EQ((std::vector<std::string>{ "a0.abm" }), listed);
    EXPECT_TRUE(refused);
    EXPECT_EQ(0, AlbumTable.count);
}

// The name dialog of the cover packing opened by a key press on target with keys held (0: none).
bool CoverNameAsked(HWND target, std::initializer_list<int> keys, int waitMs)
{
    bool seen = false;
    {
        // The inner block ends the driver's life before seen is returned. The wait is short where
        // no dialog is expected, because it then has to run out in full.
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_COVER_NAME, waitMs);
            seen = dialog != nullptr;
            if (dialog) {
                Press(dialog, IDCANCEL);
                WaitGone(dialog);
            }
        });
        BYTE state[256] = {};
        for (int key : keys)
            state[key] = 0x80;
        SetKeyboardState(state);
        // The message names 'B' in every call, even where F8 is the key held, so that combination
        // can be recognised only by the key state.
        SendMessageA(target, WM_KEYDOWN, 'B', 0);
        BYTE none[256] = {};
        // The keys are released again, or Ctrl and Shift would still seem held for later messages.
        SetKeyboardState(none);
    }
    return seen;
}

TEST_F(LoadAlbumFileTest, TheCoverPackingKeysReachTheCommandFromTheShelfAndAnAlbumWindow)
{
    lstrcpyA(ProgramState.ClassNames[CLASS_ALBUM], "LOADABMTEST_album");
    BookshelfHost.CreateMainWindow = nullptr;
    BookshelfHost.RunCommandFileJob = nullptr;
    AlbumRecord model;
    InitAlbumRecord(&model);
    model.frameCount = 8;
    lstrcpyA(model.title, "covers");
    ASSERT_TRUE(AppendNewAlbum(nullptr, &model));
    HWND shelf = CreateBookshelfWindow();
    ASSERT_NE(nullptr, shelf);
    testkit::PumpMessages(200);
    // The focus is put on the only album, so the key has an album to act on.
    BookshelfViewState.focusAlbum = 0;
    EXPECT_TRUE(CoverNameAsked(shelf, { VK_CONTROL, VK_SHIFT, 'B' }, 10000));
    // Without Shift the same key must not open the name dialog.
    EXPECT_FALSE(CoverNameAsked(shelf, { VK_CONTROL, 'B' }, 1000)); // an ordinary key of the shelf
    ASSERT_EQ(1, OpenAlbumWindow(shelf, GetAlbumRecord(0), 1));
    HWND albumWindow = GetAlbumRecord(0)->window;
    ASSERT_NE(nullptr, albumWindow);
    testkit::PumpMessages(200);
    EXPECT_TRUE(CoverNameAsked(albumWindow, { VK_CONTROL, VK_SHIFT, VK_F8 }, 10000));
    // The album window goes before the shelf it was opened from, and the messages left over are
    // handled before the fixture clears the table.
    DestroyWindow(albumWindow);
    DestroyWindow(shelf);
    testkit::PumpMessages(100);
}

} // namespace
