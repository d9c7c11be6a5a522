// What the wizard calls of pieces that other parts of the program bring: the album chooser (a
// stand-in among the album commands' until it is built) and the automatic correction.
#pragma once
#include <windows.h>

// SELABMDIALOG: ends with the chosen album's number + 1, 0 when cancelled.
INT_PTR CALLBACK ChooseAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The picture of path corrected automatically (a new DIB), or null.
void* AutoCorrectPicture(HWND owner, const char* path, int mode);
