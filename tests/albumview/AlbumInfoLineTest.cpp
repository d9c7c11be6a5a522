// The title strip's line about the focus item: its text for each kind of item, as Shift-JIS bytes,
// and the strip on screen with and without it.
#include "AlbumWindowFixture.h"
#include "TestKit.h"
#include "AlbumPaintParts.h"
#include "AlbumWindowInternal.h"
#include "AlbumTitleButtons.h"
#include "PageGeometry.h"
#include "AlbumFolder.h"
#include "AlbumItemRecord.h"
#include "FileKinds.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include "CommonText.h"
#include <string>
#include <vector>

namespace {

// Checks the text built for an album item and its place in the title strip. The first test fills
// frames of one open album with pictures, key files, links and a movie, then compares the exact
// bytes BuildItemInfoText writes for them. The second paints the window at several zooms and finds
// the lines of text by their near-black pixels, using TextBands for rows and InkRight for width.
// Both tests keep the album's number and fetch the record again after opening the window, before
// using it further.
class AlbumInfoLineTest : public AlbumWindowTest {
  protected:
    std::string Info(AlbumRecord* album, int n)
    {
        char text[2 * MAX_PATH + 128];
        // The buffer starts with other text, so a case that expects "" passes only if the call
        // really writes an empty string.
        lstrcpyA(text, "stale");
        BuildItemInfoText(album, n, text, sizeof(text));
        return text;
    }
    std::string InAlbum(AlbumRecord* album, const char* name)
    {
        char path[MAX_PATH] = "";
        GetAlbumFolder(album, path);
        CatPath(path, name);
        return path;
    }
    // Frame i holds the album file name with the given bytes and kind.
    void PutFile(AlbumRecord* album, int i, const char* name, const std::string& bytes, int kind)
    {
        PutItem(album, i, name);
        // A failed ASSERT leaves just this helper: the kind stays unset and the calling test
        // carries on.
        ASSERT_TRUE(WriteAll(InAlbum(album, name), bytes));
        album->items[i].kind = kind;
    }
    static std::string SizeText(const std::string& path)
    {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
        char text[BYTE_SIZE_TEXT];
        // The size goes in as megabytes, so 2048 bytes become about 0.00195. Only the low 32 bits
        // of the length are used, which is enough for files under 4 GB.
        GetByteSizeString(data.nFileSizeLow / 1048576.0, text, 0);
        return text;
    }
};

TEST_F(AlbumInfoLineTest, TextOfEachKindOfItem)
{
    AlbumRecord* album = MakePictureAlbum("info");
    ASSERT_NE(nullptr, album);
    int number = GetAlbumNumber(album);
    ASSERT_TRUE(Open(album)); // its items loaded
    album = GetAlbumRecord(number);
    ASSERT_TRUE(album->items);
    // 4 red.bmp 160 x 120 (54 + 57600 bytes), 6 blue.bmp linked by its full path, 7 missing.bmp
    PutFile(album, 0, "bad.jpg", "\xFF\xD8\xFF junk, no picture", 1);
    PutPicture(album, 1, "locked.bmp", 8, 8, RGB(1, 2, 3));
    char key[MAX_PATH];
    // The last argument separates the two key files: 0 here gives the one reported as locked, 1003
    // below the one reported as masked. The frame must then be renamed to the key file, since it
    // still names the bitmap.
    ASSERT_TRUE(ConvertToKeyfile(InAlbum(album, "locked.bmp").c_str(), key, nullptr, 0));
    lstrcpynA(album->items[1].name, GetFileName(key), ITEM_NAME_SIZE);
    PutPicture(album, 2, "masked.bmp", 8, 8, RGB(1, 2, 3));
    ASSERT_TRUE(ConvertToKeyfile(InAlbum(album, "masked.bmp").c_str(), key, nullptr, 1003));
    lstrcpynA(album->items[2].name, GetFileName(key), ITEM_NAME_SIZE);
    PutFile(album, 3, "other.key", "ZLKEY", 1); // looks locked, in no form read here
    PutFile(album, 8, "page.url", Sjis("[InternetShortcut]\r\nURL=file:///C:/旅行/page2.htm\r\n"),
            FILE_KIND_WEB_LINK);
    PutFile(album, 9, "site.url", "[InternetShortcut]\r\nURL=http://example.com/a/b\r\n", FILE_KIND_WEB_LINK);
    PutFile(album, 10, "button.zct", "[control]\r\ncmd=20345\r\n", FILE_KIND_CONTROL_BUTTON);
    std::string outside = testkit::ScratchFolder("infoline-outside");
    std::string movie = outside + "\\clip.avi";
    ASSERT_TRUE(WriteAll(movie, std::string(2048, 'm')));
    // The name is only a placeholder. A linked item carries the full path in its name field, which
    // is filled in two lines below.
    PutItem(album, 11, "x");
    album->items[11].kind = ITEM_KIND_LINKED;
    lstrcpynA(album->items[11].name, movie.c_str(), ITEM_NAME_SIZE);
    char longMovie[MAX_PATH];
    // The expected text uses the long form of the path, so the case holds even when the scratch
    // folder's path contains short 8.3 names.
    ASSERT_TRUE(GetLongPath(movie.c_str(), longMovie));

    std::string unreadable =
        "\x20\x28\x8F\xEE\x95\xF1\x82\xCC\x8E\xE6\x93\xBE\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC"
        "\x82\xB5\x82\xBD\x29"; // " (情報の取得に失敗しました)"
    std::string lockedWord = "\x88\xC3\x8D\x86\x89\xBB\x83\x74\x83\x40\x83\x43\x83\x8B"; // 暗号化ファイル
    std::string maskedWord = "\x83\x7D\x83\x58\x83\x4E\x83\x74\x83\x40\x83\x43\x83\x8B"; // マスクファイル
    // Sizes are expected in whole kilobytes rounded up: red.bmp has 57654 bytes, 56.3 KB, shown as
    // 57; blue.bmp has 60054 bytes, 58.6 KB, shown as 59.
    struct Case {
        const char* what;
        int item;
        std::string want;
    } cases[] = {
        { "plain picture", 4, "red.bmp (160x120, 57 KB)" },
        { "unreadable picture", 0, "bad.jpg" + unreadable },
        { "missing picture", 7, "missing.bmp" + unreadable },
        { "locked picture", 1,
          "locked.key (" + SizeText(InAlbum(album, "locked.key")) + ": " + lockedWord + ")" },
        { "masked picture", 2,
          "masked.key (" + SizeText(InAlbum(album, "masked.key")) + ": " + maskedWord + ")" },
        { "locked in another form", 3, "" },
        { "linked picture: its path", 6, InAlbum(album, "blue.bmp") + " (200x100, 59 KB)" },
        { "web link, file URL", 8, "page.url (page2.htm)" },
        { "web link", 9, "site.url (http://example.com/a/b)" },
        { "control button", 10, "button.zct" },
        { "linked movie", 11, std::string(longMovie) + " (2 KB)" },
        { "empty frame", 12, "" },
        { "no such frame", 99, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, Info(album, c.item)) << c.what;
}

// Rows of the title strip holding black text pixels, as bands [first, last].
std::vector<std::pair<int, int>> TextBands(const void* dib, int left, int width, int height)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < height; y++) {
        bool ink = false;
        for (int x = left; x < width && !ink; x++) {
            COLORREF c = GetDibPixel(dib, x, y);
            // All three channels must be below 12, so coloured or half-blended edge pixels do not
            // count as ink.
            ink = GetRValue(c) < 12 && GetGValue(c) < 12 && GetBValue(c) < 12;
        }
        if (!ink)
            continue;
        // A row directly below the last band extends it, and a gap of even one row starts a new
        // one: ink in rows 5, 6, 7, 20 and 21 gives [5, 7] and [20, 21].
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.push_back({ y, y });
    }
    return bands;
}

// The rightmost column with black text in rows top..bottom.
int InkRight(const void* dib, int width, int top, int bottom)
{
    // Stays -1 when the rows hold no ink.
    int right = -1;
    for (int y = top; y <= bottom; y++)
        for (int x = 0; x < width; x++) {
            COLORREF c = GetDibPixel(dib, x, y);
            if (GetRValue(c) < 12 && GetGValue(c) < 12 && GetBValue(c) < 12 && x > right)
                right = x;
        }
    return right;
}

TEST_F(AlbumInfoLineTest, TitleStripShowsTheLineFromZoom80)
{
    // 80 and 79 stand on either side of the limit, where the second line disappears.
    struct Case {
        int zoom;
        size_t lines;
    } cases[] = { { 100, 2 }, { 80, 2 }, { 79, 1 } };
    for (const Case& c : cases) {
        AlbumRecord* album = MakePictureAlbum(Sjis("夏の旅行アルバム").c_str());
        ASSERT_NE(nullptr, album);
        album->zoom = c.zoom;
        int n = GetAlbumNumber(album);
        HWND window = Open(album);
        ASSERT_TRUE(window);
        SetForegroundWindow(window);
        // The first Page Down opens the book on its first spread, the second turns to the spread
        // whose first item is 4, red.bmp.
        SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
        SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
        album = GetAlbumRecord(n);
        ASSERT_EQ(c.zoom, album->zoom);
        ASSERT_EQ(4, album->focusItem);
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        testkit::PumpMessages(30);
        int stripHeight = GetSpreadTop(album) - GetTitleStripGap(album);
        // The scan ends where the title text may end, so that dark pixels of the buttons to its
        // right are not taken for text.
        int textRight = GetTitleTextLeft(album) + GetTitleTextWidth(album, GetTitleButtonsLeft(album));
        void* dib = DibFromWindow(window, 1);
        ASSERT_NE(nullptr, dib);
        testkit::SaveScreenshot(window, "album-info-line-zoom" + std::to_string(c.zoom));
        auto bands = TextBands(dib, GetTitleTextLeft(album), textRight, stripHeight);
        std::string spans;
        for (auto& b : bands)
            spans += " " + std::to_string(b.first) + ".." + std::to_string(b.second);
        EXPECT_EQ(c.lines, bands.size()) << c.zoom << spans;
        // EXPECT_EQ does not stop the test, so the count is checked again before bands[1] is read.
        if (c.lines == 2 && bands.size() == 2) {
            LOGFONTA lf;
            GetDefFont(&lf, ZoomLength(album, 12));
            // A font height may be negative in a LOGFONT, hence abs. The distance is measured
            // between the first ink rows of the two lines, which depend on the glyphs, so 3 pixels
            // of play are allowed.
            EXPECT_NEAR(bands[1].first - bands[0].first, abs(lf.lfHeight), 3) << "one text height lower";
        }
        if (c.zoom == 100 && bands.size() == 2) {
            // the focus moving to the linked picture with only its frames repainted: the strip
            // follows, its longer path running further right
            int before = InkRight(dib, textRight, bands[1].first, bands[1].second);
            // The first picture is released before dib is reused; the second is released by the
            // common FreePtr at the end of the pass.
            FreePtr(&dib);
            album->focusItem = 6;
            // A 40 x 40 pixel square wholly inside the spread, so this invalidation by itself
            // leaves the strip out of the repaint.
            RECT inside = { GetSpreadLeft(album) + 20, GetSpreadTop(album) + 20, GetSpreadLeft(album) + 60,
                            GetSpreadTop(album) + 60 };
            InvalidateRect(window, &inside, FALSE);
            UpdateWindow(window);
            testkit::PumpMessages(30);
            dib = DibFromWindow(window, 1);
            ASSERT_NE(nullptr, dib);
            testkit::SaveScreenshot(window, "album-info-line-focus-moved");
            // The same rows are measured as before the move. The line changes from a bare file
            // name to a full path, so it must reach more than 20 pixels further.
            EXPECT_GT(InkRight(dib, textRight, bands[1].first, bands[1].second), before + 20);
        }
        FreePtr(&dib);
        DestroyWindow(window);
    }
}

} // namespace
