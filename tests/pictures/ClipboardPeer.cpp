// A second program for the clipboard tests. "get FILE": writes the clipboard's CF_DIB into FILE.
// "put WIDTH HEIGHT SECONDS": places a 24-bit DIB whose pixel (x, y) is RGB(x, y, 0x5A) and keeps
// running for SECONDS, so that the test reads it from another process.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Get(const char* file)
{
    if (!OpenClipboard(nullptr))
        return 2;
    HANDLE data = GetClipboardData(CF_DIB);
    int rc = 3;
    if (data) {
        const void* p = GlobalLock(data);
        FILE* f = fopen(file, "wb");
        if (p && f) {
            fwrite(p, 1, GlobalSize(data), f);
            rc = 0;
        }
        if (f)
            fclose(f);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return rc;
}

static int Put(int width, int height, int seconds)
{
    int stride = (width * 3 + 3) & ~3;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + (size_t)stride * height);
    BITMAPINFOHEADER* info = (BITMAPINFOHEADER*)GlobalLock(h);
    memset(info, 0, sizeof *info);
    info->biSize = sizeof *info;
    info->biWidth = width;
    info->biHeight = height;
    info->biPlanes = 1;
    info->biBitCount = 24;
    unsigned char* bits = (unsigned char*)(info + 1);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            unsigned char* px = bits + (size_t)(height - 1 - y) * stride + x * 3;
            px[0] = 0x5A, px[1] = (unsigned char)y, px[2] = (unsigned char)x;
        }
    GlobalUnlock(h);
    if (!OpenClipboard(nullptr))
        return 2;
    EmptyClipboard();
    int ok = SetClipboardData(CF_DIB, h) != nullptr;
    CloseClipboard();
    printf("ready\n");
    fflush(stdout);
    DWORD end = GetTickCount() + seconds * 1000;
    while (GetTickCount() < end) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        Sleep(20);
    }
    return ok ? 0 : 3;
}

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "get") == 0)
        return Get(argv[2]);
    if (argc == 5 && strcmp(argv[1], "put") == 0)
        return Put(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    return 1;
}
