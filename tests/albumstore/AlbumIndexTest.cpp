// The album index: header versions, entries, the writer's golden bytes, reads of cut and old files,
// the conversion of old versions and the probes.
#include "AlbumStoreFixture.h"
#include "StringIds.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumIndexFormat.h"
#include "DamagedAlbums.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "Common.h"
#include <set>
#include <string.h>

// Builds album index files byte by byte and checks how they are parsed, read into album records,
// written back, converted from older versions and reported when damaged. The small builders make a
// header and entries that are joined into one string, which goes either straight to the parsers or
// onto disk in an album folder. The plain tests work on memory alone, while the fixture tests go
// through the files and the shared album records. There an album is usually written first, which
// takes its items away, and then read again or probed while closed. Message boxes are caught by a
// watcher, which must exist before the call that may show one.
static std::string HeaderBytes(const char* magic, int size, int frames)
{
    std::string h(size, '\0');
    // The magic is seven characters and its terminating zero, eight bytes in all, so a shorter
    // literal would be read past its end.
    memcpy(&h[0], magic, 8);
    memcpy(&h[8], &frames, 4);
    return h;
}

// Makes one entry: a length word, the record, then the thumbnail bytes. A null name leaves the
// record zeroed, which stands for an empty frame.
static std::string EntryBytes(const char* name, const std::string& thumb, uint32_t flags = 0)
{
    AlbumItemRecord record;
    memset(&record, 0, sizeof(record));
    if (name)
        FillRecord(&record, name);
    record.words[0] = flags;
    // A stale nonzero cell value, so that a reader which passed it on would be noticed; the cut
    // file test expects 0 after parsing.
    record.explorerCell = 0x12345678;
    record.thumbnail = thumb.empty() ? 0 : 0xDEADBEEF;
    // The length counts its own four bytes too: the head is 436, so a 100 byte thumbnail gives 536
    // and an empty frame 436. The next entry starts that far on.
    uint32_t length = (uint32_t)(ALBUM_INDEX_ENTRY_HEAD + thumb.size());
    std::string e((const char*)&length, 4);
    e.append((const char*)&record, sizeof(record));
    return e + thumb;
}

// The pointer is into the string's own buffer and lasts only as long as the string lives
// unchanged.
static const uint8_t* U8(const std::string& s)
{
    return (const uint8_t*)s.data();
}

TEST(AlbumIndexHeader, EveryVersionIsReadAtItsOwnSize)
{
    // The size belongs to the magic, not to the file: each file below is 4096 bytes long, yet an
    // MMalbum header must be reported as 140.
    struct {
        const char* magic;
        int size;
    } versions[] = {
        { "MMalbum", 140 }, { "MMalbu1", 144 }, { "MMalbu2", 256 }, { "MMalbu3", 1024 }, { "MMalbu4", 4096 }
    };
    for (auto& v : versions) {
        // bytes past the version's size are not its header and must come out zero
        std::string file = HeaderBytes(v.magic, 4096, 3);
        // For version 4 the length is 4096 - 4096 = 0 and nothing is filled.
        memset(&file[v.size], 0x55, 4096 - v.size);
        AlbumIndexHeader header;
        int size = 0;
        ASSERT_TRUE(ParseAlbumIndexHeader(U8(file), file.size(), &header, &size)) << v.magic;
        EXPECT_EQ(v.size, size);
        EXPECT_EQ(3, header.frameCount);
        // The first byte after the stored header must be zero. A full 4096 byte header has no such
        // byte inside the struct, so it is left out.
        if (v.size < 4096) {
            EXPECT_EQ(0, ((const uint8_t*)&header)[v.size]) << v.magic;
        }
    }
    std::string unknown = HeaderBytes("MMalbu9", 4096, 3);
    AlbumIndexHeader header;
    EXPECT_FALSE(ParseAlbumIndexHeader(U8(unknown), unknown.size(), &header, nullptr));
    // Five bytes cannot even hold the eight byte magic. The null size pointer shows that the
    // caller need not ask for the size.
    EXPECT_FALSE(ParseAlbumIndexHeader(U8(unknown), 5, &header, nullptr));
}

// The stored frame is multiplied by four on parsing, so 5 comes out as 20. The text is taken over
// as it is.
TEST(AlbumIndexHeader, VersionThreeBookmarksCountInQuarterFrames)
{
    std::string file = HeaderBytes("MMalbu3", 1024, 40);
    uint16_t frame = 5;
    // Bookmarks start at offset 152, and the frame is a 16 bit number after 30 bytes of text.
    memcpy(&file[152 + 30], &frame, 2);
    memcpy(&file[152], "mark", 4);
    AlbumIndexHeader header;
    ASSERT_TRUE(ParseAlbumIndexHeader(U8(file), file.size(), &header, nullptr));
    EXPECT_EQ(20, header.bookmarks[0].frame);
    EXPECT_STREQ("mark", header.bookmarks[0].text);
}

// Pins the place of the stored fields in the file. Most values differ from one another, so two
// swapped fields show up; a changed offset here means that existing index files would be misread.
TEST(AlbumIndexHeader, CurrentHeaderGoldenOffsets)
{
    AlbumRecord album;
    InitAlbumRecord(&album);
    album.frameCount = 24;
    lstrcpynA(album.title, "Trip", sizeof(album.title));
    album.coverStyle = 2;
    album.layoutType = 5;
    album.mountDesign = 6;
    album.thumbWidth = 200;
    album.windowRect = { 10, 20, 30, 40 };
    album.zoom = 150;
    album.reservedA = 0x0A0A0A0A;
    album.jpegq = 77;
    album.j2kq = 9;
    album.tc = 0x00112233;
    album.ndselr = 1;
    memset(album.reservedB, 0xBB, sizeof(album.reservedB));
    memcpy(album.reservedC, "reserved-text-C", 16);
    lstrcpynA(album.bookmarks[1].text, "b", 30);
    album.bookmarks[1].frame = 12;
    AlbumIndexHeader header;
    StoreAlbumHeaderFields(&album, &header);
    const uint8_t* b = (const uint8_t*)&header;
    // Copies the four bytes out, so the check goes by file offset alone and not by the struct's
    // member names.
    auto i32 = [&](int at) {
        int32_t v;
        memcpy(&v, b + at, 4);
        return v;
    };
    EXPECT_EQ(0, memcmp(b, "MMalbu4\0", 8));
    EXPECT_EQ(24, i32(8));
    EXPECT_STREQ("Trip", (const char*)b + 12);
    EXPECT_EQ(2, i32(140));
    EXPECT_EQ(5, i32(144));
    EXPECT_EQ(6, i32(148));
    // The second bookmark starts 34 bytes after the first, at 186, and its frame is at 186 + 30 =
    // 216.
    EXPECT_EQ('b', b[152 + 34]);
    EXPECT_EQ(12, b[152 + 34 + 30]);
    EXPECT_EQ(200, i32(492));
    EXPECT_EQ(10, i32(760));
    EXPECT_EQ(40, i32(772));
    EXPECT_EQ(150, i32(776));
    // This value and the others named in the trailing notes are not set by the test; they come
    // from the defaults of InitAlbumRecord or from the storing itself.
    EXPECT_EQ(1, i32(792)); // HideCurl
    EXPECT_EQ(0x0A0A0A0A, i32(796));
    EXPECT_EQ(1, i32(804)); // ThumbType
    EXPECT_EQ(0, i32(808));
    EXPECT_EQ(24, i32(816)); // AbmBkTtlF height
    EXPECT_EQ(12, i32(876)); // AbmTxtF height
    EXPECT_EQ(1, i32(960));  // layout lock
    // The first and last byte of reservedB: 964 to 1219 is 256 bytes, and the next field starts
    // right after them at 1220.
    EXPECT_EQ(0xBB, b[964]);
    EXPECT_EQ(0xBB, b[1219]);
    EXPECT_EQ(1, i32(1220)); // DspIco
    EXPECT_EQ(1, i32(1224)); // play music on open
    EXPECT_EQ(77, i32(1256));
    EXPECT_EQ(9, i32(1260));
    EXPECT_EQ(0x00112233, i32(1268));
    EXPECT_EQ(1, i32(1272));
    EXPECT_EQ(0, memcmp(b + 1276, "reserved-text-C", 16));
    // Bytes that no field fills must be written as zero, not as leftover memory; the same goes for
    // the gap from 936 to 943.
    for (int at = 1308; at < 4096; at++) {
        ASSERT_EQ(0, b[at]) << at;
    }
    for (int at = 936; at < 944; at++) {
        ASSERT_EQ(0, b[at]) << at;
    }
}

// One stored value and the loaded field to look at. The two member pointers are separate because a
// stored field can decide another one: a thumbWidth of 513 is seen in thumbHeight, and zoom in
// previousZoom.
struct ClampCase {
    int32_t AlbumIndexHeader::*field;
    int32_t stored;
    int AlbumRecord::*loaded;
    int expected;
};

// Values out of range are replaced by a default, not moved to the nearest limit: coverStyle 6
// becomes 0 although 5 is accepted. A bad thumbnail width replaces the height as well, so 513 by
// 100 loads with height 96.
TEST(AlbumIndexHeader, LoadRulesClampWhatTheShelfReads)
{
    const ClampCase cases[] = {
        { &AlbumIndexHeader::frameCount, 0, &AlbumRecord::frameCount, 8 },
        { &AlbumIndexHeader::frameCount, 40, &AlbumRecord::frameCount, 40 },
        { &AlbumIndexHeader::coverStyle, 6, &AlbumRecord::coverStyle, 0 },
        { &AlbumIndexHeader::coverStyle, 5, &AlbumRecord::coverStyle, 5 },
        { &AlbumIndexHeader::layoutType, -1, &AlbumRecord::layoutType, 7 },
        { &AlbumIndexHeader::layoutType, 8, &AlbumRecord::layoutType, 7 },
        { &AlbumIndexHeader::layoutType, 3, &AlbumRecord::layoutType, 3 },
        { &AlbumIndexHeader::mountDesign, 8, &AlbumRecord::mountDesign, 3 },
        { &AlbumIndexHeader::thumbWidth, 0, &AlbumRecord::thumbWidth, 136 },
        { &AlbumIndexHeader::thumbWidth, 513, &AlbumRecord::thumbHeight, 96 },
        { &AlbumIndexHeader::thumbWidth, 512, &AlbumRecord::thumbWidth, 512 },
        { &AlbumIndexHeader::j2kq, 0, &AlbumRecord::j2kq, 10 },
        { &AlbumIndexHeader::jpegq, 0, &AlbumRecord::jpegq, 32 },
        { &AlbumIndexHeader::jpegq, 60, &AlbumRecord::jpegq, 60 },
        { &AlbumIndexHeader::zoom, 120, &AlbumRecord::previousZoom, 120 },
    };
    for (const ClampCase& c : cases) {
        AlbumIndexHeader header;
        memset(&header, 0, sizeof(header));
        // Starts from acceptable sizes and frame count, so that the one field under test is what
        // changes the result. It is set after these and may overwrite them.
        header.thumbWidth = header.thumbHeight = 100;
        header.frameCount = 8;
        header.*c.field = c.stored;
        AlbumRecord album;
        memset(&album, 0, sizeof(album));
        // With -1 there is no program option for jpegq, so a stored 0 falls to 32 and a stored 60
        // is kept.
        LoadAlbumHeaderFields(&album, &header, -1);
        EXPECT_EQ(c.expected, album.*c.loaded) << "stored " << c.stored;
    }
    AlbumIndexHeader header;
    memset(&header, 0, sizeof(header));
    AlbumRecord album;
    LoadAlbumHeaderFields(&album, &header, 55);
    EXPECT_EQ(55, album.jpegq);                // the program option when set
    EXPECT_NE(0, album.AbmTxtF.lfFaceName[0]); // empty face names take the default fonts
    EXPECT_NE(0, album.AbmBkTtlF.lfFaceName[0]);
}

// The parser answers 1 when all stored frames were read, 2 when some whole entries were, and 0
// when there was none to read. The caller frees the image after 1 and 2.
TEST(AlbumIndexImage, ACutFileLoadsTheWholeEntriesBeforeTheCut)
{
    std::string file = HeaderBytes("MMalbu4", 4096, 10);
    // Each entry takes 436 + 100 = 536 bytes, so entry n starts at 4096 + n * 536.
    for (int i = 0; i < 10; i++)
        file += EntryBytes(("p" + std::to_string(i) + ".jpg").c_str(), std::string(100, (char)i));
    // That is 4096 + 2680 + 200 = 6976. Entry 5 starts at 6776 and would need bytes up to 7312, so
    // entries 0 to 4 are the whole ones.
    size_t cut = 4096 + 5 * 536 + 200; // in the middle of entry 5
    AlbumIndexImage image;
    EXPECT_EQ(2, ParseAlbumIndexImage(U8(file), cut, 1, &image));
    EXPECT_EQ(5, image.framesRead);
    EXPECT_STREQ("p4.jpg", image.records[4].name);
    EXPECT_EQ(0u, image.records[4].explorerCell); // never kept from a file
    EXPECT_EQ(100u, image.thumbSizes[4]);
    FreeAlbumIndexImage(&image);
    EXPECT_EQ(1, ParseAlbumIndexImage(U8(file), file.size(), 1, &image));
    EXPECT_EQ(10, image.framesRead);
    FreeAlbumIndexImage(&image);
    // an impossible length word ends the entries there
    std::string bad = file;
    // An entry cannot be shorter than its 436 byte head. Entries 0 to 2 stay readable, but without
    // a valid length the start of entry 4 is unknown, so reading stops there.
    uint32_t tiny = 12;
    memcpy(&bad[4096 + 3 * 536], &tiny, 4);
    EXPECT_EQ(2, ParseAlbumIndexImage(U8(bad), bad.size(), 1, &image));
    EXPECT_EQ(3, image.framesRead);
    FreeAlbumIndexImage(&image);
    // no readable record where records are expected
    EXPECT_EQ(0, ParseAlbumIndexImage(U8(file), 4096 + 100, 1, &image));
}

// The frame count comes from the file and must not size an allocation by itself: 0x7FFFFFFF frames
// of 436 bytes would be over 900 GB. One entry is there, so one is read and the result is 2, a
// part.
TEST(AlbumIndexImage, AHugeStoredFrameCountAllocatesOnlyWhatTheBytesHold)
{
    std::string file = HeaderBytes("MMalbu4", 4096, 0x7FFFFFFF) + EntryBytes("a.jpg", "xyz");
    AlbumIndexImage image;
    EXPECT_EQ(2, ParseAlbumIndexImage(U8(file), file.size(), 1, &image));
    EXPECT_EQ(1, image.framesRead);
    FreeAlbumIndexImage(&image);
}

// Adds nothing to the fixture; it gives the tests that work on real album folders a group name of
// their own.
class AlbumIndexFileTest : public AlbumStoreTest {};

// The size follows from the format: 4096 + 8 * 436 = 7584. An index without thumbnail bytes has
// exactly this size, which lets a closed album be recognized as empty.
TEST_F(AlbumIndexFileTest, EightEmptyFramesMakeA7584ByteIndexThatIsEmptyBySize)
{
    AlbumRecord* album = AddAlbum(8);
    ASSERT_NE(nullptr, album);
    EXPECT_EQ(7584u, ReadAll(AlbumFile(0, "MMalbum")).size());
    MakeEmptyFrames(album, 8, 4);
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    std::string file = ReadAll(AlbumFile(0, "MMalbum"));
    ASSERT_EQ(7584u, file.size());
    EXPECT_EQ(0, memcmp(file.data(), "MMalbu4", 8));
    uint32_t length;
    // The last of the eight entries, at 4096 + 3052 = 7148. Its length is just the head.
    memcpy(&length, &file[4096 + 436 * 7], 4);
    EXPECT_EQ(436u, length);
    // The write took the items away, so the two probes below have to answer from the file.
    EXPECT_EQ(nullptr, album->items);
    EXPECT_TRUE(IsAlbumEmpty(album));
    EXPECT_EQ(8, CountEmptyFrames(nullptr, album));
    EXPECT_FALSE(Exists(AlbumFile(0, "MMalbum.tmp")));
}

TEST_F(AlbumIndexFileTest, ThumbnailsAndRecordsComeBackAsWritten)
{
    AlbumRecord* album = AddAlbum(8);
    MakeEmptyFrames(album, 8, 4);
    PutItem(album, 0, "first.jpg", 300);
    PutItem(album, 6, "seventh.jpg", 9000);
    album->items[6].rotation = 90;
    // Bytes the program does not interpret must survive a write and a read unchanged.
    memset(album->items[6].reserved1, 0x31, sizeof(album->items[6].reserved1));
    // A window handle means nothing in a later run, so this one must come back as null.
    SetItemExplorerCell(&album->items[6], (HWND)(intptr_t)0x1234);
    // Copied before the write, since the items and their thumbnails are gone after it.
    std::string expect6((const char*)GetItemThumbnail(album, 6), 9000);
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    EXPECT_EQ(7584u + 300 + 9000, ReadAll(AlbumFile(0, "MMalbum")).size());
    EXPECT_FALSE(IsAlbumEmpty(album));
    EXPECT_EQ(6, CountEmptyFrames(nullptr, album));
    album->layoutType = LAYOUT_TYPE_OWN;
    // The items are loaded anew from the file, so what is compared below has passed through the
    // disk.
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    ASSERT_EQ(8, album->frameCount);
    EXPECT_STREQ("seventh.jpg", album->items[6].name);
    EXPECT_EQ(90, album->items[6].rotation);
    EXPECT_EQ(0x31, album->items[6].reserved1[29]);
    EXPECT_EQ(nullptr, GetItemExplorerCell(&album->items[6]));
    ASSERT_NE(nullptr, GetItemThumbnail(album, 6));
    EXPECT_EQ(expect6, std::string((const char*)GetItemThumbnail(album, 6), 9000));
    EXPECT_TRUE(IsItemFilled(album, 0));
    EXPECT_FALSE(IsItemFilled(album, 1));
    FreeAlbumItems(album);
}

// Files of the album folder that no item claims by the start of its name, in any case, are strays
// (the index among them: what becomes of strays is decided when they are adopted).
TEST_F(AlbumIndexFileTest, FilesNoItemClaimsAreKeptAsStrays)
{
    AlbumRecord* album = AddAlbum(8);
    MakeEmptyFrames(album, 8, 4);
    PutItem(album, 0, "Trip_01.jpg", 300);
    PutItem(album, 3, "\x8e\xca\x90\x5c.jpg", 300); // a name whose trail byte is 0x5C
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    // the store's own set-aside files are no strays: they stay where they are
    const char* files[] = { "Trip_01.jpg", "TRIP_01.TXT", "trip_01.wav", "Trip_02.jpg", "other.png",
                            "\x8e\xca\x90\x5c.txt", "\x8e\xca\x90\x5c\x82\xa0.jpg", "MMalbum.bad",
                            "PageCfg(1).bad", "other.png.BAD" };
    for (const char* name : files)
        ASSERT_TRUE(WriteAll(AlbumFile(0, name), "x"));
    album->layoutType = LAYOUT_TYPE_OWN;
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS | READ_INDEX_STRAYS));
    std::set<std::string> strays;
    // The strays lie in one flat buffer, MAX_PATH bytes for each name. The set makes the
    // comparison independent of the order in which the folder lists them.
    for (int k = 0; k < album->strayFileCount; k++)
        strays.insert(album->strayFiles + (size_t)k * MAX_PATH);
    EXPECT_EQ((std::set<std::string>{ "MMalbum", "Trip_02.jpg", "other.png" }), strays);
    FreeAlbumItems(album);
}

// Such items hold a marker in place of a thumbnail. Writing them would replace the stored
// thumbnails with nothing, so the write is refused and the file stays byte for byte the same.
TEST_F(AlbumIndexFileTest, ItemsReadWithoutThumbnailsAreNeverWritten)
{
    AlbumRecord* album = AddAlbum(8);
    MakeEmptyFrames(album, 8, 4);
    PutItem(album, 2, "x.jpg", 500);
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    std::string before = ReadAll(AlbumFile(0, "MMalbum"));
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_RECORDS));
    EXPECT_EQ((uint32_t)THUMB_NOT_LOADED, album->items[2].thumbnail);
    // The marker must not make the frame look empty, while asking for the thumbnail itself gives
    // null.
    EXPECT_TRUE(IsItemFilled(album, 2));
    EXPECT_EQ(nullptr, GetItemThumbnail(album, 2));
    EXPECT_FALSE(WriteAlbumIndex(album, 1, 0, 1));
    // The items are released even though the write was refused, so a caller cannot go on using
    // them after a false result.
    EXPECT_EQ(nullptr, album->items);
    EXPECT_EQ(before, ReadAll(AlbumFile(0, "MMalbum")));
}

// Reading a cut file lowers the album's frame count to what was read. The next write would lose
// the damaged original for good, so that file is first kept under the .bad name.
TEST_F(AlbumIndexFileTest, ACutIndexLoadsFiveOfTenAndIsKeptAsideAtTheNextWrite)
{
    AlbumRecord* album = AddAlbum(8);
    std::string file = HeaderBytes("MMalbu4", 4096, 10);
    for (int i = 0; i < 10; i++)
        file += EntryBytes(("p" + std::to_string(i) + ".jpg").c_str(), std::string(100, 'a'));
    // Leaves 300 bytes of entry 5, less than its 436 byte head.
    file.resize(4096 + 5 * 536 + 300);
    WriteAll(AlbumFile(0, "MMalbum"), file);
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    EXPECT_EQ(5, album->frameCount);
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    EXPECT_EQ(file, ReadAll(AlbumFile(0, "MMalbum.bad")));
    std::string now = ReadAll(AlbumFile(0, "MMalbum"));
    AlbumIndexImage image;
    // The new header says five frames, so the file now counts as whole: 1, not 2.
    EXPECT_EQ(1, ParseAlbumIndexImage(U8(now), now.size(), 1, &image));
    EXPECT_EQ(5, image.framesRead);
    FreeAlbumIndexImage(&image);
}

// Set aside, reported naming the album, and a fresh empty index made at once so that the book opens.
TEST_F(AlbumIndexFileTest, AnUnreadableIndexIsSetAsideReportedAndMadeAfresh)
{
    AlbumRecord* album = AddAlbum(8, "Summer");
    // Each of these leaves no whole entry: a header cut to 300 of 4096 or 600 of 1024 bytes, or a
    // whole header followed by 100 bytes where 436 are needed.
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "empty", std::string() },
        { "garbage", std::string(5000, 'z') },
        { "header only", HeaderBytes("MMalbu4", 4096, 4) + std::string(100, 'q') },
        { "cut inside its header", HeaderBytes("MMalbu4", 4096, 4).substr(0, 300) },
        { "old version cut inside its header", HeaderBytes("MMalbu3", 1024, 4).substr(0, 600) },
        { "magic alone", std::string("MMalbu4", 8) },
    };
    for (auto& c : cases) {
        MessageBoxWatcher boxes;
        WriteAll(AlbumFile(0, "MMalbum"), c.bytes);
        // Cleared so that the .bad file compared below comes from this round and not from the one
        // before.
        DeleteFileA(AlbumFile(0, "MMalbum.bad").c_str());
        ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS | READ_INDEX_STRAYS)) << c.what;
        // The fresh index is made from the album record, which still has its 8 frames and its
        // title; the stored count of 4 in some cases must not get through.
        EXPECT_EQ(8, album->frameCount) << c.what;
        EXPECT_STREQ("Summer", album->title) << c.what;
        EXPECT_EQ(c.bytes, ReadAll(AlbumFile(0, "MMalbum.bad"))) << c.what;
        EXPECT_EQ(7584u, ReadAll(AlbumFile(0, "MMalbum")).size()) << c.what;
        for (int k = 0; k < album->strayFileCount; k++)
            EXPECT_STRNE("MMalbum.bad", album->strayFiles + (size_t)k * MAX_PATH) << c.what;
        ASSERT_EQ(1u, boxes.Texts().size()) << c.what;
        EXPECT_TRUE(boxes.Saw(IDS_FILE_READ_FAILED)) << c.what;
        EXPECT_NE(std::string::npos, boxes.Texts()[0].find("Summer")) << c.what;
        FreeAlbumItems(album);
    }
}

TEST_F(AlbumIndexFileTest, AFailedWriteLeavesTheOldIndexAndSaysWhy)
{
    AlbumRecord* album = AddAlbum(8);
    std::string before = ReadAll(AlbumFile(0, "MMalbum"));
    {
        // the temporary file cannot be made: 1437
        MessageBoxWatcher boxes;
        // A folder under the temporary file's name keeps that file from being created, so the
        // write fails before the index is touched.
        CreateDirectoryA(AlbumFile(0, "MMalbum.tmp").c_str(), nullptr);
        MakeEmptyFrames(album, 8, 4);
        PutItem(album, 1, "a.jpg");
        EXPECT_FALSE(WriteAlbumIndex(album, 1, 0, 1));
        // After a failed write the items are gone too.
        EXPECT_EQ(nullptr, album->items);
        EXPECT_EQ(before, ReadAll(AlbumFile(0, "MMalbum")));
        ASSERT_EQ(1u, boxes.Texts().size());
        EXPECT_NE(std::string::npos, boxes.Texts()[0].find("MMalbum.tmp"));
        RemoveDirectoryA(AlbumFile(0, "MMalbum.tmp").c_str());
    }
    {
        // the written file cannot replace the index: 1609, old index kept
        MessageBoxWatcher boxes;
        std::string index = AlbumFile(0, "MMalbum");
        MoveFileA(index.c_str(), (index + ".keep").c_str());
        CreateDirectoryA(index.c_str(), nullptr);
        // The folder in the index's place is not empty, so it cannot simply be removed or
        // replaced. The temporary file was written by then and has to be deleted.
        WriteAll(index + "\\inside", "x");
        MakeEmptyFrames(album, 8, 4);
        EXPECT_FALSE(WriteAlbumIndex(album, 0, 0, 1));
        EXPECT_TRUE(boxes.Saw(IDS_FILE_WRITE_FAILED));
        EXPECT_TRUE(Exists(index + "\\inside"));
        EXPECT_FALSE(Exists(AlbumFile(0, "MMalbum.tmp")));
        FreeAlbumItems(album);
    }
}

// Version 3 entries are used as they are: the conversion call gives a current header in the buffer
// but leaves the file alone. The file becomes version 4 at the next write.
TEST_F(AlbumIndexFileTest, VersionThreeIsReadInPlaceAndRewrittenAsVersionFour)
{
    AlbumRecord* album = AddAlbum(8);
    std::string file = HeaderBytes("MMalbu3", 1024, 3);
    memcpy(&file[12], "old album", 9);
    uint16_t frame = 2;
    memcpy(&file[152], "b1", 2);
    memcpy(&file[152 + 30], &frame, 2);
    file += EntryBytes("one.jpg", "1111") + EntryBytes(nullptr, "") + EntryBytes("three.jpg", "333");
    WriteAll(AlbumFile(0, "MMalbum"), file);
    uint8_t buffer[4096];
    ASSERT_TRUE(ConvertLegacyAlbum(buffer, 0));
    AlbumIndexHeader* header = (AlbumIndexHeader*)buffer;
    // The buffer already has the frame in its new unit, 2 * 4 = 8.
    EXPECT_EQ(8, header->bookmarks[0].frame);
    EXPECT_EQ(file, ReadAll(AlbumFile(0, "MMalbum"))); // read in place, not converted
    AlbumRecord* a = GetAlbumRecord(0);
    LoadAlbumHeaderFields(a, header, -1);
    a->layoutType = LAYOUT_TYPE_OWN;
    ASSERT_TRUE(ReadAlbumIndex(a, READ_INDEX_THUMBNAILS));
    ASSERT_EQ(3, a->frameCount);
    EXPECT_STREQ("three.jpg", a->items[2].name);
    ASSERT_TRUE(WriteAlbumIndex(a, 1, 0, 1));
    std::string now = ReadAll(AlbumFile(0, "MMalbum"));
    EXPECT_EQ(0, memcmp(now.data(), "MMalbu4", 8));
    // Three heads plus the thumbnails of 4 and 3 bytes, after a header grown from 1024 to 4096.
    EXPECT_EQ(4096u + 3 * 436 + 4 + 3, now.size());
    AlbumIndexHeader again;
    ASSERT_TRUE(ParseAlbumIndexHeader(U8(now), now.size(), &again, nullptr));
    EXPECT_EQ(8, again.bookmarks[0].frame); // multiplied once, not again
    EXPECT_STREQ("old album", again.title);
    (void)album;
}

// Unlike version 3, the file is rewritten by the conversion call itself. Old memos and sounds are
// named by the frame's index, as 0.txt and 0.wav, and take the picture's name instead. The two
// flags in the record tell which of them a frame has.
TEST_F(AlbumIndexFileTest, OldVersionsAreConvertedAndTheirMemoAndSoundFilesRenamed)
{
    AlbumStoreTest::AddAlbum(8);
    std::string file = HeaderBytes("MMalbu2", 256, 3);
    file += EntryBytes("A.JPG", "aaaa", 1u << FRAME_FLAG_MEMO | 1u << FRAME_FLAG_SOUND);
    file += EntryBytes(nullptr, "");
    file += EntryBytes("C.JPG", "cc", 1u << FRAME_FLAG_MEMO);
    WriteAll(AlbumFile(0, "MMalbum"), file);
    WriteAll(AlbumFile(0, "A.JPG"), "pic a");
    WriteAll(AlbumFile(0, "0.txt"), "memo a");
    WriteAll(AlbumFile(0, "0.wav"), "sound a");
    WriteAll(AlbumFile(0, "C.JPG"), "pic c");
    WriteAll(AlbumFile(0, "2.txt"), "memo c");
    // A memo must share its picture's name, so when C.txt is taken the picture moves as well: both
    // become C(1), and the foreign file is left alone.
    WriteAll(AlbumFile(0, "C.txt"), "someone else's"); // the memo's new name is taken
    uint8_t buffer[4096];
    ASSERT_TRUE(ConvertLegacyAlbum(buffer, 0));
    EXPECT_EQ(0, memcmp(buffer, "MMalbu4", 8));
    EXPECT_EQ("memo a", ReadAll(AlbumFile(0, "A.txt")));
    EXPECT_EQ("sound a", ReadAll(AlbumFile(0, "A.wav")));
    EXPECT_EQ("someone else's", ReadAll(AlbumFile(0, "C.txt")));
    EXPECT_EQ("pic c", ReadAll(AlbumFile(0, "C(1).JPG")));
    EXPECT_EQ("memo c", ReadAll(AlbumFile(0, "C(1).txt")));
    std::string now = ReadAll(AlbumFile(0, "MMalbum"));
    ASSERT_EQ(4096u + 3 * 436 + 4 + 2, now.size());
    AlbumIndexImage image;
    ASSERT_EQ(1, ParseAlbumIndexImage(U8(now), now.size(), 1, &image));
    // The index has to follow the renamed picture, or the frame would point to a file that is
    // gone.
    EXPECT_STREQ("C(1).JPG", image.records[2].name);
    FreeAlbumIndexImage(&image);
}

// An index that is a folder, and items whose names lead out of the album folder, say so naming the
// album; the folder stays untouched and the items' records are kept as they are.
TEST_F(AlbumIndexFileTest, UnusableAlbumsSayWhatIsWrongByName)
{
    AlbumRecord* album = AddAlbum(8, "Hostile");
    {
        MessageBoxWatcher boxes;
        std::string index = AlbumFile(0, "MMalbum");
        ASSERT_TRUE(DeleteFileA(index.c_str()));
        ASSERT_TRUE(CreateDirectoryA(index.c_str(), nullptr));
        ASSERT_TRUE(WriteAll(index + "\\inside", "x"));
        EXPECT_FALSE(ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS | READ_INDEX_STRAYS));
        ASSERT_EQ(1u, boxes.Texts().size());
        char format[512], want[1024];
        // The expected text is built from the same string resource, so the check holds in any
        // language. wsprintfA writes at most 1024 bytes, the size of want.
        LoadProgramString(IDS_ALBUM_INDEX_NOT_A_FILE, format, sizeof(format));
        wsprintfA(want, format, "Hostile");
        EXPECT_EQ(std::string(want), boxes.Texts()[0]);
        EXPECT_EQ("x", ReadAll(index + "\\inside"));
        DeleteFileA((index + "\\inside").c_str());
        RemoveDirectoryA(index.c_str());
    }
    {
        std::string file = HeaderBytes("MMalbu4", 4096, 5);
        // Three of the five lead out: the parent path, the drive path and also the subfolder,
        // since a picture must lie directly in the album folder. The null is an empty frame and
        // does not count.
        const char* names[] = { "..\\..\\evil.jpg", "good.jpg", "C:\\x.jpg", "sub\\a.jpg", nullptr };
        for (const char* name : names)
            file += EntryBytes(name, name ? "thumb" : "");
        WriteAll(AlbumFile(0, "MMalbum"), file);
        WriteAll(AlbumFile(0, "good.jpg"), "pic");
        MessageBoxWatcher boxes;
        ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
        EXPECT_TRUE(boxes.Texts().empty()) << "only the album's opening tells";
        FreeAlbumItems(album);
        ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS | READ_INDEX_STRAYS));
        ASSERT_EQ(5, album->frameCount);
        EXPECT_STREQ("..\\..\\evil.jpg", album->items[0].name);
        char path[MAX_PATH];
        // The name is still in the record as stored, but no path is made from it, so the file
        // outside is never reached through this item.
        EXPECT_EQ(nullptr, GetItemPicturePath(album, 0, path));
        ASSERT_EQ(1u, boxes.Texts().size());
        char format[512], want[1024];
        LoadProgramString(IDS_ALBUM_NAMES_OUTSIDE, format, sizeof(format));
        wsprintfA(want, format, "Hostile", 3);
        EXPECT_EQ(std::string(want), boxes.Texts()[0]);
        FreeAlbumItems(album);
    }
}

// While the shelf loads, every damaged album goes into one message naming them all.
TEST_F(AlbumIndexFileTest, TheShelfsLoadTellsItsDamagedAlbumsInOneMessage)
{
    for (int n = 0; n < 4; n++)
        AddAlbum(8, ("Album " + std::to_string(n)).c_str());
    WriteAll(AlbumFile(0, "MMalbum"), "garbage");
    WriteAll(AlbumFile(2, "MMalbum"), "");
    WriteAll(AlbumFile(3, "MMalbum"), HeaderBytes("MMalbu9", 4096, 8));
    MessageBoxWatcher boxes;
    BeginDamagedAlbumReport();
    BeginDamagedAlbumReport(); // nested: the outer end tells
    uint8_t buffer[4096];
    for (int n = 0; n < 4; n++)
        ConvertLegacyAlbum(buffer, n);
    // Closes the inner report only. The names stay collected until the second end matches the
    // first begin.
    EndDamagedAlbumReport(nullptr);
    EXPECT_TRUE(boxes.Texts().empty());
    EndDamagedAlbumReport(nullptr);
    ASSERT_EQ(1u, boxes.Texts().size());
    const std::string text = boxes.Texts()[0];
    EXPECT_TRUE(boxes.Saw(IDS_FILE_READ_FAILED));
    for (int n : { 0, 2, 3 })
        EXPECT_TRUE(text.find("Album " + std::to_string(n)) != std::string::npos) << text;
    EXPECT_EQ(std::string::npos, text.find("Album 1"));
    for (int n : { 0, 2, 3 })
        EXPECT_TRUE(Exists(AlbumFile(n, "MMalbum.bad"))) << n;
    // with nothing damaged, the end says nothing
    BeginDamagedAlbumReport();
    EndDamagedAlbumReport(nullptr);
    // The watcher keeps its count, so 1 means that no further box was shown.
    EXPECT_EQ(1u, boxes.Texts().size());
}

// The part of text after "..." up to the line's end: how a long name was listed.
static std::string ListedEnd(const std::string& text)
{
    size_t at = text.find("...");
    // A name that was not shortened has no dots and gives an empty string.
    if (at == std::string::npos)
        return std::string();
    size_t end = text.find_first_of("\r\n", at);
    // The three dots are skipped at the front, hence the 3 taken off the length. Without a line
    // end the rest of the text is taken.
    return text.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
}

// An untitled album is told by its folder; a long folder keeps its end (the album's number), cut
// on a character boundary even where trail bytes are 0x5C. Listed, told at once, and unusable.
TEST_F(AlbumIndexFileTest, LongAlbumNamesKeepTheirEnd)
{
    std::string name = "C:\\";
    for (int k = 0; k < 70; k++)
        name += "\x95\x5c"; // a kanji whose trail byte is a backslash
    name += "\\albums\\7";
    // 131 is the 128 bytes kept at most plus the three dots; a shorter name could be shown whole.
    ASSERT_GT(name.size(), 131u);
    struct {
        const char* what;
        bool report;
        int stringId;
    } cases[] = {
        { "listed at the end of a report", true, 0 },
        { "told at once", false, 0 },
        { "unusable", false, IDS_ALBUM_NAMES_OUTSIDE },
    };
    for (auto& c : cases) {
        MessageBoxWatcher boxes;
        if (c.report)
            BeginDamagedAlbumReport();
        if (c.stringId)
            ReportUnusableAlbum(nullptr, name.c_str(), c.stringId, 2);
        else
            ReportDamagedAlbum(nullptr, name.c_str());
        if (c.report)
            EndDamagedAlbumReport(nullptr);
        ASSERT_EQ(1u, boxes.Texts().size()) << c.what;
        std::string listed = ListedEnd(boxes.Texts()[0]);
        // If the ending is not there, npos + 9 wraps around to 8, and the length check below fails
        // as it should.
        if (c.stringId) // the name ends where the format's text goes on
            listed = listed.substr(0, listed.find("\\albums\\7") + 9);
        ASSERT_GE(listed.size(), 9u) << c.what;
        EXPECT_LE(listed.size(), 128u) << c.what;
        ASSERT_EQ(0, name.compare(name.size() - listed.size(), listed.size(), listed)) << c.what;
        // the cut falls where a character starts
        size_t cut = name.size() - listed.size();
        const char* p = name.c_str();
        // Steps from the start of the name, because a single byte does not tell whether it is a
        // character or the second half of one.
        while ((size_t)(p - name.c_str()) < cut)
            p = StepDBCS(p);
        EXPECT_EQ(cut, (size_t)(p - name.c_str())) << c.what;
    }
    // a name that fits is told whole
    MessageBoxWatcher boxes;
    ReportDamagedAlbum(nullptr, "Summer");
    ASSERT_EQ(1u, boxes.Texts().size());
    EXPECT_EQ(std::string::npos, boxes.Texts()[0].find("..."));
    EXPECT_NE(std::string::npos, boxes.Texts()[0].find("\r\n  Summer"));
}

// On this path the file is only moved aside: the call returns false and no fresh index is made,
// unlike when ReadAlbumIndex meets an unreadable file.
TEST_F(AlbumIndexFileTest, AnUnknownMagicIsKeptAsideWhenTheShelfLoads)
{
    AddAlbum(8);
    MessageBoxWatcher boxes;
    std::string junk = "not an index at all";
    WriteAll(AlbumFile(0, "MMalbum"), junk);
    uint8_t buffer[4096];
    EXPECT_FALSE(ConvertLegacyAlbum(buffer, 0));
    EXPECT_FALSE(Exists(AlbumFile(0, "MMalbum")));
    EXPECT_EQ(junk, ReadAll(AlbumFile(0, "MMalbum.bad")));
    EXPECT_TRUE(boxes.Saw(IDS_FILE_READ_FAILED));
}

// The header is changed inside the existing file while the album is closed. Bytes that belong to
// no album field are carried over from the old header, and the entries from 4096 on are not
// touched.
TEST_F(AlbumIndexFileTest, HeaderRewriteKeepsEntriesAndUnownedBytes)
{
    AlbumRecord* album = AddAlbum(8);
    MakeEmptyFrames(album, 8, 4);
    PutItem(album, 3, "k.jpg", 77);
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    std::string before = ReadAll(AlbumFile(0, "MMalbum"));
    // Storing an album's fields into a header gives 0 at 808, so this value can only survive if
    // the old header is read first.
    before[808] = 0x42; // kept as read
    before[2000] = 0x43;
    WriteAll(AlbumFile(0, "MMalbum"), before);
    lstrcpynA(album->title, "renamed", sizeof(album->title));
    album->coverStyle = 4;
    ASSERT_TRUE(RewriteAlbumIndexHeader(nullptr, album));
    std::string after = ReadAll(AlbumFile(0, "MMalbum"));
    ASSERT_EQ(before.size(), after.size());
    EXPECT_STREQ("renamed", after.c_str() + 12);
    EXPECT_EQ(4, after[140]);
    EXPECT_EQ(0x42, after[808]);
    EXPECT_EQ(0x43, after[2000]);
    EXPECT_EQ(before.substr(4096), after.substr(4096));
}

// With no items loaded the name is looked up in the file. An empty frame and an index past the
// last frame both give null.
TEST_F(AlbumIndexFileTest, ClosedAlbumPicturePathsComeFromTheIndex)
{
    AlbumRecord* album = AddAlbum(8);
    MakeEmptyFrames(album, 8, 4);
    PutItem(album, 5, "five.jpg");
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    char path[MAX_PATH];
    ASSERT_NE(nullptr, GetItemPicturePath(album, 5, path));
    EXPECT_EQ(AlbumFile(0, "five.jpg"), path);
    EXPECT_EQ(nullptr, GetItemPicturePath(album, 4, path));
    EXPECT_EQ(nullptr, GetItemPicturePath(album, 8, path));
    std::string file = ReadAll(AlbumFile(0, "MMalbum"));
    // Turns MMalbu4 into MMalbu9. The entries are still in place, but without a known version they
    // must not be used.
    file[6] = '9'; // unknown magic
    WriteAll(AlbumFile(0, "MMalbum"), file);
    EXPECT_EQ(nullptr, GetItemPicturePath(album, 5, path));
    // An index that cannot be understood must not pass for an empty album.
    EXPECT_EQ(0, IsAlbumEmpty(album));
}
