// The explorer over a folder of many photos: time to the first row of thumbnails and to all of them,
// memory held; then switching between the shelf view and the explorer.
// Run by hand: explorer_benchmark.exe [pictures] [switches]
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "StoreHostSetup.h"
#include "ExplorerHostSetup.h"
#include "StartUp.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Explorer.h"
#include "Bookshelf.h"
#include "ShelfHost.h"
#include "Common.h"
#include "FileKinds.h"
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

using namespace shelf_test;

// Counter ticks per second. main sets it before the first call of Ms, which divides by it.
static double Frequency;

static LARGE_INTEGER Now(void)
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

// Converts a tick difference to milliseconds in floating point, so parts of a millisecond survive:
// at 10,000,000 ticks per second a difference of 25,000 gives 2.5.
static double Ms(LARGE_INTEGER from, LARGE_INTEGER to)
{
    return 1000.0 * (double)(to.QuadPart - from.QuadPart) / Frequency;
}

// Reads the process's commit charge, not its working set, so memory that Windows has paged out
// still counts. The cast is the usual way to pass the extended structure; cb tells the call which
// one it gets.
static double CommittedMiB(void)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&counters, sizeof(counters));
    return (double)counters.PagefileUsage / 1048576.0;
}

// One message of the queue, or a short wait for the next one.
static void PumpOnce(void)
{
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    } else {
        // Sleeps 5 ms at most and wakes early for new input, so the caller can test its end
        // condition often without spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// Finds the node of an absolute path that starts with a drive letter, or returns null when a part
// is missing. For "C:\a\b" the drive node comes first, then the part at index 3, "a", then the
// part at index 5, "b".
static HTREEITEM FolderNode(HWND tree, const std::string& path)
{
    HTREEITEM at = nullptr;
    for (HTREEITEM d = TreeView_GetChild(tree, (HTREEITEM)ExplorerState.computerNode); d;
         d = TreeView_GetNextSibling(tree, d)) {
        ExplorerNode* node;
        if (GetExplorerNode(d, &node) && toupper(node->pathPart[0]) == toupper(path[0]))
            at = d;
    }
    size_t start = 3;
    while (at && start < path.size()) {
        // Expanded before the search, so that children added on expansion are there to be found.
        TreeView_Expand(tree, at, TVE_EXPAND);
        size_t end = path.find('\\', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        HTREEITEM next = nullptr;
        for (HTREEITEM c = TreeView_GetChild(tree, at); c; c = TreeView_GetNextSibling(tree, c)) {
            ExplorerNode* node;
            if (GetExplorerNode(c, &node) && !lstrcmpiA(node->pathPart, part.c_str()))
                next = c;
        }
        at = next;
        // Must stop here on the last part: npos + 1 is 0, and the walk would start again at the
        // beginning of the path.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return at;
}

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    // Without arguments 5000 pictures and 5 switches. The first picture is written whatever the
    // number is, since the copies are made from it.
    int pictures = argc > 1 ? atoi(argv[1]) : 5000;
    int switches = argc > 2 ? atoi(argv[2]) : 5;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    Frequency = (double)f.QuadPart;
    std::string root = testkit::CopyInstallFolder("explorer-bench");
    UseShelfWindowState(root, "EXPLBENCH_itiran");
    lstrcpyA(ProgramState.ClassNames[CLASS_EXPLORER], "EXPLBENCH_tv");
    SetUpExplorerHost();
    BookshelfHost.CreateMainWindow = CreateMainWindow;
    // A fixed work area and window size keep the number of columns the same from one machine to
    // another, so the times to the first row can be compared.
    ProgramState.WorkArea = RECT{ 0, 0, 1024, 768 };
    OptionCompanions.explorerRect = RECT{ 0, 0, 800, 600 };
    InitBookshelves();
    std::string folder = root + "\\photos";
    MakeFolder(folder);
    // one real 640 x 480 picture, copied under many names
    void* dib = CreateDib(640, 480, 24, RGB(90, 140, 200));
    std::string first = folder + "\\p00000.jpg";
    SaveDibWithJFIF(first.c_str(), dib, 80);
    FreePtr(&dib);
    for (int i = 1; i < pictures; i++) {
        char name[32];
        snprintf(name, sizeof(name), "\\p%05d.jpg", i);
        CopyFileA(first.c_str(), (folder + name).c_str(), FALSE);
    }
    printf("%d pictures written\n", pictures);
    // Taken before the window exists, so the figure printed later covers the window and its tree
    // as well as the thumbnails.
    double before = CommittedMiB();
    ProgramState.ExplorerMode = 1;
    HWND window = CreateExplorerWindow();
    if (!window) {
        printf("no explorer window\n");
        return 1;
    }
    HTREEITEM node = FolderNode(ExplorerState.tree, folder);
    if (!node) {
        printf("folder node not found\n");
        return 1;
    }
    // the new window drawn and idle first: the clock is for opening the folder
    testkit::PumpMessages(500);
    RECT pane;
    GetClientRect(ExplorerState.pane, &pane);
    int row = GetExplorerColumnCount(pane.right);
    // The clock starts before the selection, because selecting the node can already do part of the
    // filling. A zero firstRow means the row is not complete yet.
    LARGE_INTEGER start = Now(), firstRow = {}, all = {};
    TreeView_SelectItem(ExplorerState.tree, node);
    double maxGap = 0;
    LARGE_INTEGER last = Now();
    while (ExplorerState.thumbnailTimer || ExplorerState.fillList) {
        PumpOnce();
        LARGE_INTEGER t = Now();
        // A gap covers one PumpOnce, which may be an idle wait of up to 5 ms. Values near that say
        // nothing about work; longer ones show a message that held up the queue.
        if (Ms(last, t) > maxGap)
            maxGap = Ms(last, t);
        last = t;
        if (!firstRow.QuadPart && GetExplorerPictureCount() >= row)
            firstRow = t;
    }
    all = Now();
    printf("pictures %d, columns %d\n", GetExplorerPictureCount(), row);
    printf("first row of thumbnails: %.1f ms (goal under 200 ms)\n", Ms(start, firstRow));
    printf("all thumbnails: %.1f ms\n", Ms(start, all));
    printf("longest time between two served messages: %.1f ms\n", maxGap);
    printf("memory held: %.1f MiB more than before the explorer\n", CommittedMiB() - before);
    {
        // plain references: the folder's listing and its sort by name, alone
        char* list = nullptr;
        int count = 0;
        LARGE_INTEGER t0 = Now();
        // The listing and the sort are called directly, without window or timer, to show how much
        // of the time above is due to them.
        ListFolderFiles(folder.c_str(), &list, &count, 0);
        LARGE_INTEGER t1 = Now();
        SortExplorerPaths(list, count);
        LARGE_INTEGER t2 = Now();
        free(list);
        printf("reference: listing %d files %.1f ms, sorting them by name %.1f ms\n", count, Ms(t0, t1),
               Ms(t1, t2));
        // one picture's kind and its 80 x 80 decode, over the first few files
        int probe = pictures < 50 ? pictures : 50;
        double kind = 0, decode = 0;
        for (int i = 0; i < probe; i++) {
            char name[MAX_PATH];
            snprintf(name, sizeof(name), "%s\\p%05d.jpg", folder.c_str(), i);
            LARGE_INTEGER k0 = Now();
            GetFileKind(name);
            LARGE_INTEGER k1 = Now();
            SIZE hint = { EXPLORER_THUMB_SIZE, EXPLORER_THUMB_SIZE };
            void* picture = LoadPictureDib(name, 0, &hint);
            void* fitted = picture ? GetJustifyedDib(picture, EXPLORER_THUMB_SIZE, EXPLORER_THUMB_SIZE, 1, 0, 0) : nullptr;
            FreePtr(&picture);
            FreePtr(&fitted);
            // Read after both pictures are freed, so the decode time includes releasing them.
            LARGE_INTEGER k2 = Now();
            kind += Ms(k0, k1);
            decode += Ms(k1, k2);
        }
        // With no pictures there is nothing to average, and the means would divide by zero.
        if (probe)
            printf("reference: a file's kind %.2f ms, its 80 x 80 thumbnail %.2f ms (mean of %d)\n",
                   kind / probe, decode / probe, probe);
    }
    // the shelf view and back
    double toShelf = 0, toExplorer = 0;
    // The explorer is showing when the loop starts, so both halves of a round are real changes of
    // view. The shelf stays the same; just ExplorerMode differs between the two calls.
    for (int i = 0; i < switches; i++) {
        LARGE_INTEGER t0 = Now();
        ProgramState.ExplorerMode = 0;
        SwitchBookshelf(ActiveBookshelf.active);
        LARGE_INTEGER t1 = Now();
        ProgramState.ExplorerMode = 1;
        SwitchBookshelf(ActiveBookshelf.active);
        LARGE_INTEGER t2 = Now();
        toShelf += Ms(t0, t1);
        toExplorer += Ms(t1, t2);
    }
    if (switches > 0)
        printf("switching: to the shelf view %.1f ms, to the explorer %.1f ms (mean of %d)\n",
               toShelf / switches, toExplorer / switches, switches);
    if (ExplorerState.window)
        DestroyWindow(ExplorerState.window);
    return 0;
}
