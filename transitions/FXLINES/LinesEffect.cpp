// FXLINES: ever finer bands, each one line of the new picture stretched over the band.
#include "TransitionPlugin.h"

// Fills the area with bands, each showing a single row or column of the composed new frame
// stretched to the band's thickness. Each pass doubles the number of bands and halves their size,
// drawing over the pass before, so the picture sharpens step by step.
static const RadioGroupLayout kDirectionRadio = { 0, { 1004, 1003 }, 2, 1, kCheckLast, kNoneLast };
const TransitionInfo kTransitionInfo = { "\x8f\x99\x81\x58\x82\xc9", // 徐々に
                                         1,
                                         true,
                                         { { 0, 1 } },
                                         1,
                                         { 1001, false, kNoEdits, 0, 0, &kDirectionRadio, false },
                                         { -1, -1 },
                                         1 };

// The smallest power of two not below length (1 for 1 or less).
static int PowerOfTwoAtLeast(int length)
{
    int p = 1;
    while (p < length)
        p *= 2;
    return p;
}

int PlayTransition(TransitionRun& run)
{
    const bool columns = run.effect[0] != 0;
    const int length = columns ? run.w : run.h;
    // A power of two keeps P / c exact in each pass. Length 600 gives P = 1024 and bands of 256,
    // 128 and so on down to 2; a length of 4 or less gives no pass at all.
    const int P = PowerOfTwoAtLeast(length);
    MemoryBitmap frame;
    if (!ComposeNewFrame(run, run.w, run.h, frame))
        return 0;
    SetStretchBltMode(run.dc, COLORONCOLOR);
    int band = 0;
    for (int c = 4; c < P; c *= 2) {
        const int b = P / c;
        // P can exceed length, so bands that start outside are left out: at 600 the first pass
        // draws those at 0, 256 and 512, and k = 3 would start at 768.
        for (int k = 0; k < c && k * b < length; k++, band++) {
            // Cuts the last band to the area: 600 - 512 = 88 instead of 256.
            const int at = k * b, span = b < length - at ? b : length - at;
            if (columns)
                StretchBlt(run.dc, run.area.left + at, run.area.top, span, run.h, frame.dc, at, 0, 1, run.h,
                           SRCCOPY);
            else
                StretchBlt(run.dc, run.area.left, run.area.top + at, run.w, span, frame.dc, 0, at, run.w, 1,
                           SRCCOPY);
            // band runs on across passes, so the pause comes with each tenth band drawn, while
            // abort is checked after each one.
            if (band % 10 == 0)
                TransitionPause(run.wait);
            if (TransitionAborted(run))
                return 0;
        }
    }
    return 1;
}
