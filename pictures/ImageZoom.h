// Zoom arithmetic of the image windows: pure functions over plain numbers.
#pragma once

enum { IMAGE_ZOOM_MIN = 5, IMAGE_ZOOM_MAX = 100000 };
enum { ZOOM_IN = 0, ZOOM_OUT = 1, ZOOM_SET = 2 };

// round(zoom x length / 100) and back; both round half up.
int ZoomLength(int zoom, int length);
int UnzoomLength(int zoom, int length);
// The zoom after one step: kind ZOOM_IN / ZOOM_OUT by amount percent, ZOOM_SET to amount; clamped.
int StepZoom(int zoom, int kind, int amount);
// Largest of 100, 95, 90 ... 5 at which the picture plus extra (frames and caption) fits the area.
int ChooseStartZoom(int pictureWidth, int pictureHeight, int extraWidth, int extraHeight, int areaWidth,
                    int areaHeight);
// The zoom that fits the picture into the inner size along its tighter side (at least 5).
int WindowFitZoom(int pictureWidth, int pictureHeight, int innerWidth, int innerHeight);
// The smaller of the rounded fits of both sides.
int FitZoom(int pictureWidth, int pictureHeight, int innerWidth, int innerHeight);

// Scroll position that keeps the picture point under (x, y) in place across a zoom change.
struct ZoomAnchor {
    int scrollX, scrollY, rangeX, rangeY;
    int anchorX, anchorY; // the anchor's zoomed position after the change
};
void AnchorZoom(int oldZoomedWidth, int oldZoomedHeight, int newZoomedWidth, int newZoomedHeight, int scrollX,
                int scrollY, int x, int y, int clientWidth, int clientHeight, ZoomAnchor* out);

// Outer window size for a zoomed picture in a framed window: frames and caption added, the work
// area as the limit, at least 128 each way. fits is set when both sides fit.
void FramedWindowSize(int zoomedWidth, int zoomedHeight, int frameX, int frameY, int caption, int areaWidth,
                      int areaHeight, SIZE* out, int* fits);
