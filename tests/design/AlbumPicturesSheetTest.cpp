// The album design pictures put together as the album window will: an open book on the desk and
// the closed book's cover, saved for a look; and what loading the packs costs.
#include "DesignFixture.h"
#include "TestKit.h"
#include "albumview/PageGeometry.h"
#include "app/design/AlbumDesignImages.h"
#include "app/design/BookshelfDesignImages.h"
#include "app/design/DesignPacks.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

namespace {

void Blit(HDC dc, int x, int y, int w, int h, HBITMAP b, int sx = 0, int sy = 0)
{
    // A bitmap can be selected into only one DC at a time, so b must not be selected anywhere else
    // when this is called. The old object goes back in before DeleteDC, which leaves b free for
    // the next call.
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, b);
    BitBlt(dc, x, y, w, h, src, sx, sy, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}

void Stretch(HDC dc, int x, int y, int w, int h, HBITMAP b, int sx, int sy, int sw, int sh)
{
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, b);
    // HALFTONE averages source pixels while scaling. The default mode would AND the dropped rows
    // and columns together and darken a picture that is made smaller.
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, x, y, w, h, src, sx, sy, sw, sh, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}

// An open spread of surface style t, or the closed book with its cover style.
void* DrawAlbum(int t, bool open, int zoom)
{
    const AlbumDesignImagesRecord& d = AlbumDesignImages;
    AlbumRecord album;
    // Zoom is the only field set. The geometry functions see zero in the rest of the record.
    memset(&album, 0, sizeof(album));
    album.zoom = zoom;
    int W = GetAlbumWindowWidth(&album), H = GetAlbumWindowHeight(&album);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC on purpose: a new memory DC holds a 1 x 1 monochrome bitmap, and a
    // canvas compatible with that would have no colours.
    HBITMAP canvas = CreateCompatibleBitmap(screen, W, H);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    // Painting runs from back to front, so the desk comes first and covers the whole window.
    Stretch(dc, 0, 0, W, H, d.desk, 0, 0, d.deskSize.cx, d.deskSize.cy);
    int top = GetSpreadTop(&album), gap = GetTitleStripGap(&album);
    SIZE strip;
    GetBitmapSize(d.deskStripH, &strip);
    Stretch(dc, 0, top - gap, W, gap, d.deskStripH, 0, 0, strip.cx, strip.cy);
    int left = GetSpreadLeft(&album), right = GetSpreadRight(&album), bottom = GetSpreadBottom(&album);
    // Integer division leaves an odd pixel to the right page: with left 10 and right 21, mid is
    // 15, the left page is 5 wide and the right one 6.
    int mid = (left + right) / 2;
    if (open) {
        RECT book = { left, top, right, bottom };
        // The shadow goes down before the pages, which then cover any part of it inside the book.
        DrawRectShadow(dc, 6, 6, &book);
        Stretch(dc, left, top, mid - left, bottom - top, d.surfaces[t], 0, 0, d.surfaceCell.cx,
                d.surfaceCell.cy);
        Stretch(dc, mid, top, right - mid, bottom - top, d.surfaces[t], 0, 0, d.surfaceCell.cx,
                d.surfaceCell.cy);
        // The gutter is scaled with the zoom and centred on the fold, over both pages. If g is 15
        // it begins 7 pixels left of mid and ends 8 right of it.
        int g = ZoomLength(&album, d.gutterCell.cx);
        Stretch(dc, mid - g / 2, top, g, bottom - top, d.gutters[t], 0, 0, d.gutterCell.cx, d.gutterCell.cy);
        int c = ZoomLength(&album, d.curlSize.cx);
        Stretch(dc, left, bottom - c, c, c, d.curls[t], 0, 0, d.curlSize.cx, d.curlSize.cy);
        // One bitmap holds both curls side by side: the left corner uses the half at x = 0, the
        // right corner the half that begins at curlSize.cx.
        Stretch(dc, right - c, bottom - c, c, c, d.curls[t], d.curlSize.cx, 0, d.curlSize.cx, d.curlSize.cy);
        // The buttons keep their pixel size and their distances from the fold at every zoom. The
        // second one is taken from the third cell down, two cell heights into the strip.
        Blit(dc, mid + 16, bottom - 40, d.buttonCell.cx, d.buttonCell.cy, d.buttons[t], 0, 0);
        Blit(dc, mid + 52, bottom - 40, d.buttonCell.cx, d.buttonCell.cy, d.buttons[t], 0,
             2 * d.buttonCell.cy);
    } else {
        // Unlike the bitmaps in d, the cover is loaded for this call alone and has to be freed
        // below.
        void* cover = GetDibFromRawDataRes(LoadDesignModule(), "COVER1");
        SIZE cs;
        GetDibSize(cover, &cs);
        RECT r = { GetCoverPictureLeft(&album), GetCoverPictureTop(&album), GetCoverPictureRight(&album),
                   GetCoverPictureBottom(&album) };
        DrawRectShadow(dc, 8, 8, &r);
        MyDibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, cover, 0, 0, cs.cx, cs.cy, 100,
                 (COLORREF)-1, 1);
        FreePtr(&cover);
    }
    int mb = GetMenuButtonLeft(&album);
    // Only the left half of the menu button picture is shown. The same distance mb serves from the
    // left and from the top.
    Stretch(dc, mb, mb, GetMenuButtonWidth(&album), GetMenuButtonHeight(&album), d.menuButton, 0, 0,
            d.menuButtonSize.cx / 2, d.menuButtonSize.cy);
    // The canvas leaves the DC before it is read and deleted, since a bitmap still selected can't
    // be deleted. The 24-bit DIB outlives it and belongs to the caller, who frees it with FreePtr.
    SelectObject(dc, old);
    DeleteDC(dc);
    void* dib = DibFromBitmap(canvas, nullptr, 24);
    DeleteObject(canvas);
    return dib;
}

class AlbumPicturesSheet : public DesignFixture {
  protected:
    void SetUp() override
    {
        // The base set-up must run first: it makes DEFDESIGN\0, and copying a file doesn't create
        // folders.
        DesignFixture::SetUp();
        for (const char* pack : { "SKINSHELF.ZPT", "SKINALBUM.ZPT" })
            ASSERT_TRUE(
                CopyFromDist(std::string("DEFDESIGN\\0\\") + pack, std::string("DEFDESIGN\\0\\") + pack));
    }
};

TEST_F(AlbumPicturesSheet, OpenAndClosedBookOnTheDesk)
{
    // DrawAlbum takes its bitmaps from the global record this call fills, so a failed load has to
    // end the test here.
    ASSERT_EQ(1, LoadAlbumPackImages());
    // The result is ignored because the folder may exist already; if it can't be made, SaveDib
    // fails below.
    CreateDirectoryA((testkit::BuildDir() + "\\screenshots").c_str(), nullptr);
    struct Shot {
        int style;
        bool open;
        int zoom;
        const char* name;
    } shots[] = { { 0, true, 100, "album-open-cream" },
                  { 6, true, 125, "album-open-linen" },
                  { 0, false, 100, "album-closed" } };
    for (const Shot& s : shots) {
        void* dib = DrawAlbum(s.style, s.open, s.zoom);
        ASSERT_NE(nullptr, dib);
        EXPECT_TRUE(SaveDib((testkit::BuildDir() + "\\screenshots\\" + s.name + ".bmp").c_str(), dib));
        if (s.open) {
            // the left page shows its paper, not the desk
            COLORREF page = GetDibPixel(dib, s.zoom * 160 / 100, s.zoom * 240 / 100);
            // The three channels must add up to more than 540, a mean above 180.
            EXPECT_GT(GetRValue(page) + GetGValue(page) + GetBValue(page), 3 * 180) << s.name;
        }
        FreePtr(&dib);
    }
}

// Not a check: what the start-up load of the two packs costs here.
TEST_F(AlbumPicturesSheet, MeasureStartUpLoad)
{
    LARGE_INTEGER f, a, b, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    ASSERT_EQ(1, LoadBookshelfPackImages());
    QueryPerformanceCounter(&b);
    ASSERT_EQ(1, LoadAlbumPackImages());
    QueryPerformanceCounter(&c);
    // Reckons four bytes a pixel whatever the bitmap's own depth, so the sum is an estimate: 640 x
    // 480 gives 1,228,800 bytes, or 1200 KiB. A null bitmap keeps the zero size and adds nothing.
    auto bytes = [](HBITMAP bm) -> long {
        SIZE s = { 0, 0 };
        if (bm)
            GetBitmapSize(bm, &s);
        return (long)s.cx * s.cy * 4;
    };
    const BookshelfDesignImagesRecord& bs = BookshelfDesignImages;
    // Pictures held as memory blocks instead of bitmaps are counted by their block length.
    long shelf = bytes(bs.frameBitmap) + bytes(bs.bookStrip) + bytes(bs.lockMark) + bytes(bs.focusMark) +
                 bytes(bs.linkMark) + (long)GetPtrLen(bs.toolButtons);
    for (int i = 0; i < bs.backdropCount; i++)
        shelf += bytes(bs.backdropFrames[i]);
    const AlbumDesignImagesRecord& ad = AlbumDesignImages;
    long album = bytes(ad.deskStripH) + bytes(ad.deskStripV) + bytes(ad.desk) + bytes(ad.menuButton) +
                 bytes(ad.linkMark) + bytes(ad.lossMark) + bytes(ad.soundIcon) + bytes(ad.memoIcon) +
                 (long)GetPtrLen(ad.windowButtons) + (long)GetPtrLen(ad.trash) +
                 (long)GetPtrLen(ad.altButtons);
    for (int t = 0; t < ALBUM_SURFACE_STYLES; t++)
        album += bytes(ad.surfaces[t]) + bytes(ad.gutters[t]) + bytes(ad.buttons[t]) + bytes(ad.curls[t]);
    // The factor 1000.0 turns ticks into milliseconds and makes the division floating, so parts of
    // a millisecond survive.
    printf("bookshelf pictures at 480: %.1f ms, %ld KiB held (%d backdrop frames)\n",
           (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart, shelf / 1024, bs.backdropCount);
    printf("album pictures: %.1f ms, %ld KiB held\n", (c.QuadPart - b.QuadPart) * 1000.0 / f.QuadPart,
           album / 1024);
}

} // namespace
