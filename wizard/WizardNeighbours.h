// What the wizard calls of pieces that other parts of the program bring (the TWAIN layer of COMMON,
// the automatic correction); until they arrive, WizardLeastTargets.cpp stands in.
#pragma once
#include <windows.h>

struct TwainAcquireRecord {
    int count;
    char folder[MAX_PATH];
    void* picture; // the picture just received
    char savedPath[MAX_PATH];
    void* album;
    HWND owner;
    int position;
};
typedef int(CALLBACK* TwainPictureCallback)(void* picture, void* context);
int SelectTwainDevice(HWND owner);
int AcquireFromTwainDevice(HWND owner, TwainPictureCallback callback, void* context);
int SaveImageFromTwain(TwainAcquireRecord* record);

// The picture of path corrected automatically (a new DIB), or null.
void* AutoCorrectPicture(HWND owner, const char* path, int mode);
