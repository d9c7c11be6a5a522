// The album window, as the program's top uses it.
#pragma once
#include <windows.h>

int IsAlbumWindow(HWND window);
int LoadPageFlipRenderer(void);
void UnloadPageFlipRenderer(int freeAll);
