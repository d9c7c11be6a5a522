// Fills what the menus ask of the windows above them.
#include "MenuSourcesSetup.h"
#include "AlbumItemMoves.h"
#include "Menus.h"
#include "BookshelfView.h"

void InstallMenuSources(void)
{
    MenuSources.IsTrashAlbum = IsTrashAlbumRecord;
}
