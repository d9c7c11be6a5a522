// Whether a path lies in a folder, compared character by character (double-byte safe); a path's
// extension and the path without it.
#pragma once

// 1 when path is folder itself or lies below it: the folder must end at a '\' of the path
// (so TempDir2 is not inside TempDir). ASCII letters compare without case; DBCS-aware.
int IsPathInFolder(const char* path, const char* folder);
int IsSamePathText(const char* a, const char* b);
// The same with both turned into short paths first, so that long and short spellings of one folder agree.
int IsPathInFolderShort(const char* path, const char* folder);
// 1 when both paths start with the same letter, ASCII letters without case.
int IsSameDriveLetter(const char* a, const char* b);
// 1 when the extension of path's file name (after its last dot) is ext, without case.
int HasExtension(const char* path, const char* ext);
// path without the extension of its file name into out (MAX_PATH bytes).
void PathWithoutExtension(const char* path, char* out);
