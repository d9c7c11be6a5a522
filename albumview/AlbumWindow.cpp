// The album window. No album window is opened yet, so no window is one.
#include "AlbumView.h"

int IsAlbumWindow(HWND)
{
    return 0;
}
