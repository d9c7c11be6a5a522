// Balloon help: the hook every message loop calls first, and the timer window.
#pragma once
#include <windows.h>

void BalloonHelpMessageHook(const MSG* msg);
void HideBalloonTip(void);
int CreateBalloonHelpTimerWindow(void);
void DestroyBalloonHelpTimerWindow(void);
