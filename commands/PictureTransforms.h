// The album commands that turn, mirror, resize and export the pictures of frames, and the wallpaper.
#pragma once
#include <windows.h>

struct AlbumRecord;

// A frame these commands may change: filled, a still picture, no animated thumbnail, not on a
// removable medium, a single page.
int IsTransformableFrame(AlbumRecord* album, int frame);
// The single-picture ids 20339..20343 for every rotation and mirror id (the per-frame ones too); 0 else.
int BaseTransformCommand(int command);
// Turns or mirrors one frame's picture: 20339..20343 ask how to save, the per-frame ids save at once.
// The save's result, 0 when the frame is not usable.
int RotateOrMirrorPicture(HWND owner, AlbumRecord* album, int frame, int command);

// The size a picture of width x height is resized to for a box: kept aspect fits it into the box
// (small pictures grow), else exactly the box. 0 when that is the picture's own size.
int ResizeBatchTarget(int width, int height, int boxWidth, int boxHeight, int keepAspect, SIZE* target);
// A box of more pixels than the speed question allows.
int ResizeBoxNeedsQuestion(int width, int height);
// Resizes the selected frames (the focus frame counts) or all of them. 1, also when cancelled.
int ResizePicturesBatch(HWND owner, AlbumRecord* album, int frame, int all);
INT_PTR CALLBACK ResizeBatchDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The shelf profile's "keep each picture's aspect ratio" (RetBR, default 1).
int ReadKeepAspect(void);
void WriteKeepAspect(int keep);

// Corrects the selected frames' pictures (the focus frame counts) or all of them, each saved in place.
// 1, also when nothing could be corrected.
int AutoCorrectPictures(HWND owner, AlbumRecord* album, int frame, int all);
// The frame's picture as drawn, saved under a name and format the user chooses. 0 without a picture.
int SavePictureAs(HWND owner, AlbumRecord* album, int frame);

// The frame's picture, or with no album the explorer folder's picture of that index, as the desktop
// wallpaper, after the confirmation. Nonzero when set.
int SetPictureAsWallpaper(HWND owner, AlbumRecord* album, int frame);
