// What the frame calls of the picture windows until they exist.
#include "pictures/Pictures.h"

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
void CloseImageWindowsOfPicture(int, const char*) {}
