// One door to the codecs: the format of a file image by its signature, its facts, its pixels.
#include "Common.h"
#include "PictureCodecs.h"
#include "PictureLimits.h"
#include "DibWork.h"
#include <stdlib.h>
#include <string.h>

#include "LosslessJpeg.h"

// Recognises a picture in memory by its bytes and hands it to the matching codec, for its facts or
// for its pixels. ReadPictureFacts and DecodePicture both ask DetectPictureFormat first and switch
// on its answer, so a new format has to go into the detector and into both switches. Nothing is
// remembered between calls. The small functions around them fit a size into a box, allocate a DIB
// within the size limit, turn the quality scale round and group the format codes.
void FitIntoBox(int w, int h, int boxW, int boxH, int* outW, int* outH)
{
    *outW = *outH = 0;
    if (w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0)
        return;
    // Compares the two proportions by cross-multiplying in 64 bits, which avoids both fractions
    // and int overflow. For 4000 x 3000 in a 200 x 200 box, 800000 is more than 600000, so the
    // width decides: 200 wide and (600000 + 2000) / 4000 = 150 high.
    if ((long long)w * boxH <= (long long)h * boxW) { // height decides
        *outH = boxH;
        *outW = (int)(((long long)w * boxH + h / 2) / h);
    } else {
        *outW = boxW;
        *outH = (int)(((long long)h * boxW + w / 2) / w);
    }
    // A very thin picture can round down to nothing: 1000 x 1 in a 100 x 100 box gives a height of
    // 600 / 1000 = 0, raised to 1 here.
    if (*outW < 1)
        *outW = 1;
    if (*outH < 1)
        *outH = 1;
}

void* NewPictureDib(int w, int h)
{
    if (!PictureSizeAllowed(w, h))
        return nullptr;
    return NewDib24(w, h);
}

int JpegQualityFromScale(int quality)
{
    if (quality < 0)
        quality = 0;
    if (quality > 255)
        quality = 255;
    // The scale runs backwards: 0 gives 100, 128 gives 50 and 255 gives 1. Adding 127 rounds the
    // division to the nearest whole number.
    return 100 - (quality * 99 + 127) / 255;
}

static bool Starts(const uint8_t* data, size_t size, const char* sig, size_t n)
{
    // The length is tested first so that memcmp stays inside a short image. Signatures come with
    // an explicit length because some contain zero bytes.
    return size >= n && memcmp(data, sig, n) == 0;
}

// Writes format only when it returns true.
static bool IsMovie(const uint8_t* data, size_t size, int* format)
{
    // Bytes 4 to 7 hold the RIFF length and differ from file to file, so they are skipped. RIFF
    // files of other kinds fall through to the later tests.
    if (size >= 12 && Starts(data, size, "RIFF", 4) && memcmp(data + 8, "AVI ", 4) == 0)
        return *format = IMAGE_FORMAT_AVI, true;
    static const uint8_t asf[8] = { 0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11 };
    if (Starts(data, size, (const char*)asf, 8) ||
        (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1 && (data[3] == 0xBA || data[3] == 0xB3)))
        return *format = IMAGE_FORMAT_MPEG, true;
    // QuickTime has no fixed signature; the file opens with a four-byte box length and then the
    // box type, hence the comparison at offset 4.
    if (size >= 8) {
        static const char* boxes[] = { "ftyp", "moov", "mdat", "wide", "free", "skip", "pnot" };
        for (const char* box : boxes)
            if (memcmp(data + 4, box, 4) == 0)
                return *format = IMAGE_FORMAT_QUICKTIME, true;
    }
    return false;
}

int DetectPictureFormat(const uint8_t* data, size_t size)
{
    // LoadPicture calls this with just the first 16 bytes of a file, so the PNG and JPEG 2000
    // tests must need no more than that; now they need 8 and 12.
    if (!data || size < 4)
        return IMAGE_FORMAT_NOPICTURE;
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return JpegMarkerFormat(data, size);
    if (Starts(data, size, "\x89PNG\r\n\x1A\n", 8))
        return IMAGE_FORMAT_PNG;
    if (Starts(data, size, "GIF87a", 6) || Starts(data, size, "GIF89a", 6))
        return IMAGE_FORMAT_GIF;
    // Little-endian and big-endian TIFF, each with version 42 ('*') or, for BigTIFF, 43 ('+').
    if (Starts(data, size, "II*\0", 4) || Starts(data, size, "MM\0*", 4) || Starts(data, size, "II+\0", 4) ||
        Starts(data, size, "MM\0+", 4))
        return IMAGE_FORMAT_TIFF;
    // Either a bare JPEG 2000 codestream or the signature box of a JP2 file.
    if (Starts(data, size, "\xFF\x4F\xFF\x51", 4) || Starts(data, size, "\x00\x00\x00\x0CjP  \r\n\x87\n", 12))
        return IMAGE_FORMAT_J2K;
    if (LooksLikeZaj(data, size))
        return IMAGE_FORMAT_ANIMATEDJPEG;
    int movie;
    if (IsMovie(data, size, &movie))
        return movie;
    // A packed DIB has no signature, so this comes after the firmer tests, and the header must
    // also yield facts before the data counts as a bitmap.
    if (LooksLikeBmp(data, size) || LooksLikePackedDib(data, size)) {
        PictureFacts facts;
        if (BmpReadFacts(data, size, &facts))
            return facts.format;
    }
    return IMAGE_FORMAT_NOPICTURE;
}

int ReadPictureFacts(const uint8_t* data, size_t size, PictureFacts* facts)
{
    memset(facts, 0, sizeof(*facts));
    facts->transparent = CLR_INVALID;
    facts->pageCount = facts->frameCount = 1;
    int format = DetectPictureFormat(data, size);
    facts->format = format;
    int ok = 0;
    switch (format) {
    case IMAGE_FORMAT_JPEG:
    case IMAGE_FORMAT_EXIFJPEG:
    case IMAGE_FORMAT_LOSSLESSJPEG: ok = JpegReadFacts(data, size, facts); break;
    case IMAGE_FORMAT_PNG: ok = PngReadFacts(data, size, facts); break;
    case IMAGE_FORMAT_GIF: ok = GifReadFacts(data, size, facts); break;
    case IMAGE_FORMAT_TIFF: ok = TiffReadFacts(data, size, facts); break;
    case IMAGE_FORMAT_J2K: ok = J2kReadFacts(data, size, facts); break;
    case IMAGE_FORMAT_ANIMATEDJPEG: ok = ZajReadFacts(data, size, facts); break;
    case IMAGE_FORMAT_BMP:
    case IMAGE_FORMAT_OS2BMP: ok = BmpReadFacts(data, size, facts); break;
    default: break;
    }
    // The detector's code stands, whatever the reader left in this field.
    facts->format = format;
    // A PNG may pass the general pixel limit if its file is big enough to hold the rows. At 10000
    // x 10000 and 24 bits the rows take 300010000 bytes, so at least 300010000 / 1032 = 290707
    // bytes are needed.
    if (ok && format == IMAGE_FORMAT_PNG)
        return PngSizeAllowed(facts->width, facts->height, facts->bitCount, size) ? 1 : 0;
    return ok && PictureSizeAllowed(facts->width, facts->height) ? 1 : 0;
}

int DecodePicture(const uint8_t* data, size_t size, const DecodeRequest& request, DecodedPicture* out)
{
    out->block = nullptr;
    out->isAnimation = false;
    out->transparent = CLR_INVALID;
    int format = DetectPictureFormat(data, size);
    // TiffDecode alone takes a page number; for other formats a later page is refused instead of
    // quietly giving the first.
    if (request.page != 0 && format != IMAGE_FORMAT_TIFF)
        return 0;
    switch (format) {
    case IMAGE_FORMAT_JPEG:
    case IMAGE_FORMAT_EXIFJPEG:
        out->block = JpegDecode(data, size, request.hintWidth, request.hintHeight);
        break;
    case IMAGE_FORMAT_LOSSLESSJPEG: out->block = DecodeLosslessJpeg(data, size); break;
    // The PNG, GIF and animated JPEG decoders fill in out themselves, transparency or animation
    // included, so their own result is returned. The others give just a block, judged at the end.
    case IMAGE_FORMAT_PNG: return PngDecode(data, size, out);
    case IMAGE_FORMAT_GIF: return GifDecode(data, size, request.wantAnimation, out);
    case IMAGE_FORMAT_TIFF: out->block = TiffDecode(data, size, request.page); break;
    case IMAGE_FORMAT_J2K: out->block = J2kDecode(data, size, request.hintWidth, request.hintHeight); break;
    case IMAGE_FORMAT_ANIMATEDJPEG: return ZajDecode(data, size, request.wantAnimation, out);
    case IMAGE_FORMAT_BMP:
    case IMAGE_FORMAT_OS2BMP: out->block = BmpDecode(data, size); break;
    default: break;
    }
    return out->block ? 1 : 0;
}

COMMON_API void* DibFromMemoryImage(const void* data, size_t size)
{
    if (!data || !size)
        return nullptr;
    DecodeRequest request = { 0, 0, 0, false };
    DecodedPicture picture;
    return DecodePicture((const uint8_t*)data, size, request, &picture) ? picture.block : nullptr;
}

COMMON_API int IsJpegFormat(int format)
{
    return format == IMAGE_FORMAT_JPEG || format == IMAGE_FORMAT_EXIFJPEG;
}

COMMON_API int IsJfifFormat(int format)
{
    return format == IMAGE_FORMAT_JPEG;
}

COMMON_API int IsExifJpegFormat(int format)
{
    return format == IMAGE_FORMAT_EXIFJPEG;
}

COMMON_API int IsJpegFellow(int format)
{
    // Wider than IsJpegFormat: the two codes added here go to decoders other than JpegDecode.
    return IsJpegFormat(format) || format == IMAGE_FORMAT_LOSSLESSJPEG || format == IMAGE_FORMAT_ANIMATEDJPEG;
}

COMMON_API int IsJ2kFellow(int format)
{
    return format == IMAGE_FORMAT_J2K;
}
