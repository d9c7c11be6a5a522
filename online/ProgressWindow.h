// ProgressWindow.h - the one progress window of a long transfer: main text, bar and hint, a click or
// Esc asks to cancel. It runs no loop of its own; SetProgress sweeps the thread's input.
#pragma once
#include <windows.h>

#define PROGRESS_WINDOW_CLASS "QUIBRANT_PROGRESS_WND"
enum { PROGRESS_WIDTH = 256, PROGRESS_HEIGHT = 76 };

HWND CreateProgressWindow(HWND owner, int maximum, bool leftClickCancels);
int SetProgress(int position, const char* mainText);
void SetProgressRange(int maximum, bool leftClickCancels);
void SetProgressSubText(const char* text);
void ShowProgressWindow(bool show);
void DestroyProgressWindow();
// True while a window exists and the user asked to cancel.
bool IsProgressCancelled();
void ClearProgressCancel();
HWND GetProgressWindow();

// Right end of the bar for a position (the bar runs from 7 to 245).
int ProgressBarRight(int position, int maximum);
// Draws the window's picture into dc (256 x 76).
void PaintProgress(HDC dc);
