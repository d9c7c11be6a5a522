// Texts the library writes for the program: sizes. Included by the callers themselves (not
// through Common.h).
#pragma once
#include "Common.h"

enum { BYTE_SIZE_TEXT = 32 }; // room for any size text

// A size given in megabytes as text: "%d KB" (rounded up) below one megabyte, "%.1f MB" below
// 1024 megabytes, else "%.1f GB". mode is taken for the callers' sake; 0 and 1 write the same.
// out holds BYTE_SIZE_TEXT bytes; the length written.
COMMON_API int GetByteSizeString(double megabytes, char* out, int mode);

// Breaks text into lines that fit width pixels with the DC's font: at CR, LF and CR LF, and before
// the character that would not fit (a double-byte character is never split; a line holds at least
// one character). At most maxLines lines; lines[k] points into work, which holds twice the text's
// length, each line there ending in 0. *count is the number of lines; 0 on bad arguments.
COMMON_API int GetTextArray(HDC dc, int width, const char* text, char** lines, int* count, int maxLines,
                            char* work);
