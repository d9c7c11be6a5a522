// Limits every picture decoder checks before it allocates: a header may claim anything.
#pragma once
#include <stddef.h>

const int kMaxPictureSide = 32767;                      // a DIB side (also the DIB helpers' limit)
const long long kMaxPicturePixels = 64LL * 1024 * 1024; // 192 MB as a 24-bit DIB
const size_t kMaxAnimationBytes = 128u * 1024 * 1024;   // all frames of one animation block
const int kMaxAnimationFrames = 4096;
const int kMaxJpegScans = 1000;                 // progressive files can carry endless scans
const long kMaxJpegMemory = 512L * 1024 * 1024; // libjpeg's own work memory
const int kMaxTiffPages = 4096;
const int kMaxPictureComponents = 4;               // JPEG 2000 components we convert
const size_t kMaxPngChunkBytes = 8u * 1024 * 1024; // one ancillary chunk libpng keeps (ICC profile, text)

inline bool PictureSizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// A DIB in memory may be larger than a header alone may claim: up to 320 million pixels (a
// 32-bit DIB of them still below 2 GB). Only files whose size backs their claim get there.
const long long kMaxDibPixels = 320LL * 1000 * 1000;
inline bool DibSizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxDibPixels;
}

// Deflate never packs more than 1032 bytes into one.
const long long kMaxDeflateRatio = 1032;
// A PNG beyond kMaxPicturePixels is taken when its file holds at least the bytes its rows
// (bitsPerPixel each, one filter byte a row) could be packed into.
inline bool PngSizeAllowed(long long width, long long height, int bitsPerPixel, unsigned long long fileBytes)
{
    if (PictureSizeAllowed(width, height))
        return true;
    if (!DibSizeAllowed(width, height) || bitsPerPixel <= 0)
        return false;
    unsigned long long raw =
        (unsigned long long)height * (1 + ((unsigned long long)width * bitsPerPixel + 7) / 8);
    return fileBytes >= raw / kMaxDeflateRatio;
}

// Files we stream (PNG, JPEG 2000) are read in pieces of this size instead of mapped whole.
const size_t kPictureReadChunk = 64u * 1024;
