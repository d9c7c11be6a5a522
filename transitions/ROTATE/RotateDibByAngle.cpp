// Turning a picture by any angle, with interpolation.
#include "RotateDibByAngle.h"
#include "TransitionBlocks.h"
#include "TransitionDib.h"
#include "TransitionMath.h"
#include <string.h>

// Looking into the queue is dear under Wine (a server call): it is done for the first row, then
// only when a few milliseconds have passed since the last look, and only when input or a posted
// message waits.
struct BreakCheck {
    DWORD last = 0;
    bool looked = false;
    bool Requested()
    {
        const DWORD now = GetTickCount();
        if (looked && now - last < 5)
            return false;
        looked = true;
        last = now;
        const UINT kinds = QS_KEY | QS_MOUSEBUTTON | QS_POSTMESSAGE;
        if (!(HIWORD(GetQueueStatus(kinds)) & kinds))
            return false;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE))
            return true;
        return PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) && msg.wParam == VK_ESCAPE;
    }
};

// The source in 32-bit pixels with one more column and row repeating the last ones, so that the
// neighbours of the last column and row need no test; zero rows below keep any read inside.
static uint32_t* PaddedPixels(const void* dib24, int W, int H)
{
    uint32_t* out = (uint32_t*)AllocBlock((size_t)(W + 1) * (H + 4) * 4);
    if (!out)
        return nullptr;
    const uint8_t* sp = DibPixels(dib24);
    const int stride = DibRowBytes(W, 24);
    for (int y = 0; y <= H; y++) {
        const uint8_t* in = sp + (size_t)(y < H ? y : H - 1) * stride;
        uint32_t* row = out + (size_t)y * (W + 1);
        for (int x = 0; x < W; x++, in += 3)
            row[x] = in[0] | (uint32_t)in[1] << 8 | (uint32_t)in[2] << 16;
        row[W] = row[W - 1];
    }
    return out;
}

// Where a canvas pixel comes from: row start values and the picture's corner, as doubles. Each
// pixel's source point is worked out the same way for the row's span and for the pixel itself.
struct TurnRow {
    double c, s, ox, sRow, cRow;
    int W, H;
    bool Inside(int x) const
    {
        const double d = x - ox, sx = c * d - sRow, sy = s * d + cRow;
        return sx >= 0 && sy >= 0 && sx < W && sy < H;
    }
};

static double Lesser(double a, double b)
{
    return a < b ? a : b;
}
static double Greater(double a, double b)
{
    return a > b ? a : b;
}

// The columns [*from, *to) of the row whose source point lies in the picture. The source point moves
// monotonically along the row, so those columns are one run: estimated, then fixed by the test itself.
static void InsideSpan(const TurnRow& r, int cw, int* from, int* to)
{
    const double a0 = r.sRow / r.c, a1 = (r.W + r.sRow) / r.c;
    const double b0 = -r.cRow / r.s, b1 = (r.H - r.cRow) / r.s;
    const double lo = Greater(Lesser(a0, a1), Lesser(b0, b1)) + r.ox;
    const double hi = Lesser(Greater(a0, a1), Greater(b0, b1)) + r.ox;
    int x0 = 0, x1 = 0;
    if (hi >= -2 && lo <= cw + 2 && lo <= hi + 2) {
        x0 = lo - 2 > 0 ? (int)(lo - 2) : 0;
        x1 = hi + 3 < cw ? (int)(hi + 3) : cw;
    }
    while (x0 < x1 && !r.Inside(x0))
        x0++;
    while (x1 > x0 && !r.Inside(x1 - 1))
        x1--;
    if (x1 <= x0)
        x0 = x1 = 0;
    *from = x0;
    *to = x1;
}

// One channel (at bit shift k) of the base moved towards its neighbours; the weights add up to at
// most 256, so the value stays within 0..255.
static inline uint32_t Blend(uint32_t base, uint32_t vert, uint32_t horz, int dy, int dx, int k)
{
    const int b = (int)(base >> k & 0xFF), v = (int)(vert >> k & 0xFF), h = (int)(horz >> k & 0xFF);
    return (uint32_t)(b + ((v - b) * dy + (h - b) * dx) / 256) << k;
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
    TurnRow r = { c, s, ox, 0, 0, W, H };
    // Each row's run inside the picture first: together they give the box the result is cut to,
    // the only part that is made.
    int32_t* spans = (int32_t*)AllocBlock((size_t)ch * 2 * sizeof(int32_t));
    if (!spans)
        return nullptr;
    int minX = cw, minY = ch, maxX = 0, maxY = 0;
    for (int y = 0; y < ch; y++) {
        r.sRow = s * (y - oy);
        r.cRow = c * (y - oy);
        InsideSpan(r, cw, &spans[2 * y], &spans[2 * y + 1]);
        if (spans[2 * y] < spans[2 * y + 1]) {
            minX = spans[2 * y] < minX ? spans[2 * y] : minX;
            maxX = spans[2 * y + 1] > maxX ? spans[2 * y + 1] : maxX;
            minY = y < minY ? y : minY;
            maxY = y + 1;
        }
    }
    if (maxX <= minX) { // nothing of the picture lands on the canvas: the canvas as it is
        minX = minY = 0;
        maxX = cw;
        maxY = ch;
    }
    const int ow = maxX - minX, oh = maxY - minY;
    void* result = NewDib24(ow, oh);
    // a 24-bit picture is read as it is, others through a 24-bit copy
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)dib;
    const bool as24 = header->biBitCount == 24 && header->biCompression == BI_RGB;
    void* converted = result && !as24 ? DibAs24Bit(dib) : nullptr;
    const void* src = as24 ? dib : converted;
    uint32_t* pad = result && src ? PaddedPixels(src, W, H) : nullptr;
    FreeBlock(&converted);
    // one row of the background, copied into each row's part outside the picture
    uint8_t* back = pad ? (uint8_t*)AllocBlock((size_t)3 * ow) : nullptr;
    if (!back) {
        FreeBlock(&pad);
        FreeBlock(&result);
        FreeBlock(&spans);
        return nullptr;
    }
    for (int x = 0; x < ow; x++)
        back[3 * x] = GetBValue(background), back[3 * x + 1] = GetGValue(background),
                 back[3 * x + 2] = GetRValue(background);
    const int oStride = DibRowBytes(ow, 24), pw = W + 1;
    BreakCheck input;
    for (int y = minY; y < maxY; y++) {
        uint8_t* row = DibPixels(result) + (size_t)(y - minY) * oStride;
        r.sRow = s * (y - oy);
        r.cRow = c * (y - oy);
        const int x0 = spans[2 * y] > minX ? spans[2 * y] : minX, x1 = spans[2 * y + 1] > x0 ? spans[2 * y + 1] : x0;
        memcpy(row, back, (size_t)3 * (x0 - minX));
        memcpy(row + 3 * (x1 - minX), back, (size_t)3 * (maxX - x1));
        uint8_t* out = row + 3 * (x0 - minX);
        double at = x0;
        for (int x = x0; x < x1; x++, at += 1, out += 3) {
            const double d = at - ox, sx = c * d - r.sRow, sy = s * d + r.cRow;
            // sx, sy >= 0: the whole part is the whole part of the 1/256 steps
            const int Fx = (int)(256 * sx), Fy = (int)(256 * sy);
            const int X = Fx >> 8, Y = Fy >> 8, fx = Fx & 255, fy = Fy & 255;
            const int right = fx > 127, up = fy > 127;
            const int dx = right ? 256 - fx : fx, dy = up ? 256 - fy : fy;
            const uint32_t* p = pad + (size_t)(Y + up) * pw + X + right;
            const uint32_t base = p[0], horz = p[right ? -1 : 1], vert = p[up ? -pw : pw];
            const uint32_t v = Blend(base, vert, horz, dy, dx, 0) | Blend(base, vert, horz, dy, dx, 8) |
                               Blend(base, vert, horz, dy, dx, 16);
            if (x + 1 < x1) {
                memcpy(out, &v, 4); // the fourth byte is the next pixel's, written next
            } else {
                out[0] = (uint8_t)v, out[1] = (uint8_t)(v >> 8), out[2] = (uint8_t)(v >> 16);
            }
        }
        if (input.Requested()) {
            FreeBlock(&result);
            break;
        }
    }
    FreeBlock(&back);
    FreeBlock(&pad);
    FreeBlock(&spans);
    return result;
}
