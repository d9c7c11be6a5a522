// Image window timings: open to first paint against COMMON's own decode, zoom and scroll redraws,
// and the memory one window holds. Run by hand under Wine: pictures_benchmark.exe [folder [n]];
// with n, only the JPEG is opened, n times.
#include <windows.h>
#include <psapi.h>
#include "ImageWindow.h"
#include "ImageZoom.h"
#include "Pictures.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <stdlib.h>
#include <string>

static double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

static void* NoiseDib(int width, int height)
{
    void* dib = CreateDib(width, height, 24, 0);
    if (!dib)
        return nullptr;
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
    uint8_t* bits = (uint8_t*)dib + h->biSize;
    size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    uint32_t seed = 12345;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width * 3; x++) {
            seed = seed * 1103515245u + 12345u;
            // smooth gradients with a little noise, like a photograph
            bits[(size_t)y * stride + x] = (uint8_t)((x / 3 + y) / 16 + (seed >> 28));
        }
    return dib;
}

static size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&pmc, sizeof(pmc));
    // Wine leaves PrivateUsage at 0; the page-file count is the same
    return pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage;
}

// The longest time the UI thread went without serving its 10 ms timer.
static double LastTick, LongestStall;
static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    double now = Now();
    if (now - LastTick > LongestStall)
        LongestStall = now - LastTick;
    LastTick = now;
}

// When the picture first showed on the screen (itself, or its smaller decode while it loads): a
// thread watches the middle of the image window for a colour that is neither the white of a
// picture still loading nor the black of the empty screen.
static volatile LONG Watching;
static double FirstPicturePainted;
static DWORD WINAPI WatchScreen(void*)
{
    HDC screen = GetDC(nullptr);
    while (Watching) {
        HWND window = FindWindowA(ProgramState.ClassNames[CLASS_IMAGE], nullptr);
        RECT r;
        if (window && IsWindowVisible(window) && GetClientRect(window, &r)) {
            POINT middle = { r.right / 2, r.bottom / 2 };
            ClientToScreen(window, &middle);
            COLORREF c = GetPixel(screen, middle.x, middle.y);
            if (c != CLR_INVALID && c != RGB(255, 255, 255) && c != RGB(0, 0, 0)) {
                FirstPicturePainted = Now();
                break;
            }
        }
        Sleep(1);
    }
    ReleaseDC(nullptr, screen);
    return 0;
}

// Opens the file and waits until the whole picture is painted; *first gets the time to the first
// paint that showed it.
static double OpenToFirstPaint(const char* path, HWND* window, double* first)
{
    UINT_PTR timer = SetTimer(nullptr, 0, 10, Tick);
    FirstPicturePainted = 0;
    Watching = 1;
    HANDLE watcher = CreateThread(nullptr, 0, WatchScreen, nullptr, 0, nullptr);
    double t = Now();
    LastTick = t;
    LongestStall = 0;
    *window = OpenPictureFileWindow(nullptr, path, -1, 0);
    if (*window)
        UpdateWindow(*window);
    double took = Now() - t;
    Tick(nullptr, 0, 0, 0);
    KillTimer(nullptr, timer);
    if (watcher) {
        // the watcher's last look may come a little after the whole picture
        WaitForSingleObject(watcher, 200);
        InterlockedExchange(&Watching, 0);
        WaitForSingleObject(watcher, INFINITE);
        CloseHandle(watcher);
    }
    *first = FirstPicturePainted ? FirstPicturePainted - t : -1;
    return took;
}

static void Measure(const char* label, const std::string& path)
{
    double t = Now();
    void* decoded = LoadDib(path.c_str());
    double decode = Now() - t;
    FreePtr(&decoded);
    // the decoder's smallest scale alone, the floor of the first picture
    SIZE eighth = { 1, 1 };
    t = Now();
    void* small = DibFromFile(path.c_str(), nullptr, &eighth);
    double smallDecode = Now() - t;
    FreePtr(&small);
    size_t before = PrivateBytes();
    HWND window;
    double first;
    double open = OpenToFirstPaint(path.c_str(), &window, &first);
    if (!window) {
        printf("%s: cannot open\n", label);
        return;
    }
    size_t held = PrivateBytes() - before;
    printf("%s: COMMON decode %.0f ms (at 1/8 %.0f ms, %.2f x), first picture on screen %.0f ms (%.2f x), "
           "whole picture painted %.0f ms (%.2f x), window holds %.1f MB, longest UI stall while opening %.0f ms\n",
           label, decode, smallDecode, smallDecode / decode, first, first / decode, open, open / decode,
           held / 1048576.0, LongestStall);
    ImageWindowRecord* record;
    for (int zoom : { 100, 0 }) {
        FindImageWindowRecord(window, &record);
        int fit;
        GetFitZoom(record, &fit);
        POINT centre = { 200, 150 };
        ZoomImageWindow(record, centre, ZOOM_SET, zoom ? zoom : fit, 0);
        FindImageWindowRecord(window, &record);
        t = Now();
        for (int i = 0; i < 10; i++) {
            ZoomImageWindow(record, centre, i % 2 ? ZOOM_OUT : ZOOM_IN, 1, 0);
        }
        double zoomStep = (Now() - t) / 10;
        t = Now();
        for (int i = 0; i < 10; i++)
            SendMessageA(window, WM_VSCROLL, i % 2 ? SB_LINEUP : SB_LINEDOWN, 0);
        double scrollStep = (Now() - t) / 10;
        // the smooth redraw that follows a step
        t = Now();
        SendMessageA(window, WM_TIMER, TIMER_QUALITY, 0);
        double quality = Now() - t;
        printf("  at %s: zoom step %.1f ms, scroll step %.1f ms, smooth redraw %.1f ms\n",
               zoom ? "100 %" : "fit", zoomStep, scrollStep, quality);
    }
    DestroyWindow(window);
}

int main(int argc, char** argv)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    if (argc > 1)
        lstrcpynA(folder, argv[1], MAX_PATH);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    lstrcpyA(ProgramState.ClassNames[CLASS_IMAGE], "PICBENCH_gazo");
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &ProgramState.WorkArea, 0);
    AllocateImageWindowTable();

    std::string jpeg = std::string(folder) + "\\bench-4000x3000.jpg";
    std::string png = std::string(folder) + "\\bench-20000x15000.png";
    void* dib = NoiseDib(4000, 3000);
    SaveImage(jpeg.c_str(), dib, IMAGE_FORMAT_JPEG, 30, (COLORREF)-1, 0);
    FreePtr(&dib);
    int rounds = argc > 2 ? atoi(argv[2]) : 0;
    for (int i = 0; i < rounds; i++)
        Measure("4000 x 3000 JPEG", jpeg);
    if (rounds > 0) {
        DeleteFileA(jpeg.c_str());
        FreeImageWindowTable();
        return 0;
    }
    Measure("4000 x 3000 JPEG", jpeg);
    dib = NoiseDib(20000, 15000);
    if (dib && SaveImage(png.c_str(), dib, IMAGE_FORMAT_PNG, 0, (COLORREF)-1, 0)) {
        FreePtr(&dib);
        Measure("20000 x 15000 PNG", png);
    } else {
        FreePtr(&dib);
        printf("20000 x 15000 PNG: cannot be made\n");
    }
    DeleteFileA(jpeg.c_str());
    DeleteFileA(png.c_str());
    FreeImageWindowTable();
    return 0;
}
