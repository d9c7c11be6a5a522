// FXTILES: tiles fold to a vertical line and unfold with the new content, four at a time.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionOrders.h"

// Handles the shuffled tiles in groups of up to four. Each group is first saved from the screen
// into scratch bitmaps, then squeezed toward its vertical middle line while the back colour fills
// the sides, and at last widened again with content from the composed new frame.
const TransitionInfo kTransitionInfo = { "\x83\x73\x83\x8d\x83\x73\x83\x8d", // ピロピロ
                                         1,
                                         true,
                                         { { 0, 64 } },
                                         1,
                                         { 1001, false, kSideEdit, 4, 64, nullptr, false },
                                         { 0, -1 } };

int PlayTransition(TransitionRun& run)
{
    const int N = EffectInRange(run.effect[0], 4, 64);
    const int B = N / 4;
    const CellGrid grid = MakeCellGrid(run, N, N);
    MemoryBitmap frame, scratch[4];
    int32_t* order = NewShuffledOrder(grid.n);
    HBRUSH brush = CreateSolidBrush(run.back);
    bool ready = order && brush && ComposeNewFrame(run, grid.cols * N, grid.rows * N, frame);
    for (int i = 0; i < 4 && ready; i++) {
        ready = scratch[i].Make(run.dc, N, N);
        if (ready)
            SetStretchBltMode(scratch[i].dc, COLORONCOLOR);
    }
    // Part of the set-up may have succeeded, so the brush and the order are given back here.
    if (!ready) {
        if (brush)
            DeleteObject(brush);
        FreeBlock(&order);
        return 0;
    }
    SetStretchBltMode(run.dc, COLORONCOLOR);
    // Nothing may change outside the work area: tiles of the last column and row are clipped to it.
    int saved = SaveDC(run.dc);
    IntersectClipRect(run.dc, run.area.left, run.area.top, run.area.right, run.area.bottom);
    const int g = PacingStep(grid.n);
    const int L = run.area.left, T = run.area.top;
    int result = 1;
    for (int o = 0; o < grid.n && result; o += 4) {
        // The last group can be smaller: 10 tiles make groups of 4, 4 and 2.
        const int count = grid.n - o < 4 ? grid.n - o : 4;
        // The fold draws over the tiles on the screen, so each step must stretch from this saved
        // copy and not from the screen.
        for (int t = 0; t < count; t++)
            BitBlt(scratch[t].dc, 0, 0, N, N, run.dc, L + CellX(grid, order[o + t]),
                   T + CellY(grid, order[o + t]), SRCCOPY);
        for (int i = 0; i < B && result; i++) {
            // C is the margin on each side now, F that of the step before. With N = 64 and B = 16,
            // C goes 2, 4, up to 32, where the tile has no width left, and F goes 0, 2, up to 30.
            const int C = N * (i + 1) / (2 * B), F = N * i / (2 * B);
            for (int t = 0; t < count; t++) {
                const int x = L + CellX(grid, order[o + t]), y = T + CellY(grid, order[o + t]);
                StretchBlt(run.dc, x + C, y, N - 2 * C, N, scratch[t].dc, 0, 0, N, N, SRCCOPY);
                // Just the strips between the old and the new margin need paint; what lies further
                // out was filled in earlier steps.
                RECT left = { x + F, y, x + C, y + N }, right = { x + N - C, y, x + N - F, y + N };
                FillRect(run.dc, &left, brush);
                FillRect(run.dc, &right, brush);
            }
            // For B = 16 this pauses and checks for an abort at i = 0 and i = 10.
            if (i % 10 == 0) {
                TransitionPause(run.wait / 5);
                if (TransitionAborted(run))
                    result = 0;
            }
        }
        // Starts at the closed position and includes j = 0, where C is 0 and the tile is copied at
        // full width. For N = 64 the widths run 0, 4, 8, up to 64.
        for (int j = B; j >= 0 && result; j--) {
            const int C = N * j / (2 * B);
            for (int t = 0; t < count; t++) {
                const int cx = CellX(grid, order[o + t]), cy = CellY(grid, order[o + t]);
                StretchBlt(run.dc, L + cx + C, T + cy, N - 2 * C, N, frame.dc, cx, cy, N, N, SRCCOPY);
            }
            // No abort check in this loop: a group that has begun to unfold is finished first.
            TransitionPause(run.wait / 5);
        }
        // o moves in steps of 4, so the check comes at multiples of both 4 and g.
        if (result && o % g == 0 && TransitionAborted(run))
            result = 0;
    }
    RestoreDC(run.dc, saved);
    // FillRect takes the brush as an argument, so it was not selected into the DC and can be
    // deleted at once.
    DeleteObject(brush);
    FreeBlock(&order);
    return result;
}
