// Times the folder walk over a folder of 20,000 files against a bare FindFirstFile listing of
// the same folder in the same run. Usage: folderwalk_benchmark [files] [rounds]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include "FolderWalk.h"
#include "Common.h"

// Fills a folder in the temp directory with empty files, then in every round times a bare listing
// and the program's walk one after the other. The fastest round of each is kept, which leaves out
// rounds disturbed by other work. The exit code tells only whether both found the same number of
// files; the ratio is printed and not enforced.
static double Now(void)
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return (double)t.QuadPart / (double)f.QuadPart;
}

static int BareListing(const char* folder)
{
    char pattern[MAX_PATH];
    wsprintfA(pattern, "%s\\*.*", folder);
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    // Folders, among them the entries . and .., are not counted, so the number can be compared
    // with the walk's list of files.
    do
        n += !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileA(find, &entry));
    FindClose(find);
    return n;
}

int main(int argc, char** argv)
{
    int files = argc > 1 ? atoi(argv[1]) : 20000;
    int rounds = argc > 2 ? atoi(argv[2]) : 5;
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    lstrcatA(folder, "folderwalk-bench");
    CreateDirectoryA(folder, nullptr);
    for (int i = 0; i < files; i++) {
        char path[MAX_PATH];
        wsprintfA(path, "%s\\IMG_%05d.JPG", folder, i);
        // A file left by an earlier run makes this fail and is simply used again.
        HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    double bare = 1e9, walk = 1e9;
    int listed = 0, walked = 0;
    for (int r = 0; r < rounds; r++) {
        double t0 = Now();
        listed = BareListing(folder);
        double t1 = Now();
        BeginFolderWalk(1);
        SearchFilesInFolder(folder);
        EndFolderWalk();
        char* list = TakeFolderWalkList(&walked);
        // Taking the list belongs to the walk's time, freeing it does not.
        double t2 = Now();
        FreePtr(&list);
        bare = t1 - t0 < bare ? t1 - t0 : bare;
        walk = t2 - t1 < walk ? t2 - t1 : walk;
    }
    printf("files %d (listed %d, walked %d), best of %d\n", files, listed, walked, rounds);
    printf("bare listing %.1f ms, walk %.1f ms, ratio %.2f (goal 1.5)\n", bare * 1000, walk * 1000,
           bare > 0 ? walk / bare : 0.0);
    return walked == listed ? 0 : 1;
}
