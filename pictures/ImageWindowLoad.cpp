// Loading the picture of an image window off the UI thread when it is large.
#include <windows.h>
#include "ImageWindow.h"
#include "ImageWindowLoad.h"
#include "Common.h"
#include "CommonPictureBlocks.h"

struct PictureLoadJob {
    char path[MAX_PATH];
    void* picture;
    int isAnimation;
    int withIcon;
    SIZE hint; // 0 x 0: full size
    void* iconPicture; // the picture fitted to the icon size, when asked for
    // the view: 0 none asked, 1 asked, 2 taken by the worker, 3 the worker went past
    volatile LONG viewState;
    RECT part;
    int width, height;
    void* view;
    HANDLE done; // set when the worker's work is done
    // a preview decodes only a still JPEG of more than fromPixels and at most toPixels
    int previewOnly;
    long long fromPixels, toPixels;
    volatile LONG holders; // the caller and the worker: the last one to let go frees the job
};

static void ReleasePictureLoadJob(PictureLoadJob* job)
{
    if (InterlockedDecrement(&job->holders) != 0)
        return;
    FreePtr(&job->picture);
    FreePtr(&job->iconPicture);
    FreePtr(&job->view);
    CloseHandle(job->done);
    FreePtr(&job);
}

// Whether the file is a still JPEG the preview is asked for.
static int IsPreviewedPicture(const PictureLoadJob* job)
{
    ImageParam param;
    if (!GetImageParam(job->path, &param) ||
        (param.format != IMAGE_FORMAT_JPEG && param.format != IMAGE_FORMAT_EXIFJPEG))
        return 0;
    long long pixels = (long long)param.width * param.height;
    return pixels > job->fromPixels && pixels <= job->toPixels;
}

static DWORD WINAPI PictureLoadThread(void* arg)
{
    PictureLoadJob* job = (PictureLoadJob*)arg;
    if (job->previewOnly && !IsPreviewedPicture(job))
        job->picture = nullptr;
    else
        job->picture = job->hint.cx > 0 ? DibFromFile(job->path, nullptr, &job->hint)
                                        : DibFromFile(job->path, &job->isAnimation, nullptr);
    if (InterlockedCompareExchange(&job->viewState, 3, 0) == 1 && job->picture && !job->isAnimation)
        job->view = GetModifyedDibPart(job->picture, &job->part, job->width, job->height, 0);
    SIZE size;
    if (job->withIcon && job->picture && !job->isAnimation && GetDibSize(job->picture, &size)) {
        RECT all = { 0, 0, size.cx, size.cy }, fit = all;
        int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
        if (GetJustifyedRect(&fit, cx > 0 ? cx : 32, cy > 0 ? cy : 32, 1))
            job->iconPicture = GetModifyedDibPart(job->picture, &all, fit.right, fit.bottom, 1);
    }
    SetEvent(job->done);
    ReleasePictureLoadJob(job);
    return 0;
}

static int IsLargePicture(const char* path)
{
    SIZE size;
    if (!GetImageSize(path, &size))
        return 0;
    return (long long)size.cx * size.cy > LARGE_PICTURE_PIXELS;
}

// Serves this thread's messages until the object is signalled.
static void WaitServingMessages(HANDLE object)
{
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, &object, FALSE, INFINITE, QS_ALLINPUT);
        if (r != WAIT_OBJECT_0 + 1)
            return;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                WaitForSingleObject(object, INFINITE);
                PostQuitMessage((int)msg.wParam);
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

// Run by the process's thread pool: a thread that served an earlier job starts this one at once,
// where a new thread would take a while to start and to end.
static PictureLoadJob* StartJob(PictureLoadJob* job)
{
    job->holders = 2;
    job->done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!job->done || !QueueUserWorkItem(PictureLoadThread, job, WT_EXECUTELONGFUNCTION)) {
        if (job->done)
            CloseHandle(job->done);
        FreePtr(&job);
    }
    return job;
}

PictureLoadJob* StartPictureLoad(const char* path, int withIcon)
{
    PictureLoadJob* job = (PictureLoadJob*)AllocPtr(sizeof(PictureLoadJob));
    if (!job)
        return nullptr;
    lstrcpynA(job->path, path, MAX_PATH);
    job->withIcon = withIcon;
    return StartJob(job);
}

PictureLoadJob* StartPreviewPictureLoad(const char* path, long long fromPixels, long long toPixels)
{
    PictureLoadJob* job = (PictureLoadJob*)AllocPtr(sizeof(PictureLoadJob));
    if (!job)
        return nullptr;
    lstrcpynA(job->path, path, MAX_PATH);
    job->hint = SIZE{ 1, 1 };
    job->previewOnly = 1;
    job->fromPixels = fromPixels;
    job->toPixels = toPixels;
    return StartJob(job);
}

void RequestPictureLoadView(PictureLoadJob* job, const RECT* part, int width, int height)
{
    if (!job || job->viewState != 0)
        return;
    job->part = *part;
    job->width = width;
    job->height = height;
    InterlockedCompareExchange(&job->viewState, 1, 0);
}

int IsPictureLoadDone(const PictureLoadJob* job)
{
    return job && WaitForSingleObject(job->done, 0) == WAIT_OBJECT_0;
}

void* FinishPictureLoad(PictureLoadJob* job, int* isAnimation, PictureLoadExtras* extras)
{
    *isAnimation = 0;
    if (extras)
        *extras = PictureLoadExtras{};
    if (!job)
        return nullptr;
    // a worker already done is not waited for: the wait would first serve what is queued
    if (WaitForSingleObject(job->done, 0) != WAIT_OBJECT_0)
        WaitServingMessages(job->done);
    void* picture = job->picture;
    job->picture = nullptr;
    *isAnimation = job->isAnimation;
    if (extras) {
        extras->iconPicture = job->iconPicture;
        extras->view = job->view;
        job->iconPicture = job->view = nullptr;
        extras->part = job->part;
        extras->width = job->width;
        extras->height = job->height;
    }
    ReleasePictureLoadJob(job);
    return picture;
}

void* LoadImageWindowPicture(const char* path, int* isAnimation)
{
    *isAnimation = 0;
    if (!IsLargePicture(path))
        return DibFromFile(path, isAnimation, nullptr);
    PictureLoadJob* job = StartPictureLoad(path, 0);
    if (!job)
        return DibFromFile(path, isAnimation, nullptr);
    return FinishPictureLoad(job, isAnimation, nullptr);
}
