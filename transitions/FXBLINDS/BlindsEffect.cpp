// FXBLINDS: strips like a bamboo blind, every other strip first.
#include "TransitionPlugin.h"
#include "TransitionBlocks.h"
#include "TransitionOrders.h"

// Uncovers the new picture in strips of T pixels, each copied from a frame composed beforehand. A
// nonzero effect[1] makes the strips horizontal, otherwise they are vertical. BlindsOrder fills
// the index array that decides which strip comes next.
static const RadioGroupLayout kDirectionRadio = { 1, { 1003, 1004 }, 2, 1, kCheckLast, kNoneLast };
const TransitionInfo kTransitionInfo = { "\x82\xb7\x82\xbe\x82\xea", // すだれ
                                         20,
                                         true,
                                         { { 0, 1 }, { 1, 0 } },
                                         2,
                                         { 1001, false, kSideEdit, 1, 32, &kDirectionRadio, false },
                                         { 0, -1 } };

int PlayTransition(TransitionRun& run)
{
    const int T = EffectInRange(run.effect[0], 1, 32);
    const bool rows = run.effect[1] != 0;
    const int across = rows ? run.h : run.w;
    // Rounds up so that a partial strip counts too: 100 pixels at T = 32 give n = 4.
    const int n = (across + T - 1) / T;
    MemoryBitmap frame;
    int32_t* order = (int32_t*)AllocBlock((size_t)n * sizeof(int32_t));
    // The frame is n * T long across the strips, 128 for those 100 pixels, so the last strip can
    // be copied at full thickness.
    if (!order || !ComposeNewFrame(run, rows ? run.w : n * T, rows ? n * T : run.h, frame)) {
        FreeBlock(&order);
        return 0;
    }
    BlindsOrder(n, order);
    int saved = SaveDC(run.dc);
    // That last strip reaches past the work area, and the clip cuts it off. SaveDC has to come
    // first so that RestoreDC can take the clip away again.
    IntersectClipRect(run.dc, run.area.left, run.area.top, run.area.right, run.area.bottom);
    const int g = PacingStep(n);
    int result = 1;
    for (int k = 0; k < n; k++) {
        const int at = order[k] * T;
        if (rows)
            BitBlt(run.dc, run.area.left, run.area.top + at, run.w, T, frame.dc, 0, at, SRCCOPY);
        else
            BitBlt(run.dc, run.area.left + at, run.area.top, T, run.h, frame.dc, at, 0, SRCCOPY);
        TransitionPause(run.wait / 2);
        // Leaves by break, not return, so that the DC is restored and order is freed after an
        // abort as well.
        if (k % g == 0 && TransitionAborted(run)) {
            result = 0;
            break;
        }
    }
    RestoreDC(run.dc, saved);
    FreeBlock(&order);
    return result;
}
