// FXSPIRAL: the new picture comes in rectangle by rectangle in a spiral from the middle.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionOrders.h"

// Copies the new picture cell by cell from a composed frame, along a path that SpiralOrder writes.
// BeginCellRun sets up the grid, the frame and the array for the order, which has to be filled
// before the loop reads it.
const TransitionInfo kTransitionInfo = { "\x89\x51\x8a\xaa\x82\xab", // 渦巻き
                                         1,
                                         true,
                                         { { 0, 32 }, { 1, 32 } },
                                         2,
                                         { 1004, false, kRectEdits, 1, 0, nullptr, false },
                                         { 0, 1 } };

int PlayTransition(TransitionRun& run)
{
    CellRun cells;
    if (!BeginCellRun(run, false, cells))
        return 0;
    const CellGrid& grid = cells.grid;
    const int cw = grid.cw, ch = grid.ch;
    const MemoryBitmap& frame = cells.frame;
    int32_t* order = cells.order;
    // The loop below and its pacing go by the count returned here, not by grid.n.
    const int n = SpiralOrder(grid.cols, grid.rows, order);
    const int g = PacingStep(n);
    int result = 1;
    for (int k = 0; k < n; k++) {
        const int x = CellX(grid, order[k]), y = CellY(grid, order[k]);
        BitBlt(run.dc, run.area.left + x, run.area.top + y, cw, ch, frame.dc, x, y, SRCCOPY);
        TransitionPause(run.wait);
        // Abort is checked at k = 0 and then at each g-th cell, while the pause above comes after
        // each one.
        if (k % g == 0 && TransitionAborted(run)) {
            result = 0;
            break;
        }
    }
    return result;
}
