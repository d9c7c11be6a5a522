// What the frame calls of the picture windows until they exist.
#include "pictures/Pictures.h"

int AllocateImageWindowTable(void)
{
    return 1;
}
void FreeImageWindowTable(void) {}
int IsImageWindow(HWND)
{
    return 0;
}
void LoadImageInfoItems(void) {}
void SaveImageInfoItems(void) {}
int LoadEditModule(void)
{
    return 0;
}
void FreeEditModule(void) {}
int RegisterViewerPopupClass(void)
{
    return 1;
}
void FreeViewerPopupList(void) {}
int ScopeWindowExists(void)
{
    return 1;
}
int CreateScopeWindow(void)
{
    return 1;
}
void CloseImageWindowsOfAlbums(int, int) {}
void RenumberAlbumImageWindows(int, int) {}
void CloseImageWindowsOfPicture(int, const char*) {}
void DestroyImageWindowsOfAlbum(int) {}
