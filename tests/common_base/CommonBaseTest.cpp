// COMMON's memory blocks, DBCS-aware paths, folder helpers and worker threads.
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <string>

using namespace testkit;

namespace {

// Checks the helpers by their effects on real memory, files and threads: each test builds its own
// input, calls a few helpers in a row and compares bytes, return values and file system state
// after each step. Later steps use what earlier ones left, so the order within a test matters; the
// second copy, for instance, needs the old file which the first one kept. The tests share only the
// constant kHyo and can run in any order.
TEST(Memory, BlocksGrowZeroFilledAndFreeClearsTheVariable)
{
    char* p = (char*)AllocPtr(4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalHandle(p), (HGLOBAL)p) << "the handle is the address";
    memcpy(p, "abcd", 4);
    // The result has to replace p because the block may move. The first four bytes must survive
    // and the 4092 behind them must read zero.
    p = (char*)ReAllocPtr(p, 4096);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, 4), "abcd");
    for (int i = 4; i < 4096; i++)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(GetPtrLen(p), 4096u);
    char* copy = (char*)GetPtrCopy(p);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy, 4), "abcd");
    // FreePtr takes the address of the variable so that it can set it to null, which is what lets
    // the same variable be freed again below.
    FreePtr(&p);
    FreePtr(&copy);
    EXPECT_EQ(p, nullptr);
    FreePtr(&p); // null is allowed
    // A block of zero bytes is still a real block with an address, distinct from a failed
    // allocation, and has to be freed like the others.
    void* empty = AllocPtr(0);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(GetPtrLen(empty), 0u);
    FreePtr(&empty);
}

// "表" is 0x95 0x5C: its trail byte is a backslash.
const std::string kHyo = "\x95\x5c";

TEST(Paths, DoubleByteTrailBackslashIsNotASeparator)
{
    char path[MAX_PATH];
    // The path ends in the byte 0x5C, so a test of the last byte alone would see a separator and
    // join the name without one.
    lstrcpyA(path, ("C:\\" + kHyo).c_str());
    CatPath(path, "a.jpg");
    EXPECT_EQ(std::string(path), "C:\\" + kHyo + "\\a.jpg");
    // With a separator on both sides only one may remain.
    lstrcpyA(path, "C:\\dir\\");
    CatPath(path, "\\b.jpg");
    EXPECT_STREQ(path, "C:\\dir\\b.jpg");

    // Searching back for the last 0x5C byte would stop inside the file name and return ".JPG".
    std::string name = "C:\\" + kHyo + "\\" + kHyo + ".JPG";
    EXPECT_EQ(std::string(GetFileName(name.c_str())), kHyo + ".JPG");
    EXPECT_STREQ(GetFileExtension(name.c_str()), "JPG");
    // The dot belongs to the folder, so the file has no extension and the result is null, not an
    // empty text.
    EXPECT_EQ(GetFileExtension("C:\\a.b\\noext"), nullptr);

    lstrcpyA(path, "C:\\x\\pic.jpeg");
    ChangeFileExtension(path, "bmp");
    EXPECT_STREQ(path, "C:\\x\\pic.bmp");
    // With no extension to replace, the new one is appended, and the dot in the folder name must
    // not be taken for its start. The extension may come with its dot or, as above, without.
    lstrcpyA(path, "C:\\x.d\\pic");
    ChangeFileExtension(path, ".png");
    EXPECT_STREQ(path, "C:\\x.d\\pic.png");

    char cut[8];
    // Taking one byte of kHyo leaves a lead byte without its trail byte. That half is cut off and
    // reported with 1; a whole character at the end stays and gives 0.
    lstrcpyA(cut, ("ab" + kHyo.substr(0, 1)).c_str());
    EXPECT_EQ(MakeCertainOfDBCS(cut), 1);
    EXPECT_STREQ(cut, "ab");
    lstrcpyA(cut, ("ab" + kHyo).c_str());
    EXPECT_EQ(MakeCertainOfDBCS(cut), 0);
}

TEST(Folders, CopyDeleteMeasureAndTemporaryNames)
{
    std::string root = ScratchFolder("common-folders");
    std::string from = root + "\\from", to = root + "\\to";
    CreateDirectoryA(from.c_str(), nullptr);
    CreateDirectoryA((from + "\\sub").c_str(), nullptr);
    WriteFileBytes(from + "\\a.dat", "new");
    // 1048576 bytes are exactly one megabyte, the unit of GetFileSizeUnderDir. The three bytes of
    // a.dat add about 0.000003, well within the tolerance of 0.001.
    WriteFileBytes(from + "\\sub\\b.dat", std::string(1048576, 'b'));
    CreateDirectoryA(to.c_str(), nullptr);
    WriteFileBytes(to + "\\a.dat", "old");

    EXPECT_EQ(CheckFileExistence(from.c_str()), 2);
    EXPECT_EQ(CheckFileExistence((from + "\\a.dat").c_str()), 1);
    EXPECT_EQ(CheckFileExistence((from + "\\none").c_str()), 0);

    ASSERT_EQ(RecursiveCopy(from.c_str(), to.c_str(), 0), 1);
    EXPECT_EQ(ReadFileBytes(to + "\\a.dat"), "old") << "existing files are not overwritten";
    EXPECT_EQ(ReadFileBytes(to + "\\sub\\b.dat").size(), 1048576u);
    ASSERT_EQ(RecursiveCopy(from.c_str(), to.c_str(), 1), 1);
    EXPECT_EQ(ReadFileBytes(to + "\\a.dat"), "new");

    int files = 0;
    EXPECT_NEAR(GetFileSizeUnderDir(to.c_str(), nullptr, &files), 1.0, 0.001);
    EXPECT_EQ(files, 2);

    // Windows refuses to delete a read-only file, so the attribute has to be dealt with for the
    // folder to become empty.
    SetFileAttributesA((to + "\\a.dat").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(DeleteAllFilesUnderDir(to.c_str()), 1);
    EXPECT_EQ(CheckFileExistence(to.c_str()), 2) << "the folder itself stays";
    EXPECT_EQ(CheckFileExistence((to + "\\sub").c_str()), 0);

    char temp[MAX_PATH];
    ASSERT_EQ(CreateZelmioTempFileName(root.c_str(), temp), 1);
    EXPECT_EQ(std::string(temp).rfind(root + "\\", 0), 0u);
    EXPECT_TRUE(PathMatchSpecA(GetFileName(temp), "*.tm*"));
    EXPECT_EQ(CheckFileExistence(temp), 0) << "nothing is created";

    void* block = nullptr;
    ASSERT_EQ(SaveFile((root + "\\deep\\er\\f.bin").c_str(), "xyz", 3, nullptr, nullptr), 1)
        << "folders made on the way";
    ASSERT_EQ(LoadFile((root + "\\deep\\er\\f.bin").c_str(), &block), 1);
    EXPECT_EQ(std::string((char*)block, GetPtrLen(block)), "xyz");
    FreePtr(&block);
}

struct Worker {
    // This must stay the first member: CountTicks casts the record's address back to Worker.
    MyThreadRecord record;
    volatile LONG ticks;
};

int CountTicks(MyThreadRecord* record)
{
    Worker* w = (Worker*)record; // the record comes first, caller fields behind
    InterlockedIncrement(&w->ticks);
    Sleep(1);
    return 1;
}

TEST(Threads, SuspendWaitsForTheWorkerAndKillClearsTheHandle)
{
    Worker w = {};
    ASSERT_EQ(CreateMyThread(&w.record, CountTicks), 1);
    ASSERT_NE(w.record.thread, nullptr);
    EXPECT_EQ(CreateMyThread(&w.record, CountTicks), 0) << "one thread per record";
    while (w.ticks < 5)
        Sleep(1);
    // The call may return only once the worker is idle; otherwise a last tick could still come
    // after frozen is read.
    SuspendMyThread(&w.record);
    EXPECT_EQ(w.record.idle, 1);
    LONG frozen = w.ticks;
    Sleep(50);
    EXPECT_EQ(w.ticks, frozen) << "a suspended worker does not work";
    // Suspends are counted, so two of them need two resumes before the worker runs again.
    SuspendMyThread(&w.record); // nested
    ResumeMyThread(&w.record);
    Sleep(30);
    EXPECT_EQ(w.ticks, frozen) << "still suspended once";
    ResumeMyThread(&w.record);
    // The signed difference keeps the five second limit right even when GetTickCount wraps to zero
    // in between.
    DWORD end = GetTickCount() + 5000;
    while (w.ticks == frozen && (int)(end - GetTickCount()) > 0)
        Sleep(1);
    EXPECT_GT(w.ticks, frozen);
    // the lock is held while the worker works: owning it keeps the worker out
    EnterCriticalSection(&w.record.lock);
    LONG held = w.ticks;
    Sleep(30);
    EXPECT_LE(w.ticks, held + 1);
    LeaveCriticalSection(&w.record.lock);
    // The thread works on w, which lives on this stack, so it must have ended before the test
    // returns.
    KillMyThread(&w.record);
    EXPECT_EQ(w.record.thread, nullptr);
}

} // namespace

TEST(Files, ReplaceFileWithPutsTheNewFileInOneStep)
{
    std::string root = ScratchFolder("common-replace");
    std::string target = root + "\\target.dat", temp = root + "\\target.tmp";
    WriteFileBytes(target, "old");
    WriteFileBytes(temp, "new");
    EXPECT_EQ(1, ReplaceFileWith(temp.c_str(), target.c_str()));
    EXPECT_EQ("new", ReadFileBytes(target));
    EXPECT_FALSE(FileExists(temp));
    // no target yet
    WriteFileBytes(temp, "first");
    EXPECT_EQ(1, ReplaceFileWith(temp.c_str(), (root + "\\fresh.dat").c_str()));
    EXPECT_EQ("first", ReadFileBytes(root + "\\fresh.dat"));
    // a failed move leaves the old target as it was
    EXPECT_EQ(0, ReplaceFileWith((root + "\\missing.tmp").c_str(), target.c_str()));
    EXPECT_EQ("new", ReadFileBytes(target));
}
