// The album window for real under Xvfb: placement, the spread helpers, the page relay, the keys
// and the wheel, the index written on close, screenshots of the covers and a spread against
// reference grids, the title buttons, and the two workers.
#include "AlbumWindowFixture.h"
#include "AlbumDelivery.h"
#include "TestKit.h"
#include "AlbumViewSpreads.h"
#include "AlbumView.h"
#include "AlbumWindowInternal.h"
#include "AlbumWindowPlacement.h"
#include "PageGeometry.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "ProgramState.h"
#include "AlbumDesignImages.h"
#include "DesignPacks.h"
#include "AlbumWorkers.h"
#include "AlbumStoreHost.h"
#include "AlbumTitleButtons.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumSelection.h"
#include "CommandIds.h"
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string.h>

namespace {

// Mean colour of each cell of a DIB, cells x rows cells, as R G B triples.
std::vector<int> GridMeans(const void* dib, int cells, int rows)
{
    SIZE size = {};
    GetDibSize(dib, &size);
    std::vector<int> grid;
    for (int gy = 0; gy < rows; gy++)
        for (int gx = 0; gx < cells; gx++) {
            long long sum[3] = {}, n = 0;
            for (int y = gy * size.cy / rows; y < (gy + 1) * size.cy / rows; y += 2)
                for (int x = gx * size.cx / cells; x < (gx + 1) * size.cx / cells; x += 2) {
                    COLORREF c = GetDibPixel(dib, x, y);
                    sum[0] += GetRValue(c), sum[1] += GetGValue(c), sum[2] += GetBValue(c), n++;
                }
            for (long long v : sum)
                grid.push_back(n ? (int)(v / n) : 0);
        }
    return grid;
}

// This run's grid goes beside the screenshots; the reviewed one lies in the sources.
void ExpectLooksLikeReference(const void* dib, const std::string& name)
{
    const int cells = 32, rows = 24;
    std::vector<int> grid = GridMeans(dib, cells, rows);
    std::string shots = testkit::BuildDir() + "\\screenshots";
    CreateDirectoryA(shots.c_str(), nullptr);
    testkit::WriteGrid(shots + "\\" + name + ".txt", grid, cells, "Mean R G B of each cell of the window");
    std::vector<int> reference = testkit::ReadGrid(std::string(ZELMIO_TEST_SOURCE_DIR) +
                                                   "\\tests\\albumview\\reference\\" + name + ".txt");
    ASSERT_EQ(grid.size(), reference.size())
        << "no reference grid for " << name << "; this run's is in " << shots;
    EXPECT_LE(testkit::CellsApart(grid, reference, 16), 6) << name;
}

AlbumRecord Pages(std::initializer_list<int> pages, std::vector<AlbumItemRecord>& items)
{
    AlbumRecord a;
    memset(&a, 0, sizeof(a));
    a.zoom = 100;
    items.assign(pages.size(), AlbumItemRecord{});
    int i = 0;
    for (int p : pages) {
        items[i].frameSpec.page = (uint16_t)p;
        SetSrect(&items[i].frameSpec.frame, 100, 100, 400, 400);
        i++;
    }
    a.items = items.data();
    a.frameCount = (int)items.size();
    return a;
}

TEST(AlbumPlacement, ZoomClampAndFit)
{
    RECT work = { 0, 0, 800, 600 };
    EXPECT_EQ(125, GetAlbumFitZoom(&work));
    RECT small = { 0, 0, 640, 400 }; // height-bound: 533 x 400
    EXPECT_EQ(83, GetAlbumFitZoom(&small));
    struct Row {
        int zoom, want;
    } rows[] = { { 600, 125 }, { 49, 125 }, { 100, 100 }, { 125, 125 }, { 200, 125 }, { 50, 50 } };
    for (const Row& r : rows) {
        AlbumRecord a;
        memset(&a, 0, sizeof(a));
        a.zoom = r.zoom;
        ClampAlbumZoom(&a, &work);
        EXPECT_EQ(r.want, a.zoom) << r.zoom;
    }
}

TEST(AlbumPlacement, FirstWindowCentredOthersKeepTheirCorner)
{
    RECT work = { 0, 30, 800, 630 };
    AlbumRecord a;
    memset(&a, 0, sizeof(a));
    a.zoom = 100;
    a.windowRect = { 5, 5, 645, 485 };
    PlaceAlbumWindow(&a, &work, 0);
    EXPECT_EQ(80, a.windowRect.left);
    EXPECT_EQ(90, a.windowRect.top);
    EXPECT_EQ(720, a.windowRect.right);
    EXPECT_EQ(570, a.windowRect.bottom);
    a.windowRect = { 5, 40, 6, 41 };
    PlaceAlbumWindow(&a, &work, 1); // beside another window the corner stays
    EXPECT_EQ(5, a.windowRect.left);
    EXPECT_EQ(40, a.windowRect.top);
    EXPECT_EQ(645, a.windowRect.right);
    a.windowRect = { 790, 40, 791, 41 }; // 10 pixels still on the work area
    PlaceAlbumWindow(&a, &work, 1);
    EXPECT_EQ(790, a.windowRect.left);
    a.windowRect = { 800, 40, 801, 41 }; // off the work area: centred
    PlaceAlbumWindow(&a, &work, 1);
    EXPECT_EQ(80, a.windowRect.left);
    a.windowRect = { 0, 0, 0, 0 }; // nothing stored: centred
    PlaceAlbumWindow(&a, &work, 1);
    EXPECT_EQ(90, a.windowRect.top);
}

TEST(AlbumSpreadHelpers, PagesOfOneAlbum)
{
    std::vector<AlbumItemRecord> items;
    AlbumRecord a = Pages({ 0, 0, 2, 2, 2, 4 }, items);
    int counts[] = { 2, 2, 3, 3, 3, 1 }, firsts[] = { 0, 0, 2, 2, 2, 5 };
    for (int n = 0; n < 6; n++) {
        EXPECT_EQ(counts[n], CountSpreadItems(&a, n)) << n;
        EXPECT_EQ(firsts[n], GetSpreadFirstItem(&a, n)) << n;
        EXPECT_EQ(firsts[n] + counts[n], GetSpreadEndItem(&a, n)) << n;
    }
    EXPECT_EQ(2, CountSpreadItems(&a, -5)); // clamped
    EXPECT_EQ(5, GetSpreadFirstItem(&a, 99));
    struct Row {
        int first, next, prevLast, page;
    } rows[] = { { 0, 2, 0, 0 }, { 2, 5, 1, 2 }, { 5, 6, 4, 4 } };
    for (const Row& r : rows) {
        a.spreadFirstItem = r.first;
        EXPECT_EQ(r.next, GetNextSpreadFirstItem(&a)) << r.first;
        EXPECT_EQ(r.prevLast, GetPrevSpreadLastItem(&a)) << r.first;
        EXPECT_EQ(r.page, GetCurrentPage(&a)) << r.first;
    }
    EXPECT_EQ(6, GetItemPage(&a, 6)); // the page count
    EXPECT_EQ(2, FindSpreadOfPage(&a, 3));
    EXPECT_EQ(6, FindSpreadOfPage(&a, 8));
    EXPECT_EQ(5, GetLastSpreadFirstItem(&a));
    AlbumRecord none;
    memset(&none, 0, sizeof(none));
    EXPECT_EQ(0, CountSpreadItems(&none, 0));
    EXPECT_EQ(0, GetNextSpreadFirstItem(&none));
}

TEST(AlbumSpreadHelpers, LayoutNormalisesFrames)
{
    struct Row {
        Srect in, out;
    } rows[] = {
        { { 100, 700, 400, 300 }, { 100, 333, 400, 666 } },  // bottom above top
        { { 980, 100, 990, 200 }, { 950, 100, 1050, 200 } }, // too narrow, then off the right
        { { -30, 100, 20, 200 }, { 0, 100, 50, 200 } },      // right edge pulled onto the spread
        { { 100, 960, 400, 990 }, { 100, 950, 400, 980 } },  // off the bottom
        { { 100, 100, 400, 400 }, { 100, 100, 400, 400 } },  // untouched
    };
    for (const Row& r : rows) {
        std::vector<AlbumItemRecord> items;
        AlbumRecord a = Pages({ 0 }, items);
        items[0].frameSpec.frame = r.in;
        EXPECT_EQ(1, LayoutCurrentSpread(&a));
        const Srect& f = items[0].frameSpec.frame;
        EXPECT_EQ(r.out.left, f.left) << r.in.left << "," << r.in.top;
        EXPECT_EQ(r.out.top, f.top) << r.in.left << "," << r.in.top;
        EXPECT_EQ(r.out.right, f.right) << r.in.left << "," << r.in.top;
        EXPECT_EQ(r.out.bottom, f.bottom) << r.in.left << "," << r.in.top;
    }
    // window positions, mirrored for right-to-left albums
    std::vector<AlbumItemRecord> items;
    AlbumRecord a = Pages({ 0, 0 }, items);
    EXPECT_EQ(2, LayoutCurrentSpread(&a));
    EXPECT_EQ(15 + 61, a.spreadItemPositions[0].x);
    EXPECT_EQ(31 + 43, a.spreadItemPositions[0].y);
    a.PgngOrdr = 1;
    LayoutCurrentSpread(&a);
    EXPECT_EQ(640 - 76 - 183, a.spreadItemPositions[0].x);
}

TEST_F(AlbumWindowTest, OpensCentredOnTheFrontCoverAndClosesWritingTheIndex)
{
    AlbumRecord* album = MakePictureAlbum("Trip");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    album->zoom = 600;
    HWND window = Open(album);
    album = GetAlbumRecord(n);
    ASSERT_TRUE(window && IsWindow(window));
    EXPECT_TRUE(IsAlbumWindow(window));
    EXPECT_EQ(125, album->zoom);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(800, r.right - r.left);
    EXPECT_EQ(600, r.bottom - r.top);
    EXPECT_TRUE(album->frontCoverShown);
    ASSERT_NE(nullptr, album->items);
    EXPECT_EQ(16, album->frameCount);
    // the taskbar's text: the title, the pages on show and the zoom, in Shift-JIS
    EXPECT_EQ(Sjis("Trip (1&2/8 ページ, 拡大率：125 ％)"), testkit::WindowText(window));
    // open twice: the same window
    EXPECT_EQ(1, OpenAlbumWindow(nullptr, album, 1));
    EXPECT_EQ(window, GetAlbumRecord(n)->window);

    // an edit while the window is open survives the close
    lstrcpynA(album->items[9].name, "edited.bmp", ITEM_NAME_SIZE);
    DestroyWindow(window);
    album = GetAlbumRecord(n);
    EXPECT_EQ(nullptr, album->window);
    EXPECT_EQ(nullptr, album->items);
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    EXPECT_STREQ("edited.bmp", album->items[9].name);
}

TEST_F(AlbumWindowTest, KeysAndWheelTurnBetweenCoversAndSpreads)
{
    AlbumRecord* album = MakePictureAlbum("めくる");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    auto key = [&](UINT vk) {
        SendMessageA(window, WM_KEYDOWN, vk, 0);
        return GetAlbumRecord(n);
    };
    album = key(VK_NEXT); // the cover opens on the first spread
    EXPECT_FALSE(album->frontCoverShown);
    EXPECT_EQ(0, album->spreadFirstItem);
    album = key(VK_NEXT);
    EXPECT_EQ(4, album->spreadFirstItem);
    EXPECT_EQ(4, album->focusItem);
    album = key(VK_RIGHT); // on the same spread
    EXPECT_EQ(4, album->spreadFirstItem);
    EXPECT_EQ(5, album->focusItem);
    album = key(VK_PRIOR);
    EXPECT_EQ(0, album->spreadFirstItem);
    album = key(VK_PRIOR); // before the first spread: the front cover
    EXPECT_TRUE(album->frontCoverShown);
    album = key(VK_END); // from a cover the book opens first
    EXPECT_FALSE(album->frontCoverShown);
    album = key(VK_END);
    EXPECT_TRUE(album->backCoverShown);
    EXPECT_EQ(12, album->spreadFirstItem);
    album = key(VK_NEXT); // nothing past the back cover
    EXPECT_TRUE(album->backCoverShown);
    album = key(VK_LEFT);
    EXPECT_FALSE(album->backCoverShown);
    EXPECT_EQ(12, album->spreadFirstItem);

    // 240 units back two spreads; three turns of 40 one spread
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    EXPECT_EQ(4, GetAlbumRecord(n)->spreadFirstItem);
    for (int i = 0; i < 3; i++)
        SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-40), 0);
    EXPECT_EQ(8, GetAlbumRecord(n)->spreadFirstItem);

    album = key('8'); // page surface 7; 9 changes nothing
    EXPECT_EQ(7, album->mountDesign);
    album = key('9');
    EXPECT_EQ(7, album->mountDesign);

    // moving the window moves the stored rectangle and keeps its size
    RECT before = GetAlbumRecord(n)->windowRect;
    SetWindowPos(window, nullptr, before.left + 10, before.top + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT after = GetAlbumRecord(n)->windowRect;
    EXPECT_EQ(before.left + 10, after.left);
    EXPECT_EQ(before.top + 5, after.top);
    EXPECT_EQ(before.right - before.left, after.right - after.left);

    key(VK_ESCAPE);
    testkit::PumpMessages(200);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(AlbumWindowTest, RightToLeftArrowsExchange)
{
    AlbumRecord* album = MakePictureAlbum("右から", 1);
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(window, WM_KEYDOWN, VK_LEFT, 0); // forward in a right-to-left album
    EXPECT_EQ(5, GetAlbumRecord(n)->focusItem);
}

TEST_F(AlbumWindowTest, RelayClosesGapsAndPlacesStrays)
{
    AlbumRecord* album = AddAlbum(8, "並べ直し");
    ASSERT_NE(nullptr, album);
    MakeEmptyFrames(album, 5, 1);
    int pages[] = { 0, 2, 8, 8, 0 };
    for (int i = 0; i < 5; i++)
        album->items[i].frameSpec.page = (uint16_t)pages[i];
    SetSrect(&album->items[4].frameSpec.frame, 1200, 100, 1300, 200); // off the spread: unplaced
    PutItem(album, 4, "stray.jpg");
    RelayAlbumPages(album);
    int want[] = { 0, 2, 4, 4, 6 };
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(want[i], album->items[i].frameSpec.page) << i;
    EXPECT_STREQ("stray.jpg", album->items[4].name);
    EXPECT_NE(nullptr, GetItemThumbnail(album, 4)); // the thumbnail moved with its item
    EXPECT_FALSE(IsSrectEmpty(&album->items[4].frameSpec.frame));
    EXPECT_LT(album->items[4].frameSpec.frame.left, 1000);

    // a first spread above 0 comes down to 0
    for (int i = 0; i < 5; i++)
        album->items[i].frameSpec.page = (uint16_t)(4 + 2 * (i / 2));
    RelayAlbumPages(album);
    EXPECT_EQ(0, album->items[0].frameSpec.page);
    EXPECT_EQ(4, album->items[4].frameSpec.page);
}

// Screenshots at zoom 100: front cover, a middle spread with pictures, the back cover, both bindings.
TEST_F(AlbumWindowTest, ScreenshotsOfCoversAndASpread)
{
    for (int rtl = 0; rtl < 2; rtl++) {
        AlbumRecord* album =
            MakePictureAlbum(Sjis(rtl ? "右綴じのアルバム" : "夏の旅行アルバム").c_str(), rtl);
        ASSERT_NE(nullptr, album);
        int n = GetAlbumNumber(album);
        HWND window = Open(album);
        ASSERT_TRUE(window);
        SetForegroundWindow(window);
        const char* suffix = rtl ? "-rtl" : "";
        auto shot = [&](const char* name) {
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
            testkit::PumpMessages(50);
            void* dib = DibFromWindow(window, 1);
            EXPECT_NE(nullptr, dib);
            std::string path = testkit::SaveScreenshot(window, std::string("album-") + name + suffix);
            EXPECT_FALSE(path.empty());
            if (dib)
                ExpectLooksLikeReference(dib, std::string("album-") + name + suffix);
            return dib;
        };
        void* cover = shot("front-cover");
        SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
        SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
        EXPECT_EQ(4, GetAlbumRecord(n)->spreadFirstItem);
        void* spread = shot("spread");
        SendMessageA(window, WM_KEYDOWN, VK_END, 0);
        void* back = shot("back-cover");
        ASSERT_TRUE(cover && spread && back);
        // the red picture of item 4 sits in its frame (left page, or right page when mirrored)
        album = GetAlbumRecord(n);
        int x = rtl ? 640 - 167 : 167, y = 31 + 35 + 20;
        COLORREF red = GetDibPixel(spread, x, y);
        EXPECT_GT(GetRValue(red), 180) << rtl;
        EXPECT_LT(GetGValue(red), 100) << rtl;
        // the open page is light paper, the closed cover differs from the spread
        COLORREF paper = GetDibPixel(spread, 320 + (rtl ? -150 : 150), 250);
        EXPECT_GT(GetRValue(paper) + GetGValue(paper) + GetBValue(paper), 3 * 150) << rtl;
        EXPECT_NE(GetDibPixel(cover, 480, 250), GetDibPixel(spread, 480, 250));
        FreePtr(&cover);
        FreePtr(&spread);
        FreePtr(&back);
        DestroyWindow(window);
    }
}

TEST_F(AlbumWindowTest, TitleButtonsAlongTheTopRight)
{
    struct Row {
        int viewer;
        std::vector<int> ids;
    } rows[] = {
        { 0,
          { IDC_ALBUM_CLOSE_BUTTON, IDC_ALBUM_MINIMIZE_BUTTON, IDC_ALBUM_CARDVIEW_BUTTON,
            IDC_ALBUM_SETTINGS_BUTTON, IDC_ALBUM_LOCK_BUTTON } },
        { 1, { IDC_ALBUM_CLOSE_BUTTON, IDC_ALBUM_MINIMIZE_BUTTON } },
    };
    for (const Row& r : rows) {
        ProgramState.ViewerMode = r.viewer;
        AlbumRecord* album = MakePictureAlbum(r.viewer ? "viewer" : "editor");
        ASSERT_NE(nullptr, album);
        int n = GetAlbumNumber(album);
        HWND window = Open(album);
        ASSERT_TRUE(window);
        album = GetAlbumRecord(n);
        ASSERT_EQ(100, album->zoom);
        RECT client;
        GetClientRect(window, &client);
        int W = client.right;
        const int all[] = { IDC_ALBUM_SETTINGS_BUTTON, IDC_ALBUM_CLOSE_BUTTON, IDC_ALBUM_MINIMIZE_BUTTON,
                            IDC_ALBUM_LOCK_BUTTON, IDC_ALBUM_CARDVIEW_BUTTON };
        for (int id : all) {
            bool wanted = std::find(r.ids.begin(), r.ids.end(), id) != r.ids.end();
            HWND button = GetDlgItem(window, id);
            EXPECT_EQ(wanted, button != nullptr) << id << " viewer " << r.viewer;
            if (!button)
                continue;
            RECT b;
            GetWindowRect(button, &b);
            MapWindowPoints(nullptr, window, (POINT*)&b, 2);
            // 18 pixels square at zoom 100, from the right edge: close 22, then 20 more each
            int slot = (int)(std::find(std::begin(all), std::end(all), id) - std::begin(all));
            int order[] = { 3, 0, 1, 4, 2 }; // settings, close, minimise, lock, card view
            EXPECT_EQ(18, b.right - b.left) << id;
            EXPECT_EQ(18, b.bottom - b.top) << id;
            EXPECT_EQ(4, b.top) << id;
            EXPECT_EQ(W - 22 - 20 * order[slot], b.left) << id;
        }
        EXPECT_TRUE(IsCloseTitleButton(GetDlgItem(window, IDC_ALBUM_CLOSE_BUTTON)));
        EXPECT_FALSE(IsCloseTitleButton(GetDlgItem(window, IDC_ALBUM_MINIMIZE_BUTTON)));
        // the title runs up to the leftmost button
        EXPECT_EQ(r.viewer ? W - 42 : W - 102, GetTitleButtonsLeft(album));
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        testkit::PumpMessages(50);
        testkit::SaveScreenshot(window, r.viewer ? "album-title-buttons-viewer" : "album-title-buttons");
        // the close button's picture is the design's first cell, not the grey of a plain button
        void* dib = DibFromWindow(window, 1);
        ASSERT_NE(nullptr, dib);
        COLORREF grey = GetSysColor(COLOR_BTNFACE);
        int differs = 0;
        for (int y = 6; y < 20; y += 3)
            for (int x = W - 20; x < W - 6; x += 3)
                differs += GetDibPixel(dib, x, y) != grey;
        EXPECT_GT(differs, 10);
        FreePtr(&dib);
        // the close button closes the window
        SendMessageA(window, WM_COMMAND, IDC_ALBUM_CLOSE_BUTTON,
                     (LPARAM)GetDlgItem(window, IDC_ALBUM_CLOSE_BUTTON));
        testkit::PumpMessages(200);
        EXPECT_FALSE(IsWindow(window));
    }
    ProgramState.ViewerMode = 0;
}

// Thumbnails made at 40 x 30 for frames some 230 pixels wide: the worker remakes them at the
// frame's size after the first paint, one by one, while the UI thread keeps stopping it.
TEST_F(AlbumWindowTest, ThumbnailWorkerRemakesSmallThumbnailsAndStopsAtOnce)
{
    AlbumRecord* album = MakePictureAlbum("workers");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    for (int i = 4; i < 7; i++) {
        void* small = CreateDib(40, 30, 24, RGB(10, 10, 10));
        FreeItemThumbnail(album, i);
        SetItemThumbnail(album, i, small);
    }
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    HWND window = Open(GetAlbumRecord(n));
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    album = GetAlbumRecord(n);
    ASSERT_EQ(4, album->spreadFirstItem);
    UpdateWindow(window);
    EXPECT_NE(0u, album->thumbnailTimer);

    // under load: start and stop the worker again and again, pausing the animation beside it
    DWORD worst = 0;
    for (int k = 0; k < 40; k++) {
        for (int i = 0; i < 4; i++)
            album->spreadPictureCache[i].refineRequest = 1;
        StartAlbumThumbnailThread(album);
        Sleep(k % 7);
        SuspendAlbumAnimation();
        DWORD t0 = GetTickCount();
        StopAlbumThumbnailThread(album);
        DWORD took = GetTickCount() - t0;
        worst = took > worst ? took : worst;
        EXPECT_EQ(nullptr, album->thumbnailWorker.thread.thread);
        EXPECT_EQ(1, AlbumAnimationRecord.idle) << k;
        ResumeAlbumAnimation();
        for (int i = 4; i < 7; i++)
            EXPECT_NE(THUMBNAIL_KIND_NONE, GetThumbnailKind(GetItemThumbnail(album, i))) << k << " " << i;
    }
    EXPECT_LT(worst, 2000u);

    // left alone, the timer starts the worker and the thumbnails grow to their frames
    for (int i = 0; i < 4; i++)
        album->spreadPictureCache[i].refineRequest = 1;
    album->thumbnailTimer = (UINT)SetTimer(window, TIMER_ALBUM_THUMBNAILS, ALBUM_THUMBNAIL_TIMER_MS, nullptr);
    SIZE size = {};
    for (int waited = 0; waited < 8000; waited += 100) {
        testkit::PumpMessages(100);
        GetItemThumbnailSize(GetAlbumRecord(n), 6, &size);
        if (size.cx > 100)
            break;
    }
    album = GetAlbumRecord(n);
    StopAlbumThumbnailThread(album);
    GetItemThumbnailSize(album, 4, &size);
    RECT frame;
    ASSERT_TRUE(GetItemFramePixelRect(album, 4, &frame));
    int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    int want = fw * 120 <= fh * 160 ? fw : fh * 160 / 120; // 160 x 120 fitted into the frame
    EXPECT_NEAR(want, size.cx, want / 30 + 1);
    GetItemThumbnailSize(album, 6, &size);
    EXPECT_GT(size.cx, 100);
    // the missing file of item 7 keeps its thumbnail
    GetItemThumbnailSize(album, 7, &size);
    EXPECT_EQ(100, size.cx);
    DestroyWindow(window);
}

// Counts the pixels of one exact colour in the window.
int CountColour(HWND window, COLORREF colour)
{
    void* dib = DibFromWindow(window, 1);
    SIZE size = {};
    GetDibSize(dib, &size);
    int n = 0;
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++)
            n += GetDibPixel(dib, x, y) == colour;
    FreePtr(&dib);
    return n;
}

TEST_F(AlbumWindowTest, FocusHandlesAndSelectionFrames)
{
    AlbumRecord* album = MakePictureAlbum("選択");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    album = GetAlbumRecord(n);
    ASSERT_EQ(4, album->focusItem);
    auto paint = [&]() {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        testkit::PumpMessages(30);
    };
    const COLORREF blue = RGB(0, 0, 255), pink = RGB(255, 128, 255);
    album->layoutLock = 0;
    paint();
    EXPECT_EQ(4 * 64, CountColour(window, blue)); // four 8 x 8 handles on the focus item
    EXPECT_EQ(0, CountColour(window, pink));
    ASSERT_EQ(1, ExtendSelection(window, album, 6, 0, 1)); // ctrl adds item 6
    paint();
    EXPECT_GT(CountColour(window, pink), 200); // its 2-pixel frame
    album->layoutLock = 1;
    paint();
    EXPECT_EQ(0, CountColour(window, blue)); // a locked layout has no handles
    album->ndselr = 1;
    paint();
    EXPECT_EQ(0, CountColour(window, pink) + CountColour(window, RGB(255, 0, 0)));
    album->ndselr = 0;
    ClearSelection(album);
    paint();
    EXPECT_EQ(0, CountColour(window, pink));
    DestroyWindow(window);
}

} // namespace

// The cover picture the delivery service gets: the closed front cover as the window paints it, from
// an album without a window (opened hidden and gone again) and from one open on a spread, whose view
// is left as it was.
TEST_F(AlbumWindowTest, RenderedCoverIsTheClosedFrontCoverAndLeavesTheViewAsItWas)
{
    AlbumRecord* album = MakePictureAlbum("Cover");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    void* closed = RenderAlbumCover(album);
    ASSERT_NE(nullptr, closed);
    album = GetAlbumRecord(n);
    EXPECT_EQ(nullptr, album->window);
    EXPECT_EQ(0, album->plainMode);
    SIZE size = {};
    ASSERT_TRUE(GetDibSize(closed, &size));
    EXPECT_EQ(GetAlbumWindowWidth(album), size.cx);
    EXPECT_EQ(GetAlbumWindowHeight(album), size.cy);
    std::string shots = testkit::BuildDir() + "\\screenshots";
    CreateDirectoryA(shots.c_str(), nullptr);
    EXPECT_TRUE(SaveDib((shots + "\\album-rendered-cover.bmp").c_str(), closed));

    HWND window = Open(album);
    ASSERT_TRUE(window);
    SetForegroundWindow(window);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    testkit::PumpMessages(50);
    void* shown = DibFromWindow(window, 1);
    ASSERT_NE(nullptr, shown);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    testkit::PumpMessages(50);
    album = GetAlbumRecord(n);
    ASSERT_EQ(4, album->spreadFirstItem);
    void* open = RenderAlbumCover(album);
    ASSERT_NE(nullptr, open);
    album = GetAlbumRecord(n);
    EXPECT_EQ(window, album->window);
    EXPECT_EQ(4, album->spreadFirstItem);
    EXPECT_FALSE(album->frontCoverShown);
    EXPECT_EQ(0, album->plainMode);

    // the cover photo and the binding side of the book: what the window showed on its front cover
    const POINT points[] = { { 480, 250 }, { 400, 150 }, { 560, 380 }, { 330, 300 } };
    for (const POINT& p : points) {
        EXPECT_EQ(GetDibPixel(shown, p.x, p.y), GetDibPixel(closed, p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(GetDibPixel(closed, p.x, p.y), GetDibPixel(open, p.x, p.y)) << p.x << "," << p.y;
    }
    FreePtr(&closed);
    FreePtr(&shown);
    FreePtr(&open);
    DestroyWindow(window);

    // what the delivery service is sent: the cover as a JPEG fitted into 256 x 256
    char sent[MAX_PATH] = "";
    ASSERT_EQ(1, SaveDeliveryCover(GetAlbumRecord(n), sent));
    void* jpeg = LoadDib(sent);
    ASSERT_NE(nullptr, jpeg);
    SIZE fitted = {};
    ASSERT_TRUE(GetDibSize(jpeg, &fitted));
    EXPECT_EQ(256, fitted.cx);
    EXPECT_EQ(256 * size.cy / size.cx, fitted.cy);
    FreePtr(&jpeg);
    DeleteFileA(sent);
}
