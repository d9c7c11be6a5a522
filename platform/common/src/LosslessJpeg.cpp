// Lossless JPEG encoder and decoder (SOF3, Huffman), over memory buffers.
#include "LosslessJpeg.h"
#include "Common.h"
#include "DibUtil.h"
#include "PictureLimits.h"
#include <string.h>
#include <vector>

namespace {

const int kMaxSide = kMaxPictureSide;

// The second byte of a marker, after 0xFF. Restart markers run from kRST0 to kRST0 + 7.
enum Marker : uint8_t {
    kSOF3 = 0xC3,
    kDHT = 0xC4,
    kSOI = 0xD8,
    kEOI = 0xD9,
    kSOS = 0xDA,
    kDRI = 0xDD,
    kRST0 = 0xD0,
    kTEM = 0x01,
};

// Prediction of the standard's table: a = left, b = above, c = above left.
inline int Predict(int predictor, int a, int b, int c)
{
    // With a = 10, b = 20, c = 12, predictors 1 to 7 give 10, 20, 12, 18, 14, 19 and 15. Callers
    // let only 1 to 7 through, so default stands for 7.
    switch (predictor) {
    case 1: return a;
    case 2: return b;
    case 3: return c;
    case 4: return a + b - c;
    case 5: return a + ((b - c) >> 1);
    case 6: return b + ((a - c) >> 1);
    default: return (a + b) >> 1;
    }
}

// Prediction for sample (x, y) of a plane with rows `w` apart; `first` = (x, y) starts a restart interval,
// `firstRow` = y is the row in which the current interval started.
inline int PredictAt(const uint8_t* plane, int w, int x, int y, bool first, bool firstRow, int predictor,
                     int base)
{
    // The order of the tests keeps the reads inside the plane: the first sample has no neighbour,
    // the rest of its row has only a left one, and column 0 of later rows only one above. Encoder
    // and decoder both predict through this function, so a change here alters the format on both
    // sides.
    const uint8_t* p = plane + (size_t)y * w + x;
    if (first)
        return base;
    if (firstRow)
        return p[-1];
    if (x == 0)
        return p[-w];
    return Predict(predictor, p[-1], p[-w], p[-w - 1]);
}

// The number of bits in the magnitude: 0 gives 0, 5 and -5 give 3. With 8-bit samples predictor 4
// can reach a difference of 510, which is category 9.
inline int Category(int diff)
{
    unsigned v = (unsigned)(diff < 0 ? -diff : diff);
    int n = 0;
    while (v)
        v >>= 1, n++;
    return n;
}

// ---- Huffman tables ----

struct HuffmanTable {
    uint8_t bits[17]; // bits[i] = number of codes of length i
    // Categories in order of rising code length; together with bits this defines the codes
    // completely.
    uint8_t values[17];
    int count;
};

// Code lengths limited to 16 bits, from symbol frequencies (17 categories).
void MakeHuffmanTable(const long long* freqIn, HuffmanTable* table)
{
    // Works on a copy with one extra entry, as merging destroys the counts. At least one input
    // count must be non-zero, or no code would be left after the reserved one is dropped.
    long long freq[18];
    int codesize[18], others[18];
    for (int i = 0; i < 17; i++)
        freq[i] = freqIn[i];
    // JPEG does not allow a code made of one bits only. Symbol 17 takes that place with the
    // smallest possible count and is removed at the end.
    freq[17] = 1; // reserves the all-ones code
    for (int i = 0; i < 18; i++)
        codesize[i] = 0, others[i] = -1;
    for (;;) {
        int v1 = -1, v2 = -1;
        // The <= makes the highest index win a tie, so symbol 17 is picked first in the first
        // round and ends up among the longest codes.
        for (int i = 0; i < 18; i++)
            if (freq[i] && (v1 < 0 || freq[i] <= freq[v1]))
                v1 = i;
        for (int i = 0; i < 18; i++)
            if (freq[i] && i != v1 && (v2 < 0 || freq[i] <= freq[v2]))
                v2 = i;
        // A single tree is left, so the code lengths are final.
        if (v2 < 0)
            break;
        // Joins the two rarest trees. others[] links the symbols of a tree into a chain; each
        // symbol in either chain moves one level deeper, and the second chain is hung onto the end
        // of the first.
        freq[v1] += freq[v2];
        freq[v2] = 0;
        codesize[v1]++;
        while (others[v1] >= 0)
            v1 = others[v1], codesize[v1]++;
        others[v1] = v2;
        codesize[v2]++;
        while (others[v2] >= 0)
            v2 = others[v2], codesize[v2]++;
    }
    int bits[40] = { 0 };
    for (int i = 0; i < 18; i++)
        if (codesize[i])
            bits[codesize[i]]++;
    // Shortens codes beyond 16 bits. Two codes of length i share a prefix: one takes over that
    // prefix at length i - 1, the other pairs up with a code of length j, both now j + 1 long. The
    // changes -2, +1, +2 and -1 add up to zero, so no symbol loses its code.
    for (int i = 39; i > 16; i--) {
        while (bits[i] > 0) {
            int j = i - 2;
            while (bits[j] == 0)
                j--;
            bits[i] -= 2;
            bits[i - 1]++;
            bits[j + 1] += 2;
            bits[j]--;
        }
    }
    int longest = 16;
    while (longest > 0 && bits[longest] == 0)
        longest--;
    // If only category 0 occurs, it and symbol 17 both have length 1; bits[1] falls from 2 to 1,
    // and category 0 gets the one-bit code 0.
    bits[longest]--; // drop the reserved code
    memset(table, 0, sizeof(*table));
    for (int i = 1; i <= 16; i++)
        table->bits[i] = (uint8_t)bits[i];
    table->count = 0;
    // Sorts by the lengths from before the limiting, which is why the loop goes past 16. Only the
    // order matters here, since the final lengths come from bits.
    for (int len = 1; len <= 32; len++)
        for (int s = 0; s < 17; s++)
            if (codesize[s] == len)
                table->values[table->count++] = (uint8_t)s;
}

// Canonical codes of a table: code and length per symbol value.
struct HuffmanCodes {
    // Indexed by category; length 0 marks a category without a code.
    uint16_t code[17];
    uint8_t length[17];
};

bool MakeCodes(const HuffmanTable& table, HuffmanCodes* out)
{
    // Codes count upwards within a length and are doubled on the way to the next. One code of
    // length 2 and two of length 3 give 00, 010 and 011.
    memset(out, 0, sizeof(*out));
    int k = 0;
    unsigned code = 0;
    for (int len = 1; len <= 16; len++) {
        for (int i = 0; i < table.bits[len]; i++, k++) {
            // More codes than values, or a value above 16, would reach outside the arrays.
            if (k >= table.count || table.values[k] > 16)
                return false;
            out->code[table.values[k]] = (uint16_t)code;
            out->length[table.values[k]] = (uint8_t)len;
            code++;
        }
        code <<= 1;
    }
    return true;
}

// Decoding form of a table.
struct HuffmanDecoder {
    // Set at the end of a successful Build; a scan naming a table without it is refused.
    bool defined = false;
    int maxcode[18]; // largest code of each length, -1 if none
    int valptr[17];
    int mincode[17];
    uint8_t values[256];
    int count = 0;
    // Indexed by the next 9 bits of the data, whatever follows a shorter code.
    uint16_t fast[1 << 9]; // (length << 8) | value for codes up to 9 bits; 0 = slow path

    // The caller must pass bits whose counts add up to n, because vals is read by running index.
    bool Build(const uint8_t* bits, const uint8_t* vals, int n)
    {
        if (n <= 0 || n > 256)
            return false;
        memcpy(values, vals, n);
        count = n;
        memset(fast, 0, sizeof(fast));
        int k = 0;
        unsigned code = 0;
        for (int len = 1; len <= 16; len++) {
            // For each length, the first code and the place of its value. DecodeSymbol finds a
            // value at valptr plus the code's distance from mincode.
            valptr[len] = k;
            mincode[len] = (int)code;
            if (bits[len]) {
                code += bits[len];
                // Three codes of length 1 would give 3 > 2: more than the length can hold. Without
                // this test the filling below would run past the end of fast.
                if (code > (1u << len))
                    return false;
                maxcode[len] = (int)code - 1;
                for (int i = 0; i < bits[len]; i++, k++) {
                    if (len <= 9) {
                        // A short code fills each entry that begins with it: 010 with length 3
                        // starts at 128 and fills 64 entries, up to 191. As len is at least 1, a
                        // filled entry is never 0.
                        unsigned c = (unsigned)(mincode[len] + i) << (9 - len);
                        for (unsigned j = 0; j < (1u << (9 - len)); j++)
                            fast[c + j] = (uint16_t)((len << 8) | values[k]);
                    }
                }
            } else {
                maxcode[len] = -1;
            }
            code <<= 1;
        }
        maxcode[17] = 0x7FFFFFFF;
        defined = true;
        return true;
    }
};

// ---- bit output ----

struct BitWriter {
    // Refers to the caller's vector, so markers written directly to it must wait until Flush has
    // emptied the accumulator.
    std::vector<uint8_t>& out;
    uint32_t acc = 0;
    int filled = 0;
    explicit BitWriter(std::vector<uint8_t>& o) : out(o) {}
    void Put(unsigned value, int count)
    {
        while (count > 0) {
            // At most 7 bits wait from before, so adding up to 16 stays well within the 32-bit
            // accumulator. Bits already written simply move out at the top.
            int take = count > 16 ? 16 : count;
            acc = (acc << take) | ((value >> (count - take)) & ((1u << take) - 1));
            filled += take;
            count -= take;
            while (filled >= 8) {
                uint8_t b = (uint8_t)(acc >> (filled - 8));
                out.push_back(b);
                // A bare 0xFF would read as the start of a marker; the zero after it tells the
                // decoder that it is data.
                if (b == 0xFF)
                    out.push_back(0); // stuffed byte
                filled -= 8;
            }
        }
    }
    void Flush()
    {
        // With 3 bits waiting, 5 one bits complete the byte. Seven ones are enough, since a full
        // byte is not left waiting.
        if (filled)
            Put(0x7F, 8 - filled); // pad with one bits
    }
};

// JPEG stores 16-bit numbers with the high byte first.
void Put16(std::vector<uint8_t>& out, int v)
{
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

void PutMarker(std::vector<uint8_t>& out, uint8_t m)
{
    out.push_back(0xFF);
    out.push_back(m);
}

// ---- bounded reading ----

struct Reader {
    const uint8_t* data;
    size_t size, pos;
    // Written as a subtraction so that a large n cannot overflow pos + n.
    bool Has(size_t n) const { return pos <= size && size - pos >= n; }
    // At the end -1 comes back and pos stays, so callers can test for a negative value after
    // several reads.
    int Byte() { return Has(1) ? data[pos++] : -1; }
    int Word()
    {
        if (!Has(2))
            return -1;
        int v = (data[pos] << 8) | data[pos + 1];
        pos += 2;
        return v;
    }
};

// Entropy-coded data: stuffed bytes removed; a marker ends the data and yields zero bits.
struct BitReader {
    const uint8_t* data;
    size_t size, pos;
    // Bits are kept at the top: the next one to be read is bit 63, and filled counts the valid
    // ones.
    uint64_t acc = 0;
    int filled = 0;
    bool atMarker = false;
    int zeroBits = 0; // bits made up after the data ran out

    void Refill()
    {
        // Up to 56 valid bits there is room for one more byte. The loop ends also when the data
        // has run out, because zero bytes are then added and counted in zeroBits.
        while (filled <= 56) {
            int b = 0;
            if (!atMarker && pos < size) {
                b = data[pos];
                if (b == 0xFF) {
                    if (pos + 1 < size && data[pos + 1] == 0x00) {
                        pos += 2;
                    } else {
                        // Once set, no more data is read until Reset, so the following segment
                        // cannot be taken for picture bits. A lone 0xFF at the very end is treated
                        // the same way.
                        atMarker = true; // leave pos at the marker
                        b = 0;
                        zeroBits += 8;
                    }
                } else {
                    pos++;
                }
            } else {
                zeroBits += 8;
            }
            acc |= (uint64_t)b << (56 - filled);
            filled += 8;
        }
    }
    unsigned Peek(int n)
    {
        // n must be at least 1, as a shift by 64 is undefined; Get catches 0 for that reason.
        if (filled < n)
            Refill();
        return (unsigned)(acc >> (64 - n));
    }
    void Skip(int n)
    {
        acc <<= n;
        filled -= n;
    }
    unsigned Get(int n)
    {
        if (n == 0)
            return 0;
        unsigned v = Peek(n);
        Skip(n);
        return v;
    }
    // A made-up bit taken as data means the data was cut short (a scan ends padded with one bits).
    bool Overrun() const { return zeroBits > filled; }
    // Drops what is left of the current byte run and moves onto the marker.
    void Reset()
    {
        // pos is left alone; the caller moves it past the marker.
        acc = 0;
        filled = 0;
        zeroBits = 0;
        atMarker = false;
    }
};

int DecodeSymbol(BitReader& br, const HuffmanDecoder& t)
{
    // Nine bits settle the short codes in one lookup. Peeking is harmless near the end of the
    // data, since missing bits read as zeros and only skipped ones count for Overrun.
    unsigned look = br.Peek(9);
    uint16_t f = t.fast[look];
    if (f) {
        br.Skip(f >> 8);
        return f & 0xFF;
    }
    unsigned code = br.Peek(16);
    // Starts at 10 because any code of up to 9 bits was found in fast. Lengths without codes have
    // maxcode -1, and -1 is returned if nothing matches.
    for (int len = 10; len <= 16; len++) {
        int c = (int)(code >> (16 - len));
        if (t.maxcode[len] >= 0 && c <= t.maxcode[len] && c >= t.mincode[len]) {
            br.Skip(len);
            int i = t.valptr[len] + c - t.mincode[len];
            return i < t.count ? t.values[i] : -1;
        }
    }
    return -1;
}

// One difference: its category's code, then that many extra bits (16 means 32768).
bool DecodeDifference(BitReader& br, const HuffmanDecoder& t, int* diff)
{
    int s = DecodeSymbol(br, t);
    if (s < 0 || s > 16)
        return false;
    // Neither category has extra bits, so none may be read here.
    if (s == 0 || s == 16) {
        *diff = s ? 32768 : 0;
        return true;
    }
    // The lower half of the range stands for negative values: with s = 3, 0 to 3 give -7 to -4,
    // and 4 to 7 stand for themselves.
    int v = (int)br.Get(s);
    *diff = v < (1 << (s - 1)) ? v - (1 << s) + 1 : v;
    return true;
}

struct FrameComponent {
    // Holds the index of the component's plane, not the id byte from the file; the scan code
    // translates one into the other.
    int id;
    int table;
};

// ---- picture <-> planes ----

bool GreyPalette(const void* dib)
{
    // The entries need not be in order of brightness, since PlanesOf reads each sample through the
    // palette.
    const BITMAPINFOHEADER* h = DibHeader(dib);
    const RGBQUAD* pal = (const RGBQUAD*)((const uint8_t*)dib + h->biSize);
    int n = DibColorCount(dib);
    for (int i = 0; i < n; i++)
        if (pal[i].rgbRed != pal[i].rgbGreen || pal[i].rgbRed != pal[i].rgbBlue)
            return false;
    return true;
}

bool PlainDib(const void* dib)
{
    const BITMAPINFOHEADER* h = DibHeader(dib);
    // A negative height marks a top-down DIB. These limits come before any size is computed from
    // the header.
    int height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    return h->biSize >= sizeof(BITMAPINFOHEADER) && h->biSize <= 256 && h->biWidth > 0 &&
           h->biWidth <= kMaxSide && height > 0 && height <= kMaxSide && h->biCompression == BI_RGB;
}

// Top-down sample planes of a DIB: 1 (grey) or 3 (R, G, B).
bool PlanesOf(const void* dib, std::vector<uint8_t> planes[3], int* components, int* width, int* height)
{
    // False also means a depth not handled here, such as a coloured palette; the encoder then
    // tries again with a 24-bit copy.
    if (!dib || !PlainDib(dib))
        return false;
    const BITMAPINFOHEADER* h = DibHeader(dib);
    int w = h->biWidth, ht = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    bool topDown = h->biHeight < 0;
    const uint8_t* bits = DibBits(dib);
    int stride = DibStride(dib);
    size_t n = (size_t)w * ht;
    try {
        if (h->biBitCount == 8 && h->biClrUsed <= 256 && GreyPalette(dib)) {
            const RGBQUAD* pal = (const RGBQUAD*)((const uint8_t*)dib + h->biSize);
            int colours = DibColorCount(dib);
            planes[0].resize(n);
            for (int y = 0; y < ht; y++) {
                // A DIB with positive height stores its bottom row first, while the planes start
                // at the top.
                const uint8_t* row = bits + (size_t)stride * (topDown ? y : ht - 1 - y);
                // An index past the end of the palette becomes 0 instead of being looked up.
                for (int x = 0; x < w; x++)
                    planes[0][(size_t)y * w + x] = row[x] < colours ? pal[row[x]].rgbRed : 0;
            }
            *components = 1;
        } else if (h->biBitCount == 24) {
            bool grey = true;
            for (int c = 0; c < 3; c++)
                planes[c].resize(n);
            for (int y = 0; y < ht; y++) {
                const uint8_t* row = bits + (size_t)stride * (topDown ? y : ht - 1 - y);
                for (int x = 0; x < w; x++) {
                    // DIB pixels lie in the order blue, green, red; the planes are kept as red,
                    // green, blue.
                    uint8_t b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
                    planes[0][(size_t)y * w + x] = r;
                    planes[1][(size_t)y * w + x] = g;
                    planes[2][(size_t)y * w + x] = b;
                    grey = grey && r == g && g == b;
                }
            }
            *components = 3;
            // When all three planes are equal one is enough, and the file gets a single component.
            if (grey) {
                planes[1].clear();
                planes[2].clear();
                *components = 1;
            }
        } else {
            return false;
        }
    } catch (...) {
        return false;
    }
    *width = w, *height = ht;
    return true;
}

} // namespace

// Makes two passes over the planes, one to count and one to write. The result is a block from
// AllocPtr that the caller owns, or null for a bad predictor, an unusable picture or lack of
// memory.
void* EncodeLosslessJpeg(const void* dib, int predictor)
{
    if (!dib || predictor < 1 || predictor > 7)
        return nullptr;
    std::vector<uint8_t> planes[3];
    int nc = 0, w = 0, h = 0;
    if (!PlanesOf(dib, planes, &nc, &w, &h)) {
        // Other depths go through a 24-bit copy.
        void* full = GetFullColorDib(dib);
        bool ok = full && PlanesOf(full, planes, &nc, &w, &h);
        FreePtr(&full);
        if (!ok)
            return nullptr;
    }
    const int base = 1 << 7; // 2^(P - Pt - 1) with P = 8, Pt = 0
    // First pass: how often each difference category occurs, per component.
    long long freq[3][17];
    memset(freq, 0, sizeof(freq));
    for (int c = 0; c < nc; c++) {
        const uint8_t* p = planes[c].data();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Must predict exactly as the writing pass does. Otherwise a category could turn
                // up there that was not counted here and has no code.
                int pred = PredictAt(p, w, x, y, x == 0 && y == 0, y == 0, predictor, base);
                freq[c][Category(p[(size_t)y * w + x] - pred)]++;
            }
    }
    HuffmanTable defs[3];
    HuffmanCodes codes[3];
    for (int c = 0; c < nc; c++) {
        MakeHuffmanTable(freq[c], &defs[c]);
        if (!MakeCodes(defs[c], &codes[c]))
            return nullptr;
    }
    std::vector<uint8_t> out;
    try {
        // Half a byte per sample is a starting guess; the vector grows if the picture needs more.
        out.reserve((size_t)w * h * nc / 2 + 1024);
        PutMarker(out, kSOI);
        PutMarker(out, kSOF3);
        // The length counts its own two bytes: 11 for one component, 17 for three.
        Put16(out, 8 + 3 * nc);
        out.push_back(8);
        Put16(out, h);
        Put16(out, w);
        out.push_back((uint8_t)nc);
        for (int c = 0; c < nc; c++) {
            out.push_back((uint8_t)(c + 1));
            // Sampling 1 x 1, so one MCU holds one sample of each component.
            out.push_back(0x11);
            out.push_back(0);
        }
        for (int c = 0; c < nc; c++) {
            PutMarker(out, kDHT);
            Put16(out, 2 + 1 + 16 + defs[c].count);
            out.push_back((uint8_t)c); // class 0, table c
            for (int i = 1; i <= 16; i++)
                out.push_back(defs[c].bits[i]);
            for (int i = 0; i < defs[c].count; i++)
                out.push_back(defs[c].values[i]);
        }
        PutMarker(out, kSOS);
        Put16(out, 6 + 2 * nc);
        out.push_back((uint8_t)nc);
        for (int c = 0; c < nc; c++) {
            out.push_back((uint8_t)(c + 1));
            // The high four bits choose the table, matching the number c written with the table
            // above.
            out.push_back((uint8_t)(c << 4));
        }
        // The place of the spectral start carries the predictor in lossless mode. The two zeros
        // after it mean, among other things, that no low bits were dropped.
        out.push_back((uint8_t)predictor);
        out.push_back(0);
        out.push_back(0);
        BitWriter bw(out);
        // Samples of one pixel follow each other, the order in which the decoder reads an
        // interleaved 1 x 1 MCU.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int c = 0; c < nc; c++) {
                    const uint8_t* p = planes[c].data();
                    int diff = p[(size_t)y * w + x] -
                               PredictAt(p, w, x, y, x == 0 && y == 0, y == 0, predictor, base);
                    int s = Category(diff);
                    bw.Put(codes[c].code[s], codes[c].length[s]);
                    // Category 0 has no extra bits. Negative values are stored less one: for -5, s
                    // is 3 and -6 & 7 gives 2, bits 010.
                    if (s)
                        bw.Put((unsigned)(diff < 0 ? diff - 1 : diff) & ((1u << s) - 1), s);
                }
        // Must come before the end marker, or the last bits would be lost.
        bw.Flush();
        PutMarker(out, kEOI);
    } catch (...) {
        return nullptr;
    }
    void* block = AllocPtr(out.size());
    if (block)
        memcpy(block, out.data(), out.size());
    return block;
}

// Walks the segments up to the first frame header and decodes nothing. True tells the process
// only; DecodeLosslessJpeg may still refuse the precision, size or sampling.
bool IsLosslessJpeg(const uint8_t* data, size_t size)
{
    Reader r = { data, size, 0 };
    if (!data || r.Byte() != 0xFF || r.Byte() != kSOI)
        return false;
    for (;;) {
        int b = r.Byte();
        if (b != 0xFF)
            return false;
        int m = r.Byte();
        // Any number of 0xFF fill bytes may stand before the marker code.
        while (m == 0xFF)
            m = r.Byte();
        if (m < 0)
            return false;
        if (m == kSOF3)
            return true;
        // 0xC4, 0xC8 and 0xCC lie among the frame codes but start no frame. Picture data or the
        // end before any frame also settles the answer.
        if ((m >= 0xC0 && m <= 0xCF && m != kDHT && m != 0xC8 && m != 0xCC) || m == kSOS || m == kEOI)
            return false;
        // These markers have no length field, so reading one would swallow the next segment's
        // bytes.
        if ((m >= kRST0 && m <= kRST0 + 7) || m == kTEM)
            continue;
        int len = r.Word();
        // The length includes its own two bytes, so 2 is an empty segment and anything less is
        // invalid.
        if (len < 2 || !r.Has((size_t)len - 2))
            return false;
        r.pos += len - 2;
    }
}

// Goes through the segments, gathering tables and the frame, and decodes each scan into planes as
// it comes. Components may share one scan or have separate ones. The result is a new 24-bit DIB,
// or null on any error.
void* DecodeLosslessJpeg(const uint8_t* data, size_t size)
{
    Reader r = { data, size, 0 };
    if (!data || r.Byte() != 0xFF || r.Byte() != kSOI)
        return nullptr;
    // Tables last from scan to scan, and a later definition replaces an earlier one with the same
    // number.
    HuffmanDecoder tables[4];
    int restartInterval = 0;
    bool haveFrame = false;
    int precision = 0, width = 0, height = 0, nf = 0;
    int ids[4] = { 0, 0, 0, 0 };
    int sampH = 1, sampV = 1; // the same for every component
    int padW = 0, padH = 0;   // planes padded to whole MCUs of an interleaved scan
    bool decoded[4] = { false, false, false, false };
    std::vector<uint8_t> planes[3];
    for (;;) {
        // Stopping here does not accept an incomplete picture: the test after the loop still wants
        // every component decoded.
        if (!r.Has(1) && haveFrame)
            break; // no EOI after the last scan: what was decoded stands
        int b = r.Byte();
        if (b != 0xFF)
            return nullptr;
        int m = r.Byte();
        while (m == 0xFF)
            m = r.Byte();
        if (m < 0)
            return nullptr;
        if (m == kEOI)
            break;
        if ((m >= kRST0 && m <= kRST0 + 7) || m == kTEM)
            continue;
        int len = r.Word();
        if (len < 2 || !r.Has((size_t)len - 2))
            return nullptr;
        // Limited to the segment's own bytes, so a short segment yields -1 and cannot read into
        // its neighbour.
        Reader seg = { data + r.pos, (size_t)len - 2, 0 };
        r.pos += len - 2;
        if (m == kSOF3) {
            if (haveFrame)
                return nullptr;
            precision = seg.Byte();
            height = seg.Word();
            width = seg.Word();
            nf = seg.Byte();
            if (precision != 8 || !PictureSizeAllowed(width, height) || (nf != 1 && nf != 3))
                return nullptr;
            for (int c = 0; c < nf; c++) {
                ids[c] = seg.Byte();
                int hv = seg.Byte();
                int tq = seg.Byte();
                if (ids[c] < 0 || hv < 0 || tq < 0)
                    return nullptr;
                // Equal factors mean no subsampling; only the MCU shape changes. Others we refuse.
                if (c == 0)
                    sampH = hv >> 4, sampV = hv & 15;
                if ((hv >> 4) != sampH || (hv & 15) != sampV || sampH < 1 || sampH > 4 || sampV < 1 ||
                    sampV > 4)
                    return nullptr;
                // Scans name components by id, so two equal ids would be ambiguous.
                for (int k = 0; k < c; k++)
                    if (ids[k] == ids[c])
                        return nullptr;
            }
            // Rounds up to whole blocks: width 10 with sampH 4 gives 12.
            padW = (width + sampH - 1) / sampH * sampH;
            padH = (height + sampV - 1) / sampV * sampV;
            haveFrame = true;
        } else if ((m >= 0xC0 && m <= 0xCF) && m != kDHT && m != 0xC8 && m != 0xCC) {
            return nullptr; // a frame of another process
        } else if (m == kDHT) {
            // One segment may define several tables in a row.
            while (seg.pos < seg.size) {
                int tc = seg.Byte();
                if (tc < 0 || (tc >> 4) > 1 || (tc & 15) > 3 || !seg.Has(16))
                    return nullptr;
                uint8_t bits[17] = { 0 };
                int n = 0;
                for (int i = 1; i <= 16; i++)
                    n += bits[i] = (uint8_t)seg.Byte();
                if (n > 256 || !seg.Has((size_t)n))
                    return nullptr;
                // Class 1 tables are not used in lossless scans, so they are stepped over without
                // being built.
                if ((tc >> 4) == 0 && !tables[tc & 15].Build(bits, seg.data + seg.pos, n))
                    return nullptr;
                seg.pos += n;
            }
        } else if (m == kDRI) {
            // 0 turns restarts off.
            restartInterval = seg.Word();
            if (restartInterval < 0)
                return nullptr;
        } else if (m == kSOS) {
            if (!haveFrame)
                return nullptr;
            int ns = seg.Byte();
            if (ns < 1 || ns > nf)
                return nullptr;
            FrameComponent comps[3];
            for (int i = 0; i < ns; i++) {
                int id = seg.Byte(), t = seg.Byte();
                int index = -1;
                for (int c = 0; c < nf; c++)
                    if (ids[c] == id)
                        index = c;
                // Each component is accepted in one scan only, since a second would predict over
                // samples that are already finished.
                if (index < 0 || t < 0 || decoded[index] || (t >> 4) > 3 || !tables[t >> 4].defined)
                    return nullptr;
                for (int k = 0; k < i; k++)
                    if (comps[k].id == index)
                        return nullptr;
                comps[i].id = index;
                comps[i].table = t >> 4;
            }
            int predictor = seg.Byte(), se = seg.Byte(), a = seg.Byte();
            if (predictor < 1 || predictor > 7 || se != 0 || a < 0 || (a >> 4) != 0 || (a & 15) >= precision)
                return nullptr;
            // pt low bits were dropped before coding. With pt = 2 the samples have 6 bits: base is
            // 32 and mask is 63.
            const int pt = a & 15, base = 1 << (precision - pt - 1), mask = (1 << (precision - pt)) - 1;
            // Every sample takes at least one bit: refuse sizes the data cannot hold.
            size_t samples = (size_t)width * height * ns;
            // Stands before the allocation, so a tiny file claiming a huge picture does not get
            // memory for it.
            if ((size - r.pos) < samples / 8)
                return nullptr;
            try {
                // The padded size gives the blocks at the right and bottom edge room for samples
                // outside the picture.
                for (int i = 0; i < ns; i++)
                    planes[comps[i].id].resize((size_t)padW * padH);
            } catch (...) {
                return nullptr;
            }
            // An interleaved MCU holds sampH x sampV samples of each component, a single-component one one sample.
            const int blockW = ns > 1 ? sampH : 1, blockH = ns > 1 ? sampV : 1;
            // Width 10 gives 3 columns of blocks 4 wide. A single-component scan has 1 x 1 blocks
            // and so covers just the picture, leaving the padding unused.
            const int mcuCols = (width + blockW - 1) / blockW, mcuRows = (height + blockH - 1) / blockH;
            // Runs to the end of the file because a scan does not state its length; the reader
            // stops by itself at a marker.
            BitReader br = { data, size, r.pos };
            int left = restartInterval; // MCUs until the next restart marker
            int startX = 0, startY = 0; // where the current restart interval began
            int expectRst = 0;
            for (int my = 0; my < mcuRows; my++) {
                for (int mx = 0; mx < mcuCols; mx++) {
                    const int x0 = mx * blockW, y0 = my * blockH;
                    // Checked before an MCU and not after it, so no restart marker is expected
                    // behind the last one.
                    if (restartInterval && left == 0) {
                        // Align to the marker, check it, start afresh.
                        if (br.Overrun())
                            return nullptr;
                        // Must follow the overrun test, as it clears the count that the test
                        // needs.
                        br.Reset();
                        size_t p = br.pos;
                        // Passes over leftover bytes, including stuffed FF 00 pairs and fill
                        // bytes, up to a real marker.
                        while (p + 1 < size && !(data[p] == 0xFF && data[p + 1] != 0 && data[p + 1] != 0xFF))
                            p++;
                        // The markers count from 0 to 7 and start again, so a lost interval shows
                        // up as a wrong number.
                        if (p + 1 >= size || data[p + 1] != kRST0 + (expectRst & 7))
                            return nullptr;
                        br.pos = p + 2;
                        expectRst++;
                        left = restartInterval;
                        // Prediction starts afresh at base here, so no sample depends on the
                        // interval before.
                        startX = x0, startY = y0;
                    }
                    for (int i = 0; i < ns; i++) {
                        uint8_t* plane = planes[comps[i].id].data();
                        for (int y = y0; y < y0 + blockH; y++)
                            for (int x = x0; x < x0 + blockW; x++) {
                                int diff;
                                if (!DecodeDifference(br, tables[comps[i].table], &diff))
                                    return nullptr;
                                int pred = PredictAt(plane, padW, x, y, x == startX && y == startY,
                                                     y == startY, predictor, base);
                                // Sums wrap round: prediction 5 and difference -10 give 65531, and
                                // with mask 255 that is 251. Rows are padW apart, here and in
                                // PredictAt.
                                plane[(size_t)y * padW + x] = (uint8_t)(((pred + diff) & 0xFFFF) & mask);
                            }
                    }
                    if (restartInterval)
                        left--;
                }
                // Testing once per row of MCUs is enough: missing data reads as zeros, so the
                // loops stay bounded until then.
                if (br.Overrun())
                    return nullptr;
            }
            for (int i = 0; i < ns; i++)
                decoded[comps[i].id] = true;
            // Step over the rest of the scan's data to the next marker.
            size_t p = br.pos;
            // Restart markers are passed over here too, since they belong to the scan and not to
            // the segments.
            while (p + 1 < size && !(data[p] == 0xFF && data[p + 1] != 0 &&
                                     !(data[p + 1] >= kRST0 && data[p + 1] <= kRST0 + 7)))
                p++;
            // Without another marker the position goes to the end, where the main loop stops.
            r.pos = p + 1 < size ? p : size;
            // Done after the whole scan, because prediction works on the reduced samples. With pt
            // = 2, 63 becomes 252.
            if (pt) {
                for (int i = 0; i < ns; i++)
                    for (uint8_t& v : planes[comps[i].id])
                        v = (uint8_t)(v << pt);
            }
        }
        // APPn, COM, DQT, DNL and the like are skipped.
    }
    if (!haveFrame)
        return nullptr;
    // Guards the copy below, which reads the planes of all components.
    for (int c = 0; c < nf; c++)
        if (!decoded[c])
            return nullptr;
    void* dib = CreateDib(width, height, 24, 0);
    if (!dib)
        return nullptr;
    uint8_t* bits = DibBits(dib);
    int stride = DibStride(dib);
    for (int y = 0; y < height; y++) {
        // The new DIB has its bottom row first, so the top plane row goes to the last place.
        uint8_t* row = bits + (size_t)stride * (height - 1 - y);
        const uint8_t* p0 = planes[0].data() + (size_t)y * padW;
        // A grey picture uses its one plane for all three colours.
        const uint8_t* p1 = nf == 3 ? planes[1].data() + (size_t)y * padW : p0;
        const uint8_t* p2 = nf == 3 ? planes[2].data() + (size_t)y * padW : p0;
        // Stops at width, which leaves out the padding columns, and writes blue, green, red.
        for (int x = 0; x < width; x++)
            row[3 * x] = p2[x], row[3 * x + 1] = p1[x], row[3 * x + 2] = p0[x];
    }
    return dib;
}
