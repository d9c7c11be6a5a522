// Balloon help: the hook every message loop calls first, the hover timer window and the tip window
// with its text lines, into which a view's context menu docks as the menu sheet.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum {
    BALLOON_TIP_LINES = 64,
    BALLOON_TIP_TEXT_SIZE = 256,  // bytes of one value or label text, terminator included
    BALLOON_TIP_MAX_HEIGHT = 200, // a taller tip scrolls
};

// What a window's tip-text function says about its row: no tip at all, a text that the options
// TiBh and DspMenuBtn still filter, or a text taken as it is.
enum { BALLOON_TEXT_NONE = 0, BALLOON_TEXT_FILTERED = 1, BALLOON_TEXT_DIRECT = 2 };

// What the balloon help asks of the windows above it; the top fills it in, null meaning none.
struct BalloonTipHostRecord {
    // Fills the tip's lines, menu mode and album for the point under the mouse.
    void (*BuildText)(void);
    // Opens the window's context menu for the screen point; returns when the menu is done.
    void (*OpenContextMenu)(HWND window, POINT screen);
    // Nonzero for a window that tips serve besides the program's own (the print centre's).
    int (*IsServedWindow)(HWND window);
};
extern BalloonTipHostRecord BalloonTipHost;

void BalloonHelpMessageHook(const MSG* msg);
// Closes the tip (handlers that open a menu, a dialog or a drag call it first); the new input time.
DWORD HideBalloonTip(void);
// Closes a tip whose cursor left the program's windows or moved away from it; for loops that run while
// a tip is open and see no mouse message then.
void CheckBalloonTipCursor(void);
// While held (an album's spread media are being started) no tip is made; holds nest.
void HoldBalloonTips(int hold);
int CreateBalloonHelpTimerWindow(void);
void DestroyBalloonHelpTimerWindow(void);
int StartBalloonHelpTimer(void);
// Makes a tip for the point under the resting mouse; 1 when a tip window was made.
int ShowBalloonTip(void);
int IsBalloonTipShown(void);
// A tip is shown and scrolls: the views' wheel handlers post their wheel messages to it.
int IsBalloonTipScrollable(void);
HWND GetBalloonTipWindow(void);
int IsPointInBalloonTip(const POINT* pt);

// The text of the tip being made. A tip has as many lines as there are non-empty values before the
// first empty one; a label on the first line makes it two-column (label left, value right).
void ClearBalloonTipText(void);
// Texts longer than a slot are cut, never inside a double-byte character; label may be null.
void SetBalloonTipLine(int line, const char* value, const char* label);
const char* GetBalloonTipValue(int line);
const char* GetBalloonTipLabel(int line);
int GetBalloonTipLineCount(void);
void SetBalloonTipMenuMode(int on);
int GetBalloonTipMenuMode(void);
// The album under the cursor while its tip is made and shown.
void SetBalloonTipAlbum(AlbumRecord* album);
AlbumRecord* GetBalloonTipAlbum(void);
// The scroll position of a scrolling tip, in pixels, and its largest value.
int GetBalloonTipScrollPosition(void);
int GetBalloonTipScrollMaximum(void);
