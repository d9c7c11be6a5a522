// Every PNG colour type and bit depth, interlaced and not, written by the test itself and
// decoded from memory and from the file: 16-bit samples come out rounded to 8 bits, palettes
// and tRNS apply, partly transparent pixels are composed over white and clear ones take the
// key colour.
#include "Common.h"
#include "PictureTestKit.h"
#include <gtest/gtest.h>
#include <stdlib.h>

using namespace pictest;

namespace {

// Releases its DIB at the end of the scope, so an ASSERT that leaves the test early still frees
// it. One Freer must own one pointer, since a copy would free it again.
struct Freer {
    void* p;
    ~Freer() { FreePtr(&p); }
};

// The name ends up in the test's name and in its scratch file's name, so it has to be unique and
// made of letters, digits and underscores.
struct PngKind {
    const char* name;
    int colourType, depth;
    bool trns;
};

// PNG allows low depths for grey and palette pictures only, and forbids tRNS beside a full alpha
// channel, so types 4 and 6 appear at 8 and 16 bits without it.
const PngKind kKinds[] = {
    { "gray1", 0, 1, false },       { "gray2", 0, 2, false },         { "gray4", 0, 4, false },
    { "gray8", 0, 8, false },       { "gray16", 0, 16, false },       { "gray2_trns", 0, 2, true },
    { "gray8_trns", 0, 8, true },   { "gray16_trns", 0, 16, true },   { "rgb8", 2, 8, false },
    { "rgb16", 2, 16, false },      { "rgb8_trns", 2, 8, true },      { "rgb16_trns", 2, 16, true },
    { "palette1", 3, 1, false },    { "palette2", 3, 2, false },      { "palette4", 3, 4, false },
    { "palette8", 3, 8, false },    { "palette4_trns", 3, 4, true },  { "palette8_trns", 3, 8, true },
    { "gray_alpha8", 4, 8, false }, { "gray_alpha16", 4, 16, false }, { "rgba8", 6, 8, false },
    { "rgba16", 6, 16, false },
};

struct Rgba {
    int r, g, b, a;
};

// 16-bit samples are rounded to the nearest step of 257 (65535 / 255): 128 gives 0, 129 gives 1.
// Below 8 bits the division is exact, as 255 is a multiple of 1, 3 and 15: the 2-bit value 2
// becomes 170.
int To8(int v, int depth)
{
    return depth == 16 ? (v + 128) / 257 : depth == 8 ? v : v * 255 / ((1 << depth) - 1);
}

// A fixed mix without a running state, so a pixel's sample depends on its index alone and a
// failure repeats identically on the next run.
uint32_t Hash(uint32_t x)
{
    x ^= x >> 16, x *= 0x7FEB352Du, x ^= x >> 15, x *= 0x846CA68Bu, x ^= x >> 16;
    return x;
}

// A file of the kind with varied samples, and what each pixel means at 8 bits.
std::string MakePng(const PngKind& k, int w, int h, bool interlaced, std::vector<Rgba>* expected)
{
    PngPicture desc = { w, h, k.colourType, k.depth, interlaced, {}, "", "" };
    const int channels = PngChannels(k.colourType);
    // All bits set at this depth, so it serves both as the largest sample and as the mask that
    // cuts a hash to range.
    const uint32_t top = (1u << k.depth) - 1;
    const bool hasAlpha = k.colourType == 4 || k.colourType == 6;
    std::vector<Rgba> palette;
    if (k.colourType == 3) {
        int n = 1 << k.depth;
        for (int i = 0; i < n; i++) {
            uint32_t c = Hash(1000 + i);
            palette.push_back({ (int)(c & 255), (int)((c >> 8) & 255), (int)((c >> 16) & 255), 255 });
            desc.plte += (char)palette[i].r, desc.plte += (char)palette[i].g, desc.plte += (char)palette[i].b;
        }
        if (k.trns) // one entry short: the last keeps full opacity
            for (int i = 0; i + 1 < n; i++) {
                // The first three entries pin down the clear, half and opaque cases; the others
                // take hashed opacities.
                palette[i].a = i == 0 ? 0 : i == 1 ? 128 : i == 2 ? 255 : (int)(Hash(2000 + i) & 255);
                desc.trns += (char)palette[i].a;
            }
    }
    std::vector<uint16_t> key(3, 0);
    if (k.trns && k.colourType != 3) {
        for (int c = 0; c < (k.colourType == 0 ? 1 : 3); c++) {
            // The key is kept at the file's depth, but tRNS stores it as two bytes, high byte
            // first, even for 2-bit grey.
            key[c] = (uint16_t)(Hash(3000 + c) & top);
            desc.trns += (char)(key[c] >> 8), desc.trns += (char)key[c];
        }
    }
    expected->clear();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            uint16_t s[4];
            for (int c = 0; c < channels; c++)
                s[c] = (uint16_t)(Hash(i * 4 + c) & top);
            if (k.colourType == 3)
                s[0] = (uint16_t)(Hash(i) % palette.size());
            // Every fifth pixel takes the key colour, starting with pixel 0, so even the 1 x 1
            // picture has a clear pixel.
            if (k.trns && k.colourType != 3 && i % 5 == 0)
                for (int c = 0; c < channels; c++)
                    s[c] = key[c];
            if (hasAlpha) { // clear, opaque and partly transparent, never near a rounding edge
                int kind = (x + 2 * y) % 4;
                uint16_t& a = s[channels - 1];
                // At 8 bits the last branch yields 15 + 0..222, that is 15 to 237, so it meets
                // neither fully clear nor fully opaque.
                a = kind == 0   ? 0
                    : kind == 1 ? (uint16_t)top
                                : (uint16_t)(top / 16 + Hash(i + 77) % (top * 7 / 8));
            }
            desc.samples.insert(desc.samples.end(), s, s + channels);
            Rgba e;
            if (k.colourType == 3) {
                e = palette[s[0]];
            } else {
                bool gray = k.colourType == 0 || k.colourType == 4;
                e.r = To8(s[0], k.depth), e.g = To8(s[gray ? 0 : 1], k.depth),
                e.b = To8(s[gray ? 0 : 2], k.depth);
                e.a = hasAlpha ? To8(s[channels - 1], k.depth) : 255;
                // Compared with the samples at full depth, not after To8: two 16-bit values may
                // share an 8-bit one while just one is the key. Hashed samples that hit the key by
                // chance are caught here too.
                if (k.trns && s[0] == key[0] && (gray || (s[1] == key[1] && s[2] == key[2])))
                    e.a = 0;
            }
            expected->push_back(e);
        }
    return BuildPng(desc);
}

class PngColourTypes : public ::testing::TestWithParam<PngKind> {};

TEST_P(PngColourTypes, DecodeAsWritten)
{
    const PngKind& k = GetParam();
    struct {
        int w, h;
    } sizes[] = { { 13, 11 }, { 3, 2 }, { 1, 1 }, { 33, 17 } }; // interlace passes partly or wholly empty
    for (bool interlaced : { false, true })
        for (const auto& size : sizes) {
            std::vector<Rgba> expected;
            const std::string png = MakePng(k, size.w, size.h, interlaced, &expected);
            const std::string where = std::string(k.name) + (interlaced ? " interlaced " : " ") +
                                      std::to_string(size.w) + "x" + std::to_string(size.h);
            std::string path = PathOf(std::string("ct_") + k.name + ".png");
            ASSERT_TRUE(WriteBytes(path, png));
            // Asked of the file once; both decodes below must paint their clear pixels in this
            // same colour.
            COLORREF key = GetTransparentColor(path.c_str());
            bool anyClear = false;
            for (const Rgba& e : expected)
                anyClear = anyClear || e.a == 0;
            EXPECT_EQ(anyClear, key != CLR_INVALID) << where;
            Freer fromMemory = { DibFromMemoryImage(png.data(), png.size()) };
            Freer fromFile = { LoadDib(path.c_str()) };
            // The loop borrows the raw pointers; the two Freers still own the DIBs.
            for (void* dib : { fromMemory.p, fromFile.p }) {
                ASSERT_NE(nullptr, dib) << where;
                ASSERT_EQ(size.w, Width(dib)) << where;
                ASSERT_EQ(size.h, Height(dib)) << where;
                int worst = 0, wx = 0, wy = 0;
                for (int y = 0; y < size.h; y++)
                    for (int x = 0; x < size.w; x++) {
                        const Rgba& e = expected[(size_t)y * size.w + x];
                        COLORREF got = Pixel(dib, x, y);
                        if (e.a == 0) {
                            EXPECT_EQ(key, got) << where << " clear pixel " << x << "," << y;
                            continue;
                        }
                        // Without clear pixels the key is CLR_INVALID, which lies outside the
                        // 24-bit colours, so this holds for such pictures as well.
                        EXPECT_NE(key, got) << where << " visible pixel takes the key " << x << "," << y;
                        const int want[3] = { e.r, e.g, e.b };
                        const int have[3] = { GetRValue(got), GetGValue(got), GetBValue(got) };
                        for (int c = 0; c < 3; c++) {
                            // Composition over white, rounded: 100 at opacity 128 gives (12800 +
                            // 32385 + 127) / 255 = 177. At 255 the colour comes back unchanged.
                            int over = (want[c] * e.a + 255 * (255 - e.a) + 127) / 255;
                            int d = abs(over - have[c]);
                            if (d > worst)
                                worst = d, wx = x, wy = y;
                        }
                    }
                // One step of tolerance leaves room for a decoder that rounds at another point of
                // the calculation. Checking the worst pixel once keeps a bad picture from
                // reporting each pixel.
                EXPECT_LE(worst, 1) << where << ": worst at " << wx << "," << wy;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngColourTypes, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<PngKind>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
