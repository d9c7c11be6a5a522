// The three searches: memo words, file names with extension, size and date filters, and
// byte-identical pictures in groups.
#include "AlbumStoreFixture.h"
#include "AlbumStoreHost.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumSearch.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "TestKit.h"
#include <string.h>

namespace {

// Each test lays out albums on disk, sets the global SearchState, runs one of the searches and
// reads the global SearchHits. The searches work from the stored index and the real files, so
// Album writes both before it hands back the record. HitNames turns the hit numbers back into
// names, which lets a test compare both the set and the order of the hits.
class AlbumSearchTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        ProgramOptions.TrashAbm = 0;
        // The values are positional and must follow the declaration order of the search state. A
        // size bound of -1 means no bound, which is also what the filter test sets again when
        // sizes should stop counting.
        SearchConditions fresh = { 0,  1,  nullptr, nullptr, 0, 0, { 2000, 1, 1 }, { 2030, 12, 31 },
                                   "", "", -1,      -1 };
        SearchState = fresh;
    }
    void TearDown() override
    {
        // The hits are global and outlive a test, so they are freed here while the album table
        // they refer to still exists.
        FreeSearchHits();
        AlbumStoreTest::TearDown();
    }
    // An album whose frames hold the given files with the given contents; its items let go.
    AlbumRecord* Album(const std::vector<std::pair<std::string, std::string>>& files)
    {
        // Eight frames are made whatever the length of the list, so a test can pass at most eight
        // files.
        AlbumRecord* album = AddAlbum(8, "search");
        MakeEmptyFrames(album, 8, 4);
        int n = GetAlbumNumber(album);
        for (size_t i = 0; i < files.size(); i++) {
            PutItem(album, (int)i, files[i].first.c_str());
            // PutItem has just written its own stock content to this file, so the wanted content
            // has to be written after it.
            WriteAll(AlbumFile(n, files[i].first.c_str()), files[i].second);
        }
        EXPECT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
        return GetAlbumRecord(n);
    }
    // Puts one word per line into SearchState. The search state keeps bare pointers into words_
    // and pointers_, so a second call invalidates the earlier words.
    void SetWords(std::string text)
    {
        words_ = text;
        // The added zero keeps the buffer from being empty, so &words_[0] is a writable character
        // even for SetWords("").
        words_.push_back(0);
        // One slot more than the word count keeps data() non-null when there are no words: the
        // count is then 0 and the vector holds one null.
        pointers_.assign(CountSearchWords(&words_[0]) + 1, nullptr);
        SearchState.wordCount = SplitSearchWords(&words_[0], pointers_.data());
        SearchState.words = pointers_.data();
    }
    // A hit holds an album number and an item number. The index is read again for each hit and the
    // items are let go afterwards, so the albums are as unloaded for the next search as they were
    // for this one.
    std::vector<std::string> HitNames()
    {
        std::vector<std::string> out;
        for (int k = 0; k < SearchHits.count; k++) {
            AlbumRecord* album = GetAlbumRecord(SearchHits.hits[k].album);
            EXPECT_TRUE(ReadAlbumIndex(album, READ_INDEX_RECORDS));
            out.push_back(album->items[SearchHits.hits[k].item].name);
            FreeAlbumItems(album);
        }
        return out;
    }
    // Backing storage for SearchState.words, kept in the fixture so that it lasts through every
    // search of the test.
    std::string words_;
    std::vector<char*> pointers_;
};

TEST(SearchWords, LinesAreWordsAndEmptyLinesAreDropped)
{
    // The text has three lines, the middle one empty, which leaves two words. The split takes a
    // writable string and gives back terminated words, so a literal would not do.
    std::string text = "sea\r\n\r\nmountain";
    EXPECT_EQ(2, CountSearchWords(text.c_str()));
    char* words[3] = {};
    EXPECT_EQ(2, SplitSearchWords(&text[0], words));
    EXPECT_STREQ("sea", words[0]);
    EXPECT_STREQ("mountain", words[1]);
    EXPECT_EQ(0, CountSearchWords(""));
}

TEST(SearchDates, ClampedAndTheEditedSideMovesOntoTheOther)
{
    // Side 1 means the from date was edited and side 2 the to date. Years are held to 1980..2030.
    // The first case shows that clamping comes before the comparison: 2031-01-01 becomes
    // 2030-01-01, which already lies before the to date. Compared unclamped, from would have moved
    // onto 2030-12-31.
    struct Case {
        SearchDate from, to;
        int side;
        SearchDate wantFrom, wantTo;
    } cases[] = {
        { { 2031, 1, 1 }, { 2030, 12, 31 }, 2, { 2030, 1, 1 }, { 2030, 12, 31 } },
        { { 1970, 0, 0 }, { 2040, 13, 32 }, 1, { 1980, 1, 1 }, { 2030, 12, 31 } },
        { { 2010, 6, 1 }, { 2009, 1, 1 }, 1, { 2010, 6, 1 }, { 2010, 6, 1 } }, // to moves onto from
        { { 2010, 6, 1 }, { 2009, 1, 1 }, 2, { 2009, 1, 1 }, { 2009, 1, 1 } }, // from moves onto to
    };
    for (const Case& c : cases) {
        // The dates are changed in place, so each case works on copies and keeps its expected
        // values apart.
        SearchDate from = c.from, to = c.to;
        NormaliseSearchDate(&from, &to, c.side);
        EXPECT_EQ(c.wantFrom.year, from.year);
        EXPECT_EQ(c.wantFrom.month, from.month);
        EXPECT_EQ(c.wantFrom.day, from.day);
        EXPECT_EQ(c.wantTo.year, to.year);
        EXPECT_EQ(c.wantTo.month, to.month);
        EXPECT_EQ(c.wantTo.day, to.day);
    }
}

TEST_F(AlbumSearchTest, MemoWordsInAnyOrAllModeAndNoWordsFindEveryPicture)
{
    AlbumRecord* album = Album({ { "both.jpg", "1" }, { "one.jpg", "2" }, { "none.jpg", "3" } });
    int n = GetAlbumNumber(album);
    // A memo is a text file beside the picture with the same base name. none.jpg gets no memo, so
    // it can match only when no words are asked for.
    WriteAll(AlbumFile(n, "both.txt"), "a sunny day at the beach, then the mountain");
    WriteAll(AlbumFile(n, "one.txt"), "only the beach");
    SetWords("beach\r\nmountain");
    SearchState.allWords = 1;
    ASSERT_EQ(1, RunTextSearch(nullptr, album));
    EXPECT_EQ((std::vector<std::string>{ "both.jpg" }), HitNames());
    // In any-word mode "beach" alone is enough, so one.jpg joins both.jpg, and the hits keep the
    // item order of the album.
    SearchState.allWords = 0;
    ASSERT_EQ(1, RunTextSearch(nullptr, GetAlbumRecord(n)));
    EXPECT_EQ((std::vector<std::string>{ "both.jpg", "one.jpg" }), HitNames());
    SetWords("");
    ASSERT_EQ(1, RunTextSearch(nullptr, GetAlbumRecord(n)));
    EXPECT_EQ(3, SearchHits.count) << "no words: every existing picture";
    EXPECT_EQ(nullptr, GetAlbumRecord(n)->items) << "an album read for the walk is let go";
}

TEST_F(AlbumSearchTest, FileNameExtensionSizeAndDateFilters)
{
    AlbumRecord* album = Album({ { "A.JPG", "" },
                                 { "A.jpeg", "" },
                                 { "Aext", "" },
                                 { "holiday.bmp", "" },
                                 { "exact.png", "" },
                                 { "over.png", "" },
                                 { "huge.png", "" } });
    int n = GetAlbumNumber(album);
    // Gives a file an exact length by moving the file pointer and setting the end there, so a size
    // above 4 GiB needs no buffer of that size. CREATE_ALWAYS first empties the file that Album
    // made.
    auto size = [&](const char* name, uint64_t bytes) {
        HANDLE h =
            CreateFileA(AlbumFile(n, name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        LARGE_INTEGER at;
        at.QuadPart = (LONGLONG)bytes;
        SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
        SetEndOfFile(h);
        CloseHandle(h);
    };
    // The size bounds count in KiB: 1048576 bytes are exactly 1024 KiB and still pass an upper
    // bound of 1024, while one byte more does not.
    size("exact.png", 1048576);
    size("over.png", 1048577);
    size("huge.png", (4ull << 30) + 1000); // its low 32 bits alone would pass
    // The list is split at semicolons and compared without regard to case, so A.JPG matches "jpg".
    // The whole extension has to match: A.jpeg stays out, and so does Aext, which has no dot.
    lstrcpyA(SearchState.extensions, "jpg;bmp");
    ASSERT_EQ(1, RunFileNameSearch(nullptr, album));
    EXPECT_EQ((std::vector<std::string>{ "A.JPG", "holiday.bmp" }), HitNames());

    // An empty list switches its filter off, so from here the name parts alone decide.
    SearchState.extensions[0] = 0;
    // A part may stand anywhere in the name: "day" is in holiday and "xact" in exact. The empty
    // part between the two semicolons has to be dropped, since an empty string is contained in
    // every name and would let all files through.
    lstrcpyA(SearchState.nameParts, "day;;xact");
    ASSERT_EQ(1, RunFileNameSearch(nullptr, GetAlbumRecord(n)));
    EXPECT_EQ((std::vector<std::string>{ "holiday.bmp", "exact.png" }), HitNames());

    SearchState.nameParts[0] = 0;
    lstrcpyA(SearchState.extensions, "png");
    SearchState.sizeFrom = 0;
    SearchState.sizeTo = 1024;
    ASSERT_EQ(1, RunFileNameSearch(nullptr, GetAlbumRecord(n)));
    EXPECT_EQ((std::vector<std::string>{ "exact.png" }), HitNames());

    // the date filter takes the local last write day, both ends included
    SearchState.sizeFrom = SearchState.sizeTo = -1;
    // A value above zero shows that the date of the file could be read, which the date filter
    // below depends on.
    int today = SearchDateValue(AlbumFile(n, "exact.png").c_str());
    ASSERT_GT(today, 0);
    SYSTEMTIME now;
    GetLocalTime(&now);
    SearchState.dateFilter = 1;
    // The files were written during this test, so a range that starts and ends today must hold
    // them. The extension list is still "png", which leaves three files.
    SearchState.from = SearchState.to = { now.wYear, (uint8_t)now.wMonth, (uint8_t)now.wDay };
    ASSERT_EQ(1, RunFileNameSearch(nullptr, GetAlbumRecord(n)));
    EXPECT_EQ(3, SearchHits.count);
    SearchState.from = SearchState.to = { 2099, 1, 1 };
    ASSERT_EQ(1, RunFileNameSearch(nullptr, GetAlbumRecord(n)));
    EXPECT_EQ(0, SearchHits.count);
}

// The walk lists each album folder once: a name held in another case is still the same file, a
// linked picture outside the folder is looked up where it lies, and a vanished one is passed over.
TEST_F(AlbumSearchTest, TheWalkFindsFilesByAnyCaseAndLinkedPicturesOutsideTheFolder)
{
    AlbumRecord* album = Album({ { "Mixed.JPG", "12345" }, { "gone.jpg", "x" } });
    int n = GetAlbumNumber(album);
    // Only the case of the name on disk changes. The index keeps "Mixed.JPG", and that spelling is
    // the one the hits report.
    ASSERT_TRUE(MoveFileA(AlbumFile(n, "Mixed.JPG").c_str(), AlbumFile(n, "mixed.jpg").c_str()));
    ASSERT_TRUE(DeleteFileA(AlbumFile(n, "gone.jpg").c_str()));
    std::string outside = root_ + "\\linked.jpg";
    WriteAll(outside, std::string(3000, 'l'));
    // Album let the items go when it wrote the index. They are loaded again with their thumbnails
    // before the third item is added, because the index is then written anew from the record.
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    PutItem(album, 2, outside.c_str());
    // The name of this item is a full path, and the linked kind makes the search look there and
    // not in the album folder.
    album->items[2].kind = ITEM_KIND_LINKED;
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    ASSERT_EQ(1, RunFileNameSearch(nullptr, GetAlbumRecord(n)));
    EXPECT_EQ((std::vector<std::string>{ "Mixed.JPG", outside }), HitNames());
    // the sizes come with the listing: 5 bytes and 3000 bytes
    SearchState.sizeFrom = 2;
    // The range 2 to 3 KiB is 2048 to 3072 bytes: 3000 fits, 5 does not. The next range ends at
    // 1024 bytes and turns the result round.
    SearchState.sizeTo = 3;
    ASSERT_EQ(1, RunFileNameSearch(nullptr, GetAlbumRecord(n)));
    EXPECT_EQ((std::vector<std::string>{ outside }), HitNames());
    SearchState.sizeFrom = 0;
    SearchState.sizeTo = 1;
    ASSERT_EQ(1, RunFileNameSearch(nullptr, GetAlbumRecord(n)));
    EXPECT_EQ((std::vector<std::string>{ "Mixed.JPG" }), HitNames());
}

TEST_F(AlbumSearchTest, IdenticalPicturesFormGroupsAndADifferenceInTheSecondBlockCounts)
{
    // 70000 bytes fill one block of 65536 and 4464 bytes of a second, so equality cannot be
    // settled from the first block.
    std::string base(70000, 'p');
    for (size_t k = 0; k < base.size(); k++)
        base[k] = (char)(k * 7 + k / 300);
    std::string differs = base;
    differs[65536] ^= 1; // byte 65,537: in the second 64 KiB block
    std::string pair(500, 'q');
    // late.jpg has the length of a.jpg, and other.jpg below has the length of the pair. Equal size
    // alone must therefore not put a file into a group.
    Album({ { "a.jpg", base }, { "late.jpg", differs }, { "b.jpg", base }, { "p1.jpg", pair } });
    Album({ { "c.jpg", base }, { "p2.jpg", pair }, { "other.jpg", std::string(500, 'r') } });
    SearchState.scope = 1;
    ASSERT_EQ(1, RunSamePictureSearch(nullptr, GetAlbumRecord(0)));
    // This has to be an assertion that stops the test, since the arrays below have room for
    // exactly five hits.
    ASSERT_EQ(5, SearchHits.count);
    int groups[5], albums[5];
    for (int k = 0; k < 5; k++)
        groups[k] = SearchHits.hits[k].group, albums[k] = SearchHits.hits[k].album;
    // Hits come group by group, and inside a group in album and item order. Groups are numbered
    // from 1 by their first member, so a.jpg opens group 1 and p1.jpg group 2. Files without a
    // twin do not appear.
    EXPECT_EQ((std::vector<std::string>{ "a.jpg", "b.jpg", "c.jpg", "p1.jpg", "p2.jpg" }), HitNames());
    EXPECT_EQ((std::vector<int>{ 1, 1, 1, 2, 2 }), std::vector<int>(groups, groups + 5));
    EXPECT_EQ((std::vector<int>{ 0, 0, 1, 0, 1 }), std::vector<int>(albums, albums + 5));

    // the block comparison itself sees the difference in the second block
    std::vector<char> bufferA(0x10000), bufferB(0x10000);
    EXPECT_FALSE(SameFileContents(AlbumFile(0, "a.jpg").c_str(), AlbumFile(0, "late.jpg").c_str(),
                                  base.size(), bufferA.data(), bufferB.data()));
    EXPECT_TRUE(SameFileContents(AlbumFile(0, "a.jpg").c_str(), AlbumFile(1, "c.jpg").c_str(), base.size(),
                                 bufferA.data(), bufferB.data()));

    // Scope 0 keeps the search to the album passed in, where scope 1 went through the whole table.
    // The twins of c.jpg and p2.jpg are both in the first album.
    SearchState.scope = 0;
    ASSERT_EQ(1, RunSamePictureSearch(nullptr, GetAlbumRecord(1)));
    EXPECT_EQ(0, SearchHits.count) << "the second album alone holds no pair";
}

// Files of one block are compared while their digest is taken: a group of three, and a file of the
// same length that differs in its last byte stays out.
TEST_F(AlbumSearchTest, SmallIdenticalPicturesGroupInWalkOrder)
{
    std::string one(3000, 's'), last = one;
    last[2999] = 't';
    // The altered content occurs twice as well, in x2 and x5, so it makes a second group. x4 from
    // the second album is listed before x2 from the first, because a group is kept together.
    Album({ { "x1.jpg", one }, { "x2.jpg", last }, { "x3.jpg", one } });
    Album({ { "x4.jpg", one }, { "x5.jpg", last } });
    SearchState.scope = 1;
    ASSERT_EQ(1, RunSamePictureSearch(nullptr, GetAlbumRecord(0)));
    EXPECT_EQ((std::vector<std::string>{ "x1.jpg", "x3.jpg", "x4.jpg", "x2.jpg", "x5.jpg" }), HitNames());
    std::vector<int> groups;
    for (int k = 0; k < SearchHits.count; k++)
        groups.push_back(SearchHits.hits[k].group);
    EXPECT_EQ((std::vector<int>{ 1, 1, 1, 2, 2 }), groups);
}

} // namespace
