// Where the program keeps its data: the install folder, or the user's own data folder on systems with
// per-user folders, seeded once from the install folder.
#include "DataFolder.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <shlobj.h>
#include <string.h>

// Settles where the profile, the data and the temporary files live. TakeInstallFolder cuts the
// install folder out of the command line; SettleDataFolder needs that folder in ProgramState,
// reads its profile, and may move on to a per-user folder chosen by PickUserDataFolder. That
// folder receives the files it lacks and is then claimed by an InstallDir entry in its
// Profile.dat, by which the next start finds it again.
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
            // A file that the user's folder already has is kept; the TRUE makes CopyFileA refuse
            // to overwrite as well.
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
    // The data folder is copied as a whole, and only while the target has no folder of that name.
    if (CheckFileExistence(from) == 2 && CheckFileExistence(to) != 2)
        RecursiveCopy(from, to, 0);
}

enum { MAX_USER_FOLDER_TRIES = 64 };

static const char kOwnerKey[] = "InstallDir";

// The install folder in its long form, as folders are told apart.
static void OwnerName(const char* installFolder, char* out)
{
    if (!GetLongPath(installFolder, out) || !out[0])
        lstrcpynA(out, installFolder, MAX_PATH);
}

// The first candidate is the plain name, later ones look like "Name (2)". The name is cut at 240
// characters, so that with " (64)" and the terminator it takes 246 bytes at most.
static void CandidateFolder(const char* appData, const char* name, int k, char* out)
{
    char leaf[MAX_PATH];
    if (k == 1)
        lstrcpynA(leaf, name, MAX_PATH);
    else
        wsprintfA(leaf, "%.240s (%d)", name, k);
    lstrcpynA(out, appData, MAX_PATH);
    CatPath(out, leaf);
}

// Which install folder the per-user folder belongs to; empty when nobody has claimed it yet.
static void FolderOwner(const char* folder, char* out)
{
    char profile[MAX_PATH];
    lstrcpynA(profile, folder, MAX_PATH);
    CatPath(profile, "Profile.dat");
    out[0] = 0;
    if (CheckFileExistence(profile) == 1)
        ReadProfileText("common", kOwnerKey, "", out, MAX_PATH, profile);
}

// A claim of its own wins over any free number, so the search does not stop at the first gap. If
// "Name" belongs to another installation, "Name (2)" is free and "Name (3)" is claimed by this
// one, the result is "Name (3)"; without that claim "Name (2)" is created.
int PickUserDataFolder(const char* appData, const char* installFolder, char* out)
{
    char owner[MAX_PATH], longForm[MAX_PATH], name[MAX_PATH];
    OwnerName(installFolder, owner);
    lstrcpynA(longForm, owner, MAX_PATH);
    char* last = FindLastBackslash(longForm);
    lstrcpynA(name, last ? last + 1 : longForm, MAX_PATH);
    // An install folder that is a drive root, such as C:\, has nothing after its backslash to
    // serve as a name.
    if (!name[0])
        lstrcpyA(name, "ZELMIO");
    int unclaimedFirst = 0, firstFree = 0;
    for (int k = 1; k <= MAX_USER_FOLDER_TRIES; k++) {
        char folder[MAX_PATH], claimed[MAX_PATH];
        CandidateFolder(appData, name, k, folder);
        int kind = CheckFileExistence(folder);
        if (kind == 0) {
            if (!firstFree)
                firstFree = k;
            continue;
        }
        // A plain file of that name uses up the number.
        if (kind != 2)
            continue;
        FolderOwner(folder, claimed);
        if (claimed[0] && !lstrcmpiA(claimed, owner)) {
            lstrcpynA(out, folder, MAX_PATH);
            return 1;
        }
        // the folder every installation of this name shared before: the first to come keeps it
        if (k == 1 && !claimed[0])
            unclaimedFirst = 1;
    }
    // An unclaimed plain folder is preferred to a new one; 0 means that no number was free.
    int k = unclaimedFirst ? 1 : firstFree;
    if (!k)
        return 0;
    CandidateFolder(appData, name, k, out);
    return CheckFileExistence(out) == 2 || CreateDirectoryA(out, nullptr);
}

void ClaimUserDataFolder(const char* folder, const char* installFolder)
{
    char owner[MAX_PATH], claimed[MAX_PATH], profile[MAX_PATH];
    OwnerName(installFolder, owner);
    FolderOwner(folder, claimed);
    // When the note already names this install folder, nothing is written.
    if (!lstrcmpiA(claimed, owner))
        return;
    lstrcpynA(profile, folder, MAX_PATH);
    CatPath(profile, "Profile.dat");
    WriteProfileText("common", kOwnerKey, owner, profile);
}

// Each install folder has its own per-user folder under Application Data; without one the install
// folder keeps the data.
static int FindUserDataFolder(char* out)
{
    char appData[MAX_PATH];
    if (!GetSystemFolderPath(CSIDL_APPDATA, appData) || !appData[0])
        return 0;
    return PickUserDataFolder(appData, ProgramState.InstallFolder, out);
}

void SettleDataFolder(void)
{
    // The path points at the install folder's profile first, because "Checked" is read from there;
    // it is set again once the data folder is known.
    lstrcpynA(ProgramState.ProfilePath, ProgramState.InstallFolder, MAX_PATH);
    CatPath(ProgramState.ProfilePath, "Profile.dat");
    lstrcpynA(ProgramState.DataFolder, ProgramState.InstallFolder, MAX_PATH);
    // A nonzero "Checked" or viewer mode keeps the data in the install folder.
    if (IsWin2KorXP() && !ReadProfileInt("common", "Checked", 0, ProgramState.ProfilePath) &&
        !ProgramState.ViewerMode) {
        char mine[MAX_PATH];
        if (FindUserDataFolder(mine) && lstrcmpiA(mine, ProgramState.InstallFolder) != 0) {
            lstrcpynA(ProgramState.DataFolder, mine, MAX_PATH);
            SeedDataFolder();
        }
    }
    ProgramState.DataFolderWritable = IsThisDirWritable(ProgramState.DataFolder);
    // The claim must follow the seeding. Seeding copies Profile.dat only where none exists, so a
    // claim written first would create the file and keep the installed settings out.
    if (lstrcmpiA(ProgramState.DataFolder, ProgramState.InstallFolder) != 0)
        ClaimUserDataFolder(ProgramState.DataFolder, ProgramState.InstallFolder);
    lstrcpynA(ProgramState.ProfilePath, ProgramState.DataFolder, MAX_PATH);
    CatPath(ProgramState.ProfilePath, "Profile.dat");
    lstrcpynA(ProgramState.TempFolder, ProgramState.DataFolder, MAX_PATH);
    CatPath(ProgramState.TempFolder, "TempDir");
}
