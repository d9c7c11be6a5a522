// Start-up, the main window and shutdown of the main program.
#pragma once
#include <windows.h>

// 1 to run the message loop; 0 to end (also after handing the job to the running instance),
// negative when a second start's command line was refused.
int InitApplication(HINSTANCE instance, const char* commandLine);
void ExitApplication(void);
int CreateMainWindow(void);
