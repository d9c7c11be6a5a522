// FXBLEED: every square grows out of its own magnified middle.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionOrders.h"

// Covers the area with N x N squares and redraws them in rounds, in shuffled order, from the
// composed new frame. The first round stretches the small middle of each square to full size;
// later rounds take a larger source until s = 0 copies the square one to one.
const TransitionInfo kTransitionInfo = { "\x9f\xf8\x82\xde", // 滲む
                                         1,
                                         true,
                                         { { 0, 64 } },
                                         1,
                                         { 1001, false, kSideEdit, 4, 64, nullptr, false },
                                         { 0, -1 } };

int PlayTransition(TransitionRun& run)
{
    const int N = EffectInRange(run.effect[0], 4, 64);
    const CellGrid grid = MakeCellGrid(run, N, N);
    MemoryBitmap frame;
    int32_t* order = NewShuffledOrder(grid.n);
    if (!order || !ComposeNewFrame(run, grid.cols * N, grid.rows * N, frame)) {
        FreeBlock(&order);
        return 0;
    }
    // Leaves a source of at least 2 pixels in the first round: N = 64 gives steps = 31 and a
    // source side of 64 - 62 = 2, while N = 5 gives 1 and 3.
    const int steps = N / 2 - 1;
    // g divides s below, so it must not be 0. For N up to 64 it comes out as 1, and each round
    // ends with a pause and an abort check.
    const int g = steps <= 20 ? 1 : steps / 20;
    int result = 1;
    for (int s = steps; s >= 0 && result; s--) {
        for (int k = 0; k < grid.n; k++) {
            const int x = CellX(grid, order[k]), y = CellY(grid, order[k]);
            StretchBlt(run.dc, run.area.left + x, run.area.top + y, N, N, frame.dc, x + s, y + s, N - 2 * s,
                       N - 2 * s, SRCCOPY);
        }
        if (s % g == 0) {
            TransitionPause(run.wait);
            if (TransitionAborted(run))
                result = 0;
        }
    }
    FreeBlock(&order);
    return result;
}
