// FXSPECKLE: single pixels of the new picture in random order, after scrambling the old ones.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"

// Brings in the new picture pixel by pixel in shuffled order. Unless run.fill is set, a first pass
// swaps the old pixels in pairs, so the old picture turns to noise before the new one appears.
// Both passes use the same order array.
const TransitionInfo kTransitionInfo = { "\x83\x6d\x83\x43\x83\x59", // ノイズ
                                         1,
                                         true,
                                         { { 0, 100 } },
                                         1,
                                         { 1004, false, kNoEdits, 0, 0, nullptr, false } };

int PlayTransition(TransitionRun& run)
{
    const int n = run.w * run.h;
    MemoryBitmap frame;
    int32_t* order = NewShuffledOrder(n);
    if (!order || !ComposeNewFrame(run, run.w, run.h, frame)) {
        FreeBlock(&order);
        return 0;
    }
    const int L = run.area.left, T = run.area.top, w = run.w;
    int result = 1;
    if (!run.fill) {
        // Pairs the order's front with its back: n = 10 swaps entries 0 and 9, 1 and 8, up to 4
        // and 5. As the indices differ, each pixel moves at most once, and an odd n leaves the
        // middle entry in place.
        for (int k = 0; k < n / 2 && result; k++) {
            const int a = order[k], b = order[n - 1 - k];
            // Both colours are read before either is written, or one of them would be lost.
            const COLORREF ca = GetPixel(run.dc, L + a % w, T + a / w),
                           cb = GetPixel(run.dc, L + b % w, T + b / w);
            SetPixel(run.dc, L + a % w, T + a / w, cb);
            SetPixel(run.dc, L + b % w, T + b / w, ca);
            if (k % 1000 == 0 && TransitionAborted(run))
                result = 0;
        }
    }
    // An abort in the first pass leaves result at 0, so this pass does not start.
    for (int k = 0; k < n && result; k++) {
        const int p = order[k];
        SetPixel(run.dc, L + p % w, T + p / w, GetPixel(frame.dc, p % w, p / w));
        if (k % 1000 == 0 && TransitionAborted(run))
            result = 0;
    }
    FreeBlock(&order);
    return result;
}
