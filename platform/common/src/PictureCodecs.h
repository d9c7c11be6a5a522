// The picture codecs behind the file and resource functions: pure functions over
// (data, size) that return memory blocks; file reading and writing live elsewhere.
// Decoders return a 24-bit bottom-up packed DIB, or an animation block when asked for one.
// Encoders take any usable DIB and fill a ByteBuffer that the caller frees.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// Format codes: IMAGE_FORMAT_* of CommonPicture.h
#include "Common.h"

#include "ByteReader.h"

// The segments of a JPEG stream before its first scan, after the two bytes of SOI: visit(marker,
// payload, bytes of the payload present, length the segment claims) for each, until the visitor
// returns false, a scan or the end marker comes, or the structure breaks (a segment cut short is
// visited, then the walk ends).
template <typename Visit> void WalkJpegSegments(const uint8_t* data, size_t size, Visit visit)
{
    ByteReader r = MakeReader(data, size, 2);
    while (CanRead(r, 4)) {
        if (Get8(r) != 0xFF)
            return;
        uint32_t marker = Get8(r);
        while (marker == 0xFF && CanRead(r, 1))
            marker = Get8(r);
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // markers without a length
        if (marker == 0xD9 || marker == 0xDA)
            return;
        uint32_t length = Get16BE(r);
        if (r.failed || length < 2)
            return;
        size_t claimed = length - 2, present = r.size - r.pos < claimed ? r.size - r.pos : claimed;
        if (!visit(marker, r.data + r.pos, present, claimed) || present < claimed)
            return;
        r.pos += claimed;
    }
}

// Growing output buffer (malloc); free with FreeBuffer.
struct ByteBuffer {
    uint8_t* data;
    size_t size;
    size_t capacity;
    bool failed;
};
bool AppendBytes(ByteBuffer* b, const void* bytes, size_t n);
bool WriteBytesAt(ByteBuffer* b, size_t pos, const void* bytes, size_t n); // grows as needed
void Put16LE(ByteBuffer* b, uint32_t v);
void Put32LE(ByteBuffer* b, uint32_t v);
void FreeBuffer(ByteBuffer* b);

struct DecodeRequest {
    int hintWidth, hintHeight; // > 0: the picture will be fitted into this box; a decoder may
                               // return it smaller, never below its fitted size
    int page;                  // page of a multi-page file, 0 first
    bool wantAnimation;        // several frames: an animation block instead of the first frame
};

struct DecodedPicture {
    void* block; // 24-bit packed DIB or animation block, owned by the caller
    bool isAnimation;
    COLORREF transparent; // colour of the transparent pixels, -1 none
};

// What the header tells without decoding the pixels.
struct PictureFacts {
    int format;
    int width, height;
    int bitCount; // bits per pixel of the file
    int pageCount;
    int frameCount;
    int playTimeMs;       // animations: one pass
    COLORREF transparent; // -1 none (GIF: the key the decoder will use)
    const char* compression;
};

// Largest w x h (aspect kept) that fits into the box; 0 when nothing fits.
void FitIntoBox(int w, int h, int boxW, int boxH, int* outW, int* outH);
// A 24-bit DIB of w x h within the picture limits; pixels zero.
void* NewPictureDib(int w, int h);

// Dispatch by signature (PictureDispatch.cpp)
int DetectPictureFormat(const uint8_t* data, size_t size); // a format code; IMAGE_FORMAT_NOPICTURE when none
int ReadPictureFacts(const uint8_t* data, size_t size, PictureFacts* facts);
int DecodePicture(const uint8_t* data, size_t size, const DecodeRequest& request, DecodedPicture* out);

// BMP files, OS/2 bitmaps and packed DIBs (CodecBmp.cpp)
bool LooksLikeBmp(const uint8_t* data, size_t size);
bool LooksLikePackedDib(const uint8_t* data, size_t size);
int BmpReadFacts(const uint8_t* data, size_t size, PictureFacts* facts);
void* BmpDecode(const uint8_t* data, size_t size);
int BmpEncode(const void* dib, bool os2, ByteBuffer* out); // os2: 24-bit with a core header

// libjpeg-turbo (JpegWrapper.cpp); quality is libjpeg's 1..100
int JpegReadFacts(const uint8_t* data, size_t size, PictureFacts* facts);
void* JpegDecode(const uint8_t* data, size_t size, int hintWidth, int hintHeight);
int JpegEncode(const void* dib, int quality, const uint8_t* exif, size_t exifSize, ByteBuffer* out);
int JpegMarkerFormat(const uint8_t* data, size_t size); // 10, 98 or 4104

// libpng (PngWrapper.cpp)
int PngReadFacts(const uint8_t* data, size_t size, PictureFacts* facts);
int PngDecode(const uint8_t* data, size_t size, DecodedPicture* out);
// The same read straight from a file, from the handle's position on; the handle stays open.
int PngDecodeFile(HANDLE file, DecodedPicture* out);
int PngEncode(const void* dib, COLORREF transparent, ByteBuffer* out);

// giflib (GifWrapper.cpp)
int GifReadFacts(const uint8_t* data, size_t size, PictureFacts* facts);
int GifDecode(const uint8_t* data, size_t size, bool wantAnimation, DecodedPicture* out);
int GifEncode(const void* dib, COLORREF transparent, ByteBuffer* out);
int GifEncodeAnimation(const void* animation, bool repeat, ByteBuffer* out);

// OpenJPEG (OpenJpegWrapper.cpp)
struct J2kEncodeSettings {
    bool lossless;
    float ratio; // > 1: compress to 1/ratio of the raw size
    bool colourTransform;
    int levels;
    int progression;
    int codeBlockWidth, codeBlockHeight;
    int coderFlags;
    bool sop, eph;
    int guardBits; // 0..7
    bool oneThread; // code on the calling thread only
};
int J2kReadFacts(const uint8_t* data, size_t size, PictureFacts* facts);
void* J2kDecode(const uint8_t* data, size_t size, int hintWidth, int hintHeight);
// Only the area (image coordinates) of a codestream, for an area of a single-tile picture.
void* J2kDecodeArea(const uint8_t* data, size_t size, const RECT& area);
// The same read straight from a file of the given size; the handle stays open.
void* J2kDecodeFile(HANDLE file, size_t size, int hintWidth, int hintHeight);
int J2kEncode(const void* dib, const J2kEncodeSettings& settings, ByteBuffer* out); // a codestream
// A picture larger than this on either side is coded in square tiles of this side, each on its own.
const int kJ2kTileSide = 512;

// libtiff (TiffWrapper.cpp)
int TiffReadFacts(const uint8_t* data, size_t size, PictureFacts* facts);
void* TiffDecode(const uint8_t* data, size_t size, int page);
int TiffEncode(const void* dib, ByteBuffer* out);

// Our animated JPEG files (CodecZaj.cpp)
bool LooksLikeZaj(const uint8_t* data, size_t size);
int ZajReadFacts(const uint8_t* data, size_t size, PictureFacts* facts);
int ZajDecode(const uint8_t* data, size_t size, bool wantAnimation, DecodedPicture* out);
int ZajEncode(const void* animation, int quality, int overlaySteps, bool repeat, ByteBuffer* out);

// Library quality scale 0..255 (smaller is better) to libjpeg's 1..100
int JpegQualityFromScale(int quality);

// Picture information: value texts of the 64-entry table (groups start at these entries).
enum {
    kInfoGeneral = 0, // 11 entries
    kInfoTiff = 11,   // 16
    kInfoExif1 = 27,  // 10
    kInfoExif2 = 37,  // 15
    kInfoExif3 = 52,  // 12
};
struct ImageInfoItem;
void SetInfoValue(ImageInfoItem* table, int entry, const char* text); // cut to fit, DBCS-safe
bool StampFromExifText(const char* text, char stamp[15]);             // "YYYY:MM:DD HH:MM:SS"
// JPEG files through libexif (ExifWrapper.cpp)
bool JpegHasExif(const uint8_t* data, size_t size);
int ExifFillInfo(const uint8_t* data, size_t size, ImageInfoItem* table);
int ExifShotTime(const uint8_t* data, size_t size, char stamp[15]);
// TIFF files through libtiff (TiffWrapper.cpp): the TIFF group and the shooting time
bool TiffHasExif(const uint8_t* data, size_t size);
int TiffFillInfo(const uint8_t* data, size_t size, ImageInfoItem* table);
int TiffShotTime(const uint8_t* data, size_t size, char stamp[15]);
int MakeExifBlock(int width, int height, ByteBuffer* out); // APP1 data of a new Exif JPEG
COLORREF PngKeyColour(const uint8_t* data, size_t size);   // the key PngDecode will use, -1 none

// Options kept by the library (PictureOptions.cpp)
struct J2kOptions;
// Encoder settings from the options and a quality (0..255) for a picture of rawBytes as a BMP.
J2kEncodeSettings J2kSettingsFromOptions(const J2kOptions& options, int quality, size_t rawBytes);
J2kOptions CurrentJ2kOptions();
