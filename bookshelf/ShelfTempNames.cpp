// Temporary files named after an album's title, and deleting the last dragged-out album program.
#include "ShelfTempNames.h"
#include "Common.h"
#include <string.h>

// Characters a file name cannot hold, and control characters, become '_'; trail bytes are kept.
static void SanitiseName(const char* title, char* out, int size)
{
    int o = 0;
    for (int i = 0; title[i] && o < size - 1;) {
        unsigned char c = (unsigned char)title[i];
        if (IsDBCSLeadByte(c) && title[i + 1]) {
            if (o + 2 > size - 1)
                break;
            out[o++] = title[i++];
            out[o++] = title[i++];
            continue;
        }
        out[o++] = c < 0x20 || strchr("\\/:,;*?\"<>|", c) ? '_' : (char)c;
        i++;
    }
    out[o] = 0;
    // names that end in dots or blanks are not kept by the file system
    while (o > 0 && (out[o - 1] == '.' || out[o - 1] == ' '))
        out[--o] = 0;
}

// Whether the text ends in a backslash that is a character of its own, not a trail byte.
static int EndsInBackslash(const char* text)
{
    int single = 0;
    for (int i = 0; text[i];) {
        if (IsDBCSLeadByte((BYTE)text[i]) && text[i + 1]) {
            single = 0;
            i += 2;
        } else {
            single = text[i] == '\\';
            i++;
        }
    }
    return single;
}

int MakeTitleTempPath(const char* folder, const char* title, const char* extension, char* out)
{
    out[0] = 0;
    if (!folder || !folder[0])
        return 0;
    char base[MAX_PATH];
    lstrcpynA(base, folder, MAX_PATH);
    int len = lstrlenA(base);
    if (len > 0 && !EndsInBackslash(base))
        base[len++] = '\\', base[len] = 0;
    int room = MAX_PATH - 1 - len - lstrlenA(extension) - 4; // "(nn)" of a unique name
    if (room < 1)
        return 0;
    char name[MAX_PATH];
    SanitiseName(title ? title : "", name, room + 1 < MAX_PATH ? room + 1 : MAX_PATH);
    if (!name[0])
        lstrcpyA(name, "album");
    lstrcpyA(out, base);
    lstrcatA(out, name);
    lstrcatA(out, extension);
    return 1;
}

int DeleteFileWithRetries(const char* path, int attempts, int waitMs)
{
    for (int i = 0; i < attempts; i++) {
        if (DeleteFileA(path) || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
            return 1;
        if (i + 1 < attempts)
            Sleep((DWORD)waitMs);
    }
    return 0;
}
