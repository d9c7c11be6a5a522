// MailDllMain.cpp - the entry point of MAIL.DLL.
#include "MailLibrary.h"
#include "WinsockStartup.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        WinsockStartup();
        if (!InitMailLibrary(module)) {
            WinsockCleanup();
            return FALSE; // the caller falls back to its other mail path
        }
    } else if (reason == DLL_PROCESS_DETACH && !reserved) { // FreeLibrary; at process exit nothing is freed
        ExitMailLibrary();
        WinsockCleanup();
    }
    return TRUE;
}
