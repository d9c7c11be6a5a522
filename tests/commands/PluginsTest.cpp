// The plug-in table over a scratch Plugin folder, and calls of two plug-ins of our own (one reading
// the album, one writing its picture back) from the album window, the shelf and the image window,
// each reporting every field of the block as it received it.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include "../albumstore/AlbumStoreFixture.h"
#include "Commands.h"
#include "AlbumCommandTargets.h"
#include "Plugins.h"
#include "../pictures/PictureFixtures.h"
#include "ImageWindow.h"
#include "SharingHostSetup.h"
#include "MenuSourcesSetup.h"
#include "SharedSubmenus.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "CommandIds.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include "TestKit.h"

namespace {

// Goes through UTF-16 because Windows has no direct conversion between the two encodings. A length
// of -1 takes the terminator along, so both buffers end properly. Settings files, album titles and
// reports are compared as code page 932 bytes.
std::string Sjis(const char* utf8)
{
    wchar_t wide[512];
    char out[1024];
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 512);
    WideCharToMultiByte(932, 0, wide, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

std::string BuiltPlugin(const char* name)
{
    return std::string(ZELMIO_TEST_BUILD_DIR) + "\\bin\\" + name;
}

// Turns lines of the form name=value into a map. The split is at the first equals sign, so a value
// may contain more of them: "tune0=C:\a=b.mid" gives the name "tune0" and the value "C:\a=b.mid".
// Lines without the sign are skipped, and a repeated name keeps its last value.
std::map<std::string, std::string> ReadReport(const std::string& path)
{
    std::map<std::string, std::string> fields;
    std::string text = ReadAll(path);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a line break runs to the end of the text; at then becomes size + 1
        // and the loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return fields;
}

// Lower-case digits without a prefix, the form in which the reports give addresses.
std::string Hex(const void* p)
{
    char text[32];
    snprintf(text, sizeof(text), "%llx", (unsigned long long)(uintptr_t)p);
    return text;
}

// A 24-bit BMP of one colour.
void WritePicture(const std::string& path, int width, int height, COLORREF colour)
{
    void* dib = CreateDib(width, height, 24, colour);
    // A fatal check in a helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(dib);
    ASSERT_TRUE(SaveDib(path.c_str(), dib));
    FreePtr(&dib);
}

// A test adds its plug-ins first, then loads the table, then looks up ids with IdOf and runs a
// command. The plug-in writes a text file beside itself during the call, and Report reads it
// afterwards. Plug-ins added after the load are not in the table.
class PluginsTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        plugins_ = std::string(ProgramState.InstallFolder) + "\\Plugin";
        CreateDirectoryA(plugins_.c_str(), nullptr);
    }
    void TearDown() override
    {
        // The plug-ins are unloaded and the current directory is moved away before the base class
        // tears down: Windows deletes neither a loaded library nor a folder that is some process's
        // current directory.
        UnloadPluginMenu();
        SetCurrentDirectoryA(ZELMIO_TEST_BUILD_DIR);
        AlbumStoreTest::TearDown();
    }
    // A copy of a built plug-in under name, with its settings.
    void AddPlugin(const char* built, const std::string& name, const std::string& settings)
    {
        // The name must end in a three-letter extension, since four characters are cut to find the
        // settings file: "reader.plg" gets "reader.ini". The settings must end with a line break,
        // because the temp line is appended directly.
        std::string path = plugins_ + "\\" + name;
        ASSERT_TRUE(CopyFileA(BuiltPlugin(built).c_str(), path.c_str(), FALSE)) << name;
        std::string ini = path.substr(0, path.size() - 4) + ".ini";
        ASSERT_TRUE(WriteAll(ini, "[plugin]\r\n" + settings + "temp=" + ProgramState.TempFolder + "\r\n"));
    }
    std::map<std::string, std::string> Report(const std::string& name)
    {
        // Same cut as in AddPlugin: the report of "reader.plg" is "reader.txt".
        return ReadReport(plugins_ + "\\" + name.substr(0, name.size() - 4) + ".txt");
    }
    // The text alone is ambiguous, as one plug-in can have two entries: a kind 4 plug-in is listed
    // as 4 and as 5. Returns 0 if there is no such entry, and needs a loaded table.
    int IdOf(const char* text, int kind)
    {
        for (int n = 0; n < PluginMenuCount(); n++) {
            const PluginMenuEntry* e = PluginMenuEntryAt(n);
            if (strcmp(e->text, text) == 0 && e->kind == kind)
                return e->commandId;
        }
        return 0;
    }
    // An album of 8 frames: pictures in frames 0 and 3 (a memo with the first, a sound with the
    // second), and one tune.
    AlbumRecord* MakeAlbum()
    {
        AlbumRecord* album = AddAlbum(8, Sjis("旅行の写真").c_str());
        MakeEmptyFrames(album, 8, 8);
        PutItem(album, 0, "first.bmp");
        PutItem(album, 3, "second.bmp");
        // The two pictures differ in size and colour, so a report such as 40x30 or 20x50 shows
        // which one the plug-in got. The frames are filled first because ItemPath asks for the
        // path of a filled frame.
        WritePicture(ItemPath(album, 0), 40, 30, RGB(200, 10, 10));
        WritePicture(ItemPath(album, 3), 20, 50, RGB(10, 200, 10));
        char memo[MAX_PATH], sound[MAX_PATH];
        GetItemMemoPath(album, 0, memo);
        WriteAll(memo, "memo text");
        GetItemSoundPath(album, 3, sound);
        WriteAll(sound, std::string(4096, 's'));
        std::string tune = root_ + "\\tune.mid";
        WriteAll(tune, "MThd tune");
        AddAlbumBgm(album, tune.c_str());
        return album;
    }
    std::string ItemPath(AlbumRecord* album, int i)
    {
        char path[MAX_PATH] = "";
        GetItemPicturePath(album, i, path);
        return path;
    }
    std::string plugins_;
};

TEST_F(PluginsTest, TableGivesPrimaryAndSecondaryIdsAndSkipsWhatIsNoPlugin)
{
    struct Case {
        const char* file;
        const char* text;
        int kind;
    } cases[] = {
        { "card.plg", "名刺", 1 },      { "four1.plg", "Four A", 4 }, { "four2.plg", "Four B", 4 },
        { "all.plg", "All frames", 3 }, { "album.plg", "Album", 1 },  { "empty.plg", "", 1 },
        { "PageSmith.plg", "Home", 1 }, { "BookCrafter.plg", "Book", 1 },
    };
    for (const Case& c : cases)
        AddPlugin("PLGREAD.DLL", c.file, "text=" + Sjis(c.text) + "\r\nkind=" + std::to_string(c.kind) + "\r\n");
    // Has the right extension but cannot be loaded as a library. The load must still succeed and
    // list the others.
    WriteAll(plugins_ + "\\text.plg", "not a library");
    ASSERT_TRUE(LoadPluginMenu());

    std::map<std::string, std::set<int>> kindsByText;
    std::set<int> primary, secondary;
    for (int n = 0; n < PluginMenuCount(); n++) {
        const PluginMenuEntry* e = PluginMenuEntryAt(n);
        kindsByText[e->text].insert(e->kind);
        (e->commandId >= IDM_PICTURE_PLUGIN_FIRST ? secondary : primary).insert(e->commandId);
        // Kinds 2 and 5 work on a single picture and have ids from the picture range; the other
        // kinds stay below it.
        EXPECT_EQ(e->kind == 2 || e->kind == 5, e->commandId >= IDM_PICTURE_PLUGIN_FIRST) << e->text;
    }
    // Kind 1 is listed as 1 and 2, kind 4 as 4 and 5, kind 3 once. The card plug-in keeps only its
    // picture entry. The one with an empty text and the two named plug-ins are absent.
    std::map<std::string, std::set<int>> expected = {
        { Sjis("名刺"), { 2 } }, { "Four A", { 4, 5 } }, { "Four B", { 4, 5 } }, { "All frames", { 3 } }, { "Album", { 1, 2 } },
    };
    EXPECT_EQ(expected, kindsByText);
    // Four entries in each range, numbered without gaps: Four A, Four B, All frames and Album as
    // primary; the card, Four A, Four B and Album as secondary.
    EXPECT_EQ((std::set<int>{ 15000, 15001, 15002, 15003 }), primary);
    EXPECT_EQ((std::set<int>{ 15200, 15201, 15202, 15203 }), secondary);

    // the menus list the table's entries of a kind under their ids
    InstallMenuSources();
    HMENU menu = CreatePopupMenu();
    ASSERT_EQ(2, AppendPluginMenuType4(menu, 1, 1));
    HMENU sub = SharedSubmenus[AlbumPluginMenu];
    // Compared as a set, so the order of the two items in the submenu is left open.
    std::set<int> listed = { (int)GetMenuItemID(sub, 0), (int)GetMenuItemID(sub, 1) };
    EXPECT_EQ((std::set<int>{ IdOf("Four A", 4), IdOf("Four B", 4) }), listed);
    DestroyMenu(menu);
    DestroySharedSubmenus();
}

TEST_F(PluginsTest, PathGainsRealSubFoldersOnlyAndComesBackWhole)
{
    // 5020 characters, so a short fixed buffer in the code that extends the path would show up as
    // a cut value.
    std::string before = "C:\\windows\\system32;" + std::string(5000, 'p');
    ASSERT_TRUE(SetEnvironmentVariableA("path", before.c_str()));
    CreateDirectoryA((plugins_ + "\\libs").c_str(), nullptr);
    WriteAll(plugins_ + "\\readme.txt", "a file, not a folder");
    ASSERT_TRUE(LoadPluginMenu());
    char during[8192];
    ASSERT_GT(GetEnvironmentVariableA("path", during, sizeof(during)), 0u);
    // Only the real sub-folder is appended, after a semicolon. The text file and the Plugin folder
    // itself are not.
    EXPECT_EQ(before + ";" + plugins_ + "\\libs", during);
    UnloadPluginMenu();
    char after[8192];
    ASSERT_GT(GetEnvironmentVariableA("path", after, sizeof(after)), 0u);
    EXPECT_EQ(before, after);
}

TEST_F(PluginsTest, ReaderSeesTheWholeAlbumAndItsAlbumFileIsDeletedAfterwards)
{
    AddPlugin("PLGREAD.DLL", "reader.plg", "text=Reader\r\nkind=1\r\n");
    ASSERT_TRUE(LoadPluginMenu());
    AlbumRecord* album = MakeAlbum();
    // Set to a value other than 0 so that the order field in the report shows the album's own
    // setting came through.
    album->PgngOrdr = 1;
    ASSERT_EQ(1, RunAlbumPluginCommand(nullptr, album, IdOf("Reader", 1)));

    auto r = Report("reader.plg");
    char memo[MAX_PATH], sound[MAX_PATH], tune[MAX_PATH];
    // The expected paths come from the program's own functions, so the test does not fix how
    // companion files are named.
    GetItemMemoPath(album, 0, memo);
    GetItemSoundPath(album, 3, sound);
    GetAlbumBgm(album, tune, 0);
    // Kind 1 from the album window concerns the whole album: the count is 8 frames, the index is
    // -1 and no single picture is handed over. Empty frames report "|none", and the frames with
    // pictures give path and size.
    std::map<std::string, std::string> expected = {
        { "instance", Hex(GetModuleHandleA(nullptr)) },
        { "reserved", "0" }, { "kind", "1" }, { "title", Sjis("旅行の写真") }, { "album", "1" },
        { "load", "1" }, { "store", "1" }, { "count", "8" }, { "index", "-1" }, { "picture", "0" },
        { "picturePath", "" }, { "memoPath", "" }, { "soundPath", "" }, { "order", "1" },
        { "transparent", "ffffffff" }, { "files", "1" }, { "list", "0" }, { "listCount", "0" },
        { "covers", "1" }, { "front", "0" }, { "spine", "0" }, { "back", "0" }, { "write", "1" },
        { "fileName", "" },
        { "picture0", ItemPath(album, 0) + "|40x30" }, { "memo0", memo }, { "sound0", "" },
        { "picture1", "|none" }, { "picture3", ItemPath(album, 3) + "|20x50" }, { "memo3", "" },
        { "sound3", sound }, { "picture7", "|none" },
        { "filesResult", "0" }, { "tunes", "1" }, { "tune0", tune },
        { "coversBack", "1" }, { "coverFront", "0" }, { "coverSpine", "0" }, { "coverBack", "0" },
        { "writeResult", "1" }, { "writtenExists", "1" }, { "end", "1" },
    };
    // A name missing from the report reads as an empty string here, so expecting "" covers both an
    // empty field and an absent one.
    for (const auto& field : expected)
        EXPECT_EQ(field.second, r[field.first]) << field.first;
    // The file's name must begin with "abmfile". It existed during the call, as writtenExists
    // shows, and must be gone from the temp folder now.
    EXPECT_EQ(0u, r["written"].find("abmfile")) << r["written"];
    EXPECT_FALSE(Exists(std::string(ProgramState.TempFolder) + "\\" + r["written"]));
}

TEST_F(PluginsTest, PictureHandedBackIsStoredOnlyWhenChanged)
{
    struct Case {
        const char* mode;
        bool rewritten;
    } cases[] = { { "invert", true }, { "same", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string name = std::string(c.mode) + ".plg";
        AddPlugin("PLGWRITE.DLL", name, std::string("text=") + c.mode + "\r\nkind=2\r\nmode=" + c.mode + "\r\n");
    }
    ASSERT_TRUE(LoadPluginMenu());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new album for each mode, so the second round does not start from the picture the first
        // one inverted.
        AlbumRecord* album = MakeAlbum();
        album->focusItem = 3;
        std::string before = ReadAll(ItemPath(album, 3));
        ASSERT_EQ(1, RunAlbumPluginCommand(nullptr, album, IdOf(c.mode, 2)));
        auto r = Report(std::string(c.mode) + ".plg");
        EXPECT_EQ("2", r["kind"]);
        // The block describes the focused picture alone, so its count is 1 and its index 0,
        // although the picture sits in frame 3 of the album.
        EXPECT_EQ("1", r["count"]);
        EXPECT_EQ("0", r["index"]);
        EXPECT_EQ("1", r["picture"]);
        EXPECT_EQ(ItemPath(album, 3), r["picturePath"]);
        EXPECT_EQ("1", r["end"]);
        std::string after = ReadAll(ItemPath(album, 3));
        // The whole file is compared: in mode "same" it must stay identical byte for byte.
        EXPECT_EQ(c.rewritten, after != before);
        if (c.rewritten) {
            void* stored = DibFromFile(ItemPath(album, 3).c_str(), nullptr, nullptr);
            ASSERT_TRUE(stored);
            const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)stored;
            // A 24-bit DIB has no colour table, so the pixels follow the header directly, stored
            // as blue, green, red. The picture has one colour, so its first pixel stands for all:
            // (10, 200, 10) inverted is (245, 55, 245).
            const unsigned char* bits = (const unsigned char*)stored + h->biSize;
            EXPECT_EQ(255 - 10, bits[0]);  // blue
            EXPECT_EQ(255 - 200, bits[1]); // green
            EXPECT_EQ(255 - 10, bits[2]);  // red
            FreePtr(&stored);
        }
    }
}

TEST_F(PluginsTest, FaultingPluginEndsItsCallAndLeavesTheAlbumAsItWas)
{
    AddPlugin("PLGWRITE.DLL", "fault.plg", "text=Fault\r\nkind=2\r\nmode=fault\r\n");
    AddPlugin("PLGWRITE.DLL", "garbage.plg", "text=Garbage\r\nkind=2\r\nmode=garbage\r\n");
    AddPlugin("PLGREAD.DLL", "reader.plg", "text=Reader\r\nkind=1\r\n");
    ASSERT_TRUE(LoadPluginMenu());
    AlbumRecord* album = MakeAlbum();
    std::string picture = ReadAll(ItemPath(album, 0));
    {
        // The watcher lives only for the faulting call, which is the one expected to show a
        // message.
        MessageBoxWatcher boxes;
        EXPECT_EQ(0, RunAlbumPluginCommand(nullptr, album, IdOf("Fault", 2)));
        EXPECT_TRUE(LastPluginCallFaulted());
        EXPECT_TRUE(boxes.Saw(IDS_PLUGIN_FAULTED));
    }
    // The report holds the mode but not the closing field, which shows that the plug-in did start
    // and was cut off midway.
    EXPECT_EQ("fault", Report("fault.plg")["mode"]);
    EXPECT_EQ("", Report("fault.plg")["end"]);
    // Garbage handed back is not a fault: the call returns 1, yet the picture file and the album's
    // frames must stay as they were. This call also has to clear the fault flag left by the one
    // before.
    EXPECT_EQ(1, RunAlbumPluginCommand(nullptr, album, IdOf("Garbage", 2)));
    EXPECT_FALSE(LastPluginCallFaulted());
    EXPECT_EQ(picture, ReadAll(ItemPath(album, 0)));
    ASSERT_TRUE(album->items);
    EXPECT_EQ(8, album->frameCount);
    EXPECT_TRUE(IsItemFilled(album, 0));
    // the program goes on: the next plug-in runs and sees the album whole
    EXPECT_EQ(1, RunAlbumPluginCommand(nullptr, album, IdOf("Reader", 1)));
    EXPECT_EQ(ItemPath(album, 0) + "|40x30", Report("reader.plg")["picture0"]);
}

TEST_F(PluginsTest, ShelfRunsAlbumKindsOnItemsItLoadsAndWritesBack)
{
    AddPlugin("PLGREAD.DLL", "reader.plg", "text=Reader\r\nkind=1\r\n");
    ASSERT_TRUE(LoadPluginMenu());
    AlbumRecord* album = MakeAlbum();
    // Writing the index leaves the album without its items in memory, as the next check confirms.
    // This is the state in which the shelf has to load them itself.
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    ASSERT_FALSE(album->items);
    // The plug-in does have an entry of kind 2, but the shelf refuses it. The missing report shows
    // that the plug-in was never called.
    EXPECT_EQ(0, RunShelfPluginCommand(nullptr, album, IdOf("Reader", 2)));
    EXPECT_FALSE(Exists(plugins_ + "\\reader.txt"));
    ASSERT_EQ(1, RunShelfPluginCommand(nullptr, album, IdOf("Reader", 1)));
    // The items loaded for the call are released again afterwards.
    EXPECT_FALSE(album->items);
    auto r = Report("reader.plg");
    EXPECT_EQ("8", r["count"]);
    // From the shelf the index is 0, where the album window passes -1 for the same kind.
    EXPECT_EQ("0", r["index"]);
    EXPECT_EQ(ItemPath(album, 0) + "|40x30", r["picture0"]) << "";
}

TEST_F(PluginsTest, ImageWindowCallHasNoAlbumAndTakesThePictureBack)
{
    AddPlugin("PLGWRITE.DLL", "invert.plg", "text=Invert\r\nkind=4\r\nmode=invert\r\n");
    ASSERT_TRUE(LoadPluginMenu());
    AlbumRecord* album = MakeAlbum(); // the window shows the album's picture that has a memo
    std::string path = ItemPath(album, 0);
    char memo[MAX_PATH];
    GetItemMemoPath(album, 0, memo);
    // Replaces the 40x30 picture with a black 16x8 one, so inverting must give 255 in each colour
    // byte.
    WritePicture(path, 16, 8, RGB(0, 0, 0));
    void* dib = DibFromFile(path.c_str(), nullptr, nullptr);
    ASSERT_TRUE(dib);
    // The entry of kind 4 belongs to the album and is refused here; only its partner of kind 5
    // runs. The picture goes in by address because the call may put another one in its place.
    EXPECT_EQ(0, RunPicturePlugin(nullptr, IdOf("Invert", 4), &dib, path.c_str()));
    ASSERT_EQ(1, RunPicturePlugin(nullptr, IdOf("Invert", 5), &dib, path.c_str()));
    // The header is taken after the call, as dib may point to a new block by then.
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    EXPECT_EQ(16, h->biWidth);
    EXPECT_EQ(255, ((const unsigned char*)dib + h->biSize)[0]);
    FreePtr(&dib);
    auto r = Report("invert.plg");
    // Without an album there is no title, nothing to load or store, and no album file to write.
    // The memo is still found, from the picture's path alone.
    std::map<std::string, std::string> expected = {
        { "kind", "5" }, { "title", "(none)" }, { "album", "0" }, { "load", "0" }, { "store", "0" },
        { "count", "1" }, { "index", "0" }, { "picture", "1" }, { "picturePath", path }, { "order", "0" },
        { "memoPath", memo }, { "soundPath", "" },
        { "files", "1" }, { "covers", "1" }, { "write", "0" },
    };
    for (const auto& field : expected)
        EXPECT_EQ(field.second, r[field.first]) << field.first;
}

TEST_F(PluginsTest, NamedCommandsNeedTheirPlugin)
{
    AlbumRecord* album = MakeAlbum();
    // No plug-in file exists yet, so the command returns 0.
    EXPECT_EQ(0, RunHomePagePlugin(nullptr, album));
    AddPlugin("PLGREAD.DLL", "PageSmith.plg", "text=Home\r\nkind=1\r\n");
    AddPlugin("PLGREAD.DLL", "BookCrafter.plg", "text=Book\r\nkind=1\r\n");
    // The table is never loaded in this test: the named commands find their plug-ins by file, and
    // these two have no entries in it anyway.
    ASSERT_EQ(1, RunHomePagePlugin(nullptr, album));
    EXPECT_EQ("1", Report("PageSmith.plg")["write"]);
    EXPECT_EQ("1", Report("PageSmith.plg")["writeResult"]);
    EXPECT_EQ("0", Report("PageSmith.plg")["index"]);
    ASSERT_EQ(1, RunBookEditorPlugin(nullptr, album));
    // The book editor gets no means of writing an album file, unlike the home page plug-in above.
    EXPECT_EQ("0", Report("BookCrafter.plg")["write"]);
    EXPECT_EQ("8", Report("BookCrafter.plg")["count"]);
}

// The image window's plug-in command, through the host the program fills: the picture the
// plug-in hands back becomes the window's changed picture; an album-level id does nothing there.
TEST(PluginImageWindow, HandedBackPictureBecomesTheWindowsChange)
{
    // This test does not use the fixture, so it sets up its own install folder and also has to
    // clean up after itself.
    std::string folder = picturetest::SetUpImageWindows("plugin-image-window", "PLUGTEST_gazo");
    ASSERT_FALSE(folder.empty());
    lstrcpynA(ProgramState.InstallFolder, folder.c_str(), MAX_PATH);
    std::string plugins = folder + "\\Plugin";
    CreateDirectoryA(plugins.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(BuiltPlugin("PLGWRITE.DLL").c_str(), (plugins + "\\invert.plg").c_str(), FALSE));
    // Kind 4 gives one entry in each id range. As this is the only plug-in, both are the first of
    // their range, which the two commands sent below rely on.
    ASSERT_TRUE(WriteAll(plugins + "\\invert.ini", "[plugin]\r\ntext=Invert\r\nkind=4\r\nmode=invert\r\n"));
    ASSERT_TRUE(LoadPluginMenu());
    SetUpSharingHosts();
    std::string path = folder + "\\black.bmp";
    WritePicture(path, 64, 48, RGB(0, 0, 0));
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    ImageWindowRecord* record = nullptr;
    ASSERT_TRUE(FindImageWindowRecord(window, &record));

    SendMessageA(window, WM_COMMAND, IDM_PLUGIN_FIRST, 0); // the album half of the plug-in
    // The record is looked up again after each message rather than kept, since handling a command
    // may change where it lies.
    ASSERT_TRUE(FindImageWindowRecord(window, &record));
    EXPECT_FALSE(record->previousPicture);
    SendMessageA(window, WM_COMMAND, IDM_PICTURE_PLUGIN_FIRST, 0);
    ASSERT_TRUE(FindImageWindowRecord(window, &record));
    EXPECT_TRUE(record->previousPicture) << "the change can be undone";
    // Black inverted is white; one pixel is enough for a picture of one colour.
    EXPECT_EQ(RGB(255, 255, 255), picturetest::PixelOf(record->picture, 10, 10));

    // The order matters: the windows close while the plug-in is still loaded, then the library is
    // freed and the current directory moved, and only then can the folder be deleted.
    picturetest::CloseImageWindows();
    UnloadPluginMenu();
    SetCurrentDirectoryA(ZELMIO_TEST_BUILD_DIR);
    testkit::RemoveTree(folder);
}

} // namespace
