// A stand-in FLIP3D.DLL for the binding's tests: each entry point answers with the code named in
// the environment (FAKEFLIP_<ENTRY>=code, -1 when unset), and the calls are logged for the test.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace {
std::string Calls;
unsigned char LastBlock[60];
int DrawCount;

int Answer(const char* entry)
{
    char name[64], value[32];
    snprintf(name, sizeof(name), "FAKEFLIP_%s", entry);
    if (!GetEnvironmentVariableA(name, value, sizeof(value)))
        return -1;
    return atoi(value);
}

void Log(const char* text)
{
    Calls += text;
    Calls += ';';
}
} // namespace

extern "C" {

const char* FakeFlipCalls(void)
{
    return Calls.c_str();
}

const unsigned char* FakeFlipLastBlock(void)
{
    return LastBlock;
}

void FakeFlipReset(void)
{
    Calls.clear();
    DrawCount = 0;
    memset(LastBlock, 0, sizeof(LastBlock));
}

int WINAPI D3DPagerCreate(HINSTANCE, HWND window)
{
    char text[64];
    snprintf(text, sizeof(text), "create %s", IsWindow(window) ? "window" : "none");
    Log(text);
    return Answer("CREATE");
}

int WINAPI D3DPagerDestroy(void)
{
    Log("destroy");
    return -1;
}

int WINAPI D3DResizeWindow(int width, int height)
{
    char text[64];
    snprintf(text, sizeof(text), "resize %dx%d", width, height);
    Log(text);
    return Answer("RESIZE");
}

int WINAPI D3DPagerSetModelID(unsigned id)
{
    char text[64];
    snprintf(text, sizeof(text), "model %u", id);
    Log(text);
    return -1;
}

// Notes whether the caller's new picture is a live bitmap and the popup shows over the flip area.
int WINAPI D3DPagerStartFrame(const void* block)
{
    memcpy(LastBlock, block, sizeof(LastBlock));
    unsigned handle;
    memcpy(&handle, LastBlock + 40, 4);
    BITMAP info;
    int live = GetObjectA((HBITMAP)(uintptr_t)handle, sizeof(info), &info) != 0;
    HWND popup = FindWindowA("D3DFlipWindowClass", nullptr);
    RECT r = {};
    if (popup)
        GetWindowRect(popup, &r);
    char text[128];
    snprintf(text, sizeof(text), "start bitmap=%d shown=%d at %ld,%ld,%ld,%ld", live,
             popup && IsWindowVisible(popup) ? 1 : 0, r.left, r.top, r.right, r.bottom);
    Log(text);
    return Answer("START");
}

int WINAPI D3DPagerFrameMove(float percent)
{
    char text[64];
    snprintf(text, sizeof(text), "move %.2f", percent);
    Log(text);
    return Answer("MOVE");
}

// FAKEFLIP_DRAW_FAILS_AT=n fails the n-th draw (from 1) with -1011.
int WINAPI D3DPagerDrawFrame(void)
{
    Log("draw");
    DrawCount++;
    char value[16];
    if (GetEnvironmentVariableA("FAKEFLIP_DRAW_FAILS_AT", value, sizeof(value)) && atoi(value) == DrawCount)
        return -1011;
    return -1;
}

int WINAPI D3DPagerIsAnimate(void)
{
    return -1;
}
}
