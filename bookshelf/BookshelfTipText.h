// The bookshelf's balloon tip texts: each fills the tip's lines and menu mode and says how the
// options filter them (BALLOON_TEXT_*).
#pragma once
#include <windows.h>

// A point of the bookshelf window, in client coordinates.
int GetBookshelfTipText(POINT client);
// One of the shelf's title buttons; BALLOON_TEXT_NONE for any other window.
int GetShelfButtonTipText(HWND button);
