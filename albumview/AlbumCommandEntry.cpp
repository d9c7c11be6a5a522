// WM_COMMAND of the album window: the steps every command takes first, then the album commands.
#include "AlbumCommandHost.h"
#include "AlbumBookmarkWindows.h"
#include "AlbumWindowInternal.h"
#include "BalloonHelp.h"
#include "CommandIds.h"
#include "ProgramState.h"

AlbumCommandHostRecord AlbumCommandHost;

LRESULT OnAlbumCommand(HWND window, UINT, WPARAM wp, LPARAM)
{
    int id = LOWORD(wp);
    ProgramState.MenuCommandPending = 0;
    HideBalloonTip();
    CloseItemPlayers(1);
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album))
        return 0;
    if (AlbumCommandHost.RunAlbumCommand) {
        int n = GetAlbumNumber(album);
        AlbumCommandHost.RunAlbumCommand(window, album, id);
        // the next command comes from a menu (which sets the command item again) or from a key
        if (AlbumRecord* after = GetAlbumRecord(n))
            after->commandItem = -1;
        return 0;
    }
    if (RunBookmarkCommand(window, id))
        return 0;
    if (id == IDC_ALBUM_CLOSE_BUTTON)
        PostMessageA(window, WM_CLOSE, 0, 0);
    else if (id == IDC_ALBUM_MINIMIZE_BUTTON)
        ShowWindow(window, SW_MINIMIZE);
    return 0;
}
