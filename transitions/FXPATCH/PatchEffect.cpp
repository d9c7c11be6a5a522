// FXPATCH: the new picture comes in rectangle by rectangle in random order.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionOrders.h"

// Copies the new picture cell by cell from a composed frame to the screen. BeginCellRun supplies
// the grid, the frame and the cell order, and the loop follows that order as it stands.
static const RadioGroupLayout* const kNoRadio = nullptr;
const TransitionInfo kTransitionInfo = { "\x83\x89\x83\x93\x83\x5f\x83\x80", // ランダム
                                         1,
                                         true,
                                         { { 0, 50 }, { 1, 50 } },
                                         2,
                                         { 1004, false, kRectEdits, 1, 0, kNoRadio, false },
                                         { 0, 1 } };

int PlayTransition(TransitionRun& run)
{
    CellRun cells;
    if (!BeginCellRun(run, true, cells))
        return 0;
    const CellGrid& grid = cells.grid;
    const int cw = grid.cw, ch = grid.ch;
    const MemoryBitmap& frame = cells.frame;
    // Borrowed from cells, which must outlive the loop; there is no FreeBlock for it here.
    int32_t* order = cells.order;
    const int g = PacingStep(grid.n);
    int result = 1;
    for (int k = 0; k < grid.n; k++) {
        const int x = CellX(grid, order[k]), y = CellY(grid, order[k]);
        BitBlt(run.dc, run.area.left + x, run.area.top + y, cw, ch, frame.dc, x, y, SRCCOPY);
        // The pause follows each cell, so the running time grows with the number of cells as well
        // as with run.wait.
        TransitionPause(run.wait);
        // The check comes at k = 0 and then at each g-th cell; cells already copied stay on the
        // screen after an abort.
        if (k % g == 0 && TransitionAborted(run)) {
            result = 0;
            break;
        }
    }
    return result;
}
