// The bookshelf main window: its class, creation, start-up timers, keys and its end.
#include "Bookshelf.h"
#include "CommandIds.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "HelpCommands.h"
#include "AppMessages.h"
#include "CommandLine.h"
#include "HiddenAnimation.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Progress.h"
#include "DamagedAlbums.h"
#include "TempFiles.h"
#include "ShelfOnline.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "AlbumDesignImages.h"
#include "BookshelfDesignImages.h"
#include "DesignPacks.h"
#include "ShelfPaint.h"
#include "AlbumCovers.h"
#include "WindowMessageTable.h"
#include "Menus.h"
#include "BookshelfView.h"
#include "ShelfHost.h"
#include "AlbumRecord.h"
#include "AlbumFrameCount.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumStoreHost.h"
#include "PageLayoutLibrary.h"
#include "AlbumItemFiles.h"
#include "ProgramOptions.h"
#include "Common.h"
#include <string.h>

// Creates the bookshelf main window, routes its messages and ends the program when it closes for
// good. CreateBookshelfWindow installs the callbacks, loads the pictures, registers the class,
// makes the window and opens the shelf; slower work is posted or put on timers so that the first
// view comes early. Messages reach their handlers through kBookshelfEntries. BookshelfCreating is
// shared between creation and the destroy handler, which must tell a failed start from a real
// close. The small window tests tell other code what kind of window a handle is.
ExplorerStateRecord ExplorerState;

enum {
    JOB_TIMER_PERIOD = 2500,
    STARTUP_TIMER_PERIOD = 100,
};

// Set while CreateBookshelfWindow runs: a window destroyed then does not end the program.
static int BookshelfCreating;

static int HasClass(HWND window, const char* name)
{
    char cls[256];
    // An empty class name matches nothing, so a class whose name is not filled in is never taken
    // for a hit.
    if (!window || !name[0] || !GetClassNameA(window, cls, sizeof(cls)))
        return 0;
    return lstrcmpA(cls, name) == 0;
}

int IsBookshelfWindow(HWND window)
{
    return HasClass(window, ProgramState.ClassNames[CLASS_BOOKSHELF]);
}

int IsExplorerWindow(HWND window)
{
    return HasClass(window, ProgramState.ClassNames[CLASS_EXPLORER]);
}

int IsExplorerTree(HWND window)
{
    // The null test matters: while there is no tree the stored handle can be null too, and a null
    // window must not match it. The pane and status bar tests below do the same.
    return window && window == ExplorerState.tree;
}

int IsExplorerPane(HWND window)
{
    return window && window == ExplorerState.pane;
}

int IsExplorerStatusBar(HWND window)
{
    return window && window == ExplorerState.statusBar;
}

int IsExplorerCellWindow(HWND window)
{
    return HasClass(window, "PLOV_TVTHUMB_WND");
}

int IsCatalogCellWindow(HWND window)
{
    return HasClass(window, "PLOV_IMGCLGTN_WND");
}

static int HasControlId(HWND window, int id)
{
    // Compares the control id alone, not the parent, so the SHELF_BUTTON_ ids have to stay
    // distinct from those of other controls tested this way.
    return window && GetDlgCtrlID(window) == id;
}

int IsCloseButton(HWND window)
{
    return HasControlId(window, SHELF_BUTTON_CLOSE);
}
int IsMinimizeButton(HWND window)
{
    return HasControlId(window, SHELF_BUTTON_MINIMIZE);
}
int IsShelfSwitchButton(HWND window)
{
    return HasControlId(window, SHELF_BUTTON_SHELVES);
}
int IsSettingsButton(HWND window)
{
    return HasControlId(window, SHELF_BUTTON_SETTINGS);
}
int IsNewsButton(HWND window)
{
    return HasControlId(window, SHELF_BUTTON_NEWS);
}

int IsExplorerMode(void)
{
    return ProgramState.ExplorerMode ? 1 : 0;
}

// Title: program title, " - " and the shelf's name (or the text for an unnamed shelf).
static void GetBookshelfTitle(char* out, int size)
{
    char name[256];
    if (ActiveBookshelf.name[0])
        lstrcpynA(name, ActiveBookshelf.name, sizeof(name));
    else
        LoadProgramString(IDS_UNNAMED_SHELF, name, sizeof(name));
    // Each piece is added at the current end with the room that is left. With size = 16 and a
    // title of 5 characters, " - " brings it to 8 and the name gets 7 characters and the
    // terminator.
    lstrcpynA(out, ProgramState.ProgramTitle, size);
    int used = lstrlenA(out);
    if (used < size - 1)
        lstrcpynA(out + used, " - ", size - used);
    used = lstrlenA(out);
    if (used < size - 1)
        lstrcpynA(out + used, name, size - used);
}

static LRESULT OnBookshelfClose(HWND window, UINT, WPARAM, LPARAM)
{
    DestroyWindow(window);
    return 0;
}

// Every album's default page layout, one at a time with the shelf kept painted in between.
static LRESULT OnEnsureAlbumLayouts(HWND window, UINT, WPARAM, LPARAM)
{
    // The report is opened before the first album and closed after the last, so the whole run
    // shares one report.
    BeginDamagedAlbumReport();
    for (int i = 0; i < AlbumTable.count; i++) {
        InstallDefaultPageLayout(&AlbumTable.records[i]);
        MSG msg;
        if (PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    EndDamagedAlbumReport(window);
    return 0;
}

// The bookend's later frames and the album windows' pictures, which the shelf's first view does
// not show, once the shelf is on screen.
static LRESULT OnShelfShown(HWND window, UINT, WPARAM, LPARAM)
{
    BuildPendingBookendFrames();
    if (!LoadAlbumPackImages()) {
        ShowError(window, IDS_RESOURCE_LOAD_FAILED);
        // Posted, so this handler returns before the window is destroyed.
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

static LRESULT OnBookshelfDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    CleanUpBookshelfWindow(window);
    FreeBookshelfPackImages();
    FreeAlbumPackImages();
    // Cleared only if it still names this window, so the handle of another bookshelf window is
    // left alone.
    if (ProgramState.BookshelfWindow == window)
        ProgramState.BookshelfWindow = nullptr;
    // The message loop ends only when nothing else carries the program on: not after a failed
    // creation, not while the explorer window exists, and not during a switch of shelves.
    if (!BookshelfCreating && !ProgramState.ExplorerWindow && !IsBookshelfSwitchRunning())
        PostQuitMessage(0);
    return 0;
}

// Pairs each message with its handler; all handlers share one signature. A handler that is not
// listed here is never called for this window.
static const WindowMessageEntry kBookshelfEntries[] = {
    { WM_CREATE, OnBookshelfCreate },
    { WM_SETFOCUS, OnBookshelfSetFocus },
    { WM_KILLFOCUS, OnBookshelfKillFocus },
    { WM_WINDOWPOSCHANGING, OnBookshelfPosChanging },
    { WM_SIZE, OnBookshelfSize },
    { WM_MOVE, OnBookshelfMove },
    { WM_TIMER, OnBookshelfTimer },
    { WM_PAINT, OnBookshelfPaint },
    { WM_PRINTCLIENT, OnBookshelfPrintClient },
    { WM_KEYDOWN, OnBookshelfKeyDown },
    { WM_MOUSEMOVE, OnBookshelfMouseMove },
    { WM_LBUTTONDOWN, OnBookshelfLButtonDown },
    { WM_RBUTTONDOWN, OnBookshelfRButtonDown },
    { WM_LBUTTONDBLCLK, OnBookshelfDoubleClick },
    { WM_MOUSEWHEEL, OnBookshelfMouseWheel },
    { WM_HSCROLL, OnBookshelfHScroll },
    { WM_MEASUREITEM, OnMeasureMenuItem },
    { WM_DRAWITEM, OnBookshelfDrawItem },
    { WM_COMMAND, OnBookshelfCommand },
    { WM_DISPLAYCHANGE, OnBookshelfDisplayChange },
    { UM_SHELFSHOWN, OnShelfShown },
    { UM_ENSUREALBUMLAYOUTS, OnEnsureAlbumLayouts },
    { UM_SCANNERLAUNCH, OnScannerButtonLaunch },
    { UM_CARDJOB, OnForwardedCardJob },
    { UM_RUNWIZARD, OnRunWizard },
    { UM_COMMANDFILE, OnForwardedCommandFile },
    { UM_RUNCOMMANDFILE, OnShelfRunCommandFile },
    { UM_OPENFILE, OnForwardedOpenFile },
    { UM_OPENPENDINGFILES, OnShelfOpenPendingFiles },
    { UM_NEWSARRIVED, OnShelfNewsArrived },
    { WM_DROPFILES, OnBookshelfDropFiles },
    { WM_CLOSE, OnBookshelfClose },
    { WM_DESTROY, OnBookshelfDestroy },
};
WINDOW_MESSAGE_TABLE(BookshelfMessageTable, kBookshelfEntries);

static LRESULT CALLBACK BookshelfWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchMainWindowMessage(&BookshelfMessageTable, window, msg, wp, lp);
}

static int RegisterBookshelfClass(void)
{
    const char* name = ProgramState.ClassNames[CLASS_BOOKSHELF];
    WNDCLASSA wc = {};
    // The window can be created more than once in a run, and registering the same class again
    // would fail; a class already there counts as success.
    if (GetClassInfoA(ProgramState.Instance, name, &wc))
        return 1;
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = BookshelfWndProc;
    wc.hInstance = ProgramState.Instance;
    wc.hIcon = LoadIconA(ProgramState.Instance, "ALBUMA");
    // No class cursor and, below, a null brush: Windows neither sets a cursor by itself nor erases
    // the background, so the window's own code has to set the one and paint the whole client area.
    wc.hCursor = nullptr;
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

// The saved rectangle while it lies well on the work area, else the default place.
static RECT StartRectangle(void)
{
    RECT work = ProgramState.WorkArea;
    // An empty work area means it has not been filled in, so the system is asked for it.
    if (work.right <= work.left || work.bottom <= work.top)
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const RECT& saved = OptionCompanions.bookshelfRect;
    ShelfRect fitted =
        FitShelfWindowRect({ saved.left, saved.top, saved.right, saved.bottom },
                           { work.left, work.top, work.right, work.bottom }, ProgramState.DataFolderWritable);
    RECT r = { fitted.left, fitted.top, fitted.right, fitted.bottom };
    return r;
}

static void PostStartUpJobs(HWND window)
{
    // The two strings travel as global atoms because a posted message carries only two numbers;
    // the receiver has to look them up.
    if (ProgramState.StiDeviceName[0])
        PostMessageA(window, UM_SCANNERLAUNCH, GlobalAddAtomA(ProgramState.StiDeviceName),
                     GlobalAddAtomA(ProgramState.StiEventName));
    // A slide show starts by a posted command in place of the start-up timer. The job timers below
    // are independent of this choice and of each other.
    if (ProgramState.SlideShowAutoPlay)
        PostMessageA(window, WM_COMMAND, IDM_SLIDESHOW, 0);
    else
        SetTimer(window, TIMER_SHELF_STARTUP, STARTUP_TIMER_PERIOD, nullptr);
    if (ProgramState.CardJobDrive)
        SetTimer(window, TIMER_CARDJOB, JOB_TIMER_PERIOD, nullptr);
    if (ProgramState.CommandFileMode)
        SetTimer(window, TIMER_COMMANDFILE, JOB_TIMER_PERIOD, nullptr);
    if (ProgramState.PendingFileCount > 0)
        SetTimer(window, TIMER_PENDINGFILES, JOB_TIMER_PERIOD, nullptr);
}

// A job handed over (files, a command file, a camera card) goes to the shelf the user names; the
// window of that shelf takes it up. With one shelf there is nothing to ask.
static HWND SwitchToJobShelf(HWND window)
{
    int pending = ProgramState.PendingFileCount > 0 || ProgramState.CommandFileMode || ProgramState.CardJobDrive;
    if (!pending || ActiveBookshelf.count < 2 || ProgramState.ViewerMode)
        return window;
    int n = SelectBookshelfDialog(window, 1);
    // Cancelling the question, or naming the shelf already open, leaves the job with the present
    // window.
    if (n == -1 || n == ActiveBookshelf.active)
        return window;
    int files = ProgramState.PendingFileCount, commandFile = ProgramState.CommandFileMode;
    char card = ProgramState.CardJobDrive;
    // The job is hidden during the switch: a CreateBookshelfWindow that runs inside it finds
    // nothing pending, so it neither asks for a shelf again nor starts the job's timers. The saved
    // values are put back afterwards.
    ProgramState.PendingFileCount = 0;
    ProgramState.CommandFileMode = 0;
    ProgramState.CardJobDrive = 0;
    SwitchBookshelf(n);
    ProgramState.PendingFileCount = files;
    ProgramState.CommandFileMode = commandFile;
    ProgramState.CardJobDrive = card;
    // The switch may have replaced the window, so the caller must go on with the returned handle,
    // not its old one.
    return ProgramState.BookshelfWindow ? ProgramState.BookshelfWindow : window;
}

static const char* ActiveShelfProfile(void)
{
    return ActiveBookshelf.profilePath;
}

static void BookshelfWindowSize(SIZE* size)
{
    const RECT& r = BookshelfViewState.rect;
    // An empty rectangle leaves size untouched, so the caller's own values stand.
    if (r.bottom > r.top) {
        size->cx = r.right - r.left;
        size->cy = r.bottom - r.top;
    }
}

static void RepaintBookshelf(void)
{
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
}

// Each book is painted as soon as its record is read, while the books read so far fit in the view.
static int PaintLoadedBook(int n)
{
    int width = 0, x = 0;
    // A first book out of view still returns 1; any later one returns 0.
    if (!IsBookVisible(n, &width, &x))
        return n == 0;
    RedrawBookshelf(n, 0, nullptr);
    RECT client;
    GetClientRect(ProgramState.BookshelfWindow, &client);
    // Tells whether the book's right edge is still within the view: x = 500, width = 80 and scroll
    // 0 give 580, which fits a client width of 640, while x = 600 gives 680 and returns 0.
    return x + width - BookshelfViewState.scrollPosition <= client.right;
}

static int ReloadShelfDesign(void)
{
    // The offscreen shelf and the spine caches go before the pictures, so nothing made from the
    // old design is shown with the new one. The result is that of the load alone.
    FreeShelfCache();
    ForgetSpineCaches();
    ForgetSpinePictures();
    FreeBookshelfPackImages();
    return LoadBookshelfPackImages();
}

static void InstallDesignHooks(void)
{
    DesignServices.ShelfProfilePath = ActiveShelfProfile;
    DesignServices.GetBookshelfSize = BookshelfWindowSize;
    DesignServices.AlbumPackChanged = ForgetAlbumDesignCaches;
    DesignServices.RepaintBookshelf = RepaintBookshelf;
    DesignServices.SuspendShelfWorker = SuspendBookendWorker;
    BookshelfHost.PaintLoadedBook = PaintLoadedBook;
    BookshelfHost.ReloadShelfDesign = ReloadShelfDesign;
}

static void FailCreation(HWND window)
{
    // Ends the deferral that CreateBookshelfWindow began, so it does not outlive the failed
    // attempt.
    DeferBookendFrames(0);
    // DestroyWindow runs the WM_DESTROY handler before it returns, so BookshelfCreating may be
    // cleared only afterwards; cleared earlier, the handler could post the quit message.
    if (window)
        DestroyWindow(window);
    ShelfView.creating = 0;
    BookshelfCreating = 0;
}

HWND CreateBookshelfWindow(void)
{
    // The callbacks come first, so that they are in place for any design code the loading below
    // runs.
    InstallDesignHooks();
    BookshelfCreating = 1;
    ShelfView.creating = 1;
    RECT r = StartRectangle();
    // BookshelfWindowSize answers from this rectangle, so it must hold the planned size before the
    // pictures are loaded.
    BookshelfViewState.rect = r;
    DeferBookendFrames(1); // until the window's own pictures are settled
    if (!LoadBookshelfPackImages()) {
        ShowError(GetFocus(), IDS_RESOURCE_LOAD_FAILED);
        FailCreation(nullptr);
        return nullptr;
    }
    if (!RegisterBookshelfClass()) {
        ShowError(GetFocus(), IDS_RESOURCE_LOAD_FAILED);
        FailCreation(nullptr);
        return nullptr;
    }
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
    // For an automatic slide show the window starts hidden; further down it is shrunk to 1 x 1
    // before being shown.
    if (!ProgramState.SlideShowAutoPlay)
        style |= WS_VISIBLE;
    ShelfView.firstRestore = 1;
    // viewer mode refuses drops: no drop cursor promises one
    DWORD exStyle = ProgramState.ViewerMode ? 0 : WS_EX_ACCEPTFILES;
    HWND window = CreateWindowExA(exStyle, ProgramState.ClassNames[CLASS_BOOKSHELF], ProgramState.ProgramTitle,
                                  style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                  ProgramState.Instance, nullptr);
    if (!window) {
        FailCreation(nullptr);
        return nullptr;
    }
    ProgramState.BookshelfWindow = window;
    // Windows may have given the window another size or place than asked for, so the real
    // rectangle is taken over.
    GetWindowRect(window, &BookshelfViewState.rect);
    // the pictures were just loaded for this size: this is the resize the loader lets pass
    ReloadBookshelfPackOnResize(window);
    DeferBookendFrames(0);
    BookshelfViewState.scrollPosition = 0;
    BookshelfViewState.scrollRange = 0;
    ShelfView.selectionCount = 0;
    ShelfView.scrollBarArrow = 0;
    // -1 stands for no book, since 0 is a valid album number.
    ShelfView.contextBook = ShelfView.commandBook = -1;
    PostMessageA(window, WM_SIZE, SIZE_RESTORED, 0);
    RedrawBookshelf(-1, 0, nullptr);
    // Zero or less ends the creation. The window exists by now, so unlike the earlier failures
    // this one passes it on to be destroyed.
    if (OpenBookshelf(window, 1) <= 0) {
        FailCreation(window);
        return nullptr;
    }
    ShelfView.creating = 0;
    BookshelfCreating = 0;
    // Worked out again because the albums are known only after OpenBookshelf; until here the range
    // was 0.
    BookshelfViewState.scrollRange = GetShelfScrollRange();
    if (ProgramState.SlideShowAutoPlay)
        MoveWindow(window, 0, 0, 1, 1, FALSE);
    ShowWindow(window, SW_SHOW);
    char title[512];
    GetBookshelfTitle(title, sizeof(title));
    SetWindowTextA(window, title);
    PostMessageA(window, UM_SHELFSHOWN, 0, 0);
    // One album without its own layout is enough: the posted message makes its handler go through
    // the whole table, so the loop stops at the first.
    for (int i = 0; i < AlbumTable.count; i++)
        if (AlbumTable.records[i].layoutType != LAYOUT_TYPE_OWN) {
            PostMessageA(window, UM_ENSUREALBUMLAYOUTS, 0, 0);
            break;
        }
    // Set for just this one paint, which UpdateWindow carries out at once; it tells the painting
    // that the offscreen shelf already holds the visible books. Later paints must not rely on it,
    // so it is reset straight after.
    ShelfView.booksComposed = 1;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    ShelfView.booksComposed = 0;
    // Asked only after the shelf has been painted. The timers and tool buttons that follow go to
    // the window returned here, which may be another one.
    window = SwitchToJobShelf(window);
    PostStartUpJobs(window);
    CreateShelfToolButtons(window);
    return window;
}
