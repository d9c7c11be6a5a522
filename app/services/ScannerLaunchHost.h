// The scanner-button job is carried out by the album commands, above the command line's handlers:
// the program's top fills this record (null: the button is taken and nothing else happens).
#pragma once
#include <windows.h>

struct ScannerLaunchHostRecord {
    // ProgramState.StiDeviceName holds the device whose button was pressed; 1 when an album was made
    int (*RunScannerButtonJob)(HWND owner);
};
extern ScannerLaunchHostRecord ScannerLaunchHost;
