// Pictures without a detour through files or copies: a file decoded together with its key
// colour, a DIB encoded straight into a memory block, and a part of a DIB scaled at once.
#pragma once
#include "Common.h"

// DibFromFile that also gives the file's transparent colour (GetTransparentColor, -1 none)
// from the same reading of the file; key may be null.
COMMON_API void* DibFromFileWithKey(const char* path, int* isAnimation, const SIZE* hint, COLORREF* key);

// The bytes SaveDibWithJFIF (kind 1) or SaveDibWithJ2kByQfactor (kind 3) would write, in a new
// block after `prefix` zero bytes left for the caller; 1 and the block, or 0 and null.
COMMON_API int EncodeDibToBlock(const void* dib, int kind, int quality, int prefix, void** out);

// The part of the DIB scaled to width x height (GetModifyedDib of CropDib without the cut-out
// copy); a part of exactly that size is copied pixel for pixel. Smoothing averages the source
// pixels each result pixel covers, with at most 4 samples a side on large reductions.
COMMON_API void* GetModifyedDibPart(const void* dib, const RECT* part, int width, int height, int smooth);
