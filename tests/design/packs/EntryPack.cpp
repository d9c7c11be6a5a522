// A bookshelf pack whose entry point leaves a file beside it: proof that a pack's code ran.
#include <windows.h>

extern "C" __declspec(dllexport) void BookshelfResourceMarkerProc(void) {}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        char path[MAX_PATH];
        DWORD n = GetModuleFileNameA(instance, path, MAX_PATH);
        while (n > 0 && path[n - 1] != '\\')
            n--;
        lstrcpyA(path + n, "pack-entry-ran.txt");
        HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE)
            CloseHandle(f);
    }
    return TRUE;
}
