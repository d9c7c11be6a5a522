// Automatic correction: grey-world colour balance, a levels stretch and a gamma that moves the mean
// brightness towards what suits the scene, all in one table per channel.
#include <windows.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include "ImgEhc.h"

namespace {

// Corrects a 24-bit DIB by measuring it once and then mapping every byte through a table for its
// channel. ImgEhcExec01 checks the parameter block and both pictures, builds histograms, and
// derives from them the channel gains, then the ends of the stretch, then the gamma; each step
// works on the result of the one before. The scene's tuning is multiplied by the caller's
// percentages. A run needs a block from InitializeIEE01Param with armed set to 1, and
// DeleteIEE01Param releases it.
struct SceneTuning {
    int balance;  // percent of the grey-world gains
    int levels;   // percent of the stretch
    int target;   // mean brightness aimed at
    int exposure; // percent of the way to the target
};
// standard, landscape, indoors, sunset, night, backlight, under water
const SceneTuning kScenes[7] = {
    { 100, 100, 118, 60 }, { 90, 100, 118, 50 }, { 100, 100, 125, 70 }, { 25, 80, 105, 30 },
    { 60, 60, 80, 30 },    { 90, 100, 140, 90 }, { 100, 100, 120, 60 },
};

struct Pixels {
    uint8_t* bits;
    int width, height, stride;
};

bool ViewOf(const void* dib, Pixels* out)
{
    if (!dib)
        return false;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biWidth <= 0 || h->biHeight == 0 || h->biPlanes != 1 ||
        h->biCompression != BI_RGB)
        return false;
    out->width = h->biWidth;
    // A negative height marks a top-down DIB; only the row count matters here.
    out->height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
    out->stride = ((h->biWidth * h->biBitCount + 31) / 32) * 4;
    // The pixels follow the header and the colour table, which a 24-bit DIB may also have.
    out->bits = (uint8_t*)dib + h->biSize + h->biClrUsed * 4;
    return true;
}

double Mean(const double* histogram)
{
    double n = 0, sum = 0;
    for (int v = 0; v < 256; v++) {
        n += histogram[v];
        sum += histogram[v] * v;
    }
    return n > 0 ? sum / n : 0;
}

} // namespace

IMGEHC_API void* InitializeIEE01Param(void)
{
    IEE01Param* p = (IEE01Param*)calloc(1, sizeof(IEE01Param));
    if (!p)
        return nullptr;
    p->magic = IEE01_MAGIC;
    p->size = sizeof(IEE01Param);
    p->levels = 100;
    p->balance = 100;
    p->exposure = 100;
    p->clipTenths = 5;
    return p;
}

IMGEHC_API void DeleteIEE01Param(void* params)
{
    IEE01Param* p = (IEE01Param*)params;
    if (p && p->magic == IEE01_MAGIC) {
        // Clearing the mark before the release goes with the test above, which leaves blocks
        // without it alone.
        p->magic = 0;
        free(p);
    }
}

IMGEHC_API int ImgEhcExec01(const void* source, void* target, void* params)
{
    const IEE01Param* p = (const IEE01Param*)params;
    if (!p || p->magic != IEE01_MAGIC || p->size != sizeof(IEE01Param) || p->armed != 1)
        return IEE_BAD_PARAMS;
    Pixels s, t;
    if (!ViewOf(source, &s) || !ViewOf(target, &t))
        return IEE_BAD_PICTURE;
    const BITMAPINFOHEADER* sh = (const BITMAPINFOHEADER*)source;
    const BITMAPINFOHEADER* th = (const BITMAPINFOHEADER*)target;
    if (sh->biBitCount != 24)
        return IEE_NOT_FULL_COLOUR;
    if (th->biBitCount != 24 || t.width != s.width || t.height != s.height)
        return IEE_SIZE_MISMATCH;
    int scene = p->scene >= 0 && p->scene < 7 ? p->scene : 0;
    const SceneTuning& tune = kScenes[scene];
    auto percent = [](int v) { return v < 0 ? 0 : v > 100 ? 100 : v; };
    // Two percentages multiply to a fraction: sunset's 25 with the caller's 100 gives 0.25.
    double balance = tune.balance * percent(p->balance) / 10000.0;
    double levels = tune.levels * percent(p->levels) / 10000.0;
    double exposure = tune.exposure * percent(p->exposure) / 10000.0;

    // histograms of blue, green, red
    double* hist = (double*)calloc(3 * 256, sizeof(double));
    if (!hist)
        return IEE_NO_MEMORY;
    for (int y = 0; y < s.height; y++) {
        const uint8_t* row = s.bits + (size_t)y * s.stride;
        for (int x = 0; x < s.width; x++, row += 3) {
            hist[row[0]]++;
            hist[256 + row[1]]++;
            hist[512 + row[2]]++;
        }
    }
    double mean[3], grey = 0;
    for (int c = 0; c < 3; c++) {
        mean[c] = Mean(hist + 256 * c);
        grey += mean[c] / 3;
    }
    double gain[3];
    for (int c = 0; c < 3; c++) {
        // Grey-world: with means of 100, 120 and 140 the grey is 120, so blue gets a gain of 1.2,
        // or 1.05 at a balance of 0.25. A nearly black channel keeps 1, which avoids dividing by
        // about zero.
        double g = mean[c] > 1 ? grey / mean[c] : 1;
        g = 1 + (g - 1) * balance;
        gain[c] = g < 0.5 ? 0.5 : g > 2.0 ? 2.0 : g;
    }
    // the balanced values of all three channels together give the stretch's ends
    double all[256] = {};
    double total = 0;
    for (int c = 0; c < 3; c++)
        for (int v = 0; v < 256; v++) {
            int b = (int)(v * gain[c] + 0.5);
            all[b > 255 ? 255 : b] += hist[256 * c + v];
            total += hist[256 * c + v];
        }
    // Counted in channel samples, three a pixel: 10000 pixels give 30000 samples, and 5 tenths of
    // a percent lets 150 go at each end.
    double clip = total * (p->clipTenths < 0 ? 0 : p->clipTenths > 100 ? 100 : p->clipTenths) / 1000.0;
    int lo = 0, hi = 255;
    for (double n = 0; lo < 255 && (n += all[lo]) <= clip;)
        lo++;
    for (double n = 0; hi > 0 && (n += all[hi]) <= clip;)
        hi--;
    // The ends meet when nearly all samples share one level; the full range then stands in for
    // them.
    if (hi <= lo) {
        lo = 0;
        hi = 255;
    }
    // With levels at 0.8, ends of 20 and 235 become 16 and 239; at 0 the range stays 0 to 255.
    double low = lo * levels, high = 255 - (255 - hi) * levels;
    // a flat picture is stretched at most twice over, so its noise does not become a pattern
    if (high - low < 128) {
        // Ends of 10 and 50 widen to -34 and 94 and are then shifted to 0 and 128. The width is
        // thus at least 128, so the divisions below never meet zero.
        double middle = (low + high) / 2;
        low = middle - 64;
        high = middle + 64;
        if (low < 0) {
            high -= low;
            low = 0;
        }
        if (high > 255) {
            low -= high - 255;
            high = 255;
        }
    }
    // the mean brightness after balance and stretch, weighted as luma
    static const double kLuma[3] = { 0.114, 0.587, 0.299 };
    double luma = 0;
    for (int c = 0; c < 3; c++) {
        double n = 0, sum = 0;
        for (int v = 0; v < 256; v++) {
            double u = (v * gain[c] - low) / (high - low);
            u = u < 0 ? 0 : u > 1 ? 1 : u;
            sum += hist[256 * c + v] * u;
            n += hist[256 * c + v];
        }
        luma += kLuma[c] * (n > 0 ? sum / n : 0);
    }
    free(hist);
    double gamma = 1;
    double aim = (luma * 255 + (tune.target - luma * 255) * exposure) / 255;
    // The logarithm is unbounded at 0 and zero at 1, so pictures near black or white keep a gamma
    // of 1.
    if (luma > 0.01 && luma < 0.99 && aim > 0.01 && aim < 0.99) {
        // Solves luma to the power gamma = aim: a luma of 0.4 with an aim of 0.44 gives about 0.9,
        // and a gamma below 1 brightens.
        gamma = log(aim) / log(luma);
        gamma = gamma < 0.5 ? 0.5 : gamma > 2.0 ? 2.0 : gamma;
    }
    uint8_t table[3][256];
    for (int c = 0; c < 3; c++)
        for (int v = 0; v < 256; v++) {
            double u = (v * gain[c] - low) / (high - low);
            u = u < 0 ? 0 : u > 1 ? 1 : u;
            int out = (int)(pow(u, gamma) * 255 + 0.5);
            table[c][v] = (uint8_t)(out > 255 ? 255 : out);
        }
    // All measuring is over by now and each byte depends only on its own source byte, so source
    // and target may be the same DIB.
    for (int y = 0; y < s.height; y++) {
        const uint8_t* from = s.bits + (size_t)y * s.stride;
        uint8_t* to = t.bits + (size_t)y * t.stride;
        for (int x = 0; x < s.width; x++, from += 3, to += 3) {
            to[0] = table[0][from[0]];
            to[1] = table[1][from[1]];
            to[2] = table[2][from[2]];
        }
    }
    return IEE_DONE;
}
