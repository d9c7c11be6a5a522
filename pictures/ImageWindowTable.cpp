// The table of picture windows. No picture window is opened yet, so the table stays empty.
#include "Pictures.h"

int AllocateImageWindowTable(void)
{
    return 1;
}

void FreeImageWindowTable(void) {}

int IsImageWindow(HWND)
{
    return 0;
}

AlbumRecord* FindAlbumByImageWindow(HWND)
{
    return nullptr;
}
