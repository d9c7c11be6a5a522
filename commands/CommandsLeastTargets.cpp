// The album output commands' hand-overs: the album window's current album and its item players.
#include "LaterAlbumCommands.h"
#include "AlbumOutputLeastTargets.h"
#include "AlbumItemPlayers.h"

void SetCurrentAlbum(AlbumRecord*) {}
int AnyItemPlayerOpen(AlbumRecord*)
{
    return AnyMoviePlayerOpen();
}
