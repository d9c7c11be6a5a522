// IrTransferSettings.h - the infrared file-transfer service's settings under HKEY_CURRENT_USER:
// where it stores received files, whether it accepts them and whether it shows a status window.
#pragma once
#include "IrRegistry.h"

#define IR_TRANSFER_KEY         "Control Panel\\Infrared\\File Transfer"
#define IR_RECEIVE_FOLDER_NAME  "RecvdFilesLocation" // a string list: the first string is the folder
#define IR_ALLOW_SEND_NAME      "AllowSend"          // one byte, REG_BINARY
#define IR_SHOW_STATUS_NAME     "ShowRecvStatus"     // one byte, REG_BINARY
#define IR_WIN98_RECEIVE_FOLDER "C:\\My Received Files"
#define IR_RECEIVE_FOLDER_SIZE  261

// The three values as the receiver found them, put back when it ends.
struct IrSettingsBackup {
    bool saved;
    bool keyExisted;
    SavedRegistryValue receiveFolder;
    SavedRegistryValue allowSend;
    SavedRegistryValue showStatus;
};

void SaveIrSettings(IrSettingsBackup* backup);
void RestoreIrSettings(IrSettingsBackup* backup); // nothing when nothing was saved

// Reads the service's receive folder (IR_RECEIVE_FOLDER_SIZE bytes); true when it is set.
bool ReadIrReceiveFolder(char* folder);
// Makes the service accept files without a status window; with missing set, also makes folder
// (the desktop) its receive folder.
void ApplyIrSettings(const char* folder, bool missing);
