// The self-contained viewer: the set stored behind this program in its own file is unpacked into a
// new temporary folder, the set's program runs from there in viewer mode (or the default browser
// shows the set's index.html), and the folder is removed when the program has ended.
#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include "ViewerExeIds.h"

namespace {

const char kSeparator[] = "zelmio_viewer_separator";
const size_t kSeparatorSize = sizeof(kSeparator) - 1;
const char kUnitMagic[] = "serializeedfileunit1";
const size_t kUnitMagicSize = sizeof(kUnitMagic) - 1;
const DWORD kSearchSize = 1048576;

struct UnitHeader {
    char magic[20];
    char path[260];
    uint32_t length;
    uint32_t created[2];
    uint32_t written[2];
    uint8_t zero[84];
};
static_assert(sizeof(UnitHeader) == 384, "layout");
static_assert(offsetof(UnitHeader, length) == 280, "layout");

HINSTANCE Instance;

void Say(int id)
{
    char text[1024];
    LoadStringA(Instance, id, text, sizeof(text));
    MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

bool Join(const char* folder, const char* name, char* out)
{
    size_t n = (size_t)lstrlenA(folder);
    if (n + 1 + (size_t)lstrlenA(name) >= MAX_PATH)
        return false;
    bool slash = n && folder[n - 1] == '\\' && CharPrevExA(932, folder, folder + n, 0) == folder + n - 1;
    wsprintfA(out, slash ? "%s%s" : "%s\\%s", folder, name);
    return true;
}

bool Exists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFile(const char* path)
{
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadAll(HANDLE file, void* data, DWORD size)
{
    DWORD got = 0;
    return ReadFile(file, data, size, &got, nullptr) && got == size;
}

uint64_t Position(HANDLE file)
{
    LARGE_INTEGER zero = {}, at = {};
    return SetFilePointerEx(file, zero, &at, FILE_CURRENT) ? (uint64_t)at.QuadPart : 0;
}

// Where the units start: just after the separator that is followed by a unit or ends the file (the
// program's own copy of the text is followed by its terminator); 0 when there is none.
uint64_t FindUnits(HANDLE file, uint64_t size)
{
    DWORD want = size < kSearchSize ? (DWORD)size : kSearchSize;
    char* bytes = (char*)HeapAlloc(GetProcessHeap(), 0, want + 1);
    if (!bytes)
        return 0;
    uint64_t found = 0;
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && ReadAll(file, bytes, want)) {
        for (DWORD at = 0; !found && at + kSeparatorSize <= want; at++) {
            if (memcmp(bytes + at, kSeparator, kSeparatorSize))
                continue;
            DWORD after = at + (DWORD)kSeparatorSize;
            if (after == size || (after + kUnitMagicSize <= want && !memcmp(bytes + after, kUnitMagic, kUnitMagicSize)))
                found = after;
        }
    }
    HeapFree(GetProcessHeap(), 0, bytes);
    return found;
}

// A unit's relative path, checked part by part: no drive, no root, no empty, "." or ".." part.
bool IsPlainRelativePath(const char* path)
{
    if (!path[0] || path[0] == '\\' || path[0] == '/')
        return false;
    const char* part = path;
    for (const char* p = path;; p = CharNextExA(932, p, 0)) {
        if (*p == ':')
            return false;
        if (*p == '\\' || *p == '/' || *p == 0) {
            size_t n = (size_t)(p - part);
            if (n == 0 || (n == 1 && part[0] == '.') || (n == 2 && part[0] == '.' && part[1] == '.'))
                return false;
            if (*p == 0)
                return true;
            part = p + 1;
        }
    }
}

// The unit's target under folder; false when its canonical form would leave the folder.
bool UnitTarget(const char* folder, const char* relative, char* out)
{
    if (!memchr(relative, 0, 260) || !IsPlainRelativePath(relative))
        return false;
    char joined[MAX_PATH];
    if (!Join(folder, relative, joined))
        return false;
    DWORD n = GetFullPathNameA(joined, MAX_PATH, out, nullptr);
    size_t base = (size_t)lstrlenA(folder);
    return n && n < MAX_PATH && n > base + 1 && out[base] == '\\' &&
           CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, out, (int)base, folder, (int)base) == CSTR_EQUAL;
}

void MakeParentFolders(const char* folder, const char* target)
{
    char path[MAX_PATH];
    lstrcpynA(path, target, MAX_PATH);
    for (char* p = path + lstrlenA(folder) + 1; *p; p = CharNextExA(932, p, 0)) {
        if (*p != '\\')
            continue;
        *p = 0;
        CreateDirectoryA(path, nullptr);
        *p = '\\';
    }
}

// Copies length bytes of the unit into target with the unit's file times.
bool WriteUnit(HANDLE from, const UnitHeader& unit, const char* target, char* buffer, DWORD bufferSize)
{
    HANDLE to = CreateFileA(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (to == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    for (uint32_t left = unit.length; ok && left;) {
        DWORD want = left < bufferSize ? left : bufferSize, put = 0;
        ok = ReadAll(from, buffer, want) && WriteFile(to, buffer, want, &put, nullptr) && put == want;
        left -= want;
    }
    if (ok && (unit.written[0] || unit.written[1])) {
        FILETIME created = { unit.created[0], unit.created[1] }, written = { unit.written[0], unit.written[1] };
        SetFileTime(to, &created, nullptr, &written);
    }
    CloseHandle(to);
    if (!ok)
        DeleteFileA(target);
    return ok;
}

// Unpacks the units from the file's position to its end; stops at the first that cannot be read,
// whose path leaves the folder or whose length passes the end, or that cannot be written.
void Unpack(HANDLE file, uint64_t size, const char* folder)
{
    const DWORD bufferSize = 1048576;
    char* buffer = (char*)HeapAlloc(GetProcessHeap(), 0, bufferSize);
    if (!buffer)
        return;
    for (;;) {
        uint64_t at = Position(file);
        UnitHeader unit;
        if (size - at < sizeof(unit) || !ReadAll(file, &unit, sizeof(unit)) ||
            memcmp(unit.magic, kUnitMagic, kUnitMagicSize))
            break;
        char target[MAX_PATH];
        if (unit.length > size - at - sizeof(unit) || !UnitTarget(folder, unit.path, target))
            break;
        MakeParentFolders(folder, target);
        if (!WriteUnit(file, unit, target, buffer, bufferSize))
            break;
    }
    HeapFree(GetProcessHeap(), 0, buffer);
}

// A new folder in the system's temporary folder, named by the lowest free number.
bool MakeTempFolder(char* out)
{
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    if (!n || n >= MAX_PATH)
        return false;
    for (int i = 0; i < 100000; i++) {
        char name[16];
        wsprintfA(name, "%d", i);
        if (!Join(temp, name, out))
            return false;
        if (!Exists(out))
            return CreateDirectoryA(out, nullptr) != 0;
    }
    return false;
}

bool DeleteTree(const char* folder)
{
    char pattern[MAX_PATH];
    if (!Join(folder, "*", pattern))
        return false;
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
                SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path);
            }
        } while (FindNextFileA(find, &e));
        FindClose(find);
    }
    return RemoveDirectoryA(folder) || !Exists(folder);
}

// The program of the default browser: the open command of http, its quoted first word or the
// text up to ".exe".
bool DefaultBrowser(char* program)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char command[MAX_PATH * 2] = "";
    DWORD type = 0, size = sizeof(command) - 1;
    LONG r = RegQueryValueExA(key, nullptr, nullptr, &type, (BYTE*)command, &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    command[size < sizeof(command) ? size : sizeof(command) - 1] = 0;
    const char* p = command;
    while (*p == ' ')
        p++;
    int n = 0;
    if (*p == '"') {
        for (p++; *p && *p != '"' && n < MAX_PATH - 1;)
            program[n++] = *p++;
    } else {
        const char* end = p + lstrlenA(p);
        for (const char* q = p; *q; q = CharNextExA(932, q, 0))
            if (!_strnicmp(q, ".exe", 4)) {
                end = q + 4;
                break;
            }
        while (p < end && n < MAX_PATH - 1)
            program[n++] = *p++;
    }
    program[n] = 0;
    return n > 0;
}

// Starts the command shown and waits, dispatching this program's messages, until it has ended.
bool RunAndWait(char* command, const char* folder)
{
    STARTUPINFOA start = {};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESHOWWINDOW;
    start.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, folder, &start, &process))
        return false;
    WaitForInputIdle(process.hProcess, 10000);
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            break;
        MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 10, QS_ALLINPUT);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    Instance = instance;
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return 1;
    HANDLE file = CreateFileA(self, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    LARGE_INTEGER size = {};
    uint64_t units = GetFileSizeEx(file, &size) ? FindUnits(file, (uint64_t)size.QuadPart) : 0;
    char folder[MAX_PATH];
    if (!units || !MakeTempFolder(folder)) {
        CloseHandle(file);
        return 1;
    }
    HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    char previousFolder[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, previousFolder);
    LARGE_INTEGER to;
    to.QuadPart = (LONGLONG)units;
    if (SetFilePointerEx(file, to, nullptr, FILE_BEGIN))
        Unpack(file, (uint64_t)size.QuadPart, folder);
    CloseHandle(file);

    int result = 0;
    char viewer[MAX_PATH], bin[MAX_PATH], page[MAX_PATH], command[MAX_PATH * 3];
    if (Join(folder, "viewer", viewer) && Join(viewer, "ZELMIO.BIN", bin) && IsFile(bin)) {
        SetCurrentDirectoryA(viewer);
        wsprintfA(command, "\"%s\" viewer", bin);
        if (!RunAndWait(command, viewer))
            result = 3;
    } else if (Join(folder, "index.html", page) && IsFile(page)) {
        char browser[MAX_PATH];
        if (!DefaultBrowser(browser)) {
            Say(IDS_VIEWEREXE_NO_BROWSER);
            result = 2;
        } else {
            wsprintfA(command, "\"%s\" \"%s\"", browser, page);
            if (!RunAndWait(command, folder))
                result = 3;
        }
    } else {
        result = 1; // nothing to run
    }

    SetCurrentDirectoryA(previousFolder);
    for (int i = 0; i < 50 && !DeleteTree(folder); i++)
        Sleep(100);
    SetCursor(previousCursor);
    return result;
}
