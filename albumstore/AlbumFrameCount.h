// Growing an album by whole spreads of its layout, or cutting it back after a spread.
#pragma once
#include <windows.h>

struct AlbumRecord;

int SetAlbumFrameCount(HWND owner, AlbumRecord* album, int n, int ask);
