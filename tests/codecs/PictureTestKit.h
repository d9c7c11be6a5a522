// Fixtures of the picture tests, all made in memory by the tests themselves: patterned DIBs,
// hand-built GIF, TIFF and BMP files, an Exif segment, animation blocks; pixel comparison.
#pragma once
#include "Common.h"
#include <stdint.h>
#include <string>
#include <vector>

namespace pictest {

// A new 24-bit DIB. kind 0: smooth gradients with a few hard edges (photo-like),
// kind 1: at most 16 flat colours.
void* MakePattern(int width, int height, int kind);
COLORREF Pixel(const void* dib, int x, int y); // (0, 0) is the top-left pixel of a 24-bit DIB
void SetPixel(void* dib, int x, int y, COLORREF colour);
int Width(const void* dib);
int Height(const void* dib); // absolute

struct Difference {
    int max;     // largest channel difference
    double mean; // mean channel difference
    bool sameSize;
};
Difference Compare(const void* a, const void* b);

std::string Folder();                        // a fresh scratch folder for this test program
std::string PathOf(const std::string& name); // a file in it
std::string ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::string& bytes);

// GIF89a with one colour table (R,G,B triples) and frames of palette indices covering the screen.
struct GifFrameSpec {
    std::vector<uint8_t> indices; // width x height, top row first
    int delayCs;                  // hundredths of a second
    int transparentIndex;         // -1 none
    int disposal;
};
std::string BuildGif(int width, int height, const std::vector<uint8_t>& palette,
                     const std::vector<GifFrameSpec>& frames,
                     int loopCount); // loopCount -1: no loop extension

// Uncompressed RGB TIFF, one page per entry (R,G,B rows, top row first); dateTime (or empty) as tag 306.
// With an extra sample (1 associated, 2 unassociated alpha) the rows are R,G,B,A; with one
// channel, grey (black is zero).
struct TiffPage {
    int width, height;
    std::vector<uint8_t> rgb;
    int extraSample = 0;
    int channels = 3;
};
std::string BuildTiff(const std::vector<TiffPage>& pages, const std::string& dateTime);

// A PNG file written without libpng: samples at the file's depth, top row first, one per channel
// of the colour type (a palette index for type 3); plte and trns are chunk bodies or empty;
// Adam7 when interlaced.
struct PngPicture {
    int width, height;
    int colourType, depth;
    bool interlaced;
    std::vector<uint16_t> samples;
    std::string plte, trns;
};
std::string BuildPng(const PngPicture& desc);
std::string PngChunk(const std::string& type, const std::string& body); // length, type, body, CRC
int PngChannels(int colourType);

// A JP2 file (signature, file type, header and codestream boxes) around a 3-component codestream.
std::string Jp2Of(const std::string& codestream, int width, int height);

// A JPEG file image with an Exif APP1 segment carrying DateTimeOriginal (tag 0x9003) put in after SOI.
std::string WithExifDate(const std::string& jpeg, const std::string& dateTimeOriginal);

// An "MMmulti" block as the program builds it: frame k is a flat colours[k] with one white pixel at (k, 0).
void* MakeAnimationBlock(int width, int height, const std::vector<int>& delays,
                         const std::vector<COLORREF>& colours);
int32_t* BlockHeaderWord(void* block, int offset); // an int32 of the block header

} // namespace pictest
