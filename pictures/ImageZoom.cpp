// Zoom arithmetic of the image windows.
#include <windows.h>
#include "ImageZoom.h"

// Computes zoom percentages, scroll ranges and window sizes from plain integers, keeping no state
// and calling no window functions. Products are taken in double or long long, so large pictures do
// not overflow there. StepZoom, WindowFitZoom and FitZoom pass computed zooms through ClampZoom,
// while AnchorZoom limits scroll positions to the new range.
static int RoundHalfUp(double v)
{
    // The cast drops the fraction, so adding 0.5 first turns 62.5 into 63 and 62.4 into 62.
    return (int)(v + 0.5);
}

static int ClampZoom(int zoom)
{
    return zoom < IMAGE_ZOOM_MIN ? IMAGE_ZOOM_MIN : zoom > IMAGE_ZOOM_MAX ? IMAGE_ZOOM_MAX : zoom;
}

static int Clamp(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

int ZoomLength(int zoom, int length)
{
    return RoundHalfUp((double)zoom * length * 0.01);
}

// A zoom of 0 or less returns the length unchanged instead of dividing. The way back is not exact:
// at 33 percent 101 becomes 33, and 33 goes back to 100.
int UnzoomLength(int zoom, int length)
{
    return zoom > 0 ? RoundHalfUp((double)length * 100.0 / zoom) : length;
}

// Steps are relative to the current zoom: 150 plus 10 percent is 165. Near the minimum, rounding
// can swallow a small step, as 5 plus 5 percent is 5.25 and stays 5.
int StepZoom(int zoom, int kind, int amount)
{
    if (kind == ZOOM_IN)
        return ClampZoom(RoundHalfUp((1.0 + amount * 0.01) * zoom));
    if (kind == ZOOM_OUT)
        return ClampZoom(RoundHalfUp((1.0 - amount * 0.01) * zoom));
    return ClampZoom(amount);
}

int ChooseStartZoom(int pictureWidth, int pictureHeight, int extraWidth, int extraHeight, int areaWidth,
                    int areaHeight)
{
    int zoom = 100;
    // A 2000 x 1000 picture with extras 8 x 27 in a 1600 x 1000 area fails at 80 (1608 wide) and
    // stops at 75 (1508). The value 5 is returned without a test.
    while (zoom >= 6) {
        int w = ZoomLength(zoom, pictureWidth) + extraWidth;
        int h = ZoomLength(zoom, pictureHeight) + extraHeight;
        if (w <= areaWidth && h <= areaHeight)
            break;
        zoom -= 5;
    }
    return zoom;
}

int WindowFitZoom(int pictureWidth, int pictureHeight, int innerWidth, int innerHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || innerWidth <= 0 || innerHeight <= 0)
        return IMAGE_ZOOM_MIN;
    int zoom;
    // Compare the aspect ratios without division
    if ((long long)pictureWidth * innerHeight >= (long long)innerWidth * pictureHeight)
        zoom = (int)((long long)innerWidth * 100 / pictureWidth);
    else
        zoom = (int)((long long)innerHeight * 100 / pictureHeight);
    return ClampZoom(zoom);
}

// Rounds to nearest: 800 x 600 in 500 x 500 gives 63 and 83, so 63, where WindowFitZoom cuts to
// 62.
int FitZoom(int pictureWidth, int pictureHeight, int innerWidth, int innerHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return 100;
    int zx = RoundHalfUp(innerWidth * 100.0 / pictureWidth);
    int zy = RoundHalfUp(innerHeight * 100.0 / pictureHeight);
    return ClampZoom(zx < zy ? zx : zy);
}

void AnchorZoom(int oldZoomedWidth, int oldZoomedHeight, int newZoomedWidth, int newZoomedHeight, int scrollX,
                int scrollY, int x, int y, int clientWidth, int clientHeight, ZoomAnchor* out)
{
    // The point is kept as a fraction of the picture. With old width 1000, new width 2000, scroll
    // 100, x 150 and client width 500, fx is 0.25, the anchor 500, the range 1500 and the new
    // scroll 350, which leaves the point at x 150.
    double fx = oldZoomedWidth > 0 ? (double)(scrollX + x) / oldZoomedWidth : 0;
    double fy = oldZoomedHeight > 0 ? (double)(scrollY + y) / oldZoomedHeight : 0;
    out->rangeX = newZoomedWidth - clientWidth > 0 ? newZoomedWidth - clientWidth : 0;
    out->rangeY = newZoomedHeight - clientHeight > 0 ? newZoomedHeight - clientHeight : 0;
    out->anchorX = RoundHalfUp(newZoomedWidth * fx);
    out->anchorY = RoundHalfUp(newZoomedHeight * fy);
    out->scrollX = Clamp(out->anchorX - x, 0, out->rangeX);
    out->scrollY = Clamp(out->anchorY - y, 0, out->rangeY);
}

void FramedWindowSize(int zoomedWidth, int zoomedHeight, int frameX, int frameY, int caption, int areaWidth,
                      int areaHeight, SIZE* out, int* fits)
{
    // The comparison is strict, so a picture that exactly fills the area counts as not fitting,
    // though the window gets the same width.
    int fitsX = zoomedWidth < areaWidth - 2 * frameX;
    int fitsY = zoomedHeight < areaHeight - 2 * frameY - caption;
    int w = fitsX ? zoomedWidth + 2 * frameX : areaWidth;
    int h = fitsY ? zoomedHeight + 2 * frameY + caption : areaHeight;
    out->cx = w < 128 ? 128 : w;
    out->cy = h < 128 ? 128 : h;
    *fits = fitsX && fitsY;
}
