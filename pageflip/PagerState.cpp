// The library state.
#include "PagerState.h"

// Holds the one shared state object, starts each new frame with identity matrices and tests how
// the device window is placed.
PagerState g_pager;

PageFrame::PageFrame()
{
    D3DXMatrixIdentity(&local);
    rest = combined = local;
}

bool PagerWindowMinimised()
{
    WINDOWPLACEMENT place = {};
    place.length = sizeof(place);
    // A show command of 2 (minimised) AND 5 is 0, while 1 (normal) and 3 (maximised) both give 1.
    return GetWindowPlacement(g_pager.window, &place) && (place.showCmd & 5) == 0;
}
