// Opening a shelf of many albums: time to the first album record (the first book the window could
// paint), time until all are loaded, memory held. Run by hand: bookshelf_benchmark.exe [albums] [frames]
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "AlbumIndexFile.h"
#include "AlbumRecord.h"
#include "ProgramState.h"
#include "Bookshelf.h"
#include "ShelfHost.h"
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

using namespace shelf_test;

// Times the opening of a generated shelf, three times over, and then the reading of its index
// headers alone. OpenBookshelf reports books through the PaintLoadedBook hook, where NoteBook
// stamps the first; main takes the other stamps and prints the differences. Frequency must be set
// before Seconds is used, and the hook before the first opening.
static LARGE_INTEGER Start, FirstBook;
static double Frequency;

static double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    return (double)(to.QuadPart - from.QuadPart) / Frequency;
}

// Only book 0 takes a stamp, so the later ones add little to the total being measured.
static int NoteBook(int n)
{
    if (n == 0)
        QueryPerformanceCounter(&FirstBook);
    return 1;
}

// Reads the process's commit charge, which counts private memory even when it is not resident.
static SIZE_T CommittedBytes(void)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&counters, sizeof(counters));
    return counters.PagefileUsage;
}

int main(int argc, char** argv)
{
    int albums = argc > 1 ? atoi(argv[1]) : 1000;
    int frames = argc > 2 ? atoi(argv[2]) : 100;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    Frequency = (double)f.QuadPart;
    UseScratchDataFolder("shelf-benchmark");
    InitBookshelves();
    for (int i = 0; i < albums; i++) {
        char title[32];
        snprintf(title, sizeof(title), "Album %d", i);
        std::string folder = AlbumFolder(i);
        MakeFolder(folder);
        testkit::WriteFileBytes(folder + "\\MMalbum", IndexBytes(PlainHeader(frames, title), frames));
    }
    BookshelfHost.PaintLoadedBook = NoteBook;
    // The shelf is not released between runs here, so from the second run on the memory figure is
    // the change against a process that has already opened it.
    for (int run = 0; run < 3; run++) {
        SIZE_T before = CommittedBytes();
        QueryPerformanceCounter(&Start);
        int ok = OpenBookshelf(nullptr, 1);
        LARGE_INTEGER end;
        QueryPerformanceCounter(&end);
        SIZE_T after = CommittedBytes();
        printf("run %d: %s, %d albums of %d frames: first album %.1f ms, all %.1f ms, table %.1f MiB "
               "(%d bytes a record), committed memory %+.1f MiB\n",
               run, ok ? "opened" : "FAILED", AlbumTable.count, frames, 1000.0 * Seconds(Start, FirstBook),
               1000.0 * Seconds(Start, end), GetPtrLen(AlbumTable.records) / 1048576.0,
               (int)sizeof(AlbumRecord), ((double)after - (double)before) / 1048576.0);
    }
    // the share of the time that goes to reading the index headers themselves
    AlbumIndexHeader* header = (AlbumIndexHeader*)AllocPtr(sizeof(AlbumIndexHeader));
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    // One header buffer is reused for all albums, which keeps allocation out of this timing.
    for (int i = 0; i < AlbumTable.count; i++)
        ConvertLegacyAlbum(header, i);
    QueryPerformanceCounter(&b);
    printf("index headers alone: %.1f ms\n", 1000.0 * Seconds(a, b));
    FreePtr(&header);
    testkit::RemoveTree(ProgramState.DataFolder);
    return 0;
}
