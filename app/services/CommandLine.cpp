// Command line forms, command files and the handlers of forwarded jobs.
#include "CommandLine.h"
#include "QuotedText.h"
#include "ProgramFolders.h"
#include "CommandIds.h"
#include "MutexNames.h"
#include "TimerIds.h"
#include "StringIds.h"
#include "AppMessages.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "ProgramOptions.h"
#include "WizardHost.h"
#include "ScannerLaunchHost.h"
#include "Common.h"
#include <stdlib.h>
#include <string.h>

// Turns start-up text and jobs forwarded by window messages into stored work: a card drive, a
// command file job or a list of pending files. ParseCommandLine tries these forms in that order,
// and ReadCommandFile loads a command file into the shared job record. The message handlers
// receive their texts as global atoms, store them in ProgramState or the job record and mostly
// start a timer of 1500 ms instead of doing the work at once. Named mutexes are held for card and
// command file jobs.
CommandFileJobRecord CommandFileJob;

// Takes over the atom: its text is copied and the atom deleted, so each atom can be taken once.
// The buffer is a valid empty string if there is no atom; the result tells whether a text was
// read.
int TakeGlobalAtomText(WPARAM atom, char* out, int size)
{
    out[0] = 0;
    if (!atom)
        return 0;
    UINT n = GlobalGetAtomNameA((ATOM)atom, out, size);
    GlobalDeleteAtom((ATOM)atom);
    return n > 0;
}

void FreePendingFiles(void)
{
    FreePtr(&ProgramState.PendingFiles);
    ProgramState.PendingFileCount = 0;
}

// Paths lie in one block of fixed MAX_PATH slots, so with 260 bytes each the third path starts at
// byte 520. A longer path is cut. If the block cannot grow, the whole list is given up and 0
// returned.
int AppendPendingFile(const char* path)
{
    size_t need = (size_t)(ProgramState.PendingFileCount + 1) * MAX_PATH;
    char* grown = (char*)ReAllocPtr(ProgramState.PendingFiles, need);
    if (!grown) {
        FreePendingFiles();
        return 0;
    }
    ProgramState.PendingFiles = grown;
    lstrcpynA(grown + (size_t)ProgramState.PendingFileCount * MAX_PATH, path, MAX_PATH);
    ProgramState.PendingFileCount++;
    return 1;
}

void FreeCommandFileJob(void)
{
    FreePtr(&CommandFileJob.files);
    CommandFileJob.count = 0;
    ProgramState.CommandFileMode = 0;
}

// Slot 0 is the session's own mutex and slot 1 the one in the Global namespace, seen from all
// sessions. Slots already filled are left alone, so repeated calls leak no handles.
void CreateJobMutexes(HANDLE* pair, const char* name)
{
    if (!pair[0])
        pair[0] = CreateMutexA(nullptr, FALSE, name);
    if (!pair[1] && IsWin2KorXP()) {
        // The prefix takes 7 characters, which leaves 120 for the name.
        char global[128];
        wsprintfA(global, "Global\\%s", name);
        pair[1] = CreateMutexA(nullptr, FALSE, global);
    }
}

void CloseJobMutexes(HANDLE* pair)
{
    for (int i = 0; i < 2; i++)
        if (pair[i]) {
            CloseHandle(pair[i]);
            // Nulled so that CreateJobMutexes can fill the slot again for the next job.
            pair[i] = nullptr;
        }
}

// Rewrites text in place with the path of a command file, so the buffer must hold at least
// MAX_PATH bytes. Given function=WALLPAPER "C:\a b.jpg", it copies the picture to the CMDTEMP
// folder and writes a CMDFILE there that names the operation and the copy.
int MakeCommandFileFromArgs(char* text)
{
    // Text that already names an existing CMDFILE is used unchanged.
    if (!lstrcmpiA(GetFileName(text), "CMDFILE") && CheckFileExistence(text) == 1)
        return 1;
    static const char kFunction[] = "function=";
    size_t prefix = sizeof(kFunction) - 1;
    if (strlen(text) <= prefix || _strnicmp(text, kFunction, prefix) != 0)
        return 0;
    const char* p = text + prefix;
    char name[64];
    size_t n = 0;
    while (*p && *p != ' ') {
        // A name of more than 63 characters is refused rather than cut, since a cut name could
        // match the wrong operation.
        if (n >= 63)
            return 0;
        name[n++] = *p++;
    }
    name[n] = 0;
    while (*p == ' ')
        p++;
    char source[MAX_PATH];
    CopyWithoutEnclosingQuotes(p, source, sizeof(source));
    if (!source[0] || !CheckFileExistence(source))
        return 0;
    char folder[MAX_PATH], copy[MAX_PATH], command[MAX_PATH];
    lstrcpynA(folder, ProgramState.TempFolder, MAX_PATH);
    CatPath(folder, "CMDTEMP");
    // A result of 2 stands for an existing folder; otherwise it must be created first.
    if (CheckFileExistence(folder) != 2 && !CreateFolder(folder))
        return 0;
    lstrcpynA(copy, folder, MAX_PATH);
    CatPath(copy, GetFileName(source));
    lstrcpynA(command, folder, MAX_PATH);
    CatPath(command, "CMDFILE");
    // Each step runs only if the one before succeeded, and text is changed only after all three.
    if (CopyFileA(source, copy, FALSE) && WriteProfileText("operation", "function", name, command) &&
        WriteProfileText("file", "src0", copy, command)) {
        lstrcpynA(text, command, MAX_PATH);
        return 1;
    }
    // A partly made command file must not stay behind, so the folder is emptied.
    DeleteAllFilesUnderDir(folder);
    return 0;
}

// Function names of command files, matched without regard to case, and the menu commands they
// stand for.
static const struct {
    const char* name;
    int id;
} kOperations[] = {
    { "SEND_MAIL", IDM_MAIL_PICTURE },
    { "ALBUM_MAKE", IDM_MAKE_ALBUM_OF_FILES },
    { "ALBUM_ADD", IDM_ADD_FILES_TO_ALBUM },
    { "ALBUM_DLG", IDM_ASK_ALBUM_FOR_FILES },
    { "POSTCARD", IDM_PRINT_POSTCARDS },
    { "CALENDAR", IDM_PRINT_CALENDAR },
    { "TOVRAL_I_MODE", IDM_MAIL_MOBILE_I_MODE },
    { "TOVRAL_J_PHONE", IDM_MAIL_MOBILE_J_PHONE },
    { "TOVRAL_H", IDM_MAIL_MOBILE_H },
    { "TOVRAL_EZWEB", IDM_MAIL_MOBILE_EZWEB },
    { "WALLPAPER", IDM_WALLPAPER },
    { "SLIDESHOW", IDM_SLIDESHOW },
};

// The values are the defaults for keys that a command file leaves out. The position in this table
// is the index in CommandFileJob.albumKeys, so the order must not change on its own.
static const struct {
    const char* key;
    int value;
} kAlbumKeys[CMD_ALBUM_KEY_COUNT] = {
    { "spine", 0 },     { "type", 0 },        { "sfc", 3 },          { "mag", 125 },      { "thumbtype", 1 },
    { "slider", 1 },    { "pagenum", 1 },     { "pagingdir", 0 },    { "pagecurl", 1 },   { "dblclk", 0 },
    { "dspcvrimgtxt", 1 }, { "coverimg", 0 }, { "dspspinetxt", 1 }, { "yokotitle", 0 }, { "dspspineicn", 1 },
    { "spineicn", 0 },  { "fixfreeimg", 1 },  { "dspfreesel", 1 },
};

static void ReadCommandFileAlbum(const char* path)
{
    ReadProfileText("album", "name", "", CommandFileJob.albumName, sizeof(CommandFileJob.albumName), path);
    MakeCertainOfDBCS(CommandFileJob.albumName);
    for (int i = 0; i < CMD_ALBUM_KEY_COUNT; i++)
        CommandFileJob.albumKeys[i] = ReadProfileInt("album", kAlbumKeys[i].key, kAlbumKeys[i].value, path);
}

int ReadCommandFile(const char* path)
{
    // Checked before the old job is freed, so a refused file leaves the current job intact.
    if (ProgramState.ModalBusy) {
        ShowError(GetFocus(), IDS_BUSY);
        DeleteCommandTemp();
        return -1;
    }
    if (!path || !path[0])
        return -1;
    FreeCommandFileJob();
    // Reads src0, src1 and so on up to the first key that is missing or names no existing file:
    // with src0, src1 and src3, two files are taken.
    for (int i = 0;; i++) {
        char key[16], file[MAX_PATH];
        wsprintfA(key, "src%d", i);
        if (!ReadProfileText("file", key, "", file, MAX_PATH, path) || !file[0] || !CheckFileExistence(file))
            break;
        char* grown = (char*)ReAllocPtr(CommandFileJob.files, (size_t)(i + 1) * MAX_PATH);
        if (!grown) {
            FreeCommandFileJob();
            break;
        }
        CommandFileJob.files = grown;
        lstrcpynA(grown + (size_t)i * MAX_PATH, file, MAX_PATH);
        CommandFileJob.count = i + 1;
    }
    // The mode is the number of files, so it is zero when none could be read.
    ProgramState.CommandFileMode = CommandFileJob.count;
    ReadCommandFileAlbum(path);
    char function[64];
    if (!ReadProfileText("operation", "function", "", function, sizeof(function), path) || !function[0])
        return 0;
    for (const auto& op : kOperations)
        if (!lstrcmpiA(function, op.name))
            CommandFileJob.operation = op.id;
    return 0;
}

int ParseCommandLine(const char* text)
{
    // Empty text is let through while files are pending, and then clears their list below.
    if (!text || (!text[0] && !ProgramState.PendingFileCount))
        return 0;
    size_t len = strlen(text);
    if (len < 512) {
        char copy[512];
        CopyWithoutEnclosingQuotes(text, copy, sizeof(copy));
        if (!_strnicmp(copy, "/DCF:", 5)) {
            // The drive letter follows the five characters of the switch: "/DCF:E" gives E.
            ProgramState.CardJobDrive = copy[5];
            return 0;
        }
        if (MakeCommandFileFromArgs(copy))
            return ReadCommandFile(copy);
    }
    FreePendingFiles();
    // The whole text is tried as one path first, so that a single file name with blanks is not
    // split.
    if (len < MAX_PATH && CheckFileExistence(text)) {
        AppendPendingFile(text);
        return 0;
    }
    // strtok writes into the text it splits, so it works on a copy.
    char* work = (char*)malloc(len + 1);
    if (!work)
        return 0;
    memcpy(work, text, len + 1);
    bool first = true, firstMissing = false;
    for (char* piece = strtok(work, " "); piece; piece = strtok(nullptr, " ")) {
        bool exists = strlen(piece) < MAX_PATH && CheckFileExistence(piece);
        if (first)
            firstMissing = !exists;
        first = false;
        // A failed append has already emptied the list, so going on would keep only the later
        // files.
        if (exists && !AppendPendingFile(piece))
            break;
    }
    free(work);
    // A long path with blanks: keep its short form with the long file name put back.
    if (firstMissing && !ProgramState.PendingFileCount && CheckFileExistence(text)) {
        char shortPath[MAX_PATH];
        if (GetShortPathNameA(text, shortPath, MAX_PATH)) {
            char* name = GetFileName(shortPath);
            const char* longName = GetFileName(text);
            // The long name may be longer than the short one it replaces, so the sum is checked
            // first: a folder part of 12 characters and a name of 20 need 32.
            if ((size_t)(name - shortPath) + strlen(longName) < MAX_PATH) {
                lstrcpyA(name, longName);
                AppendPendingFile(shortPath);
            }
        }
    }
    if (!ProgramState.PendingFileCount)
        FreePendingFiles();
    return 0;
}

ScannerLaunchHostRecord ScannerLaunchHost;

LRESULT OnScannerButtonLaunch(HWND hwnd, UINT, WPARAM wp, LPARAM lp)
{
    // Both atoms are taken before the busy check, so they are released even when the job is
    // refused.
    TakeGlobalAtomText(wp, ProgramState.StiDeviceName, sizeof(ProgramState.StiDeviceName));
    TakeGlobalAtomText((WPARAM)lp, ProgramState.StiEventName, sizeof(ProgramState.StiEventName));
    if (ProgramState.ModalBusy) {
        ShowError(hwnd, IDS_BUSY);
        return 0;
    }
    if (ScannerLaunchHost.RunScannerButtonJob)
        ScannerLaunchHost.RunScannerButtonJob(hwnd);
    return 0;
}

LRESULT OnForwardedCardJob(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    char text[MAX_PATH];
    TakeGlobalAtomText(wp, text, sizeof(text));
    // The text has the form "/DCF:E", so it needs six characters before index 5 holds a drive;
    // anything shorter starts no job.
    ProgramState.CardJobDrive = strlen(text) >= 6 ? text[5] : 0;
    if (!ProgramState.CardJobDrive)
        return 0;
    CreateJobMutexes(ProgramState.CardJobMutexes, MUTEX_CARD_JOB);
    SetTimer(hwnd, TIMER_CARDJOB, 1500, nullptr);
    return 0;
}

LRESULT OnRunWizard(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    if (WizardHost.RunWizard)
        WizardHost.RunWizard(hwnd, (int)wp, nullptr);
    ProgramOptions.Wizard = 1;
    ProgramState.CardJobDrive = 0;
    // Releases the mutexes that OnForwardedCardJob made, once the wizard has returned.
    CloseJobMutexes(ProgramState.CardJobMutexes);
    return 0;
}

LRESULT OnForwardedCommandFile(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    char path[MAX_PATH] = "";
    if (wp)
        GlobalGetAtomNameA((ATOM)wp, path, MAX_PATH);
    ReadCommandFile(path);
    // Deleted only after the file was read, so the atom's name exists until then.
    if (wp)
        GlobalDeleteAtom((ATOM)wp);
    if (CommandFileJob.count) {
        CreateJobMutexes(ProgramState.CommandFileMutexes, MUTEX_COMMAND_FILE_JOB);
        SetTimer(hwnd, TIMER_COMMANDFILE, 1500, nullptr);
    }
    return 0;
}

LRESULT RunCommandFileOperation(HWND, UINT, WPARAM, LPARAM)
{
    DeleteCommandTemp();
    return 0;
}

LRESULT OnForwardedOpenFile(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    char path[MAX_PATH];
    TakeGlobalAtomText(wp, path, sizeof(path));
    // each forwarded file joins the list: several may come before the timer fires
    if (path[0])
        AppendPendingFile(path);
    // Setting the same timer again restarts it, so each further file puts the tick off by another
    // 1500 ms.
    SetTimer(hwnd, TIMER_PENDINGFILES, 1500, nullptr);
    return 0;
}

LRESULT OnOpenPendingFiles(HWND, UINT, WPARAM, LPARAM)
{
    FreePendingFiles();
    return 0;
}
