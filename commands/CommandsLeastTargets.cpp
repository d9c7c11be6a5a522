// The album commands other parts of the program build later, in their least form, all in this
// one file: each does nothing yet (0: nothing done, so no recent entry), so the menus, keys and
// buttons that reach them are harmless until their owners exist.
#include "LaterAlbumCommands.h"
#include "AlbumOutputLeastTargets.h"

int RunBookEditorPlugin(HWND, AlbumRecord*)
{
    return 0;
}
int RunUpdater(HWND)
{
    return 0;
}
int RunHomePagePlugin(HWND, AlbumRecord*)
{
    return 0;
}
int MailPicturesToOnlineAlbum(HWND, AlbumRecord*, const char*, int)
{
    return 0;
}
int RunAlbumPluginCommand(HWND, AlbumRecord*, int)
{
    return 0;
}
// No album chooser yet: it ends at once as cancelled.
INT_PTR CALLBACK ChooseAlbumDlgProc(HWND dialog, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG)
        EndDialog(dialog, 0);
    return FALSE;
}

// The album output commands' hand-overs: the album window's current album and its item players.
void SetCurrentAlbum(AlbumRecord*) {}
int AnyItemPlayerOpen(AlbumRecord*)
{
    return 0;
}

// The album's cover as a picture (the album store's cover rendering is not built yet).
void* RenderAlbumCover(AlbumRecord*)
{
    return nullptr;
}
