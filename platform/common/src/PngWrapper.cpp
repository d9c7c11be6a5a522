// libpng (its simplified API, which keeps its error jumps to itself) behind the codec interface.
// Pictures without transparency decode straight into the DIB; fully transparent pixels become
// one key colour that no visible pixel has, partly transparent ones are blended onto white.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "PictureCodecs.h"
#include "PictureLimits.h"
#include <stdlib.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <png.h>

namespace {

// A colour no pixel of the picture has, starting from the wanted one.
uint32_t UnusedColour(const uint8_t* used, uint32_t wanted)
{
    for (uint32_t i = 0; i < 0x1000000u; i++) {
        uint32_t c = (wanted + i * 0x010203u) & 0xFFFFFFu;
        if (!(used[c >> 3] & (1 << (c & 7))))
            return c;
    }
    return wanted;
}

inline uint32_t BgrKey(const uint8_t* p)
{
    return p[2] | (p[1] << 8) | ((uint32_t)p[0] << 16);
}

} // namespace

int PngReadFacts(const uint8_t* data, size_t size, PictureFacts* facts)
{
    ByteReader r = MakeReader(data, size, 8);
    uint32_t length = Get32BE(r);
    uint32_t type = Get32BE(r);
    if (r.failed || length != 13 || type != 0x49484452) // IHDR
        return 0;
    facts->width = (int)Get32BE(r);
    facts->height = (int)Get32BE(r);
    int depth = (int)Get8(r), colourType = (int)Get8(r);
    Skip(r, 2);
    int interlace = (int)Get8(r);
    if (r.failed)
        return 0;
    int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    facts->bitCount = depth * channels;
    facts->compression = interlace ? "Deflate (interlaced)" : "Deflate";
    return 1;
}

// True when the file says it has transparency (tRNS or an alpha channel).
static bool PngHasTransparency(const uint8_t* data, size_t size)
{
    if (size < 26)
        return false;
    int colourType = data[25];
    if (colourType == 4 || colourType == 6)
        return true;
    ByteReader r = MakeReader(data, size, 8);
    while (CanRead(r, 8)) {
        uint32_t length = Get32BE(r), type = Get32BE(r);
        if (type == 0x74524E53) // tRNS
            return true;
        if (type == 0x49444154 || type == 0x49454E44) // IDAT, IEND
            return false;
        Skip(r, (size_t)length + 4);
    }
    return false;
}

// Decodes a png_image whose header has been read; frees it either way.
static int FinishDecode(png_image& image, bool transparency, DecodedPicture* out)
{
    if (!PictureSizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return 0;
    }
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB; // 16-bit files are sRGB like 8-bit ones, not linear
    const int w = (int)image.width, h = (int)image.height;
    void* dib = NewPictureDib(w, h);
    if (!dib) {
        png_image_free(&image);
        return 0;
    }
    uint8_t* bits = DibBits(dib);
    const int stride = DibStride(w, 24);
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0 && transparency;
    if (!alpha) {
        image.format = PNG_FORMAT_BGR;
        if (!png_image_finish_read(&image, nullptr, bits, -stride, nullptr)) {
            FreePtr(&dib);
            return 0;
        }
        out->block = dib;
        return 1;
    }
    image.format = PNG_FORMAT_BGRA;
    uint8_t* rgba = (uint8_t*)malloc((size_t)w * h * 4);
    uint8_t* used = (uint8_t*)calloc(0x1000000 / 8, 1);
    if (!rgba || !used || !png_image_finish_read(&image, nullptr, rgba, 0, nullptr)) {
        png_image_free(&image);
        free(rgba);
        free(used);
        FreePtr(&dib);
        return 0;
    }
    bool anyClear = false;
    uint32_t wanted = 0;
    for (int y = 0; y < h; y++) {
        const uint8_t* s = rgba + (size_t)y * w * 4;
        uint8_t* d = bits + (size_t)stride * (h - 1 - y);
        for (int x = 0; x < w; x++, s += 4, d += 3) {
            int a = s[3];
            if (a == 0) {
                if (!anyClear)
                    wanted = BgrKey(s);
                anyClear = true;
                continue;
            }
            for (int c = 0; c < 3; c++)
                d[c] = (uint8_t)((s[c] * a + 255 * (255 - a) + 127) / 255);
            uint32_t k = BgrKey(d);
            used[k >> 3] |= (uint8_t)(1 << (k & 7));
        }
    }
    if (anyClear) {
        uint32_t key = UnusedColour(used, wanted);
        for (int y = 0; y < h; y++) {
            const uint8_t* s = rgba + (size_t)y * w * 4;
            uint8_t* d = bits + (size_t)stride * (h - 1 - y);
            for (int x = 0; x < w; x++, s += 4, d += 3)
                if (s[3] == 0)
                    d[0] = (uint8_t)(key >> 16), d[1] = (uint8_t)(key >> 8), d[2] = (uint8_t)key;
        }
        out->transparent = key;
    }
    free(rgba);
    free(used);
    out->block = dib;
    return 1;
}

int PngDecode(const uint8_t* data, size_t size, DecodedPicture* out)
{
    out->block = nullptr;
    out->isAnimation = false;
    out->transparent = CLR_INVALID;
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return 0;
    return FinishDecode(image, PngHasTransparency(data, size), out);
}

// Streams the file through a buffered FILE (libpng reads it with fread) instead of mapping it
// whole. The handle stays the caller's; its position is where the PNG starts.
int PngDecodeFile(HANDLE file, DecodedPicture* out)
{
    out->block = nullptr;
    out->isAnimation = false;
    out->transparent = CLR_INVALID;
    HANDLE copy;
    if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return 0;
    int fd = _open_osfhandle((intptr_t)copy, _O_RDONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(copy);
        return 0;
    }
    FILE* f = _fdopen(fd, "rb");
    if (!f) {
        _close(fd);
        return 0;
    }
    setvbuf(f, nullptr, _IOFBF, kPictureReadChunk);
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    int ok = 0;
    // libpng only flags alpha for an alpha channel or a tRNS it took, as the chunk walk does
    if (png_image_begin_read_from_stdio(&image, f))
        ok = FinishDecode(image, true, out);
    fclose(f);
    return ok;
}

int PngEncode(const void* dib, COLORREF transparent, ByteBuffer* out)
{
    void* temp = nullptr;
    void* full = Borrow24(dib, &temp);
    if (!full)
        return 0;
    PixelView v = DibView(full);
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)v.width;
    image.height = (png_uint_32)v.height;
    const void* pixels = PixelRow(v, 0);
    png_int_32 rowStride = (png_int_32)v.stride;
    uint8_t* rgba = nullptr;
    if (transparent != CLR_INVALID) {
        rgba = (uint8_t*)malloc((size_t)v.width * v.height * 4);
        if (!rgba) {
            FreePtr(&temp);
            return 0;
        }
        for (int y = 0; y < v.height; y++) {
            const uint8_t* s = PixelRow(v, y);
            uint8_t* d = rgba + (size_t)y * v.width * 4;
            for (int x = 0; x < v.width; x++, s += 3, d += 4) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
                d[3] = BgrKey(s) == (transparent & 0xFFFFFF) ? 0 : 255;
            }
        }
        image.format = PNG_FORMAT_BGRA;
        pixels = rgba;
        rowStride = 0;
    } else {
        image.format = PNG_FORMAT_BGR;
        // a bottom-up view steps backwards: hand libpng the lowest row and a negative stride
        if (rowStride < 0)
            pixels = PixelRow(v, v.height - 1);
    }
    png_alloc_size_t capacity = PNG_IMAGE_PNG_SIZE_MAX(image);
    FreeBuffer(out);
    out->data = (uint8_t*)malloc(capacity);
    int ok = 0;
    if (out->data) {
        png_alloc_size_t written = capacity;
        ok = png_image_write_to_memory(&image, out->data, &written, 0, pixels, rowStride, nullptr);
        out->size = ok ? written : 0;
        out->capacity = capacity;
    }
    free(rgba);
    FreePtr(&temp);
    if (!ok)
        FreeBuffer(out);
    return ok;
}

COLORREF PngKeyColour(const uint8_t* data, size_t size)
{
    if (!PngHasTransparency(data, size))
        return CLR_INVALID;
    DecodedPicture p = { nullptr, false, CLR_INVALID };
    if (!PngDecode(data, size, &p))
        return CLR_INVALID;
    FreePtr(&p.block);
    return p.transparent;
}
