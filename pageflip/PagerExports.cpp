// The exports of FLIP3D.DLL (standard call; FLIP3D.def gives them their decorated names).
#include "PagerState.h"

extern "C" {

// Exposes the pager as a flat C interface with the standard call convention: each export passes
// its arguments straight on and returns the result unchanged, so checks and state belong to the
// functions behind it.
int WINAPI D3DPagerCreate(HINSTANCE caller, HWND window)
{
    return PagerCreate(caller, window);
}

int WINAPI D3DResizeWindow(int width, int height)
{
    return PagerResize(width, height);
}

int WINAPI D3DPagerSetModelID(unsigned id)
{
    return PagerSetModelID(id);
}

int WINAPI D3DPagerStartFrame(const PagerStartBlock* block)
{
    return PagerStartFrame(block);
}

int WINAPI D3DPagerFrameMove(float percent)
{
    return PagerFrameMove(percent);
}

int WINAPI D3DPagerDrawFrame()
{
    return PagerDrawFrame();
}

int WINAPI D3DPagerDestroy()
{
    return PagerDestroy();
}

int WINAPI D3DPagerIsAnimate()
{
    return PagerIsAnimate();
}

} // extern "C"
