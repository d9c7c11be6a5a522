// Loading the picture of an image window; large pictures are decoded on a worker thread.
#pragma once

struct PictureLoadJob;

// The picture of a file (DIB or animation block, owned by the caller) or null. While a large
// picture decodes, this thread keeps serving its messages.
void* LoadImageWindowPicture(const char* path, int* isAnimation);

// A decode of the file started on a worker thread, or null when none could start; withIcon
// also fits the picture to the icon size there.
PictureLoadJob* StartPictureLoad(const char* path, int withIcon);
// Waits for the job serving this thread's messages; the picture (the caller's) or null, and
// the icon-sized picture when asked for (the caller's; iconPicture may be null). The job is
// gone afterwards.
void* FinishPictureLoad(PictureLoadJob* job, int* isAnimation, void** iconPicture);
