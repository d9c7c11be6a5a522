// Files into albums as the options store them: converted to JPEG or JPEG 2000, linked files on
// removable discs with their disc names, moved into the album's link folder; and the order in
// which sounds and movies find a player.
#include "AlbumStoreFixture.h"
#include "AlbumStoreHost.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemPicture.h"
#include "FileKinds.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "TestKit.h"
#include <string.h>

namespace {

int FakeOpenAlbumWindow(HWND, AlbumRecord* album, int)
{
    return album->items || ReadAlbumIndex(album, 0, 1, 0);
}

class InsertMediaTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        AlbumStoreHost.OpenAlbumWindow = FakeOpenAlbumWindow;
        ProgramOptions.Link = 0;
        ProgramOptions.Jpeg = 0;
        ProgramOptions.JpegQuality = 20;
        ProgramOptions.j2kq = 20;
        ProgramState.WizardRunning = 0;
        ProgramState.DataFolder[0] = 0;
        src_ = root_ + "\\src";
        CreateDirectoryA(src_.c_str(), nullptr);
    }
    // A picture file of the format (COMMON's codes), with a transparent colour when asked.
    std::string Picture(const std::string& name, int format, COLORREF transparent = (COLORREF)-1)
    {
        std::string path = src_ + "\\" + name;
        void* dib = CreateDib(40, 30, 24, RGB(30, 160, 90));
        EXPECT_TRUE(dib && SaveImage(path.c_str(), dib, format, 20, transparent, 1)) << name;
        FreePtr(&dib);
        return path;
    }
    AlbumRecord* EmptyAlbum()
    {
        AlbumRecord* album = AddAlbum(8, "insert");
        MakeEmptyFrames(album, 8, 4);
        album->layoutLock = 1;
        EXPECT_TRUE(WriteAlbumIndex(album, 0, 0, 1));
        return album;
    }
    int Add(AlbumRecord* album, const std::string& file)
    {
        char path[MAX_PATH];
        lstrcpynA(path, file.c_str(), MAX_PATH);
        return AddFileToAlbum(nullptr, path, album, -1, 0, 0);
    }
    std::string src_;
};

bool IsJpegBytes(const std::string& b)
{
    return b.size() > 3 && (unsigned char)b[0] == 0xFF && (unsigned char)b[1] == 0xD8 && (unsigned char)b[2] == 0xFF;
}

bool IsJ2kBytes(const std::string& b)
{
    static const char box[] = { 0, 0, 0, 12, 'j', 'P', ' ', ' ' };
    static const unsigned char stream[] = { 0xFF, 0x4F, 0xFF, 0x51 };
    return (b.size() > 8 && !memcmp(b.data(), box, 8)) || (b.size() > 4 && !memcmp(b.data(), stream, 4));
}

FILETIME WriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

enum Bytes { BYTES_BMP, BYTES_PNG, BYTES_GIF, BYTES_JPEG, BYTES_J2K, BYTES_SOURCE };

TEST_F(InsertMediaTest, AddedPicturesAreStoredAsTheJpegOptionSays)
{
    struct Row {
        const char* name;
        int format;
        COLORREF transparent;
        int option; // Jpeg: 0 none, 1 JPEG, 2 JPEG 2000
        int link;
        const char* stored; // the record's name; "" for the source's full path
        int kind;
        Bytes bytes;
    } rows[] = {
        { "a.bmp", IMAGE_FORMAT_BMP, (COLORREF)-1, 0, 0, "a.bmp", IMAGE_FORMAT_BMP, BYTES_BMP },
        { "a.bmp", IMAGE_FORMAT_BMP, (COLORREF)-1, 1, 0, "a.jpg", IMAGE_FORMAT_JPEG, BYTES_JPEG },
        { "a.bmp", IMAGE_FORMAT_BMP, (COLORREF)-1, 2, 0, "a.jp2", IMAGE_FORMAT_J2K, BYTES_J2K },
        { "b.png", IMAGE_FORMAT_PNG, (COLORREF)-1, 1, 0, "b.jpg", IMAGE_FORMAT_JPEG, BYTES_JPEG },
        { "c.gif", IMAGE_FORMAT_GIF, (COLORREF)-1, 2, 0, "c.jp2", IMAGE_FORMAT_J2K, BYTES_J2K },
        // already of the family: the copy is the user's bytes
        { "d.jpg", IMAGE_FORMAT_JPEG, (COLORREF)-1, 1, 0, "d.jpg", IMAGE_FORMAT_JPEG, BYTES_SOURCE },
        { "d.jpg", IMAGE_FORMAT_JPEG, (COLORREF)-1, 2, 0, "d.jp2", IMAGE_FORMAT_J2K, BYTES_J2K },
        { "e.jp2", IMAGE_FORMAT_J2K, (COLORREF)-1, 2, 0, "e.jp2", IMAGE_FORMAT_J2K, BYTES_SOURCE },
        // a transparent colour would be lost in a JPEG
        { "f.gif", IMAGE_FORMAT_GIF, RGB(30, 160, 90), 1, 0, "f.gif", IMAGE_FORMAT_GIF, BYTES_SOURCE },
        { "g.png", IMAGE_FORMAT_PNG, RGB(30, 160, 90), 2, 0, "g.png", IMAGE_FORMAT_PNG, BYTES_SOURCE },
        // a linked file is the user's own and is never converted
        { "h.bmp", IMAGE_FORMAT_BMP, (COLORREF)-1, 1, 1, "", ITEM_KIND_LINKED, BYTES_SOURCE },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " option " + std::to_string(r.option));
        AlbumRecord* album = EmptyAlbum();
        std::string source = Picture(r.name, r.format, r.transparent);
        std::string before = ReadAll(source);
        FILETIME sourceTime = WriteTime(source);
        ProgramOptions.Jpeg = r.option;
        ProgramOptions.Link = r.link;
        ASSERT_EQ(1, Add(album, source));
        const AlbumItemRecord* item = &album->items[0];
        std::string stored = r.stored[0] ? AlbumFile(GetAlbumNumber(album), r.stored) : source;
        EXPECT_STREQ(r.stored[0] ? r.stored : source.c_str(), item->name);
        EXPECT_EQ(r.kind, item->kind);
        std::string bytes = ReadAll(stored);
        switch (r.bytes) {
        case BYTES_BMP: EXPECT_EQ("BM", bytes.substr(0, 2)); break;
        case BYTES_JPEG: EXPECT_TRUE(IsJpegBytes(bytes)); break;
        case BYTES_J2K: EXPECT_TRUE(IsJ2kBytes(bytes)); break;
        default: EXPECT_TRUE(bytes == before); break;
        }
        // the user's file is kept as it was; the album folder holds no copy in the old format
        EXPECT_TRUE(ReadAll(source) == before);
        if (r.stored[0] && strcmp(r.stored, r.name)) {
            EXPECT_FALSE(Exists(AlbumFile(GetAlbumNumber(album), r.name)));
        }
        // the converted file keeps the times of the file it replaced
        FILETIME storedTime = WriteTime(stored);
        EXPECT_EQ(0, CompareFileTime(&sourceTime, &storedTime));
        EXPECT_NE(nullptr, GetItemThumbnail(album, 0));
        ASSERT_EQ(1, DeleteAlbum(nullptr, GetAlbumNumber(album)));
        DeleteFileA(source.c_str());
    }
}

TEST_F(InsertMediaTest, AConvertedPictureNeverWritesOverAnotherItemsFile)
{
    AlbumRecord* album = EmptyAlbum();
    std::string jpeg = Picture("p.jpg", IMAGE_FORMAT_JPEG);
    std::string bmp = Picture("p.bmp", IMAGE_FORMAT_BMP);
    ProgramOptions.Jpeg = 1;
    ASSERT_EQ(1, Add(album, jpeg));
    std::string first = ReadAll(AlbumFile(GetAlbumNumber(album), "p.jpg"));
    ASSERT_EQ(1, Add(album, bmp));
    EXPECT_STREQ("p.jpg", album->items[0].name);
    EXPECT_STREQ("p(1).jpg", album->items[1].name);
    EXPECT_TRUE(first == ReadAll(AlbumFile(GetAlbumNumber(album), "p.jpg")));
    EXPECT_TRUE(IsJpegBytes(ReadAll(AlbumFile(GetAlbumNumber(album), "p(1).jpg"))));
    EXPECT_FALSE(Exists(AlbumFile(GetAlbumNumber(album), "p.bmp")));
}

} // namespace
