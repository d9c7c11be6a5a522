// Warnings of start-up: little free disk space, a large temporary folder, a troublesome mouse driver.
#include "StartUpChecks.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Bookshelf.h"
#include "Common.h"
#include <ctype.h>
#include <stdio.h>

// Looks at disk space, the temporary folder and the mouse driver during start-up. The first two
// checks show their own message and never stop the start; FindScrollMouseDriver only reports, and
// its caller asks the question.
static void WarnDriveSpace(const char* path)
{
    double mb = GetFreeDiskSpace(path);
    if (mb >= 5.0)
        return;
    char text[1200];
    // Adding 0.5 rounds to whole megabytes: 3.6 is shown as 4.
    FormatProgramString(text, sizeof(text), IDS_LOW_DISK_SPACE, path[0], (unsigned long)(mb + 0.5));
    ShowMessageBox(GetFocus(), text, ProgramState.ProgramTitle, MB_SETFOREGROUND | MB_ICONINFORMATION);
}

void WarnLowDiskSpace(void)
{
    WarnDriveSpace(ProgramState.DataFolder);
    const char* albums = ActiveBookshelf.albumFolder;
    // The albums' drive is checked only if its letter differs from the data folder's, so one full
    // drive does not warn twice.
    if (albums[0] && toupper((unsigned char)albums[0]) != toupper((unsigned char)ProgramState.DataFolder[0]))
        WarnDriveSpace(albums);
}

void CheckTempFolderSize(void)
{
    if (ProgramState.ViewerMode)
        return;
    double mb = GetFileSizeUnderDir(ProgramState.TempFolder, nullptr, nullptr);
    // The limit is 5 MB, as 5 x 1048576 = 5242880; 4.9 MB stays silent.
    if (mb * 1048576.0 < 5242880.0)
        return;
    char text[1500];
    FormatProgramString(text, sizeof(text), IDS_TEMP_FOLDER_LARGE, ProgramState.TempFolder, mb, 5);
    if (ShowMessageBox(GetFocus(), text, ProgramState.ProgramTitle,
                       MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES) {
        char command[MAX_PATH + 16];
        snprintf(command, sizeof(command), "explorer \"%s\"", ProgramState.TempFolder);
        WinExec(command, SW_SHOWNORMAL);
    }
}

int FindScrollMouseDriver(void)
{
    char path[MAX_PATH];
    GetSystemDirectoryA(path, MAX_PATH);
    // The NT family keeps its drivers in a subfolder, while the other systems have the .vxd
    // directly in the system folder.
    if (IsWinNT()) {
        CatPath(path, "drivers");
        CatPath(path, "gensmps2.sys");
    } else {
        CatPath(path, "gnsmouse.vxd");
    }
    return CheckFileExistence(path) == 1;
}
