// A text broken into the lines that fit a width.
#include "CommonText.h"
#include <string.h>

COMMON_API int GetTextArray(HDC dc, int width, const char* text, char** lines, int* count, int maxLines,
                            char* work)
{
    if (count)
        *count = 0;
    if (!dc || !text || !lines || !count || !work || maxLines < 1)
        return 0;
    char* out = work;
    const char* p = text;
    int n = 0;
    while (*p && n < maxLines) {
        const char* start = p;
        int used = 0;
        while (*p && *p != '\r' && *p != '\n') {
            const char* next = CharNextExA(932, p, 0);
            if (next == p)
                break;
            SIZE s = {};
            GetTextExtentPoint32A(dc, start, (int)(next - start), &s);
            if (s.cx > width && used > 0)
                break; // a line always takes at least one character
            used = (int)(next - start);
            p = next;
        }
        memcpy(out, start, (size_t)used);
        out[used] = 0;
        lines[n++] = out;
        out += used + 1;
        // a line break ends its line; a line cut at the width goes on with the next character
        if (*p == '\r')
            p++;
        if (*p == '\n')
            p++;
    }
    *count = n;
    return 1;
}
