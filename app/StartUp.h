// Start-up, the instance and shutdown of the main program.
#pragma once
#include <windows.h>

int InitApplication(HINSTANCE instance, const char* commandLine);
void ExitApplication(void);
int LoadCommonResources(void);
void FreeCommonResources(void);
void MakeInstanceName(char* path);
int CreateMainWindow(void);
void WarnLowDiskSpace(void);
void CheckTempFolderSize(void);
int FindScrollMouseDriver(void);
void LoadMobileDestinations(void);
int ForwardToRunningInstance(const char* commandLine);
