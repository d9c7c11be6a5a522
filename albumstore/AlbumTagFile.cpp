// Album tag files: a bookmark carried by a dragged file.
#include "AlbumTagFile.h"
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Writes a bookmark as one comma-separated line behind a fixed tag and reads it back in two
// stages: ReadAlbumTagFile checks the tag and returns the text after the first comma, then
// ParseAlbumTag splits that into fields and checks their ranges. TAG_LENGTH is 17, the tag with
// its trailing space but without the comma.
static const char kTag[] = "zelmio_album_tag ";
enum { TAG_LENGTH = 17, TAG_ZEROS = 10 };

int WriteAlbumTagFile(const char* path, const char* text, int colour, int albumNumber, int slot)
{
    char line[256];
    int n = _snprintf(line, sizeof(line) - TAG_ZEROS, "%s,%s,%d,%d,%d", kTag, text ? text : "", colour,
                      albumNumber, slot);
    // At most 246 characters may be printed, so the ten zeros still fit into 256; _snprintf
    // returns a negative number for a longer line.
    if (n < 0 || n > (int)sizeof(line) - TAG_ZEROS)
        return 0;
    memset(line + n, 0, TAG_ZEROS);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    BOOL ok = WriteFile(file, line, (DWORD)(n + TAG_ZEROS), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != (DWORD)(n + TAG_ZEROS)) {
        DeleteFileA(path);
        return 0;
    }
    return 1;
}

int ReadAlbumTagFile(const char* path, char* out)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char head[TAG_LENGTH];
    DWORD got = 0;
    int ok = ReadFile(file, head, TAG_LENGTH, &got, nullptr) && got == TAG_LENGTH && !memcmp(head, kTag, TAG_LENGTH);
    DWORD size = ok ? GetFileSize(file, nullptr) : 0;
    if (ok && (size == INVALID_FILE_SIZE || size < TAG_LENGTH + 1))
        ok = 0;
    // the reader takes no more than its buffer holds; a longer file is no tag file
    if (ok && size - (TAG_LENGTH + 1) >= TAG_TEXT_MAX)
        ok = 0;
    char rest[TAG_TEXT_MAX];
    // Skips the 17 tag bytes and the comma: a 60-byte file leaves 42. The limit above keeps want
    // at 1023 or less, which leaves room for the closing zero.
    DWORD want = ok ? size - (TAG_LENGTH + 1) : 0;
    if (ok && SetFilePointer(file, TAG_LENGTH + 1, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        ok = 0;
    if (ok && want && (!ReadFile(file, rest, want, &got, nullptr) || got != want))
        ok = 0;
    CloseHandle(file);
    if (!ok)
        return 0;
    rest[want] = 0;
    if (out)
        lstrcpynA(out, rest, TAG_TEXT_MAX);
    return 1;
}

static int ReadNumber(const char* field, int* value)
{
    if (!field || !*field)
        return 0;
    char* end = nullptr;
    long v = strtol(field, &end, 10);
    // The whole field must be a number: "12x" is refused.
    if (end == field || *end)
        return 0;
    *value = (int)v;
    return 1;
}

// With 3 albums, "Trip,3,2,7" gives colour 3, album 2 and slot 7; with 2 albums it is refused. The
// number outputs may already be written when 0 is returned.
int ParseAlbumTag(const char* remainder, int albumCount, char* text, int* colour, int* albumNumber, int* slot)
{
    char copy[TAG_TEXT_MAX];
    lstrcpynA(copy, remainder, TAG_TEXT_MAX);
    char* fields[4] = { copy, nullptr, nullptr, nullptr };
    for (int f = 1; f < 4; f++) {
        char* comma = strchr(fields[f - 1], ',');
        if (!comma)
            return 0;
        *comma = 0;
        fields[f] = comma + 1;
    }
    size_t length = strlen(fields[0]);
    if (!length || length >= 29)
        return 0;
    if (!ReadNumber(fields[1], colour) || !ReadNumber(fields[2], albumNumber) || !ReadNumber(fields[3], slot))
        return 0;
    if (*colour < 0 || *colour >= 16 || *albumNumber < 0 || *albumNumber >= albumCount || *slot < 0 || *slot >= 10)
        return 0;
    lstrcpynA(text, fields[0], 30);
    return 1;
}
