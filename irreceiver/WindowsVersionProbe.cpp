// WindowsVersionProbe.cpp - the system version read once and sorted into categories.
#include "WindowsVersionProbe.h"

// Turns a version record into a single bit, so a caller can ask about several systems with one
// mask. ProbeWindowsVersion keeps the running system's bit after its first call.
int WindowsVersionCategory(DWORD platformId, DWORD major, DWORD minor)
{
    if (platformId == VER_PLATFORM_WIN32_WINDOWS && major == 4) {
        if (minor >= 90)
            return WINVER_CATEGORY_ME;
        return minor >= 10 ? WINVER_CATEGORY_98 : WINVER_CATEGORY_95;
    }
    if (platformId == VER_PLATFORM_WIN32_NT) {
        if (major == 3)
            return WINVER_CATEGORY_NT3;
        if (major == 4)
            return WINVER_CATEGORY_NT4;
        if (major == 5)
            return minor == 0 ? WINVER_CATEGORY_2000 : WINVER_CATEGORY_XP;
    }
    return 0;
}

int ProbeWindowsVersion(int mask)
{
    // -1 means not read yet; 0 is a real result, also kept when the query fails.
    static int category = -1;
    if (category < 0) {
        OSVERSIONINFOA info = {};
        info.dwOSVersionInfoSize = sizeof(info);
        category = GetVersionExA(&info)
                       ? WindowsVersionCategory(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion)
                       : 0;
    }
    // On 5.1 the category is 128, so mask 192 gives 128 and mask 64 gives 0.
    return category & mask;
}
