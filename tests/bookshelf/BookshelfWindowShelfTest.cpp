// The real bookshelf window with albums on it: books on screen, the status line, keys, the wheel,
// scrolling, the frame's parts and the shelf painting itself into a snapshot.
#include "WindowSnapshot.h"
#include "StoreHostSetup.h"
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "TestBalloonTip.h"
#include "AlbumRecord.h"
#include "AlbumIndexFormat.h"
#include "AlbumTableStartup.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "BookshelfDesignImages.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "BalloonHelp.h"
#include "BalloonTipText.h"
#include "BookshelfTipText.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

using namespace shelf_test;

namespace {

// 旅 / 花 / 海
const char* const kTitles[] = { "\x97\xb7", "\x89\xd4", "\x8a\x43" };

// Texts are Shift-JIS at run time; the sources are UTF-8.
std::string Sjis(const char* utf8)
{
    wchar_t wide[256];
    char out[512];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 256);
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), nullptr, nullptr);
    return out;
}

class ShelfWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        static int n;
        root = testkit::CopyInstallFolder("shelf-window-" + std::to_string(++n));
        UseShelfWindowState(root, "SHELFTEST_itiran");
        ASSERT_EQ(1, InitBookshelves());
    }
    void TearDown() override
    {
        if (window && IsWindow(window))
            DestroyWindow(window);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
        ResetAlbumCount();
    }
    void MakeAlbum(int n, int frames, const char* title)
    {
        std::string folder = std::string(ActiveBookshelf.albumFolder) + "\\" + std::to_string(n);
        ASSERT_TRUE(MakeFolder(ActiveBookshelf.albumFolder));
        ASSERT_TRUE(MakeFolder(folder));
        ASSERT_TRUE(
            testkit::WriteFileBytes(folder + "\\MMalbum", IndexBytes(PlainHeader(frames, title), frames)));
    }
    // An album whose frames in pictures hold a packed-DIB thumbnail each; pictureFrame is the spine's.
    void MakeAlbumWithThumbnails(int n, int frames, const std::vector<std::pair<int, COLORREF>>& pictures,
                                 int pictureFrame)
    {
        std::string folder = std::string(ActiveBookshelf.albumFolder) + "\\" + std::to_string(n);
        ASSERT_TRUE(MakeFolder(ActiveBookshelf.albumFolder));
        ASSERT_TRUE(MakeFolder(folder));
        AlbumIndexHeader header = PlainHeader(frames, kTitles[n % 3]);
        header.shelfPictureFrame = pictureFrame;
        std::string bytes((const char*)&header, sizeof(header));
        for (int i = 0; i < frames; i++) {
            std::string thumb;
            for (const auto& p : pictures)
                if (p.first == i) {
                    void* dib = CreateDib(40, 30, 24, p.second);
                    thumb.assign((const char*)dib, GetPtrLen(dib));
                    FreePtr(&dib);
                }
            AlbumItemRecord record;
            memset(&record, 0, sizeof(record));
            if (!thumb.empty()) {
                wsprintfA(record.name, "p%d.bmp", i);
                record.thumbnail = 2;
            }
            uint32_t length = (uint32_t)(ALBUM_INDEX_ENTRY_HEAD + thumb.size());
            bytes.append((const char*)&length, 4);
            bytes.append((const char*)&record, sizeof(record));
            bytes += thumb;
        }
        ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\MMalbum", bytes));
    }
    void Open()
    {
        window = CreateBookshelfWindow();
        ASSERT_NE(nullptr, window);
        testkit::PumpMessages(300);
    }
    void Key(WPARAM key)
    {
        SendMessageA(window, WM_KEYDOWN, key, 0);
        testkit::PumpMessages(30);
    }
    std::string root;
    HWND window = nullptr;
};

// What the shelf paints of itself (it stands off the screen), kept as <build>\screenshots\<name>.bmp.
void* SaveShelfPicture(HWND window, const std::string& name)
{
    void* dib = SnapshotWindowToDib(window, nullptr, 0);
    if (dib) {
        std::string folder = testkit::BuildDir() + "\\screenshots";
        CreateDirectoryA(folder.c_str(), nullptr);
        SaveDib((folder + "\\" + name + ".bmp").c_str(), dib);
    }
    return dib;
}

int Brightness(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
}

TEST_F(ShelfWindowTest, BooksStandOnTheShelfWithWidthsByFrameCount)
{
    MakeAlbum(0, 0, kTitles[0]); // a new album has at least 8 frames
    MakeAlbum(1, 100, kTitles[1]);
    MakeAlbum(2, 200, kTitles[2]);
    Open();
    ASSERT_EQ(3, AlbumTable.count);
    RECT client;
    GetClientRect(window, &client);
    ASSERT_EQ(480, client.bottom);
    int m = BookshelfDesignImages.columnWidth;
    ASSERT_GT(m, 0);
    EXPECT_EQ(42, GetBookWidth(0));
    EXPECT_EQ(60, GetBookWidth(1));
    EXPECT_EQ(70, GetBookWidth(2));
    EXPECT_EQ(0, GetShelfScrollRange());

    void* shot = SaveShelfPicture(window, "bookshelf_three_books");
    ASSERT_NE(nullptr, shot);
    // every book is framed in black, its spine inside is not
    int y = client.bottom / 2 + 30, x = m;
    for (int i = 0; i < 3; i++) {
        int w = GetBookWidth(i);
        EXPECT_LT(Brightness(GetDibPixel(shot, x, y)), 40) << "left edge of book " << i;
        EXPECT_LT(Brightness(GetDibPixel(shot, x + w - 1, y)), 40) << "right edge of book " << i;
        int inside = 0;
        for (int k = 2; k < w - 2; k++)
            inside += Brightness(GetDibPixel(shot, x + k, y)) > 60;
        EXPECT_GT(inside, (w - 4) / 2) << "spine of book " << i;
        x += w;
    }
    // the focus mark stands on the first book only
    EXPECT_EQ(0, BookshelfViewState.focusAlbum);
    FreePtr(&shot);

    // the shelf paints itself into a snapshot too
    void* snap = SnapshotWindowToDib(window, nullptr, 0);
    ASSERT_NE(nullptr, snap);
    SIZE s;
    GetDibSize(snap, &s);
    EXPECT_EQ(client.right, s.cx);
    EXPECT_LT(Brightness(GetDibPixel(snap, m, y)), 40);
    EXPECT_GT(Brightness(GetDibPixel(snap, m + 20, y)), 60);
    FreePtr(&snap);
}

// Closed albums show the thumbnail of their spine frame, else of frame 0, read from the index.
TEST_F(ShelfWindowTest, ClosedAlbumsShowTheirSpineThumbnails)
{
    const COLORREF red = RGB(230, 20, 20), blue = RGB(20, 20, 230), green = RGB(20, 200, 20);
    MakeAlbumWithThumbnails(0, 100, { { 0, red } }, 0);
    MakeAlbumWithThumbnails(1, 100, { { 0, green }, { 3, blue } }, 3);
    MakeAlbumWithThumbnails(2, 100, { { 0, green } }, 7); // frame 7 has none: frame 0's
    MakeAlbum(3, 100, kTitles[0]);                        // no thumbnails at all
    Open();
    ASSERT_EQ(4, AlbumTable.count);
    void* shot = SaveShelfPicture(window, "bookshelf_spine_thumbnails");
    ASSERT_NE(nullptr, shot);
    int m = BookshelfDesignImages.columnWidth, y = BookshelfDesignImages.thumbnailBaseline - 15, x = m;
    struct Case {
        COLORREF colour; // -1: no thumbnail
    } cases[] = { { red }, { blue }, { green }, { (COLORREF)-1 } };
    for (int i = 0; i < 4; i++) {
        int w = GetBookWidth(i);
        COLORREF c = GetDibPixel(shot, x + w / 2, y);
        if (cases[i].colour == (COLORREF)-1) {
            EXPECT_EQ(nullptr, GetSpineThumbnail(i)) << "book " << i;
        } else {
            EXPECT_NE(nullptr, GetSpineThumbnail(i)) << "book " << i;
            EXPECT_NEAR(GetRValue(cases[i].colour), GetRValue(c), 40) << "book " << i;
            EXPECT_NEAR(GetGValue(cases[i].colour), GetGValue(c), 40) << "book " << i;
            EXPECT_NEAR(GetBValue(cases[i].colour), GetBValue(c), 40) << "book " << i;
        }
        x += w;
    }
    FreePtr(&shot);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(nullptr, AlbumTable.records[i].items) << "the shelf loads no album's items";
}

// Albums of one cover style show the style's spine, each from its own copy; an album with its own
// spine file shows it, also one written after the shelf was shown with the length of another
// album's own. The window after its load shows what a paint of the shelf from nothing shows.
TEST_F(ShelfWindowTest, EverySpineShowsItsOwnFileAndTheLoadedShelfEqualsAFreshPaint)
{
    for (int i = 0; i < 4; i++)
        MakeAlbum(i, 100, kTitles[i % 3]);
    std::string folder = ActiveBookshelf.albumFolder;
    void* green = CreateDib(60, 440, 24, RGB(20, 200, 20));
    void* blue = CreateDib(60, 440, 24, RGB(20, 20, 220));
    ASSERT_TRUE(SaveDib((folder + "\\2\\@SpCvr@").c_str(), green));
    Open();
    ASSERT_EQ(4, AlbumTable.count);
    void* loaded = SnapshotWindowToDib(window, nullptr, 0);
    FreeShelfCache();
    ForgetSpineCaches();
    ForgetSpinePictures();
    RedrawBookshelf(-1, 0, nullptr);
    void* fresh = SnapshotWindowToDib(window, nullptr, 0);
    ASSERT_NE(nullptr, loaded);
    ASSERT_NE(nullptr, fresh);
    ASSERT_EQ(GetPtrLen(loaded), GetPtrLen(fresh));
    EXPECT_EQ(0, memcmp(loaded, fresh, GetPtrLen(fresh))) << "the loaded shelf differs from a fresh paint";
    FreePtr(&loaded);
    FreePtr(&fresh);

    const void* style = GetSpineCover(0);
    for (int i : { 1, 3 }) {
        ASSERT_NE(nullptr, GetSpineCover(i));
        EXPECT_NE(style, GetSpineCover(i)) << "book " << i << " holds its own copy";
        ASSERT_EQ(GetPtrLen(style), GetPtrLen(GetSpineCover(i)));
        EXPECT_EQ(0, memcmp(style, GetSpineCover(i), GetPtrLen(style))) << "book " << i;
    }
    ASSERT_TRUE(SaveDib((folder + "\\1\\@SpCvr@").c_str(), blue));
    RedrawBookshelf(-1, 0, nullptr);
    void* shot = SaveShelfPicture(window, "bookshelf_own_spines");
    ASSERT_NE(nullptr, shot);
    RECT client;
    GetClientRect(window, &client);
    struct Case {
        int book;
        COLORREF colour; // -1: the style's spine, neither green nor blue
    } cases[] = { { 0, (COLORREF)-1 }, { 1, RGB(20, 20, 220) }, { 2, RGB(20, 200, 20) }, { 3, (COLORREF)-1 } };
    int x = BookshelfDesignImages.columnWidth, y = client.bottom / 2 + 30;
    for (const Case& c : cases) {
        COLORREF p = GetDibPixel(shot, x + 3, y);
        if (c.colour == (COLORREF)-1) {
            EXPECT_FALSE(GetGValue(p) > 150 && GetRValue(p) < 60) << "book " << c.book;
            EXPECT_FALSE(GetBValue(p) > 150 && GetRValue(p) < 60) << "book " << c.book;
        } else {
            EXPECT_NEAR(GetRValue(c.colour), GetRValue(p), 30) << "book " << c.book;
            EXPECT_NEAR(GetGValue(c.colour), GetGValue(p), 30) << "book " << c.book;
            EXPECT_NEAR(GetBValue(c.colour), GetBValue(p), 30) << "book " << c.book;
        }
        x += GetBookWidth(c.book);
    }
    FreePtr(&shot);
    FreePtr(&green);
    FreePtr(&blue);
}

// An album put in front: every spine picture stays with its own album.
TEST_F(ShelfWindowTest, SpineThumbnailsFollowTheirAlbumsWhenOneIsInsertedBefore)
{
    const COLORREF red = RGB(230, 20, 20), blue = RGB(20, 20, 230);
    MakeAlbumWithThumbnails(0, 100, { { 0, red } }, 0);
    MakeAlbumWithThumbnails(1, 100, { { 0, blue } }, 0);
    Open();
    ASSERT_NE(nullptr, GetSpineThumbnail(0));
    ASSERT_EQ(1, InsertNewAlbumAt(window, 0, nullptr));
    ASSERT_EQ(3, AlbumTable.count);
    RedrawBookshelf(-1, 0, nullptr);
    EXPECT_EQ(nullptr, GetSpineThumbnail(0)) << "the new album has no picture";
    void* shot = SaveShelfPicture(window, "bookshelf_album_inserted_in_front");
    ASSERT_NE(nullptr, shot);
    int m = BookshelfDesignImages.columnWidth, y = BookshelfDesignImages.thumbnailBaseline - 15;
    int x1 = m + GetBookWidth(0), x2 = x1 + GetBookWidth(1);
    COLORREF c1 = GetDibPixel(shot, x1 + GetBookWidth(1) / 2, y),
             c2 = GetDibPixel(shot, x2 + GetBookWidth(2) / 2, y);
    EXPECT_GT(GetRValue(c1), 180);
    EXPECT_LT(GetBValue(c1), 80);
    EXPECT_GT(GetBValue(c2), 180);
    EXPECT_LT(GetRValue(c2), 80);
    FreePtr(&shot);
}

// The range grown one book at a time equals the walk over every book, also for books sized by
// their spine picture.
TEST_F(ShelfWindowTest, GrownScrollRangeEqualsTheFullWalk)
{
    const int frames[] = {
        0, 8, 100, 200, 1000, 5, 64, 300, 8, 8, 2000, 17, 100, 100, 40, 9, 250, 8, 600, 12
    };
    const int count = (int)(sizeof(frames) / sizeof(frames[0]));
    for (int i = 0; i < count; i++)
        MakeAlbum(i, frames[i], kTitles[i % 3]);
    void* spine = CreateDib(100, 400, 24, RGB(90, 60, 30));
    ASSERT_TRUE(SaveDib((std::string(ActiveBookshelf.albumFolder) + "\\5\\@SpCvr@").c_str(), spine));
    FreePtr(&spine);
    Open();
    ASSERT_EQ(count, AlbumTable.count);
    AlbumTable.records[5].stdwdt = 1;  // from its spine picture
    AlbumTable.records[11].stdwdt = 1; // no picture: the fallback width
    long long sum = 0;
    int positive = 0;
    for (int n = 0; n < count; n++) {
        AlbumTable.count = n + 1;
        int grown = GrowShelfScrollRange(n, &sum);
        EXPECT_EQ(GetShelfScrollRange(), grown) << "after book " << n;
        positive += grown > 0;
    }
    AlbumTable.count = count;
    EXPECT_GT(positive, 0) << "the shelf outgrew the window";
    EXPECT_GT(positive, count / 2) << "and did so early";
}

TEST_F(ShelfWindowTest, StatusLineIsShiftJisAndCutOnCharacters)
{
    MakeAlbum(0, 100, kTitles[0]);
    MakeAlbum(1, 8, kTitles[1]);
    Open();
    char line[400];
    FormatFocusedAlbumLine(line, sizeof(line));
    // 旅 (100 ﾌﾚｰﾑ, 1/2冊)
    EXPECT_EQ(std::string("\x97\xb7 (100 \xcc\xda\xb0\xd1, 1/2\x8d\xfb)"), line);
    FormatFocusedAlbumLine(line, 2); // no room for the double-byte title: nothing half of it
    EXPECT_EQ(std::string(""), line);

    char text[] = "\x82\xa0\x82\xa2\x82\xa4"; // あいう
    CutAtCharacter(text, 3);
    EXPECT_EQ(std::string("\x82\xa0"), text);
    char mixed[] = "a\x82\xa0"
                   "b";
    CutAtCharacter(mixed, 2);
    EXPECT_EQ(std::string("a"), mixed);
}

TEST_F(ShelfWindowTest, KeysWalkTheFocusAndPageTheShelf)
{
    for (int i = 0; i < 20; i++)
        MakeAlbum(i, 100, kTitles[i % 3]);
    Open();
    ASSERT_EQ(20, AlbumTable.count);
    int range = GetShelfScrollRange();
    ASSERT_GT(range, 0);
    EXPECT_EQ(range, BookshelfViewState.scrollRange);

    Key(VK_RIGHT);
    EXPECT_EQ(1, BookshelfViewState.focusAlbum);
    Key(VK_LEFT);
    Key(VK_LEFT); // at the first book: stays
    EXPECT_EQ(0, BookshelfViewState.focusAlbum);
    EXPECT_EQ(0, BookshelfViewState.scrollPosition);

    for (int i = 0; i < 40; i++) {
        Key(VK_RIGHT);
        EXPECT_TRUE(IsBookFullyVisible(BookshelfViewState.focusAlbum));
    }
    EXPECT_EQ(19, BookshelfViewState.focusAlbum); // never past the last book
    EXPECT_EQ(range, BookshelfViewState.scrollPosition);

    Key(VK_HOME);
    EXPECT_EQ(0, BookshelfViewState.focusAlbum);
    EXPECT_EQ(0, BookshelfViewState.scrollPosition);
    Key(VK_END);
    EXPECT_EQ(19, BookshelfViewState.focusAlbum);
    EXPECT_EQ(range, BookshelfViewState.scrollPosition);
    void* end = SaveShelfPicture(window, "bookshelf_scrolled_to_the_end");
    ASSERT_NE(nullptr, end);
    FreePtr(&end);
    Key(VK_HOME);

    // the wheel: two notches down are two Down presses, half notches carry over
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-240), 0);
    EXPECT_EQ(2, BookshelfViewState.focusAlbum);
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(2, BookshelfViewState.focusAlbum);
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
    EXPECT_EQ(1, BookshelfViewState.focusAlbum);
}

TEST_F(ShelfWindowTest, ScrollMessagesStayInRangeAndPullTheFocus)
{
    for (int i = 0; i < 20; i++)
        MakeAlbum(i, 100, kTitles[i % 3]);
    Open();
    int range = BookshelfViewState.scrollRange, u = BookshelfDesignImages.bookUnit;
    ASSERT_GT(range, 0);
    SendMessageA(window, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(u, BookshelfViewState.scrollPosition);
    SendMessageA(window, WM_HSCROLL, SB_LINELEFT, 0);
    SendMessageA(window, WM_HSCROLL, SB_LINELEFT, 0);
    EXPECT_EQ(0, BookshelfViewState.scrollPosition);
    SendMessageA(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 60000), 0);
    EXPECT_EQ(range, BookshelfViewState.scrollPosition);
    // the focus walked into the view
    EXPECT_TRUE(IsBookFullyVisible(BookshelfViewState.focusAlbum));
    EXPECT_GT(BookshelfViewState.focusAlbum, 0);
}

TEST_F(ShelfWindowTest, PartsOfTheWindowUnderThePointer)
{
    MakeAlbum(0, 0, kTitles[0]);
    MakeAlbum(1, 100, kTitles[1]);
    Open();
    RECT client;
    GetClientRect(window, &client);
    int m = BookshelfDesignImages.columnWidth;
    struct Case {
        int x, y, part, book;
    } cases[] = {
        { m + 1, 200, SHELF_HIT_INSIDE, 0 },
        { m + 42, 200, SHELF_HIT_INSIDE, 0 }, // the boundary pixel: left book
        { m + 43, 200, SHELF_HIT_INSIDE, 1 },
        { m + 102, 200, SHELF_HIT_INSIDE, 1 },
        { m + 103, 200, SHELF_HIT_INSIDE, -1 },
        { 1, 200, SHELF_HIT_LEFT, -1 },
        { client.right - 1, 200, SHELF_HIT_RIGHT, -1 },
        { 1, 1, SHELF_HIT_TOPLEFT, -1 },
        { client.right - 1, client.bottom - 1, SHELF_HIT_BOTTOMRIGHT, -1 },
        { 100, client.bottom - 1, SHELF_HIT_BOTTOM, 1 },
    };
    for (const Case& c : cases) {
        POINT pt = { c.x, c.y };
        EXPECT_EQ(c.part, HitTestBookshelfWindow(pt)) << c.x << "," << c.y;
        if (c.part == SHELF_HIT_INSIDE) {
            EXPECT_EQ(c.book, BookAtPoint(pt)) << c.x << "," << c.y;
        }
    }
    // the tool buttons stand in the top band from the right
    HWND close = GetDlgItem(window, SHELF_BUTTON_CLOSE), minimise = GetDlgItem(window, SHELF_BUTTON_MINIMIZE);
    ASSERT_NE(nullptr, close);
    ASSERT_NE(nullptr, minimise);
    RECT r;
    GetWindowRect(close, &r);
    MapWindowPoints(nullptr, window, (POINT*)&r, 2);
    EXPECT_EQ(client.right - m, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(m, r.right - r.left);
    EXPECT_EQ(1, IsCloseButton(close));
    EXPECT_EQ(1, IsMinimizeButton(minimise));
}

// Pixels of a w x h part of a bitmap, row by row.
std::vector<COLORREF> Pixels(HBITMAP bitmap, int x, int y, int w, int h)
{
    std::vector<COLORREF> out;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            out.push_back(GetPixel(dc, x + i, y + j));
    SelectObject(dc, old);
    DeleteDC(dc);
    return out;
}

// A tool button drawn as its owner draws it, into a bitmap of its own size.
std::vector<COLORREF> DrawnButton(HWND window, int id, int m, UINT state)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, m, m);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = (UINT)id;
    item.hwndItem = GetDlgItem(window, id);
    item.hDC = dc;
    item.rcItem = { 0, 0, m, m };
    item.itemState = state;
    DrawShelfToolButton(window, id, &item);
    SelectObject(dc, old);
    DeleteDC(dc);
    std::vector<COLORREF> out = Pixels(bitmap, 0, 0, m, m);
    DeleteObject(bitmap);
    return out;
}

// The five buttons wear five different faces of the design's frame picture; pressed, the face moves
// down-right inside a grey outline; the news button carries the news picture over its face.
TEST_F(ShelfWindowTest, TheToolButtonsWearTheirFacesFromTheFramePicture)
{
    MakeAlbum(0, 10, kTitles[0]);
    Open();
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    int m = d.tileHeight;
    ASSERT_EQ(CurrentShelfGeometry().margin, m);
    const int ids[] = { SHELF_BUTTON_CLOSE, SHELF_BUTTON_MINIMIZE, SHELF_BUTTON_SHELVES,
                        SHELF_BUTTON_SETTINGS, SHELF_BUTTON_NEWS };
    std::vector<std::vector<COLORREF>> faces;
    ShelfView.newsCounter = 0;
    for (int id : ids) {
        ASSERT_NE(nullptr, GetDlgItem(window, id)) << id;
        POINT at;
        ASSERT_EQ(1, GetShelfToolButtonFace(id, &at)) << id;
        std::vector<COLORREF> cell = Pixels(d.frameBitmap, at.x, at.y, m, m);
        std::vector<COLORREF> drawn = DrawnButton(window, id, m, 0);
        if (id == SHELF_BUTTON_NEWS) {
            EXPECT_EQ(cell[0], drawn[0]) << "the news picture's grey ground is transparent";
            EXPECT_NE(cell[(m / 2) * m + m / 2], drawn[(m / 2) * m + m / 2])
                << "the news picture in the middle";
        } else {
            EXPECT_EQ(cell, drawn) << id;
        }
        for (size_t k = 0; k < faces.size(); k++)
            EXPECT_NE(faces[k], cell) << id << " has the face of button " << ids[k];
        faces.push_back(cell);
        std::vector<COLORREF> pressed = DrawnButton(window, id, m, ODS_SELECTED);
        EXPECT_EQ(RGB(128, 128, 128), pressed[0]) << id;
        EXPECT_EQ(RGB(128, 128, 128), pressed[(m - 1) * m + m - 1]) << id;
        if (id != SHELF_BUTTON_NEWS) {
            for (int y = 1; y < m - 1; y++)
                for (int x = 1; x < m - 1; x++)
                    ASSERT_EQ(cell[(y - 1) * m + x - 1], pressed[y * m + x]) << id << " at " << x << "," << y;
        }
    }
    POINT none;
    EXPECT_EQ(0, GetShelfToolButtonFace(SHELF_BUTTON_CLOSE + 5, &none));
    // made at their places in the top band, right to left, the news left of the settings: placing
    // them again (as a resize does) moves none
    RECT client;
    GetClientRect(window, &client);
    RECT made[5];
    for (int i = 0; i < 5; i++) {
        GetWindowRect(GetDlgItem(window, ids[i]), &made[i]);
        MapWindowPoints(nullptr, window, (POINT*)&made[i], 2);
        int left = client.right - m * (i + 1);
        EXPECT_EQ(left, made[i].left) << ids[i];
        EXPECT_EQ(0, made[i].top) << ids[i];
        EXPECT_EQ(m, made[i].right - made[i].left) << ids[i];
        EXPECT_EQ(m, made[i].bottom - made[i].top) << ids[i];
    }
    PlaceShelfToolButtons();
    for (int i = 0; i < 5; i++) {
        RECT r;
        GetWindowRect(GetDlgItem(window, ids[i]), &r);
        MapWindowPoints(nullptr, window, (POINT*)&r, 2);
        EXPECT_TRUE(EqualRect(&made[i], &r)) << ids[i];
    }
}

// The scroll arrows in the bottom band are the frame picture's arrow tiles, each shown only while the
// shelf can scroll its way; where none stands the band goes on.
TEST_F(ShelfWindowTest, TheScrollArrowsAreTheFramesArrowTiles)
{
    for (int i = 0; i < 20; i++)
        MakeAlbum(i, 100, kTitles[i % 3]);
    Open();
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    ShelfGeometry g = CurrentShelfGeometry();
    ASSERT_GT(g.range, 0);
    int m = g.margin, fw = d.frameWidth, t = d.tileHeight;
    auto tile = [&](int k) { return Pixels(d.frameBitmap, 0, d.windowHeight + k * t, fw, t); };
    const std::vector<COLORREF> border = tile(FRAME_TILE_BORDER), left = tile(FRAME_TILE_LEFT_ARROW),
                                right = tile(FRAME_TILE_RIGHT_ARROW);
    EXPECT_NE(border, left);
    EXPECT_NE(border, right);
    EXPECT_NE(left, right);
    struct Case {
        int scroll;
        bool leftShown, rightShown;
    } cases[] = { { 0, false, true }, { g.range / 2, true, true }, { g.range, true, false } };
    for (const Case& c : cases) {
        BookshelfViewState.scrollPosition = c.scroll;
        ShelfView.scrollBarArrow = 0;
        HDC screen = GetDC(nullptr);
        HBITMAP shelf = CreateCompatibleBitmap(screen, g.width, g.height);
        ReleaseDC(nullptr, screen);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, shelf);
        ASSERT_EQ(1, PaintBookshelf(dc, -1, 0, nullptr));
        SelectObject(dc, old);
        DeleteDC(dc);
        std::vector<COLORREF> atLeft = Pixels(shelf, m, g.height - m, fw, t);
        std::vector<COLORREF> atRight = Pixels(shelf, g.width - 3 * m, g.height - m, fw, t);
        DeleteObject(shelf);
        EXPECT_EQ(c.leftShown ? left : border, atLeft) << "scroll " << c.scroll;
        EXPECT_EQ(c.rightShown ? right : border, atRight) << "scroll " << c.scroll;
    }
}

// While a tip is shown the pointer over another book leaves the focus where the tip was made.
TEST_F(ShelfWindowTest, APointerMoveWhileATipIsShownKeepsTheFocus)
{
    MakeAlbum(0, 10, kTitles[0]);
    MakeAlbum(1, 10, kTitles[1]);
    Open();
    ShelfView.activationTick = GetTickCount();
    BookshelfViewState.focusAlbum = 0;
    RECT book;
    GetBookRect(1, &book);
    LPARAM over = MAKELPARAM((book.left + book.right) / 2, (book.top + book.bottom) / 2);
    testtip::Tip tip;
    ASSERT_NE(nullptr, tip.Open());
    ASSERT_TRUE(IsBalloonTipShown());
    SendMessageA(window, WM_MOUSEMOVE, 0, over);
    EXPECT_EQ(0, BookshelfViewState.focusAlbum);
    tip.Close();
    ShelfView.activationTick = GetTickCount();
    SendMessageA(window, WM_MOUSEMOVE, 0, over);
    EXPECT_EQ(1, BookshelfViewState.focusAlbum);
}

// The bookend stands on the shelf end after the last book, and moves with it.
TEST_F(ShelfWindowTest, TheBookendStandsOnTheShelfEnd)
{
    MakeAlbum(0, 100, kTitles[0]);
    MakeAlbum(1, 100, kTitles[1]);
    Open();
    RECT client, r;
    GetClientRect(window, &client);
    int m = BookshelfDesignImages.columnWidth;
    ASSERT_EQ(1, GetBookendRect(&r)) << "the install folder has a bookend";
    int end = ShelfEndX();
    EXPECT_EQ(m + GetBookWidth(0) + GetBookWidth(1), end);
    EXPECT_GE(r.left, end);
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);
    EXPECT_LE(r.right, end + client.bottom - 2 * m);
    EXPECT_LE(r.bottom, client.bottom - m);
    POINT inside = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    POINT above = { inside.x, r.top - 1 }, onBook = { m + 5, inside.y };
    EXPECT_EQ(1, IsPointOnBookend(inside));
    EXPECT_EQ(0, IsPointOnBookend(above));
    EXPECT_EQ(0, IsPointOnBookend(onBook));
    AlbumTable.count = 1;
    RECT moved;
    ASSERT_EQ(1, GetBookendRect(&moved));
    EXPECT_EQ(r.left - 60, moved.left); // book 1 of 100 frames was 60 wide
    AlbumTable.count = 2;
}

// What a tip says over each part of the shelf, and what the options TiBh and DspMenuBtn leave of it:
// the frame's rows keep their text, a book's row loses it.
TEST_F(ShelfWindowTest, TipTextsOfTheShelfsParts)
{
    MakeAlbum(0, 0, kTitles[0]);
    MakeAlbum(1, 100, kTitles[1]);
    Open();
    AlbumTable.records[1].window = window; // its album window stands open
    ActiveBookshelf.name[0] = 0;
    RECT client;
    GetClientRect(window, &client);
    int m = BookshelfDesignImages.columnWidth;
    // a name plate 120 x 20 (the test design has none); nothing paints while it stands in
    HBITMAP designPlate = BookshelfDesignImages.plate;
    SIZE designCell = BookshelfDesignImages.plateCell;
    HBITMAP plateBitmap = CreateBitmap(120, 20, 1, 1, nullptr);
    BookshelfDesignImages.plate = plateBitmap;
    BookshelfDesignImages.plateCell = SIZE{ 120, 20 };
    ShelfGeometry g = CurrentShelfGeometry();
    char plate[300];
    wsprintfA(plate, "%s (1/%d)", Sjis("この本棚には名前が付けられていません").c_str(),
              ActiveBookshelf.count);
    const std::string openAlbum = Sjis("クリックでアルバムを開く"),
                      closeAlbum = Sjis("クリックでアルバムを閉じる"), size = Sjis("本棚の大きさを変更"),
                      move = Sjis("本棚を移動");
    struct Case {
        POINT pt;
        int tiBh, menuButton;
        std::string text;
        int menu;
    } cases[] = {
        { { m + 5, 200 }, 1, 1, openAlbum, 1 },   // a closed book
        { { m + 5, 200 }, 0, 1, "", 1 },          // without texts: the menu alone
        { { m + 5, 200 }, 1, 0, openAlbum, 0 },   // without the menu strip: the text alone
        { { m + 50, 200 }, 1, 1, closeAlbum, 0 }, // a book whose album is open
        { { m + 150, 200 }, 1, 1, "", 1 },        // the shelf after the books
        { { 1, 200 }, 1, 1, size, 0 },
        { { 1, 200 }, 0, 0, size, 0 }, // the frame's rows are taken as they are
        { { client.right - 1, client.bottom - 1 }, 1, 1, size, 0 },
        { { 1, 1 }, 0, 1, move, 0 },
        { { client.right / 2 - 70, 1 }, 1, 1, move, 0 }, // beside the plate
        { { client.right / 2, 1 }, 0, 0, plate, 1 },     // the name plate always carries its menu
    };
    ASSERT_GT(g.plateWidth, 0);
    for (const Case& c : cases) {
        ProgramOptions.TiBh = c.tiBh;
        ProgramOptions.DspMenuBtn = c.menuButton;
        ClearBalloonTipText();
        SetBalloonTipMenuMode(0);
        ApplyBalloonTipFilter(GetBookshelfTipText(c.pt));
        EXPECT_EQ(c.text, GetBalloonTipValue(0)) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.menu, GetBalloonTipMenuMode()) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.text.empty() ? 0 : 1, GetBalloonTipLineCount());
    }
    BookshelfDesignImages.plate = designPlate;
    BookshelfDesignImages.plateCell = designCell;
    DeleteObject(plateBitmap);
    // the title buttons name what they do
    ProgramOptions.TiBh = ProgramOptions.DspMenuBtn = 1;
    struct Button {
        int id;
        const char* text;
    } buttons[] = {
        { SHELF_BUTTON_CLOSE, "綴里庵を終了" },
        { SHELF_BUTTON_MINIMIZE, "本棚を最小化" },
        { SHELF_BUTTON_SETTINGS, "設定" },
    };
    for (const Button& b : buttons) {
        ClearBalloonTipText();
        HWND button = GetDlgItem(window, b.id);
        ASSERT_NE(nullptr, button) << b.id;
        EXPECT_EQ(BALLOON_TEXT_FILTERED, GetShelfButtonTipText(button));
        EXPECT_EQ(Sjis(b.text), GetBalloonTipValue(0)) << b.id;
    }
    EXPECT_EQ(BALLOON_TEXT_NONE, GetShelfButtonTipText(window));
    AlbumTable.records[1].window = nullptr;
}

// A bookend with a web page names it; without both profile keys it carries only the menu.
TEST_F(ShelfWindowTest, TheBookendsTipNamesItsPage)
{
    MakeAlbum(0, 100, kTitles[0]);
    Open();
    RECT r;
    ASSERT_EQ(1, GetBookendRect(&r));
    POINT inside = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    ProgramOptions.TiBh = ProgramOptions.DspMenuBtn = 1;
    WriteProfileText("common", "BkeUrl", "https://example.invalid/", ActiveBookshelf.profilePath);
    ClearBalloonTipText();
    SetBalloonTipMenuMode(0);
    ApplyBalloonTipFilter(GetBookshelfTipText(inside));
    EXPECT_EQ("", std::string(GetBalloonTipValue(0))) << "the page has no name";
    EXPECT_EQ(1, GetBalloonTipMenuMode());
    WriteProfileText("common", "BkeUrlName", Sjis("花の写真館").c_str(), ActiveBookshelf.profilePath);
    ClearBalloonTipText();
    SetBalloonTipMenuMode(0);
    ApplyBalloonTipFilter(GetBookshelfTipText(inside));
    EXPECT_EQ(Sjis("「花の写真館」のページを表示"), GetBalloonTipValue(0));
    EXPECT_EQ(0, GetBalloonTipMenuMode());
}

TEST_F(ShelfWindowTest, CloseButtonEndsTheWindow)
{
    MakeAlbum(0, 8, kTitles[0]);
    Open();
    SendMessageA(window, WM_COMMAND, SHELF_BUTTON_CLOSE, 0);
    testkit::PumpMessages(300);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, ProgramState.BookshelfWindow);
}

} // namespace
