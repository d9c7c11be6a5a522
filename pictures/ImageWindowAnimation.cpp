// The image windows' animation worker, which advances animated pictures without blocking the UI,
// and the resources every image window shares.
#include "ImageWindow.h"
#include "ProgramState.h"
#include "Common.h"

enum { WORKER_SLEEP_MS = 10, STRIP_FRAME_MS = 20 };

static MyThreadRecord ImageWindowWorker;
static HBITMAP MultipagePanelBitmap;
static int WorkerPosition; // the window the next pass looks at
static HWND ClosedWindow;  // the window last told to close for its missing file

int InitImageWindowResources(void)
{
    if (MultipagePanelBitmap)
        return 1;
    MultipagePanelBitmap = GetBitmapFromRawDataRes(ProgramState.Instance, "MPIMGCPL");
    return MultipagePanelBitmap != nullptr;
}

void FreeImageWindowResources(void)
{
    if (MultipagePanelBitmap)
        DeleteObject(MultipagePanelBitmap);
    MultipagePanelBitmap = nullptr;
}

HBITMAP GetMultipagePanelBitmap(void)
{
    return MultipagePanelBitmap;
}

void SuspendImageWindowWorker(void)
{
    if (ImageWindowWorker.thread)
        SuspendMyThread(&ImageWindowWorker);
}

void ResumeImageWindowWorker(void)
{
    if (ImageWindowWorker.thread)
        ResumeMyThread(&ImageWindowWorker);
}

static int Interrupted(const MyThreadRecord* worker)
{
    return worker->stop || worker->pause > 0;
}

// Frames 1.. of a strip, 20 ms apart; a pause or stop ends it early.
static void DrawStripFrames(HWND window, const AnimationFrameRequest* request, int scrollX, int scrollY,
                            MyThreadRecord* worker)
{
    int w = request->frame.right, h = request->frame.bottom;
    int visibleW = request->visible.right, visibleH = request->visible.bottom;
    // the scroll position applies only where a frame is larger than the client area
    int x = w > visibleW ? scrollX : 0;
    int y = h > visibleH ? scrollY : 0;
    for (int k = 1; k < request->frameCount; k++) {
        Sleep(STRIP_FRAME_MS);
        if (Interrupted(worker))
            return;
        HDC dc = GetDC(window);
        if (!dc)
            return;
        DibBlt(dc, 0, 0, visibleW, visibleH, request->strip, x, k * h + y);
        ReleaseDC(window, dc);
    }
}

// One window per pass, in turn; a due frame is drawn, a window whose file is gone is closed.
static int ImageWindowAnimationThread(MyThreadRecord* worker)
{
    EnterCriticalSection(&worker->lock);
    int count = ImageWindowTable.count;
    if (count > 0) {
        if (WorkerPosition >= count)
            WorkerPosition = 0;
        ImageWindowRecord* record = &ImageWindowTable.records[WorkerPosition++];
        if (record->isAnimation && record->picture && IsItTheTimeToRedrawAnimation(record->picture)) {
            if (GetFileAttributesA(record->path) == INVALID_FILE_ATTRIBUTES) {
                if (record->hwnd != ClosedWindow) // once; the frame stays due until the window is gone
                    PostMessageA(record->hwnd, WM_CLOSE, 0, 0);
                ClosedWindow = record->hwnd;
            } else if (HDC dc = GetDC(record->hwnd)) {
                // the title is left to the UI thread: setting it here would wait for that thread
                AnimationFrameRequest request = {};
                DrawImageWindow(dc, record, 0, 0, &request);
                ReleaseDC(record->hwnd, dc);
                if (request.strip && request.frameCount > 1)
                    DrawStripFrames(record->hwnd, &request, record->scrollX, record->scrollY, worker);
                FreePtr(&request.strip);
            }
        }
    }
    LeaveCriticalSection(&worker->lock);
    // slept in steps: a pause asked for meanwhile (every paint asks one) is taken at once. The
    // clock counts, not the steps: where the system's timer is coarse one step is the whole sleep
    DWORD start = GetTickCount();
    while (GetTickCount() - start < (DWORD)WORKER_SLEEP_MS && !Interrupted(worker))
        Sleep(1);
    return 1;
}

void StartImageWindowWorker(void)
{
    if (!ImageWindowWorker.thread)
        CreateMyThread(&ImageWindowWorker, ImageWindowAnimationThread);
}

void StopImageWindowWorker(void)
{
    KillMyThread(&ImageWindowWorker);
    WorkerPosition = 0;
}
