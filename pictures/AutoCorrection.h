// Automatic correction of a picture file through the enhancement library, with its scene dialog.
#pragma once
#include <windows.h>

// The corrected picture as a new 24-bit DIB (the caller's), or null when refused, cancelled or failed.
// The file is left alone.
void* AutoCorrectPicture(HWND owner, const char* path, int askOptions);
// One run of the library; 1 done, else the user was told the library's code and 0.
int RunAutoCorrection(const void* source, void* target, void* params);
// The reduced size the dialog previews at (about 20,000 pixels) for a picture of width x height.
void AutoCorrectPreviewSize(int width, int height, int* reducedWidth, int* reducedHeight);
INT_PTR CALLBACK AutoCleanOptDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

struct AutoCorrectJob {
    void* source; // 24-bit picture to correct
    void* target; // a copy the library overwrites
    void* params; // the library's parameter block (the dialog may replace it)
};
