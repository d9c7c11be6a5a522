// Files into albums and items between frames: adding and the insertion job, copying with the
// companions, the trash album, renaming, bookmarks and tag files, file kinds.
#include "AlbumStoreFixture.h"
#include "AlbumStoreHost.h"
#include "AlbumBookmarks.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemFiles.h"
#include "AlbumItemMoves.h"
#include "AlbumLock.h"
#include "CommonKeyFiles.h"
#include "AlbumTagFile.h"
#include "AlbumThumbnailKinds.h"
#include "CommonMemory.h"
#include "FileKinds.h"
#include "PageLayoutFile.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TestKit.h"
#include <string.h>

namespace {

// The album window as far as the store needs it: opening only loads the index.
int FakeOpenAlbumWindow(HWND, AlbumRecord* album, int)
{
    // An album whose items are already in memory counts as open and is not read again, so a test's
    // unsaved changes to its records survive the call; otherwise the result is that of reading the
    // index.
    return album->items || ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
}

// Shared ground for the tests below: a folder of user files outside the albums, real pictures in
// it, and albums of eight frames whose index is on disk before a test acts on them.
class AlbumFilesTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        // The base set-up has to run first, because root_ is used further down to build src_.
        AlbumStoreTest::SetUp();
        AlbumStoreHost.OpenAlbumWindow = FakeOpenAlbumWindow;
        // Options and program state are globals that outlive a test. One test sets TrashAbm to 1
        // and another fills DataFolder, so the values are put back here, or the outcome would
        // depend on the order in which tests run.
        ProgramOptions.Link = 0;
        ProgramOptions.TrashAbm = 0;
        ProgramOptions.TrashFolder = 0;
        ProgramOptions.Jpeg = 0;
        ProgramState.WizardRunning = 0;
        ProgramState.DataFolder[0] = 0;
        src_ = root_ + "\\src";
        CreateDirectoryA(src_.c_str(), nullptr);
    }
    // A real picture file of w x h pixels.
    std::string Picture(const std::string& folder, const std::string& name, int w = 64, int h = 48,
                        COLORREF colour = RGB(200, 80, 40))
    {
        std::string path = folder + "\\" + name;
        void* dib = CreateDib(w, h, 24, colour);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns a string. After a failure the path still goes back to the caller,
        // and the test is marked as failed.
        EXPECT_TRUE(dib && SaveDib(path.c_str(), dib));
        FreePtr(&dib);
        return path;
    }
    // An album of 8 frames on two spreads, index on disk.
    AlbumRecord* EightFrames(int filled)
    {
        AlbumRecord* album = AddAlbum(8, "files");
        // Four frames to a spread, so frames 0 to 3 lie on the first spread and 4 to 7 on the
        // second. Growth and page numbers in the tests below follow from this.
        MakeEmptyFrames(album, 8, 4);
        for (int i = 0; i < filled; i++)
            PutItem(album, i, ("old" + std::to_string(i) + ".bmp").c_str());
        album->layoutLock = 1;
        // Written after the items and the lock are set, so that code which reads the index afresh
        // finds the same album as the one in memory.
        EXPECT_TRUE(WriteAlbumIndex(album, 0, 0, 1));
        return album;
    }
    // Every filled record names a file that exists.
    void ExpectRecordsOnDisk(AlbumRecord* album)
    {
        char path[MAX_PATH];
        for (int i = 0; i < album->frameCount; i++)
            if (album->items[i].name[0]) {
                // An ASSERT in a helper ends the helper and not the calling test. It keeps an
                // unfilled path from being checked on the next line.
                ASSERT_TRUE(GetItemPicturePath(album, i, path)) << i;
                EXPECT_EQ(1, CheckFileExistence(path)) << path;
            }
    }
    std::string src_;
};

// Builds the block the insertion job takes: fixed slots of INSERT_PATH_SIZE bytes, path k starting
// at k * INSERT_PATH_SIZE. The tests hand it over and do not free it; the first test below checks
// that the job's pointer is null once the job has ended.
char* PathList(const std::vector<std::string>& paths)
{
    char* list = (char*)AllocPtr(paths.size() * INSERT_PATH_SIZE);
    // lstrcpynA cuts a path that is too long for its slot and still ends it with a zero, so one
    // path cannot run into the next.
    for (size_t k = 0; k < paths.size(); k++)
        lstrcpynA(list + k * INSERT_PATH_SIZE, paths[k].c_str(), INSERT_PATH_SIZE);
    return list;
}

TEST_F(AlbumFilesTest, ThreeFilesOnTheOneEmptyFrameOfEightGrowTheAlbum)
{
    // Frames 0 to 6 are filled and frame 7 is the one left. Three files from there need frames 7,
    // 8 and 9, so the album has to grow, and it does so by a whole spread of four: 8 + 4 = 12.
    AlbumRecord* album = EightFrames(7);
    // The number is kept because the record is looked up again after the job rather than used
    // through the pointer taken before it.
    int n = GetAlbumNumber(album);
    std::vector<std::string> files = { Picture(src_, "a.bmp"), Picture(src_, "b.bmp"),
                                       Picture(src_, "c.bmp") };
    EXPECT_EQ(1, StartInsertFilesJob(nullptr, album, PathList(files), 3, 7, 0, 0));
    album = GetAlbumRecord(n);
    EXPECT_EQ(nullptr, InsertFilesJob.paths); // the job ended
    EXPECT_EQ(12, album->frameCount);
    EXPECT_STREQ("a.bmp", album->items[7].name);
    EXPECT_STREQ("b.bmp", album->items[8].name);
    EXPECT_STREQ("c.bmp", album->items[9].name);
    for (int i = 7; i < 10; i++) {
        EXPECT_NE(nullptr, GetItemThumbnail(album, i)) << i;
        EXPECT_EQ(IMAGE_FORMAT_BMP, album->items[i].kind) << i;
    }
    for (const std::string& f : files)
        EXPECT_TRUE(Exists(f)) << "the user's files are copied, not moved";
    // the index on disk holds the new items
    FreeAlbumItems(album);
    // The items were freed just before, so what is compared from here on can only have come from
    // the file.
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    EXPECT_EQ(12, album->frameCount);
    EXPECT_STREQ("c.bmp", album->items[9].name);
    ExpectRecordsOnDisk(album);
}

TEST_F(AlbumFilesTest, SameNameGetsAUniqueNameAndOwnFrameIsLeftAlone)
{
    // With -1 as the frame, each file goes to the first empty one: frame 0, then frame 1. The
    // second copy of p.bmp finds its name taken in the album folder and is stored as p(1).bmp.
    AlbumRecord* album = EightFrames(0);
    std::string first = Picture(src_, "p.bmp");
    char path[MAX_PATH];
    lstrcpynA(path, first.c_str(), MAX_PATH);
    EXPECT_EQ(1, AddFileToAlbum(nullptr, path, album, -1, 0, 0));
    // The path buffer is handed over as writable, so it is filled again before each call instead
    // of relying on its content after the last one.
    lstrcpynA(path, first.c_str(), MAX_PATH);
    EXPECT_EQ(1, AddFileToAlbum(nullptr, path, album, -1, 0, 0));
    EXPECT_STREQ("p.bmp", album->items[0].name);
    EXPECT_STREQ("p(1).bmp", album->items[1].name);
    EXPECT_TRUE(Exists(AlbumFile(0, "p(1).bmp")));
    // dropping the item's own file on its frame does nothing
    std::string own = AlbumFile(0, "p.bmp");
    lstrcpynA(path, own.c_str(), MAX_PATH);
    // Source and target are the same file here. Treating it as a new file would store another copy
    // and fill frame 2, so the result must be 0 and both neighbours unchanged.
    EXPECT_EQ(0, AddFileToAlbum(nullptr, path, album, 0, 1, 0));
    EXPECT_STREQ("p(1).bmp", album->items[1].name);
    EXPECT_FALSE(IsItemFilled(album, 2));
}

TEST_F(AlbumFilesTest, LongTargetNamesAreShortenedOutsideDoubleByteCharacters)
{
    AlbumRecord* album = EightFrames(0);
    char folder[MAX_PATH];
    ASSERT_TRUE(GetAlbumFolder(album, folder));
    // The first loop works on names alone: the sources under C:\in are not created by the test,
    // and the target path is built without them.
    struct Row {
        const char* what;
        std::string name;
    } rows[] = {
        { "ascii", std::string(265, 'x') + ".jpg" },
        // 0x82 0xA0 is one double-byte character: the cut never splits one
        { "dbcs", std::string(1, 'y') +
                      [] {
                          std::string s;
                          for (int k = 0; k < 140; k++)
                              s += "\x82\xA0";
                          return s;
                      }() +
                      ".jpg" },
    };
    for (const Row& r : rows) {
        std::string source = "C:\\in\\" + r.name;
        // Guards the premise of the row: uncut, folder, backslash and name would come to at least
        // 270 characters. The ascii name alone has 265 + 4 = 269.
        ASSERT_GE(strlen(folder) + 1 + r.name.size(), 270u) << r.what;
        char out[MAX_PATH];
        ASSERT_EQ(1, MakeItemTargetPath(album, source.c_str(), out)) << r.what;
        // MAX_PATH is 260 and includes the terminating zero, which leaves 259 characters.
        EXPECT_LE(strlen(out), 259u) << r.what;
        EXPECT_EQ(0, strncmp(out, folder, strlen(folder))) << r.what;
        EXPECT_STREQ(".jpg", out + strlen(out) - 4) << r.what;
        // What remains of the name once the folder, the backslash and the four characters of .jpg
        // are taken off.
        std::string base(out + strlen(folder) + 1, strlen(out) - strlen(folder) - 1 - 4);
        if (r.what[0] == 'd') {
            // One byte for the y and two for each character give an odd length: y and 100
            // characters make 201 bytes. An even length would mean that the cut left a lone lead
            // byte at the end.
            ASSERT_EQ(1u, base.size() % 2) << "a whole number of double-byte characters after the y";
        }
    }
    // a real file whose target would not fit is stored under the shortened name
    std::string name(255 - src_.size() - 1 - 4, 'z');
    std::string source = Picture(src_, name + ".bmp");
    ASSERT_LT(source.size(), 260u);
    // Holds when the album folder's path is at least five characters longer than src_. Without it
    // nothing would need shortening and the checks below would pass for no reason.
    ASSERT_GE(strlen(folder) + 1 + name.size() + 4, 260u);
    char path[MAX_PATH];
    lstrcpynA(path, source.c_str(), MAX_PATH);
    ASSERT_EQ(1, AddFileToAlbum(nullptr, path, album, -1, 0, 0));
    std::string stored = album->items[0].name;
    EXPECT_LT(strlen(folder) + 1 + stored.size(), 260u);
    // The cut takes characters from the end of the base, so the stored name still begins as the
    // user's did.
    EXPECT_EQ(0u, stored.find(std::string(20, 'z')));
    EXPECT_TRUE(Exists(std::string(folder) + "\\" + stored));
}

TEST_F(AlbumFilesTest, OnlyTheProgramsOwnTemporaryFilesAreMoved)
{
    AlbumRecord* album = EightFrames(0);
    char systemTemp[MAX_PATH];
    ASSERT_TRUE(MyGetTempPath(systemTemp));
    // The tick count keeps the folder apart from one left by an earlier run. It stands beside the
    // program's own folder, so it tells a file's place in the system temporary folder from
    // ownership by the program.
    std::string userTemp = std::string(systemTemp) + "zelmio-files-test-" + std::to_string(GetTickCount());
    CreateDirectoryA(userTemp.c_str(), nullptr);
    // In each row the picture, memo and sound must arrive in the album. The rows differ in what
    // happens to the sources: moved files are gone afterwards, copied ones are still there.
    struct Row {
        std::string folder;
        bool moved;
    } rows[] = {
        { ProgramState.TempFolder, true }, // the program's own temporary file
        { userTemp, false },               // a user's file in the system temporary folder
        { src_, false },
    };
    int k = 0;
    for (const Row& r : rows) {
        // A new base name for each row, t0 to t2, because all rows share one album folder and
        // would otherwise meet each other's files.
        std::string name = "t" + std::to_string(k++);
        std::string picture = Picture(r.folder, name + ".bmp");
        WriteAll(r.folder + "\\" + name + ".txt", "memo");
        WriteAll(r.folder + "\\" + name + ".wav", "RIFF");
        std::string target = AlbumFile(0, (name + ".bmp").c_str());
        int medium = 0;
        ASSERT_EQ(1, CopyItemFiles(album, 0, picture.c_str(), target.c_str(), 0, &medium)) << r.folder;
        EXPECT_TRUE(Exists(target));
        EXPECT_TRUE(Exists(AlbumFile(0, (name + ".txt").c_str())));
        EXPECT_TRUE(Exists(AlbumFile(0, (name + ".wav").c_str())));
        // The companions must share the picture's fate: a memo or sound left behind, or taken away
        // from a user's folder, would fail one of these three lines.
        EXPECT_EQ(!r.moved, Exists(picture)) << r.folder;
        EXPECT_EQ(!r.moved, Exists(r.folder + "\\" + name + ".txt")) << r.folder;
        EXPECT_EQ(!r.moved, Exists(r.folder + "\\" + name + ".wav")) << r.folder;
    }
    testkit::RemoveTree(userTemp);
}

// Adding is all or nothing: if the sound cannot follow, the picture must not stay in the album
// folder, the frame stays empty and the user's picture is untouched.
TEST_F(AlbumFilesTest, AFailedCompanionCopyLeavesNothingBehind)
{
    AlbumRecord* album = EightFrames(0);
    std::string picture = Picture(src_, "s.bmp");
    WriteAll(src_ + "\\s.wav", "RIFF");
    // the sound cannot be read while another program holds it
    HANDLE held =
        CreateFileA((src_ + "\\s.wav").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    MessageBoxWatcher boxes;
    char path[MAX_PATH];
    lstrcpynA(path, picture.c_str(), MAX_PATH);
    EXPECT_EQ(0, AddFileToAlbum(nullptr, path, album, -1, 0, 0));
    CloseHandle(held);
    EXPECT_TRUE(boxes.Saw(IDS_FILE_WRITE_FAILED));
    EXPECT_FALSE(IsItemFilled(album, 0));
    EXPECT_FALSE(Exists(AlbumFile(0, "s.bmp")));
    EXPECT_TRUE(Exists(picture));
}

TEST_F(AlbumFilesTest, DamagedAndVanishedFilesAreSkippedAndTheRestAdded)
{
    AlbumRecord* album = EightFrames(0);
    int n = GetAlbumNumber(album);
    std::string good1 = Picture(src_, "g1.bmp"), good2 = Picture(src_, "g2.bmp");
    std::string damaged = src_ + "\\bad.bmp";
    std::string bmp = ReadAll(good1);
    // A 64 x 48 picture at 24 bits takes 192 bytes a row, 9216 in all. Sixty bytes keep the start
    // of the file recognisable as a bitmap but cannot hold the picture.
    WriteAll(damaged, bmp.substr(0, 60)); // a header and no pixels
    std::string gone = Picture(src_, "gone.bmp");
    DeleteFileA(gone.c_str());     // vanished after the drop
    MessageBoxWatcher boxes(true); // go on after a failure
    // Of the four paths the second and third fail. The job must neither stop there nor leave gaps:
    // g2.bmp, the fourth file, lands on frame 1 right behind g1.bmp.
    EXPECT_EQ(1, StartInsertFilesJob(nullptr, album, PathList({ good1, damaged, gone, good2 }), 4, -1, 0, 0));
    album = GetAlbumRecord(n);
    EXPECT_STREQ("g1.bmp", album->items[0].name);
    EXPECT_STREQ("g2.bmp", album->items[1].name);
    EXPECT_FALSE(IsItemFilled(album, 2));
    // The damaged file may be copied in before its thumbnail fails, so the copy has to be taken
    // out again. The next line checks that the user's own file is not the one deleted.
    EXPECT_FALSE(Exists(AlbumFile(n, "bad.bmp"))) << "a file without thumbnail leaves the album folder";
    EXPECT_TRUE(Exists(damaged));
    FreeAlbumItems(album);
    // Reads the index back from disk, so that a record written for one of the skipped files would
    // show up as a name without a file.
    ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    ExpectRecordsOnDisk(album);
}

TEST_F(AlbumFilesTest, AFolderIsWalkedAndASoundOrMemoAloneIsHandledByKind)
{
    AlbumRecord* album = EightFrames(1);
    int n = GetAlbumNumber(album);
    std::string sub = src_ + "\\trip";
    CreateDirectoryA(sub.c_str(), nullptr);
    CreateDirectoryA((sub + "\\day2").c_str(), nullptr);
    Picture(sub, "1.bmp");
    Picture(sub + "\\day2", "2.bmp");
    // A folder path instead of a file makes the job collect what lies below it. One picture is
    // directly in trip and one in day2, so with the item already there three frames are filled.
    EXPECT_EQ(1, BeginInsertFiles(nullptr, sub.c_str(), album, -1, 0));
    album = GetAlbumRecord(n);
    int filled = 0;
    for (int i = 0; i < album->frameCount; i++)
        filled += IsItemFilled(album, i);
    EXPECT_EQ(3, filled);

    // a memo without a target frame is refused; on a picture it becomes the memo
    std::string memo = src_ + "\\note.txt";
    WriteAll(memo, "hello");
    {
        // Each watcher lives in its own block, so a box seen in one step cannot satisfy the check
        // of another.
        MessageBoxWatcher boxes;
        BeginInsertFiles(nullptr, memo.c_str(), album, -1, 0);
        EXPECT_TRUE(boxes.Saw(IDS_DROP_ON_THUMBNAIL));
    }
    // The same memo file with frame 0 as its target. It is stored under the item's memo path, and
    // not as an item of its own.
    BeginInsertFiles(nullptr, memo.c_str(), album, 0, 0);
    char path[MAX_PATH];
    GetItemMemoPath(album, 0, path);
    EXPECT_EQ("hello", ReadAll(path));
    // a sound without a target frame becomes a tune of the album's music
    std::string sound = src_ + "\\tune.wav";
    // Twelve bytes with WAVE at offset 8, where a RIFF file names its form. The four dots fill the
    // size field.
    WriteAll(sound, "RIFF....WAVE");
    {
        MessageBoxWatcher boxes(true);
        BeginInsertFiles(nullptr, sound.c_str(), album, -1, 0);
        EXPECT_TRUE(boxes.Saw(IDS_ADD_SOUND_TO_BGM));
    }
    char tune[MAX_PATH];
    EXPECT_TRUE(GetAlbumBgm(album, tune, 0));
    EXPECT_NE(0, CheckFileExistence(tune));
}

// The folder's last write time, which tells the job that someone else wrote there.
bool FolderTime(const std::string& folder, FILETIME* written, bool set)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFile open a directory at all. Write access to
    // the attributes is needed for SetFileTime, and the full sharing lets the opening succeed
    // while others use the folder.
    HANDLE h = CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // Creation and access times are passed as null and so stay out of it. The same FILETIME is
    // filled when set is false and written to the folder when it is true, which lets a caller save
    // the time and put it back.
    BOOL ok = set ? SetFileTime(h, nullptr, nullptr, written) : GetFileTime(h, nullptr, nullptr, written);
    CloseHandle(h);
    return ok != 0;
}

TEST_F(AlbumFilesTest, TheJobsNamesStayUniqueAndItsCompanionsComeAlong)
{
    // a file written into the album folder between two steps of the job; the second time the
    // folder's write time is put back, as a coarse clock would leave it
    for (bool timeKept : { false, true }) {
        // Names the pass in each failure message, since both passes run the same checks.
        SCOPED_TRACE(timeKept);
        AlbumRecord* album = EightFrames(0);
        int n = GetAlbumNumber(album);
        std::string folder = AlbumFolder(n);
        // These two files lie in the album folder without a record. A free name must therefore be
        // sought among the files and not among the items, and B.BMP must count as taken for b.bmp,
        // because Windows file names ignore case.
        Picture(folder, "a.bmp");
        Picture(folder, "B.BMP");
        // Each pass gets its own source folder as well as its own album, so files of the first
        // pass cannot stand in for those of the second.
        std::string from = src_ + (timeKept ? "\\kept" : "\\moved");
        CreateDirectoryA(from.c_str(), nullptr);
        CreateDirectoryA((from + "\\x").c_str(), nullptr);
        CreateDirectoryA((from + "\\y").c_str(), nullptr);
        std::string a = Picture(from, "a.bmp"), b = Picture(from, "b.bmp");
        WriteAll(from + "\\a.txt", "memo of a");
        // The extension in capitals here and the capital B of B.txt below check that companions
        // are found without regard to case. The copies take the new base name and a small
        // extension, as in a(1).wav.
        WriteAll(from + "\\a.WAV", "RIFF....WAVE");
        WriteAll(from + "\\B.txt", "memo of b");
        // Two sources of the same name from different folders: the second must see the name that
        // the job itself gave out a step earlier, so they become d.bmp and d(1).bmp.
        std::string d1 = Picture(from + "\\x", "d.bmp"), d2 = Picture(from + "\\y", "d.bmp");
        std::string e = Picture(from, "e.bmp");
        MessageBoxWatcher boxes;
        ASSERT_EQ(1, QueueInsertFilesJob(nullptr, album, PathList({ a, b, d1, d2, e }), 5, -1));
        // the steps are taken here, not by the timer
        KillTimer(nullptr, InsertFilesJob.timer);
        InsertFilesJob.timer = 0;
        // Four of the five files. A result of 1 means that the job has more to do, and e.bmp is
        // still waiting when the foreign file is written.
        for (int k = 0; k < 4; k++)
            ASSERT_EQ(1, InsertNextFile(nullptr)) << k;
        // Read before the foreign file is written, since creating a file in a folder can change
        // the folder's write time.
        FILETIME written;
        ASSERT_TRUE(FolderTime(folder, &written, false));
        WriteAll(folder + "\\e.bmp", "someone else's");
        if (timeKept) {
            // With the old time back, the folder looks unchanged. The job must still notice that
            // e.bmp is taken, so the time alone cannot decide whether names gathered earlier are
            // still good.
            ASSERT_TRUE(FolderTime(folder, &written, true));
        }
        EXPECT_EQ(0, InsertNextFile(nullptr)) << "the last file ends the job";
        album = GetAlbumRecord(n);
        const char* names[] = { "a(1).bmp", "b(1).bmp", "d.bmp", "d(1).bmp", "e(1).bmp" };
        for (int i = 0; i < 5; i++)
            EXPECT_STREQ(names[i], album->items[i].name) << i;
        EXPECT_TRUE(ReadAll(folder + "\\e.bmp") == "someone else's") << "the other file is not written over";
        EXPECT_EQ("memo of a", ReadAll(folder + "\\a(1).txt"));
        EXPECT_EQ("RIFF....WAVE", ReadAll(folder + "\\a(1).wav"));
        EXPECT_EQ("memo of b", ReadAll(folder + "\\b(1).txt"));
        // The flags have to agree with the companions that were really copied: a has memo and
        // sound, b a memo only, and the other three have neither, checked below as a sum of 0.
        EXPECT_EQ(1, GetFrameFlag(&album->items[0], FRAME_FLAG_MEMO));
        EXPECT_EQ(1, GetFrameFlag(&album->items[0], FRAME_FLAG_SOUND));
        EXPECT_EQ(1, GetFrameFlag(&album->items[1], FRAME_FLAG_MEMO));
        EXPECT_EQ(0, GetFrameFlag(&album->items[1], FRAME_FLAG_SOUND));
        for (int i = 2; i < 5; i++)
            EXPECT_EQ(0, GetFrameFlag(&album->items[i], FRAME_FLAG_MEMO) + GetFrameFlag(&album->items[i], FRAME_FLAG_SOUND)) << i;
        EXPECT_FALSE(Exists(folder + "\\d.txt"));
        // The message indexes the first text, which is sound because the streamed part is
        // evaluated only on failure, and then the list is not empty.
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0];
        ExpectRecordsOnDisk(album);
    }
}

// First an exchange, where the pictures trade places and the frames stay, then the removal of
// frame 2 with and without the layout lock.
TEST_F(AlbumFilesTest, LayoutLockExchangeKeepsFramesAndRemovingFramesDependsOnIt)
{
    AlbumRecord* album = EightFrames(0);
    PutItem(album, 0, "a.bmp");
    PutItem(album, 3, "d.bmp");
    SetSrect(&album->items[0].frameSpec.frame, 10, 10, 300, 300);
    SetSrect(&album->items[3].frameSpec.frame, 600, 600, 900, 900);
    // The rotation belongs to the picture, so it must travel with a.bmp to frame 3, while the
    // rectangles starting at 10 and 600 stay with their frames.
    album->items[0].rotation = 90;
    EXPECT_EQ(1, ExchangeItems(album, 0, 3));
    EXPECT_STREQ("d.bmp", album->items[0].name);
    EXPECT_STREQ("a.bmp", album->items[3].name);
    EXPECT_EQ(10, album->items[0].frameSpec.frame.left);
    EXPECT_EQ(600, album->items[3].frameSpec.frame.left);
    EXPECT_EQ(90, album->items[3].rotation);

    // the lock keeps the frames only for a frame standing on one of the layout's frames
    struct Row {
        // Only the row with both the lock and a layout frame keeps eight frames: the items behind
        // move up by one and the last frame becomes empty. In the other two rows the frame itself
        // goes and seven are left.
        int lock, onLayout, frames;
    } rows[] = { { 1, 1, 8 }, { 1, 0, 7 }, { 0, 1, 7 } };
    for (const Row& r : rows) {
        AlbumRecord* a = EightFrames(8);
        a->layoutLock = r.lock;
        Srect* layout = nullptr;
        int count = 0;
        ASSERT_TRUE(ReadPageLayoutRecords(a, &layout, nullptr, &count));
        ASSERT_GT(count, 0);
        if (r.onLayout)
            a->items[2].frameSpec.frame = layout[0];
        FreePtr(&layout);
        EXPECT_EQ(1, RemoveFrame(nullptr, a, 2));
        EXPECT_EQ(r.frames, a->frameCount) << r.lock << r.onLayout;
        // True in all rows: whether items or whole frames move up, what stood at 3 is now at 2.
        EXPECT_STREQ("old3.bmp", a->items[2].name) << r.lock << r.onLayout;
        if (r.frames == 8) {
            EXPECT_FALSE(IsItemFilled(a, 7));
        }
        EXPECT_FALSE(Exists(AlbumFile(GetAlbumNumber(a), "old2.bmp")));
    }
}

TEST_F(AlbumFilesTest, MoveItemToShiftsTheFramesBetween)
{
    AlbumRecord* album = EightFrames(5);
    // The item from 0 is taken out, those at 1, 2 and 3 each move down by one, and it is put in at
    // 3. Frame 4 lies outside the range and keeps old4.bmp.
    EXPECT_EQ(1, MoveItemTo(album, 0, 3));
    const char* want[] = { "old1.bmp", "old2.bmp", "old3.bmp", "old0.bmp", "old4.bmp" };
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(want[i], album->items[i].name) << i;
    EXPECT_EQ(1, MoveItemTo(album, 4, 6)); // onto an empty frame: one exchange
    EXPECT_STREQ("old4.bmp", album->items[6].name);
    EXPECT_FALSE(IsItemFilled(album, 4));
}

TEST_F(AlbumFilesTest, DeletedItemsGoToTheTrashAlbumOrStayWhenItCannotTakeThem)
{
    ProgramOptions.TrashAbm = 1;
    AlbumRecord* album = EightFrames(2);
    int n = GetAlbumNumber(album);
    WriteAll(AlbumFile(n, "old0.txt"), "memo");
    EXPECT_EQ(1, DeleteItemFiles(nullptr, album, 0, 0, 1));
    album = GetAlbumRecord(n);
    EXPECT_FALSE(IsItemFilled(album, 0));
    EXPECT_FALSE(Exists(AlbumFile(n, "old0.bmp")));
    EXPECT_FALSE(Exists(AlbumFile(n, "old0.txt")));
    // The test adds no trash album itself, so the deletion above must have brought it about.
    AlbumRecord* trash = FindTrashAlbum();
    ASSERT_NE(nullptr, trash);
    EXPECT_EQ(ProgramText(IDS_TRASH_ALBUM_TITLE), trash->title);
    EXPECT_EQ(6, trash->coverStyle);
    int t = GetAlbumNumber(trash);
    EXPECT_TRUE(Exists(AlbumFile(t, "old0.bmp")));
    EXPECT_TRUE(Exists(AlbumFile(t, "old0.txt")));
    // The trash album may not have its items in memory, and its records can be looked at only
    // after they are loaded.
    ASSERT_TRUE(trash->items || ReadAlbumIndex(trash, READ_INDEX_THUMBNAILS));
    EXPECT_STREQ("old0.bmp", trash->items[0].name);

    // the trash cannot be read (its index is a folder: a damaged file would be set aside and made
    // afresh): the item and its files stay, and the user is told
    char index[MAX_PATH];
    GetAlbumIndexPath(trash, index);
    // Dropping the items in memory forces the next deletion to read the index. With them still
    // loaded, the unreadable index might go unnoticed.
    FreeAlbumItems(trash);
    ASSERT_TRUE(DeleteFileA(index));
    ASSERT_TRUE(CreateDirectoryA(index, nullptr));
    album = GetAlbumRecord(n);
    MessageBoxWatcher boxes;
    // The move into the trash fails, so the deletion as a whole must fail: removing the files
    // anyway would lose a picture that has not arrived anywhere.
    EXPECT_EQ(0, DeleteItemFiles(nullptr, album, 1, 0, 1));
    album = GetAlbumRecord(n);
    EXPECT_TRUE(IsItemFilled(album, 1));
    EXPECT_TRUE(Exists(AlbumFile(n, "old1.bmp")));
    EXPECT_TRUE(boxes.Saw(IDS_FILE_WRITE_FAILED));
}

TEST_F(AlbumFilesTest, CopyItemToAlbumPastTheEndGrowsTheTarget)
{
    AlbumRecord* source = EightFrames(1);
    int s = GetAlbumNumber(source);
    WriteAll(AlbumFile(s, "old0.txt"), "memo");
    AlbumRecord* target = EightFrames(0);
    int t = GetAlbumNumber(target);
    // Another album was added since the source record was obtained, so it is looked up again by
    // its number.
    source = GetAlbumRecord(s);
    EXPECT_EQ(1, CopyItemToAlbum(nullptr, source, 0, target, 9));
    // Frame 9 exists only from a count of 10 on. The check asks for at least that, since an album
    // may grow by whole spreads, from 8 to 12 for example.
    EXPECT_GE(target->frameCount, 10);
    EXPECT_STREQ("old0.bmp", target->items[9].name);
    EXPECT_NE(nullptr, GetItemThumbnail(target, 9));
    EXPECT_TRUE(Exists(AlbumFile(t, "old0.bmp")));
    EXPECT_EQ("memo", ReadAll(AlbumFile(t, "old0.txt")));
    EXPECT_TRUE(Exists(AlbumFile(s, "old0.bmp")));
}

TEST_F(AlbumFilesTest, RenamingStaysInTheFolderAndRefusesTakenNames)
{
    AlbumRecord* album = EightFrames(2);
    int n = GetAlbumNumber(album);
    WriteAll(AlbumFile(n, "old0.wav"), "RIFF");
    WriteAll(AlbumFile(n, "old0.txt"), "memo");
    // Companions share the base name with their picture, so taken.bmp is refused although only
    // taken.png exists.
    WriteAll(AlbumFile(n, "taken.png"), "x");
    // The rows run in order on the same item. The refused names must leave old0.bmp as it is; then
    // trip.bmp is taken, and trip.dib follows from there. In that last step the base is the item's
    // own and must not count as taken by another.
    struct Row {
        const char* name;
        int ok;
        const char* stored;
    } rows[] = {
        { "taken.bmp", 0, "old0.bmp" },   // the base exists with another extension
        { "..\\out.bmp", 0, "old0.bmp" }, // the name would leave the album folder
        { "sub\\x.bmp", 0, "old0.bmp" },  { "C:x.bmp", 0, "old0.bmp" },
        { "trip.bmp", 1, "trip.bmp" },    { "trip.dib", 1, "trip.dib" }, // only the extension changes
    };
    for (const Row& r : rows) {
        MessageBoxWatcher boxes;
        EXPECT_EQ(r.ok, ChangeItemFileName(nullptr, album, 0, r.name, 0)) << r.name;
        EXPECT_STREQ(r.stored, album->items[0].name) << r.name;
        if (!r.ok) {
            EXPECT_TRUE(boxes.Saw(IDS_RENAME_FAILED)) << r.name;
        }
    }
    EXPECT_TRUE(Exists(AlbumFile(n, "trip.dib")));
    EXPECT_TRUE(Exists(AlbumFile(n, "trip.wav")));
    EXPECT_TRUE(Exists(AlbumFile(n, "trip.txt")));
    // Where ..\out.bmp would have ended up: one level above the album's folder.
    EXPECT_FALSE(Exists(root_ + "\\albums\\out.bmp"));
    // keeping the extension
    EXPECT_EQ(1, ChangeItemFileName(nullptr, album, 1, "second", 1));
    // With 1 as the last argument the given name is a base alone and the old extension is added to
    // it. With 0, as in the rows above, the name brings its own.
    EXPECT_STREQ("second.bmp", album->items[1].name);
}

TEST_F(AlbumFilesTest, StoredNamesThatLeaveTheAlbumFolderAreNeverFollowed)
{
    AlbumRecord* album = EightFrames(1);
    AlbumRecord* other = EightFrames(0);
    // Adding the second album may have moved the records, so the first is fetched again.
    album = GetAlbumRecord(0);
    std::string victim = albums_ + "\\victim.bmp";
    WriteAll(victim, "the user's");
    WriteAll(albums_ + "\\victim.txt", "memo");
    // Four ways out of the folder: a step up, a path relative to the drive, the parent itself, and
    // a path with forward slashes that enters sub and then climbs two levels, which also ends in
    // the parent.
    const char* names[] = { "..\\victim.bmp", "C:victim.bmp", "..", "sub/../../victim.bmp" };
    for (const char* name : names) {
        PutItem(album, 1, "placeholder.bmp");
        // The name is written straight into the record, past the checks made when a file is added
        // or renamed, as a damaged index could bring it in.
        lstrcpynA(album->items[1].name, name, ITEM_NAME_SIZE);
        EXPECT_EQ(0, CopyItemToAlbum(nullptr, album, 1, other, 0)) << name;
        EXPECT_FALSE(IsItemFilled(other, 0)) << name;
        EXPECT_EQ(0, ChangeItemFileName(nullptr, album, 1, "renamed.bmp", 0)) << name;
        // The result is left open here, because the item may well be removed from its frame. What
        // counts is that neither the file outside nor its memo is touched.
        DeleteItemFiles(nullptr, album, 1, 0, 0);
        EXPECT_TRUE(Exists(victim)) << name;
        EXPECT_TRUE(Exists(albums_ + "\\victim.txt")) << name;
    }
}

// Pins the stored form: 30 bytes of text, 2 of frame and 2 of colour make 34. Ten of them take 340
// bytes from offset 152, so the next field starts at 492. A change in any of these would make
// existing index files unreadable.
TEST(AlbumBookmarkLayout, ThirtyFourBytesTenPerAlbum)
{
    EXPECT_EQ(34u, sizeof(AlbumBookmark));
    EXPECT_EQ(30u, offsetof(AlbumBookmark, frame));
    EXPECT_EQ(32u, offsetof(AlbumBookmark, color));
    EXPECT_EQ(10, ALBUM_BOOKMARK_COUNT);
    EXPECT_EQ(152u, offsetof(AlbumIndexHeader, bookmarks));
    EXPECT_EQ(152u + 340u, offsetof(AlbumIndexHeader, thumbWidth));
}

TEST_F(AlbumFilesTest, BookmarksFillTenSlotsAndFollowTheirPages)
{
    AlbumRecord* album = EightFrames(0);
    // spread 0: frames 0,1 on the left page, 2,3 on the right; centre 500 counts as right
    static const Srect frames[4] = {
        { 0, 0, 400, 400 }, { 100, 500, 499, 900 }, { 300, 0, 700, 400 }, { 600, 500, 900, 900 }
    };
    // Both spreads get the same four rectangles. Their centres are at about 200, 299, 500 and 750
    // across.
    for (int i = 0; i < 8; i++)
        album->items[i].frameSpec.frame = frames[i % 4];
    struct Row {
        // The page is twice the spread, plus one for the right side: frame 7 is on spread 1 at the
        // right, so 2 * 1 + 1 = 3. Frame 8, one past the last, gives page 4, and a negative frame
        // gives page 0.
        int frame, page;
    } sides[] = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 2 }, { 7, 3 }, { 8, 4 }, { -3, 0 } };
    for (const Row& r : sides)
        EXPECT_EQ(r.page, GetItemSidePage(album, r.frame)) << r.frame;
    EXPECT_EQ(0, FirstFrameOnPage(album, 0));
    EXPECT_EQ(3, FirstFrameOnPage(album, 1)); // frame 2's centre is exactly 500: no side
    // Frame 6 has the same centre of 500 as frame 2 and is passed over in the same way, which
    // leaves 7.
    EXPECT_EQ(7, FirstFrameOnPage(album, 3));

    // The frames given are 0 to 7 and then 0 and 1 again, so two bookmarks may share a frame, and
    // the last two must be sorted in among the earlier ones.
    for (int k = 0; k < 10; k++)
        EXPECT_EQ(1, AddBookmark(album, ("m" + std::to_string(k)).c_str(), k % 8, k % 16, 0)) << k;
    {
        MessageBoxWatcher boxes;
        EXPECT_EQ(0, AddBookmark(album, "eleventh", 0, 1, 0));
        EXPECT_TRUE(boxes.Saw(IDS_TOO_MANY_BOOKMARKS));
    }
    for (int k = 1; k < 10; k++)
        EXPECT_LE(album->bookmarks[k - 1].frame, album->bookmarks[k].frame);
    // The slots behind the deleted one move up, which keeps the filled ones together and leaves
    // slot 9 with an empty text.
    EXPECT_EQ(1, DeleteBookmark(album, 3));
    EXPECT_EQ(9, CountBookmarks(album));
    EXPECT_EQ(0, album->bookmarks[9].text[0]);
    // the bookmarks are stored with the index
    EXPECT_TRUE(WriteAlbumIndex(album, 0, 0, 1));
    char index[MAX_PATH];
    GetAlbumIndexPath(album, index);
    std::string bytes = ReadAll(index);
    // Must come before the comparison, which reads 340 bytes from offset 152 and would otherwise
    // run past the end of a short file.
    ASSERT_GT(bytes.size(), 152u + 340u);
    EXPECT_EQ(0, memcmp(bytes.data() + 152, album->bookmarks, 340));
}

TEST_F(AlbumFilesTest, TagFileBytesAndWhatTheReaderTakes)
{
    std::string path = root_ + "\\tag.tmp";
    ASSERT_EQ(1, WriteAlbumTagFile(path.c_str(), "Trip", 3, 2, 0));
    std::string bytes = ReadAll(path);
    // The marker with its comma takes 18 bytes and the text, colour, album and slot take 10. Ten
    // zero bytes follow, 38 in all. They are built with an explicit count because a plain literal
    // would end at the first zero.
    EXPECT_EQ(std::string("zelmio_album_tag ,Trip,3,2,0") + std::string(10, '\0'), bytes);
    EXPECT_EQ(38u, bytes.size());
    char rest[TAG_TEXT_MAX], text[32];
    int colour, album, slot;
    ASSERT_EQ(1, ReadAlbumTagFile(path.c_str(), rest));
    EXPECT_STREQ("Trip,3,2,0", rest);
    // The second argument is the number of albums on the shelf: album 2 is valid among three and,
    // further below, out of range among two.
    EXPECT_EQ(1, ParseAlbumTag(rest, 3, text, &colour, &album, &slot));
    EXPECT_STREQ("Trip", text);
    EXPECT_EQ(3, colour);
    EXPECT_EQ(2, album);
    EXPECT_EQ(0, slot);
    EXPECT_EQ(0, ParseAlbumTag(rest, 2, text, &colour, &album, &slot)) << "album outside the shelf";

    // Two stages are kept apart: isTag says whether the reader accepts the marker and the length,
    // taken whether the fields behind it can be parsed. Text of 28 characters passes and 29 does
    // not, colours end at 15, and slots at 9.
    struct Row {
        std::string content;
        int isTag;
        int taken;
    } rows[] = {
        { "zelmio_album_tag ,", 1, 0 }, // 18 bytes: empty remainder
        { "zelmio_album_tag ", 0, 0 },  // 17 bytes
        { "zelmio_album_ta", 0, 0 },
        { "zelmio_album_tag ,Tr,ip,3,2,0", 1, 0 }, // a comma in the text
        { "zelmio_album_tag ,Trip,16,0,0", 1, 0 }, // colour out of range
        { "zelmio_album_tag ,Trip,1,0,10", 1, 0 }, // slot out of range
        { "zelmio_album_tag ," + std::string(29, 'a') + ",1,0,0", 1, 0 },
        { "zelmio_album_tag ," + std::string(28, 'a') + ",1,0,0", 1, 1 },
        { "zelmio_album_tag ," + std::string(5000, 'a'), 0, 0 }, // more than the reader holds
        { "other_album_tag  ,Trip,1,0,0", 0, 0 },
    };
    for (const Row& r : rows) {
        WriteAll(path, r.content);
        EXPECT_EQ(r.isTag, ReadAlbumTagFile(path.c_str(), rest)) << r.content.substr(0, 40);
        // Without the marker the reader has given no remainder for this row, so there is nothing
        // to parse.
        if (r.isTag) {
            EXPECT_EQ(r.taken, ParseAlbumTag(rest, 3, text, &colour, &album, &slot))
                << r.content.substr(0, 40);
        }
    }
    // A file that cannot be opened is no tag, and with a null buffer the call must still simply
    // return 0.
    EXPECT_EQ(0, ReadAlbumTagFile((root_ + "\\none.tmp").c_str(), nullptr));
}

TEST_F(AlbumFilesTest, FileKindsOfSoundsAlbumsPicturesAndMissingFiles)
{
    std::string wav = src_ + "\\a.wav";
    WriteAll(wav, "RIFF\x24\0\0\0WAVEfmt ");
    std::string abm = src_ + "\\b.abm";
    WriteAll(abm, "MMalbu4");
    std::string scrap = src_ + "\\c.dat";
    // The first string is given its length of 8 so that the zero after MMscrap is part of the
    // file. Built from the literal alone it would stop before it.
    WriteAll(scrap, std::string("MMscrap\0", 8) + std::string(8, '\0'));
    std::string bmp = Picture(src_, "d.bmp");
    std::string text = src_ + "\\e.txt";
    WriteAll(text, "hello");
    struct Row {
        std::string path;
        // Sounds, albums, scraps, text and a missing file all give 0, so a caller cannot tell a
        // missing file from an unsuitable one by the kind.
        int kind;
    } rows[] = {
        { wav, 0 },   { abm, 0 },
        { scrap, 0 }, { src_ + "\\missing.bmp", 0 },
        { text, 0 },  { bmp, IMAGE_FORMAT_BMP },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.kind, GetFileKind(r.path.c_str())) << r.path;
    SIZE size = { 0, 0 };
    void* dib = LoadPictureDib(bmp.c_str(), 0, &size);
    ASSERT_NE(nullptr, dib);
    FreePtr(&dib);
}

// A locked picture: known by kind and loaded as a picture; added only from an album whose window is
// open, then plain in an unlocked album while the source's locked file stays; masks are refused.
TEST_F(AlbumFilesTest, LockedPicturesComeOnlyFromOpenAlbumsAndArrivePlainInUnlockedOnes)
{
    std::string loose = Picture(src_, "loose.bmp", 40, 30);
    char key[MAX_PATH];
    ASSERT_TRUE(ConvertToKeyfile(loose.c_str(), key, nullptr, 0));
    EXPECT_EQ(IMAGE_FORMAT_BMP, GetFileKind(key)) << "a locked picture has its picture's kind";
    SIZE size = { 0, 0 };
    void* dib = LoadPictureDib(key, 0, &size);
    ASSERT_NE(nullptr, dib);
    SIZE got = {};
    GetDibSize(dib, &got);
    // The width of the picture inside the locked file: its pixels were really unlocked and not
    // merely its kind recognised.
    EXPECT_EQ(40, got.cx);
    FreePtr(&dib);

    AlbumRecord* target = EightFrames(0);
    int t = GetAlbumNumber(target);
    char path[MAX_PATH];
    lstrcpynA(path, key, MAX_PATH);
    // The very same file is accepted further below from the folder of an open album. What decides
    // is where it lies, not what it contains.
    EXPECT_EQ(0, AddFileToAlbum(nullptr, path, target, -1, 0, 0)) << "belongs to no album";
    EXPECT_FALSE(IsItemFilled(GetAlbumRecord(t), 0));

    // the same picture as an item of an album whose window is open
    AlbumRecord* source = AddAlbum(4, "source");
    int s = GetAlbumNumber(source);
    MakeEmptyFrames(source, 4, 4);
    std::string inSource = AlbumFile(s, "loose.key");
    ASSERT_TRUE(CopyFileA(key, inSource.c_str(), FALSE));
    PutItem(source, 0, "loose.key");
    ASSERT_TRUE(CopyFileA(key, inSource.c_str(), FALSE)); // PutItem wrote a file of its own
    // A real window of the system class STATIC, which needs no registration. Without WS_VISIBLE it
    // is not shown.
    HWND window =
        CreateWindowExA(0, "STATIC", "album", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    source->window = window;
    // Both folders are pointed into root_ before the files are added, so what is written there
    // stays within the test's own tree.
    lstrcpynA(ProgramState.TempFolder, (root_ + "\\TempDir").c_str(), MAX_PATH);
    CreateDirectoryA(ProgramState.TempFolder, nullptr);
    lstrcpynA(ProgramState.DataFolder, root_.c_str(), MAX_PATH);

    lstrcpynA(path, inSource.c_str(), MAX_PATH);
    // The target is fetched by number because the source album was added after it.
    EXPECT_EQ(1, AddFileToAlbum(nullptr, path, GetAlbumRecord(t), -1, 0, 0));
    target = GetAlbumRecord(t);
    EXPECT_STREQ("loose.bmp", target->items[0].name) << "plain under its former name";
    EXPECT_EQ(IMAGE_FORMAT_BMP, target->items[0].kind);
    EXPECT_EQ(0, IsKeyFile(AlbumFile(t, "loose.bmp").c_str()));
    // Unlocking must work on a copy: the open album still needs its own file in locked form.
    EXPECT_EQ(KEYFILE_ALBUM, IsKeyFile(inSource.c_str())) << "the source album's file stays locked";

    // into a locked album it stays locked
    FreeAlbumItems(target);
    ASSERT_EQ(1, LockAlbum(nullptr, GetAlbumRecord(t), "pw", 0));
    lstrcpynA(path, inSource.c_str(), MAX_PATH);
    EXPECT_EQ(1, AddFileToAlbum(nullptr, path, GetAlbumRecord(t), -1, 0, 0));
    target = GetAlbumRecord(t);
    // Stays -1 if no record has the name, and the ASSERT after the loop turns that into a failure.
    // The search runs over all frames, so the test does not depend on which one the file landed
    // on.
    int g = -1;
    for (int i = 0; i < target->frameCount; i++)
        if (!strcmp(target->items[i].name, "loose.key"))
            g = i;
    ASSERT_GE(g, 0);
    EXPECT_EQ(KEYFILE_ALBUM, IsKeyFile(AlbumFile(t, "loose.key").c_str()));

    // a masked picture is never added
    std::string maskedPath = Picture(src_, "masked.bmp");
    char masked[MAX_PATH];
    ASSERT_TRUE(ConvertToKeyfile(maskedPath.c_str(), masked, nullptr, 1001));
    EXPECT_EQ(0, AddFileToAlbum(nullptr, masked, GetAlbumRecord(t), -1, 0, 0));
    // The record gives up the window before it is destroyed, so it never points to one that no
    // longer exists.
    GetAlbumRecord(s)->window = nullptr;
    DestroyWindow(window);
}

// An animated GIF of n frames of w x h, one colour each.
std::string AnimatedGif(const std::string& path, int w, int h, const std::vector<COLORREF>& colours)
{
    int n = (int)colours.size();
    // Rows of a DIB are padded to a multiple of four bytes. A width of 40 gives 120 with no
    // padding; a width of 5 has 15 bytes of pixels and gives 16.
    int stride = ((w * 24 + 31) / 32) * 4;
    // A head of 12 words, 48 bytes, and one word for each frame come before the bitmap. With three
    // frames it starts at byte 60.
    size_t dibAt = 48 + 4 * (size_t)n;
    uint8_t* block = (uint8_t*)AllocPtr(dibAt + sizeof(BITMAPINFOHEADER) + (size_t)stride * h * n);
    // Eight bytes for seven letters: the terminating zero is copied as part of the mark.
    memcpy(block, "MMmulti", 8);
    int32_t* words = (int32_t*)block;
    words[4] = w, words[5] = h, words[8] = n;
    for (int k = 0; k < n; k++)
        words[12 + k] = 100;
    BITMAPINFOHEADER* d = (BITMAPINFOHEADER*)(block + dibAt);
    d->biSize = sizeof(BITMAPINFOHEADER);
    d->biWidth = w;
    // The frames are stacked in a single bitmap, so its height is that of all of them together: 30
    // * 3 = 90 for the GIF used below.
    d->biHeight = h * n;
    d->biPlanes = 1;
    d->biBitCount = 24;
    uint8_t* rows = (uint8_t*)(d + 1);
    for (int y = 0; y < h * n; y++)
        for (int x = 0; x < w; x++) {
            // With three frames of 30 rows, rows 0 to 29 get colours[2] and rows 60 to 89 get
            // colours[0], so that the first colour is at the top.
            COLORREF c = colours[n - 1 - y / h]; // bottom-up: the last frame's rows come first
            uint8_t* px = rows + (size_t)y * stride + x * 3;
            // A 24-bit DIB stores its pixels as blue, green, red.
            px[0] = GetBValue(c), px[1] = GetGValue(c), px[2] = GetRValue(c);
        }
    EXPECT_TRUE(SaveAnimationFile(block, path.c_str(), nullptr));
    FreePtr(&block);
    return path;
}

// Each added file's thumbnail is encoded as the album's ThumbType asks, and the index keeps it
// byte for byte: photos by type, a transparent GIF exact (or the file itself), an animated GIF as
// an animation, a movie from a plain grey picture since it has no still picture of its own.
TEST_F(AlbumFilesTest, AddedFilesTakeTheThumbnailTheAlbumsEncodingGives)
{
    std::string photo = src_ + "\\photo.jpg";
    {
        void* dib = CreateDib(320, 240, 24, RGB(200, 120, 40));
        ASSERT_TRUE(SaveImage(photo.c_str(), dib, IMAGE_FORMAT_JPEG, 40, (COLORREF)-1, 0));
        FreePtr(&dib);
    }
    std::string keyed = src_ + "\\keyed.gif";
    {
        void* dib = CreateDib(64, 64, 24, RGB(255, 255, 255));
        ASSERT_TRUE(SaveImage(keyed.c_str(), dib, IMAGE_FORMAT_GIF, 40, RGB(255, 255, 255), 0));
        FreePtr(&dib);
    }
    // Makes sure that the GIF really has a transparent colour. If it had been lost in saving, the
    // keyed column of the table would test an ordinary picture.
    ASSERT_NE((COLORREF)-1, GetTransparentColor(keyed.c_str()));
    std::string moving =
        AnimatedGif(src_ + "\\moving.gif", 40, 30, { RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255) });
    std::string movie = src_ + "\\clip.avi";
    // The length of 16 keeps the zero bytes of the size field. The file has 64 bytes, and the
    // field says 0x38, 56, which is what follows the first eight.
    WriteAll(movie, std::string("RIFF\x38\0\0\0AVI LIST", 16) + std::string(48, '\0'));
    ASSERT_EQ(IMAGE_FORMAT_AVI, GetFileKind(movie.c_str()));

    // The order is also that of the frames: the album starts empty and each file takes the next
    // free one, so f serves both as file and as frame number below.
    enum { PHOTO, KEYED, MOVING, MOVIE, FILES };
    const std::string* files[FILES] = { &photo, &keyed, &moving, &movie };
    const int D = THUMBNAIL_KIND_DIB, F = THUMBNAIL_KIND_JFIF, N = THUMBNAIL_KIND_NULL_MARK,
              J = THUMBNAIL_KIND_J2K, A = THUMBNAIL_KIND_ANIMATION;
    // [ThumbType][file]
    const int expected[4][FILES] = {
        { D, D, A, D }, // 0: packed DIBs
        { F, D, A, F }, // 1: JFIF; a transparent colour stays a DIB
        { N, N, A, F }, // 2: still pictures are shown from their files; the movie's grey is JFIF
        { J, D, A, J }, // 3: JPEG 2000
    };
    for (int type = 0; type < 4; type++) {
        AlbumRecord* album = EightFrames(0);
        int n = GetAlbumNumber(album);
        // Type and size are set before anything is added, because the thumbnail is encoded while
        // the file is being added.
        album->ThumbType = type;
        album->thumbWidth = 120;
        album->thumbHeight = 90;
        std::vector<std::string> before(FILES);
        for (int f = 0; f < FILES; f++) {
            char path[MAX_PATH];
            lstrcpynA(path, files[f]->c_str(), MAX_PATH);
            ASSERT_EQ(1, AddFileToAlbum(nullptr, path, GetAlbumRecord(n), -1, 0, 0))
                << *files[f] << " " << type;
            album = GetAlbumRecord(n);
            void* block = GetItemThumbnail(album, f);
            EXPECT_EQ(expected[type][f], GetThumbnailKind(block)) << *files[f] << " type " << type;
            EXPECT_EQ(f == MOVING ? 1 : 0, GetFrameFlag(&album->items[f], FRAME_FLAG_ANIMATION)) << *files[f];
            if (block)
                before[f].assign((const char*)block, GetPtrLen(block));
        }
        album = GetAlbumRecord(n);
        EXPECT_EQ(3, GetAnimationCount(GetItemThumbnail(album, MOVING))) << "every frame kept";
        EXPECT_EQ(IMAGE_FORMAT_GIF, album->items[MOVING].kind);
        EXPECT_EQ(IMAGE_FORMAT_AVI, album->items[MOVIE].kind);
        // the movie's picture is plain grey of the album's thumbnail size (no window: not grown)
        void* grey = GetItemThumbnailPicture(album, MOVIE, 0);
        ASSERT_NE(nullptr, grey) << type;
        SIZE size = {};
        GetDibSize(grey, &size);
        EXPECT_EQ(120, size.cx) << type;
        EXPECT_EQ(90, size.cy) << type;
        COLORREF c = GetDibPixel(grey, size.cx / 2, size.cy / 2);
        // JFIF and JPEG 2000 may shift a colour slightly, hence the margin of 3 around 192.
        EXPECT_NEAR(192, GetRValue(c), 3) << type;
        EXPECT_NEAR(192, GetBValue(c), 3) << type;
        FreePtr(&grey);
        // a null mark draws the picture file itself
        if (type == 2) {
            void* shown = GetItemThumbnailPicture(album, PHOTO, 0);
            EXPECT_NE(nullptr, shown);
            FreePtr(&shown);
        }

        ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
        ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
        for (int f = 0; f < FILES; f++) {
            void* block = GetItemThumbnail(album, f);
            // A null mark is a block too, so even the pictures that are shown from their files
            // must have one after reading.
            ASSERT_NE(nullptr, block) << *files[f];
            // Compares the encoded bytes and not the pixels: decoding and encoding again on the
            // way to disk would still look right but would lose quality with each save.
            EXPECT_EQ(before[f], std::string((const char*)block, GetPtrLen(block)))
                << *files[f] << " type " << type;
        }
        // The animation flag must be there after reading as well, not just straight after the file
        // was added.
        EXPECT_EQ(1, GetFrameFlag(&album->items[MOVING], FRAME_FLAG_ANIMATION));
    }
}

} // namespace
