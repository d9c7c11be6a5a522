// FXMOSAIC: every rectangle in turn cross-fades from the old content to the new one.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"
#include "TransitionOrders.h"

// Takes the cells one after another and cross-fades each completely before going on to the next.
// For each cell PlayTransition cuts the old piece from the screen and the new one from the
// composed frame, blends the two DIBs in rising steps, and ends with a plain copy.
const TransitionInfo kTransitionInfo = { "\x83\x57\x83\x8f\x83\x8a", // ジワリ
                                         10,
                                         true,
                                         { { 0, 128 }, { 1, 128 } },
                                         2,
                                         { 1004, false, kRectEdits, 1, 0, nullptr, false },
                                         { 0, 1 } };

// The w x h piece of a DC at x, y as a 24-bit DIB.
static void* PieceAsDib(HDC like, HDC from, int x, int y, int w, int h)
{
    MemoryBitmap piece(like, w, h);
    if (!piece.Ok())
        return nullptr;
    BitBlt(piece.dc, 0, 0, w, h, from, x, y, SRCCOPY);
    // GetDIBits requires a bitmap that is not selected into a DC, so it is taken out before the
    // conversion.
    piece.Deselect();
    return BitmapHandleToDib(piece.bitmap, BI_RGB, 24, nullptr);
}

int PlayTransition(TransitionRun& run)
{
    CellRun cells;
    if (!BeginCellRun(run, true, cells))
        return 0;
    const CellGrid& grid = cells.grid;
    const int cw = grid.cw, ch = grid.ch;
    const MemoryBitmap& frame = cells.frame;
    // Belongs to cells, as does the frame; neither is freed here.
    int32_t* order = cells.order;
    // The added 10 keeps blend steps even for a wait of 0, where i runs from 1 to 9 and gives 10
    // to 90 percent. A wait of 10 gives t = 110.
    const int t = run.wait * 10 + 10;
    const int g = PacingStep(grid.n);
    const RECT whole = { 0, 0, cw, ch };
    int result = 1;
    for (int k = 0; k < grid.n && result; k++) {
        const int x = CellX(grid, order[k]), y = CellY(grid, order[k]);
        const int sx = run.area.left + x, sy = run.area.top + y;
        void* oldCell = PieceAsDib(run.dc, run.dc, sx, sy, cw, ch);
        void* newCell = PieceAsDib(run.dc, frame.dc, x, y, cw, ch);
        // If either piece could not be made, the cell does without its fade and still gets its new
        // content below.
        if (oldCell && newCell) {
            for (int i = 1; i < t; i++) {
                void* blend = BlendDibOnto(oldCell, &whole, newCell, 100 * i / t, (COLORREF)-1);
                PaintDibPart(run.dc, sx, sy, cw, ch, blend, 0, 0, cw, ch);
                FreeBlock(&blend);
            }
        }
        // The blends stop short of 100 percent, so this copy is what completes the cell.
        BitBlt(run.dc, sx, sy, cw, ch, frame.dc, x, y, SRCCOPY);
        FreeBlock(&oldCell);
        FreeBlock(&newCell);
        // Abort is checked between cells only, so a fade that has begun runs to its end.
        if (k % g == 0 && TransitionAborted(run))
            result = 0;
    }
    return result;
}
