// Window capture: the user clicks a window under a topmost picker, and its picture becomes a new
// item of the album or the thumbnail of a frame (CaptureWindowToAlbum, AlbumCommandTargets.h).
#pragma once
#include <windows.h>

extern const char CapturePickerClass[]; // "RizIzaRed"

LRESULT CALLBACK CapturePickerWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
// CAPTUREWINDIALOG: 1 the whole window, 0 the client area only, -1 closed.
INT_PTR CALLBACK CaptureModeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
