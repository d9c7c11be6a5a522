// Opening an album window for real under Xvfb: the stray files of its folder taken in as items,
// the page slider on the open spread, and the fade of the front cover.
#include "AlbumWindowFixture.h"
#include "TestKit.h"
#include "AlbumStrayFiles.h"
#include "AlbumWindowInternal.h"
#include "AlbumItemRecord.h"
#include "StringIds.h"
#include <set>

namespace {

class AlbumOpeningTest : public AlbumWindowTest {
  protected:
    // An album of 8 frames, four a spread, with one picture; its items are on disk only.
    AlbumRecord* MakeSmallAlbum(const char* title)
    {
        AlbumRecord* album = AddAlbum(8, title);
        if (!album)
            return nullptr;
        album->zoom = 100;
        MakeEmptyFrames(album, 8, 4);
        PlaceFourFramesASpread(album, 8);
        PutPicture(album, 0, "old.bmp", 160, 120, RGB(220, 60, 40));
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
    AlbumRecord* album = MakeSmallAlbum("strays");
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
    EXPECT_EQ((std::set<std::string>{ "old.bmp", "new.bmp", "song.bmp", "note.bmp" }), ItemNames(album));
    int fresh = ItemOf(album, "new.bmp"), song = ItemOf(album, "song.bmp"), note = ItemOf(album, "note.bmp");
    ASSERT_GE(fresh, 0);
    ASSERT_GE(song, 0);
    ASSERT_GE(note, 0);
    EXPECT_TRUE(GetFrameFlag(&album->items[fresh], FRAME_FLAG_MEMO));
    EXPECT_TRUE(GetFrameFlag(&album->items[song], FRAME_FLAG_SOUND));
    EXPECT_TRUE(GetFrameFlag(&album->items[note], FRAME_FLAG_MEMO));
    for (const char* name : { "new.bmp", "new.txt", "old.txt", "song.bmp", "song.wav", "note.bmp", "note.txt",
                              "_HTML_\\page\\index.htm" })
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
    ASSERT_TRUE(ReadAlbumIndex(album, 0, 1, 1));
    EXPECT_EQ(4u, ItemNames(album).size());
    // nothing but the album's own files is left to adopt at the next opening
    for (int k = 0; k < album->strayFileCount; k++)
        EXPECT_TRUE(IsReservedAlbumName(album->strayFiles + (size_t)k * MAX_PATH))
            << album->strayFiles + (size_t)k * MAX_PATH;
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

// Reserved names are never adopted, also below their folders, in any case.
TEST(AlbumStrayNames, ReservedNames)
{
    struct Row {
        const char* name;
        int reserved;
    } rows[] = {
        { "MMalbum", 1 },          { "mmalbum", 1 },         { "Password", 1 },   { "PageCfg", 1 },
        { "@FrCvr@.JPG", 1 },      { "@bkcvr@.jpg", 1 },     { "@SpCvr@", 1 },    { "_BGM_\\tune.mp3", 1 },
        { "_HTML_\\a\\b.htm", 1 }, { "MMalbum.tmp", 0 },     { "photo.jpg", 0 },  { "sub\\MMalbum", 0 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.reserved, IsReservedAlbumName(r.name)) << r.name;
}

} // namespace
