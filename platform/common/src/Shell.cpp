// File associations of the current user, programs started at log-on, tab-page looks, file-name checks.
#include "Common.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <string.h>

namespace {

// Keeps file associations and log-on programs in the registry, writing only below
// HKEY_CURRENT_USER. An extension's key names a ProgId, and the ProgId's shell\open\command holds
// the command line; setting an association writes both and parks the former ProgId in an extra
// value, from which deleting restores it. Extensions pass IsPlainExtension before any key path is
// built, since the paths are put together in fixed buffers. Both changes end with TellShell.
const char kClasses[] = "Software\\Classes\\";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kPreviousValue[] = "ZelmioPrevious"; // the association ours replaced
const char kOurPrefix[] = "Zelmio.";
const char kBadCharacters[] = "\\/:,;*?\"<>|";

// Takes 1 to 32 ASCII letters or digits, without the dot. This keeps backslashes out of the key
// paths and bounds the buffers: prefix, 32 characters and terminator make 40, which fits the 64 of
// a ProgId buffer.
int IsPlainExtension(const char* extension)
{
    if (!extension || !extension[0] || lstrlenA(extension) > 32)
        return 0;
    for (const char* p = extension; *p; p++)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')))
            return 0;
    return 1;
}

// A null value name reads the key's default value. Missing, non-text and empty values all give 0.
int ReadDefault(HKEY root, const char* path, const char* value, char* out, DWORD size)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, got = size;
    LONG r = RegQueryValueExA(key, value, nullptr, &type, (BYTE*)out, &got);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || got == 0)
        return 0;
    // Registry text may be stored without its terminator, so one is set at the end of the buffer
    // and one right after the bytes received: 5 bytes read into a buffer of 260 put a zero at
    // out[5].
    out[size - 1] = 0;
    if (got < size)
        out[got] = 0;
    return out[0] != 0;
}

int WriteDefault(const char* path, const char* value, const char* text)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 0;
    LONG r = RegSetValueExA(key, value, 0, REG_SZ, (const BYTE*)text, (DWORD)lstrlenA(text) + 1);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// The user's own classes first, then the machine's.
int ReadClassValue(const char* sub, const char* value, char* out, DWORD size)
{
    char path[MAX_PATH + 64];
    // The longest sub is a ProgId cut to 200 characters plus the 19 of \shell\open\command; with
    // the 17 of the prefix that is 236, within the 324 available.
    lstrcpyA(path, kClasses);
    lstrcatA(path, sub);
    return ReadDefault(HKEY_CURRENT_USER, path, value, out, size) ||
           ReadDefault(HKEY_CLASSES_ROOT, sub, value, out, size);
}

void ExtensionKey(const char* extension, char* out)
{
    lstrcpyA(out, kClasses);
    lstrcatA(out, ".");
    lstrcatA(out, extension);
}

void OurProgId(const char* extension, char* out)
{
    lstrcpyA(out, kOurPrefix);
    lstrcatA(out, extension);
}

// The executable of a command line: the quoted first word, or the text up to the first blank.
void ExecutableOf(const char* command, char* out)
{
    const char* p = command;
    while (*p == ' ')
        p++;
    int n = 0;
    if (*p == '"') {
        p++;
        // At most MAX_PATH - 1 characters are copied, so out needs room for MAX_PATH.
        // GetAssociatedExecutable passes this demand on to its caller.
        while (*p && *p != '"' && n < MAX_PATH - 1)
            out[n++] = *p++;
    } else {
        while (*p && *p != ' ' && n < MAX_PATH - 1)
            out[n++] = *p++;
    }
    out[n] = 0;
}

void TellShell(void)
{
    // Tells Explorer to read the associations again; it has to follow the registry changes.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

} // namespace

COMMON_API int GetAssociatedExecutable(const char* extension, char* out)
{
    if (!out)
        return 0;
    out[0] = 0;
    if (!IsPlainExtension(extension))
        return 0;
    char sub[MAX_PATH + 64], progId[MAX_PATH], command[1024];
    lstrcpyA(sub, ".");
    lstrcatA(sub, extension);
    if (!ReadClassValue(sub, nullptr, progId, sizeof(progId)))
        return 0;
    wsprintfA(sub, "%.200s\\shell\\open\\command", progId);
    if (!ReadClassValue(sub, nullptr, command, sizeof(command)))
        return 0;
    ExecutableOf(command, out);
    return out[0] != 0;
}

COMMON_API int SetAssociatedExecutable(const char* extension, const char* program, int)
{
    if (!IsPlainExtension(extension) || !program || !program[0] || lstrlenA(program) >= MAX_PATH)
        return 0;
    char extKey[MAX_PATH], ours[64], path[MAX_PATH + 64], current[MAX_PATH], command[MAX_PATH + 16];
    ExtensionKey(extension, extKey);
    OurProgId(extension, ours);
    wsprintfA(path, "%s%s\\shell\\open\\command", kClasses, ours);
    wsprintfA(command, "\"%s\" \"%%1\"", program);
    // The command is written before the extension points to it, so a failure here leaves the old
    // association working.
    if (!WriteDefault(path, nullptr, command))
        return 0;
    // keep what opened these files before, once
    char sub[64];
    lstrcpyA(sub, ".");
    lstrcatA(sub, extension);
    // An association that is already ours is not saved, or a second call would overwrite the real
    // predecessor with our own ProgId. If saving fails, the extension is left as it was.
    if (ReadClassValue(sub, nullptr, current, sizeof(current)) && lstrcmpiA(current, ours) != 0 &&
        !WriteDefault(extKey, kPreviousValue, current))
        return 0;
    if (!WriteDefault(extKey, nullptr, ours))
        return 0;
    TellShell();
    return 1;
}

COMMON_API int DeleteAssociatedExecutable(const char* extension)
{
    if (!IsPlainExtension(extension))
        return 0;
    char extKey[MAX_PATH], ours[64], current[MAX_PATH], previous[MAX_PATH], path[MAX_PATH + 64];
    ExtensionKey(extension, extKey);
    OurProgId(extension, ours);
    // If another program has taken the extension since, its choice stays and only our ProgId is
    // removed below.
    if (ReadDefault(HKEY_CURRENT_USER, extKey, nullptr, current, sizeof(current)) &&
        lstrcmpiA(current, ours) == 0) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, extKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
            return 0;
        // With no saved predecessor the user's default value is removed, which lets a machine-wide
        // association show through again.
        if (ReadDefault(HKEY_CURRENT_USER, extKey, kPreviousValue, previous, sizeof(previous)))
            RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)previous, (DWORD)lstrlenA(previous) + 1);
        else
            RegDeleteValueA(key, nullptr);
        RegDeleteValueA(key, kPreviousValue);
        DWORD subKeys = 0, values = 0;
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                         nullptr, nullptr, nullptr);
        RegCloseKey(key);
        // The key goes only when nothing is left in it, as other programs may keep values or
        // subkeys there.
        if (!subKeys && !values)
            RegDeleteKeyA(HKEY_CURRENT_USER, extKey);
    }
    wsprintfA(path, "%s%s", kClasses, ours);
    SHDeleteKeyA(HKEY_CURRENT_USER, path);
    TellShell();
    return 1;
}

COMMON_API int SetSystemStartProgram(const char* name, const char* path)
{
    if (!name || !name[0] || !path || !path[0] || lstrlenA(path) >= MAX_PATH)
        return 0;
    char command[MAX_PATH + 4];
    // The quotes keep a path with blanks together as one program name at log-on.
    wsprintfA(command, "\"%s\"", path);
    return WriteDefault(kRunKey, name, command);
}

COMMON_API int DelSystemStartProgram(const char* name)
{
    if (!name || !name[0])
        return 0;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return 1;
    LONG r = RegDeleteValueA(key, name);
    RegCloseKey(key);
    // An entry that is already gone counts as success, so the call can be repeated.
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

COMMON_API void TabBkgroundColor(HWND page)
{
    typedef HRESULT(WINAPI * EnableTexture)(HWND, DWORD);
    // Loaded on the first call and kept until the process ends; without the library or the
    // function the page keeps its plain look.
    static HMODULE theme = LoadLibraryA("uxtheme.dll");
    if (!theme)
        return;
    EnableTexture enable = (EnableTexture)(void*)GetProcAddress(theme, "EnableThemeDialogTexture");
    if (enable)
        enable(page, 6); // ETDT_ENABLETAB
}

COMMON_API int IsValidFileName(const char* name)
{
    if (!name)
        return 0;
    for (const unsigned char* p = (const unsigned char*)name; *p; p++) {
        // The test of p[1] keeps a lone lead byte at the end from carrying the loop past the
        // terminator.
        if (IsDBCSLeadByte(*p) && p[1]) {
            p++; // 0x5C may be a trail byte
            continue;
        }
        // Comma and semicolon are refused too, although Windows allows them in names. An empty
        // name never gets here and passes.
        if (*p < 0x20 || strchr(kBadCharacters, *p))
            return 0;
    }
    return 1;
}

COMMON_API int IsXaudio(void)
{
    return 0;
}
