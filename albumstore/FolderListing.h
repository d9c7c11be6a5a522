// A folder's files listed once, for walks that ask about many items of one album: on a file
// system without case-insensitive lookups each asked-for name that is missing costs a scan of
// the whole folder.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include <unordered_map>

// What a listing knows of a file: its length and when it was last written.
struct FileFacts {
    uint64_t length;
    FILETIME written;
    int directory;
};

struct FolderListing {
    char folder[MAX_PATH];
    size_t folderLength;
    std::unordered_map<std::string, FileFacts> files; // upper-cased names
};

// The files and sub-folders directly in folder.
void ListFolderFiles(const char* folder, FolderListing* listing);
// 1 with the facts of an existing file (not a folder), 0 when there is none. A path outside the
// listed folder (or with no listing) is asked of the file system.
int FileFactsOf(const FolderListing* listing, const char* path, FileFacts* out);
// A name not taken by a file or folder, as GetUniqueFileName gives it: path itself or
// "name(n).ext". 0 when none fits.
int UniqueListedName(const FolderListing* listing, char* path);
// A file written into the listed folder since it was listed; 0 when path lies elsewhere.
int AddListedFile(FolderListing* listing, const char* path, uint64_t length);
// A file taken out of the listed folder since it was listed; 0 when path lies elsewhere.
int DropListedFile(FolderListing* listing, const char* path);
// Whether two names or paths are the same ignoring case, as lstrcmpiA tells; texts of plain ASCII
// are told apart without it.
int SameFileText(const char* a, const char* b);
