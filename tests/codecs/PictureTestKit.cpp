// Fixtures of the picture tests (see PictureTestKit.h).
#include "PictureTestKit.h"
#include "TestKit.h"
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

namespace pictest {

// Takes y from the top for both row orders: in a bottom-up picture of height 4, y = 0 is the
// fourth row in memory. It assumes 24 bits per pixel and doesn't check y. The result is writable
// even for a const picture, so that Pixel and SetPixel can share it.
static uint8_t* RowOf(const void* dib, int y)
{
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    int height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    int stride = ((h->biWidth * 24 + 31) / 32) * 4;
    // A colour table, if there is one, lies between the header and the pixels.
    uint8_t* bits = (uint8_t*)dib + h->biSize + h->biClrUsed * 4;
    return bits + (size_t)stride * (h->biHeight < 0 ? y : height - 1 - y);
}

int Width(const void* dib)
{
    return ((const BITMAPINFOHEADER*)dib)->biWidth;
}
int Height(const void* dib)
{
    int h = ((const BITMAPINFOHEADER*)dib)->biHeight;
    return h < 0 ? -h : h;
}

// The bytes are stored blue, green, red, so they are swapped here, and SetPixel swaps them back
// the same way.
COLORREF Pixel(const void* dib, int x, int y)
{
    const uint8_t* p = RowOf(dib, y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

void SetPixel(void* dib, int x, int y, COLORREF c)
{
    uint8_t* p = RowOf(dib, y) + 3 * x;
    p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
}

// The caller owns the picture and frees it. Kind 1 gives eight flat colours that fit a small
// palette; any other kind gives a gradient.
void* MakePattern(int w, int h, int kind)
{
    void* dib = CreateDib(w, h, 24, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            COLORREF c;
            if (kind == 1) {
                static const COLORREF flat[8] = { RGB(255, 0, 0),   RGB(0, 128, 0),  RGB(0, 0, 255),
                                                  RGB(255, 255, 0), RGB(20, 20, 20), RGB(250, 250, 250),
                                                  RGB(128, 0, 128), RGB(0, 200, 200) };
                // Blocks are 4 wide and 3 high: x = 5, y = 4 gives 1 + 1 * 3 = 4, the dark grey.
                c = flat[((x / 4) + (y / 3) * 3) % 8];
            } else {
                // Dividing by w - 1 makes the last column exactly 255; the tests for a width or
                // height of 1 avoid a division by zero.
                int r = w > 1 ? x * 255 / (w - 1) : 0, g = h > 1 ? y * 255 / (h - 1) : 0;
                int b = (x + y) * 255 / (w + h);
                // The block inverts red and fixes green, which puts sharp edges into an otherwise
                // smooth picture.
                if (x > w / 2 && y > h / 2) // a hard-edged block
                    r = 255 - r, g = 40;
                c = RGB(r, g, b);
            }
            SetPixel(dib, x, y, c);
        }
    return dib;
}

// A null picture or a size mismatch returns zero differences with sameSize false, so check
// sameSize before trusting max or mean.
Difference Compare(const void* a, const void* b)
{
    Difference d = { 0, 0.0, false };
    if (!a || !b || Width(a) != Width(b) || Height(a) != Height(b))
        return d;
    d.sameSize = true;
    long long sum = 0;
    for (int y = 0; y < Height(a); y++)
        for (int x = 0; x < Width(a); x++) {
            COLORREF p = Pixel(a, x, y), q = Pixel(b, x, y);
            int diffs[3] = { abs(GetRValue(p) - GetRValue(q)), abs(GetGValue(p) - GetGValue(q)),
                             abs(GetBValue(p) - GetBValue(q)) };
            for (int v : diffs) {
                sum += v;
                if (v > d.max)
                    d.max = v;
            }
        }
    // The mean is per channel, not per pixel: in a 2 x 1 picture, one channel off by 6 gives 6 / 6
    // = 1.
    d.mean = (double)sum / (3.0 * Width(a) * Height(a));
    return d;
}

// Worked out on the first call and kept for the life of the process. The name comes from the
// executable up to its first dot, so PictureFuzz.exe uses scratch_PictureFuzz and programs with
// different names don't share files.
std::string Folder()
{
    static std::string folder;
    if (folder.empty()) {
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        std::string name = exe;
        name = name.substr(name.find_last_of('\\') + 1);
        folder = testkit::ScratchFolder("scratch_" + name.substr(0, name.find('.')));
    }
    return folder;
}

std::string PathOf(const std::string& name)
{
    return Folder() + "\\" + name;
}
std::string ReadBytes(const std::string& path)
{
    return testkit::ReadFileBytes(path);
}
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    return testkit::WriteFileBytes(path, bytes);
}

// Writes the low byte first and drops everything above 16 bits without notice.
static void Put16(std::string& s, int v)
{
    s += (char)(v & 255);
    s += (char)((v >> 8) & 255);
}

static void Put32(std::string& s, uint32_t v)
{
    Put16(s, (int)(v & 0xFFFF));
    Put16(s, (int)(v >> 16));
}

// LZW without compression: a clear code often enough that the code size never grows.
static std::string GifPixels(const std::vector<uint8_t>& indices, int minCodeSize)
{
    std::string out;
    out += (char)minCodeSize;
    // For minCodeSize 2, the clear code is 4, the end code 5 and every code is 3 bits wide.
    const int clear = 1 << minCodeSize, end = clear + 1, codeSize = minCodeSize + 1;
    std::string bytes;
    uint32_t acc = 0;
    int bits = 0;
    // Packs codes from the lowest bit up. At most 7 bits wait between calls, so even 9-bit codes
    // fit easily in the accumulator.
    auto put = [&](int code) {
        acc |= (uint32_t)code << bits;
        bits += codeSize;
        while (bits >= 8) {
            bytes += (char)(acc & 255);
            acc >>= 8;
            bits -= 8;
        }
    };
    // A decoder adds one table entry for each code after the first since a clear. With 3-bit codes
    // the entries start at 6, and a run of 2 adds just one, so the next free is 7 and the width
    // stays 3. A minCodeSize of 1 would make run 0 and the modulo below divide by zero.
    const int run = clear - 2;
    for (size_t i = 0; i < indices.size(); i++) {
        if (i % run == 0)
            put(clear);
        put(indices[i]);
    }
    put(end);
    // The last bits are sent as a byte padded with zeros; without this the end code could be cut
    // off.
    if (bits)
        bytes += (char)(acc & 255);
    // Data goes out in sub-blocks of at most 255 bytes, each behind its length byte. The zero byte
    // after the loop ends the list.
    for (size_t i = 0; i < bytes.size(); i += 255) {
        size_t n = bytes.size() - i < 255 ? bytes.size() - i : 255;
        out += (char)n;
        out += bytes.substr(i, n);
    }
    out += '\0';
    return out;
}

// The palette holds RGB triples, and every frame covers the whole canvas, so indices needs w * h
// values. A negative loopCount leaves out the loop extension.
std::string BuildGif(int w, int h, const std::vector<uint8_t>& palette,
                     const std::vector<GifFrameSpec>& frames, int loopCount)
{
    int entries = (int)palette.size() / 3, bits = 1;
    // The table size has to be a power of two: 5 colours give bits = 3, and the loop below fills
    // the 3 spare entries with black.
    while ((1 << bits) < entries)
        bits++;
    std::string s = "GIF89a";
    Put16(s, w);
    Put16(s, h);
    // The top bit announces a global colour table, and its size is stored as bits - 1: four
    // colours give 0x91.
    s += (char)(0x80 | ((bits - 1) << 4) | (bits - 1));
    s += '\0';
    s += '\0';
    for (int i = 0; i < (1 << bits); i++)
        for (int c = 0; c < 3; c++)
            s += (char)(i < entries ? palette[3 * i + c] : 0);
    if (loopCount >= 0) {
        s += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
        Put16(s, loopCount);
        s += '\0';
    }
    for (const GifFrameSpec& f : frames) {
        s += "\x21\xF9\x04";
        // Disposal starts at bit 2 and bit 0 marks a transparent index: disposal 2 with
        // transparency gives 9.
        s += (char)((f.disposal << 2) | (f.transparentIndex >= 0 ? 1 : 0));
        Put16(s, f.delayCs);
        s += (char)(f.transparentIndex >= 0 ? f.transparentIndex : 0);
        s += '\0';
        s += ',';
        Put16(s, 0);
        Put16(s, 0);
        Put16(s, w);
        Put16(s, h);
        s += '\0';
        // GIF needs a code size of at least 2 even for two colours, and GifPixels relies on that
        // as well.
        s += GifPixels(f.indices, bits < 2 ? 2 : bits);
    }
    s += ';';
    return s;
}

// Each page is written as pixels, bit depths, optional date and then its IFD, so all the offsets
// an IFD needs are known by the time it is written.
std::string BuildTiff(const std::vector<TiffPage>& pages, const std::string& dateTime)
{
    std::string s = "II*";
    s += '\0';
    Put32(s, 0); // first IFD, patched below
    // Position of the offset that must point to the next IFD: first the one in the header, then
    // the one ending each IFD. The last one stays 0, which ends the chain.
    size_t link = 4;
    for (const TiffPage& p : pages) {
        size_t strip = s.size();
        s.append((const char*)p.rgb.data(), p.rgb.size());
        // Padding to an even length keeps the data after it, and in the end the IFD, on an even
        // offset, as TIFF requires.
        if (s.size() & 1)
            s += '\0';
        const int samples = p.channels + (p.extraSample ? 1 : 0);
        size_t bps = s.size();
        for (int i = 0; i < samples; i++)
            Put16(s, 8);
        size_t date = s.size();
        if (!dateTime.empty()) {
            s += dateTime;
            s += '\0';
            if (s.size() & 1)
                s += '\0';
        }
        size_t ifd = s.size();
        uint32_t v = (uint32_t)ifd;
        // Copies the number in the machine's own byte order, which on Windows matches the
        // little-endian "II" header.
        memcpy(&s[link], &v, 4);
        struct Entry {
            int tag, type;
            uint32_t count, value;
        };
        // TIFF wants entries in ascending tag order, so the optional 306 and 338 are appended
        // after 284. Three or more bit depths exceed the entry's 4 bytes and are given by offset;
        // one or two are stored in the entry itself.
        std::vector<Entry> e = { { 256, 4, 1, (uint32_t)p.width },
                                 { 257, 4, 1, (uint32_t)p.height },
                                 { 258, 3, (uint32_t)samples,
                                   samples <= 2 ? 0x00080008u : (uint32_t)bps }, // 4 bytes sit in the entry
                                 { 259, 3, 1, 1 },
                                 { 262, 3, 1, p.channels == 1 ? 1u : 2u },
                                 { 273, 4, 1, (uint32_t)strip },
                                 { 277, 3, 1, (uint32_t)samples },
                                 { 278, 4, 1, (uint32_t)p.height },
                                 { 279, 4, 1, (uint32_t)p.rgb.size() },
                                 { 284, 3, 1, 1 } };
        if (!dateTime.empty())
            e.push_back({ 306, 2, (uint32_t)dateTime.size() + 1, (uint32_t)date });
        if (p.extraSample)
            e.push_back({ 338, 3, 1, (uint32_t)p.extraSample });
        Put16(s, (int)e.size());
        for (const Entry& x : e) {
            Put16(s, x.tag);
            Put16(s, x.type);
            Put32(s, x.count);
            Put32(s, x.value); // SHORT values sit in the low half (little-endian)
        }
        link = s.size();
        Put32(s, 0);
    }
    return s;
}

static void PutBE32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s += (char)(v >> (24 - 8 * i));
}

// Greyscale and palette pictures, and any unknown type, count as one channel.
int PngChannels(int colourType)
{
    return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
}

// The length counts the body alone, while the CRC covers type and body, hence the skip of the
// first 4 bytes.
std::string PngChunk(const std::string& type, const std::string& body)
{
    std::string c;
    PutBE32(c, (uint32_t)body.size());
    c += type + body;
    uLong crc = crc32(0, (const Bytef*)c.data() + 4, (uInt)(c.size() - 4));
    PutBE32(c, (uint32_t)crc);
    return c;
}

// Rows of one (sub)image with filter byte 0, samples packed most significant bits first.
static void PutPngRows(const PngPicture& p, int x0, int y0, int dx, int dy, std::string& raw)
{
    const int channels = PngChannels(p.colourType);
    for (int y = y0; y < p.height; y += dy) {
        // An interlace pass without columns has no rows at all, not even filter bytes: a picture 4
        // wide has nothing in the second pass, which starts at x = 4.
        if (x0 >= p.width)
            return;
        raw += '\0';
        uint32_t acc = 0;
        int bits = 0;
        for (int x = x0; x < p.width; x += dx)
            for (int c = 0; c < channels; c++) {
                uint16_t v = p.samples[((size_t)y * p.width + x) * channels + c];
                if (p.depth == 16) {
                    raw += (char)(v >> 8), raw += (char)v;
                    continue;
                }
                // Depths 1, 2, 4 and 8 divide 8, so bits reaches exactly 8. A sample too large for
                // the depth would spill into its neighbours, as nothing masks it.
                acc = (acc << p.depth) | v;
                bits += p.depth;
                if (bits == 8)
                    raw += (char)acc, acc = 0, bits = 0;
            }
        // Each row ends on a whole byte, with the samples at the top: 1-bit samples 1, 0, 1 give
        // 0xA0.
        if (bits)
            raw += (char)(acc << (8 - bits));
    }
}

std::string BuildPng(const PngPicture& p)
{
    std::string ihdr;
    PutBE32(ihdr, (uint32_t)p.width), PutBE32(ihdr, (uint32_t)p.height);
    ihdr += (char)p.depth, ihdr += (char)p.colourType;
    ihdr += '\0', ihdr += '\0', ihdr += (char)(p.interlaced ? 1 : 0);
    std::string raw;
    if (!p.interlaced) {
        PutPngRows(p, 0, 0, 1, 1, raw);
    } else {
        // Each pass lists its first column, first row, column step and row step; the order of the
        // passes is fixed by PNG.
        static const int adam7[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
                                         { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
        for (const auto& a : adam7)
            PutPngRows(p, a[0], a[1], a[2], a[3], raw);
    }
    // compress2 takes the buffer's capacity in packed and returns the size used there, so the
    // string is cut to it afterwards.
    uLongf packed = compressBound((uLong)raw.size());
    std::string idat(packed, '\0');
    compress2((Bytef*)&idat[0], &packed, (const Bytef*)raw.data(), (uLong)raw.size(), 6);
    idat.resize(packed);
    std::string png("\x89PNG\r\n\x1A\n", 8);
    png += PngChunk("IHDR", ihdr);
    // PNG requires PLTE before tRNS and both before IDAT, so this order must stay.
    if (!p.plte.empty())
        png += PngChunk("PLTE", p.plte);
    if (!p.trns.empty())
        png += PngChunk("tRNS", p.trns);
    png += PngChunk("IDAT", idat) + PngChunk("IEND", "");
    return png;
}

// Wraps the codestream unchanged and doesn't read it, so width and height must be the ones it was
// encoded with.
std::string Jp2Of(const std::string& codestream, int width, int height)
{
    auto box = [](const char* type, const std::string& body) {
        // A box length includes its own 8 header bytes: the 14-byte ihdr body gives 22.
        uint32_t n = (uint32_t)body.size() + 8;
        std::string b = { (char)(n >> 24), (char)(n >> 16), (char)(n >> 8), (char)n };
        return b + type + body;
    };
    auto be32 = [](uint32_t v) {
        return std::string{ (char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v };
    };
    // Height comes before width in this box. The bytes after them state 3 components of 8 bits, a
    // depth being stored as one less.
    std::string ihdr =
        be32((uint32_t)height) + be32((uint32_t)width) + std::string("\x00\x03\x07\x07\0\0", 6);
    std::string colr = std::string("\x01\0\0\0\0\0\x10", 7); // sRGB
    return std::string("\0\0\0\x0CjP  \r\n\x87\n", 12) + box("ftyp", std::string("jp2 \0\0\0\0jp2 ", 12)) +
           box("jp2h", box("ihdr", ihdr) + box("colr", colr)) + box("jp2c", codestream);
}

// The offsets are written as constants. IFD0 starts at 8 and takes 2 + 12 + 4 = 18 bytes, so the
// Exif IFD is at 26 and the date at 44; another entry in either would shift them.
std::string WithExifDate(const std::string& jpeg, const std::string& date)
{
    std::string tiff = "II*";
    tiff += '\0';
    Put32(tiff, 8);
    Put16(tiff, 1); // IFD0: the Exif pointer
    Put16(tiff, 0x8769), Put16(tiff, 4), Put32(tiff, 1), Put32(tiff, 26);
    Put32(tiff, 0);
    Put16(tiff, 1); // Exif IFD at 26: DateTimeOriginal
    Put16(tiff, 0x9003), Put16(tiff, 2), Put32(tiff, (uint32_t)date.size() + 1), Put32(tiff, 44);
    Put32(tiff, 0);
    tiff += date;
    tiff += '\0';
    std::string app1 = std::string("Exif\0\0", 6) + tiff;
    std::string segment = "\xFF\xE1";
    // The segment length is big-endian and counts its own two bytes but not the marker: a
    // 19-character date gives 6 + 64 + 2 = 72. It has to fit in 16 bits.
    segment += (char)((app1.size() + 2) >> 8);
    segment += (char)((app1.size() + 2) & 255);
    segment += app1;
    // The segment goes right after the two-byte start marker, ahead of the file's other segments.
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// Builds a header of 48 bytes, one 32-bit delay per frame, and a single DIB with the frames
// stacked from top to bottom. There must be at least as many colours as delays, and the caller
// frees the block.
void* MakeAnimationBlock(int w, int h, const std::vector<int>& delays, const std::vector<COLORREF>& colours)
{
    int n = (int)delays.size();
    int stride = ((w * 24 + 31) / 32) * 4;
    size_t dibAt = 48 + 4 * (size_t)n;
    uint8_t* block = (uint8_t*)AllocPtr(dibAt + 40 + (size_t)stride * h * n);
    // Copies the seven letters and the terminating zero.
    memcpy(block, "MMmulti", 8);
    int32_t* words = (int32_t*)block;
    words[4] = w, words[5] = h, words[8] = n;
    // Word 12 is byte 48, where the delays start; with three frames the DIB follows at 60.
    for (int k = 0; k < n; k++)
        words[12 + k] = delays[k];
    BITMAPINFOHEADER* d = (BITMAPINFOHEADER*)(block + dibAt);
    d->biSize = 40;
    d->biWidth = w;
    d->biHeight = h * n;
    d->biPlanes = 1;
    d->biBitCount = 24;
    // SetPixel counts rows from the top, so frame k starts at row k * h. A white pixel in column k
    // of its top row tells the frames apart, provided that the picture is wider than k.
    for (int k = 0; k < n; k++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                SetPixel(d, x, k * h + y, x == k && y == 0 ? RGB(255, 255, 255) : colours[k]);
    return block;
}

// The offset is in bytes, not words: MakeAnimationBlock puts the width at 16, the height at 20 and
// the frame count at 32.
int32_t* BlockHeaderWord(void* block, int offset)
{
    return (int32_t*)((uint8_t*)block + offset);
}

} // namespace pictest
