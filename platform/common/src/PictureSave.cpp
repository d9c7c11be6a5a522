// Saving pictures: every encoder fills a buffer first, so a failing encoder leaves the old
// file alone; the buffer then goes over the file through a temporary file.
#include "Common.h"
#include "CommonPictureBlocks.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "PictureCodecs.h"
#include "PictureFile.h"
#include <string.h>

#include "LosslessJpeg.h"

namespace {

const int kLosslessPredictor = 6; // Rb + (Ra - Rc) / 2: good on photographs

int SaveBuffer(const char* path, int encoded, ByteBuffer* b)
{
    int ok = encoded && !b->failed && b->size && WritePictureFile(path, b->data, b->size);
    FreeBuffer(b);
    return ok;
}

// The lossless JPEG file image of a DIB.
int EncodeLossless(const void* dib, ByteBuffer* out)
{
    void* block = EncodeLosslessJpeg(dib, kLosslessPredictor);
    if (!block)
        return 0;
    bool ok = AppendBytes(out, block, GetPtrLen(block));
    FreePtr(&block);
    return ok ? 1 : 0;
}

size_t FullColourBmpSize(const void* dib)
{
    return 14 + sizeof(BITMAPINFOHEADER) + (size_t)DibStride(DibWidth(dib), 24) * DibHeight(dib);
}

int EncodeJ2k(const void* dib, const J2kOptions& options, int quality, ByteBuffer* out)
{
    return J2kEncode(dib, J2kSettingsFromOptions(options, quality, FullColourBmpSize(dib)), out);
}

// Encodes by format code; 0 for codes without an encoder.
int EncodeByFormat(const void* dib, int format, int quality, COLORREF transparent, ByteBuffer* out)
{
    switch (format) {
    case IMAGE_FORMAT_GIF: return GifEncode(dib, transparent, out);
    case IMAGE_FORMAT_TIFF: return TiffEncode(dib, out);
    case IMAGE_FORMAT_BMP: return BmpEncode(dib, false, out);
    case IMAGE_FORMAT_OS2BMP: return BmpEncode(dib, true, out);
    case IMAGE_FORMAT_JPEG: return JpegEncode(dib, JpegQualityFromScale(quality), nullptr, 0, out);
    case IMAGE_FORMAT_EXIFJPEG: {
        ByteBuffer exif = {};
        int ok = MakeExifBlock(DibWidth(dib), DibHeight(dib), &exif) &&
                 JpegEncode(dib, JpegQualityFromScale(quality), exif.data, exif.size, out);
        FreeBuffer(&exif);
        return ok;
    }
    case IMAGE_FORMAT_PNG: return PngEncode(dib, transparent, out);
    case IMAGE_FORMAT_J2K: return EncodeJ2k(dib, CurrentJ2kOptions(), quality, out);
    case IMAGE_FORMAT_LOSSLESSJPEG: return EncodeLossless(dib, out);
    default: return 0;
    }
}

} // namespace

COMMON_API int SaveDib(const char* path, const void* dib)
{
    ByteBuffer b = {};
    return SaveBuffer(path, BmpEncode(dib, false, &b), &b);
}

COMMON_API int SaveDibH(const char* path, HGLOBAL dib)
{
    if (!dib)
        return 0;
    size_t size = GlobalSize(dib);
    const void* p = GlobalLock(dib);
    int ok = 0;
    if (p && size >= sizeof(BITMAPINFOHEADER) && IsUsableDib(p)) {
        const BITMAPINFOHEADER* h = DibHeader(p);
        size_t need = DibPixelOffset(h) + (size_t)DibStride(h->biWidth, h->biBitCount) * DibHeight(p);
        if (need <= size)
            ok = SaveDib(path, p);
    }
    if (p)
        GlobalUnlock(dib);
    return ok;
}

COMMON_API int SaveDibWithJFIF(const char* path, const void* dib, int quality)
{
    ByteBuffer b = {};
    return SaveBuffer(path, JpegEncode(dib, JpegQualityFromScale(quality), nullptr, 0, &b), &b);
}

COMMON_API int SaveDibWithJ2kByQfactor(const char* path, const void* dib, int quality)
{
    if (!IsUsableDib(dib))
        return 0;
    J2kOptions options = CurrentJ2kOptions();
    options.method = 3; // by the quality value, whatever the current method
    ByteBuffer b = {};
    return SaveBuffer(path, EncodeJ2k(dib, options, quality, &b), &b);
}

COMMON_API int EncodeDibToBlock(const void* dib, int kind, int quality, int prefix, void** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (prefix < 0 || (kind != 1 && kind != 3))
        return 0;
    ByteBuffer b = {};
    int encoded = 0;
    if (kind == 1) {
        encoded = JpegEncode(dib, JpegQualityFromScale(quality), nullptr, 0, &b);
    } else if (IsUsableDib(dib)) {
        J2kOptions options = CurrentJ2kOptions();
        options.method = 3; // as SaveDibWithJ2kByQfactor
        encoded = EncodeJ2k(dib, options, quality, &b);
    }
    uint8_t* block = encoded && !b.failed && b.size ? (uint8_t*)AllocPtr((size_t)prefix + b.size) : nullptr;
    if (block) {
        memset(block, 0, (size_t)prefix);
        memcpy(block + prefix, b.data, b.size);
        *out = block;
    }
    FreeBuffer(&b);
    return block ? 1 : 0;
}

COMMON_API int SaveDibWithLosslessJpeg(const char* path, const void* dib)
{
    ByteBuffer b = {};
    return SaveBuffer(path, EncodeLossless(dib, &b), &b);
}

COMMON_API int SaveImage(const char* path, const void* dib, int format, int quality, COLORREF transparent,
                         int flag)
{
    (void)flag;
    if (!IsUsableDib(dib))
        return 0;
    ByteBuffer b = {};
    return SaveBuffer(path, EncodeByFormat(dib, format, quality, transparent, &b), &b);
}

COMMON_API int GetCompressedImage(const void* dib, void** out, const void* settings, int kind, double* ratio,
                                  int* bytes)
{
    if (out)
        *out = nullptr;
    if (!out || !settings || !IsUsableDib(dib))
        return 0;
    int32_t quality = 0;
    ByteBuffer b = {};
    int ok = 0;
    if (kind == 1) {
        memcpy(&quality, settings, 4);
        ok = JpegEncode(dib, JpegQualityFromScale(quality), nullptr, 0, &b);
    } else if (kind == 2) {
        memcpy(&quality, settings, 4);
        J2kOptions options = CurrentJ2kOptions();
        options.method = 3;
        ok = EncodeJ2k(dib, options, quality, &b);
    } else if (kind == 3) {
        J2kOptions options;
        memcpy(&quality, (const uint8_t*)settings + 8, 4);
        memcpy(&options, (const uint8_t*)settings + 16, sizeof(options));
        ok = EncodeJ2k(dib, options, quality, &b);
    }
    if (ok && !b.failed) {
        DecodeRequest request = { 0, 0, 0, false };
        DecodedPicture picture;
        ok = DecodePicture(b.data, b.size, request, &picture);
        *out = ok ? picture.block : nullptr;
    } else {
        ok = 0;
    }
    if (ok) {
        if (bytes)
            *bytes = (int)b.size;
        if (ratio)
            *ratio = (double)b.size * 100.0 / (double)FullColourBmpSize(dib);
    }
    FreeBuffer(&b);
    return ok;
}
