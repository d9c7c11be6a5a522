// The frame settings dialog of an album's frame.
#pragma once
#include <windows.h>

struct AlbumRecord;

// 1 when the user pressed OK and the changes were applied. textPage 1 opens on the memo text. In
// viewer mode (or without an album) it shows the picture's facts alone and changes nothing.
int ShowFrameSettings(HWND owner, AlbumRecord* album, int frame, int textPage);
// A text font height when "scales with the album zoom" is switched: to the zoom-relative height
// (nowRelative 1) or back to the absolute one, rounded as the stored fonts are.
int ConvertTextZoomHeight(int height, int zoom, int nowRelative);
