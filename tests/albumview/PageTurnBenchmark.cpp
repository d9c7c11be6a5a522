// Times the 2D page turn of an album window at zoom 100: page_turn_benchmark.exe [turns] [steps]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "AlbumRecord.h"
#include "AlbumPageTurn.h"
#include "ProgramOptions.h"

// Measures the average time of a page turn by calling TurnAlbumPage repeatedly on a visible window
// and printing the milliseconds for three step counts. The window, the options and two
// plain-coloured pictures are set up once; between the rounds only AnimateCnt changes, so the
// results can be compared.
static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

int main(int argc, char** argv)
{
    int turns = argc > 1 ? atoi(argv[1]) : 40;
    int steps = argc > 2 ? atoi(argv[2]) : 4;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PageTurnBench";
    RegisterClassA(&wc);
    static AlbumRecord album;
    memset(&album, 0, sizeof(album));
    album.zoom = 100;
    album.window = CreateWindowA("PageTurnBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    ProgramOptions.Animate = 1;
    ProgramOptions.Paging3d = 0;
    ProgramOptions.InhSnd = 1;
    HDC dc = GetDC(album.window);
    HDC image[2];
    HBITMAP bitmaps[2];
    for (int i = 0; i < 2; i++) {
        image[i] = CreateCompatibleDC(dc);
        // Made compatible with the window's DC: a new memory DC holds a monochrome bitmap, and one
        // made to match it would have no colours.
        bitmaps[i] = CreateCompatibleBitmap(dc, 640, 480);
        SelectObject(image[i], bitmaps[i]);
        RECT all = { 0, 0, 640, 480 };
        HBRUSH brush = CreateSolidBrush(i ? RGB(240, 230, 210) : RGB(80, 120, 200));
        FillRect(image[i], &all, brush);
        DeleteObject(brush);
    }
    int counts[] = { steps, 10, 20 };
    for (int c : counts) {
        ProgramOptions.AnimateCnt = c;
        LARGE_INTEGER f, t0, t1;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&t0);
        int shown = 0;
        // Picture and direction alternate, so no turn gets the same picture as the one before.
        for (int i = 0; i < turns; i++)
            shown += TurnAlbumPage(dc, image[i & 1], nullptr, &album, (i & 1) ? TURN_BACKWARD : TURN_FORWARD);
        // GDI batches drawing calls; flushing first keeps queued drawing inside the measured time.
        GdiFlush();
        QueryPerformanceCounter(&t1);
        // 1000.0 makes the division floating point: 8,000,000 ticks at 10,000,000 a second over 40
        // turns give 20 ms.
        double ms = (t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart / turns;
        printf("2D page turn, zoom 100, %d steps per phase: %.2f ms per turn (%d of %d shown)\n", c, ms, shown,
               turns);
    }
    ReleaseDC(album.window, dc);
    DestroyWindow(album.window);
    return 0;
}
