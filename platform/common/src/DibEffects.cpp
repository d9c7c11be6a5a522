// Picture effects: filters, colour correction, colour count and distortions. New DIBs; inputs untouched.
#include "Common.h"
#include "DibWork.h"
#include "DibFilters.h"
#include "DibQuantize.h"

// Applies picture effects to DIBs by running pixel functions from one 24-bit view into another.
// SameSizeEffect borrows or makes the 24-bit source, allocates a result of equal size, runs the
// given function and releases the temporary. The exported calls check and translate their
// parameters, then pass it a small lambda. Colour reduction and rotation go their own ways.
template <typename Fn>
static void* SameSizeEffect(const void* dib, Fn fn)
{
    void* temp;
    void* src = Borrow24(dib, &temp);
    if (!src)
        return nullptr;
    PixelView sv = DibView(src);
    void* out = NewDib24(sv.width, sv.height);
    // A zero result from fn discards the new DIB.
    if (out && !fn(sv, DibView(out)))
        FreePtr(&out);
    FreePtr(&temp);
    return out;
}

COMMON_API void* ManupilateDibRGB(const void* dib, int red, int green, int blue)
{
    return SameSizeEffect(
        dib, [=](const PixelView& s, const PixelView& d) { return OffsetPixelsRGB(s, d, red, green, blue); });
}

COMMON_API void* GetFilteredBitmap(const void* dib, int kind, int value1, int value2, int colorBits,
                                   int colorFlags, short reserved)
{
    (void)reserved;
    // Handled apart because the result has a palette. The low byte of colorFlags selects the
    // palette and bits 16 to 18 the dithering: 0x30001 means palette 1, dithering 3.
    if (kind == 20) {
        if (colorBits != 1 && colorBits != 4 && colorBits != 8)
            return FullColourCopy(dib);
        int palette = colorFlags & 0xFF;
        if (palette != kPaletteFixed && palette != kPaletteSystem)
            palette = kPaletteOptimised;
        return ReduceDibColours(dib, colorBits, palette, (colorFlags >> 16) & 7);
    }
    // Numbers that pass here but have no case in FilterPixels still end in null, through its zero
    // result.
    if (kind < 3 || kind > 19 || kind == 8)
        return nullptr;
    return SameSizeEffect(dib, [=](const PixelView& s, const PixelView& d) {
        return FilterPixels(s, d, kind, value1, value2);
    });
}

COMMON_API void* Get3dTransformedDib(const void* dib, const DistortionParams* params)
{
    if (!params)
        return nullptr;
    if (params->transform == 9)
        return RotateDib(dib, params->value1, params->edgeColor);
    if (params->transform < 0 || params->transform > 8)
        return nullptr;
    const int values[5] = { params->value1, params->value2, params->value3, params->value4, params->value5 };
    // All bits set means white; otherwise the unused top byte is dropped.
    uint32_t edge = params->edgeColor == 0xFFFFFFFFu ? 0xFFFFFF : params->edgeColor & 0xFFFFFF;
    int transform = params->transform, type = params->transformType;
    // Capturing by reference is fine, as the lambda runs before this call returns.
    return SameSizeEffect(dib, [&](const PixelView& s, const PixelView& d) {
        return DistortPixels(s, d, transform, values, edge, type);
    });
}
