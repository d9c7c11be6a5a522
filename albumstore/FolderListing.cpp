/*
 * Answers whether a file or folder exists, and with what length and write time, from a single
 * sweep of one folder kept in a map keyed by upper-cased names. ListFolderFiles fills the listing;
 * FileFactsOf and UniqueListedName then go through Lookup, which uses the map for paths directly
 * inside that folder and asks the file system about others. The map does not follow the disk by
 * itself, so code that writes or removes files there has to call AddListedFile or DropListedFile
 * to keep later answers right. SameFileText stands apart and compares two names regardless of
 * case.
 */
#include "FolderListing.h"
#include "Common.h"
#include <string.h>

static std::string UpperName(const char* name)
{
    std::string key(name);
    // a plain ASCII name changes only in its letters; the rest goes through the code page
    bool ascii = true;
    for (char& c : key) {
        if ((unsigned char)c >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 32);
    }
    // The loop stopped at the first byte past ASCII, so trail bytes of double-byte characters were
    // not touched; letters already raised stay as they are.
    if (!ascii)
        CharUpperBuffA(&key[0], (DWORD)key.size());
    return key;
}

void ListFolderFiles(const char* folder, FolderListing* listing)
{
    listing->files.clear();
    lstrcpynA(listing->folder, folder, MAX_PATH);
    listing->folderLength = strlen(listing->folder);
    char pattern[MAX_PATH];
    lstrcpynA(pattern, folder, MAX_PATH);
    CatPath(pattern, "*");
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    // The map is then empty but folderLength is set, so paths inside the folder count as missing
    // without a look at the disk.
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!strcmp(found.cFileName, ".") || !strcmp(found.cFileName, ".."))
            continue;
        FileFacts facts = { ((uint64_t)found.nFileSizeHigh << 32) | found.nFileSizeLow, found.ftLastWriteTime,
                            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 };
        listing->files[UpperName(found.cFileName)] = facts;
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

// The name of path inside the listed folder, or null when path lies elsewhere.
static const char* ListedPart(const FolderListing* listing, const char* path)
{
    size_t n = listing ? listing->folderLength : 0;
    // With "C:\A" listed, "C:\A\x.jpg" gives "x.jpg", while "C:\AB\x.jpg" and "C:\A\sub\x.jpg"
    // give null. The folder part is compared with case, so another spelling goes to the file
    // system.
    if (n && !strncmp(path, listing->folder, n) && path[n] == '\\' && !strchr(path + n + 1, '\\'))
        return path + n + 1;
    return nullptr;
}

// 1 file, 2 folder, 0 nothing.
static int Lookup(const FolderListing* listing, const char* path, FileFacts* out)
{
    if (const char* name = ListedPart(listing, path)) {
        auto it = listing->files.find(UpperName(name));
        if (it == listing->files.end())
            return 0;
        *out = it->second;
        return it->second.directory ? 2 : 1;
    }
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &facts))
        return 0;
    out->length = ((uint64_t)facts.nFileSizeHigh << 32) | facts.nFileSizeLow;
    out->written = facts.ftLastWriteTime;
    out->directory = (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return out->directory ? 2 : 1;
}

int FileFactsOf(const FolderListing* listing, const char* path, FileFacts* out)
{
    return Lookup(listing, path, out) == 1;
}

int UniqueListedName(const FolderListing* listing, char* path)
{
    FileFacts facts;
    if (!Lookup(listing, path, &facts))
        return 1;
    char base[MAX_PATH], ext[MAX_PATH];
    lstrcpynA(base, path, MAX_PATH);
    ext[0] = 0;
    char* dot = GetFileExtension(base);
    if (dot) {
        lstrcpynA(ext, dot - 1, MAX_PATH); // with its '.'
        dot[-1] = 0;
    }
    for (int n = 1; n < 100000; n++) {
        char candidate[MAX_PATH + 16];
        wsprintfA(candidate, "%s(%d)%s", base, n, ext);
        // Later numbers are never shorter, so the first candidate too long for path ends the
        // search.
        if (strlen(candidate) >= MAX_PATH)
            return 0;
        if (!Lookup(listing, candidate, &facts)) {
            lstrcpynA(path, candidate, MAX_PATH);
            return 1;
        }
    }
    return 0;
}

int AddListedFile(FolderListing* listing, const char* path, uint64_t length)
{
    const char* name = ListedPart(listing, path);
    if (!name)
        return 0;
    FileFacts facts = {};
    facts.length = length;
    GetSystemTimeAsFileTime(&facts.written);
    // The current time stands for the write time; an entry of the same name is replaced.
    listing->files[UpperName(name)] = facts;
    return 1;
}

int DropListedFile(FolderListing* listing, const char* path)
{
    const char* name = ListedPart(listing, path);
    if (!name)
        return 0;
    listing->files.erase(UpperName(name));
    return 1;
}

int SameFileText(const char* a, const char* b)
{
    // up to the first byte past ASCII the letters of either case are the same and nothing else is
    for (const unsigned char *x = (const unsigned char*)a, *y = (const unsigned char*)b; *x < 0x80 && *y < 0x80;
         x++, y++) {
        unsigned char p = *x >= 'A' && *x <= 'Z' ? (unsigned char)(*x + 32) : *x;
        unsigned char q = *y >= 'A' && *y <= 'Z' ? (unsigned char)(*y + 32) : *y;
        if (p != q)
            return 0;
        if (!p)
            return 1;
    }
    return !lstrcmpiA(a, b);
}
