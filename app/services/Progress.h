// Progress of long jobs: the explorer's status bar in explorer mode, else the PROG window with the modal state.
#pragma once
#include <windows.h>

struct ProgressStateRecord {
    int total; // 0 = no progress running
    int abortable;
    int lastDrawn;    // percentage at the last repaint
    HWND statusBar;   // the explorer's status bar, which then shows the progress; null when none
    int shownPercent; // what the status bar shows, in steps of 5
};
extern ProgressStateRecord ProgressState;

int BeginProgress(HWND owner, int total, int abortable);
int StepProgress(int done);
int EndProgress(void);
int IsProgressActive(void);
int IsProgressAborted(void);
int CopyFolderWithProgress(const char* source, const char* target, double* kilobytes);
