// The 3D page-flip renderer, loaded at start-up when present. It is not loaded yet.
#include "AlbumView.h"

int LoadPageFlipRenderer(void)
{
    return 0;
}

void UnloadPageFlipRenderer(int) {}

int RunPageFlip(HDC, AlbumRecord*, int)
{
    return 0;
}
