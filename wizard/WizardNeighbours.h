// What the wizard calls of pieces that other parts of the program bring (the TWAIN layer of COMMON,
// the album chooser, the automatic correction); until they arrive, WizardLeastTargets.cpp stands in.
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

// SELABMDIALOG: ends with the chosen album's number + 1, 0 when cancelled.
INT_PTR CALLBACK ChooseAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The picture of path corrected automatically (a new DIB), or null.
void* AutoCorrectPicture(HWND owner, const char* path, int mode);
