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
