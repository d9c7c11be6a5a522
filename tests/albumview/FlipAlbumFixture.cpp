/*
 * Builds what a page turn works from: an open album window showing one spread and a memory bitmap
 * holding the next. A test calls OpenSpreadAlbum first and then PaintNextSpread, which takes its
 * size from the open window and leaves the bitmap selected in memory_, the device context later
 * handed to the turn. The album is kept by number in albumNumber_, and Album() looks its record up
 * anew at each use. TearDown undoes this in reverse, with the renderer going before the bitmap and
 * the window.
 */
#include "FlipAlbumFixture.h"
#include "TestKit.h"
#include "AlbumView.h"
#include "AlbumWindowInternal.h"
#include "PageFlipLibrary.h"
#include "PageGeometry.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "ProgramState.h"
#include "ProgramOptions.h"
#include "AlbumDesignImages.h"
#include "DesignPacks.h"

void FlipAlbumTest::SetUp()
{
    AlbumStoreTest::SetUp();
    ProgramState.Instance = GetModuleHandleA(nullptr);
    SetUpAlbumWindows("ZelmioFlipTest_album", { 0, 0, 1280, 1024 });
    ProgramOptions.Paging3d = 0; // the keys of the tests turn in 2D
    ProgramOptions.Type3d = 0;
    ProgramOptions.AnimateCnt = 4;
    HDC screen = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
}

void FlipAlbumTest::TearDown()
{
    UnloadPageFlipRenderer(1);
    if (memory_) {
        // GDI does not delete a bitmap that is still selected into a device context, so the
        // default one goes back in before picture_ is deleted.
        if (memoryDefault_)
            SelectObject(memory_, memoryDefault_);
        DeleteDC(memory_);
    }
    if (picture_)
        DeleteObject(picture_);
    AlbumWindowBase::TearDown();
}

AlbumRecord* FlipAlbumTest::OpenSpreadAlbum(int zoom)
{
    AlbumRecord* album = AddAlbum(8, "Flip");
    if (!album) {
        ADD_FAILURE() << "no album made";
        return nullptr;
    }
    album->zoom = zoom;
    MakeEmptyFrames(album, 8, 4);
    PlaceFourFramesASpread(album, 8);
    PutPicture(album, 0, "red.bmp", 160, 120, RGB(220, 60, 40));
    PutPicture(album, 3, "yellow.bmp", 160, 120, RGB(230, 210, 40));
    PutPicture(album, 4, "blue.bmp", 200, 100, RGB(50, 90, 210));
    PutPicture(album, 6, "green.bmp", 120, 160, RGB(60, 180, 80));
    EXPECT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    // The album just added is the last in the table.
    albumNumber_ = AlbumTable.count - 1;
    if (OpenAlbumWindow(nullptr, Album(), 1) != 1 || !Album()->window) {
        ADD_FAILURE() << "the album window did not open";
        return nullptr;
    }
    testkit::PumpMessages(100);
    HWND window = Album()->window;
    SetWindowPos(window, nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetForegroundWindow(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0); // the cover opens on the first spread
    testkit::PumpMessages(100);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    testkit::PumpMessages(100);
    return Album();
}

void FlipAlbumTest::PaintNextSpread(AlbumRecord* album)
{
    HWND window = album->window;
    RECT r;
    GetClientRect(window, &r);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    album = Album();
    HDC dc = GetDC(window);
    // Made from the window's context, because a fresh memory context holds a monochrome bitmap and
    // would yield another monochrome one.
    picture_ = CreateCompatibleBitmap(dc, r.right, r.bottom);
    ReleaseDC(window, dc);
    // The previous bitmap is kept for TearDown. Call this once a test, since a second call would
    // overwrite both handles.
    memoryDefault_ = SelectObject(memory_, picture_);
    PaintAlbum(memory_, album, nullptr);
    // the window shows the old spread again, as it does until the turn has run
    SendMessageA(window, WM_KEYDOWN, VK_PRIOR, 0);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    testkit::PumpMessages(100);
}

RECT FlipAlbumTest::FlipArea(int modelSetting)
{
    AlbumRecord* album = Album();
    RECT w;
    GetWindowRect(album->window, &w);
    // The lift widens the area above and below but not sideways: a spread 321 high with a lift of
    // 32 gives an area 385 high.
    int lift = PagerLiftOf(modelSetting, GetSpreadHeight(album));
    RECT area = { w.left + GetSpreadLeft(album), w.top + GetSpreadTop(album) - lift,
                  w.left + GetSpreadRight(album),
                  w.top + GetSpreadTop(album) + GetSpreadHeight(album) + lift };
    return area;
}
