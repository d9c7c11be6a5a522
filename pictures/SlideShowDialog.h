// The slide show's settings dialog over SlideShowConfig.
#pragma once
#include <windows.h>

// 1 when a show is to run (or, in preview, the CD-R output was chosen), 0 cancelled. repeatDialog
// is set when the preview should come back to the dialog afterwards, cdOutput for the CD-R output.
int RunSlideShowConfigDialog(HWND owner, int preview, int* repeatDialog, int* cdOutput);
// The interval the edit's text stands for: below 1 is 1, above 3599 is 3600.
int ClampSlideShowInterval(int typed);
