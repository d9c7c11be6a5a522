// The album window's zoom set by a command, keeping the window's centre inside the work area.
#pragma once
#include <windows.h>

struct AlbumRecord;

// The window rectangle of w x h centred where old was, pushed back inside work.
RECT CentreZoomedWindow(const RECT* old, int w, int h, const RECT* work);
// Clamps percent to 50 .. 500; an unchanged zoom does nothing.
void SetAlbumZoom(AlbumRecord* album, int percent);
