// The bookshelf and album design pictures and the menu-sheet icons cut from the packs.
#include "DesignFixture.h"
#include "TestKit.h"
#include "ProgramState.h"
#include "AlbumDesignImages.h"
#include "BookshelfDesignImages.h"
#include "DesignPacks.h"
#include "MenuSheetIcons.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string.h>

// Declared outside the unnamed namespace on purpose: inside it the name would get internal linkage
// and no longer refer to the definition in another source file.
void SetTestShelfSize(int width, int height);

namespace {

// The size starts at 0 x 0, so if GetBitmapSize writes nothing the caller compares against zeros
// and not against stack garbage.
SIZE BitmapSize(HBITMAP b)
{
    SIZE s = { 0, 0 };
    GetBitmapSize(b, &s);
    return s;
}

// Reads one pixel through a temporary memory DC. GDI lets a bitmap be selected into only one DC at
// a time, so the bitmap must not be selected elsewhere during the call.
COLORREF BitmapPixel(HBITMAP b, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    COLORREF c = GetPixel(dc, x, y);
    // The old bitmap goes back before the DC is deleted, which leaves b free to be selected again
    // by the next call or deleted by its owner.
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

class DesignPicturesTest : public DesignFixture {
  protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the copies below go into the install folder it
        // prepares. No profile key is set here, so the tests find these packs through the scheme 0
        // fallback.
        DesignFixture::SetUp();
        for (const char* pack : { "SKINSHELF.ZPT", "SKINALBUM.ZPT", "SKINMENU.ZPT" })
            ASSERT_TRUE(
                CopyFromDist(std::string("DEFDESIGN\\0\\") + pack, std::string("DEFDESIGN\\0\\") + pack));
    }
};

// The expected numbers grow in step with the shelf height, with 480 as the reference: at 960 the
// frame is 40 * 960 / 480 = 80 wide. The frame is taller than the shelf by eight half widths, so
// 480 + 8 * 20 = 640 and 960 + 8 * 40 = 1280. The strip is one pixel less than two book units: 2 *
// 50 - 1 = 99 and 2 * 100 - 1 = 199.
TEST_F(DesignPicturesTest, ShelfScaledFromTheReferenceHeight)
{
    struct Row {
        int height, fw, u, box, baseline, n, strip;
    } rows[] = {
        { 480, 40, 50, 42, 454, 440, 99 },
        { 960, 80, 100, 84, 908, 880, 199 },
    };
    for (const Row& r : rows) {
        // The size must be set before loading, since the pictures are scaled while they load.
        SetTestShelfSize(640, r.height);
        ASSERT_EQ(1, LoadBookshelfPackImages()) << r.height;
        // A reference and not a copy, so the checks after FreeBookshelfPackImages see the record
        // as it was reset.
        const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
        EXPECT_EQ(r.fw, d.frameWidth);
        EXPECT_EQ(r.height + 8 * (r.fw / 2), d.frameHeight);
        EXPECT_EQ(r.fw / 2, d.columnWidth);
        EXPECT_EQ(r.fw / 2, d.tileHeight);
        EXPECT_EQ(r.u, d.bookUnit);
        EXPECT_EQ(r.box, d.thumbnailBox);
        EXPECT_EQ(r.baseline, d.thumbnailBaseline);
        SIZE frame = BitmapSize(d.frameBitmap);
        EXPECT_EQ(r.fw, frame.cx);
        EXPECT_EQ(r.height + 8 * (r.fw / 2), frame.cy);
        ASSERT_EQ(1, d.backdropCount); // no bookend
        EXPECT_EQ(r.n, d.backdropSize.cx);
        EXPECT_EQ(r.n, d.backdropSize.cy);
        SIZE strip = BitmapSize(d.bookStrip);
        EXPECT_EQ(r.strip, strip.cx);
        EXPECT_EQ(r.n, strip.cy);
        EXPECT_NE(nullptr, d.captionFont);
        EXPECT_NE(nullptr, d.lockMark);
        FreeBookshelfPackImages();
        EXPECT_EQ(0, d.loaded);
        EXPECT_EQ(nullptr, d.frameBitmap);
    }
}

TEST_F(DesignPicturesTest, OneBackdropFramePerBookendFrame)
{
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\bookend.abk", "bookend.abk"));
    // the still bookend is drawn at build time but not shipped beside the animated one
    ASSERT_TRUE(CopyFileA((testkit::BuildDir() + "\\design-art\\bookend.bmp").c_str(), Path("bookend.bmp").c_str(),
                          FALSE));
    std::string abk = testkit::ReadFileBytes(Path("bookend.abk"));
    std::string damaged = abk;
    // These four bytes are cleared together so that the whole frame count reads as 0. The rest of
    // the file stays as it was.
    damaged[24] = damaged[25] = damaged[26] = damaged[27] = 0; // 0 frames
    testkit::WriteFileBytes(Path("bookend_zero.abk"), damaged);
    // Only the first third of the file is kept, so the data ends long before the animation does.
    testkit::WriteFileBytes(Path("bookend_cut.abk"), abk.substr(0, abk.size() / 3));
    struct Row {
        const char* bookend;
        int frames;
    } rows[] = {
        { "bookend.abk", 8 }, { "bookend.bmp", 1 }, { "bookend_zero.abk", 1 }, { "bookend_cut.abk", 1 }
    };
    for (const Row& r : rows) {
        SetProfileValue("BkEnd", r.bookend);
        ASSERT_EQ(1, LoadBookshelfPackImages()) << r.bookend;
        // A damaged bookend must not make the load fail: both broken files end in one still
        // backdrop, the same count as for the bitmap.
        EXPECT_EQ(r.frames, BookshelfDesignImages.backdropCount) << r.bookend;
        if (r.frames == 8) {
            EXPECT_EQ(180, BookshelfDesignImages.backdropDelay);
        }
        FreeBookshelfPackImages();
    }
    // the frames differ where the bookend stands, and the bookend shows against the plain wall
    SetProfileValue("BkEnd", "bookend.abk");
    ASSERT_EQ(1, LoadBookshelfPackImages());
    int differing = 0;
    // The grid has 30 rows and 14 columns, 420 points in the lower left of the backdrop. Each
    // unequal pair adds 1, and more than five are asked for so that a stray pixel does not pass
    // for movement.
    for (int y = 300; y < 420; y += 4)
        for (int x = 4; x < 60; x += 4)
            differing += BitmapPixel(BookshelfDesignImages.backdropFrames[0], x, y) !=
                         BitmapPixel(BookshelfDesignImages.backdropFrames[2], x, y);
    EXPECT_GT(differing, 5);
}

// At the reference height the backdrop already has the frames' size: each frame must be what
// scaling it once more gives, on this screen's depth.
TEST_F(DesignPicturesTest, BackdropFramesOfTheWallsOwnSizeAreAsScaled)
{
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\bookend.abk", "bookend.abk"));
    for (const char* bookend : { "", "bookend.abk" }) {
        SetProfileValue("BkEnd", bookend);
        SetTestShelfSize(640, 480);
        ASSERT_EQ(1, LoadBookshelfPackImages()) << bookend;
        const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
        // The test rests on this equality: with another size the backdrop would have been scaled
        // already, and one more pass would not be the comparison meant here.
        ASSERT_EQ(d.shelfEndPictureSize.cx, d.backdropSize.cx) << bookend;
        for (int i = 0; i < d.backdropCount; i++) {
            void* dib = DibFromBitmap(d.backdropFrames[i], nullptr, 24);
            // Scales to the size the picture already has. The result then goes through a screen
            // bitmap and back to 24 bits, so both sides of the comparison have passed through the
            // screen's depth.
            void* sized = GetModifyedDib(dib, d.backdropSize.cx, d.backdropSize.cy, 1, 0);
            HBITMAP again = BitmapFromDib(sized);
            void* back = DibFromBitmap(again, nullptr, 24);
            ASSERT_TRUE(dib && back);
            EXPECT_EQ(GetPtrLen(dib), GetPtrLen(back));
            EXPECT_EQ(0, memcmp(dib, back, GetPtrLen(dib))) << bookend << " frame " << i;
            FreePtr(&dib);
            FreePtr(&sized);
            FreePtr(&back);
            // The test owns the three DIBs and this bitmap and releases them in every round, the
            // bitmap through GDI because it is no memory block. The frame itself belongs to the
            // record.
            DeleteObject(again);
        }
        FreeBookshelfPackImages();
    }
}

TEST_F(DesignPicturesTest, LooseFrameWinsOverThePack)
{
    CreateDirectoryA(Path("RES").c_str(), nullptr);
    // The loose frame is 20 wide where the pack's comes out 40 wide, so the width alone tells
    // which source was used. The red pixel confirms it.
    void* frame = CreateDib(20, 320, 24, RGB(200, 0, 0));
    ASSERT_TRUE(SaveDib(Path("RES\\frame.bmp").c_str(), frame));
    FreePtr(&frame);
    ASSERT_EQ(1, LoadBookshelfPackImages());
    EXPECT_EQ(20, BookshelfDesignImages.frameWidth);
    EXPECT_EQ(RGB(200, 0, 0), BitmapPixel(BookshelfDesignImages.frameBitmap, 2, 100));
    FreeBookshelfPackImages();
    // The file still starts like a bitmap but has no usable header. The load must fall back to the
    // pack's frame and still succeed.
    testkit::WriteFileBytes(Path("RES\\frame.bmp"), "BM broken");
    ASSERT_EQ(1, LoadBookshelfPackImages());
    EXPECT_EQ(40, BookshelfDesignImages.frameWidth);
}

TEST_F(DesignPicturesTest, AlbumPicturesCutIntoCells)
{
    ASSERT_EQ(1, LoadAlbumPackImages());
    const AlbumDesignImagesRecord& d = AlbumDesignImages;
    EXPECT_EQ(32, d.buttonCell.cx); // ABMBTN is 128 x 96
    EXPECT_EQ(32, d.buttonCell.cy);
    SIZE sound = BitmapSize(d.soundIcon), memo = BitmapSize(d.memoIcon);
    EXPECT_EQ(30, sound.cx);
    EXPECT_EQ(30, sound.cy);
    EXPECT_EQ(30, memo.cx);
    HBITMAP abmbtn = GetBitmapFromRawDataRes(nullptr, "ABMBTN");
    ASSERT_NE(nullptr, abmbtn);
    // The icons are 30 x 30, taken one pixel inside a 32 x 32 cell. The sound icon starts at (1,
    // 1) and the memo icon two cells lower at (1, 65), since 2 * 32 + 1 = 65. Its pixel (15, 12)
    // is therefore (16, 77) in ABMBTN.
    EXPECT_EQ(BitmapPixel(abmbtn, 1 + 12, 1 + 15), BitmapPixel(d.soundIcon, 12, 15));
    EXPECT_EQ(BitmapPixel(abmbtn, 1 + 15, 65 + 12), BitmapPixel(d.memoIcon, 15, 12));
    // where ABMBTN is pure green the button shows the style's page surface
    ASSERT_EQ(RGB(0, 255, 0), BitmapPixel(abmbtn, 0, 0));
    for (int t = 0; t < ALBUM_SURFACE_STYLES; t++) {
        EXPECT_EQ(BitmapPixel(d.surfaces[t], 0, 0), BitmapPixel(d.buttons[t], 0, 0)) << t;
        // Guards the line before last: if a surface were itself pure green, equal pixels would not
        // prove that the green had been replaced.
        EXPECT_NE(RGB(0, 255, 0), BitmapPixel(d.buttons[t], 0, 0)) << t;
        EXPECT_EQ(305, BitmapSize(d.surfaces[t]).cx);
        EXPECT_EQ(434, BitmapSize(d.surfaces[t]).cy);
        EXPECT_EQ(40, BitmapSize(d.gutters[t]).cx);
    }
    DeleteObject(abmbtn);
    EXPECT_EQ(48, d.curlSize.cx);
    EXPECT_EQ(48, d.curlSize.cy);
    EXPECT_EQ(40, d.menuButtonSize.cx);
    EXPECT_EQ(640, d.deskSize.cx);
    EXPECT_EQ(20, d.windowButtonCell);
    EXPECT_NE(nullptr, d.pageNumberFont);
}

TEST_F(DesignPicturesTest, LooseSurfacesReplaceThePacksForEveryStyle)
{
    CreateDirectoryA(Path("RES").c_str(), nullptr);
    // 10 x 80 gives eight 10 x 10 cells, one above the other. surfaces[7] below is cut from the
    // last of them, so the loose file has to reach that far.
    void* sfc = CreateDib(10, 80, 24, RGB(0, 0, 200));
    ASSERT_TRUE(SaveDib(Path("RES\\abmsfc.bmp").c_str(), sfc));
    FreePtr(&sfc);
    ASSERT_EQ(1, LoadAlbumPackImages());
    EXPECT_EQ(10, AlbumDesignImages.surfaceCell.cx);
    EXPECT_EQ(10, AlbumDesignImages.surfaceCell.cy);
    EXPECT_EQ(RGB(0, 0, 200), BitmapPixel(AlbumDesignImages.surfaces[7], 3, 3));
}

// A strip of n icons where icon a is filled with colour (a, 255 - a, 7).
void* NumberedStrip(int n)
{
    void* strip = CreateDib(64 * n, 128, 24, 0);
    // Each icon carries its own index in its colour, so one pixel tells which slot a cell was cut
    // from. RGB keeps only the low byte, so the indexes stay distinct up to 256 icons.
    for (int a = 0; a < n; a++) {
        void* icon = CreateDib(64, 128, 24, RGB(a, 255 - a, 7));
        RECT slot = { 64 * a, 0, 64 * a + 64, 128 };
        DibSyn(&strip, &slot, icon, 100, (COLORREF)-1);
        FreePtr(&icon);
    }
    // The caller owns the strip and releases it with FreePtr.
    return strip;
}

TEST_F(DesignPicturesTest, MenuSheetIconsFromTheStrip)
{
    void* strip = NumberedStrip(43); // 2752 x 128
    struct Row {
        int d;
    } rows[] = { { 32 }, { 48 } };
    for (const Row& r : rows) {
        ASSERT_EQ(1, FillMenuSheetCells(strip, r.d));
        const MenuSheetCell& wizard = MenuSheetPage1[0]; // string 3000, icon 35
        EXPECT_EQ(35, wizard.iconIndex);
        SIZE large, small;
        ASSERT_TRUE(GetDibSize(wizard.largeIcon, &large));
        ASSERT_TRUE(GetDibSize(wizard.smallIcon, &small));
        EXPECT_EQ(64, large.cx);
        EXPECT_EQ(128, large.cy);
        // The large icon keeps the full 64 x 128 slot, while the small one is scaled to a square
        // of the requested size.
        EXPECT_EQ(r.d, small.cx);
        EXPECT_EQ(r.d, small.cy);
        EXPECT_EQ(RGB(35, 220, 7), GetDibPixel(wizard.largeIcon, 10, 100));
        COLORREF c = GetDibPixel(wizard.smallIcon, r.d / 2, r.d / 2);
        // Scaling may round the colour a little, hence the tolerance. The large icon is not scaled
        // and must match exactly: index 35 gives (35, 255 - 35, 7) = (35, 220, 7).
        EXPECT_NEAR(35, GetRValue(c), 2);
        // アルバム作成ウィザード
        EXPECT_STREQ(
            "\x83\x41\x83\x8b\x83\x6f\x83\x80\x8d\xec\x90\xac\x83\x45\x83\x42\x83\x55\x81\x5b\x83\x68",
            wizard.label);
        EXPECT_EQ(RGB(27, 228, 7), GetDibPixel(MenuSheetPage3[8].largeIcon, 5, 5)); // 閉じる, icon 27
        EXPECT_NE(nullptr, MenuSheetSettingsCell.largeIcon);
        EXPECT_EQ(nullptr, MenuSheetSettingsCell.smallIcon);
    }
    FreeMenuSheetButtons();
    // Freeing also clears the pointers. The strip is not part of what FreeMenuSheetButtons
    // releases, so the test frees it itself.
    EXPECT_EQ(nullptr, MenuSheetPage2[0].largeIcon);
    FreePtr(&strip);
    // and from the real pack
    EXPECT_EQ(1, LoadMenuSheetImages());
    EXPECT_NE(nullptr, MenuSheetPage2[18].smallIcon);
    FreeMenuSheetButtons();
}

} // namespace

namespace {

class ShelfReloadTest : public DesignFixture {};

// Drops the return value, as AnswerBoxes takes a callback without one. The test judges the reload
// by the boxes shown and by the record afterwards.
static void ReloadArg(void* window)
{
    ReloadBookshelfPackOnResize((HWND)window);
}

TEST_F(ShelfReloadTest, ResizeRebuildsAtTheNewHeightOrSaysTheResourcesFailed)
{
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINSHELF.ZPT", "DEFDESIGN\\0\\SKINSHELF.ZPT"));
    // STATIC is a predefined window class, so nothing has to be registered, and without WS_VISIBLE
    // the window stays hidden.
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(1, LoadBookshelfPackImages());
    EXPECT_EQ(1, ReloadBookshelfPackOnResize(window)); // the size message of the creation itself
    SetTestShelfSize(640, 960);
    EXPECT_EQ("", AnswerBoxes(ReloadArg, window));
    // No call here resizes the window, so the new height comes from SetTestShelfSize: 40 * 960 /
    // 480 = 80.
    EXPECT_EQ(80, BookshelfDesignImages.frameWidth);
    // the pack is gone: リソースのロードに失敗しました。
    testkit::WriteFileBytes(Path("DEFDESIGN\\0\\SKINSHELF.ZPT"), "damaged");
    std::string boxes = AnswerBoxes(ReloadArg, window);
    EXPECT_NE(std::string::npos,
              boxes.find("\x83\x8a\x83\x5c\x81\x5b\x83\x58\x82\xcc\x83\x8d\x81\x5b\x83\x68"))
        << boxes;
    // After a failed reload the record must not keep a handle to the old frame.
    EXPECT_EQ(nullptr, BookshelfDesignImages.frameBitmap);
    DestroyWindow(window);
}

} // namespace
