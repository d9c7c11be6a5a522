// Picture filters and distortions over 3-channel pixel views (src and dst of the same size unless said).
#pragma once
#include "DibPixels.h"

enum FilterKind {
    kFilterBrightness = 3,  // value1 -100..100
    kFilterContrast = 4,    // value1 -100..100
    kFilterHue = 5,         // value1 degrees 0..359
    kFilterSaturation = 6,  // value1 -100..100 (-100 = grey)
    kFilterGamma = 7,       // value1 gamma x 100 (1..499), above 100 brightens
    kFilterMeanBlur = 9,    // value1 radius 1..32
    kFilterMedianBlur = 10, // value1 radius 1..32
    kFilterSharpen = 11,    // value1 -10..10 (negative softens)
    kFilterNoise = 12,      // value1 0..100, value2 channel: 0 all, 1 red, 2 green, 3 blue
    kFilterEdges = 13,
    kFilterEmboss = 14, // value1 depth 0..100, value2 light direction 0..7
    kFilterNegative = 15,
    kFilterEqualise = 16,
    kFilterPosterise = 17, // value1 levels 2..64
    kFilterGrey = 18,
    kFilterOilPaint = 19, // value1 brush 3..10
};

// Applies one filter; 0 for an unknown kind or views that do not match.
int FilterPixels(const PixelView& src, const PixelView& dst, int kind, int value1, int value2);
// Adds red, green and blue offsets (-255..255), clamped.
int OffsetPixelsRGB(const PixelView& src, const PixelView& dst, int red, int green, int blue);

// Distortions 0..8 (see DistortionParams): values[0..4] are value1..value5, edge a COLORREF,
// type the 0..7 variant. The result has the size of the source.
int DistortPixels(const PixelView& src, const PixelView& dst, int transform, const int* values, uint32_t edge,
                  int type);
