// Tabbed dialogs: each page is a modeless child dialog laid over the tab control's display area.
#pragma once
#include <windows.h>

// A tab with this text at index.
void InsertTabText(HWND tabs, int index, const char* text);
// The tab control's display area, below every row of tabs, in the dialog's client coordinates.
void GetTabPageArea(HWND tabs, HWND dialog, RECT* area);
// A page made from its template over the display area, hidden; null when it cannot be made.
HWND CreateTabPage(HWND dialog, HWND tabs, const char* templateName, DLGPROC proc, LPARAM param);
// The current tab's page shown, the others hidden (null pages skipped).
void ShowCurrentTabPage(HWND tabs, const HWND* pages, int count);
