// A real text tip for tests of windows that behave otherwise while one is shown: the mouse rests
// over a small window of ours on the screen until the balloon help opens its tip there.
#pragma once
#include <windows.h>
#include "BalloonHelp.h"
#include "ProgramOptions.h"
#include "ProgramState.h"

namespace testtip {

inline void TipText(void)
{
    SetBalloonTipLine(0, "tip", nullptr);
}

inline LRESULT CALLBACK RestProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Every message through the tip's hook first, as in the program's loop.
inline void PumpWithHook(int milliseconds)
{
    DWORD end = GetTickCount() + (DWORD)milliseconds;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            BalloonHelpMessageHook(&msg);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    } while ((int)(end - GetTickCount()) > 0);
}

inline void MoveMouseTo(int x, int y)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

// Opens the tip; its host is the test's until CloseTip. The tip window, or null.
struct Tip {
    HWND rest = nullptr;
    BalloonTipHostRecord savedHost = {};
    bool open = false;
    HWND Open()
    {
        savedHost = BalloonTipHost;
        open = true;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RestProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "VESTORIN_TestTipRest"; // one of the program's own windows
        RegisterClassA(&wc);
        rest = CreateWindowA(wc.lpszClassName, "rest", WS_POPUP | WS_VISIBLE, 40, 300, 200, 150, nullptr,
                             nullptr, wc.hInstance, nullptr);
        SetForegroundWindow(rest);
        SetFocus(rest);
        BalloonTipHost = { TipText, nullptr, nullptr };
        ProgramOptions.BHelp = 1;
        OptionCompanions.bhlpwait = 100;
        if (!CreateBalloonHelpTimerWindow())
            return nullptr;
        MoveMouseTo(120, 380);
        DWORD end = GetTickCount() + 5000;
        while (!GetBalloonTipWindow() && (int)(end - GetTickCount()) > 0)
            PumpWithHook(20);
        return GetBalloonTipWindow();
    }
    void Close()
    {
        if (!open)
            return;
        open = false;
        HideBalloonTip();
        DestroyBalloonHelpTimerWindow();
        BalloonTipHost = savedHost;
        if (rest)
            DestroyWindow(rest);
        rest = nullptr;
    }
    ~Tip() { Close(); }
};

} // namespace testtip
