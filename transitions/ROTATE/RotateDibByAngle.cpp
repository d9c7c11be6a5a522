// Turning a picture by any angle, with interpolation.
#include "RotateDibByAngle.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"
#include "TransitionMath.h"

static bool BreakRequested()
{
    // looking into the queue is dear: only when input or a posted message waits
    const UINT kinds = QS_KEY | QS_MOUSEBUTTON | QS_POSTMESSAGE;
    if (!(HIWORD(GetQueueStatus(kinds)) & kinds))
        return false;
    MSG msg;
    if (PeekMessageA(&msg, nullptr, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE))
        return true;
    return PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) && msg.wParam == VK_ESCAPE;
}

static int Clamp255(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

void* RotateDibByAngle(const void* dib, int angle, COLORREF background)
{
    int dims[2];
    if (!DibIsUsable(dib) || !DibDimensions(dib, dims))
        return nullptr;
    int t = (angle % 36000) / 10;
    if (t < 0)
        t += 3600;
    if (t == 0)
        return CopyDib(dib);
    if (t == 900)
        return TurnDib90(dib);
    if (t == 1800)
        return TurnDib180(dib);
    if (t == 2700)
        return TurnDib270(dib);
    void* src = DibAs24Bit(dib);
    if (!src)
        return nullptr;
    const int W = dims[0], H = dims[1];
    const double theta = t * (1.0 / 1800) * 3.14159265359;
    const double c = TransitionCosine(theta), s = TransitionSine(theta), ac = TransitionAbs(c),
                 as = TransitionAbs(s);
    const int bw = (int)(W * ac + H * as + 0.5), bh = (int)(W * as + H * ac + 0.5);
    double ox, oy;
    if (theta < 1.570796326795)
        ox = 0, oy = W * s;
    else if (theta < 3.14159265359)
        ox = W * ac, oy = W * s + H * ac;
    else if (theta < 4.7123889803850005)
        ox = W * ac + H * as, oy = H * ac;
    else
        ox = H * as, oy = 0;
    const int cw = bw + W / 5, ch = bh + H / 5;
    ox += (W / 5) / 2;
    oy += (H / 5) / 2;
    void* canvas = NewDib24(cw, ch);
    if (!canvas) {
        FreeBlock(&src);
        return nullptr;
    }
    const uint8_t* sp = DibPixels(src);
    uint8_t* cp = DibPixels(canvas);
    const int sStride = DibRowBytes(W, 24), cStride = DibRowBytes(cw, 24);
    const uint8_t back[3] = { GetBValue(background), GetGValue(background), GetRValue(background) };
    int minX = cw, minY = ch, maxX = 0, maxY = 0;
    for (int y = 0; y < ch; y++) {
        uint8_t* row = cp + (size_t)y * cStride;
        const double sRow = s * (y - oy), cRow = c * (y - oy);
        for (int x = 0; x < cw; x++) {
            const double sx = c * (x - ox) - sRow, sy = s * (x - ox) + cRow;
            const int X = (int)sx, Y = (int)sy;
            uint8_t* out = row + 3 * x;
            if (sx < 0 || sy < 0 || X > W - 1 || Y > H - 1) {
                out[0] = back[0], out[1] = back[1], out[2] = back[2];
                continue;
            }
            const int fx = (int)(256 * sx) - 256 * X, fy = (int)(256 * sy) - 256 * Y;
            const int bx = fx > 127 ? X + 1 : X, by = fy > 127 ? Y + 1 : Y;
            const int hx = bx == X ? X + 1 : X, vy = by == Y ? Y + 1 : Y;
            const int dx = fx > 127 ? 256 - fx : fx, dy = fy > 127 ? 256 - fy : fy;
            // Beyond the last column or row: the pixel of the same row or column inside the picture
            auto at = [&](int px, int py) {
                return sp + (size_t)(py > H - 1 ? H - 1 : py) * sStride + 3 * (px > W - 1 ? W - 1 : px);
            };
            const uint8_t *base = at(bx, by), *horz = at(hx, by), *vert = at(bx, vy);
            for (int k = 0; k < 3; k++)
                out[k] =
                    (uint8_t)Clamp255(base[k] + ((vert[k] - base[k]) * dy + (horz[k] - base[k]) * dx) / 256);
            if (x < minX)
                minX = x;
            if (x + 1 > maxX)
                maxX = x + 1;
            if (y < minY)
                minY = y;
            if (y + 1 > maxY)
                maxY = y + 1;
        }
        if (BreakRequested()) {
            FreeBlock(&canvas);
            FreeBlock(&src);
            return nullptr;
        }
    }
    FreeBlock(&src);
    void* cut = nullptr;
    const RECT part = { minX, ch - maxY, maxX, ch - minY };
    if (maxX > minX && maxY > minY && CutDibRect(canvas, &part, &cut)) {
        FreeBlock(&canvas);
        return cut;
    }
    return canvas;
}
