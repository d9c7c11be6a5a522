// libtiff behind the codec interface: every TIFF kind libtiff reads (through its RGBA
// interface, a band of rows at a time), pages of multi-page files, the TIFF tags of the image
// information, and plain RGB LZW files out.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "PictureCodecs.h"
#include "PictureLimits.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tiffio.h>

namespace {

// Runs libtiff over memory instead of files, for reading facts, pixels, shot time and tags out of
// TIFF data and for writing a DIB as TIFF. A TiffMemory carries the position that the client
// callbacks share; reading uses data and size, writing uses out. Each public function keeps one on
// its stack, so the TIFF handle must be closed before that function returns. Tags always come from
// libtiff's current directory, so any call that moves to another directory has to follow the reads
// that need the old one.
struct TiffMemory {
    const uint8_t* data;
    size_t size;
    size_t pos;
    ByteBuffer* out;
};

// Gives a short count at the end of the data instead of failing: with 100 bytes, position 90 and a
// request for 32, it copies 10, and the next call returns 0.
tmsize_t ReadTiff(thandle_t h, void* buf, tmsize_t n)
{
    TiffMemory* m = (TiffMemory*)h;
    if (n <= 0 || m->pos >= m->size)
        return 0;
    size_t k = (size_t)n < m->size - m->pos ? (size_t)n : m->size - m->pos;
    memcpy(buf, m->data + m->pos, k);
    m->pos += k;
    return (tmsize_t)k;
}

// Writes at the current position, not at the end, because libtiff seeks back to patch offsets it
// wrote earlier. Without an output buffer, as when reading, it fails, and the position moves only
// after a successful write.
tmsize_t WriteTiff(thandle_t h, void* buf, tmsize_t n)
{
    TiffMemory* m = (TiffMemory*)h;
    if (!m->out || n < 0 || !WriteBytesAt(m->out, m->pos, buf, (size_t)n))
        return -1;
    m->pos += (size_t)n;
    return n;
}

// The offset type is unsigned, so it passes through int64_t to let a backward move work: -8 from
// the end of 100 bytes gives 92. A reader may stand at the end but not beyond it, while a writer
// may go past the end. A refused seek leaves the position alone.
toff_t SeekTiff(thandle_t h, toff_t off, int whence)
{
    TiffMemory* m = (TiffMemory*)h;
    size_t end = m->out ? m->out->size : m->size;
    long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (long long)m->pos : (long long)end;
    long long pos = base + (long long)(int64_t)off;
    if (pos < 0 || (!m->out && (unsigned long long)pos > m->size))
        return (toff_t)-1;
    m->pos = (size_t)pos;
    return (toff_t)pos;
}

// Nothing to release: the input bytes and the output buffer belong to the caller and outlive the
// TIFF handle.
int CloseTiff(thandle_t)
{
    return 0;
}
// While writing, the size is that of the output so far and grows with it.
toff_t SizeTiff(thandle_t h)
{
    TiffMemory* m = (TiffMemory*)h;
    return m->out ? m->out->size : m->size;
}
// Returning 0 says that no mapping is available, so libtiff gets its bytes through ReadTiff.
int MapTiff(thandle_t, void**, toff_t*)
{
    return 0;
}
void UnmapTiff(thandle_t, void*, toff_t) {}

// The nonzero result tells libtiff that the message is dealt with, so its global handlers stay
// silent too.
int QuietTiff(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// Shared by reading and writing; null when the options or the TIFF itself can't be made. The
// handlers are set per handle, leaving the process-wide ones untouched.
TIFF* OpenTiff(TiffMemory* m, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    // Caps any single allocation inside libtiff, so a damaged tag with a huge count fails instead
    // of claiming the memory.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, (tmsize_t)kMaxAnimationBytes);
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietTiff, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietTiff, nullptr);
    TIFF* tif = TIFFClientOpenExt("picture", mode, (thandle_t)m, ReadTiff, WriteTiff, SeekTiff, CloseTiff,
                                  SizeTiff, MapTiff, UnmapTiff, options);
    // The open call has taken its settings from the options by now, so they are freed whether or
    // not it succeeded.
    TIFFOpenOptionsFree(options);
    return tif;
}

TIFF* OpenForReading(const uint8_t* data, size_t size, TiffMemory* m)
{
    m->data = data, m->size = size, m->pos = 0, m->out = nullptr;
    // The "m" turns off memory mapping, in line with MapTiff.
    return OpenTiff(m, "rm");
}

int PageCount(TIFF* tif)
{
    // Opening has already read the first directory, hence the start at 1. The count stops at the
    // limit, at the last page or at a directory that can't be read, and leaves the handle on a
    // later page than it began.
    int pages = 1;
    while (pages < kMaxTiffPages && TIFFReadDirectory(tif))
        pages++;
    return pages;
}

// Returns string literals, so the name stays valid after the TIFF is closed. Both Deflate codes
// share one name.
const char* CompressionName(uint16_t c)
{
    switch (c) {
    case COMPRESSION_NONE: return "None";
    case COMPRESSION_CCITTRLE: return "CCITT modified Huffman";
    case COMPRESSION_CCITTFAX3: return "CCITT Group 3";
    case COMPRESSION_CCITTFAX4: return "CCITT Group 4";
    case COMPRESSION_LZW: return "LZW";
    case COMPRESSION_OJPEG: return "JPEG (old style)";
    case COMPRESSION_JPEG: return "JPEG";
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return "Deflate";
    case COMPRESSION_PACKBITS: return "PackBits";
    default: return "Other";
    }
}

// libtiff's RGBA pixels are premultiplied, for associated and unassociated alpha alike (it
// multiplies the latter itself), so over white a sample is value + (255 - alpha). One
// exception: 8-bit grey with unassociated alpha in one plane comes back as stored.
bool RgbaPremultiplied(const TIFFRGBAImage& img)
{
    bool grey = img.photometric == PHOTOMETRIC_MINISBLACK || img.photometric == PHOTOMETRIC_MINISWHITE;
    // Two samples per pixel here means grey plus alpha; all the conditions must hold together for
    // the samples to count as not premultiplied.
    return !(img.alpha == EXTRASAMPLE_UNASSALPHA && grey && img.bitspersample == 8 &&
             img.samplesperpixel == 2 && img.isContig);
}

inline uint8_t OverWhite(uint32_t v, uint32_t a, bool premultiplied)
{
    // Blends with white and rounds to nearest. Value 100 at alpha 128 gives (12800 + 32385 + 127)
    // / 255 = 177; the same sample premultiplied is about 50, and 50 + 127 is 177 as well.
    if (!premultiplied)
        return (uint8_t)((v * a + 255 * (255 - a) + 127) / 255);
    v += 255 - a;
    return (uint8_t)(v > 255 ? 255 : v); // an associated sample above its alpha is out of range
}

// The format must hold exactly one conversion for a double.
void Format(char* out, size_t n, const char* fmt, double a)
{
    snprintf(out, n, fmt, a);
}

} // namespace

int TiffReadFacts(const uint8_t* data, size_t size, PictureFacts* facts)
{
    TiffMemory m;
    TIFF* tif = OpenForReading(data, size, &m);
    if (!tif)
        return 0;
    uint32_t w = 0, h = 0;
    // These starting values match the TIFF defaults for absent tags.
    uint16_t bits = 1, samples = 1, compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    facts->width = (int)(w > 0x7FFFFFFF ? 0 : w);
    facts->height = (int)(h > 0x7FFFFFFF ? 0 : h);
    // Bits of a whole pixel: three samples of 8 bits give 24.
    facts->bitCount = bits * samples;
    facts->compression = CompressionName(compression);
    // Counting moves the handle off the first page, so it comes after all the tag reads.
    facts->pageCount = PageCount(tif);
    TIFFClose(tif);
    return w > 0 && h > 0;
}

// Page numbers start at 0. Returns a new DIB that the caller owns, or null on any failure.
void* TiffDecode(const uint8_t* data, size_t size, int page)
{
    TiffMemory m;
    TIFF* tif = OpenForReading(data, size, &m);
    if (!tif)
        return nullptr;
    void* dib = nullptr;
    uint32_t* band = nullptr;
    char message[1024];
    TIFFRGBAImage img;
    // Remembers that the RGBA state was set up, since only then may it be torn down at the end.
    bool begun = false;
    uint32_t w = 0, h = 0, rowsPerBand = 0;
    // The order matters: the page is selected before its size is read, and the size is checked
    // against the limits before any pixel memory is asked for. The 0 given to the Begin call lets
    // decoding go on past damaged data.
    bool ok = page >= 0 && page < kMaxTiffPages && TIFFSetDirectory(tif, (tdir_t)page) &&
              TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) &&
              PictureSizeAllowed(w, h) && TIFFRGBAImageOK(tif, message) &&
              (begun = TIFFRGBAImageBegin(&img, tif, 0, message) != 0);
    if (ok) {
        // Must follow the Begin call, which sets a bottom-left origin; top-left makes row 0 of the
        // band the top row of the DIB.
        img.req_orientation = ORIENTATION_TOPLEFT;
        // bands of whole strips or tiles, about 4 MB, so no strip is decoded twice
        uint32_t unit = 0;
        if (TIFFIsTiled(tif))
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
        else
            TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
        // An absent rows-per-strip tag defaults to a huge value meaning one strip for the whole
        // picture, which becomes the height here.
        if (unit == 0 || unit > h)
            unit = h;
        rowsPerBand = unit;
        // Width 1000, strips of 16 rows and height 3000 give 65 strips, or 1040 rows, as a 66th
        // would pass 4 MB. A single strip larger than that is still taken whole.
        while (rowsPerBand < h && (size_t)(rowsPerBand + unit) * w * 4 <= 4u * 1024 * 1024)
            rowsPerBand += unit;
        // The last added unit can overshoot: height 100 with units of 64 reaches 128 and is cut to
        // 100.
        if (rowsPerBand > h)
            rowsPerBand = h;
        band = (uint32_t*)malloc((size_t)w * rowsPerBand * 4);
        dib = band ? NewPictureDib((int)w, (int)h) : nullptr;
        ok = dib != nullptr;
    }
    if (ok) {
        PixelView v = DibView(dib);
        const bool premultiplied = RgbaPremultiplied(img);
        for (uint32_t row = 0; row < h && ok; row += rowsPerBand) {
            // The last band may hold fewer rows than the others.
            uint32_t n = h - row < rowsPerBand ? h - row : rowsPerBand;
            // Every band starts on a strip or tile boundary because rowsPerBand is a multiple of
            // the unit unless it covers the whole height.
            img.row_offset = (int)row;
            img.col_offset = 0;
            ok = TIFFRGBAImageGet(&img, band, w, n) != 0;
            for (uint32_t i = 0; i < n && ok; i++) {
                const uint32_t* s = band + (size_t)i * w;
                uint8_t* d = PixelRow(v, (int)(row + i));
                for (uint32_t x = 0; x < w; x++, d += 3) {
                    uint32_t px = s[x], a = TIFFGetA(px);
                    // The DIB stores blue, green, red, and alpha is gone once the pixel is
                    // blended.
                    d[0] = OverWhite(TIFFGetB(px), a, premultiplied);
                    d[1] = OverWhite(TIFFGetG(px), a, premultiplied);
                    d[2] = OverWhite(TIFFGetR(px), a, premultiplied);
                }
            }
        }
    }
    // The RGBA state refers to the handle, so it ends before the handle is closed.
    if (begun)
        TIFFRGBAImageEnd(&img);
    TIFFClose(tif);
    free(band);
    // A failure in a later band also drops the DIB, so no half-filled picture is returned.
    if (!ok)
        FreePtr(&dib);
    return dib;
}

int TiffEncode(const void* dib, ByteBuffer* out)
{
    void* temp = nullptr;
    // The pixels are read through full, so temp is freed only after the last row is written.
    void* full = Borrow24(dib, &temp);
    if (!full)
        return 0;
    PixelView v = DibView(full);
    TiffMemory m = { nullptr, 0, 0, out };
    TIFF* tif = OpenTiff(&m, "w");
    uint8_t* row = (uint8_t*)malloc((size_t)v.width * 3);
    bool ok = tif && row;
    if (ok) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)v.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)v.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // The predictor tag belongs to the LZW codec and is known only once the compression is
        // set.
        TIFFSetField(tif, TIFFTAG_PREDICTOR, 2);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        // The strip size is worked out from the width, depth, samples and layout, so those tags
        // have to be set first.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
        for (int y = 0; y < v.height && ok; y++) {
            const uint8_t* s = PixelRow(v, y);
            for (int x = 0; x < v.width; x++)
                row[3 * x] = s[3 * x + 2], row[3 * x + 1] = s[3 * x + 1], row[3 * x + 2] = s[3 * x];
            ok = TIFFWriteScanline(tif, row, (uint32_t)y, 0) == 1;
        }
    }
    if (tif) {
        // The directory is written even after a failed row, and the order of the test keeps that
        // earlier failure.
        ok = TIFFWriteDirectory(tif) && ok;
        TIFFClose(tif);
    }
    free(row);
    FreePtr(&temp);
    // The buffer's failure flag is read after closing, so writes made while closing count too.
    return ok && !out->failed ? 1 : 0;
}

// Looks only for a nonzero EXIF offset in the first page; the EXIF directory itself is not read.
bool TiffHasExif(const uint8_t* data, size_t size)
{
    TiffMemory m;
    TIFF* tif = OpenForReading(data, size, &m);
    if (!tif)
        return false;
    toff_t offset = 0;
    bool has = TIFFGetField(tif, TIFFTAG_EXIFIFD, &offset) && offset;
    TIFFClose(tif);
    return has;
}

// Prefers the EXIF original time, then the digitized time, then the first page's own DateTime tag.
int TiffShotTime(const uint8_t* data, size_t size, char stamp[15])
{
    TiffMemory m;
    TIFF* tif = OpenForReading(data, size, &m);
    if (!tif)
        return 0;
    int found = 0;
    char* text = nullptr;
    // Copied now because reading the EXIF directory replaces the current one and frees the strings
    // that belong to it.
    char dateTime[32] = "";
    if (TIFFGetField(tif, TIFFTAG_DATETIME, &text) && text)
        lstrcpynA(dateTime, text, sizeof(dateTime));
    toff_t offset = 0;
    if (TIFFGetField(tif, TIFFTAG_EXIFIFD, &offset) && offset && TIFFReadEXIFDirectory(tif, offset)) {
        text = nullptr;
        if ((TIFFGetField(tif, EXIFTAG_DATETIMEORIGINAL, &text) && text && StampFromExifText(text, stamp)) ||
            (TIFFGetField(tif, EXIFTAG_DATETIMEDIGITIZED, &text) && text && StampFromExifText(text, stamp)))
            found = 1;
    }
    if (!found && StampFromExifText(dateTime, stamp))
        found = 1;
    TIFFClose(tif);
    return found;
}

// Takes the tags of the first page. Entries whose tags are absent are left as they were, and the
// result is 1 even if no tag was found.
int TiffFillInfo(const uint8_t* data, size_t size, ImageInfoItem* table)
{
    TiffMemory m;
    TIFF* tif = OpenForReading(data, size, &m);
    if (!tif)
        return 0;
    char text[256];
    uint16_t u16 = 0;
    float f = 0, *fv = nullptr;
    char* s = nullptr;
    // Indexed by the tag value, so slot 0 is a filler and 6 gives "right top".
    static const char* orientations[9] = {
        "",         "top left",  "top right",    "bottom right", "bottom left",
        "left top", "right top", "right bottom", "left bottom"
    };
    if (TIFFGetField(tif, TIFFTAG_ORIENTATION, &u16) && u16 >= 1 && u16 <= 8)
        SetInfoValue(table, kInfoTiff + 0, orientations[u16]);
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &f))
        Format(text, sizeof(text), "%g", f), SetInfoValue(table, kInfoTiff + 1, text);
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &f))
        Format(text, sizeof(text), "%g", f), SetInfoValue(table, kInfoTiff + 2, text);
    if (TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &u16))
        SetInfoValue(table, kInfoTiff + 3,
                     u16 == RESUNIT_INCH         ? "inch"
                     : u16 == RESUNIT_CENTIMETER ? "cm"
                                                 : "none");
    // libtiff fills all three pointers for colour pictures but only the first for single-channel
    // ones, so only r is tested.
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (TIFFGetField(tif, TIFFTAG_TRANSFERFUNCTION, &r, &g, &b) && r)
        SetInfoValue(table, kInfoTiff + 4, "present");
    // The array belongs to libtiff and is valid only until the handle is closed; the tag fixes its
    // length, here two floats.
    if (TIFFGetField(tif, TIFFTAG_WHITEPOINT, &fv) && fv)
        snprintf(text, sizeof(text), "%g, %g", fv[0], fv[1]), SetInfoValue(table, kInfoTiff + 5, text);
    if (TIFFGetField(tif, TIFFTAG_PRIMARYCHROMATICITIES, &fv) && fv)
        snprintf(text, sizeof(text), "%g, %g, %g, %g, %g, %g", fv[0], fv[1], fv[2], fv[3], fv[4], fv[5]),
            SetInfoValue(table, kInfoTiff + 6, text);
    if (TIFFGetField(tif, TIFFTAG_YCBCRCOEFFICIENTS, &fv) && fv)
        snprintf(text, sizeof(text), "%g, %g, %g", fv[0], fv[1], fv[2]),
            SetInfoValue(table, kInfoTiff + 7, text);
    if (TIFFGetField(tif, TIFFTAG_REFERENCEBLACKWHITE, &fv) && fv)
        snprintf(text, sizeof(text), "%g, %g, %g, %g, %g, %g", fv[0], fv[1], fv[2], fv[3], fv[4], fv[5]),
            SetInfoValue(table, kInfoTiff + 8, text);
    // All of these are text tags that yield a char pointer, which lets one loop serve them; entry
    // is the offset from kInfoTiff.
    static const struct {
        uint32_t tag;
        int entry;
    } texts[] = { { TIFFTAG_DATETIME, 9 },  { TIFFTAG_IMAGEDESCRIPTION, 10 }, { TIFFTAG_MAKE, 11 },
                  { TIFFTAG_MODEL, 12 },    { TIFFTAG_SOFTWARE, 13 },         { TIFFTAG_ARTIST, 14 },
                  { TIFFTAG_COPYRIGHT, 15 } };
    for (const auto& t : texts)
        if (TIFFGetField(tif, t.tag, &s) && s)
            SetInfoValue(table, kInfoTiff + t.entry, s);
    TIFFClose(tif);
    return 1;
}
