// FXPUSH: the new picture slides in from one side over the old content.
#include "TransitionPlugin.h"
#include "TransitionDib.h"

// Moves the new picture in from the side chosen by effect[0], over 3 * run.wait frames. Each frame
// is put together on an off-screen surface and then copied to the work area.
static const RadioGroupLayout kSideRadio = { 0, { 1005, 1006, 1007, 1008 }, 4, 4, kCheckExact, kNoneOld };
const TransitionInfo kTransitionInfo = { "\x83\x56\x83\x93\x83\x76\x83\x8b", // シンプル
                                         10,
                                         false,
                                         { { 0, 0 } },
                                         1,
                                         { 1004, true, kNoEdits, 0, 0, &kSideRadio, false } };

int PlayTransition(TransitionRun& run)
{
    const int k = 3 * run.wait, w = run.w, h = run.h;
    MemoryBitmap surface(run.dc, w, h);
    if (!surface.Ok())
        return 0;
    // The picture slides over the plain back colour when run.fill is set, otherwise over a copy of
    // what the screen shows now.
    if (run.fill)
        FillRectColour(surface.dc, 0, 0, w, h, run.back);
    else
        BitBlt(surface.dc, 0, 0, w, h, run.dc, run.area.left, run.area.top, SRCCOPY);
    for (int i = 0; i < k; i++) {
        // The 64-bit product keeps i * w from overflowing before the division. With k = 30 and w =
        // 600, frame 15 has dx = 300, so a picture from the left sits at x = -300.
        const int dx = (int)((int64_t)i * w / k), dy = (int)((int64_t)i * h / k);
        int x = dx - w, y = 0; // from the left; also for codes beyond 0..3
        if (run.effect[0] == 1)
            x = w - dx;
        else if (run.effect[0] == 2)
            x = 0, y = dy - h;
        else if (run.effect[0] == 3)
            x = 0, y = h - dy;
        PaintDib(surface.dc, x, y, run.picW, run.picH, run.picture, 0, 0);
        // Background and picture reach the screen together in one copy, which avoids flicker.
        BitBlt(run.dc, run.area.left, run.area.top, w, h, surface.dc, 0, 0, SRCCOPY);
        if (TransitionAborted(run))
            return 0;
    }
    FillTransitionMargins(run);
    return 1;
}
