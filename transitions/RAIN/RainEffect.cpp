// RAIN: circular drops of the new picture at random places.
#include "TransitionPlugin.h"
#include "TransitionDib.h"
#include "TransitionRandom.h"

// Covers the work area with round pieces of the new picture, each at a random place and of a
// random size. PlayTransition composes the whole frame once and works out the number of drops;
// DrawDrop cuts each one out with a mask in two marker colours and puts it on the screen.
const TransitionInfo kTransitionInfo = { "\x83\x8c\x83\x43\x83\x93", // レイン
                                         1,
                                         true,
                                         { { 0, 100 } },
                                         1,
                                         { 1004, true, kNoEdits, 0, 0, nullptr, true } };

static const COLORREF kOutside = 0x400000, kInside = 0x004000;

// One drop of side s at x, y (work-area coordinates); false when a bitmap or DC could not be made.
static bool DrawDrop(const TransitionRun& run, HDC frame, int x, int y, int s)
{
    MemoryBitmap drop(run.dc, s, s), mask(run.dc, s, s);
    if (!drop.Ok() || !mask.Ok())
        return false;
    // The square is cut to a circle in two steps: the mask paints kOutside around the circle onto
    // the drop, then the drop goes to the screen without its kOutside pixels.
    BitBlt(drop.dc, 0, 0, s, s, frame, x, y, SRCCOPY);
    FillRectColour(mask.dc, 0, 0, s, s, kOutside);
    HBRUSH brush = CreateSolidBrush(kInside);
    HPEN pen = CreatePen(PS_SOLID, 1, kInside);
    if (!brush || !pen) {
        if (brush)
            DeleteObject(brush);
        if (pen)
            DeleteObject(pen);
        return false;
    }
    HGDIOBJ oldBrush = SelectObject(mask.dc, brush), oldPen = SelectObject(mask.dc, pen);
    Ellipse(mask.dc, 0, 0, s - 1, s - 1);
    SelectObject(mask.dc, oldBrush);
    SelectObject(mask.dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    // GDI lets a bitmap be selected into only one DC at a time, so it is released here before its
    // handle is passed on.
    mask.Deselect();
    MaskedStretchBlt(drop.dc, 0, 0, s, s, mask.bitmap, 0, 0, s, s, kInside);
    drop.Deselect();
    MaskedStretchBlt(run.dc, run.area.left + x, run.area.top + y, s, s, drop.bitmap, 0, 0, s, s, kOutside);
    return true;
}

int PlayTransition(TransitionRun& run)
{
    const int D = EffectInRange(run.effect[0], 10, 200);
    // Five times as many drops as squares of side D fit by area: 800 by 600 with D 100 gives 48 *
    // 5 = 240.
    const int m = (int)(((int64_t)run.w * run.h / D) / D * 5);
    MemoryBitmap frame;
    if (!ComposeNewFrame(run, run.w, run.h, frame))
        return 0;
    int saved = SaveDC(run.dc);
    // Drops are placed by their middle, so they can reach over the edge; the clip keeps them
    // inside the work area.
    IntersectClipRect(run.dc, run.area.left, run.area.top, run.area.right, run.area.bottom);
    SeedTransitionRandom(GetTickCount());
    const int g = PacingStep(m);
    int result = 1;
    for (int k = 0; k < m; k++) {
        const int cx = (int)((int64_t)run.w * TransitionRandom() / 32767),
                  cy = (int)((int64_t)run.h * TransitionRandom() / 32767);
        // The side runs from half of D to one and a half times D: 50 to 150 for D 100.
        const int s = TransitionRandom() * D / 32767 + D - D / 2;
        if (!DrawDrop(run, frame.dc, cx - s / 2, cy - s / 2, s))
            continue;
        if (k % g == 0 && TransitionAborted(run)) {
            result = 0;
            break;
        }
        TransitionPause(run.wait);
    }
    RestoreDC(run.dc, saved);
    return result;
}
