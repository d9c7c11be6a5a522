// Balloon help: for now the loop hook only records the time of the last input.
#include "BalloonHelp.h"
#include "ProgramState.h"

static HWND g_timerWindow;

void BalloonHelpMessageHook(const MSG* msg)
{
    if ((msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) ||
        (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST))
        ProgramState.LastInputTime = msg->time;
}

void HideBalloonTip(void) {}

int CreateBalloonHelpTimerWindow(void)
{
    g_timerWindow = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ProgramState.Instance, nullptr);
    return g_timerWindow != nullptr;
}

void DestroyBalloonHelpTimerWindow(void)
{
    if (g_timerWindow)
        DestroyWindow(g_timerWindow);
    g_timerWindow = nullptr;
}
