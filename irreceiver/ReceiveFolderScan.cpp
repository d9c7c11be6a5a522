// ReceiveFolderScan.cpp - the receive folder's files and their creation times.
#include <windows.h>
#include <string.h>
#include "ReceiveFolderScan.h"

static int64_t FileTimeToUnixSeconds(const FILETIME& time)
{
    uint64_t ticks = ((uint64_t)time.dwHighDateTime << 32) | time.dwLowDateTime;
    return (int64_t)(ticks / 10000000ull) - 11644473600ll; // 100 ns ticks since 1601
}

// The last character, walked with CharNextA: 0x5C may be a trail byte.
static bool EndsWithSeparator(const char* path)
{
    const char* last = NULL;
    for (const char* p = path; *p; p = CharNextA(p))
        last = p;
    return last && (*last == '\\' || *last == '/') && CharNextA(last) == last + 1;
}

// strstr at character starts only: a trail byte may look like the first letter of the part.
static bool NameContains(const char* name, const char* part)
{
    size_t length = strlen(part);
    for (const char* p = name; *p; p = CharNextA(p)) {
        if (strncmp(p, part, length) == 0)
            return true;
    }
    return false;
}

bool JoinReceivePath(const char* folder, const char* name, char* out)
{
    const char* separator = EndsWithSeparator(folder) ? "" : "\\";
    size_t length = strlen(folder) + strlen(separator) + strlen(name);
    if (length >= MAX_PATH)
        return false;
    strcpy(out, folder);
    strcat(out, separator);
    strcat(out, name);
    return true;
}

int ScanReceiveFolder(const char* folder, int64_t* startTime, std::string* noteName)
{
    char pattern[MAX_PATH];
    if (!JoinReceivePath(folder, "*", pattern))
        return 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        count++;
        int64_t created = FileTimeToUnixSeconds(found.ftCreationTime);
        if (created > *startTime && NameContains(found.cFileName, IR_NOTE_NAME_PART)) {
            *startTime = created;
            *noteName = found.cFileName;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}
