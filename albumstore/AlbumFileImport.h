// Reading an album file or a self-running album program back into an album of the active shelf.
#pragma once
#include <windows.h>
#include <stdint.h>

struct AlbumRecord;

// Imports path into album (when it is empty) or into a new album inserted before it; 1 ok. A
// failed import leaves no frames, files or inserted album behind: the receiving album is a fresh
// empty one with the file's settings.
int ReadAlbumFile(HWND owner, const char* path, AlbumRecord* album);

struct SeparatorEntry {
    const char* text;
    int64_t position; // just after its last occurrence, -1 none
};
// Finds the last occurrence of every separator in the file from offset from on (pieces of 10 MiB);
// 1 ok, 0 after a failed read or without memory (error 1656).
int FindSeparators(HWND owner, HANDLE file, SeparatorEntry* list, int n, uint64_t from);
// From the file's position, the first occurrence of text; the file is left just after it. 1 found.
int FindSeparatorForward(HWND owner, HANDLE file, const char* text);
// Exactly n bytes, else error 1656 and 0.
int ReadExactly(HWND owner, HANDLE file, void* buffer, size_t n);
// n bytes of the file saved as a new file at path; 1 ok (1656 short read, 1609 failed save).
int CopyBytesToFile(HWND owner, HANDLE file, const char* path, size_t n);
