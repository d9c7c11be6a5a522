// BeamPicDllMain.cpp - the entry point of BEAMPIC.DLL.
#include "BeamPicModule.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        SetBeamPicModule(module);
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}
