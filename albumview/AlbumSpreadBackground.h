// The painted background of the spread an album window shows, for the spread page file.
#pragma once
#include <windows.h>

struct AlbumRecord;

// The window's own cached bitmap (not to be freed); null when the window shows a cover or has not
// painted the spread yet.
HBITMAP GetSpreadBackgroundBitmap(AlbumRecord* album);

// The spread's background as the album window paints it (page surface, gutter strip, the layout's
// pattern pictures, placed mirrored for a right-to-left album), at the spread's size in the window
// (zoom 100 for an album never shown), whether or not a window painted it. A new bitmap for the
// caller to delete; null when it cannot be made.
HBITMAP BuildSpreadBackgroundBitmap(AlbumRecord* album);
// Changes whenever the background above would come out differently (layout, surface, zoom).
int GetSpreadBackgroundKey(AlbumRecord* album);
