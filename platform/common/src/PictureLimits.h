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

// Files we stream (PNG, JPEG 2000) are read in pieces of this size instead of mapped whole.
const size_t kPictureReadChunk = 64u * 1024;
