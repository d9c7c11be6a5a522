// The life of the main program: start-up in its phases, the main window and shutdown.
#include "StartUp.h"
#include "CommandFileJobs.h"
#include "ShelfCommands.h"
#include "ProgramUpdate.h"
#include "ProgramFolders.h"
#include "MediaPlayerCheck.h"
#include "DataFolder.h"
#include "InstanceHandOver.h"
#include "InstanceName.h"
#include "MutexNames.h"
#include "ProgramResources.h"
#include "StartUpChecks.h"
#include "StoreHostSetup.h"
#include "BalloonTipHostSetup.h"
#include "SettingsHostSetup.h"
#include "SnapshotHostSetup.h"
#include "PrintCentreHostSetup.h"
#include "AlbumMaintenance.h"
#include "AlbumStatistics.h"
#include "WizardHostSetup.h"
#include "SharingHostSetup.h"
#include "ExplorerHostSetup.h"
#include "MenuSourcesSetup.h"
#include "StringIds.h"
#include "BalloonHelp.h"
#include "CommandLine.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "TempFiles.h"
#include "AlbumTableStartup.h"
#include "PageLayoutFormat.h"
#include "AlbumView.h"
#include "AlbumCommandHost.h"
#include "ViewerPopups.h"
#include "Bookshelf.h"
#include "ShelfOnline.h"
#include "Commands.h"
#include "Pictures.h"
#include "PicturesHost.h"
#include "Explorer.h"
#include "ShelfHost.h"
#include "ScannerLaunchHost.h"
#include "ScannerButtonJob.h"
#include "DesignDialog.h"
#include "DesignPacks.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <commctrl.h>
#include <mmsystem.h>
#include <objbase.h>
#include <ole2.h>
#include <string.h>

// Carries the program from its command line to a main window and back down again. InitApplication
// runs the phases in a fixed order: machine, install folder, data folder, instance mutex, update,
// command line, installation, settings, window. The phases share ProgramState, and later ones read
// what earlier ones stored there. A phase returns 0 to stop the start; once the instance is
// finally claimed, a stop goes through QuitStartUp. ExitApplication undoes the start after the
// message loop.
static const char kCommon[] = "common";

static void CloseStartUpHandles(void)
{
    // The mutex may already be closed and null here, so it is tested first and cleared afterwards;
    // a second call then does not close the handle twice.
    if (ProgramState.InstanceMutex)
        CloseHandle(ProgramState.InstanceMutex);
    ProgramState.InstanceMutex = nullptr;
    CloseJobMutexes(ProgramState.CardJobMutexes);
    CloseJobMutexes(ProgramState.CommandFileMutexes);
}

// Leaves start-up once the instance is claimed: handles, resources and the plug-in menu go.
static int QuitStartUp(void)
{
    // Any phase after the claim can end here, even before LoadSettings has run, so the resources
    // and the plug-in menu may not have been loaded yet.
    CloseStartUpHandles();
    FreeProgramResources();
    UnloadPluginMenu();
    return 0;
}

static int CheckPluginFolder(void)
{
    // A viewer, or a start whose data folder cannot be written, passes without the plug-in folder
    // being looked for or created.
    if (ProgramState.ViewerMode || !ProgramState.DataFolderWritable)
        return 1;
    char folder[MAX_PATH];
    lstrcpynA(folder, ProgramState.InstallFolder, MAX_PATH);
    CatPath(folder, "Plugin");
    int kind = CheckFileExistence(folder);
    if (kind == 2)
        return 1;
    // A plain file holds the folder's name. Its attributes are reset first because DeleteFileA
    // refuses a read-only file, and CreateFolder could not succeed while the file is there.
    if (kind == 1) {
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
        // The viewer's launcher is looked for one folder up: with D:\DISC\VIEW as the install
        // folder, the last part is cut off and D:\DISC\ZVIEWER.EXE is tested.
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
    LoadProgramString(IDS_PROGRAM_NAME, prefix, sizeof(prefix));
    // A title that begins with the program's name loses that part, in memory and in the profile.
    // With the prefix "Abc " the title "Abc Home" becomes "Home". The ranges overlap, hence
    // memmove, and the + 1 brings the terminator along. An empty prefix changes nothing.
    size_t n = strlen(prefix);
    if (n && strncmp(ProgramState.ProgramTitle, prefix, n) == 0) {
        memmove(ProgramState.ProgramTitle, ProgramState.ProgramTitle + n,
                strlen(ProgramState.ProgramTitle + n) + 1);
        WriteProfileText(kCommon, "ProgramName", ProgramState.ProgramTitle, ProgramState.ProfilePath);
    }
    SetMessageBoxCaption(ProgramState.ProgramTitle);
}

static int InstallFilePresent(const char* sub, const char* name)
{
    char path[MAX_PATH];
    lstrcpynA(path, ProgramState.InstallFolder, MAX_PATH);
    if (sub)
        CatPath(path, sub);
    if (name)
        CatPath(path, name);
    // The result is passed on as it comes, and the callers compare it: 1 for a file, 2 for a
    // folder. Either part of the path may be null and is then left out.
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
    ProgramState.PresenceFlags.clipArt = InstallFilePresent("CLIPART", "0") == 2;
}

static void ReadStiNames(const char* commandLine)
{
    static const char kDevice[] = "/StiDevice:";
    static const char kEvent[] = "/StiEvent:";
    // 11 is the length of "/StiDevice:". The command line has to begin with that word, or neither
    // name is read.
    if (strncmp(commandLine, kDevice, 11) != 0)
        return;
    struct {
        const char* word;
        char* out;
    } names[] = { { kDevice, ProgramState.StiDeviceName }, { kEvent, ProgramState.StiEventName } };
    // Each word is searched for in the whole line, so /StiEvent: may stand anywhere after the
    // device. A missing word leaves its name as it was.
    for (auto& n : names) {
        const char* p = strstr(commandLine, n.word);
        if (!p)
            continue;
        p += strlen(n.word);
        int i = 0;
        // Copies up to and including the closing brace: "/StiDevice:{6B} /StiEvent:{A1}" gives
        // "{6B}" and "{A1}". Without a brace the rest of the line is taken. The copy stops at 255
        // characters, so each buffer needs 256 bytes.
        while (p[i] && i < 255) {
            n.out[i] = p[i];
            if (p[i++] == '}')
                break;
        }
        n.out[i] = 0;
    }
}

// The machine: a display of more than 256 colours, the screen, sound, COMMON and the accelerators.
static int SettleMachine(const char* commandLine)
{
    // Just the first six characters count, in either case. This is settled first because later
    // phases branch on ViewerMode.
    if (_strnicmp(commandLine, "viewer", 6) == 0)
        ProgramState.ViewerMode = 1;
    if (IsPaletteMode()) {
        ShowError(GetFocus(), IDS_TOO_FEW_COLOURS);
        return 0;
    }
    ProgramState.DisplayBpp = GetDisplayBpp();
    ProgramState.ScreenSize.cx = GetSystemMetrics(SM_CXSCREEN);
    ProgramState.ScreenSize.cy = GetSystemMetrics(SM_CYSCREEN);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &ProgramState.WorkArea, 0);
    // A null name plays nothing; the call is made for its return value, which is kept as the sign
    // that sound works.
    ProgramState.SoundAvailable = sndPlaySoundA(nullptr, SND_SYNC) ? 1 : 0;
    InitializeCommonDll(0);
    HINSTANCE instance = ProgramState.Instance;
    ProgramState.AccelTables[ACCEL_BOOKSHELF] = LoadAcceleratorsA(instance, "BOOKSHELFACCEL");
    ProgramState.AccelTables[ACCEL_ALBUM] = LoadAcceleratorsA(instance, "ALBUMACCEL");
    ProgramState.AccelTables[ACCEL_IMAGE] = LoadAcceleratorsA(instance, "IMAGEACCEL");
    return 1;
}

// The install folder becomes the current folder; a drive root or an unmapped network path will not do.
static int SettleInstallFolder(void)
{
    char folder[MAX_PATH];
    TakeInstallFolder(folder);
    // A drive root such as "C:\" has three characters, so anything that short is refused.
    if (strlen(folder) <= 3) {
        ShowError(GetFocus(), IDS_ROOT_FOLDER);
        return 0;
    }
    if (!SetCurrentDirectoryA(folder)) {
        ShowError(GetFocus(), IDS_BAD_ENVIRONMENT);
        return 0;
    }
    // The folder is read back from the current directory as a short path, so this must follow the
    // successful SetCurrentDirectoryA.
    GetCurrentDirectoryShortPath(ProgramState.InstallFolder);
    SetInstallFolder(ProgramState.InstallFolder);
    if (!IsMappedDrive(ProgramState.InstallFolder)) {
        ShowError(GetFocus(), IDS_NETWORK_DRIVE_UNMAPPED);
        return 0;
    }
    return 1;
}

// The instance mutex: 1 for the first instance; a second start hands its job over and gets the
// hand-over's result (0, or negative for a refused command line).
static int ClaimInstance(const char* name, const char* commandLine)
{
    SetLastError(0);
    ProgramState.InstanceMutex = CreateMutexA(nullptr, FALSE, name);
    // CreateMutexA gives no handle when, for instance, the name exists but this user may not open
    // it; the message treats that as another user's running program.
    if (!ProgramState.InstanceMutex) {
        ShowInformation(GetFocus(), IDS_OTHER_USER_RUNNING);
        return 0;
    }
    // An existing mutex still yields a valid handle, and only the last error tells the two cases
    // apart. No other API call may come between CreateMutexA and this test.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(ProgramState.InstanceMutex);
        ProgramState.InstanceMutex = nullptr;
        int r = ForwardToRunningInstance(commandLine);
        // A positive result is turned into 0, since 1 would tell InitApplication that this start
        // owns the instance.
        return r < 0 ? r : 0;
    }
    return 1;
}

// The command line's jobs, the mutexes other programs watch while they run, the plug-in folder and
// the launcher beside the program.
static int TakeCommandLine(const char* commandLine)
{
    ParseCommandLine(commandLine);
    if (ProgramState.CardJobDrive)
        CreateJobMutexes(ProgramState.CardJobMutexes, MUTEX_CARD_JOB);
    if (ProgramState.CommandFileMode)
        CreateJobMutexes(ProgramState.CommandFileMutexes, MUTEX_COMMAND_FILE_JOB);
    if (!CheckPluginFolder()) {
        ShowError(GetFocus(), IDS_FILE_WRITE_FAILED);
        return 0;
    }
    if (!LauncherExists()) {
        ShowError(GetFocus(), IDS_BAD_ENVIRONMENT);
        return 0;
    }
    return 1;
}

// Folders and facts of the installation: title, optional parts, default frames, bookshelves,
// the CD writer and the browser.
static int ReadInstallation(void)
{
    GetSystemFolderPath(5, ProgramState.MyDocumentsFolder);
    ReadProgramTitle();
    ReadPresence();
    GetBuiltinFrameSpecs(ProgramState.DefaultFrames);
    LOGFONTA standard;
    GetDefFont(&standard, 12);
    // The font is copied byte by byte between two separately declared types, so a difference in
    // size must stop the build.
    static_assert(sizeof(standard) == sizeof(StoredLogFont), "layout");
    for (FrameSpec& f : ProgramState.DefaultFrames)
        memcpy(&f.font, &standard, sizeof(f.font));
    // The hosts are filled before InitBookshelves runs, so their entries are in place for whatever
    // the shelf calls through them.
    BookshelfHost.CreateMainWindow = CreateMainWindow;
    BookshelfHost.RunMaintenanceCommand = RunMaintenanceCommand;
    BookshelfHost.BuildAlbumStatisticsText = BuildAlbumStatisticsText;
    BookshelfHost.RunCommandFileJob = RunCommandFileJob;
    ScannerLaunchHost.RunScannerButtonJob = RunScannerButtonJob;
    BookshelfHost.RunShelfCommand = RunShelfCommand;
    BookshelfHost.CloseItemPlayers = CloseItemPlayers;
    BookshelfHost.ShowDesignDialog = ShowDesignDialog;
    BookshelfHost.ShowViewerPopup = ShowViewerPopup;
    PicturesHost.ShowDesignDialog = ShowDesignDialog;
    PicturesHost.RefreshExplorerThumbnail = RefreshExplorerFolderThumbnail;
    DesignServices.RedrawAlbumWindows = RedrawOpenAlbumWindows;
    SetUpPrintCentreHosts();
    SetUpWizardHost();
    SetUpSharingHosts();
    SetUpExplorerHost();
    if (!InitBookshelves()) {
        // the data folder cannot take its shelf folder
        ShowError(GetFocus(), IDS_FILE_WRITE_FAILED);
        return 0;
    }
    char yubin[MAX_PATH];
    lstrcpynA(yubin, ProgramState.DataFolder, MAX_PATH);
    CatPath(yubin, "YUBIN.DAT");
    ProgramState.PresenceFlags.yubinFile = CheckFileExistence(yubin) == 1;
    if (ProgramState.ViewerMode && MyGetTempPath(ProgramState.TempFolder)) {
        char* last = FindLastBackslash(ProgramState.TempFolder);
        // Drops a closing backslash, as in "C:\TEMP\", which becomes "C:\TEMP". In "C:\" the
        // backslash is at offset 2 and stays, because "C:" alone means the drive's current folder.
        if (last && !last[1] && last - ProgramState.TempFolder > 2)
            *last = 0;
    }
    SetKeyFileTempFolder(ProgramState.TempFolder);
    ProgramState.CdWriterKind = GetBsGoldPath(ProgramState.CdWriterPath);
    GetDefaultBrowserPath(ProgramState.BrowserPath);
    return 1;
}

// The font, the program's resources, the options and the plug-in menu.
static int LoadSettings(void)
{
    if (!ProgramState.ViewerMode && ProgramState.DataFolderWritable)
        WarnLowDiskSpace();
    LOGFONTA lf;
    GetDefFont(&lf, 12);
    ProgramState.DefaultFont = CreateFontIndirectA(&lf);
    if (!LoadProgramResources()) {
        ShowError(GetFocus(), IDS_RESOURCE_LOAD_FAILED);
        return 0;
    }
    LoadProgramOptions(ActiveBookshelf.profilePath);
    LoadImageInfoItems();
    ProgramState.SlideShowAutoPlay = ReadProfileInt("SlideShow", "AutoPlay", 0, ProgramState.ProfilePath);
    LoadPluginMenu();
    return 1;
}

// COM, the temporary folder, the small-screen question, then the main window.
static int OpenMainWindow(int checked)
{
    // FAILED lets S_FALSE through, so COM being initialised already on this thread does not stop
    // the start. ExitApplication makes the matching calls in reverse.
    if (FAILED(CoInitialize(nullptr)))
        return 0;
    if (FAILED(OleInitialize(nullptr)))
        return 0;
    DeleteTempFiles();
    if (!ProgramState.CommandFileMode && !IsRestrictedUser())
        CheckTempFolderSize();
    // Answering yes ends the start. Either side being too small is enough: 1024 x 576 asks, 800 x
    // 600 does not. Once Checked is stored, the question no longer comes.
    if (!ProgramState.ViewerMode && !checked &&
        (ProgramState.ScreenSize.cx < 800 || ProgramState.ScreenSize.cy < 600) &&
        AskQuestion(GetFocus(), IDS_SMALL_SCREEN))
        return 0;
    return CreateMainWindow();
}

// The first start's boxes belong to the shelf, painted by now, so that they stay above it.
static HWND FirstStartOwner(void)
{
    HWND shelf = ProgramState.BookshelfWindow;
    if (!shelf || !IsWindow(shelf))
        return GetFocus();
    // Paints the shelf now, because the message loop that would normally do it has not begun.
    UpdateWindow(shelf);
    return shelf;
}

// The first plain start of an installation: the mouse-driver warning, the media player and the tips.
static int GreetFirstStart(int checked)
{
    if (!ProgramState.ViewerMode && !IsExplorerMode() && !ProgramState.PendingFileCount &&
        !ProgramState.CommandFileMode && !ProgramState.CardJobDrive && !checked) {
        // Yes leaves before Checked is written, so the next plain start looks for the driver and
        // asks again.
        if (FindScrollMouseDriver() && AskQuestion(FirstStartOwner(), IDS_SCROLL_MOUSE_FOUND))
            return 0;
        CheckMediaPlayerVersion();
        ShowInformation(FirstStartOwner(), IDS_FIRST_START_TIPS);
    }
    // Also written when the greeting was skipped. A first start that opens a file therefore uses
    // up the greeting for later starts.
    WriteProfileInt(kCommon, "Checked", 1, ProgramState.ProfilePath);
    return 1;
}

// Libraries and classes the windows use, and font smoothing for the program's life.
static void PrepareWindows(void)
{
    BindMailLibrary();
    ListRemovableDrives();
    RegisterAlbumClipboardFormats();
    LoadEditModule();
    RegisterViewerPopupClass();
    if (ProgramOptions.Paging3d && !LoadPageFlipRenderer())
        ProgramOptions.Paging3d = 0; // saved so at exit
    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_DATE_CLASSES };
    InitCommonControlsEx(&icc);
    InstallBalloonTipHost();
    InstallSettingsHosts();
    InstallSnapshotHost();
    CreateBalloonHelpTimerWindow();
    BOOL smoothing = FALSE;
    // The user's setting must be read before it is switched on below; ExitApplication puts the
    // saved value back.
    SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &smoothing, 0);
    ProgramState.SavedFontSmoothing = smoothing;
    SystemParametersInfoA(SPI_SETFONTSMOOTHING, 1, nullptr, SPIF_SENDCHANGE);
}

// After an update was applied over the install folder the program starts again, so that its new
// files run together; the instance is let go first. 1 when the new start is on its way.
static int StartUpdatedProgram(const char* commandLine)
{
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // A result of MAX_PATH means the path was cut short, so it cannot be used to start the
    // program.
    if (!n || n >= MAX_PATH)
        return 0;
    // The 4 covers two quotes, a space and the terminator. A path of 20 characters with a command
    // line of 6 needs 30 bytes. The quotes keep a path with spaces together as one argument.
    size_t size = strlen(self) + strlen(commandLine) + 4;
    char* line = (char*)AllocPtr(size);
    if (!line)
        return 0;
    lstrcpyA(line, "\"");
    lstrcatA(line, self);
    lstrcatA(line, commandLine[0] ? "\" " : "\"");
    lstrcatA(line, commandLine);
    // The mutex has to go before the new process starts, or that process would find it and hand
    // its job back to this one.
    CloseHandle(ProgramState.InstanceMutex);
    ProgramState.InstanceMutex = nullptr;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    int started = CreateProcessA(self, line, nullptr, nullptr, FALSE, 0, nullptr, ProgramState.InstallFolder,
                                 &startup, &process);
    FreePtr(&line);
    if (!started)
        return 0; // this start goes on and claims the instance again
    // Closing these handles does not end the new process; it only gives up this program's hold on
    // it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 1;
}

int InitApplication(HINSTANCE instance, const char* commandLine)
{
    ProgramState.Instance = instance;
    // The store's hosts and the menu sources are connected before any phase runs.
    InstallAlbumStoreHost();
    InstallMenuSources();
    if (!SettleMachine(commandLine) || !SettleInstallFolder())
        return 0;
    ReadStiNames(commandLine);
    char name[MAX_PATH];
    SetInstanceNames(name);
    SettleDataFolder();
    int claimed = ClaimInstance(name, commandLine);
    if (claimed <= 0)
        return claimed;
    // The update is applied only after the claim, so a second start has already been turned away
    // and does not replace files under a running instance.
    if (!ProgramState.ViewerMode && ApplyProgramUpdate(ProgramState.InstallFolder) && StartUpdatedProgram(commandLine))
        return 0; // the updated program takes this start over
    // The mutex is null here only when StartUpdatedProgram gave it up and then could not start the
    // program. Another start may have taken the name meanwhile, so the claim is made afresh and
    // can fail.
    if (!ProgramState.InstanceMutex && (claimed = ClaimInstance(name, commandLine)) <= 0)
        return claimed;
    if (!TakeCommandLine(commandLine) || !ReadInstallation() || !LoadSettings())
        return QuitStartUp();
    // Read once before the window opens, because GreetFirstStart overwrites the stored value and
    // both steps need the old one.
    int checked = ReadProfileInt(kCommon, "Checked", 0, ProgramState.ProfilePath);
    if (!OpenMainWindow(checked) || !GreetFirstStart(checked))
        return QuitStartUp();
    PrepareWindows();
    return 1;
}

int CreateMainWindow(void)
{
    ResetAlbumCount();
    ProgramState.SavedCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (IsExplorerMode()) {
        // Explorer mode does not carry out a card job or open waiting files, so both are dropped,
        // along with the mutexes that announce the job.
        ProgramState.CardJobDrive = 0;
        CloseJobMutexes(ProgramState.CardJobMutexes);
        FreePendingFiles();
        if (!ExplorerState.window) {
            // An explorer window that is already there is kept, and the shelf is opened in it; a
            // result of 0 or less counts as failure.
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
    FreeServiceClient();
    // The saved on or off value goes in the second parameter, as in PrepareWindows, and other
    // windows are told of the change.
    SystemParametersInfoA(SPI_SETFONTSMOOTHING, ProgramState.SavedFontSmoothing, nullptr, SPIF_SENDCHANGE);
    DestroyBalloonHelpTimerWindow();
    UnloadPluginMenu();
    UninitializeMpegAudioLibrary();
    DeleteCommandTemp();
    FreeEditModule();
    SaveImageInfoItems();
    FreeViewerPopupList();
    // The options are written while they still hold this run's state, including a Paging3d that
    // was cleared because the renderer did not load.
    SaveProgramOptions(ActiveBookshelf.active);
    FreeProgramResources();
    DeleteTempFiles();
    // The mutex is held until the options are saved and the temporary files deleted. A start made
    // during that work finds it and does not run beside this one.
    if (ProgramState.InstanceMutex)
        CloseHandle(ProgramState.InstanceMutex);
    ProgramState.InstanceMutex = nullptr;
    UnloadPageFlipRenderer(1);
    // OLE goes before COM, the reverse of the order in OpenMainWindow.
    OleUninitialize();
    CoUninitialize();
}
