// The library's pure parts: pixel packing into each back-buffer format, the picture cuts of a
// turn, the X-file container check, the view shift and key evaluation.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "D3dPixelPack.h"
#include "FlatImage.h"
#include "PageAnimation.h"
#include "PageTexture.h"
#include "PagerDraw.h"
#include "XFileContainer.h"

// The tests feed small hand-made inputs to the parts of the page turn that need no Direct3D
// device, and compare the results with values worked out beforehand. The pixel tests fill their
// buffers with 0xEE first, so that a byte written outside its place shows up. TestImage makes
// pixels that carry their own coordinates, which tells where a copied pixel came from.
// MatrixAnimation does the same for key frames by storing the key's index in the matrix, so the
// key tests can read back which key was chosen.
TEST(PagerPixels, EachBackBufferFormat)
{
    struct Row {
        D3DFORMAT format;
        int bytes;
        // For the 16-bit formats the low bits of each colour are dropped. In R5G6B5 red 0xF4 gives
        // 30, green 0x9C gives 39 and blue 0x18 gives 3, so 0xF000 + 0x04E0 + 3 = 0xF4E3. With
        // five bits green gives 19, so 0x7800 + 0x0260 + 3 = 0x7A63. The alpha bits stay 0 in the
        // formats that have them.
        uint32_t value; // little-endian word of the pixel (B, G, R) = (0x18, 0x9C, 0xF4)
    } rows[] = {
        { D3DFMT_R8G8B8, 3, 0xF49C18 },     { D3DFMT_A8R8G8B8, 4, 0x00F49C18 },
        { D3DFMT_X8R8G8B8, 4, 0x00F49C18 }, { D3DFMT_R5G6B5, 2, 0xF4E3 },
        { D3DFMT_X1R5G5B5, 2, 0x7A63 },     { D3DFMT_A1R5G5B5, 2, 0x7A63 },
    };
    for (const Row& r : rows) {
        // One byte more than the widest pixel, so that out[r.bytes] exists as a guard for 4-byte
        // formats too.
        uint8_t out[5];
        memset(out, 0xEE, sizeof(out));
        PackPixel(r.format, 0x18, 0x9C, 0xF4, out);
        EXPECT_EQ(r.bytes, PixelBytesOf(r.format)) << r.format;
        // Starts at zero because a 2-byte or 3-byte pixel fills only the low bytes of the word.
        uint32_t got = 0;
        memcpy(&got, out, r.bytes);
        EXPECT_EQ(r.value, got) << r.format;
        EXPECT_EQ(0xEE, out[r.bytes]) << "wrote past the pixel, format " << r.format;
    }
}

// A top-down 24-bit flat image of width x height with pixel (x, y) = (x, y, 7).
static FlatImage TestImage(int width, int height, int x, int y)
{
    FlatImage image;
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes of pixels and a
    // stride of 16.
    size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    image.dib.assign(40 + stride * height, 0);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)image.dib.data();
    h->biSize = 40;
    h->biWidth = width;
    // The negative height marks the rows as stored top-down, so row yy of the loop below is also
    // row yy of the picture.
    h->biHeight = -height;
    h->biBitCount = 24;
    for (int yy = 0; yy < height; yy++)
        for (int xx = 0; xx < width; xx++) {
            uint8_t* p = image.dib.data() + 40 + yy * stride + xx * 3;
            p[0] = (uint8_t)xx;
            p[1] = (uint8_t)yy;
            p[2] = 7;
        }
    // x and y are the place of the image on the surface it is copied to, not an offset inside the
    // image.
    image.x = x;
    image.y = y;
    image.width = width;
    image.height = height;
    return image;
}

TEST(PagerPixels, TwentyFourBitBackBufferTakesThreeBytesAPixel)
{
    // A 5 x 2 image at (1, 1) in a 6 x 4 surface with 20-byte rows: rows must not run into the next
    const int pitch = 20;
    std::vector<uint8_t> surface(pitch * 4 + 8, 0xEE);
    CopyFlatImageToSurface(TestImage(5, 2, 1, 1), surface.data(), pitch, 6, 4, D3DFMT_R8G8B8);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) {
            const uint8_t* p = &surface[y * pitch + x * 3];
            // The image covers columns 1 to 5 and rows 1 to 2, so the right edge needs no test:
            // column 5 is the last one of the surface.
            bool inside = y >= 1 && y < 3 && x >= 1;
            if (inside) {
                EXPECT_EQ((std::vector<uint8_t>{ (uint8_t)(x - 1), (uint8_t)(y - 1), 7 }),
                          std::vector<uint8_t>(p, p + 3));
            } else {
                EXPECT_EQ((std::vector<uint8_t>{ 0xEE, 0xEE, 0xEE }), std::vector<uint8_t>(p, p + 3))
                    << x << y;
            }
        }
    for (int y = 0; y < 4; y++) // the padding of each row stays
        EXPECT_EQ(0xEE, surface[y * pitch + 18]);
}

TEST(PagerPixels, CopyIsLimitedToTheSurface)
{
    const int pitch = 16; // 4 pixels of 4 bytes
    // The image is 10 x 10 at (2, 1), so only columns 2 to 3 and rows 1 to 2 fit. The 16 bytes
    // added at the end are where surface row 3 would lie, which is where an unlimited copy would
    // put image row 2.
    std::vector<uint8_t> surface(pitch * 3 + 16, 0xEE);
    CopyFlatImageToSurface(TestImage(10, 10, 2, 1), surface.data(), pitch, 4, 3, D3DFMT_X8R8G8B8);
    uint32_t px;
    memcpy(&px, &surface[1 * pitch + 3 * 4], 4);
    // Blue 1, green 0 and red 7 make the word 0x00070001; the unused high byte is written as 0 and
    // does not keep the 0xEE.
    EXPECT_EQ(0x00070001u, px); // image (1, 0) at surface (3, 1)
    EXPECT_EQ(std::vector<uint8_t>(16, 0xEE), std::vector<uint8_t>(surface.end() - 16, surface.end()));
}

TEST(PagerCuts, OddAndEvenPageWidths)
{
    // The page rectangle is 401 wide and 300 high inside the flip area, while the new picture has
    // its spread at (60, 70). Cuts from the old picture therefore count from the page rectangle,
    // and cuts from the new one from the source corner.
    PagerStartBlock b = {};
    b.pageLeft = 0;
    b.pageTop = 30;
    b.pageRight = 401;
    b.pageBottom = 330;
    b.sourceLeft = 60;
    b.sourceTop = 70;
    b.direction = 1;
    TurnCuts f = ComputeTurnCuts(b);
    // v = 200, c = 201: both textures take the larger half
    EXPECT_EQ(201, f.red.width);
    EXPECT_EQ(201, f.green.width);
    EXPECT_EQ(60, f.red.x);
    EXPECT_TRUE(f.redFromNew);
    EXPECT_FALSE(f.greenFromNew);
    EXPECT_EQ(201, f.green.x);
    EXPECT_EQ(30, f.green.y);
    // The part of the new spread shown beside the turning page starts after the larger half, at 60
    // + 201 = 261. Its width is one less than the smaller half, 200 - 1 = 199.
    EXPECT_EQ(261, f.uncovered.x);
    EXPECT_EQ(199, f.uncovered.width);
    EXPECT_EQ(201, f.uncoveredDest.x);
    EXPECT_EQ(300, f.uncoveredDest.height);

    // Backward the roles change: red comes from the old picture at 0, green from the right half of
    // the new one, and the uncovered part is the left page at its full 201 pixels.
    b.direction = -1;
    TurnCuts k = ComputeTurnCuts(b);
    EXPECT_EQ(0, k.red.x);
    EXPECT_FALSE(k.redFromNew);
    EXPECT_TRUE(k.greenFromNew);
    EXPECT_EQ(60 + 201, k.green.x);
    EXPECT_EQ(201, k.uncovered.width);
    EXPECT_EQ(60, k.uncovered.x);
    EXPECT_EQ(0, k.uncoveredDest.x);

    // With an even width both halves are 200, and the uncovered width is again 200 - 1 = 199.
    b.pageRight = 400;
    b.direction = 1;
    TurnCuts e = ComputeTurnCuts(b);
    EXPECT_EQ(200, e.red.width);
    EXPECT_EQ(200, e.green.x);
    EXPECT_EQ(199, e.uncovered.width);
}

TEST(PagerView, ShiftByPosition)
{
    // The shift goes in steps, not along a slope. Forward it is 0.001 near the start, 0 in the
    // middle and -0.001 near the end, and positions below 0 or above 100 take the value of the
    // nearer end. Backward it has other steps, with -0.001 in the middle.
    struct Row {
        float p;
        bool forward;
        float d;
    } rows[] = { { -10, true, 0.001f },  { 4.9f, true, 0.001f }, { 50, true, 0.0f },
                 { 95, true, -0.001f },  { 200, true, -0.001f }, { -10, false, -0.0036667f },
                 { 50, false, -0.001f }, { 95, false, 0.001f } };
    for (const Row& r : rows)
        EXPECT_NEAR(r.d, PagerViewShift(r.p, r.forward), 1e-5f) << r.p << " " << r.forward;
}

TEST(PagerXFile, ContainerCheck)
{
    std::vector<uint8_t> good = { 'x', 'o', 'f', ' ', '0', '3', '0', '3',
                                  'b', 'z', 'i', 'p', '0', '0', '3', '2' };
    // The total counts the 16-byte header and the 10 bytes the chunk unpacks to. It is not the
    // length of this buffer, which is 28.
    uint32_t total = 16 + 10;
    good.insert(good.end(), (uint8_t*)&total, (uint8_t*)&total + 4);
    // Two 16-bit words come first: 10, the unpacked size, and 4, the number of bytes that follow.
    // Those bytes start with the mark CK.
    uint8_t chunk[] = { 10, 0, 4, 0, 'C', 'K', 0x03, 0x00 };
    good.insert(good.end(), chunk, chunk + sizeof(chunk));
    EXPECT_EQ(1, CheckXFileContainer(good.data(), good.size()));
    EXPECT_EQ(0, CheckXFileContainer(good.data(), good.size() - 1)); // the chunk cut short
    // 18 bytes end in the middle of the total, so the check has to refuse them before reading it.
    EXPECT_EQ(0, CheckXFileContainer(good.data(), 18));
    std::vector<uint8_t> wrongTotal = good;
    wrongTotal[16] = 30;
    EXPECT_EQ(0, CheckXFileContainer(wrongTotal.data(), wrongTotal.size()));
    std::vector<uint8_t> noMark = good;
    // Offset 24 is the C of the mark: 16 bytes of header, 4 of total and 4 for the chunk's two
    // words.
    noMark[24] = 'X';
    EXPECT_EQ(0, CheckXFileContainer(noMark.data(), noMark.size()));
    // A text file passes on its header alone, as it has no total and no chunks.
    const char text[] = "xof 0303txt 0032\nFrame {}";
    EXPECT_EQ(1, CheckXFileContainer((const uint8_t*)text, sizeof(text) - 1));
    EXPECT_EQ(0, CheckXFileContainer((const uint8_t*)"xof 0303zzzz0032", 16));
    EXPECT_EQ(0, CheckXFileContainer(nullptr, 0));
}

// An animation record with matrix keys at the given times, key i holding _41 = i.
static PageFrame* MatrixAnimation(PageFrame* target, const std::vector<uint32_t>& times)
{
    // The caller owns the record and deletes it.
    PageFrame* a = new PageFrame();
    a->isAnimation = true;
    a->target = target;
    for (size_t i = 0; i < times.size(); i++) {
        MatrixKey k = { times[i], {} };
        k.m[0] = k.m[5] = k.m[10] = k.m[15] = 1.0f;
        // Element 12 of the row-wise matrix is the first one of the fourth row, _41, the x
        // translation.
        k.m[12] = (float)i;
        a->matrices.push_back(k);
    }
    return a;
}

TEST(PagerKeys, MatrixKeyByFraction)
{
    PageFrame target;
    PageFrame* a = MatrixAnimation(&target, { 0, 10, 20, 60 });
    // The nearer of two neighbouring keys is taken whole, with no blending. Between the keys at 20
    // and 60 the change comes at 40, so 39 still gives key 2 and 41 gives key 3.
    struct Row {
        float t;
        float key;
    } rows[] = { { 0, 0 },  { 4.9f, 0 }, { 5.1f, 1 }, { 10, 1 }, { 14, 1 },
                 { 16, 2 }, { 39, 2 },   { 41, 3 },   { 60, 0 } /* modulo the last key: the first pose */ };
    for (const Row& r : rows) {
        EvaluatePageAnimation(a, r.t);
        EXPECT_EQ(r.key, target.local._41) << r.t;
    }
    delete a;
}

TEST(PagerKeys, PositionsOfTheTurn)
{
    PageScene scene;
    scene.root = new PageFrame();
    PageFrame* page = new PageFrame();
    scene.root->child = page;
    // One key at each time from 0 to 60, so the index of a key equals its time.
    std::vector<uint32_t> times;
    for (uint32_t t = 0; t <= 60; t++)
        times.push_back(t);
    scene.animations = MatrixAnimation(page, times);
    // The percent is scaled to the 60 time units, so 50 gives 30, and 99 gives 59.4 and with it
    // key 59. At 100 the time wraps to the first pose, and values outside the range give the first
    // pose too.
    struct Row {
        float percent;
        float key;
    } rows[] = { { 0, 0 }, { 50, 30 }, { 99, 59 }, { 100, 0 }, { 150, 0 }, { -20, 0 } };
    for (const Row& r : rows) {
        PosePageScene(&scene, r.percent);
        // combined is read here, not local, so the test also covers the pass from the root down to
        // the page.
        EXPECT_EQ(r.key, page->combined._41) << r.percent;
    }
    delete scene.animations;
    delete page;
    delete scene.root;
}

TEST(PagerKeys, ScalePositionAndRestTranslation)
{
    PageFrame target;
    D3DXMatrixTranslation(&target.rest, 5, 6, 7);
    PageFrame a;
    a.target = &target;
    // No position keys yet, so the translation has to come from the target's rest matrix.
    a.scales = { { 0, 1, 1, 1 }, { 10, 3, 3, 3 } };
    EvaluatePageAnimation(&a, 5.0f);
    // Halfway between the scales, then the rest translation
    EXPECT_FLOAT_EQ(2.0f, target.local._11);
    EXPECT_FLOAT_EQ(5.0f, target.local._41);
    // With position keys the rest translation no longer counts. At 2.5 of 10 a quarter of the way
    // is done: scale 1 + 2 * 0.25 = 1.5, x 10 * 0.25 = 2.5, z 30 * 0.25 = 7.5.
    a.positions = { { 0, 0, 0, 0 }, { 10, 10, 20, 30 } };
    EvaluatePageAnimation(&a, 2.5f);
    EXPECT_FLOAT_EQ(1.5f, target.local._11);
    EXPECT_FLOAT_EQ(2.5f, target.local._41);
    EXPECT_FLOAT_EQ(7.5f, target.local._43);
    // A rotation key at its own time gives its own rotation (w negated: the other way round)
    PageFrame r;
    r.target = &target;
    float s = sinf(0.25f), c = cosf(0.25f); // half of 0.5 rad about z
    // r has no scale keys, so the 1.5 left in the target by the record before must be gone for _11
    // to be the plain cosine.
    r.rotations = { { 0, 0, 0, s, c }, { 10, 0, 0, 0, 1 } };
    EvaluatePageAnimation(&r, 0.0f);
    EXPECT_NEAR(cosf(0.5f), target.local._11, 1e-4f);
    EXPECT_NEAR(-sinf(0.5f), target.local._12, 1e-4f);
}
