// Working in an open album: page turns, hit tests, the mouse, the extra selection, frame editing
// and window tracking. Pure helpers first, then a real album window driven by posted input.
#include "AlbumWindowFixture.h"
#include "TestBalloonTip.h"
#include "AlbumFrameEdit.h"
#include "AlbumHitTest.h"
#include "AlbumPageTurn.h"
#include "AlbumSelection.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumWindowTracking.h"
#include "AlbumStoreHost.h"
#include "PageGeometry.h"
#include "PageLayoutFile.h"
#include "ProgramOptions.h"
#include "AlbumTextEffect.h"
#include <math.h>

namespace {

TEST(PageTurn, StepWidthsOfBothPhases)
{
    int fold[] = { 277, 212, 114, 0 }, open[] = { 114, 212, 277, 300 };
    for (int f = 1; f <= 4; f++) {
        EXPECT_EQ(fold[f - 1], GetTurnStepWidth(4, f, 300, 1)) << f;
        EXPECT_EQ(open[f - 1], GetTurnStepWidth(4, f, 300, 2)) << f;
    }
    EXPECT_EQ(305, GetTurnStepWidth(1, 1, 305, 2)); // one step lands on the full half
    EXPECT_EQ(0, GetTurnStepWidth(1, 1, 305, 1));
}

TEST(PageTurn, TurningSideFollowsTheBinding)
{
    AlbumRecord a;
    memset(&a, 0, sizeof(a));
    struct Row {
        int request, rtl, d;
    } rows[] = { { 1, 0, 1 },  { 2, 0, 1 },  { -1, 0, -1 }, { 3, 0, -1 },
                 { 1, 1, -1 }, { 2, 1, -1 }, { -1, 1, 1 },  { 3, 1, 1 } };
    for (const Row& r : rows) {
        a.PgngOrdr = r.rtl;
        EXPECT_EQ(r.d, GetTurningSide(&a, r.request)) << r.request << " rtl " << r.rtl;
    }
}

TEST(FrameEdit, DeltasRotationAndNudgeSteps)
{
    AlbumRecord a;
    memset(&a, 0, sizeof(a));
    a.zoom = 100;
    EXPECT_EQ(65, PixelsToThousandthsX(&a, 40)); // 4000000 / 100 / 610
    EXPECT_EQ(-65, PixelsToThousandthsX(&a, -40));
    EXPECT_EQ(69, PixelsToThousandthsY(&a, 30));
    a.PgngOrdr = 1;
    EXPECT_EQ(-65, PixelsToThousandthsX(&a, 40));

    struct Rot {
        int in, out;
    } rotations[] = { { 88, 90 }, { 4, 4 }, { 358, 0 }, { 3, 0 }, { 357, 0 }, { 356, 356 }, { 86, 86 },
                      { 93, 90 }, { 94, 94 }, { 183, 180 }, { 266, 266 }, { 267, 270 }, { -2, 0 }, { 450, 90 } };
    for (const Rot& r : rotations)
        EXPECT_EQ(r.out, SnapRotation(r.in)) << r.in;

    struct Nudge {
        int zoom, across, down;
    } nudges[] = { { 50, 3, 4 }, { 100, 1, 2 }, { 200, 1, 1 } };
    for (const Nudge& n : nudges) {
        a.zoom = n.zoom;
        EXPECT_EQ(n.across, GetNudgeStep(&a, 0)) << n.zoom;
        EXPECT_EQ(n.down, GetNudgeStep(&a, 1)) << n.zoom;
    }
}

TEST(FrameEdit, SnapsWithinNinePixelsOfALayoutCentre)
{
    AlbumRecord a;
    memset(&a, 0, sizeof(a));
    AlbumItemRecord item = {};
    item.frameSpec.frame = { 100, 100, 300, 300 }; // centre (200, 200)
    a.items = &item;
    a.frameCount = 1;
    struct Row {
        int zoom, dx, dy, match;
    } rows[] = { { 100, 14, 19, 0 }, { 100, 15, 0, -1 }, { 100, 0, 20, -1 }, { 100, -14, -19, 0 },
                 { 200, 6, 9, 0 },   { 200, 7, 0, -1 },  { 200, 0, 10, -1 } };
    for (const Row& r : rows) {
        a.zoom = r.zoom;
        Srect layout[2] = { { 800, 800, 900, 900 },
                            { (int16_t)(150 + r.dx), (int16_t)(150 + r.dy), (int16_t)(250 + r.dx), (int16_t)(250 + r.dy) } };
        int want = r.match < 0 ? -1 : 1;
        EXPECT_EQ(want, FindMatchingFrameRect(&a, 0, layout, 2)) << r.zoom << " " << r.dx << "," << r.dy;
    }
    EXPECT_EQ(-1, FindMatchingFrameRect(&a, 0, nullptr, 2));
}

TEST(WindowTracking, EdgeDragZoomsAndKeepsTheOppositeCorner)
{
    EXPECT_EQ(125, ZoomFromEdgeDrag(4, 160, 100, 640, 480)); // by the width: dx < dy is false
    EXPECT_EQ(116, ZoomFromEdgeDrag(4, 100, 100, 640, 480)); // dx < dy false: (640 + 100) x 0.15625
    EXPECT_EQ(125, ZoomFromEdgeDrag(4, 0, 120, 640, 480));   // by the height
    EXPECT_EQ(50, ZoomFromEdgeDrag(4, -1000, -900, 640, 480));
    EXPECT_EQ(500, ZoomFromEdgeDrag(8, 5000, 0, 640, 480));
    EXPECT_EQ(121, ZoomFromEdgeDrag(1, -160, -100, 640, 480)); // dx < dy: (480 + 100) x 0.2083
    EXPECT_EQ(125, ZoomFromEdgeDrag(5, 0, -120, 640, 480));
    EXPECT_EQ(125, ZoomFromEdgeDrag(6, -160, 0, 640, 480));
    RECT start = { 100, 50, 740, 530 };
    struct Row {
        int zone;
        RECT want;
    } rows[] = {
        { 4, { 100, 50, 900, 650 } },  { 1, { -60, -70, 740, 530 } }, { 2, { 100, -70, 900, 530 } },
        { 3, { -60, 50, 740, 650 } },  { 5, { 20, -70, 820, 530 } },  { 7, { 20, 50, 820, 650 } },
        { 6, { -60, -10, 740, 590 } }, { 8, { 100, -10, 900, 590 } },
    };
    for (const Row& r : rows) {
        RECT got = KeepOppositeEdge(r.zone, &start, 800, 600);
        EXPECT_TRUE(EqualRect(&r.want, &got)) << r.zone << ": " << got.left << "," << got.top;
    }
}

TEST(WindowTracking, SliderOffsetsToPages)
{
    std::vector<AlbumItemRecord> items(20);
    AlbumRecord a;
    memset(&a, 0, sizeof(a));
    a.zoom = 100;
    a.items = items.data();
    for (int i = 0; i < 20; i++)
        items[i].frameSpec.page = (uint16_t)(i / 4 * 2); // 5 spreads: 10 pages, step 12.5 pixels
    a.frameCount = 20;
    int s0 = GetSpreadLeft(&a) + (GetSpreadWidth(&a) - GetSliderLength() - GetSliderThumbWidth()) / 2;
    int centre = s0 + GetSliderThumbWidth() / 2;
    struct Row {
        int offset, rtl, page;
    } rows[] = { { 30, 0, 2 }, { 40, 0, 4 }, { 0, 0, 0 }, { 100, 0, 8 }, { -500, 0, 0 }, { 900, 0, 8 },
                 { 30, 1, 6 }, { -500, 1, 8 } };
    for (const Row& r : rows) {
        a.PgngOrdr = r.rtl;
        EXPECT_EQ(r.page, SliderPageFromX(&a, centre + r.offset)) << r.offset << " rtl " << r.rtl;
    }
}

// The extra selection of an album of the table on a window of its own (a selection exists only
// while the album's window is open).
class SelectionTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        AlbumRecord* album = AddAlbum(12, "選択");
        ASSERT_NE(nullptr, album);
        MakeEmptyFrames(album, 12, 4);
        for (int i = 0; i < 12; i++)
            if (i != 7) // frame 7 stays empty
                PutItem(album, i, ("p" + std::to_string(i) + ".jpg").c_str());
        album->window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        album->selection = (int*)AllocPtr(0);
        ProgramState.ViewerMode = 0;
        n_ = GetAlbumNumber(album);
    }
    void TearDown() override
    {
        AlbumRecord* album = GetAlbumRecord(n_);
        FreePtr(&album->selection);
        album->selectionCount = 0;
        DestroyWindow(album->window);
        album->window = nullptr;
        AlbumStoreTest::TearDown();
    }
    std::vector<int> List()
    {
        AlbumRecord* album = GetAlbumRecord(n_);
        return std::vector<int>(album->selection, album->selection + album->selectionCount);
    }
    int n_ = 0;
};

TEST_F(SelectionTest, ShiftCtrlAndRemoval)
{
    AlbumRecord& a_ = *GetAlbumRecord(n_);
    a_.focusItem = 4;
    EXPECT_EQ(1, ExtendSelection(nullptr, &a_, 10, 1, 0));
    EXPECT_EQ((std::vector<int>{ 5, 6, 8, 9, 10 }), List()); // 7 holds no picture
    EXPECT_EQ(1, ExtendSelection(nullptr, &a_, 1, 1, 0));
    EXPECT_EQ((std::vector<int>{ 1, 2, 3 }), List());
    EXPECT_EQ(0, ExtendSelection(nullptr, &a_, 7, 0, 1)); // Ctrl on an empty frame
    EXPECT_EQ((std::vector<int>{ 1, 2, 3 }), List());
    EXPECT_EQ(0, ExtendSelection(nullptr, &a_, 3, 1, 1)); // both keys: nothing

    ClearSelection(&a_);
    a_.focusItem = 6;
    ExtendSelection(nullptr, &a_, 2, 0, 1);
    ExtendSelection(nullptr, &a_, 9, 0, 1);
    int want[] = { 2, 6, 9, 0 };
    for (int n = 0; n < 4; n++)
        EXPECT_EQ(want[n], GetSelectedItem(&a_, n)) << n;

    // Ctrl on the focus frame: the first entry becomes the focus
    ClearSelection(&a_);
    a_.focusItem = 4;
    ExtendSelection(nullptr, &a_, 7 + 1, 0, 1);
    ExtendSelection(nullptr, &a_, 9, 0, 1);
    ExtendSelection(nullptr, &a_, 4, 0, 1);
    EXPECT_EQ(8, a_.focusItem);
    EXPECT_EQ((std::vector<int>{ 9 }), List());
    EXPECT_EQ(0, ExtendSelection(nullptr, &a_, 9, 0, 1)); // the last entry out: empty, 0
    EXPECT_FALSE(HasMultiSelection(&a_));

    // frame 5 deleted while 3, 5 and 8 are selected
    a_.focusItem = 0;
    for (int f : { 3, 5, 8 })
        ExtendSelection(nullptr, &a_, f, 0, 1);
    EXPECT_EQ(1, RemoveFromSelection(&a_, 5, 1));
    EXPECT_EQ((std::vector<int>{ 3, 7 }), List());
}

// The hit tests and the input handlers on a real album window at zoom 100.
class AlbumInputTest : public AlbumWindowTest {
  protected:
    void SetUp() override
    {
        AlbumWindowTest::SetUp();
        ProgramState.ViewerMode = 0;
        ProgramOptions.Animate = 1;
        ProgramOptions.AnimateCnt = 4;
        ProgramOptions.Paging3d = 0;
        AlbumStoreHost.OpenItemFile = CountOpen;
        Opened = 0;
    }
    static int CountOpen(HWND, const char*, int, int item, int, int)
    {
        Opened++;
        OpenedItem = item;
        return 1;
    }
    inline static int Opened, OpenedItem;

    // The album open on its second spread (items 4..7, pictures in 4, 5 and 6).
    AlbumRecord* OpenOnSecondSpread(int rtl = 0)
    {
        AlbumRecord* album = MakePictureAlbum(Sjis("操作").c_str(), rtl);
        if (!album)
            return nullptr;
        n_ = GetAlbumNumber(album);
        window_ = Open(album);
        SendMessageA(window_, WM_KEYDOWN, VK_NEXT, 0);
        SendMessageA(window_, WM_KEYDOWN, VK_NEXT, 0);
        album = GetAlbumRecord(n_);
        album->lastActivationTick = GetTickCount() - 1000;
        album->layoutLock = 0; // new albums start locked, with hidden curls
        album->HideCurl = 0;
        savedCurl_ = AlbumDesignImages.curlSize;
        AlbumDesignImages.curlSize = { 40, 40 };
        return album;
    }
    void TearDown() override
    {
        if (savedCurl_.cx >= 0)
            AlbumDesignImages.curlSize = savedCurl_;
        AlbumWindowTest::TearDown();
    }
    SIZE savedCurl_ = { -1, -1 };
    AlbumRecord* A() { return GetAlbumRecord(n_); }
    // A press at p after the posted moves and the release at the last of them.
    void Click(POINT p, std::initializer_list<POINT> moves, WPARAM keys = 0)
    {
        POINT last = p;
        for (POINT m : moves) {
            PostMessageA(window_, WM_MOUSEMOVE, keys | MK_LBUTTON, MAKELPARAM(m.x, m.y));
            last = m;
        }
        PostMessageA(window_, WM_LBUTTONUP, keys, MAKELPARAM(last.x, last.y));
        A()->lastActivationTick = GetTickCount() - 1000;
        SendMessageA(window_, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
        testkit::PumpMessages(20);
    }
    int n_ = 0;
    HWND window_ = nullptr;
};

TEST_F(AlbumInputTest, TurnZonesTabsAndPages)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    int L = GetSpreadLeft(album), T = GetSpreadTop(album), R = GetSpreadRight(album), B = GetSpreadBottom(album);
    EXPECT_TRUE(IsPointOnPrevPageZone(album, { L + 5, B - 10 })); // Y - X = 419 >= 394
    EXPECT_FALSE(IsPointOnPrevPageZone(album, { L + 30, B - 30 })); // 374
    EXPECT_TRUE(IsPointOnNextPageZone(album, { R - 5, B - 10 }));
    EXPECT_FALSE(IsPointOnNextPageZone(album, { R - 30, B - 30 }));
    EXPECT_FALSE(IsPointOnPrevPageZone(album, { L + 5, B })); // below the spread
    album->HideCurl = 1; // full-height strips one curl wide
    EXPECT_TRUE(IsPointOnPrevPageZone(album, { L + 39, T }));
    EXPECT_FALSE(IsPointOnPrevPageZone(album, { L + 40, T + 100 }));
    EXPECT_TRUE(IsPointOnNextPageZone(album, { R - 40, T + 100 }));
    album->HideCurl = 0;
    album->PgngOrdr = 1; // mirrored: back is on the right
    EXPECT_TRUE(IsPointOnPrevPageZone(album, { R - 5, B - 10 }));
    EXPECT_TRUE(IsPointOnNextPageZone(album, { L + 5, B - 10 }));
    EXPECT_EQ(3, GetPageAtPoint(album, { L + 10, T + 10 })); // the higher page on the left
    album->PgngOrdr = 0;
    // the first spread: half a curl, leading to the front cover
    album->spreadFirstItem = 0;
    EXPECT_TRUE(IsPointOnPrevPageZone(album, { L + 19, T + 5 }));
    EXPECT_FALSE(IsPointOnPrevPageZone(album, { L + 20, B - 2 }));
    // cover tabs: the top tenth beside the spread
    EXPECT_TRUE(IsPointOnFrontCoverTab(album, { L - 1, T }));
    EXPECT_FALSE(IsPointOnFrontCoverTab(album, { L - 1, T + 43 }));
    EXPECT_TRUE(IsPointOnBackCoverTab(album, { R, T + 42 }));
    // pages under the point: page 4 is the third spread's left page
    album->spreadFirstItem = 8;
    EXPECT_EQ(4, GetPageAtPoint(album, { L + 10, T + 10 }));
    EXPECT_EQ(5, GetPageAtPoint(album, { R - 10, T + 10 }));
    album->PgngOrdr = 1;
    EXPECT_EQ(5, GetPageAtPoint(album, { L + 10, T + 10 }));
    EXPECT_EQ(4, GetPageAtPoint(album, { R - 10, T + 10 }));
    album->PgngOrdr = 0;
}

TEST_F(AlbumInputTest, SliderEdgesAndWindowZones)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    POINT k = GetSliderThumbPlace(album);
    int kx = GetSliderThumbLeft(album, k.x), ky = k.y, kw = GetSliderThumbWidth(), kh = GetSliderThumbHeight();
    struct Row {
        POINT p;
        int ltr, rtl;
    } rows[] = {
        { { kx + 1, ky + 1 }, 1, 1 },         { { kx + kw, ky + kh }, 1, 1 },  { { kx, ky + 1 }, 100, 101 },
        { { kx + kw + 1, ky + 1 }, 101, 100 }, { { kx + 1, ky }, 0, 0 },       { { kx + 1, ky + kh + 1 }, 0, 0 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.ltr, HitTestPageSlider(album, r.p)) << r.p.x << "," << r.p.y;
    album->PgngOrdr = 1;
    k = GetSliderThumbPlace(album);
    kx = GetSliderThumbLeft(album, k.x);
    EXPECT_EQ(1, HitTestPageSlider(album, { kx + 1, ky + 1 }));
    EXPECT_EQ(101, HitTestPageSlider(album, { kx, ky + 1 }));
    EXPECT_EQ(100, HitTestPageSlider(album, { kx + kw + 1, ky + 1 }));
    album->PgngOrdr = 0;
    album->HideSldr = 1;
    EXPECT_EQ(0, HitTestPageSlider(album, { kx + 1, ky + 1 }));
    album->HideSldr = 0;

    struct Edge {
        POINT p;
        int zone;
    } edges[] = { { { 2, 2 }, 1 },    { { 635, 3 }, 2 },   { { 1, 475 }, 3 }, { { 639, 479 }, 4 },
                  { { 300, 7 }, 5 },  { { 7, 200 }, 6 },   { { 300, 472 }, 7 }, { { 632, 200 }, 8 },
                  { { 8, 8 }, 0 },    { { 631, 471 }, 0 } };
    for (const Edge& e : edges)
        EXPECT_EQ(e.zone, HitTestAlbumWindowEdge(album, e.p)) << e.p.x << "," << e.p.y;
}

TEST_F(AlbumInputTest, HandlesHiddenWhenLockedViewerOrMultiSelected)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    RECT r;
    ASSERT_TRUE(GetItemRect(album, 4, &r, 1));
    int item = -1;
    struct Row {
        POINT p;
        int handle;
    } rows[] = { { { r.left + 2, r.top - 3 }, 10 },     { { r.left + 1, r.top + 1 }, 1 },
                 { { r.right - 1, r.top + 7 }, 2 },     { { r.left, r.bottom - 1 }, 3 },
                 { { r.right - 8, r.bottom - 8 }, 4 },  { { r.left - 3, r.top + 2 }, 11 },
                 { { r.right + 7, r.top }, 12 },        { { r.left + 2, r.bottom + 2 }, 15 },
                 { { r.right + 1, r.bottom - 1 }, 17 }, { { r.left + 20, r.top + 20 }, 0 },
                 { { r.left + 10, r.top + 3 }, 0 } };
    for (const Row& row : rows) {
        EXPECT_EQ(row.handle, HitTestItemHandles(album, row.p, &item)) << row.p.x - r.left << "," << row.p.y - r.top;
        if (row.handle) {
            EXPECT_EQ(4, item);
        }
    }
    POINT corner = { r.left + 1, r.top + 1 }, above = { r.left + 2, r.top - 3 };
    album->layoutLock = 1;
    EXPECT_EQ(0, HitTestItemHandles(album, corner, &item));
    album->layoutLock = 0;
    ProgramState.ViewerMode = 1;
    EXPECT_EQ(0, HitTestItemHandles(album, corner, &item));
    ProgramState.ViewerMode = 0;
    album->focusItem = 4;
    ASSERT_EQ(1, ExtendSelection(window_, album, 5, 0, 1));
    EXPECT_EQ(0, HitTestItemHandles(album, corner, &item));
    ClearSelection(album);
    EXPECT_EQ(1, HitTestItemHandles(album, corner, &item));

    // a movie item shows resize corners but no rotation zones
    char path[MAX_PATH];
    GetAlbumFolder(album, path);
    CatPath(path, "clip.avi");
    ASSERT_TRUE(WriteAll(path, "RIFF....AVI LIST"));
    char saved[ITEM_NAME_SIZE];
    lstrcpynA(saved, album->items[4].name, ITEM_NAME_SIZE);
    lstrcpynA(album->items[4].name, "clip.avi", ITEM_NAME_SIZE);
    EXPECT_EQ(0, HitTestItemHandles(album, above, &item));
    lstrcpynA(album->items[4].name, saved, ITEM_NAME_SIZE);

    // the item and its text box under a point
    int kind = 0;
    EXPECT_EQ(4, ItemAtPoint(album, { (r.left + r.right) / 2, (r.top + r.bottom) / 2 }, &kind));
    EXPECT_EQ(ITEM_HIT_PICTURE, kind);
    EXPECT_EQ(-1, ItemAtPoint(album, { GetSpreadLeft(album) + 2, GetSpreadTop(album) + 2 }, &kind));
    album->frontCoverShown = 1;
    EXPECT_EQ(-1, ItemAtPoint(album, { (r.left + r.right) / 2, (r.top + r.bottom) / 2 }, &kind));
    EXPECT_EQ(0, HitTestItemHandles(album, corner, &item));
    album->frontCoverShown = 0;
}

TEST_F(AlbumInputTest, TwoPixelsOpenThreePixelsDrag)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    album->Opening = 0; // a single click opens
    RECT r;
    ASSERT_TRUE(GetItemRect(album, 4, &r, 1));
    POINT p = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    Click(p, { { p.x + 2, p.y } });
    EXPECT_EQ(1, Opened);
    EXPECT_EQ(4, OpenedItem);
    EXPECT_EQ(4, A()->focusItem);
    Click(p, { { p.x + 2, p.y }, { p.x, p.y + 2 } }); // never more than 2 away: a click
    EXPECT_EQ(2, Opened);
    // a flick: released 9 pixels away without a move read in between
    PostMessageA(window_, WM_LBUTTONUP, 0, MAKELPARAM(p.x + 9, p.y));
    SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(2, Opened);
    Srect before = A()->items[4].frameSpec.frame;
    Click(p, { { p.x + 3, p.y } }); // a drag of 3 pixels moves nothing and opens nothing
    EXPECT_EQ(2, Opened);
    EXPECT_EQ(before.left, A()->items[4].frameSpec.frame.left);
    EXPECT_EQ(before.top, A()->items[4].frameSpec.frame.top);
    // with the book's Opening setting on, a double-click opens instead
    A()->Opening = 1;
    Click(p, {});
    EXPECT_EQ(2, Opened);
    SendMessageA(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(3, Opened);
}

TEST_F(AlbumInputTest, DraggedFrameIsStoredInTheIndex)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    RECT r;
    ASSERT_TRUE(GetItemRect(album, 4, &r, 1));
    POINT p = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    Srect before = album->items[4].frameSpec.frame;
    // the layout frames this album snaps to must lie away from the drop place
    Srect* frames = nullptr;
    int count = 0;
    ReadPageLayoutRecords(album, &frames, nullptr, &count);
    Srect moved = before;
    moved.left += 65, moved.right += 65, moved.top += 69, moved.bottom += 69;
    album->items[4].frameSpec.frame = moved;
    bool snaps = FindMatchingFrameRect(album, 4, frames, count) >= 0;
    album->items[4].frameSpec.frame = before;
    FreePtr(&frames);
    ASSERT_FALSE(snaps);
    Click(p, { { p.x + 3, p.y }, { p.x + 20, p.y + 10 }, { p.x + 40, p.y + 30 } });
    album = A();
    EXPECT_EQ(before.left + 65, album->items[4].frameSpec.frame.left);
    EXPECT_EQ(before.top + 69, album->items[4].frameSpec.frame.top);
    EXPECT_EQ(0, album->dragState);
    EXPECT_STREQ("red.bmp", album->items[4].name);

    // a frame dragged further onto the slider springs back
    ASSERT_TRUE(GetItemRect(album, 4, &r, 1));
    p = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    Srect placed = album->items[4].frameSpec.frame;
    POINT k = GetSliderThumbPlace(album);
    Click(p, { { p.x + 5, p.y }, { p.x + 30, p.y }, { k.x + 2, k.y + 2 } });
    album = A();
    EXPECT_EQ(placed.left, album->items[4].frameSpec.frame.left);

    // the second item comes to the front of the spread when it is dragged
    ASSERT_TRUE(GetItemRect(album, 5, &r, 1));
    p = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    Click(p, { { p.x + 3, p.y + 3 }, { p.x - 10, p.y - 20 } });
    album = A();
    EXPECT_STREQ("green.bmp", album->items[4].name);
    EXPECT_STREQ("red.bmp", album->items[5].name);
    EXPECT_EQ(4, album->focusItem);
    Srect green = album->items[4].frameSpec.frame, red = album->items[5].frameSpec.frame;
    SIZE thumb = {};
    ASSERT_TRUE(GetDibSize(GetItemThumbnail(album, 4), &thumb)); // each thumbnail went with its record
    EXPECT_EQ(120, thumb.cx);
    ASSERT_TRUE(GetDibSize(GetItemThumbnail(album, 5), &thumb));
    EXPECT_EQ(160, thumb.cx);

    DestroyWindow(window_);
    album = GetAlbumRecord(n_);
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    EXPECT_STREQ("green.bmp", album->items[4].name);
    EXPECT_EQ(green.left, album->items[4].frameSpec.frame.left);
    EXPECT_EQ(green.bottom, album->items[4].frameSpec.frame.bottom);
    EXPECT_EQ(red.left, album->items[5].frameSpec.frame.left);
    EXPECT_EQ(before.left + 65, red.left);
}

TEST_F(AlbumInputTest, RotationSnapsToRightAngles)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    struct Row {
        double degrees;
        int stored;
    } rows[] = { { 88, 90 }, { 4, 4 }, { -2, 0 } };
    for (const Row& row : rows) {
        album = A();
        album->items[4].rotation = 0;
        RECT r;
        ASSERT_TRUE(GetItemRect(album, 4, &r, 1));
        POINT press = { r.left + 2, r.top - 3 }; // the zone above the top-left corner
        int item = -1;
        ASSERT_EQ(10, HitTestItemHandles(album, press, &item));
        double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        double vx = press.x - cx, vy = press.y - cy, a = row.degrees / 57.29577951307855;
        POINT to = { (int)floor(cx + vx * cos(a) - vy * sin(a) + 0.5), (int)floor(cy + vx * sin(a) + vy * cos(a) + 0.5) };
        Click(press, { to });
        EXPECT_EQ(row.stored, A()->items[4].rotation) << row.degrees;
        EXPECT_EQ(0, A()->dragState);
    }
}

TEST_F(AlbumInputTest, ClicksOnTurnZonesAndCovers)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    ProgramOptions.Animate = 0;
    int L = GetSpreadLeft(album), R = GetSpreadRight(album), B = GetSpreadBottom(album), T = GetSpreadTop(album);
    Click({ R - 2, B - 2 }, {});
    EXPECT_EQ(8, A()->spreadFirstItem);
    Click({ L + 1, B - 2 }, {});
    EXPECT_EQ(4, A()->spreadFirstItem);
    Click({ L + 1, B - 2 }, {});
    EXPECT_EQ(0, A()->spreadFirstItem);
    Click({ L + 1, B - 2 }, {}); // the first spread: onto the front cover
    EXPECT_TRUE(A()->frontCoverShown);
    Click({ 500, 200 }, {}); // the cover opens
    EXPECT_FALSE(A()->frontCoverShown);
    EXPECT_EQ(0, A()->spreadFirstItem);
    Click({ R + 3, T + 5 }, {}); // the back-cover tab
    EXPECT_TRUE(A()->backCoverShown);
    EXPECT_EQ(12, A()->spreadFirstItem);
    // a click arriving within 100 ms of activation does nothing else
    A()->lastActivationTick = GetTickCount();
    SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 200));
    EXPECT_TRUE(A()->backCoverShown);
    Click({ 100, 200 }, {}); // the back cover's turn zone opens the last spread
    EXPECT_FALSE(A()->backCoverShown);
    EXPECT_EQ(12, A()->spreadFirstItem);
    Click({ R - 2, B - 2 }, {}); // the last spread: onto the back cover
    EXPECT_TRUE(A()->backCoverShown);
}

TEST_F(AlbumInputTest, EdgeDragAndTitleDoubleClickZoom)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    RECT start;
    GetWindowRect(window_, &start);
    ASSERT_EQ(640, start.right - start.left);
    Click({ 637, 477 }, { { 700, 530 }, { 797, 577 } });
    album = A();
    EXPECT_EQ(125, album->zoom);
    RECT r;
    GetWindowRect(window_, &r);
    EXPECT_EQ(start.left, r.left);
    EXPECT_EQ(start.top, r.top);
    EXPECT_EQ(800, r.right - r.left);
    EXPECT_EQ(600, r.bottom - r.top);
    EXPECT_EQ(125, album->previousZoom);

    // back to 100 through the left edge, then the title strip toggles the fit zoom and back
    Click({ 3, 300 }, { { 163, 300 } });
    EXPECT_EQ(100, A()->zoom);
    SendMessageA(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 15));
    EXPECT_EQ(125, A()->zoom);
    SendMessageA(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 15));
    EXPECT_EQ(100, A()->zoom);
    GetWindowRect(window_, &r);
    EXPECT_EQ(640, r.right - r.left);
}

TEST_F(AlbumInputTest, CursorsFollowTheZones)
{
    // distinct stand-ins for the program's cursors
    HCURSOR saved[CURSOR_COUNT];
    memcpy(saved, ProgramState.Cursors, sizeof(saved));
    LPCSTR system[] = { IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZEALL, IDC_NO,
                        IDC_HAND, IDC_APPSTARTING, IDC_HELP, IDC_ICON };
    for (int i = 0; i < CURSOR_COUNT; i++)
        ProgramState.Cursors[i] = nullptr;
    int slots[] = { CUR_HANDCUR, CUR_HANDCUR2, CUR_HANDLCUR, CUR_HANDRCUR, CUR_HANDLLCUR, CUR_HANDRRCUR };
    for (int i = 0; i < 6; i++)
        ProgramState.Cursors[slots[i]] = LoadCursorA(nullptr, system[i + 1]);
    for (int rtl = 0; rtl < 2; rtl++) {
        AlbumRecord* album = OpenOnSecondSpread(rtl);
        ASSERT_NE(nullptr, album);
        SetForegroundWindow(window_);
        int L = GetSpreadLeft(album), R = GetSpreadRight(album), B = GetSpreadBottom(album), T = GetSpreadTop(album);
        auto cursorAt = [&](int x, int y) {
            A()->lastActivationTick = GetTickCount();
            SendMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
            return GetCursor();
        };
        int back = rtl ? CUR_HANDRCUR : CUR_HANDLCUR, forward = rtl ? CUR_HANDLCUR : CUR_HANDRCUR;
        EXPECT_EQ(ProgramState.Cursors[back], cursorAt(rtl ? R - 2 : L + 1, B - 2)) << rtl;
        EXPECT_EQ(ProgramState.Cursors[forward], cursorAt(rtl ? L + 1 : R - 2, B - 2)) << rtl;
        EXPECT_EQ(ProgramState.Cursors[CUR_HANDCUR2], cursorAt(300, T + 440)) << rtl; // below the pages
        EXPECT_EQ(LoadCursorA(nullptr, IDC_SIZENWSE), cursorAt(636, 476)) << rtl;
        EXPECT_EQ(LoadCursorA(nullptr, IDC_SIZEWE), cursorAt(2, 200)) << rtl;
        DestroyWindow(window_);
    }
    memcpy(ProgramState.Cursors, saved, sizeof(saved));
}

TEST_F(AlbumInputTest, HoverMovesTheFocus)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    SetForegroundWindow(window_);
    RECT r;
    ASSERT_TRUE(GetItemRect(album, 6, &r, 1));
    album->lastActivationTick = GetTickCount();
    SendMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(6, A()->focusItem);
}

// While a tip is shown the pointer over another frame leaves the focus where the tip was made.
TEST_F(AlbumInputTest, APointerMoveWhileATipIsShownKeepsTheFocus)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    SetForegroundWindow(window_);
    auto centre = [&](int item) {
        RECT r = {};
        GetItemRect(album, item, &r, 1);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    album->lastActivationTick = GetTickCount();
    SendMessageA(window_, WM_MOUSEMOVE, 0, centre(7));
    ASSERT_EQ(7, A()->focusItem);
    testtip::Tip tip;
    ASSERT_NE(nullptr, tip.Open());
    album->lastActivationTick = GetTickCount();
    SendMessageA(window_, WM_MOUSEMOVE, 0, centre(6));
    EXPECT_EQ(7, A()->focusItem);
    testtip::MoveMouseTo(2, 2); // the real mouse off the album while the tip goes
    tip.Close();
    SetForegroundWindow(window_);
    album->lastActivationTick = GetTickCount();
    SendMessageA(window_, WM_MOUSEMOVE, 0, centre(6));
    EXPECT_EQ(6, A()->focusItem);
}

// The turn itself: the 2D turn after a failed 3D one, interrupted by a key or a close.
TEST_F(AlbumInputTest, TurnShownInterruptedAndAfterAFailedRenderer)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    SetForegroundWindow(window_);
    int w = GetAlbumWindowWidth(album), h = GetAlbumWindowHeight(album);
    int L = GetSpreadLeft(album), T = GetSpreadTop(album), W = GetSpreadWidth(album);
    HDC dc = GetDC(window_);
    HDC image = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(image, bitmap);
    DrawRect(image, 0, 0, w, h, RGB(0, 0, 255));
    auto blue = [&](int x, int y) {
        COLORREF c = GetPixel(dc, x, y);
        return GetBValue(c) > 200 && GetRValue(c) < 50 && GetGValue(c) < 50;
    };
    // a key waiting: the turn stops after its first step, the right half squeezed to 277 of 305
    MSG msg;
    while (PeekMessageA(&msg, window_, 0, 0, PM_REMOVE))
        ;
    PostMessageA(window_, WM_KEYDOWN, 'Z', 0);
    EXPECT_EQ(0, TurnAlbumPage(dc, image, nullptr, album, TURN_FORWARD));
    EXPECT_FALSE(blue(L + 10, T + 200));                 // the left page is still the old one
    EXPECT_TRUE(blue(L + W / 2 + 290, T + 200));         // beyond the folding page: the new one
    EXPECT_FALSE(blue(L + W / 2 + 100, T + 200));
    testkit::SaveScreenshot(window_, "album-turn-mid");
    testkit::PumpMessages(20);

    // the 3D renderer fails: it is off from then on and the 2D turn runs to its end
    ProgramOptions.Paging3d = 1;
    EXPECT_EQ(1, TurnAlbumPage(dc, image, nullptr, album, TURN_FORWARD));
    EXPECT_EQ(0, ProgramOptions.Paging3d);
    EXPECT_TRUE(blue(L + 10, T + 200));
    EXPECT_TRUE(blue(L + W - 10, T + 200));

    // Animate off: nothing is shown, the caller copies the picture
    ProgramOptions.Animate = 0;
    EXPECT_EQ(0, TurnAlbumPage(dc, image, nullptr, album, TURN_FORWARD));
    ProgramOptions.Animate = 1;

    // a close waiting ends the turn; the window closes and its index is whole
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
    PostMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, TurnAlbumPage(dc, image, nullptr, album, TURN_BACKWARD));
    SelectObject(image, old);
    DeleteObject(bitmap);
    DeleteDC(image);
    ReleaseDC(window_, dc);
    testkit::PumpMessages(200);
    EXPECT_FALSE(IsWindow(window_));
    album = GetAlbumRecord(n_);
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    EXPECT_EQ(16, album->frameCount);
    EXPECT_STREQ("red.bmp", album->items[4].name);
}

TEST_F(AlbumInputTest, KeysTurnTheSpreadAnimated)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    ProgramOptions.AnimateCnt = 6;
    DWORD t0 = GetTickCount();
    SendMessageA(window_, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(8, A()->spreadFirstItem);
    EXPECT_EQ(0, A()->turnDirection);
    SendMessageA(window_, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(4, A()->spreadFirstItem);
    EXPECT_LT(GetTickCount() - t0, 20000u);
    // a jump onto the same spread moves the focus only
    TurnToItemSpread(A(), 6);
    EXPECT_EQ(4, A()->spreadFirstItem);
    EXPECT_EQ(6, A()->focusItem);
    TurnToItemSpread(A(), 13);
    EXPECT_EQ(12, A()->spreadFirstItem);
    EXPECT_EQ(13, A()->focusItem);
}

// A free-form text: two guide lines drawn with the mouse, a handle dragged, then the text becomes a
// key-coloured picture item at the head of the spread.
TEST_F(AlbumInputTest, FreeTextIsPlacedReshapedAndBecomesAnItem)
{
    AlbumRecord* album = OpenOnSecondSpread();
    ASSERT_NE(nullptr, album);
    LOGFONTA font;
    GetDefFont(&font, 24);
    font.lfWeight = FW_BOLD;
    ASSERT_EQ(1, BeginFreeTextPlacement(album, Sjis("たのしい旅行").c_str(), &font, RGB(200, 30, 30)));
    EXPECT_TRUE(IsTextEffectPlacing(album));
    // a bare click draws no line and ends the placing
    Click({ 200, 200 }, {});
    EXPECT_FALSE(IsTextEffectPlacing(A()));
    EXPECT_FALSE(HasPageTextEffect(A()));
    EXPECT_EQ(16, A()->frameCount);

    ASSERT_EQ(1, BeginFreeTextPlacement(A(), Sjis("たのしい旅行").c_str(), &font, RGB(200, 30, 30)));
    Click({ 100, 150 }, { { 101, 150 }, { 200, 140 }, { 300, 135 }, { 400, 140 }, { 500, 150 } });
    EXPECT_TRUE(IsTextEffectPlacing(A()));
    EXPECT_FALSE(HasPageTextEffect(A()));
    Click({ 100, 240 }, { { 101, 240 }, { 300, 245 }, { 500, 240 } });
    EXPECT_FALSE(IsTextEffectPlacing(A()));
    ASSERT_TRUE(HasPageTextEffect(A()));
    EXPECT_EQ(1004, PageTextEffectPortion(A(), { 300, 190 }));
    EXPECT_EQ(1001, PageTextEffectPortion(A(), { 500, 150 }));
    InvalidateRect(window_, nullptr, FALSE);
    testkit::PumpMessages(100);
    testkit::SaveScreenshot(window_, "free-text-guide");

    // the first line's end pulled up; a press that moves less than 4 pixels changes nothing
    Click({ 500, 150 }, { { 501, 151 } });
    EXPECT_EQ(1001, PageTextEffectPortion(A(), { 500, 150 }));
    Click({ 500, 150 }, { { 500, 145 }, { 500, 120 } });
    EXPECT_EQ(1001, PageTextEffectPortion(A(), { 500, 120 }));
    EXPECT_EQ(0, A()->dragState);

    // any key turns it into an item: a new frame at the spread's head over the text's rectangle
    SendMessageA(window_, WM_KEYDOWN, VK_SHIFT, 0);
    album = A();
    EXPECT_FALSE(HasPageTextEffect(album));
    ASSERT_EQ(17, album->frameCount);
    EXPECT_STREQ("red.bmp", album->items[5].name);
    const char* name = album->items[4].name;
    ASSERT_TRUE(strstr(name, ".png") || strstr(name, ".PNG")) << name;
    char path[MAX_PATH] = "";
    GetAlbumFolder(album, path);
    CatPath(path, name);
    EXPECT_NE((COLORREF)-1, GetTransparentColor(path));
    RECT r;
    ASSERT_TRUE(GetItemRect(album, 4, &r, 1));
    EXPECT_NEAR(96, r.left, 6);
    EXPECT_NEAR(116, r.top, 6);
    EXPECT_NEAR(504, r.right, 6);
    EXPECT_NEAR(249, r.bottom, 6);
    testkit::PumpMessages(100);
    testkit::SaveScreenshot(window_, "free-text-item");
}

} // namespace
