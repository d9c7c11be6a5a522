// Benchmark, not a test (make bench; scripts/run-bench slideshow_bench): every transition as the
// slide show plays it at 1024 x 768 and 1920 x 1080 (frames drawn into the show's window per
// second), the time between pictures against the interval set, and how soon a show of a
// 1,000-picture album is on the screen. A frame is a burst of drawing calls into the window.
#include "SlideShow.h"
#include "SlideShowSettings.h"
#include "SlideShowIds.h"
#include "PictureFixtures.h"
#include "AlbumRecord.h"
#include "ProgramState.h"
#include "TestKit.h"
#include "Common.h"
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace picturetest;

namespace {

HWND g_window;
long g_frames;   // bursts: drawing calls less than 4 ms apart belong to one
long g_slots;    // sixtieths of a second in which something was drawn
double g_start, g_lastDraw, g_longestStill;
long g_lastSlot;

double Now();

// Every drawing call into the window: a new burst after a pause of 4 ms, a new screen frame in
// each sixtieth of a second that sees drawing, and the longest time the window stood still.
void Counts(HDC dc)
{
    if (WindowFromDC(dc) != g_window)
        return;
    double now = Now();
    double still = now - (g_lastDraw > 0 ? g_lastDraw : g_start);
    if (still > g_longestStill)
        g_longestStill = still;
    g_frames += now - g_lastDraw >= 0.004;
    g_lastDraw = now;
    long slot = (long)((now - g_start) * 60);
    if (slot != g_lastSlot) {
        g_slots++;
        g_lastSlot = slot;
    }
}
BOOL WINAPI CountBitBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop)
{
    Counts(dc);
    return BitBlt(dc, x, y, w, h, src, sx, sy, rop);
}
BOOL WINAPI CountStretchBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                            DWORD rop)
{
    Counts(dc);
    return StretchBlt(dc, x, y, w, h, src, sx, sy, sw, sh, rop);
}
int WINAPI CountSetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT start,
                                  UINT lines, const void* bits, const BITMAPINFO* info, UINT use)
{
    Counts(dc);
    return SetDIBitsToDevice(dc, x, y, w, h, sx, sy, start, lines, bits, info, use);
}
int WINAPI CountStretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                              const void* bits, const BITMAPINFO* info, UINT use, DWORD rop)
{
    Counts(dc);
    return StretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, bits, info, use, rop);
}
COLORREF WINAPI CountSetPixel(HDC dc, int x, int y, COLORREF c)
{
    Counts(dc);
    return SetPixel(dc, x, y, c);
}
BOOL WINAPI CountSetPixelV(HDC dc, int x, int y, COLORREF c)
{
    Counts(dc);
    return SetPixelV(dc, x, y, c);
}
BOOL WINAPI CountPatBlt(HDC dc, int x, int y, int w, int h, DWORD rop)
{
    Counts(dc);
    return PatBlt(dc, x, y, w, h, rop);
}

// Points a plug-in's imports of the GDI drawing calls at the counters; the host later loads the
// same module, so its calls are counted.
void HookDrawing(HMODULE module)
{
    static const testkit::ImportPatch hooks[] = { { "BitBlt", (void*)CountBitBlt },
                                                  { "StretchBlt", (void*)CountStretchBlt },
                                                  { "SetDIBitsToDevice", (void*)CountSetDIBitsToDevice },
                                                  { "StretchDIBits", (void*)CountStretchDIBits },
                                                  { "SetPixel", (void*)CountSetPixel },
                                                  { "SetPixelV", (void*)CountSetPixelV },
                                                  { "PatBlt", (void*)CountPatBlt } };
    testkit::PatchImports(module, "gdi32.dll", hooks, (int)(sizeof(hooks) / sizeof(hooks[0])));
}

// The plug-ins in the host's order: file names sorted without case.
std::vector<std::string> PluginFiles()
{
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder = exe;
    folder = folder.substr(0, folder.rfind('\\') + 1) + "TRANS\\";
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "*.tns").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do
            files.push_back(folder + found.cFileName);
        while (FindNextFileA(find, &found));
        FindClose(find);
    }
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    return files;
}

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / f.QuadPart;
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

// only: the transition number to measure, 0 for all of them
void MeasureTransitions(int W, int H, int only)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SlideShowBenchWindow";
    RegisterClassA(&wc);
    g_window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, W, H, nullptr, nullptr,
                               wc.hInstance, nullptr);
    void* picture = PatternDib(W, H, 3);
    RECT area = { 0, 0, W, H };
    std::vector<std::string> files = PluginFiles();
    printf("\n%d x %d (the screen is %d x %d); bursts: drawing after a pause of 4 ms; frames: "
           "sixtieths of a second with drawing\n\n| # | transition | bursts | frames | time (s) | frames/s "
           "| longest still (ms) |\n|---|---|---|---|---|---|---|\n",
           W, H, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    for (int i = 1; i <= CountTransitions() && i <= (int)files.size(); i++) {
        if (only && i != only)
            continue;
        HMODULE module = LoadLibraryA(files[i - 1].c_str());
        if (!module)
            continue;
        HookDrawing(module);
        char title[64] = "";
        GetTransitionTitle(i, title, sizeof(title));
        testkit::PumpMessages(50);
        g_frames = g_slots = 0;
        g_lastDraw = g_longestStill = 0;
        g_lastSlot = -1;
        double a = g_start = Now();
        CallTOfunctionAtRandom(g_window, picture, &area, RGB(0, 0, 0), i);
        GdiFlush();
        // reading a pixel back waits until the display has drawn everything asked of it
        HDC dc = GetDC(g_window);
        GetPixel(dc, W / 2, H / 2);
        ReleaseDC(g_window, dc);
        double t = Now() - a;
        double tail = g_lastDraw > 0 ? t - (g_lastDraw - a) : t; // after the last drawing
        if (tail > g_longestStill)
            g_longestStill = tail;
        const char* slash = strrchr(files[i - 1].c_str(), '\\');
        printf("| %d | %s | %ld | %ld | %.2f | %.1f | %.0f |\n", i, slash ? slash + 1 : title, g_frames, g_slots,
               t, t > 0 ? g_slots / t : 0.0, g_longestStill * 1000);
        fflush(stdout);
        FreeLibrary(module);
    }
    FreePtr(&picture);
    DestroyWindow(g_window);
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

void PumpFor(int ms)
{
    testkit::PumpMessages(ms);
}

std::string SetUpProgram()
{
    std::string folder = testkit::ScratchFolder("slideshow-bench");
    ProgramState.Instance = GetModuleHandleA(nullptr);
    ProgramState.DataFolderWritable = 1;
    lstrcpynA(ProgramState.DataFolder, folder.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.ProfilePath, (folder + "\\Profile.dat").c_str(), MAX_PATH);
    testkit::WriteFileBytes(ProgramState.ProfilePath, "[common]\r\nPcdSize=3\r\n");
    return folder;
}

void StoreSettings(int interval, int effects)
{
    SlideShowSettings s = {};
    SetSlideShowDefaults(&s);
    s.Interval = interval;
    s.Effects = effects;
    s.PlayBgm = s.PlayFrameSounds = s.ShowCaptions = 0;
    WritePrivateProfileStructA("SlideShow", "Data1", &s, sizeof(s), ProgramState.ProfilePath);
}

// The moments at which each picture came, in an automatic show of the interval set.
void MeasureIntervals(const std::string& folder)
{
    SIZE screen = { GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    std::vector<std::string> paths;
    for (int i = 0; i < 6; i++)
        paths.push_back(WritePicture(folder, ("i" + std::to_string(i) + ".jpg").c_str(), screen.cx, screen.cy,
                                     IMAGE_FORMAT_JPEG, i));
    AlbumRecord* album = MakeAlbum(paths);
    StoreSettings(1, 0);
    std::vector<double> at;
    std::atomic<bool> done{ false };
    std::thread watcher([&] {
        int last = -2;
        while (!done) {
            SlideShowStatus s;
            GetSlideShowStatus(&s);
            if (GetSlideShowWindow() && !s.title && s.position != last && s.position >= 0) {
                at.push_back(Now());
                last = s.position;
            }
            Sleep(2);
        }
    });
    RunSlideShow(nullptr, SLIDESHOW_MODE_AUTOMATIC, album);
    done = true;
    watcher.join();
    printf("\nTime between pictures, interval 1 s, no transition, %d x %d JPEG pictures:\n\n", (int)screen.cx,
           (int)screen.cy);
    double worst = 0;
    for (size_t i = 1; i < at.size(); i++) {
        double ms = (at[i] - at[i - 1]) * 1000;
        worst = std::max(worst, fabs(ms - 1000) / 10);
        printf("- picture %d: %.0f ms\n", (int)i + 1, ms);
    }
    printf("- largest deviation: %.1f %%\n", worst);
    FreeAlbums();
}

// From the command to the settings dialog, from its OK to the title screen, and from play to the
// first picture, for an album of 1,000 pictures.
void MeasureFirstPicture(const std::string& folder)
{
    SIZE screen = { GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    std::string one = WritePicture(folder, "big.jpg", 3000, 2000, IMAGE_FORMAT_JPEG, 1);
    std::vector<std::string> paths;
    for (int i = 0; i < 1000; i++) {
        // links, not copies: a thousand copies of a 3000 x 2000 picture take gigabytes
        std::string copy = folder + "\\p" + std::to_string(i) + ".jpg";
        if (!CreateHardLinkA(copy.c_str(), one.c_str(), nullptr))
            CopyFileA(one.c_str(), copy.c_str(), FALSE);
        paths.push_back(copy);
    }
    // for comparison: one picture decoded and fitted to the screen by hand
    double d0 = Now();
    void* decoded = DibFromFile(one.c_str(), nullptr, nullptr);
    double d1 = Now();
    SIZE size = {};
    GetDibSize(decoded, &size);
    void* fitted = decoded ? GetModifyedDib(decoded, screen.cx, size.cy * screen.cx / (size.cx ? size.cx : 1), 1, 0)
                           : nullptr;
    double d2 = Now();
    FreePtr(&decoded);
    FreePtr(&fitted);
    AlbumRecord* album = MakeAlbum(paths);
    StoreSettings(30, 0);
    double start = 0, dialog = 0, ok = 0, titled = 0, played = 0, first = 0;
    std::thread watcher([&] {
        HWND box = nullptr;
        for (int i = 0; i < 5000 && !box; i++) {
            box = FindWindowA("#32770", nullptr);
            if (box && !GetDlgItem(box, IDC_SLIDESHOW_INTERVAL))
                box = nullptr;
            if (!box)
                Sleep(1);
        }
        dialog = Now();
        ok = Now();
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        while (!GetSlideShowWindow())
            Sleep(1);
        titled = Now();
        Sleep(500);
        played = Now();
        PostMessageA(GetSlideShowWindow(), WM_KEYDOWN, VK_RETURN, 0);
        for (;;) {
            SlideShowStatus s;
            GetSlideShowStatus(&s);
            if (!s.title && s.position == 0)
                break;
            Sleep(1);
        }
        first = Now();
        Sleep(300);
        PostMessageA(GetSlideShowWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    start = Now();
    RunSlideShow(nullptr, SLIDESHOW_MODE_NORMAL, album);
    watcher.join();
    printf("\n1,000 pictures of 3000 x 2000 on a %d x %d screen:\n\n- command to settings dialog: %.0f ms\n"
           "- dialog OK to the show window: %.0f ms\n- play to the first picture shown: %.0f ms\n",
           (int)screen.cx, (int)screen.cy, (dialog - start) * 1000, (titled - ok) * 1000,
           (first - played) * 1000);
    printf("- for comparison, one picture decoded: %.0f ms, fitted to the screen: %.0f ms\n", (d1 - d0) * 1000,
           (d2 - d1) * 1000);
    FreeAlbums();
    (void)PumpFor;
}

} // namespace

// With a transition's number, only that transition is measured; with -1 only the first picture,
// with -2 the intervals and the first picture.
int main(int argc, char** argv)
{
    int only = argc > 1 ? atoi(argv[1]) : 0;
    std::string folder = SetUpProgram();
    if (only >= 0) {
        MeasureTransitions(1024, 768, only);
        MeasureTransitions(1920, 1080, only);
    }
    if (only > 0) {
        testkit::RemoveTree(folder);
        return 0;
    }
    if (only < 0) { // -1: only how soon the first picture comes, -2 also the intervals before
        if (only == -2)
            MeasureIntervals(folder);
        MeasureFirstPicture(folder);
        testkit::RemoveTree(folder);
        return 0;
    }
    MeasureIntervals(folder);
    MeasureFirstPicture(folder);
    testkit::RemoveTree(folder);
    return 0;
}
