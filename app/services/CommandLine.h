// Command line, command files and the jobs a second start forwards.
#pragma once
#include <windows.h>

struct CommandFileJobRecord {
    char* files;   // block of 260-byte paths
    int count;     // = ProgramState.CommandFileMode
    int operation; // command id; 0 = none
};
extern CommandFileJobRecord CommandFileJob;

int ParseCommandLine(const char* text);
int MakeCommandFileFromArgs(char* text); // text rewritten to the command file's path on 1
int ReadCommandFile(const char* path);
void FreeCommandFileJob(void);
void DeleteCommandTemp(void); // ends the command-file job and empties its CMDTEMP folder
void FreePendingFiles(void);
int AppendPendingFile(const char* path);
void CreateJobMutexes(HANDLE* pair, const char* name);
void CloseJobMutexes(HANDLE* pair);

LRESULT OnScannerButtonLaunch(HWND, UINT, WPARAM, LPARAM);
LRESULT OnForwardedCardJob(HWND, UINT, WPARAM, LPARAM);
LRESULT OnRunWizard(HWND, UINT, WPARAM, LPARAM);
LRESULT OnForwardedCommandFile(HWND, UINT, WPARAM, LPARAM);
LRESULT RunCommandFileOperation(HWND, UINT, WPARAM, LPARAM);
LRESULT OnForwardedOpenFile(HWND, UINT, WPARAM, LPARAM);
LRESULT OnOpenPendingFiles(HWND, UINT, WPARAM, LPARAM);
