// What the album window uses of FLIP3D.DLL: the request for one turn, as the library copies it,
// and the seven entry points, bound by their decorated names. Every result but -1 is a failure.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

enum { PAGER_SUCCESS = -1 };

// One page turn, 60 bytes; the library reads it in this layout on both targets.
struct PagerStartBlock {
    int32_t direction; // +1 forward, -1 backward
    int32_t modelId;   // the low 16 bits count
    int32_t flipLeft;  // the popup on the screen, where the old picture is captured
    int32_t flipTop;
    int32_t flipRight;
    int32_t flipBottom;
    int32_t pageLeft; // the spread inside the popup
    int32_t pageTop;
    int32_t pageRight;
    int32_t pageBottom;
    uint32_t newBitmap; // HBITMAP of the new picture; GDI handles keep to 32 bits
    int32_t sourceLeft; // the spread inside that bitmap
    int32_t sourceTop;
    int32_t sourceRight;
    int32_t sourceBottom;
};
static_assert(sizeof(PagerStartBlock) == 60, "layout");
static_assert(offsetof(PagerStartBlock, modelId) == 4, "layout");
static_assert(offsetof(PagerStartBlock, flipLeft) == 8, "layout");
static_assert(offsetof(PagerStartBlock, pageLeft) == 24, "layout");
static_assert(offsetof(PagerStartBlock, newBitmap) == 40, "layout");
static_assert(offsetof(PagerStartBlock, sourceLeft) == 44, "layout");

typedef int(WINAPI* D3DPagerCreateProc)(HINSTANCE instance, HWND window);
typedef int(WINAPI* D3DPagerDestroyProc)(void);
typedef int(WINAPI* D3DPagerDrawFrameProc)(void);
typedef int(WINAPI* D3DPagerFrameMoveProc)(float percent);
typedef int(WINAPI* D3DPagerSetModelIDProc)(unsigned id);
typedef int(WINAPI* D3DPagerStartFrameProc)(const PagerStartBlock* block);
typedef int(WINAPI* D3DResizeWindowProc)(int width, int height);

// The page-model setting 0..3 as the library's model id, and the room above and below the spread.
int PagerModelIdOf(int modelSetting);
int PagerLiftOf(int modelSetting, int spreadHeight);
// The block of one turn over a spread at (x, y), width x height in the album window's pixels.
void FillPagerStartBlock(PagerStartBlock* block, int direction, int modelSetting, const RECT* flipArea, int x,
                         int y, int width, int height, HBITMAP newPicture);

// Tests watch the frames of a turn: called after each drawn frame with its percent.
typedef void (*PageFlipFrameWatcher)(void* context, float percent);
void SetPageFlipFrameWatcher(PageFlipFrameWatcher watcher, void* context);
