// Tone, colour, neighbourhood filters and geometric distortions over pixel views.
#include "DibFilters.h"
#include <math.h>
#include <string.h>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

inline uint8_t Clamp8(int v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}
// Adding 0.5 rounds, since the cast only cuts off: 72.5 gives 73. The range is tested first, so
// the cast never meets a value above 255.
inline uint8_t Clamp8(double v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : (int)(v + 0.5));
}
// Brightness from B,G,R bytes with weights in thousandths. They add up to 1000, so white stays 255
// and a grey keeps its value.
inline int Luma(const uint8_t* p)
{
    return (p[2] * 299 + p[1] * 587 + p[0] * 114 + 500) / 1000;
}
// Maps a position outside 0..n-1 to the nearest edge, which is how the filters repeat border
// pixels.
inline int ClampIndex(int v, int n)
{
    return v < 0 ? 0 : v >= n ? n - 1 : v;
}

// The functions below step 3 bytes per pixel and use the source's size for both views, so both
// entry points refuse anything else.
bool Matching(const PixelView& a, const PixelView& b)
{
    return a.top && b.top && a.channels == 3 && b.channels == 3 && a.width == b.width &&
           a.height == b.height && a.width > 0 && a.height > 0;
}

// Deterministic noise so that a preview and the final result agree.
struct Random {
    uint32_t state;
    // A zero state would stay zero for ever under shifts and XOR, so it is replaced.
    explicit Random(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Requires lo <= hi. Range(-3, 3) takes the remainder by 7 and so yields seven values.
    int Range(int lo, int hi) { return lo + (int)(Next() % (uint32_t)(hi - lo + 1)); } // inclusive
};

// Per-channel lookup table applied to every pixel.
void ApplyTable(const PixelView& src, const PixelView& dst, const uint8_t* table)
{
    for (int y = 0; y < src.height; y++) {
        const uint8_t* s = PixelRow(src, y);
        uint8_t* d = PixelRow(dst, y);
        for (int i = 0; i < src.width * 3; i++)
            d[i] = table[s[i]];
    }
}

// Hue is in degrees from 0 up to 360, saturation and value run from 0 to 1. Greys have no hue and
// get 0.
void RgbToHsv(const uint8_t* p, double* h, double* s, double* v)
{
    double r = p[2] / 255.0, g = p[1] / 255.0, b = p[0] / 255.0;
    double mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    double mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    double c = mx - mn;
    *v = mx;
    *s = mx > 0 ? c / mx : 0;
    if (c <= 0)
        *h = 0;
    else if (mx == r)
        *h = 60 * fmod((g - b) / c + 6, 6);
    else if (mx == g)
        *h = 60 * ((b - r) / c + 2);
    else
        *h = 60 * ((r - g) / c + 4);
}

// The hue may exceed 360 but must not be negative, because fmod keeps the sign. For 120, 1, 1 it
// gets hp = 2, c = 1 and x = 0, which is pure green.
void HsvToRgb(double h, double s, double v, uint8_t* p)
{
    double c = v * s, hp = fmod(h, 360) / 60, x = c * (1 - fabs(fmod(hp, 2) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    p[2] = Clamp8((r + m) * 255), p[1] = Clamp8((g + m) * 255), p[0] = Clamp8((b + m) * 255);
}

// Box mean over a (2r+1)^2 window, edges repeated; separable running sums.
bool MeanBlur(const PixelView& src, const PixelView& dst, int r)
{
    const int w = src.width, h = src.height;
    std::vector<int> rows;
    try {
        // Holds the unrounded horizontal sums of the whole picture, three ints per pixel, so that
        // rounding happens once, at the end.
        rows.resize((size_t)w * h * 3);
    } catch (...) {
        return false;
    }
    for (int y = 0; y < h; y++) {
        const uint8_t* s = PixelRow(src, y);
        int* out = &rows[(size_t)y * w * 3];
        int sum[3] = { 0, 0, 0 };
        for (int k = -r; k <= r; k++)
            for (int c = 0; c < 3; c++)
                sum[c] += s[ClampIndex(k, w) * 3 + c];
        for (int x = 0; x < w; x++) {
            for (int c = 0; c < 3; c++)
                out[x * 3 + c] = sum[c];
            // Moves the window one pixel to the right. With r = 1 at x = 0 it holds pixels 0, 0,
            // 1; dropping index 0 and adding index 2 leaves 0, 1, 2.
            int drop = ClampIndex(x - r, w), add = ClampIndex(x + r + 1, w);
            for (int c = 0; c < 3; c++)
                sum[c] += s[add * 3 + c] - s[drop * 3 + c];
        }
    }
    // With the largest radius of 64 this is 16641, and 16641 * 255 fits easily in an int.
    const int n = (2 * r + 1) * (2 * r + 1);
    // Second pass: one running sum per column and channel, started with the window round row 0 and
    // moved down a row at a time.
    std::vector<int> sum(w * 3, 0);
    for (int k = -r; k <= r; k++) {
        const int* row = &rows[(size_t)ClampIndex(k, h) * w * 3];
        for (int i = 0; i < w * 3; i++)
            sum[i] += row[i];
    }
    for (int y = 0; y < h; y++) {
        uint8_t* d = PixelRow(dst, y);
        // Adding half of n rounds to nearest. A mean of bytes cannot exceed 255, so no clamping is
        // needed.
        for (int i = 0; i < w * 3; i++)
            d[i] = (uint8_t)((sum[i] + n / 2) / n);
        const int* drop = &rows[(size_t)ClampIndex(y - r, h) * w * 3];
        const int* add = &rows[(size_t)ClampIndex(y + r + 1, h) * w * 3];
        for (int i = 0; i < w * 3; i++)
            sum[i] += add[i] - drop[i];
    }
    return true;
}

// Median per channel over a (2r+1)^2 window: a sliding histogram along each row, with the
// median and the count below it kept up to date as columns come and go.
void MedianBlur(const PixelView& src, const PixelView& dst, int r)
{
    const int w = src.width, h = src.height, n = (2 * r + 1) * (2 * r + 1), half = n / 2;
    for (int y = 0; y < h; y++) {
        int hist[3][256];
        int med[3] = { 0, 0, 0 }, below[3] = { 0, 0, 0 };
        memset(hist, 0, sizeof(hist));
        // Adds (delta 1) or removes (delta -1) one window column. The test against med keeps below
        // equal to the number of values smaller than the current median.
        auto column = [&](int x, int delta) {
            int cx = ClampIndex(x, w);
            for (int k = -r; k <= r; k++) {
                const uint8_t* p = PixelAt(src, cx, ClampIndex(y + k, h));
                for (int c = 0; c < 3; c++) {
                    hist[c][p[c]] += delta;
                    if (p[c] < med[c])
                        below[c] += delta;
                }
            }
        };
        for (int k = -r; k <= r; k++)
            column(k, 1);
        uint8_t* d = PixelRow(dst, y);
        for (int x = 0; x < w; x++) {
            for (int c = 0; c < 3; c++) {
                int* hc = hist[c];
                // The median is the level where below <= half and below plus its own count > half.
                // With r = 1 there are 9 values and half is 4, so this finds the fifth smallest.
                // Neighbouring windows differ little, so few steps are needed. The second loop
                // stops by 255 at the latest, as the histogram holds n values.
                while (below[c] > half)
                    below[c] -= hc[--med[c]];
                while (below[c] + hc[med[c]] <= half)
                    below[c] += hc[med[c]++];
                d[x * 3 + c] = (uint8_t)med[c];
            }
            if (x + 1 < w) {
                // Remove and add the clamped columns together before the median is corrected
                // again; between the two calls the histogram is short by one column.
                column(x - r, -1);
                column(x + r + 1, 1);
            }
        }
    }
}

// 3x3 kernel with edges repeated: out = offset + sum(k * p) / divisor.
void Convolve3(const PixelView& src, const PixelView& dst, const int* k, int divisor, int offset)
{
    const int w = src.width, h = src.height;
    for (int y = 0; y < h; y++) {
        const uint8_t* rows[3] = { PixelRow(src, ClampIndex(y - 1, h)), PixelRow(src, y),
                                   PixelRow(src, ClampIndex(y + 1, h)) };
        uint8_t* d = PixelRow(dst, y);
        for (int x = 0; x < w; x++) {
            // Byte offsets of the left, middle and right pixels, worked out once for the three
            // channels.
            int cols[3] = { ClampIndex(x - 1, w) * 3, x * 3, ClampIndex(x + 1, w) * 3 };
            for (int c = 0; c < 3; c++) {
                int sum = 0;
                for (int j = 0; j < 3; j++)
                    for (int i = 0; i < 3; i++)
                        sum += k[j * 3 + i] * rows[j][cols[i] + c];
                // Integer division cuts towards zero, so negative sums are rounded by magnitude:
                // with divisor 90, 135 gives 2 and -135 gives -2.
                int v = sum >= 0 ? (sum + divisor / 2) / divisor : -((-sum + divisor / 2) / divisor);
                d[x * 3 + c] = Clamp8(offset + v);
            }
        }
    }
}

// Eight neighbours clockwise from the upper left, y counting down. Emboss indexes both tables with
// the same direction.
const int kDirX[8] = { -1, 0, 1, 1, 1, 0, -1, -1 };
const int kDirY[8] = { -1, -1, -1, 0, 1, 1, 1, 0 };

// Oil paint: the mean colour of the most frequent of 20 brightness levels around each pixel.
void OilPaint(const PixelView& src, const PixelView& dst, int brush)
{
    // The brush is a width, so half of it is the radius: 3 gives 1 and 10 gives 5.
    const int r = brush / 2 < 1 ? 1 : brush / 2, w = src.width, h = src.height, kLevels = 20;
    for (int y = 0; y < h; y++) {
        int count[kLevels] = { 0 };
        int sum[kLevels][3];
        memset(sum, 0, sizeof(sum));
        auto column = [&](int x, int delta) {
            int cx = ClampIndex(x, w);
            for (int k = -r; k <= r; k++) {
                const uint8_t* p = PixelAt(src, cx, ClampIndex(y + k, h));
                // Spreads the sum of the channels, 0 to 765, over levels 0 to 19; only pure white
                // reaches 19.
                int level = (p[0] + p[1] + p[2]) * (kLevels - 1) / 765;
                count[level] += delta;
                sum[level][0] += delta * p[0], sum[level][1] += delta * p[1], sum[level][2] += delta * p[2];
            }
        };
        for (int k = -r; k <= r; k++)
            column(k, 1);
        uint8_t* d = PixelRow(dst, y);
        for (int x = 0; x < w; x++) {
            // On equal counts the darker level wins. The window always holds pixels, so the chosen
            // count is above zero and can be divided by.
            int best = 0;
            for (int l = 1; l < kLevels; l++)
                if (count[l] > count[best])
                    best = l;
            for (int c = 0; c < 3; c++)
                d[x * 3 + c] = (uint8_t)((sum[best][c] + count[best] / 2) / count[best]);
            if (x + 1 < w) {
                column(x - r, -1);
                column(x + r + 1, 1);
            }
        }
    }
}

} // namespace

int OffsetPixelsRGB(const PixelView& src, const PixelView& dst, int red, int green, int blue)
{
    if (!Matching(src, dst))
        return 0;
    // One table per channel in stored order, blue first, so the clamping is worked out 256 times
    // per channel instead of once per pixel.
    uint8_t table[3][256];
    int offsets[3] = { blue, green, red };
    for (int c = 0; c < 3; c++)
        for (int v = 0; v < 256; v++)
            table[c][v] = Clamp8(v + offsets[c]);
    for (int y = 0; y < src.height; y++) {
        const uint8_t* s = PixelRow(src, y);
        uint8_t* d = PixelRow(dst, y);
        for (int x = 0; x < src.width * 3; x += 3)
            d[x] = table[0][s[x]], d[x + 1] = table[1][s[x + 1]], d[x + 2] = table[2][s[x + 2]];
    }
    return 1;
}

// Returns 1 when the target was filled, and 0 for unsuitable views, an unknown kind or lack of
// memory. Out-of-range strengths are mostly limited to the nearest usable value. Kinds that treat
// each byte alike only build a table for ApplyTable.
int FilterPixels(const PixelView& src, const PixelView& dst, int kind, int value1, int value2)
{
    if (!Matching(src, dst))
        return 0;
    const int w = src.width, h = src.height;
    uint8_t table[256];
    switch (kind) {
    case kFilterBrightness: {
        // A percentage of the full range: 20 adds 51 to each channel.
        int delta = value1 * 255 / 100;
        for (int v = 0; v < 256; v++)
            table[v] = Clamp8(v + delta);
        ApplyTable(src, dst, table);
        return 1;
    }
    case kFilterContrast: {
        // The limit of 99 avoids division by zero. At 50 the factor is 2, so 100 becomes (100 -
        // 127.5) * 2 + 127.5 = 72.5, rounded to 73; at -100 everything turns into 128.
        int c = value1 < -100 ? -100 : value1 > 99 ? 99 : value1;
        double f = c > 0 ? 100.0 / (100 - c) : (100.0 + c) / 100.0;
        for (int v = 0; v < 256; v++)
            table[v] = Clamp8((v - 127.5) * f + 127.5);
        ApplyTable(src, dst, table);
        return 1;
    }
    case kFilterGamma: {
        // The gamma comes in hundredths. 200 means 2.0 and lifts 64 to about 128, while 100
        // changes nothing.
        double g = (value1 < 1 ? 1 : value1) / 100.0;
        for (int v = 0; v < 256; v++)
            table[v] = Clamp8(255.0 * pow(v / 255.0, 1.0 / g));
        ApplyTable(src, dst, table);
        return 1;
    }
    case kFilterNegative:
        for (int v = 0; v < 256; v++)
            table[v] = (uint8_t)(255 - v);
        ApplyTable(src, dst, table);
        return 1;
    case kFilterPosterise: {
        // At least two levels, or n - 1 would be zero below. With 4 levels, 100 falls on step (300
        // + 127) / 255 = 1 and becomes 85.
        int n = value1 < 2 ? 2 : value1 > 255 ? 255 : value1;
        for (int v = 0; v < 256; v++)
            table[v] = (uint8_t)(((v * (n - 1) + 127) / 255) * 255 / (n - 1));
        ApplyTable(src, dst, table);
        return 1;
    }
    case kFilterHue:
    case kFilterSaturation:
    case kFilterGrey:
        for (int y = 0; y < h; y++) {
            const uint8_t* s = PixelRow(src, y);
            uint8_t* d = PixelRow(dst, y);
            for (int x = 0; x < w; x++, s += 3, d += 3) {
                if (kind == kFilterGrey) {
                    d[0] = d[1] = d[2] = (uint8_t)Luma(s);
                } else if (kind == kFilterSaturation) {
                    // At -100 the factor is 0 and only grey is left; there is no upper limit apart
                    // from clamping each channel. With value1 = 50, a channel of 140 over grey 100
                    // becomes 100 + 40 * 1.5 = 160.
                    int grey = Luma(s), f = 100 + (value1 < -100 ? -100 : value1);
                    for (int c = 0; c < 3; c++)
                        d[c] = Clamp8(grey + ((s[c] - grey) * f + (s[c] >= grey ? 50 : -50)) / 100);
                } else {
                    double hh, ss, vv;
                    RgbToHsv(s, &hh, &ss, &vv);
                    double shift = fmod((double)value1, 360.0);
                    // Keeps the hue from going negative for HsvToRgb: a shift of -90 is passed on
                    // as 270 plus a further full turn.
                    HsvToRgb(hh + shift + (shift < 0 ? 360 : 0) + 360, ss, vv, d);
                }
            }
        }
        return 1;
    // The radius is limited to 1..64. Unlike the median this needs a large buffer and can fail.
    case kFilterMeanBlur: return MeanBlur(src, dst, value1 < 1 ? 1 : value1 > 64 ? 64 : value1) ? 1 : 0;
    case kFilterMedianBlur: MedianBlur(src, dst, value1 < 1 ? 1 : value1 > 64 ? 64 : value1); return 1;
    case kFilterSharpen: {
        // c + k (c - mean3x3) with k = value1 / 10, as one kernel in ninetieths.
        int k10 = value1 < -10 ? -10 : value1 > 10 ? 10 : value1;
        int kernel[9];
        for (int i = 0; i < 9; i++)
            kernel[i] = -k10;
        // The entries always add up to 90, so flat areas keep their colour. For k10 = 5 the centre
        // is 130 and the others -5; at -10 all nine are 10, which is the plain mean.
        kernel[4] = 90 + 8 * k10;
        Convolve3(src, dst, kernel, 90, 0);
        return 1;
    }
    case kFilterEdges: {
        // Adds the difference from the four direct neighbours. The sum is 1, so flat areas stay as
        // they are and only edges get stronger.
        static const int kernel[9] = { 0, -1, 0, -1, 5, -1, 0, -1, 0 };
        Convolve3(src, dst, kernel, 1, 0);
        return 1;
    }
    case kFilterEmboss: {
        // The mask lets any value2 select one of the eight directions.
        int dir = value2 & 7, depth = value1 < 0 ? 0 : value1 > 100 ? 100 : value1;
        for (int y = 0; y < h; y++) {
            uint8_t* d = PixelRow(dst, y);
            for (int x = 0; x < w; x++) {
                const uint8_t* lit =
                    PixelAt(src, ClampIndex(x + kDirX[dir], w), ClampIndex(y + kDirY[dir], h));
                const uint8_t* shade =
                    PixelAt(src, ClampIndex(x - kDirX[dir], w), ClampIndex(y - kDirY[dir], h));
                // Flat areas become mid grey 128. At depth 25 the brightness difference counts
                // once, at 100 four times.
                int v = Clamp8(128 + (Luma(lit) - Luma(shade)) * depth / 25);
                d[x * 3] = d[x * 3 + 1] = d[x * 3 + 2] = (uint8_t)v;
            }
        }
        return 1;
    }
    case kFilterNoise: {
        // From percent to a byte range: 20 gives 51. The draw is halved further down, so a channel
        // moves by at most 25.
        int amount = (value1 < 0 ? 0 : value1 > 100 ? 100 : value1) * 255 / 100;
        // The seed depends only on the size, so repeating the filter on pictures of equal size
        // gives the same pattern.
        Random rnd(0x2545F491u ^ (uint32_t)(w * 31 + h));
        for (int y = 0; y < h; y++) {
            const uint8_t* s = PixelRow(src, y);
            uint8_t* d = PixelRow(dst, y);
            for (int x = 0; x < w; x++, s += 3, d += 3) {
                for (int c = 0; c < 3; c++) {
                    // value2 1, 2, 3 name red, green, blue, stored as bytes 2, 1, 0.
                    bool touched = value2 <= 0 || value2 > 3 || 3 - value2 == c;
                    // Channels left alone do not draw a number, so value2 also changes which
                    // numbers the others get.
                    d[c] = touched && amount ? Clamp8(s[c] + rnd.Range(-amount, amount) / 2) : s[c];
                }
            }
        }
        return 1;
    }
    case kFilterEqualise: {
        uint8_t tables[3][256];
        for (int c = 0; c < 3; c++) {
            unsigned hist[256] = { 0 };
            for (int y = 0; y < h; y++) {
                const uint8_t* s = PixelRow(src, y);
                for (int x = 0; x < w; x++)
                    hist[s[x * 3 + c]]++;
            }
            unsigned long long total = (unsigned long long)w * h, run = 0, first = 0;
            // Finds the count of the darkest value present, which is taken off below so that this
            // value maps to 0 and the brightest to 255.
            for (int v = 0; v < 256 && !first; v++)
                first = hist[v];
            for (int v = 0; v < 256; v++) {
                run += hist[v];
                tables[c][v] =
                    total == first
                        ? (uint8_t)v
                        : Clamp8((int)(((run - first) * 255 + (total - first) / 2) / (total - first)));
            }
        }
        for (int y = 0; y < h; y++) {
            const uint8_t* s = PixelRow(src, y);
            uint8_t* d = PixelRow(dst, y);
            for (int x = 0; x < w * 3; x += 3)
                d[x] = tables[0][s[x]], d[x + 1] = tables[1][s[x + 1]], d[x + 2] = tables[2][s[x + 2]];
        }
        return 1;
    }
    case kFilterOilPaint: OilPaint(src, dst, value1 < 3 ? 3 : value1 > 10 ? 10 : value1); return 1;
    }
    return 0;
}

namespace {

// Bilinear sample at (x, y) in pixel units; what lies outside the picture is the edge colour.
struct Sampler {
    // Only a reference, so the view must outlive the sampler.
    const PixelView& src;
    uint8_t edge[3];
    Sampler(const PixelView& s, uint32_t e) : src(s)
    {
        // The edge colour carries blue in bits 16 to 23 and red in the lowest byte, and is stored
        // here as B,G,R like a pixel.
        edge[0] = (uint8_t)(e >> 16), edge[1] = (uint8_t)(e >> 8), edge[2] = (uint8_t)e;
    }
    const uint8_t* At(int x, int y) const
    {
        return x < 0 || y < 0 || x >= src.width || y >= src.height ? edge : PixelAt(src, x, y);
    }
    void Sample(double x, double y, uint8_t* out) const
    {
        // Beyond one pixel outside nothing of the picture can contribute. Leaving early also keeps
        // far-off positions away from the int conversion.
        if (x < -1 || y < -1 || x > src.width || y > src.height) {
            memcpy(out, edge, 3);
            return;
        }
        // Rounding down with floor matters left of 0: x = -0.25 gives ix = -1 and fx = 192, a
        // quarter edge colour and three quarters of pixel 0.
        int ix = (int)floor(x), iy = (int)floor(y);
        int fx = (int)((x - ix) * 256), fy = (int)((y - iy) * 256);
        const uint8_t *a = At(ix, iy), *b = At(ix + 1, iy), *c = At(ix, iy + 1), *d = At(ix + 1, iy + 1);
        for (int k = 0; k < 3; k++) {
            int top = a[k] * (256 - fx) + b[k] * fx, bottom = c[k] * (256 - fx) + d[k] * fx;
            // Both weights are in 256ths, so the product is in 65536ths; 32768 rounds before the
            // shift.
            out[k] = (uint8_t)((top * (256 - fy) + bottom * fy + 32768) >> 16);
        }
    }
};

// Lens profile: where a point at relative distance t (0..1) takes its picture from.
double Lens(double t, bool reverse, int passes)
{
    for (int i = 0; i < passes; i++)
        t = reverse ? sin(t * kPi / 2) : asin(t > 1 ? 1 : t) * 2 / kPi;
    return t;
}

void MixEdge(const uint8_t* pic, const uint8_t* edge, double alpha, uint8_t* out)
{
    for (int k = 0; k < 3; k++)
        out[k] = Clamp8(pic[k] * alpha + edge[k] * (1 - alpha));
}

} // namespace

// Works backwards: for each target pixel it finds the source position to read, so no holes appear.
// The meaning of v depends on the transform. Source and target must be separate memory.
int DistortPixels(const PixelView& src, const PixelView& dst, int transform, const int* v,
                  uint32_t edgeColour, int type)
{
    if (!Matching(src, dst))
        return 0;
    const int w = src.width, h = src.height;
    // Bits of type: 1 reverses the effect, 2 keeps the picture outside a lens, and 4 doubles the
    // strength.
    const bool reverse = (type & 1) != 0, keepOutside = (type & 2) != 0;
    const int strength = (type & 4) ? 2 : 1;
    Sampler sampler(src, edgeColour);
    switch (transform) {
    case 0:   // sphere: radius value1, centre value2, value3
    case 2: { // cylinder: half-width value1, centre value2, value3, axis tilt value5 degrees
        double radius = v[0] < 1 ? 1 : v[0], cx = v[1], cy = v[2];
        double tilt = v[4] * kPi / 180, ax = cos(tilt), ay = sin(tilt);
        for (int y = 0; y < h; y++) {
            uint8_t* d = PixelRow(dst, y);
            for (int x = 0; x < w; x++, d += 3) {
                double dx = x - cx, dy = y - cy, dist;
                if (transform == 0) {
                    dist = sqrt(dx * dx + dy * dy);
                } else {
                    dist = -dx * ay + dy * ax; // signed distance from the axis
                    dist = dist < 0 ? -dist : dist;
                }
                if (dist >= radius) {
                    if (keepOutside)
                        memcpy(d, PixelAt(src, x, y), 3);
                    else
                        memcpy(d, sampler.edge, 3);
                    continue;
                }
                // At the centre the offset to be scaled is zero as well, so the fallback only
                // avoids 0 / 0. With radius 100 and distance 50, one forward pass gives scale
                // (1/3) / 0.5 = 2/3, so the pixel is read 33.3 from the centre.
                double t = dist / radius,
                       scale = t > 0 ? Lens(t, reverse, strength) / t : (reverse ? 1.0 : 2 / kPi);
                if (transform == 0) {
                    sampler.Sample(cx + dx * scale, cy + dy * scale, d);
                } else {
                    // Splits the offset into parts along and across the tilted axis, scales only
                    // the part across, and turns the result back into picture coordinates.
                    double along = dx * ax + dy * ay, across = -dx * ay + dy * ax;
                    across *= scale;
                    sampler.Sample(cx + along * ax - across * ay, cy + along * ay + across * ax, d);
                }
            }
        }
        return 1;
    }
    case 1:   // ripples round (value1, value2), wavelength value3 + 2, height value4
    case 3: { // waves through (value1, value2) with the same, tilted by value5 degrees
        // The added 2 keeps the wavelength above zero, as it is divided by below.
        double cx = v[0], cy = v[1], length = (v[2] < 0 ? 0 : v[2]) + 2.0, height = v[3] * strength;
        double tilt = v[4] * kPi / 180, ax = cos(tilt), ay = sin(tilt), sign = reverse ? -1 : 1;
        for (int y = 0; y < h; y++) {
            uint8_t* d = PixelRow(dst, y);
            for (int x = 0; x < w; x++, d += 3) {
                double dx = x - cx, dy = y - cy;
                if (transform == 1) {
                    double dist = sqrt(dx * dx + dy * dy);
                    // Moves the reading point along its own radius, so the rings stay circular.
                    // The centre itself has no direction and is read in place.
                    double moved = dist + sign * height * sin(2 * kPi * dist / length);
                    double scale = dist > 0 ? moved / dist : 1;
                    sampler.Sample(cx + dx * scale, cy + dy * scale, d);
                } else {
                    double along = dx * ax + dy * ay;
                    double shift = sign * height * sin(2 * kPi * along / length);
                    // The shift is at right angles to the direction in which the wave runs.
                    // Without tilt, columns move up and down.
                    sampler.Sample(x - shift * ay, y + shift * ax, d);
                }
            }
        }
        return 1;
    }
    case 4:   // soft oval: centre value1, value2, radii value3, value4
    case 5: { // oval cut out with a one-pixel soft edge
        double cx = v[0], cy = v[1], rx = v[2] < 1 ? 1 : v[2], ry = v[3] < 1 ? 1 : v[3];
        double feather = transform == 4 ? 0.3 * strength : 0;
        double edgePixels = rx < ry ? rx : ry;
        for (int y = 0; y < h; y++) {
            uint8_t* d = PixelRow(dst, y);
            for (int x = 0; x < w; x++, d += 3) {
                // t is 1 exactly on the oval, whatever its two radii are.
                double dx = (x - cx) / rx, dy = (y - cy) / ry, t = sqrt(dx * dx + dy * dy), alpha;
                if (transform == 4) {
                    double inner = 1 - (feather > 0.9 ? 0.9 : feather);
                    // Fades from inner to the rim. At strength 1 inner is 0.7, so t = 0.775 gives
                    // 0.75, and the curve on the next line smooths that to 0.84.
                    alpha = t <= inner ? 1 : t >= 1 ? 0 : (1 - t) / (1 - inner);
                    alpha = alpha * alpha * (3 - 2 * alpha);
                } else {
                    // Turns the relative distance into pixels by the shorter radius. The oval line
                    // itself gets 0.5, and with radius 100 half a pixel inside (t = 0.995) gives
                    // 1.
                    alpha = (1 - t) * edgePixels + 0.5;
                    alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
                }
                // Swaps inside and outside, so the oval becomes a hole filled with the edge
                // colour.
                if (reverse)
                    alpha = 1 - alpha;
                MixEdge(PixelAt(src, x, y), sampler.edge, alpha, d);
            }
        }
        return 1;
    }
    case 6: { // diffuse: each pixel from a random spot within value1
        int degree = (v[0] < 1 ? 1 : v[0]) * strength;
        Random rnd(0x68E31DA4u ^ (uint32_t)(w * 131 + h));
        for (int y = 0; y < h; y++) {
            uint8_t* d = PixelRow(dst, y);
            for (int x = 0; x < w; x++, d += 3) {
                // Two draws per pixel in a fixed order; changing that order changes the pattern.
                // Spots outside the picture give the edge colour.
                int sx = x + rnd.Range(-degree, degree), sy = y + rnd.Range(-degree, degree);
                memcpy(d, sampler.At(sx, sy), 3);
            }
        }
        return 1;
    }
    case 7: { // mosaic of value1 x value1 blocks
        int block = v[0] < 1 ? 1 : v[0];
        for (int by = 0; by < h; by += block)
            for (int bx = 0; bx < w; bx += block) {
                // Blocks at the right and bottom are cut at the picture's edge, and n counts only
                // the pixels that are left, so their mean stays right.
                int ex = bx + block > w ? w : bx + block, ey = by + block > h ? h : by + block;
                long sum[3] = { 0, 0, 0 }, n = (long)(ex - bx) * (ey - by);
                for (int y = by; y < ey; y++)
                    for (int x = bx; x < ex; x++)
                        for (int c = 0; c < 3; c++)
                            sum[c] += PixelAt(src, x, y)[c];
                uint8_t mean[3];
                for (int c = 0; c < 3; c++)
                    mean[c] = (uint8_t)((sum[c] + n / 2) / n);
                for (int y = by; y < ey; y++)
                    for (int x = bx; x < ex; x++)
                        memcpy(PixelAt(dst, x, y), mean, 3);
            }
        return 1;
    }
    case 8: { // earthquake: bands up to value1 thick shifted by up to value1 (columns when reversed)
        int degree = (v[0] < 1 ? 1 : v[0]) * strength;
        Random rnd(0x1B873593u ^ (uint32_t)(w * 7 + h));
        int span = reverse ? w : h;
        for (int start = 0; start < span;) {
            // The thickness is at least 1, so each round moves start forward and the loop ends.
            int thick = rnd.Range(1, degree), shift = rnd.Range(-degree, degree);
            int end = start + thick > span ? span : start + thick;
            for (int b = start; b < end; b++) {
                if (!reverse) {
                    uint8_t* d = PixelRow(dst, b);
                    for (int x = 0; x < w; x++)
                        memcpy(d + 3 * x, sampler.At(x - shift, b), 3);
                } else {
                    for (int y = 0; y < h; y++)
                        memcpy(PixelAt(dst, b, y), sampler.At(b, y - shift), 3);
                }
            }
            start = end;
        }
        return 1;
    }
    }
    return 0;
}
