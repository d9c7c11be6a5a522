// The custom presentations of a menu request.
#pragma once
#include "Menus.h"

// The list-style menu window; 0 (the command is posted to the owner).
int ShowListMenu(const PopupMenuRequest* request);
// The menu sheet, as a popup near the point or docked into the balloon tip; 1 once it closed.
int ShowMenuSheet(const PopupMenuRequest* request, int docked);
