// Stored file units: writing folders into a container, and putting a read unit back safely.
#include "StoredFileUnits.h"
#include "Progress.h"
#include <string.h>

// Packs folder trees into an open container file and checks, locates and restores what was packed.
// Writing runs from the folder walk to one header and body per file, with both added to the
// caller's running checksum. Reading back starts with a pass over the unit headers, so a bad path
// or length can be found before a file is saved; the restore step then repeats the path and length
// checks for its own unit. The functions share the handle's file position, so each read or write
// continues where the last one stopped.
uint64_t GetFilePosition(HANDLE file)
{
    LARGE_INTEGER zero = {}, at = {};
    return SetFilePointerEx(file, zero, &at, FILE_CURRENT) ? (uint64_t)at.QuadPart : 0;
}

int SetFilePosition(HANDLE file, uint64_t at)
{
    LARGE_INTEGER to;
    to.QuadPart = (LONGLONG)at;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) ? 1 : 0;
}

uint64_t GetOpenFileSize(HANDLE file)
{
    LARGE_INTEGER size = {};
    return GetFileSizeEx(file, &size) ? (uint64_t)size.QuadPart : 0;
}

// WriteFile takes a 32-bit count, so large blocks go out in pieces of at most 1 GiB: 2.5 GiB
// becomes 1, 1 and 0.5. A short write counts as failure, and the bytes already written stay in the
// file.
int WriteWhole(HANDLE file, const void* data, size_t size)
{
    const uint8_t* p = (const uint8_t*)data;
    while (size) {
        DWORD want = size > 0x40000000 ? 0x40000000 : (DWORD)size, done = 0;
        if (!WriteFile(file, p, want, &done, nullptr) || done != want)
            return 0;
        p += done;
        size -= done;
    }
    return 1;
}

// At the end of a file ReadFile succeeds with fewer bytes, so the count is compared as well. After
// a 0 the buffer may be partly filled.
int ReadWhole(HANDLE file, void* data, size_t size)
{
    uint8_t* p = (uint8_t*)data;
    while (size) {
        DWORD want = size > 0x40000000 ? 0x40000000 : (DWORD)size, done = 0;
        if (!ReadFile(file, p, want, &done, nullptr) || done != want)
            return 0;
        p += done;
        size -= done;
    }
    return 1;
}

// The sum changes after a successful write and wraps at 32 bits. ContainerChecksumMatches cuts the
// same bytes into other pieces, so the result must not depend on where the data is split.
int WriteCounted(HANDLE file, const void* data, size_t size, uint32_t* checksum)
{
    if (!WriteWhole(file, data, size))
        return 0;
    if (checksum)
        *checksum += CalcCheckSum(data, size);
    return 1;
}

// On failure the arrays keep the caller's zeros, which RestoreUnitBytes reads as "no stored
// times".
static void GetTwoFileTimes(const char* path, uint32_t created[2], uint32_t written[2])
{
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &facts))
        return;
    created[0] = facts.ftCreationTime.dwLowDateTime;
    created[1] = facts.ftCreationTime.dwHighDateTime;
    written[0] = facts.ftLastWriteTime.dwLowDateTime;
    written[1] = facts.ftLastWriteTime.dwHighDateTime;
}

int WriteFileUnit(HANDLE file, const char* path, const char* relative, uint32_t* checksum)
{
    StoredFileUnitHeader header;
    memset(&header, 0, sizeof(header));
    memcpy(header.magic, STORED_UNIT_MAGIC, STORED_UNIT_MAGIC_SIZE);
    // A name that does not fit with its terminator is refused, since a shortened one would restore
    // to a different file.
    if (lstrlenA(relative) >= STORED_UNIT_PATH_SIZE)
        return 0;
    lstrcpynA(header.path, relative, STORED_UNIT_PATH_SIZE);
    GetTwoFileTimes(path, header.created, header.written);
    void* bytes = nullptr;
    if (!LoadFile(path, &bytes))
        return 0;
    size_t size = GetPtrLen(bytes);
    // The length field has 32 bits, so a larger file fails here before its header is written.
    int ok = size <= 0xFFFFFFFFu;
    header.length = (uint32_t)size;
    ok = ok && WriteCounted(file, &header, sizeof(header), checksum) &&
         WriteCounted(file, bytes, size, checksum);
    FreePtr(&bytes);
    return ok;
}

int WriteFolderUnits(HANDLE file, const char* root, const char* folder, uint32_t* checksum)
{
    char pattern[MAX_PATH];
    lstrcpynA(pattern, folder, MAX_PATH);
    CatPath(pattern, "*.*");
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    size_t rootLength = (size_t)lstrlenA(root);
    int ok = 1;
    do {
        // Following these two entries would make the recursion revisit the same folders.
        if (!lstrcmpA(entry.cFileName, ".") || !lstrcmpA(entry.cFileName, ".."))
            continue;
        char path[MAX_PATH];
        lstrcpynA(path, folder, MAX_PATH);
        CatPath(path, entry.cFileName);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ok = WriteFolderUnits(file, root, path, checksum);
        } else {
            // The stored name is the path with root cut off: root "C:\A" and path "C:\A\x\b.jpg"
            // leave "x\b.jpg". Root stays the same through the recursion, so names keep their
            // sub-folders.
            const char* relative = path + rootLength;
            if ((size_t)lstrlenA(path) <= rootLength || _strnicmp(path, root, rootLength))
                ok = 0;
            else {
                // Root may come with or without a trailing backslash; a stored name starting with
                // one would be refused on restore.
                while (*relative == '\\')
                    relative++;
                ok = WriteFileUnit(file, path, relative, checksum);
            }
        }
    } while (ok && FindNextFileA(find, &entry));
    FindClose(find);
    return ok;
}

// Each part of the path between separators must be a name: not empty, not "." or "..", no ':'.
static int IsRelativeUnitPath(const char* relative)
{
    if (!relative || !relative[0] || relative[0] == '\\' || relative[0] == '/')
        return 0;
    const char* part = relative;
    // Stepping by whole characters matters because the second byte of a double-byte character can
    // equal a backslash.
    for (const char* p = relative;; p = StepDBCS(p)) {
        char c = *p;
        if (c == ':')
            return 0;
        if (c == '\\' || c == '/' || c == 0) {
            // Each part is judged when its separator or the final zero is reached. In "a\..\b" the
            // second part has n = 2 and is refused; "a\" ends in an empty part and is refused too.
            size_t n = (size_t)(p - part);
            if (n == 0 || (n == 1 && part[0] == '.') || (n == 2 && part[0] == '.' && part[1] == '.'))
                return 0;
            if (c == 0)
                return 1;
            part = p + 1;
        }
    }
}

int ResolveUnitTarget(const char* folder, const char* relative, char* out)
{
    if (!IsRelativeUnitPath(relative))
        return 0;
    char base[MAX_PATH], joined[MAX_PATH * 2], full[MAX_PATH];
    if (!GetFullPathNameA(folder, MAX_PATH, base, nullptr))
        return 0;
    size_t n = (size_t)lstrlenA(base);
    while (n > 3 && base[n - 1] == '\\' && FindLastBackslash(base) == base + n - 1)
        base[--n] = 0;
    // Separator and terminator must fit: a 200-byte base takes a relative name of up to 58 bytes,
    // as 200 + 1 + 59 already reaches MAX_PATH.
    if (n + 1 + (size_t)lstrlenA(relative) >= MAX_PATH)
        return 0;
    wsprintfA(joined, "%s\\%s", base, relative);
    // Windows normalises names, for instance by dropping trailing dots, so the final form is
    // checked again and not just the text.
    DWORD got = GetFullPathNameA(joined, MAX_PATH, full, nullptr);
    if (!got || got >= MAX_PATH)
        return 0;
    // the canonical target lies under the folder: its start is the folder and a separator
    if ((size_t)lstrlenA(full) <= n + 1 ||
        CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, full, (int)n, base, (int)n) != CSTR_EQUAL ||
        full[n] != '\\')
        return 0;
    lstrcpynA(out, full, MAX_PATH);
    return 1;
}

int RestoreUnitBytes(HANDLE file, const StoredFileUnitHeader* header, const char* folder, uint64_t remaining)
{
    char target[MAX_PATH];
    // Both checks come before the allocation, so a length from the file cannot ask for more memory
    // than the bytes remaining.
    if (header->length > remaining || !ResolveUnitTarget(folder, header->path, target))
        return UNIT_REFUSED;
    void* bytes = AllocPtr(header->length);
    if (!bytes)
        return UNIT_FAILED;
    int ok = ReadWhole(file, bytes, header->length);
    FILETIME created = { header->created[0], header->created[1] };
    FILETIME written = { header->written[0], header->written[1] };
    // A zero write time means the times could not be read when packing; the file is then saved
    // without given times.
    bool timed = header->written[0] || header->written[1];
    ok =
        ok && SaveFile(target, bytes, header->length, timed ? &created : nullptr, timed ? &written : nullptr);
    FreePtr(&bytes);
    return ok ? UNIT_DONE : UNIT_FAILED;
}

int CheckUnitsToEnd(HANDLE file, uint64_t from, uint64_t end, const char* folder)
{
    int result = UNIT_DONE;
    uint64_t at = from;
    // With from 1000 and end 2000, the header moves at to 1384; a length of 616 ends exactly at
    // 2000, while 617 is refused.
    while (at < end && SetFilePosition(file, at)) {
        StoredFileUnitHeader unit;
        if (end - at < STORED_UNIT_HEADER_SIZE || !ReadSerializedFileUnitHdr(file, &unit)) {
            result = UNIT_FAILED;
            break;
        }
        at += STORED_UNIT_HEADER_SIZE;
        char target[MAX_PATH];
        if (unit.length > end - at || !ResolveUnitTarget(folder, unit.path, target)) {
            result = UNIT_REFUSED;
            break;
        }
        at += unit.length;
    }
    SetFilePosition(file, from);
    return result;
}

void CollectFilesUnder(const char* folder, std::vector<std::string>& out)
{
    char* list = nullptr;
    int count = 0;
    if (!CollectFilePathUnderDir(folder, &list, &count, 1, 0))
        return;
    // The list is one block of fixed MAX_PATH slots, so entry i starts at i * MAX_PATH.
    for (int i = 0; i < count; i++)
        out.push_back(list + (size_t)i * MAX_PATH);
    FreePtr(&list);
}

int RelativeNameOffset(const char* path, const char* folder, size_t* offset)
{
    size_t n = (size_t)lstrlenA(folder);
    while (n && folder[n - 1] == '\\')
        n--;
    // Requiring a separator at n keeps "C:\AB\x" from passing as inside "C:\A". For "C:\A\b.txt" n
    // is 4 and the offset 5.
    if (!n || (size_t)lstrlenA(path) <= n + 1 || path[n] != '\\' ||
        CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path, (int)n, folder, (int)n) != CSTR_EQUAL)
        return 0;
    *offset = n + 1;
    return 1;
}

int ContainerChecksumMatches(HWND owner, HANDLE file, int withProgress)
{
    uint8_t* piece = (uint8_t*)AllocPtr(ALBUM_FILE_PIECE);
    if (!piece)
        return -1;
    uint64_t size = GetOpenFileSize(file), end = size >= 4 ? size - 4 : 0;
    // A progress window already on screen belongs to the caller; started records whether this call
    // must step and close its own.
    int started = withProgress && !IsProgressActive() ? BeginProgress(owner, (int)(end / 1048576) + 1, 0) : 0;
    uint32_t sum = 0, stored = 0;
    bool ok = size >= 4 && SetFilePosition(file, 0);
    for (uint64_t at = 0; at < end && ok;) {
        DWORD want = (DWORD)(end - at < (uint64_t)ALBUM_FILE_PIECE ? end - at : (uint64_t)ALBUM_FILE_PIECE);
        ok = ReadWhole(file, piece, want) != 0;
        sum += CalcCheckSum(piece, want);
        at += want;
        if (started)
            StepProgress((int)(at / 1048576));
    }
    // The loop stops right before the last four bytes, so the stored sum is read without another
    // seek.
    ok = ok && ReadWhole(file, &stored, 4) && stored == sum;
    if (started)
        EndProgress();
    FreePtr(&piece);
    return ok ? 1 : 0;
}
