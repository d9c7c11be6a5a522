// The album window's balloon tip texts: each fills the tip's lines, menu mode and album and says how
// the options filter them (BALLOON_TEXT_*).
#pragma once
#include <windows.h>

struct AlbumRecord;

// A point of an album window, in client coordinates. On a filled frame's picture *pictureItem becomes
// that item and the lines stay empty: the caller puts the picture's name or facts there.
int GetAlbumTipText(HWND window, POINT client, int* pictureItem);
// One of an album window's title buttons; BALLOON_TEXT_NONE for any other window.
int GetAlbumButtonTipText(HWND button);
