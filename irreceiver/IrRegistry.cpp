// IrRegistry.cpp - reading, writing and restoring single registry values.
#include "IrRegistry.h"

// Each operation opens the key, does one job and closes the handle before returning, so no handle
// outlives a call. SaveRegistryValue and RestoreRegistryValue work as a pair: the first records a
// value's presence, type and bytes, the second writes them back through WriteRegistryValue or
// deletes the value. Reading and writing report failure as false, while saving, restoring and
// deleting return nothing.
bool ReadRegistryValue(HKEY root, const char* key, const char* name, void* buffer, DWORD* size)
{
    HKEY handle;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    LONG status = RegQueryValueExA(handle, name, NULL, NULL, (BYTE*)buffer, size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

bool WriteRegistryValue(const char* key, const char* name, const void* data, DWORD size, HKEY root,
                        DWORD type)
{
    HKEY handle;
    if (RegCreateKeyExA(root, key, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL, &handle, NULL) !=
        ERROR_SUCCESS)
        return false;
    LONG status = RegSetValueExA(handle, name, 0, type, (const BYTE*)data, size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

bool RegistryKeyExists(HKEY root, const char* key)
{
    HKEY handle;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

void SaveRegistryValue(HKEY root, const char* key, const char* name, SavedRegistryValue* saved)
{
    // Cleared before the key is opened, so a missing key, a missing value or a failed read leaves
    // the record as absent.
    saved->present = false;
    saved->type = REG_NONE;
    saved->data.clear();
    HKEY handle;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return;
    DWORD type = REG_NONE, size = 0;
    // The first query passes no buffer and only learns the size; the second fetches the bytes. A
    // value of zero bytes still counts as present.
    if (RegQueryValueExA(handle, name, NULL, &type, NULL, &size) == ERROR_SUCCESS) {
        saved->data.resize(size);
        if (RegQueryValueExA(handle, name, NULL, &type, saved->data.data(), &size) == ERROR_SUCCESS) {
            saved->present = true;
            saved->type = type;
            // The second query sets size again, so the vector is cut to what was really delivered.
            saved->data.resize(size);
        }
    }
    RegCloseKey(handle);
}

void RestoreRegistryValue(HKEY root, const char* key, const char* name, const SavedRegistryValue& saved)
{
    if (saved.present) {
        WriteRegistryValue(key, name, saved.data.data(), (DWORD)saved.data.size(), root, saved.type);
        return;
    }
    HKEY handle;
    if (RegOpenKeyExA(root, key, 0, KEY_SET_VALUE, &handle) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(handle, name);
    RegCloseKey(handle);
}

void DeleteRegistryKeyIfEmpty(HKEY root, const char* key)
{
    HKEY handle;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return;
    // Both counts start above zero, so the key looks occupied until the query has filled them in.
    DWORD subkeys = 1, values = 1;
    LONG status =
        RegQueryInfoKeyA(handle, NULL, NULL, NULL, &subkeys, NULL, NULL, &values, NULL, NULL, NULL, NULL);
    RegCloseKey(handle);
    if (status == ERROR_SUCCESS && subkeys == 0 && values == 0)
        RegDeleteKeyA(root, key);
}
