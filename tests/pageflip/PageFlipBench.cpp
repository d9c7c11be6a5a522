// Benchmark, not a test: frames per second of whole 3D turns at two spread sizes under the
// software renderer, and the time of a 2D turn of the same spread (a GDI sweep of the page
// drawn frame by frame, as a stand-in for the album window's own 2D turn) for comparison.
// Run: build/x86_64/wine-run.sh build/x86_64/bin/pageflip_bench.exe under an X display.
#include <cstdio>
#include "PageFlipDriver.h"
#include "SpreadPictures.h"

static LRESULT CALLBACK BenchAlbumProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r;
        GetClientRect(w, &r);
        PaintSpread(dc, 0, 0, r.right, r.bottom, kOldSpread);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

static double Seconds()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / f.QuadPart;
}

// The page sweeps over the spread in frames steps: the old right page narrows toward the spine,
// the new left page widens from it, each frame blitted to the window.
static double TwoDimensionalTurn(HWND album, HDC fresh, int w, int h, int frames)
{
    HDC dc = GetDC(album);
    HDC old = CreateCompatibleDC(dc);
    HBITMAP oldBitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ keep = SelectObject(old, oldBitmap);
    BitBlt(old, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    HDC frame = CreateCompatibleDC(dc);
    HBITMAP frameBitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ keepFrame = SelectObject(frame, frameBitmap);
    double start = Seconds();
    int half = w / 2;
    for (int i = 0; i < frames; i++) {
        BitBlt(frame, 0, 0, w, h, old, 0, 0, SRCCOPY);
        BitBlt(frame, half, 0, half, h, fresh, half, 0, SRCCOPY);
        int width = half - half * i * 2 / frames;
        if (width > 0)
            StretchBlt(frame, half, 0, width, h, old, half, 0, half, h, SRCCOPY);
        else if (width < 0)
            StretchBlt(frame, half + width, 0, -width, h, fresh, 0, 0, half, h, SRCCOPY);
        BitBlt(dc, 0, 0, w, h, frame, 0, 0, SRCCOPY);
        GdiFlush();
    }
    double took = Seconds() - start;
    SelectObject(frame, keepFrame);
    DeleteObject(frameBitmap);
    DeleteDC(frame);
    SelectObject(old, keep);
    DeleteObject(oldBitmap);
    DeleteDC(old);
    ReleaseDC(album, dc);
    return took;
}

int main()
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BenchAlbumProc;
    wc.hInstance = instance;
    wc.lpszClassName = "PageFlipBenchAlbum";
    RegisterClassA(&wc);
    FlipBinding binding;
    if (!LoadFlipBinding(&binding, instance)) {
        printf("FLIP3D.DLL could not be made ready\n");
        return 1;
    }
    const int kFrames = 30;
    const int sizes[2][2] = { { 640, 480 }, { 1024, 768 } };
    for (const auto& size : sizes) {
        int w = size[0], h = size[1];
        int lift = PagerLiftOf(0, h);
        // The album window is the spread with room for the lift above it
        HWND album = CreateWindowExA(0, "PageFlipBenchAlbum", "", WS_POPUP | WS_VISIBLE, 0, lift, w, h,
                                     nullptr, nullptr, instance, nullptr);
        UpdateWindow(album);
        HDC dc = GetDC(album);
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP picture = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ keep = SelectObject(memory, picture);
        PaintSpread(memory, 0, 0, w, h, kNewSpread);
        ReleaseDC(album, dc);
        SpreadPlace spread = { 0, 0, w, h };
        RunFlipTurn(&binding, album, memory, spread, 1, 0, 4, nullptr, nullptr); // warm up
        double start = Seconds();
        int turns = 3, result = 1;
        for (int t = 0; t < turns && result == 1; t++)
            result =
                RunFlipTurn(&binding, album, memory, spread, t % 2 ? -1 : 1, 0, kFrames, nullptr, nullptr);
        double took = Seconds() - start;
        double twoD = TwoDimensionalTurn(album, memory, w, h, kFrames);
        printf("%dx%d spread (flip area %dx%d): 3D turn %s, %.1f frames/s, %.0f ms a turn of %d frames; "
               "2D turn %.0f ms (%.1f frames/s)\n",
               w, h, w, h + 2 * lift, result == 1 ? "ok" : "FAILED", turns * kFrames / took,
               took * 1000 / turns, kFrames, twoD * 1000, kFrames / twoD);
        SelectObject(memory, keep);
        DeleteObject(picture);
        DeleteDC(memory);
        DestroyWindow(album);
    }
    UnloadFlipBinding(&binding, 1);
    return 0;
}
