// IrStandInDelivery.cpp - a file from a phone stored as the service stores it.
#include "IrTransferStandIn.h"
#include <string.h>

// Writes received bytes to a file, after checking that the service runs and reading the permission
// and the folder from the current user's registry. The checks come in a fixed order, so the first
// one to fail decides the result code.
static const char kTransferKey[] = "Control Panel\\Infrared\\File Transfer";

static bool ReadTransferValue(const char* name, void* buffer, DWORD* size)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kTransferKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    LONG status = RegQueryValueExA(key, name, NULL, NULL, (BYTE*)buffer, size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

int DeliverIrFile(const char* name, const void* data, size_t size, char* storedPath)
{
    if (!IsIrStandInRunning())
        return IR_REFUSED_STOPPED;
    BYTE allow = 0;
    // With room for one byte, a wider value such as a DWORD fails to read and counts as a refusal.
    DWORD allowSize = 1;
    if (!ReadTransferValue("AllowSend", &allow, &allowSize) || allow != 1)
        return IR_REFUSED_NOT_ALLOW;
    // Registry strings may lack their null; the zeroed spare bytes past folderSize supply it.
    char folder[MAX_PATH + 2] = {};
    DWORD folderSize = MAX_PATH;
    if (!ReadTransferValue("RecvdFilesLocation", folder, &folderSize) || !folder[0])
        return IR_REFUSED_NO_FOLDER;
    char path[MAX_PATH];
    if (strlen(folder) + 1 + strlen(name) >= sizeof(path))
        return IR_WRITE_FAILED;
    strcpy(path, folder);
    strcat(path, "\\");
    strcat(path, name);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return IR_WRITE_FAILED;
    DWORD written = 0;
    BOOL ok = size == 0 || WriteFile(file, data, (DWORD)size, &written, NULL);
    // CloseHandle stands first so that the file is closed even when the write failed.
    ok = CloseHandle(file) && ok && written == (DWORD)size;
    if (!ok)
        return IR_WRITE_FAILED;
    if (storedPath)
        strcpy(storedPath, path);
    return IR_DELIVERED;
}
