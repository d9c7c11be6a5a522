// The custom presentations of a menu request.
#pragma once
#include "Menus.h"

// The list-style menu window; 0 (the command is posted to the owner).
int ShowListMenu(const PopupMenuRequest* request);
// One level of it with the arguments of TrackPopupMenu, plus the menu, window and title of the level
// that opened it (null at the top); runs until the level is gone and falls back to TrackPopupMenu.
int ShowListMenuEx(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect,
                   HMENU parentMenu, HWND caller, const char* title);
// The menu sheet, as a popup near the cursor or docked into the balloon tip; 1 once it closed, 0 when
// it did not open.
int ShowMenuSheet(const PopupMenuRequest* request, int docked);
void RegisterMenuSheetClasses(void);
void FreeMenuSheet(void);
