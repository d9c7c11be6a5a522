// Opening an album window for real under Xvfb: the stray files of its folder taken in as items,
// the page slider on the open spread, and the fade of the front cover.
#include "AlbumWindowFixture.h"
#include "TestKit.h"
#include "AlbumStrayFiles.h"
#include "AlbumWindowInternal.h"
#include "AlbumItemRecord.h"
#include "AlbumHitTest.h"
#include "AlbumWindowTracking.h"
#include "AlbumViewSpreads.h"
#include "PageGeometry.h"
#include "AlbumPaintParts.h"
#include "ProgramOptions.h"
#include "StringIds.h"
#include "MessageBoxes.h"
#include <functional>
#include <set>
#include <vector>

namespace {

class AlbumOpeningTest : public AlbumWindowTest {
  protected:
    void SetUp() override
    {
        AlbumWindowTest::SetUp();
        // the slider picture of the program's own resources, as start-up loads it
        if (!ProgramState.SliderPicture.bitmap)
            ProgramState.SliderPicture.bitmap = GetBitmapFromRawDataRes(nullptr, "SLIDER");
        ASSERT_NE(nullptr, ProgramState.SliderPicture.bitmap);
    }
    // Shows the spread that starts at item first and returns the window's picture.
    void* ShowSpread(HWND window, int n, int first)
    {
        AlbumRecord* album = GetAlbumRecord(n);
        album->frontCoverShown = album->backCoverShown = 0;
        album->spreadFirstItem = album->focusItem = first;
        album->turnDirection = 0;
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        testkit::PumpMessages(30);
        return DibFromWindow(window, 1);
    }
    // An album of 8 frames, four a spread, with one picture (and, asked, a second one linked from its
    // place in the album folder); its items are on disk only.
    AlbumRecord* MakeSmallAlbum(const char* title, bool withLink = false)
    {
        AlbumRecord* album = AddAlbum(8, title);
        if (!album)
            return nullptr;
        album->zoom = 100;
        MakeEmptyFrames(album, 8, 4);
        PlaceFourFramesASpread(album, 8);
        PutPicture(album, 0, "old.bmp", 160, 120, RGB(220, 60, 40));
        if (withLink) {
            PutPicture(album, 1, "linked.bmp", 80, 60, RGB(60, 180, 80));
            album->items[1].kind = ITEM_KIND_LINKED;
            std::string target = AlbumFile(GetAlbumNumber(album), "linked.bmp");
            lstrcpynA(album->items[1].name, target.c_str(), ITEM_NAME_SIZE);
        }
        EXPECT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
        return GetAlbumRecord(AlbumTable.count - 1);
    }
    std::string TempFile(const char* name) { return root_ + "\\temp\\" + name; }
    // Opens the window and waits until its stray files have been dealt with.
    HWND OpenAndAdopt(int n)
    {
        HWND window = Open(GetAlbumRecord(n));
        for (int k = 0; k < 200 && GetAlbumRecord(n)->strayFiles; k++)
            testkit::PumpMessages(20);
        EXPECT_EQ(nullptr, GetAlbumRecord(n)->strayFiles);
        return window;
    }
    static std::set<std::string> ItemNames(const AlbumRecord* album)
    {
        std::set<std::string> names;
        for (int i = 0; i < album->frameCount; i++)
            if (album->items[i].name[0])
                names.insert(album->items[i].name);
        return names;
    }
    static int ItemOf(const AlbumRecord* album, const char* name)
    {
        for (int i = 0; i < album->frameCount; i++)
            if (!lstrcmpiA(album->items[i].name, name))
                return i;
        return -1;
    }
};

// Pictures come in with their memos, lone memos and sounds behind a picture of their name, the
// folders of the album stay, and what is no item kind goes to the temporary folder with a message.
TEST_F(AlbumOpeningTest, StrayFilesBecomeItemsAndTheIndexNamesThem)
{
    AlbumRecord* album = MakeSmallAlbum("strays", true);
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    void* dib = CreateDib(64, 48, 24, RGB(40, 90, 200));
    ASSERT_TRUE(SaveDib(AlbumFile(n, "new.bmp").c_str(), dib));
    FreePtr(&dib);
    ASSERT_TRUE(WriteAll(AlbumFile(n, "new.txt"), "memo of new"));
    ASSERT_TRUE(WriteAll(AlbumFile(n, "old.txt"), "memo of old"));
    ASSERT_TRUE(WriteAll(AlbumFile(n, "song.wav"), std::string("RIFF") + std::string(96, '\x01')));
    ASSERT_TRUE(WriteAll(AlbumFile(n, "note.txt"), "a lone memo"));
    ASSERT_TRUE(WriteAll(AlbumFile(n, "junk.xyz"), "no picture"));
    ASSERT_TRUE(CreateDirectoryA(AlbumFile(n, "_HTML_").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(AlbumFile(n, "_HTML_\\page").c_str(), nullptr));
    ASSERT_TRUE(WriteAll(AlbumFile(n, "_HTML_\\page\\index.htm"), "<html></html>"));

    MessageBoxWatcher boxes(true);
    HWND window = OpenAndAdopt(n);
    ASSERT_TRUE(window);
    album = GetAlbumRecord(n);
    ASSERT_NE(nullptr, album->items);
    // the file the linked item names is no stray
    EXPECT_EQ(
        (std::set<std::string>{ "old.bmp", AlbumFile(n, "linked.bmp"), "new.bmp", "song.bmp", "note.bmp" }),
        ItemNames(album));
    int fresh = ItemOf(album, "new.bmp"), song = ItemOf(album, "song.bmp"), note = ItemOf(album, "note.bmp");
    ASSERT_GE(fresh, 0);
    ASSERT_GE(song, 0);
    ASSERT_GE(note, 0);
    EXPECT_TRUE(GetFrameFlag(&album->items[fresh], FRAME_FLAG_MEMO));
    EXPECT_TRUE(GetFrameFlag(&album->items[song], FRAME_FLAG_SOUND));
    EXPECT_TRUE(GetFrameFlag(&album->items[note], FRAME_FLAG_MEMO));
    for (const char* name : { "linked.bmp", "new.bmp", "new.txt", "old.txt", "song.bmp", "song.wav",
                              "note.bmp", "note.txt", "_HTML_\\page\\index.htm" })
        EXPECT_TRUE(Exists(AlbumFile(n, name))) << name;
    EXPECT_FALSE(Exists(AlbumFile(n, "junk.xyz")));
    EXPECT_EQ("no picture", ReadAll(TempFile("junk.xyz")));
    EXPECT_TRUE(boxes.Saw(IDS_STRAY_FILES_SET_ASIDE));
    EXPECT_EQ(1u, boxes.Texts().size());
    // the message is Shift-JIS as the system shows it
    EXPECT_EQ(Sjis("無効なアルバムデータが存在します。\r\nこれらのデータをテンポラリフォルダに保存します。"),
              ProgramText(IDS_STRAY_FILES_SET_ASIDE));

    // the picture made for the sound: 320 x 240 at 8 bits, its name written dark on white
    void* picture = LoadDib(AlbumFile(n, "song.bmp").c_str());
    ASSERT_NE(nullptr, picture);
    SIZE size = {};
    GetDibSize(picture, &size);
    EXPECT_EQ(320, size.cx);
    EXPECT_EQ(240, size.cy);
    std::string bytes = ReadAll(AlbumFile(n, "song.bmp"));
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(8, bytes[28]); // biBitCount
    int dark = 0;
    for (int y = 0; y < 240; y += 2)
        for (int x = 0; x < 320; x += 2)
            dark += GetRValue(GetDibPixel(picture, x, y)) < 64;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(RGB(255, 255, 255), GetDibPixel(picture, 2, 2));
    FreePtr(&picture);

    // the index on disk already names the new items, before the window closes
    std::string index = ReadAll(AlbumFile(n, "MMalbum"));
    for (const char* name : { "new.bmp", "song.bmp", "note.bmp" })
        EXPECT_NE(std::string::npos, index.find(name)) << name;
    DestroyWindow(window);
    album = GetAlbumRecord(n);
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS | READ_INDEX_STRAYS));
    EXPECT_EQ(5u, ItemNames(album).size());
    // nothing but the album's own files and the linked one is left over at the next opening
    for (int k = 0; k < album->strayFileCount; k++) {
        const char* name = album->strayFiles + (size_t)k * MAX_PATH;
        EXPECT_TRUE(IsReservedAlbumName(name) || !lstrcmpiA(name, "linked.bmp")) << name;
    }
    FreeAlbumItems(album);
}

// A lone THUMBS.DB goes without a word; beside another leftover it is set aside with it.
TEST_F(AlbumOpeningTest, ThumbsDbAloneIsDeletedSilently)
{
    struct Row {
        std::vector<const char*> files;
        bool message;
    } rows[] = { { { "Thumbs.db" }, false }, { { "Thumbs.db", "other.dat" }, true } };
    for (const Row& r : rows) {
        AlbumRecord* album = MakeSmallAlbum("thumbs");
        ASSERT_NE(nullptr, album);
        int n = GetAlbumNumber(album);
        for (const char* name : r.files)
            ASSERT_TRUE(WriteAll(AlbumFile(n, name), "x"));
        MessageBoxWatcher boxes(true);
        HWND window = OpenAndAdopt(n);
        ASSERT_TRUE(window);
        for (const char* name : r.files) {
            EXPECT_FALSE(Exists(AlbumFile(n, name))) << name;
            EXPECT_EQ(r.message, Exists(TempFile(name))) << name;
        }
        EXPECT_EQ(r.message, boxes.Saw(IDS_STRAY_FILES_SET_ASIDE));
        EXPECT_EQ((std::set<std::string>{ "old.bmp" }), ItemNames(GetAlbumRecord(n)));
        DestroyWindow(window);
        DeleteFileA(TempFile("Thumbs.db").c_str());
        DeleteFileA(TempFile("other.dat").c_str());
    }
}

static int FilesIn(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    int n = 0;
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do
        n += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileA(h, &found));
    FindClose(h);
    return n;
}

// A damaged album opened from the shelf: a fresh index when its own was cut inside the header, a
// message naming it when its index is a folder or items lead out of its folder; the set-aside index
// and the file outside stay where they are.
TEST_F(AlbumOpeningTest, DamagedAlbumsOpenOrSayWhyByName)
{
    struct Row {
        const char* what;
        std::function<void(int)> spoil;
        bool opens;
        int stringId;
        int count;
    } rows[] = {
        { "cut inside its header",
          [&](int n) {
              std::string index = ReadAll(AlbumFile(n, "MMalbum"));
              ASSERT_TRUE(WriteAll(AlbumFile(n, "MMalbum"), index.substr(0, 300)));
          },
          true, IDS_FILE_READ_FAILED, 0 },
        { "index that is a folder",
          [&](int n) {
              ASSERT_TRUE(DeleteFileA(AlbumFile(n, "MMalbum").c_str()));
              ASSERT_TRUE(CreateDirectoryA(AlbumFile(n, "MMalbum").c_str(), nullptr));
              ASSERT_TRUE(WriteAll(AlbumFile(n, "MMalbum\\inside"), "kept"));
          },
          false, IDS_ALBUM_INDEX_NOT_A_FILE, 0 },
        { "names leading out",
          [&](int n) {
              AlbumRecord* album = GetAlbumRecord(n);
              ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
              lstrcpynA(album->items[2].name, "..\\outside.bmp", ITEM_NAME_SIZE);
              lstrcpynA(album->items[3].name, "..\\..\\outside.bmp", ITEM_NAME_SIZE);
              ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
          },
          true, IDS_ALBUM_NAMES_OUTSIDE, 2 },
    };
    const std::string outside = albums_ + "\\outside.bmp";
    ASSERT_TRUE(WriteAll(outside, "not the album's"));
    for (const Row& r : rows) {
        AlbumRecord* album = MakeSmallAlbum("Damaged");
        ASSERT_NE(nullptr, album);
        int n = GetAlbumNumber(album);
        r.spoil(n);
        if (HasFatalFailure())
            return;
        MessageBoxWatcher boxes(true);
        EXPECT_EQ(r.opens ? 1 : 0, OpenAlbumWindow(nullptr, GetAlbumRecord(n), 1)) << r.what;
        HWND window = GetAlbumRecord(n)->window;
        EXPECT_EQ(r.opens, window != nullptr) << r.what;
        testkit::PumpMessages(300); // the folder's check, posted after the first spread
        for (int k = 0; k < 200 && GetAlbumRecord(n)->strayFiles; k++)
            testkit::PumpMessages(20);
        ASSERT_EQ(1u, boxes.Texts().size()) << r.what;
        const std::string text = boxes.Texts()[0];
        if (r.stringId == IDS_FILE_READ_FAILED) {
            EXPECT_TRUE(boxes.Saw(IDS_FILE_READ_FAILED)) << r.what;
            EXPECT_NE(std::string::npos, text.find("Damaged")) << r.what;
        } else {
            char format[512], want[1024];
            LoadProgramString(r.stringId, format, sizeof(format));
            wsprintfA(want, format, "Damaged", r.count);
            EXPECT_EQ(std::string(want), text) << r.what;
        }
        EXPECT_EQ("not the album's", ReadAll(outside)) << r.what;
        EXPECT_EQ(0, FilesIn(root_ + "\\temp")) << r.what;
        if (window)
            DestroyWindow(window);
    }
    int cut = 0, folder = 1;
    // the cut index stays aside in the album folder; the fresh one opened the book at once and took
    // the folder's picture in again
    EXPECT_EQ(300u, ReadAll(AlbumFile(cut, "MMalbum.bad")).size());
    EXPECT_NE(std::string::npos, ReadAll(AlbumFile(cut, "MMalbum")).find("old.bmp"));
    EXPECT_EQ("kept", ReadAll(AlbumFile(folder, "MMalbum\\inside")));
    EXPECT_FALSE(Exists(AlbumFile(folder, "MMalbum.bad")));
}

enum { THUMB_EDGE = 64 }; // the thumb's outline in the slider picture

// Left column of the drawn thumb on the row just below its top edge; -1 when none is drawn.
int DrawnThumbLeft(const void* dib, int y, int from, int to)
{
    for (int x = from; x < to; x++)
        if (GetDibPixel(dib, x, y) == RGB(THUMB_EDGE, THUMB_EDGE, THUMB_EDGE) &&
            GetDibPixel(dib, x + GetSliderThumbWidth() - 1, y) == RGB(THUMB_EDGE, THUMB_EDGE, THUMB_EDGE))
            return x;
    return -1;
}

// The thumb is drawn where the hit test and the tracking look for it: for every spread, at two zooms
// (the second makes the bar's margin odd) and both bindings, the drawn thumb is the hit test's thumb
// and its middle maps back to the spread's page; the bar lies across the top of the gutter.
TEST_F(AlbumOpeningTest, SliderThumbIsWhereTheHitTestFindsIt)
{
    for (int rtl = 0; rtl < 2; rtl++)
        for (int zoom : { 100, 102 }) {
            AlbumRecord* album = MakePictureAlbum(rtl ? "slider-rtl" : "slider", rtl);
            ASSERT_NE(nullptr, album);
            album->zoom = zoom;
            int n = GetAlbumNumber(album);
            HWND window = Open(album);
            ASSERT_TRUE(window);
            album = GetAlbumRecord(n);
            ASSERT_EQ(8, GetItemPage(album, album->frameCount));
            int x0 = (GetDeskWidth(album) - GetSliderLength() - GetSliderThumbWidth()) / 2;
            int y0 = GetSliderTop(album), end = x0 + GetSliderLength() + GetSliderThumbWidth();
            int previous = rtl ? end : -1;
            for (int first = 0; first < 16; first += 4) {
                void* dib = ShowSpread(window, n, first);
                ASSERT_NE(nullptr, dib);
                album = GetAlbumRecord(n);
                int page = GetCurrentPage(album);
                int left = DrawnThumbLeft(dib, y0 + 1, x0, end);
                if (first <= 4 && zoom == 100)
                    testkit::SaveScreenshot(window, rtl ? "album-slider-rtl" : "album-slider");
                ASSERT_GE(left, 0) << "zoom " << zoom << " page " << page << (rtl ? " rtl" : "");
                // the thumb moves toward the higher pages: right, or left with right-to-left binding
                EXPECT_TRUE(rtl ? left < previous : left > previous) << page;
                previous = left;
                POINT inside = { left + 1, y0 + 1 }, corner = { left + GetSliderThumbWidth() - 1, y0 + 13 };
                EXPECT_EQ(SLIDER_HIT_THUMB, HitTestPageSlider(album, inside)) << page;
                EXPECT_EQ(SLIDER_HIT_THUMB, HitTestPageSlider(album, corner)) << page;
                EXPECT_EQ(page, SliderPageFromX(album, left + GetSliderThumbWidth() / 2)) << page;
                // the bar's middle rows, clear of the thumb
                int barX = left > x0 + 50 ? x0 + 10 : end - 10;
                EXPECT_EQ(RGB(200, 200, 200), GetDibPixel(dib, barX, y0 + 6)) << page;
                FreePtr(&dib);
            }
            DestroyWindow(window);
        }
}

// A click on the bar turns to the page there; the slider is not drawn with HideSldr, on a cover or
// in an album of one spread.
TEST_F(AlbumOpeningTest, SliderBarClickTurnsAndHiddenSliders)
{
    AlbumRecord* album = MakePictureAlbum("click");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    void* dib = ShowSpread(window, n, 0);
    FreePtr(&dib);
    album = GetAlbumRecord(n);
    int x0 = (GetDeskWidth(album) - GetSliderLength() - GetSliderThumbWidth()) / 2, y0 = GetSliderTop(album);
    POINT high = { x0 + GetSliderLength() + GetSliderThumbWidth() / 2, y0 + 7 };
    ASSERT_EQ(SLIDER_HIT_HIGH, HitTestPageSlider(album, high));
    album->lastActivationTick = 0;
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(high.x, high.y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(high.x, high.y));
    testkit::PumpMessages(30);
    EXPECT_EQ(12, GetAlbumRecord(n)->spreadFirstItem);

    struct Row {
        const char* what;
        int hide, frames, cover;
    } rows[] = {
        { "shown", 0, 16, 0 }, { "HideSldr", 1, 16, 0 }, { "one spread", 0, 4, 0 }, { "cover", 0, 16, 1 }
    };
    for (const Row& r : rows) {
        album = GetAlbumRecord(n);
        album->HideSldr = r.hide;
        album->frameCount = r.frames;
        void* shot = ShowSpread(window, n, 0);
        ASSERT_NE(nullptr, shot);
        if (r.cover) {
            album = GetAlbumRecord(n);
            album->frontCoverShown = 1;
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
            FreePtr(&shot);
            shot = DibFromWindow(window, 1);
        }
        int drawn = DrawnThumbLeft(shot, y0 + 1, x0, x0 + GetSliderLength() + GetSliderThumbWidth()) >= 0;
        EXPECT_EQ(r.what == std::string("shown"), drawn != 0) << r.what;
        FreePtr(&shot);
    }
    GetAlbumRecord(n)->frameCount = 16;
    GetAlbumRecord(n)->HideSldr = 0;
    DestroyWindow(window);
}

// The fade blends the closed book in over what the screen showed: with 4 steps the last of its three
// frames holds 1 - 3/4 x 2/4 x 1/4 = 29/32 of the cover. A mouse press waiting ends it at once and
// stays in the queue for the window.
TEST_F(AlbumOpeningTest, OpeningFadeFramesAndTheClickThatEndsIt)
{
    AlbumRecord* album = MakePictureAlbum("fade");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    ProgramOptions.AbmAni = 0;
    HWND window = Open(album);
    ASSERT_TRUE(window);
    EXPECT_EQ(0, GetAlbumRecord(n)->openingAnimationPending);
    void* cover = DibFromWindow(window, 1);
    ASSERT_NE(nullptr, cover);
    SIZE size = {};
    GetDibSize(cover, &size);
    HBITMAP image = BitmapFromDib(cover);
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP frame = CreateCompatibleBitmap(screen, size.cx, size.cy);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(target, frame);

    struct Row {
        UINT press;
        int frames;
    } rows[] = { { 0, 3 }, { WM_LBUTTONDOWN, 0 }, { WM_RBUTTONDOWN, 0 } };
    for (const Row& r : rows) {
        DrawRect(target, 0, 0, size.cx, size.cy, RGB(0, 0, 0));
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
        if (r.press)
            PostMessageA(window, r.press, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(r.frames, PlayOpeningFade(target, image, size.cx, size.cy, 4)) << r.press;
        if (r.press) {
            EXPECT_TRUE(PeekMessageA(&msg, window, r.press, r.press, PM_REMOVE)) << r.press;
        }
    }
    // the fade's last frame, over black
    DrawRect(target, 0, 0, size.cx, size.cy, RGB(0, 0, 0));
    ASSERT_EQ(3, PlayOpeningFade(target, image, size.cx, size.cy, 4));
    SelectObject(target, old);
    void* last = DibFromBitmap(frame, nullptr, 24);
    ASSERT_NE(nullptr, last);
    std::string shots = testkit::BuildDir() + "\\screenshots";
    CreateDirectoryA(shots.c_str(), nullptr);
    EXPECT_TRUE(SaveDib((shots + "\\album-fade-last-frame.bmp").c_str(), last));
    int checked = 0;
    for (int y = 5; y < size.cy; y += 37)
        for (int x = 5; x < size.cx; x += 41) {
            COLORREF want = GetDibPixel(cover, x, y), got = GetDibPixel(last, x, y);
            int channels[3][2] = { { GetRValue(want), GetRValue(got) },
                                   { GetGValue(want), GetGValue(got) },
                                   { GetBValue(want), GetBValue(got) } };
            for (auto& c : channels)
                EXPECT_NEAR(c[0] * 29 / 32, c[1], 4) << x << "," << y;
            checked++;
        }
    EXPECT_GT(checked, 100);
    FreePtr(&last);
    DeleteObject(frame);
    DeleteDC(target);
    DeleteObject(image);
    FreePtr(&cover);
    DestroyWindow(window);

    // opened with the fade on: it runs once, and the window ends on the whole cover
    ProgramOptions.AbmAni = 1;
    ProgramOptions.AbmAniCnt = 8;
    album = MakePictureAlbum("fade again");
    ASSERT_NE(nullptr, album);
    n = GetAlbumNumber(album);
    window = Open(album);
    ProgramOptions.AbmAni = 0;
    ASSERT_TRUE(window);
    EXPECT_EQ(0, GetAlbumRecord(n)->openingAnimationPending);
    void* faded = DibFromWindow(window, 1);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    void* again = DibFromWindow(window, 1);
    ASSERT_TRUE(faded && again);
    int differs = 0;
    for (int y = 0; y < size.cy; y += 7)
        for (int x = 0; x < size.cx; x += 7)
            differs += GetDibPixel(faded, x, y) != GetDibPixel(again, x, y);
    EXPECT_EQ(0, differs);
    FreePtr(&faded);
    FreePtr(&again);
    DestroyWindow(window);
}

// The window text names the spread's pages wherever the book is; the title strip tells the page
// count on a cover and the pages on show on a spread.
TEST_F(AlbumOpeningTest, WindowTextAndTitleStripFollowTheBook)
{
    AlbumRecord* album = MakePictureAlbum(Sjis("旅行").c_str());
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    EXPECT_EQ(Sjis("旅行 (1&2/8 ページ, 拡大率：100 ％)"), testkit::WindowText(window));
    testkit::SaveScreenshot(window, "album-title-cover");
    void* shot = ShowSpread(window, n, 8);
    FreePtr(&shot);
    EXPECT_EQ(Sjis("旅行 (5&6/8 ページ, 拡大率：100 ％)"), testkit::WindowText(window));
    testkit::SaveScreenshot(window, "album-title-spread");
    EXPECT_EQ(Sjis("%s (%d ページ, 拡大率：%d ％)"), ProgramText(IDS_ALBUM_TITLE_COVER));
    DestroyWindow(window);
}

// The window-menu button of the title strip shows whether the window is in front: it changes when
// another window comes to the front and back again when the album returns.
TEST_F(AlbumOpeningTest, MenuButtonFollowsTheFocus)
{
    AlbumRecord* album = MakePictureAlbum("focus");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    album = GetAlbumRecord(n);
    RECT button = { GetMenuButtonLeft(album), GetMenuButtonTop(album), GetMenuButtonRight(album),
                    GetMenuButtonBottom(album) };
    auto buttonPixels = [&]() {
        testkit::PumpMessages(50);
        void* dib = DibFromWindow(window, 1);
        std::vector<COLORREF> pixels;
        for (int y = button.top; y < button.bottom; y += 2)
            for (int x = button.left; x < button.right; x += 2)
                pixels.push_back(GetDibPixel(dib, x, y));
        FreePtr(&dib);
        return pixels;
    };
    SetForegroundWindow(window);
    SetFocus(window);
    std::vector<COLORREF> front = buttonPixels();
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 700, 500, 60, 40, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(other);
    SetForegroundWindow(other);
    SetFocus(other);
    std::vector<COLORREF> behind = buttonPixels();
    EXPECT_NE(front, behind);
    SetForegroundWindow(window);
    SetFocus(window);
    EXPECT_EQ(front, buttonPixels());
    DestroyWindow(other);
    DestroyWindow(window);
}

// Pixels of the item's red (220, 60, 40) in a window picture.
int CountItemRed(const void* dib, const RECT& area)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++) {
            COLORREF c = GetDibPixel(dib, x, y);
            n += GetRValue(c) > 200 && GetGValue(c) > 40 && GetGValue(c) < 80 && GetBValue(c) < 60;
        }
    return n;
}

// The cover-photo item's picture lies in the lower part of the front cover with a shadow on its
// right; an item number past the end falls back to item 0, which holds no picture here.
TEST_F(AlbumOpeningTest, CoverPhotoSetIntoTheFrontCover)
{
    struct Row {
        int item;
        bool photo;
    } rows[] = { { 4, true }, { 99, false } };
    for (const Row& r : rows) {
        AlbumRecord* album = MakePictureAlbum("photo");
        ASSERT_NE(nullptr, album);
        int n = GetAlbumNumber(album);
        ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
        album->coverPictureFrame = r.item;
        ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
        HWND window = Open(GetAlbumRecord(n));
        ASSERT_TRUE(window);
        album = GetAlbumRecord(n);
        void* dib = DibFromWindow(window, 1);
        ASSERT_NE(nullptr, dib);
        RECT cover = { GetCoverPictureLeft(album), GetCoverPictureTop(album), GetCoverPictureRight(album),
                       GetCoverPictureBottom(album) };
        // the photo stays below the title, in the lower two thirds
        int third = cover.top + (cover.bottom - cover.top) / 3;
        RECT upper = { cover.left, cover.top, cover.right, third },
             lower = { cover.left, third, cover.right, cover.bottom };
        EXPECT_EQ(0, CountItemRed(dib, upper)) << r.item;
        if (r.photo) {
            EXPECT_GT(CountItemRed(dib, lower), 20000);
            testkit::SaveScreenshot(window, "album-cover-photo");
        } else {
            EXPECT_EQ(0, CountItemRed(dib, lower));
            EXPECT_EQ(0, album->coverPictureFrame);
        }
        FreePtr(&dib);
        DestroyWindow(window);
    }
}

// An item's key colour comes from its picture file, whether the album's items are loaded or only on
// disk; a picture without one, an empty frame and a frame past the end have none.
TEST_F(AlbumOpeningTest, ItemTransparentColourLoadedOrFromTheIndex)
{
    AlbumRecord* album = AddAlbum(8, "keys");
    ASSERT_NE(nullptr, album);
    MakeEmptyFrames(album, 8, 4);
    PutPicture(album, 0, "plain.bmp", 32, 24, RGB(10, 200, 30));
    // a picture whose left half is the key colour
    const COLORREF key = RGB(255, 0, 255);
    void* dib = CreateDib(16, 8, 24, RGB(20, 40, 60));
    ASSERT_NE(nullptr, dib);
    HBITMAP bitmap = BitmapFromDib(dib);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    DrawRect(mem, 0, 0, 8, 8, key);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    FreePtr(&dib);
    dib = DibFromBitmap(bitmap, nullptr, 24);
    DeleteObject(bitmap);
    int n = GetAlbumNumber(album);
    ASSERT_TRUE(SaveImage(AlbumFile(n, "keyed.png").c_str(), dib, 75, 0, key, 1));
    FreePtr(&dib);
    FillRecord(&album->items[1], "keyed.png");
    SetItemThumbnail(album, 1, MakeThumbnail(64, 1));
    struct Row {
        int item;
        COLORREF want;
    } rows[] = {
        { 0, CLR_INVALID }, { 1, key }, { 2, CLR_INVALID }, { 8, CLR_INVALID }, { -1, CLR_INVALID }
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.want, GetItemTransparentColor(album, r.item)) << "loaded " << r.item;
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    album = GetAlbumRecord(n);
    ASSERT_EQ(nullptr, album->items);
    for (const Row& r : rows)
        EXPECT_EQ(r.want, GetItemTransparentColor(album, r.item)) << "on disk " << r.item;
}

// Reserved names are never adopted, also below their folders, in any case.
TEST(AlbumStrayNames, ReservedNames)
{
    struct Row {
        const char* name;
        int reserved;
    } rows[] = {
        { "MMalbum", 1 },
        { "mmalbum", 1 },
        { "Password", 1 },
        { "PageCfg", 1 },
        { "@FrCvr@.JPG", 1 },
        { "@bkcvr@.jpg", 1 },
        { "@SpCvr@", 1 },
        { "_BGM_\\tune.mp3", 1 },
        { "_HTML_\\a\\b.htm", 1 },
        { "MMalbum.tmp", 0 },
        { "photo.jpg", 0 },
        { "sub\\MMalbum", 0 },
        // what the store set aside stays in the album folder
        { "MMalbum.bad", 1 },
        { "MMalbum(2).bad", 1 },
        { "PageCfg.BAD", 1 },
        { "bad", 0 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.reserved, IsReservedAlbumName(r.name)) << r.name;
}

} // namespace
