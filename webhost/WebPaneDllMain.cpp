// WEBPANE.DLL's entry point: it keeps the module handle the pane windows are registered under.
#include "BrowserHost.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        SetWebPaneModule(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
