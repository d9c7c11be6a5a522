// Album files and stored units: the running checksum, the unit writer and reader, the header readers,
// export against the stored offsets, import back byte for byte, and damaged and hostile files.
#include "AlbumStoreFixture.h"
#include "AlbumStoreHost.h"
#include "AlbumCovers.h"
#include "AlbumFileCovers.h"
#include "AlbumFileExport.h"
#include "AlbumFileImport.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumLock.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StoredFileUnits.h"
#include "StringIds.h"
#include "TestKit.h"
#include <string.h>
#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

// Reads a 32-bit value in the machine's byte order. The memcpy matters because offsets in an album
// file need not be multiples of four, for instance after an 18-byte separator. The caller makes
// sure that at + 4 lies within b.
uint32_t U32(const std::string& b, size_t at)
{
    uint32_t v = 0;
    memcpy(&v, b.data() + at, 4);
    return v;
}

// Overwrites four bytes in place; the string keeps its length, so later offsets stay valid.
void PutU32(std::string& b, size_t at, uint32_t v)
{
    memcpy(&b[at], &v, 4);
}

// Adds the bytes from from up to but not including to, as a reference independent of CalcCheckSum.
// Without the uint8_t cast a byte 0xFF would count as -1 where char is signed, instead of 255.
uint32_t ByteSum(const std::string& b, size_t from, size_t to)
{
    uint32_t sum = 0;
    for (size_t i = from; i < to; i++)
        sum += (uint8_t)b[i];
    return sum;
}

// A hostile file that still carries a right checksum, so the structural checks are what stops it.
void FixChecksum(std::string& b, size_t headerOffset = 0)
{
    // The checksum is the last four bytes and covers everything from headerOffset up to them.
    // Input too short to hold one is left alone.
    if (b.size() >= headerOffset + 4)
        PutU32(b, b.size() - 4, ByteSum(b, headerOffset, b.size() - 4));
}

// The same n and seed give the same bytes on each run, and different seeds tell the files of a
// test apart. The i >> 7 term keeps the pattern from repeating after 256 bytes: with seed 1, byte
// 0 is 131 and byte 256 is 133.
std::string Bytes(size_t n, unsigned seed)
{
    std::string s(n, 0);
    for (size_t i = 0; i < n; i++)
        s[i] = (char)(seed * 131 + i * 17 + (i >> 7));
    return s;
}

// The sum of "abc" is 97 + 98 + 99 = 294. Being a plain sum, it may be computed piece by piece,
// which is what lets a file be summed while it is written. The 99,999 split leaves a last piece of
// a single byte.
TEST(RunningChecksum, SumsBytesAndAddsOverAnySplit)
{
    EXPECT_EQ(294u, CalcCheckSum("abc", 3));
    EXPECT_EQ(0u, CalcCheckSum("", 0));
    std::string data = Bytes(100000, 3);
    uint32_t whole = CalcCheckSum(data.data(), data.size());
    EXPECT_EQ(ByteSum(data, 0, data.size()), whole);
    for (size_t piece : { (size_t)1, (size_t)7, (size_t)4096, (size_t)99999 }) {
        uint32_t sum = 0;
        for (size_t at = 0; at < data.size(); at += piece)
            sum += CalcCheckSum(data.data() + at, std::min(piece, data.size() - at));
        EXPECT_EQ(whole, sum) << piece;
    }
    std::string ff(20000000, (char)0xFF); // wraps past 2^32 only after 16.8 million bytes of 0xFF
    // 20,000,000 x 255 is 5,100,000,000, which leaves 805,032,704 after one wrap at 2^32.
    EXPECT_EQ((uint32_t)(20000000ull * 255), CalcCheckSum(ff.data(), ff.size()));
}

class StoredUnitTest : public AlbumStoreTest {
  protected:
    // Opened without sharing, so a test has to close the handle before it reads the file back by
    // its path.
    HANDLE Create(const std::string& path)
    {
        return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    }
};

// Each file becomes a 384-byte header followed by its bytes, and an empty file is a header alone.
// The order of the units is left open: they are collected in a map by path.
TEST_F(StoredUnitTest, WritesEveryFileOfTheTreeWithItsRelativePathAndReadsBack)
{
    std::string tree = root_ + "\\tree";
    CreateDirectoryA(tree.c_str(), nullptr);
    CreateDirectoryA((tree + "\\img").c_str(), nullptr);
    ASSERT_TRUE(WriteAll(tree + "\\top.txt", "hello"));
    ASSERT_TRUE(WriteAll(tree + "\\img\\a.bin", Bytes(1000, 1)));
    ASSERT_TRUE(WriteAll(tree + "\\empty.dat", ""));
    std::string container = root_ + "\\units.bin";
    HANDLE file = Create(container);
    uint32_t sum = 0;
    ASSERT_EQ(1, WriteFolderUnits(file, tree.c_str(), tree.c_str(), &sum));
    CloseHandle(file);
    std::string b = ReadAll(container);
    // Three headers, 5 bytes of hello, 1,000 of a.bin and none of empty.dat make 2,157.
    EXPECT_EQ(3 * 384u + 5 + 1000, b.size());
    // The sum takes in the headers as well as the contents.
    EXPECT_EQ(ByteSum(b, 0, b.size()), sum);

    file = CreateFileA(container.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    std::map<std::string, std::string> got;
    StoredFileUnitHeader h;
    // The loop ends when no full header can be read, here at the end of the file. The body has to
    // read exactly h.length bytes, or the next header would be looked for in the wrong place.
    while (ReadSerializedFileUnitHdr(file, &h) == 384) {
        std::string bytes(h.length, 0);
        ASSERT_TRUE(ReadWhole(file, &bytes[0], h.length));
        got[h.path] = bytes;
        FILETIME written = { h.written[0], h.written[1] };
        EXPECT_NE(0u, written.dwHighDateTime) << h.path;
    }
    CloseHandle(file);
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("hello", got["top.txt"]);
    EXPECT_EQ(Bytes(1000, 1), got["img\\a.bin"]);
    EXPECT_EQ("", got["empty.dat"]);
    // the fixed fields where a reader of another program looks for them
    size_t at = b.find("serializeedfileunit1top.txt");
    ASSERT_NE(std::string::npos, at);
    // The length follows the 20-byte magic and the 260-byte path, at 280. The last 84 of the 384
    // bytes are zero.
    EXPECT_EQ(5u, U32(b, at + 280));
    EXPECT_EQ(std::string(84, 0), b.substr(at + 300, 84));
}

// A folder that is empty or missing counts as success and writes nothing, and a null sum is
// accepted. The path field holds 260 bytes, so 259 characters and their terminator just fit and
// 260 characters are refused.
TEST_F(StoredUnitTest, EmptyAndMissingFoldersWriteNothingAndLongPathsStayTerminated)
{
    std::string container = root_ + "\\units.bin";
    HANDLE file = Create(container);
    CreateDirectoryA((root_ + "\\none").c_str(), nullptr);
    EXPECT_EQ(1, WriteFolderUnits(file, root_.c_str(), (root_ + "\\none").c_str(), nullptr));
    EXPECT_EQ(1, WriteFolderUnits(file, root_.c_str(), (root_ + "\\missing").c_str(), nullptr));
    EXPECT_EQ(0u, GetOpenFileSize(file));
    std::string relative(259, 'n');
    ASSERT_TRUE(WriteAll(root_ + "\\long.txt", "x"));
    EXPECT_EQ(1, WriteFileUnit(file, (root_ + "\\long.txt").c_str(), relative.c_str(), nullptr));
    EXPECT_EQ(0, WriteFileUnit(file, (root_ + "\\long.txt").c_str(), (relative + "n").c_str(), nullptr));
    CloseHandle(file);
    std::string b = ReadAll(container);
    // One header and one byte: the refused path left nothing in the file.
    ASSERT_EQ(385u, b.size());
    EXPECT_EQ(relative, b.substr(20, 259));
    EXPECT_EQ(0, b[279]);
}

// The refused forms are those that climb with .., name a drive, start at a root or a server, hold
// an empty or . component, or carry a colon as in a:stream. In the double-byte name the 0x5C is
// half of a character and must not be taken for a separator.
TEST_F(StoredUnitTest, UnitPathsLandOnlyUnderTheirFolder)
{
    std::string folder = root_ + "\\into";
    CreateDirectoryA(folder.c_str(), nullptr);
    const char sjisTrail[] = "\x95\x5c.txt"; // a name whose second byte is 0x5C
    struct {
        const char* path;
        bool ok;
    } cases[] = {
        { "a.txt", true },
        { "img\\a.jpg", true },
        { sjisTrail, true },
        { "..\\a.txt", false },
        { "img\\..\\..\\a", false },
        { "img/../../a", false },
        { "C:\\a.txt", false },
        { "C:a.txt", false },
        { "\\a.txt", false },
        { "/a.txt", false },
        { "\\\\server\\s\\a", false },
        { "", false },
        { "img\\\\a", false },
        { ".\\a", false },
        { "img\\..", false },
        { "a:stream", false },
    };
    for (auto& c : cases) {
        char out[MAX_PATH] = "";
        int ok = ResolveUnitTarget(folder.c_str(), c.path, out);
        EXPECT_EQ(c.ok, ok != 0) << c.path;
        if (ok) {
            // The comparison includes the backslash after the folder, so a neighbour such as into2
            // would not pass.
            EXPECT_EQ(0, _strnicmp(out, (folder + "\\").c_str(), folder.size() + 1)) << out;
        }
    }
}

// The last argument is the number of bytes left for the unit, so a length of 101 is refused where
// 100 remain. The accepted unit gets the first 10 bytes of the file, which shows that the two
// refused calls before it did not move the read position.
TEST_F(StoredUnitTest, RestoringRefusesLengthsPastTheEndAndPathsOutside)
{
    std::string folder = root_ + "\\into";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string container = root_ + "\\units.bin";
    ASSERT_TRUE(WriteAll(container, Bytes(100, 2)));
    HANDLE file = CreateFileA(container.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    StoredFileUnitHeader h = {};
    memcpy(h.magic, STORED_UNIT_MAGIC, 20);
    lstrcpyA(h.path, "ok.bin");
    h.length = 101;
    EXPECT_EQ(UNIT_REFUSED, RestoreUnitBytes(file, &h, folder.c_str(), 100));
    lstrcpyA(h.path, "..\\outside.bin");
    h.length = 10;
    EXPECT_EQ(UNIT_REFUSED, RestoreUnitBytes(file, &h, folder.c_str(), 100));
    EXPECT_FALSE(Exists(root_ + "\\outside.bin"));
    lstrcpyA(h.path, "sub\\ok.bin");
    EXPECT_EQ(UNIT_DONE, RestoreUnitBytes(file, &h, folder.c_str(), 100));
    CloseHandle(file);
    EXPECT_EQ(Bytes(100, 2).substr(0, 10), ReadAll(folder + "\\sub\\ok.bin"));
}

// ---- album files

class AlbumFileTest : public AlbumStoreTest {
  protected:
    // Each test starts from the same options and an output folder beside the albums, so that
    // exported files do not mix with the files of an album.
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        ProgramState.DataFolder[0] = 0;
        ProgramOptions.Link = 0;
        ProgramOptions.abmexe = 1;
        out_ = root_ + "\\out";
        CreateDirectoryA(out_.c_str(), nullptr);
    }
    std::string Folder(AlbumRecord* album)
    {
        char f[MAX_PATH] = "";
        GetAlbumFolder(album, f);
        return f;
    }
    // Three frames: a picture with a sound and a memo, an empty frame, a plain picture; covers, an
    // HTML folder with a sub-folder, an own page layout; settings off their defaults.
    AlbumRecord* SampleAlbum()
    {
        AlbumRecord* album = AddAlbum(3, "旅行アルバム");
        MakeEmptyFrames(album, 3, 4);
        std::string f = Folder(album);
        PutItem(album, 0, "p0.jpg", 200);
        PutItem(album, 2, "p2.jpg", 90);
        WriteAll(f + "\\p0.jpg", Bytes(3000, 10));
        WriteAll(f + "\\p2.jpg", Bytes(1500, 12));
        WriteAll(f + "\\p0.mp3", Bytes(700, 13));
        WriteAll(f + "\\p0.txt", "memo");
        ItemHasSound(album, 0);
        ItemHasMemo(album, 0);
        WriteAll(f + "\\@FrCvr@", Bytes(400, 20));
        WriteAll(f + "\\@BkCvr@", Bytes(300, 21));
        WriteAll(f + "\\@SpCvr@", Bytes(100, 22));
        CreateDirectoryA((f + "\\_HTML_").c_str(), nullptr);
        CreateDirectoryA((f + "\\_HTML_\\img").c_str(), nullptr);
        WriteAll(f + "\\_HTML_\\index.html", "<html></html>");
        WriteAll(f + "\\_HTML_\\img\\a.gif", Bytes(64, 30));
        WriteAll(f + "\\PageCfg", Bytes(9000, 40));
        album->layoutType = 7;
        album->layoutLock = 0;
        album->coverStyle = 2;
        album->mountDesign = 5;
        album->zoom = 130;
        album->PgngOrdr = 1;
        album->jpegq = 77;
        album->tc = RGB(1, 2, 3);
        album->items[2].rotation = 90;
        SetSrect(&album->items[2].frameSpec.frame, 10, 20, 300, 400);
        lstrcpyA(album->bookmarks[0].text, "しおり");
        album->bookmarks[0].frame = 2;
        // The index is written last, when frames, settings and bookmark have their final values.
        EXPECT_TRUE(WriteAlbumIndex(album, 0, 0, 1));
        return album;
    }
    // Exports without the dialog and returns the path as the call left it in the buffer. A failed
    // export is recorded, but the test goes on.
    std::string Export(AlbumRecord* album, const char* name)
    {
        char path[MAX_PATH];
        lstrcpyA(path, (out_ + "\\" + name).c_str());
        EXPECT_EQ(1, WriteAlbumFile(nullptr, path, album, 0, 0, 0));
        return path;
    }
    // A new empty album and the import into it; its number, or -1 when the import failed.
    int Import(const std::string& path)
    {
        AlbumRecord* target = AddAlbum(8, "target");
        // Taken before the import, while the new album is still the last in the table.
        int n = AlbumTable.count - 1;
        if (!ReadAlbumFile(nullptr, path.c_str(), target)) {
            // A failed import leaves its target in place, so it is removed here and the table goes
            // back to its former length.
            DeleteAlbum(nullptr, n);
            return -1;
        }
        return n;
    }
    // Every file of the tree, relative path -> bytes (the album index left out).
    std::map<std::string, std::string> Files(const std::string& folder, const std::string& prefix = "")
    {
        // Calls itself for sub-folders and puts their names before the file's, giving keys such as
        // _HTML_\img\a.gif. The index, MMalbum, is skipped at the top level alone, where prefix is
        // empty. A folder that cannot be listed gives an empty map.
        std::map<std::string, std::string> files;
        WIN32_FIND_DATAA e;
        HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &e);
        if (find == INVALID_HANDLE_VALUE)
            return files;
        do {
            std::string name = e.cFileName;
            if (name == "." || name == ".." || (prefix.empty() && name == "MMalbum"))
                continue;
            if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                for (auto& kv : Files(folder + "\\" + name, prefix + name + "\\"))
                    files[kv.first] = kv.second;
            } else {
                files[prefix + name] = ReadAll(folder + "\\" + name);
            }
        } while (FindNextFileA(find, &e));
        FindClose(find);
        return files;
    }
    std::string out_;
};

// Walks the whole file with a running offset: a 4,096-byte header, three frame entries, the
// covers, the HTML units, the page layout and the checksum. Each step moves on by the lengths just
// checked, so a wrong length makes the following checks fail too.
TEST_F(AlbumFileTest, ExportLaysOutHeaderEntriesSectionsAndChecksumAtTheirOffsets)
{
    AlbumRecord* album = SampleAlbum();
    std::string b = ReadAll(Export(album, "a.abm"));
    ASSERT_GT(b.size(), 4096u);
    EXPECT_EQ(std::string("EXalb12\0", 8), b.substr(0, 8));
    EXPECT_EQ(3u, U32(b, 8));
    EXPECT_EQ("旅行アルバム", std::string(b.c_str() + 12));
    EXPECT_EQ(2u, U32(b, 140));
    EXPECT_EQ(7u, U32(b, 400));
    EXPECT_EQ(5u, U32(b, 404));
    EXPECT_EQ("しおり", std::string(b.c_str() + 416));
    EXPECT_EQ(1u, U32(b, 756)); // the empty frame carries no data
    EXPECT_EQ(130u, U32(b, 760));
    EXPECT_EQ(1u, U32(b, 772));
    EXPECT_EQ(1u, U32(b, 1208)); // HTML section
    EXPECT_EQ(0u, U32(b, 1212)); // no music
    EXPECT_EQ(77u, U32(b, 1248));
    EXPECT_EQ((uint32_t)RGB(1, 2, 3), U32(b, 1260));

    // frame 0: thumbnail, picture, sound, memo
    size_t at = 4096;
    uint32_t pic = U32(b, at + 4), snd = U32(b, at + 8), memo = U32(b, at + 12), word = U32(b, at + 16);
    EXPECT_EQ(3000u, pic);
    EXPECT_EQ(700u, snd);
    EXPECT_EQ(4u, memo);
    EXPECT_EQ(200u + 436, word);
    // 452 + 200 + 3,000 + 700 + 4 = 4,356, so frame 1 starts at 4,096 + 4,356 = 8,452.
    EXPECT_EQ(452u + 200 + 3000 + 700 + 4, U32(b, at));
    EXPECT_EQ("p0.jpg", std::string(b.c_str() + at + 20 + 4));
    EXPECT_EQ("mp3", std::string(b.c_str() + at + 20 + 300));
    EXPECT_EQ(0u, U32(b, at + 20 + 280)); // medium id
    EXPECT_EQ(Bytes(3000, 10), b.substr(at + 452 + 200, 3000));
    EXPECT_EQ(Bytes(700, 13), b.substr(at + 452 + 200 + 3000, 700));
    EXPECT_EQ("memo", b.substr(at + 452 + 200 + 3700, 4));
    // frame 1: the empty frame, 452 bytes
    at += U32(b, at);
    EXPECT_EQ(452u, U32(b, at));
    EXPECT_EQ(436u, U32(b, at + 16));
    EXPECT_EQ(0u, U32(b, at + 4));
    // frame 2
    at += 452;
    EXPECT_EQ(452u + 90 + 1500, U32(b, at));
    at += U32(b, at);
    // covers: front, back, spine
    EXPECT_EQ(">>>bcrceparator<<<", b.substr(at, 18));
    at += 18;
    const size_t coverSizes[3] = { 400, 300, 100 };
    const unsigned coverSeeds[3] = { 20, 21, 22 };
    // A cover is stored as a 1 for present, its length and its bytes.
    for (int c = 0; c < 3; c++) {
        EXPECT_EQ(1u, U32(b, at));
        EXPECT_EQ(coverSizes[c], U32(b, at + 4));
        EXPECT_EQ(Bytes(coverSizes[c], coverSeeds[c]), b.substr(at + 8, coverSizes[c]));
        at += 8 + coverSizes[c];
    }
    EXPECT_EQ(">>>htmseparator<<<", b.substr(at, 18));
    at += 18;
    // Either unit may come first, since the step takes its length from the header at hand.
    for (int u = 0; u < 2; u++) {
        EXPECT_EQ("serializeedfileunit1", b.substr(at, 20));
        at += 384 + U32(b, at + 280);
    }
    EXPECT_EQ(">>>pgcfgseparator<<<", b.substr(at, 20));
    EXPECT_EQ(9000u, U32(b, at + 20));
    EXPECT_EQ(Bytes(9000, 40), b.substr(at + 24, 9000));
    at += 24 + 9000;
    // Nothing may be left between the layout's bytes and the four of the checksum.
    ASSERT_EQ(b.size(), at + 4);
    EXPECT_EQ(ByteSum(b, 0, at), U32(b, at));
}

// Exports the same album both ways and takes the executable apart. The stub comes from the test
// program's own resources, so its size is measured and not assumed.
TEST_F(AlbumFileTest, SelfRunningFileIsTheStubThenTheSeparatorThenTheAlbumData)
{
    AlbumRecord* album = SampleAlbum();
    std::string plain = ReadAll(Export(album, "a.abm"));
    std::string path = Export(album, "a.exe");
    std::string b = ReadAll(path);
    ASSERT_EQ(1, SaveRawResData(nullptr, "ABMSTUBEXE", (out_ + "\\stub.exe").c_str()));
    std::string stub = ReadAll(out_ + "\\stub.exe");
    ASSERT_GT(stub.size(), 1000u);
    EXPECT_EQ("MZ", stub.substr(0, 2));
    EXPECT_EQ(stub, b.substr(0, stub.size()));
    EXPECT_EQ("zelmio_abmstub_separator", b.substr(stub.size(), 24));
    EXPECT_EQ(plain, b.substr(stub.size() + 24)); // the same album data, its checksum without the stub
    std::vector<uint8_t> header(8192);
    int version = 0, damaged = 0;
    DWORD offset = 0;
    EXPECT_EQ(10, GetAlbumFileHeader(path.c_str(), header.data(), &version, nullptr, 1, &damaged, &offset));
    // The header reader reports where the album data begins, after the stub and the 24-byte
    // separator.
    EXPECT_EQ(stub.size() + 24, offset);
    EXPECT_EQ(0, damaged);
    // IsAlbumFile answers with a sign: positive for an album file, negative for a stub without
    // album data. A newer version gives 0, as a later test shows.
    EXPECT_GT(IsAlbumFile(path.c_str()), 0);
    EXPECT_LT(IsAlbumFile((out_ + "\\stub.exe").c_str()), 0);
}

// Goes there and back with both kinds of file and compares the files on disk, the album's
// settings, and each frame's record and thumbnail with those of the source.
TEST_F(AlbumFileTest, ImportGivesBackTheSameAlbumFileForFile)
{
    AlbumRecord* album = SampleAlbum();
    std::string source = Folder(album);
    std::map<std::string, std::string> before = Files(source);
    // A copy by value, so the comparison does not depend on a record pointer obtained before the
    // imports added albums.
    AlbumRecord original = *album;
    std::vector<AlbumItemRecord> records(album->items, album->items + 3);
    for (const char* name : { "a.abm", "a.exe" }) {
        std::string path = Export(GetAlbumRecord(0), name);
        int n = Import(path);
        ASSERT_GE(n, 0) << name;
        AlbumRecord* copy = GetAlbumRecord(n);
        EXPECT_EQ(before, Files(Folder(copy))) << name;
        EXPECT_STREQ(original.title, copy->title);
        EXPECT_EQ(original.coverStyle, copy->coverStyle);
        EXPECT_EQ(original.mountDesign, copy->mountDesign);
        EXPECT_EQ(original.zoom, copy->zoom);
        EXPECT_EQ(original.PgngOrdr, copy->PgngOrdr);
        EXPECT_EQ(original.jpegq, copy->jpegq);
        EXPECT_EQ(original.tc, copy->tc);
        EXPECT_EQ(0, memcmp(original.bookmarks, copy->bookmarks, sizeof(original.bookmarks)));
        // The import need not leave the items loaded, so they are read from the index when absent,
        // and the record is fetched again before use.
        ASSERT_TRUE(copy->items || ReadAlbumIndex(copy, READ_INDEX_THUMBNAILS));
        copy = GetAlbumRecord(n);
        ASSERT_EQ(3, copy->frameCount);
        for (int i = 0; i < 3; i++) {
            EXPECT_STREQ(records[i].name, copy->items[i].name) << i;
            EXPECT_EQ(records[i].kind, copy->items[i].kind) << i;
            EXPECT_EQ(records[i].words[0], copy->items[i].words[0]) << i;
            EXPECT_EQ(records[i].rotation, copy->items[i].rotation) << i;
            EXPECT_EQ(0, memcmp(&records[i].frameSpec, &copy->items[i].frameSpec, sizeof(FrameSpec))) << i;
            EXPECT_EQ(IsItemFilled(GetAlbumRecord(0), i), IsItemFilled(copy, i)) << i;
            void* a = GetItemThumbnail(GetAlbumRecord(0), i);
            void* t = GetItemThumbnail(copy, i);
            ASSERT_EQ(a != nullptr, t != nullptr) << i;
            // An empty frame has no thumbnail on either side; where there is one, it is compared
            // over the length of its memory block.
            if (a) {
                EXPECT_EQ(0, memcmp(a, t, GetPtrLen(a))) << i;
            }
        }
        FreeAlbumItems(copy);
    }
}

// A picture whose bytes hold a section separator and a unit after it: the sections are looked for
// after the frames, so nothing of the picture lands in an _HTML_ folder the album never had.
TEST_F(AlbumFileTest, ASeparatorInsideAPictureIsNoSection)
{
    AlbumRecord* album = AddAlbum(1, "sep");
    MakeEmptyFrames(album, 1, 1);
    std::string f = Folder(album);
    std::string page = root_ + "\\page";
    CreateDirectoryA(page.c_str(), nullptr);
    WriteAll(page + "\\evil.htm", "<html>from the picture</html>");
    std::string units = root_ + "\\units.bin";
    HANDLE file = CreateFileA(units.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_EQ(1, WriteFolderUnits(file, page.c_str(), page.c_str(), nullptr));
    CloseHandle(file);
    // What follows the separator is a complete, well-formed unit. A search for sections from the
    // start of the file would take it for a real HTML section.
    std::string picture = Bytes(2000, 5) + ALBUM_HTML_SEPARATOR + ReadAll(units) + Bytes(500, 6);
    PutItem(album, 0, "p0.jpg", 100);
    WriteAll(f + "\\p0.jpg", picture);
    ASSERT_TRUE(WriteAlbumIndex(album, 0, 0, 1));
    std::map<std::string, std::string> before = Files(f);
    int n = Import(Export(album, "sep.abm"));
    ASSERT_GE(n, 0);
    std::string copy = Folder(GetAlbumRecord(n));
    std::map<std::string, std::string> after = Files(copy);
    std::vector<std::string> names;
    for (auto& kv : after)
        names.push_back(kv.first);
    EXPECT_EQ(std::vector<std::string>{ "p0.jpg" }, names);
    EXPECT_TRUE(before == after);
    // The folder itself must be missing too, not just empty.
    EXPECT_EQ(0, CheckFileExistence((copy + "\\_HTML_").c_str()));
}

// Only sounds and memos that hold something travel: an empty recording and an empty memo stay
// behind, and a sound the frame is marked for that is gone does not stop the export.
TEST_F(AlbumFileTest, EmptyRecordingsAndMemosStayBehindAndAVanishedSoundIsPassedOver)
{
    AlbumRecord* album = SampleAlbum();
    std::string f = Folder(album);
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    WriteAll(f + "\\p2.wav", std::string((const char*)EmptyWavBytes, EMPTY_WAV_SIZE));
    WriteAll(f + "\\p2.txt", "");
    // The flag is set by hand and the sound file then deleted, so the saved index speaks of a
    // sound that is no longer on disk.
    SetFrameFlag(&album->items[0], FRAME_FLAG_SOUND, 1);
    ASSERT_TRUE(DeleteFileA((f + "\\p0.mp3").c_str()));
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    std::map<std::string, std::string> before = Files(f);
    std::string path = Export(GetAlbumRecord(0), "b.abm");
    int n = Import(path);
    ASSERT_GE(n, 0);
    std::map<std::string, std::string> after = Files(Folder(GetAlbumRecord(n)));
    // The two empty files are expected to stay behind; everything else has to match.
    before.erase("p2.wav");
    before.erase("p2.txt");
    EXPECT_EQ(before, after);
    EXPECT_EQ(0u, after.count("p0.mp3"));
    EXPECT_EQ("memo", after["p0.txt"]);
}

// The Password file travels as it stands, as a 1,024-byte block between the header and the first
// entry. That moves the entry from 4,096 to 5,120 and leaves its length unchanged.
TEST_F(AlbumFileTest, LockedAlbumTravelsWithItsPasswordDigest)
{
    AlbumRecord* album = SampleAlbum();
    AlbumPasswordBlock block;
    ASSERT_TRUE(BuildPasswordBlock(&block, "secret"));
    ASSERT_TRUE(WriteAll(Folder(album) + "\\Password", std::string((const char*)&block, sizeof(block))));
    std::string path = Export(album, "locked.abm");
    std::string b = ReadAll(path);
    EXPECT_EQ(std::string("EXlka12\0", 8), b.substr(0, 8));
    EXPECT_EQ(std::string((const char*)&block, sizeof(block)), b.substr(4096, 1024));
    EXPECT_EQ(452u + 200 + 3000 + 700 + 4, U32(b, 5120));
    EXPECT_EQ(std::string::npos, b.find("secret"));
    int n = Import(path);
    ASSERT_GE(n, 0);
    EXPECT_TRUE(IsAlbumLocked(GetAlbumRecord(n)));
    EXPECT_TRUE(CheckAlbumPassword(GetAlbumRecord(n), "secret"));
    // Passwords are case-sensitive.
    EXPECT_FALSE(CheckAlbumPassword(GetAlbumRecord(n), "Secret"));
    // decoding for a screen saver never locks the file
    char plain[MAX_PATH];
    lstrcpyA(plain, (out_ + "\\open.abm").c_str());
    // The last argument, 1, makes the plain file even though the album is locked.
    ASSERT_EQ(1, WriteAlbumFile(nullptr, plain, GetAlbumRecord(0), 0, 0, 1));
    EXPECT_EQ(std::string("EXalb12\0", 8), ReadAll(plain).substr(0, 8));
}

// The target already has pictures, so it is not overwritten: the table grows from one album to
// two, the imported one takes number 0 and the source moves to 1. Their files have to match.
TEST_F(AlbumFileTest, ImportIntoAFilledAlbumInsertsANewOneBeforeIt)
{
    AlbumRecord* album = SampleAlbum();
    std::string path = Export(album, "a.abm");
    ASSERT_EQ(1, ReadAlbumFile(nullptr, path.c_str(), GetAlbumRecord(0)));
    ASSERT_EQ(2, AlbumTable.count);
    EXPECT_STREQ("旅行アルバム", GetAlbumRecord(0)->title);
    EXPECT_EQ(Files(AlbumFolder(1)), Files(AlbumFolder(0)));
}

TEST_F(AlbumFileTest, AnAlbumWithoutFramesOrPicturesWritesNoFile)
{
    AlbumRecord* album = AddAlbum(8, "empty");
    MakeEmptyFrames(album, 8, 4);
    ASSERT_TRUE(WriteAlbumIndex(album, 0, 0, 1));
    char path[MAX_PATH];
    lstrcpyA(path, (out_ + "\\e.abm").c_str());
    ASSERT_EQ(1, WriteAlbumFile(nullptr, path, album, 0, 0, 0)); // eight entries without data
    // Header 4,096, eight bare entries 3,616, separator 18, four bytes for each of the three
    // absent covers and the checksum's 4: 7,746 bytes in all.
    EXPECT_EQ(4096u + 8 * 452 + 18 + 12 + 4, ReadAll(path).size());
    album->frameCount = 0;
    // With no frames the export returns 0, and the file that the call before left at this path is
    // gone as well.
    EXPECT_EQ(0, WriteAlbumFile(nullptr, path, album, 0, 0, 0));
    EXPECT_FALSE(Exists(path));
}

// ---- damaged and hostile files

class DamagedAlbumFileTest : public AlbumFileTest {
  protected:
    // Keeps the bytes of one good export in good_. The tests damage copies of it, so each case
    // starts from the same content.
    void SetUp() override
    {
        AlbumFileTest::SetUp();
        good_ = ReadAll(Export(SampleAlbum(), "good.abm"));
        ASSERT_FALSE(good_.empty());
    }
    // The file as given, imported into a new album: whether it went in; a refused one leaves the
    // shelf as it was and nothing under the scratch folder outside the albums and the output.
    bool TryImport(const std::string& bytes)
    {
        std::string path = out_ + "\\bad.abm";
        WriteAll(path, bytes);
        int before = AlbumTable.count;
        int n = Import(path);
        if (n < 0) {
            // Import takes its target away again on failure, so both the count and the folder of
            // that album number must be as if nothing had been added.
            EXPECT_EQ(before, AlbumTable.count);
            EXPECT_FALSE(Exists(AlbumFolder(before)));
        } else {
            // An accepted file is removed as well, so the table does not grow from one call to the
            // next.
            DeleteAlbum(nullptr, n);
        }
        EXPECT_FALSE(Exists(root_ + "\\evil.txt"));
        EXPECT_FALSE(Exists(albums_ + "\\evil.txt"));
        return n >= 0;
    }
    // Searches from the end, because the sections come after the frames and a picture could hold
    // the same bytes. A text that is not there gives npos, so callers look only for separators the
    // sample album is known to have.
    size_t Find(const std::string& text) { return good_.rfind(text); }
    std::string good_;
};

TEST_F(DamagedAlbumFileTest, ChecksumMismatchAsksAndNoRefusesTheFile)
{
    std::string bad = good_;
    // Byte 5,000 lies in the first picture, which starts at 4,096 + 452 + 200 = 4,748. The change
    // spoils the sum but none of the lengths, so the file can still be imported when the question
    // is answered with yes.
    bad[5000] ^= 0x40;
    {
        // In a block of its own, so that this watcher is gone before the one that answers yes is
        // set up.
        MessageBoxWatcher no(false);
        EXPECT_FALSE(TryImport(bad));
        EXPECT_TRUE(no.Saw(IDS_ALBUM_FILE_DAMAGED));
        EXPECT_TRUE(no.Saw(IDS_NOT_ALBUM_FILE));
    }
    MessageBoxWatcher yes(true);
    EXPECT_TRUE(TryImport(bad));
}

// Each case changes one field of the good file. Those built with withFix get a right checksum
// again, so they have to be stopped by the check of that field and not by the damage question.
TEST_F(DamagedAlbumFileTest, HostileFilesAreRefusedWithoutLeavingAnything)
{
    size_t html = Find(">>>htmseparator<<<") + 18;
    size_t entry0 = 4096;
    // Frame 2 comes after frame 0's 4,356 bytes and the empty frame's 452, at 8,904.
    size_t entry2 = 4096 + U32(good_, 4096) + 452;
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Takes b by value, so the caller can go on changing its own string for the next case.
    auto withFix = [&](const char* what, std::string b) {
        FixChecksum(b);
        cases.push_back({ what, b });
    };
    {
        std::string b = good_;
        // The whole 260-byte field is cleared first, so no tail of an earlier path stays behind
        // the new one.
        memset(&b[html + 20], 0, 260);
        memcpy(&b[html + 20], "..\\..\\..\\evil.txt", 17);
        withFix("unit path with ..", b);
        memset(&b[html + 20], 0, 260);
        lstrcpyA(&b[html + 20], (root_ + "\\evil.txt").c_str());
        withFix("absolute unit path", b);
        memset(&b[html + 20], 0, 260);
        memcpy(&b[html + 20], "\\evil.txt", 9);
        withFix("rooted unit path", b);
    }
    {
        std::string b = good_;
        // Still positive when read as a signed number, so a test for negative lengths alone would
        // let it through.
        PutU32(b, html + 280, 0x7FFFFFF0);
        withFix("unit length past the end", b);
    }
    {
        std::string b = good_;
        memset(&b[entry2 + 24], 0, 260);
        memcpy(&b[entry2 + 24], "..\\evil.txt", 11);
        withFix("picture name with ..", b);
    }
    {
        std::string b = good_;
        // In 32-bit arithmetic this length plus the entry's other 1,356 bytes wraps round to
        // 1,100, which looks small enough. The check has to hold without relying on such a sum.
        PutU32(b, entry0 + 4, 0xFFFFFF00);
        withFix("picture length past the end", b);
        b = good_;
        PutU32(b, entry0, 0x7FFFFFFF);
        withFix("entry total past the end", b);
        b = good_;
        // An entry takes at least 452 bytes; stepping on by 100 would put the next one inside this
        // one.
        PutU32(b, entry0, 100);
        withFix("entry total below its header", b);
    }
    {
        std::string b = good_;
        // At 452 bytes an entry, three million frames would need about 1.36 GB, far more than the
        // file holds.
        PutU32(b, 8, 3000000);
        withFix("frame count in the millions", b);
        b = good_;
        PutU32(b, 8, 0xFFFFFFFF);
        withFix("negative frame count", b);
    }
    {
        std::string b = good_;
        size_t covers = Find(">>>bcrceparator<<<") + 18;
        PutU32(b, covers + 4, 0xFFFFFFF0);
        withFix("cover length past the end", b);
    }
    {
        std::string b = good_;
        size_t layout = Find(">>>pgcfgseparator<<<") + 20;
        PutU32(b, layout, 0x10000000);
        withFix("layout length past the end", b);
    }
    cases.push_back({ "newer version", std::string("EXalb13\0", 8) + good_.substr(8) });
    cases.push_back({ "not an album file", std::string(5000, 'x') });
    cases.push_back({ "empty file", "" });
    // The cuts fall inside the magic, one byte short of a full header, inside the first entry's
    // leading values, and inside the first picture.
    for (size_t cut : { (size_t)7, (size_t)4095, (size_t)4100, (size_t)6000 })
        cases.push_back({ "cut short", good_.substr(0, cut) });
    MessageBoxWatcher boxes(false);
    for (auto& c : cases)
        EXPECT_FALSE(TryImport(c.bytes)) << c.what;
    EXPECT_TRUE(boxes.Saw(IDS_ALBUM_FILE_UNSAFE));
    std::string newer = out_ + "\\newer.abm";
    WriteAll(newer, std::string("EXalb13\0", 8) + good_.substr(8));
    EXPECT_EQ(0, IsAlbumFile(newer.c_str()));
    EXPECT_EQ(-1, IsAlbumFile((out_ + "\\nothing.abm").c_str()));
}

// Seeded mutations of a good file, each with its checksum made right again: the reader either
// imports or refuses, never writes outside the album and never leaves a partial album behind.
TEST_F(DamagedAlbumFileTest, FuzzedFilesNeverEscapeOrLeaveAPartialAlbum)
{
    // The fixed seed makes the same files on each run, so a round number that failed leads back to
    // its input.
    std::mt19937 random(29);
    // Answers yes, so the damage question does not end the import of the cut files before their
    // structure is looked at.
    MessageBoxWatcher boxes(true);
    for (int round = 0; round < 60; round++) {
        std::string b = good_;
        // The four kinds take turns, 15 rounds each: flipped bits, a cut end, a random 32-bit
        // value, and a path character changed.
        int kind = round % 4;
        if (kind == 0) {
            for (int k = 0; k < 8; k++)
                b[random() % (b.size() - 4)] ^= (char)(1 << (random() % 8));
        } else if (kind == 1) {
            // Keeps the whole header and cuts somewhere behind it. The old checksum is lost with
            // the end, so none is written for this kind.
            b.resize(4096 + random() % (b.size() - 4096));
        } else if (kind == 2) {
            // Picks a place at a multiple of four from the end of the header on. The value ends
            // before the checksum, which FixChecksum then writes anew.
            size_t at = 4096 + (random() % ((b.size() - 4100) / 4)) * 4;
            PutU32(b, at, (uint32_t)random());
        } else {
            // Lands in the first 40 bytes of the first unit's path, which starts 20 bytes into the
            // unit.
            size_t at = Find(">>>htmseparator<<<") + 18 + 20 + random() % 40;
            b[at] = "\\.:/"[random() % 4];
        }
        if (kind != 1)
            FixChecksum(b);
        TryImport(b);
        // Stops at the first failing round and names it, since later rounds would run on whatever
        // it left behind.
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            break;
        }
    }
    // the readers of COMMON on the same inputs
    std::vector<uint8_t> header(8192);
    for (int round = 0; round < 200; round++) {
        // Keeps 4,096 to 6,095 bytes, less than the sample's three frames take, so the header
        // reader has to report failure each time.
        std::string b = good_.substr(0, 4096 + random() % 2000);
        b[random() % b.size()] ^= (char)(1 << (random() % 8));
        std::string path = out_ + "\\fuzz.abm";
        WriteAll(path, b);
        int version = 0, damaged = 0;
        DWORD offset = 0;
        int ok = GetAlbumFileHeader(path.c_str(), header.data(), &version, nullptr, 1, &damaged, &offset);
        EXPECT_EQ(0, ok); // cut short: never a whole file
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        StoredFileUnitHeader unit;
        // Reads a unit header from a random place. It may well fail, but a header that is accepted
        // must have a terminated path, since callers use it as a C string.
        SetFilePosition(file, random() % b.size());
        if (ReadSerializedFileUnitHdr(file, &unit)) {
            EXPECT_TRUE(memchr(unit.path, 0, sizeof(unit.path)));
        }
        CloseHandle(file);
    }
}

} // namespace

namespace {

// Reads a pixel of a 24-bit bitmap whose pixels directly follow the header. Rows are padded to a
// multiple of four bytes: 90 pixels take 270 and occupy 272. A positive height means that the
// bottom row comes first, so y = 30 of 60 is row 29. The bytes are in the order blue, green, red.
COLORREF PixelAt(const void* dib, int x, int y)
{
    const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)dib;
    int stride = ((bi->biWidth * 3 + 3) & ~3);
    int row = bi->biHeight > 0 ? bi->biHeight - 1 - y : y;
    const uint8_t* p = (const uint8_t*)dib + bi->biSize + (size_t)row * stride + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

class AlbumFileCoversTest : public AlbumFileTest {
  protected:
    // Puts a real one-coloured bitmap in place of a cover file, since SampleAlbum fills the covers
    // with bytes that are no image. The existing file is replaced.
    void Cover(AlbumRecord* album, const char* name, int w, int h, COLORREF colour)
    {
        std::string temp = out_ + "\\cover.bmp";
        void* dib = CreateDib(w, h, 24, colour);
        ASSERT_TRUE(dib && SaveDib(temp.c_str(), dib));
        FreePtr(&dib);
        ASSERT_TRUE(
            MoveFileExA(temp.c_str(), (Folder(album) + "\\" + name).c_str(), MOVEFILE_REPLACE_EXISTING));
    }
};

// Spine and back are scaled to the front's height of 60, so the 10 x 30 spine becomes 20 x 60.
// Paging left to right puts the back at 0 to 29, the spine at 30 to 49 and the front at 50 to 89;
// the other direction has the front at 0 to 39, the spine at 40 to 59 and the back after it. One
// pixel is taken from each.
TEST_F(AlbumFileCoversTest, ComposesTheThreeCoversAtTheFrontsHeight)
{
    AlbumRecord* album = SampleAlbum();
    Cover(album, "@FrCvr@", 40, 60, RGB(255, 0, 0));
    Cover(album, "@BkCvr@", 30, 60, RGB(0, 255, 0));
    Cover(album, "@SpCvr@", 10, 30, RGB(0, 0, 255));
    for (int rightToLeft = 0; rightToLeft < 2; rightToLeft++) {
        GetAlbumRecord(0)->PgngOrdr = rightToLeft;
        std::string path = Export(GetAlbumRecord(0), rightToLeft ? "r.exe" : "l.abm");
        std::vector<uint8_t> header(4096);
        // Starts at -1, so the 0 checked below must have been written by the call.
        int locked = -1;
        void* dib = ReadAlbumFileCovers(path.c_str(), &locked, header.data());
        ASSERT_TRUE(dib) << rightToLeft;
        EXPECT_EQ(0, locked);
        EXPECT_STREQ("旅行アルバム", (const char*)header.data() + 12);
        SIZE size;
        ASSERT_TRUE(GetDibSize(dib, &size));
        EXPECT_EQ(90, size.cx); // 40 + 60 * 10 / 30 + 60 * 30 / 60
        EXPECT_EQ(60, size.cy);
        COLORREF left = rightToLeft ? RGB(255, 0, 0) : RGB(0, 255, 0);
        COLORREF right = rightToLeft ? RGB(0, 255, 0) : RGB(255, 0, 0);
        EXPECT_EQ(left, PixelAt(dib, 5, 30));
        EXPECT_EQ(RGB(0, 0, 255), PixelAt(dib, rightToLeft ? 50 : 40, 30));
        EXPECT_EQ(right, PixelAt(dib, 85, 30));
        FreePtr(&dib);
    }
    MessageBoxWatcher boxes;
    std::string junk = out_ + "\\junk.abm";
    WriteAll(junk, std::string(6000, 'j'));
    // Both output pointers may be null. A file that is no album gives a null result and a message.
    EXPECT_EQ(nullptr, ReadAlbumFileCovers(junk.c_str(), nullptr, nullptr));
    EXPECT_TRUE(boxes.Saw(IDS_NOT_ALBUM_FILE));
}

} // namespace
