// Pure pixel functions over plain pixel buffers; no GDI, no memory blocks.
//
// A PixelView is width x height pixels of `channels` bytes each (3 = B,G,R; 4 = B,G,R,A),
// rows `stride` bytes apart starting at the TOP row; stride may be negative, so a bottom-up
// DIB is viewed with its last stored row as row 0. Functions never write their source,
// never allocate unless they say so, and return 1 on success, 0 on bad arguments or no memory.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct PixelView {
    int width;
    int height;
    int channels;     // 3 or 4
    ptrdiff_t stride; // bytes from one row to the next one down
    uint8_t* top;     // first byte of the top row
};

inline uint8_t* PixelRow(const PixelView& v, int y)
{
    return v.top + v.stride * y;
}
inline uint8_t* PixelAt(const PixelView& v, int x, int y)
{
    return v.top + v.stride * y + (ptrdiff_t)x * v.channels;
}

// Colour as 0x00BBGGRR (a COLORREF); -1 (0xFFFFFFFF) means none wherever a key is taken.
const uint32_t kNoColour = 0xFFFFFFFFu;

enum ResizeFilter {
    kResizeNearest = 0,       // sample the nearest source pixel
    kResizeSmooth = 1,        // area average where a direction shrinks, bilinear where it grows
    kResizeSmoothSampled = 2, // as smooth, but a direction that shrinks more than 4 times
                              // averages 4 evenly spread samples of each area
};

// Resamples the whole of src into the whole of dst (any sizes, same channel count).
// With 4 channels the colour is weighted by alpha, so keyed-out pixels do not bleed in.
int ResizePixels(const PixelView& src, const PixelView& dst, ResizeFilter filter);

// Copies src into dst of the same size and channel count.
int CopyPixels(const PixelView& src, const PixelView& dst);

// dst is the source turned: width and height exchanged for quarter turns.
int RotatePixels90CW(const PixelView& src, const PixelView& dst);
int RotatePixels90CCW(const PixelView& src, const PixelView& dst);
int RotatePixels180(const PixelView& src, const PixelView& dst);
int MirrorPixelsHorz(const PixelView& src, const PixelView& dst); // left <-> right
int MirrorPixelsVert(const PixelView& src, const PixelView& dst); // top <-> bottom

// Size of the canvas that holds a w x h picture turned by angle (hundredths of a degree).
void RotatedSize(int w, int h, int angle, int* outW, int* outH);
// Turns src clockwise by angle (hundredths of a degree) into dst of RotatedSize, centred,
// bilinear, with the uncovered corners in `edge` (edges blend into it). 3 channels only.
int RotatePixelsAngle(const PixelView& src, const PixelView& dst, int angle, uint32_t edge);

// Blends src into dst at (x, y) (clipped to dst): out = (src * opacity + dst * (100 - opacity)) / 100,
// rounded; src pixels equal to key (COLORREF, kNoColour = none) are left out. 3 channels both.
int BlendPixels(const PixelView& dst, int x, int y, const PixelView& src, int opacity, uint32_t key);

// Fills the view with a colour (COLORREF); alpha 255 for 4 channels.
void FillPixels(const PixelView& v, uint32_t colour);
