// Picture windows and image tools, as the program's top uses them.
#pragma once
#include <windows.h>

struct AlbumRecord;

int AllocateImageWindowTable(void);
void FreeImageWindowTable(void);
int IsImageWindow(HWND window);
AlbumRecord* FindAlbumByImageWindow(HWND window);
void LoadImageInfoItems(void);
void SaveImageInfoItems(void);
int LoadEditModule(void);
void FreeEditModule(void);
int RegisterViewerPopupClass(void);
void FreeViewerPopupList(void);
int ScopeWindowExists(void);
int CreateScopeWindow(void);

// The picture windows of albums, for the album store (through its host).
void CloseImageWindowsOfAlbums(int first, int last); // asks about changed pictures, then destroys them
void RenumberAlbumImageWindows(int from, int to);    // after an album moved from -> to
void CloseImageWindowsOfPicture(int album, const char* path);
void DestroyImageWindowsOfAlbum(int album);
