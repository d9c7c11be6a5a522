// The way to the web-browser host: WEBPANE.DLL from this library's folder, loaded when first used
// and kept.
#include "Common.h"
#include "CommonItemFiles.h"

// Forwards the creation of browser panes to a function looked up in WEBPANE.DLL. The lookup
// happens once and its outcome is kept, so a failed one makes every later call return 0.
typedef int(WINAPI* CreateBrowserWindowProc)(HWND, const RECT*, const char (*)[INTERNET_URL_SIZE], HWND*, int);

static CreateBrowserWindowProc LoadWebPane()
{
    static CreateBrowserWindowProc proc;
    static bool tried;
    if (tried)
        return proc;
    // Set before the work, so each early return below is remembered as a failure too.
    tried = true;
    HMODULE self = nullptr;
    char path[MAX_PATH] = "";
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&LoadWebPane, &self);
    DWORD n = GetModuleFileNameA(self, path, sizeof(path));
    if (n == 0 || n >= sizeof(path))
        return nullptr;
    char* cut = nullptr;
    for (char* p = path; *p; p = CharNextA(p))
        if (*p == '\\')
            cut = p;
    // The name takes 13 bytes with its backslash and ending zero, so in a 260-byte path the last
    // backslash may stand at offset 247 at most.
    if (!cut || (size_t)(cut - path) + sizeof("\\WEBPANE.DLL") > sizeof(path))
        return nullptr;
    lstrcpyA(cut + 1, "WEBPANE.DLL");
    HMODULE library = LoadLibraryA(path);
    if (library)
        proc = (CreateBrowserWindowProc)(void*)GetProcAddress(library, "CreateBrowserWindow");
    return proc;
}

COMMON_API int CreateBrowserWindows(HWND parent, const RECT* rects, const char (*urls)[INTERNET_URL_SIZE],
                                    HWND* panes, int count)
{
    CreateBrowserWindowProc create = LoadWebPane();
    return create ? create(parent, rects, urls, panes, count) : 0;
}
