// The hidden full-screen animation, opened by holding a secret set of keys in a main window.
#pragma once
#include <windows.h>

enum { HIDDEN_PICTURE_WIDTH = 128, HIDDEN_PICTURE_HEIGHT = 186, HIDDEN_PICTURE_COUNT = 5 };

int ShowHiddenAnimation(void); // 1 when it opened the animation (the key is then taken)
LRESULT CALLBACK HiddenAnimationWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
int IsHiddenAnimationRunning(void);

// Pure pieces of the animation.
int IsHiddenAnimationGateHeld(const BYTE keys[256]); // keyboard state as GetKeyboardState gives it
int HiddenAnimationPeriod(int tick);                 // timer period in ms for tick n
int HiddenAnimationFrame(int tick);                  // picture number 0..4 for tick n

struct HiddenAnimationMotion {
    int x, y;   // top-left of the picture on the screen
    int dx, dy; // +1 or -1
};
// One move by (sx, sy) steps, bouncing so that the whole picture stays on a screen of that size.
void StepHiddenAnimation(HiddenAnimationMotion* motion, int sx, int sy, int screenWidth, int screenHeight);
