// Stepping through an album's pictures with the arrow keys: shared by the image window and the
// full-screen picture window.
#pragma once
#include <windows.h>

struct AlbumRecord;

// Down is forward, and Right in a left-to-right album or Left in a right-to-left one; the other
// arrows go back.
int IsForwardStepKey(WPARAM key, int rightToLeft);
// The next index after current (forward) or before it that qualifies, wrapping around; -1 when no
// other index qualifies.
int FindSteppedIndex(int count, int current, int forward, int (*qualifies)(void* context, int i), void* context);
// The album item to step to from item current: filled, with an existing picture file; -1 none.
int FindSteppedAlbumItem(const AlbumRecord* album, int current, int forward, char* path);
