// Palettes and palette mapping over pixel views.
#include "DibQuantize.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

// Small open-addressing set of 24-bit colours.
struct ColourSet {
    // Storing colour + 1 tells black (0) from an empty slot. Keys never exceed 0xFFFFFF, so the
    // addition cannot wrap.
    std::vector<uint32_t> slots; // colour + 1, 0 = empty
    std::vector<int> values;
    int used = 0;
    // The capacity must be a power of two, because Find turns the slot count into a bit mask. A
    // capacity of 256 gives 1024 slots for at most 256 colours here, which keeps probe runs short
    // and leaves the empty slots that end a search.
    explicit ColourSet(int capacity) : slots(capacity * 4, 0), values(capacity * 4, 0) {}
    static uint32_t Hash(uint32_t c) { return (c * 2654435761u) >> 8; }
    // Probes linearly from the hashed slot until it meets the colour or an empty slot. An absent
    // colour gives nullptr, or with insert a new entry whose value stays 0 until the caller sets
    // it.
    int* Find(uint32_t c, bool insert)
    {
        size_t mask = slots.size() - 1, i = Hash(c) & mask;
        while (slots[i]) {
            if (slots[i] == c + 1)
                return &values[i];
            i = (i + 1) & mask;
        }
        if (!insert)
            return nullptr;
        slots[i] = c + 1;
        used++;
        return &values[i];
    }
};

// Packs B,G,R bytes as 0x00RRGGBB, the reverse of a COLORREF, so these keys may only be compared
// with each other.
uint32_t Key(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
}

struct Box {
    int lo[3], hi[3]; // inclusive bin ranges, channels B, G, R
    uint64_t count;
};

} // namespace

// palette needs room for 3 * maxColours bytes. The exact pass writes into it even when it later
// gives up, so entries past the returned count may hold leftovers. A picture without pixels
// returns 0.
int BuildOptimisedPalette(const PixelView& src, int maxColours, uint8_t* palette)
{
    if (!src.top || src.channels != 3 || maxColours < 1 || maxColours > 256)
        return 0;
    // Few colours: keep them exactly (a transparent colour must survive the reduction).
    {
        ColourSet set(256);
        bool few = true;
        for (int y = 0; y < src.height && few; y++) {
            const uint8_t* p = PixelRow(src, y);
            for (int x = 0; x < src.width; x++, p += 3) {
                uint32_t k = Key(p);
                if (!set.Find(k, false)) {
                    // Tested before the insertion, so a picture with exactly maxColours colours
                    // still keeps them all.
                    if (set.used == maxColours) {
                        few = false;
                        break;
                    }
                    *set.Find(k, true) = set.used - 1;
                    memcpy(palette + 3 * (set.used - 1), p, 3);
                }
            }
        }
        if (few)
            return set.used;
    }
    // Median cut over a 5-bit histogram.
    const int kBins = 32;
    // One bin per 8 x 8 x 8 block of colours. B,G,R = 200,100,50 falls in bins 25,12,6, which is
    // index (25 * 32 + 12) * 32 + 6 = 25990.
    std::vector<uint32_t> hist(kBins * kBins * kBins, 0);
    std::vector<uint64_t> sums(kBins * kBins * kBins * 3, 0);
    for (int y = 0; y < src.height; y++) {
        const uint8_t* p = PixelRow(src, y);
        for (int x = 0; x < src.width; x++, p += 3) {
            int i = ((p[0] >> 3) * kBins + (p[1] >> 3)) * kBins + (p[2] >> 3);
            hist[i]++;
            // The full 8-bit values are summed, so a final colour is the true mean of its pixels
            // and not a bin centre.
            sums[3 * i] += p[0], sums[3 * i + 1] += p[1], sums[3 * i + 2] += p[2];
        }
    }
    auto bin = [&](int b, int g, int r) { return (b * kBins + g) * kBins + r; };
    // Recounts a box and pulls its bounds in to the occupied bins. The splitting below relies on
    // this: both end planes of a shrunk box hold pixels. An empty box keeps its bounds and gets
    // count 0.
    auto shrink = [&](Box& box) {
        int lo[3] = { kBins, kBins, kBins }, hi[3] = { -1, -1, -1 };
        box.count = 0;
        for (int b = box.lo[0]; b <= box.hi[0]; b++)
            for (int g = box.lo[1]; g <= box.hi[1]; g++)
                for (int r = box.lo[2]; r <= box.hi[2]; r++) {
                    uint32_t n = hist[bin(b, g, r)];
                    if (!n)
                        continue;
                    box.count += n;
                    int c[3] = { b, g, r };
                    for (int k = 0; k < 3; k++) {
                        if (c[k] < lo[k])
                            lo[k] = c[k];
                        if (c[k] > hi[k])
                            hi[k] = c[k];
                    }
                }
        if (box.count)
            for (int k = 0; k < 3; k++)
                box.lo[k] = lo[k], box.hi[k] = hi[k];
    };
    std::vector<Box> boxes;
    Box all = { { 0, 0, 0 }, { kBins - 1, kBins - 1, kBins - 1 }, 0 };
    shrink(all);
    boxes.push_back(all);
    while ((int)boxes.size() < maxColours) {
        int pick = -1;
        for (int i = 0; i < (int)boxes.size(); i++) {
            const Box& b = boxes[i];
            bool splittable = b.hi[0] > b.lo[0] || b.hi[1] > b.lo[1] || b.hi[2] > b.lo[2];
            // The most populous box that spans more than one bin is split next; on a tie the
            // earlier box wins. A single bin cannot be divided, so the result can have fewer than
            // maxColours entries.
            if (splittable && (pick < 0 || b.count > boxes[pick].count))
                pick = i;
        }
        if (pick < 0)
            break;
        Box box = boxes[pick];
        // Cut across the longest side, measured in bins; equal sides prefer B, then G.
        int axis = 0;
        for (int k = 1; k < 3; k++)
            if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis])
                axis = k;
        // Counts per plane along the axis, then cut at the median.
        std::vector<uint64_t> plane(kBins, 0);
        for (int b = box.lo[0]; b <= box.hi[0]; b++)
            for (int g = box.lo[1]; g <= box.hi[1]; g++)
                for (int r = box.lo[2]; r <= box.hi[2]; r++) {
                    int c[3] = { b, g, r };
                    plane[c[axis]] += hist[bin(b, g, r)];
                }
        uint64_t half = box.count / 2, run = 0;
        int cut = box.lo[axis];
        // Stopping short of hi leaves at least the last plane for the second half. With planes 4
        // to 7 holding 10, 50, 30 and 10 pixels, half is 50, the running count reaches 60 at plane
        // 5, and the halves become 4-5 and 6-7.
        for (int v = box.lo[axis]; v < box.hi[axis]; v++) {
            run += plane[v];
            cut = v;
            if (run >= half)
                break;
        }
        Box a = box, b = box;
        a.hi[axis] = cut;
        b.lo[axis] = cut + 1;
        shrink(a);
        shrink(b);
        boxes[pick] = a;
        if (b.count)
            boxes.push_back(b);
    }
    int count = 0;
    for (const Box& box : boxes) {
        uint64_t s[3] = { 0, 0, 0 }, n = 0;
        for (int b = box.lo[0]; b <= box.hi[0]; b++)
            for (int g = box.lo[1]; g <= box.hi[1]; g++)
                for (int r = box.lo[2]; r <= box.hi[2]; r++) {
                    int i = bin(b, g, r);
                    n += hist[i];
                    s[0] += sums[3 * i], s[1] += sums[3 * i + 1], s[2] += sums[3 * i + 2];
                }
        if (!n)
            continue;
        // Adding n / 2 rounds the mean to the nearest value instead of down.
        for (int k = 0; k < 3; k++)
            palette[3 * count + k] = (uint8_t)((s[k] + n / 2) / n);
        count++;
    }
    return count;
}

// Takes R, G, B but stores B, G, R, the byte order of the pixels the palette is compared with.
static void PutColour(uint8_t* palette, int i, int r, int g, int b)
{
    palette[3 * i] = (uint8_t)b, palette[3 * i + 1] = (uint8_t)g, palette[3 * i + 2] = (uint8_t)r;
}

// The sixteen colours of a 16-colour display.
static const uint8_t kVga[16][3] = {
    { 0, 0, 0 },     { 128, 0, 0 },     { 0, 128, 0 },     { 128, 128, 0 },   { 0, 0, 128 }, { 128, 0, 128 },
    { 0, 128, 128 }, { 192, 192, 192 }, { 128, 128, 128 }, { 255, 0, 0 },     { 0, 255, 0 }, { 255, 255, 0 },
    { 0, 0, 255 },   { 255, 0, 255 },   { 0, 255, 255 },   { 255, 255, 255 },
};

// palette needs 3 bytes for each returned entry, up to 768. kind matters for 8 bits only, where
// anything but kPaletteSystem gives the cube with greys. Other bit counts return 0.
int BuildFixedPalette(int bits, int kind, uint8_t* palette)
{
    if (bits == 1) {
        PutColour(palette, 0, 0, 0, 0);
        PutColour(palette, 1, 255, 255, 255);
        return 2;
    }
    if (bits == 4) {
        for (int i = 0; i < 16; i++)
            PutColour(palette, i, kVga[i][0], kVga[i][1], kVga[i][2]);
        return 16;
    }
    if (bits != 8)
        return 0;
    int n = 0;
    if (kind == kPaletteSystem) {
        // The twenty static colours, then a colour cube.
        for (int i = 0; i < 8; i++)
            PutColour(palette, n++, kVga[i][0], kVga[i][1], kVga[i][2]);
        PutColour(palette, n++, 192, 220, 192);
        PutColour(palette, n++, 166, 202, 240);
        PutColour(palette, n++, 255, 251, 240);
        PutColour(palette, n++, 160, 160, 164);
        for (int i = 8; i < 16; i++)
            PutColour(palette, n++, kVga[i][0], kVga[i][1], kVga[i][2]);
    }
    // Six levels per channel, 51 apart, give 216 colours. After the 20 static ones the system
    // palette ends at 236 entries, and some colours occur twice: pure red is both 13 and 200.
    for (int r = 0; r < 6; r++)
        for (int g = 0; g < 6; g++)
            for (int b = 0; b < 6; b++)
                PutColour(palette, n++, r * 51, g * 51, b * 51);
    if (kind != kPaletteSystem)
        for (int i = 1; i <= 40 && n < 256; i++) {
            // Forty greys from 6 to 248 fill the palette to exactly 256. None repeats a grey of
            // the cube: 49 and 55, for example, fall on either side of 51.
            int v = i * 255 / 41;
            PutColour(palette, n++, v, v, v);
        }
    return n;
}

namespace {

struct Diffusion {
    // Offset of a pixel that receives error, and its share in units of 1 / divisor. Taps may only
    // point to pixels not yet visited: to the right in the same row, or to rows below. dy may be
    // at most 3, because MapToPalette keeps four error rows.
    int dx, dy, weight;
};

struct Kernel {
    const Diffusion* taps;
    int count;
    // Equals the sum of the tap weights, so the whole error is handed on: 7 + 3 + 5 + 1 = 16 for
    // kFloyd.
    int divisor;
};

const Diffusion kFloyd[] = { { 1, 0, 7 }, { -1, 1, 3 }, { 0, 1, 5 }, { 1, 1, 1 } };
const Diffusion kStucki[] = {
    { 1, 0, 8 }, { 2, 0, 4 },  { -2, 1, 2 }, { -1, 1, 4 }, { 0, 1, 8 }, { 1, 1, 4 },
    { 2, 1, 2 }, { -2, 2, 1 }, { -1, 2, 2 }, { 0, 2, 4 },  { 1, 2, 2 }, { 2, 2, 1 }
};
const Diffusion kBurkes[] = { { 1, 0, 8 }, { 2, 0, 4 }, { -2, 1, 2 }, { -1, 1, 4 },
                              { 0, 1, 8 }, { 1, 1, 4 }, { 2, 1, 2 } };
const Diffusion kSierra[] = { { 1, 0, 5 }, { 2, 0, 3 }, { -2, 1, 2 }, { -1, 1, 4 }, { 0, 1, 5 },
                              { 1, 1, 4 }, { 2, 1, 2 }, { -1, 2, 2 }, { 0, 2, 3 },  { 1, 2, 2 } };
const Diffusion kStevensonArce[] = { { 2, 0, 32 }, { -3, 1, 12 }, { -1, 1, 26 }, { 1, 1, 30 },
                                     { 3, 1, 16 }, { -2, 2, 12 }, { 0, 2, 26 },  { 2, 2, 12 },
                                     { -3, 3, 5 }, { -1, 3, 12 }, { 1, 3, 12 },  { 3, 3, 5 } };
const Diffusion kJarvis[] = {
    { 1, 0, 7 }, { 2, 0, 5 },  { -2, 1, 3 }, { -1, 1, 5 }, { 0, 1, 7 }, { 1, 1, 5 },
    { 2, 1, 3 }, { -2, 2, 1 }, { -1, 2, 3 }, { 0, 2, 5 },  { 1, 2, 3 }, { 2, 2, 1 }
};

// Returns false and leaves k unset for modes that diffuse no error, including kDitherNone,
// kDitherOrdered and unknown values; MapToPalette then takes its per-pixel path.
bool KernelFor(int dither, Kernel* k)
{
#define ZK(t, d) (*k = Kernel{ t, (int)(sizeof(t) / sizeof(t[0])), d }, true)
    switch (dither) {
    case kDitherFloydSteinberg: return ZK(kFloyd, 16);
    case kDitherStucki: return ZK(kStucki, 42);
    case kDitherBurkes: return ZK(kBurkes, 32);
    case kDitherSierra: return ZK(kSierra, 32);
    case kDitherStevensonArce: return ZK(kStevensonArce, 200);
    case kDitherJarvis: return ZK(kJarvis, 48);
    default: return false;
    }
#undef ZK
}

const uint8_t kBayer[8][8] = {
    { 0, 32, 8, 40, 2, 34, 10, 42 },  { 48, 16, 56, 24, 50, 18, 58, 26 },
    { 12, 44, 4, 36, 14, 46, 6, 38 }, { 60, 28, 52, 20, 62, 30, 54, 22 },
    { 3, 35, 11, 43, 1, 33, 9, 41 },  { 51, 19, 59, 27, 49, 17, 57, 25 },
    { 15, 47, 7, 39, 13, 45, 5, 37 }, { 63, 31, 55, 23, 61, 29, 53, 21 },
};

// Nearest palette entry, with exact palette colours found at once and others cached at 6 bits.
struct Nearest {
    // Not copied, so the palette must outlive this object.
    const uint8_t* palette;
    int count;
    ColourSet exact;
    // One entry per 4 x 4 x 4 block of colours, -1 until first asked for.
    std::vector<int16_t> cache;
    Nearest(const uint8_t* p, int n) : palette(p), count(n), exact(256), cache(1 << 18, -1)
    {
        // Going backwards lets the lowest index win when the palette holds a colour twice, in line
        // with the tie rule in Search.
        for (int i = n - 1; i >= 0; i--)
            *exact.Find(Key(p + 3 * i), true) = i;
    }
    int Search(int b, int g, int r) const
    {
        int best = 0, bestD = 1 << 30;
        for (int i = 0; i < count; i++) {
            int db = palette[3 * i] - b, dg = palette[3 * i + 1] - g, dr = palette[3 * i + 2] - r;
            int d = db * db + dg * dg + dr * dr;
            if (d < bestD)
                bestD = d, best = i;
        }
        return best;
    }
    int Find(int b, int g, int r)
    {
        uint8_t p[3] = { (uint8_t)b, (uint8_t)g, (uint8_t)r };
        if (int* hit = exact.Find(Key(p), false))
            return *hit;
        int slot = ((b >> 2) << 12) | ((g >> 2) << 6) | (r >> 2);
        // The block's middle is searched, not the colour asked for, so the answer does not depend
        // on which colour of the block came first. A value of 201 is looked up as 202.
        if (cache[slot] < 0)
            cache[slot] = (int16_t)Search((b & ~3) | 2, (g & ~3) | 2, (r & ~3) | 2);
        return cache[slot];
    }
};

inline int Clamp255(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

} // namespace

// Writes a whole byte per index whatever the palette size. indices points to the top row, so a
// negative indexStride fills a bottom-up buffer.
int MapToPalette(const PixelView& src, const uint8_t* palette, int count, int dither, uint8_t* indices,
                 ptrdiff_t indexStride)
{
    if (!src.top || src.channels != 3 || count < 1 || count > 256 || !indices)
        return 0;
    Nearest nearest(palette, count);
    Kernel kernel;
    if (KernelFor(dither, &kernel)) {
        // Errors of the next four rows, in 1/divisor units, with 3 columns of slack each side.
        const int pad = 3, rowLen = (src.width + 2 * pad) * 3;
        // Used as a ring: row y lives at y % 4, enough for the current row and the three below it
        // that a kernel can reach.
        std::vector<int> err(4 * rowLen, 0);
        for (int y = 0; y < src.height; y++) {
            int* cur = &err[(y % 4) * rowLen];
            const uint8_t* p = PixelRow(src, y);
            uint8_t* out = indices + indexStride * y;
            for (int x = 0; x < src.width; x++, p += 3) {
                int* e = cur + (x + pad) * 3;
                int want[3];
                // Adds the error received so far, rounded away from zero at halves for both signs:
                // with divisor 16, 24 gives 2 and -24 gives -2. Clamping happens before the
                // palette search, so error that would leave 0-255 is dropped instead of building
                // up along a row.
                for (int c = 0; c < 3; c++)
                    want[c] =
                        Clamp255(p[c] + (e[c] >= 0 ? e[c] + kernel.divisor / 2 : e[c] - kernel.divisor / 2) /
                                            kernel.divisor);
                int i = nearest.Find(want[0], want[1], want[2]);
                out[x] = (uint8_t)i;
                for (int c = 0; c < 3; c++) {
                    // Error is what was wanted minus what was painted. Wanting 100 and getting 128
                    // leaves -28; the kFloyd tap to the right adds -28 * 7 = -196, which the next
                    // pixel reads as -12.
                    int diff = want[c] - palette[3 * i + c];
                    for (int k = 0; k < kernel.count; k++) {
                        const Diffusion& d = kernel.taps[k];
                        int tx = x + d.dx;
                        // Shares that fall outside the picture are lost, not given to other
                        // pixels.
                        if (tx < 0 || tx >= src.width || y + d.dy >= src.height)
                            continue;
                        err[((y + d.dy) % 4) * rowLen + (tx + pad) * 3 + c] += diff * d.weight;
                    }
                }
            }
            // The row must be emptied once it is done, because its slot becomes row y + 4.
            memset(cur, 0, rowLen * sizeof(int));
        }
        return 1;
    }
    // Ordered dithering spreads about one palette step; roughly 255 / cube root of the count.
    int spread = 0;
    if (dither == kDitherOrdered) {
        int levels = 1;
        // Finds the largest cube that fits the palette: 256 entries give 6 levels and a spread of
        // 51, 16 entries give 2 levels and 255.
        while ((levels + 1) * (levels + 1) * (levels + 1) <= count)
            levels++;
        spread = levels > 1 ? 255 / (levels - 1) : 255;
    }
    for (int y = 0; y < src.height; y++) {
        const uint8_t* p = PixelRow(src, y);
        uint8_t* out = indices + indexStride * y;
        for (int x = 0; x < src.width; x++, p += 3) {
            if (!spread) {
                out[x] = (uint8_t)nearest.Find(p[0], p[1], p[2]);
                continue;
            }
            // The matrix value 0-63 becomes an odd number from -63 to 63, so the offset reaches
            // about half a spread either way, -25 to 25 for 51. All three channels get the same
            // offset, which shifts brightness and not hue.
            int offset = ((kBayer[y & 7][x & 7] * 2 + 1) - 64) * spread / 128;
            out[x] = (uint8_t)nearest.Find(Clamp255(p[0] + offset), Clamp255(p[1] + offset),
                                           Clamp255(p[2] + offset));
        }
    }
    return 1;
}
