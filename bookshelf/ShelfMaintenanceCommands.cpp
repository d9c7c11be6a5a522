// The shelf's album maintenance and search commands: the albums sorted here, the rest carried out
// on the focused album by the album commands.
#include "Explorer.h"
#include "BookshelfView.h"
#include "Bookshelf.h"
#include "ShelfHost.h"
#include "AlbumRecord.h"
#include "AlbumSort.h"
#include "CommandIds.h"
#include "ProgramState.h"

int IsShelfMaintenancePlainCommand(int id)
{
    switch (id) {
    case IDM_FIND_BY_FILE_NAME:
    case IDM_FIND_SAME_PICTURES:
    case IDM_ADJUST_PAGES_DIALOG:
    case IDM_SPLIT_ALBUM:
    case IDM_JOIN_ALBUMS:
    case IDM_DELETE_ALL_SOUNDS:
    case IDM_DELETE_ALL_TEXTS:
    case IDM_DUPLICATE_ALBUM:
    case IDM_SAVE_ALL_PICTURES: return 1;
    default: return 0;
    }
}

int RunShelfMaintenanceCommand(HWND window, int id)
{
    if (id == IDM_SORT_ALBUM_NAME_DESCENDING || id == IDM_SORT_ALBUM_NAME_ASCENDING) {
        int sorted = SortAlbumsByTitle(window, id);
        ShowShelfChange(window);
        return sorted;
    }
    AlbumRecord* album = GetAlbumRecord(BookshelfViewState.focusAlbum);
    if (!album || !BookshelfHost.RunMaintenanceCommand)
        return RunShelfAlbumCommand(window, id);
    return BookshelfHost.RunMaintenanceCommand(window, album, id);
}
