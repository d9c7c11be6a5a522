// The explorer's file work: listing a folder's files and deleting what the user chose.
#include "Explorer.h"
#include "Common.h"
#include <shellapi.h>
#include <stdlib.h>
#include <string.h>

int DeleteExplorerPath(const char* path, int recycle)
{
    if (!path[0] || lstrlenA(path) >= MAX_PATH - 1)
        return 0;
    char from[MAX_PATH + 1];
    memset(from, 0, sizeof(from));
    lstrcpyA(from, path); // the list ends in two zeros
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from;
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT | (recycle ? FOF_ALLOWUNDO : 0);
    int ok = SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
    return ok && CheckFileExistence(path) == 0;
}

static int AppendPath(char** list, int* count, const char* path)
{
    enum { STEP = 0x10000 / MAX_PATH };
    if (*count % STEP == 0) {
        char* grown = (char*)realloc(*list, (size_t)(*count + STEP) * MAX_PATH);
        if (!grown)
            return 0;
        *list = grown;
    }
    lstrcpynA(*list + (size_t)*count * MAX_PATH, path, MAX_PATH);
    (*count)++;
    return 1;
}

int ListFolderFiles(const char* folder, char** list, int* count, int recurse)
{
    char pattern[MAX_PATH];
    if (lstrlenA(folder) + 4 >= MAX_PATH)
        return *count;
    lstrcpyA(pattern, folder);
    CatPath(pattern, "*.*");
    WIN32_FIND_DATAA found;
    UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HANDLE h = FindFirstFileA(pattern, &found);
    SetErrorMode(mode);
    if (h == INVALID_HANDLE_VALUE)
        return *count;
    do {
        if (!lstrcmpA(found.cFileName, ".") || !lstrcmpA(found.cFileName, ".."))
            continue;
        if (lstrlenA(folder) + lstrlenA(found.cFileName) + 2 > MAX_PATH - 1)
            continue;
        char path[MAX_PATH];
        lstrcpyA(path, folder);
        CatPath(path, found.cFileName);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (recurse)
                ListFolderFiles(path, list, count, recurse);
        } else if (!AppendPath(list, count, path)) {
            break;
        }
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return *count;
}

int ListDroppedFiles(HDROP drop, char** list, int* count, int (*keepFile)(const char* path))
{
    UINT dropped = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    for (UINT i = 0; i < dropped; i++) {
        char path[MAX_PATH];
        if (!DragQueryFileA(drop, i, path, MAX_PATH))
            continue;
        int what = CheckFileExistence(path);
        if (what == 2)
            ListFolderFiles(path, list, count, 1);
        else if (what == 1 && (!keepFile || keepFile(path)) && !AppendPath(list, count, path))
            break;
    }
    SetCursor(old);
    return *count;
}

static int ComparePaths(const void* a, const void* b)
{
    return lstrcmpiA((const char*)a, (const char*)b);
}

void SortExplorerPaths(char* list, int count)
{
    if (list && count > 1)
        qsort(list, (size_t)count, MAX_PATH, ComparePaths);
}
