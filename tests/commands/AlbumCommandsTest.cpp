// The album window's commands: the table every command id reaches its function through, frame
// placement and stacking, deleting frames into the trash album, link and control-button files,
// the statistics report, and commands sent to a real album window.
#include "../albumview/AlbumWindowFixture.h"
#include "AlbumCommandTargets.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumCommandTable.h"
#include "AlbumCommandHost.h"
#include "AlbumStatistics.h"
#include "FrameCommands.h"
#include "LinkItems.h"
#include "AlbumItemMoves.h"
#include "AlbumHitTest.h"
#include "PageLayoutFile.h"
#include "AlbumItemSounds.h"
#include "AlbumSelection.h"
#include "AlbumViewSpreads.h"
#include "AlbumZoom.h"
#include "CommandIds.h"
#include "PicturesHost.h"
#include "CommonItemFiles.h"
#include "ProgramOptions.h"
#include "StringIds.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumAnimation.h"
#include "ImageWindow.h"
#include "NewPictureIds.h"
#include "AlbumItemPicture.h"
#include "ImageListShow.h"
#include "Progress.h"
#include <commdlg.h>
#include <set>
#include <thread>

namespace {

// Every command id the album window takes, ranges spelled out.
std::vector<int> AlbumWindowCommandIds()
{
    std::vector<int> ids = {
        10810, 20547, 20548, 10811, 20331, SC_CLOSE, 10812, SC_MINIMIZE, 10813, 10814, 20680, 20003, 20011,
        20022, 20023, 20509, 20024, 20025, 20029,    20026, 20027,       20037, 20031, 20033, 20035, 20036,
        20039, 20040, 20042, 20044, 20093, 20041,    20050, 20051,       20052, 20055, 20056, 20057, 20059,
        20060, 20062, 20063, 20064, 20065, 20066,    20074, 20537,       20077, 20080, 20081, 20614, 20082,
        20083, 20084, 20086, 20087, 20090, 20092,    20117, 20091,       20094, 20097, 20098, 20103, 20104,
        20122, 20123, 20128, 20129, 20099, 20100,    20101, 20108,       20109, 20110, 20670, 20671, 20673,
        20113, 20114, 20126, 20115, 20302, 20303,    20328, 20332,       20334, 20345, 20346, 20352, 20357,
        20408, 20409, 20410, 20433, 20434, 20435,    20439, 20469,       20452, 20453, 20459, 20460, 20461,
        20468, 20470, 20471, 20490, 20491, 20493,    20494, 20501,       20502, 20503, 20504, 20505, 20506,
        20507, 20513, 20515, 20530, 20531, 20534,    20538, 20539,       20549, 20550, 20551, 20552, 20553,
        20555, 20556, 20557, 20558, 20559, 20592,    20593, 20639,       20590, 20591, 20599, 20601, 20602,
        20603, 20606, 20607, 20667, 20604, 20611,    20616, 20618,       20619, 20621, 20622, 20634, 20641,
        20652, 20666, 20668, 20686, 20687, 20705,    20708, 15000,       19999, 21000, 21499, 21500, 21599,
    };
    for (int id = 20339; id <= 20343; id++)
        ids.push_back(id);
    for (int id = 20463; id <= 20467; id++)
        ids.push_back(id);
    for (int id = 20542; id <= 20546; id++)
        ids.push_back(id);
    for (int id = 20570; id <= 20586; id++)
        ids.push_back(id);
    for (int id = 20644; id <= 20647; id++)
        ids.push_back(id);
    for (int id = 20662; id <= 20665; id++)
        ids.push_back(id);
    return ids;
}

TEST(AlbumCommandTable, EveryCommandIdReachesOneRow)
{
    for (int id : AlbumWindowCommandIds())
        EXPECT_NE(nullptr, FindAlbumCommand(id)) << id;
    // rows never overlap: each id has exactly one function
    int count = 0;
    const AlbumCommand* rows = GetAlbumCommands(&count);
    for (int a = 0; a < count; a++) {
        EXPECT_LE(rows[a].first, rows[a].last) << rows[a].first;
        EXPECT_NE(nullptr, rows[a].run) << rows[a].first;
        for (int b = a + 1; b < count; b++)
            EXPECT_TRUE(rows[a].last < rows[b].first || rows[b].last < rows[a].first)
                << rows[a].first << " and " << rows[b].first;
    }
    // ids of no row, and the forwarded ones that the picture windows take
    for (int id : { 20002, 20038, 20999, 21600, 14999, 20120, 20412, 20487, 20608 })
        EXPECT_EQ(nullptr, FindAlbumCommand(id)) << id;
    for (int id : { 20120, 20304, 20412, 20416, 20418, 20429, 20479, 20487, 20608 })
        EXPECT_TRUE(IsForwardedImageCommand(id)) << id;
    for (int id : { 20417, 20430, 20478, 20488, 20027 })
        EXPECT_FALSE(IsForwardedImageCommand(id)) << id;
}

TEST(AlbumCommandTable, RowConditions)
{
    struct Row {
        int id;
        unsigned must, mustNot;
        int confirm;
    } rows[] = {
        { 20027, ACMD_ITEM | ACMD_RECENT_SINGLE | ACMD_NOT_VIEWER, ACMD_RECENT, 0 },
        { 20109, ACMD_ITEM | ACMD_RECENT | ACMD_NOT_VIEWER, 0, 0 },
        { 10810, ACMD_TITLE_BUTTON | ACMD_RECENT, 0, 0 },
        { 10813, ACMD_TITLE_BUTTON, ACMD_RECENT, 0 },
        { 10814, ACMD_TITLE_BUTTON | ACMD_RECENT, 0, 0 },
        { 20570, ACMD_ITEM | ACMD_RECENT, 0, 0 },
        { 20652, ACMD_ITEM | ACMD_RECENT, 0, 0 },
        { 20662, ACMD_ITEM | ACMD_RECENT, 0, 0 },
        { 20555, ACMD_NOT_VIEWER | ACMD_REPAINT, ACMD_RECENT, 0 },
        { 20094, ACMD_NOT_VIEWER, ACMD_RECENT, 0 },
        { 20098, ACMD_CONFIRM_DN | ACMD_REALLY | ACMD_RECENT, 0, 1824 },
        { 20513, ACMD_CONFIRM_DN | ACMD_REALLY | ACMD_STOP_THUMBNAILS | ACMD_REPAINT, 0, 1844 },
        { 20086, ACMD_CONFIRM, 0, 1816 },
        { 20117, ACMD_CONFIRM, 0, 1821 },
        { 20051, ACMD_CONFIRM, 0, IDS_CAPTURE_AS_THUMBNAIL_CONFIRM },
        { 20340, ACMD_STOP_THUMBNAILS | ACMD_ITEM | ACMD_REPAINT, 0, 0 },
        { 20110, 0, ACMD_RECENT | ACMD_RECENT_SINGLE, 0 }, // enters itself before it runs
        { 20113, ACMD_RECENT_SINGLE, ACMD_RECENT, 0 },
        { 20077, 0, ACMD_RECENT | ACMD_RECENT_SINGLE, 0 },
        { 20080, ACMD_NOT_VIEWER, 0, 0 },
        { 20687, ACMD_NOT_VIEWER, ACMD_RECENT | ACMD_ITEM, 0 },
    };
    for (const Row& r : rows) {
        const AlbumCommand* c = FindAlbumCommand(r.id);
        ASSERT_NE(nullptr, c) << r.id;
        EXPECT_EQ(r.must, c->flags & r.must) << r.id;
        EXPECT_EQ(0u, c->flags & r.mustNot) << r.id;
        if (r.confirm) {
            EXPECT_EQ(r.confirm, c->confirmText) << r.id;
        }
    }
}

TEST(FramePlacement, PositionsOfTheSpread)
{
    // a frame 200 wide and 100 high; right-to-left albums mirror every x
    struct Row {
        int id;
        Srect ltr;
    } rows[] = {
        { 20570, { 0, 0, 200, 100 } },       { 20571, { 300, 0, 500, 100 } },
        { 20572, { 400, 0, 600, 100 } },     { 20573, { 500, 0, 700, 100 } },
        { 20574, { 800, 0, 1000, 100 } },    { 20575, { 0, 450, 200, 550 } },
        { 20576, { 300, 450, 500, 550 } },   { 20577, { 400, 450, 600, 550 } },
        { 20578, { 500, 450, 700, 550 } },   { 20579, { 800, 450, 1000, 550 } },
        { 20580, { 0, 900, 200, 1000 } },    { 20581, { 300, 900, 500, 1000 } },
        { 20582, { 400, 900, 600, 1000 } },  { 20583, { 500, 900, 700, 1000 } },
        { 20584, { 800, 900, 1000, 1000 } }, { 20593, { 0, 0, 1000, 1000 } },
        { 20645, { 0, 0, 1000, 1000 } },     { 20646, { 0, 0, 500, 1000 } },
        { 20647, { 500, 0, 1000, 1000 } },
    };
    for (const Row& r : rows) {
        Srect got;
        ASSERT_TRUE(PositionFrameRect(r.id, 200, 100, 0, &got)) << r.id;
        EXPECT_EQ(r.ltr.left, got.left) << r.id;
        EXPECT_EQ(r.ltr.top, got.top) << r.id;
        EXPECT_EQ(r.ltr.right, got.right) << r.id;
        EXPECT_EQ(r.ltr.bottom, got.bottom) << r.id;
        ASSERT_TRUE(PositionFrameRect(r.id, 200, 100, 1, &got)) << r.id;
        EXPECT_EQ(1000 - r.ltr.right, got.left) << r.id << " rtl";
        EXPECT_EQ(1000 - r.ltr.left, got.right) << r.id << " rtl";
        EXPECT_EQ(r.ltr.top, got.top) << r.id << " rtl";
    }
    // odd sizes: the centred ones halve (1000 - w) and (1000 + w) separately
    Srect got;
    ASSERT_TRUE(PositionFrameRect(20577, 201, 101, 0, &got));
    EXPECT_EQ(399, got.left);
    EXPECT_EQ(600, got.right);
    EXPECT_EQ(449, got.top);
    EXPECT_EQ(550, got.bottom);
    // the size commands are not positions
    for (int id : { 20585, 20586, 20592, 20639, 20644 })
        EXPECT_FALSE(PositionFrameRect(id, 200, 100, 0, &got)) << id;
}

TEST(FramePlacement, TypedNumbersAreClamped)
{
    struct Row {
        Srect in;
        int edge;
        Srect out;
    } rows[] = {
        { { -300, 0, 500, 500 }, 0, { -100, 0, 500, 500 } }, // far left
        { { 995, 0, 1000, 500 }, 0, { 990, 0, 1000, 500 } }, // at most 990
        { { 495, 0, 500, 500 }, 0, { 490, 0, 500, 500 } },   // at least 10 below the right
        { { -100, 0, 5, 500 }, 2, { -100, 0, 10, 500 } },    // a right of 5 becomes 10
        { { 0, 0, 2000, 500 }, 2, { 0, 0, 1100, 500 } },     // at most 1100
        { { 600, 0, 605, 500 }, 2, { 600, 0, 610, 500 } },   // at least 10 above the left
        { { 0, -500, 500, 500 }, 1, { 0, -100, 500, 500 } },
        { { 0, 300, 500, 302 }, 3, { 0, 300, 500, 310 } },
        { { 0, 300, 500, 700 }, 3, { 0, 300, 500, 700 } }, // inside: unchanged
    };
    for (const Row& r : rows) {
        Srect s = r.in;
        ClampTypedFrameRect(&s, r.edge);
        EXPECT_EQ(r.out.left, s.left) << r.in.left << "," << r.in.right << " edge " << r.edge;
        EXPECT_EQ(r.out.top, s.top);
        EXPECT_EQ(r.out.right, s.right) << r.in.left << "," << r.in.right << " edge " << r.edge;
        EXPECT_EQ(r.out.bottom, s.bottom);
    }
}

TEST(LinkFiles, UrlAndControlFilesRoundTrip)
{
    std::string folder = testkit::ScratchFolder("linkfiles");
    std::string url = folder + "\\a.url", ctrl = folder + "\\b.zct";
    ASSERT_TRUE(CreateUrlLinkFile(url.c_str(), "http://example.com/?q=\"x\""));
    char read[INTERNET_URL_SIZE];
    ASSERT_TRUE(GetUrlFromUrlLinkFile(url.c_str(), read));
    EXPECT_STREQ("http://example.com/?q=\"x\"", read);
    // a URL of 300 characters is cut to 255; a line break would start another key: refused
    std::string longUrl = "http://" + std::string(293, 'a');
    ASSERT_TRUE(CreateUrlLinkFile(url.c_str(), longUrl.c_str()));
    ASSERT_TRUE(GetUrlFromUrlLinkFile(url.c_str(), read));
    EXPECT_EQ(255u, strlen(read));
    EXPECT_FALSE(CreateUrlLinkFile(url.c_str(), "http://a\r\nURL=file:c:\\x"));
    EXPECT_FALSE(CreateUrlLinkFile(url.c_str(), ""));

    struct Word {
        int word;
    } words[] = { { 20055 }, { (int)MAKELONG(20688, 39) }, { -1 }, { (int)0x80004e21 } };
    for (const Word& w : words) {
        ASSERT_TRUE(CreateCtrlFile(ctrl.c_str(), w.word)) << w.word;
        int back = 0;
        ASSERT_TRUE(GetCtrlFromCtrlFile(ctrl.c_str(), &back)) << w.word;
        EXPECT_EQ(w.word, back);
        EXPECT_TRUE(IsCtrlFile(ctrl.c_str()));
    }
    // a second write replaces the file whole
    EXPECT_NE(std::string::npos, ReadAll(ctrl).find("[control]"));
    EXPECT_EQ(ReadAll(ctrl).find("[control]"), ReadAll(ctrl).rfind("[control]"));
}

TEST(LinkFiles, ControlButtonWordsAndTheEditorLine)
{
    struct Row {
        int radio, page, old, word;
    } rows[] = {
        { 13630, 40, -1, (int)MAKELONG(20688, 39) },
        { 13630, 0, -1, (int)MAKELONG(20688, 0) },
        { 13556, 1, -1, 20055 },
        { 12191, 1, 20110, 20059 },
        { 13591, 1, -1, 20679 },
        { 13640, 1, -1, 20614 },
        { 0, 1, 20113, 20113 }, // nothing checked keeps the command
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.word, ControlWordFromChoice(r.radio, r.page, r.old)) << r.radio;

    char line[MAX_PATH * 2];
    ASSERT_TRUE(BuildTextEditorCommand("", "C:\\My Files\\memo.txt", line, sizeof(line)));
    EXPECT_STREQ("notepad.exe \"C:\\My Files\\memo.txt\"", line);
    ASSERT_TRUE(BuildTextEditorCommand("wordpad.exe", "C:\\a.txt", line, sizeof(line)));
    EXPECT_STREQ("wordpad.exe \"C:\\a.txt\"", line);
    EXPECT_FALSE(BuildTextEditorCommand("", "C:\\a\".txt", line, sizeof(line)));
    EXPECT_FALSE(BuildTextEditorCommand("", "C:\\a.txt", line, 10));
}

TEST(AlbumStatisticsText, LinesAreCutAtTheBlockAndSizesAre64Bit)
{
    char text[BYTE_SIZE_TEXT];
    SizeText(5ULL << 30, text);
    EXPECT_STREQ("5.0 GB", text);
    FileSizeTally t = {};
    AddFileSize(&t, 6ULL << 30);
    AddFileSize(&t, 100);
    EXPECT_EQ(2, t.count);
    EXPECT_EQ((6ULL << 30) + 100, t.total);
    EXPECT_EQ(6ULL << 30, t.largest);
    EXPECT_EQ(100u, t.smallest);

    char small[40];
    memset(small, 'x', sizeof(small));
    ReportBuffer r = { small, 0, (int)sizeof(small) };
    std::string longTitle(300, 'T');
    ReportAppend(&r, IDS_STATS_TITLE, longTitle.c_str());
    ReportAppend(&r, IDS_STATS_FOLDER, "C:\\x");
    ReportAppendNumber(&r, IDS_STATS_FRAMES, 12);
    EXPECT_EQ((int)sizeof(small) - 1, r.used);
    EXPECT_EQ(0, small[sizeof(small) - 1]);
}

class AlbumCommandsWindowTest : public AlbumWindowTest {
  protected:
    void SetUp() override
    {
        AlbumWindowTest::SetUp();
        InstallAlbumCommandHost();
        ProgramState.ViewerMode = 0;
        ProgramOptions.TrashAbm = 0;
    }
    void TearDown() override
    {
        ProgramState.ViewerMode = 0;
        ProgramOptions.TrashAbm = 0;
        AlbumWindowTest::TearDown();
        AlbumCommandHost = AlbumCommandHostRecord{};
    }
    // The album open on its second spread (frames 4 .. 7) with the command item set.
    AlbumRecord* OpenOnPictures(const char* title, int rightToLeft = 0)
    {
        AlbumRecord* album = MakePictureAlbum(title, rightToLeft);
        if (!album)
            return nullptr;
        int n = GetAlbumNumber(album);
        if (!Open(album))
            return nullptr;
        album = GetAlbumRecord(n);
        album->frontCoverShown = album->backCoverShown = 0;
        album->spreadFirstItem = album->focusItem = 4;
        LayoutCurrentSpread(album);
        InvalidateRect(album->window, nullptr, FALSE);
        testkit::PumpMessages(50);
        return album;
    }
    void Command(AlbumRecord* album, int item, int id)
    {
        album->commandItem = item;
        SendMessageA(album->window, WM_COMMAND, (WPARAM)id, 0);
        testkit::PumpMessages(30);
    }
};

TEST_F(AlbumCommandsWindowTest, PlacingAndStackingFrames)
{
    for (int rtl = 0; rtl < 2; rtl++) {
        AlbumRecord* album = OpenOnPictures(rtl ? "rtl" : "ltr", rtl);
        ASSERT_NE(nullptr, album);
        int n = GetAlbumNumber(album);
        Command(album, 4, IDM_MOVE_TOP_LEFT_CORNER);
        album = GetAlbumRecord(n);
        Srect f = album->items[album->focusItem].frameSpec.frame;
        // the red picture (160 x 120) moved with its frame to the reader's top left
        int w = f.right - f.left, h = f.bottom - f.top;
        EXPECT_EQ(0, f.top) << rtl;
        EXPECT_EQ(rtl ? 1000 : 0, rtl ? f.right : f.left) << rtl;
        EXPECT_GT(w, 10);
        EXPECT_GT(h, 10);
        // hugging the picture: the frame's pixel shape follows 4:3 within a few pixels
        EXPECT_NEAR(4.0 / 3.0,
                    (double)GetFrameWidth(album, album->focusItem) / GetFrameHeight(album, album->focusItem),
                    0.05)
            << rtl;
        Command(album, album->focusItem, IDM_FIT_RIGHT_PAGE);
        album = GetAlbumRecord(n);
        f = album->items[album->focusItem].frameSpec.frame;
        EXPECT_EQ(rtl ? 0 : 500, f.left) << rtl;
        EXPECT_EQ(rtl ? 500 : 1000, f.right) << rtl;
        DestroyWindow(album->window);
    }

    AlbumRecord* album = OpenOnPictures("stack");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    // the blue frame (third of the spread) to the front: it becomes the spread's first frame
    Command(album, 6, IDM_BRING_TO_FRONT);
    album = GetAlbumRecord(n);
    EXPECT_STREQ("blue.bmp", strrchr(album->items[4].name, '\\') ? strrchr(album->items[4].name, '\\') + 1
                                                                 : album->items[4].name);
    EXPECT_STREQ("red.bmp", album->items[5].name);
    EXPECT_STREQ("green.bmp", album->items[6].name);
    EXPECT_EQ(4, album->focusItem);
    // the front frame one forward, the back frame one backward: nothing moves
    Command(album, 4, IDM_BRING_FORWARD);
    Command(album, 7, IDM_SEND_BACKWARD);
    album = GetAlbumRecord(n);
    EXPECT_STREQ("red.bmp", album->items[5].name);
    EXPECT_STREQ("missing.bmp", album->items[7].name);
    // one backward exchanges with the next; to the back moves the rest forward
    Command(album, 5, IDM_SEND_BACKWARD);
    album = GetAlbumRecord(n);
    EXPECT_STREQ("green.bmp", album->items[5].name);
    EXPECT_STREQ("red.bmp", album->items[6].name);
    Command(album, 5, IDM_SEND_TO_BACK);
    album = GetAlbumRecord(n);
    EXPECT_STREQ("red.bmp", album->items[5].name);
    EXPECT_STREQ("missing.bmp", album->items[6].name);
    EXPECT_STREQ("green.bmp", album->items[7].name);
}

TEST_F(AlbumCommandsWindowTest, EmptyFramesViewerModeAndTheLayoutLockButton)
{
    AlbumRecord* album = OpenOnPictures("refusals");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    MessageBoxWatcher boxes;
    // an empty frame cannot fit the page height
    Srect before = album->items[0].frameSpec.frame;
    Command(album, 0, IDM_FIT_PAGE_HEIGHT);
    album = GetAlbumRecord(n);
    EXPECT_TRUE(boxes.Saw(IDS_NOT_FOR_EMPTY_FRAME));
    EXPECT_EQ(before.left, album->items[0].frameSpec.frame.left);
    // viewer mode: deleting and placing do nothing
    ProgramState.ViewerMode = 1;
    Command(album, 4, IDM_DELETE_PICTURE);
    Command(album, 4, IDM_MOVE_BOTTOM_RIGHT_CORNER);
    album = GetAlbumRecord(n);
    EXPECT_STREQ("red.bmp", album->items[4].name);
    EXPECT_NE(1000, album->items[4].frameSpec.frame.right);
    ProgramState.ViewerMode = 0;
    // the layout-lock title button asks, then locks; again, then unlocks
    int locked = album->layoutLock;
    Command(album, -1, IDC_ALBUM_LOCK_BUTTON);
    album = GetAlbumRecord(n);
    EXPECT_EQ(!locked, album->layoutLock);
    EXPECT_TRUE(boxes.Saw(locked ? IDS_LAYOUT_LOCK_OFF : IDS_LAYOUT_LOCK_ON));
    Command(album, -1, IDC_ALBUM_LOCK_BUTTON);
    EXPECT_EQ(locked, GetAlbumRecord(n)->layoutLock);
    // a command of no row does nothing, and the text search dialog leaves the window as it was
    Command(album, 4, 20999);
    std::thread closer([] {
        for (int tries = 0; tries < 500; tries++) {
            for (HWND d = FindWindowExA(nullptr, nullptr, "#32770", nullptr); d;
                 d = FindWindowExA(nullptr, d, "#32770", nullptr))
                if (GetWindowThreadProcessId(d, nullptr) && GetDlgItem(d, 11790)) {
                    PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
            Sleep(10);
        }
    });
    Command(album, 4, IDM_FIND_TEXT);
    closer.join();
    EXPECT_TRUE(IsWindow(GetAlbumRecord(n)->window));
}

TEST_F(AlbumCommandsWindowTest, DeletingFramesHighestFirstIntoTheTrashAlbum)
{
    AlbumRecord* album = OpenOnPictures("deleting");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    // the deletion order of a selection of 4, 5 and 7 with the focus on 5
    album->focusItem = 5;
    ExtendSelection(album->window, album, 4, 0, 1);
    ExtendSelection(album->window, album, 7, 0, 1);
    album->focusItem = 5;
    std::vector<int> order = FramesToDelete(album);
    ASSERT_EQ(3u, order.size());
    EXPECT_EQ(7, order[0]);
    EXPECT_EQ(5, order[1]);
    EXPECT_EQ(4, order[2]);
    ClearSelection(album);

    ProgramOptions.TrashAbm = 1;
    int albumsBefore = AlbumTable.count;
    ASSERT_EQ(nullptr, FindTrashAlbum());
    MessageBoxWatcher boxes;
    int frames = album->frameCount;
    Command(album, 5, IDM_DELETE_PICTURE); // the green picture, after the question
    EXPECT_TRUE(boxes.Saw(IDS_DELETE_PICTURE));
    album = GetAlbumRecord(n);
    EXPECT_EQ(frames - 1, album->frameCount);
    for (int i = 0; i < album->frameCount; i++)
        EXPECT_STRNE("green.bmp", album->items[i].name) << i;
    // "削除した画像" was made at the end of the shelf and holds the picture
    ASSERT_EQ(albumsBefore + 1, AlbumTable.count);
    AlbumRecord* trash = GetAlbumRecord(AlbumTable.count - 1);
    EXPECT_EQ(Sjis("削除した画像"), trash->title);
    EXPECT_EQ(trash, FindTrashAlbum());
    if (!trash->items) {
        ASSERT_TRUE(ReadAlbumIndex(trash, READ_INDEX_THUMBNAILS));
    }
    int found = 0;
    for (int i = 0; i < trash->frameCount; i++)
        found += strcmp(trash->items[i].name, "green.bmp") == 0;
    EXPECT_EQ(1, found);
}

TEST_F(AlbumCommandsWindowTest, TheLayoutLockKeepsOnlyFramesOnTheLayout)
{
    AlbumRecord* album = OpenOnPictures("lock");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    Srect* layout = nullptr;
    int count = 0;
    ASSERT_TRUE(ReadPageLayoutRecords(album, &layout, nullptr, &count));
    ASSERT_GT(count, 0);
    album->layoutLock = 1;
    // a frame moved off every layout frame is removed like any other: the album loses a frame
    SetSrect(&album->items[5].frameSpec.frame, 3, 3, 40, 40);
    int frames = album->frameCount;
    ASSERT_TRUE(RemoveFrame(album->window, album, 5));
    album = GetAlbumRecord(n);
    EXPECT_EQ(frames - 1, album->frameCount);
    // a frame on a layout frame keeps its place: the contents move up, the count stays
    album->items[4].frameSpec.frame = layout[0];
    frames = album->frameCount;
    std::string next = album->items[5].name;
    ASSERT_TRUE(RemoveFrame(album->window, album, 4));
    album = GetAlbumRecord(n);
    EXPECT_EQ(frames, album->frameCount);
    EXPECT_EQ(next, album->items[4].name);
    FreePtr(&layout);
}

TEST_F(AlbumCommandsWindowTest, ControlButtonsAndTheStatisticsReport)
{
    AlbumRecord* album = OpenOnPictures("buttons");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    // 16 frames on 4 spreads: pages 0 .. 7; a jump to page 40 goes to the last spread
    EXPECT_EQ(7, ControlJumpPage(album, 39));
    EXPECT_EQ(2, ControlJumpPage(album, 2));
    EXPECT_EQ(1, RunControlButtonCommand(album, 4, MAKELONG(IDM_CTRL_JUMP_TO_PAGE, 39)));
    album = GetAlbumRecord(n);
    EXPECT_EQ(12, album->spreadFirstItem);
    EXPECT_EQ(1, RunControlButtonCommand(album, 4, MAKELONG(IDM_CTRL_JUMP_TO_PAGE, 2)));
    EXPECT_EQ(4, GetAlbumRecord(n)->spreadFirstItem);
    // a word out of range, a frame out of range: nothing
    EXPECT_EQ(0, RunControlButtonCommand(album, 4, 0x7fff));
    EXPECT_EQ(0, RunControlButtonCommand(album, 99, IDM_CTRL_JUMP_TO_PAGE));
    EXPECT_EQ(0, RunControlButtonCommand(nullptr, 0, IDM_CTRL_JUMP_TO_PAGE));

    char* report = nullptr;
    ASSERT_EQ(1, BuildAlbumStatisticsText(album, &report));
    std::string text = report;
    FreePtr(&report);
    EXPECT_NE(std::string::npos, text.find(Sjis("アルバムの名前:           buttons\r\n")));
    EXPECT_NE(std::string::npos, text.find(Sjis("ページ数:                 8 ページ (16 フレーム)")));
    EXPECT_NE(std::string::npos, text.find(Sjis("画像総数:                 4\r\n")));
    EXPECT_NE(std::string::npos, text.find(Sjis("表示可能な画像数:         3\r\n")));
    EXPECT_NE(std::string::npos, text.find(Sjis("表示可能な文章数:         1\r\n")));
    // no sounds: a count of 0 and a smallest size of 0
    size_t sounds = text.find(Sjis("再生可能な音声数:         0\r\n"));
    ASSERT_NE(std::string::npos, sounds);
    EXPECT_NE(std::string::npos, text.find(Sjis("    最小サイズ:           0 KB\r\n"), sounds));
    EXPECT_NE(std::string::npos, text.find(Sjis("パスワード:               設定されていません\r\n")));
    EXPECT_EQ(0u, text.find(Sjis("アルバムの名前")));
}

TEST_F(AlbumCommandsWindowTest, ZoomCommandsKeepTheCentre)
{
    RECT work = { 0, 0, 800, 600 };
    RECT old = { 100, 100, 740, 580 };
    RECT r = CentreZoomedWindow(&old, 320, 240, &work);
    EXPECT_EQ(260, r.left);
    EXPECT_EQ(220, r.top);
    r = CentreZoomedWindow(&old, 960, 720, &work); // larger than the work area: its top-left
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    AlbumRecord* album = OpenOnPictures("zoom");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    int zoom = album->zoom;
    Command(album, -1, IDM_CTRL_DOWN);
    EXPECT_EQ(zoom - 10, GetAlbumRecord(n)->zoom);
    Command(GetAlbumRecord(n), -1, IDM_SHIFT_UP);
    EXPECT_EQ(zoom - 9, GetAlbumRecord(n)->zoom);
    SetAlbumZoom(GetAlbumRecord(n), 40);
    EXPECT_EQ(50, GetAlbumRecord(n)->zoom);
    Command(GetAlbumRecord(n), -1, IDM_CTRL_DOWN); // at 50 the zoom stays
    EXPECT_EQ(50, GetAlbumRecord(n)->zoom);
}

TEST_F(AlbumCommandsWindowTest, SpreadWithMediaIcons)
{
    AlbumRecord* album = MakePictureAlbum("media");
    ASSERT_NE(nullptr, album);
    // a sound beside the red picture
    char sound[MAX_PATH] = "";
    GetAlbumFolder(album, sound);
    CatPath(sound, "red.wav");
    ASSERT_TRUE(WriteAll(sound, std::string("RIFF\x24\0\0\0WAVEfmt ", 16)));
    // and a memo without a text box beside the blue one
    char memo[MAX_PATH] = "";
    GetAlbumFolder(album, memo);
    CatPath(memo, "blue.txt");
    ASSERT_TRUE(WriteAll(memo, "memo"));
    int n = GetAlbumNumber(album);
    int hadSound = ProgramState.SoundAvailable;
    ProgramState.SoundAvailable = 1;
    ASSERT_TRUE(Open(album));
    album = GetAlbumRecord(n);
    album->frontCoverShown = album->backCoverShown = 0;
    album->spreadFirstItem = album->focusItem = 4;
    EXPECT_TRUE(ItemHasSound(album, 4));
    LayoutCurrentSpread(album);
    InvalidateRect(album->window, nullptr, FALSE);
    testkit::PumpMessages(300);
    EXPECT_FALSE(testkit::SaveScreenshot(album->window, "album-spread-media-icons").empty());
    // the sound icon's slot answers a click on it
    RECT shown;
    ASSERT_TRUE(GetShownPictureRect(album, 4, &shown));
    POINT pt = { shown.right - 8, shown.bottom - 6 };
    int item, icon;
    EXPECT_TRUE(HitTestItemMediaIcon(album, pt, &item, &icon));
    EXPECT_EQ(4, item);
    EXPECT_EQ(MEDIA_ICON_SOUND, icon);
    ProgramState.SoundAvailable = hadSound;
}

struct CalendarHandOver {
    int calls = 0;
    SIZE size = {};
    std::string path;
} CalendarSeen;

int RecordCalendarPrint(HWND, const void* dib, const char* path)
{
    CalendarSeen.calls++;
    GetDibSize(dib, &CalendarSeen.size);
    CalendarSeen.path = path ? path : "";
    return 1;
}

TEST_F(AlbumCommandsWindowTest, TheItemCalendarCommandHandsTheItemsPictureAndPathToTheCalendarPrint)
{
    AlbumRecord* album = OpenOnPictures("calendar");
    ASSERT_NE(nullptr, album);
    CalendarSeen = CalendarHandOver{};
    PicturesHost.PrintCalendarPages = RecordCalendarPrint;
    Command(album, 5, IDM_PRINT_CALENDAR2);
    Command(album, 2, IDM_PRINT_CALENDAR2); // an empty frame prints nothing
    PicturesHost.PrintCalendarPages = nullptr;
    EXPECT_EQ(1, CalendarSeen.calls);
    EXPECT_EQ(120, CalendarSeen.size.cx); // the green picture as its frame shows it
    EXPECT_EQ(160, CalendarSeen.size.cy);
    char path[MAX_PATH] = "";
    GetItemPicturePath(album, 5, path);
    EXPECT_EQ(std::string(path), CalendarSeen.path);
}

bool IsFileDialog(HWND d)
{
    return GetDlgItem(d, 0x480) || GetDlgItem(d, 0x47c);
}
bool IsMessageBox(HWND d)
{
    return !IsFileDialog(d) && (GetDlgItem(d, IDOK) || GetDlgItem(d, IDYES));
}
// Answers the next message box with yes (or OK); its text, "" when none came.
std::string AcceptBox(int timeoutMs = 10000)
{
    HWND box = testkit::WaitForOwnDialog(IsMessageBox, timeoutMs);
    if (!box)
        return "";
    std::string text = testkit::MessageBoxText(box);
    testkit::PressButton(box, GetDlgItem(box, IDYES) ? IDYES : IDOK);
    for (int i = 0; i < 200 && IsWindow(box); i++)
        Sleep(10);
    return text;
}
// Types path into the next file dialog and accepts it; false when none came.
bool ChooseInFileDialog(const std::string& path)
{
    HWND d = testkit::WaitForOwnDialog(IsFileDialog, 10000);
    if (!d)
        return false;
    Sleep(300);
    SendMessageA(d, CDM_SETCONTROLTEXT, 0x480, (LPARAM)path.c_str());
    PostMessageA(d, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 500 && IsWindow(d); i++)
        Sleep(10);
    return true;
}
} // namespace

// A frame's picture saved under another name, a frame's thumbnail taken from another picture file,
// and the correction of every picture reaching the correction of each usable one.
TEST_F(AlbumCommandsWindowTest, SaveAsThumbnailFromFileAndCorrectingThePictures)
{
    AlbumRecord* album = OpenOnPictures("pictures");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    char red[MAX_PATH] = "";
    ASSERT_TRUE(GetItemPicturePath(album, 4, red));
    std::string outside = testkit::ScratchFolder("album-commands-outside");
    std::string copy = outside + "\\copy.bmp";
    bool chosen = false;
    std::thread saving([&] { chosen = ChooseInFileDialog(copy); });
    Command(album, 4, IDM_SAVE_PICTURE_AS);
    saving.join();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(testkit::ReadFileBytes(red), testkit::ReadFileBytes(copy)) << "the same format is copied";

    // the thumbnail of the red frame from a yellow picture outside the album
    std::string yellow = outside + "\\yellow.bmp";
    void* dib = CreateDib(80, 60, 24, RGB(230, 210, 20));
    ASSERT_TRUE(SaveDib(yellow.c_str(), dib));
    FreePtr(&dib);
    std::string asked;
    std::thread thumbnail([&] {
        asked = AcceptBox();
        chosen = ChooseInFileDialog(yellow);
    });
    Command(GetAlbumRecord(n), 4, IDM_THUMBNAIL_FROM_FILE);
    thumbnail.join();
    EXPECT_EQ(ProgramText(IDS_THUMBNAIL_FROM_FILE_CONFIRM), asked);
    ASSERT_TRUE(chosen);
    album = GetAlbumRecord(n);
    void* shown = GetItemThumbnailDib(album, 4);
    ASSERT_NE(nullptr, shown);
    SIZE size;
    GetDibSize(shown, &size);
    COLORREF middle = GetDibPixel(shown, size.cx / 2, size.cy / 2);
    FreePtr(&shown);
    EXPECT_NEAR(230, GetRValue(middle), 16);
    EXPECT_NEAR(210, GetGValue(middle), 16);
    EXPECT_NEAR(20, GetBValue(middle), 16);
    EXPECT_EQ(testkit::ReadFileBytes(copy), testkit::ReadFileBytes(red)) << "the picture file stays";

    // correcting all: the question, then each usable picture in turn: red and green are too small
    // to correct here, blue (200 x 100) gets the correction dialog, whose OK saves it in place
    char blue[MAX_PATH] = "";
    ASSERT_TRUE(GetItemPicturePath(album, 6, blue));
    FILETIME old = { 0x10000000, 0x01000000 };
    HANDLE h = CreateFileA(blue, FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(h, nullptr, nullptr, &old);
    CloseHandle(h);
    std::vector<std::string> texts;
    std::thread correcting([&] {
        for (std::string t; !(t = AcceptBox(3000)).empty();)
            texts.push_back(t);
    });
    Command(album, 4, IDM_AUTO_CORRECT_ALL);
    correcting.join();
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ(ProgramText(IDS_AUTO_CORRECT_ALL_CONFIRM), texts[0]);
    EXPECT_EQ(ProgramText(IDS_AUTOCORRECT_TOO_SMALL), texts[1]);
    EXPECT_EQ(ProgramText(IDS_AUTOCORRECT_TOO_SMALL), texts[2]);
    EXPECT_NE(ProgramText(IDS_AUTOCORRECT_TOO_SMALL), texts[3]);
    WIN32_FILE_ATTRIBUTE_DATA facts;
    ASSERT_TRUE(GetFileAttributesExA(blue, GetFileExInfoStandard, &facts));
    EXPECT_NE(0, CompareFileTime(&old, &facts.ftLastWriteTime)) << "the corrected picture was saved";
}

bool IsAnimationKindDialog(HWND d)
{
    return GetDlgItem(d, IDC_ANIMATION_TYPE_GIF) != nullptr;
}

// The album made into one animation: the kind asked first (GIF at start, cancel makes nothing),
// frames of the pictures' average size (here 145 x 120, from 160 x 120, 120 x 160, 200 x 100 and
// the lost picture's 100 x 100 thumbnail), 250 ms each.
TEST_F(AlbumCommandsWindowTest, TheAlbumAsAnAnimation)
{
    AlbumRecord* album = OpenOnPictures("animation");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    const struct {
        int button; // IDCANCEL, or the kind's radio before OK
        int kind;
        const char* extension;
    } runs[] = { { IDCANCEL, 0, nullptr },
                 { IDC_ANIMATION_TYPE_GIF, 0, ".gif" },
                 { IDC_ANIMATION_TYPE_JPEG, 2, ".zaj" } };
    for (const auto& r : runs) {
        bool gifFirst = false;
        std::thread choosing([&] {
            HWND d = testkit::WaitForOwnDialog(IsAnimationKindDialog, 10000);
            if (!d)
                return;
            gifFirst = IsDlgButtonChecked(d, IDC_ANIMATION_TYPE_GIF) == BST_CHECKED;
            if (r.button == IDCANCEL) {
                Sleep(200);
                testkit::SaveScreenshot(d, "animation-kind-dialog");
                testkit::PressButton(d, IDCANCEL);
                return;
            }
            CheckRadioButton(d, IDC_ANIMATION_TYPE_JPEG, IDC_ANIMATION_TYPE_GIF, r.button);
            testkit::PressButton(d, IDOK);
        });
        Command(GetAlbumRecord(n), 4, IDM_MAKE_ANIMATION);
        choosing.join();
        EXPECT_TRUE(gifFirst) << r.button;
        const AnimationSaveOptions* o = GetAnimationSaveOptions(GetAlbumRecord(n));
        if (!r.extension) {
            EXPECT_EQ(0, o->path[0]);
            continue;
        }
        EXPECT_EQ(r.kind, o->kind);
        EXPECT_EQ(250, o->delay);
        EXPECT_EQ(1, o->repeat);
        EXPECT_EQ(ProgramOptions.JpegQuality, o->quality);
        std::string path = o->path;
        ASSERT_GT(path.size(), 4u);
        EXPECT_EQ(r.extension, path.substr(path.size() - 4));
        std::string bytes = testkit::ReadFileBytes(path);
        ASSERT_GT(bytes.size(), 10u) << path;
        EXPECT_EQ(145, o->usedWidth);
        EXPECT_EQ(120, o->usedHeight);
        if (r.kind == 0) {
            EXPECT_EQ("GIF8", bytes.substr(0, 4));
            EXPECT_EQ(145, (uint8_t)bytes[6] | (uint8_t)bytes[7] << 8);
            EXPECT_EQ(120, (uint8_t)bytes[8] | (uint8_t)bytes[9] << 8);
        }
    }
    CloseAllImageWindows();
}

namespace {

BOOL CALLBACK FindVisibleFileDialog(HWND window, LPARAM lp)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char name[16];
    GetClassNameA(window, name, sizeof(name));
    if (pid == GetCurrentProcessId() && !lstrcmpA(name, "#32770") && IsWindowVisible(window) &&
        GetDlgItem(window, IDOK)) {
        *(HWND*)lp = window;
        return FALSE;
    }
    return TRUE;
}

// Answers the next file dialog of this process from another thread: the path typed in, or cancelled.
struct FileDialogAnswer {
    std::string path;
    bool seen = false;
    std::thread thread;
    explicit FileDialogAnswer(std::string chosen) : path(std::move(chosen))
    {
        thread = std::thread([this] {
            HWND dialog = nullptr;
            for (int i = 0; i < 200 && !dialog; i++) {
                Sleep(50);
                EnumWindows(FindVisibleFileDialog, (LPARAM)&dialog);
            }
            if (!dialog)
                return;
            seen = true;
            Sleep(300);
            if (path.empty()) {
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            SendMessageA(dialog, CDM_SETCONTROLTEXT, 1152, (LPARAM)path.c_str());
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
    }
    // Waits for the answering thread; whether a dialog came.
    bool Finish()
    {
        if (thread.joinable())
            thread.join();
        return seen;
    }
    ~FileDialogAnswer() { Finish(); }
};

COLORREF ThumbnailCentre(AlbumRecord* album, int item)
{
    void* dib = GetItemThumbnailPicture(album, item, -1);
    if (!dib)
        return CLR_INVALID;
    SIZE s;
    GetDibSize(dib, &s);
    COLORREF c = GetDibPixel(dib, s.cx / 2, s.cy / 4);
    FreePtr(&dib);
    return c;
}

} // namespace

// The frame's thumbnail from another file chosen in the picture dialog; a cancelled dialog changes
// nothing; the frame keeps its own picture.
TEST_F(AlbumCommandsWindowTest, ThumbnailFromAFileChosenInThePictureDialog)
{
    AlbumRecord* album = OpenOnPictures("thumbnail");
    ASSERT_NE(nullptr, album);
    std::string other = testkit::ScratchFolder("thumbnail-source") + "\\other.bmp"; // outside the data folder
    void* blue = CreateDib(120, 90, 24, RGB(30, 40, 220));
    ASSERT_TRUE(SaveDib(other.c_str(), blue));
    FreePtr(&blue);
    COLORREF before = ThumbnailCentre(album, 4);
    ASSERT_NE(CLR_INVALID, before);
    char name[ITEM_NAME_SIZE];
    lstrcpynA(name, album->items[4].name, sizeof name);
    struct Case {
        std::string chosen;
        COLORREF expected;
    } cases[] = {
        { "", before },              // cancelled
        { other, RGB(30, 40, 220) }, // the other file's picture
    };
    for (const Case& c : cases) {
        int result;
        {
            FileDialogAnswer answer(c.chosen);
            result = SetThumbnailFromFile(album->window, album, 4);
            EXPECT_TRUE(answer.Finish()) << "the picture dialog opened";
        }
        EXPECT_EQ(1, result) << c.chosen;
        COLORREF now = ThumbnailCentre(album, 4);
        EXPECT_LT(abs(GetRValue(now) - GetRValue(c.expected)) + abs(GetBValue(now) - GetBValue(c.expected)),
                  30)
            << c.chosen << " " << std::hex << now;
        EXPECT_STREQ(name, album->items[4].name);
    }
}

// The image-list show lays the pictures out as cards over the desk and hides the album window;
// Esc asks before it ends and gives the window back. Stopped while the cards are being made, it
// leaves no list window, hidden or shown, and no cards.
TEST_F(AlbumCommandsWindowTest, TheImageListEndsOnlyWhenAskedAndAStoppedOneLeavesNothing)
{
    AlbumRecord* album = OpenOnPictures("cards");
    ASSERT_NE(nullptr, album);
    HWND albumWindow = album->window;
    ASSERT_EQ(1, StartImageList(nullptr, album));
    ASSERT_TRUE(IsImageListRunning());
    HWND list = GetImageListWindow();
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_FALSE(IsWindowVisible(albumWindow));
    EXPECT_GE(GetImageListUnitCount(), 3) << "every picture that builds is a card";
    testkit::PumpMessages(100);
    EXPECT_FALSE(testkit::SaveScreenshot(list, "image-list-cards").empty());
    for (int answer : { IDNO, IDYES }) {
        testkit::BoxAnswer box(answer);
        PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0);
        testkit::PumpMessages(200);
        EXPECT_FALSE(box.Text().empty()) << "the question was asked";
        testkit::PumpMessages(100);
        EXPECT_EQ(answer == IDNO, IsImageListRunning() != 0);
    }
    EXPECT_FALSE(IsWindow(list));
    EXPECT_TRUE(IsWindowVisible(albumWindow));

    // Esc waiting in the queue stops the preparation after the first card
    HWND bar = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 20, nullptr, nullptr,
                               nullptr, nullptr);
    ProgressState.statusBar = bar;
    PostMessageA(bar, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(1, StartImageList(nullptr, album));
    ProgressState.statusBar = nullptr;
    DestroyWindow(bar);
    EXPECT_FALSE(IsImageListRunning());
    EXPECT_EQ(nullptr, FindWindowA("PLOV_ITIRAN_WND", nullptr));
    EXPECT_EQ(0, GetImageListUnitCount());
    EXPECT_TRUE(IsWindowVisible(albumWindow));
}
