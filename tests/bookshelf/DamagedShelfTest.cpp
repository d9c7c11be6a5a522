// A shelf of albums damaged one way each, as a user meets it: the shelf's load, then every book
// opened. Nothing is lost or moved out of its folder, and what is said names the albums.
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "AlbumRecord.h"
#include "AlbumIndexFormat.h"
#include "AlbumItemRecord.h"
#include "AlbumTableStartup.h"
#include "AlbumView.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "ProgramFolders.h"
#include "Bookshelf.h"
#include "ShelfHost.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <functional>
#include <string.h>
#include <string>
#include <vector>

using namespace shelf_test;

namespace {

// Answers every message box of the process and keeps its text.
class BoxRecorder {
  public:
    // The worker starts last, since Run takes lock_ as soon as it meets a box. A second thread is
    // needed because a modal box holds the test's own thread until someone answers it.
    BoxRecorder()
    {
        InitializeCriticalSection(&lock_);
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    // Sets the flag, then waits for the worker before the lock goes, because Run may still enter
    // it. A pass of Run waits 50 ms for a box and at most 100 x 10 ms for it to close, so five
    // seconds leave room for the pass under way.
    ~BoxRecorder()
    {
        InterlockedExchange(&stop_, 1);
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
        DeleteCriticalSection(&lock_);
    }
    // Returns a copy made under the lock, so a test can look at the texts while the worker is
    // still adding to them.
    std::vector<std::string> Texts()
    {
        EnterCriticalSection(&lock_);
        std::vector<std::string> out = texts_;
        LeaveCriticalSection(&lock_);
        return out;
    }

  private:
    static DWORD WINAPI Run(void* p)
    {
        BoxRecorder* self = (BoxRecorder*)p;
        while (!self->stop_) {
            HWND box = WaitForMessageBoxWithout(0x7FFE, 50); // no such control: any box
            if (!box)
                continue;
            // The text is read before OK is pressed, as the window is gone afterwards. The lock
            // covers just the push_back, so Texts() is not held up while a box closes.
            std::string text = testkit::MessageBoxText(box);
            EnterCriticalSection(&self->lock_);
            self->texts_.push_back(text);
            LeaveCriticalSection(&self->lock_);
            Press(box, IDOK);
            // Waits until the answered box is gone, up to a second. Without this the next pass
            // could find the same box and record its text twice, which would upset the tests that
            // count messages.
            for (int i = 0; i < 100 && IsWindow(box); i++)
                Sleep(10);
        }
        return 0;
    }
    CRITICAL_SECTION lock_;
    HANDLE thread_;
    volatile LONG stop_ = 0;
    std::vector<std::string> texts_;
};

// Builds the bytes of one index entry: a 4-byte length, the record, then the thumbnail. A null
// name leaves the record zeroed, as an empty frame. Length 0 means "work it out": a 300-byte
// thumbnail gives ALBUM_INDEX_ENTRY_HEAD + 300. Another value is written as it stands, even when
// it contradicts the bytes that follow.
std::string Entry(const char* name, const std::string& thumb, uint32_t length = 0)
{
    AlbumItemRecord record;
    memset(&record, 0, sizeof(record));
    if (name) {
        lstrcpynA(record.name, name, ITEM_NAME_SIZE);
        record.thumbnail = 2;
    }
    if (!length)
        length = (uint32_t)(ALBUM_INDEX_ENTRY_HEAD + thumb.size());
    std::string e((const char*)&length, 4);
    e.append((const char*)&record, sizeof(record));
    return e + thumb;
}

std::string Header(int frames, const char* title)
{
    AlbumIndexHeader h = PlainHeader(frames, title);
    return std::string((const char*)&h, sizeof(h));
}

// Repeatable noise: the same seed gives the same bytes, so a failure can be reproduced. The
// unsigned product wraps by definition. From seed 1 the state becomes 0x41C67EA6, and bits 16 to
// 23 give the first byte, 0xC6.
std::string Noise(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = (char)(seed >> 16);
    }
    return s;
}

// The program's state is global, so SetUp points it at a fresh copy of the install folder and at
// window classes of the test's own, and TearDown removes the windows and the album count before
// another test runs.
class DamagedShelfTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = testkit::CopyInstallFolder("damaged-shelf");
        UseShelfWindowState(root, "DAMAGEDTEST_itiran");
        CreateDirectoryA(ProgramState.TempFolder, nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_ALBUM], "DAMAGEDTEST_album");
        ProgramState.WizardRunning = 0;
        BookshelfHost.CreateMainWindow = nullptr;
        ASSERT_EQ(1, InitBookshelves());
        ASSERT_TRUE(MakeFolder(ActiveBookshelf.albumFolder));
    }
    void TearDown() override
    {
        for (int i = 0; i < AlbumTable.count; i++)
            if (AlbumTable.records[i].window && IsWindow(AlbumTable.records[i].window))
                DestroyWindow(AlbumTable.records[i].window);
        if (window && IsWindow(window))
            DestroyWindow(window);
        MSG msg;
        // Takes the remaining messages out without dispatching them, so that none meant for the
        // destroyed windows, nor a quit message, reaches the next test.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
        ResetAlbumCount();
    }
    std::string root;
    HWND window = nullptr;
};

// When the index is renamed aside as MMalbum.bad: never, at the shelf's load, or once the book was
// opened (unreadable there, or read in part and kept aside when written back).
enum SetAside { KEPT, AT_LOAD, AT_OPENING };

// One album and what is expected of it. The row's place in the table is the album's folder number,
// and spoil is run on that folder before the shelf is loaded.
struct Damage {
    const char* title; // null: the name a new album gets, which the shelf shows
    std::function<void(const std::string& folder)> spoil;
    SetAside setAside;  // set aside at the load: named in the load's message
    bool toldAtOpening; // opening it says something, naming it
};

TEST_F(DamagedShelfTest, LoadAndOpeningNameTheDamagedAlbumsAndLoseNothing)
{
    // A failed ASSERT inside a lambda leaves just the lambda, so the loop that calls spoil has to
    // ask HasFatalFailure itself.
    auto index = [](const std::string& folder, const std::string& bytes) {
        ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\MMalbum", bytes));
    };
    const std::string thumb = Noise(300, 7);
    // The order matters: the checks at the end name album 9 (names out), 10 (garbage pictures) and
    // 11 (the index that is a folder). A row put in before those shifts their numbers.
    const Damage rows[] = {
        { "good", [&](const std::string& f) { index(f, IndexBytes(PlainHeader(8, "good"), 8)); }, KEPT,
          false },
        { "garbage", [&](const std::string& f) { index(f, Noise(6000, 1)); }, AT_LOAD, false },
        { "empty", [&](const std::string& f) { index(f, ""); }, AT_LOAD, false },
        { "unknown version",
          [&](const std::string& f) { index(f, std::string("MMalbu9\0", 8) + Noise(5000, 2)); }, AT_LOAD,
          false },
        { "cut in header", [&](const std::string& f) { index(f, Header(8, "cut in header").substr(0, 400)); },
          AT_OPENING, true },
        { "cut in entries",
          [&](const std::string& f) {
              index(f, (Header(4, "cut in entries") + Entry("a.jpg", thumb) + Entry("b.jpg", thumb))
                           .substr(0, 5000));
          },
          AT_OPENING, false },
        { "huge count",
          [&](const std::string& f) { index(f, Header(0x7FFFFFFF, "huge count") + Entry(nullptr, "")); },
          AT_OPENING, false },
        { "negative count", [&](const std::string& f) { index(f, Header(-5, "negative count")); }, AT_OPENING,
          true },
        { "huge length",
          [&](const std::string& f) {
              // 0xFFFFFFF0 is 16 below 2^32, so a reader that added 16 or more to it in 32 bits
              // would get a small number and take the entry for a short one.
              index(f, Header(2, "huge length") + Entry("a.jpg", thumb) + Entry("b.jpg", "", 0xFFFFFFF0u));
          },
          AT_OPENING, false },
        { "names out",
          [&](const std::string& f) {
              index(f, Header(4, "names out") + Entry("..\\..\\escape.jpg", thumb) +
                           Entry("C:\\x.jpg", thumb) + Entry("ok.jpg", thumb) + Entry(nullptr, ""));
          },
          KEPT, true },
        { "garbage pictures",
          [&](const std::string& f) {
              index(f, Header(2, "garbage pictures") + Entry("p.jpg", thumb) + Entry("q.png", Noise(40, 3)));
              // The first picture opens with the JPEG marker FF D8 FF and goes on as noise, so it
              // looks right by its first bytes and fails later. The second is noise from its first
              // byte.
              ASSERT_TRUE(testkit::WriteFileBytes(f + "\\p.jpg", "\xFF\xD8\xFF" + Noise(900, 4)));
              ASSERT_TRUE(testkit::WriteFileBytes(f + "\\q.png", Noise(900, 5)));
          },
          KEPT, false },
        { nullptr, // its index is a folder
          [&](const std::string& f) {
              ASSERT_TRUE(MakeFolder(f + "\\MMalbum"));
              ASSERT_TRUE(testkit::WriteFileBytes(f + "\\MMalbum\\inside", "kept"));
          },
          KEPT, true },
        { "good too", [&](const std::string& f) { index(f, IndexBytes(PlainHeader(8, "good too"), 8)); },
          KEPT, false },
    };
    const int count = (int)(sizeof(rows) / sizeof(rows[0]));
    std::vector<std::string> before(count);
    for (int i = 0; i < count; i++) {
        ASSERT_TRUE(MakeFolder(AlbumFolder(i)));
        rows[i].spoil(AlbumFolder(i));
        if (HasFatalFailure())
            return;
        // Kept for the byte comparison with MMalbum.bad, which is made for the AT_LOAD rows.
        before[i] = testkit::ReadFileBytes(AlbumFolder(i) + "\\MMalbum");
    }
    // This is where the item "..\..\escape.jpg" leads from an album folder directly under
    // albumFolder: one step up to albumFolder, one more to its parent. Its content must still be
    // the same at the end.
    const std::string outside = std::string(ActiveBookshelf.albumFolder) + "\\..\\escape.jpg";
    ASSERT_TRUE(testkit::WriteFileBytes(outside, "not the album's"));

    {
        // Recording starts before the window is created, so a box shown during creation is caught
        // as well. The block ends this recorder before the next loop makes its own; two at once
        // would compete for the same box.
        BoxRecorder boxes;
        window = CreateBookshelfWindow();
        ASSERT_NE(nullptr, window);
        testkit::PumpMessages(1500); // the posted work of the first paint: every album's layout
        std::vector<std::string> texts = boxes.Texts();
        ASSERT_EQ(1u, texts.size()) << "one message for the whole shelf";
        for (int i = 0; i < count; i++) {
            if (rows[i].setAside != AT_LOAD)
                continue;
            EXPECT_TRUE(before[i] == testkit::ReadFileBytes(AlbumFolder(i) + "\\MMalbum.bad")) << i;
            // named by its folder: the title went with the index
            std::string tail = "\\" + std::to_string(i);
            // The line break after the number keeps "\1" from being found inside "\10". The last
            // name may have no line break after it, so the end of the text is compared separately:
            // for "\3" that is its last two characters.
            size_t at = texts[0].find(tail + "\r\n");
            if (at == std::string::npos && texts[0].size() >= tail.size() &&
                texts[0].compare(texts[0].size() - tail.size(), tail.size(), tail) == 0)
                at = texts[0].size() - tail.size();
            EXPECT_NE(std::string::npos, at) << i << "\n" << texts[0];
        }
    }
    ASSERT_EQ(count, AlbumTable.count);
    ASSERT_TRUE(IsWindow(window));

    // A new recorder for every album, so that the number of texts belongs to this opening alone.
    // The window is closed and its messages served before the next album is opened.
    for (int i = 0; i < count; i++) {
        BoxRecorder boxes;
        AlbumRecord* album = GetAlbumRecord(i);
        OpenAlbumWindow(window, album, 1);
        testkit::PumpMessages(400); // the folder's check after the first spread
        std::vector<std::string> texts = boxes.Texts();
        char shown[MAX_PATH];
        lstrcpynA(shown, rows[i].title ? rows[i].title : "", MAX_PATH);
        // The row without a title has no readable index to take one from, so the default album
        // name is what its message must hold.
        if (!rows[i].title)
            GetDefAbmName(ProgramState.Instance, shown);
        EXPECT_EQ(rows[i].toldAtOpening ? 1u : 0u, texts.size()) << shown;
        if (!texts.empty()) {
            EXPECT_NE(std::string::npos, texts[0].find(shown)) << texts[0];
        }
        album = GetAlbumRecord(i);
        if (album->window && IsWindow(album->window))
            DestroyWindow(album->window);
        testkit::PumpMessages(50);
    }
    // nothing left the album folders, nothing came in from outside
    EXPECT_EQ("not the album's", testkit::ReadFileBytes(outside));
    EXPECT_EQ("kept", testkit::ReadFileBytes(AlbumFolder(11) + "\\MMalbum\\inside"));
    EXPECT_EQ(0, (int)testkit::FileExists(ProgramState.TempFolder + std::string("\\MMalbum.bad")));
    // Checked both ways: a KEPT album must have no MMalbum.bad, and an album set aside at either
    // moment must have one.
    for (int i = 0; i < count; i++)
        EXPECT_EQ(rows[i].setAside != KEPT, Exists(AlbumFolder(i) + "\\MMalbum.bad")) << i;
    // the items that lead out are kept as they were, and so are the garbage pictures
    EXPECT_NE(std::string::npos,
              testkit::ReadFileBytes(AlbumFolder(9) + "\\MMalbum").find("..\\..\\escape.jpg"));
    EXPECT_TRUE(Exists(AlbumFolder(10) + "\\p.jpg"));
    EXPECT_TRUE(Exists(AlbumFolder(10) + "\\q.png"));
}

} // namespace
