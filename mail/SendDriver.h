// SendDriver.h - sends a written message file and waits, pumping messages, until the session is done.
#pragma once
#include <winsock2.h>
#include <windows.h>

#define UM_SMTPDONE (WM_USER + 11) // to the notify window; lParam: session result
#define UM_SENDDONE (WM_USER + 13) // wParam 1 = accepted, lParam = error code

extern const char kNotifyWindowClass[]; // "ORMAIL32_CLASS"

// 1 when the server accepted the message, else 0 with the last code set.
int SendMessageFile(const char* path);
LRESULT CALLBACK NotifyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Time-outs of the next sessions, in milliseconds: until connected, and without any reply or progress.
void SetMailTimeouts(DWORD connectMs, DWORD replyMs);
