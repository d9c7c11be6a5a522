// What crosses between the album window and FLIP3D.DLL: the page-turn request, the result codes
// and the exports as the album window binds them by their decorated names.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

// One page turn, copied whole by D3DPagerStartFrame.
struct PagerStartBlock {
    int32_t direction; // +1 forward, -1 backward
    int32_t modelId;   // page-model pair; the low 16 bits count
    int32_t flipLeft;  // flip popup on the screen: the old picture is captured here
    int32_t flipTop;
    int32_t flipRight;
    int32_t flipBottom;
    int32_t pageLeft; // the spread inside the popup
    int32_t pageTop;
    int32_t pageRight;
    int32_t pageBottom;
    uint32_t newBitmap; // HBITMAP of the new picture, the caller's
    int32_t sourceLeft; // the spread inside that bitmap; only left and top are read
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

// GDI handles keep to 32 significant bits on both targets.
inline uint32_t PagerHandleWord(HBITMAP bitmap)
{
    return (uint32_t)(uintptr_t)bitmap;
}
inline HBITMAP PagerHandleOf(uint32_t word)
{
    return (HBITMAP)(uintptr_t)word;
}

enum PagerResult {
    PAGER_OK = -1,
    PAGER_ANIMATION_ENDED = 0,
    PAGER_NOT_CREATED = -10,
    PAGER_BUSY = -11,
    PAGER_BAD_SIZE = -12,
    PAGER_ALREADY_CREATED = -99,
    PAGER_BAD_FORMAT = -100,
    PAGER_RELEASE_FAILED = -101,
    PAGER_RESTORE_FAILED = -102,
    PAGER_MINIMISED = -103,
    PAGER_NOTHING_TO_DRAW = -104,
    PAGER_NO_DIRECT3D = -1000,
    PAGER_NO_DISPLAY_MODE = -1001,
    PAGER_NO_DEVICE = -1002,
    PAGER_RESET_FAILED = -1003,
    PAGER_NO_MEMORY = -1004,
    PAGER_MODEL_FAILED = -1005,
    PAGER_CAPTURE_FAILED = -1006,
    PAGER_RENDER_STATE_FAILED = -1007,
    PAGER_LIGHT_FAILED = -1009,
    PAGER_CLEAR_FAILED = -1010,
    PAGER_SCENE_FAILED = -1011,
    PAGER_TRANSFORM_FAILED = -1012,
    PAGER_FLAT_COPY_FAILED = -1013,
    PAGER_MESH_FAILED = -1014,
};

typedef int(WINAPI* D3DPagerCreateProc)(HINSTANCE caller, HWND window);
typedef int(WINAPI* D3DPagerDestroyProc)();
typedef int(WINAPI* D3DPagerDrawFrameProc)();
typedef int(WINAPI* D3DPagerFrameMoveProc)(float percent);
typedef int(WINAPI* D3DPagerSetModelIDProc)(unsigned id);
typedef int(WINAPI* D3DPagerStartFrameProc)(const PagerStartBlock* block);
typedef int(WINAPI* D3DResizeWindowProc)(int width, int height);
typedef int(WINAPI* D3DPagerIsAnimateProc)();

#define FLIP3D_FILE_NAME        "FLIP3D.DLL"
#define FLIP3D_CREATE_NAME      "_D3DPagerCreate@8"
#define FLIP3D_DESTROY_NAME     "_D3DPagerDestroy@0"
#define FLIP3D_DRAW_FRAME_NAME  "_D3DPagerDrawFrame@0"
#define FLIP3D_FRAME_MOVE_NAME  "_D3DPagerFrameMove@4"
#define FLIP3D_SET_MODEL_NAME   "_D3DPagerSetModelID@4"
#define FLIP3D_START_FRAME_NAME "_D3DPagerStartFrame@4"
#define FLIP3D_RESIZE_NAME      "_D3DResizeWindow@8"
#define FLIP3D_IS_ANIMATE_NAME  "_D3DPagerIsAnimate@0"
