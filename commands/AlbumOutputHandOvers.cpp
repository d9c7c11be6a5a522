// The album output commands' hand-overs: the album the viewer set is made of, and the item players.
#include "AlbumCommandTargets.h"
#include "AlbumOutputHandOvers.h"
#include "AlbumItemPlayers.h"
#include "AlbumRecord.h"
#include "BookshelfView.h"
#include "Bookshelf.h"

// The album becomes the shelf's focused album, alone: the viewer set takes the focus or the selection.
void SetCurrentAlbum(AlbumRecord* album)
{
    int n = GetAlbumNumber(album);
    if (n < 0)
        return;
    ClearShelfSelection();
    BookshelfViewState.focusAlbum = n;
}
int AnyItemPlayerOpen(AlbumRecord*)
{
    return AnyMoviePlayerOpen();
}
