// VxClientDllMain.cpp - the entry point of VxClient.dll: the module's resources and version record.
#include <windows.h>
#include "ModuleVersion.h"
#include "OnlineModule.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(module);
        g_OnlineModule = module;
        CreateModuleVersion(module);
    } else if (reason == DLL_PROCESS_DETACH) {
        DeleteModuleVersion();
    }
    return TRUE;
}
