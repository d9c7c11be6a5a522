// Benchmark, not a test: every plug-in at its default settings on a 1024 x 768 window, counting the
// drawing calls each makes into the window's DC (its frames), against as many plain BitBlt copies
// of the picture. Run with tests/transitions/run-bench.
#include "TransitionTestKit.h"
#include "TestKit.h"
#include <stdio.h>
#include <string.h>
#include <string>

namespace {

// Redirects the GDI drawing imports of each loaded plug-in to wrappers that count a call when it
// goes to g_target and then pass it on to GDI. The main loop sets the target and clears the
// counter just before it plays a transition, then times the same number of plain copies and prints
// both as a row of a Markdown table. The two globals are the only link between the wrappers and
// the loop.
HDC g_target;
long g_frames;

// Adds 1 when the DC is the window's, so blits into a plug-in's own memory DCs are not counted.
// The BitBlt called here goes through this program's imports, which are not patched, so it does
// not come back to the wrapper.
BOOL WINAPI CountBitBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop)
{
    g_frames += dc == g_target;
    return BitBlt(dc, x, y, w, h, src, sx, sy, rop);
}
BOOL WINAPI CountStretchBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                            DWORD rop)
{
    g_frames += dc == g_target;
    return StretchBlt(dc, x, y, w, h, src, sx, sy, sw, sh, rop);
}
int WINAPI CountSetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT start,
                                  UINT lines, const void* bits, const BITMAPINFO* info, UINT use)
{
    g_frames += dc == g_target;
    return SetDIBitsToDevice(dc, x, y, w, h, sx, sy, start, lines, bits, info, use);
}
int WINAPI CountStretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                              const void* bits, const BITMAPINFO* info, UINT use, DWORD rop)
{
    g_frames += dc == g_target;
    return StretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, bits, info, use, rop);
}
// A transition that sets pixels directly in the window gets one frame per pixel.
COLORREF WINAPI CountSetPixel(HDC dc, int x, int y, COLORREF c)
{
    g_frames += dc == g_target;
    return SetPixel(dc, x, y, c);
}

// Points the module's imports of GDI32 drawing calls at the counters above.
void HookDrawing(HMODULE module)
{
    static const testkit::ImportPatch hooks[] = { { "BitBlt", (void*)CountBitBlt },
                                                  { "StretchBlt", (void*)CountStretchBlt },
                                                  { "SetDIBitsToDevice", (void*)CountSetDIBitsToDevice },
                                                  { "StretchDIBits", (void*)CountStretchDIBits },
                                                  { "SetPixel", (void*)CountSetPixel } };
    testkit::PatchImports(module, "gdi32.dll", hooks, (int)(sizeof(hooks) / sizeof(hooks[0])));
}

// The cast comes before the division, as both values are integers: 25,000,000 ticks at 10,000,000
// per second give 2.5, not 2.
double Seconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f)
{
    return (double)(b.QuadPart - a.QuadPart) / f.QuadPart;
}

} // namespace

int main()
{
    const int W = 1024, H = 768;
    TestWindow window(0, 0, W, H, RGB(0, 0, 0));
    void* picture = MakeTestPicture(800, 600, [](int x, int y) { return RGB(x / 4, y / 3, (x + y) / 6); });
    // Centres the picture: from 112, 84 to 912, 684.
    const RECT dest = { (W - 800) / 2, (H - 600) / 2, (W + 800) / 2, (H + 600) / 2 };
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    HDC windowDc = GetDC(window.window);
    HDC memory = CreateCompatibleDC(windowDc);
    HBITMAP copy = CreateCompatibleBitmap(windowDc, 800, 600);
    HGDIOBJ old = SelectObject(memory, copy);
    // The pixels start 40 bytes in, right behind the BITMAPINFOHEADER.
    SetDIBitsToDevice(memory, 0, 0, 800, 600, 0, 0, 0, 600, (const uint8_t*)picture + 40,
                      (BITMAPINFO*)picture, DIB_RGB_COLORS);
    printf("| transition | Wait | frames | time (s) | frames/s | BitBlt copies (s) | copies/s |\n");
    printf("|---|---|---|---|---|---|---|\n");
    for (const char* file : kPluginNames) {
        Plugin plugin(file);
        if (!plugin.Ok())
            continue;
        HookDrawing(plugin.module);
        window.Fill(RGB(0, 0, 0));
        CallSetup setup(plugin, window.window, picture, dest, RGB(40, 40, 40));
        g_target = setup.dc;
        // Cleared after the setup object is built, so that drawing done while building it is not
        // counted.
        g_frames = 0;
        LARGE_INTEGER a, b, c;
        QueryPerformanceCounter(&a);
        plugin.play(setup.params());
        // GDI may hold calls back in a batch. Flushing before the clock is read keeps the pending
        // ones inside the measured time.
        GdiFlush();
        QueryPerformanceCounter(&b);
        const long frames = g_frames;
        // Each copy moves the whole 800 x 600 picture, even where the transition's own calls drew
        // smaller parts.
        for (long i = 0; i < frames; i++)
            BitBlt(setup.dc, dest.left, dest.top, 800, 600, memory, 0, 0, SRCCOPY);
        GdiFlush();
        QueryPerformanceCounter(&c);
        const double t = Seconds(a, b, freq), tb = Seconds(b, c, freq);
        printf("| %s | %d | %ld | %.2f | %.0f | %.2f | %.0f |\n", file, setup.params()->Wait, frames, t,
               t > 0 ? frames / t : 0.0, tb, tb > 0 ? frames / tb : 0.0);
        // Puts the row out at once, so finished results are kept if a later plug-in stops the run.
        fflush(stdout);
    }
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(copy);
    DeleteDC(memory);
    ReleaseDC(window.window, windowDc);
    FreeTestPicture(picture);
    return 0;
}
