// An album window for real under Xvfb: a scratch shelf with the album design, and an album of
// 16 frames on 4 spreads with pictures on its second spread.
#pragma once
#include "../albumstore/AlbumStoreFixture.h"
#include "TestKit.h"
#include "AlbumView.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "ProgramState.h"
#include "AlbumDesignImages.h"
#include "DesignPacks.h"
#include "AlbumWorkers.h"
#include "AlbumStoreHost.h"
#include "Common.h"
#include <string.h>
#include <string>

// Titles are Shift-JIS at run time; the sources are UTF-8.
inline std::string Sjis(const char* utf8)
{
    wchar_t wide[256];
    char out[512];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 256);
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), nullptr, nullptr);
    return out;
}

// A scratch shelf with the album design in its install folder, and the album windows it opened
// destroyed at the end. Derived fixtures call SetUpAlbumWindows from their SetUp.
class AlbumWindowBase : public AlbumStoreTest {
  protected:
    void SetUpAlbumWindows(const char* className, RECT workArea)
    {
        lstrcpynA(ProgramState.ClassNames[CLASS_ALBUM], className, 256);
        ProgramState.WorkArea = workArea;
        ProgramState.BookshelfWindow = nullptr;
        ProgramState.ExplorerMode = 0;
        ProgramState.WizardRunning = 0;
        std::string design = root_ + "\\install\\DEFDESIGN";
        CreateDirectoryA(design.c_str(), nullptr);
        CreateDirectoryA((design + "\\0").c_str(), nullptr);
        CopyFileA((testkit::DistDir() + "\\DEFDESIGN\\0\\SKINALBUM.ZPT").c_str(),
                  (design + "\\0\\SKINALBUM.ZPT").c_str(), FALSE);
        profile_ = root_ + "\\install\\BKSPROF.DAT";
        DesignServices = DesignHooks{};
        DesignServices.ShelfProfilePath = Profile;
        lstrcpynA(ProfileBuffer, profile_.c_str(), MAX_PATH);
    }
    void TearDown() override
    {
        for (int i = 0; i < AlbumTable.count; i++)
            if (AlbumTable.records[i].window)
                DestroyWindow(AlbumTable.records[i].window);
        FreeAlbumPackImages();
        FreeDesignModule();
        AlbumStoreTest::TearDown();
    }
    static const char* Profile(void) { return ProfileBuffer; }
    inline static char ProfileBuffer[MAX_PATH];
    std::string profile_;

    // Four frames a page pair: two on the left page, two on the right.
    static void PlaceFourFramesASpread(AlbumRecord* album, int count)
    {
        static const Srect frames[4] = {
            { 60, 80, 440, 450 }, { 60, 520, 440, 900 }, { 560, 80, 940, 450 }, { 560, 520, 940, 900 }
        };
        for (int i = 0; i < count; i++)
            album->items[i].frameSpec.frame = frames[i % 4];
    }

    // A picture file in the album folder: a colour field with a darker band, kept as the item's
    // packed DIB thumbnail.
    void PutPicture(AlbumRecord* album, int i, const char* name, int w, int h, COLORREF colour)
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

    // Opens the album's window and lets it paint; its window or null.
    HWND Open(AlbumRecord* album)
    {
        int n = GetAlbumNumber(album);
        EXPECT_EQ(1, OpenAlbumWindow(nullptr, album, 1));
        testkit::PumpMessages(100);
        return GetAlbumRecord(n)->window;
    }
};

class AlbumWindowTest : public AlbumWindowBase {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        // the window's own workers, as the program's top connects them
        AlbumStoreHost.SuspendAlbumAnimation = SuspendAlbumAnimation;
        AlbumStoreHost.ResumeAlbumAnimation = ResumeAlbumAnimation;
        AlbumStoreHost.StopAlbumThumbnailThread = StopAlbumThumbnailThread;
        SetUpAlbumWindows("ZelmioTest_album", { 0, 0, 800, 600 });
    }

    // An album of 16 frames on 4 spreads with pictures on the second spread, written to its index.
    AlbumRecord* MakePictureAlbum(const char* title, int rightToLeft = 0)
    {
        AlbumRecord* album = AddAlbum(16, title);
        if (!album)
            return nullptr;
        album->zoom = 100;
        album->PgngOrdr = rightToLeft;
        MakeEmptyFrames(album, 16, 4);
        PlaceFourFramesASpread(album, 16);
        PutPicture(album, 4, "red.bmp", 160, 120, RGB(220, 60, 40));
        PutPicture(album, 5, "green.bmp", 120, 160, RGB(60, 180, 80));
        PutPicture(album, 6, "blue.bmp", 200, 100, RGB(50, 90, 210));
        PutPicture(album, 7, "missing.bmp", 100, 100, RGB(200, 200, 40));
        char gone[MAX_PATH] = "";
        GetAlbumFolder(album, gone);
        CatPath(gone, "missing.bmp");
        DeleteFileA(gone); // its file is gone: the loss mark
        // a text box with a memo under the green picture, and the blue one linked from its place
        SetSrect(&album->items[5].frameSpec.textBox, 60, 905, 440, 990);
        GetDefAbmTxtFont((LOGFONTA*)&album->items[5].frameSpec.font);
        char memo[MAX_PATH] = "";
        GetAlbumFolder(album, memo);
        CatPath(memo, "green.txt");
        EXPECT_TRUE(WriteAll(memo, Sjis("緑の写真 memo")));
        char linked[MAX_PATH] = "";
        GetAlbumFolder(album, linked);
        CatPath(linked, "blue.bmp");
        album->items[6].kind = ITEM_KIND_LINKED;
        lstrcpynA(album->items[6].name, linked, ITEM_NAME_SIZE);
        EXPECT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
        return GetAlbumRecord(AlbumTable.count - 1);
    }
};
