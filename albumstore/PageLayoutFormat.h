// Page layout files (PageCfg and .zll) as bytes: header, frame records, preview, pattern pictures.
// Pure functions over buffers; the file side is PageLayoutFile.cpp.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "AlbumFormats.h"

enum { BUILTIN_FRAME_COUNT = 4 };

// The four frames used where an album has no PageCfg (fonts: the standard font at 12).
void GetBuiltinFrameSpecs(FrameSpec out[BUILTIN_FRAME_COUNT]);

// 1 when the bytes hold a whole header with the magic.
int IsPageLayoutHeader(const uint8_t* data, size_t size);

struct PageLayoutImage {
    PageLayoutHeader header; // pattern entries past patternCount are zero
    int frameCount;          // records present (at most the stored count)
    int recordsComplete;     // every stored record is present
    const uint8_t* records;  // frameCount records of 432 bytes, into the parsed bytes
    const uint8_t* preview;  // null when the preview lies outside the bytes
    uint32_t previewSize;
    int patternCount; // entries whose bytes lie inside, rectangles clamped to 0..1000
};
// 0 for a short header or a wrong magic.
int ParsePageLayout(const uint8_t* data, size_t size, PageLayoutImage* out);

struct LayoutPatternPiece {
    const void* data;
    uint32_t size;
    int32_t transparentColor;
    Srect rect;
};
// A whole layout file: records, then the preview, then the pattern pictures back to back
// (only the first 32 are stored). Returns a new block of *size bytes, null without memory.
void* BuildPageLayoutFile(const AlbumItemRecord* records, int count, const void* preview,
                          uint32_t previewSize, const LayoutPatternPiece* patterns, int patternCount,
                          size_t* size);

// Wrapping 16-bit sum over the header of (signed byte) x (its offset).
int16_t GetPageLayoutHeaderSum(const uint8_t* header, size_t size);

// The pattern pictures of a layout file, in table order, read back to back from entry 0's offset
// (each with its entry's size, colour and rectangle); stops at the first that does not fit the bytes.
int CollectSourcePatterns(const uint8_t* data, size_t size, LayoutPatternPiece* out, int max);
