// Files into albums as the options store them: converted to JPEG or JPEG 2000, linked files on
// removable discs with their disc names, moved into the album's link folder; and the order in
// which sounds and movies find a player.
#include "AlbumStoreFixture.h"
#include "AlbumStoreHost.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemMedia.h"
#include "AlbumItemPicture.h"
#include "AlbumDataMoves.h"
#include "Bookshelf.h"
#include "Commands.h"
#include "MediumNameIds.h"
#include "MediaPlayers.h"
#include "ProfileWriters.h"
#include "RemovableMedia.h"
#include "FileKinds.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TestKit.h"
#include <string.h>

namespace {

// Takes the place of the album window: an album counts as open when its items are in memory or its
// index can be read. No window is created, so the tests run without one.
int FakeOpenAlbumWindow(HWND, AlbumRecord* album, int)
{
    return album->items || ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
}

// Each test starts with conversion and linking off and with a source folder apart from the albums.
// A test that needs other options sets them after SetUp, before it adds a file.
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
        // The expectation covers both the allocation and the save, and names the file, since a
        // picture that was not written would otherwise show up later as a puzzling insertion
        // failure.
        EXPECT_TRUE(dib && SaveImage(path.c_str(), dib, format, 20, transparent, 1)) << name;
        FreePtr(&dib);
        return path;
    }
    // Gives an album of eight empty frames whose index is already on disk before the first file
    // arrives. The tests count on frame 0 being free.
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
        // With -1 as the place the files go to free frames in the order they are added, which is
        // why the tests look for them in items 0, 1 and 2.
        return AddFileToAlbum(nullptr, path, album, -1, 0, 0);
    }
    std::string src_;
};

// Looks at the start-of-image marker and the first byte of the marker after it. The size test
// comes first, so an empty or missing file gives false instead of an access past the end.
bool IsJpegBytes(const std::string& b)
{
    return b.size() > 3 && (unsigned char)b[0] == 0xFF && (unsigned char)b[1] == 0xD8 &&
           (unsigned char)b[2] == 0xFF;
}

// Accepts both forms a JPEG 2000 file can take: the boxed file, known by its signature box, and
// the bare code stream, known by its first two markers.
bool IsJ2kBytes(const std::string& b)
{
    static const char box[] = { 0, 0, 0, 12, 'j', 'P', ' ', ' ' };
    static const unsigned char stream[] = { 0xFF, 0x4F, 0xFF, 0x51 };
    return (b.size() > 8 && !memcmp(b.data(), box, 8)) || (b.size() > 4 && !memcmp(b.data(), stream, 4));
}

FILETIME WriteTime(const std::string& path)
{
    // The zeroed structure makes a missing file report time zero, which does not match the time of
    // a real source in the comparison.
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
    // Each row gets its own album and deletes it and the source at the end. Names such as a.bmp
    // and d.jpg come back in several rows, and a leftover would force a numbered name.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " option " + std::to_string(r.option));
        AlbumRecord* album = EmptyAlbum();
        std::string source = Picture(r.name, r.format, r.transparent);
        std::string before = ReadAll(source);
        // The time is taken before the insertion, so that the later comparison also notices a
        // source that was touched.
        FILETIME sourceTime = WriteTime(source);
        ProgramOptions.Jpeg = r.option;
        ProgramOptions.Link = r.link;
        ASSERT_EQ(1, Add(album, source));
        const AlbumItemRecord* item = &album->items[0];
        std::string stored = r.stored[0] ? AlbumFile(GetAlbumNumber(album), r.stored) : source;
        EXPECT_STREQ(r.stored[0] ? r.stored : source.c_str(), item->name);
        EXPECT_EQ(r.kind, item->kind);
        std::string bytes = ReadAll(stored);
        // The output of a coder is not known beforehand, so converted files are recognised by
        // their opening bytes. A file that should have been copied or linked has to match the
        // source byte for byte.
        switch (r.bytes) {
        case BYTES_BMP: EXPECT_EQ("BM", bytes.substr(0, 2)); break;
        case BYTES_JPEG: EXPECT_TRUE(IsJpegBytes(bytes)); break;
        case BYTES_J2K: EXPECT_TRUE(IsJ2kBytes(bytes)); break;
        default: EXPECT_TRUE(bytes == before); break;
        }
        // the user's file is kept as it was; the album folder holds no copy in the old format
        EXPECT_TRUE(ReadAll(source) == before);
        // Applies where the name changed, as from a.bmp to a.jpg: the unconverted copy must not
        // stay behind. When d.jpg is stored as d.jpg there is no second name to look for.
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

// The JPEG goes in first and takes p.jpg. The converted BMP would get the same name, so it has to
// move on to p(1).jpg although p.bmp itself was free.
TEST_F(InsertMediaTest, AConvertedPictureNeverWritesOverAnotherItemsFile)
{
    AlbumRecord* album = EmptyAlbum();
    std::string jpeg = Picture("p.jpg", IMAGE_FORMAT_JPEG);
    std::string bmp = Picture("p.bmp", IMAGE_FORMAT_BMP);
    ProgramOptions.Jpeg = 1;
    ASSERT_EQ(1, Add(album, jpeg));
    // Read before the second insertion, so that an overwritten p.jpg shows as changed bytes even
    // if the name in the record stays right.
    std::string first = ReadAll(AlbumFile(GetAlbumNumber(album), "p.jpg"));
    ASSERT_EQ(1, Add(album, bmp));
    EXPECT_STREQ("p.jpg", album->items[0].name);
    EXPECT_STREQ("p(1).jpg", album->items[1].name);
    EXPECT_TRUE(first == ReadAll(AlbumFile(GetAlbumNumber(album), "p.jpg")));
    EXPECT_TRUE(IsJpegBytes(ReadAll(AlbumFile(GetAlbumNumber(album), "p(1).jpg"))));
    EXPECT_FALSE(Exists(AlbumFile(GetAlbumNumber(album), "p.bmp")));
}

// The drive of the test's files looks like a removable one holding one disc.
char FakeDrive;
// The probes are plain functions without an object, so they read the disc from these globals.
// Changing the id between two insertions acts as changing the disc.
int32_t FakeDiscId;
const char* FakeLabel;
// Clearing bit 0x20 makes the letters compare without case: 'c' (0x63) becomes 'C' (0x43). Setting
// FakeDrive to '?' gives 0x1F, which matches no drive letter, so each drive then counts as fixed.
int FakeDriveType(const char* root)
{
    return (root[0] & ~0x20) == (FakeDrive & ~0x20) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}
// On another drive the result is 0 and the id is left as the caller had it.
int FakeMediaId(const char* path, int32_t* id)
{
    if ((path[0] & ~0x20) != (FakeDrive & ~0x20))
        return 0;
    *id = FakeDiscId;
    return 1;
}
// The label is the same for each path. An empty one is reported as failure, which leads to the
// text for unnamed media.
int FakeVolumeLabel(const char*, char* out, int size)
{
    lstrcpynA(out, FakeLabel, size);
    return out[0] != 0;
}

// Answers the disc-name dialog from a worker: types name (when given) and presses OK, else Cancel.
struct DiscNameAnswer {
    // The worker writes prompt and seen while the test's thread is held in the dialog. The test
    // reads them after Add has returned, when that dialog has been answered.
    std::string name, prompt;
    int seen = 0;
    HANDLE thread = nullptr;
    volatile LONG stop = 0;
    // The dialog blocks the thread that adds the file, so the answer has to come from a second
    // thread. Each wait lasts at most 50 ms, which lets the loop notice stop soon even when no
    // dialog appears.
    static DWORD WINAPI Run(void* p)
    {
        DiscNameAnswer* self = (DiscNameAnswer*)p;
        while (!self->stop) {
            HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 50);
            // Other message boxes have no name field and are left alone, so seen counts disc-name
            // dialogs and nothing else.
            if (!box || !GetDlgItem(box, IDC_MEDIUM_NAME))
                continue;
            char text[512] = "";
            GetDlgItemTextA(box, IDC_MEDIUM_PROMPT, text, sizeof(text));
            self->prompt = text;
            self->seen++;
            if (!self->name.empty()) {
                SetDlgItemTextA(box, IDC_MEDIUM_NAME, self->name.c_str());
                // Paints the typed name at once; otherwise the screenshot could be taken before
                // the field shows it.
                RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                if (self->seen == 1)
                    testkit::SaveScreenshot(box, "medium-name-dialog");
                testkit::PressButton(box, IDOK);
            } else {
                testkit::PressButton(box, IDCANCEL);
            }
            // Waits up to 200 x 10 ms for the box to close. Without this the next round could find
            // the same box again and count it twice.
            for (int i = 0; i < 200 && IsWindow(box); i++)
                Sleep(10);
        }
        return 0;
    }
    explicit DiscNameAnswer(const std::string& n) : name(n)
    {
        // Started in the constructor's body, when all members have their values, because the
        // worker uses them through this from its first round.
        thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~DiscNameAnswer()
    {
        InterlockedExchange(&stop, 1);
        // The worker works on this object, so the destructor waits for it to leave its loop before
        // the members go.
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
    }
};

// Makes the drive of the test's files look removable, with linking and disc recording switched on.
// The drive, the id and the label can then be changed in the middle of a test.
class DiscTest : public InsertMediaTest {
  protected:
    void SetUp() override
    {
        // Has to come first: the base turns linking off, and the setting below would be lost if
        // the order were reversed.
        InsertMediaTest::SetUp();
        // Disc names are stored in this profile, so each test writes to a file below its own
        // folder and starts without recorded discs.
        lstrcpynA(ProgramState.ProfilePath, (root_ + "\\Profile.dat").c_str(), MAX_PATH);
        FakeDrive = root_[0];
        FakeDiscId = 0x1234ABCD;
        FakeLabel = "TRIP2026";
        MediumProbe.DriveType = FakeDriveType;
        MediumProbe.MediaId = FakeMediaId;
        MediumProbe.VolumeLabel = FakeVolumeLabel;
        ProgramOptions.IdMedia = 1;
        ProgramOptions.Link = 1;
    }
    void TearDown() override
    {
        // The probes and IdMedia are global and would otherwise carry the pretended disc into
        // tests of other fixtures.
        ResetMediumProbe();
        ProgramOptions.IdMedia = 0;
        InsertMediaTest::TearDown();
    }
    // Discs are kept under the keys "0", "1" and so on, in the order they were recorded. A failed
    // read leaves the zeroed record, so the comparisons after it see id 0 and an empty name.
    MediumNameRecord Stored(const char* key)
    {
        MediumNameRecord record = {};
        EXPECT_TRUE(ReadProfileStruct("cdrom", key, &record, sizeof(record), ProgramState.ProfilePath))
            << key;
        return record;
    }
};

// "旅行の写真" and "名前を付けていないメディア" in code page 932
const char TripName[] = "\x97\xB7\x8D\x73\x82\xCC\x8E\xCA\x90\x5E";
const char UnnamedMedium[] =
    "\x96\xBC\x91\x4F\x82\xF0\x95\x74\x82\xAF\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x83\x81"
    "\x83\x66\x83\x42\x83\x41";

TEST_F(DiscTest, AFileDroppedFromADiscRecordsTheDiscAndItsName)
{
    AlbumRecord* album = EmptyAlbum();
    std::string first = Picture("one.bmp", IMAGE_FORMAT_BMP);
    std::string second = Picture("two.bmp", IMAGE_FORMAT_BMP);
    char name[256];
    // The result is a position, not a success flag: 0 here means that the first record is free.
    // The empty name is what tells that the disc is unknown.
    EXPECT_EQ(0, FindMediumName(FakeDiscId, name));
    EXPECT_STREQ("", name);
    {
        // The worker stays alive over both insertions, so a second question for the same disc
        // would be answered and counted instead of hanging the test.
        DiscNameAnswer answer(TripName);
        ASSERT_EQ(1, Add(album, first));
        EXPECT_EQ(1, answer.seen);
        // "ドライブ X のディスク名を入力してください (255文字まで)。" with the drive letter
        std::string want = std::string("\x83\x68\x83\x89\x83\x43\x83\x75 ") + (char)(FakeDrive & ~0x20) +
                           " \x82\xCC\x83\x66\x83\x42\x83\x58\x83\x4E\x96\xBC";
        // Position 0 means that the prompt begins with the wanted text. What follows it, such as
        // the length limit, is not compared.
        EXPECT_EQ(0u, answer.prompt.find(want)) << answer.prompt;
        // the same disc is not named twice
        ASSERT_EQ(1, Add(album, second));
        EXPECT_EQ(1, answer.seen);
    }
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(ITEM_KIND_LINKED, album->items[i].kind);
        EXPECT_EQ(FakeDiscId, album->items[i].mediumId);
    }
    MediumNameRecord record = Stored("0");
    EXPECT_EQ(FakeDiscId, record.mediumId);
    EXPECT_STREQ(TripName, record.name);
    EXPECT_FALSE(ProfileHasKey("cdrom", "1", ProgramState.ProfilePath));
    // The same 0 as before the disc was named, but now it is the position of the found record, and
    // the name comes with it.
    EXPECT_EQ(0, FindMediumName(FakeDiscId, name));
    EXPECT_STREQ(TripName, name);
}

// An empty answer makes the worker press Cancel. The first disc then falls back to its volume
// label; the second has none and gets the fixed text.
TEST_F(DiscTest, ACancelledNameIsTheVolumeLabelOrTheUnnamedText)
{
    AlbumRecord* album = EmptyAlbum();
    {
        DiscNameAnswer answer("");
        ASSERT_EQ(1, Add(album, Picture("one.bmp", IMAGE_FORMAT_BMP)));
        // A new id is a new disc, so the question comes up again and a second record is written
        // under key "1".
        FakeDiscId = 0x55;
        FakeLabel = "";
        ASSERT_EQ(1, Add(album, Picture("two.bmp", IMAGE_FORMAT_BMP)));
        EXPECT_EQ(2, answer.seen);
    }
    EXPECT_STREQ("TRIP2026", Stored("0").name);
    MediumNameRecord second = Stored("1");
    EXPECT_EQ(0x55, second.mediumId);
    EXPECT_STREQ(UnnamedMedium, second.name);
    char name[256];
    // Discs 0 and 1 are recorded, so an unknown id gets 2, the next free position.
    EXPECT_EQ(2, FindMediumName(0x77, name));
}

TEST_F(DiscTest, WithoutIdMediaOrOnAFixedDiskNoDiscIsRecorded)
{
    AlbumRecord* album = EmptyAlbum();
    // No dialog is expected. Should one appear, the worker closes it and the count below fails,
    // where the test would otherwise wait for an answer.
    DiscNameAnswer answer("x");
    ProgramOptions.IdMedia = 0;
    ASSERT_EQ(1, Add(album, Picture("one.bmp", IMAGE_FORMAT_BMP)));
    ProgramOptions.IdMedia = 1;
    // The first insertion had a removable drive with the option off; this one has the option on
    // with a fixed drive. Either condition alone must prevent the recording.
    FakeDrive = '?';
    ASSERT_EQ(1, Add(album, Picture("two.bmp", IMAGE_FORMAT_BMP)));
    EXPECT_EQ(0, album->items[0].mediumId);
    EXPECT_EQ(0, album->items[1].mediumId);
    EXPECT_EQ(0, answer.seen);
    EXPECT_FALSE(ProfileHasKey("cdrom", "0", ProgramState.ProfilePath));
}

TEST_F(DiscTest, AMissingLinkFolderOnADiscIsKeptAndOneOnAFixedDiskCleared)
{
    AlbumRecord* album = EmptyAlbum();
    std::string gone = root_ + "\\gone";
    // This folder is not created at any point. What differs between the two calls is the type of
    // its drive, and that decides whether the path is kept or emptied.
    lstrcpynA(album->linkFolder, gone.c_str(), MAX_PATH);
    EXPECT_EQ(1, HasLinkFolder(album)) << "the disc may be out";
    EXPECT_STREQ(gone.c_str(), album->linkFolder);
    FakeDrive = '?';
    EXPECT_EQ(0, HasLinkFolder(album));
    EXPECT_STREQ("", album->linkFolder);
}

TEST_F(InsertMediaTest, AnAlbumWithALinkFolderKeepsItsAddedFilesThere)
{
    AlbumRecord* album = EmptyAlbum();
    std::string folder = root_ + "\\linked";
    CreateDirectoryA(folder.c_str(), nullptr);
    lstrcpynA(album->linkFolder, folder.c_str(), MAX_PATH);
    std::string source = Picture("m.bmp", IMAGE_FORMAT_BMP);
    // A text file with the picture's base name is its memo and has to travel with the picture
    // through each of the moves below.
    WriteAll(src_ + "\\m.txt", "memo");
    ProgramOptions.Jpeg = 1;
    ASSERT_EQ(1, Add(album, source));
    const AlbumItemRecord* item = &album->items[0];
    // The item is linked and yet converted. That differs from the Link option, which leaves the
    // user's file as it is: here the program makes its own copy in the link folder, and the source
    // stays.
    EXPECT_EQ(ITEM_KIND_LINKED, item->kind);
    EXPECT_STREQ((folder + "\\m.jpg").c_str(), item->name);
    EXPECT_TRUE(IsJpegBytes(ReadAll(folder + "\\m.jpg")));
    EXPECT_EQ("memo", ReadAll(folder + "\\m.txt"));
    EXPECT_FALSE(Exists(AlbumFile(GetAlbumNumber(album), "m.jpg")));
    EXPECT_FALSE(Exists(AlbumFile(GetAlbumNumber(album), "m.txt")));
    EXPECT_TRUE(Exists(source));
    // a file already in the link folder is linked where it is
    std::string inside = folder + "\\n.bmp";
    CopyFileA(source.c_str(), inside.c_str(), FALSE);
    ASSERT_EQ(1, Add(album, inside));
    // Although conversion is on, the BMP keeps its name and format, because it is already in the
    // link folder and no copy of it is made.
    EXPECT_STREQ(inside.c_str(), album->items[1].name);
    EXPECT_EQ(ITEM_KIND_LINKED, album->items[1].kind);

    // back into the album folder: an ordinary item again, its memo with it
    ASSERT_EQ(1, MoveLinkedItemIntoAlbum(nullptr, album, 0, 1));
    EXPECT_STREQ("m.jpg", album->items[0].name);
    EXPECT_EQ(IMAGE_FORMAT_JPEG, album->items[0].kind);
    EXPECT_TRUE(Exists(AlbumFile(GetAlbumNumber(album), "m.jpg")));
    EXPECT_EQ("memo", ReadAll(AlbumFile(GetAlbumNumber(album), "m.txt")));
    EXPECT_FALSE(Exists(folder + "\\m.jpg"));
    // the linked BMP comes in converted, as the option says
    ASSERT_EQ(1, MoveLinkedItemIntoAlbum(nullptr, album, 1, 0));
    EXPECT_STREQ("n.jpg", album->items[1].name);
    EXPECT_TRUE(Exists(inside)) << "copied, not moved";

    // a link folder that is gone is told of and dropped; the next file is stored in the album
    testkit::RemoveTree(folder);
    {
        MessageBoxWatcher watcher;
        ASSERT_EQ(1, Add(album, Picture("o.bmp", IMAGE_FORMAT_BMP)));
        // An empty list gives an empty text, so a message that did not appear fails the comparison
        // below instead of reading past the list's end.
        std::string told = watcher.Texts().empty() ? "" : watcher.Texts()[0];
        EXPECT_NE(std::string::npos, told.find(folder)) << told;
    }
    EXPECT_STREQ("", album->linkFolder);
    // Frames 0 and 1 are taken, so the new picture is item 2. Its plain name shows that it is
    // stored in the album, converted as the option asks.
    EXPECT_STREQ("o.jpg", album->items[2].name);
    // one gone from a fixed disk is dropped by the test alone; elsewhere it may come back
    lstrcpynA(album->linkFolder, folder.c_str(), MAX_PATH);
    // The drive probes are not faked in this fixture, so the real type of the drive decides here.
    EXPECT_EQ(0, HasLinkFolder(album));
    EXPECT_STREQ("", album->linkFolder);
}

// ---- an album's data out into a folder and back in ----

TEST_F(InsertMediaTest, AlbumDataGoesOutToAChosenFolderAndComesBackIn)
{
    AlbumRecord* album = EmptyAlbum();
    ASSERT_EQ(1, Add(album, Picture("a.bmp", IMAGE_FORMAT_BMP)));
    // Only b has a memo, so the moves are checked for a picture with one and for a picture
    // without.
    WriteAll(src_ + "\\b.txt", "memo of b");
    ASSERT_EQ(1, Add(album, Picture("b.bmp", IMAGE_FORMAT_BMP)));
    std::string out = root_ + "\\out", folder = AlbumFolder(GetAlbumNumber(album));
    CreateDirectoryA(out.c_str(), nullptr);
    lstrcpynA(ActiveBookshelf.profilePath, (root_ + "\\BKSPROF.DAT").c_str(), MAX_PATH);
    // The folder chooser is merely confirmed, so the destination has to come from this profile
    // entry.
    WriteProfileText("common", "SaveAiDir", out.c_str(), ActiveBookshelf.profilePath);
    // The 9 is the length of "memo of b": a memo counts towards the album's data, while the index
    // does not.
    EXPECT_EQ(ReadAll(src_ + "\\a.bmp").size() + ReadAll(src_ + "\\b.bmp").size() + 9,
              GetAlbumDataSize(album));
    {
        MessageBoxWatcher watcher; // OK on the folder chooser, yes to the question
        EXPECT_EQ(1, MoveAlbumDataOut(nullptr, album));
        // "保存先として <folder> が選択されました。..." with the long form of the folder
        bool asked = false;
        // The question need not be the first text the watcher saw, so one match among them is
        // enough. The match has to be at the start and include the chosen folder.
        for (const std::string& t : watcher.Texts())
            asked |= t.find("\x95\xDB\x91\xB6\x90\xE6\x82\xC6\x82\xB5\x82\xC4 " + out + " ") == 0;
        EXPECT_TRUE(asked);
    }
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(ITEM_KIND_LINKED, album->items[i].kind) << i;
    EXPECT_STREQ((out + "\\a.bmp").c_str(), album->items[0].name);
    EXPECT_STREQ((out + "\\b.bmp").c_str(), album->items[1].name);
    EXPECT_EQ("memo of b", ReadAll(out + "\\b.txt"));
    EXPECT_FALSE(Exists(folder + "\\a.bmp"));
    EXPECT_FALSE(Exists(folder + "\\b.txt"));
    // out again to where the files are: nothing changes
    EXPECT_EQ(1, MoveAlbumDataToFolder(nullptr, album, out.c_str()));
    EXPECT_STREQ((out + "\\a.bmp").c_str(), album->items[0].name);

    // a third frame linking a's file again: in, the first frame keeps it and the third is emptied
    album->items[2] = album->items[0];
    // The record copy also brought over frame 0's frameSpec. Frame 3 is still empty and supplies
    // the value that an untouched frame has.
    album->items[2].frameSpec = album->items[3].frameSpec;
    // Frame 2 gets a thumbnail block of its own, so that emptying the frame later does not affect
    // the one that frame 0 shows.
    SetItemThumbnail(album, 2, GetPtrCopy(GetItemThumbnail(album, 0)));
    {
        MessageBoxWatcher watcher;
        // Both frames point at one file, which can be moved only once. After the yes the lower
        // frame keeps it, and frame 2 is emptied instead of being left with a link to a file that
        // is gone.
        EXPECT_EQ(1, MoveAlbumDataIn(nullptr, album, 1));
        EXPECT_TRUE(watcher.Saw(IDS_LINKED_DUPLICATES));
    }
    EXPECT_STREQ("a.bmp", album->items[0].name);
    EXPECT_EQ(IMAGE_FORMAT_BMP, album->items[0].kind);
    EXPECT_STREQ("b.bmp", album->items[1].name);
    EXPECT_FALSE(IsItemFilled(album, 2));
    EXPECT_TRUE(Exists(folder + "\\a.bmp"));
    EXPECT_EQ("memo of b", ReadAll(folder + "\\b.txt"));
    EXPECT_FALSE(Exists(out + "\\a.bmp"));
    // The bookshelf is global, and its profile path points into this test's folder, so it is
    // emptied for the tests that follow.
    ActiveBookshelf.profilePath[0] = 0;
}

// Two frames link the same source and the question is answered with no. The call still returns 1,
// so the unchanged names and the missing file in the album folder are what show that nothing
// moved.
TEST_F(InsertMediaTest, DeclinedDuplicatesLeaveTheAlbumAsItWas)
{
    AlbumRecord* album = EmptyAlbum();
    ProgramOptions.Link = 1;
    std::string source = Picture("a.bmp", IMAGE_FORMAT_BMP);
    ASSERT_EQ(1, Add(album, source));
    ASSERT_EQ(1, Add(album, source));
    MessageBoxWatcher watcher(false);
    EXPECT_EQ(1, MoveAlbumDataIn(nullptr, album, 0));
    EXPECT_TRUE(watcher.Saw(IDS_LINKED_DUPLICATES));
    EXPECT_STREQ(source.c_str(), album->items[0].name);
    EXPECT_STREQ(source.c_str(), album->items[1].name);
    EXPECT_FALSE(Exists(AlbumFile(GetAlbumNumber(album), "a.bmp")));
}

// ---- the order in which sounds and movies find a player ----

struct PlayerCalls {
    // The fakes add to this list in the order they are called, so one comparison shows the order
    // and also any player that was tried without need.
    std::vector<std::string> calls;
    int ownResult = 0, runResult = 1, mciResult = 1, soundResult = 1;
    bool ownGivesThumbnail = false;
    std::string quickTime, mediaPlayer; // paths the finders give ("" none)
} Fake;

// The thumbnail pointer may be null when the caller has no item to update. Otherwise the new DIB
// is handed to the caller, which puts it into the album.
int FakeOwnPlayer(HWND, const char*, void** thumbnail)
{
    Fake.calls.push_back("own");
    if (Fake.ownGivesThumbnail && thumbnail)
        *thumbnail = CreateDib(8, 8, 24, RGB(1, 2, 3));
    return Fake.ownResult;
}
int FakeSoundMedia(HWND, const char*, int)
{
    Fake.calls.push_back("platform sound");
    return Fake.soundResult;
}
int FakeRunPlayer(HWND, const char* commandLine)
{
    Fake.calls.push_back(std::string("run ") + commandLine);
    return Fake.runResult;
}
int FakeMciWindow(HWND, const char*)
{
    Fake.calls.push_back("mci");
    return Fake.mciResult;
}
// The path is written even when there is none, as an empty text, and the result tells whether it
// can be used.
int FakeFindQuickTime(char* out)
{
    lstrcpynA(out, Fake.quickTime.c_str(), MAX_PATH);
    return !Fake.quickTime.empty();
}
int FakeFindMediaPlayer(char* out)
{
    lstrcpynA(out, Fake.mediaPlayer.c_str(), MAX_PATH);
    return !Fake.mediaPlayer.empty();
}

class PlayerOrderTest : public InsertMediaTest {
  protected:
    void SetUp() override
    {
        InsertMediaTest::SetUp();
        // Puts back an empty log and the default results, in which the own player fails and the
        // others succeed.
        Fake = PlayerCalls();
        MediaPlayers.PlayMovieInOwnPlayer = FakeOwnPlayer;
        MediaPlayers.PlaySoundMedia = FakeSoundMedia;
        MediaPlayers.RunPlayer = FakeRunPlayer;
        MediaPlayers.PlayMovieInMciWindow = FakeMciWindow;
        MediaPlayers.FindQuickTimePlayer = FakeFindQuickTime;
        MediaPlayers.FindWindowsMediaPlayer = FakeFindMediaPlayer;
        ProgramState.SoundAvailable = 1;
        for (auto& k : ProgramOptions.Kanren)
            k[0] = 0;
        // short names: the players get short paths
        qt_ = src_ + "\\qt.exe";
        wmp_ = src_ + "\\wmp.exe";
        // The programs have to exist: a known player whose file is missing is passed over, and
        // Windows gives short names only for files that are there.
        WriteAll(qt_, "MZ");
        WriteAll(wmp_, "MZ");
    }
    void TearDown() override
    {
        ResetMediaPlayers();
        InsertMediaTest::TearDown();
    }
    std::string Short(const std::string& path)
    {
        char out[MAX_PATH];
        DWORD n = GetShortPathNameA(path.c_str(), out, MAX_PATH);
        // GetShortPathNameA returns 0 on failure and the needed size when the buffer is too small.
        // In both cases the long path is used.
        return n && n < MAX_PATH ? out : path;
    }
    std::string qt_, wmp_;
};

TEST_F(PlayerOrderTest, MoviesTryTheOwnPlayerThenQuickTimeForMovThenMediaPlayerThenMci)
{
    std::string mov = src_ + "\\clip.mov", avi = src_ + "\\clip.avi";
    WriteAll(mov, "moov");
    WriteAll(avi, "RIFF");
    struct Row {
        const char* what;
        const std::string* movie;
        // run is the result for QuickTime and for the media player alike. With 0 a .mov file
        // therefore goes through "own", "qt", "wmp" and "mci", while with 1 it stops at "qt".
        int own, run, mci;
        bool quickTime, mediaPlayer, quickTimeMissing;
        std::vector<std::string> calls; // "qt", "wmp" stand for the runs of those programs
        int result;
    } rows[] = {
        { "own player plays", &mov, 1, 1, 1, true, true, false, { "own" }, 1 },
        { "mov to QuickTime", &mov, 0, 1, 1, true, true, false, { "own", "qt" }, 1 },
        { "QuickTime fails", &mov, 0, 0, 1, true, true, false, { "own", "qt", "wmp", "mci" }, 1 },
        { "avi skips QuickTime", &avi, 0, 1, 1, true, true, false, { "own", "wmp" }, 1 },
        { "QuickTime known, not there", &mov, 0, 1, 1, true, true, true, { "own", "wmp" }, 1 },
        { "no outside players", &avi, 0, 1, 1, false, false, false, { "own", "mci" }, 1 },
        { "nothing plays", &avi, 0, 0, 0, false, true, false, { "own", "wmp", "mci" }, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Fake.calls.clear();
        Fake.ownResult = r.own;
        Fake.runResult = r.run;
        Fake.mciResult = r.mci;
        // The finder reports gone.exe, which was not created. The movie has to go on to the media
        // player without a failed run in the log.
        Fake.quickTime = r.quickTime ? (r.quickTimeMissing ? src_ + "\\gone.exe" : qt_) : "";
        Fake.mediaPlayer = r.mediaPlayer ? wmp_ : "";
        EXPECT_EQ(r.result, PlayMovieFile(nullptr, r.movie->c_str(), nullptr, -1));
        std::vector<std::string> want;
        // Turns the short marks into the logged command lines: "wmp" becomes "run", the program's
        // short path and the movie's short path, without quotes. "own" and "mci" are logged as
        // they stand.
        for (const std::string& c : r.calls)
            want.push_back(c == "qt"    ? "run " + Short(qt_) + " " + Short(*r.movie)
                           : c == "wmp" ? "run " + Short(wmp_) + " " + Short(*r.movie)
                                        : c);
        EXPECT_EQ(want, Fake.calls);
    }
    Fake.calls.clear();
    // A movie file that is missing gives 0 before any player is asked, so the log stays empty.
    EXPECT_EQ(0, PlayMovieFile(nullptr, (src_ + "\\none.avi").c_str(), nullptr, -1));
    EXPECT_TRUE(Fake.calls.empty());
}

TEST_F(PlayerOrderTest, AThumbnailFromTheOwnPlayerReplacesTheItems)
{
    AlbumRecord* album = EmptyAlbum();
    PutItem(album, 0, "clip.avi");
    // Kept for comparing addresses and not read through later, since the old thumbnail may be gone
    // once the player has delivered a new one.
    void* old = GetItemThumbnail(album, 0);
    Fake.ownResult = 1;
    Fake.ownGivesThumbnail = true;
    EXPECT_EQ(1, PlayMovieFile(nullptr, AlbumFile(GetAlbumNumber(album), "clip.avi").c_str(), album, 0));
    void* now = GetItemThumbnail(album, 0);
    ASSERT_NE(nullptr, now);
    EXPECT_NE(old, now);
    SIZE size = {};
    EXPECT_TRUE(GetDibSize(now, &size));
    // The width of 8 is that of the fake player's DIB, which shows that the item holds that
    // picture and not a newly made thumbnail.
    EXPECT_EQ(8, size.cx);
}

TEST_F(PlayerOrderTest, SoundsGoToTheirOptionsProgramElseThePlatformPlayer)
{
    std::string wav = src_ + "\\s.wav", mid = src_ + "\\s.mid";
    WriteAll(wav, "RIFF");
    WriteAll(mid, "MThd");
    std::string program = src_ + "\\player.exe";
    WriteAll(program, "MZ");
    char onPath[MAX_PATH] = "";
    // The full path of cmd.exe depends on the machine, so the expected command line is built from
    // the same kind of search that a bare program name needs.
    ASSERT_TRUE(SearchPathA(nullptr, "cmd.exe", nullptr, MAX_PATH, onPath, nullptr));
    struct Row {
        const char* what;
        const std::string* sound;
        // Slot 29 belongs to wav and slot 30 to midi. A program in slot 29 must therefore not be
        // used for s.mid, which goes to the platform player.
        int option; // Kanren n
        std::string program;
        std::string call;
    } rows[] = {
        { "wav, no program", &wav, 29, "", "platform sound" },
        { "wav program", &wav, 29, program, "run \"" + program + "\" \"" + wav + "\"" },
        { "midi is type 2", &mid, 30, program, "run \"" + program + "\" \"" + mid + "\"" },
        { "another type's program", &mid, 29, program, "platform sound" },
        { "missing program", &wav, 29, src_ + "\\gone.exe", "platform sound" },
        { "bare name on the search path", &wav, 29, "cmd.exe",
          std::string("run \"") + onPath + "\" \"" + wav + "\"" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Rows use different slots, so all are emptied first. Otherwise the program of an earlier
        // row could answer for a later one.
        for (auto& k : ProgramOptions.Kanren)
            k[0] = 0;
        lstrcpynA(ProgramOptions.Kanren[r.option], r.program.c_str(), MAX_PATH);
        Fake.calls.clear();
        // Both ways give 1, because the fakes for running a program and for the platform player
        // succeed by default. The logged call is what tells them apart.
        EXPECT_EQ(1, PlaySoundFile(nullptr, r.sound->c_str()));
        // Exactly one player may be used. An empty list also ends the test here, before its first
        // entry is read.
        ASSERT_EQ(1u, Fake.calls.size());
        EXPECT_STREQ(r.call.c_str(), Fake.calls[0].c_str());
    }
    // without a sound device nothing is played
    ProgramState.SoundAvailable = 0;
    Fake.calls.clear();
    EXPECT_EQ(0, PlaySoundFile(nullptr, wav.c_str()));
    EXPECT_TRUE(Fake.calls.empty());
}

} // namespace
