// Loading the picture of an image window; large pictures are decoded on a worker thread.
#pragma once

// The picture of a file (DIB or animation block, owned by the caller) or null. While a large
// picture decodes, this thread keeps serving its messages.
void* LoadImageWindowPicture(const char* path, int* isAnimation);
