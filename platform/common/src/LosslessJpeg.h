// Lossless JPEG: the standard's lossless process (SOF3, predictors 1-7, Huffman coding), 8-bit samples.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Encodes a DIB (any depth COMMON takes) as one lossless JPEG stream: one scan, point transform 0,
// the given predictor (1..7; 6 or 7 suit photographs best), Huffman tables made for the picture.
// Grey pictures (an 8-bit grey palette, or 24 bits with R = G = B everywhere) get one component,
// others three (R, G, B). Returns a memory block whose GetPtrLen is the stream's size; null on failure.
void* EncodeLosslessJpeg(const void* dib, int predictor);

// Decodes an 8-bit lossless JPEG stream with 1 or 3 components, any predictor, point transform,
// restart interval, interleaved or one scan per component, into a new 24-bit DIB. Null for
// anything else, truncated or corrupt data, or a size beyond what the data can hold.
void* DecodeLosslessJpeg(const uint8_t* data, size_t size);

// The stream starts with SOI and its first frame header is SOF3.
bool IsLosslessJpeg(const uint8_t* data, size_t size);
