// IrTransferSettings.cpp - saving, changing and restoring the transfer service's settings.
#include <string.h>
#include "IrTransferSettings.h"

// Brackets a temporary change to three registry values: save, apply, then restore. SaveIrSettings
// has to run before ApplyIrSettings, since a later save would record the changed values as the old
// ones. The backup carries all the state between the calls, and its saved flag makes a second
// restore do nothing.
void SaveIrSettings(IrSettingsBackup* backup)
{
    // ApplyIrSettings creates a missing key as it writes, so only this early look can tell whether
    // the key was there before.
    backup->keyExisted = RegistryKeyExists(HKEY_CURRENT_USER, IR_TRANSFER_KEY);
    SaveRegistryValue(HKEY_CURRENT_USER, IR_TRANSFER_KEY, IR_RECEIVE_FOLDER_NAME, &backup->receiveFolder);
    SaveRegistryValue(HKEY_CURRENT_USER, IR_TRANSFER_KEY, IR_ALLOW_SEND_NAME, &backup->allowSend);
    SaveRegistryValue(HKEY_CURRENT_USER, IR_TRANSFER_KEY, IR_SHOW_STATUS_NAME, &backup->showStatus);
    backup->saved = true;
}

void RestoreIrSettings(IrSettingsBackup* backup)
{
    if (!backup->saved)
        return;
    RestoreRegistryValue(HKEY_CURRENT_USER, IR_TRANSFER_KEY, IR_RECEIVE_FOLDER_NAME, backup->receiveFolder);
    RestoreRegistryValue(HKEY_CURRENT_USER, IR_TRANSFER_KEY, IR_ALLOW_SEND_NAME, backup->allowSend);
    RestoreRegistryValue(HKEY_CURRENT_USER, IR_TRANSFER_KEY, IR_SHOW_STATUS_NAME, backup->showStatus);
    if (!backup->keyExisted)
        DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, IR_TRANSFER_KEY);
    backup->saved = false;
}

bool ReadIrReceiveFolder(char* folder)
{
    char buffer[IR_RECEIVE_FOLDER_SIZE + 1] = {};
    // A value longer than 261 bytes makes the query fail, and folder is then left untouched.
    DWORD size = IR_RECEIVE_FOLDER_SIZE;
    if (!ReadRegistryValue(HKEY_CURRENT_USER, IR_TRANSFER_KEY, IR_RECEIVE_FOLDER_NAME, buffer, &size))
        return false;
    memcpy(folder, buffer, IR_RECEIVE_FOLDER_SIZE);
    folder[IR_RECEIVE_FOLDER_SIZE - 1] = 0;
    return true;
}

void ApplyIrSettings(const char* folder, bool missing)
{
    if (missing) {
        char list[IR_RECEIVE_FOLDER_SIZE] = {}; // zero-padded, so also ended as a string list
        // Copies at most 259 characters, which leaves two zero bytes: one ends the string, the
        // other ends the list.
        strncpy(list, folder, sizeof(list) - 2);
        WriteRegistryValue(IR_TRANSFER_KEY, IR_RECEIVE_FOLDER_NAME, list, sizeof(list), HKEY_CURRENT_USER,
                           REG_MULTI_SZ);
    }
    BYTE allowSend = 1, showStatus = 0;
    WriteRegistryValue(IR_TRANSFER_KEY, IR_ALLOW_SEND_NAME, &allowSend, 1, HKEY_CURRENT_USER, REG_BINARY);
    WriteRegistryValue(IR_TRANSFER_KEY, IR_SHOW_STATUS_NAME, &showStatus, 1, HKEY_CURRENT_USER, REG_BINARY);
}
