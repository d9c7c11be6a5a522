// IrReceiveDialog.h - the modal dialog that waits for a picture note in the receive folder.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include "IrTransferSettings.h"

#define IR_POLL_TIMER    1
#define IR_POLL_INTERVAL 2000 // ms between looks at the receive folder
#define IR_STATUS_LIMIT  30   // bytes of dots before the row starts again

struct IrReceiveDialog {
    HWND window;
    std::string statusText; // the row of dots in IDC_IRSTATUS
    char receiveFolder[IR_RECEIVE_FOLDER_SIZE];
    char picturePath[MAX_PATH]; // the JPEG written on success
    int settingsRead;           // the receive folder came from the registry
    std::string foundNoteName;  // newest picture note seen
    int64_t startTime;          // seconds since 1970; notes must be created after it
    int fileCount;              // files in the receive folder at the last look
    bool ended;
    IrSettingsBackup backup;
};

// Runs the dialog with the process's active window as owner; its result (0, 2 or an error code).
// The service settings are restored before it returns.
int RunIrReceiveDialog(IrReceiveDialog* dialog);

// Converts the note at path into dialog->picturePath: true when written, false when the note is
// no picture and the user chose to wait for another. Throws CQbException to end the dialog.
bool ConvertReceivedNote(IrReceiveDialog* dialog, const char* path);
