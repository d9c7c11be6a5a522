// The painted background of the spread an album window shows, for the spread page file.
#pragma once
#include <windows.h>

struct AlbumRecord;

// The window's own cached bitmap (not to be freed); null when the window shows a cover or has not
// painted the spread yet.
HBITMAP GetSpreadBackgroundBitmap(AlbumRecord* album);
