// FLIP3D.DLL's entry point: keeps its own module handle, where the page models are.
#include "PagerState.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_pager.module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
