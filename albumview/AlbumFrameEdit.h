// Editing frames with the mouse: dragging frames across the spread, resizing and rotating pictures,
// moving and resizing text boxes, bringing a frame to the front, and dragging items out as files.
#pragma once
#include <windows.h>
#include "AlbumFormats.h"

struct AlbumRecord;

enum {
    DRAG_STATE_FRAMES = 0x10001,   // frames move, first paint
    DRAG_STATE_TEXT_BOX = 0x10002, // a text box moves or is resized
    DRAG_STATE_ROTATE = 0x20001,
};

// A pointer delta in pixels as thousandths of the spread (x negated for right-to-left albums).
int PixelsToThousandthsX(const AlbumRecord* album, int dx);
int PixelsToThousandthsY(const AlbumRecord* album, int dy);
// An angle in whole degrees reduced into 0 .. 359 and snapped onto the nearest right angle
// when it lies within 3 degrees of it.
int SnapRotation(int degrees);
// One pixel at the album's zoom in thousandths, at least 1: across (vertical 0) or down (1).
int GetNudgeStep(const AlbumRecord* album, int vertical);
// Moves item n's frame by steps of one pixel (right and down positive, mirrored for right-to-left).
void NudgeItemFrame(AlbumRecord* album, int n, int stepsAcross, int stepsDown);

int FindMatchingFrameRect(const AlbumRecord* album, int n, const Srect* rects, int count);
int FindMatchingTextBoxRect(const AlbumRecord* album, int n, const Srect* rects, int count);
void BringItemToFront(AlbumRecord* album, int n);
void BeginItemDrag(AlbumRecord* album, int n, POINT pt, int memoFiles);
int DragFramesOnSpread(AlbumRecord* album, int n, POINT pt);
int ResizeOrRotateFrame(AlbumRecord* album, int n, POINT pt, int handle);
int DragTextBox(AlbumRecord* album, int n, POINT pt);
int ResizeTextBox(AlbumRecord* album, int n, POINT pt, int corner);
// The paths an item drag hands out: pictures, or memos, with Ctrl also sounds and memos. Kept in
// the album's dragged-file list; the count, 0 when nothing can be dragged, -1 without memory.
int BuildDraggedFileList(AlbumRecord* album, int memoFiles, int withCompanions);
