// The design dialog: dresses the program with one whole scheme or one part of each kind.
#pragma once
#include <windows.h>

// Runs the dialog over owner; on OK the owner and the bookshelf are repainted. Always 1.
int ShowDesignDialog(HWND owner);
INT_PTR CALLBACK DesignDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Repaints every open album window and its title buttons (after the album pack changed).
void RedrawOpenAlbumWindows(void);
