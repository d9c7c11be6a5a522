// The album prints on the print-centre page: a spread drawn afresh from the album's data at the
// target's resolution (mirrored for right-to-left albums), and the album window's own look.
#include "AlbumPrint.h"
#include "Catalog.h"
#include "PrintCentre.h"
#include "AlbumFolder.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumRecord.h"
#include "AlbumSpreadBackground.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "PageGeometry.h"
#include "WindowSnapshot.h"
#include "Common.h"
#include <string.h>
#include <string>
#include <vector>

namespace {
// Pixels measured from the spread's own corner; the spread's offset on the target is added when
// drawing.
struct Placed {
    int x, w; // before mirroring
    int y, h;
};
// The page the kept album picture was made for, compared with the current page in DrawAlbumArea.
// Pages count from 0, so -1 matches none.
int LastAlbumPicturePage = -1;
// The spread background as the album window paints it, kept while its album and key stay.
struct {
    // Owned here and released by FreeAlbumPrintBackground. The album pointer beside it is only
    // compared, not followed.
    void* dib;
    AlbumRecord* album;
    int key;
} PrintBackground;
} // namespace

void FreeAlbumPrintBackground(void)
{
    FreePtr(&PrintBackground.dib);
    PrintBackground.album = nullptr;
    PrintBackground.key = 0;
}

// A DIB, so that any target (the screen, a page picture, the printer) takes it alike.
static void* SpreadBackgroundDib(AlbumRecord* album)
{
    // The picture is reused only when both album and key match, so a changed background in the
    // same album is built again.
    int key = GetSpreadBackgroundKey(album);
    if (PrintBackground.dib && PrintBackground.album == album && PrintBackground.key == key)
        return PrintBackground.dib;
    FreeAlbumPrintBackground();
    HBITMAP bitmap = BuildSpreadBackgroundBitmap(album);
    if (!bitmap)
        return nullptr;
    PrintBackground.dib = DibFromBitmap(bitmap, nullptr, 24);
    // The DIB is a separate copy, so the bitmap can go at once. If the conversion gave nothing,
    // the test on dib above makes the next call try again.
    DeleteObject(bitmap);
    PrintBackground.album = album;
    PrintBackground.key = key;
    return PrintBackground.dib;
}

// Turns thousandths of the spread into pixels. The size is rounded from the width and height, not
// from the two edges, so equal frames get equal sizes wherever they stand. With w 640, a frame
// from 100 to 400 gives x 64 and width 192.
static Placed FramePixels(const Srect& r, int w, int h)
{
    Placed p;
    p.x = RoundHalf((double)r.left * w / 1000);
    p.y = RoundHalf((double)r.top * h / 1000);
    p.w = RoundHalf((double)(r.right - r.left) * w / 1000);
    p.h = RoundHalf((double)(r.bottom - r.top) * h / 1000);
    return p;
}

// The frame's left edge on the spread; a right-to-left album mirrors the place, not the picture.
static int PlacedLeft(const Placed& p, int w, int mirrored)
{
    // For w 640, x 64 and width 192 the mirrored left edge is 640 - 64 - 192 = 384, which leaves
    // the same 64 pixels on the right.
    return mirrored ? w - p.x - p.w : p.x;
}

// Draws an item's text box and its memo, if it has one. The box and its white ground are drawn
// even when there is no memo.
static void DrawItemText(HDC dc, AlbumRecord* album, int i, int ox, int oy, int w, int h, int mirrored)
{
    const AlbumItemRecord& item = album->items[i];
    const Srect& box = item.frameSpec.textBox;
    if (IsSrectEmpty(&box))
        return;
    Placed b = FramePixels(box, w, h);
    RECT r = { ox + PlacedLeft(b, w, mirrored), oy + b.y, 0, 0 };
    r.right = r.left + b.w;
    r.bottom = r.top + b.h;
    if (!GetFrameFlag(&item, FRAME_FLAG_NOTEXTBACK))
        DrawRect(dc, r.left, r.top, r.right, r.bottom, RGB(255, 255, 255));
    LOGFONTA lf;
    memcpy(&lf, &item.frameSpec.font, sizeof(lf));
    // The stored face name may fill its whole array, so the last byte is forced to end it.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    int spreadHeight = GetSpreadHeight(album);
    // The stored height belongs to the album's own spread height. A height of -16 on a spread of
    // 600 becomes -64 when the spread is drawn 2400 high.
    if (spreadHeight > 0)
        lf.lfHeight = RoundHalf((double)lf.lfHeight * h / spreadHeight);
    HFONT font = CreateFontIndirectA(&lf);
    if (!font)
        return;
    HGDIOBJ old = SelectObject(dc, font);
    SIZE eight = {};
    GetTextExtentPoint32A(dc, "8", 1, &eight);
    // The height of a digit serves as the line pitch, and at least 1 keeps the divisions below
    // valid.
    int pitch = eight.cy > 0 ? eight.cy : 1;
    char memoPath[MAX_PATH] = "";
    char* text = nullptr;
    if (ItemHasMemo(album, i)) {
        GetItemMemoPath(album, i, memoPath);
        text = (char*)LoadWholeFile(memoPath);
    }
    if (text) {
        // The length is bounded by the loaded block, since file text need not end in a zero. The
        // string is a copy, so the block is released before drawing.
        std::string whole(text, strnlen(text, GetPtrLen(text)));
        FreePtr(&text);
        if (!whole.empty() && whole.back() == 0x1a)
            whole.pop_back(); // an old editor's end-of-file mark
        SetTextColor(dc, (COLORREF)item.frameSpec.textColor);
        int vertical = GetFrameFlag(&item, FRAME_FLAG_VERTICAL);
        // Lines are measured with the font selected above, against the box height for vertical
        // text and its width otherwise.
        std::vector<std::string> lines = BreakTextLines(dc, whole.c_str(), vertical ? b.h : b.w, 49);
        if (!vertical) {
            // The count is rounded, not cut: a box 110 high at a pitch of 30 gets 4 lines, and one
            // 100 high gets 3. Lines beyond the count are not drawn.
            int count = RoundHalf((double)b.h / pitch);
            if (count > 48)
                count = 48;
            for (int k = 0; k < count && k < (int)lines.size(); k++)
                TextOutA(dc, r.left, r.top + k * pitch, lines[k].c_str(), (int)lines[k].size());
        } else {
            int count = RoundHalf((double)(box.right - box.left) * h / 1000 / pitch);
            if (count > 48)
                count = 48;
            for (int k = 0; k < count && k < (int)lines.size(); k++) {
                // Columns go from the right edge to the left. With a right edge of 300 and a pitch
                // of 20, the first spans 280 to 300 and the second 260 to 280.
                RECT column = { r.right - (k + 1) * pitch, r.top, r.right - k * pitch, r.bottom };
                DrawMultiLineTextVertical(dc, &column, lines[k].c_str(), &lf,
                                          (COLORREF)item.frameSpec.textColor, (COLORREF)-1, 1, 0);
            }
        }
    }
    // GDI will not delete a font properly while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(font);
}

// Serves PCMODE_ALBUM only; the simple print uses a snapshot of the album window instead. Each
// early return comes before the device context is touched, so there is nothing to restore.
int RenderPrintPage(HDC dc, const RECT* area, int page, int, int purpose)
{
    PrintCentreState* s = PrintCentre;
    (void)purpose;
    if (!s || s->Mode != PCMODE_ALBUM || !s->Album || !s->Album->items)
        return 0;
    AlbumRecord* album = s->Album;
    int SW = GetDesignSpreadWidth(), SH = GetDesignSpreadHeight();
    int W = area->right - area->left, H = area->bottom - area->top;
    if (SW <= 0 || SH <= 0 || W <= 0 || H <= 0)
        return 0;
    int w = W, h = H, ox = area->left, oy = area->top;
    // Fits the spread into the area without distortion and centres it. An 800 x 600 design in an
    // area 1000 x 600 is limited by the height: w becomes 800 and ox moves right by 100.
    if ((double)W / H > (double)SW / SH) {
        w = RoundHalf((double)SW / SH * H);
        ox += (W - w) / 2;
    } else {
        h = RoundHalf((double)SH / SW * W);
        oy += (H - h) / 2;
    }
    int first = FindSpreadOfPage(album, page);
    if (first < 0 || first >= album->frameCount)
        return 0;
    int count = CountSpreadItems(album, first);
    if (count <= 0)
        return 0;
    // Keeps first + k inside the album's items in all the loops below.
    if (first + count > album->frameCount)
        count = album->frameCount - first;
    SetStretchBltMode(dc, COLORONCOLOR);
    int bk = SetBkMode(dc, TRANSPARENT);
    int mirrored = IsRightToLeft(album);
    // the background already holds a right-to-left album's pattern pictures in their mirrored places
    SIZE backgroundSize;
    // A background that cannot be built is passed over, and the items are still drawn.
    if (void* background = SpreadBackgroundDib(album))
        if (GetDibSize(background, &backgroundSize))
            StretchDibBlt(dc, ox, oy, w, h, background, 0, 0, backgroundSize.cx, backgroundSize.cy);
    std::vector<int> filled(count);
    std::vector<COLORREF> keys(count);
    for (int k = 0; k < count; k++) {
        filled[k] = IsItemFilled(album, first + k);
        // The value -1 means no transparent colour, which also holds for empty frames. It decides
        // the pass in which an item is drawn.
        keys[k] = filled[k] ? GetItemTransparentColor(album, first + k) : (COLORREF)-1;
    }
    HWND owner = album->window ? album->window : s->FrameWindow;
    // Items without a transparent colour are drawn first and those with one second, so the ground
    // seen through the keyed pictures is already there. Within a pass the order is from last to
    // first, which leaves the lower-numbered item on top where frames overlap.
    for (int pass = 0; pass < 2; pass++) {
        for (int k = count - 1; k >= 0; k--) {
            int keyed = keys[k] != (COLORREF)-1;
            if (keyed != pass)
                continue;
            int i = first + k;
            Placed f = FramePixels(album->items[i].frameSpec.frame, w, h);
            int fx = ox + PlacedLeft(f, w, mirrored), fy = oy + f.y;
            if (filled[k]) {
                SIZE frame = { f.w, f.h };
                COLORREF key = (COLORREF)-1;
                void* pic =
                    f.w > 0 && f.h > 0 ? BuildItemPictureDib(owner, album, i, 0, &frame, &key, 1) : nullptr;
                SIZE size;
                if (pic && GetDibSize(pic, &size)) {
                    RECT fit = { 0, 0, size.cx, size.cy };
                    GetJustifyedRect(&fit, f.w, f.h, 1);
                    int pw = fit.right - fit.left, ph = fit.bottom - fit.top;
                    // Centres the fitted picture in its frame: a picture 150 wide in a frame of
                    // 200 starts 25 pixels in.
                    int px = fx + (f.w - pw) / 2, py = fy + (f.h - ph) / 2;
                    if (keyed)
                        MyDibBlt2(dc, px, py, pw, ph, pic, 0, 0, size.cx, size.cy, keys[k]);
                    else
                        StretchDibBlt(dc, px, py, pw, ph, pic, 0, 0, size.cx, size.cy);
                }
                FreePtr(&pic);
            } else {
                DrawRect(dc, fx, fy, fx + f.w, fy + f.h, RGB(255, 255, 255));
            }
            // The text follows its own item's picture so that it lies over it; an item drawn later
            // may still cover it.
            DrawItemText(dc, album, i, ox, oy, w, h, mirrored);
        }
    }
    SetBkMode(dc, bk);
    return 1;
}

// Fills in the count only while it is 0. The page asked for is that of the index just past the
// last item, and two album pages make one spread: a result of 20 gives 10 pages, or 12 in the
// simple print.
void SetAlbumPrintPageCount(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || (s->Mode != PCMODE_SIMPLE_ALBUM && s->Mode != PCMODE_ALBUM) || !s->Album || s->PageCount > 0)
        return;
    // one page a spread, and the two covers in the simple print
    s->PageCount = GetItemPage(s->Album, s->Album->frameCount) / 2 + (s->Mode == PCMODE_SIMPLE_ALBUM ? 2 : 0);
}

// Turns the real album window to the spread of the current print page and takes its picture. The
// window is left on that spread afterwards.
int BuildAlbumPicture(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode != PCMODE_SIMPLE_ALBUM || !s->Album)
        return 0;
    FreePtr(&s->AlbumPicture);
    AlbumRecord* album = s->Album;
    int p = s->CurrentPage;
    if (p == 0) {
        album->spreadFirstItem = 0;
        album->frontCoverShown = 1;
        album->backCoverShown = 0;
    } else if (p == s->PageCount - 1) {
        album->spreadFirstItem = GetLastSpreadFirstItem(album);
        album->backCoverShown = 1;
        album->frontCoverShown = 0;
    } else {
        // Print page 0 is the front cover, so the spreads start at print page 1: pages 1, 2 and 3
        // show album pages 0, 2 and 4.
        album->spreadFirstItem = FindSpreadOfPage(album, 2 * p - 2);
        album->frontCoverShown = album->backCoverShown = 0;
    }
    album->focusItem = album->spreadFirstItem;
    LastAlbumPicturePage = p;
    if (!album->window)
        return 0;
    InvalidateRect(album->window, nullptr, FALSE);
    // Forces the repaint now. Without it the snapshot could still hold the spread shown before.
    UpdateWindow(album->window);
    s->AlbumPicture = SnapshotWindowToDib(album->window, nullptr, 0);
    return s->AlbumPicture != nullptr;
}

int AlbumAreaHitTest(POINT* pt, RECT* out)
{
    PrintCentreState* s = PrintCentre;
    if (!s || (s->Mode != PCMODE_SIMPLE_ALBUM && s->Mode != PCMODE_ALBUM))
        return 0;
    int W = PageWidth(), H = PageHeight();
    RECT r = { PageToPixel(W, s->AlbumArea.left), PageToPixel(H, s->AlbumArea.top),
               PageToPixel(W, s->AlbumArea.right), PageToPixel(H, s->AlbumArea.bottom) };
    // A point outside the area still counts when it lies on one of its handles. The rectangle is
    // handed back only on a hit, and out may be null.
    int hit = PtInRect(&r, *pt) || ItemHandleFromPoint(pt, &r, HIT_ALBUM);
    if (hit && out)
        *out = r;
    return hit;
}

void DrawAlbumArea(HDC dc, const RECT* target, int purpose)
{
    PrintCentreState* s = PrintCentre;
    if (!s || (s->Mode != PCMODE_SIMPLE_ALBUM && s->Mode != PCMODE_ALBUM))
        return;
    int W = target->right - target->left, H = target->bottom - target->top;
    RECT a;
    a.left = target->left + RoundHalf((double)W * s->AlbumArea.left / 1000);
    a.top = target->top + RoundHalf((double)H * s->AlbumArea.top / 1000);
    // The size is rounded apart from the position, so the area does not change its size by a pixel
    // when it is moved.
    a.right = a.left + RoundHalf((double)W * (s->AlbumArea.right - s->AlbumArea.left) / 1000);
    a.bottom = a.top + RoundHalf((double)H * (s->AlbumArea.bottom - s->AlbumArea.top) / 1000);
    if (s->Mode == PCMODE_SIMPLE_ALBUM) {
        // Taking the snapshot is costly and moves the album window, so it is repeated only for a
        // new page or when no picture is held.
        if (!s->AlbumPicture || LastAlbumPicturePage != s->CurrentPage)
            BuildAlbumPicture();
        SIZE size;
        if (s->AlbumPicture && GetDibSize(s->AlbumPicture, &size))
            StretchDibBlt(dc, a.left, a.top, a.right - a.left, a.bottom - a.top, s->AlbumPicture, 0, 0,
                          size.cx, size.cy);
    } else {
        // This print has no cover pages, so print page 3 is the spread at album page 6.
        RenderPrintPage(dc, &a, 2 * s->CurrentPage, 0, purpose);
    }
    // The dotted frame and the corner handles are editing aids and stay off every target but the
    // screen.
    if (purpose == DRAW_SCREEN) {
        HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
        HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        Rectangle(dc, a.left, a.top, a.right, a.bottom);
        SelectObject(dc, op);
        SelectObject(dc, ob);
        DeleteObject(pen);
        // Inverting the pixels lets the handles show on light and dark pictures alike.
        PatBlt(dc, a.left, a.top, 8, 8, DSTINVERT);
        PatBlt(dc, a.right - 8, a.top, 8, 8, DSTINVERT);
        PatBlt(dc, a.left, a.bottom - 8, 8, 8, DSTINVERT);
        PatBlt(dc, a.right - 8, a.bottom - 8, 8, 8, DSTINVERT);
    }
}
