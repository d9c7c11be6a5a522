// Colour reduction: palettes (fixed, system, median cut) and mapping with optional dithering.
#pragma once
#include "DibPixels.h"

enum PaletteKind { kPaletteFixed = 1, kPaletteOptimised = 2, kPaletteSystem = 8 };
enum DitherKind {
    kDitherNone = 0,
    kDitherFloydSteinberg = 1,
    kDitherStucki = 2,
    kDitherBurkes = 3,
    kDitherSierra = 4,
    kDitherStevensonArce = 5,
    kDitherJarvis = 6,
    kDitherOrdered = 7,
};

// Up to maxColours B,G,R triples for a 3-channel picture: exactly its own colours when it has
// no more than that, else median cut. Returns the count (0 on failure).
int BuildOptimisedPalette(const PixelView& src, int maxColours, uint8_t* palette);
// The fixed (kPaletteFixed) or Windows (kPaletteSystem) palette for 1, 4 or 8 bits; returns the count.
int BuildFixedPalette(int bits, int kind, uint8_t* palette);
// One palette index per pixel into indices (rows indexStride bytes apart, top row first).
// A colour that is in the palette maps to it exactly unless dithering moves it.
int MapToPalette(const PixelView& src, const uint8_t* palette, int count, int dither, uint8_t* indices,
                 ptrdiff_t indexStride);

// A new 1, 4 or 8-bit DIB of any usable DIB (DibConvert.cpp).
void* ReduceDibColours(const void* dib, int bits, int paletteKind, int dither);
