// Whether the media player is new enough to play movies, MIDI and MP3; tells the user once when not.
#include "MediaPlayerCheck.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <shlobj.h>
#include <string.h>

// Looks for a media player in the program files folder and shows a message if none is recent
// enough. The system kind is worked out first because it sets the version required; on an
// unrecognised system the check ends silently.
enum { OS_OTHER, OS_95_OR_NT4, OS_98_ME_2000_XP };

static int MediaPlayerSystemKind(void)
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExA(&info))
        return OS_OTHER;
    // Minor version 0 is Windows 95; 98 and ME report 4.10 and 4.90.
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMajorVersion == 4)
        return info.dwMinorVersion == 0 ? OS_95_OR_NT4 : OS_98_ME_2000_XP;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 4)
        return OS_95_OR_NT4;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion == 5)
        return OS_98_ME_2000_XP;
    return OS_OTHER;
}

static int MediaPlayerNewEnough(const char* programFiles, const char* name, int system)
{
    char path[MAX_PATH];
    lstrcpynA(path, programFiles, MAX_PATH);
    CatPath(path, "windows media player");
    CatPath(path, name);
    DWORD ms = 0, ls = 0;
    if (CheckFileExistence(path) != 1 || !GetProgramVersion(path, &ms, &ls))
        return 0;
    DWORD major = HIWORD(ms), minor = LOWORD(ms);
    // On the older systems 6.4 passes and 6.3 does not; the others need 7.
    if (system == OS_95_OR_NT4)
        return major > 6 || (major == 6 && minor >= 4);
    return major >= 7;
}

void CheckMediaPlayerVersion(void)
{
    int system = MediaPlayerSystemKind();
    if (system == OS_OTHER)
        return;
    char programFiles[MAX_PATH];
    // One good player is enough; if the folder cannot be found, the message is shown.
    if (GetSystemFolderPath(CSIDL_PROGRAM_FILES, programFiles) &&
        (MediaPlayerNewEnough(programFiles, "Mplayer2.exe", system) ||
         MediaPlayerNewEnough(programFiles, "wmplayer.exe", system)))
        return;
    ShowInformation(GetFocus(), IDS_OLD_MEDIA_PLAYER);
}
