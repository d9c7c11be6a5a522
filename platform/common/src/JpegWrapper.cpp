// libjpeg-turbo behind the codec interface: facts from the markers, decoding straight into a
// bottom-up DIB (scaled by the smallest n/8 that covers a size hint), encoding from any DIB.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "PictureCodecs.h"
#include "PictureLimits.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <jpeglib.h>
#include <jerror.h>

namespace {

// Errors jump back with GCC's builtin setjmp: no unwinding through the library's frames.
struct JpegError {
    // Must stay the first member: the library passes back a pointer to it, and the handlers cast
    // that to JpegError.
    jpeg_error_mgr pub;
    void* jump[5];
    // Set by OnJpegMessage when the data ends early; JpegDecode then discards the picture.
    bool truncated;
};

// The library requires that this handler never returns. It jumps to the setjmp point of JpegDecode
// or JpegEncode, which must therefore be set before the first library call.
void OnJpegError(j_common_ptr cinfo)
{
    JpegError* e = (JpegError*)cinfo->err;
    __builtin_longjmp(e->jump, 1);
}

void OnJpegMessage(j_common_ptr cinfo, int level)
{
    JpegError* e = (JpegError*)cinfo->err;
    if (level < 0) {
        e->pub.num_warnings++;
        // When the data runs out, the library only warns, supplies an end marker and carries on,
        // so this flag is what tells a cut file from a whole one.
        if (e->pub.msg_code == JWRN_JPEG_EOF)
            e->truncated = true;
    }
}

// Replaces the default handler, which prints to stderr.
void NoOutput(j_common_ptr) {}

void OnJpegProgress(j_common_ptr cinfo)
{
    // Each scan of a progressive file can cost a pass over the whole picture, so a small file with
    // very many scans could run for a long time. The error ends decoding through OnJpegError.
    if (cinfo->is_decompressor && ((j_decompress_ptr)cinfo)->input_scan_number > kMaxJpegScans)
        ERREXIT(cinfo, JERR_NOT_COMPILED);
}

void InitError(JpegError* e)
{
    memset(e, 0, sizeof(*e));
    // Fills in the default handlers, so it has to come before the three replacements below.
    jpeg_std_error(&e->pub);
    e->pub.error_exit = OnJpegError;
    e->pub.emit_message = OnJpegMessage;
    e->pub.output_message = NoOutput;
}

bool IsSofMarker(uint32_t m)
{
    // C4, C8 and CC lie inside the range but are no frame headers: Huffman tables, a reserved code
    // and arithmetic conditioning.
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the markers up to the first scan; false when the structure breaks first.
struct JpegMarkers {
    uint32_t sof;
    int width, height, components, precision;
    bool exif, jfif;
};

bool ScanMarkers(const uint8_t* data, size_t size, JpegMarkers* m)
{
    memset(m, 0, sizeof(*m));
    WalkJpegSegments(
        data, size, [&](uint32_t marker, const uint8_t* payload, size_t present, size_t claimed) {
            ByteReader r = MakeReader(payload, present);
            // The first frame header wins. Its fields are read in stored order, height before
            // width, because each read advances the reader.
            if (IsSofMarker(marker) && !m->sof) {
                m->sof = marker;
                m->precision = (int)Get8(r);
                m->height = (int)Get16BE(r);
                m->width = (int)Get16BE(r);
                m->components = (int)Get8(r);
            } else if (marker == 0xE1 && claimed >= 6 && present >= 6 &&
                       memcmp(payload, "Exif\0\0", 6) == 0) {
                m->exif = true;
            } else if (marker == 0xE0 && claimed >= 5 && present >= 5 && memcmp(payload, "JFIF\0", 5) == 0) {
                m->jfif = true;
            }
            return true;
        });
    return m->sof != 0;
}

// The smallest scale num/8 whose decoded size still covers the fitted size; 8 = full size.
int ScaleFor(int w, int h, int hintW, int hintH)
{
    if (hintW <= 0 || hintH <= 0)
        return 8;
    int fitW, fitH;
    FitIntoBox(w, h, hintW, hintH, &fitW, &fitH);
    // Sizes round up, as the library's scaled output does. For 4000 x 3000 fitted to 800 x 600,
    // 1/8 gives 500 columns and is too small; 2/8 gives 1000 x 750, so the result is 2.
    for (int num = 1; num < 8; num++)
        if (((long long)w * num + 7) / 8 >= fitW && ((long long)h * num + 7) / 8 >= fitH)
            return num;
    return 8;
}

// Adobe CMYK (stored inverted) to B,G,R.
void CmykRowToBgr(const uint8_t* src, uint8_t* dst, int w, bool inverted)
{
    for (int x = 0; x < w; x++) {
        int c = src[4 * x], m = src[4 * x + 1], y = src[4 * x + 2], k = src[4 * x + 3];
        // From here on 255 means no ink, so plain CMYK is turned round first and both kinds share
        // the formula below.
        if (!inverted)
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        // Scales the colour by black with rounding: 200 and 128 give (25600 + 127) / 255 = 100.
        // Cyan controls red, which is the third byte of a DIB pixel.
        dst[3 * x + 2] = (uint8_t)((c * k + 127) / 255);
        dst[3 * x + 1] = (uint8_t)((m * k + 127) / 255);
        dst[3 * x] = (uint8_t)((y * k + 127) / 255);
    }
}

} // namespace

int JpegMarkerFormat(const uint8_t* data, size_t size)
{
    JpegMarkers m;
    // Without a frame header the data still counts as plain JPEG here, while JpegReadFacts fails
    // on it.
    if (!ScanMarkers(data, size, &m))
        return IMAGE_FORMAT_JPEG;
    // These are the lossless frame types. They are tested before Exif, so a lossless file with
    // Exif data is reported as lossless.
    if (m.sof == 0xC3 || m.sof == 0xC7 || m.sof == 0xCB || m.sof == 0xCF)
        return IMAGE_FORMAT_LOSSLESSJPEG;
    return m.exif ? IMAGE_FORMAT_EXIFJPEG : IMAGE_FORMAT_JPEG;
}

int JpegReadFacts(const uint8_t* data, size_t size, PictureFacts* facts)
{
    JpegMarkers m;
    if (!ScanMarkers(data, size, &m))
        return 0;
    facts->width = m.width;
    facts->height = m.height;
    // Three components of 8 bits give 24; with 12-bit samples each counts as 16, giving 48.
    facts->bitCount = m.components * (m.precision > 8 ? 16 : 8);
    switch (m.sof) {
    case 0xC0: facts->compression = "Baseline DCT"; break;
    case 0xC1: facts->compression = "Extended DCT"; break;
    case 0xC2: facts->compression = "Progressive DCT"; break;
    case 0xC3: facts->compression = "Lossless"; break;
    default: facts->compression = "DCT (arithmetic or hierarchical)"; break;
    }
    return m.width > 0 && m.height > 0;
}

void* JpegDecode(const uint8_t* data, size_t size, int hintWidth, int hintHeight)
{
    // The length is passed on as unsigned long, which has 32 bits on Windows; a larger size would
    // be cut by the cast.
    if (size > 0xFFFFFFFFu)
        return nullptr;
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress;
    InitError(&err);
    progress.progress_monitor = OnJpegProgress;
    // Both pointers change after the setjmp and are read after a jump back. Without volatile the
    // cleanup could see old register values and leak the memory.
    void* volatile dib = nullptr;
    uint8_t* volatile temp = nullptr;
    cinfo.err = &err.pub;
    // Every library error and every ERREXIT below lands here, so anything allocated later must be
    // released in this branch too.
    if (__builtin_setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        void* d = dib;
        FreePtr(&d);
        free(temp);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    // Creating the decompressor clears the structure except for the error pointer, so the memory
    // limit and progress hook can only be set now.
    cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    // The size is checked from the header alone, before the decoder's working memory and the DIB
    // are allocated.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
        !PictureSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    cinfo.scale_num = ScaleFor(cinfo.image_width, cinfo.image_height, hintWidth, hintHeight);
    cinfo.scale_denom = 8;
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    bool inverted = cmyk && cinfo.saw_Adobe_marker;
    // The library turns YCCK into CMYK but not CMYK into RGB, so those rows go through
    // CmykRowToBgr. Others come out in DIB byte order and need no second copy.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    // The output size is the scaled one, which can be smaller than the size in the header.
    const int w = cinfo.output_width, h = cinfo.output_height;
    dib = NewPictureDib(w, h);
    if (!dib)
        ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
    if (cmyk) {
        temp = (uint8_t*)malloc((size_t)w * 4 * cinfo.rec_outbuf_height);
        if (!temp)
            ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
    }
    uint8_t* bits = DibBits(dib);
    const size_t stride = (size_t)DibStride(w, 24);
    while (cinfo.output_scanline < (JDIMENSION)h) {
        JSAMPROW rows[16];
        int n = cinfo.rec_outbuf_height < 16 ? cinfo.rec_outbuf_height : 16;
        int first = (int)cinfo.output_scanline;
        for (int i = 0; i < n; i++) {
            // Row pointers past the bottom are aimed at the last row, so they never point outside
            // the DIB.
            int y = first + i < h ? first + i : h - 1;
            // The DIB is stored bottom-up: with 100 rows, picture row 0 goes to stored row 99.
            rows[i] = cmyk ? temp + (size_t)w * 4 * i : bits + stride * (h - 1 - y);
        }
        int got = (int)jpeg_read_scanlines(&cinfo, rows, n);
        // A call that yields no rows would repeat this loop for ever.
        if (got <= 0)
            ERREXIT(&cinfo, JERR_INPUT_EMPTY);
        if (cmyk)
            for (int i = 0; i < got; i++)
                CmykRowToBgr(temp + (size_t)w * 4 * i, bits + stride * (h - 1 - (first + i)), w, inverted);
    }
    jpeg_finish_decompress(&cinfo);
    // Read only after finishing, because that call reads on to the end marker and may itself raise
    // the warning.
    bool truncated = err.truncated;
    jpeg_destroy_decompress(&cinfo);
    free(temp);
    void* result = dib;
    if (truncated)
        FreePtr(&result);
    return result;
}

namespace {

// Destination manager that appends to a ByteBuffer.
struct BufferDestination {
    // First member, so that the library's dest pointer can be cast back to BufferDestination.
    jpeg_destination_mgr pub;
    ByteBuffer* out;
    JOCTET chunk[16384];
};

void InitDestination(j_compress_ptr cinfo)
{
    BufferDestination* d = (BufferDestination*)cinfo->dest;
    d->pub.next_output_byte = d->chunk;
    d->pub.free_in_buffer = sizeof(d->chunk);
}

// Called when the chunk is full. The whole chunk is appended whatever free_in_buffer says, as the
// library does not keep that field up to date here.
boolean EmptyDestination(j_compress_ptr cinfo)
{
    BufferDestination* d = (BufferDestination*)cinfo->dest;
    if (!AppendBytes(d->out, d->chunk, sizeof(d->chunk)))
        ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    d->pub.next_output_byte = d->chunk;
    d->pub.free_in_buffer = sizeof(d->chunk);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    BufferDestination* d = (BufferDestination*)cinfo->dest;
    // Appends only the used part: with 16000 bytes free, the last 384.
    if (!AppendBytes(d->out, d->chunk, sizeof(d->chunk) - d->pub.free_in_buffer))
        ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
}

} // namespace

// A library error frees the output buffer, including anything it held before the call. The two
// early returns leave it alone.
int JpegEncode(const void* dib, int quality, const uint8_t* exif, size_t exifSize, ByteBuffer* out)
{
    void* tempDib = nullptr;
    // Only tempDib is released at the end; the caller's DIB is not freed here.
    void* full = Borrow24(dib, &tempDib);
    if (!full)
        return 0;
    PixelView v = DibView(full);
    jpeg_compress_struct cinfo;
    JpegError err;
    InitError(&err);
    BufferDestination* dest = (BufferDestination*)malloc(sizeof(BufferDestination));
    if (!dest) {
        FreePtr(&tempDib);
        return 0;
    }
    dest->pub.init_destination = InitDestination;
    dest->pub.empty_output_buffer = EmptyDestination;
    dest->pub.term_destination = TermDestination;
    dest->out = out;
    cinfo.err = &err.pub;
    // Unlike in JpegDecode, the pointers freed here are set before this point and not changed
    // afterwards, so they need no volatile.
    if (__builtin_setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(dest);
        FreePtr(&tempDib);
        FreeBuffer(out);
        return 0;
    }
    jpeg_create_compress(&cinfo);
    cinfo.dest = &dest->pub;
    cinfo.image_width = v.width;
    cinfo.image_height = v.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    // Needs the input colour space already set, and resets the other parameters, so quality and
    // the JFIF switch must follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    // Exif wants its segment directly after the start marker, where the JFIF header would
    // otherwise go.
    if (exif)
        cinfo.write_JFIF_header = FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    // The 16-bit segment length counts its own two bytes, which leaves 65533 for data. The marker
    // must be written after the start call and before the first row.
    if (exif && exifSize <= 65533)
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, (unsigned int)exifSize);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = PixelRow(v, (int)cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    free(dest);
    FreePtr(&tempDib);
    return out->failed ? 0 : 1;
}
