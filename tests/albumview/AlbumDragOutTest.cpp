// Dragging out of the program: the DROPFILES block, items of an album window dragged through OLE
// onto a drop target of the test's own, items whose pictures the target moved away, bookmark tabs
// and the bookmark list on screen, and a tab dragged out as an album tag file.
#include "AlbumWindowFixture.h"
#include "AlbumBookmarkWindows.h"
#include "AlbumBookmarks.h"
#include "AlbumDragOut.h"
#include "StoreHostSetup.h"
#include "StoreDialogIds.h"
#include "AlbumTagFile.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "CommandIds.h"
#include "DragOut.h"
#include "PageGeometry.h"
#include "PageLayoutFile.h"
#include "AlbumHitTest.h"
#include "ProgramOptions.h"
#include "TestDropTarget.h"
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<char> PathBlock(std::initializer_list<const char*> paths)
{
    std::vector<char> block(paths.size() * MAX_PATH, 0);
    size_t i = 0;
    for (const char* p : paths)
        lstrcpynA(&block[i++ * MAX_PATH], p, MAX_PATH);
    return block;
}

using testkit::DroppedPaths;
using testkit::TestDropTarget;

TEST(DropFilesBlock, SizesFlagsAndPathsOfBothFamilies)
{
    std::vector<char> paths = PathBlock({ "C:\\a.jpg", "C:\\b.jpg", "C:\\c.jpg" });
    struct Row {
        int wide;
        SIZE_T size;
    } rows[] = { { 1, 20 + 3 * 18 + 2 }, { 0, 20 + 3 * 9 + 1 } };
    for (const Row& r : rows) {
        HGLOBAL block = BuildDropFilesBlock(3, paths.data(), r.wide);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(r.size, GlobalSize(block)) << r.wide;
        const DROPFILES* head = (const DROPFILES*)GlobalLock(block);
        EXPECT_EQ(20u, head->pFiles);
        EXPECT_EQ(r.wide, head->fWide);
        EXPECT_EQ(0, head->pt.x);
        EXPECT_EQ(0, head->fNC);
        GlobalUnlock(block);
        std::vector<std::string> back = DroppedPaths((HDROP)block);
        ASSERT_EQ(3u, back.size());
        EXPECT_EQ("C:\\b.jpg", back[1]);
        GlobalFree(block);
    }
    // a Shift-JIS name (its trail byte 0x5C) comes back whole from the UTF-16 form
    std::string name = "C:\\" + Sjis("表示") + "\\x.jpg";
    std::vector<char> one = PathBlock({ name.c_str() });
    HGLOBAL block = BuildDropFilesBlock(1, one.data(), 1);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ((SIZE_T)(20 + (3 + 2 + 6 + 1) * 2 + 2), GlobalSize(block));
    EXPECT_EQ(name, DroppedPaths((HDROP)block)[0]);
    GlobalFree(block);
    EXPECT_EQ(nullptr, BuildDropFilesBlock(0, one.data(), 1));
    EXPECT_EQ(nullptr, BuildDropFilesBlock(1, nullptr, 1));
}

TEST(DropFilesBlock, MediumKindsOfFormats)
{
    struct Row {
        UINT format;
        DWORD tymed;
    } rows[] = { { CF_BITMAP, TYMED_GDI },
                 { CF_METAFILEPICT, TYMED_MFPICT },
                 { CF_ENHMETAFILE, TYMED_ENHMF },
                 { CF_HDROP, TYMED_HGLOBAL },
                 { CF_DIB, TYMED_HGLOBAL } };
    for (const Row& r : rows)
        EXPECT_EQ(r.tymed, GetTymedForFormat(r.format)) << r.format;
}

TEST(DragOut, ADragThatCannotStartDoesNothing)
{
    std::vector<char> paths = PathBlock({ "C:\\a.jpg" });
    HWND desktop = GetDesktopWindow();
    struct Row {
        HWND source;
        int count;
        const char* list;
        int viewer;
    } rows[] = { { nullptr, 1, paths.data(), 0 },
                 { desktop, 0, paths.data(), 0 },
                 { desktop, 1, nullptr, 0 },
                 { desktop, 1, paths.data(), 1 } }; // in viewer mode only an album window drags
    for (const Row& r : rows) {
        ProgramState.ViewerMode = r.viewer;
        EXPECT_EQ(-1, DragSelectionOut(r.source, r.count, r.list));
        ProgramState.DragOutRunning = 1; // as the shelf sets it before its drag
        DragFilesOut(r.source, r.count, r.list);
        EXPECT_EQ(0, ProgramState.DragOutRunning);
    }
    ProgramState.ViewerMode = 0;
}

TEST(BookmarkText, TrailingCommaIsNotShown)
{
    struct Row {
        std::string text, shown;
    } rows[] = { { Sjis("終わり,"), Sjis("終わり") }, { "a,b,", "a,b" },  { ",", "" },
                 { Sjis("表"), Sjis("表") },          { "Trip", "Trip" }, { "", "" } };
    for (const Row& r : rows) {
        char out[32];
        GetBookmarkShownText(r.text.c_str(), out);
        EXPECT_EQ(r.shown, out) << r.text;
    }
}

bool TimerGone(void* album)
{
    testkit::PumpMessages(10);
    return ((AlbumRecord*)album)->removalTimer == 0 && ((AlbumRecord*)album)->draggedFileCount == 0;
}

bool FileGone(void* path)
{
    testkit::PumpMessages(10);
    return !testkit::FileExists((const char*)path);
}

class AlbumDragOutTest : public AlbumWindowTest {
  protected:
    void SetUp() override
    {
        AlbumWindowTest::SetUp();
        OleInitialize(nullptr);
        InstallAlbumDragOutHost();
        InstallBookmarkWindowsHost();
        AlbumStoreHost.FreeSpreadBitmapCache = FreeSpreadBitmapCache;
        AlbumStoreHost.LayoutCurrentSpread = LayoutCurrentSpread;
        AlbumStoreHost.RelayAlbumPages = RelayAlbumPages;
        ProgramOptions.TrashAbm = 0;
        ProgramOptions.TrashFolder = 0;
        lstrcpynA(ProgramState.TempFolder, testkit::ScratchFolder("dragout-temp").c_str(), MAX_PATH);
        // beside the album window, whose work area is 800 x 600
        target_ = testkit::OpenDropTargetWindow(&drop_);
        ASSERT_NE(nullptr, target_);
    }
    void TearDown() override
    {
        testkit::CloseDropTargetWindow(target_);
        DragOutHost = DragOutHostRecord{};
        BookmarkWindowsHost = BookmarkWindowsHostRecord{};
        AlbumWindowTest::TearDown();
    }

    AlbumRecord* OpenOnSecondSpread(AlbumRecord* album)
    {
        n_ = GetAlbumNumber(album);
        window_ = Open(album);
        SendMessageA(window_, WM_KEYDOWN, VK_NEXT, 0);
        SendMessageA(window_, WM_KEYDOWN, VK_NEXT, 0);
        album = A();
        album->layoutLock = 0;
        album->HideCurl = 0;
        testkit::PumpMessages(50);
        return album;
    }
    AlbumRecord* A() { return GetAlbumRecord(n_); }

    // Presses on item n, moves a little, then out of the spread: the frame drag becomes a file drag,
    // which drops where the pointer stands (over the target; no button is held).
    void DragItemOut(int n, int onText = 0)
    {
        AlbumRecord* album = A();
        int k = n - album->spreadFirstItem;
        POINT p = { album->spreadItemPositions[k].x + GetFrameWidth(album, n) / 2,
                    album->spreadItemPositions[k].y + GetFrameHeight(album, n) / 2 };
        if (onText) {
            p.x = GetSpreadLeft(album) + (GetTextBoxLeft(album, n) + GetTextBoxRight(album, n)) / 2;
            p.y = GetSpreadTop(album) + (GetTextBoxTop(album, n) + GetTextBoxBottom(album, n)) / 2;
        }
        POINT out = { GetSpreadRight(album) + 20, p.y };
        PostMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 10, p.y));
        PostMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(out.x, out.y));
        PostMessageA(window_, WM_LBUTTONUP, 0, MAKELPARAM(out.x, out.y));
        album->lastActivationTick = GetTickCount() - 1000;
        SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    std::string ItemPath(int n)
    {
        char path[MAX_PATH] = "";
        GetItemPicturePath(A(), n, path);
        return path;
    }

    TestDropTarget drop_;
    HWND target_ = nullptr;
    int n_ = 0;
    HWND window_ = nullptr;
};

TEST_F(AlbumDragOutTest, ItemDraggedOffTheSpreadReachesTheDropTargetAsItsFile)
{
    AlbumRecord* album = OpenOnSecondSpread(MakePictureAlbum(Sjis("持ち出し").c_str()));
    ASSERT_NE(nullptr, album);
    Srect before = album->items[4].frameSpec.frame;
    std::string red = ItemPath(4);
    DragItemOut(4);
    EXPECT_EQ(1, drop_.drops);
    ASSERT_EQ(1u, drop_.paths.size());
    EXPECT_EQ(red, drop_.paths[0]);
    EXPECT_EQ(0, ProgramState.DragOutRunning);
    // the frame went back to its place; a copy leaves the item where it was
    EXPECT_EQ(0, memcmp(&before, &A()->items[4].frameSpec.frame, sizeof(before)));
    ASSERT_TRUE(testkit::WaitFor(3000, TimerGone, A()));
    EXPECT_EQ(16, A()->frameCount);
    EXPECT_TRUE(IsItemFilled(A(), 4));
    EXPECT_TRUE(testkit::FileExists(red));
}

TEST_F(AlbumDragOutTest, WhatADragCarriesFollowsThePressCtrlAndTheLayoutLock)
{
    AlbumRecord* album = OpenOnSecondSpread(MakePictureAlbum(Sjis("中身").c_str()));
    ASSERT_NE(nullptr, album);
    SetFrameFlag(&album->items[5], FRAME_FLAG_MEMO, 1); // green's
    struct Row {
        const char* picture;
        int onText, ctrl, locked;
        std::vector<std::string> names;
    } rows[] = {
        { "red.bmp", 0, 0, 1, { "red.bmp" } },                  // a locked layout still exports the picture
        { "green.bmp", 0, 1, 0, { "green.bmp", "green.txt" } }, // Ctrl adds the memo
        { "green.bmp", 1, 0, 0, { "green.txt" } },              // from the text box: the memo alone
        { "green.bmp", 1, 0, 1, {} },                           // a locked text box does nothing
    };
    for (const Row& r : rows) {
        // a dragged frame comes to the front of its spread: find the item by its picture
        int item = -1;
        for (int i = 4; i < 8; i++)
            if (ItemPath(i).size() >= strlen(r.picture) &&
                !lstrcmpiA(ItemPath(i).c_str() + ItemPath(i).size() - strlen(r.picture), r.picture))
                item = i;
        ASSERT_GE(item, 4) << r.picture;
        drop_.paths.clear();
        int drops = drop_.drops;
        A()->layoutLock = r.locked;
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = r.ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        DragItemOut(item, r.onText);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        EXPECT_EQ(drops + (r.names.empty() ? 0 : 1), drop_.drops) << r.picture << " " << r.onText;
        ASSERT_EQ(r.names.size(), drop_.paths.size()) << r.picture << " " << r.onText;
        for (size_t i = 0; i < r.names.size(); i++)
            EXPECT_EQ(r.names[i], drop_.paths[i].substr(drop_.paths[i].find_last_of('\\') + 1));
        ASSERT_TRUE(testkit::WaitFor(3000, TimerGone, A()));
    }
    EXPECT_EQ(16, A()->frameCount);
}

TEST_F(AlbumDragOutTest, MovedAwayPictureLeavesTheAlbumButAMemoOfItsOwnKeepsTheItem)
{
    AlbumRecord* album = OpenOnSecondSpread(MakePictureAlbum(Sjis("移動").c_str()));
    ASSERT_NE(nullptr, album);
    drop_.moveTo = testkit::ScratchFolder("dragout-moved");
    auto nameAt = [&](int n) {
        std::string p = ItemPath(n);
        return p.substr(p.find_last_of('\\') + 1);
    };
    struct Row {
        const char* name;
        int frames;
        const char* nowAt4;
    } rows[] = {
        { "red.bmp", 15, "green.bmp" },   // no memo: the frame goes, green moves up
        { "green.bmp", 15, "green.bmp" }, // its memo stays, and so does the item
    };
    char memo[MAX_PATH] = "";
    GetAlbumFolder(A(), memo);
    CatPath(memo, "green.txt");
    for (const Row& r : rows) {
        drop_.paths.clear();
        ASSERT_EQ(r.name, nameAt(4));
        DragItemOut(4);
        ASSERT_EQ(1u, drop_.paths.size()) << r.name;
        EXPECT_TRUE(testkit::FileExists(drop_.moveTo + "\\" + r.name)) << r.name;
        ASSERT_TRUE(testkit::WaitFor(3000, TimerGone, A())) << r.name;
        EXPECT_EQ(r.frames, A()->frameCount) << r.name;
        EXPECT_EQ(r.nowAt4, nameAt(4)) << r.name;
    }
    EXPECT_TRUE(testkit::FileExists(memo));
}

TEST_F(AlbumDragOutTest, RemovalSparesPresentFilesAndRemovableMedia)
{
    AlbumRecord* album = MakePictureAlbum(Sjis("除去").c_str());
    ASSERT_NE(nullptr, album);
    n_ = GetAlbumNumber(album);
    ASSERT_EQ(1, ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    album = A();
    std::string red = ItemPath(4), blue = ItemPath(6);
    std::vector<char> list = PathBlock({ red.c_str(), blue.c_str() });
    EXPECT_EQ(0, RemoveMovedOutItems(album, 2, list.data())); // both still there
    DeleteFileA(red.c_str());
    album->items[4].mediumId = 0x1234; // on a medium that is not in the drive
    EXPECT_EQ(0, RemoveMovedOutItems(album, 2, list.data()));
    album->items[4].mediumId = 0;
    // the red picture's frame stands on one of the layout's frames
    Srect* layout = nullptr;
    int count = 0;
    ASSERT_TRUE(ReadPageLayoutRecords(album, &layout, nullptr, &count));
    ASSERT_GT(count, 0);
    album->items[4].frameSpec.frame = layout[0];
    FreePtr(&layout);
    EXPECT_EQ(1, RemoveMovedOutItems(album, 2, list.data()));
    EXPECT_EQ(16, A()->frameCount); // a locked layout keeps its frames; the pictures move up
    EXPECT_EQ(0, lstrcmpiA(ItemPath(4).c_str() + ItemPath(4).size() - 9, "green.bmp"));
    EXPECT_EQ(blue, ItemPath(5));
    EXPECT_EQ(0, RemoveMovedOutItems(A(), 0, list.data()));
}

void SendMouse(DWORD flags, POINT at)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (at.x * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) / GetSystemMetrics(SM_CXSCREEN);
    in.mi.dy = (at.y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

TEST_F(AlbumDragOutTest, RestingOnATurnZoneTurnsASpreadAtMostEveryHalfSecond)
{
    AlbumRecord* album = MakePictureAlbum(Sjis("めくり").c_str());
    ASSERT_NE(nullptr, album);
    n_ = GetAlbumNumber(album);
    window_ = Open(album);
    SendMessageA(window_, WM_KEYDOWN, VK_NEXT, 0); // the first spread
    testkit::PumpMessages(50);
    ASSERT_EQ(0, A()->spreadFirstItem);
    POINT zone = { GetSpreadRight(A()) - 3, GetSpreadBottom(A()) - 3 };
    ClientToScreen(window_, &zone);
    ASSERT_TRUE(IsPointOnNextPageZone(A(), { GetSpreadRight(A()) - 3, GetSpreadBottom(A()) - 3 }));
    // the drag starts from a plain window with the button held, rests on the zone, ends on the target
    HWND plain = CreateWindowExA(0, "ZelmioTest_droptarget", "source", WS_POPUP | WS_VISIBLE, 1000, 300, 100,
                                 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMouse(0, { 1050, 350 });
    SendMouse(MOUSEEVENTF_LEFTDOWN, { 1050, 350 });
    testkit::PumpMessages(50);
    DWORD rest = 0;
    std::thread driver([&] {
        DWORD end = GetTickCount() + 3000;
        while (!ProgramState.DragOutRunning && (int)(end - GetTickCount()) > 0)
            Sleep(5);
        Sleep(100);
        SendMouse(0, zone);
        DWORD start = GetTickCount();
        Sleep(1300);
        rest = GetTickCount() - start;
        SendMouse(0, { 1100, 800 });
        Sleep(200);
        SendMouse(MOUSEEVENTF_LEFTUP, { 1100, 800 });
    });
    std::vector<char> path = PathBlock({ ItemPath(4).c_str() });
    DragFilesOut(plain, 1, path.data());
    driver.join();
    DestroyWindow(plain);
    int turns = A()->spreadFirstItem / 4;
    EXPECT_GE(turns, 1);
    EXPECT_LE(turns, (int)(rest / DRAG_TURN_INTERVAL_MS) + 1);
    EXPECT_EQ(1, drop_.drops);
}

// Bookmarks on pages 2 (shown), 5 (the next spread) and 7 (two spreads on).
class BookmarkWindowsTest : public AlbumDragOutTest {
  protected:
    AlbumRecord* MakeMarkedAlbum(int listMode)
    {
        AlbumRecord* album = MakePictureAlbum(Sjis("しおり").c_str());
        if (!album)
            return nullptr;
        album->TagDisp = listMode;
        int n = GetAlbumNumber(album);
        EXPECT_EQ(1, ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
        album = GetAlbumRecord(n);
        EXPECT_EQ(1, AddBookmark(album, Sjis("旅行").c_str(), 2, 4, 1));
        EXPECT_EQ(1, AddBookmark(album, "Trip", 5, 3, 1));
        EXPECT_EQ(1, AddBookmark(album, Sjis("終わり,").c_str(), 7, 13, 1));
        EXPECT_EQ(3, CountBookmarks(album));
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(nullptr, album->bookmarkTabs[k]); // no windows while the album is closed
        return OpenOnSecondSpread(album);
    }
    RECT TabRect(int slot)
    {
        RECT r = {};
        GetWindowRect(A()->bookmarkTabs[slot], &r);
        return r;
    }
};

TEST_F(BookmarkWindowsTest, TabsStandOutOfTheBookAndAClickTurnsToTheirSpread)
{
    AlbumRecord* album = MakeMarkedAlbum(0);
    ASSERT_NE(nullptr, album);
    RECT w;
    GetWindowRect(window_, &w);
    int S = GetSpreadLeft(album);
    EXPECT_EQ(4, album->bookmarks[0].frame);  // page 2: the spread's first frame on the left
    EXPECT_EQ(10, album->bookmarks[1].frame); // page 5: first frame right of the middle
    for (int k = 0; k < 3; k++) {
        ASSERT_TRUE(IsWindow(album->bookmarkTabs[k])) << k;
        EXPECT_TRUE(IsWindowVisible(album->bookmarkTabs[k])) << k;
        EXPECT_TRUE(IsBookmarkWindow(album->bookmarkTabs[k]));
        RECT r = TabRect(k);
        EXPECT_EQ(BOOKMARK_TAB_HEIGHT, r.bottom - r.top);
        EXPECT_EQ(w.top + GetSpreadTop(album) + k * BOOKMARK_TAB_STEP + 8, r.top) << k;
    }
    EXPECT_EQ(w.left + S + 6, TabRect(0).right); // on the shown spread: 6 pixels into the left page
    EXPECT_EQ(w.right + 2 - S, TabRect(1).left); // one spread on: 2 pixels out of the right page edge
    EXPECT_EQ(w.right + 4 - S, TabRect(2).left);
    std::string shot = testkit::SaveScreenshot(GetDesktopWindow(), "bookmark-tabs");
    EXPECT_FALSE(shot.empty());

    // a click on the third tab turns to page 7's spread; its tab then stands on the left page
    HWND tab = album->bookmarkTabs[2];
    PostMessageA(tab, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    testkit::PumpMessages(50);
    EXPECT_EQ(12, A()->spreadFirstItem);
    GetWindowRect(window_, &w);
    EXPECT_EQ(w.right - 6 - S, TabRect(2).left); // page 7: the right page of the shown spread
    EXPECT_EQ(w.left + S - 4, TabRect(0).right); // two spreads back
    testkit::SaveScreenshot(GetDesktopWindow(), "bookmark-tabs-turned");

    // from the front cover the click opens the book at the bookmark
    ShowAlbumFrontCover(A());
    testkit::PumpMessages(50);
    GetWindowRect(window_, &w);
    EXPECT_EQ(w.right - ZoomLength(A(), 4), TabRect(1).left);
    tab = A()->bookmarkTabs[1];
    PostMessageA(tab, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    testkit::PumpMessages(50);
    EXPECT_EQ(0, A()->frontCoverShown);
    EXPECT_EQ(8, A()->spreadFirstItem);
    EXPECT_EQ(10, A()->focusItem);
}

TEST_F(BookmarkWindowsTest, EditsAndDeletesThroughTheTabCommands)
{
    AlbumRecord* album = MakeMarkedAlbum(0);
    ASSERT_NE(nullptr, album);
    SendMessageA(album->bookmarkTabs[1], WM_COMMAND, IDM_BOOKMARK_COLOUR_FIRST + 14, 0);
    EXPECT_EQ(14, A()->bookmarks[1].color);
    SendMessageA(A()->bookmarkTabs[0], WM_COMMAND, IDM_BOOKMARK_DELETE, 0);
    ASSERT_EQ(2, CountBookmarks(A()));
    EXPECT_STREQ("Trip", A()->bookmarks[0].text);
    EXPECT_TRUE(IsWindow(A()->bookmarkTabs[0]));
    EXPECT_TRUE(IsWindow(A()->bookmarkTabs[1]));
    EXPECT_EQ(nullptr, A()->bookmarkTabs[2]);
    testkit::PumpMessages(50);
    // the tabs moved up with their slots
    RECT w;
    GetWindowRect(window_, &w);
    EXPECT_EQ(w.top + GetSpreadTop(A()) + 8, TabRect(0).top);

    // a bookmark added to the open album gets its tab at once
    EXPECT_EQ(1, AddBookmark(A(), "new", 3, 1, 1));
    ASSERT_EQ(3, CountBookmarks(A()));
    EXPECT_STREQ("new", A()->bookmarks[0].text); // page 3 sorts first
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(IsWindow(A()->bookmarkTabs[k])) << k;

    // the text dialog: a new text is kept, an empty one deletes the bookmark
    struct Row {
        std::string typed;
        int count;
        std::string first;
    } rows[] = { { Sjis("新しい"), 3, Sjis("新しい") }, { "", 2, "Trip" } };
    for (const Row& r : rows) {
        std::thread answer([&] {
            HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 5000);
            if (!box)
                return;
            SetDlgItemTextA(box, IDC_BOOKMARK_TEXT_EDIT, r.typed.c_str());
            testkit::PressButton(box, IDOK);
        });
        SendMessageA(A()->bookmarkTabs[0], WM_COMMAND, IDM_BOOKMARK_EDIT, 0);
        answer.join();
        EXPECT_EQ(r.count, CountBookmarks(A())) << r.typed;
        EXPECT_EQ(r.first, A()->bookmarks[0].text) << r.typed;
    }
}

TEST_F(BookmarkWindowsTest, ListWindowHasALineABookmarkAndMarksTheShownSpread)
{
    AlbumRecord* album = MakeMarkedAlbum(1);
    ASSERT_NE(nullptr, album);
    HWND list = album->bookmarkList;
    ASSERT_TRUE(IsWindow(list));
    EXPECT_EQ(Sjis("しおり"), testkit::WindowText(list));
    EXPECT_EQ(window_, GetWindow(list, GW_OWNER));
    RECT lines[3];
    for (int k = 0; k < 3; k++) {
        ASSERT_TRUE(IsWindow(album->bookmarkTabs[k]));
        EXPECT_EQ(list, GetParent(album->bookmarkTabs[k]));
        GetBookmarkTabRect(album, k, &lines[k]);
    }
    RECT client;
    GetClientRect(list, &client);
    EXPECT_EQ(lines[2].bottom, client.bottom);
    EXPECT_EQ(lines[0].right, client.right);
    // its place: the spread's top-left corner
    RECT w, outer;
    GetWindowRect(window_, &w);
    GetWindowRect(list, &outer);
    EXPECT_EQ(w.left + GetSpreadLeft(album), outer.left);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testkit::PumpMessages(50);
    testkit::SaveScreenshot(list, "bookmark-list");
    testkit::SaveScreenshot(GetDesktopWindow(), "bookmark-list-on-album");
    HDC screen = GetDC(nullptr);
    POINT p0 = { 1, 1 };
    ClientToScreen(album->bookmarkTabs[0], &p0);
    POINT q1 = { 1, 1 };
    ClientToScreen(album->bookmarkTabs[1], &q1);
    EXPECT_EQ(RGB(255, 64, 64), GetPixel(screen, p0.x, p0.y)); // on the shown spread
    EXPECT_EQ(BookmarkColours[3], GetPixel(screen, q1.x, q1.y));
    ReleaseDC(nullptr, screen);
    // one line down and back up: the records change places, the windows stay
    HWND line0 = A()->bookmarkTabs[0];
    SendMessageA(line0, WM_COMMAND, IDM_BOOKMARK_DOWN, 0);
    EXPECT_STREQ("Trip", A()->bookmarks[0].text);
    EXPECT_EQ(Sjis("旅行"), A()->bookmarks[1].text);
    EXPECT_EQ(line0, A()->bookmarkTabs[0]);
    SendMessageA(A()->bookmarkTabs[1], WM_COMMAND, IDM_BOOKMARK_UP, 0);
    EXPECT_EQ(Sjis("旅行"), A()->bookmarks[0].text);
    SendMessageA(A()->bookmarkTabs[2], WM_COMMAND, IDM_BOOKMARK_DOWN, 0); // the last line stays
    EXPECT_EQ(Sjis("終わり,"), A()->bookmarks[2].text);
    // deleting rebuilds the list with one line less, at the same place
    EXPECT_EQ(1, DeleteBookmark(A(), 1));
    ASSERT_TRUE(IsWindow(A()->bookmarkList));
    RECT after;
    GetWindowRect(A()->bookmarkList, &after);
    EXPECT_EQ(outer.left, after.left);
    EXPECT_EQ(outer.top, after.top);
    EXPECT_TRUE(IsWindow(A()->bookmarkTabs[1]));
    EXPECT_EQ(nullptr, A()->bookmarkTabs[2]);
    // no bookmark left: no list window
    ResetBookmarks(A());
    EXPECT_EQ(nullptr, A()->bookmarkList);
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(BookmarkWindowsTest, CommandsAddOnTheMenuPageAndShowTheListAgain)
{
    ASSERT_NE(nullptr, MakeMarkedAlbum(1));
    AlbumStoreHost.GetSpreadRect = [](AlbumRecord* a, RECT* out) {
        SetRect(out, GetSpreadLeft(a), GetSpreadTop(a), GetSpreadRight(a), GetSpreadBottom(a));
    };
    A()->commandPage = 3; // the context menu was opened on the right page
    std::thread answer([] {
        HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 5000);
        if (!box)
            return;
        SetDlgItemTextA(box, IDC_BOOKMARK_TEXT_EDIT, Sjis("追加").c_str());
        testkit::PressButton(box, IDOK);
    });
    SendMessageA(window_, WM_COMMAND, IDM_ADD_BOOKMARK, 0);
    answer.join();
    AlbumStoreHost.GetSpreadRect = nullptr;
    ASSERT_EQ(4, CountBookmarks(A()));
    EXPECT_EQ(Sjis("追加"), A()->bookmarks[1].text); // frame 6 sorts after frame 4
    EXPECT_EQ(6, A()->bookmarks[1].frame);
    EXPECT_EQ(0, A()->insertPoint.x);
    ASSERT_TRUE(IsWindow(A()->bookmarkList));
    for (int k = 0; k < 4; k++)
        EXPECT_TRUE(IsWindow(A()->bookmarkTabs[k])) << k;
    // closed by the user, the list comes back through its command
    DestroyWindow(A()->bookmarkList);
    EXPECT_EQ(nullptr, A()->bookmarkList);
    EXPECT_EQ(nullptr, A()->bookmarkTabs[0]);
    SendMessageA(window_, WM_COMMAND, IDM_SHOW_INDEX_WINDOW, 0);
    ASSERT_TRUE(IsWindow(A()->bookmarkList));
    EXPECT_EQ(A()->bookmarkList, GetParent(A()->bookmarkTabs[3]));
}

TEST_F(BookmarkWindowsTest, TabDraggedOutCarriesItsBookmarkAsATagFile)
{
    AlbumRecord* album = MakeMarkedAlbum(0);
    ASSERT_NE(nullptr, album);
    char number[16];
    wsprintfA(number, "%d", n_);
    // the written file is Shift-JIS, as the text is stored
    struct Row {
        int slot;
        std::string carried;
    } rows[] = { { 1, "Trip,3," }, { 0, Sjis("旅行") + ",4," } };
    for (const Row& r : rows) {
        drop_.paths.clear();
        HWND tab = A()->bookmarkTabs[r.slot];
        PostMessageA(tab, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-20, 5)); // out of the tab: a drag
        SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ASSERT_EQ(1u, drop_.paths.size()) << r.slot;
        std::string want =
            "zelmio_album_tag ," + r.carried + number + "," + std::to_string(r.slot) + std::string(10, '\0');
        EXPECT_EQ(want, drop_.firstBytes);
        EXPECT_EQ(0, lstrcmpiA(".tmp", drop_.paths[0].substr(drop_.paths[0].size() - 4).c_str()));
        // the spread did not turn, and the file goes a second after the drag
        EXPECT_EQ(4, A()->spreadFirstItem);
        std::string path = drop_.paths[0];
        EXPECT_TRUE(testkit::WaitFor(3000, FileGone, (void*)path.c_str()));
    }
}

TEST_F(BookmarkWindowsTest, ADragRestingOnATabShowsItsSpread)
{
    ASSERT_NE(nullptr, MakeMarkedAlbum(0));
    RECT tab = TabRect(2); // page 7, two spreads on
    POINT on = { (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2 };
    HWND plain = CreateWindowExA(0, "ZelmioTest_droptarget", "source", WS_POPUP | WS_VISIBLE, 1000, 300, 100,
                                 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMouse(0, { 1050, 350 });
    SendMouse(MOUSEEVENTF_LEFTDOWN, { 1050, 350 });
    testkit::PumpMessages(50);
    std::thread driver([&] {
        DWORD end = GetTickCount() + 3000;
        while (!ProgramState.DragOutRunning && (int)(end - GetTickCount()) > 0)
            Sleep(5);
        SendMouse(0, on);
        Sleep(900);
        SendMouse(0, { 1100, 800 });
        Sleep(200);
        SendMouse(MOUSEEVENTF_LEFTUP, { 1100, 800 });
    });
    std::vector<char> path = PathBlock({ ItemPath(4).c_str() });
    DragFilesOut(plain, 1, path.data());
    driver.join();
    DestroyWindow(plain);
    EXPECT_EQ(12, A()->spreadFirstItem);
    EXPECT_EQ(1, drop_.drops);
}

TEST_F(BookmarkWindowsTest, FarSpreadsAllSitEightPixelsOut)
{
    AlbumRecord* album = AddAlbum(48, "far");
    ASSERT_NE(nullptr, album);
    album->zoom = 100;
    MakeEmptyFrames(album, 48, 4);
    PlaceFourFramesASpread(album, 48);
    for (int page : { 11, 13, 21 })
        EXPECT_EQ(1, AddBookmark(album, "far", page, 0, 1));
    lstrcpynA(album->bookmarks[3].text, "gone", 30); // past the last frame: dropped on opening
    album->bookmarks[3].frame = 60;
    n_ = GetAlbumNumber(album);
    window_ = Open(album);
    EXPECT_EQ(3, CountBookmarks(A()));
    SendMessageA(window_, WM_KEYDOWN, VK_NEXT, 0); // first spread, pages 0 and 1
    testkit::PumpMessages(50);
    RECT w;
    GetWindowRect(window_, &w);
    int S = GetSpreadLeft(A());
    for (int k = 0; k < 3; k++) {
        RECT r;
        ASSERT_TRUE(GetBookmarkTabRect(A(), k, &r)) << k;
        EXPECT_EQ(w.right + 8 - S, r.left) << k; // 5, 6 and 10 spreads away
    }
}

} // namespace
