// TIFF files with an alpha sample, associated (stored premultiplied) and unassociated, RGB and
// grey, decode composed over white pixel for pixel.
#include "Common.h"
#include "PictureTestKit.h"
#include <gtest/gtest.h>
#include <stdlib.h>

using namespace pictest;

namespace {

struct Freer {
    void* p;
    ~Freer() { FreePtr(&p); }
};

TEST(TiffAlpha, PartlyTransparentComposedOverWhite)
{
    const int w = 6, h = 4;
    // Both ends and their neighbours are included; 24 pixels cycle through the seven values at
    // least three times.
    const int alphas[] = { 0, 1, 64, 128, 200, 254, 255 };
    for (int channels : { 3, 1 })
        for (int extra : { 1, 2 }) {
            std::string name =
                std::string(channels == 3 ? "rgb " : "grey ") + (extra == 1 ? "associated" : "unassociated");
            TiffPage page = { w, h, {}, extra, channels };
            // Holds three values per pixel for grey as well, so the comparison needs no separate
            // case.
            std::vector<int> expected; // R,G,B over white
            for (int i = 0; i < w * h; i++) {
                int a = alphas[i % 7];
                int over[3];
                for (int c = 0; c < channels; c++) {
                    int v = (i * 53 + c * 97 + 31) % 256;
                    if (extra == 1) { // premultiplied as the file stores it
                        // With v = 200 and a = 128 the file stores 100, and over white that
                        // becomes 100 + 255 - 128 = 227.
                        int p = (v * a + 127) / 255;
                        page.rgb.push_back((uint8_t)p);
                        // The colour is already multiplied, so only the white share is added; p is
                        // at most a, which keeps the sum within 255.
                        over[c] = p + 255 - a;
                    } else {
                        page.rgb.push_back((uint8_t)v);
                        // The same 200 at 128, stored unmultiplied, also gives 227 here.
                        over[c] = (v * a + 255 * (255 - a) + 127) / 255;
                    }
                }
                // Alpha follows the colour samples, as the extra sample of the pixel.
                page.rgb.push_back((uint8_t)a);
                for (int c = 0; c < 3; c++)
                    expected.push_back(over[channels == 3 ? c : 0]);
            }
            const std::string tif = BuildTiff({ page }, "");
            Freer dib = { DibFromMemoryImage(tif.data(), tif.size()) };
            ASSERT_NE(nullptr, dib.p) << name;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    COLORREF got = Pixel(dib.p, x, y);
                    const int* e = &expected[3 * ((size_t)y * w + x)];
                    // A difference of one is accepted for rounding done in another order.
                    EXPECT_LE(abs(GetRValue(got) - e[0]), 1) << name << " " << x << "," << y;
                    EXPECT_LE(abs(GetGValue(got) - e[1]), 1) << name << " " << x << "," << y;
                    EXPECT_LE(abs(GetBValue(got) - e[2]), 1) << name << " " << x << "," << y;
                }
        }
}

} // namespace
