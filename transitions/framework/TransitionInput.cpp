// Dialog placement and the input check that breaks a transition off.
#include "TransitionInput.h"

// Centres a dialog over a reference window, or over the desktop without one, and polls for input
// that should end a running effect. The two routines share no state. If either window rectangle
// cannot be read, the dialog stays where it is.
void CentreDialog(HWND window, HWND reference)
{
    RECT own, ref, work;
    if (!GetWindowRect(window, &own) || !GetWindowRect(reference ? reference : GetDesktopWindow(), &ref))
        return;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        SetRect(&work, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const int w = own.right - own.left, h = own.bottom - own.top;
    int x = (ref.left + ref.right) / 2 - w / 2, y = (ref.top + ref.bottom) / 2 - h / 2;
    if (x < work.left)
        x = work.left;
    if (y < work.top)
        y = work.top;
    // The right and bottom limits come last, so a dialog larger than the work area overhangs at
    // the left or top.
    if (x + w > work.right)
        x = work.right - w;
    if (y + h > work.bottom)
        y = work.bottom - h;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CheckTransitionAbort(int anyMouse)
{
    MSG msg;
    // A key press counts in both modes and is looked for first.
    if (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        return 1;
    if (anyMouse)
        return PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEWHEEL, PM_REMOVE) ? 1 : 0;
    return PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE) ? 1 : 0;
}
