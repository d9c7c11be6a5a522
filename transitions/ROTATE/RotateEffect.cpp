// ROTATE: the new picture grows from the middle while it makes one full turn.
#include "TransitionPlugin.h"
#include "RotateDibByAngle.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"

// Shows the new picture turning and growing, then paints it once at full size and unturned. Each
// step of PlayTransition scales a half-size copy, has RotateDibByAngle turn it, and paints the
// result doubled and centred in the destination. Turning at half size means handling about a
// quarter of the pixels.
static const RadioGroupLayout kPatternRadio = {
    3, { 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017 }, 8, 8, kCheckExact, kNoneCount
};
const TransitionInfo kTransitionInfo = { "\x89\xf1\x93\x5d", // 回転
                                         15,
                                         false,
                                         { { 0, 1 }, { 1, 1 }, { 3, 0 } },
                                         3,
                                         { 1001, false, kNoEdits, 0, 0, &kPatternRadio, false } };

int PlayTransition(TransitionRun& run)
{
    const int W = run.picW, H = run.picH, b = run.wait;
    const int dw = run.dest.right - run.dest.left, dh = run.dest.bottom - run.dest.top;
    const int left = run.dest.left, top = run.dest.top;
    const RECT halfSize = { 0, 0, W / 2 > 0 ? W / 2 : 1, H / 2 > 0 ? H / 2 : 1 };
    void* half = ScaleDibStepwise(run.picture, &halfSize, 1, 0);
    if (!half)
        return 0;
    if (run.fill)
        FillRectColour(run.dc, run.dest.left, run.dest.top, run.dest.right, run.dest.bottom, run.back);
    int result = 1;
    // The wait is the number of steps here, not a delay. With b 0 or 1 the loop is skipped, so the
    // divisions by b never see 0, and only the final picture is painted.
    for (int i = 1; i < b && result; i++) {
        const RECT size = { 0, 0, (int)((int64_t)i * W / (2 * b)), (int)((int64_t)i * H / (2 * b)) };
        // In early steps a small picture can round down to size 0; that step paints nothing, while
        // a failed scaling ends the run.
        void* scaled = size.right > 0 && size.bottom > 0 ? ScaleDibStepwise(half, &size, 1, 0) : nullptr;
        if (size.right > 0 && size.bottom > 0 && !scaled) {
            result = 0;
            break;
        }
        if (scaled) {
            // Hundredths of a degree: at i 5 of b 15 the angle is 12000 when it rises with i and
            // 24000 when it falls, which reverses the turn.
            const int a = run.effect[3] ? (int)((double)i * 36000 / b) : (int)((1.0 - (double)i / b) * 36000);
            void* turned = RotateDibByAngle(scaled, a, run.back);
            int td[2];
            if (turned && DibDimensions(turned, td))
                PaintDibPart(run.dc, left + (dw - 2 * td[0]) / 2, top + (dh - 2 * td[1]) / 2, 2 * td[0],
                             2 * td[1], turned, 0, 0, td[0], td[1]);
            FreeBlock(&turned);
            FreeBlock(&scaled);
        }
        if (TransitionAborted(run))
            result = 0;
    }
    if (result)
        PaintDib(run.dc, left + (dw - W) / 2, top + (dh - H) / 2, W, H, run.picture, 0, 0);
    FreeBlock(&half);
    return result;
}
