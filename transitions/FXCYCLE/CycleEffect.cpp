// FXCYCLE: the quadrants of 8 x 8 cells are shuffled and the new content cycles in quadrant by quadrant.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionOrders.h"

// Works directly on the screen in cells of 8 x 8 pixels, each passing through six stages: two that
// scramble the old content and four that turn the quadrants while bringing in a new one. The
// stages run over the same shuffled cell order, each starting half a pass after the one before, so
// they overlap in time but keep their order within a cell.
const TransitionInfo kTransitionInfo = { "\x8f\x7a\x8a\xc2", // 循環
                                         1,
                                         true,
                                         {},
                                         0,
                                         { 1001, false, kNoEdits, 0, 0, nullptr, false } };

namespace {

struct CycleDraw {
    HDC dc, frame, scratch;
};

// Exchanges two squares of the screen. The scratch bitmap must hold side x side pixels; it keeps
// the first square, which the second copy overwrites.
void Swap(const CycleDraw& d, int ax, int ay, int bx, int by, int side)
{
    BitBlt(d.scratch, 0, 0, side, side, d.dc, ax, ay, SRCCOPY);
    BitBlt(d.dc, ax, ay, side, side, d.dc, bx, by, SRCCOPY);
    BitBlt(d.dc, bx, by, side, side, d.scratch, 0, 0, SRCCOPY);
}

// BR from TR, TR from TL, TL from BL, then BL from the new frame's quadrant (qx, qy) of the cell.
void Turn(const CycleDraw& d, int x, int y, int fx, int fy, int qx, int qy)
{
    // Each copy reads a quadrant before the next one overwrites it, so this order needs no scratch
    // bitmap.
    BitBlt(d.dc, x + 4, y + 4, 4, 4, d.dc, x + 4, y, SRCCOPY);
    BitBlt(d.dc, x + 4, y, 4, 4, d.dc, x, y, SRCCOPY);
    BitBlt(d.dc, x, y, 4, 4, d.dc, x, y + 4, SRCCOPY);
    BitBlt(d.dc, x, y + 4, 4, 4, d.frame, fx + qx, fy + qy, SRCCOPY);
}

} // namespace

int PlayTransition(TransitionRun& run)
{
    const int cw = run.w / 8, ch = run.h / 8, n = cw * ch;
    MemoryBitmap frame, scratch;
    // An area less than 8 pixels wide or high has no cells: nothing is allocated, T is 0 and the
    // result is 1.
    int32_t* order = n > 0 ? NewShuffledOrder(n) : nullptr;
    if (n > 0 && (!order || !ComposeNewFrame(run, run.w, run.h, frame) || !scratch.Make(run.dc, 4, 4))) {
        FreeBlock(&order);
        return 0;
    }
    const CycleDraw d = { run.dc, frame.dc, scratch.dc };
    // The last stage starts at 5n/2 and needs n steps, hence 7n/2. For n = 100 the starts are 0,
    // 50, 100, 150, 200 and 250, and T is 350.
    const int T = 7 * n / 2;
    // Spreads about twenty pauses and abort checks over the run: n = 100 gives g = 17.
    const int g = T <= 20 ? 1 : 7 * n / 40;
    const int stages[6] = { 0, n / 2, n, 3 * n / 2, 2 * n, 5 * n / 2 };
    const int quadX[4] = { 4, 4, 0, 0 }, quadY[4] = { 4, 0, 0, 4 }; // BR, TR, TL, BL of the new frame
    int result = 1;
    for (int i = 0; i < T; i++) {
        for (int s = 0; s < 6; s++) {
            // k is the stage's own position in the order. With n = 100 and i = 120, stage 1 is at
            // cell 70 and stage 2 at cell 20, while the others are out of range.
            const int k = i - stages[s];
            if (k < 0 || k >= n)
                continue;
            const int fx = (order[k] % cw) * 8, fy = (order[k] / cw) * 8;
            const int x = run.area.left + fx, y = run.area.top + fy;
            if (s == 0) {
                Swap(d, x, y, x + 4, y + 4, 4);
                Swap(d, x + 4, y, x, y + 4, 4);
            } else if (s == 1) {
                for (int q = 0; q < 4; q++) {
                    const int qx = x + (q % 2) * 4, qy = y + (q / 2) * 4;
                    Swap(d, qx, qy, qx + 2, qy + 2, 2);
                }
            } else {
                // Four turns put each new quadrant in its place: the new BR enters at BL and the
                // next three turns carry it to TL, TR and BR. Another sequence in quadX and quadY
                // would leave the quadrants mixed up.
                Turn(d, x, y, fx, fy, quadX[s - 2], quadY[s - 2]);
            }
        }
        if (g > 0 && i % g == 0) {
            TransitionPause(run.wait);
            if (TransitionAborted(run)) {
                result = 0;
                break;
            }
        }
    }
    FreeBlock(&order);
    return result;
}
