// Stands in for an installed album program: writes the command line it got into args.txt beside it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    while (n && path[n - 1] != '\\')
        n--;
    lstrcpyA(path + n, "args.txt");
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    const char* line = GetCommandLineA();
    DWORD put = 0;
    WriteFile(file, line, (DWORD)lstrlenA(line), &put, nullptr);
    CloseHandle(file);
    return 0;
}
