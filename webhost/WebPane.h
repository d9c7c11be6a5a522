// The one export of WEBPANE.DLL. For each of count slots it opens a child pane of parent over
// rects[i] (client coordinates) showing urls[i] (system code page), writes the pane's window into
// out[i] and zero there again when the pane is destroyed. It then dispatches the thread's messages
// until every pane is gone or parent is; 1 then. 0 at once when an out[i] is not 0 on entry, and 0
// when no pane could be made.
#pragma once
#include <windows.h>

enum { WEBPANE_URL_SIZE = 256 };

extern "C" int WINAPI CreateBrowserWindow(HWND parent, const RECT* rects, const char (*urls)[WEBPANE_URL_SIZE],
                                          HWND* out, int count);
typedef int(WINAPI* CreateBrowserWindowProc)(HWND, const RECT*, const char (*)[WEBPANE_URL_SIZE], HWND*, int);
