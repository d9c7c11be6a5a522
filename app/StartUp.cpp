// The life of the main program: checks, folders, instance, hand-over of a second start, tables, main window, shutdown.
#include "StartUp.h"
#include "StoreHostSetup.h"
#include "AppMessages.h"
#include "BalloonHelp.h"
#include "CommandLine.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "TempFiles.h"
#include "AlbumTableStartup.h"
#include "PageLayoutFormat.h"
#include "AlbumView.h"
#include "Bookshelf.h"
#include "Commands.h"
#include "Pictures.h"
#include "Common.h"
#include <commctrl.h>
#include <mmsystem.h>
#include <objbase.h>
#include <ole2.h>
#include <ctype.h>
#include <stdio.h>
#include <string.h>

// Brings the program up step by step in InitApplication and takes it down in ExitApplication.
// Results pass through the shared ProgramState, so order matters: the install folder gives the
// instance name, the class names and the data folder, and the mutex then decides between handing
// the job over and going on to resources, OLE and the main window. InitApplication returns 1 to
// run on, and 0 or a negative number to end. Once the mutex belongs to this start, a failed step
// leaves through QuitStartUp, which copes with resources not loaded yet.
static const char kCommon[] = "common";

// Turns a path, in place, into a name fit for a mutex and for window classes, as a backslash has a
// special meaning in kernel object names. Letters a to z become capitals, so different spellings
// of a folder agree: C:\Apps\Zel becomes C00APPS0ZEL.
void MakeInstanceName(char* path)
{
    for (char* p = path; *p;) {
        // Double-byte characters are stepped over whole, because their second byte can equal a
        // backslash or a small letter. A lead byte right before the terminator counts as a single
        // byte, so the loop cannot jump past the end.
        if (IsDBCSLeadByteEx(932, (BYTE)*p) && p[1]) {
            p += 2;
            continue;
        }
        if (*p == ':' || *p == '\\')
            *p = '0';
        else if (*p >= 'a' && *p <= 'z')
            *p = (char)(*p - 'a' + 'A');
        p++;
    }
}

// Install folder from the process command line: everything before "ZELMIO.BIN".
static void TakeInstallFolder(char* out)
{
    char line[MAX_PATH];
    lstrcpynA(line, GetCommandLineA(), MAX_PATH);
    const char* p = line;
    // A quoted command line starts its path one character later.
    if (*p == '"')
        p++;
    size_t n = 0;
    while (*p && _strnicmp(p, "ZELMIO.BIN", 10) != 0 && n + 1 < MAX_PATH)
        out[n++] = *p++;
    out[n] = 0;
    if (n >= 2 && out[n - 1] == '\\' && out[n - 2] != ':')
        out[n - 1] = 0;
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
            // Files already in the data folder win over those of the install folder, so seeding
            // again keeps the user's changes.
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

// Needs InstallFolder and ViewerMode. ProfilePath points at the install folder first, for reading
// the flag, and at the chosen folder afterwards.
static void SettleDataFolder(void)
{
    lstrcpynA(ProgramState.ProfilePath, ProgramState.InstallFolder, MAX_PATH);
    CatPath(ProgramState.ProfilePath, "Profile.dat");
    lstrcpynA(ProgramState.DataFolder, ProgramState.InstallFolder, MAX_PATH);
    // InitApplication later writes Checked into the profile of the chosen folder. An install
    // folder whose own profile has it set therefore goes on holding the data.
    if (IsWin2KorXP() && !ReadProfileInt(kCommon, "Checked", 0, ProgramState.ProfilePath) &&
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

static void CloseStartUpHandles(void)
{
    if (ProgramState.InstanceMutex)
        CloseHandle(ProgramState.InstanceMutex);
    ProgramState.InstanceMutex = nullptr;
    CloseJobMutexes(ProgramState.CardJobMutexes);
    CloseJobMutexes(ProgramState.CommandFileMutexes);
}

// "quit" from step 12 on
static int QuitStartUp(void)
{
    // May run before the tables, fonts or plug-in menu exist. The 0 is passed on as
    // InitApplication's own result.
    CloseStartUpHandles();
    FreeCommonResources();
    UnloadPluginMenu();
    return 0;
}

// Returns 1 when the Plugin folder exists or could be created, and also when it is not needed: in
// viewer mode or with a data folder that cannot be written.
static int CheckPluginFolder(void)
{
    if (ProgramState.ViewerMode || !ProgramState.DataFolderWritable)
        return 1;
    char folder[MAX_PATH];
    lstrcpynA(folder, ProgramState.InstallFolder, MAX_PATH);
    CatPath(folder, "Plugin");
    int kind = CheckFileExistence(folder);
    if (kind == 2)
        return 1;
    if (kind == 1) {
        // A plain file stands where the folder should be. DeleteFileA fails on a read-only file,
        // so the attributes are cleared first.
        SetFileAttributesA(folder, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(folder);
    }
    return CreateFolder(folder) ? 1 : 0;
}

static int LauncherExists(void)
{
    char path[MAX_PATH];
    lstrcpynA(path, ProgramState.InstallFolder, MAX_PATH);
    if (ProgramState.ViewerMode) {
        // The viewer's launcher sits one level up: with D:\Disc\Bin as install folder the file
        // looked for is D:\Disc\ZVIEWER.EXE.
        char* slash = FindLastBackslash(path);
        if (slash)
            *slash = 0;
        CatPath(path, "ZVIEWER.EXE");
    } else {
        CatPath(path, "ZELMIO.EXE");
    }
    return CheckFileExistence(path) == 1;
}

static void ReadProgramTitle(void)
{
    ReadProfileText(kCommon, "ProgramName", "", ProgramState.ProgramTitle, MAX_PATH,
                    ProgramState.ProfilePath);
    char prefix[64];
    LoadProgramString(1000, prefix, sizeof(prefix));
    size_t n = strlen(prefix);
    // The length test matters because an empty prefix would match any title and cause a needless
    // write. A title that does begin with the prefix is shortened and saved back.
    if (n && strncmp(ProgramState.ProgramTitle, prefix, n) == 0) {
        // The ranges overlap, hence memmove; the extra 1 carries the terminator along.
        memmove(ProgramState.ProgramTitle, ProgramState.ProgramTitle + n,
                strlen(ProgramState.ProgramTitle + n) + 1);
        WriteProfileText(kCommon, "ProgramName", ProgramState.ProgramTitle, ProgramState.ProfilePath);
    }
    SetMessageBoxCaption(ProgramState.ProgramTitle);
}

// Either part may be null and is then left out. The result is 1 for a file and 2 for a folder,
// which is why the callers compare with an exact value.
static int InstallFilePresent(const char* sub, const char* name)
{
    char path[MAX_PATH];
    lstrcpynA(path, ProgramState.InstallFolder, MAX_PATH);
    if (sub)
        CatPath(path, sub);
    if (name)
        CatPath(path, name);
    return CheckFileExistence(path);
}

static void ReadPresence(void)
{
    lstrcpynA(ProgramState.UrlFilePath, ProgramState.InstallFolder, MAX_PATH);
    CatPath(ProgramState.UrlFilePath, "url.dat");
    char bin[MAX_PATH];
    lstrcpynA(bin, ProgramState.InstallFolder, MAX_PATH);
    CatPath(bin, "ZELMIO.BIN");
    DWORD ms = 0, ls = 0;
    GetProgramVersion(bin, &ms, &ls);
    ProgramState.ProgramVersion[0] = ms;
    ProgramState.ProgramVersion[1] = ls;
    ProgramState.PresenceFlags.pageFlipLibrary = InstallFilePresent(nullptr, "FLIP3D.DLL") == 1;
    InitServiceParamBlock();
    ProgramState.PresenceFlags.bookCrafterPlugin = InstallFilePresent("Plugin", "BookCrafter.plg") == 1;
    ProgramState.PresenceFlags.pageSmithPlugin = InstallFilePresent("Plugin", "PageSmith.plg") == 1;
    // Clip art counts as present when CLIPART holds a folder named 0, not merely when CLIPART
    // exists.
    ProgramState.PresenceFlags.clipArt = InstallFilePresent("CLIPART", "0") == 2;
}

static void ReadStiNames(const char* commandLine)
{
    static const char kDevice[] = "/StiDevice:";
    static const char kEvent[] = "/StiEvent:";
    // The line must begin with the device word; otherwise both names stay as they were.
    if (strncmp(commandLine, kDevice, 11) != 0)
        return;
    struct {
        const char* word;
        char* out;
    } names[] = { { kDevice, ProgramState.StiDeviceName }, { kEvent, ProgramState.StiEventName } };
    for (auto& n : names) {
        const char* p = strstr(commandLine, n.word);
        if (!p)
            continue;
        p += strlen(n.word);
        int i = 0;
        // Copies up to and including the closing brace, or 255 characters, so each target needs
        // 256 bytes. From /StiDevice:{A1} /StiEvent:{B2} the names become {A1} and {B2}.
        while (p[i] && i < 255) {
            n.out[i] = p[i];
            if (p[i++] == '}')
                break;
        }
        n.out[i] = 0;
    }
}

int InitApplication(HINSTANCE instance, const char* commandLine)
{
    // 1-3: the machine
    ProgramState.Instance = instance;
    InstallAlbumStoreHost();
    // Set this early because the folder, launcher and cursor choices further down depend on it.
    if (_strnicmp(commandLine, "viewer", 6) == 0)
        ProgramState.ViewerMode = 1;
    if (IsPaletteMode()) {
        ShowError(GetFocus(), 1723);
        return 0;
    }
    ProgramState.DisplayBpp = GetDisplayBpp();
    ProgramState.ScreenSize.cx = GetSystemMetrics(SM_CXSCREEN);
    ProgramState.ScreenSize.cy = GetSystemMetrics(SM_CYSCREEN);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &ProgramState.WorkArea, 0);
    ProgramState.SoundAvailable = sndPlaySoundA(nullptr, SND_SYNC) ? 1 : 0;
    InitializeCommonDll(0);
    ProgramState.AccelTables[ACCEL_BOOKSHELF] = LoadAcceleratorsA(instance, "BOOKSHELFACCEL");
    ProgramState.AccelTables[ACCEL_ALBUM] = LoadAcceleratorsA(instance, "ALBUMACCEL");
    ProgramState.AccelTables[ACCEL_IMAGE] = LoadAcceleratorsA(instance, "IMAGEACCEL");

    // 4-5: the install folder
    char folder[MAX_PATH];
    TakeInstallFolder(folder);
    if (strlen(folder) <= 3) {
        ShowError(GetFocus(), 1725);
        return 0;
    }
    if (!SetCurrentDirectoryA(folder)) {
        ShowError(GetFocus(), 1646);
        return 0;
    }
    // The folder just made current is read back in its short form, and that becomes the base for
    // the paths built later.
    GetCurrentDirectoryShortPath(ProgramState.InstallFolder);
    SetInstallFolder(ProgramState.InstallFolder);
    if (!IsMappedDrive(ProgramState.InstallFolder)) {
        ShowError(GetFocus(), 1706);
        return 0;
    }

    // 6-9: scanner launch, instance name, data folder
    ReadStiNames(commandLine);
    char name[MAX_PATH];
    if (!GetShortPathNameA(ProgramState.InstallFolder, name, MAX_PATH))
        lstrcpynA(name, ProgramState.InstallFolder, MAX_PATH);
    MakeInstanceName(name);
    static const char* kClassFormats[4] = { "%s_itiran", "%s_tv", "%s_album", "%s_gazo" };
    // The folder's name is part of each window class, so the hand-over finds an instance started
    // from the same folder and not one from another.
    for (int i = 0; i < 4; i++)
        snprintf(ProgramState.ClassNames[i], sizeof(ProgramState.ClassNames[i]), kClassFormats[i], name);
    SettleDataFolder();

    // 10: the instance mutex; a second start hands its job over
    SetLastError(0);
    ProgramState.InstanceMutex = CreateMutexA(nullptr, FALSE, name);
    if (!ProgramState.InstanceMutex) {
        ShowInformation(GetFocus(), 1201);
        return 0;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // The mutex lasts until its last handle is closed, so this start gives up its own handle
        // before handing the job over.
        CloseHandle(ProgramState.InstanceMutex);
        ProgramState.InstanceMutex = nullptr;
        int r = ForwardToRunningInstance(commandLine);
        return r < 0 ? r : 0;
    }

    // 11-13
    int parsed = ParseCommandLine(commandLine);
    (void)parsed;
    // These stay open while the job runs and are closed by QuitStartUp; CreateMainWindow closes
    // the card job's set early in explorer mode.
    if (ProgramState.CardJobDrive)
        CreateJobMutexes(ProgramState.CardJobMutexes, "DCF_VestorinIsWorkingNow");
    if (ProgramState.CommandFileMode)
        CreateJobMutexes(ProgramState.CommandFileMutexes, "VestorinIsWorkingNow");
    if (!CheckPluginFolder()) {
        ShowError(GetFocus(), 1609);
        return QuitStartUp();
    }
    if (!LauncherExists()) {
        ShowError(GetFocus(), 1646);
        return QuitStartUp();
    }

    // 14-18
    GetSystemFolderPath(5, ProgramState.MyDocumentsFolder);
    ReadProgramTitle();
    ReadPresence();
    GetBuiltinFrameSpecs(ProgramState.DefaultFrames);
    LOGFONTA standard;
    GetDefFont(&standard, 12);
    // The font is copied as raw bytes below, so the two structures must have the same size.
    static_assert(sizeof(standard) == sizeof(StoredLogFont), "layout");
    for (FrameSpec& f : ProgramState.DefaultFrames)
        memcpy(&f.font, &standard, sizeof(f.font));
    if (!InitBookshelves())
        return QuitStartUp();
    char yubin[MAX_PATH];
    lstrcpynA(yubin, ProgramState.DataFolder, MAX_PATH);
    CatPath(yubin, "YUBIN.DAT");
    ProgramState.PresenceFlags.yubinFile = CheckFileExistence(yubin) == 1;
    // Replaces the TempFolder that SettleDataFolder put under the data folder, so it has to come
    // after that call.
    if (ProgramState.ViewerMode && MyGetTempPath(ProgramState.TempFolder)) {
        size_t n = strlen(ProgramState.TempFolder);
        if (n > 3 && ProgramState.TempFolder[n - 1] == '\\')
            ProgramState.TempFolder[n - 1] = 0;
    }
    ProgramState.CdWriterKind = GetBsGoldPath(ProgramState.CdWriterPath);
    GetDefaultBrowserPath(ProgramState.BrowserPath);

    // 19-22
    if (!ProgramState.ViewerMode && ProgramState.DataFolderWritable)
        WarnLowDiskSpace();
    LOGFONTA lf;
    GetDefFont(&lf, 12);
    ProgramState.DefaultFont = CreateFontIndirectA(&lf);
    if (!LoadCommonResources()) {
        ShowError(GetFocus(), 1641);
        return QuitStartUp();
    }
    LoadProgramOptions(ActiveBookshelf.profilePath);
    LoadImageInfoItems();
    ProgramState.SlideShowAutoPlay = ReadProfileInt("SlideShow", "AutoPlay", 0, ProgramState.ProfilePath);
    LoadPluginMenu();

    // 23-26
    if (FAILED(CoInitialize(nullptr)))
        return QuitStartUp();
    if (FAILED(OleInitialize(nullptr)))
        return QuitStartUp();
    DeleteTempFiles();
    if (!ProgramState.CommandFileMode && !IsRestrictedUser())
        CheckTempFolderSize();
    // Read once, before the 1 is written further down, so both tests below see the state from
    // before this start.
    int checked = ReadProfileInt(kCommon, "Checked", 0, ProgramState.ProfilePath);
    if (!ProgramState.ViewerMode && !checked &&
        (ProgramState.ScreenSize.cx < 800 || ProgramState.ScreenSize.cy < 600) &&
        AskQuestion(GetFocus(), 2055))
        return QuitStartUp();
    if (!CreateMainWindow())
        return QuitStartUp();

    // 27-28: first run
    if (!ProgramState.ViewerMode && !IsExplorerMode() && !ProgramState.PendingFileCount &&
        !ProgramState.CommandFileMode && !ProgramState.CardJobDrive && !checked) {
        if (FindScrollMouseDriver() && AskQuestion(GetFocus(), 2048))
            return QuitStartUp();
        CheckMediaPlayerVersion();
        ShowInformation(GetFocus(), 1209);
    }
    // Written even when the notices were skipped, so a first start with a job uses up the first
    // run.
    WriteProfileInt(kCommon, "Checked", 1, ProgramState.ProfilePath);

    // 29-31
    BindMailLibrary();
    ListRemovableDrives();
    RegisterAlbumClipboardFormats();
    LoadEditModule();
    RegisterViewerPopupClass();
    // The renderer is loaded just when the option is on; if that fails, the option is switched off
    // for this run.
    if (ProgramOptions.Paging3d && !LoadPageFlipRenderer())
        ProgramOptions.Paging3d = 0; // saved so at exit
    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_DATE_CLASSES };
    InitCommonControlsEx(&icc);
    CreateBalloonHelpTimerWindow();
    BOOL smoothing = FALSE;
    // The user's setting is kept here and put back by ExitApplication. SPIF_SENDCHANGE alone
    // announces the change without storing it in the user's profile.
    SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &smoothing, 0);
    ProgramState.SavedFontSmoothing = smoothing;
    SystemParametersInfoA(SPI_SETFONTSMOOTHING, 1, nullptr, SPIF_SENDCHANGE);
    return 1;
}

int ForwardToRunningInstance(const char* commandLine)
{
    HWND main = MyFindWindow(ProgramState.ClassNames[CLASS_BOOKSHELF]);
    if (!main)
        main = MyFindWindow(ProgramState.ClassNames[CLASS_EXPLORER]);
    // A disabled main window is the sign of modal state in the running instance; nothing is posted
    // then and its window is not raised.
    if (!main || !IsWindowEnabled(main))
        return 0;
    if (IsIconic(main))
        ShowWindow(main, SW_RESTORE);
    SetForegroundWindow(main);
    if (!commandLine[0])
        return 0;
    char copy[512];
    if (strlen(commandLine) >= sizeof(copy))
        copy[0] = 0;
    else
        lstrcpyA(copy, commandLine);
    size_t len = strlen(copy);
    if (len >= 2 && copy[0] == '"' && copy[len - 1] == '"') {
        // For the five characters "a b" with their quotes, three are moved down and the terminator
        // goes to index 3.
        memmove(copy, copy + 1, len - 2);
        copy[len - 2] = 0;
    }
    if (ProgramState.StiDeviceName[0]) {
        // Atoms carry the strings between the processes. The message passes their numbers, and the
        // receiver looks the text up.
        PostMessageA(main, UM_SCANNERLAUNCH, GlobalAddAtomA(ProgramState.StiDeviceName),
                     GlobalAddAtomA(ProgramState.StiEventName));
        return 0;
    }
    if (_strnicmp(copy, "/DCF:", 5) == 0) {
        PostMessageA(main, UM_CARDJOB, GlobalAddAtomA(copy), 0);
    } else if (copy[0] && MakeCommandFileFromArgs(copy)) {
        PostMessageA(main, UM_COMMANDFILE, GlobalAddAtomA(copy), 0);
    } else {
        int r = ParseCommandLine(commandLine);
        if (r < 0)
            return r;
        if (ProgramState.PendingFileCount)
            PostMessageA(main, UM_OPENFILE, GlobalAddAtomA(ProgramState.PendingFiles), 0);
        // The atom holds its own copy of the text, so the list can be freed right after posting.
        FreePendingFiles();
    }
    return 0;
}

// Stops at the first thing that cannot be loaded and leaves the rest in place; the caller's
// QuitStartUp frees whatever was obtained.
int LoadCommonResources(void)
{
    if (!AllocateAlbumTable() || !AllocateImageWindowTable())
        return 0;
    if (CheckFileExistence("tovrdir.dat") == 1)
        LoadMobileDestinations();
    // The order is that of the cursor indexes used with ProgramState.Cursors, so a new name must
    // go in at the position of its index.
    static const char* kCursors[CURSOR_COUNT] = { "DRAGCOPY", "DRAGCOPY2", "DRAGMOVE",  "DRAGMOVE2",
                                                  "HANDCUR",  "HANDCUR2",  "HANDCUR3",  "HANDLCUR",
                                                  "HANDRCUR", "HANDLLCUR", "HANDRRCUR", "ZOOMCUR0",
                                                  "ZOOMCUR1", "ZOOMCUR2",  "SPLITCUR",  "ARW_NE",
                                                  "ARW_NW",   "ARW_SE",    "ARW_SW",    "FLIPCUR" };
    for (int i = 0; i < CURSOR_COUNT; i++) {
        const char* name = kCursors[i];
        // nothing can be moved in viewer mode
        if (ProgramState.ViewerMode && i == CUR_DRAGMOVE)
            name = "DRAGCOPY";
        if (ProgramState.ViewerMode && i == CUR_DRAGMOVE2)
            name = "DRAGCOPY2";
        ProgramState.Cursors[i] = LoadCursorA(ProgramState.Instance, name);
        // The first 15, up to SPLITCUR, are required. From ARW_NE on a missing cursor leaves a
        // null entry and the start goes on.
        if (!ProgramState.Cursors[i] && i < 15)
            return 0;
    }
    ProgramState.SliderPicture.bitmap = GetBitmapFromRawDataRes(nullptr, "SLIDER");
    if (!ProgramState.SliderPicture.bitmap)
        return 0;
    ProgramState.SliderPicture.trackLength = 100;
    ProgramState.SliderPicture.trackHeight = 4;
    ProgramState.SliderPicture.thumbWidth = 8;
    ProgramState.SliderPicture.thumbHeight = 14;
    return 1;
}

// Can run at any stage of the start: GDI handles are tested before deletion and set to null after
// it, so a second call does not delete them twice. Cursors are left out because those from
// LoadCursorA are shared and not to be destroyed.
void FreeCommonResources(void)
{
    FreeAlbumTable();
    FreeImageWindowTable();
    FreePtr(&ProgramState.MobileDestinations);
    ProgramState.MobileDestinationCount = 0;
    FreePtr(&ProgramOptions.ViewerPrg);
    ProgramOptions.ViewerPrgCount = 0;
    if (ProgramState.DefaultFont)
        DeleteObject(ProgramState.DefaultFont);
    ProgramState.DefaultFont = nullptr;
    if (ProgramState.SliderPicture.bitmap)
        DeleteObject(ProgramState.SliderPicture.bitmap);
    ProgramState.SliderPicture.bitmap = nullptr;
}

void LoadMobileDestinations(void)
{
    char file[MAX_PATH];
    lstrcpynA(file, ProgramState.DataFolder, MAX_PATH);
    CatPath(file, "tovrdir.dat");
    // A repeated load starts from an empty list and does not append to the old one.
    FreePtr(&ProgramState.MobileDestinations);
    ProgramState.MobileDestinationCount = 0;
    for (int n = 0;; n++) {
        char key[16];
        wsprintfA(key, "%d", n);
        // Keys run 0, 1, 2 and so on, and the first gap ends the list: with 0, 1 and 3 present,
        // two entries are read.
        if (!ProfileHasKey("name", key, file))
            break;
        auto* grown = (MobileDestination*)ReAllocPtr(ProgramState.MobileDestinations,
                                                     sizeof(MobileDestination) * (n + 1));
        // The old pointer is still in ProgramState here, so the entries read so far stay usable
        // when memory runs out.
        if (!grown)
            break;
        ProgramState.MobileDestinations = grown;
        MobileDestination& d = grown[n];
        ReadProfileText("name", key, "", d.name, 64, file);
        ReadProfileText("maild", key, "", d.mailDomain, 64, file);
        ReadProfileText("tovrol", key, "", d.serviceKey, 64, file);
        // The menu command follows the position, so entry 2 gets 21502. Reordering the file moves
        // the commands with it.
        d.commandId = 21500 + n;
        ProgramState.MobileDestinationCount = n + 1;
    }
}

// Warns below 5 megabytes. The format gets the drive letter and the amount rounded to the nearest
// whole number: 3.6 is shown as 4.
static void WarnDriveSpace(const char* path)
{
    double mb = GetFreeDiskSpace(path);
    if (mb >= 5.0)
        return;
    char format[1024], text[1200];
    LoadProgramString(1406, format, sizeof(format));
    snprintf(text, sizeof(text), format, path[0], (unsigned long)(mb + 0.5));
    ShowMessageBox(GetFocus(), text, ProgramState.ProgramTitle, MB_SETFOREGROUND | MB_ICONINFORMATION);
}

void WarnLowDiskSpace(void)
{
    WarnDriveSpace(ProgramState.DataFolder);
    const char* albums = ActiveBookshelf.albumFolder;
    // Compares drive letters without regard to case, so data and albums on one drive give a single
    // warning. An empty album folder is skipped.
    if (albums[0] && toupper((unsigned char)albums[0]) != toupper((unsigned char)ProgramState.DataFolder[0]))
        WarnDriveSpace(albums);
}

void CheckTempFolderSize(void)
{
    if (ProgramState.ViewerMode)
        return;
    double mb = GetFileSizeUnderDir(ProgramState.TempFolder, nullptr, nullptr);
    // The limit is 5 times 1048576 bytes; the same 5 is passed to the message text below.
    if (mb * 1048576.0 < 5242880.0)
        return;
    char format[1024], text[1500];
    LoadProgramString(1410, format, sizeof(format));
    snprintf(text, sizeof(text), format, ProgramState.TempFolder, mb, 5);
    if (ShowMessageBox(GetFocus(), text, ProgramState.ProgramTitle,
                       MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES) {
        char command[MAX_PATH + 16];
        // Quotes keep a path with spaces in one piece. They, the word explorer, the space and the
        // terminator take 12 of the 16 extra bytes.
        snprintf(command, sizeof(command), "explorer \"%s\"", ProgramState.TempFolder);
        WinExec(command, SW_SHOWNORMAL);
    }
}

int FindScrollMouseDriver(void)
{
    char path[MAX_PATH];
    GetSystemDirectoryA(path, MAX_PATH);
    // The driver has a different file name and folder on NT systems than on the older line.
    if (IsWinNT()) {
        CatPath(path, "drivers");
        CatPath(path, "gensmps2.sys");
    } else {
        CatPath(path, "gnsmouse.vxd");
    }
    return CheckFileExistence(path) == 1;
}

int CreateMainWindow(void)
{
    ResetAlbumCount();
    ProgramState.SavedCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (IsExplorerMode()) {
        // Explorer mode takes up no card job and no files from the command line, so both are
        // dropped before the window appears.
        ProgramState.CardJobDrive = 0;
        CloseJobMutexes(ProgramState.CardJobMutexes);
        FreePendingFiles();
        if (!ExplorerState.window) {
            if (!CreateExplorerWindow())
                return 0;
        } else if (OpenBookshelf(ExplorerState.window, 0) <= 0) {
            return 0;
        }
    } else if (!CreateBookshelfWindow()) {
        return 0;
    }
    SetCursor(ProgramState.SavedCursor);
    if (!ScopeWindowExists())
        CreateScopeWindow();
    return 1;
}

void ExitApplication(void)
{
    FreeMailLibrary();
    SystemParametersInfoA(SPI_SETFONTSMOOTHING, ProgramState.SavedFontSmoothing, nullptr, SPIF_SENDCHANGE);
    DestroyBalloonHelpTimerWindow();
    UnloadPluginMenu();
    UninitializeMpegAudioLibrary();
    DeleteCommandTemp();
    FreeEditModule();
    SaveImageInfoItems();
    FreeViewerPopupList();
    // Has to come before FreeCommonResources, which frees the viewer program list in
    // ProgramOptions and sets its count to 0.
    SaveProgramOptions(ActiveBookshelf.active);
    FreeCommonResources();
    DeleteTempFiles();
    if (ProgramState.InstanceMutex)
        CloseHandle(ProgramState.InstanceMutex);
    ProgramState.InstanceMutex = nullptr;
    UnloadPageFlipRenderer(1);
    // OLE builds on COM, so the two are closed in the reverse of the order they were opened in.
    OleUninitialize();
    CoUninitialize();
}
