// Keys of the album window that lead to commands, menus and other windows.
#pragma once
#include <windows.h>

struct AlbumRecord;

// 1 when key was one of them (Tab, Enter, Space, Insert, Delete, F1).
int HandleAlbumCommandKey(HWND window, AlbumRecord* album, UINT key);
HWND NextWindowAfterAlbum(const AlbumRecord* album);
