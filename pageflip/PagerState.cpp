// The library state.
#include "PagerState.h"

PagerState g_pager;

PageFrame::PageFrame()
{
    D3DXMatrixIdentity(&local);
    rest = combined = local;
}
