// The lossless JPEG codec: round trips, streams built by hand here, bad input, and the files checked
// against FFmpeg's decoder and encoder by the dib_ljpeg_* steps of ctest.
#include "DibTestPictures.h"
#include "LosslessJpeg.h"
#include "PictureLimits.h"
#include "TestKit.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>

namespace {

// The same input gives the same value, so a failing case repeats. Xor-shifts and odd multipliers
// are each reversible, so different inputs cannot collide before the callers mask the result.
uint32_t Hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352d;
    v ^= v >> 15;
    v *= 0x846ca68b;
    return v ^ (v >> 16);
}

COLORREF Noise(int x, int y)
{
    return (COLORREF)(Hash(x * 7919 + y * 104729 + 1) & 0xFFFFFF);
}
COLORREF Smooth(int x, int y)
{
    return RGB(x * 3 + y, 200 - y * 2, (x * y) / 8);
}
COLORREF GreyNoise(int x, int y)
{
    int v = Hash(x * 31 + y * 1009) & 255;
    return RGB(v, v, v);
}

// A null block gives an empty stream, which FrameComponents reports as -1 and the decoder refuses.
std::vector<uint8_t> Bytes(const void* block)
{
    return block ? BlockBytes(block) : std::vector<uint8_t>();
}

// Number of components in the stream's SOF3, or -1.
int FrameComponents(const std::vector<uint8_t>& s)
{
    // Starts after the two bytes of SOI. Behind the marker come length (2), precision (1), height
    // (2) and width (2), which puts the component count at i + 9.
    for (size_t i = 2; i + 9 < s.size(); i++)
        if (s[i] == 0xFF && s[i + 1] == 0xC3)
            return s[i + 9];
    return -1;
}

void* Decode(const std::vector<uint8_t>& s)
{
    return DecodeLosslessJpeg(s.data(), s.size());
}

struct Picture {
    const char* name;
    int w, h;
    COLORREF (*colour)(int, int);
    int components;
};
// The one-pixel-wide and one-pixel-high pictures have neighbours in one direction only, so they
// live wholly on the edge rules of prediction.
const Picture kPictures[] = {
    { "noise", 37, 23, Noise, 3 }, { "smooth", 64, 48, Smooth, 3 }, { "grey", 31, 17, GreyNoise, 1 },
    { "dot", 1, 1, Noise, 3 },     { "column", 1, 13, Noise, 3 },   { "row", 13, 1, Noise, 3 },
};

TEST(LosslessJpeg, RoundTripsAreBitExactForEveryPredictor)
{
    for (const Picture& pic : kPictures)
        for (int predictor = 1; predictor <= 7; predictor++) {
            SCOPED_TRACE(testing::Message() << pic.name << " predictor " << predictor);
            Dib in(MakePicture(pic.w, pic.h, pic.colour));
            std::vector<uint8_t> before = BlockBytes(in);
            Dib stream(EncodeLosslessJpeg(in, predictor));
            ASSERT_NE(stream.p, nullptr);
            std::vector<uint8_t> s = Bytes(stream);
            EXPECT_EQ(FrameComponents(s), pic.components);
            EXPECT_TRUE(IsLosslessJpeg(s.data(), s.size()));
            Dib out(Decode(s));
            ASSERT_NE(out.p, nullptr);
            EXPECT_EQ(MaxDifference(out, in), 0);
            EXPECT_EQ(BlockBytes(in), before);
        }
}

TEST(LosslessJpeg, PaletteAndTopDownPictures)
{
    std::vector<COLORREF> greys, colours = { RGB(255, 0, 0), RGB(0, 128, 255), RGB(7, 7, 7) };
    // Index i stands for grey 255 - i, so an encoder that wrote indices instead of colours would
    // produce the negative and fail.
    for (int i = 0; i < 256; i++)
        greys.push_back(RGB(255 - i, 255 - i, 255 - i));
    Dib grey(MakePaletteDib(9, 5, 8, greys, [](int x, int y) { return (x * 40 + y * 3) & 255; }));
    Dib colour(MakePaletteDib(9, 5, 4, colours, [](int x, int y) { return (x + y) % 3; }));
    for (void* in : { grey.p, colour.p }) {
        Dib stream(EncodeLosslessJpeg(in, 4));
        ASSERT_NE(stream.p, nullptr);
        EXPECT_EQ(FrameComponents(Bytes(stream)), in == grey.p ? 1 : 3);
        Dib out(Decode(Bytes(stream))), full(GetFullColorDib(in));
        EXPECT_EQ(MaxDifference(out, full), 0);
    }
    Dib bottomUp(MakePicture(3, 2, Noise));
    Dib topDown(GetPtrCopy(bottomUp));
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)topDown.p;
    h->biHeight = -2;
    uint8_t* rows = (uint8_t*)(h + 1);
    std::swap_ranges(rows, rows + 12, rows + 12);
    Dib stream(EncodeLosslessJpeg(topDown, 7));
    Dib out(Decode(Bytes(stream)));
    EXPECT_EQ(MaxDifference(out, bottomUp), 0);
    EXPECT_EQ(EncodeLosslessJpeg(bottomUp, 0), nullptr);
    EXPECT_EQ(EncodeLosslessJpeg(bottomUp, 8), nullptr);
    EXPECT_EQ(EncodeLosslessJpeg(nullptr, 1), nullptr);
}

TEST(LosslessJpeg, TablesFitThePicture)
{
    Dib in(MakePicture(256, 128, [](int x, int y) { return RGB(x, 2 * y, 255 - x); }));
    // Planar shading: predictor 4 guesses every sample (one bit each), 7 is off by one (two bits).
    Dib plane(EncodeLosslessJpeg(in, 4)), mean(EncodeLosslessJpeg(in, 7));
    ASSERT_NE(plane.p, nullptr);
    ASSERT_NE(mean.p, nullptr);
    // 98304 samples, so the limits are 12800 and 25088 bytes. They can be met only if the
    // commonest differences get the shortest codes, which a fixed general table would not ensure.
    const size_t samples = 256 * 128 * 3;
    EXPECT_LT(GetPtrLen(plane), samples / 8 + 512); // headers, tables, first row and column
    EXPECT_LT(GetPtrLen(mean), samples / 4 + 512);
}

// ---- streams built by hand, with the standard's rules written out again here ----

struct Writer {
    std::vector<uint8_t> out;
    // Bits collect here, first bit highest, until eight make a byte; filled stays between 0 and 7
    // from call to call.
    uint32_t acc = 0;
    int filled = 0;
    void Byte(int b) { out.push_back((uint8_t)b); }
    void Word(int w) { Byte(w >> 8), Byte(w & 255); }
    void Marker(int m) { Byte(0xFF), Byte(m); }
    void Bits(unsigned v, int n)
    {
        for (int i = n - 1; i >= 0; i--) {
            acc = (acc << 1) | ((v >> i) & 1);
            if (++filled == 8) {
                // A data byte of 0xFF is followed by 0, or a decoder would take it and the next
                // byte for a marker.
                Byte(acc);
                if (acc == 0xFF)
                    Byte(0);
                acc = 0, filled = 0;
            }
        }
    }
    // Pads the last byte with 1 bits and does nothing on a byte boundary. It must come before a
    // Marker, which writes to out directly and would overtake the bits still held in acc.
    void Align()
    {
        while (filled)
            Bits(1, 1);
    }
};

// Two tables: every category a 5-bit code equal to it, or category 0 as "0" and the rest 5 bits from 10000.
void Code(Writer& w, int table, int category)
{
    // These codes must match what a decoder derives from the counts in WriteTables. In table 1
    // category 1 is 16 (10000) and category 16 is 31 (11111).
    if (table == 0)
        w.Bits(category, 5);
    else if (category == 0)
        w.Bits(0, 1);
    else
        w.Bits(16 + category - 1, 5);
}

void WriteTables(Writer& w)
{
    w.Marker(0xC4);
    // The length counts its own 2 bytes and, per table, one id byte, 16 counts and 17 symbols: 70
    // in all.
    w.Word(2 + 2 * (1 + 16 + 17));
    for (int t = 0; t < 2; t++) {
        w.Byte(t);
        // Codes follow from the counts: table 0 has 17 of length 5, numbered 0 to 16. Table 1 has
        // one of length 1, code 0, and the next code, 1, extended to 5 bits is 10000, where its 16
        // others start.
        for (int len = 1; len <= 16; len++)
            w.Byte(t == 0 ? (len == 5 ? 17 : 0) : (len == 1 ? 1 : len == 5 ? 16 : 0));
        for (int s = 0; s <= 16; s++)
            w.Byte(s);
    }
}

int Predicted(const std::vector<int>& v, int w, int x, int y, int predictor, int restartRow, int base)
{
    // restartRow is the first row of the current restart interval. Its samples may not use the row
    // above, because a decoder starts afresh there: the first takes base, the others their left
    // neighbour.
    if (y == restartRow)
        return x == 0 ? base : v[y * w + x - 1];
    if (x == 0)
        return v[(y - 1) * w];
    int a = v[y * w + x - 1], b = v[(y - 1) * w + x], c = v[(y - 1) * w + x - 1];
    switch (predictor) {
    case 1: return a;
    case 2: return b;
    case 3: return c;
    case 4: return a + b - c;
    // The shift rounds down for negative differences: -3 >> 1 is -2, while -3 / 2 would be -1 and
    // drift from the decoder.
    case 5: return a + ((b - c) >> 1);
    case 6: return b + ((a - c) >> 1);
    default: return (a + b) >> 1;
    }
}

struct HandStream {
    // pt is the number of low bits dropped from each sample, restartRows the rows between restart
    // markers with 0 for none, and table the Huffman table used by all components.
    int w, h, components, predictor, pt, restartRows, table;
    bool separateScans;
};

// samples[c] are the component's 8-bit samples, rows top first.
std::vector<uint8_t> BuildStream(const HandStream& hs, const std::vector<std::vector<int>>& samples)
{
    Writer w;
    w.Marker(0xD8);
    w.Marker(0xE0); // an APP0 of no meaning to the decoder
    w.Word(6);
    w.Word(0x4142), w.Word(0x4344);
    WriteTables(w);
    if (hs.restartRows) {
        w.Marker(0xDD);
        w.Word(4);
        // The interval is counted in pixel positions, so whole rows need rows times width.
        w.Word(hs.restartRows * hs.w);
    }
    w.Marker(0xC3);
    w.Word(8 + 3 * hs.components);
    w.Byte(8), w.Word(hs.h), w.Word(hs.w), w.Byte(hs.components);
    // Ids start at 10, so the decoder has to match scan to frame by id and cannot assume 1, 2, 3.
    for (int c = 0; c < hs.components; c++)
        w.Byte(10 + c), w.Byte(0x11), w.Byte(0);
    std::vector<std::vector<int>> shifted = samples;
    for (auto& plane : shifted)
        for (int& v : plane)
            v >>= hs.pt;
    // The first prediction is half the range left after the shift: 128 for pt 0, 32 for pt 2, 1
    // for pt 7.
    const int base = 1 << (8 - hs.pt - 1);
    auto scan = [&](int firstComp, int count) {
        w.Marker(0xDA);
        w.Word(6 + 2 * count);
        w.Byte(count);
        for (int c = firstComp; c < firstComp + count; c++)
            w.Byte(10 + c), w.Byte(hs.table << 4);
        w.Byte(hs.predictor), w.Byte(0), w.Byte(hs.pt);
        int rst = 0;
        for (int y = 0; y < hs.h; y++) {
            // First row of the interval that holds y: with 4 rows, y = 6 gives 4.
            int restartRow = hs.restartRows ? y - y % hs.restartRows : 0;
            if (hs.restartRows && y && y % hs.restartRows == 0) {
                w.Align();
                w.Marker(0xD0 + (rst++ & 7));
            }
            for (int x = 0; x < hs.w; x++)
                for (int c = firstComp; c < firstComp + count; c++) {
                    const std::vector<int>& v = shifted[c];
                    // Differences are taken modulo 65536 and folded back to -32768..32767, as
                    // lossless JPEG defines them: -5 becomes 65531 and then -5 again.
                    int diff =
                        (v[y * hs.w + x] - Predicted(v, hs.w, x, y, hs.predictor, restartRow, base)) & 0xFFFF;
                    if (diff >= 32768)
                        diff -= 65536;
                    int cat = 0;
                    for (int m = diff < 0 ? -diff : diff; m; m >>= 1)
                        cat++;
                    Code(w, hs.table, cat);
                    // A negative difference is sent as diff + 2^cat - 1, so its top bit is 0: with
                    // cat 3, 5 is 101 and -5 is 2, or 010.
                    if (cat)
                        w.Bits((unsigned)(diff < 0 ? diff + (1 << cat) - 1 : diff), cat);
                }
        }
        w.Align();
    };
    if (hs.separateScans)
        for (int c = 0; c < hs.components; c++)
            scan(c, 1);
    else
        scan(0, hs.components);
    w.Marker(0xD9);
    return w.out;
}

std::vector<std::vector<int>> Samples(int w, int h, int components, int pt)
{
    std::vector<std::vector<int>> s(components, std::vector<int>(w * h));
    // Clears the low pt bits, which the stream cannot carry, so that the decoded samples can be
    // compared exactly: with pt 2, 175 becomes 172.
    for (int c = 0; c < components; c++)
        for (int i = 0; i < w * h; i++)
            s[c][i] = (int)(Hash(i * 3 + c * 77777) & 255) & ~((1 << pt) - 1);
    return s;
}

void ExpectSamples(const void* dib, const HandStream& hs, const std::vector<std::vector<int>>& s)
{
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(DibW(dib), hs.w);
    ASSERT_EQ(DibH(dib), hs.h);
    for (int y = 0; y < hs.h; y++)
        for (int x = 0; x < hs.w; x++) {
            int i = y * hs.w + x;
            // Three components are taken as red, green and blue in order, without colour
            // conversion; one component fills all three channels.
            COLORREF want =
                hs.components == 3 ? RGB(s[0][i], s[1][i], s[2][i]) : RGB(s[0][i], s[0][i], s[0][i]);
            ASSERT_EQ(Pixel24(dib, x, y), want) << x << "," << y;
        }
}

TEST(LosslessJpeg, DecodesHandBuiltStreamsOfEveryPredictor)
{
    for (int predictor = 1; predictor <= 7; predictor++)
        for (int components : { 1, 3 })
            for (int table : { 0, 1 }) {
                HandStream hs = { 11, 7, components, predictor, 0, 0, table, false };
                SCOPED_TRACE(testing::Message() << "predictor " << predictor << " components " << components
                                                << " table " << table);
                auto s = Samples(hs.w, hs.h, components, 0);
                Dib out(Decode(BuildStream(hs, s)));
                ExpectSamples(out, hs, s);
            }
}

TEST(LosslessJpeg, DecodesRestartsPointTransformAndSeparateScans)
{
    const HandStream rows[] = {
        { 10, 9, 3, 7, 0, 1, 0, false },                                 // a restart every row
        { 10, 9, 3, 4, 0, 4, 1, false },                                 // every fourth row
        { 10, 9, 1, 6, 0, 2, 0, false }, { 9, 6, 3, 5, 2, 0, 0, false }, // point transform 2
        { 9, 6, 1, 1, 7, 0, 1, false }, // point transform 7: one bit per sample
        { 8, 5, 3, 2, 0, 0, 0, true },  // one scan per component
        { 8, 5, 3, 6, 1, 2, 1, true },
    };
    for (const HandStream& hs : rows) {
        SCOPED_TRACE(testing::Message() << hs.w << "x" << hs.h << " p" << hs.predictor << " pt" << hs.pt
                                        << " rst" << hs.restartRows << (hs.separateScans ? " scans" : ""));
        auto s = Samples(hs.w, hs.h, hs.components, hs.pt);
        Dib out(Decode(BuildStream(hs, s)));
        ExpectSamples(out, hs, s);
    }
}

// Patches byte `at` of a hand-built stream.
std::vector<uint8_t> Patched(std::vector<uint8_t> s, size_t at, uint8_t v)
{
    s[at] = v;
    return s;
}

// Gives the index of the 0xFF. Stuffing puts 0 after each 0xFF of coded data, so a match there is
// a real marker.
size_t FindMarker(const std::vector<uint8_t>& s, uint8_t m)
{
    for (size_t i = 0; i + 1 < s.size(); i++)
        if (s[i] == 0xFF && s[i + 1] == m)
            return i;
    return std::string::npos;
}

TEST(LosslessJpeg, RefusesWhatItCannotDecode)
{
    HandStream hs = { 6, 4, 3, 1, 0, 0, 0, false };
    std::vector<uint8_t> good = BuildStream(hs, Samples(6, 4, 3, 0));
    Dib ok(Decode(good));
    ASSERT_NE(ok.p, nullptr);
    // Offsets below count from the 0xFF. After sof: precision at +4, height +5, width +7,
    // component count +9, first sampling factor +11. After sos: count +4, first id +5, its table
    // +6, and the predictor at +11 behind three pairs. After dht: code counts from +5, so +6 is
    // the number of 2-bit codes.
    size_t sof = FindMarker(good, 0xC3), sos = FindMarker(good, 0xDA), dht = FindMarker(good, 0xC4);
    ASSERT_NE(sof, std::string::npos);
    // The patched entries differ from the good stream in one field, so a refusal has that one
    // cause. For the oversubscribed table, three 2-bit codes and seventeen 5-bit codes need 24/32
    // + 17/32 of the code space, more than there is.
    std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
        { "empty", {} },
        { "only SOI", { 0xFF, 0xD8 } },
        { "no SOI", std::vector<uint8_t>(good.begin() + 2, good.end()) },
        { "baseline frame", Patched(good, sof + 1, 0xC0) },
        { "arithmetic lossless frame", Patched(good, sof + 1, 0xCB) },
        { "12-bit samples", Patched(good, sof + 4, 12) },
        { "two components", Patched(good, sof + 9, 2) },
        { "zero width", Patched(Patched(good, sof + 7, 0), sof + 8, 0) },
        { "subsampled component", Patched(good, sof + 11, 0x22) },
        { "predictor 0", Patched(good, sos + 4 + 1 + 6, 0) },
        { "predictor 8", Patched(good, sos + 4 + 1 + 6, 8) },
        { "undefined table", Patched(good, sos + 4 + 1 + 1, 0x30) },
        { "unknown component", Patched(good, sos + 4 + 1, 99) },
        { "oversubscribed table", Patched(good, dht + 5 + 1, 3) },
        { "scan before frame",
          [&] {
              std::vector<uint8_t> s(good.begin(), good.begin() + sof);
              s.insert(s.end(), good.begin() + sos, good.end());
              return s;
          }() },
    };
    for (auto& b : bad) {
        SCOPED_TRACE(b.first);
        EXPECT_EQ(DecodeLosslessJpeg(b.second.data(), b.second.size()), nullptr);
    }
    EXPECT_EQ(DecodeLosslessJpeg(nullptr, 100), nullptr);
    EXPECT_FALSE(IsLosslessJpeg(Patched(good, sof + 1, 0xC0).data(), good.size()));
    EXPECT_FALSE(IsLosslessJpeg((const uint8_t*)"BM\0\0", 4));
    EXPECT_TRUE(IsLosslessJpeg(good.data(), good.size())); // with an APP0 before the frame
}

TEST(LosslessJpeg, HugeClaimsFailFastWithoutTheMemory)
{
    HandStream hs = { 6, 4, 3, 1, 0, 0, 0, false };
    std::vector<uint8_t> s = BuildStream(hs, Samples(6, 4, 3, 0));
    size_t sof = FindMarker(s, 0xC3);
    // Pairs are width and height. 30000 x 30000 at 3 bytes a pixel would need 2.7 GB, while the
    // stream codes 24 pixels. 32767 x 1 is small, but its data runs out.
    for (auto size :
         { std::make_pair(30000, 30000), std::make_pair(32767, 1), std::make_pair(40000, 40000) }) {
        std::vector<uint8_t> claim = s;
        claim[sof + 5] = (uint8_t)(size.second >> 8), claim[sof + 6] = (uint8_t)size.second;
        claim[sof + 7] = (uint8_t)(size.first >> 8), claim[sof + 8] = (uint8_t)size.first;
        DWORD start = GetTickCount();
        EXPECT_EQ(DecodeLosslessJpeg(claim.data(), claim.size()), nullptr);
        // The unsigned subtraction stays right when the tick counter wraps.
        EXPECT_LT(GetTickCount() - start, 2000u);
    }
}

TEST(LosslessJpeg, TruncatedAndMutatedStreamsNeverCrash)
{
    Dib in(MakePicture(19, 11, Noise));
    // The temporary Dib lives to the end of the statement, so Bytes copies the stream before it is
    // freed.
    std::vector<uint8_t> good = Bytes(Dib(EncodeLosslessJpeg(in, 6)).p);
    HandStream hs = { 10, 9, 3, 7, 0, 2, 1, false };
    std::vector<uint8_t> restarts = BuildStream(hs, Samples(10, 9, 3, 0));
    for (const std::vector<uint8_t>* base : { &good, &restarts }) {
        for (size_t n = 0; n < base->size(); n++) {
            // A vector of exactly n bytes, so that a read past the cut leaves the data instead of
            // finding the rest of the stream.
            std::vector<uint8_t> cut(base->begin(), base->begin() + n);
            Dib out(DecodeLosslessJpeg(cut.data(), cut.size()));
            if (out.p) { // only a stream that lost nothing but its end marker may still decode
                EXPECT_GE(n, base->size() - 2);
            }
        }
        uint32_t seed = 12345;
        for (int i = 0; i < 3000; i++) {
            std::vector<uint8_t> m = *base;
            int edits = 1 + (int)(Hash(seed++) % 4);
            for (int e = 0; e < edits; e++) {
                size_t at = Hash(seed++) % m.size();
                m[at] = (uint8_t)Hash(seed++);
            }
            Dib out(DecodeLosslessJpeg(m.data(), m.size()));
            if (out.p) {
                // A changed stream may still decode, to other pixels; what is asked here is that
                // its size stays within the limits.
                EXPECT_TRUE(PictureSizeAllowed(DibW(out), DibH(out)));
            }
        }
    }
}

// ---- the outside reference: FFmpeg's decoder reads our files, we read its files ----

std::string Stage()
{
    // Stays empty when the variable is not set, so both reference tests skip themselves in a plain
    // run.
    char v[32] = "";
    GetEnvironmentVariableA("ZELMIO_LJPEG_STAGE", v, sizeof(v));
    return v;
}

std::string ReferenceFolder()
{
    return std::string(ZELMIO_TEST_BUILD_DIR) + "\\dib-ljpeg";
}

TEST(LosslessJpegReference, WriteOurStreams)
{
    if (Stage() != "write")
        GTEST_SKIP() << "run by the dib_ljpeg_write step";
    // Old output goes first, so files of an earlier run cannot pass for new ones. The parent may
    // exist already, hence its result is ignored; creating ours must succeed, which also shows
    // that the old folder is gone.
    testkit::RemoveTree(ReferenceFolder() + "\\ours");
    CreateDirectoryA(ReferenceFolder().c_str(), nullptr);
    std::string folder = ReferenceFolder() + "\\ours";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    int written = 0;
    for (const Picture& pic : kPictures)
        for (int predictor = 1; predictor <= 7; predictor++) {
            Dib in(MakePicture(pic.w, pic.h, pic.colour));
            Dib stream(EncodeLosslessJpeg(in, predictor));
            ASSERT_NE(stream.p, nullptr);
            // Expected pixels, top row first and without padding: R, G, B bytes, or one byte per
            // pixel for the grey picture.
            std::string raw;
            for (int y = 0; y < pic.h; y++)
                for (int x = 0; x < pic.w; x++) {
                    COLORREF c = Pixel24(in, x, y);
                    raw += (char)GetRValue(c);
                    if (pic.components == 3)
                        raw += (char)GetGValue(c), raw += (char)GetBValue(c);
                }
            std::string name = folder + "\\" + pic.name + "-p" + std::to_string(predictor);
            std::vector<uint8_t> s = Bytes(stream);
            ASSERT_TRUE(testkit::WriteFileBytes(name + ".jpg", std::string(s.begin(), s.end())));
            ASSERT_TRUE(testkit::WriteFileBytes(name + ".raw", raw));
            ASSERT_TRUE(testkit::WriteFileBytes(name + ".fmt", pic.components == 3 ? "rgb24" : "gray"));
            written++;
        }
    EXPECT_EQ(written, 42);
}

TEST(LosslessJpegReference, DecodeFfmpegStreams)
{
    if (Stage() != "read")
        GTEST_SKIP() << "run by the dib_ljpeg_read step";
    std::string folder = ReferenceFolder() + "\\theirs";
    std::string list = testkit::ReadFileBytes(folder + "\\list.txt");
    ASSERT_FALSE(list.empty());
    int decoded = 0, refused = 0;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        std::string line = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? list.size() : end + 1;
        char name[64], kind[16];
        int w, h;
        // The widths 63 and 15 leave room for the final zero in the buffers. Lines without four
        // fields, such as a blank one, are skipped.
        if (sscanf(line.c_str(), "%63s %d %d %15s", name, &w, &h, kind) != 4)
            continue;
        SCOPED_TRACE(name);
        std::string jpg = testkit::ReadFileBytes(folder + "\\" + name + ".jpg");
        ASSERT_FALSE(jpg.empty());
        Dib out(DecodeLosslessJpeg((const uint8_t*)jpg.data(), jpg.size()));
        if (std::string(kind) == "refused") {
            EXPECT_EQ(out.p, nullptr);
            refused++;
            continue;
        }
        // FFmpeg's planes: all first-component samples, then the second's, then the third's.
        std::string planes = testkit::ReadFileBytes(folder + "\\" + name + ".yuv");
        ASSERT_EQ(planes.size(), (size_t)w * h * 3);
        ASSERT_NE(out.p, nullptr);
        ASSERT_EQ(DibW(out), w);
        ASSERT_EQ(DibH(out), h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                size_t i = (size_t)y * w + x, n = (size_t)w * h;
                COLORREF want = RGB((uint8_t)planes[i], (uint8_t)planes[n + i], (uint8_t)planes[2 * n + i]);
                ASSERT_EQ(Pixel24(out, x, y), want) << x << "," << y;
            }
        decoded++;
    }
    // Lower bounds keep a short or damaged list from passing with nothing checked.
    EXPECT_GE(decoded, 10);
    EXPECT_GE(refused, 1);
}

} // namespace
