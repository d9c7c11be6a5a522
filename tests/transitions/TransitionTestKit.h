// Helpers of the transition tests: pictures, a window to draw into, its pixels read back, and the
// plug-ins loaded from the build's TRANS folder.
#pragma once
#include "TransitionRecord.h"
#include <functional>
#include <string>
#include <vector>

// 24-bit bottom-up DIB in a global block with colour(x, y) at each pixel, y = 0 the top row.
void* MakeTestPicture(int w, int h, const std::function<COLORREF(int x, int y)>& colour);
void FreeTestPicture(void* dib);
COLORREF PatternColour(int x, int y); // a colour of its own for every pixel of a small picture

// A visible, frameless top-level window whose client area is w x h at x, y.
struct TestWindow {
    HWND window = nullptr;
    TestWindow(int x, int y, int w, int h, COLORREF fill);
    ~TestWindow();
    void Fill(COLORREF colour);         // paints the whole client area
    std::vector<COLORREF> Read() const; // client pixels, row by row
    int w, h;
};

// One plug-in, loaded by file name from bin\TRANS.
struct Plugin {
    HMODULE module = nullptr;
    GetTransisionDefaultParamsProc defaults = nullptr;
    GetTransisionNameProc name = nullptr;
    GetTransisionParamsProc dialog = nullptr;
    TransisionFunctionProc play = nullptr;
    explicit Plugin(const std::string& file);
    ~Plugin();
    bool Ok() const { return defaults && name && dialog && play; }
};

std::string TransFolder();
extern const char* const kPluginNames[19];

// A record for the window with defaults of the plug-in, FillBackground, no abort, Result -7.
struct CallSetup {
    TransitionCall call;
    int32_t pictureSize[2];
    RECT dest;
    HDC dc;
    HWND window;
    CallSetup(const Plugin& plugin, HWND window, const void* picture, const RECT& dest, COLORREF back);
    ~CallSetup();
    TransitionParams* params() { return &call.params; }
    void Retarget(const void* picture); // the same call with another picture (null allowed)
};

void PostKey(HWND window);
int CountQueued(UINT first, UINT last); // messages waiting in this thread's queue in a range (removes them)
