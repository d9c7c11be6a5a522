// Page turns: the turning half is squeezed towards the spine in sine-shaped steps and then grows out
// on the other side. Any click, wheel, key or close waiting in the queue ends the turn after a step.
#include "AlbumPageTurn.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumSelection.h"
#include "AlbumHitTest.h"
#include "PageGeometry.h"
#include "ProgramOptions.h"
#include "SoundEffects.h"
#include "AlbumWorkers.h"
#include <math.h>

// Animates the change from one spread to another, and picks the spread to change to.
// TurnToItemSpread records the direction and the new spread and redraws; the paint code then hands
// the finished picture to TurnAlbumPage while the window still shows the old one. That order
// matters, because the 2D turn reads the old pages back from the window. A result of 0 at any
// point leaves it to the caller to copy the whole picture.
static const double QUARTER_TURN = 1.570796326795;

int GetTurningSide(const AlbumRecord* album, int request)
{
    // Opening from the front cover counts as forward and from the back cover as backward. An album
    // read right to left swaps the sides.
    int forward = request == TURN_FORWARD || request == TURN_OPEN_FRONT;
    if (IsRightToLeft(album))
        forward = !forward;
    return forward ? 1 : -1;
}

int GetTurnStepWidth(int count, int step, int half, int phase)
{
    // Without steps the width is the end state of the phase: folded away, or fully open.
    if (count <= 0)
        return phase == 1 ? 0 : half;
    // With count 4 and half 400, phase 1 gives 369, 282, 153, 0 and phase 2 gives 153, 282, 369,
    // 400, so the page moves fastest near the spine.
    if (phase == 1)
        return (int)(sin(QUARTER_TURN - QUARTER_TURN / count * step) * half);
    return (int)(sin(QUARTER_TURN / count * step) * (half * 2) * 0.5);
}

static int TurnInterrupted(HWND window)
{
    // Each message has a range of its own, since one range across the mouse buttons would also
    // match WM_LBUTTONUP. PM_NOREMOVE leaves the message queued for the normal message loop.
    static const UINT ranges[][2] = {
        { WM_LBUTTONDOWN, WM_LBUTTONDOWN }, { WM_RBUTTONDOWN, WM_RBUTTONDOWN }, { WM_MOUSEWHEEL, WM_MOUSEWHEEL },
        { WM_KEYDOWN, WM_KEYDOWN },         { WM_SYSKEYDOWN, WM_SYSKEYDOWN },   { WM_CLOSE, WM_CLOSE },
    };
    MSG msg;
    for (const auto& r : ranges)
        if (PeekMessageA(&msg, window, r[0], r[1], PM_NOREMOVE | PM_NOYIELD))
            return 1;
    return 0;
}

struct TurnBitmaps {
    HDC work = nullptr, strip = nullptr;
    HBITMAP workBitmap = nullptr, stripBitmap = nullptr;
    HGDIOBJ oldWork = nullptr, oldStrip = nullptr;
    // A bitmap cannot be deleted while it is selected into a DC, so the old objects go back and
    // the DCs are deleted first. The tests on each handle let this run after a Make that failed
    // halfway.
    ~TurnBitmaps()
    {
        if (work) {
            SelectObject(work, oldWork);
            DeleteDC(work);
        }
        if (strip) {
            SelectObject(strip, oldStrip);
            DeleteDC(strip);
        }
        if (workBitmap)
            DeleteObject(workBitmap);
        if (stripBitmap)
            DeleteObject(stripBitmap);
    }
    int Make(HDC dc, int w, int h, int sw)
    {
        // The bitmaps are made from dc because a new memory DC holds a monochrome bitmap, and
        // compatible bitmaps made from it would be monochrome too.
        workBitmap = CreateCompatibleBitmap(dc, w, h);
        stripBitmap = CreateCompatibleBitmap(dc, sw > 0 ? sw : 1, h);
        work = CreateCompatibleDC(dc);
        strip = CreateCompatibleDC(dc);
        if (!workBitmap || !stripBitmap || !work || !strip)
            return 0;
        oldWork = SelectObject(work, workBitmap);
        oldStrip = SelectObject(strip, stripBitmap);
        // COLORONCOLOR drops surplus rows and columns; the default mode would combine their pixels
        // and darken the squeezed page.
        SetStretchBltMode(work, COLORONCOLOR);
        SetStretchBltMode(strip, COLORONCOLOR);
        return 1;
    }
};

// The curls source holds both corners side by side, the left one at x 0 and the right one at
// curl.cx.
static void PutCurlsBack(HDC target, HDC curls, int left, int right, int bottom, SIZE curl)
{
    BitBlt(target, left, bottom - curl.cy, curl.cx, curl.cy, curls, 0, 0, SRCCOPY);
    BitBlt(target, right - curl.cx, bottom - curl.cy, curl.cx, curl.cy, curls, curl.cx, 0, SRCCOPY);
}

static int Turn2D(HDC window, HDC image, HDC curls, AlbumRecord* album, int request, int d)
{
    int W = GetSpreadWidth(album), H = GetSpreadHeight(album);
    int L = GetSpreadLeft(album), T = GetSpreadTop(album), half = W / 2;
    int sw = W / 4, count = ProgramOptions.AnimateCnt;
    TurnBitmaps b;
    // The work bitmap keeps the old spread in columns 0..W-1 and composes each half frame in the
    // extra columns from W on, so the window receives it in one copy. For W 800, half is 400, the
    // strip 200 and the work bitmap 1200 wide.
    if (W <= 0 || H <= 0 || !b.Make(window, W + half, H, sw))
        return 0;
    HDC work = b.work, strip = b.strip;
    BitBlt(work, 0, 0, W, H, window, L, T, SRCCOPY);
    if ((request == TURN_FORWARD || request == TURN_BACKWARD) && curls)
        PutCurlsBack(work, curls, 0, W, H, GetAlbumCurlSize(album));
    // phase 1: the old turning half folds towards the spine
    StretchBlt(strip, 0, 0, sw, H, work, d > 0 ? half : 0, 0, half, H, SRCCOPY);
    for (int f = 1; f <= count; f++) {
        // Each step stretches the same strip to w, so scaling losses do not add up from step to
        // step.
        int w = GetTurnStepWidth(count, f, half, 1);
        if (d > 0) {
            StretchBlt(work, W, 0, w, H, strip, 0, 0, sw, H, SRCCOPY);
            // At w 282 of 400, the old page fills 282 columns next to the spine and the new
            // picture the 118 outside them.
            BitBlt(work, W + w, 0, half - w, H, image, L + half + w, T, SRCCOPY);
            BitBlt(window, L + half, T, half, H, work, W, 0, SRCCOPY);
        } else {
            // Mirrored for the left half, whose spine is at its right end.
            StretchBlt(work, W + half - w, 0, w, H, strip, 0, 0, sw, H, SRCCOPY);
            BitBlt(work, W, 0, half - w, H, image, L, T, SRCCOPY);
            BitBlt(window, L, T, half, H, work, W, 0, SRCCOPY);
        }
        if (TurnInterrupted(album->window))
            return 0;
    }
    // between the phases: the new turning half in full, the other new half squeezed
    StretchBlt(strip, 0, 0, sw, H, image, d > 0 ? L : L + half, T, half, H, SRCCOPY);
    // Without any steps phase 1 has drawn nothing, so this copy is what brings in the new half.
    BitBlt(window, d > 0 ? L + half : L, T, half, H, image, d > 0 ? L + half : L, T, SRCCOPY);
    // phase 2: the turned page opens out on the other side
    for (int g = 1; g <= count; g++) {
        int w = GetTurnStepWidth(count, g, half, 2);
        if (d > 0) {
            StretchBlt(work, W + half - w, 0, w, H, strip, 0, 0, sw, H, SRCCOPY);
            // What the opening page does not cover yet still comes from the old spread kept in
            // work.
            BitBlt(work, W, 0, half - w, H, work, 0, 0, SRCCOPY);
            BitBlt(window, L, T, half, H, work, W, 0, SRCCOPY);
        } else {
            StretchBlt(work, W, 0, w, H, strip, 0, 0, sw, H, SRCCOPY);
            BitBlt(work, W + w, 0, half - w, H, work, half + w, 0, SRCCOPY);
            BitBlt(window, L + half, T, half, H, work, W, 0, SRCCOPY);
        }
        if (TurnInterrupted(album->window))
            return 0;
    }
    // The last step was stretched from the narrower strip, so the half is replaced by the unscaled
    // picture. On the right, W - half includes the extra column of an odd width.
    if (d > 0)
        BitBlt(window, L, T, half, H, image, L, T, SRCCOPY);
    else
        BitBlt(window, L + half, T, W - half, H, image, L + half, T, SRCCOPY);
    PlaySoundEffect("paging.wav");
    return 1;
}

int TurnAlbumPage(HDC window, HDC image, HDC curls, AlbumRecord* album, int request)
{
    if (!ProgramOptions.Animate || !album)
        return 0;
    int d = GetTurningSide(album, request);
    // The 3D flip runs only between two open spreads; a turn that involves a cover request or a
    // shown cover goes to Turn2D.
    int onCover = album->frontCoverShown || album->backCoverShown;
    if (ProgramOptions.Paging3d && (request == TURN_FORWARD || request == TURN_BACKWARD) && !onCover) {
        int L = GetSpreadLeft(album), T = GetSpreadTop(album), W = GetSpreadWidth(album);
        int H = GetSpreadHeight(album), half = W / 2;
        if (curls)
            PutCurlsBack(window, curls, L, GetSpreadRight(album), GetSpreadBottom(album), GetAlbumCurlSize(album));
        // 1 means the flip was shown and only the half where the page landed is still to be
        // copied; 2 leaves the copy to the caller; other values fall through to the 2D turn.
        int result = RunPageFlip(image, album, d);
        if (result == 2)
            return 0;
        if (result == 1) {
            if (d > 0)
                BitBlt(window, L, T, half, H, image, L, T, SRCCOPY);
            else
                BitBlt(window, L + half, T, W - half, H, image, L + half, T, SRCCOPY);
            PlaySoundEffect("paging.wav");
            return 1;
        }
        // no renderer: the 2D turn from now on
        UnloadPageFlipRenderer(1);
        ProgramOptions.Paging3d = 0;
    }
    return Turn2D(window, image, curls, album, request, d);
}

void TurnToItemSpread(AlbumRecord* album, int n)
{
    // Done before the checks, so the thumbnail thread is stopped even when the item is refused.
    StopAlbumThumbnailThread(album);
    AlbumAnimationPause pause;
    if (!album->items || n < 0 || n >= album->frameCount || album->frontCoverShown || album->backCoverShown)
        return;
    int s = GetSpreadFirstItem(album, n);
    int current = GetSpreadFirstItem(album, album->spreadFirstItem);
    // With the current spread starting at item 4, item 9 turns forward and item 2 backward. An
    // item on the same spread leaves the direction alone, so no new turn is requested.
    if (s != current)
        album->turnDirection = n >= current ? TURN_FORWARD : TURN_BACKWARD;
    album->spreadFirstItem = s;
    // Shift, Ctrl or a multiple selection keeps the focus item where it was, even if that is on
    // another spread.
    int keys = (GetKeyState(VK_SHIFT) < 0) || (GetKeyState(VK_CONTROL) < 0);
    if (!HasMultiSelection(album) && !keys)
        album->focusItem = n;
    LayoutCurrentSpread(album);
    RedrawAlbum(album, nullptr);
}
