// Dialog placement and the input check that breaks a transition off.
#pragma once
#include <windows.h>

void CentreDialog(HWND window, HWND reference);
// Removes one pending key-down, else one button message (0x201..0x209), or with anyMouse one mouse
// message (0x200..0x20A), of the calling thread; 1 when it removed one. Nothing is dispatched.
int CheckTransitionAbort(int anyMouse);
