// Puts the tests' data source where the system's source manager finds it. Wine's manager does not
// list a folder: it loads two sources of fixed names from the Windows folder's "twain_32" (or, for
// 64-bit programs, "twain_64"), "sane.ds" and "gphoto2.ds"; its own "sane.ds" fails to load without
// the scanner libraries. So ours takes that name in the test prefix, with the native file preferred
// over Wine's built-in one. The manager looks when it opens a source or its chooser.
#include "TestKit.h"
#include <string.h>

namespace testkit {

bool InstallTestScanner()
{
    // once loaded, the source stays loaded and its file cannot be replaced
    static bool installed;
    if (installed)
        return true;
    char windows[MAX_PATH];
    if (!GetWindowsDirectoryA(windows, MAX_PATH))
        return false;
    std::string folder = std::string(windows) + (sizeof(void*) == 8 ? "\\twain_64" : "\\twain_32");
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string from = BuildDir() + "\\bin\\ZTESTSCAN.ds", to = folder + "\\sane.ds";
    // test programs running beside this one install it too, and one that has it loaded holds the
    // file: the same bytes there already will do
    const std::string bytes = ReadFileBytes(from);
    bool copied = false;
    for (int attempt = 0; attempt < 50 && !copied; attempt++) {
        copied = CopyFileA(from.c_str(), to.c_str(), FALSE) || (!bytes.empty() && ReadFileBytes(to) == bytes);
        if (!copied)
            Sleep(100);
    }
    if (!copied)
        return false;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    static const char native[] = "native", none[] = "";
    LONG r = RegSetValueExA(key, "sane.ds", 0, REG_SZ, (const BYTE*)native, sizeof(native));
    // Wine's camera source probes the machine's ports while the loader is held, and now and then
    // never comes back: the tests go without it
    if (r == ERROR_SUCCESS)
        r = RegSetValueExA(key, "gphoto2.ds", 0, REG_SZ, (const BYTE*)none, sizeof(none));
    RegCloseKey(key);
    installed = r == ERROR_SUCCESS;
    return installed;
}

bool InstallTestStillImage()
{
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    const char* name = strrchr(program, '\\');
    std::string key = std::string("Software\\Wine\\AppDefaults\\") + (name ? name + 1 : program) + "\\DllOverrides";
    HKEY h;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return false;
    static const char native[] = "native";
    LONG r = RegSetValueExA(h, "sti", 0, REG_SZ, (const BYTE*)native, sizeof(native));
    RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

} // namespace testkit
