// IrRegistry.h - the registry calls of the receiver: one key opened and closed per call.
#pragma once
#include <windows.h>
#include <vector>

// Reads a value into buffer; *size is the buffer's size in and the value's size out.
bool ReadRegistryValue(HKEY root, const char* key, const char* name, void* buffer, DWORD* size);
// Creates the key when missing (non-volatile, full access) and sets the value.
bool WriteRegistryValue(const char* key, const char* name, const void* data, DWORD size, HKEY root,
                        DWORD type);

// A value as it was before the receiver changed it, to be put back afterwards.
struct SavedRegistryValue {
    bool present;
    DWORD type;
    std::vector<BYTE> data;
};
bool RegistryKeyExists(HKEY root, const char* key);
void SaveRegistryValue(HKEY root, const char* key, const char* name, SavedRegistryValue* saved);
// Writes the saved value back, or deletes the value when there was none.
void RestoreRegistryValue(HKEY root, const char* key, const char* name, const SavedRegistryValue& saved);
// Deletes the key when it holds neither values nor subkeys.
void DeleteRegistryKeyIfEmpty(HKEY root, const char* key);
