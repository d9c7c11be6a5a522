// The album window, as the program's top uses it.
#pragma once
#include <windows.h>

int IsAlbumWindow(HWND window);
int LoadPageFlipRenderer(void);
void UnloadPageFlipRenderer(int freeAll);
struct AlbumRecord;
// One 3D turn over the spread: 1 shown to its end, 2 interrupted by the user, 0 failed.
int RunPageFlip(HDC memoryDc, AlbumRecord* album, int direction);

void FreeSpreadBitmapCache(AlbumRecord* album);
int OpenAlbumWindow(HWND owner, AlbumRecord* album, int show);
void RelayAlbumPages(AlbumRecord* album);
int LayoutCurrentSpread(AlbumRecord* album);
// The spread's edges in window pixels
#include "PageGeometry.h"
