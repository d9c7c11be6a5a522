// Started by the launch test: writes its own path into the file named by argv[1]; with a window
// handle in argv[2] it then posts a key, a click and a marker message to that window.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    FILE* f = fopen(argv[1], "wb");
    if (!f)
        return 3;
    fputs(self, f);
    fclose(f);
    if (argc >= 3) {
        HWND target = (HWND)(INT_PTR)_strtoi64(argv[2], nullptr, 10);
        Sleep(500); // well after the launcher's first round of dispatching
        PostMessageA(target, WM_KEYDOWN, 'A', 0);
        PostMessageA(target, WM_LBUTTONDOWN, 0, 0);
        PostMessageA(target, WM_APP + 5, 0, 0);
    }
    return 0;
}
