// FXCHANNEL: one colour channel of every pixel taken over from the new picture, in random order.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"

// Exchanges one colour channel of each pixel on the screen for that of the new frame, pixel by
// pixel in shuffled order. The other two channels keep the old picture's values, so the end result
// is a mix of both pictures.
static const RadioGroupLayout kChannelRadio = { 0, { 1005, 1006, 1007 }, 3, 2, kCheckLast, kNoneLast };
const TransitionInfo kTransitionInfo = { "\x52\x47\x42", // RGB
                                         1,
                                         true,
                                         {},
                                         0,
                                         { 1004, false, kNoEdits, 0, 0, &kChannelRadio, false } };

int PlayTransition(TransitionRun& run)
{
    const int n = run.w * run.h;
    // A COLORREF holds red in its lowest byte, so 0x0000FF selects red and 0xFF0000 blue. Codes
    // other than 0 and 1 select blue.
    const COLORREF mask = run.effect[0] == 0 ? 0x0000FF : run.effect[0] == 1 ? 0x00FF00 : 0xFF0000;
    MemoryBitmap frame;
    int32_t* order = NewShuffledOrder(n);
    if (!order || !ComposeNewFrame(run, run.w, run.h, frame)) {
        FreeBlock(&order);
        return 0;
    }
    const int L = run.area.left, T = run.area.top, w = run.w;
    int result = 1;
    for (int k = 0; k < n && result; k++) {
        // The index counts row by row: with w = 640, index 1283 is x = 3, y = 2.
        const int x = order[k] % w, y = order[k] / w;
        const COLORREF old = GetPixel(run.dc, L + x, T + y), fresh = GetPixel(frame.dc, x, y);
        // With the green mask, old 0x102030 and fresh 0x405060 give 0x100030 | 0x005000 =
        // 0x105030.
        SetPixel(run.dc, L + x, T + y, (old & ~mask) | (fresh & mask));
        if (k % 1000 == 0 && TransitionAborted(run))
            result = 0;
    }
    FreeBlock(&order);
    return result;
}
