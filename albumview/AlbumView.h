// The album window, as the program's top uses it.
#pragma once
#include <windows.h>

int IsAlbumWindow(HWND window);
// 1 when FLIP3D.DLL is ready with its popup, 0 otherwise (nothing kept, a message unless the file is missing).
int LoadPageFlipRenderer(void);
// Destroys the popup and frees the library, first destroying its device when created is nonzero.
void UnloadPageFlipRenderer(int created);
int IsPageFlipRendererLoaded(void);
struct AlbumRecord;
// One 3D turn over the spread: 1 shown to its end, 2 interrupted by the user, 0 failed.
int RunPageFlip(HDC memoryDc, AlbumRecord* album, int direction);

void FreeSpreadBitmapCache(AlbumRecord* album);
int OpenAlbumWindow(HWND owner, AlbumRecord* album, int show);
// A new DIB of the album's closed front cover as its window draws it (plain, first spread), through
// a hidden window opened for it when the album has none; null when it cannot be drawn.
void* RenderAlbumCover(AlbumRecord* album);
void RelayAlbumPages(AlbumRecord* album);
// The key colour of item n's picture file; CLR_INVALID when it has none (or there is no such item).
COLORREF GetItemTransparentColor(AlbumRecord* album, int n);
int LayoutCurrentSpread(AlbumRecord* album);
// The spread's edges in window pixels
#include "PageGeometry.h"
