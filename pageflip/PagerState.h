// The library's one state per process.
#pragma once
#include <windows.h>
#include <d3d8.h>
#include "FlatImage.h"
#include "PageFlipApi.h"
#include "PageModel.h"

struct PagerState {
    HMODULE module = nullptr; // the library itself: the page models are its resources
    HINSTANCE caller = nullptr;
    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    D3DPRESENT_PARAMETERS present = {};
    int width = 128, height = 128;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    PageModel* backward = nullptr;
    PageModel* forward = nullptr;
    int modelId = -1;
    FlatImage flat[2];
    PagerStartBlock block = {};
    float sx = 1.0f, sy = 1.0f;
    float lastPercent = 0.0f;
    int drawing = 0;
    // Where the Direct3D object comes from; tests put a fake here.
    IDirect3D8* (*createDirect3D)(UINT sdkVersion) = nullptr;
};

extern PagerState g_pager;

inline bool PagerCreated()
{
    return g_pager.caller != nullptr || g_pager.window != nullptr;
}
inline PageModel* PagerTurnModel()
{
    return g_pager.block.direction == -1 ? g_pager.backward : g_pager.forward;
}

// The device window's placement shows it minimised (its show command AND 5 is 0).
bool PagerWindowMinimised();

int PagerCreate(HINSTANCE caller, HWND window);
int PagerResize(int width, int height);
int PagerSetModelID(unsigned id);
int PagerStartFrame(const PagerStartBlock* block);
int PagerFrameMove(float percent);
int PagerDrawFrame();
int PagerDestroy();
int PagerIsAnimate();

// Accepted back-buffer formats: 20..25.
bool IsPagerDisplayFormat(D3DFORMAT format);
