// Classifying item files, loading their pictures and playing sounds and movies.
#include "FileKinds.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "AlbumFileInsert.h"
#include "BalloonHelp.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramLaunch.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include <shlobj.h>
#include <vfw.h>
#include <stdio.h>
#include <string.h>

namespace {

int HasExtension(const char* path, const char* ext)
{
    const char* e = GetFileExtension(path);
    return e && lstrcmpiA(e, ext) == 0;
}

int StartsWith(const char* path, const char* magic, DWORD length)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char head[16];
    DWORD got = 0;
    int same = ReadFile(file, head, length, &got, nullptr) && got == length && !memcmp(head, magic, length);
    CloseHandle(file);
    return same;
}

// Album files and scrapbook files are not items.
int IsAlbumOrScrapFile(const char* path)
{
    if (HasExtension(path, "abm") && StartsWith(path, "MMalbu", 6))
        return 1;
    return StartsWith(path, "MMscrap", 8);
}

// Sound type 1..7 (and 10 for the rest) of the sound extensions the program plays.
int SoundType(const char* path)
{
    static const char* const kTypes[][3] = {
        { "wav", nullptr, nullptr }, { "mid", "midi", "rmi" }, { "mp3", nullptr, nullptr },
        { "wma", nullptr, nullptr }, { "aif", "aiff", nullptr }, { "au", "snd", nullptr },
        { "ogg", nullptr, nullptr },
    };
    for (int t = 0; t < 7; t++)
        for (const char* ext : kTypes[t])
            if (ext && HasExtension(path, ext))
                return t + 1;
    return IsSoundFileName(path) ? 10 : 0;
}

int RunPlayer(HWND owner, const char* program, const char* file)
{
    char command[2 * MAX_PATH + 8];
    _snprintf(command, sizeof(command) - 1, "\"%s\" \"%s\"", program, file);
    command[sizeof(command) - 1] = 0;
    return RunProgramAndWait(owner, command, SW_SHOWNORMAL);
}

// The platform player: MCI, waiting for the end; Esc stops it.
int PlayWithMci(HWND owner, const char* path)
{
    char command[MAX_PATH + 64];
    _snprintf(command, sizeof(command) - 1, "open \"%s\" alias zelmio_sound", path);
    command[sizeof(command) - 1] = 0;
    if (mciSendStringA(command, nullptr, 0, nullptr) != 0)
        return PlaySoundA(path, nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT) ? 1 : 0;
    int ok = mciSendStringA("play zelmio_sound", nullptr, 0, nullptr) == 0;
    while (ok) {
        char mode[32] = "";
        if (mciSendStringA("status zelmio_sound mode", mode, sizeof(mode), nullptr) != 0 || lstrcmpiA(mode, "playing"))
            break;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) && msg.wParam == VK_ESCAPE)
            break;
        if (owner && !IsWindow(owner))
            break;
        Sleep(50);
    }
    mciSendStringA("close zelmio_sound", nullptr, 0, nullptr);
    return ok;
}

int ShortPathOf(const char* path, char* out)
{
    DWORD n = GetShortPathNameA(path, out, MAX_PATH);
    if (!n || n >= MAX_PATH)
        lstrcpynA(out, path, MAX_PATH);
    return 1;
}

int RunMovieProgram(HWND owner, const char* program, const char* movie)
{
    char shortProgram[MAX_PATH], shortMovie[MAX_PATH], command[2 * MAX_PATH + 2];
    ShortPathOf(program, shortProgram);
    ShortPathOf(movie, shortMovie);
    _snprintf(command, sizeof(command) - 1, "%s %s", shortProgram, shortMovie);
    command[sizeof(command) - 1] = 0;
    return RunProgramAndWait(owner, command, SW_SHOWNORMAL);
}

int PlayInMciWindow(HWND owner, const char* path)
{
    HWND player = MCIWndCreateA(owner, ProgramState.Instance,
                                WS_OVERLAPPEDWINDOW | MCIWNDF_NOERRORDLG | MCIWNDF_NOMENU, nullptr);
    if (!player)
        return 0;
    if (MCIWndOpen(player, path, 0) != 0) {
        DestroyWindow(player);
        return 0;
    }
    CenterWindow(player);
    ShowWindow(player, SW_SHOWNORMAL);
    LONG length = MCIWndGetLength(player);
    MCIWndSeek(player, MCIWND_START);
    if (MCIWndPlay(player) != 0) {
        MCIWndClose(player);
        DestroyWindow(player);
        return 0;
    }
    BeginModalState();
    SetWindowPos(player, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HideBalloonTip();
    ProgramState.LastInputTime = GetTickCount();
    while (IsWindow(player) && MCIWndGetPosition(player) < length) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) && msg.wParam == VK_ESCAPE)
            break;
        if (owner && !IsWindow(owner))
            break;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(100);
    }
    if (IsWindow(player)) {
        MCIWndStop(player);
        MCIWndClose(player);
        DestroyWindow(player);
    }
    EndModalState(owner);
    return 1;
}

} // namespace

int GetFileKind(const char* path)
{
    if (!path || !*path || CheckFileExistence(path) != 1)
        return FILE_KIND_NONE;
    ImageParam param;
    if (FindFromMFbuf(path, &param))
        return param.format;
    if (IsSoundFileName(path) || IsAlbumOrScrapFile(path))
        return FILE_KIND_NONE;
    // the program's own item files before the picture formats (a stereo picture is a JPEG too)
    if (IsUrlLinkFile(path))
        return FILE_KIND_WEB_LINK;
    if (IsCtrlFile(path))
        return FILE_KIND_CONTROL_BUTTON;
    if (IsRealStereoImage(path, 0))
        return FILE_KIND_STEREO;
    int kind = IsImage(path);
    switch (kind) {
    case FILE_KIND_MOVIE_59:
    case 80:
    case 82:
    case FILE_KIND_MOVIE_4097:
    case FILE_KIND_MOVIE_4098:
        memset(&param, 0, sizeof(param));
        GetImageParam(path, &param);
        param.format = kind;
        PushToMFbuf(path, &param);
        break;
    }
    return kind == FILE_KIND_NO_PICTURE ? FILE_KIND_NONE : kind;
}

void* LoadPictureDib(const char* path, int mode, SIZE* size)
{
    AnimationPause pause;
    return DibFromFile(path, &mode, size);
}

int PlaySoundFile(HWND owner, const char* path)
{
    if (!ProgramState.SoundAvailable || !path || CheckFileExistence(path) != 1)
        return 0;
    int type = SoundType(path);
    int option = type >= 1 && type <= 7 ? 28 + type : (type == 10 ? 37 : -1);
    if (option >= 0 && option < KANREN_COUNT && ProgramOptions.Kanren[option][0]) {
        const char* program = ProgramOptions.Kanren[option];
        char found[MAX_PATH];
        if (CheckFileExistence(program) == 1)
            return RunPlayer(owner, program, path), 1;
        if (!strchr(program, '\\') && SearchPathA(nullptr, program, nullptr, MAX_PATH, found, nullptr))
            return RunPlayer(owner, found, path), 1;
    }
    HideBalloonTip();
    ProgramState.LastInputTime = GetTickCount();
    AnimationPause pause;
    return PlayWithMci(owner, path);
}

int PlayMovieFile(HWND owner, const char* path, AlbumRecord* album, int i)
{
    (void)album;
    (void)i;
    if (!path || CheckFileExistence(path) != 1)
        return 0;
    char programs[MAX_PATH];
    if (SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAM_FILES, FALSE)) {
        CatPath(programs, "Windows Media Player\\wmplayer.exe");
        if (CheckFileExistence(programs) == 1 && RunMovieProgram(owner, programs, path)) {
            if (owner)
                InvalidateRect(owner, nullptr, FALSE);
            return 1;
        }
    }
    int played = PlayInMciWindow(owner, path);
    if (owner)
        InvalidateRect(owner, nullptr, FALSE);
    return played;
}

// The notice dialog of a newer file format is not part of this program yet.
void ShowNewVersionRequired(HWND) {}
