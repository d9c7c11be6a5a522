// Zoom and position of an album window that opens, from the work area alone.
#pragma once
#include "AlbumRecord.h"

enum { ALBUM_ZOOM_MIN = 50, ALBUM_ZOOM_MAX = 500, ALBUM_ZOOM_DEFAULT = 125 };

// The zoom at which the window fills the work area.
int GetAlbumFitZoom(const RECT* work);
// Out of range becomes the default, then no larger than the fit zoom.
void ClampAlbumZoom(AlbumRecord* album, const RECT* work);
// Keeps the stored corner only beside other open album windows and while the window stays on the
// work area; otherwise centres it. The rectangle takes the size at the album's zoom.
void PlaceAlbumWindow(AlbumRecord* album, const RECT* work, int otherWindowsOpen);
