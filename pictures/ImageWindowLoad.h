// Loading the picture of an image window; large pictures are decoded on a worker thread.
#pragma once
#include <windows.h>

struct PictureLoadJob;

// The picture of a file (DIB or animation block, owned by the caller) or null. While a large
// picture decodes, this thread keeps serving its messages.
void* LoadImageWindowPicture(const char* path, int* isAnimation);

// A decode of the file started on a worker thread, or null when none could start; withIcon
// also fits the picture to the icon size there.
PictureLoadJob* StartPictureLoad(const char* path, int withIcon);
// The decode at the smallest scale of a still JPEG of more than fromPixels and at most toPixels
// pixels; the worker looks at the file itself, so this starts before any look at it. Null when
// none could start; a job whose file is not such a JPEG ends with no picture.
PictureLoadJob* StartPreviewPictureLoad(const char* path, long long fromPixels, long long toPixels);
// Asks the worker to scale this part of the picture to width x height without smoothing as
// soon as it is decoded (ignored when it is already past that point).
void RequestPictureLoadView(PictureLoadJob* job, const RECT* part, int width, int height);

// Whether the worker is done, so that FinishPictureLoad will not wait.
int IsPictureLoadDone(const PictureLoadJob* job);

// What a job made besides the picture, the caller's.
struct PictureLoadExtras {
    void* iconPicture; // the picture fitted to the icon size, or null
    void* view;        // the part asked for, scaled, or null
    RECT part;
    int width, height;
};
// Waits for the job serving this thread's messages; the picture (the caller's) or null, and
// with extras what else it made. The job is gone afterwards.
void* FinishPictureLoad(PictureLoadJob* job, int* isAnimation, PictureLoadExtras* extras);
