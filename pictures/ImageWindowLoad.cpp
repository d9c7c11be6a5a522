// Loading the picture of an image window off the UI thread when it is large.
#include <windows.h>
#include "ImageWindow.h"
#include "ImageWindowLoad.h"
#include "Common.h"

struct PictureLoadJob {
    char path[MAX_PATH];
    void* picture;
    int isAnimation;
};

static DWORD WINAPI PictureLoadThread(void* arg)
{
    PictureLoadJob* job = (PictureLoadJob*)arg;
    job->picture = DibFromFile(job->path, &job->isAnimation, nullptr);
    return 0;
}

static int IsLargePicture(const char* path)
{
    SIZE size;
    if (!GetImageSize(path, &size))
        return 0;
    return (long long)size.cx * size.cy > LARGE_PICTURE_PIXELS;
}

// Serves this thread's messages until the worker ends.
static void WaitServingMessages(HANDLE thread)
{
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT);
        if (r != WAIT_OBJECT_0 + 1)
            return;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                WaitForSingleObject(thread, INFINITE);
                PostQuitMessage((int)msg.wParam);
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

void* LoadImageWindowPicture(const char* path, int* isAnimation)
{
    *isAnimation = 0;
    if (!IsLargePicture(path))
        return DibFromFile(path, isAnimation, nullptr);
    PictureLoadJob* job = (PictureLoadJob*)AllocPtr(sizeof(PictureLoadJob));
    if (!job)
        return nullptr;
    lstrcpynA(job->path, path, MAX_PATH);
    HANDLE thread = CreateThread(nullptr, 0, PictureLoadThread, job, 0, nullptr);
    if (!thread) {
        PictureLoadThread(job);
    } else {
        WaitServingMessages(thread);
        CloseHandle(thread);
    }
    void* picture = job->picture;
    *isAnimation = job->isAnimation;
    FreePtr(&job);
    return picture;
}
