// Helpers of the transition tests.
#include "TransitionTestKit.h"
#include <string.h>

// Builds what a transition call needs and reads back what it drew: a picture in a global block, a
// topmost window, a loaded plug-in and a call record that joins them. CallSetup takes the
// plug-in's defaults first and then sets the targets and the tests' own values over them, so the
// plug-in must have loaded before. The window must outlive the record, whose destructor gives the
// window's DC back. Fill and Read work on the window's own pixels, which stay put because its
// window procedure paints nothing.
void* MakeTestPicture(int w, int h, const std::function<COLORREF(int x, int y)>& colour)
{
    // Rows are padded to a multiple of 4 bytes: w = 5 has 15 bytes of pixels and a stride of 16.
    const int stride = ((w * 3 + 3) & ~3);
    // Header and pixels share one block, so a single GlobalFree releases both. GMEM_FIXED makes
    // the handle usable as a pointer, and the zero fill leaves biCompression at BI_RGB.
    BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT,
                                                          sizeof(BITMAPINFOHEADER) + (size_t)stride * h);
    if (!bi)
        return nullptr;
    bi->biSize = sizeof(BITMAPINFOHEADER);
    bi->biWidth = w;
    bi->biHeight = h;
    bi->biPlanes = 1;
    bi->biBitCount = 24;
    bi->biSizeImage = (DWORD)(stride * h);
    uint8_t* px = (uint8_t*)(bi + 1);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            COLORREF c = colour(x, y);
            // A positive biHeight stores the bottom row first: with h = 4, y = 0 goes to stored
            // row 3.
            uint8_t* p = px + (size_t)(h - 1 - y) * stride + 3 * x;
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    return bi;
}

void FreeTestPicture(void* dib)
{
    if (dib)
        GlobalFree(dib);
}

// Red at x = 7 is 259 & 0xFF = 3. As 37 and 53 are odd, red and green repeat only after 256
// columns or rows, so no two pixels match up to 256 x 256.
COLORREF PatternColour(int x, int y)
{
    return RGB((x * 37) & 0xFF, (y * 53) & 0xFF, (x * 11 + y * 7 + 64) & 0xFF);
}

static LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND || message == WM_PAINT) {
        // Without the validation WM_PAINT would keep coming and the constructor's PeekMessage loop
        // would not end.
        if (message == WM_PAINT)
            ValidateRect(window, nullptr);
        return 1; // the tests draw the content themselves
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TestWindow::TestWindow(int x, int y, int w_, int h_, COLORREF fill) : w(w_), h(h_)
{
    // The class is registered once per process and shared by later windows.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TransitionTestWindow";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClassA(&wc);
        registered = true;
    }
    window = CreateWindowExA(WS_EX_TOPMOST, "TransitionTestWindow", "transition", WS_POPUP | WS_VISIBLE, x, y,
                             w, h, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    MSG msg;
    // Gives the window about 200 ms to appear and handle its first messages before it is filled.
    for (int i = 0; i < 20; i++) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    }
    Fill(fill);
}

TestWindow::~TestWindow()
{
    if (IsWindow(window))
        DestroyWindow(window);
}

void TestWindow::Fill(COLORREF colour)
{
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r = { 0, 0, w, h };
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // GDI may batch drawing calls; the flush carries them out before the caller goes on.
    GdiFlush();
    ReleaseDC(window, dc);
}

std::vector<COLORREF> TestWindow::Read() const
{
    std::vector<COLORREF> out((size_t)w * h, 0);
    HDC dc = GetDC(window);
    HDC mem = CreateCompatibleDC(dc);
    // The negative height puts the top row first, and 32-bit rows need no padding, so pixel (x, y)
    // is entry y * w + x.
    BITMAPINFOHEADER bi = { sizeof(bi), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, (BITMAPINFO*)&bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    // The copy must be finished before the bits are read directly.
    GdiFlush();
    const uint8_t* p = (const uint8_t*)bits;
    for (size_t i = 0; i < out.size(); i++)
        out[i] = RGB(p[4 * i + 2], p[4 * i + 1], p[4 * i]);
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(window, dc);
    return out;
}

// Keeps the last backslash of the program's path: C:\b\t.exe gives C:\b\TRANS\.
std::string TransFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    return p.substr(0, p.find_last_of('\\') + 1) + "TRANS\\";
}

const char* const kPluginNames[19] = { "ROTATE",   "FXTILES",   "RAIN",     "FXBLINDS",  "FXBLEED",
                                       "FXLINES",  "FXSPECKLE", "GRAY",     "FXCYCLE",   "FXPATCH",
                                       "FXBLACK",  "PSYCHE",    "MELT",     "FXPUSH",    "FXCHANNEL",
                                       "FXSPIRAL", "SLIDE",     "FXMOSAIC", "FXDISSOLVE" };

// A failed load or a missing export leaves null pointers, which Ok() reports.
Plugin::Plugin(const std::string& file)
{
    module = LoadLibraryA((TransFolder() + file + ".tns").c_str());
    if (!module)
        return;
    defaults = (GetTransisionDefaultParamsProc)(void*)GetProcAddress(module, "GetTransisionDefaultParams");
    name = (GetTransisionNameProc)(void*)GetProcAddress(module, "GetTransisionName");
    dialog = (GetTransisionParamsProc)(void*)GetProcAddress(module, "GetTransisionParams");
    play = (TransisionFunctionProc)(void*)GetProcAddress(module, "TransisionFunction");
}

Plugin::~Plugin()
{
    if (module)
        FreeLibrary(module);
}

CallSetup::CallSetup(const Plugin& plugin, HWND window_, const void* picture, const RECT& dest_,
                     COLORREF back)
    : dest(dest_), window(window_)
{
    memset(&call, 0, sizeof(call));
    plugin.defaults(&call.params);
    dc = GetDC(window);
    int32_t size[2] = { 0, 0 };
    if (picture) {
        size[0] = ((const BITMAPINFOHEADER*)picture)->biWidth;
        size[1] = ((const BITMAPINFOHEADER*)picture)->biHeight;
    }
    pictureSize[0] = size[0];
    pictureSize[1] = size[1];
    SetTransitionTargets(&call, window, dc, picture, pictureSize, &dest);
    call.params.BackColour = back;
    call.params.FillBackground = 1;
    call.params.AbortAllowed = 0;
    call.params.Result = -7;
}

// The size stays the one the constructor read, also when the new picture is null.
void CallSetup::Retarget(const void* picture)
{
    SetTransitionTargets(&call, window, dc, picture, pictureSize, &dest);
}

CallSetup::~CallSetup()
{
    ReleaseDC(window, dc);
}

// Posted rather than sent, so the key waits in the queue until someone fetches it.
void PostKey(HWND window)
{
    PostMessageA(window, WM_KEYDOWN, 'A', 0);
}

int CountQueued(UINT first, UINT last)
{
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, first, last, PM_REMOVE))
        n++;
    return n;
}
