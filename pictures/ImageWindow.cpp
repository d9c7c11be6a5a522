// The image window: class, opening a file, creation, destruction and the message table.
#include "ImageWindow.h"
#include "AlbumAnimation.h"
#include "ImageWindowLoad.h"
#include "ImageZoom.h"
#include "ScopeWindow.h"
#include "PicturesStringIds.h"
#include "StringIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include "Menus.h"
#include "AppMessages.h"
#include "DragOut.h"
#include "Common.h"
#include <string.h>

// What OpenPictureFileWindow hands to WM_CREATE.
struct PendingImageWindowOpenRecord {
    char path[MAX_PATH];
    int albumSlot;
    int itemIndex;
    void* picture;
    int isAnimation;
    int standIn; // picture stands in for one that still decodes
};
static PendingImageWindowOpenRecord PendingImageWindowOpen;
static int DestroyRunning;
static int OpenRunning;

extern const WindowMessageTable ImageWindowMessages;

static LRESULT CALLBACK ImageWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchMainWindowMessage(&ImageWindowMessages, hwnd, msg, wp, lp);
}

int RegisterImageWindowClass(void)
{
    WNDCLASSA existing;
    if (GetClassInfoA(ProgramState.Instance, ProgramState.ClassNames[CLASS_IMAGE], &existing))
        return 1;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ImageWindowProc;
    wc.hInstance = ProgramState.Instance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.hIcon = LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
    wc.lpszClassName = ProgramState.ClassNames[CLASS_IMAGE];
    return RegisterClassA(&wc) != 0;
}

static void WorkAreaOf(RECT* work)
{
    *work = ProgramState.WorkArea;
    if (work->right <= work->left || work->bottom <= work->top)
        SystemParametersInfoA(SPI_GETWORKAREA, 0, work, 0);
}

void SetImageWindowIcon(HWND window, const void* picture, int isAnimation)
{
    HICON old = (HICON)SendMessageA(window, WM_GETICON, ICON_BIG, 0);
    void* frame = nullptr;
    if (isAnimation)
        GetDibFromAnimation((void*)picture, &frame, nullptr, nullptr, 1, 0, 0xFFFFFF, nullptr);
    HICON icon = CreateIconFromDib(isAnimation ? frame : picture);
    FreePtr(&frame);
    if (icon)
        SendMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)icon);
    if (old && icon)
        DestroyIcon(old);
}

int StartZoomOfImageWindow(const ImageWindowRecord* record)
{
    SIZE shown;
    GetShownPictureSize(record, &shown);
    RECT work;
    WorkAreaOf(&work);
    int extraX = record->frameless ? 0 : 2 * GetSystemMetrics(SM_CXFRAME);
    int extraY = record->frameless ? 0 : 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    return ChooseStartZoom(shown.cx, shown.cy, extraX, extraY, work.right - work.left,
                           work.bottom - work.top);
}

static LRESULT OnImageWindowCreate(HWND hwnd, UINT, WPARAM, LPARAM lp)
{
    const CREATESTRUCTA* create = (const CREATESTRUCTA*)lp;
    ImageWindowRecord record = {};
    record.hwnd = hwnd;
    lstrcpynA(record.path, PendingImageWindowOpen.path, MAX_PATH);
    PendingImageWindowOpen.path[0] = 0;
    record.picture = PendingImageWindowOpen.picture;
    PendingImageWindowOpen.picture = nullptr;
    record.isAnimation = PendingImageWindowOpen.isAnimation;
    record.pictureLoading = PendingImageWindowOpen.standIn;
    if (!record.picture)
        return -1;
    record.pageCount = record.isAnimation ? 1 : GetTotalPageNum(record.path);
    if (record.pageCount < 1)
        record.pageCount = 1;
    if (!record.pictureLoading)
        SetImageWindowIcon(hwnd, record.picture, record.isAnimation);
    record.zoom = 100;
    record.frameless = (create->style & WS_POPUP) != 0;
    record.formatCode = IsImage(record.path);
    record.albumSlot = PendingImageWindowOpen.albumSlot;
    record.itemIndex = PendingImageWindowOpen.itemIndex;
    record.clickDirection = 1;
    if (!AllocateOverlays(&record)) {
        FreePtr(&record.picture);
        ShowError(nullptr, IDS_OUT_OF_MEMORY);
        return -1;
    }
    SuspendImageWindowWorker();
    int appended = AppendImageWindowRecord(&record);
    ResumeImageWindowWorker();
    if (!appended) {
        FreePtr(&record.picture);
        FreePtr(&record.overlays);
        ShowError(nullptr, IDS_OUT_OF_MEMORY);
        return -1;
    }
    ImageWindowRecord* r;
    FindImageWindowRecord(hwnd, &r);
    r->zoom = StartZoomOfImageWindow(r);
    SIZE zoomed;
    GetZoomedPictureSize(r, &zoomed);
    FitImageWindowToPicture(r, &zoomed, ProgramOptions.CntrScrn);
    FindImageWindowRecord(hwnd, &r);
    if (r->pageCount > 1)
        CreateMultipagePanel(r);
    if (r->isAnimation)
        ResetJpegAnimationCount(r->picture, 1);
    // titled while hidden: a title set on the shown window costs a redraw of its caption
    char title[MAX_PATH + 160];
    FormatImageWindowTitle(r, title, sizeof(title));
    SetWindowTextA(hwnd, title);
    return 0;
}

static LRESULT OnImageWindowDestroy(HWND hwnd, UINT, WPARAM, LPARAM)
{
    if (DestroyRunning)
        return 0;
    DestroyRunning = 1;
    ImageWindowRecord* record;
    if (FindImageWindowRecord(hwnd, &record)) {
        KillTimer(hwnd, TIMER_FILEWATCH);
        KillTimer(hwnd, TIMER_QUALITY);
        // the album animation's file goes with the window, uncopied
        SuspendImageWindowWorker();
        ReleaseAlbumAnimationFile(record);
        ResumeImageWindowWorker();
        CommitImageWindowEdits(hwnd, record, 0);
        FindImageWindowRecord(hwnd, &record);
        SuspendImageWindowWorker();
        ClearOverlayPictures(record, 1);
        if (GetScopeTarget() == record)
            UpdateScopeWindow(nullptr);
        FreePtr(&record->picture);
        FreePtr(&record->loadingPreview);
        FreePtr(&record->scopeThumbnail);
        FreePtr(&record->previousPicture);
        FreePtr(&record->displayDib);
        DestroyMultipagePanel(record);
        HICON icon = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0);
        RemoveImageWindowRecord(hwnd);
        ResumeImageWindowWorker();
        if (icon)
            DestroyIcon(icon);
    }
    DestroyRunning = 0;
    return 0;
}

static LRESULT OnImageWindowSetFocus(HWND hwnd, UINT, WPARAM, LPARAM)
{
    ImageWindowRecord* record;
    if (FindImageWindowRecord(hwnd, &record))
        ShowMultipagePanelOnTop(record);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

static LRESULT OnImageWindowKillFocus(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

static LRESULT OnImageWindowPosChanging(HWND hwnd, UINT, WPARAM, LPARAM lp)
{
    // A disabled window (modal state) keeps its place in the Z order
    if (!IsWindowEnabled(hwnd))
        ((WINDOWPOS*)lp)->flags |= SWP_NOZORDER;
    return 0;
}

// The page panel is owned by the window and must stay above it whenever the window is restacked.
static LRESULT OnImageWindowPosChanged(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    const WINDOWPOS* pos = (const WINDOWPOS*)lp;
    ImageWindowRecord* record;
    if (!(pos->flags & SWP_NOZORDER) && FindImageWindowRecord(hwnd, &record))
        RaiseMultipagePanel(record);
    return DefWindowProcA(hwnd, msg, wp, lp); // WM_SIZE and WM_MOVE come from here
}

static LRESULT OnImageWindowGetMinMaxInfo(HWND, UINT, WPARAM, LPARAM lp)
{
    MINMAXINFO* info = (MINMAXINFO*)lp;
    info->ptMinTrackSize.x = 128;
    info->ptMinTrackSize.y = 128;
    return 0;
}

static LRESULT OnImageWindowPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    ImageWindowRecord* record;
    if (!GetUpdateRect(hwnd, nullptr, FALSE))
        return 0;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // the worker draws animations only: a still picture is painted without waiting for it to pause
    int found = FindImageWindowRecord(hwnd, &record), animation = found && record->isAnimation;
    if (animation)
        SuspendImageWindowWorker();
    if (found)
        DrawImageWindow(dc, record, 1);
    if (animation)
        ResumeImageWindowWorker();
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnImageWindowTimer(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(hwnd, &record))
        return 0;
    if (wp == TIMER_QUALITY) {
        KillQualityTimer(record);
        FreePtr(&record->displayDib);
        RedrawImageWindow(record, 1);
    } else if (wp == TIMER_FILEWATCH) {
        KillTimer(hwnd, TIMER_FILEWATCH);
        record->fileWatchTimer = 0;
        Sleep(10);
        if (GetFileAttributesA(record->path) == INVALID_FILE_ATTRIBUTES)
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
    }
    return 0;
}

HWND OpenPictureFileWindow(HWND owner, const char* path, int albumSlot, int itemIndex)
{
    return CreateImageWindow(owner, path, albumSlot, itemIndex, 0);
}

// A large still JPEG or PNG decodes on a worker while its window is made and shown over a
// stand-in of the picture's size (up to STAND_IN_PIXELS): painted white, or for a JPEG from
// the file decoded at the decoder's smallest scale by a second worker (*preview, started by
// the caller before anything else with StartLoadingPreview; moved to *unused when it is of no
// use). The job, with the stand-in or, when none can be had, without it.
enum { STAND_IN_PIXELS = 32 * 1024 * 1024 };
static PictureLoadJob* StartLoadingPreview(const char* path)
{
    return StartPreviewPictureLoad(path, LARGE_PICTURE_PIXELS, STAND_IN_PIXELS);
}

static PictureLoadJob* StartEarlyWindowLoad(const char* path, void** standIn, PictureLoadJob** preview,
                                            PictureLoadJob** unused)
{
    *standIn = nullptr;
    ImageParam param;
    long long pixels = GetImageParam(path, &param) ? (long long)param.width * param.height : 0;
    PictureLoadJob* job = nullptr;
    if ((param.format == IMAGE_FORMAT_JPEG || param.format == IMAGE_FORMAT_EXIFJPEG ||
         param.format == IMAGE_FORMAT_PNG) && pixels > LARGE_PICTURE_PIXELS)
        job = StartPictureLoad(path, 1);
    if (job && pixels <= STAND_IN_PIXELS)
        *standIn = CreateDib(param.width, param.height, 24, 0); // black costs no fill
    if (!*standIn || param.format == IMAGE_FORMAT_PNG) {
        *unused = *preview;
        *preview = nullptr;
    }
    return job;
}

// Waits for the job (serving this thread's messages) and frees what it made.
static void DiscardPictureLoad(PictureLoadJob* job)
{
    int isAnimation;
    void* late = job ? FinishPictureLoad(job, &isAnimation, nullptr) : nullptr;
    FreePtr(&late);
}

// A job of no use, ended when the open ends: by then its worker has long seen that the file is
// not for it, and it lets go of the file before the open returns.
struct UnusedPictureLoad {
    PictureLoadJob* job = nullptr;
    ~UnusedPictureLoad() { DiscardPictureLoad(job); }
};

// The smaller decode, once it is there, drawn in the window while the picture still decodes.
static void ShowLoadingPreview(HWND window, PictureLoadJob* job)
{
    int isAnimation;
    void* preview = FinishPictureLoad(job, &isAnimation, nullptr);
    ImageWindowRecord* record;
    SIZE full, small;
    if (!preview || !IsWindow(window) || !FindImageWindowRecord(window, &record) || !record->pictureLoading ||
        !GetDibSize(record->picture, &full) || !GetDibSize(preview, &small) || small.cx >= full.cx ||
        small.cy >= full.cy) {
        FreePtr(&preview);
        // a first paint left for the smaller decode is made now
        if (IsWindow(window) && IsWindowVisible(window))
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return;
    }
    FreePtr(&record->loadingPreview);
    record->loadingPreview = preview;
    // painted, not drawn through GetDC: the end of a paint puts it on the screen at once
    if (IsWindowVisible(window))
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Puts the decoded picture in place of the stand-in and draws it; 0 when the window is gone
// or the picture could not be had.
static int TakeEarlyWindowPicture(HWND window, PictureLoadJob* job, const void* standIn)
{
    int isAnimation;
    // the worker may scale the part the window shows right after decoding
    ImageWindowRecord* record;
    RECT part;
    int width, height;
    if (FindImageWindowRecord(window, &record) && GetDisplayPart(record, &part, &width, &height))
        RequestPictureLoadView(job, &part, width, height);
    PictureLoadExtras extras;
    void* picture = FinishPictureLoad(job, &isAnimation, &extras);
    void* iconPicture = extras.iconPicture;
    if (IsWindow(window) && FindImageWindowRecord(window, &record) && record->picture != standIn) {
        // something put a picture of its own in the stand-in's place meanwhile: that one stays
        record->pictureLoading = 0;
        FreePtr(&record->loadingPreview);
        FreePtr(&picture);
        FreePtr(&iconPicture);
        FreePtr(&extras.view);
        InvalidateRect(window, nullptr, FALSE);
        return 1;
    }
    SIZE now = {}, made = {};
    if (!picture || isAnimation || !IsWindow(window) || !FindImageWindowRecord(window, &record) ||
        !GetDibSize(picture, &made) || !GetDibSize(record->picture, &now) || now.cx != made.cx ||
        now.cy != made.cy) {
        FreePtr(&picture);
        FreePtr(&iconPicture);
        FreePtr(&extras.view);
        return 0;
    }
    FreePtr(&record->picture);
    record->picture = picture;
    record->pictureLoading = 0;
    FreePtr(&record->loadingPreview);
    FreePtr(&record->displayDib);
    FreePtr(&record->scopeThumbnail);
    // drawn at once without smoothing; the smooth one follows with the quality timer
    KillQualityTimer(record);
    if (extras.view)
        OfferDisplayDib(record, extras.view, &extras.part, extras.width, extras.height, 1);
    record->fastRedraw = 1;
    RedrawImageWindow(record, 1);
    record->fastRedraw = 0;
    OfferDisplayDib(record, nullptr, &extras.part, 0, 0, 1); // not kept past this redraw
    StartQualityTimer(record);
    // the icon from the picture the worker fitted to the icon size, posted: the window had none
    if (HICON icon = CreateIconFromDib(iconPicture ? iconPicture : picture))
        PostMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)icon);
    FreePtr(&iconPicture);
    return 1;
}

HWND CreateImageWindow(HWND owner, const char* path, int albumSlot, int itemIndex, int frameless)
{
    HWND shown = FindImageWindowOfFile(path);
    if (shown) {
        if (IsIconic(shown))
            ShowWindow(shown, SW_RESTORE);
        BringWindowToTop(shown);
        SetForegroundWindow(shown);
        return shown;
    }
    // A second open while a large picture decodes waits for the first
    if (OpenRunning)
        return nullptr;
    OpenRunning = 1;
    // the decodes start before anything else, the smaller one first: the first paint waits for it
    PictureLoadJob* preview = StartLoadingPreview(path);
    UnusedPictureLoad unused;
    int isAnimation = 0;
    void* picture = nullptr;
    PictureLoadJob* job = StartEarlyWindowLoad(path, &picture, &preview, &unused.job);
    int resources = InitImageWindowResources();
    if (!resources || !RegisterImageWindowClass()) {
        FreePtr(&picture);
        DiscardPictureLoad(job);
        DiscardPictureLoad(preview);
        OpenRunning = 0;
        if (!resources)
            ShowError(owner, IDS_RESOURCE_LOAD_FAILED);
        return nullptr;
    }
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    if (job && !picture) {
        picture = FinishPictureLoad(job, &isAnimation, nullptr);
        job = nullptr;
    } else if (!job) {
        picture = LoadImageWindowPicture(path, &isAnimation);
    }
    SetCursor(cursor);
    if (!picture) {
        OpenRunning = 0;
        ShowError(owner, IDS_CANNOT_SHOW_PICTURE);
        return nullptr;
    }
    lstrcpynA(PendingImageWindowOpen.path, path, MAX_PATH);
    PendingImageWindowOpen.albumSlot = albumSlot;
    PendingImageWindowOpen.itemIndex = itemIndex;
    PendingImageWindowOpen.picture = picture;
    PendingImageWindowOpen.isAnimation = isAnimation;
    PendingImageWindowOpen.standIn = job != nullptr;
    // made without scroll bars: a picture that needs them gets them when it is fitted, and one that
    // fits spares the window their removal
    DWORD style = frameless ? WS_POPUP : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    DWORD exStyle = ProgramState.ViewerMode ? 0 : WS_EX_ACCEPTFILES;
    HWND window = CreateWindowExA(exStyle, ProgramState.ClassNames[CLASS_IMAGE], "", style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  ProgramState.Instance, nullptr);
    // A creation that failed before taking the picture leaves it here
    FreePtr(&PendingImageWindowOpen.picture);
    PendingImageWindowOpen.path[0] = 0;
    PendingImageWindowOpen.standIn = 0;
    if (!window) {
        DiscardPictureLoad(job);
        DiscardPictureLoad(preview);
        OpenRunning = 0;
        return nullptr;
    }
    // the smaller decode, when it is done by now, goes into the first paint; else it is shown
    // as soon as it comes
    if (preview && IsPictureLoadDone(preview)) {
        ShowLoadingPreview(window, preview);
        preview = nullptr;
    }
    ShowWindow(window, SW_SHOW);
    BringWindowToTop(window);
    // one more look just before the first paint: showing the window took a while. When the
    // smaller decode is still on its way, the first paint waits for it instead of painting white
    if (preview && IsPictureLoadDone(preview)) {
        ShowLoadingPreview(window, preview);
        preview = nullptr;
    } else if (preview) {
        ValidateRect(window, nullptr);
    }
    UpdateWindow(window);
    if (preview)
        ShowLoadingPreview(window, preview);
    if (job && !TakeEarlyWindowPicture(window, job, picture)) {
        int gone = !IsWindow(window);
        if (!gone)
            DestroyWindow(window);
        OpenRunning = 0;
        // closed by the user while it decoded: nothing to tell
        if (!gone)
            ShowError(owner, IDS_CANNOT_SHOW_PICTURE);
        return nullptr;
    }
    OpenRunning = 0;
    // the window's first showing lays it over the panel made at its creation
    ImageWindowRecord* record;
    if (FindImageWindowRecord(window, &record))
        ShowMultipagePanelOnTop(record);
    StartImageWindowWorker();
    return window;
}

static const WindowMessageEntry ImageWindowEntries[] = {
    { WM_CREATE, OnImageWindowCreate },
    { WM_SETFOCUS, OnImageWindowSetFocus },
    { WM_KILLFOCUS, OnImageWindowKillFocus },
    { WM_WINDOWPOSCHANGING, OnImageWindowPosChanging },
    { WM_WINDOWPOSCHANGED, OnImageWindowPosChanged },
    { WM_SIZE, OnImageWindowSize },
    { WM_GETMINMAXINFO, OnImageWindowGetMinMaxInfo },
    { WM_PAINT, OnImageWindowPaint },
    { WM_LBUTTONDOWN, OnImageWindowLButtonDown },
    { WM_RBUTTONDOWN, OnImageWindowRButtonDown },
    { WM_CONTEXTMENU, OnImageWindowContextMenu },
    { WM_MEASUREITEM, OnMeasureMenuItem },
    { WM_DRAWITEM, OnDrawMenuItem },
    { WM_MOUSEMOVE, OnImageWindowMouseMove },
    { WM_MOUSEWHEEL, OnImageWindowMouseWheel },
    { WM_KEYDOWN, OnImageWindowKeyDownMessage },
    { WM_KEYUP, OnImageWindowKeyUp },
    { WM_TIMER, OnImageWindowTimer },
    { WM_HSCROLL, OnImageWindowScroll },
    { WM_VSCROLL, OnImageWindowScroll },
    { UM_RENDERDRAGDATA, OnRenderDragData },
    { WM_COMMAND, OnImageWindowCommand },
    { WM_DROPFILES, OnImageWindowDropFiles },
    { WM_CLOSE, OnImageWindowClose },
    { WM_DESTROY, OnImageWindowDestroy },
};
WINDOW_MESSAGE_TABLE(ImageWindowMessages, ImageWindowEntries);
