// Item file paths in the album folder, disc item names, the BGM list and names that would leave the folder.
#include "AlbumStoreFixture.h"
#include "AlbumFolder.h"
#include "FolderListing.h"
#include "ProgramState.h"
#include <string.h>

// Checks how stored names and listed paths become file paths, and which of them are refused. The
// tests that need an album make it through the fixture, put files or records in place, then ask a
// lookup function and compare its path or its refusal. Files are made and deleted directly on disk
// between calls, so the order of steps within a test matters: the same question is asked before
// and after a change and must get a different answer.
class AlbumFolderTest : public AlbumStoreTest {};

TEST_F(AlbumFolderTest, SoundAndMemoLieBesideThePicture)
{
    // Thirteen albums, because index 12 is the last one made; the record is fetched only after the
    // loop.
    for (int i = 0; i < 13; i++)
        ASSERT_NE(nullptr, AddAlbum(8));
    AlbumRecord* album = GetAlbumRecord(12);
    MakeEmptyFrames(album, 8, 4);
    PutItem(album, 3, "IMG_0003.JPG");
    char path[MAX_PATH];
    // No .mid exists yet, so the answer falls to the .wav name. Once the .mid has been written,
    // the same call must pick it.
    GetItemSoundPath(album, 3, path);
    EXPECT_EQ(AlbumFile(12, "IMG_0003.wav"), path);
    WriteAll(AlbumFile(12, "IMG_0003.mid"), "tune");
    GetItemSoundPath(album, 3, path);
    EXPECT_EQ(0, lstrcmpiA(AlbumFile(12, "IMG_0003.mid").c_str(), path));
    GetItemMemoPath(album, 3, path);
    EXPECT_EQ(AlbumFile(12, "IMG_0003.txt"), path);
    GetItemMemoPath(album, 2, path); // an empty frame has none
    EXPECT_STREQ("", path);
}

// The quick comparison of item paths agrees with lstrcmpiA on plain, mixed-case and double-byte texts.
TEST(SameFileText, AgreesWithTheSystemsComparisonIgnoringCase)
{
    // The pair with brackets differs only in bit 0x20 ('[' is 5B, '{' is 7B; '@' is 40, '`' is
    // 60), so folding case by setting that bit on every byte would wrongly call it equal.
    const char* pairs[][2] = {
        { "C:\\a\\IMG_0001.JPG", "c:\\A\\img_0001.jpg" },
        { "C:\\a\\IMG_0001.JPG", "C:\\a\\IMG_0002.JPG" },
        { "C:\\a\\IMG_0001.JPG", "C:\\a\\IMG_0001.JPG2" },
        { "", "" },
        { "a", "" },
        { "[x]_@.jpg", "{x}_`.jpg" },
        { "co-op.jpg", "coop.jpg" },
        { "C:\\ソフト\\写真.jpg", "c:\\ソフト\\写真.JPG" },
        { "C:\\ソフト\\写真.jpg", "C:\\ソフト\\写貞.jpg" },
        { "C:\\ＡＢ\\x.jpg", "C:\\ａｂ\\X.JPG" },
        { "C:\\a\\ｶﾒﾗ.jpg", "C:\\A\\ｶﾒﾗ.JPG" },
    };
    // The expected value comes from lstrcmpiA at run time, so it follows the code page of the
    // machine. Both orders are tried, since equality must not depend on which text comes first.
    for (auto& p : pairs) {
        EXPECT_EQ(!lstrcmpiA(p[0], p[1]), SameFileText(p[0], p[1])) << p[0] << " / " << p[1];
        EXPECT_EQ(!lstrcmpiA(p[1], p[0]), SameFileText(p[1], p[0])) << p[1] << " / " << p[0];
    }
    // A fixed answer, which does not lean on lstrcmpiA.
    EXPECT_TRUE(SameFileText("C:\\ソフト\\写真.jpg", "c:\\ソフト\\写真.JPG"));
}

TEST_F(AlbumFolderTest, DiscItemsKeepTheirFilesUnderAMediumName)
{
    char out[MAX_PATH];
    // The number is written in hex and the source path follows with ':' and '\' turned into '_':
    // 1A2B and E:\PHOTO\A.JPG give 1A2BE__PHOTO_A.JPG.
    BuildMediumItemBase("C:\\albums\\0", 0x1A2B, "E:\\PHOTO\\A.JPG", out);
    ChangeFileExtension(out, "txt");
    EXPECT_STREQ("C:\\albums\\0\\1A2BE__PHOTO_A.txt", out);
    // a trail byte 0x5C of a double-byte character is not a folder separator
    BuildMediumItemBase("C:\\a", 0xF, "E:\\\x95\x5C.JPG", out);
    // 0xF gives a single F, without leading zeros.
    EXPECT_STREQ("C:\\a\\FE__\x95\x5C.JPG", out);
}

TEST_F(AlbumFolderTest, StoredNamesCannotLeaveTheAlbumFolder)
{
    AlbumRecord* album = AddAlbum(8);
    MakeEmptyFrames(album, 8, 4);
    // C:x.jpg has no separator but is relative to the current folder of drive C, and Windows also
    // takes '/' as a separator.
    const char* names[] = { "..\\..\\evil.jpg", "sub\\x.jpg", "C:x.jpg", "..", "a/b.jpg" };
    char path[MAX_PATH];
    for (const char* name : names) {
        FillRecord(&album->items[1], name);
        EXPECT_EQ(nullptr, GetItemPicturePath(album, 1, path)) << name;
    }
    // A plain name in the same slot is accepted, so the refusals above come from the names and not
    // from the item.
    FillRecord(&album->items[1], "fine.jpg");
    EXPECT_NE(nullptr, GetItemPicturePath(album, 1, path));
    album->items[2].kind = ITEM_KIND_LINKED; // a linked item keeps its full path
    lstrcpynA(album->items[2].name, "D:\\photos\\x.jpg", ITEM_NAME_SIZE);
    ASSERT_NE(nullptr, GetItemPicturePath(album, 2, path));
    EXPECT_STREQ("D:\\photos\\x.jpg", path);
    FreeAlbumItems(album);
}

TEST_F(AlbumFolderTest, TheBgmListEndsAtTheFirstMissingTune)
{
    AlbumRecord* album = AddAlbum(8);
    std::string source = root_ + "\\tune.mid";
    WriteAll(source, "MThd");
    // The same source is added five times, filling slots 0 to 4; a repeated tune is not refused.
    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(AddAlbumBgm(album, source.c_str())) << i;
    char path[MAX_PATH];
    ASSERT_TRUE(GetAlbumBgm(album, path, 2));
    std::string third = path;
    DeleteFileA(third.c_str());
    EXPECT_TRUE(GetAlbumBgm(album, path, 1));
    EXPECT_FALSE(GetAlbumBgm(album, path, 2)); // the key goes with it
    char value[MAX_PATH];
    // The default is empty, so a removed key reads back as an empty string.
    GetPrivateProfileStringA("BGM", "2", "", value, sizeof(value), AlbumFile(0, "_BGM_\\BGM.DAT").c_str());
    EXPECT_STREQ("", value);
    // The new tune lands in the freed slot 2, which makes slot 3 reachable without a gap before
    // it.
    ASSERT_TRUE(AddAlbumBgm(album, source.c_str()));
    EXPECT_TRUE(GetAlbumBgm(album, path, 2));
    // a listed name that points out of the folder is not a tune
    WritePrivateProfileStringA("BGM", "3", "..\\..\\MMalbum", AlbumFile(0, "_BGM_\\BGM.DAT").c_str());
    EXPECT_FALSE(GetAlbumBgm(album, path, 3));
}

TEST_F(AlbumFolderTest, LinkedPagesMustLieInsideTheHtmlFolder)
{
    AlbumRecord* album = AddAlbum(8);
    // CreateDirectoryA makes one level at a time, so the parent comes first.
    CreateDirectoryA(AlbumFile(0, "_HTML_").c_str(), nullptr);
    CreateDirectoryA(AlbumFile(0, "_HTML_\\set1").c_str(), nullptr);
    WriteAll(AlbumFile(0, "_HTML_\\set1\\index.htm"), "<html>");
    std::string url = root_ + "\\page.url";
    struct {
        const char* target;
        bool found;
    } cases[] = {
        { "file:set1/index.htm", true },        { "file:set1\\index.htm", true },
        { "file:..\\..\\MMalbum", false },      { "file:set1\\..\\..\\MMalbum", false },
        { "file:C:\\Windows\\win.ini", false }, { "http://example.invalid/", false },
    };
    // One shortcut file is rewritten for each case. The target set1\..\..\MMalbum goes one folder
    // down and two up, so it ends outside _HTML_ although it starts with a folder inside it.
    for (auto& c : cases) {
        WritePrivateProfileStringA("InternetShortcut", "URL", c.target, url.c_str());
        char out[MAX_PATH];
        EXPECT_EQ(c.found, GetLinkedHtmlFile(album, url.c_str(), out) == 1) << c.target;
    }
}
