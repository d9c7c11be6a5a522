// Balloon help: the hook every message loop calls first, the hover timer window and the tip window
// into which a view's context menu docks as the menu sheet.
#pragma once
#include <windows.h>

// What the balloon help asks of the windows above it; the top fills it in, null meaning none.
struct BalloonTipHostRecord {
    // Nonzero when a tip over this point of the window carries the window's context menu.
    int (*WantsMenuTip)(HWND window, POINT screen);
    // Opens the window's context menu for the screen point; returns when the menu is done.
    void (*OpenContextMenu)(HWND window, POINT screen);
};
extern BalloonTipHostRecord BalloonTipHost;

void BalloonHelpMessageHook(const MSG* msg);
void HideBalloonTip(void);
// Closes a tip whose cursor left the program's windows or moved away from it; for loops that run while
// a tip is open and see no mouse message then.
void CheckBalloonTipCursor(void);
int CreateBalloonHelpTimerWindow(void);
void DestroyBalloonHelpTimerWindow(void);
int StartBalloonHelpTimer(void);
// Makes a tip for the point under the resting mouse; 1 when a tip window was made.
int ShowBalloonTip(void);
int IsBalloonTipShown(void);
HWND GetBalloonTipWindow(void);
int IsPointInBalloonTip(const POINT* pt);
