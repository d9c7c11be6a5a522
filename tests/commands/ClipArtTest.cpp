// The clip-art catalogue over a scratch install folder (categories, names, files) and the date
// clip art's line in its four formats.
#include "../bookshelf/ShelfTestSupport.h"
#include "ClipArtCatalogue.h"
#include "ClipArtIds.h"
#include "AlbumCommandTargets.h"
#include "../pictures/PictureFixtures.h"
#include "CommandIds.h"
#include "ImageWindow.h"
#include "PicturesHost.h"
#include "AlbumCreation.h"
#include "AlbumIndexFile.h"
#include "AlbumItemFiles.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "FileKinds.h"
#include "FolderWalk.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "ShelfHost.h"
#include "TestKit.h"
#include "Common.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace shelf_test;

namespace {

// Expected texts are written as wide literals and turned into code page 932, the bytes the tested
// functions return. The length -1 converts the terminator as well, so out can be returned as a C
// string.
std::string Sjis(const wchar_t* text)
{
    char out[512] = "";
    WideCharToMultiByte(932, 0, text, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

// Points the program's install folder at an empty scratch folder with a CLIPART folder in it.
// Tests add only the categories they need.
class ClipArtTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Static, because the test framework builds a new fixture object for each test; a plain
        // member would give every test the same folder name.
        static int n;
        ProgramState.Instance = GetModuleHandleA(nullptr);
        root = testkit::ScratchFolder("clipart-" + std::to_string(++n));
        lstrcpynA(ProgramState.InstallFolder, root.c_str(), MAX_PATH);
        CreateDirectoryA((root + "\\CLIPART").c_str(), nullptr);
    }
    // Makes a category folder and returns its path. The check is an EXPECT because an ASSERT
    // returns without a value, which a function returning a string cannot do.
    std::string Category(const std::string& name)
    {
        std::string folder = root + "\\CLIPART\\" + name;
        EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        return folder;
    }
    std::string root;
};

// The folders are made out of order and the list is sorted by value: 10 comes after 2, where
// sorting as text would put it before. Of the eight entries four are left out: 200, x, 007a and
// the plain file 3.
TEST_F(ClipArtTest, CategoriesComeInFolderNumberOrderWithTheirNames)
{
    std::string first = Category("-1"), zero = Category("0"), ten = Category("10");
    Category("2");
    Category("200");  // past the last number
    Category("x");    // not a number
    Category("007a"); // not a number either
    testkit::WriteFileBytes(root + "\\CLIPART\\3", "a file, not a category");
    testkit::WriteFileBytes(first + "\\name.ini", "[name]\r\n0=" + Sjis(L"見出し") + "\r\n");
    testkit::WriteFileBytes(ten + "\\name.ini", "[other]\r\n0=none\r\n");
    ClipArtCategory list[CLIP_ART_MAX_CATEGORIES];
    int count = ListClipArtCategories(list, CLIP_ART_MAX_CATEGORIES);
    ASSERT_EQ(4, count);
    const int numbers[] = { -1, 0, 2, 10 };
    for (int i = 0; i < count; i++)
        EXPECT_EQ(numbers[i], list[i].number) << i;
    EXPECT_EQ(Sjis(L"見出し"), list[0].name);
    EXPECT_STREQ("", list[1].name) << "no name.ini";
    EXPECT_STREQ("", list[3].name) << "no [name] section";
    // Four categories exist but the array is said to hold two, so the function stops at two and
    // does not write past the end.
    EXPECT_EQ(2, ListClipArtCategories(list, 2)) << "the caller's room is kept";
}

// Without a folder -1 the folder 0 comes first, so its position and its number agree. In the test
// above -1 stood in front and pushed 0 to the second place.
TEST_F(ClipArtTest, OnlyCategoryZeroTakesTheActionsPosition)
{
    Category("0");
    ClipArtCategory list[4];
    ASSERT_EQ(1, ListClipArtCategories(list, 4));
    EXPECT_EQ(0, list[CLIP_ART_ACTIONS].number);
}

TEST_F(ClipArtTest, ACategoryListsItsFilesSortedWithoutSubfoldersOrIgnoredFiles)
{
    std::string folder = Category("4");
    for (const char* name : { "c.png", "a.gif", "b.jpg", "Thumbs.db", "d.bmp" })
        testkit::WriteFileBytes(folder + "\\" + name, "x");
    CreateDirectoryA((folder + "\\inner").c_str(), nullptr);
    testkit::WriteFileBytes(folder + "\\inner\\e.png", "x");
    int count = -1;
    char* list = ListClipArtFiles(4, &count);
    ASSERT_NE(nullptr, list);
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) {
        // The list is one block with an entry every 260 bytes, which is why a single FreePtr
        // releases it all.
        std::string path = list + i * 260;
        names.push_back(path.substr(path.rfind('\\') + 1));
    }
    FreePtr(&list);
    // name.ini is no clip art either when the walk's ignored list says so; the pictures come in order
    std::vector<std::string> pictures;
    for (const std::string& n : names)
        if (n != "Thumbs.db" && n != "name.ini")
            pictures.push_back(n);
    EXPECT_EQ((std::vector<std::string>{ "a.gif", "b.jpg", "c.png", "d.bmp" }), pictures);
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), "e.png")) << "subfolders are not searched";

    // count still holds the number from the first call, so the 0 below shows that a failed listing
    // resets it. A missing folder and an empty one both give null, and there is nothing to free.
    EXPECT_EQ(nullptr, ListClipArtFiles(5, &count)) << "a missing category";
    EXPECT_EQ(0, count);
    Category("6");
    EXPECT_EQ(nullptr, ListClipArtFiles(6, &count)) << "an empty category";
    EXPECT_EQ(0, count);
}

TEST(DateClipArt, TheLineFollowsTheFormatAndTheShownParts)
{
    ProgramState.Instance = GetModuleHandleA(nullptr);
    SYSTEMTIME newYear = {};
    newYear.wYear = 2003;
    newYear.wMonth = 1;
    newYear.wDay = 1;
    // SYSTEMTIME counts weekdays from Sunday as 0. The weekday is given here by hand because
    // nothing in the test derives it from the date.
    newYear.wDayOfWeek = 3; // a Wednesday
    SYSTEMTIME saturday = newYear;
    saturday.wMonth = 12;
    saturday.wDay = 27;
    saturday.wDayOfWeek = 6;
    // The wanted lines show how the types differ: 0 and 1 write the date with 年, 月 and 日, 2 and 3
    // with slashes; 0 and 2 put the weekday in brackets, as (水), while 1 and 3 write it out, as
    // 土曜日. Weather 0 is 晴れ and 3 is 雪.
    struct Case {
        int year, week, weather, comment, type, weatherKind;
        SYSTEMTIME date;
        const wchar_t* want;
    } cases[] = {
        { 1, 1, 1, 0, 2, 0, newYear, L"2003/1/1(水) 晴れ" },
        { 0, 0, 0, 0, 1, 0, newYear, L"1月1日" },
        { 1, 1, 0, 0, 0, 0, newYear, L"2003年1月1日(水)" },
        { 1, 1, 0, 0, 1, 0, saturday, L"2003年12月27日土曜日" },
        { 0, 1, 1, 1, 3, 3, saturday, L"12/27土曜日 雪 初雪" },
        { 0, 0, 0, 1, 2, 0, newYear, L"1/1 初雪" },
        { 0, 0, 1, 0, 0, 9, newYear, L"1月1日" }, // a weather outside the list shows nothing
    };
    for (const Case& c : cases) {
        DateClipArtFields f = {};
        f.showYear = c.year;
        f.showMonth = f.showDay = 0; // month and day are always shown
        f.showWeek = c.week;
        f.showWeather = c.weather;
        f.showComment = c.comment;
        f.weather = c.weatherKind;
        f.type = c.type;
        f.date = c.date;
        // The comment is filled in for every case, so showComment alone decides whether it
        // appears.
        lstrcpynA(f.comment, Sjis(L"初雪").c_str(), sizeof(f.comment));
        char line[256];
        EXPECT_EQ(Sjis(c.want), ComposeDateText(&f, line, sizeof(line))) << c.type;
    }
    DateClipArtFields f = {};
    f.date = newYear;
    f.showComment = 1; // an empty comment adds no blank
    char line[256];
    EXPECT_EQ(Sjis(L"1月1日"), ComposeDateText(&f, line, sizeof(line)));
    char small[4];
    // Four bytes hold the terminator and three more: "1" takes one and 月 two, so the line ends as
    // "1月" with its last character whole.
    ComposeDateText(&f, small, sizeof(small));
    EXPECT_EQ(3, lstrlenA(small)) << "cut to the room given";
}

// The catalogue driven for real over a shelf with one album: categories 0 (actions), 1 (headings)
// and 5 (pictures of known colours).
class ClipArtDialogTest : public ::testing::Test {
  protected:
    // The order matters: options and host functions are set and the clip art is written before the
    // shelves start, then the active shelf is loaded, its window made and the album created in it.
    // The tests work on that album as AlbumTable.records[0].
    void SetUp() override
    {
        static int n;
        root = testkit::CopyInstallFolder("clipart-dialog-" + std::to_string(++n));
        UseShelfWindowState(root, "CLIPARTTEST_itiran");
        lstrcpynA(ProgramState.InstallFolder, root.c_str(), MAX_PATH);
        // The result is not checked, since the call also fails when the folder is already there.
        CreateDirectoryA(ProgramState.TempFolder, nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_ALBUM], "CLIPARTTEST_album");
        ProgramState.WizardRunning = 0;
        ProgramOptions.Link = 0;
        BookshelfHost.CreateMainWindow = nullptr;
        FolderWalkHost.IsInDataFolder = IsInShelfDataFolder;
        ASSERT_TRUE(MakeFolder(root + "\\data"));
        testkit::RemoveTree(root + "\\CLIPART"); // the shipped clip art gives way to the test's own
        ASSERT_TRUE(MakeFolder(root + "\\CLIPART"));
        // The tests choose categories by their position in the list, not by folder number:
        // positions 0, 1, 2 and 3 are the folders 0, 1, 5 and 7. Each picture has one flat colour,
        // by which the result can be traced back to its file.
        const struct {
            const char* folder;
            const wchar_t* name;
            std::vector<COLORREF> colours;
        } categories[] = {
            { "0", L"文字", { RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), RGB(4, 4, 4) } },
            { "1", L"見出し", { RGB(9, 9, 9) } },
            { "5", L"動物", { RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 200, 0) } },
            { "7", L"花", { RGB(250, 250, 0) } },
        };
        for (const auto& c : categories) {
            std::string folder = root + "\\CLIPART\\" + c.folder;
            ASSERT_TRUE(MakeFolder(folder));
            testkit::WriteFileBytes(folder + "\\name.ini", "[name]\r\n0=" + Sjis(c.name) + "\r\n");
            for (size_t i = 0; i < c.colours.size(); i++) {
                void* dib = CreateDib(40, 30, 24, c.colours[i]);
                // The files are named c0, c1, c2 and so on, so the sorted list keeps the order of
                // the colours and a cell's index is also the index of its colour.
                std::string path = folder + "\\c" + std::to_string(i) + ".bmp";
                ASSERT_TRUE(dib && SaveDib(path.c_str(), dib));
                FreePtr(&dib);
            }
        }
        ASSERT_EQ(1, InitBookshelves());
        LoadActiveBookshelf(0);
        shelf = CreateBookshelfWindow();
        ASSERT_NE(nullptr, shelf);
        ASSERT_EQ(1, CreateAlbum(shelf, -1, 0));
        // The album's index is read here because the tests go through its items and frameCount
        // directly.
        ASSERT_TRUE(ReadAlbumIndex(&AlbumTable.records[0], READ_INDEX_THUMBNAILS));
    }
    // Also runs when SetUp stopped at a failed ASSERT, hence the checks on the window handles.
    // Album windows go before the shelf, and the count is reset last because the loop needs it to
    // find them.
    void TearDown() override
    {
        for (int i = 0; i < AlbumTable.count; i++)
            if (AlbumTable.records[i].window && IsWindow(AlbumTable.records[i].window))
                DestroyWindow(AlbumTable.records[i].window);
        if (shelf && IsWindow(shelf))
            DestroyWindow(shelf);
        MSG msg;
        // Messages left over from the destroyed windows are dropped, so that they do not reach the
        // next test's windows.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
        ResetAlbumCount();
        FolderWalkHost.IsInDataFolder = nullptr;
    }
    std::string root;
    // Stays null when SetUp ends early; TearDown looks at it before destroying.
    HWND shelf = nullptr;
};

// Collects the picture cells in the order in which FindWindowExA meets them, starting each search
// after the previous hit. Callers use the index in this vector as the picture's position in the
// category.
std::vector<HWND> Cells(HWND dialog)
{
    std::vector<HWND> cells;
    HWND catalogue = FindWindowExA(dialog, nullptr, "PLOV_CLIPARTCLG_WND", nullptr);
    for (HWND c = FindWindowExA(catalogue, nullptr, "PLOV_CLIPARTCLGTN_WND", nullptr); c;
         c = FindWindowExA(catalogue, c, "PLOV_CLIPARTCLGTN_WND", nullptr))
        cells.push_back(c);
    return cells;
}

// LB_SETCURSEL changes the selection without telling the parent, so the LBN_SELCHANGE that fills
// the catalogue is sent by hand. position is the index in the list box. The pause lets the new
// cells appear before they are counted or clicked.
void ShowCategory(HWND dialog, int position)
{
    SendDlgItemMessageA(dialog, IDC_CLIP_ART_CATEGORIES, LB_SETCURSEL, position, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CLIP_ART_CATEGORIES, LBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, IDC_CLIP_ART_CATEGORIES));
    Sleep(200);
}

// Button down and up are posted so that they pass through the dialog's own message queue like a
// real click. The caller goes on after the pause, when the cell has had time to take the
// selection.
void ClickCell(HWND cell)
{
    PostMessageA(cell, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(cell, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Sleep(200);
}

// Goes from the click to the stored file: the catalogue is read, a choice that does not exist is
// refused, then the second picture is taken and looked up in the album by its colour.
TEST_F(ClipArtDialogTest, TheChosenPictureBecomesAnItemOfTheAlbum)
{
    std::vector<std::string> names;
    std::vector<size_t> cellCounts;
    bool stayedOpen = false;
    // AddClipArt stays inside its dialog until that is closed, so the steps on the dialog have to
    // be ready before the call. They leave their findings in the variables above, which are
    // checked once the call has returned.
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_CLIP_ART_CATEGORIES, 8000);
        if (!dialog)
            return;
        Sleep(300);
        HWND list = GetDlgItem(dialog, IDC_CLIP_ART_CATEGORIES);
        int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            char text[64] = "";
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
            names.push_back(text);
        }
        // Counted before anything is chosen, so this is the category the dialog opens with: the
        // four pictures of folder 0.
        cellCounts.push_back(Cells(dialog).size());
        ShowCategory(dialog, 2);
        std::vector<HWND> cells = Cells(dialog);
        cellCounts.push_back(cells.size());
        // Guarded, as a wrong number of cells would make the index run past the vector. The count
        // itself is checked at the end.
        if (cells.size() == 3)
            ClickCell(cells[2]);
        // the third entry's number stays chosen in a category of one picture: OK takes nothing
        ShowCategory(dialog, 3);
        Press(dialog, IDOK);
        Sleep(300);
        stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        ShowCategory(dialog, 2);
        // Taken anew, because the category has been switched twice since the last time.
        cells = Cells(dialog);
        if (cells.size() == 3)
            ClickCell(cells[1]);
        Screenshot(dialog, "clipart-catalogue");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(1, AddClipArt(shelf, &AlbumTable.records[0], -1, 0, 0));
    EXPECT_EQ((std::vector<std::string>{ Sjis(L"文字"), Sjis(L"見出し"), Sjis(L"動物"), Sjis(L"花") }), names);
    EXPECT_EQ((std::vector<size_t>{ 4, 3 }), cellCounts);
    EXPECT_TRUE(stayedOpen);
    testkit::PumpMessages(300);
    AlbumRecord* album = &AlbumTable.records[0];
    int filled = 0, found = -1;
    // The album has frames without a picture, so each one is asked. items is checked first, as it
    // may be null.
    for (int i = 0; album->items && i < album->frameCount; i++)
        if (IsItemFilled(album, i)) {
            filled++;
            found = i;
        }
    ASSERT_EQ(1, filled);
    std::string stored = AlbumFolder(0) + "\\" + album->items[found].name;
    void* picture = LoadPictureDib(stored.c_str(), 0, nullptr);
    ASSERT_NE(nullptr, picture) << stored;
    // Blue is the second colour of folder 5, so the last click counted and the earlier one on the
    // third cell, which was green, left no trace.
    EXPECT_EQ(RGB(0, 0, 200), GetDibPixel(picture, 5, 5)) << "the second picture of the category";
    FreePtr(&picture);
    EXPECT_TRUE(testkit::FileExists(root + "\\CLIPART\\5\\c1.bmp")) << "the clip art itself stays";
}

// The date dialog is filled in through its controls, then three things are checked: the settings
// written to the profile, the picture stored in the album and the temporary folder.
TEST_F(ClipArtDialogTest, TheDateBecomesATransparentPictureAndItsSettingsAreKept)
{
    // The calendar's window class has to be registered before the dialog is created; a dialog with
    // a control of an unknown class does not open.
    INITCOMMONCONTROLSEX controls = { sizeof(controls), ICC_DATE_CLASSES };
    InitCommonControlsEx(&controls);
    std::string preview;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_DATE_CALENDAR, 8000);
        if (!dialog)
            return;
        SYSTEMTIME day = {};
        day.wYear = 2003;
        day.wMonth = 1;
        day.wDay = 1;
        day.wDayOfWeek = 3;
        SendDlgItemMessageA(dialog, IDC_DATE_CALENDAR, MCM_SETCURSEL, 0, (LPARAM)&day);
        // The notification is sent explicitly, so that the dialog's handler sees the day whatever
        // the control itself reports. Start and end are the same because a single day is chosen.
        NMSELCHANGE change = {};
        change.nmhdr.hwndFrom = GetDlgItem(dialog, IDC_DATE_CALENDAR);
        change.nmhdr.idFrom = IDC_DATE_CALENDAR;
        change.nmhdr.code = MCN_SELCHANGE;
        change.stSelStart = change.stSelEnd = day;
        SendMessageA(dialog, WM_NOTIFY, IDC_DATE_CALENDAR, (LPARAM)&change);
        // format 2 with the year, weekday and weather on, the comment off
        SendDlgItemMessageA(dialog, IDC_DATE_SHOW_COMMENT, BM_SETCHECK, BST_UNCHECKED, 0);
        // BM_SETCHECK neither clears the other buttons of the group nor sends BN_CLICKED. The
        // first format is therefore switched off by hand, and the click on the third is sent
        // separately.
        SendDlgItemMessageA(dialog, IDC_DATE_FORMAT_FIRST, BM_SETCHECK, BST_UNCHECKED, 0);
        SendDlgItemMessageA(dialog, IDC_DATE_FORMAT_FIRST + 2, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DATE_FORMAT_FIRST + 2, BN_CLICKED), 0);
        Sleep(300);
        Screenshot(dialog, "clipart-date");
        Press(dialog, IDOK);
    });
    // With 5 as the last argument the calendar is waited for straight away, with no step through
    // the catalogue.
    EXPECT_EQ(1, AddClipArt(shelf, &AlbumTable.records[0], -1, 0, 5));
    testkit::PumpMessages(300);
    char text[64] = "";
    // The default is empty, so a setting that was not written fails the comparison. The key names
    // have to match the program's letter for letter, odd spelling included.
    GetPrivateProfileStringA("clipart", "TYPE", "", text, sizeof(text), ProgramState.ProfilePath);
    EXPECT_STREQ("2", text);
    GetPrivateProfileStringA("clipart", "NYWAR", "", text, sizeof(text), ProgramState.ProfilePath);
    EXPECT_STREQ("2003", text);
    GetPrivateProfileStringA("clipart", "BCOMMENT", "", text, sizeof(text), ProgramState.ProfilePath);
    EXPECT_STREQ("0", text);
    AlbumRecord* album = &AlbumTable.records[0];
    int found = -1;
    for (int i = 0; album->items && i < album->frameCount; i++)
        if (IsItemFilled(album, i))
            found = i;
    ASSERT_GE(found, 0) << "the date is added as an item";
    std::string stored = AlbumFolder(0) + "\\" + album->items[found].name;
    // These are the first four bytes of every PNG file. The hex escape ends at the P, which is no
    // hex digit.
    EXPECT_EQ("\x89PNG", testkit::ReadFileBytes(stored).substr(0, 4)) << stored;
    EXPECT_EQ(RGB(255, 255, 255), GetTransparentColor(stored.c_str())) << "the background is transparent";
    void* picture = LoadPictureDib(stored.c_str(), 0, nullptr);
    ASSERT_NE(nullptr, picture);
    SIZE size;
    GetDibSize(picture, &size);
    EXPECT_GT(size.cx, size.cy * 3) << "one line of text";
    int dark = 0;
    // Only the middle row is searched, as a line of text is bound to cross it. Pixels blended at
    // the edges of letters do not count, only pure black.
    for (int x = 0; x < size.cx; x++)
        dark += GetDibPixel(picture, x, size.cy / 2) == RGB(0, 0, 0);
    EXPECT_GT(dark, 0) << "the line is written in black";
    FreePtr(&picture);
    // nothing rendered stays in the temporary folder
    WIN32_FIND_DATAA entry;
    // The stored picture is a copy in the album folder, so the rendered one must be gone by now.
    // entry is filled, and its name printed, only when a file was found.
    HANDLE find = FindFirstFileA((std::string(ProgramState.TempFolder) + "\\*.png").c_str(), &entry);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find) << entry.cFileName;
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

// An edge at or beyond the last 1 % of the area counts as almost out. The cases stand in pairs on
// both sides of the limit: in a width of 200, left 197 stays and 198 snaps, right 3 stays and 2
// snaps.
TEST(HeadingClipArt, AHeadingDraggedAlmostOutComesBackToTheCentre)
{
    struct Case {
        RECT rect;
        bool snaps;
    } cases[] = {
        { { 10, 10, 50, 30 }, false },
        { { 197, 10, 237, 30 }, false }, // left just before 99 % of 200
        { { 198, 10, 238, 30 }, true },
        { { 10, 99, 50, 119 }, true },   // top at 99 % of 100
        { { -38, 10, 2, 30 }, true },    // right at 1 % of 200
        { { -37, 10, 3, 30 }, false },
        { { 10, -19, 50, 1 }, true },    // bottom at 1 % of 100
    };
    for (const Case& c : cases) {
        RECT r = c.rect;
        SnapHeadingRect(&r, 200, 100);
        // Centred in 200 x 100, a 40 x 20 heading starts at (200 - 40) / 2 = 80 and (100 - 20) / 2
        // = 40.
        RECT centred = { 80, 40, 120, 60 };
        EXPECT_EQ(c.snaps, EqualRect(&r, &centred) != 0) << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(40, r.right - r.left) << "the size stays";
        // A heading that is not near the edge must keep its exact place, not just its size.
        if (!c.snaps) {
            EXPECT_TRUE(EqualRect(&r, &c.rect));
        }
    }
}

// Each case passes through two dialogs, the catalogue and then the heading editor. The three cases
// are text across, text down and text over a clip-art picture; what is drawn is judged by counting
// colours in the stored file.
TEST_F(ClipArtDialogTest, HeadingsAreRenderedAsTransparentPictures)
{
    struct Case {
        int position, cell;
        const wchar_t* text;
        bool taller;
        bool overPicture;
    } cases[] = {
        { 0, 0, L"見出しABC", false, false },
        { 0, 1, L"縦書き", true, false },
        { 1, 0, L"花", false, true },
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(run);
        // Both are read from the editor before the text is entered, so they show how the chosen
        // action has set it up.
        bool vertical = false;
        std::string alignLabel;
        DialogDriver driver([&] {
            HWND list = WaitForDialogWith(IDC_CLIP_ART_CATEGORIES, 8000);
            if (!list)
                return;
            Sleep(200);
            ShowCategory(list, c.position);
            std::vector<HWND> cells = Cells(list);
            if ((int)cells.size() > c.cell)
                ClickCell(cells[c.cell]);
            Press(list, IDOK);
            // The editor opens only after OK in the catalogue, so it is waited for separately.
            HWND editor = WaitForDialogWith(IDC_HEADING_TEXT, 8000);
            if (!editor)
                return;
            vertical = IsDlgButtonChecked(editor, IDC_HEADING_VERTICAL) == BST_CHECKED;
            alignLabel = DialogText(editor, IDC_HEADING_ALIGN_START);
            SetDlgItemTextA(editor, IDC_HEADING_TEXT, Sjis(c.text).c_str());
            // Sent explicitly, so the editor takes over the text whether or not the control
            // reports a change made by the program.
            SendMessageA(editor, WM_COMMAND, MAKEWPARAM(IDC_HEADING_TEXT, EN_CHANGE),
                         (LPARAM)GetDlgItem(editor, IDC_HEADING_TEXT));
            Sleep(300);
            Screenshot(editor, "clipart-heading-" + std::to_string(run));
            Press(editor, IDOK);
        });
        EXPECT_EQ(1, AddClipArt(shelf, &AlbumTable.records[0], -1, 0, 0));
        // Raised only after the dialogs have closed, because the steps above use run by reference
        // for the screenshot's name.
        run++;
        EXPECT_EQ(c.taller, vertical);
        // The same button is labelled for the direction of the text: 上揃え, aligned to the top, when
        // it runs down, and 左揃え, aligned to the left, when it runs across.
        EXPECT_EQ(Sjis(c.taller ? L"上揃え" : L"左揃え"), alignLabel);
        testkit::PumpMessages(300);
        AlbumRecord* album = &AlbumTable.records[0];
        int found = -1;
        for (int i = 0; album->items && i < album->frameCount; i++)
            if (IsItemFilled(album, i))
                found = i;
        ASSERT_GE(found, 0);
        std::string stored = AlbumFolder(0) + "\\" + album->items[found].name;
        // Headings use the system's button colour as their transparent background, unlike the
        // date, which uses white. It is asked from the system because it depends on the user's
        // colours.
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetTransparentColor(stored.c_str()));
        void* picture = LoadPictureDib(stored.c_str(), 0, nullptr);
        ASSERT_NE(nullptr, picture) << stored;
        SIZE size;
        GetDibSize(picture, &size);
        // Black can only come from the text, and RGB(9, 9, 9) is the colour of the picture in
        // folder 1, so the two counts keep text and clip art apart.
        int dark = 0, clip = 0;
        for (int y = 0; y < size.cy; y++)
            for (int x = 0; x < size.cx; x++) {
                COLORREF p = GetDibPixel(picture, x, y);
                dark += p == RGB(0, 0, 0);
                clip += p == RGB(9, 9, 9);
            }
        if (!c.overPicture) {
            // The shape shows the direction: a few characters written down make a picture taller
            // than wide, across the opposite.
            EXPECT_EQ(c.taller, size.cy > size.cx) << size.cx << "x" << size.cy;
            EXPECT_GT(dark, 0) << "the text is there";
            // the margin of background is trimmed: every border touches the text
            bool top = false, left = false;
            // A single pixel that is not background in row 0, and one in column 0, is enough to
            // show that no empty margin was left there.
            for (int x = 0; x < size.cx; x++)
                top |= GetDibPixel(picture, x, 0) != GetSysColor(COLOR_BTNFACE);
            for (int y = 0; y < size.cy; y++)
                left |= GetDibPixel(picture, 0, y) != GetSysColor(COLOR_BTNFACE);
            EXPECT_TRUE(top && left);
        } else {
            EXPECT_GT(clip, size.cx * size.cy / 2) << "the clip art fills most of the picture";
        }
        FreePtr(&picture);
        // The item is removed again, so that the next case finds only its own picture.
        DeleteItemFiles(shelf, album, found, 0, 0);
    }
}

// AddClipArt returns 1 here although nothing is added, so its result says nothing about success;
// the album's frames have to be looked at instead.
TEST_F(ClipArtDialogTest, CancelAndTheActionsAddNothing)
{
    for (int press : { IDCANCEL, IDOK }) {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_CLIP_ART_CATEGORIES, 8000);
            if (!dialog)
                return;
            Sleep(200);
            // the free-text entry only asks the album window, which is closed
            std::vector<HWND> cells = Cells(dialog);
            if (cells.size() == 4)
                ClickCell(cells[2]);
            Press(dialog, press);
        });
        EXPECT_EQ(1, AddClipArt(shelf, &AlbumTable.records[0], -1, 0, 0));
        AlbumRecord* album = &AlbumTable.records[0];
        for (int i = 0; album->items && i < album->frameCount; i++)
            EXPECT_FALSE(IsItemFilled(album, i)) << press;
    }
}

// The clip art that ships with the program, in the catalogue as a user sees it.
TEST(ShippedClipArt, EveryCategoryIsNamedAndEveryPictureShowsInTheCatalogue)
{
    static int n;
    std::string root = testkit::CopyInstallFolder("clipart-shipped-" + std::to_string(++n));
    lstrcpynA(ProgramState.InstallFolder, root.c_str(), MAX_PATH);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    ClipArtCategory categories[CLIP_ART_MAX_CATEGORIES];
    int count = ListClipArtCategories(categories, CLIP_ART_MAX_CATEGORIES);
    ASSERT_GE(count, 3) << "the actions, the headings and pictures";
    EXPECT_EQ(0, categories[CLIP_ART_ACTIONS].number) << "the sign that clip art is installed";
    EXPECT_EQ(1, categories[CLIP_ART_HEADINGS].number);
    EXPECT_EQ(Sjis(L"文字"), categories[CLIP_ART_ACTIONS].name);
    for (int i = 0; i < count; i++)
        EXPECT_STRNE("", categories[i].name) << categories[i].number;
    int actions = 0;
    // Only the number is wanted here, so the list is freed at once.
    FreePtr(ListClipArtFiles(0, &actions));
    EXPECT_EQ(4, actions) << "headings across and down, free text and the date";

    std::vector<int> cellsShown, cellsBlank;
    std::vector<std::string> listed;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_CLIP_ART_CATEGORIES, 8000);
        if (!dialog)
            return;
        Sleep(300);
        for (int position = 0; position < count; position++) {
            ShowCategory(dialog, position);
            char text[64] = "";
            SendDlgItemMessageA(dialog, IDC_CLIP_ART_CATEGORIES, LB_GETTEXT, position, (LPARAM)text);
            listed.push_back(text);
            int shown = 0, blank = 0;
            for (HWND cell : Cells(dialog)) {
                void* shot = DibFromWindow(cell, 0);
                SIZE size = {};
                GetDibSize(shot, &size);
                // the picture's colours inside the middle of the cell, past the label and the frame
                int coloured = 0;
                for (int y = size.cy / 4; y < size.cy * 3 / 4; y += 2)
                    for (int x = size.cx / 4; x < size.cx * 3 / 4; x += 2) {
                        COLORREF p = GetDibPixel(shot, x, y);
                        coloured += GetRValue(p) != GetGValue(p) || GetGValue(p) != GetBValue(p);
                    }
                FreePtr(&shot);
                (coloured > 10 ? shown : blank)++;
            }
            // One entry per category in list order, so that index i here belongs to categories[i]
            // below.
            cellsShown.push_back(shown);
            cellsBlank.push_back(blank);
            Screenshot(dialog, "clipart-shipped-" + std::to_string(position));
        }
        Press(dialog, IDCANCEL);
    });
    ClipArtChoice choice = {};
    // The list dialog is opened directly, without an album or image window. Cancel ends it with 0.
    EXPECT_EQ(0, DialogBoxParamA(ProgramState.Instance, IDD_CLIP_ART_LIST, nullptr, ClipArtListDlgProc,
                                 (LPARAM)&choice));
    // Has to stop the test when it fails: if the dialog was not found, the vectors are empty and
    // the loop below would read past them.
    ASSERT_EQ((size_t)count, listed.size());
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(categories[i].name, listed[i]);
        int files = 0;
        FreePtr(ListClipArtFiles(categories[i].number, &files));
        EXPECT_EQ(files, cellsShown[i]) << "category " << categories[i].number;
        EXPECT_EQ(0, cellsBlank[i]) << "category " << categories[i].number;
    }
}

// Clip art pasted onto the picture of an image window: categories 0 (actions), 1 (headings) and
// 5 (a blue square on a transparent white margin).
class ClipArtPictureTest : public ::testing::Test {
  protected:
    // The image windows are set up first, then the install folder is moved to one with small clip
    // art of known colours. The photo is a plain green 200 x 150, so each pasted pixel stands out.
    void SetUp() override
    {
        static int n;
        folder = picturetest::SetUpImageWindows(("clipart-picture-" + std::to_string(++n)).c_str(),
                                                "CLIPARTTEST_image");
        ASSERT_FALSE(folder.empty());
        std::string install = folder + "\\install";
        ASSERT_TRUE(MakeFolder(install));
        ASSERT_TRUE(MakeFolder(install + "\\CLIPART"));
        lstrcpynA(ProgramState.InstallFolder, install.c_str(), MAX_PATH);
        for (const char* category : { "0", "1", "5" })
            ASSERT_TRUE(MakeFolder(install + "\\CLIPART\\" + category));
        for (int i = 0; i < 4; i++)
            WritePicture(install + "\\CLIPART\\0\\a" + std::to_string(i) + ".bmp", RGB(9, 9, 9), 0);
        WritePicture(install + "\\CLIPART\\1\\ribbon.bmp", RGB(9, 9, 9), 0);
        WritePicture(install + "\\CLIPART\\5\\square.png", RGB(0, 0, 230), 1);
        photo = folder + "\\photo.bmp";
        void* green = CreateDib(200, 150, 24, RGB(0, 160, 0));
        ASSERT_TRUE(green && SaveDib(photo.c_str(), green));
        FreePtr(&green);
        // The image window reaches the clip-art code through this hook. TearDown clears it again,
        // so it does not carry over to other tests.
        PicturesHost.AddClipArt = AddClipArtToPicture;
    }
    void TearDown() override
    {
        PicturesHost.AddClipArt = nullptr;
        picturetest::CloseImageWindows();
    }
    // A 40 x 30 picture; with a margin, 5 pixels of white around the colour, white transparent.
    static void WritePicture(const std::string& path, COLORREF colour, int margin)
    {
        // With a margin the whole picture starts white and the colour is then painted over the
        // middle; without one this line already gives the finished picture.
        void* dib = CreateDib(40, 30, 24, margin ? RGB(255, 255, 255) : colour);
        ASSERT_NE(nullptr, dib);
        // A 24-bit picture has no colour table, so the pixels follow the header directly. 40
        // pixels of 3 bytes make 120, a multiple of 4, so the rows need no padding.
        uint8_t* bits = (uint8_t*)dib + sizeof(BITMAPINFOHEADER); // bottom-up rows of 120 bytes
        for (int y = 5; margin && y < 25; y++)
            for (int x = 5; x < 35; x++) {
                // Rows are stored from the bottom up: the top painted row, y = 5, is row 24 in
                // memory, and its first pixel lies at 24 x 120 + 5 x 3 = 2895.
                uint8_t* p = bits + (29 - y) * 120 + x * 3;
                // The bytes of a pixel are stored as blue, green, red.
                p[0] = GetBValue(colour);
                p[1] = GetGValue(colour);
                p[2] = GetRValue(colour);
            }
        // The transparent colour is handed to the PNG writer; the plain bitmap is saved without
        // one.
        ASSERT_TRUE(margin ? SaveImage(path.c_str(), dib, IMAGE_FORMAT_PNG, 0, RGB(255, 255, 255), 0)
                           : SaveDib(path.c_str(), dib));
        FreePtr(&dib);
    }
    // Gives null when the window has no record. The tests look the record up again after each
    // command and do not go on with the old pointer.
    static ImageWindowRecord* Record(HWND window)
    {
        ImageWindowRecord* r = nullptr;
        FindImageWindowRecord(window, &r);
        return r;
    }
    std::string folder, photo;
};

TEST_F(ClipArtPictureTest, TheChosenClipArtIsPastedWhereTheMenuWasOpenedAndCanBeUndone)
{
    HWND window = OpenPictureFileWindow(nullptr, photo.c_str(), -1, 0);
    ASSERT_TRUE(window);
    testkit::PumpMessages(300);
    // At 100 % a point in the window is the same point in the picture, which the coordinates below
    // depend on.
    ASSERT_EQ(100, Record(window)->zoom);
    // the right button sets the point the menu opens at
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 50));
    size_t actionCells = 0;
    DialogDriver driver([&] {
        HWND dialog = WaitForDialogWith(IDC_CLIP_ART_CATEGORIES, 8000);
        if (!dialog)
            return;
        Sleep(300);
        actionCells = Cells(dialog).size();
        ShowCategory(dialog, 2);
        std::vector<HWND> cells = Cells(dialog);
        if (cells.size() == 1)
            ClickCell(cells[0]);
        Press(dialog, IDOK);
    });
    SendMessageA(window, WM_COMMAND, IDM_ADD_CLIP_ART, 0);
    // Folder 0 holds four files, but an image window offers only two of them, unlike the catalogue
    // for an album.
    EXPECT_EQ(2u, actionCells) << "a picture is offered the two headings of the actions";
    ImageWindowRecord* record = Record(window);
    ASSERT_EQ(1, record->overlayCount);
    const OverlayPicture& o = record->overlays[0];
    // The clip art is centred on the point of the right click: 40 x 30 around (60, 50) runs from
    // 60 - 20 = 40 to 80 and from 50 - 15 = 35 to 65.
    EXPECT_EQ(40, o.left);
    EXPECT_EQ(35, o.top);
    EXPECT_EQ(80, o.right);
    EXPECT_EQ(65, o.bottom);
    EXPECT_TRUE(record->previousPicture) << "the picture counts as changed";
    InvalidateRect(window, nullptr, FALSE);
    testkit::PumpMessages(200);
    Screenshot(window, "clipart-on-picture");

    // Until now the clip art only lies over the picture. Confirming draws it into the pixels and
    // empties the list of overlays.
    SendMessageA(window, WM_COMMAND, IDM_CONFIRM, 0);
    record = Record(window);
    EXPECT_EQ(0, record->overlayCount);
    // The square begins 5 pixels inside the overlay, at 40 + 5 = 45 and 35 + 5 = 40, and is 30 x
    // 20, so its last pixel is (74, 59). One pixel further out on either side the green must show
    // through the transparent margin.
    const struct {
        int x, y;
        COLORREF want;
    } merged[] = {
        { 60, 50, RGB(0, 0, 230) },  // the square's middle
        { 45, 40, RGB(0, 0, 230) },  // its first and last pixels
        { 74, 59, RGB(0, 0, 230) },
        { 44, 40, RGB(0, 160, 0) },  // the transparent margin
        { 75, 59, RGB(0, 160, 0) },
        { 79, 64, RGB(0, 160, 0) },
        { 10, 10, RGB(0, 160, 0) },  // outside
        { 150, 100, RGB(0, 160, 0) },
    };
    for (const auto& m : merged)
        EXPECT_EQ(m.want, GetDibPixel(record->picture, m.x, m.y)) << m.x << "," << m.y;

    // The earlier picture is put back and then no longer kept, so previousPicture is null and
    // there is nothing more to undo.
    SendMessageA(window, WM_COMMAND, IDM_RESTORE_PICTURE, 0);
    record = Record(window);
    EXPECT_EQ(nullptr, record->previousPicture);
    EXPECT_EQ(RGB(0, 160, 0), GetDibPixel(record->picture, 60, 50)) << "undo takes the clip art off";
}

TEST_F(ClipArtPictureTest, ARenderedHeadingIsPastedAndItsFileRemoved)
{
    HWND window = OpenPictureFileWindow(nullptr, photo.c_str(), -1, 0);
    ASSERT_TRUE(window);
    testkit::PumpMessages(300);
    DialogDriver driver([&] {
        HWND list = WaitForDialogWith(IDC_CLIP_ART_CATEGORIES, 8000);
        if (!list)
            return;
        Sleep(200);
        // No cell is clicked: OK straight after opening takes the first entry.
        Press(list, IDOK); // the first action: a heading across
        HWND editor = WaitForDialogWith(IDC_HEADING_TEXT, 8000);
        if (!editor)
            return;
        SetDlgItemTextA(editor, IDC_HEADING_TEXT, Sjis(L"夏").c_str());
        SendMessageA(editor, WM_COMMAND, MAKEWPARAM(IDC_HEADING_TEXT, EN_CHANGE),
                     (LPARAM)GetDlgItem(editor, IDC_HEADING_TEXT));
        Sleep(200);
        Press(editor, IDOK);
    });
    SendMessageA(window, WM_COMMAND, IDM_ADD_CLIP_ART, 0);
    ImageWindowRecord* record = Record(window);
    ASSERT_EQ(1, record->overlayCount);
    // The heading's background has to arrive as the overlay's transparent colour, or it would
    // cover the photo as a solid box.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), record->overlays[0].transparentColour);
    WIN32_FIND_DATAA entry;
    // The overlay is not yet confirmed here and the rendered file is already gone, so the overlay
    // must not depend on that file later.
    HANDLE find = FindFirstFileA((std::string(ProgramState.TempFolder) + "\\*.png").c_str(), &entry);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find) << entry.cFileName;
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

} // namespace
