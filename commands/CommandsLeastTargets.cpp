// The album commands other parts of the program build later, in their least form, all in this
// one file: each does nothing yet (0: nothing done, so no recent entry), so the menus, keys and
// buttons that reach them are harmless until their owners exist.
#include "LaterAlbumCommands.h"
#include "AlbumOutputLeastTargets.h"
#include "AlbumItemPlayers.h"

int AcquireFromTwain(HWND, AlbumRecord*, int)
{
    return 0;
}

// The album output commands' hand-overs: the album window's current album and its item players.
void SetCurrentAlbum(AlbumRecord*) {}
int AnyItemPlayerOpen(AlbumRecord*)
{
    return AnyMoviePlayerOpen();
}
