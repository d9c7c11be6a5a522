// Sizes as text.
#include "CommonText.h"
#include <math.h>
#include <stdio.h>

// Turns a size in megabytes into KB, MB or GB text in steps of 1024 and returns the length stored.
COMMON_API int GetByteSizeString(double megabytes, char* out, int)
{
    if (!out)
        return 0;
    if (!(megabytes > 0)) // also NaN
        megabytes = 0;
    int n;
    // Part of a KB counts as a whole one, while 1e-9 absorbs rounding errors: 0.5 gives 512 KB,
    // not 513.
    if (megabytes < 1.0)
        n = snprintf(out, BYTE_SIZE_TEXT, "%d KB", (int)ceil(megabytes * 1024.0 - 1e-9));
    else if (megabytes < 1024.0)
        n = snprintf(out, BYTE_SIZE_TEXT, "%.1f MB", megabytes);
    else
        n = snprintf(out, BYTE_SIZE_TEXT, "%.1f GB", megabytes / 1024.0);
    return n < 0 ? 0 : n < BYTE_SIZE_TEXT ? n : BYTE_SIZE_TEXT - 1;
}
