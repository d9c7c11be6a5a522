// The viewer launcher (ZVIEWER.EXE at the root of a viewer set): takes in a pending update, shows the
// banner and starts the set's program in viewer mode; a second start hands over to the running one.
#include <windows.h>
#include <string.h>
#include "ViewerLauncherIds.h"

namespace {

// Carries one start from finding its own folder to launching the program kept below it. WinMain
// takes the folder from the module path and names a mutex after it; the mutex tells a first start
// from a later one, and a first start without the word about also takes in the update folder.
// ShowBanner fills the shared Banner and BannerSize that BannerProc paints from, and PumpFor keeps
// that window answering while time passes. Paths are ANSI text, and backslashes are looked for by
// whole characters of code page 932, where a second byte can equal a backslash.
HINSTANCE Instance;
// ShowBanner sets both before it creates the window, because the first WM_PAINT arrives inside its
// UpdateWindow call.
HBITMAP Banner;
SIZE BannerSize;
const char kBannerClass[] = "VESTORIN_V10_BANNER_WND";

void Say(int id)
{
    char text[512], title[128];
    LoadStringA(Instance, id, text, sizeof(text));
    LoadStringA(Instance, IDS_LAUNCHER_TITLE, title, sizeof(title));
    MessageBoxA(nullptr, text, title, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

// Needs MAX_PATH characters in out. A folder of 250 characters takes a name of up to 8, as 250 + 1
// + 8 is 259 and leaves room for the ending zero; a longer name returns false with out untouched.
bool Join(const char* folder, const char* name, char* out)
{
    size_t n = (size_t)lstrlenA(folder);
    if (n + 1 + (size_t)lstrlenA(name) >= MAX_PATH)
        return false;
    bool slash = n && folder[n - 1] == '\\' && CharPrevExA(932, folder, folder + n, 0) == folder + n - 1;
    wsprintfA(out, slash ? "%s%s" : "%s\\%s", folder, name);
    return true;
}

bool IsFolder(const char* path)
{
    DWORD a = GetFileAttributesA(path);
    // A missing path gives a value with all bits set, which would pass the directory test by
    // itself.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Copies everything under from over to (replacing files); true only when every file went.
bool CopyTreeOver(const char* from, const char* to)
{
    char pattern[MAX_PATH];
    if (!Join(from, "*", pattern))
        return false;
    WIN32_FIND_DATAA e;
    HANDLE find = FindFirstFileA(pattern, &e);
    if (find == INVALID_HANDLE_VALUE)
        return true;
    bool ok = true;
    do {
        if (!lstrcmpA(e.cFileName, ".") || !lstrcmpA(e.cFileName, ".."))
            continue;
        char source[MAX_PATH], target[MAX_PATH];
        if (!Join(from, e.cFileName, source) || !Join(to, e.cFileName, target)) {
            // A failure only clears ok and the loop goes on with the other entries; WinMain then
            // keeps the update folder.
            ok = false;
            continue;
        }
        if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!IsFolder(target) && !CreateDirectoryA(target, nullptr))
                ok = false;
            else if (!CopyTreeOver(source, target))
                ok = false;
        } else if (!CopyFileA(source, target, FALSE)) {
            ok = false;
        }
    } while (FindNextFileA(find, &e));
    FindClose(find);
    return ok;
}

// Empties the folder first, as RemoveDirectoryA takes only an empty one. What cannot be deleted
// stays, and so do the folders above it.
void DeleteTree(const char* folder)
{
    char pattern[MAX_PATH];
    if (!Join(folder, "*", pattern))
        return;
    WIN32_FIND_DATAA e;
    HANDLE find = FindFirstFileA(pattern, &e);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!lstrcmpA(e.cFileName, ".") || !lstrcmpA(e.cFileName, ".."))
                continue;
            char path[MAX_PATH];
            if (!Join(folder, e.cFileName, path))
                continue;
            if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteTree(path);
            } else {
                // DeleteFileA refuses read-only files, so the attributes are reset first.
                SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path);
            }
        } while (FindNextFileA(find, &e));
        // An open search handle would keep the folder in use and make its removal fail.
        FindClose(find);
    }
    RemoveDirectoryA(folder);
}

LRESULT CALLBACK BannerProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (Banner) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, Banner);
            BitBlt(dc, 0, 0, BannerSize.cx, BannerSize.cy, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(window, message, w, l);
}

HWND ShowBanner(const char* programFolder)
{
    char path[MAX_PATH];
    if (!Join(programFolder, "banner", path))
        return nullptr;
    Banner = (HBITMAP)LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!Banner)
        return nullptr; // no picture: no banner
    BITMAP facts;
    GetObjectA(Banner, sizeof(facts), &facts);
    BannerSize.cx = facts.bmWidth;
    BannerSize.cy = facts.bmHeight;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BannerProc;
    wc.hInstance = Instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconA(Instance, "ALBUMA");
    wc.lpszClassName = kBannerClass;
    RegisterClassA(&wc);
    char title[128];
    LoadStringA(Instance, IDS_LAUNCHER_TITLE, title, sizeof(title));
    int x = (GetSystemMetrics(SM_CXSCREEN) - BannerSize.cx) / 2,
        y = (GetSystemMetrics(SM_CYSCREEN) - BannerSize.cy) / 2;
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kBannerClass, title, WS_POPUP, x, y, BannerSize.cx,
                                  BannerSize.cy, nullptr, nullptr, Instance, nullptr);
    if (window) {
        ShowWindow(window, SW_SHOWNORMAL);
        // Paints now instead of at the next PumpFor, which WinMain skips when the update took long
        // enough.
        UpdateWindow(window);
    }
    return window;
}

void PumpFor(DWORD milliseconds)
{
    DWORD until = GetTickCount() + milliseconds;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        DWORD now = GetTickCount();
        // The signed difference survives the wrap of the tick count: a wait of 4000 begun at
        // 4294967040 ends at 3744, and until - now still starts at 4000. At tick 3750 it is -6 and
        // the loop ends.
        if ((LONG)(until - now) <= 0)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, until - now, QS_ALLINPUT);
    }
}

// The arguments after the program's own name.
const char* Arguments(const char* line)
{
    // A quoted name may contain blanks and ends at the next quote; an unquoted one ends at the
    // first blank. Without arguments the result points at the ending zero.
    if (*line == '"') {
        line++;
        while (*line && *line != '"')
            line++;
        if (*line)
            line++;
    } else {
        while (*line && *line != ' ' && *line != '\t')
            line++;
    }
    while (*line == ' ' || *line == '\t')
        line++;
    return line;
}

// Matches whole words in any letter case, bounded by spaces or the ends of the text: ABOUT is
// found for about, aboutx is not.
bool HasWord(const char* text, const char* word)
{
    size_t n = (size_t)lstrlenA(word);
    for (const char* p = text; *p; p++)
        if (!_strnicmp(p, word, n) && (p == text || p[-1] == ' ') && (p[n] == 0 || p[n] == ' '))
            return true;
    return false;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    Instance = instance;
    DWORD start = GetTickCount();
    char self[MAX_PATH], root[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // A result of MAX_PATH means the path was cut off.
    if (!n || n >= MAX_PATH)
        return 1;
    lstrcpyA(root, self);
    char* last = nullptr;
    for (char* p = root; *p; p = CharNextExA(932, p, 0))
        if (*p == '\\')
            last = p;
    if (!last)
        return 1;
    // C:\ZVIEWER.EXE gives C:\, since C: alone would mean the drive's current folder;
    // C:\Album\ZVIEWER.EXE gives C:\Album.
    if (last == root + 2 && root[1] == ':')
        last[1] = 0; // a drive root keeps its backslash
    else
        *last = 0;
    // a network path without a drive letter is not a folder the program can run from
    if (root[0] == '\\' || root[1] != ':') {
        Say(IDS_LAUNCHER_NETWORK_PATH);
        return 1;
    }
    const char* args = Arguments(GetCommandLineA());
    bool about = HasWord(args, "about");

    char shortRoot[MAX_PATH], mutexName[MAX_PATH + 16];
    // The short path gives long and short spellings of one folder the same mutex name. Backslashes
    // may not stand in such a name, so C:\ALBUM becomes C00ALBUM.
    if (!GetShortPathNameA(root, shortRoot, MAX_PATH))
        lstrcpyA(shortRoot, root);
    for (char* p = shortRoot; *p; p = CharNextExA(932, p, 0))
        if (*p == '\\' || *p == ':')
            *p = '0';
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExA(&version);
    // With the Global prefix the mutex is seen from all sessions; the plain name is looked up in
    // the launcher's own session.
    wsprintfA(mutexName, version.dwMajorVersion == 5 ? "Global\\%s" : "%s", shortRoot);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, mutexName);
    // Nobody waits on the mutex here; its existence is the signal, and it lasts while a handle is
    // open. The error code must be read before another call replaces it.
    bool running = mutex && GetLastError() == ERROR_ALREADY_EXISTS;

    char update[MAX_PATH], program[MAX_PATH];
    if (!running && !about && Join(root, "Updata", update) && IsFolder(update)) {
        // the update goes away only after every file of it arrived
        if (CopyTreeOver(update, root)) {
            Sleep(100);
            DeleteTree(update);
        }
    }
    if (!Join(root, "viewer", program) || !IsFolder(program)) {
        Say(IDS_LAUNCHER_NOT_SET_UP);
        if (mutex)
            CloseHandle(mutex);
        return 2;
    }
    // WinExec has no folder parameter, so the program it starts inherits this current folder.
    SetCurrentDirectoryA(program);
    HWND banner = !running || about ? ShowBanner(program) : nullptr;
    if (about) {
        PumpFor(4000);
        if (banner)
            DestroyWindow(banner);
        if (mutex)
            CloseHandle(mutex);
        return 0;
    }
    char bin[MAX_PATH];
    Join(program, "ZELMIO.BIN", bin);
    // The quotes, the word viewer with its spaces and the ending zero need 11 of the 16 extra
    // characters.
    char* command = (char*)HeapAlloc(GetProcessHeap(), 0, MAX_PATH + lstrlenA(args) + 16);
    if (!command) {
        Say(IDS_LAUNCHER_NO_MEMORY);
        return 1;
    }
    wsprintfA(command, "\"%s\" viewer %s", bin, args);
    int result = 0;
    if (!running) {
        // The first start lasts at least two seconds before the launch, update included: after
        // 1500 ms PumpFor waits the other 500.
        DWORD shown = GetTickCount() - start;
        if (shown < 2000)
            PumpFor(2000 - shown);
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        if (CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, program, &si, &pi)) {
            // Keeps the banner up until the program is ready for input, for 30 seconds at most.
            // Closing the handles afterwards does not end the program.
            WaitForInputIdle(pi.hProcess, 30000);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        } else {
            result = 3;
        }
    } else {
        WinExec(command, SW_HIDE);
    }
    HeapFree(GetProcessHeap(), 0, command);
    if (banner)
        DestroyWindow(banner);
    if (mutex)
        CloseHandle(mutex);
    return result;
}
