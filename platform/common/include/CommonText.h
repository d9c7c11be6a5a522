// Texts the library writes for the program: sizes. Included by the callers themselves (not
// through Common.h).
#pragma once
#include "Common.h"

enum { BYTE_SIZE_TEXT = 32 }; // room for any size text

// A size given in megabytes as text: "%d KB" (rounded up) below one megabyte, "%.1f MB" below
// 1024 megabytes, else "%.1f GB". mode is taken for the callers' sake; 0 and 1 write the same.
// out holds BYTE_SIZE_TEXT bytes; the length written.
COMMON_API int GetByteSizeString(double megabytes, char* out, int mode);
