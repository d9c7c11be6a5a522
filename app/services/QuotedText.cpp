// Texts that may come in one pair of double quotes (command lines, paths).
#include "QuotedText.h"
#include <string.h>

void CopyWithoutEnclosingQuotes(const char* text, char* out, size_t size)
{
    if (!size)
        return;
    size_t len = strlen(text);
    if (len >= 2 && text[0] == '"' && text[len - 1] == '"') {
        text++;
        len -= 2;
    }
    if (len >= size)
        len = size - 1;
    memmove(out, text, len);
    out[len] = 0;
}
