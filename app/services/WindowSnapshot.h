// Pictures of the program's windows.
#pragma once
#include <windows.h>

// What the snapshots ask of the views; the top fills it in, null meaning none.
struct WindowSnapshotHostRecord {
    // The books shown on the shelf or the frames of the album's open spread, in client coordinates;
    // their count, at most max.
    int (*MarkedRects)(HWND window, RECT* rects, int max);
};
extern WindowSnapshotHostRecord WindowSnapshotHost;

// A new 24-bit DIB of the bookshelf, an album window or a picture window; box null = client size.
// With mark, everything of the shelf or the album but its books or frames is darkened.
void* SnapshotWindowToDib(HWND window, const SIZE* box, int mark);
