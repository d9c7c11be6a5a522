// Not shipped: plays every transition between two pictures in a window, for looking at them.
// TransitionDemo [seconds between transitions]; a key press skips a transition, closing the window ends.
#include "Common.h"
#include <stdio.h>
#include <stdlib.h>

// Opens a window and runs through the transitions in order, switching between two generated
// pictures. WinMain makes the pictures, starts each transition and then lets PumpFor handle window
// messages for the pause. Closing the window makes DemoProc post WM_QUIT, which PumpFor reports as
// false to end the loop.
static void* MakeDemoPicture(int w, int h, int kind)
{
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
    const int stride = (w * 3 + 3) & ~3;
    BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)AllocPtr(sizeof(BITMAPINFOHEADER) + (size_t)stride * h);
    if (!bi)
        return nullptr;
    *bi = { sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, (DWORD)(stride * h), 0, 0, 0, 0 };
    uint8_t* px = (uint8_t*)(bi + 1);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Rows are stored bottom-up, so y 0, the top of the picture, goes into the last row.
            // The bytes of a pixel are blue, green, red.
            uint8_t* p = px + (size_t)(h - 1 - y) * stride + 3 * x;
            if (kind == 0) { // a sunset gradient with a sun
                const int dx = x - w / 2, dy = y - h / 3;
                const bool sun = dx * dx + dy * dy < (h / 6) * (h / 6);
                p[2] = (uint8_t)(sun ? 255 : 255 - y * 100 / h);
                p[1] = (uint8_t)(sun ? 220 : 120 - y * 100 / h);
                p[0] = (uint8_t)(sun ? 80 : 60 + y * 150 / h);
            } else { // blue and white checks
                const bool on = ((x / 40) + (y / 40)) % 2;
                p[2] = (uint8_t)(on ? 240 : 30);
                p[1] = (uint8_t)(on ? 240 : 80);
                p[0] = (uint8_t)(on ? 250 : 180);
            }
        }
    return bi;
}

static LRESULT CALLBACK DemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    // Claiming the background is erased keeps Windows from painting over what the transition drew.
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

static bool PumpFor(int ms)
{
    const DWORD end = GetTickCount() + (DWORD)ms;
    MSG msg;
    // The signed difference stays right when the tick count wraps past zero during the wait.
    while ((int)(end - GetTickCount()) > 0) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return false;
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
    return true;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR args, int)
{
    const int pause = args && *args ? atoi(args) * 1000 : 1000;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DemoProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "TransitionDemo";
    RegisterClassA(&wc);
    HWND window = CreateWindowA("TransitionDemo", "Transitions", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                800, 600, nullptr, nullptr, instance, nullptr);
    void* pictures[2] = { MakeDemoPicture(560, 400, 0), MakeDemoPicture(560, 400, 1) };
    const int count = CountTransitions();
    // The window can also be closed while a transition is playing, hence the test before each
    // round.
    for (int i = 1; i <= count && IsWindow(window); i++) {
        char name[32] = "", title[64];
        GetTransitionTitle(i, name, sizeof(name));
        // A name of at most 31 characters and two numbers of at most 11 fit: 31 + 11 + 3 + 11 + 2
        // is 58, below 64.
        _snprintf(title, sizeof(title), "%d / %d  %s", i, count, name);
        SetWindowTextA(window, title);
        RECT client;
        GetClientRect(window, &client);
        CallTOfunctionAtRandom(window, pictures[i % 2], &client, RGB(30, 30, 30), i);
        if (!PumpFor(pause))
            break;
    }
    FreePtr(&pictures[0]);
    FreePtr(&pictures[1]);
    // After a close by the user the window is already gone; it is destroyed here only when the
    // list ran to its end.
    if (IsWindow(window))
        DestroyWindow(window);
    return 0;
}
