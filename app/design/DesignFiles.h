// File helpers of the design layer: patterns in a folder, equal contents, install-folder paths.
#pragma once
#include <windows.h>

// The first file of folder matching pattern (FindFirstFile order): 1 and its full path, else 0 and "".
int FindFirstMatchingFile(const char* folder, const char* pattern, char* out);
// Calls proc for each file of folder matching pattern with its full path until proc returns 1.
int FindMatchingFile(const char* folder, const char* pattern, int (*proc)(const char* path, void* arg),
                     void* arg, char* out);
// 1 when both files exist and hold the same bytes.
int EqualFile(const char* a, const char* b);
// <install>\<relative> into out (260 bytes); 0 when it does not fit.
int InstallFolderPath(const char* relative, char* out);
// The text after "<install>\" when path lies inside the install folder, else null.
const char* InstallRelativePart(const char* path);
// Case-insensitive test that the file name (after the last backslash) starts with prefix.
int FileNameStartsWith(const char* path, const char* prefix);
