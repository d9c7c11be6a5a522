// Packed DIB checks, pixel access and depth conversion; sizes and pixels of DIBs.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "DibQuantize.h"
#include <string.h>

// Reads packed DIBs, where header, optional masks, colour table and pixel rows share one block,
// and converts them between depths. IsUsableDib has to come first, because the offset and row
// helpers take the header fields as they are. Any accepted depth becomes 24-bit through RowReader.
// A palette picture is made from that 24-bit form: ReduceDibColours gets a palette, maps pixels to
// one-byte indices and packs them into a new DIB. Converted results are new blocks, except that
// Borrow24 may hand back its own input.
static int PaletteEntries(const BITMAPINFOHEADER* h)
{
    if (h->biBitCount <= 8)
        return h->biClrUsed ? (int)h->biClrUsed : 1 << h->biBitCount;
    return (int)h->biClrUsed; // optional table of a deep DIB, skipped
}

// Order in memory is header, masks, colour table, pixels. A plain 40-byte header with 8 bits and
// biClrUsed 0 gives 40 + 256 * 4 = 1064; a 16-bit one with bit fields and no table gives 40 + 12 =
// 52.
size_t DibPixelOffset(const BITMAPINFOHEADER* h)
{
    size_t offset = h->biSize;
    if (h->biCompression == BI_BITFIELDS && h->biSize == sizeof(BITMAPINFOHEADER))
        offset += 12; // the three masks follow a plain header
    return offset + (size_t)PaletteEntries(h) * sizeof(RGBQUAD);
}

// Checks the header alone. The length of the block is not passed in, so the caller must make sure
// that the table and rows the header promises are really there.
bool IsUsableDib(const void* dib)
{
    if (!dib)
        return false;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    // The lower bound guarantees that the fields read below exist, and the upper one keeps the
    // offsets built from biSize small.
    if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > 256)
        return false;
    int w = h->biWidth, ht = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    if (!DibSizeAllowed(w, ht))
        return false;
    int bits = h->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // Bit fields are accepted for 16 and 32 bits only, and run-length data not at all, so
    // RowReader can address each pixel directly.
    if (h->biCompression == BI_BITFIELDS) {
        if (bits != 16 && bits != 32)
            return false;
    } else if (h->biCompression != BI_RGB) {
        return false;
    }
    if (bits <= 8 && (h->biClrUsed > (DWORD)(1 << bits)))
        return false;
    // A deep DIB may carry a colour table that nobody reads, but its size still moves the pixel
    // offset, so it is bounded as well.
    if (bits > 8 && h->biClrUsed > 256)
        return false;
    return true;
}

// Fills in the header only; colour table and pixels are left to the caller. The positive height
// makes the result bottom-up, which PackIndices and GdiDib count on.
void* NewDib(int w, int h, int bits, int colours)
{
    if (!DibSizeAllowed(w, h))
        return nullptr;
    // The 64-bit stride makes stride * h below a 64-bit product.
    long long stride = DibStride(w, bits);
    size_t size = sizeof(BITMAPINFOHEADER) + (size_t)colours * sizeof(RGBQUAD) + (size_t)(stride * h);
    void* dib = AllocPtr(size);
    if (!dib)
        return nullptr;
    BITMAPINFOHEADER* hd = (BITMAPINFOHEADER*)dib;
    hd->biSize = sizeof(BITMAPINFOHEADER);
    hd->biWidth = w;
    hd->biHeight = h;
    hd->biPlanes = 1;
    hd->biBitCount = (WORD)bits;
    hd->biCompression = BI_RGB;
    hd->biSizeImage = (DWORD)(stride * h);
    hd->biClrUsed = (DWORD)colours;
    return dib;
}

void* NewDib24(int w, int h)
{
    return NewDib(w, h, 24, 0);
}

void* NewPaletteDib(int w, int h, int bits, int colours)
{
    if ((bits != 1 && bits != 4 && bits != 8) || colours < 1 || colours > (1 << bits))
        return nullptr;
    return NewDib(w, h, bits, colours);
}

// Expects a 24-bit DIB. The view points into the DIB's own memory, so it must not be used after
// the DIB is freed.
PixelView DibView(void* dib24)
{
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib24;
    PixelView v;
    v.width = h->biWidth;
    v.height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    v.channels = 3;
    ptrdiff_t stride = DibStride(v.width, 24);
    uint8_t* bits = (uint8_t*)dib24 + DibPixelOffset(h);
    if (h->biHeight < 0) {
        v.top = bits, v.stride = stride;
    } else {
        // Bottom-up storage keeps the top row last. With 3 rows, top is bits + 2 * stride, and
        // stepping by -stride twice reaches bits, the bottom row.
        v.top = bits + stride * (v.height - 1), v.stride = -stride;
    }
    return v;
}

// Shift and width of a bit-field mask, for scaling a channel to 8 bits.
static void MaskShape(DWORD mask, int* shift, int* width)
{
    *shift = 0, *width = 0;
    // An empty mask would keep the first loop below running for ever. Its width of 0 makes
    // MaskChannel return 0.
    if (!mask)
        return;
    while (!(mask & 1))
        mask >>= 1, (*shift)++;
    while (mask & 1)
        mask >>= 1, (*width)++;
}

static uint8_t MaskChannel(DWORD value, int shift, int width)
{
    if (!width)
        return 0;
    DWORD v = (value >> shift) & ((1u << width) - 1);
    // Wide channels keep their upper 8 bits, so a 10-bit 1023 becomes 255.
    if (width >= 8)
        return (uint8_t)(v >> (width - 8));
    // Narrow channels are scaled with rounding so that the largest value reaches 255: for 5 bits,
    // 31 gives 255 and 16 gives (4080 + 15) / 31 = 132.
    return (uint8_t)((v * 255 + ((1u << width) - 1) / 2) / ((1u << width) - 1));
}

// Converts one stored row of any usable depth to B,G,R bytes.
struct RowReader {
    const BITMAPINFOHEADER* h;
    const RGBQUAD* palette;
    int colours;
    int shift[3], width[3]; // r, g, b
    const uint8_t* bits;
    int stride;

    // The reader keeps pointers into the DIB, which must pass IsUsableDib first and outlive the
    // reader.
    explicit RowReader(const void* dib)
    {
        h = (const BITMAPINFOHEADER*)dib;
        palette = (const RGBQUAD*)((const uint8_t*)dib + h->biSize);
        colours = h->biBitCount <= 8 ? PaletteEntries(h) : 0;
        bits = (const uint8_t*)dib + DibPixelOffset(h);
        stride = DibStride(h->biWidth, h->biBitCount);
        DWORD masks[3] = { 0, 0, 0 };
        if (h->biCompression == BI_BITFIELDS) {
            // A longer header holds the masks itself, at byte 40, just after the BITMAPINFOHEADER
            // fields. Behind a plain header they start at the same distance.
            const DWORD* m = (const DWORD*)((const uint8_t*)dib +
                                            (h->biSize == sizeof(BITMAPINFOHEADER) ? h->biSize : 40));
            masks[0] = m[0], masks[1] = m[1], masks[2] = m[2];
        } else if (h->biBitCount == 16) {
            // Without bit fields a 16-bit pixel is 5-5-5, red highest.
            masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        } else if (h->biBitCount == 32) {
            masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        }
        for (int i = 0; i < 3; i++)
            MaskShape(masks[i], &shift[i], &width[i]);
    }
    int Height() const { return h->biHeight < 0 ? -h->biHeight : h->biHeight; }
    // y = 0 is the top row.
    const uint8_t* Stored(int y) const
    {
        int row = h->biHeight < 0 ? y : Height() - 1 - y;
        return bits + (size_t)stride * row;
    }
    // Takes a row pointer from Stored and does not check x against the width.
    void Pixel(const uint8_t* s, int x, uint8_t* out) const
    {
        int bpp = h->biBitCount;
        if (bpp <= 8) {
            int index;
            if (bpp == 8)
                index = s[x];
            else if (bpp == 4)
                index = (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
            else
                index = (s[x >> 3] >> (7 - (x & 7))) & 1;
            // A short table can leave stored indices without an entry; those pixels take the first
            // colour.
            if (index >= colours)
                index = 0;
            out[0] = palette[index].rgbBlue, out[1] = palette[index].rgbGreen, out[2] = palette[index].rgbRed;
        } else if (bpp == 24) {
            out[0] = s[3 * x], out[1] = s[3 * x + 1], out[2] = s[3 * x + 2];
        } else {
            DWORD v = bpp == 16 ? (DWORD)(s[2 * x] | (s[2 * x + 1] << 8))
                                : (DWORD)(s[4 * x] | (s[4 * x + 1] << 8) | (s[4 * x + 2] << 16) |
                                          ((DWORD)s[4 * x + 3] << 24));
            // The masks are kept in the order red, green, blue while the output is B,G,R, hence
            // the crossed indices.
            out[2] = MaskChannel(v, shift[0], width[0]);
            out[1] = MaskChannel(v, shift[1], width[1]);
            out[0] = MaskChannel(v, shift[2], width[2]);
        }
    }
};

void* FullColourCopy(const void* dib)
{
    if (!IsUsableDib(dib))
        return nullptr;
    RowReader reader(dib);
    int w = reader.h->biWidth, h = reader.Height();
    void* out = NewDib24(w, h);
    if (!out)
        return nullptr;
    PixelView v = DibView(out);
    for (int y = 0; y < h; y++) {
        const uint8_t* s = reader.Stored(y);
        uint8_t* d = PixelRow(v, y);
        // 24-bit rows already have the output's byte order. Only w * 3 bytes are copied, since the
        // rest of a row is padding.
        if (reader.h->biBitCount == 24) {
            memcpy(d, s, (size_t)w * 3);
            continue;
        }
        for (int x = 0; x < w; x++)
            reader.Pixel(s, x, d + 3 * x);
    }
    return out;
}

// The result may be the input itself, so treat it as read-only and free *temp, not the returned
// pointer.
void* Borrow24(const void* dib, void** temp)
{
    *temp = nullptr;
    if (!IsUsableDib(dib))
        return nullptr;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    if (h->biBitCount == 24 && h->biCompression == BI_RGB)
        return (void*)dib;
    *temp = FullColourCopy(dib);
    return *temp;
}

COLORREF ReadDibPixel(const void* dib, int x, int y)
{
    if (!IsUsableDib(dib))
        return (COLORREF)-1;
    RowReader reader(dib);
    if (x < 0 || y < 0 || x >= reader.h->biWidth || y >= reader.Height())
        return (COLORREF)-1;
    uint8_t p[3];
    reader.Pixel(reader.Stored(y), x, p);
    return RGB(p[2], p[1], p[0]);
}

COMMON_API void* GetFullColorDib(const void* dib)
{
    return FullColourCopy(dib);
}

COMMON_API int GetDibSize(const void* dib, SIZE* size)
{
    if (!size || !IsUsableDib(dib))
        return 0;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    size->cx = h->biWidth;
    size->cy = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    return 1;
}

COMMON_API int GetDibRect(const void* dib, RECT* rect)
{
    SIZE s;
    if (!rect || !GetDibSize(dib, &s))
        return 0;
    SetRect(rect, 0, 0, s.cx, s.cy);
    return 1;
}

COMMON_API int GetDibBitCount(const void* dib)
{
    return IsUsableDib(dib) ? ((const BITMAPINFOHEADER*)dib)->biBitCount : 0;
}

COMMON_API COLORREF GetDibPixel(const void* dib, int x, int y)
{
    return ReadDibPixel(dib, x, y);
}

// Writes palette indices (one byte per pixel, top row first) into a 1/4/8-bit DIB.
static void PackIndices(void* dib, const uint8_t* indices, int w, int h)
{
    BITMAPINFOHEADER* hd = (BITMAPINFOHEADER*)dib;
    int bits = hd->biBitCount, stride = DibStride(w, bits);
    uint8_t* base = (uint8_t*)dib + DibPixelOffset(hd);
    for (int y = 0; y < h; y++) {
        // Indices come top row first but the DIB is bottom-up, so row 0 goes to the last stored
        // row.
        uint8_t* row = base + (size_t)stride * (h - 1 - y);
        const uint8_t* in = indices + (size_t)w * y;
        // Needed because 1 and 4-bit pixels are only ORed in.
        memset(row, 0, stride);
        for (int x = 0; x < w; x++) {
            // The left pixel takes the high bits. At 4 bits, x = 5 lands in the low half of byte
            // 2; at 1 bit, x = 5 sets 0x80 >> 5 = 0x04 in byte 0.
            if (bits == 8)
                row[x] = in[x];
            else if (bits == 4)
                row[x >> 1] |= (uint8_t)(in[x] << ((x & 1) ? 0 : 4));
            else if (in[x])
                row[x >> 3] |= (uint8_t)(0x80 >> (x & 7));
        }
    }
}

// The bits argument must be 1, 4 or 8, as the palette buffer has room for 256 colours. Each step
// runs only if the one before succeeded, and the common exit releases the temporaries, so a
// failure returns null.
void* ReduceDibColours(const void* dib, int bits, int paletteKind, int dither)
{
    void* temp;
    void* src = Borrow24(dib, &temp);
    if (!src)
        return nullptr;
    PixelView v = DibView(src);
    void* out = nullptr;
    uint8_t palette[256 * 3];
    int count = paletteKind == kPaletteOptimised ? BuildOptimisedPalette(v, 1 << bits, palette)
                                                 : BuildFixedPalette(bits, paletteKind, palette);
    uint8_t* indices = count > 0 ? (uint8_t*)AllocPtr((size_t)v.width * v.height) : nullptr;
    if (indices && MapToPalette(v, palette, count, dither, indices, v.width)) {
        out = NewPaletteDib(v.width, v.height, bits, count);
        if (out) {
            RGBQUAD* pal = (RGBQUAD*)((uint8_t*)out + sizeof(BITMAPINFOHEADER));
            for (int i = 0; i < count; i++) {
                pal[i].rgbBlue = palette[3 * i], pal[i].rgbGreen = palette[3 * i + 1];
                pal[i].rgbRed = palette[3 * i + 2], pal[i].rgbReserved = 0;
            }
            PackIndices(out, indices, v.width, v.height);
        }
    }
    FreePtr(&indices);
    FreePtr(&temp);
    return out;
}

// Goes to a palette of the picture's own best colours without dithering, or to 24 bits. Other
// depths, 16 and 32 included, give null.
COMMON_API void* ChangeDibFormat(const void* dib, int bitCount)
{
    if (bitCount == 1 || bitCount == 4 || bitCount == 8)
        return ReduceDibColours(dib, bitCount, kPaletteOptimised, kDitherNone);
    if (bitCount == 24)
        return FullColourCopy(dib);
    return nullptr;
}
