// Random placement with the least overlap, and the shared square of many pictures.
#include "ShowPlacement.h"
#include <math.h>

// Scores random places by the area they cover and keeps the lowest, passing the best score so far
// as the limit so that worse places are dropped early.
long long ShowOverlapArea(const RECT* r, const RECT* placed, int count, long long limit)
{
    long long sum = 0;
    for (int i = 0; i < count; i++) {
        RECT both;
        if (IntersectRect(&both, r, &placed[i]))
            sum += (long long)(both.right - both.left) * (both.bottom - both.top);
        if (limit >= 0 && sum > limit)
            return sum;
    }
    return sum;
}

RECT PlaceWithLeastOverlap(int spanX, int spanY, int w, int h, const RECT* placed, int count, int tries,
                           int (*random)(void))
{
    if (spanX < 0)
        spanX = 0;
    if (spanY < 0)
        spanY = 0;
    RECT best = { 0, 0, w, h };
    long long bestScore = -1;
    for (int i = 0; i < tries; i++) {
        // A random value of 32767 gives the full span, and the 64-bit product cannot overflow.
        int x = (int)((long long)random() * spanX / 32767), y = (int)((long long)random() * spanY / 32767);
        RECT r = { x, y, x + w, y + h };
        long long score = ShowOverlapArea(&r, placed, count, bestScore);
        // A bestScore of -1 means nothing was tried yet, so the first place is taken.
        if (bestScore < 0 || score < bestScore) {
            best = r;
            bestScore = score;
            if (score == 0)
                break;
        }
    }
    return best;
}

int ShowCardSide(int screenWidth, int screenHeight, int n)
{
    if (n < 1)
        n = 1;
    // For 1920 x 1080 and 12 pictures each gets an area of 172800, so the side is 415.
    int side = (int)sqrt((double)((long long)screenWidth * screenHeight / n));
    return side < 16 ? 16 : side;
}
