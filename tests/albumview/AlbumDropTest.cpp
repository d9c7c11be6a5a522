// Files dropped on a real album window under Xvfb: a folder of photos fills the frames, a memo on
// the desk is refused, a sound on the desk becomes a tune, a bookmark tag moves its bookmark.
#include "AlbumWindowFixture.h"
#include "AlbumBookmarks.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumTagFile.h"
#include "AlbumThumbnailKinds.h"
#include "DesignPacks.h"
#include "AlbumDesignImages.h"
#include "PageGeometry.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "CommonCdAudio.h"
#include <shellapi.h>
#include <shlobj.h>
#include <string.h>

namespace {


class AlbumDropTest : public AlbumWindowBase {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        SetUpAlbumWindows("ZelmioTest_album", { 0, 0, 800, 600 });
        ProgramState.DataFolder[0] = 0;
        photos_ = root_ + "\\photos";
        CreateDirectoryA(photos_.c_str(), nullptr);
    }

    // 16 frames on 4 spreads of 4, the layout locked, one picture on the second spread.
    AlbumRecord* MakeAlbum()
    {
        AlbumRecord* album = AddAlbum(16, "drop");
        album->zoom = 100;
        album->layoutLock = 1;
        MakeEmptyFrames(album, 16, 4);
        PlaceFourFramesASpread(album, 16);
        PutItem(album, 4, "kept.bmp");
        EXPECT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
        return GetAlbumRecord(AlbumTable.count - 1);
    }
    // A photo of a colour field with a band, as a camera's JPEG.
    std::string Photo(const std::string& name, COLORREF colour)
    {
        void* dib = CreateDib(320, 240, 24, colour);
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bitmap = BitmapFromDib(dib);
        HGDIOBJ old = SelectObject(mem, bitmap);
        DrawRect(mem, 0, 150, 320, 200, RGB(250, 250, 250));
        SelectObject(mem, old);
        void* drawn = DibFromBitmap(bitmap, nullptr, 24);
        DeleteObject(bitmap);
        DeleteDC(mem);
        ReleaseDC(nullptr, screen);
        FreePtr(&dib);
        std::string path = photos_ + "\\" + name;
        EXPECT_TRUE(SaveDibWithJFIF(path.c_str(), drawn, 16));
        FreePtr(&drawn);
        return path;
    }
    void Drop(HWND window, const std::vector<std::string>& paths, POINT point)
    {
        PostMessageA(window, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop(paths, point), 0);
        testkit::PumpMessages(300);
    }
    // The centre of frame n of the shown spread in client pixels.
    POINT FrameCentre(AlbumRecord* album, int n)
    {
        LayoutCurrentSpread(album);
        int k = n - album->spreadFirstItem;
        POINT p = { album->spreadItemPositions[k].x + GetFrameWidth(album, n) / 2,
                    album->spreadItemPositions[k].y + GetFrameHeight(album, n) / 2 };
        return p;
    }
    std::string photos_;
};

TEST_F(AlbumDropTest, AFolderOfPhotosDroppedOnAnEmptyFrameFillsTheFrames)
{
    AlbumRecord* album = MakeAlbum();
    int n = GetAlbumNumber(album);
    static const COLORREF colours[] = { RGB(220, 60, 40), RGB(60, 170, 80), RGB(50, 90, 210),
                                        RGB(230, 190, 40), RGB(150, 60, 170) };
    for (int k = 0; k < 5; k++)
        Photo("IMG_000" + std::to_string(k) + ".JPG", colours[k]);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    SetForegroundWindow(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0); // open the book on its first spread
    album = GetAlbumRecord(n);
    ASSERT_FALSE(album->frontCoverShown);
    ASSERT_EQ(0, album->spreadFirstItem);
    Drop(window, { photos_ }, FrameCentre(album, 0));

    album = GetAlbumRecord(n);
    ASSERT_NE(nullptr, album->items);
    // frames 0..3 took the first four, the picture in frame 4 moved on, the fifth photo took its place
    const char* names[] = { "IMG_0000.JPG", "IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.JPG" };
    for (int k = 0; k < 5; k++)
        EXPECT_STREQ(names[k], album->items[k].name) << k;
    EXPECT_STREQ("kept.bmp", album->items[5].name);
    EXPECT_EQ(16, album->frameCount);
    for (int k = 0; k < 5; k++) {
        EXPECT_NE(nullptr, GetItemThumbnail(album, k)) << k;
        // the album's encoding (JFIF by default), made at the size the open window shows the frame
        EXPECT_EQ(THUMBNAIL_KIND_JFIF, GetThumbnailKind(GetItemThumbnail(album, k))) << k;
        SIZE size = {};
        ASSERT_TRUE(GetItemThumbnailSize(album, k, &size)) << k;
        int fw = GetFrameWidth(album, k), fh = GetFrameHeight(album, k);
        EXPECT_TRUE((abs(size.cx - fw) <= 1 && size.cy <= fh + 1) ||
                    (abs(size.cy - fh) <= 1 && size.cx <= fw + 1))
            << k << ": " << size.cx << "x" << size.cy << " in " << fw << "x" << fh;
        EXPECT_TRUE(Exists(AlbumFile(n, names[k]))) << k;
        EXPECT_TRUE(Exists(photos_ + "\\" + names[k])) << "copied, not moved";
    }
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    testkit::PumpMessages(100);
    void* shot = DibFromWindow(window, 1);
    ASSERT_NE(nullptr, shot);
    EXPECT_FALSE(testkit::SaveScreenshot(window, "album-drop-folder").empty());
    // the red photo shows in frame 0
    POINT c = FrameCentre(album, 0);
    COLORREF pixel = GetDibPixel(shot, c.x, c.y - 20);
    EXPECT_GT(GetRValue(pixel), 170);
    EXPECT_LT(GetGValue(pixel), 110);
    FreePtr(&shot);

    // the index on disk after the close names every file, and each exists
    DestroyWindow(window);
    album = GetAlbumRecord(n);
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    for (int k = 0; k < 5; k++)
        EXPECT_STREQ(names[k], album->items[k].name) << k;
    char path[MAX_PATH];
    for (int i = 0; i < album->frameCount; i++)
        if (album->items[i].name[0]) {
            ASSERT_TRUE(GetItemPicturePath(album, i, path));
            EXPECT_EQ(1, CheckFileExistence(path)) << path;
        }
}

TEST_F(AlbumDropTest, MemoAndSoundDroppedOnTheDesk)
{
    AlbumRecord* album = MakeAlbum();
    int n = GetAlbumNumber(album);
    std::string memo = photos_ + "\\note.txt", sound = photos_ + "\\song.wav";
    WriteAll(memo, "memo");
    WriteAll(sound, "RIFF....WAVE");
    HWND window = Open(album);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    POINT desk = { 4, 470 };
    struct Row {
        std::string path;
        int message;
    } rows[] = { { memo, IDS_DROP_ON_THUMBNAIL }, { sound, IDS_ADD_SOUND_TO_BGM } };
    for (const Row& r : rows) {
        MessageBoxWatcher boxes(true);
        Drop(window, { r.path }, desk);
        for (int k = 0; k < 50 && boxes.Texts().empty(); k++)
            testkit::PumpMessages(20);
        EXPECT_TRUE(boxes.Saw(r.message)) << r.path;
    }
    album = GetAlbumRecord(n);
    char tune[MAX_PATH];
    EXPECT_TRUE(GetAlbumBgm(album, tune, 0));
    EXPECT_EQ(1, CheckFileExistence(tune));
    EXPECT_FALSE(IsItemFilled(album, 0));

    // a memo dropped on a picture becomes its memo
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    album = GetAlbumRecord(n);
    ASSERT_EQ(4, album->spreadFirstItem);
    Drop(window, { memo }, FrameCentre(album, 4));
    EXPECT_EQ("memo", ReadAll(AlbumFile(n, "kept.txt")));

    // a track of an audio disc dropped on a picture becomes a link to the track as its sound
    std::string track = photos_ + "\\Track02.cda";
    WriteAll(track, testkit::CdaTrackBytes(2, 0x13572468, 4500, 1, 0, 0));
    Drop(window, { track }, FrameCentre(GetAlbumRecord(n), 4));
    EXPECT_EQ(1, IsCDDAtrackLinkFile(AlbumFile(n, "kept.cda").c_str()));
    EXPECT_EQ(0, IsCDDAtrackFile(AlbumFile(n, "kept.cda").c_str()));
    EXPECT_TRUE(GetFrameFlag(&GetAlbumRecord(n)->items[4], FRAME_FLAG_SOUND));
}

TEST_F(AlbumDropTest, ABookmarkTagMovesItsBookmarkOrCopiesItFromAnotherAlbum)
{
    AlbumRecord* other = AddAlbum(8, "other");
    MakeEmptyFrames(other, 8, 4);
    ASSERT_TRUE(WriteAlbumIndex(other, 1, 0, 1));
    AlbumRecord* album = MakeAlbum();
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    album = GetAlbumRecord(n);
    ASSERT_EQ(1, AddBookmark(album, "first", 0, 2, 0));
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    album = GetAlbumRecord(n);
    ASSERT_EQ(4, album->spreadFirstItem);
    std::string tag = root_ + "\\temp\\tag.tmp";
    ASSERT_EQ(1, WriteAlbumTagFile(tag.c_str(), "first", 2, n, 0));
    POINT right = FrameCentre(album, 6); // the right page of the second spread
    Drop(window, { tag }, right);
    album = GetAlbumRecord(n);
    EXPECT_EQ(6, album->bookmarks[0].frame);
    EXPECT_EQ(1, CountBookmarks(album));
    // a tag from the other album adds a bookmark here
    ASSERT_EQ(1, WriteAlbumTagFile(tag.c_str(), "from", 5, 0, 3));
    Drop(window, { tag }, FrameCentre(album, 4));
    album = GetAlbumRecord(n);
    ASSERT_EQ(2, CountBookmarks(album));
    EXPECT_STREQ("from", album->bookmarks[0].text);
    EXPECT_EQ(4, album->bookmarks[0].frame);
    EXPECT_EQ(5, album->bookmarks[0].color);
}

// One file a drop on the empty frames of an open album that stores JPEG 2000 thumbnails, with the
// layout free: a movie gets a grey picture encoded by the album and its frame takes the picture's
// proportions; a transparent GIF stays an exact DIB.
TEST_F(AlbumDropTest, SingleDropsAreEncodedByTheAlbumAtTheFramesSize)
{
    AlbumRecord* album = MakeAlbum();
    int n = GetAlbumNumber(album);
    album->ThumbType = 3;
    album->layoutLock = 0;
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    std::string movie = photos_ + "\\clip.avi";
    WriteAll(movie, std::string("RIFF\x38\0\0\0AVI LIST", 16) + std::string(48, '\0'));
    std::string keyed = photos_ + "\\keyed.gif";
    {
        void* dib = CreateDib(80, 80, 24, RGB(255, 255, 255));
        uint8_t* rows = (uint8_t*)((BITMAPINFOHEADER*)dib + 1);
        for (int y = 20; y < 60; y++)
            for (int x = 20; x < 60; x++) {
                uint8_t* px = rows + (size_t)y * 240 + x * 3; // 80 pixels of 3 bytes a row
                px[0] = 200, px[1] = 40, px[2] = 40;
            }
        ASSERT_TRUE(SaveImage(keyed.c_str(), dib, IMAGE_FORMAT_GIF, 40, RGB(255, 255, 255), 0));
        FreePtr(&dib);
    }
    HWND window = Open(album);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    album = GetAlbumRecord(n);
    ASSERT_EQ(0, album->spreadFirstItem);
    Drop(window, { movie }, FrameCentre(album, 0));
    album = GetAlbumRecord(n);
    Drop(window, { keyed }, FrameCentre(album, 2));

    album = GetAlbumRecord(n);
    ASSERT_TRUE(IsItemFilled(album, 0));
    ASSERT_TRUE(IsItemFilled(album, 2));
    EXPECT_EQ(IMAGE_FORMAT_AVI, album->items[0].kind);
    EXPECT_EQ(THUMBNAIL_KIND_J2K, GetThumbnailKind(GetItemThumbnail(album, 0)));
    EXPECT_EQ(THUMBNAIL_KIND_DIB, GetThumbnailKind(GetItemThumbnail(album, 2)));
    // the free frame took the grey picture's proportions (136 x 96), the thumbnail its size
    int fw = GetFrameWidth(album, 0), fh = GetFrameHeight(album, 0);
    EXPECT_NEAR(136.0 / 96.0, (double)fw / fh, 0.03) << fw << "x" << fh;
    SIZE size = {};
    ASSERT_TRUE(GetItemThumbnailSize(album, 0, &size));
    EXPECT_LE(abs(size.cx - fw), 1);

    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    testkit::PumpMessages(100);
    void* shot = DibFromWindow(window, 1);
    ASSERT_NE(nullptr, shot);
    EXPECT_FALSE(testkit::SaveScreenshot(window, "album-drop-movie-gif").empty());
    POINT c = FrameCentre(album, 0);
    COLORREF grey = GetDibPixel(shot, c.x, c.y);
    EXPECT_NEAR(192, GetRValue(grey), 6);
    EXPECT_NEAR(192, GetBValue(grey), 6);
    c = FrameCentre(album, 2);
    COLORREF blue = GetDibPixel(shot, c.x, c.y);
    EXPECT_GT(GetBValue(blue), 150);
    EXPECT_LT(GetRValue(blue), 100);
    FreePtr(&shot);
}

} // namespace

namespace {

TEST_F(AlbumDropTest, AWholeSchemePackIsInstalledNotPlacedInAFrame)
{
    AlbumRecord* album = MakeAlbum();
    int n = GetAlbumNumber(album);
    std::string pack = photos_ + "\\winter.zpt";
    // the fixture's album pack lies in DEFDESIGN\0; with its name the folder is a scheme of its own
    WriteAll(root_ + "\\install\\DEFDESIGN\\0\\name.ini", "[scheme]\r\nname=fixture\r\n");
    ASSERT_TRUE(CopyFileA((testkit::BuildDir() + "\\bin\\scheme_winter.ZPT").c_str(), pack.c_str(), FALSE));
    HWND window = Open(album);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    MessageBoxWatcher boxes(true);
    Drop(window, { pack }, FrameCentre(GetAlbumRecord(n), 0));
    std::string scheme = root_ + "\\install\\DEFDESIGN\\1";
    for (int k = 0; k < 100 && CheckFileExistence((scheme + "\\SKINALBUM.ZPT").c_str()) != 1; k++)
        testkit::PumpMessages(20);
    EXPECT_EQ(1, CheckFileExistence((scheme + "\\SKINALBUM.ZPT").c_str()));
    EXPECT_EQ(1, CheckFileExistence((scheme + "\\name.ini").c_str()));
    EXPECT_FALSE(IsItemFilled(GetAlbumRecord(n), 0));
    EXPECT_TRUE(boxes.Texts().empty());
}

} // namespace
