// The layout list dialog, which shows the layout library's groups to choose or delete a layout.
#pragma once
#include <windows.h>

// LAYOUTLISTDLG: pathInOut (260 bytes) is the caller's current layout in and the chosen one out.
int ShowLayoutListDialog(HWND owner, char* pathInOut);
