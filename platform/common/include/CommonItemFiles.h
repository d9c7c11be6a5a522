// Item files that are no pictures: internet shortcuts, control buttons, and stereo pictures with
// their viewer. Included by the callers themselves (not through Common.h).
#pragma once
#include "Common.h"

// An internet shortcut: a ".url" INI file whose [InternetShortcut] URL is not empty.
COMMON_API int IsUrlLinkFile(const char* path);
// Its URL into url (INTERNET_URL_SIZE bytes, cut to fit); 1 ok, 0 (url empty) when it has none.
enum { INTERNET_URL_SIZE = 256 };
COMMON_API int GetUrlFromUrlLinkFile(const char* path, char* url);
// Writes a new shortcut file of url (cut to INTERNET_URL_SIZE - 1 bytes; line breaks refused). 1 ok.
COMMON_API int CreateUrlLinkFile(const char* path, const char* url);
// A movie by its extension: avi, mpg, mpeg, mpe, m1v, asf, wmv, mov, qt, mp4 (any case).
COMMON_API int IsMovExtension(const char* path);
// A control button: a ".zct" INI file with [control] cmd, the command word (low 16 bits the
// command, high 16 bits its parameter).
COMMON_API int IsCtrlFile(const char* path);
COMMON_API int GetCtrlFromCtrlFile(const char* path, int* word); // 1 ok
COMMON_API int CreateCtrlFile(const char* path, int word);        // a new control file; 1 ok
// A stereo picture: a side-by-side JPEG with the extension "jps", the right eye's view in the
// left half. reserved is 0.
COMMON_API int IsRealStereoImage(const char* path, int reserved);
// Shows a stereo picture as a red and cyan picture in a viewer over square (null: fitted into
// the work area) and returns once the viewer is closed (Esc, a click, WM_CLOSE). left and right
// are the eyes' files; the same stereo picture twice shows its two halves. 1 shown, 0 not.
COMMON_API int CreateRealStereoWindow(HWND owner, const char* left, const char* right, const RECT* square,
                                      int reserved1, int reserved2);
// Stereo pictures as red and cyan pictures in child viewers of owner over rects[i] (client
// coordinates), each window into viewers[i] (0 when it cannot be shown); they stay until owner
// destroys them, and pass their keys to owner. The count made.
COMMON_API int CreateRealStreoWindows(HWND owner, const RECT* rects, const char (*paths)[MAX_PATH], HWND* viewers,
                                      int count);
// Web pages in child panes of parent, one over each rects[i] (client coordinates) showing urls[i],
// through WEBPANE.DLL beside this library. Each pane's window goes into panes[i] and back to 0 when
// it is destroyed; the call dispatches the thread's messages until every pane is gone or parent is,
// then gives 1. 0 when a panes[i] was not 0 on entry, no pane could be made or the library is missing.
COMMON_API int CreateBrowserWindows(HWND parent, const RECT* rects, const char (*urls)[INTERNET_URL_SIZE],
                                    HWND* panes, int count);
