// ZWATCH.EXE: the resident memory-card watcher. It waits for a drive with a DCIM folder to appear and
// hands the camera-card job to the program as a second start does (ZELMIO.EXE /DCF:<drive>).
#include <windows.h>
#include <dbt.h>

static const char kWatcherClass[] = "VESTORIN_ZWATCH_WND";
static const char kCardJobMutex[] = "DCF_VestorinIsWorkingNow"; // the program is busy with a card
enum { POLL_TIMER = 1, POLL_MS = 1000 };

static DWORD KnownDrives;

static int HasCameraFolder(char letter)
{
    char path[8] = { letter, ':', '\\', 'D', 'C', 'I', 'M', 0 };
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    DWORD attributes = GetFileAttributesA(path);
    SetErrorMode(oldMode);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static int ProgramIsBusyWithACard(void)
{
    HANDLE m = OpenMutexA(SYNCHRONIZE, FALSE, kCardJobMutex);
    if (!m)
        return 0;
    CloseHandle(m);
    return 1;
}

static void HandOverCard(char letter)
{
    char program[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return;
    char* slash = nullptr;
    for (char* p = program; *p; p = CharNextA(p))
        if (*p == '\\')
            slash = p;
    if (!slash || (slash - program) + 12 >= MAX_PATH)
        return;
    lstrcpyA(slash + 1, "ZELMIO.EXE");
    char line[MAX_PATH + 16];
    wsprintfA(line, "\"%s\" /DCF:%c", program, letter);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(program, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

// New drives since the last look; each with a DCIM folder is one card.
static void LookForCards(void)
{
    DWORD drives = GetLogicalDrives();
    DWORD added = drives & ~KnownDrives;
    KnownDrives = drives;
    for (int i = 2; i < 26; i++) // A: and B: are never cards
        if ((added & (1u << i)) && HasCameraFolder((char)('A' + i)) && !ProgramIsBusyWithACard())
            HandOverCard((char)('A' + i));
}

static LRESULT CALLBACK WatcherProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_TIMER:
        if (wp == POLL_TIMER)
            LookForCards();
        return 0;
    case WM_DEVICECHANGE:
        if (wp == DBT_DEVICEARRIVAL || wp == DBT_DEVICEREMOVECOMPLETE)
            LookForCards();
        return TRUE;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DESTROY:
        KillTimer(window, POLL_TIMER);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    if (FindWindowA(kWatcherClass, nullptr))
        return 0; // one watcher is enough
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WatcherProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWatcherClass;
    if (!RegisterClassA(&wc))
        return 1;
    // a hidden top-level window: the program finds it by its class to stop the watcher
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kWatcherClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, nullptr);
    if (!window)
        return 1;
    KnownDrives = GetLogicalDrives(); // the drives there at start are no new cards
    SetTimer(window, POLL_TIMER, POLL_MS, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
