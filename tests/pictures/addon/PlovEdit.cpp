// A small editing add-on for the tests: it inverts the picture it is handed, or gives it back as it
// was when the picture's file name contains "same", or cancels when it contains "cancel".
#include <windows.h>
#include <stdint.h>
#include <string.h>

struct EditBlock {
    uint32_t picture;
    uint32_t path;
#ifdef _WIN64
    HGLOBAL pictureHandle;
    const char* pathPointer;
#endif
};

static HGLOBAL HandleOf(const EditBlock* b)
{
#ifdef _WIN64
    return b->pictureHandle;
#else
    return (HGLOBAL)(uintptr_t)b->picture;
#endif
}

static const char* PathOf(const EditBlock* b)
{
#ifdef _WIN64
    return b->pathPointer;
#else
    return (const char*)(uintptr_t)b->path;
#endif
}

extern "C" int WINAPI KickVestorinBrenza(EditBlock* block)
{
    const char* path = PathOf(block);
    if (strstr(path, "cancel"))
        return 0;
    if (strstr(path, "same"))
        return 1;
    HGLOBAL handle = HandleOf(block);
    BITMAPINFOHEADER* info = (BITMAPINFOHEADER*)GlobalLock(handle);
    if (!info)
        return 0;
    if (info->biBitCount == 24) {
        int stride = (info->biWidth * 3 + 3) & ~3;
        int rows = info->biHeight < 0 ? -info->biHeight : info->biHeight;
        unsigned char* bits = (unsigned char*)info + info->biSize;
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < info->biWidth * 3; x++)
                bits[y * stride + x] = (unsigned char)(255 - bits[y * stride + x]);
    }
    GlobalUnlock(handle);
    return 1;
}
