// System and window queries.
#include "Common.h"
#include <shlobj.h>
#include <intrin.h>
#include <string.h>

// Answers queries about the system (colour depth, Windows platform, group membership, folders,
// file versions, registry entries), and also places windows, fills in a font and handles IME and
// Shift-JIS details. The install folder lives in one static buffer, empty until SetInstallFolder
// fills it; GetMyDataDir does not read it but takes a folder as its argument. The platform tests
// share MajorVersion, and the browser lookup goes from ReadRegistryText to ProgramOfCommand. The
// folder and registry queries report failure as 0.
static char g_installFolder[MAX_PATH];

COMMON_API int InitializeCommonDll(int)
{
    return 1;
}

COMMON_API void SetInstallFolder(const char* folder)
{
    // lstrcpynA cuts a longer path to MAX_PATH - 1 characters and still terminates it.
    lstrcpynA(g_installFolder, folder, MAX_PATH);
}

COMMON_API const char* GetInstallFolder(void)
{
    return g_installFolder;
}

COMMON_API int GetDisplayBpp(void)
{
    HDC dc = GetDC(nullptr);
    // Planes count too: a display with 4 planes of 1 bit each gives 4, not 1.
    int bpp = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
    return bpp;
}

COMMON_API int IsPaletteMode(void)
{
    return GetDisplayBpp() <= 8;
}

static DWORD MajorVersion(DWORD* platform)
{
    // Zeroed so that a failed GetVersionExA leaves platform and major version at 0, which makes
    // both NT tests answer no.
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    GetVersionExA(&info);
    if (platform)
        *platform = info.dwPlatformId;
    return info.dwMajorVersion;
}

COMMON_API int IsWinNT(void)
{
    DWORD platform = 0;
    MajorVersion(&platform);
    return platform == VER_PLATFORM_WIN32_NT;
}

COMMON_API int IsWin2KorXP(void)
{
    DWORD platform = 0;
    DWORD major = MajorVersion(&platform);
    // There is no upper bound: a reported NT major version of 6 or more passes as well.
    return platform == VER_PLATFORM_WIN32_NT && major >= 5;
}

COMMON_API int IsRestrictedUser(void)
{
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    BOOL member = FALSE;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                  0, &admins))
        return 0;
    // If the check itself fails, the user counts as an administrator, so the answer is "not
    // restricted".
    if (!CheckTokenMembership(nullptr, admins, &member))
        member = TRUE;
    FreeSid(admins);
    return member ? 0 : 1;
}

COMMON_API int GetSystemFolderPath(int csidl, char* out)
{
    // out must hold MAX_PATH characters; it is emptied first so that a failure does not leave old
    // text in it.
    out[0] = 0;
    return SUCCEEDED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, out)) ? 1 : 0;
}

// The per-user folder is named after the install folder's last component under Application Data.
COMMON_API int GetMyDataDir(const char* installFolder, char* out)
{
    char appData[MAX_PATH];
    if (!GetSystemFolderPath(CSIDL_APPDATA, appData)) {
        lstrcpynA(out, installFolder, MAX_PATH);
        return 0;
    }
    char name[MAX_PATH];
    char longForm[MAX_PATH];
    // The long form is preferred so that a short 8.3 path does not give the data folder a
    // different name from the same install folder written in full.
    if (GetLongPath(installFolder, longForm))
        lstrcpynA(name, GetFileName(longForm), MAX_PATH);
    else
        lstrcpynA(name, GetFileName(installFolder), MAX_PATH);
    // An empty last component would make the Application Data folder itself the result, so a fixed
    // name steps in.
    if (!name[0])
        lstrcpyA(name, "ZELMIO");
    lstrcpynA(out, appData, MAX_PATH);
    CatPath(out, name);
    // Only the existence result 2 skips the creation. CreateDirectoryA makes just the last level,
    // which is enough because the parent came from the system.
    if (CheckFileExistence(out) != 2 && !CreateDirectoryA(out, nullptr)) {
        lstrcpynA(out, installFolder, MAX_PATH);
        return 0;
    }
    return 1;
}

// The two halves hold the version as 16-bit pairs: an ms of 0x00020005 means 2.5. Both are 0
// whenever the function returns 0.
COMMON_API int GetProgramVersion(const char* file, DWORD* ms, DWORD* ls)
{
    *ms = *ls = 0;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    if (!size)
        return 0;
    void* data = AllocPtr(size);
    if (!data)
        return 0;
    int ok = 0;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT len = 0;
    // info points into data, so both values have to be copied out before FreePtr.
    if (GetFileVersionInfoA(file, 0, size, data) && VerQueryValueA(data, "\\", (void**)&info, &len) && info) {
        *ms = info->dwFileVersionMS;
        *ls = info->dwFileVersionLS;
        ok = 1;
    }
    FreePtr(&data);
    return ok;
}

// size is a by-value copy that the query may overwrite without touching the caller's. A
// REG_EXPAND_SZ text is accepted, but its %variables% stay unexpanded.
static int ReadRegistryText(HKEY root, const char* key, const char* value, char* out, DWORD size)
{
    HKEY h;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0;
    LONG r = RegQueryValueExA(h, value, nullptr, &type, (BYTE*)out, &size);
    RegCloseKey(h);
    return r == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ);
}

// The program file of a shell command text: the first word, quoted or not.
static void ProgramOfCommand(const char* command, char* out)
{
    const char* p = command;
    while (*p == ' ')
        p++;
    size_t n = 0;
    // With quotes, spaces belong to the path: "C:\a b\x.exe" -u gives C:\a b\x.exe. Without them
    // the same text would end at C:\a. Both loops stop at MAX_PATH - 1 characters to leave room
    // for the terminator.
    if (*p == '"') {
        p++;
        while (*p && *p != '"' && n + 1 < MAX_PATH)
            out[n++] = *p++;
    } else {
        while (*p && *p != ' ' && n + 1 < MAX_PATH)
            out[n++] = *p++;
    }
    out[n] = 0;
}

COMMON_API int GetBsGoldPath(char* out)
{
    out[0] = 0;
    return 0;
}

COMMON_API int GetDefaultBrowserPath(char* out)
{
    char command[1024] = "";
    out[0] = 0;
    if (!ReadRegistryText(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", nullptr, command, sizeof(command)))
        return 0;
    ProgramOfCommand(command, out);
    return out[0] != 0;
}

COMMON_API int GetCPUclockMHZ(void)
{
    char text[32];
    DWORD mhz = 0, size = sizeof(mhz);
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ,
                      &h) == ERROR_SUCCESS) {
        DWORD type = 0;
        // A value that is missing, too large or of another type counts as 0, the same answer as
        // when the key cannot be opened.
        if (RegQueryValueExA(h, "~MHz", nullptr, &type, (BYTE*)&mhz, &size) != ERROR_SUCCESS ||
            type != REG_DWORD)
            mhz = 0;
        RegCloseKey(h);
    }
    (void)text;
    return (int)mhz;
}

COMMON_API HWND MyFindWindow(const char* className)
{
    return FindWindowA(className, nullptr);
}

COMMON_API void GetDefFont(LOGFONTA* font, int height)
{
    // Clearing the whole structure also sets lfWidth to 0, which lets GDI choose the width that
    // suits the height.
    memset(font, 0, sizeof(*font));
    font->lfHeight = height;
    font->lfWeight = FW_NORMAL;
    font->lfCharSet = SHIFTJIS_CHARSET;
    font->lfOutPrecision = OUT_DEFAULT_PRECIS;
    font->lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font->lfQuality = DEFAULT_QUALITY;
    font->lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    // "ＭＳ ゴシック"
    lstrcpynA(font->lfFaceName, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", LF_FACESIZE);
}

COMMON_API void CenterWindow(HWND window)
{
    RECT r, area;
    GetWindowRect(window, &r);
    HWND owner = GetWindow(window, GW_OWNER);
    // A hidden or minimised owner has no useful rectangle on screen, so the window is then centred
    // in the work area.
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &area);
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    int w = r.right - r.left, h = r.bottom - r.top;
    // With an area from 100 to 900 and a window 300 wide, x = 100 + (800 - 300) / 2 = 350.
    int x = area.left + (area.right - area.left - w) / 2;
    int y = area.top + (area.bottom - area.top - h) / 2;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Right and bottom are corrected before left and top, so a window larger than the work area
    // keeps its top left corner, and with it the title bar, in view.
    if (x + w > work.right)
        x = work.right - w;
    if (y + h > work.bottom)
        y = work.bottom - h;
    if (x < work.left)
        x = work.left;
    if (y < work.top)
        y = work.top;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window moved into the work area's corner farthest from the other window, so that both show.
COMMON_API void TopLeftWindow(HWND window, HWND other)
{
    RECT r, o, work;
    GetWindowRect(window, &r);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = work.left, y = work.top;
    if (other && GetWindowRect(other, &o)) {
        // the side with more room beside the other window
        if (o.left - work.left < work.right - o.right)
            x = work.right - w;
        // Moving to the bottom is considered only when neither side has room for the full width,
        // since the two windows would then overlap horizontally.
        if (o.top - work.top < work.bottom - o.bottom && o.left - work.left < w && work.right - o.right < w)
            y = work.bottom - h;
    }
    if (x < work.left)
        x = work.left;
    if (y < work.top)
        y = work.top;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

COMMON_API void EnableIME(HWND window, int enable)
{
    // One context is remembered for all windows; the latest one taken off a window is what
    // enabling gives back.
    static HIMC saved;
    if (!window)
        return;
    if (!enable) {
        HIMC old = ImmAssociateContext(window, nullptr);
        // Disabling a window twice returns no context the second time; keeping the old value then
        // preserves the one needed for enabling.
        if (old)
            saved = old;
    } else if (saved) {
        ImmAssociateContext(window, saved);
    }
}

COMMON_API const char* LoadMyString(HINSTANCE instance, int id)
{
    // The result is this shared buffer, so the next call overwrites it; a text to be kept must be
    // copied.
    static char buffer[4096];
    if (!LoadStringA(instance, (UINT)id, buffer, sizeof(buffer)))
        buffer[0] = 0;
    return buffer;
}

COMMON_API void UninitializeMpegAudioLibrary(void) {}

COMMON_API int MakeCertainOfDBCS(char* text)
{
    char* p = text;
    while (*p) {
        // Stepping from the start is the only way to tell a lead byte from a trail byte, as the
        // ranges overlap. A text cut inside a character loses its lone lead byte: the bytes 41 82
        // become 41, and the result is 1.
        if (IsDBCSLeadByteEx(932, (BYTE)*p)) {
            if (!p[1]) {
                *p = 0;
                return 1;
            }
            p += 2;
        } else {
            p++;
        }
    }
    return 0;
}
