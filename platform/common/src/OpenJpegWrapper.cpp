// OpenJPEG behind the codec interface: JPEG 2000 codestreams and JP2 files, decoded at a
// reduced resolution for a size hint; encoding writes a codestream.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "PictureCodecs.h"
#include "PictureLimits.h"
#include <stdlib.h>
#include <string.h>
#include <openjpeg.h>

namespace {

// A file image in memory, a file read through its handle, or (out set) the encoder's output.
struct J2kStream {
    const uint8_t* data;
    size_t size;
    // OpenJPEG's own position in the stream, moved by the read, write, skip and seek callbacks.
    // ReadAt takes a separate position and leaves this one alone.
    size_t pos;
    ByteBuffer* out;
    HANDLE file;    // set: read from here instead of data
    size_t filePos; // where the handle's pointer is
};

// Up to n bytes at pos; how many were read.
size_t ReadAt(J2kStream* s, size_t pos, void* buffer, size_t n)
{
    if (pos >= s->size)
        return 0;
    if (n > s->size - pos)
        n = s->size - pos;
    if (!s->file) {
        memcpy(buffer, s->data + pos, n);
        return n;
    }
    // Reads that follow one another need no seek; the handle is moved only when its pointer is
    // elsewhere, for instance after the header checks.
    if (pos != s->filePos) {
        LARGE_INTEGER to;
        to.QuadPart = (LONGLONG)pos;
        if (!SetFilePointerEx(s->file, to, nullptr, FILE_BEGIN))
            return 0;
        s->filePos = pos;
    }
    size_t done = 0;
    while (done < n) {
        // ReadFile counts in 32 bits, so a request above 1 GB is split into several reads.
        DWORD want = n - done > 0x40000000 ? 0x40000000 : (DWORD)(n - done), got = 0;
        if (!ReadFile(s->file, (uint8_t*)buffer + done, want, &got, nullptr) || !got)
            break;
        done += got;
    }
    // Advances by what really arrived, so that filePos keeps matching the handle after a short
    // read.
    s->filePos += done;
    return done;
}

OPJ_SIZE_T ReadStream(void* buffer, OPJ_SIZE_T n, void* user)
{
    J2kStream* s = (J2kStream*)user;
    // OpenJPEG takes -1 as the end of the data; a 0 would make it ask again without end.
    if (s->pos >= s->size)
        return (OPJ_SIZE_T)-1;
    size_t k = ReadAt(s, s->pos, buffer, n);
    if (!k)
        return (OPJ_SIZE_T)-1;
    s->pos += k;
    return k;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T n, void* user)
{
    J2kStream* s = (J2kStream*)user;
    size_t end = s->out ? s->out->size : s->size;
    // A backward skip beyond the start is refused and leaves pos as it was.
    if (n < 0) {
        if ((size_t)-n > s->pos)
            return -1;
        s->pos -= (size_t)-n;
        return n;
    }
    // Input stops at its end and reports the shorter distance: at 90 of 100, a skip of 20 returns
    // 10. Output may be skipped beyond its present end.
    if (!s->out && (size_t)n > end - s->pos) {
        OPJ_OFF_T moved = (OPJ_OFF_T)(end - s->pos);
        s->pos = end;
        return moved;
    }
    s->pos += (size_t)n;
    return n;
}

OPJ_BOOL SeekStream(OPJ_OFF_T pos, void* user)
{
    J2kStream* s = (J2kStream*)user;
    size_t end = s->out ? s->out->size : s->size;
    if (pos < 0 || (!s->out && (size_t)pos > end))
        return OPJ_FALSE;
    s->pos = (size_t)pos;
    return OPJ_TRUE;
}

OPJ_SIZE_T WriteStream(void* buffer, OPJ_SIZE_T n, void* user)
{
    J2kStream* s = (J2kStream*)user;
    // Writes at pos instead of appending, because a seek may have gone back into bytes already
    // written.
    if (!WriteBytesAt(s->out, s->pos, buffer, n))
        return (OPJ_SIZE_T)-1;
    s->pos += n;
    return n;
}

// Swallows OpenJPEG's messages; errors reach the callers through return values alone.
void Quiet(const char*, void*) {}

void QuietCodec(opj_codec_t* codec)
{
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
}

opj_stream_t* InputStream(J2kStream* s)
{
    // a file is read in small pieces, a file image in memory in OpenJPEG's usual ones
    opj_stream_t* stream =
        opj_stream_create(s->file ? kPictureReadChunk : OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    if (!stream)
        return nullptr;
    opj_stream_set_read_function(stream, ReadStream);
    opj_stream_set_skip_function(stream, SkipStream);
    opj_stream_set_seek_function(stream, SeekStream);
    // The null free function leaves s with the caller, who must keep it alive until the stream is
    // destroyed.
    opj_stream_set_user_data(stream, s, nullptr);
    // OpenJPEG cannot ask the callbacks for the length, and needs it to tell how many bytes are
    // left.
    opj_stream_set_user_data_length(stream, s->size);
    return stream;
}

bool IsJp2(const uint8_t* data, size_t size)
{
    return size >= 12 && memcmp(data, "\x00\x00\x00\x0CjP  \r\n\x87\n", 12) == 0;
}

bool IsJp2(J2kStream* s)
{
    uint8_t head[12];
    // ReadAt fills head before IsJp2 looks at it, and its count is the size, so a stream shorter
    // than 12 bytes is simply not JP2.
    return IsJp2(head, ReadAt(s, 0, head, sizeof(head)));
}

// The image and tile grid of the SIZ segment, checked before OpenJPEG sets up its tiles: a
// header may claim millions of tiles. Reads only the box headers and the segment.
bool SizeSegmentAllowed(J2kStream* s)
{
    const size_t size = s->size;
    // Exactly what is needed of the codestream's start: two markers (4 bytes), Lsiz and Rsiz (4),
    // eight 32-bit sizes (32) and the component count (2) make 42.
    uint8_t piece[42];
    size_t at = 0;
    if (IsJp2(s)) { // find the contiguous codestream box
        size_t start = 0;
        at = (size_t)-1;
        while (start <= size && size - start >= 8) {
            ByteReader r = MakeReader(piece, ReadAt(s, start, piece, 16));
            uint64_t length = Get32BE(r);
            uint32_t type = Get32BE(r);
            size_t header = 8;
            if (length == 1) {
                length = ((uint64_t)Get32BE(r) << 32) | Get32BE(r);
                header = 16;
            }
            if (r.failed)
                return false;
            // Tested before the length, since a codestream box that runs to the end of the file
            // may give its length as 0.
            if (type == 0x6A703263) { // jp2c
                at = start + header;
                break;
            }
            // A length below the header size would keep the loop in place or send it into the
            // header again; one beyond the rest of the data would lead outside it.
            if (length < header || length > size - start)
                return false;
            start += (size_t)length;
        }
        if (at == (size_t)-1)
            return false;
    }
    ByteReader r = MakeReader(piece, ReadAt(s, at, piece, sizeof(piece)));
    if (Get16BE(r) != 0xFF4F || Get16BE(r) != 0xFF51)
        return false;
    Skip(r, 4); // Lsiz, Rsiz
    // Declarators are evaluated from left to right, so these reads follow the segment: the far
    // edges come first, then the image offset.
    uint32_t x1 = Get32BE(r), y1 = Get32BE(r), x0 = Get32BE(r), y0 = Get32BE(r);
    uint32_t tw = Get32BE(r), th = Get32BE(r), tx0 = Get32BE(r), ty0 = Get32BE(r);
    uint32_t components = Get16BE(r);
    // With x1 > x0 and tx0 <= x0, the subtraction x1 - tx0 below cannot wrap; the same holds for
    // y. The tile sizes are divisors, so zero is refused.
    if (r.failed || x1 <= x0 || y1 <= y0 || !PictureSizeAllowed(x1 - x0, y1 - y0) || tw == 0 || th == 0 ||
        tx0 > x0 || ty0 > y0 || components < 1 || components > (uint32_t)kMaxPictureComponents)
        return false;
    // Rounds up, so a partial tile counts: 1000 columns in tiles of 256 give (1000 + 255) / 256 =
    // 4. The 64-bit sums cannot overflow.
    uint64_t across = ((uint64_t)x1 - tx0 + tw - 1) / tw, down = ((uint64_t)y1 - ty0 + th - 1) / th;
    return across * down <= 65536;
}

// Opens the codec and reads the main header; the caller destroys all three. Decoding uses up
// to two threads: each more costs about 2 MB of working set for little time.
bool OpenJ2k(J2kStream* s, bool threads, opj_codec_t** codec, opj_stream_t** stream, opj_image_t** image)
{
    *codec = nullptr, *stream = nullptr, *image = nullptr;
    if (!SizeSegmentAllowed(s))
        return false;
    // OpenJPEG must start at the first byte, box headers included.
    s->pos = 0;
    *codec = opj_create_decompress(IsJp2(s) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!*codec)
        return false;
    QuietCodec(*codec);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    // The order counts: handlers and parameters come before the header is read, and the threads
    // are set after the decoder's setup.
    if (!opj_setup_decoder(*codec, &params))
        return false;
    opj_decoder_set_strict_mode(*codec, OPJ_TRUE); // a truncated codestream is an error
    if (threads && opj_has_thread_support()) {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        int n = si.dwNumberOfProcessors > 2 ? 2 : (int)si.dwNumberOfProcessors;
        if (n > 1)
            opj_codec_set_threads(*codec, n);
    }
    *stream = InputStream(s);
    return *stream && opj_read_header(*stream, *codec, image) && *image;
}

// Takes nulls: OpenJ2k clears all three pointers before anything can fail, so callers close in the
// same way after success and after failure.
void CloseJ2k(opj_codec_t* codec, opj_stream_t* stream, opj_image_t* image)
{
    if (image)
        opj_image_destroy(image);
    if (stream)
        opj_stream_destroy(stream);
    if (codec)
        opj_destroy_codec(codec);
}

inline int Sample(const opj_image_comp_t& c, int x, int y, int w0, int h0)
{
    // A subsampled component is stretched to the output's size by nearest sample: with c.w = 50
    // and w0 = 100, x = 75 reads column 37.
    int cx = c.w == (OPJ_UINT32)w0 ? x : (int)((long long)x * c.w / w0);
    int cy = c.h == (OPJ_UINT32)h0 ? y : (int)((long long)y * c.h / h0);
    int v = c.data[(size_t)cy * c.w + cx];
    // Moves signed samples up to start at zero: 8-bit values from -128 to 127 become 0 to 255.
    // DecodeJ2k admits 1 to 16 bits, which keeps this shift valid.
    if (c.sgnd)
        v += 1 << (c.prec - 1);
    // Scales to 8 bits: 12-bit 4095 >> 4 is 255, and 4-bit 15 * 255 / 15 is 255 as well.
    if (c.prec > 8)
        v >>= c.prec - 8;
    else if (c.prec < 8)
        v = v * 255 / ((1 << c.prec) - 1);
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

inline uint8_t Clamp(int v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline int CeilDivPow2(long long a, int b)
{
    // Rounds up as JPEG 2000 does for reduced sizes: 1001 with b = 2 gives (1001 + 3) >> 2 = 251.
    return (int)((a + (1LL << b) - 1) >> b);
}

const int kTileSide = kJ2kTileSide; // our files are tiled, so a full decode works one tile at a time

// Plain 8-bit grey or RGB codestreams of several tiles decode tile by tile straight into the DIB,
// without OpenJPEG's 32-bit planes of the whole picture.
bool CanDecodeByTiles(opj_codec_t* codec, const opj_image_t* image, bool jp2)
{
    // A JP2 may hold a palette or channel order that opj_decode applies to the whole image, and
    // sYCC needs a conversion; DecodeByTiles does neither.
    if (jp2 || (image->numcomps != 1 && image->numcomps != 3) || image->color_space == OPJ_CLRSPC_SYCC)
        return false;
    for (OPJ_UINT32 i = 0; i < image->numcomps; i++) {
        const opj_image_comp_t& c = image->comps[i];
        // DecodeByTiles copies samples as they come, so each must be one unsigned byte, with
        // planes of the full size.
        if (c.dx != 1 || c.dy != 1 || c.prec != 8 || c.sgnd)
            return false;
    }
    opj_codestream_info_v2_t* info = opj_get_cstr_info(codec);
    bool tiles = info && info->tw * info->th > 1;
    opj_destroy_cstr_info(&info);
    return tiles;
}

void* DecodeByTiles(opj_codec_t* codec, opj_stream_t* stream, const opj_image_t* image, int reduce)
{
    // Edges are reduced first and subtracted afterwards. From 1 to 4 halved gives 2 - 1 = 1
    // column, where halving the width of 3 would give 2.
    const int ox0 = CeilDivPow2(image->x0, reduce), oy0 = CeilDivPow2(image->y0, reduce);
    const int w = CeilDivPow2(image->x1, reduce) - ox0, h = CeilDivPow2(image->y1, reduce) - oy0;
    void* dib = NewPictureDib(w, h);
    if (!dib)
        return nullptr;
    PixelView v = DibView(dib);
    const OPJ_UINT32 comps = image->numcomps;
    uint8_t* tile = nullptr;
    OPJ_UINT32 capacity = 0;
    bool ok = true;
    for (;;) {
        OPJ_UINT32 index = 0, bytes = 0, n = 0;
        OPJ_INT32 tx0, ty0, tx1, ty1;
        OPJ_BOOL more = OPJ_FALSE;
        if (!opj_read_tile_header(codec, stream, &index, &bytes, &tx0, &ty0, &tx1, &ty1, &n, &more)) {
            ok = false;
            break;
        }
        // No tile is left; this is the loop's one successful way out.
        if (!more)
            break;
        const int rx0 = CeilDivPow2(tx0, reduce), ry0 = CeilDivPow2(ty0, reduce);
        const int tw = CeilDivPow2(tx1, reduce) - rx0, th = CeilDivPow2(ty1, reduce) - ry0;
        // The reduced tile must lie wholly inside the DIB and hold one byte per sample, or the
        // copy below would run out of one of the two buffers.
        if (n != comps || tw <= 0 || th <= 0 || rx0 < ox0 || ry0 < oy0 || rx0 - ox0 + tw > w ||
            ry0 - oy0 + th > h || (size_t)tw * th * comps != bytes) {
            ok = false;
            break;
        }
        if (bytes > capacity) {
            // On failure realloc leaves the old buffer alone, and the free after the loop still
            // releases it.
            uint8_t* grown = (uint8_t*)realloc(tile, bytes);
            if (!grown) {
                ok = false;
                break;
            }
            tile = grown, capacity = bytes;
        }
        if (!opj_decode_tile_data(codec, index, tile, bytes, stream)) {
            ok = false;
            break;
        }
        const size_t plane = (size_t)tw * th;
        for (int y = 0; y < th; y++) {
            uint8_t* d = PixelAt(v, rx0 - ox0, ry0 - oy0 + y);
            // The decoded tile holds whole planes one after another: in a 512 x 512 tile green
            // starts at 262144 and blue at 524288. For grey all three pointers read the same
            // plane.
            const uint8_t* r = tile + (size_t)y * tw;
            const uint8_t* g = comps == 3 ? r + plane : r;
            const uint8_t* b = comps == 3 ? r + 2 * plane : r;
            for (int x = 0; x < tw; x++, d += 3)
                d[0] = b[x], d[1] = g[x], d[2] = r[x];
        }
    }
    free(tile);
    if (ok)
        ok = opj_end_decompress(codec, stream) != 0;
    // An unfinished picture is not handed out; FreePtr also sets dib to null, which becomes the
    // result.
    if (!ok)
        FreePtr(&dib);
    return dib;
}

} // namespace

int J2kReadFacts(const uint8_t* data, size_t size, PictureFacts* facts)
{
    J2kStream s = { data, size, 0, nullptr, nullptr, 0 };
    opj_codec_t* codec;
    opj_stream_t* stream;
    opj_image_t* image;
    int ok = 0;
    // The main header is enough, so no tile is decoded and no threads are asked for. On failure
    // facts stays untouched.
    if (OpenJ2k(&s, false, &codec, &stream, &image) && image->numcomps > 0) {
        facts->width = (int)(image->x1 - image->x0);
        facts->height = (int)(image->y1 - image->y0);
        // Sums the precision of up to four components: three of 8 bits give 24.
        facts->bitCount = 0;
        for (OPJ_UINT32 i = 0; i < image->numcomps && i < 4; i++)
            facts->bitCount += (int)image->comps[i].prec;
        facts->compression = "Wavelet";
        ok = 1;
    }
    CloseJ2k(codec, stream, image);
    return ok;
}

namespace {

void* DecodeJ2k(J2kStream* s, int hintWidth, int hintHeight, const RECT* area = nullptr)
{
    opj_codec_t* codec;
    opj_stream_t* stream;
    opj_image_t* image;
    void* dib = nullptr;
    const bool jp2 = IsJp2(s);
    if (!OpenJ2k(s, true, &codec, &stream, &image)) {
        CloseJ2k(codec, stream, image);
        return nullptr;
    }
    int w = (int)(image->x1 - image->x0), h = (int)(image->y1 - image->y0), reduceBy = 0;
    bool usable = image->numcomps >= 1 && image->numcomps <= (OPJ_UINT32)kMaxPictureComponents &&
                  PictureSizeAllowed(w, h);
    // Sample shifts by amounts taken from prec, so values outside 1 to 16 must be stopped here.
    for (OPJ_UINT32 i = 0; usable && i < image->numcomps; i++)
        usable = image->comps[i].prec >= 1 && image->comps[i].prec <= 16;
    if (usable && !area && hintWidth > 0 && hintHeight > 0) {
        int fitW, fitH, reduce = 0;
        FitIntoBox(w, h, hintWidth, hintHeight, &fitW, &fitH);
        opj_codestream_info_v2_t* info = opj_get_cstr_info(codec);
        // The resolution count includes the full size, so 6 resolutions allow 5 halvings. Without
        // tile information no reduction is made.
        int levels = info && info->m_default_tile_info.tccp_info
                         ? (int)info->m_default_tile_info.tccp_info[0].numresolutions - 1
                         : 0;
        opj_destroy_cstr_info(&info);
        // Goes on while the next halving still covers the fitted size. For 4000 x 3000 and a fit
        // of 500 x 375 it passes 2000, 1000 and 500 and stops before 250: reduce is 3, if there
        // are that many levels.
        while (reduce < levels && ((w + (2 << reduce) - 1) >> (reduce + 1)) >= fitW &&
               ((h + (2 << reduce) - 1) >> (reduce + 1)) >= fitH)
            reduce++;
        if (reduce)
            opj_set_decoded_resolution_factor(codec, (OPJ_UINT32)reduce);
        reduceBy = reduce;
    }
    // Can be set only once the header is read, and must be set before decoding.
    if (usable && area)
        usable = opj_set_decode_area(codec, image, area->left, area->top, area->right, area->bottom);
    // An area takes the other branch, where the decoded components give the DIB's size;
    // DecodeByTiles sizes it for the whole picture.
    if (usable && !area && CanDecodeByTiles(codec, image, jp2)) {
        dib = DecodeByTiles(codec, stream, image, reduceBy);
    } else if (usable && opj_decode(codec, stream, image) && opj_end_decompress(codec, stream)) {
        const opj_image_comp_t* c = image->comps;
        // The first component sets the output size; Sample stretches the others to it.
        int ow = (int)c[0].w, oh = (int)c[0].h;
        bool complete = true;
        // Sample reads each component's data and divides nothing by its size, but a missing or
        // empty plane would leave it no pixel to read.
        for (OPJ_UINT32 i = 0; i < image->numcomps; i++)
            complete = complete && c[i].data && c[i].w > 0 && c[i].h > 0;
        dib = complete ? NewPictureDib(ow, oh) : nullptr;
        if (dib) {
            PixelView v = DibView(dib);
            // One or two components show as grey from the first; beyond three, the extra ones are
            // ignored.
            bool colour = image->numcomps >= 3;
            bool ycc = colour && image->color_space == OPJ_CLRSPC_SYCC;
            for (int y = 0; y < oh; y++) {
                uint8_t* d = PixelRow(v, y);
                for (int x = 0; x < ow; x++, d += 3) {
                    int r = Sample(c[0], x, y, ow, oh), g = r, b = r;
                    if (colour) {
                        g = Sample(c[1], x, y, ow, oh);
                        b = Sample(c[2], x, y, ow, oh);
                        if (ycc) {
                            int yy = r, cb = g - 128, cr = b - 128;
                            // Factors are scaled by 65536, so 91881 is 1.402. With yy = 100, cb =
                            // 0 and cr = 50, r is 100 + 70 = 170 and g is 100 - 35 = 65. Results
                            // may leave 0 to 255, hence Clamp below.
                            r = yy + ((91881 * cr) >> 16);
                            g = yy - ((22554 * cb + 46802 * cr) >> 16);
                            b = yy + ((116130 * cb) >> 16);
                        }
                    }
                    d[0] = Clamp(b), d[1] = Clamp(g), d[2] = Clamp(r);
                }
            }
        }
    }
    CloseJ2k(codec, stream, image);
    return dib;
}

} // namespace

void* J2kDecodeArea(const uint8_t* data, size_t size, const RECT& area)
{
    J2kStream s = { data, size, 0, nullptr, nullptr, 0 };
    // Hints of 0 keep the full resolution, so the area is not reduced.
    return DecodeJ2k(&s, 0, 0, &area);
}

void* J2kDecode(const uint8_t* data, size_t size, int hintWidth, int hintHeight)
{
    J2kStream s = { data, size, 0, nullptr, nullptr, 0 };
    return DecodeJ2k(&s, hintWidth, hintHeight);
}

// Reads the file through its handle (OpenJPEG buffers it) instead of mapping it whole. The
// handle stays the caller's; size is the file's length.
void* J2kDecodeFile(HANDLE file, size_t size, int hintWidth, int hintHeight)
{
    LARGE_INTEGER here = {}, zero = {};
    // Moves nothing, only asks where the pointer is: ReadAt relies on filePos to decide whether to
    // seek. Afterwards the pointer stays where decoding left it.
    if (!SetFilePointerEx(file, zero, &here, FILE_CURRENT))
        return nullptr;
    J2kStream s = { nullptr, size, 0, nullptr, file, (size_t)here.QuadPart };
    return DecodeJ2k(&s, hintWidth, hintHeight);
}

// Code blocks are coded on up to eight threads; the codestream is the same as with one.
static void UseEncoderThreads(opj_codec_t* codec)
{
    if (!opj_has_thread_support())
        return;
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    int n = si.dwNumberOfProcessors > 8 ? 8 : (int)si.dwNumberOfProcessors;
    if (n > 1)
        opj_codec_set_threads(codec, n);
}

int J2kEncode(const void* dib, const J2kEncodeSettings& settings, ByteBuffer* out)
{
    void* temp = nullptr;
    void* full = Borrow24(dib, &temp);
    if (!full)
        return 0;
    PixelView v = DibView(full);
    opj_image_cmptparm_t parts[3];
    memset(parts, 0, sizeof(parts));
    for (int i = 0; i < 3; i++) {
        parts[i].dx = parts[i].dy = 1;
        parts[i].w = (OPJ_UINT32)v.width;
        parts[i].h = (OPJ_UINT32)v.height;
        parts[i].prec = 8;
        parts[i].sgnd = 0;
    }
    opj_image_t* image = opj_image_create(3, parts, OPJ_CLRSPC_SRGB);
    if (!image) {
        FreePtr(&temp);
        return 0;
    }
    image->x0 = image->y0 = 0;
    image->x1 = (OPJ_UINT32)v.width;
    image->y1 = (OPJ_UINT32)v.height;
    for (int y = 0; y < v.height; y++) {
        const uint8_t* s = PixelRow(v, y);
        size_t at = (size_t)y * v.width;
        for (int x = 0; x < v.width; x++, s += 3) {
            // DIB pixels are stored blue, green, red; the components go in as red, green, blue.
            image->comps[0].data[at + x] = s[2];
            image->comps[1].data[at + x] = s[1];
            image->comps[2].data[at + x] = s[0];
        }
    }
    // Not earlier, because v may point into this block. FreePtr accepts a temp that is still null.
    FreePtr(&temp);

    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.tcp_numlayers = 1;
    p.cp_disto_alloc = 1;
    p.irreversible = settings.lossless ? 0 : 1;
    // A rate of 0 sets no size limit, as lossless coding needs; a ratio of 10 aims at a tenth of
    // the raw size.
    p.tcp_rates[0] = settings.lossless || settings.ratio <= 1 ? 0 : settings.ratio;
    p.tcp_mct = settings.colourTransform ? 1 : 0;
    int smallest = v.width < v.height ? v.width : v.height, maxLevels = 0;
    // Counts how often the shorter side can be halved before it falls below 1: a side of 100 gives
    // 6, a side of 1 gives 0.
    while ((smallest >> (maxLevels + 1)) >= 1 && maxLevels < 32)
        maxLevels++;
    int levels = settings.levels < 0 ? 0 : settings.levels;
    // One more than the halvings, as the full size counts as a resolution too.
    p.numresolution = (levels < maxLevels ? levels : maxLevels) + 1;
    static const OPJ_PROG_ORDER orders[5] = { OPJ_LRCP, OPJ_RLCP, OPJ_RPCL, OPJ_PCRL, OPJ_CPRL };
    p.prog_order =
        settings.progression >= 0 && settings.progression < 5 ? orders[settings.progression] : OPJ_LRCP;
    // code blocks: powers of two from 4 to 64
    int cw = 4, ch = 4;
    // Takes the largest step that does not exceed the setting: 50 gives 32, and anything below 8
    // stays at 4.
    while (cw * 2 <= settings.codeBlockWidth && cw < 64)
        cw *= 2;
    while (ch * 2 <= settings.codeBlockHeight && ch < 64)
        ch *= 2;
    p.cblockw_init = cw;
    p.cblockh_init = ch;
    p.mode = settings.coderFlags & 0x3F;
    // Larger pictures are tiled, which later lets CanDecodeByTiles choose the path that needs less
    // memory.
    if (v.width > kTileSide || v.height > kTileSide) {
        p.tile_size_on = OPJ_TRUE;
        p.cp_tdx = p.cp_tdy = kTileSide;
        if (p.numresolution > 10) // a tile holds at most 2^9 per side
            p.numresolution = 10;
    }
    p.csty = (settings.sop ? 0x02 : 0) | (settings.eph ? 0x04 : 0);

    ByteBuffer result = {};
    // With out set, the skip and seek callbacks take their limits from the growing buffer instead
    // of size.
    J2kStream s = { nullptr, 0, 0, &result, nullptr, 0 };
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    bool ok = codec && stream;
    if (ok) {
        QuietCodec(codec);
        opj_stream_set_write_function(stream, WriteStream);
        opj_stream_set_skip_function(stream, SkipStream);
        opj_stream_set_seek_function(stream, SeekStream);
        opj_stream_set_user_data(stream, &s, nullptr);
        char guard[16];
        // The format has three bits for this, hence 0 to 7; a single digit also keeps the text at
        // 13 bytes, inside guard.
        wsprintfA(guard, "GUARD_BITS=%d", settings.guardBits < 0 ? 0 : settings.guardBits > 7 ? 7 : settings.guardBits);
        const char* extra[] = { guard, nullptr };
        // The extra option must follow the setup, which fills in the coding parameters that it
        // changes.
        ok = opj_setup_encoder(codec, &p, image) && opj_encoder_set_extra_options(codec, extra);
        if (ok && !settings.oneThread)
            UseEncoderThreads(codec);
        ok = ok && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
             opj_end_compress(codec, stream);
    }
    if (stream)
        opj_stream_destroy(stream);
    if (codec)
        opj_destroy_codec(codec);
    opj_image_destroy(image);
    // The buffer's own failed flag is checked too, so a codestream with a failed write is not
    // returned.
    if (!ok || result.failed) {
        FreeBuffer(&result);
        return 0;
    }
    // The caller's buffer is replaced only now, so a failed encode leaves its old contents alone.
    // On success result's memory passes to out.
    FreeBuffer(out);
    *out = result;
    return 1;
}
