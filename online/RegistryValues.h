// RegistryValues.h - small registry helpers under HKEY_CURRENT_USER; each opens and closes its key.
#pragma once
#include <windows.h>
#include <string>

// The library's own key, holding its settings and the news caches.
#define VXCLIENT_REGISTRY_KEY "Software\\Quibrant\\VxClient"

bool RegReadValue(const std::string& key, const char* name, void* buffer, DWORD* size);
bool RegWriteValue(const std::string& key, const char* name, const void* data, DWORD size, DWORD type);
bool RegReadString(const std::string& key, const char* name, std::string* out);
bool RegReadDword(const std::string& key, const char* name, void* out4);
// Name of the subkey at index (at most 63 characters); false past the end.
bool RegEnumSubkey(const std::string& key, DWORD index, std::string* name);
// Deletes parent\name with everything below it.
bool RegDeleteTree(const std::string& parent, const std::string& name);
