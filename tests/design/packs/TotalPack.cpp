// A whole-scheme pack of the tests: the marker, and an entry point that leaves a file beside the pack
// when it runs (it never should).
#include <windows.h>

extern "C" __declspec(dllexport) void ZelmioTotalDesignMarkerProc(void) {}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(instance, path, MAX_PATH);
        while (n > 0 && path[n - 1] != '\\')
            n--;
        lstrcpyA(path + n, "total-entry-ran.txt");
        HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE)
            CloseHandle(f);
    }
    return TRUE;
}
