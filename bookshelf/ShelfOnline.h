// The program's side of the online service client: its one parameter block, the library bound
// from the program folder, and the news signalled on the shelf's news button.
#pragma once
#include <windows.h>
#include "VxClientApi.h"

extern ServiceCall ServiceBlock;

void InitServiceParamBlock(void); // application name and version text; called at start-up
int BindServiceClient(void);      // 1 when VxClient.dll and its exports are there
void FreeServiceClient(void);
// The client's export by name, or null when the library is not there.
ServiceExportProc ServiceExport(const char* name);
// Tests point the news at a window of their own.
void SetNewsWindow(HWND window);

int OnNewsArrived(int result); // the completion callback, on the client's thread
LRESULT OnShelfNewsArrived(HWND window, UINT, WPARAM, LPARAM); // UM_NEWSARRIVED on the shelf
