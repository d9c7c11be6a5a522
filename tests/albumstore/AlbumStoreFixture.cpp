/*
 * Builds a scratch album store on disk around each test and answers the message boxes that store
 * calls put up. SetUp creates the folders, points the global host and program state at them and
 * then allocates the album table; TearDown undoes this in reverse. Albums are added through the
 * store's own append, after which MakeEmptyFrames and then PutItem give them items, in that order.
 * The message-box watcher runs on a second thread, because the test thread is blocked inside the
 * call that shows the box, and the two share the collected texts under a lock.
 */
#include "AlbumStoreFixture.h"
#include "AlbumStoreHost.h"
#include "Commands.h"
#include "TestKit.h"
#include "AlbumFolder.h"
#include "AlbumTableStartup.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <fstream>
#include <sstream>
#include <string.h>

MessageBoxWatcher::MessageBoxWatcher(bool accept) : stop_(0), accept_(accept)
{
    // The lock has to exist before the thread starts, since Run may enter it at once.
    InitializeCriticalSection(&lock_);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    InterlockedExchange(&stop_, 1);
    // Run looks for a box for 50 ms at a time, so it soon sees the stop flag. The wait comes
    // before the lock is deleted because the thread uses the lock and the texts.
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
    DeleteCriticalSection(&lock_);
}

DWORD WINAPI MessageBoxWatcher::Run(void* p)
{
    MessageBoxWatcher* self = (MessageBoxWatcher*)p;
    while (!self->stop_) {
        HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 50);
        if (!box)
            continue;
        // the box may be up before its text is
        std::string text;
        for (int i = 0; i < 100 && (text = testkit::MessageBoxText(box)).empty(); i++)
            Sleep(10);
        EnterCriticalSection(&self->lock_);
        // The text is stored before the button is pressed. When the blocked call returns to the
        // test, Saw can already find it.
        self->texts_.push_back(text);
        LeaveCriticalSection(&self->lock_);
        // The button is chosen from those the box has. Accepting takes Yes, else OK; refusing
        // takes No, then Cancel, and OK when the box offers neither.
        int id;
        if (self->accept_)
            id = GetDlgItem(box, IDYES) ? IDYES : IDOK;
        else
            id = GetDlgItem(box, IDNO) ? IDNO : GetDlgItem(box, IDCANCEL) ? IDCANCEL : IDOK;
        testkit::PressButton(box, id);
        // Waits up to about a second for the box to go away, so that the next round does not take
        // the same box for a new one.
        for (int i = 0; i < 100 && IsWindow(box); i++)
            Sleep(10);
    }
    return 0;
}

std::vector<std::string> MessageBoxWatcher::Texts()
{
    EnterCriticalSection(&lock_);
    std::vector<std::string> copy = texts_;
    LeaveCriticalSection(&lock_);
    return copy;
}

static std::string WithoutBreaks(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

// Compares the first 20 bytes of the program's string, or all of a shorter one, with line breaks
// removed on both sides. Values filled in after those 20 bytes therefore do not matter. A string
// that is empty never counts as seen.
bool MessageBoxWatcher::Saw(int id)
{
    std::string want = WithoutBreaks(ProgramText(id));
    for (const std::string& t : Texts())
        if (!want.empty() && WithoutBreaks(t).find(want.substr(0, 20)) != std::string::npos)
            return true;
    return false;
}

std::string ProgramText(int id)
{
    char buf[4096];
    return LoadProgramString(id, buf, sizeof(buf));
}

// The windows above the store, as the tests stand in for them.
static char FakeShelfFolder[MAX_PATH];
int FakeShelfAlbumCount = -1;

static const char* FakeShelfAlbumFolder(void)
{
    return FakeShelfFolder;
}

static void FakeAlbumCountChanged(int count)
{
    FakeShelfAlbumCount = count;
}

void InstallFakeStoreHost(const char* albumFolder)
{
    // The folder is copied into a static buffer, because the host hands out a pointer that is used
    // long after the caller's string may be gone.
    lstrcpynA(FakeShelfFolder, albumFolder, MAX_PATH);
    FakeShelfAlbumCount = -1;
    // Host entries not set below stay null.
    AlbumStoreHostRecord host = {};
    host.GetShelfAlbumFolder = FakeShelfAlbumFolder;
    host.OnAlbumCountChanged = FakeAlbumCountChanged;
    host.ClearAlbumContents = ClearAlbumContents;
    AlbumStoreHost = host;
}

void AlbumStoreTest::SetUp()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The scratch folder carries the test's name, which keeps the files of different tests apart.
    root_ = testkit::ScratchFolder(std::string("albumstore-") + info->name());
    albums_ = root_ + "\\albums";
    CreateDirectoryA(albums_.c_str(), nullptr);
    CreateDirectoryA((root_ + "\\temp").c_str(), nullptr);
    CreateDirectoryA((root_ + "\\install").c_str(), nullptr);
    InstallFakeStoreHost(albums_.c_str());
    lstrcpynA(ProgramState.TempFolder, (root_ + "\\temp").c_str(), MAX_PATH);
    lstrcpynA(ProgramState.InstallFolder, (root_ + "\\install").c_str(), MAX_PATH);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    ProgramState.DataFolderWritable = 1;
    ProgramState.ViewerMode = 0;
    ProgramOptions.JpegTnQuality = -1;
    ProgramOptions.DelLnkOrg = 0;
    ProgramOptions.IdMedia = 0;
    ASSERT_TRUE(AllocateAlbumTable());
}

void AlbumStoreTest::TearDown()
{
    // The table is freed first, while the folders of its albums still exist.
    FreeAlbumTable();
    testkit::RemoveTree(root_);
}

AlbumRecord* AlbumStoreTest::AddAlbum(int frames, const char* title)
{
    AlbumRecord model;
    InitAlbumRecord(&model);
    model.frameCount = frames;
    if (title)
        lstrcpynA(model.title, title, sizeof(model.title));
    if (!AppendNewAlbum(nullptr, &model))
        return nullptr;
    // The new album is the last record. The table grows with later appends and its records may
    // move, so tests fetch a record again by number instead of keeping this pointer.
    return GetAlbumRecord(AlbumTable.count - 1);
}

std::string AlbumStoreTest::AlbumFolder(int n)
{
    return albums_ + "\\" + std::to_string(n);
}

std::string AlbumStoreTest::AlbumFile(int n, const char* name)
{
    return AlbumFolder(n) + "\\" + name;
}

void* MakeThumbnail(size_t bytes, unsigned seed)
{
    if (bytes < 8)
        bytes = 8;
    uint8_t* block = (uint8_t*)AllocPtr(bytes);
    // The length word counts the bytes behind itself: a block of 64 bytes stores 60. Sizes below 8
    // were raised because the word and the three marker bytes already take seven.
    uint32_t length = (uint32_t)(bytes - 4);
    memcpy(block, &length, 4);
    block[4] = 0xFF;
    block[5] = 0xD8;
    block[6] = 0xFF;
    // The seed changes the filler, so thumbnails of different frames can be told apart.
    for (size_t i = 7; i < bytes; i++)
        block[i] = (uint8_t)(seed * 31 + i * 7);
    return block;
}

void FillRecord(AlbumItemRecord* record, const char* name)
{
    lstrcpynA(record->name, name, sizeof(record->name));
    record->kind = 1;
    // Fourteen digits are copied without a terminator.
    memcpy(record->timeStamp, "20240102030405", 14);
}

// A file that is missing reads as an empty string, the same as an empty file.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return (bool)out;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeEmptyFrames(AlbumRecord* album, int count, int perSpread)
{
    FreeAlbumItems(album);
    // With the count at zero the resize builds the frames from nothing.
    album->frameCount = 0;
    ASSERT_TRUE(ResizeAlbumItems(album, count));
    for (int i = 0; i < count; i++) {
        // Each spread covers two pages, so the page goes up by 2: eight frames at four per spread
        // get pages 0, 0, 0, 0, 2, 2, 2, 2.
        album->items[i].frameSpec.page = (uint16_t)(2 * (i / perSpread));
        SetSrect(&album->items[i].frameSpec.frame, 100, 100, 400, 400);
    }
}

// The album's items must be loaded and reach index i. The item takes over the thumbnail block.
// Every file gets the same short content, so a test that cares about the bytes writes the file
// again afterwards.
void PutItem(AlbumRecord* album, int i, const char* name, size_t thumbBytes)
{
    FillRecord(&album->items[i], name);
    SetItemThumbnail(album, i, MakeThumbnail(thumbBytes, (unsigned)i));
    char path[MAX_PATH] = "";
    GetAlbumFolder(album, path);
    CatPath(path, name);
    WriteAll(path, "picture");
}
