// The album stub: started on its own, it finds the installed album program through the "abm" file
// association, asks that installation's COMMON.DLL whether it can read the album data that follows
// the stub in this very file, and starts the program with this file's path.
#include <windows.h>
#include <string.h>
#include "AbmStubIds.h"

namespace {

typedef int (*IsAlbumFileCdecl)(const char*);

void Say(HINSTANCE instance, int id, const char* caption)
{
    char text[512], title[260];
    LoadStringA(instance, id, text, sizeof(text));
    if (!caption || !caption[0]) {
        LoadStringA(instance, IDS_STUB_CAPTION, title, sizeof(title));
        caption = title;
    }
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

// The default value of a key of the classes.
bool ClassValue(const char* key, char* out, DWORD size)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, n = size - 1;
    LONG r = RegQueryValueExA(h, nullptr, nullptr, &type, (BYTE*)out, &n);
    RegCloseKey(h);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    out[n < size ? n : size - 1] = 0;
    if (type == REG_EXPAND_SZ) {
        char expanded[MAX_PATH * 2];
        DWORD got = ExpandEnvironmentStringsA(out, expanded, sizeof(expanded));
        if (!got || got > sizeof(expanded) || got > size)
            return false;
        lstrcpynA(out, expanded, (int)size);
    }
    return out[0] != 0;
}

// The program of the open command of the "abm" file type: the quoted first word, or the text up to
// the first ".exe" followed by a space or the end.
bool AssociatedProgram(char* program)
{
    char type[260], key[300], command[MAX_PATH * 2];
    if (!ClassValue(".abm", type, sizeof(type)))
        return false;
    wsprintfA(key, "%s\\shell\\open\\command", type);
    if (!ClassValue(key, command, sizeof(command)))
        return false;
    const char* p = command;
    while (*p == ' ')
        p++;
    int n = 0;
    if (*p == '"') {
        p++;
        while (*p && *p != '"' && n < MAX_PATH - 1)
            program[n++] = *p++;
    } else {
        const char* end = nullptr;
        for (const char* q = p; *q; q = CharNextExA(932, q, 0))
            if (!_strnicmp(q, ".exe", 4) && (q[4] == ' ' || q[4] == 0)) {
                end = q + 4;
                break;
            }
        if (!end)
            end = p + strcspn(p, " ");
        while (p < end && n < MAX_PATH - 1)
            program[n++] = *p++;
    }
    program[n] = 0;
    return n > 0 && GetFileAttributesA(program) != INVALID_FILE_ATTRIBUTES;
}

void FolderOf(const char* path, char* folder)
{
    lstrcpynA(folder, path, MAX_PATH);
    char* last = nullptr;
    for (char* p = folder; *p; p = CharNextExA(932, p, 0))
        if (*p == '\\')
            last = p;
    if (last)
        *last = 0;
}

bool FileExists(const char* folder, const char* name, char* out)
{
    if (lstrlenA(folder) + lstrlenA(name) + 2 > MAX_PATH)
        return false;
    wsprintfA(out, "%s\\%s", folder, name);
    DWORD attributes = GetFileAttributesA(out);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return 1;
    char program[MAX_PATH], folder[MAX_PATH], bin[MAX_PATH], profile[MAX_PATH], common[MAX_PATH];
    if (!AssociatedProgram(program)) {
        Say(instance, IDS_STUB_NOT_INSTALLED, nullptr);
        return 2;
    }
    FolderOf(program, folder);
    if (!FileExists(folder, "ZELMIO.BIN", bin) || !FileExists(folder, "Profile.dat", profile) ||
        !FileExists(folder, "COMMON.DLL", common)) {
        Say(instance, IDS_STUB_NOT_INSTALLED, nullptr);
        return 2;
    }
    char caption[MAX_PATH] = "";
    GetPrivateProfileStringA("common", "ProgramName", "", caption, sizeof(caption), profile);
    // the installation's own library tells whether it can read the album data behind this stub
    HMODULE library = LoadLibraryExA(common, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    FARPROC check = library ? GetProcAddress(library, "IsAlbumFile") : nullptr;
    if (!check) {
        if (library)
            FreeLibrary(library);
        Say(instance, IDS_STUB_NOT_INSTALLED, caption);
        return 2;
    }
    int readable = ((IsAlbumFileCdecl)(void*)check)(self);
    FreeLibrary(library);
    if (readable <= 0) {
        Say(instance, readable == 0 ? IDS_STUB_NEWER_VERSION : IDS_STUB_DAMAGED, caption);
        return 3;
    }
    char command[MAX_PATH * 2 + 8];
    // both quoted: either path may hold spaces
    wsprintfA(command, "\"%s\" \"%s\"", program, self);
    STARTUPINFOA start = {};
    start.cb = sizeof(start);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program, command, nullptr, nullptr, FALSE, 0, nullptr, folder, &start, &process)) {
        Say(instance, IDS_STUB_START_FAILED, caption);
        return 4;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
