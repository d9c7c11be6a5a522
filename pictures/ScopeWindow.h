// The navigator: one small topmost window that shows the foreground image window's whole picture
// with a red frame around the visible part; dragging the frame scrolls the picture.
#pragma once
#include <windows.h>

struct ImageWindowRecord;

enum { SCOPE_SIZE = 100 };

HWND GetScopeWindow(void);
void DestroyScopeWindow(void);
// Shows, moves or hides the navigator for this window (null hides it); 0 when the thumbnail
// cannot be made.
int UpdateScopeWindow(ImageWindowRecord* record);
ImageWindowRecord* GetScopeTarget(void);
int MakeScopeThumbnail(ImageWindowRecord* record);

// The frame around the visible part, in navigator pixels, for a thumbnail of thumbWidth x
// thumbHeight centred in the 100 x 100 area.
void GetScopeFrameRect(int scrollX, int scrollY, int rangeX, int rangeY, int clientWidth, int clientHeight,
                       int thumbWidth, int thumbHeight, RECT* frame);
// The scroll positions that put the visible part where the frame is inside the thumbnail.
void ScrollFromScopeFrame(const RECT* frame, const RECT* thumbnail, int rangeX, int rangeY, int* scrollX,
                          int* scrollY);
