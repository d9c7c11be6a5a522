// Where the program keeps its data: the install folder, or the user's own data folder on systems with
// per-user folders, seeded once from the install folder.
#include "DataFolder.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// Cuts the install folder out of the command line and decides which folder takes the profile, the
// data and the temporary files. SettleDataFolder reads InstallFolder and ViewerMode from
// ProgramState, so both must be set before it runs. It starts from the install folder, may switch
// to the user's folder and seed that, and then derives the writable flag, ProfilePath and
// TempFolder from the folder chosen.
void TakeInstallFolder(char* out)
{
    char line[MAX_PATH];
    lstrcpynA(line, GetCommandLineA(), MAX_PATH);
    const char* p = line;
    if (*p == '"')
        p++;
    size_t n = 0;
    while (*p && _strnicmp(p, "ZELMIO.BIN", 10) != 0 && n + 1 < MAX_PATH)
        out[n++] = *p++;
    out[n] = 0;
    // a trailing '\\' goes, but not a drive root's; 0x5C may be a trail byte
    char* last = FindLastBackslash(out);
    if (last && !last[1] && last > out && last[-1] != ':')
        *last = 0;
}

static void SeedDataFolder(void)
{
    char pattern[MAX_PATH];
    lstrcpynA(pattern, ProgramState.InstallFolder, MAX_PATH);
    CatPath(pattern, "*.dat");
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            char from[MAX_PATH], to[MAX_PATH];
            lstrcpynA(from, ProgramState.InstallFolder, MAX_PATH);
            CatPath(from, fd.cFileName);
            lstrcpynA(to, ProgramState.DataFolder, MAX_PATH);
            CatPath(to, fd.cFileName);
            // A file the user already has is kept; the TRUE makes CopyFileA refuse to overwrite as
            // well.
            if (!CheckFileExistence(to))
                CopyFileA(from, to, TRUE);
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    char from[MAX_PATH], to[MAX_PATH];
    lstrcpynA(from, ProgramState.InstallFolder, MAX_PATH);
    CatPath(from, "data");
    lstrcpynA(to, ProgramState.DataFolder, MAX_PATH);
    CatPath(to, "data");
    if (CheckFileExistence(from) == 2 && CheckFileExistence(to) != 2)
        RecursiveCopy(from, to, 0);
}

void SettleDataFolder(void)
{
    lstrcpynA(ProgramState.ProfilePath, ProgramState.InstallFolder, MAX_PATH);
    CatPath(ProgramState.ProfilePath, "Profile.dat");
    lstrcpynA(ProgramState.DataFolder, ProgramState.InstallFolder, MAX_PATH);
    // The flag is read from the install folder's own profile, before ProfilePath is pointed at the
    // final folder. Nonzero there keeps the data in the install folder.
    if (IsWin2KorXP() && !ReadProfileInt("common", "Checked", 0, ProgramState.ProfilePath) &&
        !ProgramState.ViewerMode) {
        char mine[MAX_PATH];
        if (GetMyDataDir(ProgramState.InstallFolder, mine) &&
            lstrcmpiA(mine, ProgramState.InstallFolder) != 0) {
            lstrcpynA(ProgramState.DataFolder, mine, MAX_PATH);
            SeedDataFolder();
        }
    }
    ProgramState.DataFolderWritable = IsThisDirWritable(ProgramState.DataFolder);
    lstrcpynA(ProgramState.ProfilePath, ProgramState.DataFolder, MAX_PATH);
    CatPath(ProgramState.ProfilePath, "Profile.dat");
    lstrcpynA(ProgramState.TempFolder, ProgramState.DataFolder, MAX_PATH);
    CatPath(ProgramState.TempFolder, "TempDir");
}
