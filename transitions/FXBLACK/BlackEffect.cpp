// FXBLACK: the old picture fades through black (or white) into the new one.
#include "TransitionPlugin.h"
#include "ShiftDibBrightness.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"

// Fades the old picture out and the new one in by repainting shifted copies of each, frame by
// frame. PlayTransition makes both DIBs first, then runs two loops of run.wait frames through
// DrawShifted. A failed frame or an abort clears result, which skips the rest but still reaches
// the two FreeBlock calls.
static const RadioGroupLayout kToneRadio = { 0, { 1005, 1006 }, 2, 2, kCheckLast, kNoneZero };
const TransitionInfo kTransitionInfo = { "\x42\x26\x57", // B&W
                                         10,
                                         false,
                                         { { 0, 0 } },
                                         1,
                                         { 1004, false, kNoEdits, 0, 0, &kToneRadio, false } };

static bool DrawShifted(const TransitionRun& run, const void* dib, int amount)
{
    return PaintAndFreeFrame(run, ShiftDibBrightness(dib, run.effect[0], amount));
}

int PlayTransition(TransitionRun& run)
{
    const int b = run.wait;
    void* old = OldPictureDib(run);
    void* fresh = old ? NewPictureDib(run) : nullptr;
    int result = old && fresh ? 1 : 0;
    // With b = 4 the amounts are 0, 63, 127 and 191; the full 255 comes with the first frame of
    // the next loop.
    for (int i = 0; i < b && result; i++)
        if (!DrawShifted(run, old, 255 * i / b) || TransitionAborted(run))
            result = 0;
    // Counts back down from the full shift: with b = 4 the amounts are 255, 191, 127 and 63.
    for (int j = 0; j < b && result; j++)
        if (!DrawShifted(run, fresh, (b - j) * 255 / b) || TransitionAborted(run))
            result = 0;
    if (result)
        FillTransitionMargins(run);
    FreeBlock(&old);
    FreeBlock(&fresh);
    return result;
}
