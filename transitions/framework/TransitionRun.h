// What an effect routine works with: the record's values checked and resolved, and the steps every
// effect shares (work area, new frame, shuffled order, pacing, abort check, margins).
#pragma once
#include "TransitionRecord.h"
#include "GdiGuards.h"
#include "TransitionOrders.h"
#include <stdint.h>

struct TransitionRun {
    TransitionParams* params;
    HWND window;
    HDC dc;
    const void* picture;
    int picW, picH; // the picture's own size
    int srcW, srcH; // PictureSize, within the picture
    RECT dest;      // DestRect
    RECT client;
    COLORREF back;
    bool fill, abortAllowed, anyMouse;
    int wait; // 1..101
    const int32_t* effect;
    RECT area; // the work area: client or DestRect for the whole-area effects, DestRect for the others
    int w, h;
};

enum RunStart {
    kRunReady,
    kRunNoPicture, // no usable picture or record: return 0 and leave Result alone
    kRunCannotDraw // no window, DC or work area to draw in: Result 0
};
// Fills run from the record.
RunStart PrepareTransitionRun(TransitionParams* params, bool wholeArea, TransitionRun& run);

// A compatible bitmap of fw x fh holding the final image of the work area (stretch mode COLORONCOLOR).
bool ComposeNewFrame(const TransitionRun& run, int fw, int fh, MemoryBitmap& frame);
// The abort check, when allowed; also true when the window has gone.
bool TransitionAborted(const TransitionRun& run);
// Pause of ms milliseconds (none for 0 or less).
void TransitionPause(int ms);
// 0..n-1 shuffled with the C library generator seeded from the tick count; a block, null when out of memory.
int32_t* NewShuffledOrder(int n);
// The four bands of the client area around DestRect, filled with the background colour.
void FillTransitionMargins(const TransitionRun& run);
// Clamps an effect word to lo..hi (the values a garbage record can hold).
int EffectInRange(int value, int lo, int hi);

// A grid of cw x ch cells over the work area; the last column and row may reach beyond it.
struct CellGrid {
    int cw, ch, cols, rows, n;
};
CellGrid MakeCellGrid(const TransitionRun& run, int cw, int ch);
// Cell c's corner relative to the work area
inline int CellX(const CellGrid& g, int c)
{
    return (c % g.cols) * g.cw;
}
inline int CellY(const CellGrid& g, int c)
{
    return (c / g.cols) * g.ch;
}

// Paints a whole-area frame DIB at the work area and frees it; false when there is no frame.
bool PaintAndFreeFrame(const TransitionRun& run, void* frame);

// The cell effects' set-up: cells of effects 0 and 1 over the work area, the new picture composed over the
// whole grid, and a block for the cells' order (shuffled, or left for the caller to fill).
struct CellRun {
    CellGrid grid = {};
    MemoryBitmap frame;
    int32_t* order = nullptr;
    CellRun() = default;
    CellRun(const CellRun&) = delete;
    CellRun& operator=(const CellRun&) = delete;
    ~CellRun();
};
bool BeginCellRun(const TransitionRun& run, bool shuffled, CellRun& cells);

// The picture effects' pictures of the DestRect area as 24-bit DIBs: what the window shows there (or
// the background with FillBackground), and the new picture scaled to the area. Null when out of memory.
void* OldPictureDib(const TransitionRun& run);
void* NewPictureDib(const TransitionRun& run);
