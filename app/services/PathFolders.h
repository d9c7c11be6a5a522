// Whether a path lies in a folder, compared character by character (double-byte safe).
#pragma once

// 1 when path is folder itself or lies below it: the folder must end at a '\' of the path
// (so TempDir2 is not inside TempDir). ASCII letters compare without case; DBCS-aware.
int IsPathInFolder(const char* path, const char* folder);
int IsSamePathText(const char* a, const char* b);
// The same with both turned into short paths first, so that long and short spellings of one folder agree.
int IsPathInFolderShort(const char* path, const char* folder);
// 1 when both paths start with the same letter, ASCII letters without case.
int IsSameDriveLetter(const char* a, const char* b);
