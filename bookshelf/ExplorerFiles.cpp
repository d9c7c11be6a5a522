// The explorer's file work: listing a folder's files and deleting what the user chose.
#include "Explorer.h"
#include "Common.h"
#include <shellapi.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>

// Deletes paths through the shell and gathers file paths into a growing list, which is then
// sorted. The list is one block of MAX_PATH-sized slots with a separate count, shared by the
// whole-folder, timed and dropped-file listings and grown only by AppendPath. A timed listing is
// begun, continued until it returns 0 and then ended, which frees it. SortExplorerPaths puts the
// slots in case-blind order in place.
int DeleteExplorerPath(const char* path, int recycle)
{
    // An empty path is refused, and so is one too long to leave room for the second closing zero.
    if (!path[0] || lstrlenA(path) >= MAX_PATH - 1)
        return 0;
    char from[MAX_PATH + 1];
    memset(from, 0, sizeof(from));
    lstrcpyA(from, path); // the list ends in two zeros
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from;
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT | (recycle ? FOF_ALLOWUNDO : 0);
    // The shell can return 0 although part of the work was called off, so the abort flag is tested
    // too, and the path must really be gone.
    int ok = SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
    return ok && CheckFileExistence(path) == 0;
}

// Room is added only when count is a multiple of STEP, 65536 / 260 = 252 slots: at 0, 252, 504 and
// so on. The capacity is never stored, so a list must start as null with count 0 and be added to
// only here. On failure the old block and count stay valid and still belong to the caller.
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

// Adds to whatever the list already holds and returns the total count, not the number added. A
// folder that can't be opened adds nothing.
int ListFolderFiles(const char* folder, char** list, int* count, int recurse)
{
    char pattern[MAX_PATH];
    // The 4 is for a backslash and *.*, which must fit together with the closing zero.
    if (lstrlenA(folder) + 4 >= MAX_PATH)
        return *count;
    lstrcpyA(pattern, folder);
    CatPath(pattern, "*.*");
    WIN32_FIND_DATAA found;
    // Keeps Windows from showing its own error box for a drive without a disk; the old mode is put
    // back at once.
    UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HANDLE h = FindFirstFileA(pattern, &found);
    SetErrorMode(mode);
    if (h == INVALID_HANDLE_VALUE)
        return *count;
    do {
        if (!lstrcmpA(found.cFileName, ".") || !lstrcmpA(found.cFileName, ".."))
            continue;
        // Names that would not fit a slot are skipped: with a folder of 200 characters a name of
        // 57 gives 259 and passes, while 58 gives 260 and is left out.
        if (lstrlenA(folder) + lstrlenA(found.cFileName) + 2 > MAX_PATH - 1)
            continue;
        char path[MAX_PATH];
        lstrcpyA(path, folder);
        CatPath(path, found.cFileName);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (recurse)
                ListFolderFiles(path, list, count, recurse);
        } else if (!AppendPath(list, count, path)) {
            // Out of memory ends the loop, but the find handle is still closed below and the paths
            // gathered so far are kept.
            break;
        }
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return *count;
}

// Returns null for a folder that is too long or can't be opened. Otherwise the caller owns the
// listing, which already holds its first entry, and must release it with EndFolderListing.
FolderListing* BeginFolderListing(const char* folder)
{
    if (lstrlenA(folder) + 4 >= MAX_PATH)
        return nullptr;
    FolderListing* listing = (FolderListing*)calloc(1, sizeof(FolderListing));
    if (!listing)
        return nullptr;
    lstrcpyA(listing->folder, folder);
    char pattern[MAX_PATH];
    lstrcpyA(pattern, folder);
    CatPath(pattern, "*.*");
    UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    listing->find = FindFirstFileA(pattern, &listing->found);
    SetErrorMode(mode);
    if (listing->find == INVALID_HANDLE_VALUE) {
        free(listing);
        return nullptr;
    }
    return listing;
}

// Returns 1 when time ran out and there is more to read, 0 when the listing is finished. Before a
// 1 the next entry has already been fetched into found, so the next call begins with it and
// nothing is lost or repeated.
int ContinueFolderListing(FolderListing* listing, char** list, int* count, DWORD ms)
{
    if (!listing || listing->find == INVALID_HANDLE_VALUE)
        return 0;
    DWORD start = GetTickCount();
    int folderLength = lstrlenA(listing->folder);
    for (int n = 0;; n++) {
        const WIN32_FIND_DATAA& found = listing->found;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            folderLength + lstrlenA(found.cFileName) + 2 <= MAX_PATH - 1) {
            char path[MAX_PATH];
            lstrcpyA(path, listing->folder);
            CatPath(path, found.cFileName);
            if (!AppendPath(list, count, path))
                break;
        }
        if (!FindNextFileA(listing->find, &listing->found))
            break;
        // the clock is read every few files only
        if (n % 64 == 63 && GetTickCount() - start >= ms)
            return 1;
    }
    FindClose(listing->find);
    // Marks the search as closed, so a further call returns 0 and EndFolderListing does not close
    // the handle twice.
    listing->find = INVALID_HANDLE_VALUE;
    return 0;
}

// Can be called at any stage, before or after the listing is finished; the caller's pointer is
// cleared, so a second call does nothing.
void EndFolderListing(FolderListing** listing)
{
    if (!*listing)
        return;
    if ((*listing)->find != INVALID_HANDLE_VALUE)
        FindClose((*listing)->find);
    free(*listing);
    *listing = nullptr;
}

// Folders are listed with all their subfolders. The keepFile filter, which may be null, is asked
// only about files dropped directly, not about those found inside a folder.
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

namespace {

// Each path's collation key, made once: lstrcmpiA's order without one collation call a comparison.
struct PathKeys {
    unsigned char* bytes = nullptr;
    int* start = nullptr; // count + 1 offsets into bytes
    ~PathKeys()
    {
        free(bytes);
        free(start);
    }
};

// The length of the folder part every path starts with (through its last backslash), or 0.
size_t SharedFolderLength(const char* list, int count)
{
    const char* first = list;
    const char* slash = strrchr(first, '\\');
    if (!slash)
        return 0;
    size_t length = (size_t)(slash - first) + 1;
    for (int i = 1; i < count; i++)
        if (memcmp(list + (size_t)i * MAX_PATH, first, length))
            return 0;
    return length;
}

// The keys are made of what follows the shared folder: the same order, shorter keys.
int MakePathKeys(const char* list, int count, PathKeys* keys)
{
    enum { KEY_MAX = 8 * MAX_PATH };
    // Starts with 130 bytes a path plus one largest key: 100 paths give 13000 + 2080 = 15080.
    size_t capacity = (size_t)count * 2 * MAX_PATH / 4 + KEY_MAX, used = 0;
    keys->bytes = (unsigned char*)malloc(capacity);
    keys->start = (int*)malloc(((size_t)count + 1) * sizeof(int));
    if (!keys->bytes || !keys->start)
        return 0;
    LCID locale = GetThreadLocale();
    size_t skip = SharedFolderLength(list, count);
    for (int i = 0; i < count; i++) {
        // A full KEY_MAX must be free before each key is made; capacity is at least that large, so
        // doubling once is enough.
        if (capacity - used < KEY_MAX) {
            capacity *= 2;
            unsigned char* grown = (unsigned char*)realloc(keys->bytes, capacity);
            if (!grown)
                return 0;
            keys->bytes = grown;
        }
        int n = LCMapStringA(locale, LCMAP_SORTKEY | NORM_IGNORECASE, list + (size_t)i * MAX_PATH + skip, -1,
                             (char*)keys->bytes + used, KEY_MAX);
        if (n <= 0)
            return 0;
        keys->start[i] = (int)used;
        used += (size_t)n;
    }
    // The extra offset closes the last key, so each length is start[i + 1] - start[i].
    keys->start[count] = (int)used;
    return 1;
}

} // namespace

void SortExplorerPaths(char* list, int count)
{
    if (!list || count < 2)
        return;
    PathKeys keys;
    int* order = (int*)malloc((size_t)count * sizeof(int));
    char* sorted = (char*)malloc((size_t)count * MAX_PATH);
    // If memory or a key fails, the list is still untouched and is sorted in place by the slower
    // comparison; the keys are freed by their destructor.
    if (!order || !sorted || !MakePathKeys(list, count, &keys)) {
        free(order);
        free(sorted);
        qsort(list, (size_t)count, MAX_PATH, ComparePaths);
        return;
    }
    for (int i = 0; i < count; i++)
        order[i] = i;
    const unsigned char* bytes = keys.bytes;
    const int* start = keys.start;
    // Only indexes are moved while sorting, not slots of 260 bytes. A key that is the beginning of
    // another comes first, and equal keys keep their old order through a < b.
    std::sort(order, order + count, [bytes, start](int a, int b) {
        int la = start[a + 1] - start[a], lb = start[b + 1] - start[b];
        int c = memcmp(bytes + start[a], bytes + start[b], (size_t)(la < lb ? la : lb));
        if (c)
            return c < 0;
        return la != lb ? la < lb : a < b;
    });
    for (int i = 0; i < count; i++)
        memcpy(sorted + (size_t)i * MAX_PATH, list + (size_t)order[i] * MAX_PATH, MAX_PATH);
    memcpy(list, sorted, (size_t)count * MAX_PATH);
    free(sorted);
    free(order);
}
