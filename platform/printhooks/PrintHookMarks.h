// What our stand-ins take as print-matching data: the text "ZPIMDATA" and a kind digit anywhere in
// the first 64 KiB of a JPEG or TIFF file (an application segment or a tag, as a camera writes it).
#pragma once
#include <windows.h>
#include <string.h>

inline int FindPimMark(const char* path)
{
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return -1;
    static char buf[65536];
    DWORD got = 0;
    ReadFile(f, buf, sizeof(buf), &got, nullptr);
    CloseHandle(f);
    for (DWORD i = 0; i + 9 <= got; i++)
        if (memcmp(buf + i, "ZPIMDATA", 8) == 0 && buf[i + 8] >= '0' && buf[i + 8] <= '9')
            return buf[i + 8] - '0';
    return 0;
}
