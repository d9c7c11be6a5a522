// The animation block ("MMmulti"): header, one delay per frame, then a 24-bit packed DIB of all
// frames stacked top to bottom. The program builds such blocks itself and stores them byte for
// byte in album indexes, so the layout is fixed. Playback state lives in header words the
// program leaves 0, so a fresh block starts at frame 0 and repeats forever.
// An optional trailer after the DIB carries the transparent key and the overlay steps.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "DibPixels.h"

struct AnimationHeader {
    char magic[8];         // "MMmulti" and a NUL
    int32_t left, top;     // 0, 0
    int32_t right, bottom; // frame width and height
    int32_t playCount;     // passes before it stops, 0 = repeats forever
    int32_t current;       // frame shown now
    int32_t frameCount;
    uint32_t lastTick; // GetTickCount when the current picture came up, 0 = not yet shown
    int32_t passes;    // passes completed
    uint16_t step;     // overlay step into the next frame, 0 = the frame itself
    uint16_t flags;    // kAnimationFinished
};
static_assert(sizeof(AnimationHeader) == 48, "layout");
static_assert(offsetof(AnimationHeader, right) == 16, "layout");
static_assert(offsetof(AnimationHeader, frameCount) == 32, "layout");
static_assert(offsetof(AnimationHeader, lastTick) == 36, "layout");

enum { kAnimationFinished = 1 };

struct AnimationTrailer {
    char magic[4];        // "MMx1"
    uint32_t key;         // COLORREF of transparent pixels, 0xFFFFFFFF none
    int32_t overlaySteps; // pictures blended between two frames, 0 none
    int32_t reserved;
};
static_assert(sizeof(AnimationTrailer) == 16, "layout");

const int kOverlayStepMs = 50; // each blended picture of an overlay
const int kZeroDelayMs = 100;  // GIF frames that ask for no delay at all

// A checked view of a block.
struct AnimationLayout {
    AnimationHeader* header;
    int32_t* delays;
    void* strip; // the packed DIB
    int width, height, count;
    uint32_t key;
    int overlaySteps;
};

bool ReadAnimationLayout(const void* block, AnimationLayout* layout);
// A new zeroed block for n frames of w x h with room for the trailer; null past the limits.
void* NewAnimationBlock(int w, int h, int n, uint32_t key, int overlaySteps, int playCount);
// Frame k of a checked block as pixels, top row first.
PixelView AnimationFrameView(const AnimationLayout& layout, int k);
