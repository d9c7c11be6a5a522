// The page textures of a turn and the cuts of the pictures that make a turn.
#pragma once
#include <windows.h>
#include <d3d8.h>
#include "PageFlipApi.h"
#include "PageModel.h"

// A rectangle as (x, y, width, height).
struct PagerCut {
    int x, y, width, height;
};

// Where the pictures of one turn come from and go: the uncovered part of the new spread
// (cut from the new bitmap, drawn into the back buffer), the red and the green page textures
// (each from the new bitmap or the captured screen).
struct TurnCuts {
    PagerCut uncovered;     // in the new bitmap
    PagerCut uncoveredDest; // in the back buffer
    PagerCut red, green;
    bool redFromNew, greenFromNew;
};
TurnCuts ComputeTurnCuts(const PagerStartBlock& block);

// The page picture of a bitmap as a bottom-up DIB, and its texture: PAGER_OK or a failure code.
int MakePageTexture(PageTexture* page, HBITMAP bitmap, HDC desktop, IDirect3DDevice8* device,
                    D3DFORMAT format);
// The texture again from the kept DIB (after a device reset): PAGER_OK or PAGER_RESTORE_FAILED.
int MakePageTextureObject(PageTexture* page, IDirect3DDevice8* device, D3DFORMAT format);
void ReleasePageTextureObject(PageTexture* page);
void FreePageTexture(PageTexture* page);
