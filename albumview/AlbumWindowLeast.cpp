// The least of the album window's open function, until the album window exists: the book the
// shelf asks to open stays on the shelf and no window is made (0, as for a window that could not
// be created). Alone in its file so that nothing else depends on it.
#include "albumview/AlbumView.h"

int OpenAlbumWindow(HWND, AlbumRecord*, int)
{
    return 0;
}
