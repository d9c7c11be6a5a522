// Our own BMP codec: Windows and OS/2 bitmap files and bare packed DIBs (1, 4, 8, 16, 24 and 32
// bits, bit fields, RLE4 and RLE8) into 24-bit DIBs; DIBs back into BMP files.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "PictureCodecs.h"
#include "PictureLimits.h"
#include <stdlib.h>
#include <string.h>

namespace {

struct BmpLayout {
    int width, height;
    bool topDown;
    int bits;
    uint32_t compression;
    uint32_t masks[3];
    const uint8_t* palette;
    int paletteCount;
    int paletteEntry; // 3 (core headers) or 4
    const uint8_t* pixels;
    size_t pixelBytes;
    bool os2;
};

const uint32_t kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

bool IsWindowsHeaderSize(uint32_t n)
{
    return n == 40 || n == 52 || n == 56 || n == 108 || n == 124;
}

// Parses the headers; pixel bytes are checked by the decoder.
bool ParseBmp(const uint8_t* data, size_t size, BmpLayout* b)
{
    memset(b, 0, sizeof(*b));
    ByteReader r = MakeReader(data, size);
    size_t base = 0, offBits = 0;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        Skip(r, 10);
        offBits = Get32LE(r);
        base = 14;
    }
    uint32_t headerSize = Get32LE(r);
    if (r.failed || headerSize < 12 || headerSize > 124 || !CanRead(r, headerSize - 4))
        return false;
    size_t headerStart = base;
    if (headerSize == 12) {
        b->width = (int)Get16LE(r);
        b->height = (int)(int16_t)Get16LE(r);
        if (Get16LE(r) != 1)
            return false;
        b->bits = (int)Get16LE(r);
        b->paletteEntry = 3;
        b->os2 = true;
    } else {
        if (headerSize < 16)
            return false;
        b->width = (int32_t)Get32LE(r);
        b->height = (int32_t)Get32LE(r);
        if (Get16LE(r) != 1)
            return false;
        b->bits = (int)Get16LE(r);
        uint32_t fields[5] = { 0, 0, 0, 0, 0 }; // compression, image size, x, y resolution, colours used
        for (uint32_t i = 0; i < 5 && 16 + 4 * i + 4 <= headerSize; i++)
            fields[i] = Get32LE(r);
        b->compression = fields[0];
        b->paletteCount = (int)fields[4];
        b->paletteEntry = 4;
        b->os2 = !IsWindowsHeaderSize(headerSize);
        if (b->os2 && b->compression != 0 && b->compression != kBiRle8 && b->compression != kBiRle4)
            return false; // OS/2 Huffman and RLE24
        if (b->compression == kBiBitfields || b->compression == kBiAlphaBitfields) {
            ByteReader m = MakeReader(data, size, headerStart + (headerSize >= 52 ? 40 : headerSize));
            for (int i = 0; i < 3; i++)
                b->masks[i] = Get32LE(m);
            if (m.failed)
                return false;
        }
    }
    if (r.failed || b->width <= 0 || b->height == 0 || b->height == INT32_MIN)
        return false;
    b->topDown = b->height < 0;
    if (b->topDown)
        b->height = -b->height;
    if (b->bits != 1 && b->bits != 4 && b->bits != 8 && b->bits != 16 && b->bits != 24 && b->bits != 32)
        return false;
    switch (b->compression) {
    case 0: break;
    case 1: // RLE8
        if (b->bits != 8 || b->topDown)
            return false;
        break;
    case 2: // RLE4
        if (b->bits != 4 || b->topDown)
            return false;
        break;
    case 3:
    case 6:
        if (b->bits != 16 && b->bits != 32)
            return false;
        break;
    default: return false; // embedded JPEG / PNG and others
    }
    if (b->bits <= 8) {
        if (b->paletteCount <= 0 || b->paletteCount > (1 << b->bits))
            b->paletteCount = 1 << b->bits;
    } else {
        b->paletteCount = b->paletteCount > 0 && b->paletteCount <= 256 ? b->paletteCount : 0;
    }
    size_t paletteStart = headerStart + headerSize;
    if ((b->compression == kBiBitfields || b->compression == kBiAlphaBitfields) && headerSize == 40)
        paletteStart += b->compression == kBiBitfields ? 12 : 16;
    size_t paletteBytes = (size_t)b->paletteCount * b->paletteEntry;
    if (paletteStart > size || size - paletteStart < (b->bits <= 8 ? paletteBytes : 0))
        return false;
    b->palette = data + paletteStart;
    size_t pixelStart = paletteStart + paletteBytes;
    if (base && offBits >= base + headerSize && offBits < size)
        pixelStart = offBits;
    if (pixelStart > size)
        return false;
    b->pixels = data + pixelStart;
    b->pixelBytes = size - pixelStart;
    return true;
}

struct MaskField {
    uint32_t mask;
    int shift;
    uint32_t max;
};

MaskField MakeField(uint32_t mask)
{
    MaskField f = { mask, 0, 0 };
    if (!mask)
        return f;
    while (!(mask & 1))
        mask >>= 1, f.shift++;
    f.max = mask;
    return f;
}

inline uint8_t FieldValue(const MaskField& f, uint32_t px)
{
    if (!f.max)
        return 0;
    uint32_t v = (px & f.mask) >> f.shift;
    return (uint8_t)((v * 255 + f.max / 2) / f.max);
}

// Decodes RLE8/RLE4 into one palette index per pixel (bottom row first); 0 on a bad stream.
bool DecodeRle(const BmpLayout& b, uint8_t* indices)
{
    ByteReader r = MakeReader(b.pixels, b.pixelBytes);
    int x = 0, y = 0;
    const int w = b.width, h = b.height;
    const bool four = b.compression == kBiRle4;
    while (y < h) {
        uint32_t count = Get8(r), value = Get8(r);
        if (r.failed)
            return false;
        if (count) {
            for (uint32_t i = 0; i < count && x < w; i++, x++)
                indices[(size_t)y * w + x] = (uint8_t)(four ? (i & 1 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0, y++;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            x += (int)Get8(r);
            y += (int)Get8(r);
            if (r.failed)
                return false;
        } else { // absolute run
            uint32_t n = value;
            size_t bytes = four ? (n + 1) / 2 : n;
            if (!CanRead(r, bytes))
                return false;
            const uint8_t* p = r.data + r.pos;
            for (uint32_t i = 0; i < n; i++, x++)
                if (x < w && y < h)
                    indices[(size_t)y * w + x] =
                        four ? (uint8_t)(i & 1 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i];
            Skip(r, (bytes + 1) & ~(size_t)1); // runs are padded to 16 bits
        }
    }
    return true;
}

} // namespace

bool LooksLikeBmp(const uint8_t* data, size_t size)
{
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    uint32_t headerSize = data[14] | (data[15] << 8) | (data[16] << 16) | ((uint32_t)data[17] << 24);
    return headerSize >= 12 && headerSize <= 124;
}

bool LooksLikePackedDib(const uint8_t* data, size_t size)
{
    if (size < 16)
        return false;
    uint32_t n = data[0] | (data[1] << 8) | (data[2] << 16) | ((uint32_t)data[3] << 24);
    if (n != 12 && !IsWindowsHeaderSize(n))
        return false;
    BmpLayout b;
    return ParseBmp(data, size, &b);
}

int BmpReadFacts(const uint8_t* data, size_t size, PictureFacts* facts)
{
    BmpLayout b;
    if (!ParseBmp(data, size, &b))
        return 0;
    facts->format = b.os2 ? IMAGE_FORMAT_OS2BMP : IMAGE_FORMAT_BMP;
    facts->width = b.width;
    facts->height = b.height;
    facts->bitCount = b.bits;
    facts->compression = b.compression == kBiRle8   ? "RLE8"
                         : b.compression == kBiRle4 ? "RLE4"
                         : b.compression            ? "Bit fields"
                                                    : "None";
    return 1;
}

void* BmpDecode(const uint8_t* data, size_t size)
{
    BmpLayout b;
    if (!ParseBmp(data, size, &b) || !PictureSizeAllowed(b.width, b.height))
        return nullptr;
    const int w = b.width, h = b.height;
    size_t srcStride = (size_t)DibStride(w, b.bits);
    uint8_t* indices = nullptr;
    if (b.compression == kBiRle8 || b.compression == kBiRle4) {
        indices = (uint8_t*)calloc((size_t)w * h, 1);
        if (!indices || !DecodeRle(b, indices)) {
            free(indices);
            return nullptr;
        }
    } else if (b.pixelBytes / srcStride < (size_t)h) {
        return nullptr; // truncated
    }
    void* dib = NewPictureDib(w, h);
    if (!dib) {
        free(indices);
        return nullptr;
    }
    uint8_t* dst = DibBits(dib);
    const size_t dstStride = (size_t)DibStride(w, 24);
    MaskField f[3];
    if (b.compression == kBiBitfields || b.compression == kBiAlphaBitfields) {
        for (int i = 0; i < 3; i++)
            f[i] = MakeField(b.masks[i]);
    } else if (b.bits == 16) {
        f[0] = MakeField(0x7C00), f[1] = MakeField(0x03E0), f[2] = MakeField(0x001F);
    } else {
        f[0] = MakeField(0xFF0000), f[1] = MakeField(0xFF00), f[2] = MakeField(0xFF);
    }
    for (int y = 0; y < h; y++) { // y: stored row of the output, bottom row first
        uint8_t* d = dst + dstStride * y;
        int srcRow = b.topDown ? h - 1 - y : y;
        const uint8_t* s = indices ? nullptr : b.pixels + srcStride * srcRow;
        for (int x = 0; x < w; x++) {
            uint32_t index;
            if (indices) {
                index = indices[(size_t)y * w + x];
            } else if (b.bits <= 8) {
                int perByte = 8 / b.bits;
                uint32_t byte = s[x / perByte];
                int shift = 8 - b.bits * (x % perByte + 1);
                index = (byte >> shift) & ((1u << b.bits) - 1);
            } else {
                uint32_t px;
                if (b.bits == 16) {
                    px = s[2 * x] | (s[2 * x + 1] << 8);
                } else if (b.bits == 24) {
                    d[3 * x] = s[3 * x], d[3 * x + 1] = s[3 * x + 1], d[3 * x + 2] = s[3 * x + 2];
                    continue;
                } else {
                    px = s[4 * x] | (s[4 * x + 1] << 8) | (s[4 * x + 2] << 16) |
                         ((uint32_t)s[4 * x + 3] << 24);
                }
                d[3 * x + 2] = FieldValue(f[0], px);
                d[3 * x + 1] = FieldValue(f[1], px);
                d[3 * x] = FieldValue(f[2], px);
                continue;
            }
            if ((int)index < b.paletteCount) {
                const uint8_t* c = b.palette + (size_t)index * b.paletteEntry;
                d[3 * x] = c[0], d[3 * x + 1] = c[1], d[3 * x + 2] = c[2];
            } else {
                d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = 0;
            }
        }
    }
    free(indices);
    return dib;
}

int BmpEncode(const void* dib, bool os2, ByteBuffer* out)
{
    if (!IsUsableDib(dib))
        return 0;
    const BITMAPINFOHEADER* h = DibHeader(dib);
    int w = h->biWidth, height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    if (!os2) {
        size_t offset = DibPixelOffset(h);
        size_t total = offset + (size_t)DibStride(w, h->biBitCount) * height;
        Put16LE(out, 'B' | ('M' << 8));
        Put32LE(out, (uint32_t)(14 + total));
        Put32LE(out, 0);
        Put32LE(out, (uint32_t)(14 + offset));
        AppendBytes(out, dib, total);
        return out->failed ? 0 : 1;
    }
    if (w > 0xFFFF || height > 0xFFFF)
        return 0;
    void* temp = nullptr;
    void* full = Borrow24(dib, &temp);
    if (!full)
        return 0;
    PixelView v = DibView(full);
    size_t stride = (size_t)DibStride(w, 24);
    Put16LE(out, 'B' | ('M' << 8));
    Put32LE(out, (uint32_t)(14 + 12 + stride * height));
    Put32LE(out, 0);
    Put32LE(out, 14 + 12);
    Put32LE(out, 12);
    Put16LE(out, (uint32_t)w);
    Put16LE(out, (uint32_t)height);
    Put16LE(out, 1);
    Put16LE(out, 24);
    for (int y = height - 1; y >= 0; y--) { // bottom row first
        const uint8_t* row = PixelRow(v, y);
        AppendBytes(out, row, (size_t)w * 3);
        static const uint8_t pad[4] = { 0, 0, 0, 0 };
        AppendBytes(out, pad, stride - (size_t)w * 3);
    }
    FreePtr(&temp);
    return out->failed ? 0 : 1;
}
