// PSYCHE: every rectangle first through a raster operation, then plainly, in random order.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionOrders.h"

// Draws the cells of the new frame twice in the same order, first with the raster operation chosen
// by the pattern setting, then as a plain copy. PlayTransition takes the grid, the frame and the
// order from BeginCellRun, and PatternRop turns the setting into the operation. The second pass
// covers what the first one left on the screen.
static const RadioGroupLayout kPatternRadio = {
    2, { 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014 }, 10, 9, kCheckLast, kNoneLast
};
const TransitionInfo kTransitionInfo = { "\x83\x54\x83\x43\x83\x50", // サイケ
                                         1,
                                         true,
                                         { { 0, 2 }, { 1, 2 }, { 2, 9 } },
                                         3,
                                         { 1004, false, kRectEdits, 1, 0, &kPatternRadio, false },
                                         { 0, 1 } };

static DWORD PatternRop(int pattern)
{
    static const DWORD rops[9] = { BLACKNESS, DSTINVERT, MERGEPAINT, NOTSRCCOPY, NOTSRCERASE,
                                   PATINVERT, PATPAINT,  SRCAND,     SRCERASE };
    // A value outside 0 to 8, negative ones included, falls back to SRCINVERT instead of reading
    // past the table.
    return pattern >= 0 && pattern < 9 ? rops[pattern] : SRCINVERT;
}

int PlayTransition(TransitionRun& run)
{
    CellRun cells;
    if (!BeginCellRun(run, true, cells))
        return 0;
    const CellGrid& grid = cells.grid;
    const int cw = grid.cw, ch = grid.ch;
    const MemoryBitmap& frame = cells.frame;
    int32_t* order = cells.order;
    const int g = PacingStep(grid.n);
    const DWORD rops[2] = { PatternRop(run.effect[2]), SRCCOPY };
    int result = 1;
    for (int pass = 0; pass < 2 && result; pass++) {
        for (int k = 0; k < grid.n; k++) {
            const int x = CellX(grid, order[k]), y = CellY(grid, order[k]);
            BitBlt(run.dc, run.area.left + x, run.area.top + y, cw, ch, frame.dc, x, y, rops[pass]);
            // Pausing and looking for an abort happen only at every g-th cell, starting with k =
            // 0; with g 10 that is 0, 10, 20 and so on.
            if (k % g == 0) {
                TransitionPause(run.wait);
                if (TransitionAborted(run)) {
                    result = 0;
                    break;
                }
            }
        }
    }
    return result;
}
