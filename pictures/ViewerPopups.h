// Pop-up windows that show a picture at its actual size, for previews from dialogs.
#pragma once
#include <windows.h>

struct ViewerPopupRecord {
    HWND hwnd;
    int scrollX, scrollRangeX, scrollY, scrollRangeY;
    void* dib; // the popup's own copy; owned
    int width, height;
};

// Shows a copy of dib; with wait, returns once every popup is closed. 1 shown, 0 not.
int ShowViewerPopup(const char* title, const void* dib, int wait);
int FindViewerPopup(HWND window, ViewerPopupRecord** record, int* index);
int CountViewerPopups(void);
