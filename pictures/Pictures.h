// Picture windows and image tools, as the application frame uses them.
#pragma once
#include <windows.h>

int AllocateImageWindowTable(void);
void FreeImageWindowTable(void);
int IsImageWindow(HWND window);
void LoadImageInfoItems(void);
void SaveImageInfoItems(void);
int LoadEditModule(void);
void FreeEditModule(void);
int RegisterViewerPopupClass(void);
void FreeViewerPopupList(void);
int ScopeWindowExists(void);
int CreateScopeWindow(void);

// What the album store asks of the picture windows.
void CloseImageWindowsOfAlbums(int first, int last);          // destroys them without saving
void RenumberAlbumImageWindows(int from, int to);             // after an album moved from -> to
void CloseImageWindowsOfPicture(int album, const char* path); // commits their edits, then destroys them
void DestroyImageWindowsOfAlbum(int album);
