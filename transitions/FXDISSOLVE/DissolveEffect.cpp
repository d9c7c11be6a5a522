// FXDISSOLVE: the old picture cross-fades into the new one.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"

// Blends the new picture over the old one with a rising percentage, one frame for each unit of
// run.wait. Both DIBs are made once and serve as input for each blend.
const TransitionInfo kTransitionInfo = { "\x8f\x64\x82\xc8\x82\xe9", // 重なる
                                         10,
                                         false,
                                         {},
                                         0,
                                         { 1004, false, kNoEdits, 0, 0, nullptr, false } };

int PlayTransition(TransitionRun& run)
{
    const int b = run.wait;
    const RECT whole = { 0, 0, run.w, run.h };
    void* old = OldPictureDib(run);
    void* fresh = old ? NewPictureDib(run) : nullptr;
    int result = old && fresh ? 1 : 0;
    for (int i = 0; i < b && result; i++) {
        // With b = 4 the percentages are 0, 25, 50 and 75.
        if (!PaintAndFreeFrame(run, BlendDibOnto(old, &whole, fresh, 100 * i / b, (COLORREF)-1)) ||
            TransitionAborted(run))
            result = 0;
    }
    // Skipped after an abort or a failed frame, whereas the two blocks are freed in either case.
    if (result)
        FillTransitionMargins(run);
    FreeBlock(&old);
    FreeBlock(&fresh);
    return result;
}
