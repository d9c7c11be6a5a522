// Where the stack-photo and image-list shows put a picture: the random place, out of many tried,
// that covers the pictures already placed the least.
#pragma once
#include <windows.h>

enum { SHOW_PLACEMENT_TRIES = 10000 };

// The summed overlap of r with the placed rectangles, given up (returning more than limit) once
// it exceeds limit; limit < 0 means no limit.
long long ShowOverlapArea(const RECT* r, const RECT* placed, int count, long long limit);
// The best of up to tries places x = random() * spanX / 32767, y = random() * spanY / 32767 for a
// w x h rectangle; a place that covers nothing ends the search. random gives 0..32767.
RECT PlaceWithLeastOverlap(int spanX, int spanY, int w, int h, const RECT* placed, int count, int tries,
                           int (*random)(void));
// The side of the square each of n pictures gets to share a screen: at least 16.
int ShowCardSide(int screenWidth, int screenHeight, int n);
