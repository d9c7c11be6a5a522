// The real bookshelf window over a shelf of many albums: time to the first painted book, time until
// all are loaded, memory held; then the scroll range kept while a table of 10,000 grows, walked in
// full after each album and grown one book at a time.
// Run by hand: bookshelf_window_benchmark.exe [albums] [frames] [range albums] [new]; with new the
// albums have no cover files yet, as on a shelf never shown, else they have them, as the first
// paint of a book leaves them.
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "AlbumCovers.h"
#include "AlbumIndexFormat.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "ShelfHost.h"
#include "StoreHostSetup.h"
#include "Common.h"
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

using namespace shelf_test;

static double Frequency;
static LARGE_INTEGER Start, FirstPainted;
static volatile LONG Watching;
static int (*WindowPaintsBook)(int n);

static double Ms(LARGE_INTEGER from, LARGE_INTEGER to)
{
    return 1000.0 * (double)(to.QuadPart - from.QuadPart) / Frequency;
}

static LARGE_INTEGER Now(void)
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

static double CommittedMiB(void)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&counters, sizeof(counters));
    return (double)counters.PagefileUsage / 1048576.0;
}

// While the window is being made: the second record exists only after the first book was painted.
static DWORD WINAPI WatchFirstBook(void*)
{
    while (Watching) {
        if (*(volatile int*)&AlbumTable.count >= 2) {
            FirstPainted = Now();
            break;
        }
        Sleep(0);
    }
    return 0;
}

static int NoteFirstPaint(int n)
{
    int more = WindowPaintsBook(n);
    if (n == 0)
        FirstPainted = Now();
    return more;
}

// An index of frames frames; frame 0 carries a 40 x 30 thumbnail, as the spine shows it.
static std::string AlbumIndex(int frames, const char* title, const std::string& thumb)
{
    AlbumIndexHeader header = PlainHeader(frames, title);
    std::string bytes((const char*)&header, sizeof(header));
    for (int i = 0; i < frames; i++) {
        AlbumItemRecord record;
        memset(&record, 0, sizeof(record));
        const std::string& t = i == 0 ? thumb : std::string();
        if (!t.empty()) {
            lstrcpyA(record.name, "cover.bmp");
            record.thumbnail = 2;
        }
        uint32_t length = (uint32_t)(ALBUM_INDEX_ENTRY_HEAD + t.size());
        bytes.append((const char*)&length, 4);
        bytes.append((const char*)&record, sizeof(record));
        bytes += t;
    }
    return bytes;
}

static void UseInstallFolder(const std::string& root)
{
    UseDataFolder(root);
    lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], "SHELFBENCH_itiran");
    lstrcpyA(ProgramState.ProgramTitle, "Zelmio");
    ProgramOptions.BksAni = 0;
    ProgramOptions.JpegTnQuality = -1;
    ProgramOptions.JpegThumb = -1;
}

static void MeasureRange(int albums)
{
    int kept = AlbumTable.count;
    void* block = ReAllocPtr2(AlbumTable.records, (size_t)albums * sizeof(AlbumRecord), ALBUM_TABLE_STEP);
    if (!block) {
        printf("range: no memory for %d records\n", albums);
        return;
    }
    AlbumTable.records = (AlbumRecord*)block;
    for (int i = kept; i < albums; i++) {
        InitAlbumRecord(&AlbumTable.records[i]);
        AlbumTable.records[i].frameCount = 8 + i % 300;
    }
    LARGE_INTEGER a = Now();
    int walked = 0;
    for (int j = 0; j < albums; j++) {
        AlbumTable.count = j + 1;
        walked = GetShelfScrollRange();
    }
    LARGE_INTEGER b = Now();
    long long sum = 0;
    int grown = 0;
    for (int j = 0; j < albums; j++) {
        AlbumTable.count = j + 1;
        grown = GrowShelfScrollRange(j, &sum);
    }
    LARGE_INTEGER c = Now();
    printf("range over %d albums: full walk after each %.1f ms, grown %.2f ms, %s (%d)\n", albums, Ms(a, b),
           Ms(b, c), walked == grown ? "same range" : "DIFFERENT RANGES", grown);
    AlbumTable.count = kept;
}

int main(int argc, char** argv)
{
    int albums = argc > 1 ? atoi(argv[1]) : 1000;
    int frames = argc > 2 ? atoi(argv[2]) : 100;
    int rangeAlbums = argc > 3 ? atoi(argv[3]) : 10000;
    int neverShown = argc > 4 && lstrcmpiA(argv[4], "new") == 0;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    Frequency = (double)f.QuadPart;
    std::string root = testkit::CopyInstallFolder("shelf-window-benchmark");
    UseInstallFolder(root);
    ProgramState.WorkArea = RECT{ 0, 0, 1024, 768 };
    InitBookshelves();
    void* dib = CreateDib(40, 30, 24, RGB(200, 80, 40));
    std::string thumb((const char*)dib, GetPtrLen(dib));
    FreePtr(&dib);
    MakeFolder(ActiveBookshelf.albumFolder);
    for (int i = 0; i < albums; i++) {
        char title[32];
        snprintf(title, sizeof(title), "Album %d", i);
        std::string folder = AlbumFolder(i);
        MakeFolder(folder);
        testkit::WriteFileBytes(folder + "\\MMalbum", AlbumIndex(frames, title, thumb));
    }
    if (!neverShown) {
        // the cover files a book's first paint writes, without reading the shelf beforehand
        void* block = ReAllocPtr2(AlbumTable.records, (size_t)albums * sizeof(AlbumRecord), ALBUM_TABLE_STEP);
        if (block) {
            AlbumTable.records = (AlbumRecord*)block;
            for (int i = 0; i < albums; i++)
                InitAlbumRecord(&AlbumTable.records[i]);
            AlbumTable.count = albums;
            for (int i = 0; i < albums; i++)
                EnsureAlbumCovers(&AlbumTable.records[i]);
            AlbumTable.count = 0;
        }
    }
    printf("%d albums of %d frames, record %d bytes, %s\n", albums, frames, (int)sizeof(AlbumRecord),
           neverShown ? "no cover files yet (a shelf never shown)" : "with their cover files (a shelf shown before)");

    // the window made on the shelf, as the program starts
    double before = CommittedMiB();
    Watching = 1;
    FirstPainted.QuadPart = 0;
    HANDLE watcher = CreateThread(nullptr, 0, WatchFirstBook, nullptr, 0, nullptr);
    Start = Now();
    HWND window = CreateBookshelfWindow();
    LARGE_INTEGER made = Now();
    InterlockedExchange(&Watching, 0);
    WaitForSingleObject(watcher, INFINITE);
    CloseHandle(watcher);
    if (!window) {
        printf("the window could not be made\n");
        return 1;
    }
    testkit::PumpMessages(200);
    double firstBook = FirstPainted.QuadPart ? Ms(Start, FirstPainted) : -1.0, allShown = Ms(Start, made);
    printf("window: first painted book %.1f ms, all %d loaded and shown %.1f ms, memory held %+.1f MiB "
           "(table block %.1f MiB)\n",
           firstBook, AlbumTable.count, allShown, CommittedMiB() - before, GetPtrLen(AlbumTable.records) / 1048576.0);

    // the open window reads its shelf again
    WindowPaintsBook = BookshelfHost.PaintLoadedBook;
    BookshelfHost.PaintLoadedBook = NoteFirstPaint;
    for (int run = 0; run < 2; run++) {
        before = CommittedMiB();
        FirstPainted.QuadPart = 0;
        Start = Now();
        int ok = OpenBookshelf(window, 1);
        LARGE_INTEGER end = Now();
        testkit::PumpMessages(100);
        printf("reload %d: %s, first painted book %.1f ms, all loaded %.1f ms, memory %+.1f MiB\n", run,
               ok ? "opened" : "FAILED", FirstPainted.QuadPart ? Ms(Start, FirstPainted) : -1.0,
               Ms(Start, end), CommittedMiB() - before);
    }
    BookshelfHost.PaintLoadedBook = WindowPaintsBook;
    // the store's own read of the same shelf: no painting, no progress
    LARGE_INTEGER s0 = Now();
    int read = OpenBookshelf(window, 0);
    LARGE_INTEGER s1 = Now();
    testkit::PumpMessages(100);
    printf("shelf: first painted book %.1f ms, all loaded and shown %.1f ms, the store's own read %.1f ms%s, "
           "ratio %.2f\n",
           firstBook, allShown, Ms(s0, s1), read ? "" : " (FAILED)", allShown / Ms(s0, s1));
    SIZE_T spines = 0;
    for (int i = 0; i < AlbumTable.count; i++)
        spines += GetPtrLen(GetSpineThumbnail(i)) + GetPtrLen(GetSpineCover(i));
    printf("spine pictures cached: %.2f MiB\n", spines / 1048576.0);

    MeasureRange(rangeAlbums);
    DestroyWindow(window);
    testkit::RemoveTree(root);
    return 0;
}
