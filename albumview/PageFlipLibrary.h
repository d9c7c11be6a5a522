// What the album window adds to the page-flip library's interface: the block of one turn from the
// album's spread and its page-model setting, and a watcher of the frames for tests.
#pragma once
#include "PageFlipApi.h"

// The page-model setting 0..3 as the library's model id, and the room above and below the spread.
int PagerModelIdOf(int modelSetting);
int PagerLiftOf(int modelSetting, int spreadHeight);
// The block of one turn over a spread at (x, y), width x height in the album window's pixels.
void FillPagerStartBlock(PagerStartBlock* block, int direction, int modelSetting, const RECT* flipArea, int x,
                         int y, int width, int height, HBITMAP newPicture);

// Tests watch the frames of a turn: called after each drawn frame with its percent.
typedef void (*PageFlipFrameWatcher)(void* context, float percent);
void SetPageFlipFrameWatcher(PageFlipFrameWatcher watcher, void* context);
