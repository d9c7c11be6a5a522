// WindowsVersionProbe.h - which Windows the receiver runs on, as one category bit.
#pragma once
#include <windows.h>

#define WINVER_CATEGORY_95   1
#define WINVER_CATEGORY_98   2
#define WINVER_CATEGORY_ME   4
#define WINVER_CATEGORY_NT3  16
#define WINVER_CATEGORY_NT4  32
#define WINVER_CATEGORY_2000 64
#define WINVER_CATEGORY_XP   128 // 5.1 and the other 5.x

// The category of a version record; 0 for every other system.
int WindowsVersionCategory(DWORD platformId, DWORD major, DWORD minor);
// The running system's category (read once) masked by the bits asked for.
int ProbeWindowsVersion(int mask);
