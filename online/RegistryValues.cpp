// RegistryValues.cpp - registry helpers of VxClient.
#include "RegistryValues.h"
#include <vector>

// Reads, writes, lists and deletes values and keys under HKEY_CURRENT_USER, answering false for
// any failure without saying which. RegReadValue is the base of the typed readers and takes its
// size both ways: the room on entry, the bytes found on return. No key handle outlives a call.
bool RegReadValue(const std::string& key, const char* name, void* buffer, DWORD* size)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    LONG rc = RegQueryValueExA(h, name, nullptr, nullptr, (BYTE*)buffer, size);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool RegWriteValue(const std::string& key, const char* name, const void* data, DWORD size, DWORD type)
{
    HKEY h;
    // Opens the key when it exists and otherwise creates it with its missing parents.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExA(h, name, 0, type, (const BYTE*)data, size);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool RegReadString(const std::string& key, const char* name, std::string* out)
{
    // A null buffer asks for the size only. If the value grows before the second read, that read
    // fails and so does the call.
    DWORD size = 0;
    if (!RegReadValue(key, name, nullptr, &size))
        return false;
    // Stored strings may lack their terminator, so one spare zero byte is added.
    std::vector<char> buffer(size + 1, 0);
    if (!RegReadValue(key, name, buffer.data(), &size))
        return false;
    buffer[size < buffer.size() ? size : buffer.size() - 1] = 0;
    out->assign(buffer.data());
    return true;
}

bool RegReadDword(const std::string& key, const char* name, void* out4)
{
    DWORD size = 4;
    // A shorter value is refused, though its bytes are already in out4; the value's type is not
    // checked.
    return RegReadValue(key, name, out4, &size) && size == 4;
}

bool RegEnumSubkey(const std::string& key, DWORD index, std::string* name)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    char text[64];
    DWORD length = sizeof(text);
    LONG rc = RegEnumKeyExA(h, index, text, &length, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS)
        return false;
    name->assign(text, length);
    return true;
}

bool RegDeleteTree(const std::string& parent, const std::string& name)
{
    std::string path = parent + "\\" + name;
    // Index 0 is asked again after each deletion, because the remaining subkeys move up.
    std::string child;
    // Depth first; a child that cannot go ends the walk instead of looping on it.
    while (RegEnumSubkey(path, 0, &child))
        if (!RegDeleteTree(path, child))
            break;
    HKEY h;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, parent.c_str(), 0, KEY_WRITE, &h) != ERROR_SUCCESS)
        return false;
    // Windows does not delete a key that still has subkeys, so a child left by the walk makes this
    // call fail as well.
    LONG rc = RegDeleteKeyA(h, name.c_str());
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}
