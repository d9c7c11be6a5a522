// The album window's own stand-ins for a frame: zoom by dragging an edge, moving the window, the
// system menu, the page slider and the media icons of items.
#pragma once
#include <windows.h>

struct AlbumRecord;

// The zoom an edge or corner drag of (dx, dy) gives a window of w0 x h0 pixels, 50 .. 500.
int ZoomFromEdgeDrag(int zone, int dx, int dy, int w0, int h0);
// The window rectangle of w x h that keeps the zone's opposite edge or corner of start in place.
RECT KeepOppositeEdge(int zone, const RECT* start, int w, int h);
// The even page whose slider thumb position is nearest to x.
int SliderPageFromX(const AlbumRecord* album, int x);
// Sets the album's zoom and resizes its window around the given corner (the window's top-left
// when corner is null), then lays out and repaints.
void ResizeAlbumWindowToZoom(AlbumRecord* album, int zoom, const RECT* rect);

int ZoomAlbumWindowByEdge(AlbumRecord* album, POINT pt, int zone);
int DragAlbumWindow(AlbumRecord* album, POINT pt);
int ShowAlbumSystemMenu(AlbumRecord* album, POINT pt);
int TrackPageSlider(AlbumRecord* album, POINT pt);
int TrackMediaIconClick(AlbumRecord* album, POINT pt, int* item, int* icon);

extern int AlbumSystemMenuOpen;
