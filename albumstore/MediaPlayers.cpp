// The players sounds and movies go to: COMMON's own player, outside programs, the MCI window.
#include "MediaPlayers.h"
#include "BalloonHelp.h"
#include "CommonMedia.h"
#include "ModalState.h"
#include "ProgramLaunch.h"
#include "ProgramState.h"
#include <shlobj.h>
#include <vfw.h>

// All entries are null until ResetMediaPlayers or a test fills them, so that has to happen before
// a player is called.
MediaPlayersRecord MediaPlayers;
int PlayingSoundCount;

namespace {

// PreparePlayMov hands over the player window that PlayMov then runs; when it fails, PlayMov is
// not called.
int PlayInCommonPlayer(HWND owner, const char* path, void** thumbnail)
{
    HWND player = nullptr;
    if (!PreparePlayMov(owner, path, thumbnail, &player, nullptr, 0))
        return 0;
    return PlayMov(&player, nullptr);
}

int RunAndWait(HWND owner, const char* commandLine)
{
    return RunProgramAndWait(owner, commandLine, SW_SHOWNORMAL);
}

int WindowsMediaPlayerPath(char* out)
{
    // Only the folder is looked up, without creating it; whether wmplayer.exe is there is not
    // checked.
    if (!SHGetSpecialFolderPathA(nullptr, out, CSIDL_PROGRAM_FILES, FALSE))
        return 0;
    CatPath(out, "Windows Media Player\\wmplayer.exe");
    return 1;
}

// The system's MCI window, until the end, Esc or the owner's closing.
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
    ShowWindow(player, SW_SHOW);
    // The length is read once, before playing, and is the position at which the wait below ends.
    LONG length = MCIWndGetLength(player);
    MCIWndSeek(player, MCIWND_START);
    if (MCIWndPlay(player) != 0) {
        MCIWndClose(player);
        DestroyWindow(player);
        return 0;
    }
    ShowWindow(player, SW_SHOWNORMAL);
    BeginModalState();
    SetWindowPos(player, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HideBalloonTip();
    ProgramState.LastInputTime = GetTickCount();
    while (IsWindow(player) && MCIWndGetPosition(player) < length) {
        MSG msg;
        // Esc is looked for ahead of the general message fetch, whichever of the thread's windows
        // it was meant for, before it can be dispatched there.
        if (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) && msg.wParam == VK_ESCAPE)
            break;
        // A null owner does not end the playing; an owner destroyed meanwhile does.
        if (owner && !IsWindow(owner))
            break;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(100);
    }
    // The window may already be gone when the user closed it, and then there is nothing left to
    // stop.
    if (IsWindow(player)) {
        MCIWndStop(player);
        MCIWndClose(player);
        DestroyWindow(player);
    }
    // The loop is left with break, not return, so BeginModalState always gets its counterpart
    // here.
    EndModalState(owner);
    return 1;
}

} // namespace

// Calling it again puts the real players back after fakes were used.
void ResetMediaPlayers(void)
{
    MediaPlayers.PlayMovieInOwnPlayer = PlayInCommonPlayer;
    MediaPlayers.PlaySoundMedia = PlaySoundMediaFile;
    MediaPlayers.RunPlayer = RunAndWait;
    MediaPlayers.PlayMovieInMciWindow = PlayInMciWindow;
    MediaPlayers.FindQuickTimePlayer = GetQuickTimeMoviePlayerPath;
    MediaPlayers.FindWindowsMediaPlayer = WindowsMediaPlayerPath;
}
