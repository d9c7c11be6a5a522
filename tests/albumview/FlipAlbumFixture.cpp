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

char FlipAlbumTest::ProfileBuffer[MAX_PATH];

void FlipAlbumTest::SetUp()
{
    AlbumStoreTest::SetUp();
    ProgramState.Instance = GetModuleHandleA(nullptr);
    lstrcpynA(ProgramState.ClassNames[CLASS_ALBUM], "ZelmioFlipTest_album", 256);
    ProgramState.WorkArea = { 0, 0, 1280, 1024 };
    ProgramState.BookshelfWindow = nullptr;
    ProgramState.ExplorerMode = 0;
    ProgramState.WizardRunning = 0;
    ProgramOptions.Paging3d = 0; // the keys of the tests turn in 2D
    ProgramOptions.Type3d = 0;
    ProgramOptions.AnimateCnt = 4;
    std::string design = root_ + "\\install\\DEFDESIGN";
    CreateDirectoryA(design.c_str(), nullptr);
    CreateDirectoryA((design + "\\0").c_str(), nullptr);
    CopyFileA((testkit::DistDir() + "\\DEFDESIGN\\0\\SKINALBUM.ZPT").c_str(),
              (design + "\\0\\SKINALBUM.ZPT").c_str(), FALSE);
    profile_ = root_ + "\\install\\BKSPROF.DAT";
    DesignServices = DesignHooks{};
    DesignServices.ShelfProfilePath = Profile;
    lstrcpynA(ProfileBuffer, profile_.c_str(), MAX_PATH);
    HDC screen = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
}

void FlipAlbumTest::TearDown()
{
    UnloadPageFlipRenderer(1);
    if (memory_) {
        if (memoryDefault_)
            SelectObject(memory_, memoryDefault_);
        DeleteDC(memory_);
    }
    if (picture_)
        DeleteObject(picture_);
    for (int i = 0; i < AlbumTable.count; i++)
        if (AlbumTable.records[i].window)
            DestroyWindow(AlbumTable.records[i].window);
    FreeAlbumPackImages();
    FreeDesignModule();
    AlbumStoreTest::TearDown();
}

// A colour field with a darker band, saved in the album folder and kept as the item's thumbnail.
static void PutPicture(AlbumRecord* album, int i, const char* name, int w, int h, COLORREF colour)
{
    void* dib = CreateDib(w, h, 24, colour);
    ASSERT_NE(nullptr, dib);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = BitmapFromDib(dib);
    HGDIOBJ old = SelectObject(mem, bitmap);
    DrawRect(mem, 0, h / 3, w, h / 2,
             RGB(GetRValue(colour) / 2, GetGValue(colour) / 2, GetBValue(colour) / 2));
    SelectObject(mem, old);
    void* drawn = DibFromBitmap(bitmap, nullptr, 24);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    FreePtr(&dib);
    char path[MAX_PATH] = "";
    GetAlbumFolder(album, path);
    CatPath(path, name);
    ASSERT_TRUE(SaveDib(path, drawn));
    FillRecord(&album->items[i], name);
    SetItemThumbnail(album, i, drawn);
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
    static const Srect frames[4] = {
        { 60, 80, 440, 450 }, { 60, 520, 440, 900 }, { 560, 80, 940, 450 }, { 560, 520, 940, 900 }
    };
    for (int i = 0; i < 8; i++)
        album->items[i].frameSpec.frame = frames[i % 4];
    PutPicture(album, 0, "red.bmp", 160, 120, RGB(220, 60, 40));
    PutPicture(album, 3, "yellow.bmp", 160, 120, RGB(230, 210, 40));
    PutPicture(album, 4, "blue.bmp", 200, 100, RGB(50, 90, 210));
    PutPicture(album, 6, "green.bmp", 120, 160, RGB(60, 180, 80));
    EXPECT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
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
    picture_ = CreateCompatibleBitmap(dc, r.right, r.bottom);
    ReleaseDC(window, dc);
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
    int lift = PagerLiftOf(modelSetting, GetSpreadHeight(album));
    RECT area = { w.left + GetSpreadLeft(album), w.top + GetSpreadTop(album) - lift,
                  w.left + GetSpreadRight(album),
                  w.top + GetSpreadTop(album) + GetSpreadHeight(album) + lift };
    return area;
}
