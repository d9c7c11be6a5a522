// File helpers of the design layer.
#include "DesignFiles.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

namespace {
// Finds files by pattern, compares their contents and handles paths under the install folder. A
// search packs its test, the test's argument and the output buffer into one record, which the
// directory walk passes to a callback for each entry. The callback returns 1 to go on and 0 to
// stop, so a walk that was stopped means a file was found. Paths are kept within MAX_PATH
// characters, the size expected of output buffers.
struct MatchSearch {
    int (*proc)(const char* path, void* arg);
    void* arg;
    char* out;
};

// Ends the walk (0) at the first plain file the test accepts.
int TakeMatch(const char* path, const WIN32_FIND_DATAA* entry, void* context)
{
    MatchSearch* search = (MatchSearch*)context;
    // Directories and paths too long for the output buffer are skipped, and the walk goes on.
    if ((entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || strlen(path) + 1 >= MAX_PATH)
        return 1;
    // Without a test the first plain file is taken.
    if (search->proc && !search->proc(path, search->arg))
        return 1;
    lstrcpyA(search->out, path);
    return 0;
}
} // namespace

int FindMatchingFile(const char* folder, const char* pattern, int (*proc)(const char* path, void* arg),
                     void* arg, char* out)
{
    out[0] = 0;
    // The 2 stands for the joining backslash and the final zero.
    if (strlen(folder) + strlen(pattern) + 2 > MAX_PATH)
        return 0;
    MatchSearch search = { proc, arg, out };
    return EnumDirEntries(folder, pattern, TakeMatch, &search) ? 0 : 1;
}

int FindFirstMatchingFile(const char* folder, const char* pattern, char* out)
{
    return FindMatchingFile(folder, pattern, nullptr, nullptr, out);
}

// RAII for one read handle.
struct ReadHandle {
    // Closed by the destructor, so each early return in EqualFile releases both files. A copy of
    // this object would close the same handle twice.
    HANDLE h;
    explicit ReadHandle(const char* path)
        : h(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))
    {}
    ~ReadHandle()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

int EqualFile(const char* a, const char* b)
{
    ReadHandle fa(a), fb(b);
    if (fa.h == INVALID_HANDLE_VALUE || fb.h == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER sa, sb;
    // Files of different length are settled here without reading any contents.
    if (!GetFileSizeEx(fa.h, &sa) || !GetFileSizeEx(fb.h, &sb) || sa.QuadPart != sb.QuadPart)
        return 0;
    // Static to keep 128 KB off the stack; the buffers are shared between calls, so two
    // comparisons must not run at the same time.
    static char bufA[65536], bufB[65536];
    for (;;) {
        DWORD ra = 0, rb = 0;
        if (!ReadFile(fa.h, bufA, sizeof(bufA), &ra, nullptr) ||
            !ReadFile(fb.h, bufB, sizeof(bufB), &rb, nullptr))
            return 0;
        if (ra != rb || memcmp(bufA, bufB, ra) != 0)
            return 0;
        // Both files ended together with no difference, which also makes two empty files equal.
        if (ra == 0)
            return 1;
    }
}

int InstallFolderPath(const char* relative, char* out)
{
    if (strlen(ProgramState.InstallFolder) + strlen(relative) + 2 > MAX_PATH) {
        out[0] = 0;
        return 0;
    }
    lstrcpyA(out, ProgramState.InstallFolder);
    CatPath(out, relative);
    return 1;
}

// The result points into path and lives as long as it does. With C:\App installed,
// C:\App\RES\a.bmp gives RES\a.bmp.
const char* InstallRelativePart(const char* path)
{
    size_t n = strlen(ProgramState.InstallFolder);
    if (n == 0 || strlen(path) <= n + 1)
        return nullptr;
    if (CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path, (int)n, ProgramState.InstallFolder,
                       (int)n) != CSTR_EQUAL)
        return nullptr;
    // the install folder may or may not end in a backslash
    if (FindLastBackslash(ProgramState.InstallFolder) == ProgramState.InstallFolder + n - 1)
        return path + n;
    // Demands a real folder boundary: C:\Apple\x also begins with C:\App, but an l follows and the
    // answer is null.
    return path[n] == '\\' ? path + n + 1 : nullptr;
}

int FileNameStartsWith(const char* path, const char* prefix)
{
    const char* name = GetFileName(path);
    int n = lstrlenA(prefix);
    // A name shorter than the prefix is refused first, as the comparison reads n characters from
    // both.
    if (!name || lstrlenA(name) < n)
        return 0;
    return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, name, n, prefix, n) == CSTR_EQUAL;
}
