// libpng behind the codec interface: its regular reading interface for decoding (its error
// jumps stay inside this file), the simplified one for writing. Pictures without transparency
// decode straight into the DIB; fully transparent pixels become one key colour that no
// visible pixel has, partly transparent ones are blended onto white.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "PictureCodecs.h"
#include "PictureLimits.h"
#include <fcntl.h>
#include <setjmp.h>
#include <stdint.h>
#include <stdlib.h>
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

// Where libpng's bytes come from: the mapped file or a buffered FILE. The reader also follows
// the chunk framing, so a chunk whose length runs past the end of the file is refused as soon
// as its header is read, before libpng allocates for it.
struct PngSource {
    const uint8_t* data; // the whole file, or null: read through file
    FILE* file;
    size_t size; // from the signature to the end of the file
    size_t pos;
    size_t nextChunk; // where the next chunk's length word starts
    uint8_t length[4];
};

static void CheckChunkLengths(png_structp png, PngSource* s, const uint8_t* bytes, size_t from)
{
    for (;;) {
        size_t lo = from > s->nextChunk ? from : s->nextChunk;
        size_t hi = s->pos < s->nextChunk + 4 ? s->pos : s->nextChunk + 4;
        if (lo >= hi)
            return;
        memcpy(s->length + (lo - s->nextChunk), bytes + (lo - from), hi - lo);
        if (hi < s->nextChunk + 4)
            return; // the rest of the word comes with the next read
        uint32_t n =
            ((uint32_t)s->length[0] << 24) | (s->length[1] << 16) | (s->length[2] << 8) | s->length[3];
        if (n > PNG_UINT_31_MAX || (size_t)n + 12 > s->size - s->nextChunk)
            png_error(png, "chunk runs past the end of the file");
        s->nextChunk += (size_t)n + 12;
    }
}

static void ReadPngBytes(png_structp png, png_bytep out, size_t n)
{
    PngSource* s = (PngSource*)png_get_io_ptr(png);
    if (n > s->size - s->pos)
        png_error(png, "read past the end of the file");
    if (s->data)
        memcpy(out, s->data + s->pos, n);
    else if (fread(out, 1, n, s->file) != n)
        png_error(png, "file read failed");
    size_t from = s->pos;
    s->pos += n;
    CheckChunkLengths(png, s, out, from);
}

[[noreturn]] static void PngFailed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

static void PngWarned(png_structp, png_const_charp) {}

// What one decode holds; the decoder's error jump returns to DecodePng, so everything that
// must be freed lives here, outside that frame.
struct PngDecodeState {
    png_structp png;
    png_infop info;
    void* dib;
    uint8_t* rgba; // the picture with its alpha, when it has one
    png_bytep* rows;
};

// Ancillary chunks the decoder never looks at are skipped unread (no buffer for their length);
// gAMA and sRGB stay, for the gamma of the file.
static void SkipUnusedChunks(png_structp png)
{
    static const png_byte kept[] = "gAMA\0sRGB";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kept, 2);
}

// Clear pixels take a colour no visible pixel has; the others are blended onto white.
static void ComposeOverWhite(const uint8_t* rgba, int w, int h, uint8_t* bits, uint8_t* used,
                             DecodedPicture* out)
{
    const int stride = DibStride(w, 24);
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
    if (!anyClear)
        return;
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

// Reads the file into st->dib as 24-bit B,G,R rows; 1 ok. libpng's own interlace handling
// and 16-to-8 scaling give every pass and depth the same pixels.
static int DecodePng(PngDecodeState* st, PngSource* src, DecodedPicture* out)
{
    png_structp png = st->png;
    png_infop info = st->info;
    if (setjmp(png_jmpbuf(png)))
        return 0;
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    SkipUnusedChunks(png);
    png_set_read_fn(png, src, ReadPngBytes);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    if (!PngSizeAllowed(width, height, depth * channels, src->size))
        return 0;
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || trns;
    if (depth == 16)
        png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (trns)
        png_set_tRNS_to_alpha(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_fixed_point fileGamma = 0;
    if (png_get_gAMA_fixed(png, info, &fileGamma) && fileGamma > 0)
        png_set_gamma_fixed(png, PNG_GAMMA_sRGB, fileGamma); // shown on an sRGB screen
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int w = (int)width, h = (int)height;
    const size_t rowBytes = (size_t)w * (alpha ? 4 : 3);
    if (png_get_rowbytes(png, info) != rowBytes)
        return 0;
    st->dib = NewDib24(w, h); // the size was checked against the file above
    st->rows = (png_bytep*)malloc((size_t)h * sizeof(png_bytep));
    if (!st->dib || !st->rows)
        return 0;
    uint8_t* bits = DibBits(st->dib);
    const int stride = DibStride(w, 24);
    if (alpha) {
        st->rgba = (uint8_t*)malloc(rowBytes * h);
        if (!st->rgba)
            return 0;
    }
    for (int y = 0; y < h; y++)
        st->rows[y] = alpha ? st->rgba + rowBytes * y : bits + (size_t)stride * (h - 1 - y);
    png_read_image(png, st->rows); // what follows the image data is not needed
    if (alpha) {
        uint8_t* used = (uint8_t*)calloc(0x1000000 / 8, 1);
        if (!used)
            return 0;
        ComposeOverWhite(st->rgba, w, h, bits, used, out);
        free(used);
    }
    return 1;
}

static int DecodePngFrom(PngSource* src, DecodedPicture* out)
{
    out->block = nullptr;
    out->isAnimation = false;
    out->transparent = CLR_INVALID;
    PngDecodeState st = { nullptr, nullptr, nullptr, nullptr, nullptr };
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarned);
    st.info = st.png ? png_create_info_struct(st.png) : nullptr;
    int ok = st.info && DecodePng(&st, src, out);
    png_destroy_read_struct(&st.png, st.info ? &st.info : nullptr, nullptr);
    free(st.rows);
    free(st.rgba);
    if (ok)
        out->block = st.dib;
    else
        FreePtr(&st.dib), out->transparent = CLR_INVALID;
    return ok;
}

int PngDecode(const uint8_t* data, size_t size, DecodedPicture* out)
{
    PngSource src = { data, nullptr, size, 0, 8, { 0 } };
    return DecodePngFrom(&src, out);
}

// Streams the file through a buffered FILE instead of mapping it whole. The handle stays the
// caller's; its position is where the PNG starts.
int PngDecodeFile(HANDLE file, DecodedPicture* out)
{
    out->block = nullptr;
    out->isAnimation = false;
    out->transparent = CLR_INVALID;
    LARGE_INTEGER length, at, zero;
    zero.QuadPart = 0;
    if (!GetFileSizeEx(file, &length) || !SetFilePointerEx(file, zero, &at, FILE_CURRENT) ||
        at.QuadPart > length.QuadPart || (unsigned long long)(length.QuadPart - at.QuadPart) > SIZE_MAX)
        return 0;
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
    PngSource src = { nullptr, f, (size_t)(length.QuadPart - at.QuadPart), 0, 8, { 0 } };
    int ok = DecodePngFrom(&src, out);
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
