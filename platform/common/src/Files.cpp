// Paths and files, DBCS-aware (code page 932).
#include "Common.h"
#include <shlwapi.h>
#include <stdio.h>
#include <string.h>

// Steps over one character of code page 932. At the terminator it stays put, and a lead byte right
// before the terminator counts as a single byte, so a loop can't jump past the end of the string.
COMMON_API const char* StepDBCS(const char* p)
{
    if (!*p)
        return p;
    // The second byte of a character may equal a backslash: 95 5C is one character, not a
    // separator. Byte-wise searches would split it.
    if (IsDBCSLeadByteEx(932, (BYTE)*p) && p[1])
        return p + 2;
    return p + 1;
}

// Scans forward because the start of a double-byte character can't be told from behind. A slash
// counts as well as a backslash; null when there is neither.
COMMON_API char* FindLastBackslash(const char* path)
{
    const char* last = nullptr;
    for (const char* p = path; *p; p = StepDBCS(p))
        if (*p == '\\' || *p == '/')
            last = p;
    return (char*)last;
}

static bool EndsWithBackslash(const char* path)
{
    // Remembers the start of the last whole character, so a trail byte of 5C is not taken for a
    // separator.
    const char* last = nullptr;
    for (const char* p = path; *p; p = StepDBCS(p))
        last = p;
    return last && *last == '\\';
}

// Joins with a single backslash: "C:\a" and "\b" give "C:\a\b". An empty path gets no separator in
// front. The buffer must hold MAX_PATH characters; a longer result is cut there.
COMMON_API void CatPath(char* path, const char* name)
{
    size_t len = strlen(path);
    if (len && !EndsWithBackslash(path) && len + 1 < MAX_PATH) {
        path[len++] = '\\';
        path[len] = 0;
    }
    while (*name == '\\')
        name++;
    // The count includes the terminator, which lstrcpynA writes even when it cuts the name.
    lstrcpynA(path + len, name, (int)(MAX_PATH - len));
}

// The result points into path. A path ending in a separator gives an empty name, and "C:name"
// gives "name".
COMMON_API char* GetFileName(const char* path)
{
    char* slash = FindLastBackslash(path);
    if (slash)
        return slash + 1;
    if (path[0] && path[1] == ':')
        return (char*)path + 2;
    return (char*)path;
}

COMMON_API char* GetFileExtension(const char* path)
{
    // Only the name part is searched, so a dot in a folder name is not taken for an extension.
    const char* name = GetFileName(path);
    const char* dot = nullptr;
    for (const char* p = name; *p; p = StepDBCS(p))
        if (*p == '.')
            dot = p;
    // The result points behind the dot. It is null without a dot, but an empty string for "name.",
    // and callers can tell the two apart.
    return dot ? (char*)dot + 1 : nullptr;
}

COMMON_API void ChangeFileExtension(char* path, const char* ext)
{
    while (*ext == '.')
        ext++;
    char* old = GetFileExtension(path);
    // The offset lies behind the old dot, which is kept: "a.txt" has base 2. Without an extension
    // base is the length, and the dot is added first. The buffer must hold MAX_PATH characters.
    size_t base = old ? (size_t)(old - path) : strlen(path);
    if (!old && base + 1 < MAX_PATH)
        path[base++] = '.';
    lstrcpynA(path + base, ext, (int)(MAX_PATH - base));
}

// Returns 0 when the attributes can't be read, 1 for a file and 2 for a folder. Callers that need
// a folder compare with 2.
COMMON_API int CheckFileExistence(const char* path)
{
    DWORD attr = GetFileAttributesA(path);
    if (attr == INVALID_FILE_ATTRIBUTES)
        return 0;
    return (attr & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
}

// Calls proc for each match until it returns 0, and returns 0 only in that case. A folder that
// can't be listed, or holds no match, gives 1.
COMMON_API int EnumDirEntries(const char* folder, const char* pattern, DirEntryProc proc, void* context)
{
    char frameSpec[MAX_PATH];
    lstrcpynA(frameSpec, folder, MAX_PATH);
    CatPath(frameSpec, pattern);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(frameSpec, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    int ok = 1;
    do {
        // In a do loop, continue goes on to the condition, so the next entry is still fetched.
        if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, ".."))
            continue;
        // The full path lives in this local buffer, so proc may use it only during the call.
        char path[MAX_PATH];
        lstrcpynA(path, folder, MAX_PATH);
        CatPath(path, fd.cFileName);
        ok = proc(path, &fd, context);
    } while (ok && FindNextFileA(find, &fd));
    FindClose(find);
    return ok;
}

struct TreeCopy {
    const char* target;
    int overwrite;
};

static int CopyEntry(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    const TreeCopy* c = (const TreeCopy*)context;
    char to[MAX_PATH];
    lstrcpynA(to, c->target, MAX_PATH);
    CatPath(to, fd->cFileName);
    // Folders recurse into RecursiveCopy, which creates the target folder before its entries. A 0
    // from here ends the enumeration, so the whole copy stops at the first failure.
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return RecursiveCopy(path, to, c->overwrite);
    // Without overwrite an existing target is kept and counts as success.
    if (!c->overwrite && CheckFileExistence(to))
        return 1;
    return CopyFileA(path, to, FALSE) ? 1 : 0;
}

COMMON_API int RecursiveCopy(const char* source, const char* target, int overwrite)
{
    // CreateDirectoryA makes one level only, so the parent of target must exist.
    if (CheckFileExistence(target) != 2 && !CreateDirectoryA(target, nullptr))
        return 0;
    TreeCopy c = { target, overwrite };
    return EnumDirEntries(source, "*.*", CopyEntry, &c);
}

COMMON_API int IsThisDirWritable(const char* folder)
{
    char probe[MAX_PATH];
    lstrcpynA(probe, folder, MAX_PATH);
    CatPath(probe, "~zlwtest.tmp");
    // CREATE_NEW leaves an existing file alone, and the delete-on-close flag removes the probe
    // with its handle.
    HANDLE h = CreateFileA(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // A probe name already in use is taken as a sign that the folder can be written to.
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS ? 1 : 0;
    CloseHandle(h);
    return 1;
}

COMMON_API int GetCurrentDirectoryShortPath(char* out)
{
    char cur[MAX_PATH];
    out[0] = 0;
    if (!GetCurrentDirectoryA(MAX_PATH, cur))
        return 0;
    // Short names may be missing on a volume; the long path then serves instead.
    if (!GetShortPathNameA(cur, out, MAX_PATH))
        lstrcpynA(out, cur, MAX_PATH);
    return 1;
}

COMMON_API int IsMappedDrive(const char* path)
{
    // Tests only for two leading backslashes, so a local path like "C:\a" gives 1 too.
    return !(path[0] == '\\' && path[1] == '\\');
}

COMMON_API int MyGetTempPath(char* out)
{
    DWORD n = GetTempPathA(MAX_PATH, out);
    // A result of MAX_PATH or more is the size needed, not the length of a path that was stored.
    if (!n || n >= MAX_PATH) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

static void DriveRoot(const char* path, char* root)
{
    char full[MAX_PATH];
    // Makes the path absolute first, so a relative one yields the root of the current drive.
    if (!GetFullPathNameA(path, MAX_PATH, full, nullptr))
        lstrcpynA(full, path, MAX_PATH);
    lstrcpynA(root, full, MAX_PATH);
    PathStripToRootA(root);
    size_t len = strlen(root);
    // GetDiskFreeSpaceExA wants the trailing backslash for a network share, and PathStripToRootA
    // may leave it off.
    if (len && !EndsWithBackslash(root) && len + 1 < MAX_PATH)
        strcat(root, "\\");
}

COMMON_API double GetFreeDiskSpace(const char* path)
{
    char root[MAX_PATH];
    DriveRoot(path, root);
    ULARGE_INTEGER avail, total, freeBytes;
    if (!GetDiskFreeSpaceExA(root, &avail, &total, &freeBytes))
        return 0.0;
    // Uses the space available to the calling user, which quotas can make smaller than the free
    // space, in units of 1024 * 1024 bytes. A failed query also gives 0.
    return (double)avail.QuadPart / 1048576.0;
}

struct SizeContext {
    unsigned long long bytes;
    int files;
};

static int SumEntry(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    SizeContext* c = (SizeContext*)context;
    // The same context goes down the tree, so the sums cover all levels. Folders themselves are
    // not counted as files.
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return EnumDirEntries(path, "*.*", SumEntry, c), 1;
    c->bytes += ((unsigned long long)fd->nFileSizeHigh << 32) | fd->nFileSizeLow;
    c->files++;
    return 1;
}

COMMON_API double GetFileSizeUnderDir(const char* folder, void*, int* fileCount)
{
    SizeContext c = { 0, 0 };
    EnumDirEntries(folder, "*.*", SumEntry, &c);
    if (fileCount)
        *fileCount = c.files;
    return (double)c.bytes / 1048576.0;
}

static int DeleteEntry(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    int* ok = (int*)context;
    // A read-only file can't be deleted, so the attributes are reset first.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A folder can be removed only once it is empty, hence the order. Failures are noted while
        // the remaining entries are still tried.
        if (!DeleteAllFilesUnderDir(path) || !RemoveDirectoryA(path))
            *ok = 0;
    } else if (!DeleteFileA(path)) {
        *ok = 0;
    }
    return 1;
}

// Empties the folder but keeps the folder itself. Returns 0 if anything is left or if it is no
// folder.
COMMON_API int DeleteAllFilesUnderDir(const char* folder)
{
    if (CheckFileExistence(folder) != 2)
        return 0;
    int ok = 1;
    EnumDirEntries(folder, "*.*", DeleteEntry, &ok);
    return ok;
}

COMMON_API int GetLongPath(const char* path, char* out)
{
    out[0] = 0;
    DWORD n = GetLongPathNameA(path, out, MAX_PATH);
    if (!n || n >= MAX_PATH) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

// Finds a name not yet in use in folder; the file itself is not created. The shared counter gives
// threads of one process different numbers.
COMMON_API int CreateZelmioTempFileName(const char* folder, char* out)
{
    static LONG counter;
    DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (int tries = 0; tries < 10000; tries++) {
        char name[32];
        DWORD n = seed + (DWORD)InterlockedIncrement(&counter);
        // The low 24 bits give six hex digits: 1234ABCD becomes "zl34ABCD.tmp", which fits the 8.3
        // form.
        wsprintfA(name, "zl%06lX.tmp", (unsigned long)(n & 0xFFFFFF));
        lstrcpynA(out, folder, MAX_PATH);
        CatPath(out, name);
        if (!CheckFileExistence(out))
            return 1;
    }
    out[0] = 0;
    return 0;
}

COMMON_API int LoadFile(const char* path, void** block)
{
    *block = nullptr;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    int ok = 0;
    // The limit keeps the size within what the DWORD count of ReadFile can express. A short read
    // fails like an error; on success the caller owns the block.
    if (GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF) {
        void* data = AllocPtr((size_t)size.QuadPart);
        DWORD got = 0;
        if (data && ReadFile(h, data, (DWORD)size.QuadPart, &got, nullptr) && got == (DWORD)size.QuadPart) {
            *block = data;
            ok = 1;
        } else {
            FreePtr(&data);
        }
    }
    CloseHandle(h);
    return ok;
}

static void CreateFoldersOnTheWay(const char* path)
{
    char folder[MAX_PATH];
    lstrcpynA(folder, path, MAX_PATH);
    char* slash = FindLastBackslash(folder);
    if (!slash)
        return;
    *slash = 0;
    // Ends the recursion at a drive such as "C:" or at a folder that exists.
    if (strlen(folder) <= 3 || CheckFileExistence(folder) == 2)
        return;
    // Parents come first: for "C:\a\b\f.txt" this makes "C:\a" and then "C:\a\b".
    CreateFoldersOnTheWay(folder);
    CreateDirectoryA(folder, nullptr);
}

COMMON_API int SaveFile(const char* path, const void* data, size_t size, const FILETIME* created,
                        const FILETIME* written)
{
    CreateFoldersOnTheWay(path);
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD put = 0;
    // A partial write counts as failure, so a full disk doesn't leave a cut file that looks
    // complete.
    BOOL ok = WriteFile(h, data, (DWORD)size, &put, nullptr) && put == size;
    if (ok && (created || written))
        SetFileTime(h, created, nullptr, written);
    // The file was opened without sharing, so the handle must be closed before the file can be
    // deleted.
    CloseHandle(h);
    if (!ok)
        DeleteFileA(path);
    return ok ? 1 : 0;
}

// Write-temporary-then-move: the old target stays when the move fails; the temporary may lie on
// another drive.
COMMON_API int ReplaceFileWith(const char* temp, const char* target)
{
    if (!MoveFileExA(temp, target,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH | MOVEFILE_COPY_ALLOWED))
        return 0;
    // The moved file brings the attributes of the temporary with it, and these are reset here.
    SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
    return 1;
}
