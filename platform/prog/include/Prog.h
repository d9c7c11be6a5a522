// PROG.DLL: one progress window at a time, optionally with an abort button.
#pragma once
#include <windows.h>

// The .def file beside the sources names the exports.
#define PROG_API extern "C"

PROG_API int SetProgBar(HWND owner, int total, int abortable); // shows the window; nonzero when shown
PROG_API int ProgProgBar(int done);                            // moves the bar (same unit as total)
PROG_API int ResetProgBar(void);                               // closes the window
PROG_API int IsProgBar(void);                                  // nonzero while the window is up
PROG_API int ChckProgBarAbort(void);                           // nonzero once the user asked to abort
PROG_API int ShowProgBar(int show); // hides (0) or shows (1) the window for a while
PROG_API HWND GetProgBarWindow(void);
