// The program's one folder walk: every file of a folder (and, when asked, its sub-folders) that
// meets the search conditions is appended to a growing list of 260-byte paths.
#pragma once
#include <windows.h>

enum { WALK_PATH_SIZE = 260, WALK_LIST_STEP = 0x100000, WALK_MAX_WORDS = 256 };

// One program-wide record; the caller fills it before each walk (BeginFolderWalk does the usual).
struct FolderWalkStateRecord {
    char* list; // WALK_PATH_SIZE bytes per entry; the caller takes it over after the walk
    size_t listBytes;
    int count;
    int recursive;
    // bytes; -1 = not set. Whole 64-bit file sizes are compared.
    long long minimumSize, maximumSize;
    int wordCount;
    const char* words[WALK_MAX_WORDS];
    int extensionCount;
    const char* extensions[WALK_MAX_WORDS]; // without dot
};
extern FolderWalkStateRecord FolderWalkState;

// What the walk asks of the layers above: whether a folder is the active shelf's album data.
struct FolderWalkHostRecord {
    int (*IsInDataFolder)(const char* path);
};
extern FolderWalkHostRecord FolderWalkHost;

// A fresh 1 MB list, count 0, no conditions; 0 when the list could not be made.
int BeginFolderWalk(int recursive);
// Splits text at ';' into the words or extensions of the walk (at most 256); the walk keeps
// pointers into a copy it owns until EndFolderWalk.
void SetFolderWalkWords(const char* text);
void SetFolderWalkExtensions(const char* text);
// Resets the conditions; the list stays with the state until the caller takes it (TakeFolderWalkList).
void EndFolderWalk(void);
// The list and its count handed to the caller, who frees it; the state forgets it.
char* TakeFolderWalkList(int* count);

// 1 after a complete walk, 0 when it was stopped (a nested walk failed or memory ran out).
int SearchFilesInFolder(const char* folder);

// The tests of one file against the conditions (name without folder, whole size).
int FolderWalkSizePasses(long long size);
int FolderWalkNamePasses(const char* name);

// Appends a path to a block of 260-byte entries grown one entry at a time; 0 when it cannot grow.
int AppendPathEntry(char** block, int* count, const char* path);
