// GRAY: the old picture fades to mid-grey and the new one comes out of it.
#include "TransitionPlugin.h"
#include "FadeTowardGrey.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"

const TransitionInfo kTransitionInfo = { "\x83\x4f\x83\x8c\x83\x43", // グレイ
                                         20,
                                         false,
                                         {},
                                         0,
                                         { 1004, false, kNoEdits, 0, 0, nullptr, false } };

// Draws one faded frame; false when it could not be made.
static bool DrawFaded(const TransitionRun& run, const void* dib, int percent)
{
    return PaintAndFreeFrame(run, FadeTowardGrey(dib, percent));
}

int PlayTransition(TransitionRun& run)
{
    const int b = run.wait;
    void* old = OldPictureDib(run);
    void* fresh = nullptr;
    int result = old ? 1 : 0;
    for (int i = 0; i < b && result; i++)
        if (!DrawFaded(run, old, 100 * i / b) || TransitionAborted(run))
            result = 0;
    if (result && !(fresh = NewPictureDib(run)))
        result = 0;
    for (int j = 0; j < b && result; j++)
        if (!DrawFaded(run, fresh, (b - j) * 100 / b) || TransitionAborted(run))
            result = 0;
    if (result)
        FillTransitionMargins(run);
    FreeBlock(&old);
    FreeBlock(&fresh);
    return result;
}
