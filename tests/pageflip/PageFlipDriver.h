// What the album window's binding will do with FLIP3D.DLL, for the tests and the benchmark: the
// popup of class "D3DFlipWindowClass", the seven entry points, the request block and the frames.
#pragma once
#include <windows.h>
#include "PageFlipApi.h"

struct FlipBinding {
    HMODULE library = nullptr;
    HWND popup = nullptr;
    D3DPagerCreateProc create = nullptr;
    D3DPagerDestroyProc destroy = nullptr;
    D3DPagerDrawFrameProc drawFrame = nullptr;
    D3DPagerFrameMoveProc frameMove = nullptr;
    D3DPagerSetModelIDProc setModelId = nullptr;
    D3DPagerStartFrameProc startFrame = nullptr;
    D3DResizeWindowProc resize = nullptr;
};

// The spread in the album window's client pixels.
struct SpreadPlace {
    int x, y, width, height;
};

// 1 ready (library created at 640 x 480), 0 failed with everything released.
int LoadFlipBinding(FlipBinding* binding, HINSTANCE instance);
void UnloadFlipBinding(FlipBinding* binding, int created);
// The page model setting 0..3 as the album window keeps it.
int PagerModelIdOf(int modelSetting);
int PagerLiftOf(int modelSetting, int spreadHeight);
void FillPagerStartBlock(PagerStartBlock* block, int direction, int modelSetting, const RECT& flipArea,
                         const SpreadPlace& spread, HBITMAP newPicture);
// Called after each drawn frame with its percent; a nonzero result stops the turn (result 2).
typedef int (*FlipFrameHook)(void* context, float percent);
// One whole turn of frames frames over the album window: 1 shown to its end, 2 stopped, 0 failed.
int RunFlipTurn(FlipBinding* binding, HWND album, HDC memory, const SpreadPlace& spread, int direction,
                int modelSetting, int frames, FlipFrameHook hook, void* context);
