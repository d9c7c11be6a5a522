// Modal state over all of the program's own top-level windows.
#pragma once
#include <windows.h>

struct ModalStateRecord {
    int depth;
    HWND disabled[257]; // zero-terminated
};
extern ModalStateRecord ModalState;

void BeginModalState(void);
void EndModalState(HWND activate);
void SetOwnWindowsEnabled(int begin, HWND activate);
int IsOwnWindow(HWND window);
int IsOwnProcessWindow(HWND window);
