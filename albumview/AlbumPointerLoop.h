// The album window's modal pointer loops: with the mouse captured, pointer messages are taken out of
// the queue one by one while paints go on.
#pragma once
#include <windows.h>

struct PointerMessage {
    UINT message;
    POINT client; // in the window's client area
    POINT screen;
    WPARAM keys;
};

// Waits for the next pointer message (WM_MOUSEMOVE .. WM_MOUSEWHEEL) of the thread. 0 when the
// window lost the capture; the caller then ends its loop as on a button release.
int NextPointerMessage(HWND window, PointerMessage* out);
int IsButtonUp(UINT message);
void SetProgramCursor(int slot); // a ProgramState cursor slot
void SetStandardCursor(LPCSTR id);  // IDC_...
// The squared distance between two points.
inline int SquaredDistance(POINT a, POINT b)
{
    int dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
