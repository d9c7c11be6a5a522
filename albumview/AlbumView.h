// The album window, as the application frame uses it.
#pragma once
#include <windows.h>

int IsAlbumWindow(HWND window);
int LoadPageFlipRenderer(void);
void UnloadPageFlipRenderer(int freeAll);

// What the album store asks of the album window.
struct AlbumRecord;
void SuspendAlbumAnimation(void); // the one album animation worker
void ResumeAlbumAnimation(void);
int StopAlbumThumbnailThread(AlbumRecord* album);
void FreeSpreadBitmapCache(AlbumRecord* album);
void ClearSelection(AlbumRecord* album);
int OpenAlbumWindow(HWND owner, AlbumRecord* album, int show);
void RelayAlbumPages(AlbumRecord* album);
int CountSpreadItems(const AlbumRecord* album, int n);
int GetSpreadFirstItem(const AlbumRecord* album, int n);
int LayoutCurrentSpread(AlbumRecord* album);
COLORREF GetItemTransparentColor(AlbumRecord* album, int i); // -1 none
// The spread's edges in window pixels
#include "albumview/PageGeometry.h"
