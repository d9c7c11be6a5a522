// The steps every effect shares.
#include "TransitionRun.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"
#include "TransitionInput.h"
#include "TransitionLimits.h"
#include "TransitionOrders.h"
#include "TransitionRandom.h"

// Turns a raw parameter record into a checked TransitionRun and supplies the building blocks
// effects draw with. PrepareTransitionRun has to succeed first, because the other steps rely on
// its work area, size and clamped values. Effects then compose the new image off screen, as a
// bitmap or a DIB, and copy it to the window in their own order, pausing and checking for an abort
// between steps. Returned orders and DIBs belong to the caller, except that a CellRun frees its
// own order and PaintAndFreeFrame consumes its frame.
static bool AreaFits(const RECT& r)
{
    // Widened to 64 bits so that extreme coordinates in a record cannot overflow the subtraction.
    const int64_t w = (int64_t)r.right - r.left, h = (int64_t)r.bottom - r.top;
    return w > 0 && h > 0 && w <= kMaxAreaSide && h <= kMaxAreaSide;
}

RunStart PrepareTransitionRun(TransitionParams* params, bool wholeArea, TransitionRun& run)
{
    if (!params)
        return kRunNoPicture;
    TransitionPointers p = TransitionPointersOf(params);
    // Reset first, so w and h stay 0 when the answer is kRunCannotDraw.
    run = TransitionRun{};
    run.params = params;
    run.window = (HWND)HandleFromWord(params->Window);
    run.dc = (HDC)HandleFromWord(params->TargetDC);
    run.picture = p.picture;
    int dims[2];
    if (!run.picture || !DibIsUsable(run.picture) || !DibDimensions(run.picture, dims) || !p.destRect)
        return kRunNoPicture;
    run.picW = dims[0];
    run.picH = dims[1];
    run.srcW = run.picW;
    run.srcH = run.picH;
    if (p.pictureSize) {
        // A size of 0 or less becomes 1, and one beyond the picture is cut to it, so drawing never
        // reads outside the picture.
        run.srcW = EffectInRange(p.pictureSize[0], 1, run.picW);
        run.srcH = EffectInRange(p.pictureSize[1], 1, run.picH);
    }
    run.dest = *p.destRect;
    GetClientRect(run.window, &run.client);
    run.back = params->BackColour & 0xFFFFFF;
    run.fill = params->FillBackground != 0;
    run.abortAllowed = params->AbortAllowed != 0;
    run.anyMouse = params->AbortOnAnyMouse != 0;
    run.wait = EffectInRange(params->Wait, 1, 101);
    run.effect = params->Effect;
    run.area = wholeArea && run.fill ? run.client : run.dest;
    // DestRect is checked even when the area is the client, since ComposeNewFrame places the
    // picture by it.
    if (!run.dc || !IsWindow(run.window) || !AreaFits(run.area) || !AreaFits(run.dest))
        return kRunCannotDraw;
    run.w = run.area.right - run.area.left;
    run.h = run.area.bottom - run.area.top;
    return kRunReady;
}

bool ComposeNewFrame(const TransitionRun& run, int fw, int fh, MemoryBitmap& frame)
{
    if (!frame.Make(run.dc, fw, fh))
        return false;
    SetStretchBltMode(frame.dc, COLORONCOLOR);
    if (run.fill) {
        FillRectColour(frame.dc, 0, 0, fw, fh, run.back);
        PaintDibPart(frame.dc, run.dest.left - run.area.left, run.dest.top - run.area.top,
                     run.dest.right - run.dest.left, run.dest.bottom - run.dest.top, run.picture, 0, 0,
                     run.srcW, run.srcH);
    } else {
        // The current window content goes in first, so the part of a grid frame beyond w x h
        // repeats what is already there. Without fill the area is DestRect, hence the picture at
        // 0, 0.
        BitBlt(frame.dc, 0, 0, fw, fh, run.dc, run.area.left, run.area.top, SRCCOPY);
        PaintDibPart(frame.dc, 0, 0, run.w, run.h, run.picture, 0, 0, run.srcW, run.srcH);
    }
    return true;
}

bool TransitionAborted(const TransitionRun& run)
{
    // This check removes a message from the queue, so an abort is reported once and callers must
    // act on it.
    if (run.abortAllowed && CheckTransitionAbort(run.anyMouse ? 1 : 0))
        return true;
    return !IsWindow(run.window);
}

void TransitionPause(int ms)
{
    if (ms > 0)
        Sleep((DWORD)ms);
}


int32_t* NewShuffledOrder(int n)
{
    if (n <= 0)
        return nullptr;
    int32_t* list = (int32_t*)AllocBlock((size_t)n * sizeof(int32_t));
    if (!list)
        return nullptr;
    SeedTransitionRandom(GetTickCount());
    ShuffleOrder(list, n, TransitionRandom);
    return list;
}

void FillTransitionMargins(const TransitionRun& run)
{
    if (!run.fill)
        return;
    const RECT& c = run.client;
    const RECT& d = run.dest;
    // The bands do not overlap and leave DestRect untouched. With a 100 x 80 client and DestRect
    // 20,10,80,60, the top band is 100 x 10, the side bands are 20 x 70 and the bottom one is 60 x
    // 20.
    FillRectColour(run.dc, 0, 0, c.right, d.top, run.back);
    FillRectColour(run.dc, 0, d.top, d.left, c.bottom, run.back);
    FillRectColour(run.dc, d.right, d.top, c.right, c.bottom, run.back);
    FillRectColour(run.dc, d.left, d.bottom, d.right, c.bottom, run.back);
}

int EffectInRange(int value, int lo, int hi)
{
    return value < lo ? lo : value > hi ? hi : value;
}

CellGrid MakeCellGrid(const TransitionRun& run, int cw, int ch)
{
    CellGrid g;
    g.cw = cw;
    g.ch = ch;
    // Rounds up so the cells cover the whole area: width 100 with cells of 30 gives 4 columns,
    // reaching 120.
    g.cols = (run.w + cw - 1) / cw;
    g.rows = (run.h + ch - 1) / ch;
    g.n = g.cols * g.rows;
    return g;
}

bool PaintAndFreeFrame(const TransitionRun& run, void* frame)
{
    if (!frame)
        return false;
    PaintDib(run.dc, run.area.left, run.area.top, run.w, run.h, frame, 0, 0);
    // Clears only the local pointer; the caller's copy is stale afterwards and must not be used or
    // freed.
    FreeBlock(&frame);
    return true;
}

CellRun::~CellRun()
{
    FreeBlock(&order);
}

bool BeginCellRun(const TransitionRun& run, bool shuffled, CellRun& cells)
{
    // The lower limit of 1 keeps MakeCellGrid from dividing by 0.
    const int cw = EffectInRange(run.effect[0], 1, run.w), ch = EffectInRange(run.effect[1], 1, run.h);
    cells.grid = MakeCellGrid(run, cw, ch);
    cells.order = shuffled ? NewShuffledOrder(cells.grid.n)
                           : (int32_t*)AllocBlock((size_t)cells.grid.n * sizeof(int32_t));
    // The frame spans whole cells, so the last column and row can be copied at full size. On
    // failure an order already allocated stays in cells for its destructor.
    return cells.order && ComposeNewFrame(run, cells.grid.cols * cw, cells.grid.rows * ch, cells.frame);
}

void* OldPictureDib(const TransitionRun& run)
{
    MemoryBitmap old(run.dc, run.w, run.h);
    if (!old.Ok())
        return nullptr;
    if (run.fill)
        FillRectColour(old.dc, 0, 0, run.w, run.h, run.back);
    else
        BitBlt(old.dc, 0, 0, run.w, run.h, run.dc, run.area.left, run.area.top, SRCCOPY);
    // GDI's GetDIBits needs a bitmap that is not selected into a DC, so it is released before the
    // conversion.
    old.Deselect();
    return BitmapHandleToDib(old.bitmap, BI_RGB, 24, nullptr);
}

void* NewPictureDib(const TransitionRun& run)
{
    const RECT size = { 0, 0, run.w, run.h };
    void* scaled = ScaleDibStepwise(run.picture, &size, 1, 0);
    // The scaled block is freed even when the conversion fails, and the result is then null.
    if (scaled && DibBitCount(scaled) != 24) {
        void* wide = DibAs24Bit(scaled);
        FreeBlock(&scaled);
        scaled = wide;
    }
    return scaled;
}
