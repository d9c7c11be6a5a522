// Resampling, quarter turns, mirrors, free rotation and blending over pixel views.
#include "DibPixels.h"
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

// Weights of one output sample along one axis; they add up to 4096.
struct Taps {
    std::vector<int> first; // first source index per output index
    std::vector<int> count; // number of source samples per output index
    std::vector<int> start; // offset into weights per output index
    std::vector<int> weights;
    std::vector<int> index; // source index per tap when sampled; else taps are first, first + 1 ...
};

// Samples per axis, so shrinking both axes this way reads 16 source pixels for one output pixel,
// however large the source. It divides 4096 exactly, which lets the sampled branch of BuildTaps
// skip NormaliseTaps.
const int kSamplesPerArea = 4;

// Weight scale of 12 bits. ResizePixels relies on it: the horizontal pass drops 4 bits to leave
// 8.8 values, and the vertical pass adds 12 more, hence its final shifts by 20. Changing it means
// changing those shifts as well.
const int kOne = 4096;

// Puts the whole rounding error on the heaviest weight, where it shows least; on a tie the first
// one takes it. Three equal shares round to 1365 each, sum to 4095, and become 1366, 1365, 1365.
// Without this, flat areas would drift in brightness. Needs n of at least 1.
void NormaliseTaps(Taps& t, int base, int n)
{
    int sum = 0, best = base;
    for (int k = base; k < base + n; k++) {
        sum += t.weights[k];
        if (t.weights[k] > t.weights[best])
            best = k;
    }
    t.weights[best] += kOne - sum;
}

// Works out, for one axis, which source samples feed each output sample and how strongly. The
// branch taken depends only on the sizes and the filter, so one call uses the same branch for all
// its outputs. ResizePixels calls it once per axis, and the two axes may end up in different
// branches.
bool BuildTaps(int srcN, int dstN, ResizeFilter filter, Taps& t)
{
    try {
        t.first.resize(dstN);
        t.count.resize(dstN);
        t.start.resize(dstN);
        t.weights.clear();
        t.index.clear();
        // An area of srcN / dstN samples can touch at most that quotient plus 2 source samples, as
        // both ends may cut into one; enlarging needs at most 2 taps.
        t.weights.reserve(dstN * (srcN > dstN ? (srcN / dstN + 2) : 2));
    } catch (...) {
        return false;
    }
    for (int i = 0; i < dstN; i++) {
        t.start[i] = (int)t.weights.size();
        // An axis that keeps its size gets one full-weight tap per sample, so it passes through
        // unblurred whatever the filter.
        if (srcN == dstN) {
            t.first[i] = i, t.count[i] = 1;
            t.weights.push_back(kOne);
        } else if (filter == kResizeNearest) {
            // Takes the source sample under the centre of output i: 5 samples to 2 picks 1 and 3.
            // The 64-bit product avoids overflow, and 2i + 1 < 2 * dstN keeps the result below
            // srcN.
            t.first[i] = (int)(((2LL * i + 1) * srcN) / (2LL * dstN));
            t.count[i] = 1;
            // Sampling pays only when an area holds more than 4 source samples; milder shrinking
            // falls through to the exact area average. For 10 samples to 2, output 0 reads 0, 1,
            // 3, 4 and output 1 reads 5, 6, 8, 9. index grows in step with weights, so start[i]
            // addresses both.
            t.weights.push_back(kOne);
        } else if (filter == kResizeSmoothSampled && srcN > kSamplesPerArea * dstN) {
            // Sample k of output i sits at the middle of the k-th quarter of its area.
            t.first[i] = (int)(((long long)i * srcN) / dstN);
            t.count[i] = kSamplesPerArea;
            for (int k = 0; k < kSamplesPerArea; k++) {
                long long at = (long long)i * srcN * 2 * kSamplesPerArea + (2LL * k + 1) * srcN;
                int j = (int)(at / (2LL * kSamplesPerArea * dstN));
                t.index.push_back(j < srcN ? j : srcN - 1);
                t.weights.push_back(kOne / kSamplesPerArea);
            }
        } else if (dstN < srcN) {
            // Output i covers [i*srcN, (i+1)*srcN) in units where a source sample is dstN long.
            long long lo = (long long)i * srcN, hi = lo + srcN;
            // The end is exclusive, so hi - 1 keeps out a sample that merely begins where the area
            // stops. For 5 to 2, output 0 covers 0..5 with samples 2 long: overlaps 2, 2, 1 give
            // weights 1638, 1638, 819, and normalising raises the first to 1639.
            int j0 = (int)(lo / dstN), j1 = (int)((hi - 1) / dstN);
            t.first[i] = j0, t.count[i] = j1 - j0 + 1;
            for (int j = j0; j <= j1; j++) {
                long long a = (long long)j * dstN, b = a + dstN;
                long long overlap = (b < hi ? b : hi) - (a > lo ? a : lo);
                t.weights.push_back((int)((overlap * kOne + srcN / 2) / srcN));
            }
            NormaliseTaps(t, t.start[i], t.count[i]);
        } else {
            // Centre of output i in source samples: ((2i+1)*srcN - dstN) / (2*dstN).
            long long num = (2LL * i + 1) * srcN - dstN, den = 2LL * dstN;
            // Outputs centred at or before the first source centre repeat that sample instead of
            // reading index -1. For 2 to 4, the numerators are -2, 2, 6, 10 over 8: the first
            // output copies sample 0, the middle two mix 3072:1024 and 1024:3072, and the last
            // copies sample 1.
            if (num <= 0) {
                t.first[i] = 0, t.count[i] = 1;
                t.weights.push_back(kOne);
                continue;
            }
            int j = (int)(num / den);
            int frac = (int)(((num % den) * kOne + den / 2) / den);
            // At the last source sample there is no right neighbour to mix with, and a zero
            // fraction needs none; a single tap covers both.
            if (j >= srcN - 1 || frac == 0) {
                t.first[i] = j >= srcN - 1 ? srcN - 1 : j, t.count[i] = 1;
                // The fraction is rounded, so a remainder just below den can reach 4096. That is
                // the next sample in full, and j + 1 is still in range because j < srcN - 1 here.
                t.weights.push_back(kOne);
            } else if (frac == kOne) {
                t.first[i] = j + 1, t.count[i] = 1;
                t.weights.push_back(kOne);
            } else {
                t.first[i] = j, t.count[i] = 2;
                t.weights.push_back(kOne - frac);
                t.weights.push_back(frac);
            }
        }
    }
    return true;
}

bool SameShape(const PixelView& a, const PixelView& b)
{
    return a.width == b.width && a.height == b.height && a.channels == b.channels;
}

// Guards the pixel loops below: the pointer, sizes and channel count are checked before a row is
// addressed.
bool Usable(const PixelView& v)
{
    return v.top && v.width > 0 && v.height > 0 && (v.channels == 3 || v.channels == 4);
}

} // namespace

// Resizes in two passes, across and then down, with the taps from BuildTaps. The checks and
// allocations that return 0 come before dst is written. Source rows are still being read while
// output rows are stored, so the two views must not share memory.
int ResizePixels(const PixelView& src, const PixelView& dst, ResizeFilter filter)
{
    if (!Usable(src) || !Usable(dst) || src.channels != dst.channels)
        return 0;
    Taps tx, ty;
    if (!BuildTaps(src.width, dst.width, filter, tx) || !BuildTaps(src.height, dst.height, filter, ty))
        return 0;
    const int ch = src.channels;
    if (filter == kResizeNearest) {
        // each result pixel is one source pixel: copied, nothing weighed
        for (int y = 0; y < dst.height; y++) {
            const uint8_t* row = PixelRow(src, ty.first[y]);
            uint8_t* out = PixelRow(dst, y);
            if (ch == 3) {
                for (int x = 0; x < dst.width; x++, out += 3) {
                    const uint8_t* p = row + (size_t)tx.first[x] * 3;
                    out[0] = p[0], out[1] = p[1], out[2] = p[2];
                }
            } else {
                for (int x = 0; x < dst.width; x++, out += 4)
                    memcpy(out, row + (size_t)tx.first[x] * 4, 4);
            }
        }
        return 1;
    }
    // Horizontally resampled source rows in a ring: output rows need ever later source rows,
    // never more at once than the most taps of one output row.
    int ringSize = 1;
    for (int y = 0; y < dst.height; y++)
        if (ty.count[y] > ringSize)
            ringSize = ty.count[y];
    const size_t rowLen = (size_t)dst.width * ch;
    std::vector<uint32_t> ring;
    std::vector<int> ringRow;
    try {
        ring.resize(rowLen * ringSize);
        // -1 marks an empty slot; real source rows start at 0, so the first use of a slot always
        // computes it.
        ringRow.assign(ringSize, -1);
    } catch (...) {
        return 0;
    }
    // Resamples source row sy to the output width as 32-bit values with 8 fraction bits: 255 *
    // 4096 >> 4 is 65280, or 255 * 256.
    auto horizontal = [&](int sy, uint32_t* out) {
        const uint8_t* row = PixelRow(src, sy);
        const bool sampled = !tx.index.empty();
        for (int x = 0; x < dst.width; x++) {
            const int* w = &tx.weights[tx.start[x]];
            const uint8_t* p = row + (size_t)tx.first[x] * ch;
            int n = tx.count[x];
            uint32_t* o = out + (size_t)x * ch;
            if (sampled && ch == 3) {
                const int* at = &tx.index[tx.start[x]];
                uint32_t b = 0, g = 0, r = 0;
                for (int k = 0; k < n; k++) {
                    const uint8_t* q = row + (size_t)at[k] * 3;
                    b += (uint32_t)w[k] * q[0];
                    g += (uint32_t)w[k] * q[1];
                    r += (uint32_t)w[k] * q[2];
                }
                o[0] = (b + 8) >> 4, o[1] = (g + 8) >> 4, o[2] = (r + 8) >> 4;
            } else if (sampled) {
                // Colour is weighted by alpha so that transparent pixels do not tint their
                // neighbours. An opaque 255 averaged with a fully transparent pixel stays 255 with
                // alpha 128, rather than darkening to half. The shifts by 8 and 4 cancel the 4096,
                // leaving colour * alpha, at most 65025.
                const int* at = &tx.index[tx.start[x]];
                uint32_t b = 0, g = 0, r = 0, a = 0;
                for (int k = 0; k < n; k++) {
                    const uint8_t* q = row + (size_t)at[k] * 4;
                    uint32_t wa = (uint32_t)w[k] * q[3];
                    b += wa * q[0] >> 8;
                    g += wa * q[1] >> 8;
                    r += wa * q[2] >> 8;
                    a += wa;
                }
                o[0] = b >> 4, o[1] = g >> 4, o[2] = r >> 4, o[3] = (a + 8) >> 4;
            } else if (ch == 3) {
                uint32_t b = 0, g = 0, r = 0;
                for (int k = 0; k < n; k++, p += 3) {
                    b += (uint32_t)w[k] * p[0];
                    g += (uint32_t)w[k] * p[1];
                    r += (uint32_t)w[k] * p[2];
                }
                o[0] = (b + 8) >> 4, o[1] = (g + 8) >> 4, o[2] = (r + 8) >> 4;
            } else {
                uint32_t b = 0, g = 0, r = 0, a = 0;
                for (int k = 0; k < n; k++, p += 4) {
                    uint32_t wa = (uint32_t)w[k] * p[3];
                    b += wa * p[0] >> 8;
                    g += wa * p[1] >> 8;
                    r += wa * p[2] >> 8;
                    a += wa;
                }
                // Colour stays premultiplied (colour * alpha), alpha in 8.8.
                o[0] = b >> 4, o[1] = g >> 4, o[2] = r >> 4, o[3] = (a + 8) >> 4;
            }
        }
    };
    std::vector<const uint32_t*> rows(ringSize);
    for (int y = 0; y < dst.height; y++) {
        const int* w = &ty.weights[ty.start[y]];
        int n = ty.count[y], first = ty.first[y];
        const bool sampledRows = !ty.index.empty();
        for (int k = 0; k < n; k++) {
            // sampled rows are far apart: one slot each, none shared between output rows
            int sy = sampledRows ? ty.index[ty.start[y] + k] : first + k;
            // Neighbouring rows land in different slots because one output row needs no more than
            // ringSize of them. With a ring of 2, rows 3 and 4 sit in slots 1 and 0; when the next
            // output needs 4 and 5, row 4 is kept and 5 replaces 3.
            int slot = sampledRows ? k : sy % ringSize;
            if (ringRow[slot] != sy) {
                horizontal(sy, &ring[rowLen * slot]);
                ringRow[slot] = sy;
            }
            rows[k] = &ring[rowLen * slot];
        }
        uint8_t* out = PixelRow(dst, y);
        for (int x = 0; x < dst.width; x++) {
            size_t at = (size_t)x * ch;
            if (ch == 3) {
                // 32 bits are enough: the weights add up to 4096, so a sum stays within 65280 *
                // 4096 = 255 << 20, and adding 1 << 19 rounds to nearest.
                uint32_t b = 0, g = 0, r = 0;
                for (int k = 0; k < n; k++) {
                    const uint32_t* p = rows[k] + at;
                    b += (uint32_t)w[k] * p[0];
                    g += (uint32_t)w[k] * p[1];
                    r += (uint32_t)w[k] * p[2];
                }
                out[at] = (uint8_t)((b + (1u << 19)) >> 20);
                out[at + 1] = (uint8_t)((g + (1u << 19)) >> 20);
                out[at + 2] = (uint8_t)((r + (1u << 19)) >> 20);
            } else {
                // 64 bits are needed here because unpremultiply shifts a colour sum left by 8
                // more, up to 65025 << 20.
                uint64_t b = 0, g = 0, r = 0, a = 0;
                for (int k = 0; k < n; k++) {
                    const uint32_t* p = rows[k] + at;
                    b += (uint64_t)w[k] * p[0];
                    g += (uint64_t)w[k] * p[1];
                    r += (uint64_t)w[k] * p[2];
                    a += (uint64_t)w[k] * p[3];
                }
                // a is alpha << 20; b, g, r are colour * alpha << 12.
                if (a == 0) {
                    // Nothing visible contributed, so there is no colour to recover and no alpha
                    // to divide by.
                    out[at] = out[at + 1] = out[at + 2] = out[at + 3] = 0;
                } else {
                    // The shift by 8 brings colour * alpha to the same 20-bit scale as a, so the
                    // quotient is plain colour: 200 at alpha 128 is stored as 25600 and comes back
                    // as 200. Half of a is added for rounding.
                    auto unpremultiply = [&](uint64_t c) {
                        uint64_t v = ((c << 8) + a / 2) / a;
                        return (uint8_t)(v > 255 ? 255 : v);
                    };
                    out[at] = unpremultiply(b);
                    out[at + 1] = unpremultiply(g);
                    out[at + 2] = unpremultiply(r);
                    uint64_t alpha = (a + (1u << 19)) >> 20;
                    out[at + 3] = (uint8_t)(alpha > 255 ? 255 : alpha);
                }
            }
        }
    }
    return 1;
}

int CopyPixels(const PixelView& src, const PixelView& dst)
{
    if (!Usable(src) || !Usable(dst) || !SameShape(src, dst))
        return 0;
    // Goes row by row and copies only pixel bytes, so the views may differ in row spacing and
    // bytes after the pixels stay as they were.
    for (int y = 0; y < src.height; y++)
        memcpy(PixelRow(dst, y), PixelRow(src, y), (size_t)src.width * src.channels);
    return 1;
}

static void CopyPixel(uint8_t* d, const uint8_t* s, int ch)
{
    d[0] = s[0], d[1] = s[1], d[2] = s[2];
    if (ch == 4)
        d[3] = s[3];
}

// A quarter turn in strips of 16 output rows, so that reads walk along source rows too.
static int TurnQuarter(const PixelView& src, const PixelView& dst, bool clockwise)
{
    // The result has width and height swapped. It cannot be done in place, since writes would
    // destroy pixels not yet read.
    if (!Usable(src) || !Usable(dst) || src.channels != dst.channels || dst.width != src.height ||
        dst.height != src.width)
        return 0;
    const int ch = src.channels, strip = 16;
    for (int y0 = 0; y0 < dst.height; y0 += strip) {
        // The last strip is shorter when the height is not a multiple of 16.
        int y1 = y0 + strip < dst.height ? y0 + strip : dst.height;
        for (int x = 0; x < dst.width; x++) {
            // Output (x, y) comes from source (y, h-1-x) turning clockwise, (w-1-y, x) the other way.
            if (clockwise) {
                // Going down an output column means going right along a source row, so s only
                // steps by one pixel. For a 3 by 2 source, output (0, 0) starts at source (0, 1),
                // the bottom left.
                const uint8_t* s = PixelAt(src, y0, src.height - 1 - x);
                for (int y = y0; y < y1; y++, s += ch)
                    CopyPixel(PixelAt(dst, x, y), s, ch);
            } else {
                // Here the source row is walked leftwards from its right end: for a 3 by 2 source,
                // output (0, 0) comes from (2, 0), the top right.
                const uint8_t* s = PixelAt(src, src.width - 1 - y0, x);
                for (int y = y0; y < y1; y++, s -= ch)
                    CopyPixel(PixelAt(dst, x, y), s, ch);
            }
        }
    }
    return 1;
}

int RotatePixels90CW(const PixelView& src, const PixelView& dst)
{
    return TurnQuarter(src, dst, true);
}

int RotatePixels90CCW(const PixelView& src, const PixelView& dst)
{
    return TurnQuarter(src, dst, false);
}

// Each output row is a source row read backwards (from the row `flipRows` away when turning).
static int ReverseRows(const PixelView& src, const PixelView& dst, bool flipRows)
{
    if (!Usable(src) || !Usable(dst) || !SameShape(src, dst))
        return 0;
    const int ch = src.channels;
    for (int y = 0; y < src.height; y++) {
        // Starts on the last pixel of the source row and steps back while d steps forward. With
        // flipRows the rows are reversed too, which together makes a half turn; without it only
        // left and right swap.
        const uint8_t* s = PixelAt(src, src.width - 1, flipRows ? src.height - 1 - y : y);
        uint8_t* d = PixelRow(dst, y);
        for (int x = 0; x < src.width; x++, s -= ch, d += ch)
            CopyPixel(d, s, ch);
    }
    return 1;
}

int RotatePixels180(const PixelView& src, const PixelView& dst)
{
    return ReverseRows(src, dst, true);
}

int MirrorPixelsHorz(const PixelView& src, const PixelView& dst)
{
    return ReverseRows(src, dst, false);
}

int MirrorPixelsVert(const PixelView& src, const PixelView& dst)
{
    if (!Usable(src) || !Usable(dst) || !SameShape(src, dst))
        return 0;
    // The views must not overlap: in place, the upper rows would overwrite lower ones before those
    // were read.
    for (int y = 0; y < src.height; y++)
        memcpy(PixelRow(dst, src.height - 1 - y), PixelRow(src, y), (size_t)src.width * src.channels);
    return 1;
}

// Angles are in hundredths of a degree. The remainder keeps the sign of a negative angle, so a
// turn is added: -9000 becomes 27000.
static double AngleRadians(int angle)
{
    int a = angle % 36000;
    if (a < 0)
        a += 36000;
    return a * (3.14159265358979323846 / 18000.0);
}

// Gives the smallest whole-pixel box that holds the turned picture, never below 1 by 1. 100 by 50
// at 4500 (45 degrees) spans 106.07 both ways and gives 107 by 107.
void RotatedSize(int w, int h, int angle, int* outW, int* outH)
{
    double t = AngleRadians(angle), c = fabs(cos(t)), s = fabs(sin(t));
    // A tiny slack keeps exact quarter turns from growing by one through rounding noise.
    *outW = (int)ceil(w * c + h * s - 1e-6);
    *outH = (int)ceil(w * s + h * c - 1e-6);
    if (*outW < 1)
        *outW = 1;
    if (*outH < 1)
        *outH = 1;
}

// Walks the output and looks up where each pixel comes from, so no holes appear. Centre maps to
// centre, so dst may be of any size: RotatedSize gives one that holds the whole picture, a smaller
// one crops it. src is read throughout and must not overlap dst.
int RotatePixelsAngle(const PixelView& src, const PixelView& dst, int angle, uint32_t edge)
{
    if (!Usable(src) || !Usable(dst) || src.channels != 3 || dst.channels != 3)
        return 0;
    // The colour has red in its low byte, while pixels store blue first.
    const uint8_t eb = (uint8_t)(edge >> 16), eg = (uint8_t)(edge >> 8), er = (uint8_t)edge;
    double t = AngleRadians(angle), c = cos(t), s = sin(t);
    // Inverse map of a clockwise turn on a y-down grid: (x', y') -> (x' c + y' s, -x' s + y' c).
    const double dcx = dst.width / 2.0, dcy = dst.height / 2.0;
    const double scx = src.width / 2.0, scy = src.height / 2.0;
    const long long one = 1 << 16;
    // Source movement for one output pixel to the right, in 16.16 fixed point. Each row restarts
    // from an exact position, so step rounding builds up only along a row: under 0.01 pixel over
    // 1000 pixels.
    const long long stepX = (long long)llround(c * one), stepY = (long long)llround(-s * one);
    for (int y = 0; y < dst.height; y++) {
        // Pixel centres lie at half positions: 0.5 is added before turning and taken off again in
        // sx0 and sy0. At angle 0 with equal sizes, output 0 then maps exactly to source 0.
        double oy = y + 0.5 - dcy, ox = 0.5 - dcx;
        double sx0 = ox * c + oy * s + scx - 0.5;
        double sy0 = -ox * s + oy * c + scy - 0.5;
        long long fx = (long long)llround(sx0 * one), fy = (long long)llround(sy0 * one);
        uint8_t* out = PixelRow(dst, y);
        for (int x = 0; x < dst.width; x++, fx += stepX, fy += stepY, out += 3) {
            long long ix = fx >> 16, iy = fy >> 16; // floor, also for negatives
            // -1 and the last column or row are let through because their neighbours still include
            // real pixels; these mix with the edge colour and soften the border.
            if (ix < -1 || iy < -1 || ix >= src.width || iy >= src.height) {
                out[0] = eb, out[1] = eg, out[2] = er;
                continue;
            }
            // The mask gives the distance above the floor for negatives too: -0.25 has ix = -1 and
            // wx = 192, or 0.75 of 256.
            int wx = (int)(fx & 0xFFFF) >> 8, wy = (int)(fy & 0xFFFF) >> 8; // 0..255
            const uint8_t edgePixel[3] = { eb, eg, er };
            const uint8_t* p[4];
            // Bit 0 of k selects the right neighbour and bit 1 the lower one; a neighbour outside
            // the source is replaced by the edge colour.
            for (int k = 0; k < 4; k++) {
                long long px = ix + (k & 1), py = iy + (k >> 1);
                p[k] = (px < 0 || py < 0 || px >= src.width || py >= src.height)
                           ? edgePixel
                           : PixelAt(src, (int)px, (int)py);
            }
            for (int ch = 0; ch < 3; ch++) {
                int top = p[0][ch] * (256 - wx) + p[1][ch] * wx;
                int bottom = p[2][ch] * (256 - wx) + p[3][ch] * wx;
                // The four weights add up to 65536, so adding 32768 rounds to nearest and the
                // result cannot exceed 255.
                out[ch] = (uint8_t)((top * (256 - wy) + bottom * wy + 32768) >> 16);
            }
        }
    }
    return 1;
}

// Lays src over dst with its top left corner at (x, y), clipped to dst. A picture wholly outside
// draws nothing and still returns 1. Opacity is clamped to 0..100.
int BlendPixels(const PixelView& dst, int x, int y, const PixelView& src, int opacity, uint32_t key)
{
    if (!Usable(src) || !Usable(dst) || src.channels != 3 || dst.channels != 3)
        return 0;
    if (opacity < 0)
        opacity = 0;
    if (opacity > 100)
        opacity = 100;
    // Clipping is kept in source coordinates. With x = -3, a source 10 wide and dst 5 wide, x0 is
    // 3 and x1 is 8, so columns 3..7 land on 0..4.
    int x0 = x < 0 ? -x : 0, y0 = y < 0 ? -y : 0;
    int x1 = src.width, y1 = src.height;
    if (x + x1 > dst.width)
        x1 = dst.width - x;
    if (y + y1 > dst.height)
        y1 = dst.height - y;
    const bool keyed = key != kNoColour;
    const uint8_t kb = (uint8_t)(key >> 16), kg = (uint8_t)(key >> 8), kr = (uint8_t)key;
    for (int sy = y0; sy < y1; sy++) {
        const uint8_t* s = PixelAt(src, x0, sy);
        uint8_t* d = PixelAt(dst, x + x0, y + sy);
        for (int sx = x0; sx < x1; sx++, s += 3, d += 3) {
            // Only an exact match with the key colour is skipped, leaving dst as it was; near
            // shades are drawn.
            if (keyed && s[0] == kb && s[1] == kg && s[2] == kr)
                continue;
            if (opacity == 100) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
            } else {
                // Adding 50 rounds the percentage to nearest: 200 over 100 at opacity 25 gives
                // 125.
                for (int c = 0; c < 3; c++)
                    d[c] = (uint8_t)((s[c] * opacity + d[c] * (100 - opacity) + 50) / 100);
            }
        }
    }
    return 1;
}

// Four-channel views become fully opaque. An unusable view is left alone, and the caller gets no
// sign of it.
void FillPixels(const PixelView& v, uint32_t colour)
{
    if (!Usable(v))
        return;
    for (int y = 0; y < v.height; y++) {
        uint8_t* p = PixelRow(v, y);
        for (int x = 0; x < v.width; x++, p += v.channels) {
            p[0] = (uint8_t)(colour >> 16), p[1] = (uint8_t)(colour >> 8), p[2] = (uint8_t)colour;
            if (v.channels == 4)
                p[3] = 255;
        }
    }
}
