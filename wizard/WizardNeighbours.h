// What the wizard calls of pieces that other parts of the program bring: the automatic correction.
#pragma once
#include <windows.h>

// The picture of path corrected automatically (a new DIB), or null.
void* AutoCorrectPicture(HWND owner, const char* path, int mode);
