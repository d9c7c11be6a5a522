// A design pack: pictures only. The one empty export tells its kind; nothing of it is ever called,
// and the program maps it without running its entry point.
#include <windows.h>

extern "C" __declspec(dllexport) void DESIGN_PACK_MARKER(void) {}

extern "C" BOOL WINAPI DesignPackEntry(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
