// SLIDE: the new content slides into cells from four sides, four cells at a time.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionOrders.h"

const TransitionInfo kTransitionInfo = { "\x83\x56\x83\x83\x83\x62\x83\x5e\x81\x5b", // シャッター
                                         1,
                                         true,
                                         { { 0, 128 }, { 1, 128 } },
                                         2,
                                         { 1004, false, kRectEdits, 1, 0, nullptr, false },
                                         { 0, 1 } };

int PlayTransition(TransitionRun& run)
{
    const int W = EffectInRange(run.effect[0], 1, run.w), H = EffectInRange(run.effect[1], 1, run.h);
    const int S = W > H ? W : H;
    const CellGrid grid = MakeCellGrid(run, W, H);
    MemoryBitmap frame;
    int32_t* order = NewShuffledOrder(grid.n);
    if (!order || !ComposeNewFrame(run, grid.cols * W, grid.rows * H, frame)) {
        FreeBlock(&order);
        return 0;
    }
    // Cells of the last column and row are cut at the work area's edge: the moves stay inside it.
    int saved = SaveDC(run.dc);
    IntersectClipRect(run.dc, run.area.left, run.area.top, run.area.right, run.area.bottom);
    const int g = PacingStep(grid.n);
    const int L = run.area.left, T = run.area.top;
    HDC dc = run.dc, nf = frame.dc;
    int result = 1;
    for (int o = 0; o < grid.n && result; o += 4) {
        const int count = grid.n - o < 4 ? grid.n - o : 4;
        for (int i = 0; i < S; i++) {
            for (int t = 0; t < count; t++) {
                const int cx = CellX(grid, order[o + t]), cy = CellY(grid, order[o + t]);
                if (cx >= run.w || cy >= run.h)
                    continue;
                const int x = L + cx, y = T + cy;
                if (t == 0 && i < W) { // from the left, over the old content
                    BitBlt(dc, x, y, i + 1, H, nf, cx + W - 1 - i, cy, SRCCOPY);
                } else if (t == 1 && i < W) { // from the right, pushing the old content out
                    BitBlt(dc, x, y, W - 1 - i, H, dc, x + 1, y, SRCCOPY);
                    BitBlt(dc, x + W - 1 - i, y, i + 1, H, nf, cx, cy, SRCCOPY);
                } else if (t == 2 && i < H) { // from the top, over the old content
                    BitBlt(dc, x, y, W, i + 1, nf, cx, cy + H - 1 - i, SRCCOPY);
                } else if (t == 3 && i < H) { // from the bottom, pushing the old content out
                    BitBlt(dc, x, y, W, H - 1 - i, dc, x, y + 1, SRCCOPY);
                    BitBlt(dc, x, y + H - 1 - i, W, i + 1, nf, cx, cy, SRCCOPY);
                }
            }
            if (i % 8 == 0)
                TransitionPause(run.wait);
        }
        if (o % g == 0 && TransitionAborted(run))
            result = 0;
    }
    RestoreDC(run.dc, saved);
    FreeBlock(&order);
    return result;
}
