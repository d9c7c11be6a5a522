// The album password asked once, over the main window, before a locked album's window opens.
#include "AlbumPassword.h"
#include "AlbumLock.h"
#include "ProgramState.h"

int PassAlbumPasswordToOpen(AlbumRecord* album)
{
    if (!IsAlbumLocked(album))
        return 1;
    HWND main = ProgramState.BookshelfWindow ? ProgramState.BookshelfWindow : ProgramState.ExplorerWindow;
    return AskAlbumPassword(main, album);
}
