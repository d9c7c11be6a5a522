// Command line, command files and the jobs a second start forwards.
#pragma once
#include <windows.h>

// The [album] keys of a command file, in this order; what a job's new album is made of.
enum CommandFileAlbumKey {
    CMD_ALBUM_SPINE, CMD_ALBUM_TYPE, CMD_ALBUM_SFC, CMD_ALBUM_MAG, CMD_ALBUM_THUMBTYPE, CMD_ALBUM_SLIDER,
    CMD_ALBUM_PAGENUM, CMD_ALBUM_PAGINGDIR, CMD_ALBUM_PAGECURL, CMD_ALBUM_DBLCLK, CMD_ALBUM_DSPCVRIMGTXT,
    CMD_ALBUM_COVERIMG, CMD_ALBUM_DSPSPINETXT, CMD_ALBUM_YOKOTITLE, CMD_ALBUM_DSPSPINEICN, CMD_ALBUM_SPINEICN,
    CMD_ALBUM_FIXFREEIMG, CMD_ALBUM_DSPFREESEL, CMD_ALBUM_KEY_COUNT
};

struct CommandFileJobRecord {
    char* files;   // block of 260-byte paths
    int count;     // = ProgramState.CommandFileMode
    int operation; // command id; 0 = none
    char albumName[128];                   // empty: the default name
    int albumKeys[CMD_ALBUM_KEY_COUNT];    // as written (defaults where missing)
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
