// OnlineModule.h - the module that holds VxClient's resources, its texts and its message boxes.
#pragma once
#include <windows.h>
#include <string>

extern HINSTANCE g_OnlineModule; // the DLL, or the test program that links the sources

// Text of a string id (Shift-JIS); "" when there is none.
std::string LoadOnlineString(int id);
// A message box with a text and caption by string id; answers MessageBoxA's result.
int ShowOnlineBox(HWND owner, const std::string& text, int captionId, UINT style);
