// The bookshelf main window: its class, creation, start-up timers, keys and its end.
#include "bookshelf/Bookshelf.h"
#include "app/AppMessages.h"
#include "app/CommandLine.h"
#include "app/HiddenAnimation.h"
#include "app/ModalState.h"
#include "app/ProgramState.h"
#include "app/TempFiles.h"
#include "app/WindowMessageTable.h"
#include "app/design/AlbumDesignImages.h"
#include "app/design/BookshelfDesignImages.h"
#include "app/design/DesignPacks.h"
#include "app/design/ShelfPaint.h"
#include "albumstore/AlbumCovers.h"
#include "Common.h"
#include <string.h>

ExplorerStateRecord ExplorerState;

enum {
    TIMER_COMMANDFILE = 12,
    TIMER_PENDINGFILES = 16,
    TIMER_CARDJOB = 18,
    JOB_TIMER_PERIOD = 2500,
    COMMAND_SLIDESHOW = 20110,
    STRING_UNNAMED_SHELF = 2480,
    STRING_RESOURCE_FAILED = 1641,
};

// Set while CreateBookshelfWindow runs: a window destroyed then does not end the program.
static int BookshelfCreating;

static int HasClass(HWND window, const char* name)
{
    char cls[256];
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
    return window && GetDlgCtrlID(window) == id;
}

int IsCloseButton(HWND window)
{
    return HasControlId(window, 10820);
}
int IsMinimizeButton(HWND window)
{
    return HasControlId(window, 10821);
}
int IsShelfSwitchButton(HWND window)
{
    return HasControlId(window, 10822);
}
int IsSettingsButton(HWND window)
{
    return HasControlId(window, 10823);
}
int IsNewsButton(HWND window)
{
    return HasControlId(window, 10824);
}

int IsExplorerMode(void)
{
    return ProgramState.ExplorerMode ? 1 : 0;
}

// The explorer view is not built yet: there is never an explorer window.
int CreateExplorerWindow(void)
{
    return 0;
}

void PaintExplorerProgress(HDC dc)
{
    if (!dc || !ExplorerState.statusBar)
        return;
    if (ExplorerState.shownPercent < 0)
        ExplorerState.shownPercent = 0;
    if (ExplorerState.shownPercent > 100)
        ExplorerState.shownPercent = 100;
    RECT r;
    GetClientRect(ExplorerState.statusBar, &r);
    r.right = r.left + (r.right - r.left) * ExplorerState.shownPercent / 100;
    FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
}

// Title: program title, " - " and the shelf's name (or the text for an unnamed shelf).
static void GetBookshelfTitle(char* out, int size)
{
    char name[256];
    if (ActiveBookshelf.name[0])
        lstrcpynA(name, ActiveBookshelf.name, sizeof(name));
    else
        LoadProgramString(STRING_UNNAMED_SHELF, name, sizeof(name));
    lstrcpynA(out, ProgramState.ProgramTitle, size);
    int used = lstrlenA(out);
    if (used < size - 1)
        lstrcpynA(out + used, " - ", size - used);
    used = lstrlenA(out);
    if (used < size - 1)
        lstrcpynA(out + used, name, size - used);
}

static LRESULT OnBookshelfTimer(HWND window, UINT, WPARAM id, LPARAM)
{
    UINT message = 0;
    WPARAM arg = 0;
    switch (id) {
    case TIMER_COMMANDFILE: message = UM_RUNCOMMANDFILE; break;
    case TIMER_PENDINGFILES: message = UM_OPENPENDINGFILES; break;
    case TIMER_CARDJOB:
        message = UM_RUNWIZARD;
        arg = 1;
        break;
    default: return 0;
    }
    KillTimer(window, id);
    PostMessageA(window, message, arg, 0);
    return 0;
}

static LRESULT OnBookshelfPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    char caption[512];
    GetBookshelfTitle(caption, sizeof(caption));
    if (PaintDesignedShelf(dc, client.right, client.bottom, caption)) {
        EndPaint(window, &ps);
        return 0;
    }
    HBRUSH shelf = CreateSolidBrush(RGB(96, 64, 40));
    FillRect(dc, &client, shelf);
    DeleteObject(shelf);
    char title[512];
    GetBookshelfTitle(title, sizeof(title));
    HGDIOBJ oldFont = ProgramState.DefaultFont ? SelectObject(dc, ProgramState.DefaultFont) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 248, 232));
    DrawTextA(dc, title, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(window, &ps);
    return 0;
}

// The design pictures follow the window's height.
static LRESULT OnBookshelfSize(HWND window, UINT, WPARAM, LPARAM)
{
    RECT r;
    GetWindowRect(window, &r);
    int heightChanged = r.bottom - r.top != BookshelfViewState.rect.bottom - BookshelfViewState.rect.top;
    BookshelfViewState.rect = r;
    if (heightChanged)
        ReloadBookshelfPackOnResize(window);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

static LRESULT OnBookshelfKeyDown(HWND window, UINT, WPARAM key, LPARAM)
{
    if (key == VK_F12) {
        PostMessageA(window, UM_RUNWIZARD, 0, 0);
        return 0;
    }
    ShowHiddenAnimation();
    return 0;
}

static LRESULT OnBookshelfCommand(HWND window, UINT, WPARAM wp, LPARAM)
{
    ProgramState.MenuCommandPending = 0;
    RunHelpCommand(window, LOWORD(wp), nullptr);
    return 0;
}

static LRESULT OnBookshelfClose(HWND window, UINT, WPARAM, LPARAM)
{
    DestroyWindow(window);
    return 0;
}

static LRESULT OnBookshelfDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    FreeBookshelfPackImages();
    FreeAlbumPackImages();
    KillTimer(window, TIMER_COMMANDFILE);
    KillTimer(window, TIMER_CARDJOB);
    KillTimer(window, TIMER_PENDINGFILES);
    if (ProgramState.BookshelfWindow == window)
        ProgramState.BookshelfWindow = nullptr;
    if (!BookshelfCreating && !ProgramState.ExplorerWindow && !IsBookshelfSwitchRunning())
        PostQuitMessage(0);
    return 0;
}

static const WindowMessageEntry kBookshelfEntries[] = {
    { WM_TIMER, OnBookshelfTimer },
    { WM_PAINT, OnBookshelfPaint },
    { WM_SIZE, OnBookshelfSize },
    { WM_KEYDOWN, OnBookshelfKeyDown },
    { WM_COMMAND, OnBookshelfCommand },
    { UM_SCANNERLAUNCH, OnScannerButtonLaunch },
    { UM_CARDJOB, OnForwardedCardJob },
    { UM_RUNWIZARD, OnRunWizard },
    { UM_COMMANDFILE, OnForwardedCommandFile },
    { UM_RUNCOMMANDFILE, RunCommandFileOperation },
    { UM_OPENFILE, OnForwardedOpenFile },
    { UM_OPENPENDINGFILES, OnOpenPendingFiles },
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
    if (GetClassInfoA(ProgramState.Instance, name, &wc))
        return 1;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = BookshelfWndProc;
    wc.hInstance = ProgramState.Instance;
    wc.hIcon = LoadIconA(ProgramState.Instance, "ALBUMA");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

// 640 x 480 in the middle of the work area, or the whole work area when it is smaller.
static RECT StartRectangle(void)
{
    RECT work = ProgramState.WorkArea;
    if (work.right <= work.left || work.bottom <= work.top)
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int w = work.right - work.left, h = work.bottom - work.top;
    if (w < 640 || h < 480)
        return work;
    RECT r;
    r.left = work.left + (w - 640) / 2;
    r.top = work.top + (h - 480) / 2;
    r.right = r.left + 640;
    r.bottom = r.top + 480;
    return r;
}

static void PostStartUpJobs(HWND window)
{
    if (ProgramState.StiDeviceName[0])
        PostMessageA(window, UM_SCANNERLAUNCH, GlobalAddAtomA(ProgramState.StiDeviceName),
                     GlobalAddAtomA(ProgramState.StiEventName));
    if (ProgramState.SlideShowAutoPlay)
        PostMessageA(window, WM_COMMAND, COMMAND_SLIDESHOW, 0);
    if (ProgramState.CardJobDrive)
        SetTimer(window, TIMER_CARDJOB, JOB_TIMER_PERIOD, nullptr);
    if (ProgramState.CommandFileMode)
        SetTimer(window, TIMER_COMMANDFILE, JOB_TIMER_PERIOD, nullptr);
    if (ProgramState.PendingFileCount > 0)
        SetTimer(window, TIMER_PENDINGFILES, JOB_TIMER_PERIOD, nullptr);
}

static const char* ActiveShelfProfile(void)
{
    return ActiveBookshelf.profilePath;
}

static void BookshelfWindowSize(SIZE* size)
{
    const RECT& r = BookshelfViewState.rect;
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

static void InstallDesignHooks(void)
{
    DesignServices.ShelfProfilePath = ActiveShelfProfile;
    DesignServices.GetBookshelfSize = BookshelfWindowSize;
    DesignServices.AlbumPackChanged = ForgetAlbumDesignCaches;
    DesignServices.RepaintBookshelf = RepaintBookshelf;
}

HWND CreateBookshelfWindow(void)
{
    InstallDesignHooks();
    if (!RegisterBookshelfClass()) {
        ShowError(GetFocus(), STRING_RESOURCE_FAILED);
        return nullptr;
    }
    RECT r = StartRectangle();
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
    if (!ProgramState.SlideShowAutoPlay)
        style |= WS_VISIBLE;
    BookshelfCreating = 1;
    HWND window = CreateWindowExA(0, ProgramState.ClassNames[CLASS_BOOKSHELF], ProgramState.ProgramTitle,
                                  style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                  ProgramState.Instance, nullptr);
    if (!window) {
        BookshelfCreating = 0;
        return nullptr;
    }
    ProgramState.BookshelfWindow = window;
    GetWindowRect(window, &BookshelfViewState.rect);
    LoadBookshelfPackImages();
    LoadAlbumPackImages();
    if (OpenBookshelf(window, 1) <= 0) {
        DestroyWindow(window);
        BookshelfCreating = 0;
        return nullptr;
    }
    BookshelfCreating = 0;
    if (ProgramState.SlideShowAutoPlay)
        MoveWindow(window, 0, 0, 1, 1, FALSE);
    ShowWindow(window, SW_SHOW);
    char title[512];
    GetBookshelfTitle(title, sizeof(title));
    SetWindowTextA(window, title);
    UpdateWindow(window);
    PostStartUpJobs(window);
    return window;
}
