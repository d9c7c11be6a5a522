// The 3D page-flip renderer FLIP3D.DLL: loading it with its popup, and one turn over the spread.
#include <string.h>
#include "AlbumView.h"
#include "PageFlipLibrary.h"
#include "PageGeometry.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "MessageBoxes.h"
#include "StringIds.h"
#include "CommonFiles.h"

namespace {

// Plays a page turn in a topmost popup laid over the album's spread, drawn by a library loaded at
// run time. The popup handle doubles as the loaded flag, so a load that fails halfway is undone
// completely and leaves it null. RunPageFlip needs a successful load; it sizes the popup, lends
// the picture in the memory DC to the library, then moves and draws frame by frame. It returns 0
// on failure, 1 for a finished turn and 2 for an interrupted one.
const char kFlipClass[] = "D3DFlipWindowClass";

struct PageFlipBindingState {
    HWND popup; // null while not loaded
    HMODULE library;
    D3DPagerCreateProc create;
    D3DPagerDestroyProc destroy;
    D3DPagerDrawFrameProc drawFrame;
    D3DPagerFrameMoveProc frameMove;
    D3DPagerSetModelIDProc setModelId;
    D3DPagerStartFrameProc startFrame;
    D3DResizeWindowProc resize;
};
PageFlipBindingState Flip;

PageFlipFrameWatcher FrameWatcher;
void* FrameWatcherContext;

LRESULT CALLBACK FlipWindowProc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    // No quit message is posted, so destroying the popup does not end the thread's message loop.
    if (message == WM_DESTROY)
        return 0;
    return DefWindowProcA(window, message, wp, lp);
}

HWND CreateFlipPopup(void)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = FlipWindowProc;
    wc.hInstance = ProgramState.Instance;
    wc.lpszClassName = kFlipClass;
    WNDCLASSA known;
    // The class stays registered after an unload, so a later load must accept finding it already
    // known.
    if (!GetClassInfoA(ProgramState.Instance, kFlipClass, &known) && !RegisterClassA(&wc))
        return nullptr;
    return CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kFlipClass, "", WS_POPUP, 0, 0, 640, 480,
                           nullptr, nullptr, ProgramState.Instance, nullptr);
}

// The entry points in the order of the library's table; 0 when one is missing.
int BindFlipEntryPoints(HMODULE library)
{
    struct Entry {
        const char* name;
        FARPROC* slot;
    } entries[] = {
        { FLIP3D_CREATE_NAME, (FARPROC*)&Flip.create },
        { FLIP3D_DESTROY_NAME, (FARPROC*)&Flip.destroy },
        { FLIP3D_DRAW_FRAME_NAME, (FARPROC*)&Flip.drawFrame },
        { FLIP3D_FRAME_MOVE_NAME, (FARPROC*)&Flip.frameMove },
        { FLIP3D_SET_MODEL_NAME, (FARPROC*)&Flip.setModelId },
        { FLIP3D_START_FRAME_NAME, (FARPROC*)&Flip.startFrame },
        { FLIP3D_RESIZE_NAME, (FARPROC*)&Flip.resize },
    };
    // Slots filled before a missing name keep their addresses; the caller's unload clears them.
    for (const Entry& e : entries)
        if (!(*e.slot = GetProcAddress(library, e.name)))
            return 0;
    return 1;
}

// Stops at a waiting click, wheel turn or key press; the message stays queued.
int IsTurnInterrupted(void)
{
    // Each message gets its own one-value filter, because a single range from WM_KEYDOWN to
    // WM_MOUSEWHEEL would also stop at mere mouse moves.
    static const UINT stops[] = { WM_RBUTTONDOWN, WM_LBUTTONDOWN, WM_MOUSEWHEEL, WM_KEYDOWN };
    MSG msg;
    for (UINT m : stops)
        if (PeekMessageA(&msg, nullptr, m, m, PM_NOREMOVE))
            return 1;
    return 0;
}

} // namespace

int PagerModelIdOf(int modelSetting)
{
    // Settings 0, 1 and 2 become ids 1, 2 and 3, and setting 3 wraps to id 0.
    return modelSetting == 3 ? 0 : modelSetting + 1;
}

int PagerLiftOf(int modelSetting, int spreadHeight)
{
    // A spread 600 pixels high gets 100 pixels above and below for setting 3, and 60 for the
    // others.
    return modelSetting == 3 ? spreadHeight / 6 : spreadHeight / 10;
}

void FillPagerStartBlock(PagerStartBlock* block, int direction, int modelSetting, const RECT* flip, int x,
                         int y, int width, int height, HBITMAP newPicture)
{
    int lift = PagerLiftOf(modelSetting, height);
    memset(block, 0, sizeof(*block));
    block->direction = direction;
    block->modelId = PagerModelIdOf(modelSetting);
    block->flipLeft = flip->left;
    block->flipTop = flip->top;
    block->flipRight = flip->right;
    block->flipBottom = flip->bottom;
    // The page rectangle is relative to the popup, while the source rectangle is relative to the
    // picture. With a height of 600 and a lift of 60 the page spans rows 60 to 660 of a popup 720
    // high.
    block->pageLeft = 0;
    block->pageTop = lift;
    block->pageRight = width;
    block->pageBottom = lift + height;
    block->newBitmap = (uint32_t)(uintptr_t)newPicture;
    block->sourceLeft = x;
    block->sourceTop = y;
    block->sourceRight = x + width;
    block->sourceBottom = y + height;
}

void SetPageFlipFrameWatcher(PageFlipFrameWatcher watcher, void* context)
{
    FrameWatcher = watcher;
    FrameWatcherContext = context;
}

int IsPageFlipRendererLoaded(void)
{
    return Flip.popup != nullptr;
}

void UnloadPageFlipRenderer(int created)
{
    if (Flip.popup)
        DestroyWindow(Flip.popup);
    if (Flip.library) {
        // The destroy call belongs to a successful create, and must come before FreeLibrary
        // because its code goes away with the library.
        if (created && Flip.destroy)
            Flip.destroy();
        FreeLibrary(Flip.library);
    }
    memset(&Flip, 0, sizeof(Flip));
}

int LoadPageFlipRenderer(void)
{
    if (Flip.popup)
        return 1; // already ready: a second library reference and device would leak
    // A library that cannot be loaded fails silently; a failed popup, a missing entry point or a
    // failed device shows the message.
    int created = 0, silent = 0;
    Flip.popup = CreateFlipPopup();
    if (Flip.popup) {
        char path[MAX_PATH];
        lstrcpynA(path, ProgramState.InstallFolder, MAX_PATH);
        CatPath(path, FLIP3D_FILE_NAME);
        // By full path only: no other folder's FLIP3D.DLL is taken
        Flip.library = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        silent = !Flip.library;
    }
    if (Flip.library && BindFlipEntryPoints(Flip.library)) {
        // Kept apart from the resize result, so that a failed resize still destroys what create
        // made.
        created = Flip.create(ProgramState.Instance, Flip.popup) == PAGER_OK;
        if (created && Flip.resize(640, 480) == PAGER_OK)
            return 1;
    }
    UnloadPageFlipRenderer(created);
    if (!silent)
        ShowInformation(GetFocus(), IDS_NO_DIRECTX8);
    return 0;
}

int RunPageFlip(HDC memoryDc, AlbumRecord* album, int direction)
{
    if (!Flip.popup || !memoryDc || !album || !album->window || !IsWindow(album->window) ||
        IsIconic(album->window))
        return 0;
    int w = GetSpreadWidth(album), h = GetSpreadHeight(album);
    int x = GetSpreadLeft(album), y = GetSpreadTop(album);
    if (w <= 0 || h <= 0)
        return 0;
    int setting = ProgramOptions.Type3d;
    int lift = PagerLiftOf(setting, h);
    RECT window;
    if (!GetWindowRect(album->window, &window))
        return 0;
    // Screen coordinates, with the lift added both above and below the spread.
    RECT flip = { window.left + x, window.top + y - lift, window.left + x + w, window.top + y + h + lift };
    int fw = flip.right - flip.left, fh = flip.bottom - flip.top;
    MoveWindow(Flip.popup, flip.left, flip.top, fw, fh, TRUE);
    if (Flip.resize(fw, fh) != PAGER_OK)
        return 0;
    HBITMAP stand = CreateBitmap(1, 1, 1, 1, nullptr);
    if (!stand)
        return 0;
    // GDI lets a bitmap be selected into one DC at a time, so a 1 x 1 bitmap takes its place while
    // the library uses the picture.
    HBITMAP kept = (HBITMAP)SelectObject(memoryDc, stand);
    if (!kept) {
        DeleteObject(stand);
        return 0;
    }
    PagerStartBlock block;
    FillPagerStartBlock(&block, direction < 0 ? -1 : 1, setting, &flip, x, y, w, h, kept);
    ShowWindow(Flip.popup, SW_SHOWNOACTIVATE);
    int result = 0;
    if (Flip.startFrame(&block) == PAGER_OK) {
        int frames = ProgramOptions.AnimateCnt;
        result = 1;
        for (int i = 0; i < frames; i++) {
            // The percentage starts at 0 and stops short of 100: 20 frames give 0, 5 and so on up
            // to 95. A count of zero draws nothing and still returns 1.
            float percent = (float)(i * 100) / (float)frames;
            if (Flip.frameMove(percent) != PAGER_OK || Flip.drawFrame() != PAGER_OK) {
                result = 0;
                break;
            }
            if (FrameWatcher)
                FrameWatcher(FrameWatcherContext, percent);
            // Tested after drawing, so even an interrupted turn has shown at least one frame.
            if (IsTurnInterrupted()) {
                result = 2;
                break;
            }
        }
    }
    SelectObject(memoryDc, kept);
    DeleteObject(stand);
    ShowWindow(Flip.popup, SW_HIDE);
    return result;
}
