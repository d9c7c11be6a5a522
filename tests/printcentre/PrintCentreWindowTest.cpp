// The print centre for real under Xvfb: opening in every mode, the frame and its buttons, the first
// items, editing with the mouse, the view commands, closing with the question, saving the page.
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "PrintCentreSupport.h"
#include "PrintCentreHost.h"
#include "QualityDialogs.h"
#include "ImageEffectIds.h"
#include "ProgramOptions.h"
#include "BalloonHelp.h"
#include "TestKit.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "FileKinds.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <thread>

namespace {

void Pump(int ms)
{
    testkit::PumpMessages(ms);
}

// Injects one event with flags only. The coordinates stay zero, so a move is a move by nothing and
// a button event happens where the pointer already is.
void SendMouse(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

// Takes client coordinates of w. The empty move after SetCursorPos sends an input event from the
// new place.
void MoveTo(HWND w, int x, int y)
{
    POINT p = { x, y };
    ClientToScreen(w, &p);
    SetCursorPos(p.x, p.y);
    SendMouse(MOUSEEVENTF_MOVE);
}

// Drags in the view from (x0, y0) to (x1, y1) in steps, from another thread: the view's drag loop
// holds this one.
void Drag(HWND view, int x0, int y0, int x1, int y1)
{
    // The press, 8 moves and the release take about 560 ms with their pauses. With k = 8 the last
    // move lands exactly on (x1, y1), whatever the divisions cut off before.
    std::thread input([=] {
        MoveTo(view, x0, y0);
        Sleep(80);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        Sleep(80);
        for (int k = 1; k <= 8; k++) {
            MoveTo(view, x0 + (x1 - x0) * k / 8, y0 + (y1 - y0) * k / 8);
            Sleep(40);
        }
        Sleep(80);
        SendMouse(MOUSEEVENTF_LEFTUP);
    });
    // This thread owns the view, so it has to keep dispatching messages while the other one plays
    // the mouse. The 40 rounds of 50 ms outlast the script; joining first would leave the view
    // without its messages.
    for (int i = 0; i < 40; i++)
        Pump(50);
    input.join();
    Pump(200);
}

// A drag of no length, so a click takes the same path through the view's drag loop.
void Click(HWND view, int x, int y)
{
    Drag(view, x, y, x, y);
}


// Gives up after 5 seconds, and the caller has to test IsWindow again. It sleeps without pumping,
// so it belongs on a script thread and not on the one that owns the window.
void WaitGone(HWND w)
{
    for (int i = 0; i < 500 && IsWindow(w); i++)
        Sleep(10);
}

// Gives a test its scratch program and tears down a print centre the test leaves open. A test that
// opens several in a row closes the earlier one itself, with DestroyWindow on the frame and then
// ClosePrintCentre.
struct PrintCentreWindowTest : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_window");
        // The album table outlives a single test, so it is allocated once, and a test that fills
        // it has to put it back.
        if (!AlbumTable.records)
            AllocateAlbumTable();
    }
    void TearDown() override
    {
        if (PrintCentre) {
            if (PrintCentre->FrameWindow)
                DestroyWindow(PrintCentre->FrameWindow);
            ClosePrintCentre();
        }
        ProgramState.PrintCentreRunning = 0;
    }
    void Open(const char* path, int kind)
    {
        ASSERT_EQ(1, OpenPrintCentre(nullptr, path, nullptr, kind));
        ASSERT_NE(nullptr, PrintCentre->FrameWindow);
        Pump(500); // the show timer
    }
    // The ids run on from PC_BUTTON_FIRST, so the difference is the index into Buttons; an id from
    // outside that range must not be passed.
    HWND Button(int id) { return PrintCentre->Buttons[id - PC_BUTTON_FIRST].window; }
    // False for a button without a window as well as for a hidden one.
    bool Shown(int id) { return Button(id) && IsWindowVisible(Button(id)); }
    void Shot(const char* name)
    {
        RedrawWindow(PrintCentre->FrameWindow, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump(200);
        void* shot = DibFromWindow(PrintCentre->FrameWindow, 0);
        ASSERT_NE(nullptr, shot);
        pctest::SavePng(shot, name);
        FreePtr(&shot);
    }
    // Item rectangles are in thousandths of the page; the result is in view pixels, where the
    // mouse works. It is a copy and has to be asked for again after a drag.
    RECT PixelRect(int i)
    {
        const RECT& r = PrintCentre->Pictures[i].rec.rect;
        int W = PageWidth(), H = PageHeight();
        return { PageToPixel(W, r.left), PageToPixel(H, r.top), PageToPixel(W, r.right),
                 PageToPixel(H, r.bottom) };
    }
};

TEST_F(PrintCentreWindowTest, RunsModallyShowsAfterAQuarterSecondAndAsksBeforeClosing)
{
    std::string picture = pctest::WritePicture(folder, "tall.bmp", 300, 400);
    // Filled by the closer thread and read after the join, so it needs no lock. A window or box
    // that never came leaves the defaults, and the checks below fail on them.
    struct Seen {
        HWND frame = nullptr;
        RECT rect = {};
        int running = 0;
        std::string question;
    } seen;
    // RunPrintCentre does not return until the frame is closed, so a second thread has to watch
    // and close it. It waits for the frame and then up to 5 seconds more until it is visible,
    // because a timer shows it later than it is made.
    std::thread closer([&] {
        seen.frame = testkit::WaitForWindow("PLOV_PC_FRAME", GetCurrentProcessId(), 10000);
        for (int i = 0; i < 100 && seen.frame && !IsWindowVisible(seen.frame); i++)
            Sleep(50);
        GetWindowRect(seen.frame, &seen.rect);
        // Read while the window is open; the flag is back at 0 once the call has returned.
        seen.running = ProgramState.PrintCentreRunning;
        PostMessageA(seen.frame, WM_KEYDOWN, VK_ESCAPE, 0);
        HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 10000);
        seen.question = testkit::MessageBoxText(box);
        testkit::PressButton(box, IDYES);
    });
    EXPECT_EQ(1, RunPrintCentre(nullptr, picture.c_str(), nullptr, 0));
    closer.join();
    ASSERT_NE(nullptr, seen.frame);
    // In the work area (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84 are left beside and above
    // the frame.
    EXPECT_EQ(800, seen.rect.right - seen.rect.left);
    EXPECT_EQ(600, seen.rect.bottom - seen.rect.top);
    EXPECT_EQ(112, seen.rect.left); // centred in the 1024 x 768 work area
    EXPECT_EQ(84, seen.rect.top);
    EXPECT_EQ(1, seen.running);
    EXPECT_NE(std::string::npos, seen.question.find(pctest::Sjis("終了してよろしいですか")));
    EXPECT_EQ(0, ProgramState.PrintCentreRunning);
    EXPECT_EQ(nullptr, PrintCentre);
    EXPECT_FALSE(IsWindow(seen.frame));
}

TEST_F(PrintCentreWindowTest, AMissingStartPictureWithoutAnAlbumOpensNothing)
{
    EXPECT_EQ(0, RunPrintCentre(nullptr, (folder + "\\gone.jpg").c_str(), nullptr, 0));
    EXPECT_EQ(nullptr, PrintCentre);
    EXPECT_EQ(0, ProgramState.PrintCentreRunning);
    // No window is expected, so this wait runs its full 300 ms.
    EXPECT_EQ(nullptr, testkit::WaitForWindow("PLOV_PC_FRAME", GetCurrentProcessId(), 300));
}

TEST_F(PrintCentreWindowTest, AnEmptyAlbumRefusesTheAlbumModesWithTheirMessage)
{
    AlbumRecord* album = &AlbumTable.records[0];
    InitAlbumRecord(album);
    album->frameCount = 2;
    // Two items are made but no picture is put in them, so the album has frames and still nothing
    // to print.
    ResizeAlbumItems(album, 2);
    for (int kind : { 3, 4, 5 }) {
        // The answering object has to exist before the call, because the call sits in its message
        // box until something answers.
        pctest::BoxAnswer box;
        EXPECT_EQ(0, OpenPrintCentre(nullptr, nullptr, album, kind));
        EXPECT_NE(std::string::npos, box.Text().find(pctest::Sjis("利用できる画像が1枚もありません")))
            << kind;
        EXPECT_EQ(nullptr, PrintCentre);
    }
    for (int kind : { 0, 2 }) {
        pctest::BoxAnswer box(IDOK, 600);
        EXPECT_EQ(0, OpenPrintCentre(nullptr, nullptr, album, kind));
        EXPECT_EQ("", box.Text()) << kind; // silently
    }
    FreeAlbumItems(album);
}

TEST_F(PrintCentreWindowTest, AnAlbumOpensTheAlbumModesAndGivesTheOthersItsCurrentPicture)
{
    std::string picture = pctest::WritePicture(folder, "album.bmp", 300, 400);
    // Record 0 counts as an album of the table from here on; the end of the test sets the count
    // back to 0.
    AlbumTable.count = 1; // album 0 of the table
    AlbumRecord* album = &AlbumTable.records[0];
    InitAlbumRecord(album);
    album->frameCount = 2;
    ResizeAlbumItems(album, 2);
    // One item is linked to the picture by its path, with the thumbnail marked as not loaded. The
    // focus set on it below makes it the album's current picture, which the last part of the test
    // needs.
    album->items[0].kind = ITEM_KIND_LINKED;
    lstrcpynA(album->items[0].name, picture.c_str(), ITEM_NAME_SIZE);
    album->items[0].thumbnail = THUMB_NOT_LOADED;
    album->focusItem = 0;
    // its window is open already (a stand-in window), so the print centre keeps it
    album->window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    struct Case {
        int kind;
        const char* name;
    } cases[] = { { 3, "pc_mode3_catalog" }, { 4, "pc_mode4_simple_album" }, { 5, "pc_mode5_album" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, album, c.kind));
        Pump(500);
        EXPECT_EQ(c.kind, PrintCentre->Mode);
        EXPECT_EQ(0, PrintCentre->PictureCount);
        EXPECT_FALSE(Shown(IDC_PC_SAVE) || Shown(IDC_PC_LOAD)); // no layout files in these modes
        ASSERT_TRUE(Shown(IDC_PC_SAVE_PICTURE));
        RECT b;
        GetWindowRect(Button(IDC_PC_SAVE_PICTURE), &b);
        // The button's rectangle comes in screen coordinates and the panel's metrics are in client
        // ones, so both corners are mapped at once.
        MapWindowPoints(nullptr, PrintCentre->FrameWindow, (POINT*)&b, 2);
        RECT client;
        GetClientRect(PrintCentre->FrameWindow, &client);
        PanelMetrics m;
        ComputePanelMetrics(client.right, client.bottom, PrintCentre->PageRect.left, &m);
        // Columns count from 0, so this is two buttons and two gaps right of PL: 25 + 2 * (58 +
        // 15) = 171 for a PL of 25, a G of 58 and an H of 15.
        EXPECT_EQ(m.PL + 2 * (m.G + m.H), b.left); // the save-as-picture button takes column 2
        if (c.kind != 3) {
            // In thousandths of the page, equal margins mean left + right = 1000, as with 100 and
            // 900; the 2 allows for rounding.
            const RECT& a = PrintCentre->AlbumArea;
            EXPECT_GT(a.right, a.left);
            EXPECT_NEAR(1000, a.left + a.right, 2); // centred
        }
        Shot(c.name);
        DestroyWindow(PrintCentre->FrameWindow);
        ClosePrintCentre();
        EXPECT_TRUE(IsWindow(album->window));
    }
    // Mode 0 takes the album's focused picture as an ordinary item, whereas the album modes above
    // leave Pictures empty.
    ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, album, 0));
    Pump(400);
    EXPECT_EQ(1, PrintCentre->PictureCount);
    DestroyWindow(PrintCentre->FrameWindow);
    ClosePrintCentre();
    // Put back by hand, since the table outlives the test: the window, the thumbnail mark, the
    // items and the count.
    DestroyWindow(album->window);
    album->window = nullptr;
    album->items[0].thumbnail = THUMB_NONE;
    FreeAlbumItems(album);
    AlbumTable.count = 0;
}

TEST_F(PrintCentreWindowTest, EveryModeOpensWithItsButtons)
{
    struct Case {
        int kind;
        const char* name;
        bool print, mail, modeButtons, layoutButtons;
    } cases[] = {
        { 0, "pc_mode0_picture", true, false, true, true },
        { 1, "pc_mode1_picture_info", true, false, true, true },
        { 2, "pc_mode2_calendar", true, false, true, true },
        { 6, "pc_mode6_address", true, false, false, false },
        { 100, "pc_mode100_greeting", false, true, false, true },
    };
    // The greeting page is mailed instead of printed, and the address page has neither mode nor
    // layout buttons. A mode is closed completely before the next one opens, as they share the
    // global PrintCentre.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(nullptr, c.kind);
        EXPECT_TRUE(IsWindowVisible(PrintCentre->FrameWindow));
        EXPECT_EQ(c.kind, PrintCentre->Mode);
        EXPECT_EQ(c.print, Shown(IDC_PC_PRINT));
        EXPECT_EQ(c.mail, Shown(IDC_PC_MAIL));
        EXPECT_EQ(c.modeButtons, Shown(IDC_PC_PICTURE_MODE) && Shown(IDC_PC_CALENDAR));
        EXPECT_EQ(c.layoutButtons, Shown(IDC_PC_SAVE) && Shown(IDC_PC_LOAD));
        EXPECT_TRUE(Shown(IDC_PC_CANCEL));
        EXPECT_TRUE(Shown(IDC_PC_HELP) && Shown(IDC_PC_QUIT));
        RECT page = PrintCentre->PageRect;
        RECT client;
        GetClientRect(PrintCentre->FrameWindow, &client);
        // A portrait page starts at the middle of the client area; the panel's metrics below are
        // computed from this same edge.
        EXPECT_EQ(client.right / 2, page.left);
        // the text button sits in the panel's first cell
        RECT b;
        GetWindowRect(Button(IDC_PC_TEXT), &b);
        MapWindowPoints(nullptr, PrintCentre->FrameWindow, (POINT*)&b, 2);
        if (c.kind != 6) {
            PanelMetrics m;
            ComputePanelMetrics(client.right, client.bottom, page.left, &m);
            EXPECT_EQ(m.PL, b.left);
            EXPECT_EQ(m.PT, b.top);
            EXPECT_EQ(m.G, b.right - b.left);
        }
        Shot(c.name);
        DestroyWindow(PrintCentre->FrameWindow);
        ClosePrintCentre();
    }
}

TEST_F(PrintCentreWindowTest, APictureWithItsMemoTakesTheUpperHalfAndAWidePictureTurnsThePage)
{
    std::string tall = pctest::WritePicture(folder, "tall.bmp", 300, 400);
    // The memo is a text file beside the picture, with the same name and the ending txt. Its bytes
    // are Shift-JIS, as the program's texts are.
    testkit::WriteFileBytes(folder + "\\tall.txt", "\x8e\xca\x90\x5e\x82\xcc\x83\x81\x83\x82"); // 写真のメモ
    Open(tall.c_str(), 0);
    ASSERT_EQ(1, PrintCentre->PictureCount);
    ASSERT_EQ(1, PrintCentre->TextCount);
    EXPECT_EQ(0, PrintCentre->Orientation);
    // With a memo the picture keeps to the upper half, its bottom at 500 of 1000, and is centred
    // across; the text starts below it at (50, 550).
    const RECT& p = PrintCentre->Pictures[0].rec.rect;
    EXPECT_EQ(0, p.top);
    EXPECT_NEAR(500, p.bottom, 2);
    EXPECT_NEAR(500, (p.left + p.right) / 2, 2);
    const RECT& t = PrintCentre->Texts[0].rec.rect;
    EXPECT_NEAR(50, t.left, 2);
    EXPECT_NEAR(550, t.top, 2);
    Shot("pc_picture_with_memo");
    // The references p and t point into this state and must not be used from here on.
    DestroyWindow(PrintCentre->FrameWindow);
    ClosePrintCentre();

    std::string wide = pctest::WritePicture(folder, "wide.bmp", 600, 300);
    // 600 x 300 is wider than high, so the page turns by itself. A landscape page starts at 2/5 of
    // the width instead of 1/2, which leaves more room for its longer side.
    Open(wide.c_str(), 0);
    EXPECT_EQ(1, PrintCentre->Orientation);
    EXPECT_GT(PrintCentre->PageRect.right - PrintCentre->PageRect.left,
              PrintCentre->PageRect.bottom - PrintCentre->PageRect.top);
    RECT client;
    GetClientRect(PrintCentre->FrameWindow, &client);
    EXPECT_EQ(client.right * 2 / 5, PrintCentre->PageRect.left);
    Shot("pc_wide_picture_landscape");
}

TEST_F(PrintCentreWindowTest, MouseMovesAndResizesWithTheAspectKeptAndUndoRestores)
{
    std::string a = pctest::WritePicture(folder, "a.bmp", 200, 100, 1);
    Open(a.c_str(), 0);
    ASSERT_EQ(1, PrintCentre->PictureCount);
    HWND view = PrintCentre->ViewWindow;
    // make it smaller first through the menu command, so there is room to move it
    PrintCentre->ClickPoint = { PageWidth() / 2, PageHeight() / 2 };
    // The command acts on the item at ClickPoint, so that was set to the page's middle, where the
    // picture lies.
    SendMessageA(view, WM_COMMAND, IDM_PV_SIZE_1_2, 0);
    RECT before = PrintCentre->Pictures[0].rec.rect, px = PixelRect(0);
    // Starts in the picture's middle, zone 9, which moves it. The travel of 40 and 30 pixels is
    // turned into page units for the checks, and their tolerance covers the rounding between the
    // two.
    Drag(view, (px.left + px.right) / 2, (px.top + px.bottom) / 2, (px.left + px.right) / 2 + 40,
         (px.top + px.bottom) / 2 + 30);
    RECT moved = PrintCentre->Pictures[0].rec.rect;
    EXPECT_EQ(before.right - before.left, moved.right - moved.left);
    EXPECT_NEAR(PixelToPage(PageWidth(), 40), moved.left - before.left, 6);
    EXPECT_NEAR(PixelToPage(PageHeight(), 30), moved.top - before.top, 6);
    // the bottom-right corner outwards: the picture's proportions stay
    px = PixelRect(0);
    double aspect = (double)(px.right - px.left) / (px.bottom - px.top);
    // Grabbed 3 pixels inside the corner, which is still its zone. The mouse goes 53 across and 13
    // down, off the diagonal of the 2:1 picture, so moving both sides straight to it would change
    // the shape.
    Drag(view, px.right - 3, px.bottom - 3, px.right + 50, px.bottom + 10);
    RECT grown = PixelRect(0);
    EXPECT_GT(grown.right - grown.left, px.right - px.left + 10);
    EXPECT_NEAR(aspect, (double)(grown.right - grown.left) / (grown.bottom - grown.top), 0.05);
    Shot("pc_after_drags");
    // undo gives back the rectangle before the last drag, once
    PrintCentre->ClickPoint = { (grown.left + grown.right) / 2, (grown.top + grown.bottom) / 2 };
    SendMessageA(view, WM_COMMAND, IDM_PV_UNDO, 0);
    // Equal to moved and not to before: undo takes back the corner drag alone, and the cleared
    // flag shows that no second step is kept.
    EXPECT_TRUE(EqualRect(&PrintCentre->Pictures[0].rec.rect, &moved));
    EXPECT_EQ(0, PrintCentre->UndoMove[HIT_PICTURE].set);
    // an edge drag against the opposite side stops 8 pixels before it
    px = PixelRect(0);
    // Two pixels inside the right side at half height is the edge zone; outside it the flip mark
    // would answer. The mouse goes 60 pixels beyond the left side, yet 8 must remain, 7 to 10 once
    // pixels have been turned into page units and back.
    Drag(view, px.right - 2, (px.top + px.bottom) / 2, px.left - 60, (px.top + px.bottom) / 2);
    RECT thin = PixelRect(0);
    EXPECT_GE(thin.right - thin.left, 7);
    EXPECT_LE(thin.right - thin.left, 10);
}

TEST_F(PrintCentreWindowTest, AClickBringsAPictureToTheFrontAndTheMarksTurnAndFlipIt)
{
    std::string a = pctest::WritePicture(folder, "a.bmp", 200, 100, 1);
    Open(a.c_str(), 0);
    const char* files[] = { a.c_str() };
    // The same file again gives a second picture above the first: index 0 is the bottom of the
    // stack and the highest index its top.
    ASSERT_EQ(1, AddPicturesFromFiles(files, 1));
    ASSERT_EQ(2, PrintCentre->PictureCount);
    HWND view = PrintCentre->ViewWindow;
    // The pointer identifies the big picture while the click changes its index.
    void* bottom = PrintCentre->Pictures[0].picture;
    PrintCentre->ClickPoint = { PageWidth() / 2, PageHeight() / 2 };
    SendMessageA(view, WM_COMMAND, IDM_PV_SIZE_1_3, 0); // the top one shrinks
    // a click on the big one outside the small one brings it in front without moving it
    RECT big = PixelRect(0);
    RECT bigBefore = PrintCentre->Pictures[0].rec.rect;
    // 20 pixels in from the left at half height is the body of the big picture, beside the small
    // one and away from the handle zones.
    Click(view, big.left + 20, (big.top + big.bottom) / 2);
    EXPECT_EQ(bottom, PrintCentre->Pictures[1].picture);
    EXPECT_TRUE(EqualRect(&bigBefore, &PrintCentre->Pictures[1].rec.rect));
    // the clockwise mark above the top-left corner of the picture now in front
    SIZE was;
    GetDibSize(PrintCentre->Pictures[1].picture, &was);
    RECT front = PixelRect(1);
    // 10 right of the corner and 2 above it is turn mark 10, just past the corner's own zone.
    Click(view, front.left + 10, front.top - 2);
    Pump(300);
    SIZE now;
    GetDibSize(PrintCentre->Pictures[1].picture, &now);
    // A quarter turn swaps the sides: 200 x 100 becomes 100 x 200.
    EXPECT_EQ(was.cx, now.cy);
    EXPECT_EQ(was.cy, now.cx);
    // Taken after the turn and before the flip, so the flip alone decides where this colour ends
    // up: from the first pixel of the top row to the last.
    COLORREF corner = pctest::PixelOf(PrintCentre->Pictures[1].picture, 0, 0);
    // The turn changed the rectangle, so its pixels are asked for again before aiming at the flip
    // mark.
    front = PixelRect(1);
    Click(view, front.left - 6, (front.top + front.bottom) / 2); // flip left to right
    Pump(300);
    EXPECT_EQ(corner, pctest::PixelOf(PrintCentre->Pictures[1].picture, now.cx - 1, 0));
    Shot("pc_turned_and_flipped");
}

// A tip over the page names what the handle under the mouse does; the empty paper names the
// double click and the menu.
TEST_F(PrintCentreWindowTest, TipTextsOfThePagesPartsByTheirHandles)
{
    std::string a = pctest::WritePicture(folder, "a.bmp", 200, 100, 1);
    Open(a.c_str(), 0);
    ASSERT_EQ(1, PrintCentre->PictureCount);
    HWND view = PrintCentre->ViewWindow;
    PrintCentre->ClickPoint = { PageWidth() / 2, PageHeight() / 2 };
    // At half size the picture leaves room for the marks outside its sides and for bare paper at
    // (2, 2).
    SendMessageA(view, WM_COMMAND, IDM_PV_SIZE_1_2, 0);
    RECT px = PixelRect(0);
    int midX = (px.left + px.right) / 2, midY = (px.top + px.bottom) / 2;
    struct Case {
        POINT pt;
        const char* line0;
        const char* line1;
    } cases[] = {
        { { midX, midY }, "画像を移動", "" },
        { { px.right - 3, px.bottom - 3 }, "画像の大きさを変更", "" },
        { { px.left + 10, px.top - 2 }, "時計回りに90度回転", "" },
        { { px.left - 2, px.top + 10 }, "反時計回りに90度回転", "" },
        { { px.left - 6, midY }, "左右方向に反転", "" },
        { { midX, px.bottom + 6 }, "上下方向に反転", "" },
        { { 2, 2 }, "ダブルクリックで紙の色を変更", "右ボタンクリックでメニューを表示" },
    };
    for (const Case& c : cases) {
        // The texts are not returned but left in the balloon's values, so these are emptied first;
        // a text from the row before could otherwise pass for an answer.
        ClearBalloonTipText();
        EXPECT_EQ(BALLOON_TEXT_FILTERED, GetPageViewTipText(c.pt)) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(pctest::Sjis(c.line0), GetBalloonTipValue(0)) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(pctest::Sjis(c.line1), GetBalloonTipValue(1)) << c.pt.x << "," << c.pt.y;
    }
}

// Each tool button's tip names what it does.
TEST_F(PrintCentreWindowTest, TheToolButtonsTipsNameTheirCommands)
{
    Open(nullptr, 0);
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        { IDC_PC_TEXT, "文章を入力" },
        { IDC_PC_SAVE, "編集データを保存" },
        { IDC_PC_LOAD, "編集データを読み込む" },
        { IDC_PC_PRINT, "印刷を実行" },
        { IDC_PC_CANCEL, "このウィンドウを閉じる" },
        { IDC_PC_QUIT, "終了" },
        { IDC_PC_HELP, "ヘルプを表示" },
        { IDC_PC_PICTURE_MODE, "画像印刷" },
        { IDC_PC_CALENDAR, "カレンダー印刷" },
    };
    for (const Case& c : cases) {
        ClearBalloonTipText();
        ASSERT_NE(nullptr, Button(c.id)) << c.id;
        EXPECT_EQ(BALLOON_TEXT_FILTERED, GetPrintCentreButtonTipText(Button(c.id))) << c.id;
        EXPECT_EQ(pctest::Sjis(c.text), GetBalloonTipValue(0)) << c.id;
    }
    // A window that is no tool button gets no tip.
    EXPECT_EQ(BALLOON_TEXT_NONE, GetPrintCentreButtonTipText(PrintCentre->ViewWindow));
    DestroyWindow(PrintCentre->FrameWindow);
    ClosePrintCentre();
}

TEST_F(PrintCentreWindowTest, TheViewCommandsSizePlaceAndOrderPictures)
{
    std::string sq = pctest::WritePicture(folder, "sq.bmp", 100, 100);
    Open(sq.c_str(), 0);
    HWND view = PrintCentre->ViewWindow;
    PrintCentre->ClickPoint = { PageWidth() / 2, PageHeight() / 2 };
    // Covering the 1024 x 1412 page takes a square of 1412: the full 1000 units in height and
    // about 1379 in width, some 189 beyond the page on either side.
    SendMessageA(view, WM_COMMAND, IDM_PV_FIT_COVER, 0);
    // A reference, so it follows the commands below. It must not be used after
    // AddPicturesFromFiles, which may move the array.
    const RECT& r = PrintCentre->Pictures[0].rec.rect;
    EXPECT_LT(r.left, 0);
    EXPECT_GT(r.right, 1000);
    EXPECT_EQ(0, r.top);
    EXPECT_NEAR(1000, r.bottom, 3);
    SendMessageA(view, WM_COMMAND, IDM_PV_SIZE_1_4, 0);
    SendMessageA(view, WM_COMMAND, IDM_PV_TOP_LEFT, 0);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    // a single picture cannot be reordered; the topmost cannot come forward
    SendMessageA(view, WM_COMMAND, IDM_BRING_TO_FRONT, 0);
    const char* files[] = { sq.c_str() };
    AddPicturesFromFiles(files, 1);
    void* top = PrintCentre->Pictures[1].picture;
    // The first picture now sits small in the top-left corner, so the middle of the page belongs
    // to the new one.
    PrintCentre->ClickPoint = { PageWidth() / 2, PageHeight() / 2 };
    SendMessageA(view, WM_COMMAND, IDM_BRING_FORWARD, 0);
    EXPECT_EQ(top, PrintCentre->Pictures[1].picture);
    // At the back it has index 0, but the small picture does not cover it, so ClickPoint still
    // finds it for the delete that follows.
    SendMessageA(view, WM_COMMAND, IDM_SEND_TO_BACK, 0);
    EXPECT_EQ(top, PrintCentre->Pictures[0].picture);
    SendMessageA(view, WM_COMMAND, IDM_PV_DELETE_PICTURE, 0);
    EXPECT_EQ(1, PrintCentre->PictureCount);
}

TEST_F(PrintCentreWindowTest, ATextCornerDragScalesItsFontAndTheTextCommandsDeleteIt)
{
    Open(nullptr, 0);
    HWND view = PrintCentre->ViewWindow;
    PrintCentre->ClickPoint = { 40, 60 };
    LOGFONTA font;
    GetDefFont(&font, 30);
    ASSERT_EQ(1, AddTextItem(pctest::Sjis("文章の大きさ").c_str(), &font, RGB(0, 0, 0), 0));
    EXPECT_EQ(0, AddTextItem("", &font, RGB(0, 0, 0), 0)); // an empty text adds nothing
    ASSERT_EQ(1, PrintCentre->TextCount);
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const RECT& r = PrintCentre->Texts[0].rec.rect;
    int W = PageWidth(), H = PageHeight();
    RECT px = { PageToPixel(W, r.left), PageToPixel(H, r.top), PageToPixel(W, r.right),
                PageToPixel(H, r.bottom) };
    // A font height may be negative, which asks for the character height instead of the cell
    // height, so sizes are compared without the sign.
    int height = abs(PrintCentre->Texts[0].rec.font.lfHeight);
    // Pulling the corner out by half the width and half the height makes the box about 1.5 times
    // as large, and the font must follow: more than 1.25 times and less than double.
    Drag(view, px.right - 2, px.bottom - 2, px.right + (px.right - px.left) / 2,
         px.bottom + (px.bottom - px.top) / 2);
    int grown = abs(PrintCentre->Texts[0].rec.font.lfHeight);
    EXPECT_GT(grown, height * 5 / 4);
    EXPECT_LT(grown, height * 2);
    Shot("pc_text_scaled");
    // The drag held the top-left corner still, so a point 4 pixels inside the old corner is still
    // in the text.
    PrintCentre->ClickPoint = { px.left + 4, px.top + 4 };
    SendMessageA(view, WM_COMMAND, IDM_PV_TEXT_DELETE, 0);
    EXPECT_EQ(0, PrintCentre->TextCount);
}

TEST_F(PrintCentreWindowTest, OrientationButtonsTurnThePageAndKeepPicturesOnScreen)
{
    std::string tall = pctest::WritePicture(folder, "tall.bmp", 300, 400);
    Open(tall.c_str(), 0);
    // Compared in pixels and not in page units: the turned page has another width and height, so
    // the same size on screen is a different number of thousandths.
    RECT before = PixelRect(0);
    int w = before.right - before.left, h = before.bottom - before.top;
    SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_LANDSCAPE, 0);
    EXPECT_EQ(1, PrintCentre->Orientation);
    EXPECT_EQ(1412, PrintCentre->PageSize[0]);
    RECT after = PixelRect(0);
    EXPECT_NEAR(w, after.right - after.left, 3);
    EXPECT_NEAR(h, after.bottom - after.top, 3);
    Shot("pc_turned_to_landscape");
}

TEST_F(PrintCentreWindowTest, ThePagePictureAndItsFilesMatchTheScreen)
{
    std::string a = pctest::WritePicture(folder, "a.bmp", 300, 400, 2);
    Open(a.c_str(), 0);
    PrintCentre->PaperColour = RGB(255, 255, 200);
    void* page = RenderPageToDib();
    ASSERT_NE(nullptr, page);
    SIZE size;
    GetDibSize(page, &size);
    EXPECT_EQ(1024, size.cx);
    EXPECT_EQ(1412, size.cy);
    EXPECT_EQ(RGB(255, 255, 200), pctest::PixelOf(page, 2, 2));
    // no handles on a page picture: the picture's top-left corner has its own colour
    const RECT& r = PrintCentre->Pictures[0].rec.rect;
    // Two pixels inside the corner is in the first quarter of the test pattern, RGB(60, 50, 220)
    // for any seed. A handle drawn there would change that colour.
    int x = PageToPixel(1024, r.left) + 2, y = PageToPixel(1412, r.top) + 2;
    EXPECT_EQ(RGB(60, 50, 220), pctest::PixelOf(page, x, y));
    void* preview = RenderPagePreview();
    ASSERT_NE(nullptr, preview);
    GetDibSize(preview, &size);
    // The preview is 200 high for a portrait page and keeps the proportion: 1024 * 200 / 1412 =
    // 145 wide.
    EXPECT_EQ(1024 * 200 / 1412, size.cx);
    EXPECT_EQ(200, size.cy);
    FreePtr(&preview);
    FreePtr(&page);
    std::string bmp = folder + "\\page.bmp", jpg = folder + "\\page.jpg";
    // The two calls differ in the name's ending and in the quality: -1 for the bitmap, which has
    // none, and 20 for the JPEG.
    ASSERT_EQ(1, SavePageAsPictureFile(bmp.c_str(), -1));
    ASSERT_EQ(1, SavePageAsPictureFile(jpg.c_str(), 20));
    SIZE got;
    void* back = LoadPictureDib(bmp.c_str(), 0, nullptr);
    ASSERT_NE(nullptr, back);
    GetDibSize(back, &got);
    EXPECT_EQ(1024, got.cx);
    FreePtr(&back);
    // A JPEG with Exif data is reported as a format of its own; both answers count as JPEG here.
    EXPECT_EQ(IMAGE_FORMAT_JPEG,
              IsImage(jpg.c_str()) == IMAGE_FORMAT_EXIFJPEG ? IMAGE_FORMAT_JPEG : IsImage(jpg.c_str()));
}

// Counts clearly red pixels, with some room for the blended edges of letters. The right and bottom
// sides are excluded, and r must lie inside the picture, because PixelOf does not check.
int RedPixels(const void* dib, RECT r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) {
            COLORREF c = pctest::PixelOf(dib, x, y);
            n += GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90;
        }
    return n;
}

// The pointer is free when its clip rectangle is the whole primary screen; while guide lines are
// awaited it is confined to less.
bool CursorFree()
{
    RECT clip, screen = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    GetClipCursor(&clip);
    return EqualRect(&clip, &screen) != 0;
}

TEST_F(PrintCentreWindowTest, TwoGuideLinesMakeAFreeTextThatTheMouseMovesAndReshapes)
{
    Open(nullptr, 0);
    HWND view = PrintCentre->ViewWindow;
    LOGFONTA font;
    GetDefFont(&font, 20);
    // The text, font and colour wait in NewFreeText until two lines are drawn; the item joins
    // FreeTexts only then.
    ASSERT_EQ(1, BeginNewFreeText(view, pctest::Sjis("たのしい旅行").c_str(), &font, RGB(220, 0, 0)));
    EXPECT_FALSE(CursorFree()) << "the pointer stays on the page while the lines are drawn";
    Drag(view, 30, 80, 330, 80);
    EXPECT_EQ(1, PrintCentre->NewFreeTextActive) << "one line drawn, the second is awaited";
    EXPECT_EQ(0, PrintCentre->FreeTextCount);
    Drag(view, 30, 160, 330, 200);
    ASSERT_EQ(1, PrintCentre->FreeTextCount);
    EXPECT_EQ(0, PrintCentre->NewFreeTextActive);
    EXPECT_TRUE(CursorFree());
    PrintFreeTextItem& t = PrintCentre->FreeTexts[0];
    EXPECT_EQ(RGB(220, 0, 0), t.rec.Colour);
    EXPECT_EQ(pctest::Sjis("たのしい旅行"), TextFxPointersOf(&t).text);
    ASSERT_GE(t.rec.FirstCount, 4);
    ASSERT_GE(t.rec.SecondCount, 4);
    TextFxPointers p = TextFxPointersOf(&t);
    // the line starts at the first move after the press: within one of the drag's eight steps
    EXPECT_GE(p.firstLine[0].x, 30);
    EXPECT_LE(p.firstLine[0].x, 30 + 300 / 8 + 2);
    EXPECT_NEAR(80, p.firstLine[0].y, 2);
    EXPECT_NEAR(330, p.firstLine[t.rec.FirstCount - 1].x, 2);
    EXPECT_NEAR(200, p.secondLine[t.rec.SecondCount - 1].y, 2);
    Shot("pc_free_text_drawn");

    // the body moves by the pointer's travel
    POINT first0 = p.firstLine[0], second0 = p.secondLine[0];
    // (180, 130) lies between the two lines and away from their ends, so the body is grabbed. It
    // travels 30 right and 40 down, and both lines must do the same.
    Drag(view, 180, 130, 210, 170);
    // The pointers are fetched again after a change, since the item and its points may have moved
    // to other memory.
    p = TextFxPointersOf(&PrintCentre->FreeTexts[0]);
    EXPECT_NEAR(first0.x + 30, p.firstLine[0].x, 1);
    EXPECT_NEAR(first0.y + 40, p.firstLine[0].y, 1);
    EXPECT_NEAR(second0.y + 40, p.secondLine[0].y, 1);
    // a guide handle goes where it is dragged, the line's other end stays
    POINT end = p.firstLine[PrintCentre->FreeTexts[0].rec.FirstCount - 1];
    // The press lands on the first point itself, which grabs its handle. The far end was noted
    // before, to show that it stays.
    Drag(view, p.firstLine[0].x, p.firstLine[0].y, 40, 100);
    p = TextFxPointersOf(&PrintCentre->FreeTexts[0]);
    EXPECT_NEAR(40, p.firstLine[0].x, 1);
    EXPECT_NEAR(100, p.firstLine[0].y, 1);
    EXPECT_EQ(end.x, p.firstLine[PrintCentre->FreeTexts[0].rec.FirstCount - 1].x);
    EXPECT_EQ(end.y, p.firstLine[PrintCentre->FreeTexts[0].rec.FirstCount - 1].y);
    Shot("pc_free_text_moved");

    // the page picture holds the text where the screen shows it, scaled to the page's size
    void* page = RenderPageToDib();
    ASSERT_NE(nullptr, page);
    // Guide points are in view pixels and the page picture is 1024 wide; k takes one to the other.
    double k = 1024.0 / PageWidth();
    // After the drags the lines run from x 40 or 60 to 360, the first between y 100 and 120 and
    // the second from 200 to 240. The band between them must hold red, and below 260 there must be
    // none.
    RECT band = { (LONG)(60 * k), (LONG)(130 * k), (LONG)(360 * k), (LONG)(230 * k) };
    EXPECT_GT(RedPixels(page, band), 0);
    EXPECT_EQ(0, RedPixels(page, { 0, (LONG)(260 * k), 1024, 1412 }));
    FreePtr(&page);
}

TEST_F(PrintCentreWindowTest, AFreeTextBeingDrawnIsGivenUpWithoutAddingAnything)
{
    std::string a = pctest::WritePicture(folder, "a.bmp", 300, 400, 2);
    Open(a.c_str(), 0);
    HWND view = PrintCentre->ViewWindow;
    LOGFONTA font;
    GetDefFont(&font, 20);
    const RECT& r = PrintCentre->Pictures[0].rec.rect;
    POINT onPicture = { PageToPixel(PageWidth(), (r.left + r.right) / 2),
                        PageToPixel(PageHeight(), (r.top + r.bottom) / 2) };
    // Message 0 stands for the real mouse: that row clicks in the view instead of sending a
    // message.
    const struct {
        const char* what;
        UINT message;
        WPARAM wp;
        LPARAM lp;
    } cases[] = {
        { "a second line that is a mere click", 0, 0, 0 },
        { "a key", WM_KEYDOWN, 'A', 0 },
        { "the wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0 },
        { "a double click", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(onPicture.x, onPicture.y) },
    };
    for (const auto& c : cases) {
        // One line is drawn in each round before the interruption, so a half-finished text has to
        // go, together with its hold on the pointer.
        ASSERT_EQ(1, BeginNewFreeText(view, "abc", &font, RGB(220, 0, 0)));
        Drag(view, 30, 80, 330, 80);
        ASSERT_EQ(1, PrintCentre->NewFreeTextActive) << c.what;
        if (c.message)
            SendMessageA(view, c.message, c.wp, c.lp);
        else
            Click(view, 60, 160);
        Pump(100);
        EXPECT_EQ(0, PrintCentre->NewFreeTextActive) << c.what;
        EXPECT_EQ(0, PrintCentre->FreeTextCount) << c.what;
        EXPECT_TRUE(CursorFree()) << c.what;
    }
}

// The text command's free-form choice: the dialog, then the CP932 message telling the user to draw
// two lines, then the view waits for them with the pointer held on the page.
TEST_F(PrintCentreWindowTest, TheTextCommandsFreeFormChoiceAsksForTwoLines)
{
    // Control numbers of the text dialog. The edit box also tells that dialog from the message box
    // after it, which has none.
    enum { TEXT_EDIT = 13620, FREE_FORM_RADIO = 13624 };
    Open(nullptr, 0);
    HWND view = PrintCentre->ViewWindow;
    std::string message;
    // The dialog and the message box both run inside the SendMessage below, so another thread has
    // to answer them.
    std::thread driver([&] {
        HWND d = testkit::WaitForOwnDialog([](HWND w) { return GetDlgItem(w, TEXT_EDIT) != nullptr; }, 10000);
        if (!d)
            return;
        // Sent and not posted: the call returns once the edit box has taken the text, so the
        // temporary string lives long enough.
        SendDlgItemMessageA(d, TEXT_EDIT, WM_SETTEXT, 0, (LPARAM)pctest::Sjis("旅").c_str());
        SendDlgItemMessageA(d, FREE_FORM_RADIO, BM_CLICK, 0, 0);
        testkit::PressButton(d, IDOK);
        HWND box = testkit::WaitForOwnDialog([](HWND w) { return GetDlgItem(w, TEXT_EDIT) == nullptr; }, 10000);
        if (!box)
            return;
        message = testkit::MessageBoxText(box);
        testkit::PressButton(box, IDOK);
    });
    SendMessageA(view, WM_COMMAND, IDM_PV_TEXT_INPUT, 0);
    driver.join();
    EXPECT_NE(std::string::npos,
              message.find(pctest::Sjis("マウスで２本の線を引いてください。\r\nそれらの線の間に文章が入ります。")))
        << message;
    ASSERT_EQ(1, PrintCentre->NewFreeTextActive);
    EXPECT_EQ(pctest::Sjis("旅"), TextFxPointersOf(&PrintCentre->NewFreeText).text);
    EXPECT_FALSE(CursorFree());
    // No line is drawn in this test, so the waiting text is cancelled by hand and the pointer
    // released with it.
    CancelNewFreeText();
    EXPECT_TRUE(CursorFree());
}

TEST_F(PrintCentreWindowTest, ADoubleClickEditsAFreeTextAndAnEmptyTextRemovesIt)
{
    enum { TEXT_EDIT = 13620 };
    Open(nullptr, 0);
    HWND view = PrintCentre->ViewWindow;
    // Two level lines at y 80 and 160 from x 40 to 300; the double click at (170, 120) falls in
    // the middle between them.
    ASSERT_EQ(1, pctest::AddFreeText("old", pctest::Line({ 40, 80 }, { 300, 80 }, 6),
                                     pctest::Line({ 40, 160 }, { 300, 160 }, 6), RGB(220, 0, 0)));
    const struct {
        const char* typed;
        int count;
    } cases[] = { { "新しい", 1 }, { "", 0 } };
    // The order of the rows matters: the first changes the text and keeps the item, the second
    // empties the text, which removes the item.
    for (const auto& c : cases) {
        std::string typed = pctest::Sjis(c.typed), shown;
        std::thread driver([&] {
            HWND d = testkit::WaitForOwnDialog([](HWND w) { return GetDlgItem(w, TEXT_EDIT) != nullptr; }, 10000);
            if (!d)
                return;
            char text[256] = "";
            // Reads what the dialog offers before overwriting it, to show that editing starts from
            // the existing text.
            GetDlgItemTextA(d, TEXT_EDIT, text, sizeof(text));
            shown = text;
            SetDlgItemTextA(d, TEXT_EDIT, typed.c_str());
            testkit::PressButton(d, IDOK);
        });
        SendMessageA(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(170, 120));
        Pump(1500); // the posted edit command opens the dialog here
        // Joined after the pumping and not before it: the driver waits for a dialog that this
        // thread has to open.
        driver.join();
        ASSERT_EQ(c.count, PrintCentre->FreeTextCount) << c.typed;
        if (c.count) {
            EXPECT_EQ("old", shown);
            EXPECT_EQ(typed, TextFxPointersOf(&PrintCentre->FreeTexts[0]).text);
        }
    }
}


// Saving the page as JPEG asks its quality in the quality dialog, starting from the program's
// option; the file is written at the quality chosen there, and nothing when the dialog is cancelled.
TEST_F(PrintCentreWindowTest, APageSavedAsJpegTakesTheQualityOfTheQualityDialog)
{
    std::string a = pctest::WritePicture(folder, "q.bmp", 300, 400, 3);
    Open(a.c_str(), 0);
    // This hook of the host asks for the quality; it is set for this test and taken out again at
    // its end.
    PrintCentreHost.AskPictureQuality = AskPictureQuality;
    // 90 differs from the 20 of the scratch set-up and from the 40 typed later, so the three
    // cannot be mistaken for one another.
    ProgramOptions.JpegQuality = 90;
    std::string reference = folder + "\\reference.jpg";
    ASSERT_EQ(1, SavePageAsPictureFile(reference.c_str(), 40));
    struct Row {
        const char* name;
        bool ok;
    } rows[] = { { "chosen.jpg", true }, { "cancelled.jpg", false } };
    for (const Row& row : rows) {
        // These values stay when the quality dialog never comes, and the checks after the join
        // then fail.
        int offered = -1;
        bool asked = false;
        std::string written = folder + "\\" + row.name;
        // Answers two dialogs in a row, first the file dialog and then the quality dialog, while
        // the command below holds the test thread.
        std::thread user([&] {
            HWND save = testkit::WaitForOwnDialog(testkit::IsFileDialog, 30000);
            if (!save)
                return;
            Sleep(300);
            // the name box: an edit or, in the newer dialog, a combo box
            SendMessageA(save, CDM_SETCONTROLTEXT, GetDlgItem(save, 1148) ? 1148 : 1152, (LPARAM)written.c_str());
            PostMessageA(save, WM_COMMAND, IDOK, 0);
            WaitGone(save);
            // A file dialog that is still open after the wait is cancelled, so that the command
            // can return instead of holding the test.
            if (IsWindow(save))
                PostMessageA(save, WM_COMMAND, IDCANCEL, 0);
            HWND quality =
                testkit::WaitForOwnDialog([](HWND w) { return GetDlgItem(w, IDC_QTY_EDIT) != nullptr; }, 15000);
            if (!quality)
                return;
            asked = true;
            Sleep(300);
            offered = (int)GetDlgItemInt(quality, IDC_QTY_EDIT, nullptr, FALSE);
            // Typed in both rows; in the second the cancel must win over it.
            SetDlgItemTextA(quality, IDC_QTY_EDIT, "40");
            PostMessageA(quality, WM_COMMAND, row.ok ? IDOK : IDCANCEL, 0);
        });
        SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_SAVE_PICTURE, 0);
        user.join();
        EXPECT_TRUE(asked) << row.name;
        EXPECT_EQ(90, offered) << row.name;
        // The same page at the same quality must give the same bytes as the reference, which shows
        // that the typed 40 was used and not the offered 90.
        if (row.ok)
            EXPECT_TRUE(testkit::ReadFileBytes(reference) == testkit::ReadFileBytes(written)) << "written at the chosen quality";
        else
            EXPECT_EQ(0u, GetFileAttributesA(written.c_str()) != INVALID_FILE_ATTRIBUTES) << row.name;
    }
    PrintCentreHost.AskPictureQuality = nullptr;
}

} // namespace
